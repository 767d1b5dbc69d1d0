// The comfort zone and the passive-design zones of the psychrometric chart,
// the neutral temperatures of the comfort models, and the passive design
// analysis: its hours of operation, each day's own sunrise and sunset for
// passive solar heating, and a stop with Esc that leaves no half-counted
// table behind.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "tools/weather/chart_polygon.h"
#include "tools/weather/hourly_display.h"
#include "tools/weather/passive_techniques.h"
#include "tools/weather/psych_chart.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/weather_data.h"

namespace {

class ComfortZones : public ::testing::Test {
 protected:
  void SetUp() override { PsychStateFrom.pressure = PsychStateTo.pressure = kStandardPressure; }
  // Every hour of the year at one dry bulb (tenths) and humidity.
  void Constant(int tenths, int humidity) {
    for (auto& day : weather.record.hourly)
      for (auto& hour : day) {
        hour = HourRecord{};
        hour.slot[kSlotTemperature] = int16_t(tenths);
        hour.slot[kSlotHumidity] = int16_t(humidity);
      }
  }
  WeatherDataClass weather;
  PsychChartClass chart{weather};
};

TEST_F(ComfortZones, EdgesOfTheComfortZoneAtANeutralTemperatureOf20) {
  chart.neutralTemperature = 20.0f;
  struct Case {
    int startDay, endDay;
    double h, k, i, j;
  };
  // The whole year: Tn +- 2; a shorter range: Tn +- 1.75.
  for (const Case& c : {Case{0, 364, 17.45, 18.25, 21.27, 22.87}, Case{152, 243, 17.67, 18.52, 21.01, 22.56}}) {
    chart.startDay = c.startDay;
    chart.endDay = c.endDay;
    const PsychChartClass::ComfortEdges e = chart.ComfortLimits();
    EXPECT_NEAR(e.h, c.h, 0.01) << c.startDay;
    EXPECT_NEAR(e.k, c.k, 0.01) << c.startDay;
    EXPECT_NEAR(e.i, c.i, 0.01) << c.startDay;
    EXPECT_NEAR(e.j, c.j, 0.01) << c.startDay;
    // Each edge passes through the 50 % point of its side.
    const double lower = 0.5 * CalcSaturationMoisture(PsychStateFrom, e.tn - e.n);
    EXPECT_NEAR(e.h + (12.0 - lower) / 8.0 * (e.k - e.h), e.tn - e.n, 1e-6);
    const double upper = 0.5 * CalcSaturationMoisture(PsychStateFrom, e.tn + e.n);
    EXPECT_NEAR(e.i + (12.0 - upper) / 8.0 * (e.j - e.i), e.tn + e.n, 1e-6);
  }
}

TEST_F(ComfortZones, NeutralTemperaturesOfTheComfortModels) {
  // Free-running (Humphreys 1978, as the thermal engine): 11.9 + 0.534 x 22 = 23.648, 11.9 + 0.534 x 30 = 27.92.
  struct Case {
    int model;
    float mean, tn;
  };
  for (const Case& c : {Case{0, 22.0f, 24.42f}, Case{1, 22.0f, 23.648f}, Case{1, 30.0f, 27.92f}, Case{2, 22.0f, 23.9f}, Case{3, 22.0f, 24.2f},
                        Case{2, 30.0f, 26.13f}, Case{0, 30.0f, 26.9f}, Case{9, 22.0f, 24.42f}})
    EXPECT_NEAR(CalcNeutralTemperature(c.model, c.mean) / 10.0f, c.tn, 0.01f) << c.model << " " << c.mean;
  // The chart's own: 17.6 + 0.31 x the year's mean dry bulb.
  Constant(150, 50);
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  ASSERT_EQ(chart.AnalysePassiveStrategies(quiet), 1);
  EXPECT_NEAR(chart.neutralTemperature, 17.6f + 0.31f * 15.0f, 1e-4f);
}

TEST_F(ComfortZones, PointsInsideAndOutsideAZone) {
  chart.neutralTemperature = 20.0f;
  Polygon3DClass zone;
  chart.BuildZone(0, zone);
  ASSERT_GE(zone.Count(), 4);
  struct Case {
    float t, w;
    int inside;
  };
  for (const Case& c : {Case{20.0f, 8.0f, 1}, Case{19.0f, 5.0f, 1}, Case{15.0f, 8.0f, 0}, Case{25.0f, 8.0f, 0},
                        Case{20.0f, 3.0f, 0}, Case{20.0f, 13.0f, 0}})
    EXPECT_EQ(zone.ContainsPoint(c.t, c.w, 0.0f), c.inside) << c.t << " " << c.w;
  // A polygon keeps one point less than its capacity.
  Polygon3DClass small;
  small.Allocate(4);
  EXPECT_EQ(small.AddPoint(0, 0, 0), 1);
  EXPECT_EQ(small.AddPoint(1, 0, 0), 2);
  EXPECT_EQ(small.AddPoint(1, 1, 0), 3);
  EXPECT_EQ(small.AddPoint(0, 1, 0), 0);
}

TEST_F(ComfortZones, NaturalVentilationReachesFurtherWithAirSpeed) {
  chart.neutralTemperature = 20.0f;
  const double I = chart.ComfortLimits().i;
  struct Case {
    float speed, reach;  // the zone's right edge at 12 g/kg, from I
  };
  for (const Case& c : {Case{0.0f, 0.0f}, Case{2.0f, 8.0f}, Case{1.0f, 5.0f}}) {
    chart.airSpeed = c.speed;
    Polygon3DClass zone;
    chart.BuildZone(kNaturalVentilation, zone);
    EXPECT_TRUE(zone.ContainsPoint(float(I + c.reach - 0.3), 11.5f, 0.0f)) << c.speed;
    EXPECT_FALSE(zone.ContainsPoint(float(I + c.reach + 0.3), 11.9f, 0.0f)) << c.speed;
  }
}

TEST_F(ComfortZones, WithoutGlazingPassiveSolarHeatingAddsNothingBelowTheComfortZone) {
  Constant(50, 50);
  for (auto& day : weather.record.hourly)
    for (auto& hour : day) hour.slot[kSlotDirect] = 600, hour.slot[kSlotDiffuse] = 100;
  chart.neutralTemperature = 20.0f;
  const double H = chart.ComfortLimits().h;
  for (float glazing : {0.0f, 20.0f}) {
    chart.glazing = glazing;
    Polygon3DClass zone;
    chart.BuildZone(kPassiveSolarHeating, zone);
    float left = 1e9f;
    for (int i = 0; i < zone.Count(); ++i) left = std::min(left, zone.Point(i).x);
    if (glazing == 0.0f)
      EXPECT_NEAR(left, H, 1e-3) << "the zone starts at the comfort zone's edge";
    else
      EXPECT_LT(left, H - 3.0) << "sun on the glazing widens the zone to the cold side";
  }
}

TEST_F(ComfortZones, PassiveAnalysisCountsEveryOperatingHourFromMidnight) {
  // Only hour 0 of each day is comfortable: the whole day 0..24 counts it.
  Constant(450, 20);
  for (auto& day : weather.record.hourly) day[0].slot[kSlotTemperature] = 200, day[0].slot[kSlotHumidity] = 50;
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  // The neutral temperature follows the year's mean (about 43.9 degrees here);
  // a cool activity offset brings the zone back round 20 degrees.
  chart.activity = 17.6f + 0.31f * (450.0f * 23 + 200.0f) / 240.0f - 20.0f;
  ASSERT_EQ(chart.AnalysePassiveStrategies(quiet), 1);
  for (int m = 0; m < 12; ++m) EXPECT_NEAR(weather.passiveTable[m][0], 1.0f / 24.0f, 1e-6f) << m;
  EXPECT_NEAR(weather.passiveTable[12][0], 1.0f / 24.0f, 1e-6f);
  // Hours of operation 8 to 17 on weekdays and none at weekends leave
  // hour 0 out: nothing is comfortable.
  chart.operatingHours[0] = 8, chart.operatingHours[2] = 17;
  chart.operatingHours[1] = chart.operatingHours[3] = 0;
  ASSERT_EQ(chart.AnalysePassiveStrategies(quiet), 1);
  for (int m = 0; m < 13; ++m) EXPECT_EQ(weather.passiveTable[m][0], 0.0f) << m;
}

TEST_F(ComfortZones, PassiveSolarHoursFollowEachDaysOwnSunriseAndSunset) {
  // At 60 degrees north every hour lies in the passive solar zone (cold, dry
  // and sunny) and in no other: a month's column 1 is the share of its hours
  // between that day's sunrise and sunset.
  weather.record.latitude = 60.0f;
  weather.record.longitude = 15.0f;
  weather.record.timeZoneMeridian = 15.0f;
  Constant(100, 40);
  for (auto& day : weather.record.hourly)
    for (auto& hour : day) hour.slot[kSlotDirect] = 900, hour.slot[kSlotDiffuse] = 150;
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  chart.activity = 17.6f + 0.31f * 10.0f - 20.0f;  // the comfort zone round 20 degrees
  ASSERT_EQ(chart.AnalysePassiveStrategies(quiet), 1);
  SunPositionClass sun;
  sun.SetLocation(60.0f * 0.0174532925f, 15.0f * 0.0174532925f, 15.0f * 0.0174532925f);
  int sunny[12] = {}, hours[12] = {};
  for (int day = 0; day < 365; ++day) {
    sun.SetDay(day + 1);
    for (int h = 0; h < 24; ++h) {
      ++hours[sun.month];
      if (sun.sunrise < float(h) && float(h) < sun.sunset) ++sunny[sun.month];
    }
  }
  for (int m = 0; m < 12; ++m)
    EXPECT_NEAR(weather.passiveTable[m][kPassiveSolarHeating], float(sunny[m]) / float(hours[m]), 1e-6f) << m;
  EXPECT_GT(weather.passiveTable[5][kPassiveSolarHeating], weather.passiveTable[11][kPassiveSolarHeating] + 0.3f);
  EXPECT_EQ(weather.passiveTable[5][0], 0.0f);
}

TEST_F(ComfortZones, EscLeavesThePassiveTableCleared) {
  Constant(250, 50);  // the neutral temperature 25.35: every hour in the comfort zone
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  ASSERT_EQ(chart.AnalysePassiveStrategies(feedback), 1);
  ASSERT_GT(weather.passiveTable[0][0], 0.5f);
  int looks = 0;
  feedback.escape = [&] { return ++looks >= 3; };  // Esc after two batches
  EXPECT_EQ(chart.AnalysePassiveStrategies(feedback), 0);
  for (const auto& row : weather.passiveTable)
    for (float v : row) EXPECT_EQ(v, 0.0f);
}

TEST_F(ComfortZones, CombinedTechniquesCountTheSelectedOnesTogether) {
  Constant(280, 40);  // warm and dry: evaporative cooling territory
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  chart.activity = 17.6f + 0.31f * 28.0f - 22.0f;  // comfort round 22 degrees
  chart.combineTechniques = 1;
  chart.techniques = 0;
  ASSERT_EQ(chart.AnalysePassiveStrategies(quiet), 1);
  EXPECT_EQ(weather.passiveTable[12][1], weather.passiveTable[12][0]);  // nothing selected: comfort alone
  chart.techniques = TechniqueBit(kDirectEvaporativeCooling);
  ASSERT_EQ(chart.AnalysePassiveStrategies(quiet), 1);
  EXPECT_FLOAT_EQ(weather.passiveTable[12][1], 1.0f);
  EXPECT_FLOAT_EQ(weather.passiveTable[12][0], 0.0f);
}

}  // namespace
