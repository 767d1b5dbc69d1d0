/*
 * Derives the monthly table from a year of hourly values, and also jitters those values, finds
 * design days and prints a monthly summary. CalcMonthlyTable walks the days in order, gathers one
 * MonthSums at a time and passes it to StoreMonth when the month changes and once after the last
 * day. Temperatures stay in tenths of a degree in the sums and the table, so the limits 180 and
 * 200 mean 18 and 20 degrees.
 */
#include "tools/weather/monthly_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/calendar.h"
#include "common/random15.h"

namespace {

inline int Slot(const int16_t* hourly, int d, int h, int s) { return hourly[(d * 24 + h) * 8 + s]; }

// The hours whose readings the 9am and 3pm rows take. An hour's slot holds
// the values read at its end (a file's hour 1, 0:00 to 1:00, lands in slot
// 0), so the 9:00 reading is in slot 8 and the 15:00 one in slot 14.
constexpr int kNineAmSlot = 8;
constexpr int kThreePmSlot = 14;

// Running totals of one month in the units of the hourly slots. The bins count days by wind sector
// pair at the two reading hours.
struct MonthSums {
  double temperature = 0, temperatureSquares = 0, radiation = 0, rain = 0, daylight = 0, maxima = 0, minima = 0;
  int64_t heating = 0, cooling = 0;  // whole degree hours
  double rh9 = 0, rh15 = 0;
  int bins9[8] = {}, bins15[8] = {};
  int hours = 0, days = 0;
};

// A month's result as the table's integer: the nearest, halves away from
// zero.
int32_t Nearest(double v) { return int32_t(std::lround(v)); }

void StoreMonth(const MonthSums& s, int32_t* monthly, int m) {
  // A month without readings keeps the zeros that CalcMonthlyTable wrote first, and the divisions
  // below are avoided.
  if (s.hours <= 0 || s.days <= 0) return;
  auto cell = [&](int row) -> int32_t& { return monthly[row * 12 + m]; };
  const double n = s.hours, d = s.days;
  // Kept unrounded, because the spread below needs the exact mean.
  const double mean = s.temperature / n;
  cell(3) = Nearest(mean);
  cell(4) = Nearest(s.maxima / d);
  cell(5) = Nearest(s.minima / d);
  // The spread of the month's hourly temperatures (tenths of a degree).
  cell(6) = Nearest(std::sqrt(std::max(0.0, s.temperatureSquares / n - mean * mean)));
  // The hourly mean times 24 is the average day's total: a mean of 200 Wh/m2 gives 4800.
  const double radiation = s.radiation / n * 24.0;
  cell(8) = Nearest(radiation);
  cell(11) = Nearest(radiation * d * 0.01484);
  cell(9) = int32_t(s.heating);
  cell(10) = int32_t(s.cooling);
  cell(2) = Nearest(s.rh15 / d);
  cell(1) = Nearest(s.rh9 / d);
  // Each bin is a percentage of the month's days, so 3 days of 30 give 10. Days without a valid
  // sector still count in d, so the eight shares may add up to less than 100.
  for (int b = 0; b < 8; ++b) {
    cell(12 + b) = Nearest(s.bins9[b] / d * 100.0);
    cell(20 + b) = Nearest(s.bins15[b] / d * 100.0);
  }
  // Tenths of an hour per day: 240 clear hours in 30 days give 80.
  cell(7) = Nearest(s.daylight / d * 10.0);
  cell(0) = Nearest(s.rain * 0.1);
}

}  // namespace

void CalcMonthlyTable(const int16_t* hourly, int32_t* monthly, const ImportSite& site) {
  std::memset(monthly, 0, sizeof(int32_t) * kMonthlyRows * 12);
  MidHourSun sun(site);
  MonthSums sums;
  int month = 0;
  for (int d = 0; d < kWeatherDays; ++d) {
    int dom = 0, m = 0;
    DayOfYearToDate(d + 1, &dom, &m);
    if (m != month) {
      StoreMonth(sums, monthly, month);
      sums = MonthSums{};
      month = m;
    }
    // Both start outside the expected readings, at -100 and 100 degrees, so that the first hour
    // replaces them.
    int highest = -1000, lowest = 1000;
    for (int h = 0; h < 24; ++h) {
      const int t = Slot(hourly, d, h, 0), rh = Slot(hourly, d, h, 1), dir = Slot(hourly, d, h, 3);
      const int diffuse = Slot(hourly, d, h, 4), direct = Slot(hourly, d, h, 5), cloud = Slot(hourly, d, h, 6);
      sums.temperature += t;
      sums.temperatureSquares += double(t) * t;
      // The sine turns direct normal radiation into its share on the horizontal: 100 diffuse and
      // 600 direct at a sine of 0.5 add 400.
      sums.radiation += diffuse + direct * sun.SinAltitude(d, h);
      sums.rain += Slot(hourly, d, h, 7);
      ++sums.hours;
      // An hour of daylight counts by its clear share (cloud in percent).
      if (diffuse > 0) sums.daylight += (100 - (cloud < 0 ? 0 : cloud > 100 ? 100 : cloud)) * 0.01;
      // Each hour adds whole degrees only (17.5 degrees adds no heating
      // degree hour, 8.0 adds 10): the part degree is cut off per hour.
      if (t < 180) sums.heating += (180 - t) / 10;
      if (t > 200) sums.cooling += (t - 200) / 10;
      if (t > highest) highest = t;
      if (t < lowest) lowest = t;
      if (h == kNineAmSlot || h == kThreePmSlot) {
        const bool nine = h == kNineAmSlot;
        (nine ? sums.rh9 : sums.rh15) += rh;
        // Two sectors share a bin: 0 and 1 go to bin 0, 14 and 15 to bin 7. The calm code 255
        // fails the test and is not counted.
        if (dir >= 0 && dir <= 15) ++(nine ? sums.bins9 : sums.bins15)[dir / 2];
      }
    }
    sums.maxima += highest;
    sums.minima += lowest;
    ++sums.days;
  }
  // No later day follows to trigger the store for the last month.
  StoreMonth(sums, monthly, month);
}

void AddRandomJitter(int16_t* hourly) {
  struct Jitter {
    int slot;
    float range;
    int low, high;
  };
  // Each entry gives slot, full width of the jitter and the limits of the result. Slot 3 has no
  // entry, so wind sectors stay as they are.
  const Jitter jitters[7] = {{0, 24, -32768, 32767}, {1, 16, 0, 100}, {2, 10, 0, 32767}, {4, 30, 0, 32767},
                             {5, 30, 0, 32767},      {6, 8, 0, 100},  {7, 4, 0, 32767}};
  for (int i = 0; i < kWeatherDays * kWeatherHours; ++i) {
    int16_t* hour = hourly + i * 8;
    for (const Jitter& j : jitters) {
      // Drawn before the test below, so every hour uses seven random numbers whatever its values.
      // A fraction of 0.75 with range 24 gives 18 - 12 = 6.
      const int offset = int(j.range * RandomFraction() - j.range * 0.5f);
      // Zeros stay zero, which keeps night hours free of radiation; temperatures at or below 0
      // degrees are left alone too.
      if (hour[j.slot] <= 0) continue;
      int v = hour[j.slot] + offset;
      v = v < j.low ? j.low : v > j.high ? j.high : v;
      hour[j.slot] = int16_t(v);
    }
  }
}

int FindDesignDay(const int16_t* hourly, int kind) {
  if (kind < 0 || kind > 8) return 0;
  // Kinds 0 to 3 search temperature, 4 and 5 direct radiation, 6 to 8 wind speed. Kinds 0, 2 and 6
  // compare a day's single most extreme hour, the others its mean.
  const int slot = kind <= 3 ? 0 : kind <= 5 ? 5 : 2;
  const bool peak = kind == 0 || kind == 2 || kind == 6;
  const bool largest = kind == 0 || kind == 1 || kind == 4 || kind == 6 || kind == 7;
  int best = 0;
  double bestValue = 0;
  for (int d = 0; d < kWeatherDays; ++d) {
    double value = 0;
    if (peak) {
      value = Slot(hourly, d, 0, slot);
      for (int h = 1; h < 24; ++h) {
        const int v = Slot(hourly, d, h, slot);
        if (largest ? v > value : v < value) value = v;
      }
    } else {
      for (int h = 0; h < 24; ++h) value += Slot(hourly, d, h, slot);
      value /= 24.0;
    }
    // Day 0 sets the first value to beat. The comparisons are strict, so the earliest of equal
    // days wins.
    if (d == 0 || (largest ? value > bestValue : value < bestValue)) best = d, bestValue = value;
  }
  return best;
}

std::string MonthlySummaryText(const char* name, const int32_t* monthly) {
  std::string text = "\n\nlocname: ";
  text += name;
  text += "\n";
  char cell[32];
  for (int m = 0; m < 12; ++m) {
    const double t = monthly[3 * 12 + m] * 0.1;
    // "%6.1f " without the process locale.
    const int tenths = int(std::lround(std::fabs(t) * 10.0));
    char number[24];
    // The sign is written separately because the whole part of -0.5 is 0 and would lose it: a
    // table value of -5 prints as -0.5.
    std::snprintf(number, sizeof number, "%s%d.%d", t < 0 && tenths ? "-" : "", tenths / 10 % 100000, tenths % 10);
    std::snprintf(cell, sizeof cell, "%6s ", number);
    text += cell;
  }
  text += "\n";
  for (int m = 0; m < 12; ++m) {
    std::snprintf(cell, sizeof cell, "%6d ", monthly[m]);
    text += cell;
  }
  text += "\n";
  return text;
}
