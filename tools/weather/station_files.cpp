/*
 * Reads two kinds of weather text into the hourly table and the site's fields. Station
 * observations come at irregular times: each reading is paired with the one before it, and the
 * hours from the earlier up to the later are interpolated or, over long gaps, held and copied.
 * Linear rows hold a full year in fixed-width cells, which are scaled and passed hour by hour to
 * an HourStore built on the site's position. Both set the site's fields only after the last line
 * has been read. A failure part way can leave hours already written, so the table counts only when
 * the result is ok.
 */
#include "tools/weather/station_files.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/weather/hour_values.h"
#include "tools/weather/weather_text.h"

namespace {

// The day counts from 1 through the year, and the hour may have a fraction. Speed is in metres per
// second, as the factor in SetHour shows.
struct Reading {
  double station = 0, day = 0, hour = 0, humidity = 0, temperature = 0, direction = 0, speed = 0;
};

// The whitespace-separated numbers of a line (at most max); false when a
// word is not a number.
bool Numbers(std::string_view line, std::vector<double>& out, std::size_t max) {
  // The caller's vector is reused from line to line. On false it may hold the words before the bad
  // one, so the return value must be tested first.
  out.clear();
  std::size_t i = 0;
  // Words beyond `max` are not looked at, so text after the last wanted column does no harm.
  while (i < line.size() && out.size() < max) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    double v = 0;
    if (!ParseWholeNumber(line.substr(i, end - i), v)) return false;
    out.push_back(v);
    i = end;
  }
  return true;
}

double Blend(double a, double b, double f) { return a + (b - a) * f; }

// Turns along the shorter arc: from 350 to 10 the difference of -340 becomes 20, and halfway is 0
// rather than 180.
double BlendDirection(double a, double b, double f) {
  double delta = std::fmod(b - a, 360.0);
  if (delta > 180.0) delta -= 360.0;
  if (delta <= -180.0) delta += 360.0;
  double d = std::fmod(a + delta * f, 360.0);
  if (d < 0.0) d += 360.0;
  return d;
}

// Writes one hour, blended between readings p and q by the fraction f; passing the same reading
// twice with 0 holds it. Days outside the year are dropped.
void SetHour(HourlyTable& hours, int day, int hour, const Reading& p, const Reading& q, double f) {
  if (day < 0 || day >= kWeatherDays) return;
  double rh = Blend(p.humidity, q.humidity, f);
  // ValidReading lets humidity through up to 110; the table gets at most 100.
  rh = rh < 0 ? 0 : rh > 100 ? 100 : rh;
  const double speed = Blend(p.speed, q.speed, f);
  hours.at(day, hour, kSlotTemperature) = int16_t(std::trunc(Blend(p.temperature, q.temperature, f) * 10.0));
  hours.at(day, hour, kSlotHumidity) = int16_t(std::trunc(rh));
  // The table holds tenths of km/h: 2.5 m/s is stored as 90.
  hours.at(day, hour, kSlotWindSpeed) = int16_t(std::trunc((speed < 0 ? 0 : speed) * 36.0));
  // Sectors are centred on their directions, so 350 degrees gives 16, which is north again and
  // becomes 0.
  int sector = int(std::trunc(BlendDirection(p.direction, q.direction, f) / 22.5 + 0.5));
  if (sector >= 16) sector = 0;
  // Calm is decided by the earlier reading's own speed, not by the blended one.
  if (p.speed < 0.1) sector = kCalmSector;
  hours.at(day, hour, kSlotWindDirection) = int16_t(sector);
}

// The ranges are tested as negated conditions so that a NaN fails too. They also keep the scaled
// values well within int16_t.
bool ValidReading(const Reading& r, std::string& error, int lineNumber) {
  char text[160];
  if (!(r.temperature >= -90 && r.temperature <= 70) || !(r.speed >= 0 && r.speed <= 120) ||
      !(r.humidity >= 0 && r.humidity <= 110) || !(r.direction >= 0 && r.direction <= 360)) {
    std::snprintf(text, sizeof text, "ERROR: Line %d: a reading holds a value out of range.", lineNumber);
    error = text;
    return false;
  }
  return true;
}

}  // namespace

ImportResult ReadStationObservations(std::string_view text, HourlyTable& hours, ImportedSite& site) {
  LineCursor lines(text);
  std::string_view line;
  std::vector<double> f;
  Reading previous;
  double station = 0;
  int readings = 0;
  ImportResult result;
  std::string error;
  while (lines.Next(line)) {
    if (!Numbers(line, f, 12) || f.size() < 3 || f[2] <= 0.0) continue;  // headings and text lines
    // Short lines are padded with zeros, since columns up to index 11 are read below.
    f.resize(12, 0.0);
    station = f[0];
    const Reading q{f[0], f[2], f[4], f[5], f[8], f[10], f[11]};
    if (q.day > kWeatherDays || q.hour < 0 || q.hour >= 24) continue;
    if (!ValidReading(q, error, lines.LineNumber())) return ImportResult::Fail(error);
    ++result.linesRead;
    // The first reading has nothing to pair with; hours before it are not written.
    if (readings++ > 0) {
      // Hours count from the start of the year, so day 2 at 3:00 is 27; a fraction of an hour is
      // cut off.
      const long from = long(previous.day - 1) * 24 + long(previous.hour);
      const long to = long(q.day - 1) * 24 + long(q.hour);
      // This also catches two readings within one hour: the later one takes over.
      if (to <= from) {
        previous = q;  // out of order: start again from here
        continue;
      }
      const long lastOfDay = long(previous.day) * 24 - 1;
      if (to - from <= 24) {
        // The hour `to` is left to the next round. Readings of 10 and 13 degrees at 6:00 and 9:00
        // fill hours 6, 7 and 8 with 10, 11 and 12.
        for (long a = from; a < to; ++a)
          SetHour(hours, int(a / 24), int(a % 24), previous, q, double(a - from) / double(to - from));
      } else {
        // Whole days missing: hold the reading to the end of its day, copy
        // that day into the missing ones, then hold the next reading.
        for (long a = from; a <= lastOfDay; ++a) SetHour(hours, int(a / 24), int(a % 24), previous, previous, 0.0);
        const int sourceDay = int(previous.day) - 1;
        // From day 3 to day 6 this fills days 4 and 5. Between neighbouring days more than 24
        // hours apart it copies nothing.
        for (int d = sourceDay + 1; d < int(q.day) - 1 && d < kWeatherDays; ++d)
          for (int h = 0; h < 24; ++h)
            for (int s = 0; s < 4; ++s) hours.at(d, h, s) = hours.at(sourceDay, h, s);
        for (long a = long(q.day - 1) * 24; a < to; ++a) SetHour(hours, int(a / 24), int(a % 24), q, q, 0.0);
      }
    }
    previous = q;
  }
  if (readings == 0) return ImportResult::Fail("ERROR: The station file holds no readings.");
  // The loop stops short of the newest reading, so its hour is written here; later hours are left
  // alone.
  SetHour(hours, int(previous.day) - 1, int(previous.hour), previous, previous, 0.0);
  char name[40];
  // The limit keeps the printed number within `name`, and a NaN becomes 0.
  std::snprintf(name, sizeof name, "Stn: %0.0f", std::fabs(station) < 1e12 ? station : 0.0);
  site.SetName(name);
  site.SetPlace("");
  result.ok = true;
  return result;
}

ImportResult ReadLinearRows(std::string_view text, HourlyTable& hours, ImportedSite& site) {
  LineCursor lines(text);
  std::string_view line;
  // Lines of fewer than three characters are not rows.
  auto nextLine = [&](std::string_view& out) {
    // Blank lines are passed over before rows are counted, so they do not shift the nine lines of
    // a day.
    while (lines.Next(out))
      if (out.size() >= 3) return true;
    return false;
  };
  std::vector<double> head;
  if (!nextLine(line) || !Numbers(line, head, 5) || head.size() < 5 || std::fabs(head[0]) > 90.0 ||
      std::fabs(head[4]) > 180.0)
    return ImportResult::Fail(
        "ERROR: The first line of a linear-row file must hold the latitude, altitude, two further numbers and the "
        "longitude.");
  ImportSite sun;
  sun.latitude = float(head[0]);
  sun.longitude = float(head[4]);
  // A longitude just west of Greenwich rounds to -0: its zone is a plain 0.
  const double meridian = std::round(head[4] / 15.0) * 15.0;
  sun.meridian = meridian == 0.0 ? 0.0f : float(meridian);
  HourStore store(hours, sun);
  ImportResult result;
  std::string error;
  double row[7][24];
  for (int d = 0; d < kWeatherDays; ++d) {
    for (int r = -2; r < 7; ++r) {
      if (!nextLine(line))
        return ImportResult::Fail("ERROR: The file ends on day " + std::to_string(d + 1) +
                                  " of the year: a linear-row file holds 365 days.");
      // The first two lines of each day must be present but are not read.
      if (r < 0) continue;
      // A row written as "(null)" holds no values.
      if (line == "(null)") line = std::string_view();
      for (int h = 0; h < 24; ++h) {
        // Cells are found by position, four characters each, so neighbouring numbers may touch.
        const std::size_t at = std::size_t(4 * h);
        const std::string_view cell = at < line.size() ? TrimBlanks(line.substr(at, 4)) : std::string_view();
        double v = 0;
        if (cell.empty()) {
          // Past the end of a short row: the hour before, or 0.
          v = h > 0 ? row[r][h - 1] : 0.0;
          // A blank cell inside a row is filled the same way, and a run of blanks carries the last
          // value on. A "(null)" row becomes 24 zeros and counts 24 missing values.
          ++result.missingValues;
        } else if (!ParseWholeNumber(cell, v)) {
          return ImportResult::Fail("ERROR: Line " + std::to_string(lines.LineNumber()) + ": \"" + std::string(cell) +
                                    "\" is not a number.");
        }
        row[r][h] = v;
      }
      ++result.linesRead;
    }
    for (int h = 0; h < 24; ++h) {
      HourValues v;
      v.Set(kSlotDiffuse, row[1][h]);
      v.global = row[0][h];
      // The rows give global and diffuse radiation but no direct value.
      v.deriveDirect = true;
      v.Set(kSlotCloud, row[2][h] * 10.0);
      v.Set(kSlotTemperature, row[3][h] * 0.1);
      // 0.36 is 0.1 x 3.6, tenths of a metre per second to km/h: 25 becomes 9.
      v.Set(kSlotWindSpeed, row[4][h] * 0.36);
      v.Set(kSlotHumidity, row[5][h]);
      v.Set(kSlotWindDirection, row[6][h]);
      v.Set(kSlotRain, 0.0);
      if (!store.Store(d, h, v, error))
        return ImportResult::Fail("ERROR: Day " + std::to_string(d + 1) + ": " + error);
      // Below half a km/h the hour is calm, whatever direction it names.
      if (hours.at(d, h, kSlotWindSpeed) < 5) hours.at(d, h, kSlotWindDirection) = int16_t(kCalmSector);
    }
  }
  site.latitude = sun.latitude;
  site.longitude = sun.longitude;
  site.hasPosition = true;
  // The file names no time zone: the one of its longitude (the nearest
  // whole hour), never the zone of the file loaded before.
  site.meridian = sun.meridian;
  site.hasMeridian = true;
  site.altitude = float(head[1]);
  site.hasAltitude = true;
  result.ok = true;
  // The store's own count is added to the blank cells counted above.
  result.missingValues += store.MissingValues();
  return result;
}
