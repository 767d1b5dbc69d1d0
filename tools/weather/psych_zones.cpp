// The comfort zone and the six passive-design zones of the psychrometric
// chart, their drawing, and the passive design analysis that counts, month
// by month, the hours of the year inside each.
#include <tbb/parallel_for.h>
#include "common/angles.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>

#include "common/draw3d.h"
#include "common/geometry.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "tools/weather/passive_techniques.h"
#include "tools/weather/psych_chart.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/weather_data.h"

namespace {

// Builds the comfort zone and six passive-design zones as polygons in dry bulb and moisture, draws
// them, and measures how much of the year falls inside each. ComfortLimits turns the neutral
// temperature and activity into four corner temperatures, from which BuildZone derives the
// outlines, with weather, sun and building settings where a technique needs them. DrawZone strokes
// one outline, while AnalysePassiveStrategies tests the operating hours against all of them and
// fills the passive table by month. The neutral temperature must be set before a zone is built.
// Both paths reuse comfortPolygon, so its content depends on the last call.
constexpr int kZoneCapacity = 24;
const int kZoneMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Day 31 gives month 1; the bound of 11 keeps later days in December and the index inside the
// table.
int ZoneMonthOf(int day) {
  int month = 0;
  while (month < 11 && day >= kZoneMonthLength[month]) day -= kZoneMonthLength[month++];
  return month;
}

// The shift in dry bulb of a line of constant standard effective
// temperature over dw g/kg, above 14 degrees.
double Slope(double t, double dw) { return t > 14.0 ? 0.025 * (t - 14.0) * dw : 0.0; }

// The states of the zones, at the chart's pressure but apart from the
// chart's cursor state.
struct ZoneStates {
  // Each AtRh, AtW and RhAt call overwrites this state. Code that reads z.s afterwards depends on
  // which call came last, so keep such reads right behind their call.
  PsychState s;
  // Copies just the pressure, so working out zone corners leaves PsychStateFrom as it was.
  ZoneStates() { s.pressure = PsychStateFrom.pressure; }
  ChartPoint AtRh(double t, double rh) {
    s.SetFromDbtRh(t, rh);
    return {s.dryBulb, s.moisture};
  }
  ChartPoint AtW(double t, double w) {
    s.SetFromDbtAh(t, w);
    return {s.dryBulb, s.moisture};
  }
  double RhAt(double t, double w) { return s.SetFromDbtAh(t, w).relativeHumidity; }
  double Ws(double t) const { return CalcSaturationMoisture(s, t); }
};

// Monthly means of the daily minimum and maximum dry bulb over the year.
void MonthlyExtremes(const LocationData& r, double meanMin[12], double meanMax[12]) {
  double lo[12] = {}, hi[12] = {};
  int days[12] = {};
  for (int day = 0; day < kClimateDays; ++day) {
    double a = 1e9, b = -1e9;
    for (int h = 0; h < kClimateHours; ++h) {
      a = std::min(a, double(r.GetTemperature(day, h)));
      b = std::max(b, double(r.GetTemperature(day, h)));
    }
    const int m = ZoneMonthOf(day);
    lo[m] += a, hi[m] += b, ++days[m];
  }
  for (int m = 0; m < 12; ++m) {
    meanMin[m] = days[m] ? lo[m] / days[m] : 0.0;
    meanMax[m] = days[m] ? hi[m] / days[m] : 0.0;
  }
}

// The site's sun (degrees of the record into the sun's radians).
SunPositionClass SiteSun(const LocationData& r) {
  SunPositionClass sun;
  // The record keeps degrees; all three angles, the time zone meridian included, need the
  // conversion.
  sun.SetLocation(float(r.latitude * kRadiansPerDegree), float(r.longitude * kRadiansPerDegree), float(r.timeZoneMeridian * kRadiansPerDegree));
  return sun;
}

}  // namespace

// Finds the dry bulbs of the comfort corners: h and i at 12 g/kg, k and j at 4 g/kg, for the left
// and right edges.
PsychChartClass::ComfortEdges PsychChartClass::ComfortLimits() const {
  ComfortEdges e;
  e.tn = double(neutralTemperature) - double(activity);
  // The band is 2 K to each side for the full year and 1.75 K for any shorter day range.
  e.n = startDay == 0 && endDay == 364 ? 2.0 : 1.75;
  ZoneStates z;
  const ChartPoint lower = z.AtRh(e.tn - e.n, 50.0);
  // Slides the 50 % point along its sloping edge to 12 g/kg. A point at 22 degrees and 8 g/kg
  // moves by 0.025 * 8 * 4 = 0.8 to 21.2; the next line adds 1.6 for the 8 g/kg down to 4, giving
  // 22.8.
  e.h = (e.tn - e.n) - Slope(lower.t, 12.0 - lower.w);
  e.k = e.h + Slope(lower.t, 8.0);
  const ChartPoint upper = z.AtRh(e.tn + e.n, 50.0);
  e.i = (e.tn + e.n) - Slope(upper.t, 12.0 - upper.w);
  e.j = e.i + Slope(upper.t, 8.0);
  return e;
}

// Writes the outline of a technique, or of the comfort zone for 0, as vertices in order round the
// edge. An unknown technique adds no points and still returns 1.
int PsychChartClass::BuildZone(int technique, Polygon3DClass& polygon) const {
  // The indirect evaporative outline is the longest, with 22 or 23 points: 2 or 3 at the bottom, 7
  // on the arc, about 10 on the curve and 2 to close. Finer steps need a larger capacity.
  polygon.Allocate(kZoneCapacity);
  const ComfortEdges e = ComfortLimits();
  const double H = e.h, K = e.k, I = e.i, J = e.j, Tn = e.tn;
  ZoneStates z;
  auto add = [&](const ChartPoint& p) { polygon.AddPoint(float(p.t), float(p.w), 0.0f); };
  auto addXY = [&](double x, double y) { polygon.AddPoint(float(x), float(y), 0.0f); };
  // Points of the curve of humidity rh from a down to b, b itself left out.
  auto walk = [&](double a, double b, double rh) {
    // Ten steps per walk: from 25 down to 20 the points are 25, 24.5 and so on to 20.5. The end is
    // left to the caller, who adds it exactly. An empty or reversed span adds nothing.
    const float step = float(0.1 * (a - b));
    if (!(step > 0.0f)) return;
    for (float t = float(a); t > float(b); t -= step) add(z.AtRh(t, rh));
  };
  // The first dry bulb from `from` (0.1 K steps, up to `limit`) where the
  // curve of humidity rh reaches the moisture w.
  auto reach = [&](double from, double limit, double rh, double w) {
    double t = from;
    while (t < limit && z.AtRh(t, rh).w < w) t += 0.1;
    // When the curve stays below w, the limit itself is the answer, so callers always get a usable
    // end.
    return std::min(t, limit);
  };
  switch (technique) {
    case 0: {
      addXY(K, 4.0);
      addXY(J, 4.0);
      if (z.RhAt(I, 12.0) <= 90.0)
        add(z.AtW(I, 12.0));
      else
        add(z.AtRh(I, 90.0));
      // If the top left corner would be more humid than 90 %, the edge follows the 90 % curve from
      // where it reaches 12 g/kg down to H, cutting the corner off.
      if (z.RhAt(H, 12.0) <= 90.0) {
        addXY(H, 12.0);
      } else {
        const double Z = reach(H, I, 90.0, 12.0);
        walk(std::min(Z, I), H, 90.0);
        add(z.AtRh(H, 90.0));
      }
      break;
    }
    case kPassiveSolarHeating: {
      // The coldest month (lowest mean daily maximum) and its mean daily
      // radiation on a vertical surface facing the equator.
      const LocationData& r = weather.record;
      double meanMin[12], meanMax[12];
      MonthlyExtremes(r, meanMin, meanMax);
      int coldest = 0;
      // The strict comparison keeps the earlier month when two are equal.
      for (int m = 1; m < 12; ++m)
        if (meanMax[m] < meanMax[coldest]) coldest = m;
      SunPositionClass sun = SiteSun(r);
      const Vector3D origin{0.0f, 0.0f, 0.0f};
      // The y axis points north here: a southern site gets a surface facing +y, others one facing
      // -y.
      const Vector3D facing{0.0f, r.latitude < 0.0f ? 1000.0f : -1000.0f, 0.0f};
      int first = 0;
      for (int m = 0; m < coldest; ++m) first += kZoneMonthLength[m];
      double total = 0.0;
      for (int day = first; day < first + kZoneMonthLength[coldest]; ++day) {
        // The record counts days from 0, the sun from 1.
        sun.SetDay(day + 1);
        double dayTotal = 0.0;
        for (int h = int(sun.sunrise); h <= int(sun.sunset) && h < kClimateHours; ++h) {
          if (h < 0) continue;
          sun.SetHour(float(h));
          Vector3D toSun;
          sun.PointTowardsSun(&toSun, 0.0f, 0.0f, 0.0f, 1000.0f);
          const double angle = AngleAtVertex(origin, toSun, facing);
          // The sun counts while it is in front of the surface, less than 90 degrees from its
          // normal; the beam is weighted by the cosine. Half of the diffuse radiation is added, as
          // a vertical surface sees half the sky.
          if (angle < 1.5707963267948966)
            dayTotal += r.GetHourlyDirect(day, h) * std::cos(angle) + 0.5 * r.GetHourlyDiffuse(day, h);
        }
        total += dayTotal;
      }
      const double G = total / kZoneMonthLength[coldest];
      // The solar gain spread over 24 hours of heat loss sets how far the zone reaches below
      // neutral. With G 2400, glazing 20, efficiency 0.5 and loss 100 that is 24000 / 2400 = 10 K.
      // Without sun or heat loss there is no extension.
      double L = G > 0.000001 && fabricLoss > 0.0f ? Tn - G * glazing * efficiency / (fabricLoss * 24.0) : Tn;
      // Keeps the zone's left edge from lying right of the comfort zone's.
      if (L > H) L = H;
      addXY(I, 12.0);
      const double D12 = CalcDewPoint(z.s, 12.0);
      // Left of the dew point of 12 g/kg the top edge is traced in ten steps, using the moisture
      // AtW settles on for each temperature instead of a straight line at 12.
      if (L < D12) {
        const float step = float(0.1 * (D12 - L));
        for (float t = float(D12); t > float(L) && step > 0.0f; t -= step) add(z.AtW(t, 12.0));
      } else {
        addXY(L, 12.0);
      }
      const ChartPoint p = z.AtW(L, 12.0);
      add(p);
      // The left edge leans to the right on its way down to moisture 0, like the comfort edges.
      addXY(p.t + Slope(p.t, p.w), 0.0);
      addXY(K, 0.0);
      addXY(K, 4.0);
      addXY(J, 4.0);
      break;
    }
    case kThermalMass:
    case kNightPurgeVentilation: {
      double meanMin[12], meanMax[12];
      MonthlyExtremes(weather.record, meanMin, meanMax);
      int hottest = 0, coldest = 0;
      for (int m = 1; m < 12; ++m) {
        if (meanMax[m] > meanMax[hottest]) hottest = m;
        if (meanMax[m] < meanMax[coldest]) coldest = m;
      }
      // Mean daily swings of the hottest and coldest months: thermal storage widens the zone by a
      // share of these.
      const double Rh = meanMax[hottest] - meanMin[hottest], Rc = meanMax[coldest] - meanMin[coldest];
      const double rh = std::min(z.RhAt(H, 12.0), 90.0);
      const double H2 = H - 0.5 * Rc;
      const double P2 = z.AtRh(H2, rh).w;
      addXY(H2, P2);
      addXY(H2 > 14.0 ? H2 + 0.025 * (P2 - 4.0) * (H2 - 14.0) : H2, 4.0);
      // Half the summer swing for thermal mass, 0.8 of it for night purge: with a swing of 12 K
      // the right edge moves out 6 K or 9.6 K.
      const double Tr = I + (technique == kThermalMass ? 0.5 : 0.8) * Rh;
      addXY(Tr + Slope(Tr, 8.0), 4.0);
      const double T14 = Tr - Slope(Tr, 2.0);
      ChartPoint corner = z.AtW(T14, 14.0);
      // Reads the humidity the AtW call just stored in z.s; another call on z in between would
      // change the test.
      if (z.s.relativeHumidity > rh) corner = z.AtRh(T14, rh);
      add(corner);
      // Finds where the humidity curve meets the corner's height, then walks it back to the left
      // edge, so the top is flat first and curved after.
      const double Z = reach(H2, corner.t, rh, corner.w);
      if (Z > H2) walk(Z, H2, rh);
      add(z.AtRh(H2, rh));
      break;
    }
    case kNaturalVentilation: {
      const double v = airSpeed;
      // The cooling effect of moving air: a speed of 1 adds 5 K and 1.5 adds 6.75 K. The square
      // term makes the gain per step shrink.
      const double Tv = I + 6.0 * v - v * v;
      const ChartPoint corner = z.RhAt(H, 12.0) > 90.0 ? z.AtRh(H, 90.0) : ChartPoint{H, 12.0};
      add(corner);
      addXY(K, 4.0);
      // The maximum keeps the lower right corner from falling inside the comfort zone when the air
      // is nearly still.
      const double lowerRight = std::max(Tv + (Tv > 14.0 ? 0.1 * (Tv - 14.0) : 0.0), J);
      addXY(lowerRight, 4.0);
      addXY(Tv, 12.0);
      // The right edge prolonged from 12 to 37 g/kg, long enough to look for its crossing with the
      // 90 % curve.
      const Vector3D e1{float(Tv), 12.0f, 0.0f}, e2{float(Tv - Slope(Tv, 25.0)), 37.0f, 0.0f};
      double from = lowerRight;
      // Tests the curve in pieces of half a degree and stops at the first crossing. Without one,
      // the walk below starts from the lower right temperature.
      for (double t = corner.t; t < I + Tv; t += 0.5) {
        const ChartPoint a = z.AtRh(t - 0.5, 90.0), b = z.AtRh(t, 90.0);
        Vector3D c;
        if (IntersectSegments3D(Vector3D{float(a.t), float(a.w), 0.0f}, Vector3D{float(b.t), float(b.w), 0.0f}, e1, e2,
                                c)) {
          from = c.x;
          break;
        }
      }
      walk(from, corner.t, 90.0);
      add(z.AtRh(corner.t, 90.0));
      break;
    }
    case kDirectEvaporativeCooling:
    case kIndirectEvaporativeCooling: {
      const double Tx = Tn + (technique == kDirectEvaporativeCooling ? 12.0 : 15.0);
      // The wet-bulb line through (t, w) to the moisture 0 or to Tx.
      auto down = [&](double t, double w, bool both) {
        const double end = t + 2.4528 * w;
        if (end <= Tx) {
          addXY(end, 0.0);
          // The line has met moisture 0 before Tx, so the bottom edge needs a second point to get
          // there. From (23, 4) the line ends at 32.8.
          if (both) addXY(Tx, 0.0);
        } else {
          addXY(Tx, w * (end - Tx) / (end - t));
        }
      };
      addXY(K, 4.0);
      down(K, 4.0, true);
      if (technique == kDirectEvaporativeCooling) {
        const ChartPoint corner = z.RhAt(I, 12.0) > 90.0 ? z.AtRh(I, 90.0) : ChartPoint{I, 12.0};
        down(corner.t, corner.w, false);
        add(corner);
        addXY(J, 4.0);
      } else {
        const ChartPoint top = z.AtW(Tx, 14.0);
        // Centre of the rounded corner, 3 K and 3 g/kg in from the top right.
        const double xc = top.t - 3.0, yc = top.w - 3.0;
        // Angles 0 to 90 degrees in steps of 15 give seven points. The bound lies between the
        // seventh angle, 1.571, and the eighth, 1.833, so rounding in the float sum can't lose the
        // last point.
        for (float a = 0.0f; a <= 1.727876f; a += float(3.14159265358979 / 12.0))
          addXY(xc + 3.0 * std::cos(a), yc + 3.0 * std::sin(a));
        ChartPoint corner{H, 12.0};
        double rh = z.RhAt(H, 12.0);
        if (rh > 90.0) {
          corner = z.AtRh(H, 90.0);
          // Takes the humidity the state really holds after AtRh, so the walk and the closing
          // point share the corner's curve.
          rh = z.s.relativeHumidity;
        }
        const double Z = reach(H, Tx, rh, 14.0);
        if (Z > H) walk(Z, H, rh);
        add(z.AtRh(H, rh));
        addXY(K, 4.0);
      }
      break;
    }
    default: break;
  }
  // Comes after the last vertex, since the plane is computed from the finished outline.
  polygon.ComputePlane();
  return 1;
}

// Rebuilds the zone in comfortPolygon and strokes it, clipped to the chart. Technique 0 ignores
// penMode and also gets its label. After drawing another technique, call it with 0 so that
// comfortPolygon holds the comfort zone again.
void PsychChartClass::DrawZone(int technique, int penMode) {
  if (!drawing) return;
  Draw3DClass& d = *drawing;
  d.SetBackgroundMode(BK_TRANSPARENT);
  if (technique == 0)
    d.SetPen(clYellow, psSolid, 2);
  else if (penMode == -1)
    d.SetPen(PassiveTechniqueColour(technique), psSolid, 2);
  else if (penMode == 1)
    d.SetPen(clRed, psDot, 1);
  else
    d.SetPen(clRed, psSolid, 2);
  BuildZone(technique, comfortPolygon);
  if (technique == 0 && comfortPolygon.Count() > 0 && OnChart(comfortPolygon.Point(0).x, comfortPolygon.Point(0).y)) {
    d.SetFontColour(printing() ? clBlack : clWhite);
    const Vector3D& p = comfortPolygon.Point(0);
    d.DrawLabel3D(p.x, p.y, p.z, " Comfort", 0, 8);
  }
  for (int i = 0, n = comfortPolygon.Count(); n > 2 && i < n; ++i) {
    const Vector3D& a = comfortPolygon.Point(i);
    const Vector3D& b = comfortPolygon.Point((i + 1) % n);
    OverlayLine(a.x, a.y, b.x, b.y);
  }
}

// Fills passiveTable with the fraction of operating hours in each zone: rows 0..11 are months and
// row 12 their mean. Returns 0, with the table zeroed, when cancelled.
int PsychChartClass::AnalysePassiveStrategies(WorkFeedback& feedback) {
  const LocationData& r = weather.record;
  double sum = 0.0;
  for (int day = 0; day < kClimateDays; ++day)
    for (int h = 0; h < kClimateHours; ++h) sum += r.GetTemperature(day, h);
  // Always the mean of the whole year, whatever day range is set. It must precede the BuildZone
  // calls, which read it.
  neutralTemperature = float(17.6 + 0.31 * sum / (kClimateDays * kClimateHours));
  BuildZone(0, comfortPolygon);
  std::array<Polygon3DClass, kTechniqueCount + 1> zones;
  for (int t = 1; t <= kTechniqueCount; ++t) BuildZone(t, zones[std::size_t(t)]);
  // Row 12 is built up by addition later, so it has to start from 0.
  for (auto& row : weather.passiveTable)
    for (float& v : row) v = 0.0f;
  // Each day's own sunrise and sunset bound its passive solar hours.
  float sunrise[kClimateDays], sunset[kClimateDays];
  SunPositionClass sun = SiteSun(r);
  // The sun object changes with each SetDay, so its times are stored beforehand and the parallel
  // part just reads them.
  for (int day = 0; day < kClimateDays; ++day) {
    sun.SetDay(day + 1);
    sunrise[day] = sun.sunrise;
    sunset[day] = sun.sunset;
  }
  // Per day: the hours counted and the hours of each column (0 the comfort
  // zone, 1..6 the techniques or, combined, 1 any selected one).
  struct DayCounts {
    int hours = 0;
    int columns[7] = {};
  };
  // One slot per day: each parallel task writes its own slot, so no locking is needed.
  std::vector<DayCounts> counts(kClimateDays);
  const PsychState states = [] {
    PsychState s;
    s.pressure = PsychStateFrom.pressure;
    return s;
  }();
  auto countDay = [&](int day) {
    DayCounts& c = counts[std::size_t(day)];
    const bool weekend = IsWeekendDay(day);
    const int start = operatingHours[weekend ? 1 : 0], end = operatingHours[weekend ? 3 : 2];
    for (int h = 0; h < kClimateHours; ++h) {
      if (!OperatingHour(h, start, end)) continue;
      const float t = r.GetTemperature(day, h);
      const float w = float(CalcMoistureContent(states, t, r.GetHumidity(day, h)));
      ++c.hours;
      if (comfortPolygon.ContainsPoint(t, w, 0.0f)) {
        // A comfortable hour counts in every column, so a technique's figure is comfort plus what
        // the technique adds.
        for (int& column : c.columns) ++column;
        continue;
      }
      const bool sunUp = sunrise[day] < float(h) && float(h) < sunset[day];
      if (combineTechniques) {
        static const int kOrder[] = {kThermalMass, kNightPurgeVentilation, kNaturalVentilation,
                                     kDirectEvaporativeCooling, kIndirectEvaporativeCooling, kPassiveSolarHeating};
        // Combined, an hour counts once in column 1 however many selected zones hold it; the break
        // prevents double counting.
        for (int technique : kOrder) {
          if (!(techniques & TechniqueBit(technique))) continue;
          if (technique == kPassiveSolarHeating && !sunUp) continue;
          if (zones[std::size_t(technique)].ContainsPoint(t, w, 0.0f)) {
            ++c.columns[1];
            break;
          }
        }
      } else {
        for (int technique = 1; technique <= kTechniqueCount; ++technique) {
          if (technique == kPassiveSolarHeating && !sunUp) continue;
          if (zones[std::size_t(technique)].ContainsPoint(t, w, 0.0f)) ++c.columns[technique];
        }
      }
    }
  };
  feedback.Progress(0.0f);
  constexpr int kBatch = 7;  // a week between the looks at Esc
  for (int first = 0; first < kClimateDays; first += kBatch) {
    // The last batch is shorter: 365 is 52 weeks and one day.
    const int last = std::min(kClimateDays, first + kBatch);
    tbb::parallel_for(first, last, [&](int day) { countDay(day); });
    feedback.Progress(float(first) / float(kClimateDays));
    if (feedback.Cancelled()) {
      // Stopped: no half-counted table is left behind.
      for (auto& row : weather.passiveTable)
        for (float& v : row) v = 0.0f;
      feedback.Progress(-1.0f);
      return 0;
    }
  }
  // Months in order, so that the sums do not depend on the threads.
  int monthHours[12] = {};
  int monthColumns[12][7] = {};
  for (int day = 0; day < kClimateDays; ++day) {
    const int m = ZoneMonthOf(day);
    monthHours[m] += counts[std::size_t(day)].hours;
    for (int k = 0; k < 7; ++k) monthColumns[m][k] += counts[std::size_t(day)].columns[k];
  }
  for (int m = 0; m < 12; ++m)
    for (int k = 0; k < 7; ++k) {
      // With 744 operating hours in a month and 186 in a zone the entry is 0.25. A month without
      // operating hours gives 0.
      weather.passiveTable[m][k] = monthHours[m] > 0 ? float(monthColumns[m][k]) / float(monthHours[m]) : 0.0f;
      weather.passiveTable[12][k] += weather.passiveTable[m][k];
    }
  // The yearly row weighs the twelve months equally, however many hours each had.
  for (float& v : weather.passiveTable[12]) v *= 1.0f / 12.0f;
  feedback.Progress(-1.0f);
  return 1;
}

// Upper bounds are exclusive: 1.2 is already Light. The same number shifts the comfort band in
// ComfortLimits, where higher activity lowers it.
const char* PsychChartClass::ActivityText() const {
  if (activity < -1.2f) return "Low";
  if (activity < 1.2f) return "Sedentary";
  if (activity < 3.5f) return "Light";
  if (activity < 5.8f) return "Medium";
  return "Heavy";
}

// Upper bounds are inclusive here: 0.5 is still Pleasant.
const char* PsychChartClass::AirSpeedText() const {
  if (airSpeed <= 0.25f) return "Still";
  if (airSpeed <= 0.5f) return "Pleasant";
  if (airSpeed <= 1.0f) return "Noticeable";
  if (airSpeed <= 1.5f) return "Draughty";
  return "Annoying";
}

// Bounds are inclusive, on the same efficiency that scales the solar gain in BuildZone.
const char* PsychChartClass::EfficiencyText() const {
  if (efficiency <= 0.32f) return "Very low";
  if (efficiency <= 0.45f) return "Low";
  if (efficiency <= 0.55f) return "Average";
  if (efficiency <= 0.68f) return "High";
  return "Very high";
}

// The scale runs backwards, as a small heat loss means good insulation: 85 is Very high, 300 Very
// low.
const char* PsychChartClass::InsulationText() const {
  if (fabricLoss <= 85.0f) return "Very high";
  if (fabricLoss <= 125.0f) return "High";
  if (fabricLoss <= 200.0f) return "Medium";
  if (fabricLoss <= 265.0f) return "Low";
  return "Very low";
}
