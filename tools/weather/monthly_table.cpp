#include "tools/weather/monthly_table.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/calendar.h"
#include "common/random15.h"

namespace {

inline int Slot(const int16_t* hourly, int d, int h, int s) { return hourly[(d * 24 + h) * 8 + s]; }

struct MonthSums {
  double temperature = 0, radiation = 0, rain = 0, daylight = 0, maxima = 0, minima = 0;
  double rh9 = 0, rh15 = 0;
  int bins9[8] = {}, bins15[8] = {};
  int hours = 0, days = 0;
};

void StoreMonth(const MonthSums& s, int32_t* monthly, int m) {
  if (s.hours <= 0 || s.days <= 0) return;
  auto cell = [&](int row) -> int32_t& { return monthly[row * 12 + m]; };
  const double n = s.hours, d = s.days;
  cell(3) = int32_t(s.temperature / n);
  cell(4) = int32_t(s.maxima / d);
  cell(5) = int32_t(s.minima / d);
  cell(8) = int32_t(s.radiation / n * 24.0);
  cell(11) = int32_t(cell(8) * d * 0.01484);
  cell(2) = int32_t(s.rh15 / n * 24.0);
  cell(1) = int32_t(s.rh9 / n * 24.0);
  for (int b = 0; b < 8; ++b) {
    cell(12 + b) = int32_t(s.bins9[b] / n * 24.0 * 100.0);
    cell(20 + b) = int32_t(s.bins15[b] / n * 24.0 * 100.0);
  }
  cell(7) = int32_t(s.daylight / d * 10.0);
  cell(0) = int32_t(s.rain * 0.1);
}

}  // namespace

void CalcMonthlyTable(const int16_t* hourly, int32_t* monthly, const ImportSite& site) {
  const int32_t deviation[12] = {monthly[6 * 12 + 0], monthly[6 * 12 + 1], monthly[6 * 12 + 2], monthly[6 * 12 + 3],
                                 monthly[6 * 12 + 4], monthly[6 * 12 + 5], monthly[6 * 12 + 6], monthly[6 * 12 + 7],
                                 monthly[6 * 12 + 8], monthly[6 * 12 + 9], monthly[6 * 12 + 10], monthly[6 * 12 + 11]};
  std::memset(monthly, 0, sizeof(int32_t) * kMonthlyRows * 12);
  std::memcpy(monthly + 6 * 12, deviation, sizeof deviation);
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
    int highest = -1000, lowest = 1000;
    for (int h = 0; h < 24; ++h) {
      const int t = Slot(hourly, d, h, 0), rh = Slot(hourly, d, h, 1), dir = Slot(hourly, d, h, 3);
      const int diffuse = Slot(hourly, d, h, 4), direct = Slot(hourly, d, h, 5), cloud = Slot(hourly, d, h, 6);
      sums.temperature += t;
      sums.radiation += diffuse + direct * sun.SinAltitude(d, h);
      sums.rain += Slot(hourly, d, h, 7);
      ++sums.hours;
      // An hour of daylight counts by its clear share (cloud in percent).
      if (diffuse > 0) sums.daylight += (100 - (cloud < 0 ? 0 : cloud > 100 ? 100 : cloud)) * 0.01;
      if (t < 180) monthly[9 * 12 + m] += int32_t((180 - t) * 0.1);
      if (t > 200) monthly[10 * 12 + m] += int32_t((t - 200) * 0.1);
      if (t > highest) highest = t;
      if (t < lowest) lowest = t;
      if (h == 9 || h == 15) {
        (h == 9 ? sums.rh9 : sums.rh15) += rh;
        if (dir >= 0 && dir <= 15) ++(h == 9 ? sums.bins9 : sums.bins15)[dir / 2];
      }
    }
    sums.maxima += highest;
    sums.minima += lowest;
    ++sums.days;
  }
  StoreMonth(sums, monthly, month);
}

void AddRandomJitter(int16_t* hourly) {
  struct Jitter {
    int slot;
    float range;
    int low, high;
  };
  const Jitter jitters[7] = {{0, 24, -32768, 32767}, {1, 16, 0, 100}, {2, 10, 0, 32767}, {4, 30, 0, 32767},
                             {5, 30, 0, 32767},      {6, 8, 0, 100},  {7, 4, 0, 32767}};
  for (int i = 0; i < kWeatherDays * kWeatherHours; ++i) {
    int16_t* hour = hourly + i * 8;
    for (const Jitter& j : jitters) {
      const int offset = int(j.range * RandomFraction() - j.range * 0.5f);
      if (hour[j.slot] <= 0) continue;
      int v = hour[j.slot] + offset;
      v = v < j.low ? j.low : v > j.high ? j.high : v;
      hour[j.slot] = int16_t(v);
    }
  }
}

int FindDesignDay(const int16_t* hourly, int kind) {
  if (kind < 0 || kind > 8) return 0;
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
