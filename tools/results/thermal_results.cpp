/*
 * Keeps a year of hourly values, with the outside in column 0 and the spaces from column 1, and
 * reduces them to small tables for drawing. A loaded buffer enters through Adopt, which sets the
 * space count that the calculations loop over. Each calculation fills series, sets the extent and
 * minimum, and then sets graphCode and resultsReady, which StoreSnapshot reads to decide what to
 * copy. The comfort results compare each hour with a neutral temperature derived from a 30-day
 * outdoor mean.
 */
#include "tools/results/thermal_results.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/calendar.h"
#include "common/geometry.h"

namespace heatlens {

namespace {

// Guards Index, which checks nothing itself. The test is made on signed numbers, before a negative
// one could turn into a huge offset.
bool Inside(int columns, int column, int day, int hour, int value) {
  return column >= 0 && column < columns && day >= 0 && day < kDays && hour >= 0 && hour < kHours && value >= 0 &&
         value < kValues;
}

// Values vary fastest, then hours, days and columns. Day 2, hour 3, value 4 of column 1 lies at
// kColumnFloats + 51 * kValues + 4.
std::size_t Index(int column, int day, int hour, int value) {
  return std::size_t(column) * kColumnFloats + (std::size_t(day) * kHours + std::size_t(hour)) * kValues +
         std::size_t(value);
}

// A day of the 30-day windows, wrapped over the year's end.
int WrapDay(int day) {
  // One wrap is enough because the windows reach at most 15 days past either end: -15 becomes 350
  // and 379 becomes 14.
  if (day < 0) return day + kDays;
  if (day >= kDays) return day - kDays;
  return day;
}

}  // namespace

// ------------------------------------------------------------------ buffer

bool ResultBuffer::Allocate(int n) {
  // Emptying first means that a refused count leaves an empty buffer and not the previous one.
  columns = 0;
  values.clear();
  shown.clear();
  names.clear();
  if (n < 1 || n > kMaxColumns) return false;
  try {
    values.assign(std::size_t(n) * kColumnFloats, 0.0f);
    shown.assign(std::size_t(n), 1);
    names.assign(std::size_t(n), std::string());
  } catch (const std::bad_alloc&) {
    // One of the later vectors may fail after the first succeeded, so all three are cleared to
    // keep their sizes in step with columns, still 0 here.
    values.clear();
    shown.clear();
    names.clear();
    return false;
  }
  columns = n;
  return true;
}

// Reads outside the buffer give zero, which lets the calculations run without data.
float ResultBuffer::Get(int column, int day, int hour, int value) const {
  if (!Inside(columns, column, day, hour, value)) return 0.0f;
  return values[Index(column, day, hour, value)];
}

bool ResultBuffer::Set(int column, int day, int hour, int value, float v) {
  // NaN and infinity are refused and the old value stays, so one bad number cannot spoil the sums
  // made from a column.
  if (!Inside(columns, column, day, hour, value) || !std::isfinite(v)) return false;
  values[Index(column, day, hour, value)] = v;
  return true;
}

ThermalResultsClass::ThermalResultsClass() = default;

// Sizes the buffer only. The calculations follow spaceCount, which Adopt sets.
int ThermalResultsClass::Allocate(int n) { return buffer_.Allocate(n) ? 1 : 0; }

int ThermalResultsClass::FreeBuffer() {
  buffer_ = ResultBuffer();
  return 1;
}

void ThermalResultsClass::Adopt(ResultBuffer&& loaded) {
  // A file with as many columns is taken for the same building: the spaces
  // the user hid stay hidden. Its values are its own (the buffer comes
  // zeroed), so nothing of the last file is shown as if it were the new one's.
  if (loaded.columns == buffer_.columns && loaded.shown.size() == buffer_.shown.size()) loaded.shown = buffer_.shown;
  buffer_ = std::move(loaded);
  spaceCount = buffer_.columns;
  // A selection beyond the new columns falls back to 0, which the hourly gains read as all spaces
  // together.
  if (selectedSpace >= spaceCount) selectedSpace = 0;
}

float ThermalResultsClass::GetValue(int column, int day, int hour, int value) const {
  return buffer_.Get(column, day, hour, value);
}

int ThermalResultsClass::SetValue(int column, int day, int hour, int value, float v) {
  return buffer_.Set(column, day, hour, value, v) ? 1 : 0;
}

int ThermalResultsClass::IsSpaceShown(int column) const {
  if (column < 0 || column >= buffer_.columns) return 0;
  return buffer_.shown[std::size_t(column)];
}

void ThermalResultsClass::SetSpaceShown(int column, int flag) {
  if (column < 0 || column >= buffer_.columns) return;
  buffer_.shown[std::size_t(column)] = flag ? 1 : 0;
}

std::string ThermalResultsClass::ColumnName(int column) const {
  if (column >= 0 && column < buffer_.columns && !buffer_.names[std::size_t(column)].empty())
    return buffer_.names[std::size_t(column)];
  // Unnamed columns get a label from their number, such as "Space #3", and so do numbers outside
  // the buffer.
  if (column == 0) return "Outside";
  return "Space #" + std::to_string(column);
}

// ------------------------------------------------------------------ comfort

float ThermalResultsClass::GetNeutralTemperature(float meanOutdoor) const {
  const double t = meanOutdoor;
  double tn = 0.0;
  switch (comfortMode) {
    // Humphreys' free-running buildings (1978): 11.9 + 0.534 Tm, as the thermal engine.
    case kAdaptiveFreeRunning: tn = 0.534 * t + 11.9; break;
    case kAdaptiveConditioned: {
      // The exponential fades the correction far from 22 degC, so the result returns towards 23.9.
      // At 30 degC x is 0.2357, the factor 0.946, and Tn 23.9 + 2.36 * 0.946 = 26.13.
      const double x = (t - 22.0) / 33.941;
      tn = 23.9 + 0.295 * (t - 22.0) * std::exp(-x * x);
      break;
    }
    case kAdaptiveAverage: {
      // The same shape with a steeper slope and a narrower bell: 30 degC gives 24.2 + 3.44 * 0.923
      // = 27.38.
      const double x = (t - 22.0) / 28.284;
      tn = 24.2 + 0.43 * (t - 22.0) * std::exp(-x * x);
      break;
    }
    default: tn = 0.31 * t + 17.6; break;  // no comfort and thermal neutrality
  }
  return float(tn);
}

// Averages 720 hours afresh, from the start of day - 15 to the end of day + 14. Day 100 therefore
// uses days 85 to 114. The window is fixed for the whole day, unlike the hourly sliding one in
// CalcDiscomfort.
float ThermalResultsClass::GetDayNeutralTemperature(int day) const {
  double sum = 0.0;
  int count = 0;
  for (int d = day - 15; d < day + 15; ++d)
    for (int h = 0; h < kHours; ++h) {
      sum += GetValue(0, WrapDay(d), h, kAirTemperature);
      ++count;
    }
  return GetNeutralTemperature(float(sum / count));
}

// Classifies one hour and adds it to the space's row and to row 0, the sum of all. Columns 0 to 11
// hold the months' too hot hours and 12 to 23 the too cool ones. With Tn 20.7 the band is 18.95 to
// 22.45, so 15 degC in February lands in column 13.
int ThermalResultsClass::CountDiscomfortHour(int space, int month, float t, float meanOutdoor) {
  const float tn = GetNeutralTemperature(meanOutdoor);
  int column = -1;
  if (t < tn - kComfortHalfBand) column = 12 + month;
  else if (t > tn + kComfortHalfBand) column = month;
  // A column of -1 means the hour is comfortable. The month check keeps a bad month from landing
  // in the other half of the row or past its end.
  if (column < 0 || month < 0 || month > 11) return 1;
  if (space > 0 && space < kDays) series[std::size_t(space)][std::size_t(column)] += 1.0f;
  series[0][std::size_t(column)] += 1.0f;
  return 1;
}

// Uses the same columns as CountDiscomfortHour but adds the distance to the nearer band edge: 25
// degC against 22.45 adds 2.55.
int ThermalResultsClass::AddDiscomfortDegreeHours(int space, int month, float t, float meanOutdoor) {
  const float tn = GetNeutralTemperature(meanOutdoor);
  int column = -1;
  float amount = 0.0f;
  if (t < tn - kComfortHalfBand) {
    column = 12 + month;
    amount = (tn - kComfortHalfBand) - t;
  } else if (t > tn + kComfortHalfBand) {
    column = month;
    amount = t - (tn + kComfortHalfBand);
  }
  if (column < 0 || month < 0 || month > 11) return 1;
  if (space > 0 && space < kDays) series[std::size_t(space)][std::size_t(column)] += amount;
  series[0][std::size_t(column)] += amount;
  return 1;
}

// ------------------------------------------------------------------ calculations

int ThermalResultsClass::MonthOfDay(int day) {
  int dayOfMonth = 0, month = 0;
  DayOfYearToDate(day + 1, &dayOfMonth, &month);
  // The limit keeps the result usable as a table index even for a day outside the year.
  return std::clamp(month, 0, 11);
}

// Adds one step of the value's own power of ten and rounds to that step. For 347 the step is 100
// and 447 rounds to 400; for 960 it gives 1060 and then 1100. Zero takes a step of 10 and so gives
// 10.
float ThermalResultsClass::AutomaticExtent(float largest) {
  // Sums of damaged values can run out of range: they stay as they are.
  if (!std::isfinite(largest) || largest > 1.0e30f) return largest;
  // The cast cuts towards zero, so 0.4 gets k = 0 and a step of 1.
  const int k = largest > 0.0f ? int(std::log10(double(largest))) : 1;
  const float step = float(std::pow(10.0, k));
  return RoundToStep(largest + step, step);
}

void ThermalResultsClass::ClearSeries() {
  for (auto& row : series) row.fill(0.0f);
}

// Finds the largest magnitude in the given rows. With extentFixed set, that value is used
// unrounded and the minimum stays 0; otherwise it is rounded, and mirrored below zero if
// symmetric.
void ThermalResultsClass::TakeExtent(int firstRow, int lastRow, bool symmetric) {
  graphExtent = 0.0f;
  graphMinimum = 0.0f;
  lastRow = std::min(lastRow, kDays - 1);
  for (int r = std::max(firstRow, 0); r <= lastRow; ++r)
    for (float v : series[std::size_t(r)]) graphExtent = std::max(graphExtent, std::fabs(v));
  if (!extentFixed) {
    graphExtent = AutomaticExtent(graphExtent);
    if (symmetric) graphMinimum = -graphExtent;
  }
  // Keeps the scale from having zero height, for example when extentFixed is set and the whole
  // table is zero.
  if (graphExtent == graphMinimum) graphExtent = graphMinimum + 1.0f;
}

void ThermalResultsClass::CalcHourlyGains() {
  static constexpr int kRowValues[5] = {kHvacLoad, kFabricGains, kSolarGains, kVentilationGains, kInternalGains};
  // Only these five rows are rewritten, and TakeExtent below looks at no others.
  for (int r = 0; r < 5; ++r) series[std::size_t(r)].fill(0.0f);
  for (int h = 0; h < kHours; ++h)
    for (int r = 0; r < 5; ++r) {
      // No selected space means the sum of all spaces. The loop starts at 1 to leave out the
      // outside.
      if (selectedSpace < 1) {
        float sum = 0.0f;
        for (int s = 1; s < spaceCount; ++s) sum += GetValue(s, selectedDay, h, kRowValues[r]);
        series[std::size_t(r)][std::size_t(h)] = sum;
      } else {
        series[std::size_t(r)][std::size_t(h)] = GetValue(selectedSpace, selectedDay, h, kRowValues[r]);
      }
    }
  TakeExtent(0, 4, true);
  graphCode = kHourlyGains;
  resultsReady = 1;
}

void ThermalResultsClass::CalcDiscomfort() {
  ClearSeries();
  // The 30-day running mean of the outdoor temperature: hour h of day d sees
  // the 720 hours from hour h + 1 of day d - 15 to hour h of day d + 15.
  float sum = 0.0f;
  int count = 0;
  // Fills the window for the step before day 0, hour 0. The first pass of the main loop then drops
  // hour 0 of day 350 and adds hour 0 of day 15, so each hour costs two reads and not 720.
  for (int d = -15; d < 15; ++d)
    for (int h = 0; h < kHours; ++h) {
      sum += GetValue(0, WrapDay(d), h, kAirTemperature);
      ++count;
    }
  if (count < 1) count = 1;
  const int lastRow = std::min(spaceCount, kDays);
  for (int d = 0; d < kDays; ++d) {
    const int m = MonthOfDay(d);
    for (int h = 0; h < kHours; ++h) {
      sum -= GetValue(0, WrapDay(d - 15), h, kAirTemperature);
      sum += GetValue(0, WrapDay(d + 15), h, kAirTemperature);
      const float tn = GetNeutralTemperature(sum / float(count));
      const float low = tn - kComfortHalfBand, high = tn + kComfortHalfBand;
      for (int s = 1; s < spaceCount; ++s) {
        const float t = GetValue(s, d, h, kAirTemperature);
        int column = -1;
        // Without degreeHours each hour outside the band counts as 1. With it the amount becomes
        // the kelvins beyond the edge, so a day at 25 degC against 22.45 gives 61.2 and not 24.
        float amount = 1.0f;
        if (t < low) {
          column = 12 + m;
          if (degreeHours) amount = low - t;
        } else if (t > high) {
          column = m;
          if (degreeHours) amount = t - high;
        }
        if (column < 0) continue;
        if (s < lastRow) series[std::size_t(s)][std::size_t(column)] += amount;
        // Row 0 adds up all spaces, so two spaces too hot on the same day give 48 hours.
        series[0][std::size_t(column)] += amount;
      }
    }
  }
  TakeExtent(0, spaceCount - 1, true);
  graphCode = kMonthlyDiscomfort;
  resultsReady = 1;
}

void ThermalResultsClass::CalcMonthlyLoads() {
  ClearSeries();
  for (int s = 1; s < spaceCount; ++s)
    for (int d = 0; d < kDays; ++d) {
      const int m = MonthOfDay(d);
      for (int h = 0; h < kHours; ++h) {
        const float a = GetValue(s, d, h, kHeatingLoad);
        // The HVAC load less its heating part leaves cooling, which is negative. Subtracting it
        // below makes the cooling columns positive: -50 W through July's 744 hours gives 37,200
        // Wh.
        const float c = GetValue(s, d, h, kHvacLoad) - a;
        if (s < kDays) {
          series[std::size_t(s)][std::size_t(m)] += a;
          series[std::size_t(s)][std::size_t(12 + m)] -= c;
        }
        series[0][std::size_t(m)] += a;
        series[0][std::size_t(12 + m)] -= c;
      }
    }
  TakeExtent(0, spaceCount - 1, true);
  graphCode = kMonthlyLoads;
  resultsReady = 1;
}

void ThermalResultsClass::CalcTemperatureDistribution() {
  ClearSeries();
  // Bin b holds temperatures from 2(b - 5) up to 2(b - 5) + 2 degC.
  const auto binOf = [](float t) {
    if (!std::isfinite(t)) return -1;
    // Floor, not truncation, is needed below zero: -1.5 degC gives -0.75, then -1, then bin 4,
    // where cutting towards zero would give bin 5. The range is tested before the cast, since a
    // huge double does not fit an int.
    const double b = std::floor(double(t) * 0.5) + 5.0;
    return (b >= 0.0 && b < double(kHours)) ? int(b) : -1;
  };
  const int rows = std::min(spaceCount, kDays);
  for (int s = 0; s < rows; ++s)
    for (int d = 0; d < kDays; ++d)
      for (int h = 0; h < kHours; ++h) {
        // A space counts only while it is occupied (internal gains beyond
        // 0.1 W); the outside counts every hour (no reader supplies its gains).
        if (s > 0 && std::fabs(GetValue(s, d, h, kInternalGains)) <= 0.1f) continue;
        // Temperatures below -10 or from 38 degC up fall in no bin, so a row can add up to less
        // than the hours counted.
        const int b = binOf(GetValue(s, d, h, kAirTemperature));
        if (b >= 0) series[std::size_t(s)][std::size_t(b)] += 1.0f;
      }
  // The neutral temperature gets its own row just after the last space, which is why spaceCount
  // must be below kDays. Its window slides as in CalcDiscomfort, and 720 is 30 days of 24 hours.
  if (comfortMode > kNoComfort && spaceCount < kDays) {
    float sum = 0.0f;
    for (int d = -15; d < 15; ++d)
      for (int h = 0; h < kHours; ++h) sum += GetValue(0, WrapDay(d), h, kAirTemperature);
    for (int d = 0; d < kDays; ++d)
      for (int h = 0; h < kHours; ++h) {
        sum -= GetValue(0, WrapDay(d - 15), h, kAirTemperature);
        sum += GetValue(0, WrapDay(d + 15), h, kAirTemperature);
        const int b = binOf(GetNeutralTemperature(sum / 720.0f));
        if (b >= 0) series[std::size_t(spaceCount)][std::size_t(b)] += 1.0f;
      }
  }
  // The last row is spaceCount, so the comfort row counts towards the extent.
  TakeExtent(0, spaceCount, false);
  graphCode = kTemperatureDistribution;
  resultsReady = 1;
}

void ThermalResultsClass::CalcMonthlyHourlyGains(int code, int space) {
  ClearSeries();
  code = std::clamp(code, int(kFabricGainsMap), int(kHvacLoadMap));
  // Map codes lie three above the value they show. Limiting the code first keeps this index within
  // the gains and loads.
  const int value = code - 3;
  // Here the rows of series are months and the columns hours. 10 W at hour 10 on every day of
  // January adds up to 310 in row 0.
  const auto add = [&](int s) {
    for (int d = 0; d < kDays; ++d) {
      const int m = MonthOfDay(d);
      for (int h = 0; h < kHours; ++h) series[std::size_t(m)][std::size_t(h)] += GetValue(s, d, h, value);
    }
  };
  // A space that does not exist is treated like 0 and gives the sum of all spaces.
  if (space < 1 || space >= spaceCount) {
    for (int s = 1; s < spaceCount; ++s) add(s);
  } else {
    add(space);
  }
  graphExtent = 0.0f;
  for (int m = 0; m < 12; ++m)
    for (float v : series[std::size_t(m)]) graphExtent = std::max(graphExtent, std::fabs(v));
  // Unlike in TakeExtent, the largest value is not rounded, so the colour scale ends exactly at
  // the data.
  graphMinimum = extentFixed ? 0.0f : -graphExtent;
  if (graphExtent == graphMinimum) graphExtent = graphMinimum + 1.0f;
  graphCode = code;
  resultsReady = 1;
}

// Turns the kind into a value, a daily figure and a direction, then scans the outside column once.
// The defaults describe the highest daily mean temperature, and an unknown kind returns day 0.
int ThermalResultsClass::FindDay(int kind) const {
  int value = kAirTemperature;
  enum { kMax, kMin, kMean } figure = kMean;
  bool highest = true;
  switch (kind) {
    case kHottestDayPeak: figure = kMax; break;
    case kHottestDayAverage: break;
    case kColdestDayPeak: figure = kMin; highest = false; break;
    case kColdestDayAverage: highest = false; break;
    case kBrightestSunnyDay: value = kSolarRadiation; break;
    case kMostOvercastDay: value = kSolarRadiation; highest = false; break;
    case kStrongestWindGust: value = kWindSpeed; figure = kMax; break;
    case kMostWindyDay: value = kWindSpeed; break;
    case kLeastWindyDay: value = kWindSpeed; highest = false; break;
    default: return 0;
  }
  int best = 0;
  float bestFigure = 0.0f;
  for (int d = 0; d < kDays; ++d) {
    // A peak or low starts from the day's first hour. Starting from zero would hide a day whose
    // temperatures are all below freezing; only the mean needs a zero start.
    float f = GetValue(0, d, 0, value);
    if (figure == kMean) f = 0.0f;
    for (int h = 0; h < kHours; ++h) {
      const float v = GetValue(0, d, h, value);
      if (figure == kMax) f = std::max(f, v);
      else if (figure == kMin) f = std::min(f, v);
      else f += v;
    }
    if (figure == kMean) f *= 1.0f / 24.0f;
    // Day 0 sets the first mark whatever its figure. The strict comparison keeps the earliest of
    // equal days, so a day 250 that matches day 200 does not replace it.
    if (d == 0 || (highest ? f > bestFigure : f < bestFigure)) {
      best = d;
      bestFigure = f;
    }
  }
  return best;
}

// ------------------------------------------------------------------ snapshot

float ThermalResultsClass::SnapshotTemperature(int space, int hour) const {
  // Checks against the sizes saved with the snapshot, not spaceCount, which may have changed with
  // another file.
  if (space < 1 || space >= snapshotSpaces || hour < 0 || hour >= snapshotHours) return 0.0f;
  return hourlySnapshot[std::size_t(space) * std::size_t(snapshotHours) + std::size_t(hour)];
}

int ThermalResultsClass::StoreSnapshot() {
  // Storing the same graph twice drops the snapshot, and code 0 marks that none is held. Both
  // outcomes return 1; 0 means nothing was changed.
  if (storedGraphCode == graphCode) {
    storedGraphCode = 0;
    return 1;
  }
  switch (graphCode) {
    case kHourlyTemperatures:
      if (!resultsReady || spaceCount < 2) return 0;
      snapshotSpaces = std::min(spaceCount, kDays);
      // Covers the displayed days, 1 to 730 of them: 7 days give 168 hours for each space.
      snapshotHours = std::clamp(displayDays, 1, 730) * kHours;
      hourlySnapshot.assign(std::size_t(snapshotSpaces) * std::size_t(snapshotHours), 0.0f);
      // Row 0 stays zero, as the outside is not kept. Days wrap over the year's end, so the day
      // after 364 is 0.
      for (int s = 1; s < snapshotSpaces; ++s)
        for (int p = 0; p < snapshotHours; ++p)
          hourlySnapshot[std::size_t(s) * std::size_t(snapshotHours) + std::size_t(p)] =
              GetValue(s, (selectedDay + p / kHours) % kDays, p % kHours, kAirTemperature);
      break;
    case kHourlyGains:
      if (!resultsReady) return 0;
      for (int r = 0; r < 5; ++r) snapshot[std::size_t(r)] = series[std::size_t(r)];
      break;
    case kMonthlyDiscomfort:
    case kMonthlyLoads:
      if (!resultsReady || spaceCount < 2) return 0;
      // Keeps one row, that of the selected space. A selection without a usable row takes row 0,
      // the sum of all spaces.
      snapshot[0] = series[std::size_t(selectedSpace > kDays - 2 || selectedSpace < 0 ? 0 : selectedSpace)];
      break;
    case kTemperatureDistribution:
      if (!resultsReady || spaceCount < 2) return 0;
      // Copies rows below spaceCount only, so the comfort row is not part of the snapshot.
      for (int r = 0; r < std::min(spaceCount, 165); ++r) snapshot[std::size_t(r)] = series[std::size_t(r)];
      break;
    default: return 0;
  }
  // Set last, so that a refused request leaves the earlier snapshot and its code as they were.
  storedGraphCode = graphCode;
  return 1;
}

}  // namespace heatlens
