#include "common/clear_sky.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/sun_position.h"

namespace {


TEST(ClearSky, ClimateFactors) {
  struct { int kind, day; bool southern; double r0, r1, rk; } cases[] = {
      {1, 172, false, 0.95, 0.98, 1.02},  // tropical, any day
      {3, 10, true, 0.99, 0.99, 1.01},    // subarctic summer
      {2, 172, false, 0.97, 0.99, 1.02},  // northern mid-latitude summer
      {0, 10, false, 1.03, 1.01, 1.00},   // northern winter
      {2, 172, true, 1.03, 1.01, 1.00},   // the same day is winter in the south
      {2, 10, true, 0.97, 0.99, 1.02},
      {2, 80, false, 1.00, 1.00, 1.01},   // half-way through spring: S = 0.5
      {2, 80, true, 1.00, 1.00, 1.01},
      {2, 264, false, 1.00, 1.00, 1.01},  // half-way through autumn
      {2, 60, false, 1.03, 1.01, 1.00},   // spring starts
      {2, 100, true, 1.03, 1.01, 1.00},   // southern winter starts
      {2, 285, true, 0.97, 0.99, 1.02},
  };
  for (const auto& c : cases) {
    const ClearSkyFactors f = GetClearSkyFactors(c.kind, c.day, c.southern);
    EXPECT_NEAR(f.r0, c.r0, 1e-12) << c.kind << " " << c.day << " " << c.southern;
    EXPECT_NEAR(f.r1, c.r1, 1e-12) << c.kind << " " << c.day;
    EXPECT_NEAR(f.rk, c.rk, 1e-12) << c.kind << " " << c.day;
  }
  // Northern mid-latitude summer gives the summer factors exactly.
  const ClearSkyFactors summer = GetClearSkyFactors(2, 172, false);
  EXPECT_EQ(summer.r0, 0.97);
  EXPECT_EQ(summer.r1, 0.99);
  EXPECT_EQ(summer.rk, 1.02);
}

TEST(ClearSky, SunBelowTheHorizonGivesZeros) {
  SunPositionClass sun;
  sun.SetLocation(float(80 * kPi / 180), 0, 0);
  sun.SetDay(355);  // polar night: the sun stays below the horizon
  ASSERT_LT(sun.altitude, 0.0f);
  sun.globalIrradiance = sun.diffuseIrradiance = sun.beamIrradiance = 123.0f;
  EXPECT_EQ(sun.CalcClearSkyRadiation(50, 2, 0), 0.0f);
  EXPECT_EQ(sun.globalIrradiance, 0.0f);
  EXPECT_EQ(sun.diffuseIrradiance, 0.0f);
  EXPECT_EQ(sun.beamIrradiance, 0.0f);
}

TEST(ClearSky, PerthNoonValues) {
  // Perth, 1 April at noon, 50 m above the sea (values worked out by hand
  // from the model's constants).
  struct { int kind, beamOnHorizontal; double global, diffuse, beam; } cases[] = {
      {2, 0, 562.3235, 184.0211, 469.9431},
      {2, 1, 562.3235, 184.0211, 378.3024},
      {1, 0, 550.9089, 188.7722, 449.8614},
  };
  for (const auto& c : cases) {
    SunPositionClass sun;
    sun.SetDay(91);
    const float global = sun.CalcClearSkyRadiation(50, c.kind, c.beamOnHorizontal);
    EXPECT_EQ(global, sun.globalIrradiance);
    EXPECT_NEAR(sun.globalIrradiance, c.global, 0.01) << c.kind;
    EXPECT_NEAR(sun.diffuseIrradiance, c.diffuse, 0.01) << c.kind;
    EXPECT_NEAR(sun.beamIrradiance, c.beam, 0.01) << c.kind;
  }
}

TEST(ClearSky, OverheadSunAndHorizonSun) {
  // Overhead: global = beam + diffuse.
  const ClearSkyRadiation top = ComputeClearSkyRadiation(float(kPi / 2), 172, false, 0, 1, 0);
  EXPECT_NEAR(top.global, top.beam + top.diffuse, 1e-3);
  EXPECT_GT(top.beam, 0.0f);
  // On the horizon: nothing arrives on the horizontal, no division by zero.
  const ClearSkyRadiation low = ComputeClearSkyRadiation(0.0f, 172, false, 50, 2, 1);
  EXPECT_TRUE(std::isfinite(low.global));
  EXPECT_NEAR(low.global, 0.0, 1e-3);
}

}  // namespace
