// The named calculation periods: months, the whole year and the seasons of
// either hemisphere as first and last days of the year (0..364).
#include <gtest/gtest.h>

#include "analysis/lighting/analysis_period.h"

TEST(AnalysisPeriod, MonthsYearAndSeasonsByHemisphere) {
  struct Case {
    int period;
    float latitude;
    int first, last;
  } cases[] = {
      {0, 50.0f, 0, 30},                // January
      {1, -30.0f, 31, 58},              // February, either hemisphere
      {11, 50.0f, 334, 364},            // December
      {kPeriodAllYear, -30.0f, 0, 364},
      {kPeriodSummer, 50.0f, 151, 242},  // 1 June .. 31 August
      {kPeriodSummer, -30.0f, 334, 58},  // 1 December .. 28 February, over the year end
      {kPeriodAutumn, 50.0f, 243, 333},  // September .. November
      {kPeriodAutumn, -30.0f, 59, 150},  // March .. May
      {kPeriodWinter, 50.0f, 334, 58},
      {kPeriodWinter, -30.0f, 151, 242},
      {kPeriodSpring, 50.0f, 59, 150},
      {kPeriodSpring, 0.0f, 243, 333},  // on the equator: not north
  };
  for (const Case& c : cases) {
    int first = -1, last = -1;
    ASSERT_TRUE(AnalysisPeriodDays(c.period, c.latitude, first, last)) << c.period;
    EXPECT_EQ(first, c.first) << c.period << " " << c.latitude;
    EXPECT_EQ(last, c.last) << c.period << " " << c.latitude;
  }
  // Now, the current day and a custom period name no dates.
  for (int period : {-6, -8, 12}) {
    int first = 7, last = 9;
    EXPECT_FALSE(AnalysisPeriodDays(period, 50.0f, first, last)) << period;
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 9);
  }
}
