// The hourly admittance calculation on small fixtures whose answers a
// building engineer can work out by hand: a 5 x 4 x 3 m box off the ground,
// six opaque faces of U 0.5 and admittance 3.0 (sum UA 47 W/K, sum AY
// 282 W/K), no windows, air change, gains or sun unless a case adds them.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/thermal/tests/support/thermal_scene.h"
#include "analysis/thermal/zone_solution.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

class ThermalEngineBox : public ::testing::Test {
 protected:
  void SetUp() override {
    zone = s.AddThermalZone("Box");
    first = s.AddBoxRoom(zone, 0, 0, 1000);
    s.SetConstantClimate(0.0f);
    ASSERT_EQ(s.Adjacencies(), 1);
  }
  ZoneData& Zone() { return s.model.zones[zone]; }
  ThermalScene s;
  int zone = 0;
  int first = 0;
};

TEST_F(ThermalEngineBox, FabricTotalsOfTheBox) {
  EXPECT_NEAR(Zone().values[kValueUATotal], 47.0f, 1e-3f);
  EXPECT_NEAR(Zone().values[kValueAdmittanceTotal], 282.0f, 1e-3f);
  EXPECT_NEAR(Zone().values[kValueResponseFactor], 6.0f, 1e-5f);
  EXPECT_NEAR(Zone().values[kValueExposedArea], 94.0f, 1e-3f);
  EXPECT_NEAR(Zone().values[kValueFloorArea], 20.0f, 1e-3f);
  for (int k = first; k < first + 6; ++k) EXPECT_FLOAT_EQ(s.model.objects[k].exposed, s.model.objects[k].area);
}

struct SteadyCase {
  const char* name;
  int system;
  float airChanges;
  float hourlyHeating;  // W
  float zoneTemperature;
};

class ThermalEngineSteadyState : public ThermalEngineBox, public ::testing::WithParamInterface<SteadyCase> {};

TEST_P(ThermalEngineSteadyState, HoldsTheBandAgainstTheSteadyLoss) {
  const SteadyCase c = GetParam();
  Zone().systemType = c.system;
  Zone().values[kValueInfiltration] = c.airChanges;
  Zone().values[kValueVolume] = 60.0f;
  ASSERT_EQ(s.engine.CalcZoneFabricTotals(), 1);
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  EXPECT_NEAR(Zone().heating[0], c.hourlyHeating * 744.0f, c.hourlyHeating * 744.0f * 1e-5f + 0.5f);
  float year = 0.0f;
  for (float v : Zone().heating) year += v;
  EXPECT_NEAR(year, c.hourlyHeating * 8760.0f, c.hourlyHeating * 8760.0f * 1e-5f + 0.5f);
  EXPECT_NEAR(Zone().values[kValuePeakHeating], c.hourlyHeating, 1e-2f);
  for (float t : Zone().temperature) EXPECT_NEAR(t, c.zoneTemperature, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThermalEngineSteadyState,
                         ::testing::Values(SteadyCase{"HeatingOnly", kSystemHeatingOnly, 0.0f, 846.0f, 18.0f},
                                           SteadyCase{"HeatingOnlyWithAir", kSystemHeatingOnly, 0.5f, 1024.2f, 18.0f},
                                           SteadyCase{"FreeRunning", kSystemNone, 0.0f, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
