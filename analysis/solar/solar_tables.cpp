/*
 * Works out the figures of a solar table from a site and a diagram's sky grid. The day and year
 * calculations step their own copy of the site's sun through HalfHourSteps and, after each
 * SetHour, read its angles and look them up with GetSkyShading. The day's results become table
 * rows; the year's are gathered by month first and only then averaged into seasons.
 */
#include "analysis/solar/solar_tables.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/solar/sun_path_diagram.h"
#include "common/calendar.h"
#include "common/geometry.h"
#include "common/sun_position.h"

namespace {

// Averages the monthly figures without weighting them by count, so a month with 60 samples weighs
// as much as one with 150. A month without samples still enters with its defaults; count must not
// be 0.
ShadingStatistics SeasonOf(const ShadingCoefficients& c, const int* months, int count) {
  ShadingStatistics s;
  double mean = 0.0, maximum = 0.0, minimum = 0.0;
  for (int i = 0; i < count; ++i) {
    const ShadingStatistics& m = c.months[months[i]];
    mean += m.mean;
    maximum += m.maximum;
    minimum += m.minimum;
    s.count += m.count;
  }
  s.mean = float(mean / count);
  s.maximum = float(maximum / count);
  s.minimum = float(minimum / count);
  return s;
}
}  // namespace

float GetSolarTime(const SunPositionClass& sun, float hour) {
  return hour + sun.equationOfTime + sun.localTimeCorrection - float(sun.daylightSaving);
}

// Returns false, leaving *value untouched, only for a grid without cells or an angle that isn't
// finite. That check has to come before the casts to int, which are undefined for such numbers.
bool GetSkyShading(const SunPathDiagram& diagram, float azimuth, float altitude, float northAngle, int* value) {
  const int rows = std::clamp(int(diagram.rows), 0, kSkyGridRows);
  const int columns = std::clamp(int(diagram.columns), 0, kSkyGridColumns);
  if (rows == 0 || columns == 0) return false;
  double a = -(double(azimuth) + northAngle) * kDegreesPerRadian;
  const double b = double(altitude) * kDegreesPerRadian;
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  a = std::fmod(a, 360.0);
  if (a < 0.0) a += 360.0;
  // The row truncates towards zero, so a sun just below the horizon still
  // reads the horizon row; one a whole row below it, or at the zenith, lies
  // outside the grid and counts as fully shaded.
  const double rowHeight = 90.0 / rows;
  // With 180 columns, 91 degrees falls in column 45. Adding 360 to a tiny negative remainder can
  // round to exactly 360, hence the cap at the last column.
  const int column = std::min(columns - 1, int(a / (360.0 / columns)));
  if (b <= -rowHeight || b >= 90.0) {
    *value = 100;
    return true;
  }
  const int row = std::min(rows - 1, int(b / rowHeight));
  *value = diagram.skyGrid[row][column];
  return true;
}

std::vector<float> HalfHourSteps(float sunrise, float sunset) {
  std::vector<float> steps;
  if (!(sunset > sunrise) || !std::isfinite(sunrise) || !std::isfinite(sunset)) return steps;
  // The added quarter hour keeps rounding to the nearest half from landing before sunrise: 6.1
  // becomes 6.35 and starts at 6.5. A span of 24 hours holds at most 49 half hours, both ends
  // counted.
  for (float t = RoundToStep(sunrise + 0.25f, 0.5f); t < sunset && steps.size() < 49; t += 0.5f) steps.push_back(t);
  return steps;
}

DailySolarTable CalcDailySolarTable(const SunPositionClass& site, const SunPathDiagram& diagram, bool gridApplies) {
  SunPositionClass sun;
  sun.CopyFrom(site, site.dayOfYear);
  DailySolarTable table;
  table.dayOfYear = sun.dayOfYear;
  table.sunrise = sun.sunrise;
  table.sunset = sun.sunset;
  table.equationOfTime = sun.equationOfTime;
  table.localCorrection = sun.equationOfTime + sun.localTimeCorrection;
  table.declination = sun.declination;
  for (float t : HalfHourSteps(sun.sunrise, sun.sunset)) {
    sun.SetHour(t);
    SolarTableRow row;
    row.clockHour = t;
    row.solarHour = GetSolarTime(sun, t);
    row.azimuth = sun.azimuth;
    row.altitude = sun.altitude;
    row.horizontalShadowAngle = sun.GetHorizontalShadowAngle(diagram.orientation);
    row.verticalShadowAngle = sun.GetVerticalShadowAngle(diagram.tiltOffset, row.horizontalShadowAngle);
    if (gridApplies) row.hasShading = GetSkyShading(diagram, sun.azimuth, sun.altitude, sun.northAngle, &row.shading);
    table.rows.push_back(row);
  }
  return table;
}

ShadingCoefficients CalcShadingCoefficients(const SunPositionClass& site, const SunPathDiagram& diagram) {
  ShadingCoefficients c;
  SunPositionClass sun;
  sun.CopyFrom(site, site.dayOfYear);
  for (int m = 0; m < 12; ++m) {
    ShadingStatistics& s = c.months[m];
    double sum = 0.0;
    const int length = GetMonthLength(m);
    // The strict comparison leaves out day 31, so a month of 31 days is sampled on six days, 1 to
    // 26, like one of 30.
    for (int dayOfMonth = 1; dayOfMonth < length; dayOfMonth += 5) {
      int d = dayOfMonth, month = m;
      sun.SetDay(DateToDayOfYear(&d, &month));
      for (float t : HalfHourSteps(sun.sunrise, sun.sunset)) {
        sun.SetHour(t);
        int v = 0;
        // Negative cells are left out of the count too, so they don't dilute the mean.
        if (!GetSkyShading(diagram, sun.azimuth, sun.altitude, sun.northAngle, &v) || v < 0) continue;
        s.maximum = std::max(s.maximum, float(v));
        s.minimum = std::min(s.minimum, float(v));
        sum += v;
        ++s.count;
      }
    }
    if (s.count > 0) s.mean = float(sum / s.count);
  }
  static const int kDecToFeb[] = {11, 0, 1};
  static const int kMayToJul[] = {4, 5, 6};
  static const int kYear[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  c.firstSeason = SeasonOf(c, kDecToFeb, 3);
  c.secondSeason = SeasonOf(c, kMayToJul, 3);
  c.annual = SeasonOf(c, kYear, 12);
  // A latitude of exactly 0 takes the southern names.
  const bool north = site.latitude > 0.0f;
  c.firstSeasonName = north ? "Winter" : "Summer";
  c.secondSeasonName = north ? "Summer" : "Winter";
  return c;
}

std::string ShadingCellText(const SolarTableRow& row, const std::string& units) {
  if (!row.hasShading) return "--";
  char buffer[96];
  if (row.shading < 0)
    std::snprintf(buffer, sizeof buffer, "[%d %s]", std::abs(row.shading), units.c_str());
  else
    std::snprintf(buffer, sizeof buffer, "%d %s", row.shading, units.c_str());
  return buffer;
}

std::string CoefficientText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0.1f%%", double(value));
  return buffer;
}
