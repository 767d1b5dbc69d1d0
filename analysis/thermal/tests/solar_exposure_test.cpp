// The solar exposure of one surface: an open roof receives the beam at the
// sun's altitude (the sun in the middle of each hour) and the whole sky; a
// north wall at noon on a northern site gets no beam; the ground reflects
// 0.2 of the global horizontal radiation over the part of the view it fills,
// (1 - cos tilt) / 2; "Direct light only"; the mean day of January averages
// the climate's day indexes 1..30.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analysis/thermal/tests/support/thermal_scene.h"
#include "model/object_tags.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

class SolarExposureBox : public ::testing::Test {
 protected:
  void SetUp() override {
    zone = s.AddThermalZone("Box");
    first = s.AddBoxRoom(zone, 0, 0, 1000);
    FillSun(600.0f, 100.0f);
    ASSERT_EQ(s.Adjacencies(), 1);
  }
  // Direct and diffuse in every hour of the year (the sun decides where it counts).
  void FillSun(float direct, float diffuse) {
    for (int d = 0; d < kDaysInYear; ++d)
      for (int h = 0; h < kHoursInDay; ++h) {
        HourRecord& r = s.climate->data.hourly[d][h];
        std::memset(&r, 0, sizeof r);
        r.slot[kSlotDirect] = std::int16_t(direct);
        r.slot[kSlotDiffuse] = std::int16_t(diffuse);
      }
    s.MarkClimateLoaded();
  }
  SunPositionClass SunOn(int dayOfYear) const {
    SunPositionClass sun;
    sun.CopyFrom(s.sun, dayOfYear);
    return sun;
  }
  ThermalScene s;
  int zone = 0, first = 0;
};

TEST_F(SolarExposureBox, AnOpenRoofReceivesTheBeamAtTheSunsAltitudeAndTheWholeSky) {
  const int roof = first + 1;
  SolarExposureResult& r = s.engine.solar;
  const int total = s.engine.CalcSolarExposure(roof, 21, 5, r, 0);  // 21 June
  SunPositionClass sun = SunOn(172);
  const int firstHour = int(sun.sunrise + 0.5f), lastHour = int(sun.sunset + 0.5f);
  double expectedTotal = 0.0;
  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    if (h < firstHour || h >= lastHour) {
      EXPECT_EQ(r.received[h], 0.0f);
      EXPECT_EQ(r.shading[h], 1.0f);
      continue;
    }
    sun.SetHour(float(h) + 0.5f);
    const float expected = std::max(0.0f, 600.0f * std::sin(sun.altitude)) + 100.0f;
    EXPECT_NEAR(r.received[h], expected, 0.5f);
    EXPECT_EQ(r.available[h], 700.0f);
    EXPECT_NEAR(r.angle[h], 1.5707964f - sun.altitude, 2e-3f);
    expectedTotal += r.received[h];
  }
  EXPECT_EQ(total, int(expectedTotal));
  EXPECT_FLOAT_EQ(r.area, 20.0f);
  EXPECT_EQ(r.meanReflected, 0.0f);  // no ground seen, nothing reflecting
}

TEST_F(SolarExposureBox, ANorthWallAtNoonOnANorthernSiteGetsNoBeam) {
  const int north = first + 3;  // y = 4000, facing +y (north)
  SolarExposureResult& r = s.engine.solar;
  s.engine.CalcSolarExposure(north, 1, 0, r, 0);  // 1 January at 45 degrees north
  const int noon = 12;
  EXPECT_EQ(r.shading[noon], 1.0f);
  // Half the sky's diffuse, and the ground's 0.2 of the global horizontal
  // radiation, half of it seen.
  SunPositionClass sun = SunOn(1);
  auto ground = [&sun](int hour) {
    sun.SetHour(float(hour) + 0.5f);
    return (600.0f * std::max(0.0f, std::sin(sun.altitude)) + 100.0f) * 0.2f * 0.5f;
  };
  const float diffuse = 100.0f * 0.5f;
  EXPECT_NEAR(r.received[noon], diffuse + ground(noon), 0.05f);
  // The mean over the sunlit hours of what the ground reflects onto it.
  const int firstHour = int(sun.sunrise + 0.5f), lastHour = int(sun.sunset + 0.5f);
  double reflected = 0.0;
  for (int h = firstHour; h < lastHour; ++h) reflected += ground(h);
  EXPECT_NEAR(r.meanReflected, reflected / (lastHour - firstHour), 0.05f);
  // The south wall gets the beam.
  s.engine.CalcSolarExposure(first + 2, 1, 0, r, 0);
  EXPECT_GT(r.received[noon], diffuse + ground(noon) + 300.0f);
  EXPECT_EQ(r.shading[noon], 0.0f);
}

TEST_F(SolarExposureBox, DirectLightOnlyLeavesOutTheSkyAndTheGround) {
  s.model.options2 |= kOpt2DirectOnly;
  SolarExposureResult& r = s.engine.solar;
  s.engine.CalcSolarExposure(first + 3, 1, 0, r, 0);
  EXPECT_EQ(r.received[12], 0.0f);
  s.engine.CalcSolarExposure(first + 1, 21, 5, r, 0);
  SunPositionClass sun = SunOn(172);
  sun.SetHour(12.5f);
  EXPECT_NEAR(r.received[12], 600.0f * std::sin(sun.altitude), 0.5f);
}

// The month average runs over the day indexes from the number of the
// month's first day to the one before the number of its last (both counted
// from 1): January over the indexes 1..30, 30 days; December over 335..364.
TEST_F(SolarExposureBox, TheMeanDayOfAMonthAveragesTheDaysFromItsSecondToItsLast) {
  const struct {
    int month, before, first, last, after;
  } months[] = {{0, 0, 1, 30, 31}, {1, 31, 32, 58, 59}, {11, 334, 335, 364, -1}};
  for (const auto& m : months) {
    SCOPED_TRACE(m.month);
    FillSun(0.0f, 0.0f);
    for (int h = 0; h < 24; ++h) {
      s.climate->data.hourly[m.before][h].slot[kSlotDiffuse] = 999;  // the month's first day: left out
      s.climate->data.hourly[m.first][h].slot[kSlotDiffuse] = 310;
      s.climate->data.hourly[m.last][h].slot[kSlotDiffuse] = 62;
      if (m.after >= 0) s.climate->data.hourly[m.after][h].slot[kSlotDiffuse] = 999;  // the next month
    }
    SolarExposureResult& r = s.engine.solar;
    s.engine.CalcSolarExposure(first + 1, 15, m.month, r, 1);
    const float days = float(m.last - m.first + 1);
    EXPECT_NEAR(r.received[12], (310.0f + 62.0f) / days, 1e-3f);
    EXPECT_NEAR(r.available[12], (310.0f + 62.0f) / days, 1e-3f);
  }
}

// The isotropic sky over surfaces facing away from the winter sun at
// 45 degrees north on 1 January: the sky's diffuse D x (1 + cos tilt) / 2
// and the ground's 0.2 x (D + B sin altitude) x (1 - cos tilt) / 2, at noon
// and with the sun low in the afternoon.
TEST_F(SolarExposureBox, TheGroundReflectsItsShareOfTheGlobalHorizontalRadiation) {
  // A roof pitched 30 degrees to the north, apart from the box.
  const float rise = 2000.0f * std::tan(30.0f * 0.017453292f);
  const int pitched = raytest::AddSurface(s.model, zone, kRoof,
                                          {{20000, 0, 5000}, {25000, 0, 5000}, {25000, 2000, 5000 - rise},
                                           {20000, 2000, 5000 - rise}},
                                          kFabric);
  ASSERT_EQ(s.Adjacencies(), 1);
  const struct {
    const char* name;
    int object;
    float tilt;  // degrees of the normal from straight up
  } surfaces[] = {{"north wall", first + 3, 90.0f}, {"north roof", pitched, 30.0f}, {"floor", first, 180.0f}};
  for (const auto& c : surfaces)
    for (int hour : {12, 15}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(hour));
      SolarExposureResult& r = s.engine.solar;
      s.engine.CalcSolarExposure(c.object, 1, 0, r, 0);
      SunPositionClass sun = SunOn(1);
      sun.SetHour(float(hour) + 0.5f);
      ASSERT_GT(sun.altitude, 0.0f);
      const double cosTilt = std::cos(double(c.tilt) * 0.017453292519943295);
      const double global = 100.0 + 600.0 * std::sin(double(sun.altitude));
      const double expected = 100.0 * (1.0 + cosTilt) / 2.0 + 0.2 * global * (1.0 - cosTilt) / 2.0;
      EXPECT_EQ(r.shading[hour], 1.0f) << "the sun is behind it";
      EXPECT_NEAR(r.received[hour], expected, 0.05);
    }
}

TEST_F(SolarExposureBox, ADayWithoutSunriseReceivesNothing) {
  s.sun.SetLocation(80.0f * 0.017453292f, 0.0f, 0.0f);
  SolarExposureResult& r = s.engine.solar;
  EXPECT_EQ(s.engine.CalcSolarExposure(first + 1, 21, 11, r, 0), 0);
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(r.received[h], 0.0f);
    EXPECT_EQ(r.shading[h], 1.0f);
  }
}

TEST_F(SolarExposureBox, EscDuringOvershadowingGivesMinusOne) {
  s.model.options2 |= kOpt2Overshadowing;
  s.engine.OvershadowingPrecision() = -1.0f;
  s.feedback.escape = [] { return true; };
  EXPECT_EQ(s.engine.CalcSolarExposure(first + 1, 21, 5, s.engine.solar, 0), -1);
  s.feedback.escape = nullptr;
  EXPECT_FALSE(s.feedback.StopRequested());
  EXPECT_GT(s.engine.CalcSolarExposure(first + 1, 21, 5, s.engine.solar, 0), 0);
  s.engine.OvershadowingPrecision() = 0.25f;
}

TEST_F(SolarExposureBox, ANeighbourShadesTheBeamWithOvershadowing) {
  // A tall block south of the box.
  const int other = s.AddThermalZone("Block");
  s.AddBoxRoom(other, 0, -8000, 0, 5000, 3000, 20000);
  s.model.options2 |= kOpt2Overshadowing;
  s.engine.OvershadowingPrecision() = -1.0f;
  SolarExposureResult& r = s.engine.solar;
  s.engine.CalcSolarExposure(first + 2, 1, 0, r, 0);  // the south wall in winter
  EXPECT_NEAR(r.shading[12], 1.0f, 1e-6f);
  EXPECT_LT(r.received[12], 200.0f);
  s.engine.OvershadowingPrecision() = 0.25f;
}

TEST_F(SolarExposureBox, ClearingTheResultsEmptiesTheMonthRowsAndTheRecord) {
  s.engine.CalcSolarExposure(first + 1, 21, 5, s.engine.solar, 0);
  s.engine.graph->rows[11][23] = 5.0f;
  s.engine.graph->rows[12][0] = 6.0f;
  s.engine.ClearSolarExposureResults();
  EXPECT_EQ(s.engine.graph->rows[11][23], 0.0f);
  EXPECT_EQ(s.engine.graph->rows[12][0], 6.0f);
  EXPECT_EQ(s.engine.solar.received[12], 0.0f);
  EXPECT_EQ(s.engine.graphMaximum, 0.0f);
}

}  // namespace

#include "analysis/solar/object_shading.h"
#include "analysis/thermal/day_sun.h"

namespace {

// The daily solution takes the incident solar of every surface on the
// day's sun worked out once; it is the shading module's incident solar.
TEST(SolarExposure, TheDaysSunGivesTheShadingModulesIncidentSolar) {
  ThermalScene s;
  ASSERT_TRUE(s.LoadSampleWeather());
  s.sun.SetNorthAngle(0.3f, -1);
  const int zone = s.AddThermalZone("Room");
  const int first = s.AddBoxRoom(zone, 0, 0, 0);
  const int window = raytest::AddRectangle(s.model, zone, kWindow, 2, 0.0f, 1000, 800, 3500, 2200, kGlazing);
  raytest::LinkOpening(s.model, first + 2, window);
  s.AddBoxRoom(s.AddThermalZone("Neighbour"), -2000, -9000, 0, 9000, 3000, 12000);
  s.model.options2 |= kOpt2Overshadowing;
  s.engine.OvershadowingPrecision() = -1.0f;
  ASSERT_EQ(s.Adjacencies(), 1);
  ObjectShading shading(s.model, s.analysis);
  for (int month : {0, 3, 6, 9}) {
    DaySun sun;
    sun.Compute(s.sun, 15, month);
    for (int k = 0; k < s.model.GetObjectCount(); ++k) {
      SCOPED_TRACE(k);
      float reference[24], fast[24];
      const int total = shading.CalcDailyIncidentSolar(k, 15, month, s.sun, s.climate->data, s.tables, reference);
      EXPECT_NEAR(DailyIncidentSolar(s.model, k, sun, s.climate->data, s.tables, fast), total, 1.0f + total * 1e-4f);
      for (int h = 0; h < 24; ++h) EXPECT_NEAR(fast[h], reference[h], 0.01f + reference[h] * 1e-4f) << h;
    }
  }
  s.engine.OvershadowingPrecision() = 0.25f;
}

}  // namespace

// A solar reflector north of the box sends the low winter sun back onto the
// roof; an opaque wall between the reflector and the box takes that light
// away. Reflected light that passed through the wall was a wrong figure.
TEST_F(SolarExposureBox, AWallBetweenAReflectorAndTheRoofStopsTheReflectedLight) {
  s.model.options2 |= kOpt2Overshadowing;
  s.engine.OvershadowingPrecision() = -1.0f;  // the roof's centre only
  const int site = raytest::AddZone(s.model, "Site");
  // 45 m wide and 20 m tall at y = 8 m and, for the second run, at y = 6 m.
  auto wall = [&](float y) {
    return raytest::AddSurface(s.model, site, kWall,
                               {{-20000, y, 0}, {25000, y, 0}, {25000, y, 20000}, {-20000, y, 20000}}, kFabric);
  };
  const int reflector = wall(8000.0f);
  s.model.objects[reflector].tags |= kTagSolarReflector;
  SolarExposureResult& r = s.engine.solar;
  s.engine.CalcSolarExposure(first + 1, 1, 0, r, 0);
  const float open = r.reflected[12];
  // The roof's centre (2500, 2000, 3000) at noon on 1 January at 45 degrees
  // north sees the reflector's image of the sun: reflected light, nothing
  // from the ground (the roof faces straight up).
  EXPECT_GT(open, 0.0f);
  wall(6000.0f);
  s.engine.CalcSolarExposure(first + 1, 1, 0, r, 0);
  EXPECT_EQ(r.reflected[12], 0.0f) << "open: " << open;
  EXPECT_EQ(r.shading[12], 0.0f) << "the sun's own beam comes from the south, past no wall";
  s.engine.OvershadowingPrecision() = 0.25f;
}
