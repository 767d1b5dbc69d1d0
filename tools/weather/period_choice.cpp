/*
 * Turns month choices into day periods in two ways: JoinMonthRun merges pressed buttons into one
 * run, and SuggestPeriods derives the choice from the year's temperatures. Months count from 0 to
 * 11 here while days of the year count from 1. Runs may pass December, so month arithmetic goes
 * through Wrap before it indexes an array or becomes a date.
 */
#include "tools/weather/period_choice.h"

#include "common/calendar.h"
#include "common/location_data.h"

namespace {

int FirstDayOf(int month) {
  int day = 1;
  return DateToDayOfYear(&day, &month);
}
int LastDayOf(int month) {
  int day = 31;  // held to the month's length
  return DateToDayOfYear(&day, &month);
}
// C++ keeps the sign in a remainder, so -1 % 12 is -1; adding 12 and reducing again gives 11,
// December.
int Wrap(int month) { return (month % 12 + 12) % 12; }

}  // namespace

bool JoinMonthRun(bool pressed[12], DayPeriod& period) {
  int start = -1;
  const bool wraps = pressed[0] && pressed[11];
  if (wraps) {
    start = 0;  // January when February .. December are all pressed
    for (int m = 10; m >= 0; --m)
      if (!pressed[m]) {
        start = m + 1;
        break;
      }
  } else {
    for (int m = 0; m < 12 && start < 0; ++m)
      if (pressed[m]) start = m;
  }
  if (start < 0) return false;
  // The run ends at the first released month after its start (12: none).
  auto endAfter = [&](int from) {
    for (int k = 1; k < 12; ++k)
      if (!pressed[Wrap(from + k)]) return from + k;
    // The result is not wrapped: November to February pressed gives start 10 and end 14, from
    // which the last month becomes Wrap(13) = 1, February.
    return from + 12;
  };
  int end = endAfter(start);
  if (!wraps) {
    // Pressed months fewer than eight after the run's end join it.
    bool joined = true;
    // Each join can bring a further month within reach, so the search repeats from the new end.
    // With March and June pressed, end is 3 and m is 5: months 3 to 5 are set and end becomes 6.
    while (joined && end < 12) {
      joined = false;
      for (int m = end + 1; m < 12 && m - end < 8; ++m)
        if (pressed[m]) {
          for (int k = end; k <= m; ++k) pressed[k] = true;
          end = endAfter(m);
          joined = true;
          break;
        }
    }
  }
  const int last = end - start >= 12 || (!wraps && end >= 12) ? (wraps ? Wrap(start - 1) : 11) : Wrap(end - 1);
  period.start = FirstDayOf(start);
  period.stop = LastDayOf(last);
  return true;
}

PeriodSuggestion SuggestPeriods(const LocationData& record) {
  double sum[12] = {};
  int count[12] = {};
  for (int d = 0; d < kClimateDays; ++d) {
    double peak = -1000.0;
    for (int h = 0; h < kClimateHours; ++h) {
      const double t = record.hourly[d][h].slot[kSlotTemperature] * 0.1;
      if (t > peak) peak = t;
    }
    int dom = 0, month = 0;
    // The loop counts days from 0, the calendar from 1.
    DayOfYearToDate(d + 1, &dom, &month);
    sum[month] += peak;
    ++count[month];
  }
  double mean[12];
  for (int m = 0; m < 12; ++m) mean[m] = count[m] ? sum[m] / count[m] : 0.0;
  auto three = [&](int centre) { return mean[Wrap(centre - 1)] + mean[centre] + mean[Wrap(centre + 1)]; };
  PeriodSuggestion s;
  s.hottest = s.coldest = 0;
  double hot = three(0), cold = three(0);
  for (int m = 1; m < 12; ++m) {
    // Strict comparisons keep the earliest month on a tie.
    if (three(m) > hot) hot = three(m), s.hottest = m;
    if (three(m) < cold) cold = three(m), s.coldest = m;
  }
  const int apart = s.hottest > s.coldest ? s.hottest - s.coldest : s.coldest - s.hottest;
  // The distance is tested both ways round the year: centres 1 and 11 are 10 apart directly but 2
  // over the new year, so the coldest moves to 7.
  if (apart < 3 || 12 - apart < 3) s.coldest = s.hottest + 6 > 11 ? s.hottest - 6 : s.hottest + 6;
  for (int k = -1; k <= 1; ++k) {
    s.hot[Wrap(s.hottest + k)] = true;
    s.cold[Wrap(s.coldest + k)] = true;
  }
  s.over = {FirstDayOf(Wrap(s.hottest - 1)), LastDayOf(Wrap(s.hottest + 1))};
  s.under = {FirstDayOf(Wrap(s.coldest - 1)), LastDayOf(Wrap(s.coldest + 1))};
  return s;
}
