#include "analysis/lighting/analysis_period.h"

#include "common/calendar.h"

namespace {

int FirstDayOfMonth(int month) {
  int day = 0;
  for (int m = 0; m < month; ++m) day += GetMonthLength(m);
  return day;
}

int LastDayOfMonth(int month) { return FirstDayOfMonth(month) + GetMonthLength(month) - 1; }

}  // namespace

bool AnalysisPeriodDays(int period, float latitude, int& firstDay, int& lastDay) {
  if (period >= 0 && period <= 11) {
    firstDay = FirstDayOfMonth(period);
    lastDay = LastDayOfMonth(period);
    return true;
  }
  if (period == kPeriodAllYear) {
    firstDay = 0;
    lastDay = LastDayOfMonth(11);
    return true;
  }
  if (period < kPeriodAllYear || period > kPeriodSpring) return false;
  // The first month of each season in the north: summer June, autumn
  // September, winter December, spring March; the south is half a year on.
  static constexpr int kNorthStart[4] = {5, 8, 11, 2};
  int first = kNorthStart[period - kPeriodSummer];
  if (!(latitude > 0.0f)) first = (first + 6) % 12;
  firstDay = FirstDayOfMonth(first);
  lastDay = LastDayOfMonth((first + 2) % 12);
  return true;
}
