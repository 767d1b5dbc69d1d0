#include "tools/weather/fixed_columns.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/calendar.h"

#include "tools/weather/hour_values.h"
#include "tools/weather/weather_text.h"

namespace {

enum Mark { kMarkNone = 0, kMarkIgnore, kMarkZero, kMarkRead };

struct DataLine {
  double values[kImportComponentCount] = {};
  int marks[kImportComponentCount] = {};
};

class FixedColumnReader {
 public:
  FixedColumnReader(const ImportFormatTable& format, std::string_view text, ImportedSite& site)
      : format_(format), lines_(text), site_(site) {}

  // Reads the next data line into line: 1 read, 0 the start of the data was
  // not found, -1 the end of the text, -2 a bad line (error set).
  int ReadDataLine(DataLine& line);
  const std::string& Error() const { return error_; }
  int LineNumber() const { return lines_.LineNumber(); }

 private:
  bool Extract(std::string_view text, DataLine& line);
  void TakeHeader(std::string_view header);
  void TakeStartLineName(std::string_view start);
  bool NextNonEmpty(std::string_view& text);

  const ImportFormatTable& format_;
  LineCursor lines_;
  ImportedSite& site_;
  bool started_ = false;
  double runningHour_ = 0.0;
  std::string error_;
};

std::string Field(std::string_view line, std::size_t start, std::size_t span) {
  if (start >= line.size()) return {};
  return std::string(TrimBlanks(line.substr(start, span)));
}

double FieldNumber(std::string_view line, std::size_t start, std::size_t span) {
  return NumberOr0(Field(line, start, span));
}

bool FixedColumnReader::NextNonEmpty(std::string_view& text) {
  while (lines_.Next(text))
    if (!TrimBlanks(text).empty()) return true;
  return false;
}

void FixedColumnReader::TakeHeader(std::string_view header) {
  if (format_.detectedFormat == kPresetTmy2) {
    // The TMY2 header's fields (columns counted from 0): city 7..28, time
    // zone 33..35, latitude N/S 37, degrees 39..40, minutes 42..43,
    // longitude E/W 45, degrees 47..49, minutes 51..52, elevation 55..58.
    std::string city = Field(header, 7, 22);
    const std::size_t blank = city.find(' ');
    if (blank != std::string::npos) city.resize(blank);
    site_.SetName(city);
    site_.SetPlace(Field(header, 30, 2));
    double lat = FieldNumber(header, 39, 2) + FieldNumber(header, 42, 2) / 60.0;
    double lon = FieldNumber(header, 47, 3) + FieldNumber(header, 51, 2) / 60.0;
    if (header.size() <= 37 || header[37] != 'N') lat = -lat;
    if (header.size() <= 45 || header[45] != 'E') lon = -lon;
    site_.latitude = float(lat);
    site_.longitude = float(lon);
    site_.hasPosition = true;
    site_.meridian = float(FieldNumber(header, 33, 3) * 15.0);
    site_.hasMeridian = true;
    site_.altitude = float(FieldNumber(header, 55, 4));
    site_.hasAltitude = true;
  } else if (format_.detectedFormat == kPresetNatHers) {
    site_.SetName(Field(header, 22, 15));
  }
}

void FixedColumnReader::TakeStartLineName(std::string_view start) {
  const std::size_t length = format_.detectedFormat == kPresetWyec2     ? 5
                             : format_.detectedFormat == kPresetCsiroDat ? 4
                             : format_.detectedFormat == kPresetBomLst   ? 7
                                                                         : 0;
  if (length > 0) site_.SetName(Field(start, 0, length));
}

int FixedColumnReader::ReadDataLine(DataLine& line) {
  std::string_view text;
  const bool searchStart = format_.components[kComponentMonth].state == kStateRead &&
                           format_.components[kComponentDay].state == kStateRead;
  if (!started_) {
    started_ = true;
    const bool countHours = format_.components[kComponentHour].state != kStateRead;
    if (countHours) runningHour_ = -1.0;
    if (searchStart) {
      for (int i = 0; i < 25; ++i) {
        if (!lines_.Next(text)) break;
        if (i == 0) TakeHeader(text);
        // Heading lines before the start are no hours: without an hour
        // column the start line is hour 0 however many lines precede it.
        if (countHours) runningHour_ = -1.0;
        DataLine candidate = line;
        if (!Extract(text, candidate)) {
          error_.clear();  // heading lines are not data
          continue;
        }
        if (candidate.marks[kComponentMonth] == kMarkRead && candidate.marks[kComponentDay] == kMarkRead &&
            candidate.values[kComponentMonth] == 1.0 && candidate.values[kComponentDay] == 1.0) {
          TakeStartLineName(text);
          line = candidate;
          return 1;
        }
      }
      error_ = "ERROR: No line for the first hour of 1 January was found in the first 25 lines.\n"
               "Check the columns of the month and the day.";
      return 0;
    }
  }
  if (!NextNonEmpty(text)) {
    // Components that are not read still count the hours.
    Extract(std::string_view(), line);
    return -1;
  }
  return Extract(text, line) ? 1 : -2;
}

bool FixedColumnReader::Extract(std::string_view text, DataLine& line) {
  const int n = int(text.size());
  for (int i = 0; i < kImportComponentCount; ++i) {
    const ImportComponent& c = format_.components[i];
    if (c.state == kStateIgnore || c.state == kStateZero) {
      if (i == kComponentHour) {
        runningHour_ += 1.0;
        if (runningHour_ >= 24.0) runningHour_ = 0.0;
        line.values[i] = runningHour_;
      } else {
        line.values[i] = 0.0;
      }
      line.marks[i] = c.state == kStateIgnore ? kMarkIgnore : kMarkZero;
      continue;
    }
    if (n == 0) continue;  // the end of the text: keep the last values
    const int span = c.span > kMaxFieldSpan ? kMaxFieldSpan : c.span;
    if (span <= 0 || c.startColumn < 0) continue;
    if (c.startColumn >= n) {
      error_ = "ERROR: Line " + std::to_string(lines_.LineNumber()) + " is too short for the column of \"" +
               format_.ComponentName(i) + "\" (character " + std::to_string(c.startColumn) + ").";
      return false;
    }
    const std::string_view field = TrimBlanks(text.substr(std::size_t(c.startColumn), std::size_t(span)));
    double value = 0.0;
    if (!field.empty() && !ParseWholeNumber(field, value)) {
      error_ = "ERROR: Line " + std::to_string(lines_.LineNumber()) + ": \"" + std::string(field) +
               "\" in the column of \"" + format_.ComponentName(i) + "\" is not a number.";
      return false;
    }
    line.values[i] = format_.ConvertUnits(i, 0, value);
    line.marks[i] = kMarkRead;
  }
  if (format_.detectedFormat == kPresetCsiroDat && line.values[kComponentWindDirection] > 349.0)
    line.values[kComponentWindDirection] = 0.0;
  return true;
}

// The line's values as an hour of the record.
HourValues ToHour(const ImportFormatTable& format, const DataLine& line) {
  HourValues v;
  auto take = [&](int component, int slot, double value) {
    if (line.marks[component] == kMarkIgnore) return;
    v.Set(slot, value);
  };
  const double t = line.values[kComponentTemperature];
  take(kComponentTemperature, kSlotTemperature, t);
  if (line.marks[kComponentHumidity] != kMarkIgnore)
    v.Set(kSlotHumidity, HumidityFromKind(format.humidityKind, t, line.values[kComponentHumidity]));
  take(kComponentWindSpeed, kSlotWindSpeed, line.values[kComponentWindSpeed]);
  if (line.marks[kComponentWindDirection] == kMarkZero)
    v.Set(kSlotWindDirection, -1.0);  // no direction: calm
  else
    take(kComponentWindDirection, kSlotWindDirection, line.values[kComponentWindDirection]);
  take(kComponentDiffuse, kSlotDiffuse, line.values[kComponentDiffuse]);
  take(kComponentDirect, kSlotDirect, line.values[kComponentDirect]);
  take(kComponentCloud, kSlotCloud, line.values[kComponentCloud]);
  take(kComponentRain, kSlotRain, line.values[kComponentRain]);
  // A file with global but no direct radiation: the beam comes from the two.
  if (line.marks[kComponentGlobal] == kMarkRead && line.marks[kComponentDirect] != kMarkRead) {
    v.global = line.values[kComponentGlobal];
    v.deriveDirect = true;
  }
  return v;
}

}  // namespace

ImportResult ReadFixedColumns(const ImportFormatTable& format, std::string_view text, const ImportSite& sun,
                              HourlyTable& hours, ImportedSite& site) {
  FixedColumnReader reader(format, text, site);
  HourStore store(hours, sun);
  DataLine current, pending;
  ImportResult result;
  double nextHour = 0.0;
  int last = 1;
  // Which line the current and pending values came from, and where the
  // current line's values were first stored: after the end of the text the
  // last line fills the rest of the year, and the note says from when.
  int pendingLine = 0, currentLine = 0, storedLine = -1, endDay = -1;
  int lastDay = 0, lastHour = 0;
  for (int d = 0; d < kWeatherDays; ++d) {
    nextHour = 0.0;
    for (int h = 0; h < kWeatherHours; ++h) {
      if (nextHour <= h) {
        if (std::trunc(pending.values[kComponentHour]) == h) current = pending, currentLine = pendingLine;
        last = reader.ReadDataLine(pending);
        if (last == 0 || last == -2) return ImportResult::Fail(reader.Error());
        if (last == -1 && endDay < 0) endDay = d;
        if (last == 1) ++result.linesRead, pendingLine = result.linesRead;
        const double pendingHour = std::trunc(pending.values[kComponentHour]);
        if (pendingHour == h) current = pending, currentLine = pendingLine;
        if (h > 0 && nextHour > pendingHour)
          nextHour = 24.0;
        else
          nextHour = pendingHour;
      }
      if (currentLine != storedLine) storedLine = currentLine, lastDay = d, lastHour = h;
      std::string error;
      if (!store.Store(d, h, ToHour(format, current), error))
        return ImportResult::Fail("ERROR: Near line " + std::to_string(reader.LineNumber()) + ": " + error);
    }
  }
  result.ok = true;
  result.missingValues = store.MissingValues();
  // A text that stops before 31 December is read as far as it goes; its last
  // reading holds to the end of the year, which the user is told.
  if (endDay >= 0 && endDay < kWeatherDays - 1) {
    int dayOfMonth = 0, month = 0;
    DayOfYearToDate(lastDay + 1, &dayOfMonth, &month);
    char when[64];
    std::snprintf(when, sizeof when, "%d %s %02d:00", dayOfMonth, GetMonthName(month), lastHour);
    result.message = std::string("The file ends before 31 December: its last reading, for ") + when + " (day " +
                     std::to_string(lastDay + 1) + " of the year), fills every later hour of the year.";
  }
  return result;
}
