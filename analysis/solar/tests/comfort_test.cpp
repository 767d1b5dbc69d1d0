#include "analysis/solar/comfort.h"

#include <gtest/gtest.h>

#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {

// Check values of the standard's computer listing (ISO 7730:2005, Annex D):
// air and radiant temperature, relative air velocity, humidity, metabolic
// rate, clothing; PMV to two decimals and PPD in whole percent as printed.
struct IsoCase {
  float ta, tr, vel, rh, met, clo, pmv, ppd;
};
const IsoCase kIsoTable[] = {
    {22.0f, 22.0f, 0.10f, 60, 1.2f, 0.5f, -0.75f, 17}, {27.0f, 27.0f, 0.10f, 60, 1.2f, 0.5f, 0.77f, 17},
    {27.0f, 27.0f, 0.30f, 60, 1.2f, 0.5f, 0.44f, 9},   {23.5f, 25.5f, 0.10f, 60, 1.2f, 0.5f, -0.01f, 5},
    {23.5f, 25.5f, 0.30f, 60, 1.2f, 0.5f, -0.55f, 11}, {19.0f, 19.0f, 0.10f, 40, 1.2f, 1.0f, -0.60f, 13},
    {23.5f, 23.5f, 0.30f, 40, 1.2f, 1.0f, 0.12f, 5},   {23.0f, 21.0f, 0.10f, 40, 1.2f, 1.0f, 0.05f, 5},
    {23.0f, 21.0f, 0.30f, 40, 1.2f, 1.0f, -0.16f, 6},  {22.0f, 22.0f, 0.10f, 60, 1.6f, 0.5f, 0.05f, 5},
    {27.0f, 27.0f, 0.10f, 60, 1.6f, 0.5f, 1.17f, 34},  {27.0f, 27.0f, 0.30f, 60, 1.6f, 0.5f, 0.95f, 24},
};

TEST(Comfort, MatchesTheStandardsCheckTable) {
  for (const IsoCase& c : kIsoTable) {
    ComfortInputs io;
    io.ta = c.ta;
    io.tr = c.tr;
    io.vel = c.vel;
    io.rh = c.rh;
    io.met = c.met;
    io.clo = c.clo;
    ASSERT_EQ(CalcPMV(&io), 1);
    EXPECT_NEAR(io.pmv, c.pmv, 0.0101) << c.ta << " " << c.tr << " " << c.vel << " " << c.met;
    EXPECT_NEAR(io.ppd, c.ppd, 0.5) << c.ta << " " << c.tr << " " << c.vel << " " << c.met;
  }
}

TEST(Comfort, DefaultsAndWorkedValues) {
  ComfortInputs io;
  CalcPMV(&io);
  EXPECT_NEAR(io.pmv, -1.23f, 0.01f);
  EXPECT_NEAR(io.ppd, 36.7f, 0.1f);
  ComfortInputs warm;
  warm.tr = 26.0f;
  CalcPMV(&warm);
  EXPECT_NEAR(warm.pmv, -0.66f, 0.01f);
  EXPECT_NEAR(warm.ppd, 14.3f, 0.1f);
}

TEST(Comfort, NeutralVoteGivesFivePercent) {
  // Find a neutral air temperature by bisection, then read the PPD there.
  float lo = 15.0f, hi = 35.0f;
  ComfortInputs io;
  for (int i = 0; i < 60; ++i) {
    io = ComfortInputs{};
    io.ta = io.tr = (lo + hi) / 2;
    CalcPMV(&io);
    (io.pmv < 0 ? lo : hi) = io.ta;
  }
  EXPECT_NEAR(io.pmv, 0.0f, 1e-3f);
  EXPECT_NEAR(io.ppd, 5.0f, 1e-3f);
}

TEST(Comfort, InputsAreClampedAndWrittenBack) {
  ComfortInputs io;
  io.clo = -1.0f;
  io.met = 6.0f;
  io.vel = 3.0f;
  io.tr = 90.0f;
  io.ta = 150.0f;  // not limited
  CalcPMV(&io);
  EXPECT_EQ(io.clo, 0.0f);
  EXPECT_EQ(io.met, 4.0f);
  EXPECT_EQ(io.vel, 2.0f);
  EXPECT_EQ(io.tr, 70.0f);
  EXPECT_EQ(io.ta, 150.0f);
  io.tr = -50.0f;
  CalcPMV(&io);
  EXPECT_EQ(io.tr, -30.0f);
}

class ZoneComfort : public ::testing::Test {
 protected:
  void SetUp() override {
    raytest::ResetModel(model);
    zone = raytest::AddZone(model, "Room");
    ZoneData& z = model.zones[zone];
    for (int h = 0; h < 24; ++h) z.temperature[h] = 10.0f + h;
    z.temperature[0] = 30.0f;
    model.SetZoneDesignValue(zone, 8, 0.2f);
    model.SetZoneDesignValue(zone, 9, 45.0f);
    model.SetZoneDesignValue(zone, 10, 0.7f);
    z.occupantActivity = 3;
  }
  Model3DClass model;
  int zone = -1;
};

TEST_F(ZoneComfort, WithoutSurfacesRadiantEqualsAirAndHourTwentyThreeRunsOnToMidnight) {
  ComfortInputs io;
  ASSERT_EQ(CalcZoneComfort(model, zone, 23.5f, &io), 1);
  EXPECT_FLOAT_EQ(io.ta, (33.0f + 30.0f) / 2);
  EXPECT_FLOAT_EQ(io.tr, io.ta);
  EXPECT_FLOAT_EQ(io.rh, 45.0f);
  EXPECT_FLOAT_EQ(io.clo, 0.7f);
  EXPECT_FLOAT_EQ(io.met, 4.0f);  // strenuous
  EXPECT_FLOAT_EQ(io.vel, 0.2f);
  ASSERT_EQ(CalcZoneComfort(model, zone, 5.25f, &io), 1);
  EXPECT_FLOAT_EQ(io.ta, 15.25f);
}

TEST_F(ZoneComfort, SurfacesWeightTheRadiantTemperatureByArea) {
  const int a = raytest::AddRectangle(model, zone, kWall, 0, 0, 0, 0, 1000, 1000);
  const int b = raytest::AddRectangle(model, zone, kWall, 0, 10, 0, 0, 1000, 1000);
  const int light = raytest::AddRectangle(model, zone, kLight, 0, 20, 0, 0, 1000, 1000);
  model.SetObjectValue(a, 0, 1.0f);
  model.SetObjectValue(a, 7, 10.0f / 0.123f);  // 10 degrees above the air
  model.SetObjectValue(b, 0, 3.0f);
  model.SetObjectValue(b, 7, 0.0f);
  model.SetObjectValue(light, 0, 100.0f);  // lights do not count
  model.SetObjectValue(light, 7, 1000.0f);
  ComfortInputs io;
  ASSERT_EQ(CalcZoneComfort(model, zone, 12.0f, &io), 1);
  EXPECT_FLOAT_EQ(io.ta, 22.0f);
  EXPECT_NEAR(io.tr, 22.0f + 10.0f / 4.0f, 1e-4f);
}

TEST_F(ZoneComfort, TheRequestedDayReachesThePreparationAndARefusalStops) {
  int asked = -1;
  ComfortInputs io;
  EXPECT_EQ(CalcZoneComfort(model, zone, 41, 12.0f, &io, [&](int day) { asked = day; return true; }), 1);
  EXPECT_EQ(asked, 41);
  EXPECT_EQ(CalcZoneComfort(model, zone, 41, 12.0f, &io, [](int) { return false; }), 0);
  EXPECT_EQ(CalcZoneComfort(model, 99, 41, 12.0f, &io, [](int) { return true; }), 0);
}

}  // namespace
