/*
 * Works out the direct and diffuse solar radiation that a point or surface receives through a mask
 * of shaded sky cells, and the yearly solar stress of a sun-path diagram. PreparePeriod gathers
 * the sun hours once, and PeriodRadiation passes each through RadiationOfHour for a given mask,
 * normal and visible-sky fraction, so one period can serve many points. The sun object holds
 * radians, while the masks and SunHour use degrees in the table's own azimuth sense.
 * CalcSolarStress works directly on the diagram and replaces its shading percentages with results.
 */
#include "analysis/insolation/solar_radiation.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>

#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sky_models.h"
#include "analysis/solar/sun_path_diagram.h"
#include "common/geometry.h"
#include "common/location_data.h"
#include "common/sun_position.h"

namespace {

constexpr float kDegrees = 180.0f / kPiF;

// Corrects by one turn only, so the input must lie within a turn of the range: -30 becomes 330.
float Wrap360(float a) {
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

// Takes degrees and gives a unit vector: azimuth 0 points along +y, 90 along -x, and z is the sine
// of the altitude.
Vector3D DirectionOf(float tableAzimuth, float altitude) {
  const float a = tableAzimuth / kDegrees, h = altitude / kDegrees;
  return {-std::cos(h) * std::sin(a), std::cos(h) * std::cos(a), std::sin(h)};
}

// Reads the position as it stands, so the caller must already have set the sun to this day and
// hour. Negative climate values count as zero.
SunHour HourAt(const SunPositionClass& sun, const LocationData& climate, int day, int hour) {
  SunHour s;
  s.day = day;
  s.hour = hour;
  s.direct = std::max(0.0f, climate.GetDirectRadiation(day, hour));
  s.diffuse = std::max(0.0f, climate.GetDiffuseRadiation(day, hour));
  s.tableAzimuth = TableAzimuth(sun.azimuth, sun.northAngle);
  s.altitude = sun.altitude * kDegrees;
  s.toSun = DirectionOf(s.tableAzimuth, s.altitude);
  return s;
}

}  // namespace

// Direct and diffuse light have different shares: 500 direct and 100 diffuse give (0.2 + 0.047) x
// 3.6 = 0.889.
float ParOf(float direct, float diffuse) { return (direct * 0.001f * 0.4f + diffuse * 0.001f * 0.47f) * 3.6f; }

// The table counts the other way round: a quarter turn in radians with no north offset becomes 270
// degrees.
float TableAzimuth(float azimuth, float northAngle) { return Wrap360(-(azimuth + northAngle) * kDegrees); }

// The source must hold kShadingCells entries, row after row as in the mask.
SkyMask SkyMask::FromTable(const std::int8_t* tableCells) {
  SkyMask m(kShadingRows, kShadingColumns);
  for (int i = 0; i < kShadingCells; ++i) m.cells[std::size_t(i)] = tableCells[i];
  return m;
}

SkyMask SkyMask::FromDiagram(const SunPathDiagram& d) {
  // Limited to the diagram's array size; the cells are then packed without the unused columns.
  SkyMask m(std::clamp(int(d.rows), 1, kSkyGridRows), std::clamp(int(d.columns), 1, kSkyGridColumns));
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.columns; ++c) m.cells[std::size_t(r * m.columns + c)] = d.skyGrid[r][c];
  return m;
}

// With 9 rows and 36 columns, altitude 35 and azimuth 125 fall in row 3, column 12, which is cell
// 120. A sun below the horizon gives -1, and so does one at exactly 90 degrees, where the row
// equals the row count.
int SkyMask::CellOf(float tableAzimuth, float altitude) const {
  if (rows <= 0 || columns <= 0 || !(altitude >= 0.0f)) return -1;
  const int r = int(altitude / (90.0f / float(rows)));
  int c = int(Wrap360(tableAzimuth) / (360.0f / float(columns)));
  if (c >= columns) c -= columns;
  if (r < 0 || r >= rows || c < 0 || c >= columns) return -1;
  return r * columns + c;
}

float SkyMask::Unshaded(int cell) const {
  // No cell means nothing is known to shade the sun there, so all of it passes.
  if (cell < 0 || cell >= int(cells.size())) return 1.0f;
  const int p = cells[std::size_t(cell)];
  // Behind the surface: no direct radiation, whatever the shading there.
  if (p < 0) return 0.0f;
  // Cells hold per cent shaded: 30 lets 0.7 through.
  return std::clamp(1.0f - float(p) * 0.01f, 0.0f, 1.0f);
}

float SkyMask::VisibleSky(int skyModel, const Vector3D& normal) const {
  // An empty or incomplete mask counts as open sky and is not read.
  if (rows <= 0 || columns <= 0 || cells.size() < std::size_t(rows) * std::size_t(columns)) return 1.0f;
  return std::clamp(CalcGridVisibleSky(cells.data(), rows, columns, columns, skyModel, normal) * 0.01f, 0.0f, 1.0f);
}

// Both ends count: day 350 to day 10 is 375 - 350 + 1 = 26. The range is adjusted as in
// PreparePeriod, so the two agree.
int PeriodDayCount(int startDay, int endDay) {
  if (startDay > 365) startDay -= 365;
  if (endDay < startDay) endDay += 365;
  return std::max(0, endDay - startDay + 1);
}

PeriodSun PreparePeriod(const SunPositionClass& site, const LocationData& climate, int startDay, int endDay) {
  PeriodSun p;
  if (startDay > 365) startDay -= 365;
  if (endDay < startDay) endDay += 365;
  SunPositionClass sun;
  // The period moves this copy through the days; the caller's sun stays where it was.
  sun.CopyFrom(site, 1);
  // Holds one entry more than there are days, so the hours of day n run from entry n up to entry n
  // + 1, and equal entries mean a dark day.
  p.firstHourOfDay.push_back(0);
  for (int i = startDay; i <= endDay; ++i) {
    sun.SetHour(12.0f);
    sun.SetDay(i);
    const int day = std::clamp(int(sun.dayOfYear) - 1, 0, kClimateDays - 1);
    for (int j = 0; j < 24; ++j) {
      if (climate.GetDirectRadiation(day, j) + climate.GetDiffuseRadiation(day, j) <= 0.0f) continue;
      // The middle of the hour stands for the whole of it.
      sun.SetHour(float(j) + 0.5f);
      p.hours.push_back(HourAt(sun, climate, day, j));
    }
    ++p.days;
    p.firstHourOfDay.push_back(int(p.hours.size()));
  }
  return p;
}

// Uses the sun exactly as the site holds it, not moved to the half hour as in PreparePeriod.
SunHour CurrentHour(const SunPositionClass& site, const LocationData& climate) {
  const int day = std::clamp(int(site.dayOfYear) - 1, 0, kClimateDays - 1);
  const int hour = std::clamp(int(site.hour), 0, 23);
  return HourAt(site, climate, day, hour);
}

RadiationResult RadiationOfHour(const SkyMask& mask, const Vector3D& normal, float visible, const SunHour& h) {
  RadiationResult r;
  // A point (no facing) takes the direct radiation as it comes; a surface by
  // the cosine of the sun's angle to its normal.
  const bool point = normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f;
  // A sun behind the surface gives a negative cosine, which counts as zero.
  const float k = point ? 1.0f : std::max(0.0f, normal.x * h.toSun.x + normal.y * h.toSun.y + normal.z * h.toSun.z);
  // With 600 direct, a cosine of 0.5 and 0.7 unshaded, 210 arrives. Diffuse light depends on
  // neither the angle nor the sun's cell, only on the visible sky.
  if (h.altitude > 0.0f && k > 0.0f) r.direct = h.direct * k * mask.Unshaded(mask.CellOf(h.tableAzimuth, h.altitude));
  r.diffuse = h.diffuse * visible;
  r.total = r.direct + r.diffuse;
  r.par = ParOf(r.direct, r.diffuse);
  r.visibleSky = visible * 100.0f;
  return r;
}

RadiationResult PeriodRadiation(const SkyMask& mask, const Vector3D& normal, float visible, const PeriodSun& p) {
  double direct = 0.0, diffuse = 0.0;
  for (const SunHour& h : p.hours) {
    const RadiationResult r = RadiationOfHour(mask, normal, visible, h);
    direct += r.direct;
    diffuse += r.diffuse;
  }
  // The results are means per day, not totals; an empty period divides by 1.
  const double days = std::max(1, p.days);
  RadiationResult r;
  r.direct = float(direct / days);
  r.diffuse = float(diffuse / days);
  r.total = r.direct + r.diffuse;
  r.par = ParOf(r.direct, r.diffuse);
  r.visibleSky = visible * 100.0f;
  return r;
}

// Use the column and row only when 1 is returned: they are also written for a sun outside the
// grid, but not for a diagram without cells.
int FindDiagramSunCell(const SunPathDiagram& d, float azimuth, float altitude, float northAngle, int* column,
                       int* row) {
  const int rows = d.rows, columns = d.columns;
  if (rows <= 0 || columns <= 0) return 0;
  float a = -(azimuth + northAngle) * kDegrees;
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  const int r = int(altitude * kDegrees / (90.0f / float(rows)));
  int c = int(a / (360.0f / float(columns)));
  if (c < 0) c += columns;
  if (c >= columns) c -= columns;
  *column = c;
  *row = r;
  return c >= 0 && c < columns && r >= 0 && r < rows ? 1 : 0;
}

int CalcSolarStress(SunPathDiagram& d, const SunPositionClass& site, const LocationData& climate,
                    float normalElevation, const std::function<bool()>& stop,
                    const std::function<void(float)>& progress) {
  const int rows = std::clamp(int(d.rows), 1, kSkyGridRows), columns = std::clamp(int(d.columns), 1, kSkyGridColumns);
  std::vector<double> diffuse(std::size_t(rows * columns), 0.0), beam(diffuse), hits(diffuse);
  auto at = [columns](int r, int c) { return std::size_t(r * columns + c); };
  // A cell behind the surface passes nothing.
  auto unshaded = [&](int r, int c) { return d.skyGrid[r][c] < 0 ? 0.0 : 1.0 - d.skyGrid[r][c] * 0.01; };
  SunPositionClass sun;
  sun.CopyFrom(site, 1);
  // Mode 3 leaves out the diffuse part and mode 2 the beam; other modes add both.
  if (d.stressMode != 3) {
    // The share of the sky a tilted surface faces: 1 when it looks straight up, 0.5 when vertical,
    // 0 when it looks down.
    const double f = 0.5 * std::sin(double(normalElevation)) + 0.5;
    double sum = 0.0;
    int count = 0;
    for (int day = 1; day <= 365; ++day) {
      sun.SetHour(12.0f);
      sun.SetDay(day);
      for (float t = RoundToStep(sun.sunrise + 0.5f, 1.0f); t < sun.sunset; t += 1.0f) {
        const int h = int(t);
        if (h < 0 || h > 23) continue;
        sum += climate.GetDiffuseRadiation(day - 1, h);
        ++count;
      }
    }
    // One mean over the daylight hours of the year serves every cell, which then differ only by
    // their shading.
    const double mean = count > 0 ? sum / count : 0.0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const double v = unshaded(r, c) * mean * f;
        if (v > 0.0) diffuse[at(r, c)] += v;
      }
  }
  if (d.stressMode != 2) {
    for (int day = 1; day <= 365; ++day) {
      sun.SetHour(12.0f);
      sun.SetDay(day);
      if (progress) progress(float(day) / 365.0f);
      for (float t = RoundToStep(sun.sunrise + 0.125f, 0.25f); t < sun.sunset; t += 0.25f) {
        const int h = std::clamp(int(t), 0, 23);
        sun.SetHour(t);
        int s = 0, r = 0;
        if (!FindDiagramSunCell(d, sun.azimuth, sun.altitude, sun.northAngle, &s, &r)) continue;
        // At 10.75 the value lies three quarters of the way from hour 10 to hour 11. Past 23 the
        // last hour's value is used for both ends.
        const float v = InterpolateLinear(t, float(h), float(h + 1), climate.GetDirectRadiation(day - 1, h),
                                          climate.GetDirectRadiation(day - 1, std::min(h + 1, 23)));
        const double w = unshaded(r, s) * v;
        // Dark or fully shaded moments are not counted, so they don't lower a cell's mean.
        if (!(w > 0.0)) continue;
        beam[at(r, s)] += w;
        hits[at(r, s)] += 1.0;
        // Spreads the value to the neighbours at half weight. As sum and count are halved alike, a
        // cell reached only by a neighbour's 400 still averages 200 / 0.5 = 400.
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0) continue;
            const int rr = r + dr;
            if (rr < 0 || rr >= rows) continue;
            // Columns run on round the compass, so column 0 borders the last one; rows stop at the
            // edges.
            const int cc = (s + dc + columns) % columns;
            beam[at(rr, cc)] += w / 2.0;
            hits[at(rr, cc)] += 0.5;
          }
      }
      // Nothing has been written to the diagram yet, so stopping here keeps its shading.
      if (stop && stop()) return 0;
    }
    for (std::size_t i = 0; i < beam.size(); ++i)
      if (hits[i] > 0.0) beam[i] /= hits[i];
  }
  double maximum = 0.0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const double v = diffuse[at(r, c)] + beam[at(r, c)];
      maximum = std::max(maximum, v);
      // From here on the grid holds stress, cut to whole numbers, in place of the shading.
      d.skyGrid[r][c] = std::int32_t(v);
    }
  d.stressMaximum = RoundToStep(float(maximum) + 5.0f, 10.0f);
  return 1;
}
