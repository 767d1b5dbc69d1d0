// Heat between zones and to the ground, worked out by hand on 6 x 5 x 3 m
// boxes (90 m3, 0.5 air changes: 0.33 x 0.5 x 90 = 14.85 W/K) in a climate
// of -5 degC all year, built through the model's own calls and run through
// the engine's daily and monthly runs.
//
// Fabric: walls U 0.35 (decrement 0.4), roof U 0.25, floor U 0.30
// (decrement 0.5). Box A has a 3.0 x 1.5 m window (U 2.8) in its south wall:
//   A to outside  0.35 x (18 - 4.5 + 18 + 15) + 2.8 x 4.5 + 0.25 x 30 + 0.30 x 30
//                 = 16.275 + 12.6 + 7.5 + 9 = 45.375 W/K, + 14.85 = 60.225 W/K
//   B to outside  0.35 x 51 + 7.5 + 9 = 34.35 W/K, + 14.85 = 49.2 W/K
//   party wall    0.35 x 15 = 5.25 W/K
//   A alone       its east wall outside too: 60.225 + 5.25 = 65.475 W/K
// A is heated to 20 degC (heating only, all day); B runs free without gains:
//   B   = (49.2 x (-5) + 5.25 x 20) / 54.45 = -2.59 degC
//   wall  5.25 x (20 + 2.59) = 118.6 W
//   A's load 60.225 x 25 + 118.6 = 1,624.2 W
// The mean difference passes through the full U; the decrement factor damps
// only a swing, and there is none here.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/thermal/tests/support/thermal_scene.h"
#include "analysis/thermal/zone_solution.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

constexpr float kOutdoor = -5.0f;
constexpr float kSetPoint = 20.0f;
constexpr float kAirA = 60.225f, kAirB = 49.2f, kParty = 5.25f;
constexpr float kAirAlone = kAirA + kParty;
constexpr float kRoomB = -2.59f;     // (49.2 x -5 + 5.25 x 20) / 54.45
constexpr float kPartyFlow = 118.6f;  // 5.25 x 22.59
constexpr float kLoadA = 1624.2f;     // 60.225 x 25 + 118.6

class HeatPathBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace ElementProp;
    wall = s.elements->AddElement(
        MakeElement(kElementWall, "Wall 0.35", {{kUValue, 0.35f}, {kAdmittance, 3.0f}, {kDecrementFactor, 0.4f}}), 0);
    roof = s.elements->AddElement(
        MakeElement(kElementRoof, "Roof 0.25", {{kUValue, 0.25f}, {kAdmittance, 1.0f}, {kDecrementFactor, 0.9f}}), 0);
    floor = s.elements->AddElement(
        MakeElement(kElementFloor, "Floor 0.30", {{kUValue, 0.30f}, {kAdmittance, 5.0f}, {kDecrementFactor, 0.5f}}), 0);
    glass = s.elements->AddElement(
        MakeElement(kElementWindow, "Glass 2.8", {{kUValue, 2.8f}, {kAdmittance, 2.8f}, {kShadingCoefficient, 0.7f}}), 0);
    s.SetConstantClimate(kOutdoor);
    s.model.options2 |= kOpt2InterZonalGains;
  }
  // A 6 x 5 x 3 m box at x, lifted off the ground or standing on it; a
  // window of 3.0 x 1.5 m in its south wall when asked. Each surface takes
  // its construction as primary and, when `alternates`, as alternate too
  // (else it has none).
  int Box(const char* name, float x, float lift, bool window, bool alternates) {
    const int zone = s.AddThermalZone(name);
    const int first = s.AddBoxRoom(zone, x, 0.0f, lift, 6000.0f, 5000.0f, 3000.0f);
    const int kinds[6] = {floor, roof, wall, wall, wall, wall};  // floor, roof, south, north, west, east
    for (int k = 0; k < 6; ++k) s.model.objects[first + k].material = kinds[k];
    if (window) {
      const int w = raytest::AddSurface(s.model, zone, kWindow,
                                        {{x + 1500, 0, lift + 900}, {x + 4500, 0, lift + 900},
                                         {x + 4500, 0, lift + 2400}, {x + 1500, 0, lift + 2400}},
                                        glass);
      raytest::LinkOpening(s.model, first + 2, w);
    }
    for (int k = first; k < s.model.GetObjectCount(); ++k)
      s.model.objects[k].alternate = alternates ? s.model.objects[k].material : -1;
    ZoneData& z = s.model.zones[zone];
    z.values[kValueInfiltration] = 0.5f;
    return zone;
  }
  // After the adjacencies: the volumes the hand figures take.
  void Ready() {
    ASSERT_EQ(s.Adjacencies(), 1);
    for (int z = 1; z < s.model.GetZoneCount(); ++z) s.model.zones[z].values[kValueVolume] = 90.0f;
    ASSERT_EQ(s.engine.CalcZoneFabricTotals(), 1);
    s.climate->SetGraphDay(14);
  }
  void Heat(int zone) {
    ZoneData& z = s.model.zones[zone];
    z.systemType = kSystemHeatingOnly;
    z.values[kValueComfortLower] = kSetPoint;
    z.values[kValueComfortUpper] = 26.0f;
  }
  ThermalScene s;
  int wall = 0, roof = 0, floor = 0, glass = 0;
};

// Item by item, with and without alternate materials: a surface without one
// faces the other zone and the ground with its primary.
class HeatBetweenZones : public HeatPathBoxes, public ::testing::WithParamInterface<bool> {};

TEST_P(HeatBetweenZones, AHeatedNeighbourWarmsAFreeRunningZoneThroughTheFullU) {
  const int a = Box("A", 0.0f, 1000.0f, true, GetParam());
  const int b = Box("B", 6000.0f, 1000.0f, false, GetParam());
  Heat(a);
  Ready();
  EXPECT_NEAR(s.model.zones[a].values[kValueUATotal], kAirA - 14.85f, 0.01f);
  EXPECT_NEAR(s.model.zones[b].values[kValueUATotal], kAirB - 14.85f, 0.01f);

  // The daily temperatures: B's mean balance takes the heated wall.
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  for (int h = 0; h < kHoursInDay; ++h) {
    SCOPED_TRACE(h);
    EXPECT_NEAR(s.model.zones[a].temperature[h], kSetPoint, 1e-3f);
    EXPECT_NEAR(s.model.zones[b].temperature[h], kRoomB, 0.2f);
    EXPECT_NEAR(s.engine.results[std::size_t(b)].interZonal[h], kPartyFlow, kPartyFlow * 0.02f);
    EXPECT_NEAR(s.engine.results[std::size_t(a)].interZonal[h], -kPartyFlow, kPartyFlow * 0.02f);
  }
  // Heat leaving A reaches B: B's balance closes.
  const float tb = s.model.zones[b].temperature[12];
  EXPECT_NEAR(kParty * (kSetPoint - tb), kAirB * (tb - kOutdoor), 0.5f);

  // The daily gains of A: its load and the party wall's share of it.
  s.engine.selectedZone = a;
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  for (int h : {0, 9, 17}) {
    SCOPED_TRACE(h);
    EXPECT_NEAR(s.engine.graph->rows[0][h], -kLoadA, kLoadA * 0.02f);
    EXPECT_NEAR(s.engine.graph->rows[6][h], -kPartyFlow, kPartyFlow * 0.02f);
  }
  // The year: every hour of January and the peak.
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  EXPECT_NEAR(s.model.zones[a].heating[0], 744.0f * kLoadA, 744.0f * kLoadA * 0.02f);
  EXPECT_NEAR(s.model.zones[a].values[kValuePeakHeating], kLoadA, kLoadA * 0.02f);
}

// Three boxes in a row, A heated, B and C free-running: B's and C's means
// depend on each other and are solved together.
//   B  (29.1 + 14.85 + 5.25 + 5.25) T_B = 43.95 x (-5) + 5.25 x 20 + 5.25 T_C
//   C  (49.2 + 5.25) T_C = 49.2 x (-5) + 5.25 T_B
// give T_B = -2.567 degC and T_C = -4.765 degC.
TEST_F(HeatPathBoxes, ZonesInARowHaveTheirMeansSolvedTogether) {
  const int a = Box("A", 0.0f, 1000.0f, false, true);
  const int b = Box("B", 6000.0f, 1000.0f, false, true);
  const int c = Box("C", 12000.0f, 1000.0f, false, true);
  Heat(a);
  Ready();
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  for (int h : {0, 12}) {
    EXPECT_NEAR(s.model.zones[b].temperature[h], -2.567f, 0.2f);
    EXPECT_NEAR(s.model.zones[c].temperature[h], -4.765f, 0.2f);
  }
  // What leaves B towards C arrives in C.
  EXPECT_NEAR(s.engine.results[std::size_t(c)].interZonal[6], kParty * (-2.567f + 4.765f), 0.02f * 11.54f);
}

INSTANTIATE_TEST_SUITE_P(Alternates, HeatBetweenZones, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAlternates" : "WithoutAlternates"; });

// Box A alone standing on the ground, which is at the year's mean outdoor
// temperature (-5 degC): the floor loses 0.30 x 30 x 25 = 225 W, the rest
// (65.475 - 9) x 25 = 1,411.9 W; the load is 1,636.9 W.
class HeatToTheGround : public HeatPathBoxes, public ::testing::WithParamInterface<bool> {};

TEST_P(HeatToTheGround, AHeatedZoneLosesThroughTheFloorsFullU) {
  const int a = Box("A", 0.0f, 0.0f, true, GetParam());
  Heat(a);
  Ready();
  const float ground = 0.30f * 30.0f * 25.0f;  // 225 W
  const float load = (kAirAlone - 9.0f) * 25.0f + ground;
  EXPECT_NEAR(load, 1636.9f, 0.05f);
  EXPECT_NEAR(s.model.zones[a].values[kValueUATotal], kAirAlone - 14.85f - 9.0f, 0.01f) << "the floor is underground";
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  for (int h : {0, 12, 23}) EXPECT_NEAR(s.engine.results[std::size_t(a)].interZonal[h], -ground, ground * 0.02f);
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  EXPECT_NEAR(s.engine.graph->rows[6][12], -ground, ground * 0.02f);
  EXPECT_NEAR(s.engine.graph->rows[0][12], -load, load * 0.02f);
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  EXPECT_NEAR(s.model.zones[a].heating[0], 744.0f * load, 744.0f * load * 0.02f);
}

// Box B alone on the ground with a 1,000 W heater all day, free-running
// (its west wall outside too: 49.2 + 5.25 = 54.45 W/K, 9 of them the
// floor's): the ground enters its mean balance, T = -5 + 1000 / (45.45 + 9)
// = 13.37 degC (without the ground 17.00 degC).
TEST_P(HeatToTheGround, AFreeRunningZoneOnTheGroundIsCooledByIt) {
  const int b = Box("B", 0.0f, 0.0f, false, GetParam());
  const int heater = raytest::AddObjectWithNodes(s.model, b, kAppliance, kObjPoint, {{3000, 2500, 1500}}, kHeater);
  s.model.objects[heater].alternate = -1;
  s.model.objects[heater].startTime = 0;
  s.model.objects[heater].stopTime = 24;
  Ready();
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  const float expected = kOutdoor + 1000.0f / (kAirB + kParty - 9.0f + 9.0f);
  EXPECT_NEAR(expected, 13.37f, 0.01f);
  for (int h : {0, 12, 23}) EXPECT_NEAR(s.model.zones[b].temperature[h], expected, 0.2f);
  EXPECT_NEAR(s.engine.results[std::size_t(b)].interZonal[12], 9.0f * (kOutdoor - expected), 0.02f * 9.0f * 18.37f);
}

INSTANTIATE_TEST_SUITE_P(Alternates, HeatToTheGround, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAlternates" : "WithoutAlternates"; });

// A conditioned box on a hot day: 35 degC all day, full air conditioning
// with a band of 20-24 degC from 08 to 18 on weekdays (hours 9 to 18 on).
// Within its hours the box is held at 24 degC; outside them it floats at
// the outdoor temperature (no gains, no sun), and the monthly run counts
// cooling only in its hours: 65.475 x (35 - 24) = 720.2 W. Hours that run
// over midnight hold it at night only.
TEST_F(HeatPathBoxes, AConditionedBoxOnAHotDayIsHeldAtItsSetPointOnlyInItsHours) {
  const int a = Box("A", 0.0f, 1000.0f, true, true);
  ZoneData& z = s.model.zones[a];
  z.systemType = kSystemFullAirConditioning;
  z.values[kValueComfortLower] = 20.0f;
  z.values[kValueComfortUpper] = 24.0f;
  z.systemWeekdayStart = 8;
  z.systemWeekdayStop = 18;
  z.systemWeekendStart = 8;
  z.systemWeekendStop = 18;
  s.SetConstantClimate(35.0f);
  Ready();
  s.climate->SetGraphDay(180);  // 30 June
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  for (int h = 0; h < kHoursInDay; ++h) {
    const bool on = h > 8 && h <= 18;
    EXPECT_NEAR(z.temperature[h], on ? 24.0f : 35.0f, 1e-3f) << "hour " << h;
  }
  const float cooling = kAirAlone * 11.0f;
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  for (int h = 0; h < kHoursInDay; ++h) {
    const bool on = h > 8 && h <= 18;
    EXPECT_NEAR(s.engine.graph->rows[0][h], on ? cooling : 0.0f, cooling * 0.02f) << "hour " << h;
  }
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  EXPECT_NEAR(z.cooling[5], 30.0f * 10.0f * cooling, 30.0f * 10.0f * cooling * 0.02f);

  // Weekend hours over midnight, 22 to 06 (hours 23 and 0 to 6 on): 30 June
  // is a Saturday of the program's year, held only in those night hours.
  z.systemWeekendStart = 22;
  z.systemWeekendStop = 6;
  s.climate->SetGraphDay(180);
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  for (int h = 0; h < kHoursInDay; ++h) {
    const bool on = h > 22 || h <= 6;
    EXPECT_NEAR(z.temperature[h], on ? 24.0f : 35.0f, 1e-3f) << "hour " << h;
  }
}

}  // namespace
