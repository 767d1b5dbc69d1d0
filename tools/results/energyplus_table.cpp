/*
 * Reads a comma-separated table of hourly values into a result buffer and exports air temperatures
 * as text. ReadEnergyPlusCsv loads the file and hands its bytes to ReadEnergyPlusText, which cuts
 * them into lines, checks the header, gives each row an hour of the year and only then stores
 * values. Lines and fields are views into the caller's text, which must stay alive during the
 * read; the column names are copied. The export is built whole in memory before WriteCsv passes it
 * on to be written.
 */
#include "tools/results/energyplus_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/atomic_file.h"
#include "common/calendar.h"
#include "common/text_compare.h"
#include "common/file_helpers.h"

namespace heatlens {

namespace {

constexpr const char* kLoadCaption = "Heatlens: Load File";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  // Quotes go after the outer blanks, so blanks inside the quotes stay part of the field.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// A field's number: text that is not a number reads 0, an empty field
// nothing (false).
bool FieldNumber(const std::vector<std::string_view>& fields, std::size_t i, double& out) {
  if (i >= fields.size() || fields[i].empty()) return false;
  std::string_view f = fields[i];
  if (f.front() == '+') f.remove_prefix(1);
  // from_chars leaves its target alone when it finds no number, so the 0 set here is what such
  // text reads as; "12abc" reads 12. The range test below is written negated so that NaN fails it
  // too.
  out = 0.0;
  std::from_chars(f.data(), f.data() + f.size(), out);
  // Beyond a float's range the value is not stored (it reads as not a number).
  if (!(std::fabs(out) <= 3.0e38)) out = std::nan("");
  return true;
}

// Reads an unsigned whole number at s[i...], moving i past it.
bool Digits(std::string_view s, std::size_t& i, int& out) {
  // Stops after four digits, which keeps `out` from overflowing. A fifth digit stays unread, and
  // the caller then refuses the date because its separator is not there.
  const std::size_t start = i;
  out = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 4) out = out * 10 + (s[i++] - '0');
  return i > start;
}

bool AllNumber(std::string_view f) {
  if (f.empty()) return false;
  double v;
  const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
  return r.ec == std::errc() && r.ptr == f.data() + f.size();
}

}  // namespace

// Gives at least one field, even for an empty line, so callers may use index 0 unchecked. "a,,b"
// gives three fields, the middle one empty.
std::vector<std::string_view> SplitTableLine(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(Trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Reads from left to right with one index and gives -1 at the first part that does not fit. "01/02
// 01:00:00" is day index 1, hour 0, and so 24.
int TableHourOfYear(std::string_view f) {
  std::size_t i = 0;
  while (i < f.size() && IsBlank(f[i])) ++i;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(f, i, month) || i >= f.size() || f[i++] != '/' || !Digits(f, i, day)) return -1;
  // An optional year after the day ("MM/DD/YYYY") is passed over.
  if (i < f.size() && f[i] == '/') {
    int year = 0;
    ++i;
    if (!Digits(f, i, year)) return -1;
  }
  // At least one blank must stand between date and time; otherwise the digits of the two could not
  // be told apart.
  const std::size_t before = i;
  while (i < f.size() && IsBlank(f[i])) ++i;
  if (i == before) return -1;
  if (!Digits(f, i, hour) || i >= f.size() || f[i++] != ':' || !Digits(f, i, minute)) return -1;
  if (i < f.size() && f[i] == ':') {
    ++i;
    if (!Digits(f, i, second)) return -1;
  }
  while (i < f.size() && IsBlank(f[i])) ++i;
  if (i != f.size()) return -1;
  if (month < 1 || month > 12 || day < 1 || day > GetMonthLength(month - 1)) return -1;
  // 24:00 is allowed as the end of a day, but nothing after it, such as 24:30.
  if (hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second))) return -1;
  int d = day, m = month - 1;
  const int dayIndex = DateToDayOfYear(&d, &m) - 1;
  // The time ends its interval: 01:00 ends hour 0, 00:30 lies in hour 0.
  const int h = (minute || second) ? hour : hour - 1;
  const int at = dayIndex * kHours + h;
  // 00:00 has h = -1 and so falls on the last hour of the day before: 01/02 00:00 gives 24 - 1 =
  // 23. On 1 January that leaves the year and gives -1.
  return (at >= 0 && at < kDays * kHours) ? at : -1;
}

// The title lines of the main program's hourly loads file and of its
// results file (the results its window shows, saved as text).
constexpr std::string_view kOrieluxLoadsTitle = "ORIELUX THERMAL LOADS FILE";
constexpr std::string_view kOrieluxResultsTitle = "// ORIELUX RESULTS FILE";
// Where the main program's own results are seen.
constexpr const char* kOrieluxShowsItsResults =
    "Orielux shows its thermal results itself, in its results window: Calculate > Thermal Analysis... in Orielux.";

TableLoad ReadEnergyPlusText(std::string_view text, const std::function<void(double)>& progress) {
  TableLoad load;
  const auto refuse = [&](const std::string& message) {
    load.ok = false;
    load.caption = kLoadCaption;
    load.message = message;
    load.buffer = ResultBuffer();
    return load;
  };
  // The lines, of any length, without their line ends; blank lines are passed over.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!Trim(line).empty()) lines.push_back(line);
    // Without a final line end, `end` is the text's size, so this step passes it and ends the
    // loop.
    start = end + 1;
  }
  if (lines.empty()) return refuse("ERROR: The table is empty: it holds no header and no hours.");
  const std::vector<std::string_view> header = SplitTableLine(lines[0]);
  const auto notATable = [&](const std::string& message) {
    refuse(message);
    // ReadEnergyPlusCsv looks at this flag to decide whether to add the list of files that can be
    // read.
    load.notATable = true;
    return load;
  };
  // The main program's hourly loads file is the text most often handed here by mistake.
  if (text.substr(0, 512).find(kOrieluxLoadsTitle) != std::string_view::npos)
    return notATable(std::string("ERROR: This is an Orielux thermal loads file, not a result file Heatlens reads.\n") +
                     kOrieluxShowsItsResults);
  // Both title tests come before the field count, so these files get their own message and not the
  // general one.
  if (text.substr(0, 512).find(kOrieluxResultsTitle) != std::string_view::npos)
    return notATable(std::string("ERROR: This is an Orielux results file, not a result file Heatlens reads.\n") +
                     kOrieluxShowsItsResults);
  if (header.size() < std::size_t(kTableDateFields))
    return notATable("ERROR: This is not an EnergyPlus result table: its first line has " +
                     std::to_string(header.size()) + (header.size() == 1 ? " field" : " fields") +
                     ", fewer than the 7 (date and outside values) of such a table.");
  // Field 1 is tested and not field 0, because a date is no plain number even in a row of data.
  // The field count above makes sure that it exists.
  if (AllNumber(header[1]))
    return notATable("ERROR: The table has no header line: its first line holds numbers, not column titles.");
  // Fields 0..6 share column 0, the outside, and field 7 is column 1. A header of 9 fields gives 9
  // - 6 = 3 columns: the outside and two zones.
  const int columns = int(header.size()) - (kTableDateFields - 1);
  if (columns > kMaxColumns)
    return refuse("ERROR: The table names " + std::to_string(columns - 1) + " zones, more than the " +
                  std::to_string(kMaxColumns - 1) + " a result file may hold.");
  if (!load.buffer.Allocate(columns)) return refuse("ERROR: Out of memory.\nCannot create thermal result buffer.\nLoad aborted.");
  load.buffer.names[0] = "Outside";
  for (int c = 1; c < columns; ++c) {
    std::string name(header[std::size_t(c + kTableDateFields - 1)]);
    load.buffer.names[std::size_t(c)] = name.empty() ? "Space #" + std::to_string(c) : name;
  }
  load.lines = 1;

  // Where each row goes. Dated rows: the runs of rows whose dates never go
  // back are the table's environments (design days, then the year); the
  // longest, the last of equals, is the one shown.
  const std::size_t rows = lines.size() - 1;
  std::vector<int> place(rows, -1);
  // The first row after the header alone decides whether the whole table is placed by dates or by
  // counting.
  load.dated = rows > 0 && TableHourOfYear(SplitTableLine(lines[1])[0]) >= 0;
  if (load.dated) {
    std::vector<int> hourOf(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      const std::string_view line = lines[r + 1];
      hourOf[r] = TableHourOfYear(line.substr(0, line.find(',')));
    }
    std::size_t bestStart = 0, bestLength = 0, start = 0;
    int last = -1;
    // The extra pass at r == rows closes the last run. For the hours 5, 6, 7, 0, 1, 2, 3 the fall
    // to 0 closes a run of 3, the extra pass one of 4, and the second wins. Rows without a
    // readable date neither break a run nor add to its length, and equal hours stay in one run.
    for (std::size_t r = 0; r <= rows; ++r) {
      if (r < rows && hourOf[r] < 0) continue;
      if (r == rows || hourOf[r] < last) {
        std::size_t length = 0;
        for (std::size_t k = start; k < r; ++k) length += hourOf[k] >= 0;
        if (length >= bestLength) {
          bestStart = start;
          bestLength = length;
        }
        start = r;
      }
      if (r < rows) last = hourOf[r];
    }
    // Only the start of the best run was kept, so its end is found again by the same rule. Rows
    // without a date inside it copy their -1 and remain unplaced.
    std::size_t end = bestStart;
    for (last = -1; end < rows; ++end) {
      if (hourOf[end] < 0) continue;
      if (hourOf[end] < last) break;
      last = hourOf[end];
    }
    for (std::size_t r = bestStart; r < end; ++r) place[r] = hourOf[r];
  } else {
    for (std::size_t r = 0; r < rows && r < std::size_t(kDays * kHours); ++r) place[r] = int(r);
  }

  ResultBuffer& b = load.buffer;
  for (std::size_t r = 0; r < rows; ++r) {
    ++load.lines;
    if (progress && load.lines % 24 == 0) progress(double(load.lines) / double(kDays * kHours) * 100.0);
    if (place[r] < 0) {
      // In an undated table only rows past the year have no place, and those are counted in one
      // step after the loop.
      if (r < std::size_t(kDays * kHours) || load.dated) ++load.skippedRows;
      continue;
    }
    // Place 25 is day 1, hour 1; the last place, 8759, is day 364, hour 23.
    const int day = place[r] / kHours, hour = place[r] % kHours;
    const std::vector<std::string_view> f = SplitTableLine(lines[r + 1]);
    double v = 0.0, w = 0.0;
    if (FieldNumber(f, 1, v)) b.Set(0, day, hour, kAirTemperature, float(v));
    if (FieldNumber(f, 2, v)) b.Set(0, day, hour, kSecondValue, float(v));
    if (FieldNumber(f, 3, v)) b.Set(0, day, hour, kWindSpeed, float(v * 3.6));  // m/s to km/h
    if (FieldNumber(f, 5, v)) b.Set(0, day, hour, kGroundTemperature, float(v));
    // Both parts are read before either is used, so that one alone is enough to store a sum. When
    // field 4 is empty, `v` still holds an earlier field's value, which is why the sum asks
    // `direct` and `diffuse` first.
    const bool direct = FieldNumber(f, 4, v);
    const bool diffuse = FieldNumber(f, 6, w);
    if (direct || diffuse) b.Set(0, day, hour, kSolarRadiation, float((direct ? v : 0.0) + (diffuse ? w : 0.0)));
    // Fields beyond the header's columns are ignored, and a row that ends early stores nothing for
    // the zones it lacks.
    for (std::size_t i = kTableDateFields; i < f.size() && int(i) - (kTableDateFields - 1) < columns; ++i)
      if (FieldNumber(f, i, v)) b.Set(int(i) - (kTableDateFields - 1), day, hour, kAirTemperature, float(v));
    // Counts rows, not distinct hours: two rows with the same date count twice.
    ++load.hoursStored;
  }
  // An undated table of 8,784 rows gives 24 skipped rows.
  if (!load.dated && rows > std::size_t(kDays * kHours)) load.skippedRows = int(rows) - kDays * kHours;
  load.ok = true;
  return load;
}

TableLoad ReadEnergyPlusCsv(const std::string& path, const std::function<void(double)>& progress) {
  std::string bytes, why;
  if (!ReadUserFile(path, kMaxTableBytes, bytes, &why)) {
    TableLoad load;
    load.caption = kLoadCaption;
    load.message = "ERROR: Specified file does not exist or could not be opened.\n" + path;
    if (!why.empty()) load.message += "\nIt " + why + ".";
    return load;
  }
  TableLoad load = ReadEnergyPlusText(bytes, progress);
  if (!load.ok) load.message += "\n" + path;
  if (load.notATable) load.message += std::string("\n\n") + kFilesHeatlensReads;
  return load;
}

// ------------------------------------------------------------------ export

std::string CsvExportText(const ThermalResultsClass& results) {
  const int columns = results.spaceCount;
  std::string out;
  // An estimate that saves regrowing: 9 characters a line for "000, 00" and the line end, and 8 a
  // column, enough for ", -100.0".
  out.reserve(std::size_t(kDays * kHours) * std::size_t(9 + 8 * std::max(columns, 1)) + 256);
  out += "DAY, HR, Outside Air, Zone Temperatures...";
  for (int c = 0; c < columns; ++c) {
    std::string name = results.ColumnName(c);
    std::replace(name.begin(), name.end(), ',', ' ');  // a name stays one field
    std::replace(name.begin(), name.end(), '\n', ' ');
    out += ", " + name;
  }
  out += "\r\n";
  char text[64];
  for (int d = 0; d < kDays; ++d)
    for (int h = 0; h < kHours; ++h) {
      // Day and hour are written from 0, so the lines run from "000, 00" to "364, 23".
      std::snprintf(text, sizeof text, "%03d, %02d", d, h);
      out += text;
      for (int c = 0; c < columns; ++c) {
        std::snprintf(text, sizeof text, ", %0.1f", double(results.GetValue(c, d, h, kAirTemperature)));
        out += text;
      }
      out += "\r\n";
    }
  return out;
}

bool WriteCsv(const std::string& path, const ThermalResultsClass& results, std::string& error) {
  // Cleared first so that a reason from an earlier call does not outlive a write that succeeds.
  error.clear();
  return WriteFileAtomically(path, CsvExportText(results), &error);
}

}  // namespace heatlens
