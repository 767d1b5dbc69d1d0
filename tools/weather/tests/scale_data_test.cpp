// Scaling hourly data by an equation: the run's ranges over the year's and
// the day's end, the variables, wind directions as sectors, expressions
// that do not evaluate (nothing changed), and the history of eight.
#include <gtest/gtest.h>

#include <cstring>

#include "common/location_data.h"
#include "tools/weather/scale_data.h"

namespace {

// Runs ScaleHourlyData on a year in which each hour holds one temperature and zero in the other
// slots, so a stray change shows at once. A ScaleRun picks the data set, the day and hour ranges
// and the expression; the call writes its results into the record as integers and reports failure
// through its return value and message. The history test needs no record and works on a plain
// vector.
LocationData SteadyYear(std::int16_t temperature) {
  LocationData record;
  std::memset(&record.hourly[0][0], 0, sizeof record.hourly);
  for (auto& day : record.hourly)
    for (auto& h : day) h.slot[kSlotTemperature] = temperature;
  return record;
}

TEST(ScaleData, RaisesTemperaturesCutToTenths) {
  LocationData record = SteadyYear(213);
  std::string message;
  int changed = 0;
  ASSERT_TRUE(ScaleHourlyData(record, {}, message, &changed)) << message;
  EXPECT_EQ(changed, 365 * 24);
  EXPECT_EQ(record.hourly[100][5].slot[kSlotTemperature], 223);  // 21.3 x 1.05 = 22.365
}

TEST(ScaleData, RangesRunOverTheirEnds) {
  LocationData record = SteadyYear(0);
  ScaleRun run;
  run.dataSet = 1;
  run.startDay = 350, run.stopDay = 10, run.startHour = 22, run.stopHour = 2;
  run.expression = "X";
  std::string message;
  int changed = 0;
  ASSERT_TRUE(ScaleHourlyData(record, run, message, &changed));
  // Days 350 to 364 and 0 to 10 make 15 + 11 = 26, hours 22, 23, 0, 1 and 2 make 5. Day 0 counts
  // too, although X writes a 0 over a 0 there.
  EXPECT_EQ(changed, 26 * 5);
  EXPECT_EQ(record.hourly[360][23].slot[kSlotHumidity], 360);
  EXPECT_EQ(record.hourly[5][1].slot[kSlotHumidity], 5);
  EXPECT_EQ(record.hourly[5][3].slot[kSlotHumidity], 0);
  EXPECT_EQ(record.hourly[11][23].slot[kSlotHumidity], 0);
  run.expression = "Y";
  ASSERT_TRUE(ScaleHourlyData(record, run, message));
  EXPECT_EQ(record.hourly[0][22].slot[kSlotHumidity], 22);
}

TEST(ScaleData, WindDirectionsAreSectors) {
  struct Case {
    const char* expression;
    int sector;
  };
  // A sector spans 22.5 degrees: 350 / 22.5 = 15.6 is cut to 15, and 360 gives 16, which wraps to
  // 0.
  for (const Case& c : {Case{"350", 15}, Case{"360", 0}, Case{"22.5", 1}, Case{"0", 0}, Case{"Z + 45", 2},
                        Case{"Z + 11.25", 0}}) {  // half a sector: truncated, unchanged
    LocationData record = SteadyYear(0);
    ScaleRun run;
    run.dataSet = 5;
    run.expression = c.expression;
    std::string message;
    ASSERT_TRUE(ScaleHourlyData(record, run, message)) << c.expression;
    EXPECT_EQ(record.hourly[7][7].slot[kSlotWindDirection], c.sector) << c.expression;
  }
}

TEST(ScaleData, ExpressionsThatFailChangeNothing) {
  // Z / (Y - 12) fails at hour 12 only, when hours 0 to 11 already have good results; none may
  // reach the record before the whole run has evaluated.
  for (const char* bad : {"Z * (", "Z / 0", "Z / (Y - 12)", "", "  ", "FOO(Z)"}) {
    LocationData record = SteadyYear(150);
    ScaleRun run;
    run.expression = bad;
    std::string message;
    EXPECT_FALSE(ScaleHourlyData(record, run, message)) << bad;
    EXPECT_EQ(message.rfind("ERROR:", 0), 0u) << bad;
    for (int d : {0, 200, 364})
      for (int h : {0, 12, 23}) EXPECT_EQ(record.hourly[d][h].slot[kSlotTemperature], 150) << bad;
  }
}

TEST(ScaleData, HistoryKeepsEightNewestFirst) {
  std::vector<std::string> history = {"Z * 1.05"};
  for (int i = 1; i <= 8; ++i) AddToEquationHistory(history, "Z + " + std::to_string(i));
  ASSERT_EQ(history.size(), 8u);
  EXPECT_EQ(history.front(), "Z + 8");
  EXPECT_EQ(history.back(), "Z + 1");
  // An equation already in the list is neither added again nor moved to the front.
  AddToEquationHistory(history, "Z + 3");
  EXPECT_EQ(history.front(), "Z + 8");
  EXPECT_EQ(history.size(), 8u);
}

}  // namespace
