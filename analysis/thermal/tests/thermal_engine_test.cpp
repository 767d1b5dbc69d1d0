// The hourly admittance calculation on small fixtures whose answers a
// building engineer can work out by hand: a 5 x 4 x 3 m box off the ground,
// six opaque faces of U 0.5 and admittance 3.0 (sum UA 47 W/K, sum AY
// 282 W/K), no windows, air change, gains or sun unless a case adds them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/project_info.h"

#include "analysis/thermal/tests/support/thermal_scene.h"
#include "analysis/thermal/zone_solution.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

// The lift of 1000 mm keeps the floor off the ground, so all six faces are exposed: two of 20, two
// of 15 and two of 12 m2, 94 m2 together. SetUp ends with the adjacency run, which gives the faces
// their exposed areas.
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

// Nothing runs between SetUp and these checks, so the totals come from the adjacency run. 94 m2 at
// U 0.5 give 47 W/K and at admittance 3.0 give 282 W/K; without air change the response factor is
// 282 / 47 = 6.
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

// Air change and volume are set after SetUp, so the fabric totals are worked out again before the
// loads. Outdoors stays at 0 degC, which makes each hour alike and the sums simply hours times
// watts.
TEST_P(ThermalEngineSteadyState, HoldsTheBandAgainstTheSteadyLoss) {
  const SteadyCase c = GetParam();
  Zone().systemType = c.system;
  Zone().values[kValueInfiltration] = c.airChanges;
  Zone().values[kValueVolume] = 60.0f;
  ASSERT_EQ(s.engine.CalcZoneFabricTotals(), 1);
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  // January has 31 x 24 = 744 hours, so 846 W come to 629,424 Wh. The allowance is relative for
  // the float sum, plus 0.5 Wh so that the free-running case can be compared with nought.
  EXPECT_NEAR(Zone().heating[0], c.hourlyHeating * 744.0f, c.hourlyHeating * 744.0f * 1e-5f + 0.5f);
  float year = 0.0f;
  for (float v : Zone().heating) year += v;
  EXPECT_NEAR(year, c.hourlyHeating * 8760.0f, c.hourlyHeating * 8760.0f * 1e-5f + 0.5f);
  EXPECT_NEAR(Zone().values[kValuePeakHeating], c.hourlyHeating, 1e-2f);
  for (float t : Zone().temperature) EXPECT_NEAR(t, c.zoneTemperature, 1e-4f);
}

// The heating makes up the steady loss: 47 W/K x 18 K = 846 W. Half an air change of 60 m3 adds
// 0.33 x 0.5 x 60 = 9.9 W/K, or 178.2 W, which makes 1024.2 W.
INSTANTIATE_TEST_SUITE_P(Cases, ThermalEngineSteadyState,
                         ::testing::Values(SteadyCase{"HeatingOnly", kSystemHeatingOnly, 0.0f, 846.0f, 18.0f},
                                           SteadyCase{"HeatingOnlyWithAir", kSystemHeatingOnly, 0.5f, 1024.2f, 18.0f},
                                           SteadyCase{"FreeRunning", kSystemNone, 0.0f, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Internal gain of 1,000 W from 08 to 18 in a free-running box at 0 degC:
// the CIBSE cyclic response, mean over sum UA, swing over sum AY.
TEST_F(ThermalEngineBox, CyclicResponseToAnInternalGain) {
  const int heater = raytest::AddObjectWithNodes(s.model, zone, kAppliance, kObjPoint, {{2500, 2000, 1500}}, kHeater);
  s.model.objects[heater].alternate = -1;
  // The stop hour is not counted, so the heater gives 1000 W in the ten hours 8 to 17.
  s.model.objects[heater].startTime = 8;
  s.model.objects[heater].stopTime = 18;
  s.climate->SetGraphDay(100);
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  EXPECT_EQ(s.engine.graphCode, kGraphTemperatures);
  EXPECT_EQ(s.engine.resultState, 1);
  const float mean = 1000.0f * 10.0f / 24.0f / 47.0f;
  EXPECT_NEAR(mean, 8.865f, 5e-4f);
  for (int h = 0; h < 24; ++h) {
    const bool on = h >= 8 && h < 18;
    // The mean gain of 416.7 W over 47 W/K gives 8.865 K. The swing about it works against the
    // admittance: (1000 - 416.7) / 282 = +2.069 K while the heater is on and -416.7 / 282 = -1.478
    // K while it is off.
    EXPECT_NEAR(Zone().temperature[h], on ? 10.934f : 7.388f, 1e-3f) << "hour " << h;
  }
  float sum = 0.0f;
  for (float t : Zone().temperature) sum += t;
  EXPECT_NEAR(sum / 24.0f, 8.865f, 1e-3f);
  EXPECT_TRUE(Zone().flags & kZoneDaySolved);
  EXPECT_NEAR(Zone().values[kValueInternal], 1000.0f * 10.0f / 24.0f, 1e-2f);
}

// Calls the day solver directly to look at one term of the balance. The cosine averages nought
// over the day, which is why outdoorMean can be set to 0 by hand.
TEST_F(ThermalEngineBox, DecrementAndLagDelayAndDampTheOutdoorSwing) {
  for (int k = first; k < first + 6; ++k) s.model.objects[k].material = kLagged;  // decrement 0.3, lag 6 h
  s.FillClimate([](int, int h) { return 5.0f * std::cos(2.0f * 3.14159265f * float(h - 15) / 24.0f); });
  DaySolver solver(s.engine);
  ZoneResultBlock b{};
  // The day argument 99 counts from 0 and is 10 April, as 31 + 28 + 31 = 90 days come before that
  // month. The month counts from 0 too, the day of the month from 1.
  b.month = 3, b.dayOfMonth = 10;
  b.outdoorMean = 0.0f;
  ASSERT_EQ(solver.ZoneGains(zone, 99, b, false), 1);
  // Sum of U x A = 94 W/K: the 15:00 peak of 5 K arrives at 21:00, damped to 0.3.
  EXPECT_NEAR(b.fabricConduction[21], 94.0f * 0.3f * 5.0f, 0.2f);
  // The trough of -5 K at 03:00 arrives six hours later in the same way, as -141 W.
  EXPECT_NEAR(b.fabricConduction[9], -94.0f * 0.3f * 5.0f, 0.2f);
}

// With decrement 1 and a lag of 3 h, hour h reads the outdoor temperature of hour h - 3. On day 0,
// hour 1 goes back to -2, which is hour 22 of the day before, and the year is treated as a ring.
TEST_F(ThermalEngineBox, ALagOverMidnightOfTheFirstDayReadsTheYearsLastDay) {
  ElementRecord lag3 = MakeElement(kElementWall, "Lag3", {{ElementProp::kUValue, 1.0f}, {ElementProp::kDecrementFactor, 1.0f},
                                                          {ElementProp::kThermalLag, 3.0f}});
  const int element = s.elements->AddElement(lag3, 0);
  for (int k = first; k < first + 6; ++k) s.model.objects[k].material = element;
  s.FillClimate([](int d, int h) { return d == 364 && h == 22 ? 10.0f : 0.0f; });
  DaySolver solver(s.engine);
  ZoneResultBlock b{};
  b.outdoorMean = 0.0f;
  ASSERT_EQ(solver.ZoneGains(zone, 0, b, false), 1);
  EXPECT_NEAR(b.fabricConduction[1], 94.0f * 10.0f, 0.2f);  // hour 22 of day 364
  // Hours 2 and 0 read hours 23 and 21 of day 364, which are at 0 degC; a lag wrong by one hour
  // would bring the 940 W here.
  EXPECT_NEAR(b.fabricConduction[2], 0.0f, 1e-4f);
  EXPECT_NEAR(b.fabricConduction[0], 0.0f, 1e-4f);
}

// Clamps by system type: the box floats at 0 degC; with a 2,000 W gain all
// day it floats at 2000/47 = 42.6 degC.
struct ClampCase {
  const char* name;
  int system;
  float gain;
  float expected;
};

class ThermalEngineClamp : public ThermalEngineBox, public ::testing::WithParamInterface<ClampCase> {};

// One temperature is expected for the whole day, since a constant climate and a constant gain
// leave no swing. A gain of 0 adds no heater at all.
TEST_P(ThermalEngineClamp, TheThermostatHoldsOnlyWhatTheSystemCanDo) {
  const ClampCase c = GetParam();
  Zone().systemType = c.system;
  if (c.gain > 0.0f) {
    const int heater = raytest::AddObjectWithNodes(s.model, zone, kAppliance, kObjPoint, {{2500, 2000, 1500}}, kHeater);
    s.model.objects[heater].alternate = -1;
    s.model.objects[heater].startTime = 0;
    s.model.objects[heater].stopTime = 0;
    s.model.objects[heater].schedule = -1;
    // Always on: an operation of 0 to 24.
    s.model.objects[heater].stopTime = 24;
    s.elements->SetElementProperty(kHeater, ElementProp::kHeatOutput, c.gain);
  }
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  for (float t : Zone().temperature) EXPECT_NEAR(t, c.expected, 1e-3f);
}

// The floating temperature is held against the band of 18 to 26 degC. At 42.6 it is pulled down to
// 26 by a system that cools and stays if the system only heats; at 0 it is raised to 18 by heating
// and stays if the system only cools.
INSTANTIATE_TEST_SUITE_P(
    Types, ThermalEngineClamp,
    ::testing::Values(ClampCase{"NoneFloatsCold", kSystemNone, 0.0f, 0.0f},
                      ClampCase{"NoneFloatsHot", kSystemNone, 2000.0f, 2000.0f / 47.0f},
                      ClampCase{"HeatingOnlyHeats", kSystemHeatingOnly, 0.0f, 18.0f},
                      ClampCase{"HeatingOnlyDoesNotCool", kSystemHeatingOnly, 2000.0f, 2000.0f / 47.0f},
                      ClampCase{"CoolingOnlyCools", kSystemCoolingOnly, 2000.0f, 26.0f},
                      ClampCase{"CoolingOnlyDoesNotHeat", kSystemCoolingOnly, 0.0f, 0.0f},
                      ClampCase{"AirConditioningHeats", kSystemFullAirConditioning, 0.0f, 18.0f},
                      ClampCase{"AirConditioningCools", kSystemFullAirConditioning, 2000.0f, 26.0f},
                      ClampCase{"NaturalVentilationFloats", kSystemNaturalVentilation, 0.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Without U and admittance both divisors of the cyclic response are nought, and dividing would
// give infinity or not-a-number. The zone is expected to take the day's mean, (0 + 1 + 2 + 3) / 4
// = 1.5, at each hour instead of following the outdoor swing.
TEST_F(ThermalEngineBox, AZoneWithoutVolumeOrConductanceTakesTheOutdoorMean) {
  for (int k = first; k < first + 6; ++k) s.model.objects[k].material = -1;  // no U, no admittance
  ASSERT_EQ(s.engine.CalcZoneFabricTotals(), 1);
  s.FillClimate([](int, int h) { return float(h % 4); });  // mean 1.5
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  for (float t : Zone().temperature) {
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_NEAR(t, 1.5f, 1e-4f);
  }
}

// A climate is filled in first, so that the refusal is due to the empty model. resultState must
// stay 0, or an empty run would pass for a result.
TEST(ThermalEngine, NoObjectsIsAClearMessageAndNoResult) {
  ThermalScene s;
  s.SetConstantClimate(5.0f);
  EXPECT_EQ(s.engine.CalcDailyTemperatures(), 0);
  EXPECT_EQ(s.engine.CalcMonthlyLoads(1), 0);
  EXPECT_EQ(s.engine.CalcAnnualDistribution(1, 0), 0);
  EXPECT_EQ(s.engine.CalcDailyGains(2), 0);
  ASSERT_FALSE(s.messages.empty());
  EXPECT_EQ(s.messages[0], "There are no objects in the model to calculate.");
  EXPECT_EQ(s.engine.resultState, 0);
}

// Two zones side by side sharing a wall; the warm one heated to 18 degC.
class ThermalEngineTwoZones : public ::testing::Test {
 protected:
  // The second box starts at x 5000, where the first one ends. The alternate material is set on
  // every surface before the adjacency run, because the shared area conducts with the alternate's
  // U 1.0 and not with the fabric's 0.5.
  void SetUp() override {
    a = s.AddThermalZone("Heated");
    b = s.AddThermalZone("Unheated");
    s.AddBoxRoom(a, 0, 0, 1000);
    s.AddBoxRoom(b, 5000, 0, 1000);
    for (int k = 0; k < s.model.GetObjectCount(); ++k) s.model.objects[k].alternate = kAltFabric;
    s.model.zones[a].systemType = kSystemHeatingOnly;
    s.SetConstantClimate(0.0f);
    ASSERT_EQ(s.Adjacencies(), 1);
  }
  ThermalScene s;
  int a = 0, b = 0;
};

TEST_F(ThermalEngineTwoZones, InterZonalGainsWarmTheNeighbourOnlyWhenSwitchedOn) {
  s.model.options2 &= ~kOpt2InterZonalGains;
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  const float alone = s.model.zones[b].temperature[12];
  EXPECT_NEAR(alone, 0.0f, 1e-4f);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(s.engine.results[std::size_t(b)].interZonal[h], 0.0f);
  s.model.options2 |= kOpt2InterZonalGains;
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  // The shared 4 x 3 m wall as the sampling measured it (its edges do not
  // count): U 1.0 (the alternate) x that area x 18 K into the cold zone.
  std::vector<AdjacencyRecord> records;
  // The sampled area is read back rather than taken as 12 m2, because the expected values below
  // depend on it.
  ASSERT_TRUE(s.engine.ReadAdjacencyRecords(records));
  float shared = 0.0f;
  for (const AdjacencyRecord& r : records)
    if (r.kind == kAdjacencyContact && r.zone == a) shared = r.area;
  EXPECT_NEAR(shared, 12.0f, 1.5f);
  // The wall's mean flow enters the cold zone's mean balance: its fabric
  // to outside, 47 less the shared wall's 0.5 x area, against the wall's
  // 1.0 x area to 18 degC.
  const float warmed = shared * 1.0f * 18.0f / (47.0f - 0.5f * shared + shared * 1.0f);
  EXPECT_NEAR(s.model.zones[b].temperature[12], warmed, 1e-3f);
  // With exactly 12 m2 the cold zone would reach 216 / (47 - 6 + 12) = 4.08 degC and the flow
  // would be about 167 W: a gain there, and the same amount with a minus sign in the heated zone.
  const float flow = shared * (18.0f - warmed);
  EXPECT_NEAR(s.engine.results[std::size_t(b)].interZonal[5], flow, 0.05f);
  EXPECT_NEAR(s.engine.results[std::size_t(a)].interZonal[5], -flow, 0.05f);
  // This value is the sum over the day in Wh, about 4010 for 12 m2, whereas kValueInternal is
  // checked above as the day's mean in W.
  EXPECT_NEAR(s.model.zones[b].values[kValueInterZonal], 24.0f * flow, 1.0f);
}

TEST_F(ThermalEngineTwoZones, BlockZeroSumsTheZonesOrCopiesTheSelectedOne) {
  s.climate->SetGraphDay(10);
  s.model.options2 |= kOpt2InterZonalGains;
  // Outdoors runs from -12 to +11 degC so that each hour has its own conduction and a mixed-up
  // hour would show.
  s.FillClimate([](int, int h) { return float(h) - 12.0f; });
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  const ZoneResultBlock all = s.engine.results[0];
  for (int h = 0; h < 24; ++h)
    EXPECT_NEAR(all.fabricConduction[h],
                s.engine.results[std::size_t(a)].fabricConduction[h] + s.engine.results[std::size_t(b)].fabricConduction[h],
                1e-3f);
  // With a zone selected, block 0 is a plain copy of that zone's block, so the values are compared
  // exactly; the sum above needs a tolerance.
  s.engine.selectedZone = b;
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(s.engine.results[0].fabricConduction[h], s.engine.results[std::size_t(b)].fabricConduction[h]);
    EXPECT_EQ(s.engine.results[0].interZonal[h], s.engine.results[std::size_t(b)].interZonal[h]);
  }
}

TEST(ThermalEngine, AWindowWithOneMaterialUsesItWhateverItsOperation) {
  ThermalScene s;
  const int zone = s.AddThermalZone("Room");
  const int first = s.AddBoxRoom(zone, 0, 0, 1000);
  const int window = raytest::AddRectangle(s.model, zone, kWindow, 2, 1000.0f, 1000, 1500, 3000, 2500, kGlazing);
  raytest::LinkOpening(s.model, first + 2, window);
  s.model.objects[window].alternate = kGlazing;
  s.SetConstantClimate(10.0f);
  ASSERT_EQ(s.Adjacencies(), 1);
  DaySolver solver(s.engine);
  auto glazing = [&](int start, int stop) {
    s.model.objects[window].startTime = std::uint8_t(start);
    s.model.objects[window].stopTime = std::uint8_t(stop);
    ZoneResultBlock b{};
    b.outdoorMean = 0.0f;
    solver.ZoneGains(zone, 10, b, false);
    return b.glazingConduction[12];
  };
  // 0 to 0 is never in operation, 0 to 24 is all day. Both give U 3.0 x 2 m2 x 10 K = 60 W, since
  // the material and the alternate are the same glazing.
  const float shut = glazing(0, 0), open = glazing(0, 24);
  EXPECT_EQ(shut, open);
  EXPECT_NEAR(open, 3.0f * 2.0f * 10.0f, 1e-3f);
}

TEST(ThermalEngine, FindsExtremeDaysAndTiesKeepTheEarlierDay) {
  ThermalScene s;
  for (int d = 0; d < kDaysInYear; ++d)
    for (int h = 0; h < kHoursInDay; ++h) {
      HourRecord& r = s.climate->data.hourly[d][h];
      // Stored in tenths: 10 degC as a rule, with one hour of 40 on day 40 and again on day 41.
      // Day 200 is at 5 degC throughout; day 201 has one hour of -30 but averages (23 x 10 - 30) /
      // 24 = 8.3, so the coldest hour and the coldest average fall on different days.
      r.slot[kSlotTemperature] = std::int16_t(100 + (d == 40 && h == 3 ? 300 : 0) + (d == 41 && h == 5 ? 300 : 0) -
                                              (d == 200 ? 50 : 0) - (d == 201 && h == 0 ? 400 : 0));
      r.slot[kSlotDirect] = std::int16_t(d == 150 ? 500 : (d == 10 ? 0 : 100));
      // Day 300 has the strongest hour, yet averages (900 + 23 x 50) / 24 = 85, less than the
      // steady 200 of day 301.
      r.slot[kSlotWindSpeed] = std::int16_t(d == 300 && h == 1 ? 900 : (d == 301 ? 200 : 50));
    }
  EXPECT_EQ(s.engine.FindExtremeDay(kHottestPeak), 40);  // 41 ties and comes later
  EXPECT_EQ(s.engine.FindExtremeDay(kHottestAverage), 40);
  EXPECT_EQ(s.engine.FindExtremeDay(kColdestPeak), 201);
  EXPECT_EQ(s.engine.FindExtremeDay(kColdestAverage), 200);
  EXPECT_EQ(s.engine.FindExtremeDay(kBrightestDay), 150);
  EXPECT_EQ(s.engine.FindExtremeDay(kMostOvercast), 10);
  EXPECT_EQ(s.engine.FindExtremeDay(kStrongestGust), 300);
  EXPECT_EQ(s.engine.FindExtremeDay(kMostWindy), 301);
  // Many days share the steady 50, so the earliest is returned; 9 is no known kind and gives day
  // 0.
  EXPECT_EQ(s.engine.FindExtremeDay(kLeastWindy), 0);
  EXPECT_EQ(s.engine.FindExtremeDay(9), 0);
}

// Asking again for the same count must not wipe the results already held, whereas another count
// gives zeroed blocks.
TEST(ThermalEngine, TheResultBufferIsKeptForTheSameZoneCount) {
  ThermalScene s;
  ASSERT_EQ(s.engine.CreateResultBuffer(3), 1);
  s.engine.results[2].internal[4] = 7.0f;
  ASSERT_EQ(s.engine.CreateResultBuffer(3), 1);
  EXPECT_EQ(s.engine.results[2].internal[4], 7.0f);
  ASSERT_EQ(s.engine.CreateResultBuffer(4), 1);
  EXPECT_EQ(s.engine.ResultBlockCount(), 4);
  EXPECT_EQ(s.engine.results[2].internal[4], 0.0f);
  EXPECT_EQ(s.engine.FreeResultBuffer(), 1);
  EXPECT_EQ(s.engine.ResultBlockCount(), 0);
}

TEST(ThermalEngine, TheRowBeforeDayZeroIsZero) {
  ThermalAnalysisClass engine;
  for (float v : engine.graph->leadIn) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(engine.graph->rows[364][23], 0.0f);
  EXPECT_EQ(engine.storedGraphCode, -1);
  EXPECT_EQ(engine.partLOptions, 831);
  EXPECT_FLOAT_EQ(engine.fuelPrices[0], 0.763f);
}

// The settings come back as they were taken except for the weather path, whose backslashes become
// forward slashes. thermalResults carries the comfort model, and the two graph options are kept as
// bits, together 3.
TEST(ThermalEngine, ModelFileSettingsAreTakenAndGivenBack) {
  ThermalScene s;
  GeneralPayload g{};
  g.fuelPrices[2] = 0.5f;
  g.electricityBaseRate = 0.2f;
  g.electricityBuyBackRate = 0.1f;
  g.buyBackSchedule = 3;
  g.baseRateSchedule = 4;
  g.overshadowingAccuracy = 0.5f;
  std::strcpy(g.weatherFile, "C:\\climate\\perth.wea");
  g.thermalResults = kComfortAdaptiveAverage;
  g.comfortStamp = 1234;
  g.graphOptions = kDiscomfortHours | kDiscomfortPercentage;
  s.engine.TakeGeneral(g, "GBP");
  EXPECT_EQ(s.engine.weatherFile, "C:/climate/perth.wea");
  EXPECT_EQ(s.engine.currency, "GBP");
  EXPECT_EQ(s.engine.comfortModel, kComfortAdaptiveAverage);
  EXPECT_FLOAT_EQ(s.engine.OvershadowingPrecision(), 0.5f);
  GeneralPayload back{};
  std::string currency;
  s.engine.GiveGeneral(back, currency);
  EXPECT_EQ(currency, "GBP");
  EXPECT_FLOAT_EQ(back.fuelPrices[2], 0.5f);
  EXPECT_EQ(back.buyBackSchedule, 3);
  EXPECT_EQ(back.baseRateSchedule, 4);
  EXPECT_EQ(back.comfortStamp, 1234);
  EXPECT_EQ(back.graphOptions, 3);
  EXPECT_EQ(back.thermalResults, kComfortAdaptiveAverage);
  EXPECT_STREQ(back.weatherFile, "C:/climate/perth.wea");
  s.engine.OvershadowingPrecision() = 0.25f;
}

TEST(ThermalEngine, WithoutClimateItAsksAndTheLoadedFlagDecides) {
  ThermalScene s;
  // Nothing loaded, no weather file: the question; Cancel gives 0.
  s.answers.push_back(ThermalAnswer::kCancel);
  EXPECT_EQ(s.engine.CheckClimateLoaded(), 0);
  ASSERT_EQ(s.questions.size(), 1u);
  EXPECT_EQ(s.questions[0].text, "No climate data has yet been loaded.\nLook for some now?");
  // OK opens the weather dialog, whose load counts.
  int dialogs = 0;
  // No answer is queued any more, so the host's reply is OK and the dialog is opened.
  s.engine.host.chooseWeatherFile = [&] {
    ++dialogs;
    s.MarkClimateLoaded();
    return 1;
  };
  EXPECT_EQ(s.engine.CheckClimateLoaded(), 1);
  EXPECT_EQ(dialogs, 1);
  // A loaded polar year without any direct sun on days 1 and 182 is loaded.
  s.questions.clear();
  EXPECT_EQ(s.engine.CheckClimateLoaded(), 1);
  EXPECT_TRUE(s.questions.empty());
}

TEST(ThermalEngine, TheWeatherFileOfTheModelIsLoadedSilently) {
  ThermalScene s;
  s.engine.weatherFile = std::string(ORIELUX_SOURCE_DATA_DIR) + "/samples/tmy_45_8.wea";
  // Pretends that a result exists, to see that loading a climate drops it.
  s.engine.resultState = 1;
  EXPECT_EQ(s.engine.CheckClimateLoaded(), 1);
  EXPECT_TRUE(s.questions.empty());
  EXPECT_EQ(s.engine.resultState, 0);
  EXPECT_TRUE(s.climate->IsLoaded());
}

}  // namespace

namespace {

// With no links set, each call has to notice the missing model and return 0 before it reaches
// through a link.
TEST(ThermalEngine, AnEngineWithoutAModelRefusesQuietly) {
  ThermalAnalysisClass engine;
  EXPECT_EQ(engine.CalcInterZonalAdjacencies(), 0);
  EXPECT_EQ(engine.CheckAdjacencies(1), 0);
  EXPECT_EQ(engine.CalcMaterialCosts(-1), 0);
  EXPECT_EQ(engine.CalcSolarExposure(0, 1, 0, engine.solar, 0), 0);
  EXPECT_EQ(engine.CalcMonthlyLoads(1), 0);
  EXPECT_FALSE(engine.HasResults());
}

}  // namespace
