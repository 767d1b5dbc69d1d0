// The admittance method on a box zone whose answers a building engineer
// works out by hand: a 5 x 4 x 3 m box off the ground (six faces of U 0.5,
// admittance 3.0) with a south window of 3.0 x 1.2 m (U 3.0, shading
// coefficient 0.8, alternating solar gain factors 0.6 heavyweight and 0.7
// lightweight). Sum of U x A = 0.5 x (94 - 3.6) + 3.0 x 3.6 = 56.0 W/K; sum
// of A x Y = 3.0 x 94 = 282 W/K, a heavyweight zone (response 282/56 > 4).
//
// The steady loss of a heated zone is (sum UA + 0.33 N V) x dT whatever the
// decrement factor of its walls, which damps only the swing about the mean;
// the mean solar gain through the window is its area x its mean solar gain
// factor x the mean incident radiation, and the swing the alternating
// factor x the deviation from the mean.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analysis/thermal/tests/support/thermal_scene.h"
#include "analysis/thermal/zone_solution.h"
#include "common/location_data.h"
#include "model/object_geometry.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

constexpr float kWindowArea = 3.0f * 1.2f;
constexpr float kSumUA = 0.5f * (94.0f - kWindowArea) + 3.0f * kWindowArea;  // 56.0 W/K
constexpr float kSumAY = 3.0f * 94.0f;                                       // 282 W/K
constexpr float kVolume = 60.0f;

class AdmittanceBox : public ::testing::Test {
 protected:
  void SetUp() override {
    zone = s.AddThermalZone("Box");
    first = s.AddBoxRoom(zone, 0, 0, 1000);
    // The window in the south wall (y = 0), its nodes turning so that it
    // faces south.
    window = raytest::AddSurface(s.model, zone, kWindow,
                                 {{1000, 0, 1900}, {4000, 0, 1900}, {4000, 0, 3100}, {1000, 0, 3100}}, kGlazing);
    south = -1;
    for (int k = first; k < first + 6; ++k)
      if (s.model.GetObjectCentre(k).y < 1.0f && std::fabs(FrontNormal(s.model.objects[k]).y) > 0.9f) south = k;
    ASSERT_GE(south, 0);
    raytest::LinkOpening(s.model, south, window);
    s.model.objects[window].alternate = kGlazing;
    ASSERT_LT(FrontNormal(s.model.objects[window]).y, -0.99f) << "the window faces south";
    Zone().values[kValueVolume] = kVolume;
  }
  // Every face of the box takes the element.
  void Walls(int element) {
    for (int k = first; k < first + 6; ++k) s.model.objects[k].material = s.model.objects[k].alternate = element;
  }
  ZoneData& Zone() { return s.model.zones[zone]; }
  int Roof() const {
    for (int k = first; k < first + 6; ++k)
      if (FrontNormal(s.model.objects[k]).z > 0.99f) return k;
    return -1;
  }
  ThermalScene s;
  int zone = 0, first = 0, window = 0, south = 0;
};

// The box at the band's lower limit in a constant cold climate (no sun):
// every hour loses (sum UA + 0.33 N V) x (18 - outdoor), walls with a small
// decrement factor and a long lag included; the monthly loads are those
// hours summed.
struct LossCase {
  const char* name;
  float decrement, lag, airChanges, outdoor;
};

class AdmittanceSteadyLoss : public AdmittanceBox, public ::testing::WithParamInterface<LossCase> {};

TEST_P(AdmittanceSteadyLoss, TheLossIsTheConductanceTimesTheDifferenceWhateverTheDecrement) {
  const LossCase c = GetParam();
  using namespace ElementProp;
  const int wall = s.elements->AddElement(
      MakeElement(kElementWall, "Heavy", {{kUValue, 0.5f}, {kAdmittance, 3.0f}, {kDecrementFactor, c.decrement},
                                          {kThermalLag, c.lag}, {kSolarAbsorption, 0.6f}}),
      0);
  Walls(wall);
  s.SetConstantClimate(c.outdoor);
  ASSERT_EQ(s.Adjacencies(), 1);
  EXPECT_NEAR(s.model.objects[south].exposed, 15.0f - kWindowArea, 0.01f);
  EXPECT_NEAR(Zone().values[kValueUATotal], kSumUA, 0.01f);
  Zone().systemType = kSystemHeatingOnly;
  Zone().values[kValueInfiltration] = c.airChanges;
  const float ventilation = 0.33f * c.airChanges * kVolume;
  const float loss = (kSumUA + ventilation) * (18.0f - c.outdoor);

  // The hourly gains graph: the steady-state gains of every path.
  s.climate->SetGraphDay(20);
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  for (int h : {0, 3, 12, 23}) {
    SCOPED_TRACE(h);
    EXPECT_NEAR(s.engine.graph->rows[0][h], -loss, loss * 1e-4f);                               // the load
    EXPECT_NEAR(s.engine.graph->rows[1][h], -kSumUA * (18.0f - c.outdoor), loss * 1e-4f);       // conduction
    EXPECT_NEAR(s.engine.graph->rows[4][h], -ventilation * (18.0f - c.outdoor), loss * 1e-4f);  // air
  }
  // The year: 744 hours of January, 8760 of the year, the peak the hour's loss.
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  EXPECT_NEAR(Zone().heating[0], 744.0f * loss, 744.0f * loss * 1e-5f);
  double year = 0.0;
  for (float v : Zone().heating) year += v;
  EXPECT_NEAR(year, 8760.0 * loss, 8760.0 * loss * 1e-5);
  EXPECT_NEAR(Zone().values[kValuePeakHeating], loss, loss * 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdmittanceSteadyLoss,
    ::testing::Values(LossCase{"Lightweight", 1.0f, 0.0f, 0.0f, 0.0f},     // 56.0 x 18 = 1008 W
                      LossCase{"HeavyWithAir", 0.35f, 4.0f, 0.5f, 0.0f},  // 65.9 x 18 = 1186.2 W
                      LossCase{"VeryHeavyInFrost", 0.1f, 8.0f, 1.5f, -5.0f}),  // 85.7 x 23 = 1971.1 W
    [](const auto& info) { return std::string(info.param.name); });

// A sunny free-running box: diffuse light of 200 W/m2 from 10 to 15 h, no
// beam, 10 degC all day. The south window receives half the sky and the
// ground's 0.2 of the global radiation over half its view: 0.6 x 200 = 120
// W/m2 in those five hours, a mean of 25 W/m2. The roof (absorptance 0.6,
// decrement 0.5, no lag) sees the whole sky: 200 W/m2, a mean of 41.67.
class AdmittanceSunnyBox : public AdmittanceBox {
 protected:
  void SetUp() override {
    AdmittanceBox::SetUp();
    using namespace ElementProp;
    const int roofing = s.elements->AddElement(
        MakeElement(kElementRoof, "Roofing", {{kUValue, 0.5f}, {kAdmittance, 3.0f}, {kDecrementFactor, 0.5f},
                                              {kSolarAbsorption, 0.6f}}),
        0);
    s.model.objects[Roof()].material = s.model.objects[Roof()].alternate = roofing;
    s.SetConstantClimate(10.0f);
    for (int d = 0; d < kDaysInYear; ++d)
      for (int h = 10; h < 15; ++h) s.climate->data.hourly[d][h].slot[kSlotDiffuse] = 200;
    s.model.options2 |= kOpt2SolarRadiation;
    ASSERT_EQ(s.Adjacencies(), 1);
    s.climate->SetGraphDay(100);
  }
  static constexpr float kWindowMean = 5.0f * 120.0f / 24.0f;  // 25 W/m2
  static constexpr float kRoofMean = 5.0f * 200.0f / 24.0f;    // 41.67 W/m2
  // Sol-air factor of the roof: U x A x absorptance x Rso.
  static constexpr float kRoofSolAir = 0.5f * 20.0f * 0.6f * 0.04f;  // 0.24 W per W/m2
};

TEST_F(AdmittanceSunnyBox, TheMeanSolarGainWarmsTheZoneAndTheSwingFollowsTheSun) {
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  // Window: 3.6 x 0.8 x 25 = 72 W; roof: 0.24 x 41.67 = 10 W (no decrement on the mean).
  const float meanSolar = kWindowArea * 0.8f * kWindowMean + kRoofSolAir * kRoofMean;
  EXPECT_NEAR(meanSolar, 82.0f, 1e-3f);
  EXPECT_NEAR(Zone().values[kValueSolar], meanSolar, 0.01f);
  const float mean = 10.0f + meanSolar / kSumUA;  // 11.464 degC
  double sum = 0.0;
  for (float t : Zone().temperature) sum += t;
  EXPECT_NEAR(sum / 24.0, mean, 1e-3);
  // The swing: window 0.6 x 3.6 x (I - 25), roof 0.24 x 0.5 x (I - 41.67),
  // over the admittance.
  auto swing = [](float window, float roof) {
    return (0.6f * kWindowArea * (window - kWindowMean) + kRoofSolAir * 0.5f * (roof - kRoofMean)) / kSumAY;
  };
  EXPECT_NEAR(Zone().temperature[12], mean + swing(120.0f, 200.0f), 1e-3f);
  EXPECT_NEAR(Zone().temperature[3], mean + swing(0.0f, 0.0f), 1e-3f);
  // The paths of the hour: the window's swing by its alternating factor
  // alone, the roof's damped by its decrement.
  const ZoneResultBlock& b = s.engine.results[std::size_t(zone)];
  EXPECT_NEAR(b.directSolar[12], 0.6f * kWindowArea * (120.0f - kWindowMean), 0.01f);  // 205.2 W
  EXPECT_NEAR(b.indirectSolar[12], kRoofSolAir * 0.5f * (200.0f - kRoofMean), 0.01f);  // 19.0 W
  EXPECT_NEAR(b.indirectSolar[3], -kRoofSolAir * 0.5f * kRoofMean, 0.01f);             // -5.0 W
  double swings = 0.0;
  for (int h = 0; h < kHoursInDay; ++h) swings += b.directSolar[h] + b.indirectSolar[h];
  EXPECT_NEAR(swings, 0.0, 0.05) << "the swings about the mean sum to nothing";
}

// The steady-state gains of the loads: each hour the mean gain and the
// swing, so that the day sums the window's area x its mean solar gain
// factor x the day's incident radiation.
TEST_F(AdmittanceSunnyBox, TheSteadyStateGainsOfADaySumTheMeanSolarGainFactorTimesTheRadiation) {
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  EXPECT_NEAR(s.engine.graph->rows[3][12], kWindowArea * (0.8f * kWindowMean + 0.6f * (120.0f - kWindowMean)), 0.01f);
  EXPECT_NEAR(s.engine.graph->rows[3][3], kWindowArea * (0.8f * kWindowMean - 0.6f * kWindowMean), 0.01f);
  double direct = 0.0, indirect = 0.0;
  for (int h = 0; h < kHoursInDay; ++h) {
    direct += s.engine.graph->rows[3][h];
    indirect += s.engine.graph->rows[2][h];
  }
  EXPECT_NEAR(direct, kWindowArea * 0.8f * 5.0f * 120.0f, 0.05);  // 1728 Wh
  EXPECT_NEAR(indirect, kRoofSolAir * 5.0f * 200.0f, 0.05);       // 240 Wh
}

// The window's factors all come from one blend of its two materials: at an
// operation f the alternate + (primary - alternate) x f of each, so an
// operated window (f = 1) takes its primary's, a shut one (f = 0) its
// alternate's, and a window without an alternate its primary's whatever f.
// The second glazing: shading coefficient 0.5, alternating factor 0.3
// (heavyweight, the box's).
struct SolarBlendCase {
  const char* name;
  bool alternate;    // the second glazing as alternate (else none)
  bool operated;     // all day (f = 1) or never (f = 0)
  float meanFactor;  // shading coefficient taken
  float swingFactor;
};

class AdmittanceSolarBlend : public AdmittanceSunnyBox, public ::testing::WithParamInterface<SolarBlendCase> {};

TEST_P(AdmittanceSolarBlend, EveryFactorOfTheGlazingComesFromTheSameBlend) {
  const SolarBlendCase c = GetParam();
  using namespace ElementProp;
  const int second = s.elements->AddElement(
      MakeElement(kElementWindow, "Tinted", {{kUValue, 3.0f}, {kShadingCoefficient, 0.5f}, {kTransparency, 0.5f},
                                            {kAltSolarGainHeavy, 0.3f}, {kAltSolarGainLight, 0.35f}}),
      0);
  ObjectData& w = s.model.objects[window];
  w.alternate = c.alternate ? second : -1;
  w.schedule = -1;
  w.startTime = 0;
  w.stopTime = c.operated ? 24 : 0;
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  const ZoneResultBlock& b = s.engine.results[std::size_t(zone)];
  // The roof's share of the mean solar gain: 0.24 x 41.67 = 10 W.
  EXPECT_NEAR(b.meanSolar, kWindowArea * c.meanFactor * kWindowMean + kRoofSolAir * kRoofMean, 0.01f);
  EXPECT_NEAR(b.directSolar[12], c.swingFactor * kWindowArea * (120.0f - kWindowMean), 0.01f);
  EXPECT_NEAR(b.directSolar[3], -c.swingFactor * kWindowArea * kWindowMean, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdmittanceSolarBlend,
    ::testing::Values(SolarBlendCase{"NoAlternateOperated", false, true, 0.8f, 0.6f},
                      SolarBlendCase{"NoAlternateShut", false, false, 0.8f, 0.6f},
                      SolarBlendCase{"OperatedTakesThePrimary", true, true, 0.8f, 0.6f},
                      SolarBlendCase{"ShutTakesTheAlternate", true, false, 0.5f, 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
