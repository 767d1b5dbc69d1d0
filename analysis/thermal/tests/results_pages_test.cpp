// The results window without its widgets: the extents of every graph
// code, the store for comparison, the scale answers, the results each page
// keeps, and the calculations and tables of the thermal, solar, resource
// and cost pages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/thermal/cost_tables.h"
#include "analysis/thermal/resource_run.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/solar_page_run.h"
#include "analysis/thermal/tests/support/thermal_scene.h"
#include "analysis/thermal/thermal_tables.h"
#include "common/calendar.h"
#include "common/evaluator.h"
#include "libraries/element_record.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

// --- Extents.

struct ExtentsCase {
  // One row of the table test: the graph code and legend margin go in with a maximum and a
  // minimum, and the extents come out with the same two values as the function leaves them. The
  // separate in and out pairs are needed because ExtentsOfGraph may rewrite both through its
  // arguments.
  int code;
  float legendMargin;
  float maximumIn, minimumIn;
  GraphExtents want;
  float maximumOut, minimumOut;
};

// Builds the expected extents in reading order: the uniform flag, the margins left, right, top and
// bottom, then the lower corner, the upper corner and the two steps. The margins are in letters,
// so they come before the ranges, which are in graph units.
GraphExtents Row(int uniform, float l, float r, float t, float b, float x0, float y0, float x1, float y1, float sx,
                 float sy, bool legend = false) {
  GraphExtents e;
  e.uniform = uniform, e.left = l, e.right = r, e.top = t, e.bottom = b;
  e.minX = x0, e.minY = y0, e.maxX = x1, e.maxY = y1, e.stepX = sx, e.stepY = sy, e.legend = legend;
  return e;
}

// Codes 2-4 take six letters on the left, not four, so that their value
// labels ("-120.0") are not cut off, code 3 eight ("-2000.0" kWh); code 1
// six on the right for its radiation unit.
TEST(ResultsWindowExtents, EveryGraphCodeHasItsRow) {
  // The horizontal axis of code 40 is logarithmic, 80 units to a decade: 50 lies at about 135.9
  // and 20000 at about 344.1, and the step of 8 is a tenth of a decade.
  const float lo40 = 80.0f * std::log10(50.0f), hi40 = 80.0f * std::log10(20000.0f);
  const ExtentsCase cases[] = {
      {1, 3.0f, 50, -10, Row(0, 3, 6, 1.5f, 3, 0, -10, 24, 50, 1, 10), 50, -10},
      {2, 3.0f, 1, 0, Row(0, 6, 1.5f, 1.5f, 3, 0, -1000, 24, 1000, 1, 100), 1000, 0},  // opens at 1000
      {2, 1.5f, 2500, 0, Row(0, 6, 1.5f, 1.5f, 1.5f, 0, -2500, 24, 2500, 1, 250), 2500, 0},
      {3, 3.0f, 0.5f, 0, Row(0, 8, 1.5f, 1.5f, 3, 0, -1000, 12, 1000, 1, 100), 1000, 0},
      {4, 3.0f, 400, 0, Row(0, 6, 1.5f, 1.5f, 3, 0, 0, 24, 400, 1, 40), 400, 0},
      {20, 3.0f, 1200, 0, Row(0, 4, 3, 1.5f, 3, 0, 0, 24, 1200, 1, 100), 1200, 0},
      {30, 3.0f, 7, 0, Row(1, 1.5f, 1.5f, 1.5f, 1.5f, 0, 0, 2000, 1000, 100, 100), 7, 0},
      {40, 3.0f, 2, 0, Row(0, 6, 1.5f, 1.5f, 3, lo40, 0, hi40, 2, 8, 100), 2, 0},  // room for "4000 "
      {46, 3.0f, 5, 5, Row(0, 5, 1.5f, 1.5f, 3, 0, -30, 100, 0, 10, 10), 0, -30},  // room for "-60 "
      {47, 3.0f, 5, 5, Row(0, 5, 1.5f, 1.5f, 3, 0, -60, 200, 0, 20, 10), 0, -60},
      {50, 3.0f, 10000, 0, Row(0, 8, 1.5f, 1.5f, 4, 0, 0, 12, 10000, 1, 100), 10000, 0},
      {7, 3.0f, 800, 3, Row(0, 3, 1.5f, 1.5f, 1.25f, 0, 0, 13, 24, 1, 1, true), 800, -800},
      {7, 1.5f, 800, 3, Row(0, 3, 1.5f, 1.5f, 1.25f, 0, 0, 12, 24, 1, 1, true), 800, -800},
      {21, 3.0f, 900, 0, Row(0, 3, 1.5f, 1.5f, 1.25f, 0, 0, 13, 24, 1, 1, true), 900, 0},
  };
  for (const ExtentsCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " legend margin " + std::to_string(c.legendMargin));
    ExtentsInput in;
    in.code = c.code;
    in.legendMargin = c.legendMargin;
    in.clientWidth = 800;
    in.clientHeight = 400;
    // Working copies, since the call changes them: code 2 with a maximum of 1 gives back 1000, and
    // code 7 with 800 and 3 gives back 800 and -800. The case itself stays as it was for the
    // comparison below.
    float gmax = c.maximumIn, gmin = c.minimumIn;
    const GraphExtents e = ExtentsOfGraph(in, gmax, gmin);
    EXPECT_EQ(e.uniform, c.want.uniform);
    EXPECT_FLOAT_EQ(e.left, c.want.left);
    EXPECT_FLOAT_EQ(e.right, c.want.right);
    EXPECT_FLOAT_EQ(e.top, c.want.top);
    EXPECT_FLOAT_EQ(e.bottom, c.want.bottom);
    // Ranges and steps get an absolute tolerance because the logarithmic limits of code 40 are
    // computed values. The margins are plain constants and are compared as floats.
    EXPECT_NEAR(e.minX, c.want.minX, 1e-3);
    EXPECT_NEAR(e.minY, c.want.minY, 1e-3);
    EXPECT_NEAR(e.maxX, c.want.maxX, 1e-3);
    EXPECT_NEAR(e.maxY, c.want.maxY, 1e-3);
    EXPECT_NEAR(e.stepX, c.want.stepX, 1e-3);
    EXPECT_NEAR(e.stepY, c.want.stepY, 1e-3);
    EXPECT_EQ(e.legend, c.want.legend);
    EXPECT_FLOAT_EQ(gmax, c.maximumOut);
    EXPECT_FLOAT_EQ(gmin, c.minimumOut);
  }
}

// Runs code 45 three times on the same input structure: short rays, long rays, then a locked
// scale. The function keeps no scale of its own here, so the caller hands the earlier extents back
// through the input.
TEST(ResultsWindowExtents, TracedRayTimesAndLevelsAreRoundedAndALockedScaleKeepsThem) {
  ExtentsInput in;
  in.code = 45;
  in.longestRayTime = 57.0f;   // +5, to tens: 60
  in.lowestRayLevel = -73.0f;  // -5, to tens: -80
  float gmax = 0, gmin = 0;
  GraphExtents e = ExtentsOfGraph(in, gmax, gmin);
  EXPECT_FLOAT_EQ(e.maxX, 60.0f);
  EXPECT_FLOAT_EQ(e.minY, -80.0f);
  // The time axis is cut into ten steps: 60 / 10 = 6.
  EXPECT_FLOAT_EQ(e.stepX, 6.0f);
  in.longestRayTime = 430.0f;  // +50, to hundreds: 500
  in.lowestRayLevel = -20.0f;
  e = ExtentsOfGraph(in, gmax, gmin);
  EXPECT_FLOAT_EQ(e.maxX, 500.0f);
  // A lowest level of -20 does not shrink the axis to match: the range still reaches down to -60.
  EXPECT_FLOAT_EQ(e.minY, -60.0f);
  in.scaleLock = 1;
  // The lock works on the extents given as previous, so both must be set. With the lock on, a ray
  // time of 3 no longer counts and the axis stays at 500.
  in.previous = e;
  in.longestRayTime = 3.0f;
  EXPECT_FLOAT_EQ(ExtentsOfGraph(in, gmax, gmin).maxX, 500.0f);
}

// --- The graph over a scene.

class ResultsWindowGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    zone = s.AddThermalZone("Office");
    second = s.AddThermalZone("Store");
    s.AddBoxRoom(zone, 0, 0, 1000);
    s.AddBoxRoom(second, 6000, 0, 1000);
  }
  ThermalScene s;
  // Built from the engine inside the scene, so the scene must be declared before it: members are
  // initialised in the order of their declaration.
  ResultsGraph graph{s.engine};
  // Real numbers come from SetUp. Zone 0 is not one of the rooms; the table tests select it for
  // the sum over the zones.
  int zone = 0, second = 0;
};

// The hourly gains fill rows 0 to 6, and storing copies them to rows 7 to 13. Storing works as a
// switch: a second call with the same graph code drops the comparison and still answers 1.
TEST_F(ResultsWindowGraph, StoringGainsTwiceShowsThenClearsAndLeavesLaterRowsAlone) {
  GraphData& g = *s.engine.graph;
  // Each cell carries its own address, row times 100 plus hour, so a copied value tells where it
  // came from: after the store, row 9 hour 5 must read 205 and no longer 905.
  for (int r = 0; r < 20; ++r)
    for (int h = 0; h < 24; ++h) g.rows[r][h] = float(r * 100 + h);
  s.engine.graphCode = kGraphHourlyGains;
  s.engine.resultState = 1;
  EXPECT_EQ(graph.StoreForComparison(), 1);
  EXPECT_EQ(s.engine.storedGraphCode, kGraphHourlyGains);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(g.rows[r + 7][5], float(r * 100 + 5)) << r;
  // Rows 14 to 19 lie behind the copy and must keep their own values; a copy of more than seven
  // rows would show here.
  for (int r = 14; r < 20; ++r) EXPECT_EQ(g.rows[r][5], float(r * 100 + 5)) << r;
  EXPECT_EQ(graph.StoreForComparison(), 1);
  EXPECT_EQ(s.engine.storedGraphCode, 0) << "the second press removes the comparison";
}

TEST_F(ResultsWindowGraph, CodesWithoutAStoreOrUnmetConditionsChangeNothing) {
  for (int code : {21, 45, 5}) {
    s.engine.graphCode = code;
    s.engine.resultState = 3;
    // A value the store would not write, so the check also catches a refusal that resets the
    // stored code to 0.
    s.engine.storedGraphCode = -1;
    EXPECT_EQ(graph.StoreForComparison(), 0) << code;
    EXPECT_EQ(s.engine.storedGraphCode, -1) << code;
  }
  // Hourly gains can be stored when there are results, as the test above shows, so the refusal
  // here comes from the result state alone.
  s.engine.graphCode = kGraphHourlyGains;
  s.engine.resultState = 0;  // no results
  EXPECT_EQ(graph.StoreForComparison(), 0);
}

// The monthly loads do not come from the graph block but from the selected zone. Storing puts them
// into row 0 of the block, heating in columns 0 to 11 and cooling in 12 to 23.
TEST_F(ResultsWindowGraph, MonthlyStoreKeepsTheSelectedZonesLoadsAndWhetherTheyWereDiscomfort) {
  ZoneData& z = s.model.zones[zone];
  for (int m = 0; m < 12; ++m) z.heating[m] = float(m + 1), z.cooling[m] = float(100 + m);
  z.flags |= kZoneDiscomfort;
  s.engine.graphCode = kGraphMonthlyLoads;
  s.engine.resultState = 1;
  s.engine.selectedZone = zone;
  ASSERT_EQ(graph.StoreForComparison(), 1);
  // The flag is kept as its bit value, not as 1. It has to be stored with the numbers because the
  // same two arrays hold either loads or discomfort, depending on the zone.
  EXPECT_EQ(s.engine.storedDiscomfort, kZoneDiscomfort);
  EXPECT_EQ(s.engine.graph->rows[0][0], 1.0f);
  // Column 12 + 11 is December's cooling: 100 + 11 = 111.
  EXPECT_EQ(s.engine.graph->rows[0][12 + 11], 111.0f);
}

TEST_F(ResultsWindowGraph, ScaleAnswersAreExpressionsAndOnlyPositiveOnesCount) {
  s.engine.graphCode = kGraphHourlyGains;
  ExpressionEvaluator ev;
  EXPECT_EQ(graph.SetScaleMaximum(ev.EvaluateText("2*PI")), 1);
  EXPECT_NEAR(s.engine.graphMaximum, 6.283f, 1e-3f);
  EXPECT_EQ(s.engine.scaleLock, 1);
  // The accepted answer set the lock. It is cleared so that a refused answer that locked the scale
  // would be noticed.
  s.engine.scaleLock = 0;
  for (const char* answer : {"0", "-5", "abc", "1/0"}) {
    // A new evaluator for each answer, so that the error asked for below belongs to this text and
    // not to an earlier one.
    ExpressionEvaluator e;
    const double v = e.EvaluateText(answer);
    // An expression that fails is passed on as 0, which is refused like a typed 0. A refused
    // answer leaves the maximum at 2 x PI, about 6.283, and the lock off.
    EXPECT_EQ(graph.SetScaleMaximum(e.GetError() ? 0.0 : v), 0) << answer;
    EXPECT_NEAR(s.engine.graphMaximum, 6.283f, 1e-3f) << answer;
    EXPECT_EQ(s.engine.scaleLock, 0) << answer;
  }
}

// The pages share one graph block in the engine, so a page must keep its results before another
// page clears the block. The check on row 3 hour 17 works only if the kept results hold their own
// copy of the rows.
TEST_F(ResultsWindowGraph, APageShownAfterAnotherGetsItsOwnResultsAndComparisonBack) {
  GraphData& g = *s.engine.graph;
  for (int h = 0; h < 24; ++h) g.rows[3][h] = float(h);
  s.engine.graphCode = kGraphHourlyGains;
  s.engine.resultState = 1;
  s.engine.storedGraphCode = kGraphHourlyGains;
  graph.form.hint = "Office";
  PageResults thermal;
  KeepPageResults(s.engine, graph.form, thermal);
  // The costs page takes the block and clears it for its own results.
  g.Clear();
  s.engine.graphCode = kGraphCosts;
  s.engine.storedGraphCode = 0;
  ASSERT_TRUE(RestorePageResults(s.engine, graph.form, thermal));
  EXPECT_EQ(s.engine.graphCode, kGraphHourlyGains);
  EXPECT_EQ(s.engine.storedGraphCode, kGraphHourlyGains);
  EXPECT_EQ(g.rows[3][17], 17.0f);
  EXPECT_EQ(graph.form.hint, "Office");
  // Results that were never kept cannot be restored, and the answer false tells the caller so.
  PageResults none;
  EXPECT_FALSE(RestorePageResults(s.engine, graph.form, none));
}

// --- Thermal tables.

class ThermalPageTables : public ResultsWindowGraph {
 protected:
  // Sets the graph code and a result state of 1, then builds the table from whatever the test
  // wrote into the zone or the graph block; no calculation runs. The caller must choose the
  // selected zone first, since the zone text follows from it.
  std::vector<std::string> Tables(int code) {
    s.engine.graphCode = code;
    s.engine.resultState = 1;
    ThermalTableInput in;
    in.zoneText = s.engine.selectedZone > 0 ? "Office" : "All Visible Thermal Zones";
    in.typeText = "Hourly Temperature Profile";
    in.hint = "Office";
    return ThermalTables(s.engine, s.sun, in);
  }
  // Compares the whole line, tabs and padding included, so the expected texts below also fix the
  // column widths.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(ThermalPageTables, AllZonesHourlyTableShowsTheOutsideSummaryAndAsksForAZone) {
  s.SetConstantClimate(10.0f);
  s.engine.selectedZone = 0;
  const std::vector<std::string> lines = Tables(kGraphTemperatures);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string("HOURLY TEMPERATURES - ") + s.sun.GetDateText(1, 0, 0, 1) + " (1)");
  EXPECT_EQ(lines[2], "All Visible Thermal Zones");
  EXPECT_EQ(lines.back(), "Select a zone to display internal temperatures.");
  EXPECT_TRUE(Has(lines, "Total Conductance:\t0.0 W/K"));
}

// Zone 0 holds the sums over every shown thermal zone: its monthly table
// is named as the zone box names it, never as the outside.
TEST_F(ThermalPageTables, TheAllZonesMonthlyTableIsNamedAsTheZoneBoxNamesItNotTheOutside) {
  s.engine.selectedZone = 0;
  const std::vector<std::string> lines = Tables(kGraphMonthlyLoads);
  EXPECT_TRUE(Has(lines, "Zone: All Visible Thermal Zones"));
  // The name must not appear anywhere in the table, so each line is searched and not just the zone
  // line.
  for (const std::string& line : lines) EXPECT_EQ(line.find("Outside"), std::string::npos) << line;
  s.engine.selectedZone = zone;
  EXPECT_TRUE(Has(Tables(kGraphMonthlyLoads), "Zone: Office"));
}

TEST_F(ThermalPageTables, HourlyTemperaturesOfTheSelectedZoneLineByLine) {
  s.SetConstantClimate(10.0f);
  s.engine.selectedZone = zone;
  // Half a degree an hour makes each hour different. Hour 5 is 20 + 2.5 = 22.5 inside, which is
  // 12.5 above the constant 10 outside; hour 23 is 31.5, a difference of 21.5.
  for (int h = 0; h < 24; ++h) s.model.zones[zone].temperature[h] = 20.0f + 0.5f * float(h);
  const std::vector<std::string> lines = Tables(kGraphTemperatures);
  EXPECT_TRUE(Has(lines, "Zone: Office"));
  EXPECT_TRUE(Has(lines, "HOUR   \t INSIDE\tOUTSIDE\tTEMP.DIF"));
  EXPECT_TRUE(Has(lines, "05\t  22.5\t  10.0\t  [ 12.5]"));
  EXPECT_EQ(lines.back(), "23\t  31.5\t  10.0\t  [ 21.5]");
}

// Seven gain rows become six columns, because rows 1 and 2 are added into the second one. With
// rows of 10, 20 up to 70 that column shows 20 + 30 = 50, and the others show their row unchanged.
TEST_F(ThermalPageTables, HourlyGainsAddFabricAndTotalEachColumn) {
  s.engine.selectedZone = zone;
  GraphData& g = *s.engine.graph;
  for (int h = 0; h < 24; ++h)
    for (int r = 0; r < 7; ++r) g.rows[r][h] = float(r + 1) * 10.0f;
  const std::vector<std::string> lines = Tables(kGraphHourlyGains);
  EXPECT_EQ(lines[1], "Zone: Office");
  EXPECT_TRUE(Has(lines, "07\t     10\t     50\t     40\t     50\t     60\t     70"));
  // The total runs over 24 equal hours: 24 x 10 = 240 for the first column and 24 x 50 = 1200 for
  // the second.
  EXPECT_EQ(lines.back(), "TOTAL\t    240\t   1200\t    960\t   1200\t   1440\t   1680");
}

TEST_F(ThermalPageTables, MonthlyLoadsInKilowattHoursWithPeaksAndPerSquareMetre) {
  ZoneData& z = s.model.zones[zone];
  z.systemType = kSystemFullAirConditioning;
  z.values[kValueFloorArea] = 20.0f;
  z.values[3] = 0.0f;  // an efficiency of 0 is raised to 0.01 when shown
  z.values[kValuePeakHeating] = 2345.0f;
  z.peakHeatingHour = 7;
  z.peakHeatingDay = 14;
  // The zone holds watt hours and the table shows kilowatt hours. March is month 2, so 2000 Wh
  // reads 2.00; the year is 1000 x (0 + 1 + ... + 11) = 66.00 for heating and 12 x 0.5 = 6.00 for
  // cooling.
  for (int m = 0; m < 12; ++m) z.heating[m] = 1000.0f * float(m), z.cooling[m] = 500.0f;
  s.engine.selectedZone = zone;
  const std::vector<std::string> lines = Tables(kGraphMonthlyLoads);
  EXPECT_EQ(lines[0], "MONTHLY HEATING/COOLING LOADS");
  EXPECT_TRUE(Has(lines, std::string("Max Heating: 2.35 kW  at 07:00 on ") + s.sun.GetDateText(14, 0, 0, 0)));
  // The peak cooling was left at zero, and the table then prints a fixed text in place of an hour
  // and a date.
  EXPECT_TRUE(Has(lines, "Max Cooling: 0.00kW - No Cooling."));
  EXPECT_TRUE(Has(lines, "Mar\t          2.00\t          0.50"));
  EXPECT_TRUE(Has(lines, "TOTAL\t         66.00\t          6.00"));
  // The year's totals divided by the floor area of 20: 66 / 20 = 3.30 and 6 / 20 = 0.30.
  EXPECT_TRUE(Has(lines, "PER M\xb2\t          3.30\t          0.30"));
  EXPECT_EQ(lines.back(), "Floor Area: 20.00 m\xb2");
  // Building the table writes to the model: the raised efficiency is stored in the zone, so it is
  // still there after the table is shown.
  EXPECT_FLOAT_EQ(z.values[3], 0.01f);
}

// In a discomfort zone the heating and cooling arrays hold discomfort values, and the options
// choose title, unit and decimals. A third column adds the two.
TEST_F(ThermalPageTables, DiscomfortTitlesUnitsAndDecimalsFollowTheCountChosen) {
  ZoneData& z = s.model.zones[zone];
  z.flags |= kZoneDiscomfort;
  for (int m = 0; m < 12; ++m) z.heating[m] = 12.345f, z.cooling[m] = 1.5f;
  s.engine.selectedZone = zone;
  s.engine.thermalOptions = kDiscomfortHours | kDiscomfortPercentage;
  std::vector<std::string> lines = Tables(kGraphMonthlyLoads);
  EXPECT_EQ(lines[0], "DISCOMFORT PERIOD");
  EXPECT_TRUE(Has(lines, "MONTH  \t         (%)\t         (%)\t         (%)"));
  EXPECT_TRUE(Has(lines, "Jan\t       12.35\t        1.50\t       13.85"));
  // The totals are printed without decimals even where the months have two: 12 x 12.345 = 148.14
  // gives 148, and 12 x 1.5 gives 18.
  EXPECT_EQ(lines.back(), "TOTAL\t         148\t          18\t         166");
  s.engine.thermalOptions = 0;
  lines = Tables(kGraphMonthlyLoads);
  EXPECT_EQ(lines[0], "DISCOMFORT DEGREE HOURS");
  EXPECT_TRUE(Has(lines, "MONTH  \t     (DegHrs)\t     (DegHrs)\t     (DegHrs)"));
  // Each column is rounded from the exact value: 12.345 gives 12, 1.5 gives 2, and their sum
  // 13.845 gives 14.
  EXPECT_TRUE(Has(lines, "Jan\t          12\t           2\t          14"));
}

TEST_F(ThermalPageTables, ANaturallyVentilatedZoneHasNoLoadTable) {
  s.model.zones[zone].systemType = kSystemNaturalVentilation;
  s.engine.selectedZone = zone;
  const std::vector<std::string> lines = Tables(kGraphMonthlyLoads);
  EXPECT_TRUE(Has(lines, "Zone is not air-conditioned or occupied."));
  EXPECT_FALSE(Has(lines, "MONTH  \t      LOAD(kWh)\t      LOAD(kWh)"));
}

// Here the zone's monthly arrays serve as 24 temperature bins of two degrees: heating[i] stands
// for 2i degrees and cooling[i] for 24 + 2i. With no hours counted the sum is taken as 1, so the
// percentages are 0.0 and not a division by zero.
TEST_F(ThermalPageTables, DistributionWithoutHoursDividesByOneAndCountsTheComfortBins) {
  ZoneData& z = s.model.zones[zone];
  z.values[kValueComfortLower] = 18.0f;
  z.values[kValueComfortUpper] = 22.0f;
  s.engine.selectedZone = zone;
  std::vector<std::string> lines = Tables(kGraphDistribution);
  EXPECT_TRUE(Has(lines, "In Comfort: 0hrs (0.0%)"));
  // The literal is split after the degree sign because C is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  EXPECT_TRUE(Has(lines, "10\xb0" "C\t      0\t    0.0%"));
  z.heating[9] = 30.0f;   // 18 degrees
  z.cooling[0] = 50.0f;   // 24 degrees: outside the band
  z.cooling[11] = 20.0f;  // 46 degrees
  lines = Tables(kGraphDistribution);
  // 30 + 50 + 20 hours make 100 in all. Only the bin at 18 degrees lies in the band from 18 to 22,
  // whose lower edge counts as comfort, so 30 hours are 30.0%.
  EXPECT_TRUE(Has(lines, "In Comfort: 30hrs (30.0%)"));
  EXPECT_EQ(lines.back(), "COMFORT\t     30\t   30.0%");
}

TEST_F(ThermalPageTables, GainProfilesListTwelveMonthsByHour) {
  s.engine.selectedZone = zone;
  // For this graph the block's first index is the month and the second the hour. The table turns
  // that round: one line for an hour, with twelve months across.
  for (int m = 0; m < 12; ++m) s.engine.graph->rows[m][10] = float(m * 10);
  const std::vector<std::string> lines = Tables(7);
  EXPECT_EQ(lines[0], "ANNUAL LOADS TABLE");
  EXPECT_TRUE(Has(lines, "10\t      0\t     10\t     20\t     30\t     40\t     50\t     60\t     70\t     80\t     90\t"
                         "    100\t    110 "));
  s.engine.gainsDisplay = 1;
  EXPECT_EQ(Tables(7)[0], "ADMITTANCE FACTOR TABLE");
}

// --- Solar exposure page.

class SolarExposurePage : public ::testing::Test {
 protected:
  // A box room with its roof selected, under the sample weather. Overshadowing is off so that the
  // results can be checked with a simple formula; the test that needs shading turns it on again.
  void SetUp() override {
    zone = s.AddThermalZone("Room");
    first = s.AddBoxRoom(zone, 0, 0, 1000);
    ASSERT_TRUE(s.LoadSampleWeather());
    s.model.options2 &= ~kOpt2Overshadowing;
    ASSERT_EQ(s.Adjacencies(), 1);
    Select({first + 1});  // the roof
  }
  // Makes exactly these objects the selection. The states and the count must agree, so both are
  // reset first; the last object listed becomes the current one.
  void Select(std::initializer_list<int> objects) {
    for (int k = 0; k < s.model.GetObjectCount(); ++k) s.model.objects[k].state = 0;
    s.model.selectedCount = 0;
    for (int k : objects) {
      s.model.objects[k].state = kSelected;
      ++s.model.selectedCount;
      s.model.currentObject = k;
    }
  }
  // Runs the page without ground reflection. The warning marker and the collected warnings belong
  // to the fixture, so they last over several runs, as a test of repeated warnings needs.
  SolarPageResult Run(int period, int kind = 0) {
    SolarPageInput in;
    in.period = period;
    in.displayKind = kind;
    in.groundReflection = false;
    in.locationTitle = "Site";
    in.warningMarker = &marker;
    in.confirm = [this](const std::string& text) {
      warnings.push_back(text);
      return confirm;
    };
    return RunSolarExposurePage(s.engine, s.sun, in);
  }
  // Reads the number after the given count of tabs, column 0 being the start of the line. The line
  // must have that many tabs. The conversion stops at the next tab by itself.
  static double Column(const std::string& line, int column) {
    std::size_t at = 0;
    for (int c = 0; c < column; ++c) at = line.find('\t', at) + 1;
    return std::atof(line.c_str() + at);
  }
  ThermalScene s;
  int zone = 0, first = 0;
  bool marker = false, confirm = true;
  std::vector<std::string> warnings;
};

TEST_F(SolarExposurePage, AHorizontalRoofReceivesDirectTimesSinAltitudePlusDiffuse) {
  s.engine.SetGraphDay(171);
  const SolarPageResult r = Run(0);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(s.engine.graphCode, kGraphSolarDay);
  EXPECT_EQ(r.hint, "Object " + std::to_string(first + 1));
  int checked = 0;
  for (int h = 0; h < 24; ++h) {
    SunPositionClass sun;
    // The sun class counts days from 1 while the climate and the graph day count from 0, so day
    // 171 there is day 172 here.
    sun.CopyFrom(s.sun, 172);
    sun.SetHour(float(h) + 0.5f);  // the middle of the climate's hour
    const float direct = s.climate->data.GetDirectRadiation(171, h);
    const float diffuse = s.climate->data.GetDiffuseRadiation(171, h);
    // Leaves out night hours and a sun within 0.05 radians, about three degrees, of the horizon,
    // where small differences in angle weigh heavily.
    if (sun.altitude <= 0.05f || direct + diffuse <= 0.0f) continue;
    const float want = direct * std::sin(sun.altitude) + diffuse;
    EXPECT_NEAR(s.engine.solar.received[h], want, 0.01f * want + 1.0f) << h;
    ++checked;
  }
  // Without this the test would also pass if no hour got as far as the comparison.
  EXPECT_GT(checked, 8);
}

TEST_F(SolarExposurePage, TotalMonthlyTotalsRowIsTheSumOfTheTwelveRows) {
  const SolarPageResult r = Run(2);
  ASSERT_TRUE(r.written);
  ASSERT_FALSE(r.aborted);
  double sums[3] = {};
  int months = 0;
  for (const std::string& line : r.lines) {
    // Month rows are recognised by the colon after a three letter name.
    if (line.size() > 4 && line[3] == ':') {
      ++months;
      sums[0] += Column(line, 1), sums[1] += Column(line, 3), sums[2] += Column(line, 4);
    }
  }
  EXPECT_EQ(months, 12);
  const std::string& totals = r.lines.back();
  ASSERT_EQ(totals.rfind("TOTALS\t", 0), 0u) << totals;
  // A printed value is off by at most 0.05, so twelve rows and the total itself can add up to
  // 0.65; the tolerance is 0.72.
  EXPECT_NEAR(Column(totals, 1), sums[0], 0.06 * 12);  // rows are rounded to 0.1
  EXPECT_NEAR(Column(totals, 3), sums[1], 0.06 * 12);
  EXPECT_NEAR(Column(totals, 4), sums[2], 0.06 * 12);
  EXPECT_GT(Column(totals, 4), 500.0) << "kWh/m2 a year on a roof at 45 degrees";
  EXPECT_EQ(r.hint, "RECEIVED SOLAR RADIATION - Single Day");
}

TEST_F(SolarExposurePage, FullHourlyStoresTheFirstAndLastDayOfTheYear) {
  int columns = 0;
  SolarPageInput in;
  in.period = 3;
  in.groundReflection = false;
  // The day callback is called once for each day of the year, which the count of 365 checks. It is
  // not set by the fixture's Run, so the input is built here.
  in.dayDone = [&](int, const SolarExposureResult&) { ++columns; };
  const SolarPageResult r = RunSolarExposurePage(s.engine, s.sun, in);
  ASSERT_TRUE(r.written);
  EXPECT_EQ(s.engine.resultState, 3);
  EXPECT_EQ(columns, 365);
  // These sums hide the fixture's object number of the same name within this test.
  float first = 0, last = 0;
  for (int h = 0; h < 24; ++h) first += s.engine.graph->rows[0][h], last += s.engine.graph->rows[364][h];
  EXPECT_GT(first, 0.0f);
  EXPECT_GT(last, 0.0f);
}

TEST_F(SolarExposurePage, FullHourlyOnAllCoresGivesTheSerialNumbersWithOvershadowing) {
  // Panels to the south shade the south wall at low sun.
  for (int i = 0; i < 12; ++i)
    raytest::AddRectangle(s.model, 0, kWall, 2, -3000.0f - 700.0f * float(i % 3), -2000.0f + 1500.0f * float(i / 3), 0.0f,
                          -1000.0f + 1500.0f * float(i / 3), 2500.0f);
  s.model.options2 |= kOpt2Overshadowing;
  s.engine.OvershadowingPrecision() = 0.25f;
  Select({first + 2});
  s.engine.links.parallel = false;
  ASSERT_TRUE(Run(3).written);
  // A copy, since the second run writes into the same block.
  const GraphData serial = *s.engine.graph;
  s.engine.links.parallel = true;
  ASSERT_TRUE(Run(3).written);
  int sunlitHours = 0;
  for (int d = 0; d < kDaysInYear; ++d)
    for (int h = 0; h < kHoursInDay; ++h) {
      // Exact equality is meant: sharing the days among threads must not change a single value,
      // not even by rounding.
      ASSERT_EQ(s.engine.graph->rows[d][h], serial.rows[d][h]) << d << " " << h;
      // Counts hours with strong direct sun and received radiation, so that two blocks of zeros
      // cannot pass as equal.
      sunlitHours += serial.rows[d][h] > 0.0f && s.climate->data.GetDirectRadiation(d, h) > 300.0f;
    }
  EXPECT_GT(sunlitHours, 100);
}

TEST_F(SolarExposurePage, FullHourlyHandsTheDaysOverInOrderAndEscEndsItWithoutTotals) {
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "all cores" : "one core");
    s.engine.links.parallel = parallel;
    std::vector<int> days;
    int escapeAt = 0;  // 0: never
    // Esc counts as pressed once the given number of days has been handed over, which ties the
    // stop to the progress of the callback and not to time. The function refers to locals of this
    // pass, and the next pass replaces it.
    s.feedback.escape = [&] { return escapeAt > 0 && int(days.size()) >= escapeAt; };
    SolarPageInput in;
    in.period = 3;
    in.groundReflection = false;
    in.dayDone = [&](int day, const SolarExposureResult&) { days.push_back(day); };
    SolarPageResult r = RunSolarExposurePage(s.engine, s.sun, in);
    ASSERT_FALSE(r.aborted);
    ASSERT_EQ(days.size(), 365u);
    for (int d = 0; d < 365; ++d) ASSERT_EQ(days[std::size_t(d)], d);
    EXPECT_EQ(r.lines.back().rfind("TOTALS", 0), 0u) << r.lines.back();
    // Esc while the columns are drawn: the run ends there, no totals.
    days.clear();
    escapeAt = 100;
    r = RunSolarExposurePage(s.engine, s.sun, in);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.statusDetail, "Calculation aborted by user!");
    // The stop need not fall exactly on day 100, as a few more days may be handed over before the
    // key is looked at. Those that were must still run from 0 without a gap.
    EXPECT_GE(days.size(), 100u);
    EXPECT_LT(days.size(), 365u);
    for (std::size_t d = 0; d < days.size(); ++d) ASSERT_EQ(days[d], int(d));
    EXPECT_NE(r.lines.back().rfind("TOTALS", 0), 0u) << r.lines.back();
  }
}

TEST_F(SolarExposurePage, EscInTheSixthMonthLeavesFiveMonthRowsAndNoTotals) {
  int polls = 0;
  // January to May have 151 days. Polled once a day, the key is seen at poll 162, which falls in
  // June, so the unfinished month must not get a row.
  s.feedback.escape = [&polls] { return ++polls > 31 + 28 + 31 + 30 + 31 + 10; };
  const SolarPageResult r = Run(2);
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(r.statusDetail, "Calculation aborted by user!");
  int months = 0;
  for (const std::string& line : r.lines) months += line.size() > 4 && line[3] == ':';
  EXPECT_EQ(months, 5);
  EXPECT_NE(r.lines.back().rfind("TOTALS", 0), 0u);
}

TEST_F(SolarExposurePage, HoursWithoutARowShowNoRadiationOfAnEarlierObject) {
  // Stands for the results of an earlier object. Any hour the new run does not fill would still
  // show 999 or 0.5.
  for (int h = 0; h < 24; ++h) s.engine.solar.received[h] = 999.0f, s.engine.solar.shading[h] = 0.5f;
  s.engine.SetGraphDay(0);
  Select({first + 1, first + 2});
  ASSERT_TRUE(Run(0).written);
  EXPECT_EQ(s.engine.solar.received[0], 0.0f);
  EXPECT_EQ(s.engine.solar.received[23], 0.0f);
  // Before sunrise the beam is wholly shaded: the calculation's 1.0, not
  // the earlier object's 0.5.
  EXPECT_EQ(s.engine.solar.shading[2], 1.0f);
}

TEST_F(SolarExposurePage, ObjectsWithoutExposedAreaAreWarnedAboutOnceAndCancelChangesNothing) {
  s.model.objects[first].exposed = 0.0f;  // the floor
  Select({first});
  s.model.options2 |= kOpt2BothSides;
  confirm = false;
  // A known graph code, which shows that a cancelled run leaves the graph as it was.
  s.engine.graphCode = 1;
  const SolarPageResult cancelled = Run(0);
  EXPECT_TRUE(cancelled.cancelled);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], kNoExposureWarning);
  EXPECT_EQ(s.engine.graphCode, 1);
  EXPECT_TRUE(s.model.options2 & kOpt2BothSides) << "given back on every way out";
  // The cancelled run did not set the marker, so the next run asks again. Once that is confirmed
  // the marker is set and the third run stays silent, which makes two warnings in all.
  confirm = true;
  Run(0);
  Run(0);
  EXPECT_EQ(warnings.size(), 2u) << "asked once more, then not while the marker is set";
  EXPECT_TRUE(marker);
}

// --- Resource consumption page.

class ResourcePage : public ::testing::Test {
 protected:
  // One lamp of 1000 W, switched on from 8 to 18 without a schedule. For a light the admittance
  // property holds the power. The element is added at the end of the library, so its index is the
  // count less one.
  void SetUp() override {
    zone = s.AddThermalZone("Room");
    ElementRecord lamp = MakeElement(kElementLight, "Lamp1000", {{ElementProp::kAdmittance, 1000.0f}});
    lamp.costMeasure = 2;  // counted by item
    s.elements->AddElement(lamp, 0);
    lampElement = s.elements->GetCount() - 1;
    light = raytest::AddObjectWithNodes(s.model, zone, kLight, 0, {{1000, 1000, 2000}}, lampElement);
    s.model.objects[light].startTime = 8;
    s.model.objects[light].stopTime = 18;
    s.model.objects[light].schedule = -1;
  }
  // Days count from 0, and a start after the end runs over the turn of the year. The final -1 says
  // that no stored comparison has to be kept.
  ResourceResult Run(int kind, int from, int to, bool cumulative = false) {
    s.engine.startDay = from;
    s.engine.endDay = to;
    ResourceInput in;
    in.kind = kind;
    in.cumulative = cumulative;
    in.modelName = "test.olx";
    return RunResourceConsumption(s.engine, s.sun, in, -1);
  }
  ThermalScene s;
  int zone = 0, lampElement = 0, light = 0;
};

TEST_F(ResourcePage, AThousandWattLightFromEightToEighteenUsesTenKilowattHoursADay) {
  s.engine.electricityBaseRate = 0.071f;
  const ResourceResult r = Run(kResourceElectricity, 0, 0);
  ASSERT_TRUE(r.ran);
  // The stop hour itself is not counted: hours 8 to 17 are ten hours.
  for (int h = 0; h < 24; ++h) EXPECT_EQ(s.engine.graph->rows[0][h], h >= 8 && h < 18 ? 1000.0f : 0.0f) << h;
  // No base-cost schedule: no scheduled cost; flat rate 10 kWh x 0.071.
  EXPECT_EQ(r.lines.back(), "Jan\t          10.0\t          0.00\t          0.71");
  EXPECT_EQ(s.engine.graphCode, kGraphResources);
  EXPECT_EQ(s.engine.resultState, 1);
}

TEST_F(ResourcePage, APeriodOverTheYearEndCoversSixtyTwoDaysAndLeavesTheEngineDays) {
  const ResourceResult r = Run(kResourceElectricity, 334, 30, true);  // 1st December to 31st January
  ASSERT_TRUE(r.ran);
  std::vector<std::string> months;
  for (const std::string& line : r.lines)
    if (line.size() > 3 && line[3] == '\t') months.push_back(line.substr(0, 3));
  EXPECT_EQ(months, (std::vector<std::string>{"Dec", "Jan"}));
  // 62 days x 10 kWh = 620 kWh, and 620 x 0.071 = 44.02 at the rate the engine starts with.
  EXPECT_EQ(r.lines.back(), "TOTAL\t         620.0\t          0.00\t         44.02");
  EXPECT_EQ(s.engine.endDay, 30) << "the period's end stays a day of the year";
  // Cumulative through the year end: 31 January holds all 62 days.
  EXPECT_FLOAT_EQ(s.engine.graph->rows[30][23], 62.0f * 10000.0f);
}

TEST_F(ResourcePage, ACumulativePeriodStartingOnTheFirstDayKeepsThatDaysValues) {
  ASSERT_TRUE(Run(kResourceDailyEnergy, 0, 2, true).ran);
  // The lamp is off at hour 3, so this slot holds the whole day's use and not that of an hour. The
  // running sum goes 10000, 20000, 30000 over the three days.
  EXPECT_FLOAT_EQ(s.engine.graph->rows[0][3], 10000.0f);
  EXPECT_FLOAT_EQ(s.engine.graph->rows[2][3], 30000.0f);
}

TEST_F(ResourcePage, TheAxisIsRoundedUpFromTheLargestValue) {
  struct Case {
    // A maximum of 3456 goes up to 4000 and 850 to 1000, while no use at all still gives an axis
    // of 10, so the graph keeps a height.
    float power, axis;
  } cases[] = {{3456.0f, 4000.0f}, {0.0f, 10.0f}, {0.5f, 2.0f}, {850.0f, 1000.0f}};
  for (const Case& c : cases) {
    // The light refers to its element by index, so a new power in the library is enough to change
    // the next run.
    s.elements->SetElementProperty(lampElement, ElementProp::kAdmittance, c.power);
    s.engine.scaleLock = 0;
    ASSERT_TRUE(Run(kResourceElectricity, 10, 10).ran);
    EXPECT_FLOAT_EQ(s.engine.graphMaximum, c.axis) << c.power;
  }
}

TEST_F(ResourcePage, AStoredLoadMatchingComparisonKeepsItsSlotsThroughTheNextRunOfItsKind) {
  ResultsGraph graph(s.engine);
  ASSERT_TRUE(Run(kResourceLoadMatching, 0, 30).ran);
  // The store takes the kind from the form, so it must be the kind that was just run.
  graph.form.displayKind = kResourceLoadMatching;
  ASSERT_EQ(graph.StoreForComparison(), 1);
  EXPECT_EQ(graph.form.resourceStoredKind, kResourceLoadMatching);
  EXPECT_FLOAT_EQ(s.engine.graph->rows[5][2], 10000.0f) << "the day's use kept in slot 2";
  // A brighter lamp: the new run writes slots 0 and 1, the comparison stays.
  s.elements->SetElementProperty(lampElement, ElementProp::kAdmittance, 2000.0f);
  s.engine.startDay = 0, s.engine.endDay = 30;
  ResourceInput in;
  in.kind = kResourceLoadMatching;
  // Called directly and not through Run, because the stored kind must be passed: that is how the
  // calculation knows whether the kept slots may stay.
  ASSERT_TRUE(RunResourceConsumption(s.engine, s.sun, in, graph.form.resourceStoredKind).ran);
  EXPECT_FLOAT_EQ(s.engine.graph->rows[5][0], 20000.0f);
  EXPECT_FLOAT_EQ(s.engine.graph->rows[5][2], 10000.0f);
  EXPECT_EQ(s.engine.storedGraphCode, kGraphResources);
  // A run of another kind overwrites those slots: the comparison goes.
  in.kind = kResourceDailyEnergy;
  ASSERT_TRUE(RunResourceConsumption(s.engine, s.sun, in, graph.form.resourceStoredKind).ran);
  EXPECT_EQ(s.engine.storedGraphCode, 0);
}

TEST_F(ResourcePage, EscEndsTheRunWithoutTotals) {
  int polls = 0;
  // The fourth poll ends a run of a whole year. As the run is cumulative, day 100 at noon would
  // hold a large sum if it had been calculated.
  s.feedback.escape = [&polls] { return ++polls > 3; };
  const ResourceResult r = Run(kResourceElectricity, 0, 364, true);
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(r.statusDetail, "Calculation aborted by user!");
  EXPECT_NE(r.lines.back().rfind("TOTAL", 0), 0u);
  EXPECT_EQ(s.engine.graph->rows[100][12], 0.0f) << "days after the stop are not calculated";
}

// --- Material costs page.

class CostsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    zone = s.AddThermalZone("Room");
    ElementRecord lamp = MakeElement(kElementLight, "Pendant", {{ElementProp::kCost, 50.0f}});
    lamp.costMeasure = 2;
    s.elements->AddElement(lamp, 0);
    const int element = s.elements->GetCount() - 1;
    for (int i = 0; i < 3; ++i) raytest::AddObjectWithNodes(s.model, zone, kLight, 0, {{1000.0f * i, 0, 2000}}, element);
    // The tables and slices below read what this calculation leaves in the library, so it must
    // come after the lights are placed. Three lights at 50 make 150.
    ASSERT_EQ(s.engine.CalcMaterialCosts(-1), 1);
  }
  ThermalScene s;
  int zone = 0;
};

TEST_F(CostsPage, LightsCountedByItemAreListedAndGetTheirSlice) {
  CostTableInput in;
  in.modelPath = "m.olx";
  in.dateText = "now";
  const std::vector<std::string> lines = CostTable(s.engine, s.elements.get(), in);
  EXPECT_EQ(lines[0], "Fabric Costs - All Components");
  const std::string type = LibraryClass::GetTypeName(kLight);
  char want[128];
  // Holds just the name and cost columns and is compared with the start of each line, so the
  // columns that follow do not matter.
  std::snprintf(want, sizeof want, "%-15s\t%15.2f", type.c_str(), 150.0);
  bool listed = false;
  for (const std::string& l : lines) listed = listed || l.rfind(want, 0) == 0;
  EXPECT_TRUE(listed) << "the lights are in the table as in its total";
  // The first 30 characters are the label of 14, a tab and the amount in 15 places.
  EXPECT_EQ(lines.back().substr(0, 30), "TOTAL         \t         150.00");
  const std::vector<CostSlice> slices = CostSlices(s.engine, s.elements.get(), 0, 0);
  // Kinds without cost get no slice, so the lights are the only one.
  ASSERT_EQ(slices.size(), 1u);
  EXPECT_FLOAT_EQ(slices[0].value, 150.0f);
}

TEST_F(CostsPage, AComponentWithoutValuesShowsItsHeadingAndAZeroTotal) {
  CostTableInput in;
  in.component = 4;  // walls
  const std::vector<std::string> lines = CostTable(s.engine, s.elements.get(), in);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], "MATERIAL                               \t  TOTAL COST($)\tPERCENT");
  // With no material rows between them, the two rules around the table body follow each other
  // directly. The total still shows 100.0 per cent of nothing.
  EXPECT_EQ(lines[5], lines[6]);
  EXPECT_EQ(lines[7], "TOTAL                                  \t           0.00\t  100.0");
}

TEST_F(CostsPage, TheFullListCutsLongNamesAndTotalsEveryColumn) {
  ElementRecord e = MakeElement(kElementWall, "A_wall_name_of_thirty_one_chars", {{ElementProp::kCost, 2.0f}});
  s.elements->AddElement(e, 0);
  const int el = s.elements->GetCount() - 1;
  // The quantity is written by hand, as no object uses this wall. It costs 10 x 2 = 20, which with
  // the three lights at 150 gives the total of 170.
  s.elements->SetElementProperty(el, ElementProp::kTally3, 10.0f);
  const std::vector<std::string> lines = FullMaterialList(s.engine, *s.elements, {});
  bool cut = false;
  // A name of 31 characters is cut to 27 and three dots, 30 in all.
  for (const std::string& l : lines) cut = cut || l.rfind("A_wall_name_of_thirty_one_c...", 0) == 0;
  EXPECT_TRUE(cut);
  EXPECT_NE(lines.back().find("\t         170.00\t"), std::string::npos) << lines.back();
}

}  // namespace
