/*
 * Sorts the climate's hours into a table of direction by speed class, then goes over the cells
 * once more to turn sums into means, shares and a scale maximum. The kind, the spans and the
 * result arrays are members, so a caller sets the first two before Calculate and reads the arrays
 * after it. The colour functions are static and work only on the number passed in, and the presets
 * write only to the span variables they are given. TheWindRose hands every caller the same
 * instance.
 */
#include "common/wind_rose.h"

#include <algorithm>
#include <cmath>

#include "common/calendar.h"
#include "common/location_data.h"

namespace {

// Both ends are included. A span of 22 to 5 wraps: 23 and 3 are in it, 12 is not.
bool InSpan(int v, int start, int end) { return end >= start ? (v >= start && v <= end) : (v <= end || v >= start); }

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Truncation toward zero that a non-finite or huge value cannot make
// undefined.
int Trunc(float v) { return std::isfinite(v) ? int(std::clamp(v, -1e6f, 1e6f)) : 0; }

}  // namespace

WindRose& TheWindRose() {
  static WindRose rose;
  return rose;
}

// One class per 5 km/h: 120 is 12 km/h, 2.4 after scaling, so class 2. Negative speeds fall in
// class 0, and fast ones stay in the last class.
int WindRose::SpeedClass(int tenthsKmh) {
  const double kmh = tenthsKmh * 0.1;
  return std::clamp(int(kmh * 0.2), 0, kSpeedClasses - 1);
}

int WindRose::Calculate(const LocationData* climate, EmptyCells empty, const std::function<void(int)>& dayHook) {
  const bool minimum = kind == kMinimumTemperature || kind == kMinimumHumidity;
  const bool maximumKind = kind == kMaximumTemperature || kind == kMaximumHumidity || kind == kPeakRainfall;
  const bool average = kind == kAverageTemperature || kind == kAverageHumidity || kind == kAverageRainfall;
  int counts[kDirections][kSpeedClasses] = {};
  for (int d = 0; d < kDirections; ++d)
    for (int c = 0; c < kSpeedClasses; ++c) {
      values[d][c] = minimum ? 10001.0f : 0.0f;
      shares[d][c] = 0.0f;
    }
  // The month of every day of the year, once.
  int monthOfDay[kClimateDays];
  for (int day = 0; day < kClimateDays; ++day) {
    int dom = 0, month = 0;
    DayOfYearToDate(day + 1, &dom, &month);
    monthOfDay[day] = month;
  }
  double total = 0.0;
  const HourRecord calm{};
  for (int day = 0; day < kClimateDays; ++day) {
    // Called before the month test, so progress also advances over days outside the span.
    if (dayHook) dayHook(day);
    if (!InSpan(monthOfDay[day], monthStart, monthEnd)) continue;
    for (int h = 0; h < kClimateHours; ++h) {
      if (!InSpan(h, hourStart, hourEnd)) continue;
      const HourRecord& r = climate ? climate->hourly[day][h] : calm;
      const int direction = r.slot[kSlotWindDirection];
      // Skipped before the total grows, so the shares are fractions of the counted hours alone.
      if (direction < 0 || direction >= kDirections) continue;
      const int c = SpeedClass(r.slot[kSlotWindSpeed]);
      shares[direction][c] += 1.0f;
      total += 1.0;
      float& v = values[direction][c];
      float x = 0.0f;
      switch (kind) {
        case kAverageTemperature:
        case kMaximumTemperature:
        case kMinimumTemperature: x = r.slot[kSlotTemperature] * 0.1f; break;
        case kAverageHumidity:
        case kMaximumHumidity:
        case kMinimumHumidity: x = float(r.slot[kSlotHumidity]); break;
        case kAverageRainfall:
        case kPeakRainfall: x = r.slot[kSlotRainfall] * 0.1f; break;
        // Frequency adds 1 for each hour, so the cell ends up holding its number of hours.
        default: x = 1.0f; break;
      }
      // Without this, hours of -5 and -3 degrees would give a highest temperature of 0, the start
      // value.
      if (counts[direction][c] == 0 && (maximumKind || minimum))
        v = x;  // the cell's first hour starts its extreme
      else if (maximumKind)
        v = std::max(v, x);
      else if (minimum)
        v = std::min(v, x);
      else
        v += x;
      ++counts[direction][c];
    }
  }
  maximum = 0.0f;
  for (int d = 0; d < kDirections; ++d) {
    for (int c = 0; c < kSpeedClasses; ++c) {
      float& v = values[d][c];
      if (counts[d][c] == 0) {
        if (empty == EmptyCells::kZero) v = 0.0f;
        // Leaves before the maximum is updated, so a start value of 10001 cannot become the
        // scale's top.
        continue;
      }
      if (total > 0.0) shares[d][c] = float(shares[d][c] / total);
      if (average) v /= float(counts[d][c]);
      maximum = std::max(maximum, v);
    }
  }
  // Rounds to whole millimetres: 3.6 becomes 4. A result of 0 is then raised to 1 below.
  if (kind == kAverageRainfall || kind == kPeakRainfall) maximum = std::trunc(maximum + 0.5f);
  if (maximum < 1.0f) maximum = 1.0f;
  return 1;
}

const char* WindRose::GetKindName(int k) {
  static const char* const names[] = {"Wind Frequency (Hrs)",      "Average Wind Temperatures",
                                      "Maximum Wind Temperatures", "Minimum Wind Temperatures",
                                      "Average Relative Humidity", "Maximum Relative Humidity",
                                      "Minimum Relative Humidity", "Average Rainfall (mm)",
                                      "Peak Rainfall (mm)"};
  return k >= 0 && k <= kPeakRainfall ? names[k] : "[Error]";
}

const char* WindRose::GetKindUnit(int k) {
  if (k == kFrequency) return "hrs";
  // The literal is split because a hex escape would take the C as another digit.
  if (k >= kAverageTemperature && k <= kMinimumTemperature) return "\xB0" "C";
  if (k >= kAverageHumidity && k <= kMinimumHumidity) return "%";
  if (k == kAverageRainfall || k == kPeakRainfall) return "mm";
  return "";
}

int WindRose::KeyHours(float maximum, int box) { return int((10 - box) * double(maximum) / 10.0); }

// Blue runs 64 ahead: 0.5 gives 96, 96, 160, and 1.0 gives 192, 192, 255.
RoseColour WindRose::FrequencyColour(float v) {
  const int k = Trunc(v * 192.0f);
  return {Clamp255(k), Clamp255(k), Clamp255(k + 64)};
}

// Red rises first, then green, while blue fades as red grows: 0 degrees gives 0, 0, 127 and 45
// gives 255, 255, 0.
RoseColour WindRose::TemperatureColour(float t) {
  const int k = Trunc(t / 45.0f * 510.0f);
  RoseColour c;
  if (k <= 255) {
    c.red = Clamp255(k);
    c.green = 0;
  } else {
    c.red = 255;
    c.green = Clamp255(k - 255);
  }
  c.blue = Clamp255((255 - c.red) / 2);
  return c;
}

// Green climbs to 196 at about 51 percent, then blue takes over: 100 percent gives k = 382, so
// blue is 186.
RoseColour WindRose::HumidityColour(float rh) {
  const int k = Trunc(rh * 0.01f * 255.0f * 1.5f);
  RoseColour c;
  if (k <= 196) {
    c.green = Clamp255(k);
  } else {
    c.green = 196;
    c.blue = Clamp255(k - 196);
  }
  return c;
}

RoseColour WindRose::RainColour(float v) {
  const int k = Clamp255(Trunc(v * 255.0f));
  return {0, k, k};
}

bool WindRose::MonthPreset(int item, bool southern, int32_t& start, int32_t& end) {
  // Northern seasons; the southern ones are six months on.
  static const int kNorth[5][2] = {{0, 11}, {5, 7}, {8, 10}, {11, 1}, {2, 4}};
  if (item < 0 || item > 4) return false;
  start = kNorth[item][0];
  end = kNorth[item][1];
  // Southern summer turns 5 to 7 into 11 to 1, a wrapped span that InSpan accepts. The whole year
  // needs no shift.
  if (southern && item > 0) {
    start = (start + 6) % 12;
    end = (end + 6) % 12;
  }
  return true;
}

bool WindRose::HourPreset(int item, int32_t& start, int32_t& end) {
  static const int kHours[6][2] = {{0, 23}, {6, 9}, {10, 13}, {14, 17}, {18, 21}, {22, 5}};
  if (item < 0 || item > 5) return false;
  start = kHours[item][0];
  end = kHours[item][1];
  return true;
}

void WindRose::WidenExtents(float min[3], float max[3]) {
  // Both widths are taken before the bounds move: 2 to 6 is 4 wide and becomes -2 to 10.
  const float dx = max[0] - min[0], dy = max[1] - min[1];
  min[0] -= dx;
  max[0] += dx;
  min[1] -= dy;
  max[1] += dy;
}
