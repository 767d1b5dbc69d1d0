// The comfort model and the calculations over the result buffer: the worked
// values, the running mean against a plain 720-hour mean, discomfort hours
// and degree hours, monthly loads, the temperature distribution's bins, the
// month-by-hour sums, the automatic extent, the day search and the snapshot.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/results/results_graphs.h"
#include "tools/results/tests/support/sample_results.h"
#include "tools/results/thermal_results.h"

using namespace heatlens;

namespace {

// A buffer of `columns` columns where every value v of column c reads fill(c, d, h, v).
template <class F>
void Fill(ThermalResultsClass& r, int columns, F fill) {
  ASSERT_EQ(r.Allocate(columns), 1);
  ResultBuffer b;
  b.Allocate(columns);
  for (int c = 0; c < columns; ++c)
    for (int d = 0; d < kDays; ++d)
      for (int h = 0; h < kHours; ++h)
        for (int v = 0; v < kValues; ++v) b.Set(c, d, h, v, fill(c, d, h, v));
  r.Adopt(std::move(b));
}

// The sample year's buffer through the block-file reader.
void LoadSample(ThermalResultsClass& r, int zones) {
  BlockFileLoad load = ReadBlockFile(heatlens::testing::WriteSample("sample.blk", heatlens::testing::SampleBlockFile(zones)));
  ASSERT_TRUE(load.ok) << load.message;
  r.Adopt(std::move(load.buffer));
}

}  // namespace

TEST(ThermalResultsComfort, NeutralTemperaturesOfTheFiveModels) {
  // Free-running (Humphreys 1978, as the thermal engine): 11.9 + 0.534 x 22 = 23.648, 11.9 + 0.534 x 30 = 27.92.
  const struct {
    int mode;
    float t, tn;
  } cases[] = {{kNoComfort, 22, 24.42f},          {kThermalNeutrality, 22, 24.42f}, {kAdaptiveFreeRunning, 22, 23.648f},
               {kAdaptiveConditioned, 22, 23.9f}, {kAdaptiveAverage, 22, 24.2f},    {kThermalNeutrality, 0, 17.6f},
               {kAdaptiveFreeRunning, 30, 27.92f}, {kAdaptiveConditioned, 30, 26.1325f}, {kAdaptiveAverage, 30, 27.3755f}};
  ThermalResultsClass r;
  for (const auto& c : cases) {
    r.comfortMode = c.mode;
    EXPECT_NEAR(r.GetNeutralTemperature(c.t), c.tn, 0.001f) << "mode " << c.mode << " at " << c.t;
  }
}

TEST(ThermalResultsComfort, TheDayMeanIsTheThirtyDaysAroundTheDayWrappingOverTheYearsEnd) {
  ThermalResultsClass r;
  // The outside reads its day number: days 350..364 and 0..14 around day 0.
  Fill(r, 1, [](int c, int d, int, int v) { return c == 0 && v == 0 ? float(d) : 0.0f; });
  r.comfortMode = kThermalNeutrality;
  double sum = 0;
  for (int d = -15; d < 15; ++d) sum += (d + 365) % 365;
  EXPECT_NEAR(r.GetDayNeutralTemperature(0), 0.31 * sum / 30.0 + 17.6, 1e-3);
  EXPECT_NEAR(r.GetDayNeutralTemperature(100), 0.31 * 99.5 + 17.6, 1e-3);
}

TEST(ThermalResultsCalc, AutomaticExtentsOfTheWorkedExamples) {
  const struct {
    float largest, extent;
  } cases[] = {{347, 400}, {960, 1100}, {7, 8}, {0, 10}, {1000, 2000}, {12345, 20000}, {0.4f, 1}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ThermalResultsClass::AutomaticExtent(c.largest), c.extent) << c.largest;
}

TEST(ThermalResultsCalc, MonthsOfDayIndices) {
  const int cases[][2] = {{0, 0}, {30, 0}, {31, 1}, {58, 1}, {59, 2}, {180, 5}, {333, 10}, {334, 11}, {364, 11}};
  for (const auto& c : cases) EXPECT_EQ(ThermalResultsClass::MonthOfDay(c[0]), c[1]) << c[0];
}

TEST(ThermalResultsCalc, DiscomfortHoursAndDegreeHoursAroundTheBand) {
  // Outside 10 degC all year: Tn 20.7 (thermal neutrality), band 18.95 to 22.45.
  // Space 1 sits on the band's top edge all year except day 0 (25 degC) and
  // day 31 (15 degC); space 2 is 30 degC on day 0 only.
  ThermalResultsClass r;
  Fill(r, 3, [](int c, int d, int, int v) {
    if (v != kAirTemperature) return 0.0f;
    if (c == 0) return 10.0f;
    if (c == 1) return d == 0 ? 25.0f : (d == 31 ? 15.0f : 22.45f);
    return d == 0 ? 30.0f : 20.0f;
  });
  r.comfortMode = kThermalNeutrality;
  r.CalcDiscomfort();
  EXPECT_EQ(r.graphCode, kMonthlyDiscomfort);
  EXPECT_EQ(r.series[1][0], 24.0f);       // too hot in January
  EXPECT_EQ(r.series[1][12 + 1], 24.0f);  // too cool in February
  EXPECT_EQ(r.series[1][12 + 0], 0.0f);
  EXPECT_EQ(r.series[2][0], 24.0f);
  EXPECT_EQ(r.series[0][0], 48.0f);  // all spaces: the sum, more than a day's hours
  for (int m = 2; m < 12; ++m) EXPECT_EQ(r.series[0][std::size_t(m)] + r.series[0][std::size_t(12 + m)], 0.0f);
  EXPECT_FLOAT_EQ(r.graphExtent, 60.0f);
  EXPECT_FLOAT_EQ(r.graphMinimum, -60.0f);
  r.degreeHours = 1;
  r.CalcDiscomfort();
  EXPECT_NEAR(r.series[1][0], 24 * (25 - 22.45), 0.01);
  EXPECT_NEAR(r.series[1][13], 24 * (18.95 - 15), 0.01);
  EXPECT_NEAR(r.series[0][0], 24 * (25 - 22.45) + 24 * (30 - 22.45), 0.02);
}

TEST(ThermalResultsCalc, TheRunningMeanCountsAsAPlainMeanOfTheSurroundingHours) {
  // Discomfort of the sample year against a count that sums the 720 hours
  // around each hour afresh, in double precision.
  ThermalResultsClass r;
  LoadSample(r, 2);
  r.comfortMode = kAdaptiveFreeRunning;
  r.CalcDiscomfort();
  std::array<std::array<double, 24>, 3> expected{};
  std::vector<double> outside(8760);
  for (int i = 0; i < 8760; ++i) outside[std::size_t(i)] = r.GetValue(0, i / 24, i % 24, 0);
  int nearEdge = 0;
  for (int d = 0; d < kDays; ++d)
    for (int h = 0; h < kHours; ++h) {
      double sum = 0;
      for (int k = 1; k <= 720; ++k) sum += outside[std::size_t((((d - 15) * 24 + h + k) % 8760 + 8760) % 8760)];
      const double tn = 0.534 * (sum / 720.0) + 11.9;
      for (int s = 1; s <= 2; ++s) {
        const double t = r.GetValue(s, d, h, 0);
        if (std::fabs(t - (tn + 1.75)) < 0.01 || std::fabs(t - (tn - 1.75)) < 0.01) ++nearEdge;
        const int m = ThermalResultsClass::MonthOfDay(d);
        if (t > tn + 1.75) expected[std::size_t(s)][std::size_t(m)] += 1;
        if (t < tn - 1.75) expected[std::size_t(s)][std::size_t(12 + m)] += 1;
      }
    }
  for (int s = 1; s <= 2; ++s)
    for (int c = 0; c < 24; ++c)
      EXPECT_NEAR(r.series[std::size_t(s)][std::size_t(c)], expected[std::size_t(s)][std::size_t(c)], nearEdge + 0.5)
          << "space " << s << " column " << c;
  // The heated zone is cool less often than the free-running one.
  double freeCool = 0, heatedCool = 0;
  for (int m = 0; m < 12; ++m) {
    freeCool += r.series[1][std::size_t(12 + m)];
    heatedCool += r.series[2][std::size_t(12 + m)];
  }
  EXPECT_GT(freeCool, heatedCool);
}

TEST(ThermalResultsCalc, OnlyTheOutsideLoadedLeavesZeroTablesAndAnExtentOfTen) {
  ThermalResultsClass r;
  Fill(r, 1, [](int, int, int, int) { return 5.0f; });
  for (auto calc : {&ThermalResultsClass::CalcDiscomfort, &ThermalResultsClass::CalcMonthlyLoads}) {
    (r.*calc)();
    for (const auto& row : r.series)
      for (float v : row) ASSERT_EQ(v, 0.0f);
    EXPECT_FLOAT_EQ(r.graphExtent, 10.0f);
  }
}

TEST(ThermalResultsCalc, MonthlyLoadsSplitHeatingAndCooling) {
  // Space 1 heats with 100 W in January and cools with 50 W in July;
  // space 2 heats with 10 W all year.
  ThermalResultsClass r;
  Fill(r, 3, [](int c, int d, int, int v) {
    const int m = ThermalResultsClass::MonthOfDay(d);
    if (c == 1 && m == 0 && (v == kHeatingLoad || v == kHvacLoad)) return 100.0f;
    if (c == 1 && m == 6 && v == kHvacLoad) return -50.0f;
    if (c == 2 && (v == kHeatingLoad || v == kHvacLoad)) return 10.0f;
    return 0.0f;
  });
  r.CalcMonthlyLoads();
  EXPECT_EQ(r.graphCode, kMonthlyLoads);
  EXPECT_FLOAT_EQ(r.series[1][0], 100.0f * 744);
  EXPECT_FLOAT_EQ(r.series[1][12 + 6], 50.0f * 744);  // cooling is positive
  EXPECT_FLOAT_EQ(r.series[2][1], 10.0f * 672);
  EXPECT_FLOAT_EQ(r.series[0][0], 110.0f * 744);
  EXPECT_FLOAT_EQ(r.graphExtent, ThermalResultsClass::AutomaticExtent(110.0f * 744));
  // A typed extent lasts until the next calculation of the same graph, which
  // takes the table's own largest value.
  r.extentFixed = 1;
  r.graphExtent = 500.0f;
  r.CalcMonthlyLoads();
  EXPECT_FLOAT_EQ(r.graphExtent, 110.0f * 744);
}

TEST(ThermalResultsCalc, DistributionBinsTakeTheFloorOfHalfTheTemperature) {
  const struct {
    float t;
    int bin;  // -1: outside the 24 bins
  } cases[] = {{-1.5f, 4}, {1.5f, 5}, {-2.5f, 3}, {0.0f, 5}, {1.99f, 5}, {2.0f, 6},
               {-10.0f, 0}, {-10.1f, -1}, {37.9f, 23}, {38.0f, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    ThermalResultsClass r;
    // Space 1 at the temperature and occupied; space 2 too but its internal
    // gains stay within 0.1 W; the outside (no gains) counts every hour.
    Fill(r, 3, [&](int col, int, int, int v) {
      if (v == kAirTemperature) return c.t;
      if (v == kInternalGains) return col == 1 ? 200.0f : 0.05f;
      return 0.0f;
    });
    r.CalcTemperatureDistribution();
    for (int b = 0; b < 24; ++b) {
      EXPECT_EQ(r.series[1][std::size_t(b)], b == c.bin ? 8760.0f : 0.0f) << "bin " << b;
      EXPECT_EQ(r.series[0][std::size_t(b)], b == c.bin ? 8760.0f : 0.0f) << "bin " << b;
      EXPECT_EQ(r.series[2][std::size_t(b)], 0.0f);
    }
    EXPECT_FLOAT_EQ(r.graphMinimum, 0.0f);
  }
}

TEST(ThermalResultsCalc, TheDistributionsComfortRowHoldsEveryHour) {
  ThermalResultsClass r;
  Fill(r, 2, [](int, int, int, int v) { return v == kAirTemperature ? 10.0f : 0.0f; });
  r.comfortMode = kThermalNeutrality;  // Tn 20.7: bin 15
  r.CalcTemperatureDistribution();
  EXPECT_EQ(r.series[2][15], 8760.0f);
  EXPECT_FLOAT_EQ(r.graphExtent, ThermalResultsClass::AutomaticExtent(8760.0f));
}

TEST(ThermalResultsCalc, MonthByHourSumsOfOneGainForOneOrAllSpaces) {
  ThermalResultsClass r;
  Fill(r, 3, [](int c, int, int h, int v) { return v == kSolarGains && c > 0 ? float(c * h) : 0.0f; });
  r.CalcMonthlyHourlyGains(kSolarGainsMap, 0);
  EXPECT_EQ(r.graphCode, kSolarGainsMap);
  EXPECT_FLOAT_EQ(r.series[0][10], 31.0f * 30.0f);  // (1 + 2) x 10 W over January's 31 days
  EXPECT_FLOAT_EQ(r.series[1][10], 28.0f * 30.0f);
  EXPECT_FLOAT_EQ(r.graphExtent, 31.0f * 3 * 23);
  EXPECT_FLOAT_EQ(r.graphMinimum, -r.graphExtent);
  r.CalcMonthlyHourlyGains(kSolarGainsMap, 2);
  EXPECT_FLOAT_EQ(r.series[0][10], 31.0f * 20.0f);
  // A code below the maps becomes the fabric map; equal values give an
  // extent one above the minimum.
  r.CalcMonthlyHourlyGains(2, 0);
  EXPECT_EQ(r.graphCode, kFabricGainsMap);
  EXPECT_FLOAT_EQ(r.graphExtent, 1.0f);
  EXPECT_FLOAT_EQ(r.graphMinimum, 0.0f);
}

TEST(ThermalResultsCalc, HourlyGainsOfTheSelectedDay) {
  ThermalResultsClass r;
  Fill(r, 3, [](int c, int d, int h, int v) { return c > 0 && d == 40 ? float(100 * v + h + c) : 0.0f; });
  r.selectedDay = 40;
  r.CalcHourlyGains();
  EXPECT_EQ(r.graphCode, kHourlyGains);
  EXPECT_FLOAT_EQ(r.series[0][5], (700 + 6) + (700 + 7));  // HVAC load of both spaces
  EXPECT_FLOAT_EQ(r.series[4][5], (600 + 6) + (600 + 7));  // internal
  r.selectedSpace = 2;
  r.CalcHourlyGains();
  EXPECT_FLOAT_EQ(r.series[2][5], 400 + 7);  // solar
  EXPECT_FLOAT_EQ(r.graphExtent, ThermalResultsClass::AutomaticExtent(700 + 23 + 2));
}

TEST(ThermalResultsCalc, FindDayTakesTheFirstBestDay) {
  ThermalResultsClass r;
  // Day 100 peaks at 40 in one hour; day 200 is warmest on average (30 all
  // day); day 300 peaks at -20; day 20 is coldest on average; solar and wind
  // have their own days; day 250 repeats day 200's mean (not strictly better).
  Fill(r, 1, [](int, int d, int h, int v) {
    switch (v) {
      case kAirTemperature:
        if (d == 100) return h == 12 ? 40.0f : 10.0f;
        if (d == 200 || d == 250) return 30.0f;
        if (d == 300) return h == 3 ? -20.0f : 5.0f;
        if (d == 20) return -5.0f;
        return 10.0f;
      case kSolarRadiation: return d == 150 ? 500.0f : (d == 10 ? 0.0f : 100.0f);
      case kWindSpeed: return d == 60 ? (h == 0 ? 90.0f : 1.0f) : (d == 70 ? 30.0f : (d == 80 ? 0.5f : 5.0f));
      default: return 0.0f;
    }
  });
  const int cases[][2] = {{kHottestDayPeak, 100}, {kHottestDayAverage, 200}, {kColdestDayPeak, 300},
                          {kColdestDayAverage, 20}, {kBrightestSunnyDay, 150}, {kMostOvercastDay, 10},
                          {kStrongestWindGust, 60}, {kMostWindyDay, 70}, {kLeastWindyDay, 80}, {9, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(r.FindDay(c[0]), c[1]) << "kind " << c[0];
  EXPECT_EQ(ThermalResultsClass().FindDay(kHottestDayPeak), 0);
}

TEST(ThermalResultsCalc, TheSnapshotIsStoredAndDroppedByTheSameGraph) {
  ThermalResultsClass r;
  Fill(r, 3, [](int c, int, int h, int v) { return v == kAirTemperature ? float(c * 10 + h) : 0.0f; });
  r.graphCode = kHourlyTemperatures;
  r.resultsReady = 1;
  EXPECT_EQ(r.StoreSnapshot(), 1);
  EXPECT_EQ(r.storedGraphCode, kHourlyTemperatures);
  EXPECT_EQ(r.SnapshotTemperature(2, 3), 23.0f);
  EXPECT_EQ(r.StoreSnapshot(), 1);  // pressed again: dropped
  EXPECT_EQ(r.storedGraphCode, 0);
  r.graphCode = kFabricGainsMap;  // maps keep no snapshot
  EXPECT_EQ(r.StoreSnapshot(), 0);
  EXPECT_EQ(r.storedGraphCode, 0);
  r.CalcDiscomfort();
  r.selectedSpace = 1;
  EXPECT_EQ(r.StoreSnapshot(), 1);
  EXPECT_EQ(r.snapshot[0], r.series[1]);
}

TEST(ThermalResultsGraphs, SpaceColoursRepeatAndFollowTheSuitesGenerator) {
  // The suite's generator from seed 5265, written out here on its own.
  std::uint32_t state = 5265;
  const auto next = [&] {
    state = state * 22695477u + 1u;
    return float((state >> 16) & 0x7fff) / 32767.0f;
  };
  for (int s = 0; s < 6; ++s) {
    state = 5265;
    for (int k = 0; k < s; ++k) next();
    EXPECT_EQ(GetSpaceColour(s), TColor(int(next() * float((1 << 24) - 1)))) << s;
  }
  EXPECT_EQ(GetSpaceColour(3), GetSpaceColour(3));
  EXPECT_NE(GetSpaceColour(1), GetSpaceColour(2));
}

TEST(ThermalResultsGraphs, MapColoursRunFromBlueThroughRedToYellow) {
  EXPECT_EQ(MapColour(0, 0, 100), RGBColour(0, 0, 255));
  EXPECT_EQ(MapColour(100, 0, 100), RGBColour(255, 255, 0));
  EXPECT_EQ(MapColour(50, 0, 100), RGBColour(255, 12, 0));
  EXPECT_EQ(MapColour(-5, 0, 100), RGBColour(0, 0, 255));
  EXPECT_EQ(MapColour(std::nanf(""), 0, 100), RGBColour(0, 0, 255));
}
