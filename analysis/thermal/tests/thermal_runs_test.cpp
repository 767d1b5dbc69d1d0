// The year runs: loads against degree-hours of a real weather year,
// discomfort and its comfort models, the distribution and gain profiles,
// the axis, and what a run leaves behind when stopped; a parallel run gives
// the serial run's numbers exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/insolation/grid_comfort.h"
#include "analysis/thermal/tests/support/thermal_scene.h"
#include "analysis/thermal/thermal_axis.h"
#include "common/calendar.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/file_contents.h"

using namespace thermaltest;

namespace {

// Takes a day counted from 0 and passes it on counted from 1. The result indexes twelve-element
// arrays, so the month has to come back as 0 for January to 11 for December.
int MonthOf(int day) {
  int dom = 1, month = 0;
  DayOfYearToDate(day + 1, &dom, &month);
  return month;
}

class ThermalRunsBox : public ::testing::Test {
 protected:
  void SetUp() override {
    zone = s.AddThermalZone("Box");
    s.AddBoxRoom(zone, 0, 0, 1000);
  }
  // An ASSERT in a helper returns from the helper, not from the test, so after a failure here the
  // test body still runs on.
  void Ready() { ASSERT_EQ(s.Adjacencies(), 1); }
  ZoneData& Zone() { return s.model.zones[zone]; }
  ThermalScene s;
  // Index of the box in the model. Zone 0 is not a room: the load runs leave the building's totals
  // in it, and the temperature distribution uses it for the outdoor air.
  int zone = 0;
};

// Rebuilds the loads from the weather alone. An hour at 10 degC needs 47 x (18 - 10) = 376 Wh of
// heating, and an hour at 30 degC needs 47 x (30 - 26) = 188 Wh of cooling.
TEST_F(ThermalRunsBox, LoadsOfARealYearAreTheDegreeHoursTimesTheLosses) {
  ASSERT_TRUE(s.LoadSampleWeather());
  Ready();
  Zone().systemType = kSystemFullAirConditioning;
  s.model.options2 |= kOpt2EverySystemHour;
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  double heating[12] = {}, cooling[12] = {};
  for (int d = 0; d < kDaysInYear; ++d)
    for (int h = 0; h < kHoursInDay; ++h) {
      const double t = s.climate->data.GetTemperature(d, h);
      heating[MonthOf(d)] += 47.0 * std::max(0.0, 18.0 - t);
      cooling[MonthOf(d)] += 47.0 * std::max(0.0, t - 26.0);
    }
  for (int m = 0; m < 12; ++m) {
    SCOPED_TRACE(m);
    // The relative part covers float summation over a month of hours. The added 0.5 keeps the
    // tolerance above zero in months whose expected load is 0.
    EXPECT_NEAR(Zone().heating[m], heating[m], heating[m] * 1e-4 + 0.5);
    EXPECT_NEAR(Zone().cooling[m], cooling[m], cooling[m] * 1e-4 + 0.5);
    // With a single room the building's total is that room's load, so the two must match to the
    // bit.
    EXPECT_EQ(s.model.zones[0].heating[m], Zone().heating[m]);
  }
  // Without these two checks a weather year that never left the band would satisfy the loop above
  // with zeros on both sides.
  EXPECT_GT(heating[0], 0.0);
  EXPECT_GT(cooling[6], 0.0);
  EXPECT_TRUE(Zone().flags & kZoneMonthlyFilled);
  // The same monthly arrays hold loads for a conditioned zone and discomfort for a free-running
  // one. This flag tells a reader which of the two they contain.
  EXPECT_FALSE(Zone().flags & kZoneDiscomfort);
  EXPECT_EQ(s.engine.graphCode, kGraphMonthlyLoads);
}

struct DiscomfortCase {
  const char* name;
  std::int32_t options;
  // Expected January value, in the unit that the options select: degree-hours, hours or percent.
  float january;
};

// Inherits the box's SetUp, and gtest builds a new fixture for each case, so the options set by
// one case do not reach the next.
class ThermalRunsDiscomfort : public ThermalRunsBox, public ::testing::WithParamInterface<DiscomfortCase> {};

// One seated occupant (70 W) in the free-running box at 0 degC: the box sits
// at 70 / 47 degC, below the 18-26 band every hour.
TEST_P(ThermalRunsDiscomfort, OfAFreeRunningBoxInJanuary) {
  s.SetConstantClimate(0.0f);
  Ready();
  Zone().occupants = 1;
  s.engine.thermalOptions = GetParam().options;
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  // Being too cold is counted in the cooling array and heating stays 0, the reverse of where a
  // heating load would go.
  EXPECT_NEAR(Zone().cooling[0], GetParam().january, GetParam().january * 1e-5f);
  EXPECT_EQ(Zone().heating[0], 0.0f);
  EXPECT_NEAR(s.model.zones[0].cooling[0], GetParam().january, GetParam().january * 1e-5f);
  EXPECT_TRUE(Zone().flags & kZoneDiscomfort);
  EXPECT_TRUE(s.model.zones[0].flags & kZoneDiscomfort);
}

// January has 31 x 24 = 744 hours and all of them are too cold, so the hour count is 744 and the
// share is 100 percent. The percentage case sets its bit together with the hours bit.
INSTANTIATE_TEST_SUITE_P(Counts, ThermalRunsDiscomfort,
                         ::testing::Values(DiscomfortCase{"DegreeHours", 0, (18.0f - 70.0f / 47.0f) * 744.0f},
                                           DiscomfortCase{"TotalHours", kDiscomfortHours, 744.0f},
                                           DiscomfortCase{"PercentageOfTime", kDiscomfortHours | kDiscomfortPercentage,
                                                          100.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Spells out the figure used by the DegreeHours case: 70 / 47 = 1.489 degC indoors, 16.511 K below
// 18, times 744 h gives 12283.9.
TEST_F(ThermalRunsBox, DegreeHoursOfJanuaryByHand) {
  EXPECT_NEAR((18.0f - 70.0f / 47.0f) * 744.0f, 12284.0f, 0.5f);
}

// Calls ComfortBand directly with a given mean outdoor temperature, so neither a climate nor
// adjacencies are needed.
TEST_F(ThermalRunsBox, ComfortModelsFollowTheirEquations) {
  const float tm = 10.0f;
  // Returns the middle of the band, since the equations give a neutral temperature, and checks the
  // width on the way: 8 K for the flat 18-26 band, 3.5 K for the other models. Model and system
  // stay set in the engine after the call.
  auto band = [&](int model, int system) {
    s.engine.comfortModel = model;
    Zone().systemType = system;
    float lower = 0, upper = 0;
    s.engine.ComfortBand(zone, tm, lower, upper);
    EXPECT_NEAR(upper - lower, model == kComfortFlatBands ? 8.0f : 3.5f, 1e-5f);
    return (lower + upper) / 2.0f;
  };
  // At a mean of 10 degC the flat band's middle stays at 22, while the neutrality model gives 17.6
  // + 3.1 = 20.7 and the free-running one 11.9 + 5.34 = 17.24.
  EXPECT_NEAR(band(kComfortFlatBands, kSystemNone), 22.0f, 1e-5f);
  EXPECT_NEAR(band(kComfortNeutrality, kSystemNone), 17.6f + 0.31f * tm, 1e-4f);
  // Free-running buildings, Humphreys (1978): Tn = 11.9 + 0.534 Tm.
  EXPECT_NEAR(band(kComfortAdaptiveFreeRun, kSystemNone), 11.9f + 0.534f * tm, 1e-4f);
  // x is -12 here. The heated building gets 23.9 - 3.54 x exp(-144 / 1152) = 20.78 and the average
  // model 24.2 - 5.16 x exp(-144 / 800) = 19.89.
  const double x = tm - 22.0;
  // The model is the same as in the check before; the zone's system alone moves it from the
  // straight line to the curve for conditioned buildings.
  EXPECT_NEAR(band(kComfortAdaptiveFreeRun, kSystemHeatingOnly),
              23.9 + 0.295 * x * std::exp(-std::pow(x / (24.0 * std::sqrt(2.0)), 2)), 1e-4);
  EXPECT_NEAR(band(kComfortAdaptiveAverage, kSystemNone),
              24.2 + 0.43 * x * std::exp(-std::pow(x / (20.0 * std::sqrt(2.0)), 2)), 1e-4);
}

TEST_F(ThermalRunsBox, DiscomfortUsesTheSixtyDayRunningMean) {
  // Daily means equal to the day: the last day's window is days 335..364 and 0..29.
  s.FillClimate([](int d, int) { return float(d) * 0.1f; });
  Ready();
  Zone().occupants = 1;
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  // The window wraps round the year's end. Days 335 to 364 add 1048.5 and days 0 to 29 add 43.5,
  // together 1092, a mean of 18.2 over sixty days.
  double window = 0.0;
  for (int d = 335; d < 365; ++d) window += d * 0.1;
  for (int d = 0; d < 30; ++d) window += d * 0.1;
  // The engine keeps the sum, not the mean, and after the run it still holds the last day's
  // window. The tolerance allows for float error from a year of sliding it along.
  EXPECT_NEAR(s.engine.runningMeanSum, window, 0.05);
}

TEST_F(ThermalRunsBox, AMixedModeZoneHasNoLoadWhileOutdoorsIsWithinItsBand) {
  // Days 0 to 58 are the 31 of January and the 28 of February.
  s.FillClimate([](int d, int) { return d < 59 ? 20.0f : 0.0f; });  // mild January and February
  Ready();
  const int heater = raytest::AddObjectWithNodes(s.model, zone, kAppliance, kObjPoint, {{2500, 2000, 1500}}, kHeater);
  s.model.objects[heater].alternate = -1;
  s.model.options2 |= kOpt2EverySystemHour;
  Zone().systemType = kSystemMixedMode;
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  // Outdoor air at 20 degC lies within 18-26, so the heater's gain must not appear as a load
  // although it warms the box.
  EXPECT_EQ(Zone().cooling[0], 0.0f);
  EXPECT_EQ(Zone().heating[0], 0.0f);
  EXPECT_GT(Zone().cooling[5], 0.0f);  // June at 0 degC: outside the band, the heater's surplus is a load
  // The counter-check: with the same January and the same heater, full air conditioning does have
  // a cooling load. The zero above therefore comes from the mixed mode and not from a gain too
  // small to matter.
  Zone().systemType = kSystemFullAirConditioning;
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  EXPECT_GT(Zone().cooling[0], 0.0f);
}

TEST_F(ThermalRunsBox, TheDistributionCountsFromMinusTwoUpToFortyEight) {
  // Values on and just inside both ends of the range. Four of them, -2, 48, 60 and -20, must not
  // be counted.
  const float hours[] = {-2.0f, -1.9f, 0.0f, 1.9f, 47.9f, 48.0f, 60.0f, -20.0f};
  s.FillClimate([&](int, int h) { return h < 8 ? hours[h] : 10.0f; });
  Ready();
  ASSERT_EQ(s.engine.CalcAnnualDistribution(1, 0), 1);
  const ZoneData& outside = s.model.zones[0];
  // The 24 bins run through heating and then cooling, two degrees each: 10 degC falls in bin 5 and
  // 47.9 in bin 23, which is cooling[11]. The first bin is wider and takes what lies between -2
  // and 2.
  EXPECT_EQ(outside.heating[0], 365.0f * 3.0f);  // -1.9, 0 and 1.9
  EXPECT_EQ(outside.cooling[11], 365.0f);        // 47.9
  EXPECT_EQ(outside.heating[5], 365.0f * 16.0f); // 10 degC
  float total = 0.0f;
  for (int k = 0; k < 12; ++k) total += outside.heating[k] + outside.cooling[k];
  // Of each day's 24 hours, 3 + 1 + 16 = 20 are within the range.
  EXPECT_EQ(total, 365.0f * 20.0f);
  EXPECT_EQ(s.engine.graphCode, kGraphDistribution);
  // The box floats at the day's mean: every hour of the year in one bin.
  total = 0.0f;
  // The day's mean is 293.9 / 24 = 12.2 degC, so the outdoor extremes cost the box none of its
  // 8760 hours.
  for (int k = 0; k < 12; ++k) total += Zone().heating[k] + Zone().cooling[k];
  EXPECT_EQ(total, 8760.0f);
}

TEST_F(ThermalRunsBox, AGainProfileClosesEachMonthBeforeTheNextOneStarts) {
  // Within the band every day but the 1st of February, at 0 degC.
  s.FillClimate([](int d, int) { return d == 31 ? 0.0f : 20.0f; });
  Ready();
  Zone().values[kValueInfiltration] = 1.0f;
  Zone().values[kValueVolume] = 60.0f;
  ASSERT_EQ(s.engine.CalcAnnualDistribution(1, 4), 1);  // ventilation, steady-state
  EXPECT_EQ(s.engine.graphCode, 8);
  // One air change an hour in 60 m³ at 0.33 Wh/m³K makes 19.8 W/K.
  const float ci = 0.33f * 60.0f;
  for (int h = 0; h < 24; ++h) {
    // If January were closed a day late, the cold day would show up in this row.
    EXPECT_EQ(s.engine.graph->rows[0][h], 0.0f);
    // The cold day loses 19.8 x 18 = 356.4 W, and averaged over February's 28 days that is 12.73
    // W, negative as a loss.
    EXPECT_NEAR(s.engine.graph->rows[1][h], -ci * 18.0f / 28.0f, 1e-3f);
  }
  EXPECT_NEAR(s.engine.graphMinimum, -s.engine.graphMaximum, 1e-6f);
}

// "Fabric Gains - sQc + sQs" as loads: the box's six surfaces, 94 m² at
// U 0.5 (47 W/K, no lag, no sun), measured against the 18-26 band. The
// outdoor air at twice the hour in degrees every day: below the band the
// loss 47 x (2h - 18), in it nothing, above it the gain 47 x (2h - 26),
// the same in every month's row.
TEST_F(ThermalRunsBox, TheFabricProfileIsTheConductanceTimesTheStepOutOfTheBand) {
  s.FillClimate([](int, int h) { return 2.0f * float(h); });
  Ready();
  ASSERT_EQ(s.engine.CalcAnnualDistribution(1, 1), 1);
  // Profile 1 reports graph code 5 and profile 4 code 8, four above the argument.
  EXPECT_EQ(s.engine.graphCode, 5);
  for (int m = 0; m < 12; ++m)
    for (int h = 0; h < 24; ++h) {
      const float t = 2.0f * float(h);
      // Hour 0 is 18 K below the band and loses 846 W, hours 9 to 13 lie in it, and hour 23 at 46
      // degC is 20 K above it and gains 940 W.
      const float step = t < 18.0f ? t - 18.0f : t > 26.0f ? t - 26.0f : 0.0f;
      EXPECT_NEAR(s.engine.graph->rows[m][h], 0.5f * 94.0f * step, 1e-2f) << m << " " << h;
    }
  // The axis follows the larger of the two magnitudes, the 940 W gain at hour 23.
  EXPECT_FLOAT_EQ(s.engine.graphMaximum, BandAxisMaximum(47.0f * 20.0f));
}

TEST(ThermalRuns, AxisRounding) {
  // These values fit rounding to the leading digit and adding one step: 850 is 8.5 hundreds,
  // rounds to 9 and becomes 1000, and 95 becomes 110. Zero gives 10, so the axis keeps a length.
  const std::pair<float, float> decimal[] = {{3456, 4000}, {850, 1000}, {2345, 3000}, {95, 110}, {0, 10}, {0.5f, 2}};
  for (const auto& [v, expected] : decimal) EXPECT_FLOAT_EQ(DecimalAxisMaximum(v), expected) << v;
  // Here the value is rounded down and one step added, the step being 10 at 123 and 500, 100 at
  // 4321 and 1000 at 7777. An exact multiple such as 500 still gets room above it.
  const std::pair<float, float> band[] = {{123, 130}, {500, 510}, {4321, 4400}, {7777, 8000}, {0, 10}};
  for (const auto& [v, expected] : band) EXPECT_FLOAT_EQ(BandAxisMaximum(v), expected) << v;
}

TEST_F(ThermalRunsBox, TheScaleLockKeepsTheAxis) {
  s.SetConstantClimate(0.0f);
  Ready();
  Zone().systemType = kSystemHeatingOnly;
  s.engine.scaleLock = 1;
  // Far below the 846 W x 744 h = 629424 Wh of a 31-day month, so a run that rescaled the axis
  // would be noticed.
  s.engine.graphMaximum = 7.0f;
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  EXPECT_EQ(s.engine.graphMaximum, 7.0f);
  s.engine.scaleLock = 0;
  ASSERT_EQ(s.engine.CalcMonthlyLoads(0), 1);
  EXPECT_EQ(s.engine.graphMaximum, DecimalAxisMaximum(846.0f * 744.0f));
}

TEST_F(ThermalRunsBox, DailyGainsShowTheLoadAndThePaths) {
  s.SetConstantClimate(0.0f);
  Ready();
  Zone().systemType = kSystemHeatingOnly;
  // Picks the day that the daily run computes, and in the resource mode also the row it fills.
  s.climate->SetGraphDay(20);
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphHourlyGains), 1);
  EXPECT_EQ(s.engine.graphCode, kGraphHourlyGains);
  for (int h = 0; h < 24; ++h) {
    // Losses are negative in the hourly graph: 47 W/K x 18 K = 846 W. With no sun or occupants the
    // load equals the conduction.
    EXPECT_NEAR(s.engine.graph->rows[0][h], -846.0f, 1e-2f);  // the heating load
    EXPECT_NEAR(s.engine.graph->rows[1][h], -846.0f, 1e-2f);  // conduction
  }
  EXPECT_EQ(s.engine.graphMaximum, DecimalAxisMaximum(846.0f));
  // Mode 61: the day's heating in position 1 of its row.
  s.engine.graph->Clear();
  ASSERT_EQ(s.engine.CalcDailyGains(kGraphResourceLoads), 1);
  // 846 W over 24 hours is 20304 Wh, stored as a positive amount in the row of the graph day.
  EXPECT_NEAR(s.engine.graph->rows[20][1], 846.0f * 24.0f, 0.5f);
  EXPECT_EQ(s.engine.graph->rows[20][2], 0.0f);
}

// Four rooms in a row with windows, on the real weather year.
class ThermalRunsHouse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.LoadSampleWeather());
    for (int i = 0; i < 4; ++i) {
      const int z = s.AddThermalZone(("Room " + std::to_string(i)).c_str());
      // Rooms 5 m wide at a spacing of 5 m touch each other, which gives the inter-zonal gains
      // something to act on.
      const int first = s.AddBoxRoom(z, 5000.0f * float(i), 0, 0);
      const int window = raytest::AddRectangle(s.model, z, kWindow, 2, 0.0f, 5000.0f * float(i) + 1000, 800,
                                               5000.0f * float(i) + 3500, 2200, kGlazing);
      // The window lies in the room's third surface, so this offset depends on the order in which
      // AddBoxRoom creates the surfaces.
      raytest::LinkOpening(s.model, first + 2, window);
      ZoneData& zone = s.model.zones[z];
      // Rooms 0 and 2 get full air conditioning, room 1 the system numbered one below it, and room
      // 3 runs free, so one run produces both loads and discomfort.
      zone.systemType = i == 3 ? kSystemNone : kSystemFullAirConditioning - (i % 2);
      zone.values[kValueInfiltration] = 0.5f;
      zone.occupants = 2;
    }
    // Has to come after the loop over the rooms, as it goes through the objects of all of them.
    for (int k = 0; k < s.model.GetObjectCount(); ++k)
      s.model.objects[k].alternate = s.model.objects[k].type == kWindow ? kGlazing : kAltFabric;
    s.model.options2 |= kOpt2InterZonalGains | kOpt2SolarRadiation | kOpt2SaveLoads;
    // The loads file takes its place and name from the model's path, here house.csv beside
    // house.olx.
    s.engine.links.modelPath = TempPath("house.olx");
    ASSERT_EQ(s.Adjacencies(), 1);
  }
  ThermalScene s;
};

TEST_F(ThermalRunsHouse, AParallelYearGivesTheSerialYearExactly) {
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  // Copies are needed because the serial run writes into the same zones and the same loads file.
  std::vector<ZoneData> parallel(s.model.zones.Data(), s.model.zones.Data() + s.model.GetZoneCount());
  const std::vector<std::uint8_t> parallelFile = olx::testing::ReadBytes(s.engine.LoadsFilePath());
  const float peak = s.engine.peakHeatingLoad;
  // Two empty files would also compare equal, so the file must first have the size of a full year,
  // at least 50 bytes an hour.
  ASSERT_GT(parallelFile.size(), 8760u * 50u);
  s.engine.links.parallel = false;
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  for (int z = 0; z < s.model.GetZoneCount(); ++z) {
    // Compares bytes and not values within a tolerance: adding the same floats in another order
    // can change the last bits, and that must not happen.
    EXPECT_EQ(std::memcmp(&parallel[std::size_t(z)], &s.model.zones[z], sizeof(ZoneData)), 0) << "zone " << z;
  }
  EXPECT_EQ(s.engine.peakHeatingLoad, peak);
  EXPECT_EQ(olx::testing::ReadBytes(s.engine.LoadsFilePath()), parallelFile);
  // The same for a gain profile.
  ASSERT_EQ(s.engine.CalcAnnualDistribution(1, 3), 1);
  // Copied by value, since the next run fills the same graph object.
  GraphData serial = *s.engine.graph;
  s.engine.links.parallel = true;
  ASSERT_EQ(s.engine.CalcAnnualDistribution(1, 3), 1);
  EXPECT_EQ(std::memcmp(&serial, s.engine.graph.get(), sizeof(GraphData)), 0);
}

TEST_F(ThermalRunsHouse, EscMidYearStopsTheRunAndWritesNoLoadsFile) {
  // An existing file shows that an aborted run leaves the earlier result untouched instead of
  // emptying or half overwriting it.
  olx::testing::WriteText(s.engine.LoadsFilePath(), "earlier loads\n");
  int polls = 0;
  // Lets five polls pass and stops at the sixth, so the run is already under way when it is
  // interrupted.
  s.feedback.escape = [&] { return ++polls > 5; };
  EXPECT_EQ(s.engine.CalcMonthlyLoads(1), 0);
  EXPECT_EQ(s.engine.resultState, 0);
  ASSERT_FALSE(s.statuses.empty());
  EXPECT_EQ(s.statuses.back(), "Calculation aborted!");
  EXPECT_EQ(olx::testing::ReadText(s.engine.LoadsFilePath()), "earlier loads\n");
  // Nothing of the run's temporary file is left beside it.
  const std::filesystem::path loads(s.engine.LoadsFilePath());
  for (const auto& entry : std::filesystem::directory_iterator(loads.parent_path())) {
    const std::string name = entry.path().filename().string();
    // A prefix test, so that a leftover whose name merely begins with house.csv is caught by the
    // comparison below.
    if (name.rfind("house.csv", 0) == 0) {
      EXPECT_EQ(name, "house.csv");
    }
  }
  s.feedback.escape = nullptr;
  // The stop request outlasts the run and has to be cleared; the run after it then shows that the
  // engine can still be used.
  s.feedback.ClearStop();
  EXPECT_EQ(s.engine.CalcAnnualDistribution(1, 0), 1);
}

TEST_F(ThermalRunsHouse, HoldingCtrlShowsEveryDay) {
  s.model.options2 &= ~kOpt2SaveLoads;
  std::vector<bool> shown;
  s.engine.host.showDay = [&](bool first) { shown.push_back(first); };
  ASSERT_EQ(s.engine.CalcAnnualDistribution(1, 0, true), 1);
  ASSERT_EQ(shown.size(), 365u);
  EXPECT_TRUE(shown[0]);
  // Together with the check before, this means that the first call alone is marked as first.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 1);
  // The callback stays installed, so the emptied list shows that the run without the flag never
  // calls it.
  shown.clear();
  ASSERT_EQ(s.engine.CalcAnnualDistribution(1, 0, false), 1);
  EXPECT_TRUE(shown.empty());
}

// The zone temperatures the runs leave are what the grid comfort reads.
TEST(ThermalRuns, GridComfortShowsTheComputedDay) {
  ThermalScene s;
  const int zone = s.AddThermalZone("Heated");
  s.AddBoxRoom(zone, -3000, -3000, 0, 6000, 6000, 2700);
  s.model.zones[zone].systemType = kSystemHeatingOnly;
  s.SetConstantClimate(0.0f);
  for (int d = 0; d < kDaysInYear; ++d)
    for (int h = 0; h < kHoursInDay; ++h) s.climate->data.hourly[d][h].slot[kSlotHumidity] = 50;
  ASSERT_EQ(s.Adjacencies(), 1);
  // The comfort grid takes its day and hour from the sun, the daily run takes its day from the
  // climate. Both must name day 20, or the grid would ask for a day that was not computed.
  s.sun.SetDayAndHour(20, 3.0f);
  s.climate->SetGraphDay(20);
  ASSERT_EQ(s.engine.CalcDailyTemperatures(), 1);
  TestGrid t(3, 3, 2);
  t.grid.header.shownInViews = 1;
  // The extents stay 1 m inside the walls of the 6 x 6 m room, so the nodes on the plane belong to
  // the heated zone.
  t.grid.SetExtents(-2000, -2000, 0, 2000, 2000, 2000);
  t.grid.Resize(3, 3, 2);
  t.grid.SetPlanePosition(1000);
  RadiantViews views;
  std::int32_t stamp = 0;
  GridComfortContext c;
  // The context holds plain pointers, so the scene, grid, views and stamp must outlive the call.
  c.model = &s.model;
  c.engine = &s.analysis;
  c.grid = &t.grid;
  c.legend = &t.legend;
  c.site = &s.sun;
  c.climate = &s.climate->data;
  c.feedback = &s.feedback;
  c.views = &views;
  c.keptStamp = &stamp;
  c.clock = [] { return 77; };
  ASSERT_EQ(CalcGridComfort(c, false), 1) << c.lastMessage;
  // At 0 degC outdoors the heating holds the zone at the band's lower edge, 18 degC, and the nodes
  // have to show that temperature.
  for (const GridNode& n : t.grid.nodes) EXPECT_NEAR(n.value[0], 18.0f, 1e-3f);
}

}  // namespace

namespace {

TEST(ThermalRuns, WithoutAClimateTheRunAsksAndStops) {
  ThermalScene s;
  s.AddBoxRoom(s.AddThermalZone("Box"), 0, 0, 1000);
  // The answer is queued before the run, because the question is asked and answered inside
  // CalcMonthlyLoads.
  s.answers.push_back(ThermalAnswer::kCancel);
  EXPECT_EQ(s.engine.CalcMonthlyLoads(1), 0);
  ASSERT_EQ(s.questions.size(), 1u);
  EXPECT_EQ(s.questions[0].text, "No climate data has yet been loaded.\nLook for some now?");
  // A cancelled question leaves no graph behind that could be taken for a result.
  EXPECT_EQ(s.engine.graphCode, kGraphNone);
}

// A loaded year at 80 degrees north: months without sun, a summer without
// night. The loaded flag, not the sun, says the climate is there.
TEST(ThermalRuns, APolarYearRuns) {
  ThermalScene s;
  // The location is given in radians; 0.017453292 is one degree.
  s.sun.SetLocation(80.0f * 0.017453292f, 0.3f, 0.0f);
  const int zone = s.AddThermalZone("Hut");
  const int first = s.AddBoxRoom(zone, 0, 0, 0);
  const int window = raytest::AddRectangle(s.model, zone, kWindow, 2, 0.0f, 1000, 800, 3500, 2200, kGlazing);
  raytest::LinkOpening(s.model, first + 2, window);
  s.model.objects[window].alternate = kGlazing;
  s.model.zones[zone].systemType = kSystemHeatingOnly;
  s.FillClimate([](int d, int) { return d > 120 && d < 240 ? 5.0f : -25.0f; });
  // Direct sun in all 24 hours, as the sun does not set in this part of the year at that latitude.
  for (int d = 120; d < 240; ++d)
    for (int h = 0; h < 24; ++h) s.climate->data.hourly[d][h].slot[kSlotDirect] = 300;
  ASSERT_EQ(s.Adjacencies(), 1);
  ASSERT_EQ(s.engine.CalcMonthlyLoads(1), 1);
  EXPECT_GT(s.model.zones[zone].heating[0], 0.0f);
  // Months without sun can bring divisions by zero, and a NaN would pass unnoticed through later
  // sums.
  for (int m = 0; m < 12; ++m) EXPECT_TRUE(std::isfinite(s.model.zones[zone].heating[m]));
  // The month counts from 0, so these two are the 15th of January and the 15th of June.
  EXPECT_EQ(s.engine.CalcSolarExposure(window, 15, 0, s.engine.solar, 0), 0);  // polar night
  EXPECT_GT(s.engine.CalcSolarExposure(window, 15, 5, s.engine.solar, 0), 0);  // midnight sun
  // A year with dark months must not be mistaken for a missing climate, which would bring up the
  // question about loading one.
  EXPECT_TRUE(s.questions.empty());
}

}  // namespace
