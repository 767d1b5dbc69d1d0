// The solar display against the suite's sun: the drawn date and hour lines
// taken back through the projection, polar sites, the annual wall
// radiation of a synthetic year, the orientation analysis against a plain
// sum and a serial run, its periods, edge cases and abort.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "common/draw3d.h"
#include "common/stereographic.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/solar_diagram.h"
#include "tools/weather/solar_orientation.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weather_import.h"
#include "tools/weather/weekly_grid.h"

namespace {


// These tests check coordinates kept by the diagram, not pixels, so the canvas needs no font or
// colours. It is declared before d, which is given its address.
struct Canvas {
  Canvas() : canvas(900, 640) {
    d.AttachImage(&canvas, nullptr);
    d.width = 900, d.height = 640;
    canvas.Image()->fill(Qt::black);
  }
  DrawCanvas canvas;
  Draw3DClass d;
};

WeatherDataClass& Epw() {
  // The year is read once, on the first call, and kept until the program ends. The lambda returns
  // a value, so it can use EXPECT but not ASSERT, which needs a void function; after a failed
  // import the callers still get an object.
  static WeatherDataClass* year = [] {
    auto* w = new WeatherDataClass;
    SeparatedClass list;
    SetEnergyPlusColumns(list);
    const ImportResult r = ImportWeatherFile(*w, weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"),
                                             kDetectEnergyPlus, ImportFormat(), list);
    EXPECT_TRUE(r.ok) << r.message;
    return w;
  }();
  return *year;
}

// Takes degrees and hands on radians. The default site lies 7 degrees west of its 15 degree
// meridian, so the sun is due south about 7 x 4 = 28 minutes after clock noon, before the equation
// of time.
SunPositionClass SiteSun(float latitude, float longitude = 8.0f, float meridian = 15.0f) {
  SunPositionClass sun;
  sun.daylightSaving = 0;
  sun.SetLocation(float(latitude * kRadiansPerDegree), float(longitude * kRadiansPerDegree), float(meridian * kRadiansPerDegree));
  return sun;
}

// Angular difference in degrees, over the wrap.
double AzimuthGap(double a, double b) {
  // 350 against 10 gives 340 and so 20; -170 against 190 gives 360, which fmod folds to 0. The two
  // sides may therefore use different azimuth ranges.
  double g = std::fmod(std::fabs(a - b), 360.0);
  return g > 180.0 ? 360.0 - g : g;
}

// The hours a date line passes: sunrise, the whole hours from the one
// nearest sunrise + 0.5 while before sunset, sunset.
std::vector<float> DateLineHours(SunPositionClass sun, int day) {
  // The sun is passed by value, so setting the day here leaves the caller's sun alone.
  sun.SetDay(day);
  std::vector<float> hours{sun.sunrise};
  // A sunrise at 5.3 gives round(5.8) = 6, and one at exactly 6 gives round(6.5) = 7, so the
  // sunrise is not listed twice. The strict comparison does the same for a sunset on the hour.
  for (float t = std::round(sun.sunrise + 0.5f); t < sun.sunset; t += 1.0f) hours.push_back(t);
  hours.push_back(sun.sunset);
  return hours;
}

TEST(SunPathDiagram, DrawnStereographicLinesAreTheSunProjected) {
  for (float latitude : {45.0f, -33.9f, 0.0f}) {
    Canvas c;
    SolarDiagramClass diagram;
    diagram.sun = SiteSun(latitude);
    diagram.SetupView(c.d);
    diagram.Draw(c.d);
    // Draw leaves the points it used in lastDateLines. The count of points is also asserted below,
    // because the loop indexes them by hour.
    ASSERT_EQ(diagram.lastDateLines.size(), 12u);
    for (const auto& line : diagram.lastDateLines) {
      const std::vector<float> hours = DateLineHours(diagram.sun, line.day);
      ASSERT_EQ(line.points.size(), hours.size()) << line.day;
      SunPositionClass sun = diagram.sun;
      for (std::size_t i = 0; i < hours.size(); ++i) {
        sun.SetDay(line.day);
        sun.SetHour(hours[i]);
        const double dx = line.points[i][0] - diagram.centreX, dy = line.points[i][1] - diagram.centreY;
        const double r = std::hypot(dx, dy);
        // This inverts r = R tan(zenith / 2): the rim, r = R, gives 90 - 2 x 45 = 0 degrees, and
        // the centre gives 90.
        const double altitude = 90.0 - 2.0 * std::atan(r / diagram.radius) / kRadiansPerDegree;
        // With x as the first argument the angle starts at north and grows towards east, as the
        // sun's azimuth does: dx = 1, dy = 0 gives 90.
        const double azimuth = std::atan2(dx, dy) / kRadiansPerDegree;
        // At sunrise and sunset the computed altitude can fall slightly below 0, while the drawn
        // point stops at the horizon.
        EXPECT_NEAR(altitude, std::max(0.0, sun.altitude / kRadiansPerDegree), 0.05) << latitude << " day " << line.day << " " << hours[i];
        // At the centre the sun is overhead and its azimuth has no meaning, so only the altitude
        // is compared there.
        if (r > 1e-3) {
          EXPECT_LT(AzimuthGap(azimuth, sun.azimuth / kRadiansPerDegree), 0.05) << latitude << " day " << line.day;
        }
      }
      // Each line ends at sunrise and sunset: on the horizon.
      EXPECT_NEAR(std::hypot(line.points.front()[0] - diagram.centreX, line.points.front()[1] - diagram.centreY),
                  diagram.radius, 0.01 * diagram.radius);
      EXPECT_NEAR(std::hypot(line.points.back()[0] - diagram.centreX, line.points.back()[1] - diagram.centreY),
                  diagram.radius, 0.01 * diagram.radius);
    }
  }
}

// In this projection the points hold azimuth and altitude in degrees directly, so they are
// compared without being taken back.
TEST(SunPathDiagram, DrawnOrthographicLinesAreTheSunProjected) {
  Canvas c;
  SolarDiagramClass diagram;
  diagram.kind = kSolarOrthographic;
  diagram.sun = SiteSun(45.0f);
  diagram.SetupView(c.d);
  diagram.Draw(c.d);
  ASSERT_EQ(diagram.lastDateLines.size(), 12u);
  SunPositionClass sun = diagram.sun;
  for (const auto& line : diagram.lastDateLines) {
    sun.SetDay(line.day);
    // Quarter hours from the one nearest sunrise + 0.125.
    std::size_t i = 1;
    // A sunrise at 5.3 gives 5.425, rounded to 5.5. Point 0 is the sunrise, so the quarter hours
    // start at index 1, and after the loop one point, the sunset, must be left. Steps of 0.25 are
    // exact in a float and do not drift.
    for (float t = RoundToStep(sun.sunrise + 0.125f, 0.25f); t < sun.sunset; t += 0.25f, ++i) {
      ASSERT_LT(i, line.points.size());
      sun.SetHour(t);
      EXPECT_LT(AzimuthGap(line.points[i][0], sun.azimuth / kRadiansPerDegree), 0.05);
      EXPECT_NEAR(line.points[i][1], std::max(0.0, sun.altitude / kRadiansPerDegree), 0.05);
    }
    EXPECT_EQ(i + 1, line.points.size());
  }
}

TEST(SunPathDiagram, StereographicRadiusIsRTanHalfTheZenithAngle) {
  struct Case {
    float altitude, expected;  // degrees, share of R
  };
  // An altitude of 30 leaves a zenith angle of 60, so the share is tan 30 = 0.577. Altitudes below
  // 0 or above 90 are held to the rim and the centre.
  for (const Case& c : {Case{0, 1.0f}, Case{90, 0.0f}, Case{30, float(std::tan(30 * kRadiansPerDegree))}, Case{60, float(std::tan(15 * kRadiansPerDegree))},
                        Case{-10, 1.0f}, Case{100, 0.0f}}) {
    EXPECT_NEAR(StereographicRadius(7.0f, float(c.altitude * kRadiansPerDegree)), 7.0f * c.expected, 1e-5f) << c.altitude;
    SolarDiagramClass diagram;
    diagram.radius = 7.0f;
    // The diagram and the shared function must agree exactly, not just closely, so that both place
    // a sun at the same radius.
    EXPECT_EQ(diagram.StereoRadius(float(c.altitude * kRadiansPerDegree)), StereographicRadius(7.0f, float(c.altitude * kRadiansPerDegree)));
  }
  // A radius that is zero or not a number gives 0, so no NaN reaches the drawing.
  EXPECT_EQ(StereographicRadius(0.0f, 0.3f), 0.0f);
  EXPECT_EQ(StereographicRadius(std::nanf(""), 0.3f), 0.0f);
}

// At 80 degrees the sun stays up or down for weeks, so sunrise and sunset must stay within 0 to 24
// and each point within the circle.
TEST(SunPathDiagram, PolarDayAndNightStayInsideTheirBounds) {
  for (float latitude : {80.0f, -80.0f}) {
    Canvas c;
    SolarDiagramClass diagram;
    diagram.sun = SiteSun(latitude);
    diagram.overlayHalf = 1;
    GridDataClass grid;
    BuildWeeklyGrid(grid, Epw().record, 0, false);
    diagram.grid = &grid;
    diagram.SetupView(c.d);
    diagram.Draw(c.d);
    // Both overlay halves are drawn; the lines checked below are those of this second drawing.
    diagram.overlayHalf = 2;
    diagram.Draw(c.d);
    for (const auto& line : diagram.lastDateLines) {
      SunPositionClass sun = diagram.sun;
      sun.SetDay(line.day);
      EXPECT_GE(sun.sunrise, 0.0f);
      EXPECT_LE(sun.sunset, 24.0f);
      for (const auto& p : line.points) {
        ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
        EXPECT_LE(std::hypot(p[0] - diagram.centreX, p[1] - diagram.centreY), diagram.radius * 1.0001f);
      }
    }
  }
}

TEST(SunPathDiagram, PickingFindsTheNearestSampledSun) {
  Canvas c;
  SolarDiagramClass diagram;
  diagram.sun = SiteSun(45.0f);
  diagram.SetupView(c.d);
  // Nothing is drawn in this test, so the circle is placed directly before a point is projected
  // onto it.
  diagram.PlaceCircle(c.d);
  SunPositionClass probe = diagram.sun;
  probe.SetDayAndHour(169, 10.5f);  // a sampled day (1 + 7 x 24) and half hour
  float p[2], s[2];
  // The projection takes the azimuth with its sign turned.
  diagram.ProjectSunPoint(p, -probe.azimuth, probe.altitude);
  c.d.ModelToScreen(s, p[0], p[1], 0);
  // The pixel is rounded to whole numbers and neighbouring samples lie close together, so the
  // check allows the next sampled week and half an hour.
  ASSERT_TRUE(diagram.PickSunPosition(c.d, int(std::lround(s[0])), int(std::lround(s[1]))));
  EXPECT_NEAR(diagram.sun.dayOfYear, 169, 7);
  EXPECT_NEAR(diagram.sun.hour, 10.5f, 0.51f);
  // Far from every sample: nothing changes.
  const int day = diagram.sun.dayOfYear;
  EXPECT_FALSE(diagram.PickSunPosition(c.d, -5000, -5000));
  EXPECT_EQ(diagram.sun.dayOfYear, day);
}

// A year with 1000 Wh direct normal and 200 Wh diffuse in the noon hour.
LocationData NoonYear() {
  // Every other hour is 0, so a sum that takes in a wrong hour or slot shows at once.
  LocationData record;
  std::memset(&record.hourly[0][0], 0, sizeof record.hourly);
  for (int d = 0; d < kClimateDays; ++d) {
    record.hourly[d][12].slot[kSlotDirect] = 1000;
    record.hourly[d][12].slot[kSlotDiffuse] = 200;
  }
  return record;
}

TEST(AnnualRadiation, NoonYearGivesBeamTimesCosinePlusHalfTheDiffuse) {
  const LocationData record = NoonYear();
  const SunPositionClass site = SiteSun(45.0f);
  for (float facing : {180.0f, 90.0f, -90.0f, 0.0f, 135.0f}) {
    // The periods are day numbers from 1: 335 to 59 is 1st December to 28th February, over the
    // year's end, and 152 to 243 is 1st June to 31st August.
    const AnnualRadiation a = CalcAnnualRadiation(record, site, float(facing * kRadiansPerDegree), {335, 59}, {152, 243});
    SunPositionClass sun = site;
    double annual = 0.0;
    for (int m = 0; m < kClimateDays; ++m) {
      // Entry 0 uses the sun of day 1 and entry m that of day m. The expected values must follow
      // the same rule to agree within 0.01.
      sun.SetDay(m == 0 ? 1 : m);
      sun.SetHour(12.0f);
      // The cosine of the angle between the beam and the normal of an upright wall; it is 0 or
      // less when the sun is behind the wall.
      const double c = std::cos(sun.altitude) * std::cos(sun.azimuth - facing * kRadiansPerDegree);
      // An upright wall sees half the sky, so 200 Wh diffuse gives 100 on every side. With a
      // cosine of 0.5 the day is 500 + 100 = 600 Wh.
      const double expected = c > 0.0 ? 1000.0 * c + 100.0 : 100.0;
      ASSERT_NEAR(a.daily[std::size_t(m)], expected, 0.01) << facing << " day " << m;
      annual += expected;
    }
    EXPECT_NEAR(a.annual, annual, 0.5);
  }
  // East and west differ for data not symmetric about noon.
  LocationData morning = record;
  // The extra beam comes at 9 h, when the sun is in the east, so a mistaken sign of the azimuth
  // would favour the west wall.
  for (int d = 0; d < kClimateDays; ++d) morning.hourly[d][9].slot[kSlotDirect] = 500;
  const AnnualRadiation east = CalcAnnualRadiation(morning, site, float(90 * kRadiansPerDegree), {335, 59}, {152, 243});
  const AnnualRadiation west = CalcAnnualRadiation(morning, site, float(-90 * kRadiansPerDegree), {335, 59}, {152, 243});
  EXPECT_GT(east.annual, west.annual + 1000.0);
}

TEST(AnnualRadiation, PeriodsHoldTheirStartAndStopDays) {
  struct Case {
    DayPeriod period;
    int days, firstIn, lastIn, out;
  };
  // Periods count days from 1 but DayInPeriod takes an index from 0, so 335 to 59 holds indices
  // 334 to 364 and 0 to 58, or 31 + 59 = 90 days. A start after the stop runs over the year's end:
  // 365 to 1 is two days. -1 means that no day is outside.
  for (const Case& c : {Case{{1, 1}, 1, 0, 0, 1}, Case{{335, 59}, 31 + 59, 334, 58, 59},
                        Case{{152, 243}, 92, 151, 242, 243}, Case{{1, 365}, 365, 0, 364, -1},
                        Case{{365, 1}, 2, 364, 0, 1}}) {
    int count = 0;
    for (int d = 0; d < kClimateDays; ++d) count += DayInPeriod(c.period, d);
    EXPECT_EQ(count, c.days) << c.period.start << "-" << c.period.stop;
    EXPECT_TRUE(DayInPeriod(c.period, c.firstIn));
    EXPECT_TRUE(DayInPeriod(c.period, c.lastIn));
    if (c.out >= 0) {
      EXPECT_FALSE(DayInPeriod(c.period, c.out));
    }
  }
  // The graph and the analysis take the same days.
  const LocationData record = NoonYear();
  const SunPositionClass site = SiteSun(45.0f);
  const DayPeriod winter{335, 59}, summer{152, 243};
  const AnnualRadiation a = CalcAnnualRadiation(record, site, float(180 * kRadiansPerDegree), winter, summer);
  double sum = 0.0;
  for (int d = 0; d < kClimateDays; ++d)
    if (DayInPeriod(winter, d)) sum += a.daily[std::size_t(d)];
  EXPECT_NEAR(a.underheated, sum, 0.01);
}

// The analysis' table entry by a plain loop over days and hours.
std::array<double, 3> PlainEntry(const LocationData& record, const SunPositionClass& site, int i, DayPeriod under,
                                 DayPeriod over) {
  // Only direct radiation counts here; diffuse light reaches every orientation alike and would not
  // help to choose one.
  SunPositionClass sun = site;
  const double a = OrientationDegrees(i) * kRadiansPerDegree;
  double annual = 0, cold = 0, hot = 0;
  int nu = 0, no = 0;
  for (int q = 0; q < kClimateDays; ++q) {
    sun.SetDay(q == 0 ? 1 : q);
    double day = 0;
    // Both end hours are included: a sunrise at 5.3 and a sunset at 18.4 take hours 5 to 18.
    for (int p = int(sun.sunrise); p <= int(sun.sunset); ++p) {
      sun.SetHour(float(p));
      const double c = std::cos(sun.altitude) * std::cos(sun.azimuth - a);
      // In polar day the sunset can be 24, so the hour is checked before the record is read: a day
      // has only hours 0 to 23.
      if (c > 0 && p < 24) day += record.GetDirectRadiation(q, p) * c;
    }
    annual += day;
    if (DayInPeriod(under, q)) cold += day, ++nu;
    if (DayInPeriod(over, q)) hot += day, ++no;
  }
  // Each entry is a mean per day, in the order underheated, overheated, whole year. A period with
  // no day gives 0 instead of a division by zero.
  return {cold / std::max(nu, 1), hot / std::max(no, 1), annual / 365.0};
}

TEST(OrientationAnalysis, TableMatchesAPlainSumAndTheSerialRun) {
  const WeatherDataClass& w = Epw();
  const SunPositionClass site = SiteSun(w.record.latitude, w.record.longitude, w.record.timeZoneMeridian);
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  OrientationResults parallel, serial;
  ASSERT_TRUE(AnalyseOrientations(w.record, site, {335, 59}, {152, 243}, quiet, parallel, 0));
  ASSERT_TRUE(AnalyseOrientations(w.record, site, {335, 59}, {152, 243}, quiet, serial, 1));
  // The tables are compared byte by byte: the number of threads must not change even the last bit,
  // so sums may not depend on the order in which threads finish.
  EXPECT_EQ(std::memcmp(parallel.table.data(), serial.table.data(), sizeof parallel.table), 0);
  EXPECT_EQ(parallel.compromise, serial.compromise);
  EXPECT_EQ(parallel.partner, serial.partner);
  EXPECT_EQ(parallel.scale, serial.scale);
  EXPECT_EQ(parallel.valid, 1);
  // Entries lie 2.5 degrees apart from -180, so these are -180, -90, 0, 70 and 177.5 degrees.
  for (int i : {0, 36, 72, 100, 143}) {
    const auto plain = PlainEntry(w.record, site, i, {335, 59}, {152, 243});
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(parallel.table[std::size_t(i)][std::size_t(k)], plain[std::size_t(k)], 1e-3 * (1 + plain[std::size_t(k)])) << i << " " << k;
  }
  // At 45 N the best winter wall faces south (entry 0 is -180).
  EXPECT_LT(AzimuthGap(OrientationDegrees(parallel.best), 180.0), 30.0);
  // The scale has to reach the largest of all the entries, so that no curve leaves the chart.
  EXPECT_GE(parallel.scale, *std::max_element(&parallel.table[0][0], &parallel.table[0][0] + 3 * kOrientations));
}

TEST(OrientationAnalysis, EdgeCases) {
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  const SunPositionClass site = SiteSun(45.0f);
  // No direct radiation: every value 0, scale 10, best 0 (-180).
  LocationData dark;
  std::memset(&dark.hourly[0][0], 0, sizeof dark.hourly);
  OrientationResults r;
  ASSERT_TRUE(AnalyseOrientations(dark, site, {335, 59}, {152, 243}, quiet, r));
  EXPECT_EQ(r.scale, 10.0f);
  EXPECT_EQ(r.best, 0);
  EXPECT_EQ(r.worst, 0);
  for (const auto& e : r.table) EXPECT_EQ(e[0] + e[1] + e[2], 0.0f);
  // A one-day period counts its one day.
  const LocationData noon = NoonYear();
  // Period 1 to 1 is index 0 alone, so the underheated mean is that day's sum divided by 1.
  ASSERT_TRUE(AnalyseOrientations(noon, site, {1, 1}, {152, 243}, quiet, r));
  const auto plain = PlainEntry(noon, site, 0, {1, 1}, {152, 243});
  EXPECT_NEAR(r.table[0][0], plain[0], 1e-3);
  EXPECT_GT(r.table[0][0], 0.0f);

  // best and worst are table entries, not degrees: 36 entries are 36 x 2.5 = 90 degrees. A
  // compromise of -1 means that only the range of the result is checked.
  struct Compromise {
    int best, worst;
    double under, over;
    int compromise;
  };
  // Right angles apart: the compromise is the best winter wall.
  for (const Compromise& c : {Compromise{0, 36, 5, 5, 0}, Compromise{100, 64, 3, 1, 100}, Compromise{10, 10, 1, 0, -1}}) {
    OrientationResults o;
    o.best = c.best, o.worst = c.worst, o.stress = {c.under, c.over};
    FindCompromise(o);
    if (c.compromise >= 0) {
      EXPECT_EQ(o.compromise, c.compromise);
    }
    // Both results are used as table indices, so stepping past either end of the circle has to
    // wrap back into the range.
    EXPECT_GE(o.compromise, 0);
    EXPECT_LT(o.compromise, kOrientations);
    EXPECT_GE(o.partner, 0);
    EXPECT_LT(o.partner, kOrientations);
  }
  // -20 degrees is shown as 340.0.
  EXPECT_EQ(OrientationDegrees(64), -20.0f);
  // A negative bearing gets a full turn added, -20 + 360 = 340, and a positive one stays as it is.
  EXPECT_EQ(ShownDegrees(OrientationDegrees(64)), 340.0f);
  EXPECT_EQ(ShownDegrees(20.0f), 20.0f);
}

TEST(OrientationAnalysis, AbortLeavesTheResultsAlone) {
  const SunPositionClass site = SiteSun(45.0f);
  // The flag is set before the call, so the analysis is stopped from the start. It must return
  // false and leave the marked values, so that a display can go on showing its last complete
  // results.
  std::atomic<int> stop{1};
  WorkFeedback stopped(stop);
  OrientationResults kept;
  kept.table[5][2] = 1234.0f;
  kept.compromise = 17;
  kept.valid = 1;
  EXPECT_FALSE(AnalyseOrientations(NoonYear(), site, {335, 59}, {152, 243}, stopped, kept));
  EXPECT_EQ(kept.table[5][2], 1234.0f);
  EXPECT_EQ(kept.compromise, 17);
  EXPECT_EQ(kept.valid, 1);
}

TEST(OrientationAnalysis, ThermalStressOfAFlatYear) {
  LocationData record;
  std::memset(&record.hourly[0][0], 0, sizeof record.hourly);
  // 10 C all year: Tn = 17.6 + 3.1 = 20.7; the maximum 10 lies 8.95 below Tn - 1.75.
  for (auto& day : record.hourly)
    for (auto& hour : day) hour.slot[kSlotTemperature] = 100;
  // Slots hold tenths of a degree, so 100 is 10 C. Each day adds 20.7 - 1.75 - 10 = 8.95, or
  // 3266.75 over 365 days, and a year this cold adds nothing to the overheated side.
  const ThermalStress s = CalcThermalStress(record);
  EXPECT_NEAR(s.under, 365 * 8.95, 1e-6 * 365 * 9 + 1e-3);
  EXPECT_EQ(s.over, 0.0);
}

}  // namespace
