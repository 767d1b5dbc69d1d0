// The periods of the optimum-orientation analysis: a row of month buttons
// made one run of months, and the hottest and coldest three months suggested
// from a year of data.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/location_data.h"
#include "tools/weather/period_choice.h"

namespace {

struct RunCase {
  std::vector<int> pressed;
  std::vector<int> shown;  // the row afterwards
  int start, stop;
};

TEST(MonthRuns, PressedMonthsBecomeOneRun) {
  const RunCase cases[] = {
      {{5, 7}, {5, 6, 7}, 152, 243},                 // June and August take July in
      {{11, 0, 1}, {11, 0, 1}, 335, 59},             // over the new year
      {{0, 9}, {0, 9}, 1, 31},                       // October is eight months on: left out
      {{0, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 1, 273}, // September is seven months on: joined
      {{10, 11}, {10, 11}, 305, 365},                // to the end of the year
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1, 365},
      {{3}, {3}, 91, 120},
  };
  for (const RunCase& c : cases) {
    bool row[12] = {};
    for (int m : c.pressed) row[m] = true;
    DayPeriod period;
    ASSERT_TRUE(JoinMonthRun(row, period));
    bool want[12] = {};
    for (int m : c.shown) want[m] = true;
    for (int m = 0; m < 12; ++m) EXPECT_EQ(row[m], want[m]) << "month " << m << " of run from " << c.pressed[0];
    EXPECT_EQ(period.start, c.start) << c.pressed[0];
    EXPECT_EQ(period.stop, c.stop) << c.pressed[0];
  }
  bool none[12] = {};
  DayPeriod kept{10, 20};
  EXPECT_FALSE(JoinMonthRun(none, kept));
  EXPECT_EQ(kept.start, 10);
}

// A year whose daily maxima follow a table of monthly values.
std::unique_ptr<LocationData> Year(const double maxima[12]) {
  auto record = std::make_unique<LocationData>();
  static const int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int day = 0;
  for (int m = 0; m < 12; ++m)
    for (int d = 0; d < kLength[m]; ++d, ++day)
      for (int h = 0; h < 24; ++h) record->hourly[day][h].slot[kSlotTemperature] = int16_t(maxima[m] * 10 - (h == 14 ? 0 : 50));
  return record;
}

TEST(MonthRuns, SuggestionsCentreOnTheWarmestAndCoolestThreeMonths) {
  const double north[12] = {2, 4, 9, 14, 19, 24, 28, 27, 21, 15, 8, 3};
  PeriodSuggestion s = SuggestPeriods(*Year(north));
  EXPECT_EQ(s.hottest, 6);
  EXPECT_EQ(s.coldest, 0);
  EXPECT_EQ(s.over.start, 152);
  EXPECT_EQ(s.over.stop, 243);
  EXPECT_EQ(s.under.start, 335);
  EXPECT_EQ(s.under.stop, 59);
  EXPECT_TRUE(s.hot[5] && s.hot[6] && s.hot[7] && !s.hot[8]);
  EXPECT_TRUE(s.cold[11] && s.cold[0] && s.cold[1] && !s.cold[2]);
  // Warmest centred on January, coolest on February: too close, so the
  // coolest is moved six months on, to July.
  const double odd[12] = {10, -10, -10, 10, 0, 0, 0, 0, 0, 0, -10, 10};
  s = SuggestPeriods(*Year(odd));
  EXPECT_EQ(s.hottest, 0);
  EXPECT_EQ(s.coldest, 6);
}

}  // namespace
