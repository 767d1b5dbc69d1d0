/*
 * Converts the six hourly data lines between stored 16-bit integers, real units and graph heights,
 * and builds or rewrites days of a 365-day climate record. BuildMonthlyTypicalDays reduces the
 * record to one mean day per month; SynthesiseDays spreads such days back over a range, so the
 * typical days must be taken before the record they come from is overwritten. Nothing is kept
 * between calls: the tables at the top are constant, and results go to the caller's record or day.
 */
#include "tools/weather/hourly_synthesis.h"

#include <algorithm>
#include <cmath>

#include "common/calendar.h"
#include "common/sun_position.h"

namespace {

// The tables here are indexed by line number, so their order must match the kLine constants.
constexpr int kSlots[kDataLines] = {kSlotTemperature, kSlotHumidity, kSlotDirect, kSlotDiffuse, kSlotWindSpeed, kSlotCloud};
// Graph height per unit. Temperature also gets an offset of 20/70 in the conversions, so -20
// degrees falls at 0 and 50 at 1.
constexpr float kScale[kDataLines] = {1.0f / 70.0f, 0.01f, 1.0f / 1400.0f, 1.0f / 1400.0f, 1.0f / 60.0f, 0.01f};
constexpr const char* kLabels[kDataLines] = {"Temp:", "Humidity:", "Direct:", "Diffuse:", "Wind:", "Cloud:"};
// Red, green, blue as 0xRRGGBB: blue, green, yellow, dark yellow, aqua, grey.
constexpr unsigned kColours[kDataLines] = {0x0000FF, 0x00FF00, 0xFFFF00, 0xAAAA00, 0x00FFFF, 0x808080};
// First day index of each month in a year without a leap day, counted from 0.
constexpr int kFirst[kMonths] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool Tenths(int line) { return line == kLineTemperature || line == kLineWind; }

// Drops the fraction towards zero, so 63.7 gives 63 and -0.7 gives 0; the clamp comes first
// because an out-of-range cast to 16 bits would not hold the value.
std::int16_t Cut(double v) {
  return std::int16_t(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

// Direct and diffuse share one group, so they are always replaced together.
int GroupOfLine(int line) {
  switch (line) {
    case kLineTemperature: return kGroupTemperature;
    case kLineHumidity: return kGroupHumidity;
    case kLineDirect:
    case kLineDiffuse: return kGroupSolar;
    case kLineWind: return kGroupWind;
    default: return kGroupCloud;
  }
}

int SynthesisMonthOfDay(int day) {
  int m = 0;
  while (m < 11 && day >= kFirst[m + 1]) ++m;
  return m;
}

}  // namespace

int DataLineSlot(int line) { return kSlots[std::clamp(line, 0, kDataLines - 1)]; }
const char* DataLineLabel(int line) { return line >= 0 && line < kDataLines ? kLabels[line] : ""; }
unsigned DataLineColour(int line) {
  // Stored as 0x00BBGGRR from the red, green, blue of the table.
  if (line < 0 || line >= kDataLines) return 0xFFFFFF;
  const unsigned rgb = kColours[line];
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

float DataLineUnits(int line, int stored) { return Tenths(line) ? float(stored) * 0.1f : float(stored); }

float DataLineGraphOfValue(int line, double value) {
  const int l = std::clamp(line, 0, kDataLines - 1);
  return float(value * kScale[l] + (l == kLineTemperature ? 20.0 / 70.0 : 0.0));
}

// A stored temperature of 215 is 21.5 degrees and lands at 41.5/70, about 0.593. A line number out
// of range is treated as the nearest valid line.
float DataLineToGraph(int line, int stored) {
  const int l = std::clamp(line, 0, kDataLines - 1);
  return DataLineUnits(l, stored) * kScale[l] + (l == kLineTemperature ? 20.0f / 70.0f : 0.0f);
}

double DataLineValueOfGraph(int line, float y) {
  const int l = std::clamp(line, 0, kDataLines - 1);
  return (double(y) - (l == kLineTemperature ? 20.0 / 70.0 : 0.0)) / kScale[l];
}

// Inverse of DataLineToGraph; tenths are restored before rounding, so the tolerance applies to the
// stored integer.
int DataLineFromGraph(int line, float y) {
  double v = DataLineValueOfGraph(line, y);
  if (Tenths(std::clamp(line, 0, kDataLines - 1))) v *= 10.0;
  // A point kept in single precision reads back a hair off the whole number
  // it stands for; within a thousandth it is that number, not the one below.
  const double whole = std::round(v);
  if (std::fabs(v - whole) < 1e-3) v = whole;
  return Cut(v);
}

int MonthFirstDay(int month) { return kFirst[std::clamp(month, 0, 11)]; }
int MonthLastDay(int month) { return month >= 11 ? kClimateDays - 1 : kFirst[std::clamp(month, 0, 10) + 1] - 1; }

void BuildMonthlyTypicalDays(const LocationData& record, TypicalDays& typical) {
  for (int m = 0; m < kMonths; ++m) {
    const int first = MonthFirstDay(m), last = MonthLastDay(m);
    for (int h = 0; h < kClimateHours; ++h)
      for (int line = 0; line < kDataLines; ++line) {
        const int slot = kSlots[line];
        double sum = 0.0;
        for (int d = first; d <= last; ++d) sum += record.hourly[d][h].slot[slot];
        typical.days[std::size_t(m)][std::size_t(h)].slot[slot] = Cut(sum / (last - first + 1));
      }
  }
}

// Combines each hour separately over the range into one day. A range that ends before it starts
// runs across the new year: 360 to 4 becomes 360 to 369, ten days, with 365 read as day 0. Only
// the six line slots of the result are written.
void ObtainDays(const LocationData& record, int from, int to, int source, DayRecords& day) {
  from = std::clamp(from, 0, kClimateDays - 1);
  to = std::clamp(to, 0, kClimateDays - 1);
  if (to < from) to += kClimateDays;
  double acc[kClimateHours][kDataLines];
  // Maximum and minimum start beyond any 16-bit value, so the first day always replaces them.
  for (auto& hour : acc)
    for (double& v : hour) v = source == kSourceMaximum ? -1e12 : (source == kSourceMinimum ? 1e12 : 0.0);
  int count = 0;
  for (int d = from; d <= to; ++d, ++count) {
    const int dd = d > kClimateDays - 1 ? d - kClimateDays : d;
    for (int h = 0; h < kClimateHours; ++h)
      for (int line = 0; line < kDataLines; ++line) {
        const double v = record.hourly[dd][h].slot[kSlots[line]];
        double& a = acc[h][line];
        a = source == kSourceMaximum ? std::max(a, v) : source == kSourceMinimum ? std::min(a, v) : a + v;
      }
  }
  for (int h = 0; h < kClimateHours; ++h)
    for (int line = 0; line < kDataLines; ++line)
      day[std::size_t(h)].slot[kSlots[line]] =
          Cut(source == kSourceAverage ? acc[h][line] / std::max(count, 1) : acc[h][line]);
}

// Returns the share of the following month and sets previous to the month whose centre was passed
// last. The weight is 0 on that centre and nears 1 at the next. Day 0 belongs to December, centre
// 349: since is 16 of 31 days, giving cos(15/31 * pi/2), about 0.72 for January.
float InterpolationWeight(int day, int& previous) {
  // Centres on the 16th: day index first + 15.
  int p = 11;
  for (int m = 0; m < kMonths; ++m)
    if (kFirst[m] + 15 <= day) p = m;
  previous = p;
  const int centre = kFirst[p] + 15;
  // Every centre lies 15 days after its month's first, so the distance to the next centre equals
  // this month's length.
  const int length = MonthLastDay(p) - MonthFirstDay(p) + 1;
  int since = day - centre;  // days past P's centre
  if (since < 0) since += kClimateDays;
  const int c = length;  // N's centre counted from P's
  return float(std::cos(double(c - since) / length * 3.14159265358979323846 / 2.0));
}

// Writes only the slots of the chosen groups. Without interpolation each day is a plain copy of
// its month's typical day, which leaves a step at month ends.
void SynthesiseDays(LocationData& record, const TypicalDays& typical, int from, int to, int groups, bool interpolate) {
  from = std::clamp(from, 0, kClimateDays - 1);
  to = std::clamp(to, 0, kClimateDays - 1);
  if (to < from) to += kClimateDays;
  for (int d = from; d <= to; ++d) {
    const int dd = d > kClimateDays - 1 ? d - kClimateDays : d;
    int p = SynthesisMonthOfDay(dd);
    float w = 0.0f;
    // This replaces p: early in a month the blend starts from the month before.
    if (interpolate) w = InterpolationWeight(dd, p);
    const int n = (p + 1) % kMonths;
    for (int h = 0; h < kClimateHours; ++h)
      for (int line = 0; line < kDataLines; ++line) {
        if (!(groups & GroupOfLine(line))) continue;
        const int slot = kSlots[line];
        const double a = typical.days[std::size_t(p)][std::size_t(h)].slot[slot];
        const double b = typical.days[std::size_t(n)][std::size_t(h)].slot[slot];
        record.hourly[dd][h].slot[slot] = interpolate ? Cut(a + (b - a) * w) : Cut(a);
      }
  }
}

void PasteDayValues(DayRecords& into, const DayRecords& from, int groups) {
  for (int h = 0; h < kClimateHours; ++h)
    for (int line = 0; line < kDataLines; ++line)
      if (groups & GroupOfLine(line))
        into[std::size_t(h)].slot[kSlots[line]] = from[std::size_t(h)].slot[kSlots[line]];
}

// Takes degrees; exactly 20 counts as kind 2 and exactly 60 as kind 3.
int ClearSkyClimateKind(float latitude) {
  const float a = std::fabs(latitude);
  return a < 20.0f ? 1 : (a < 60.0f ? 2 : 3);
}

void SetClearSkyRadiation(LocationData& record, const SunPositionClass& site, float altitudeMetres) {
  // Works on a copy, since stepping through days and hours changes the sun's state.
  SunPositionClass sun = site;
  const int kind = ClearSkyClimateKind(site.latitude * 57.29577951308232f);
  for (int day = 1; day <= kClimateDays; ++day) {
    // The day must be set before its sunrise and sunset are read; days count from 1 here but from
    // 0 in the record.
    sun.SetDayAndHour(day, 12.0f);
    float rise = sun.sunrise, set = sun.sunset;
    if (rise < 0.9f) rise = 0.0f;
    // With rise at 24 every hour comes before it, so the whole day is set to zero.
    if (rise > 23.1f) rise = 24.0f;
    for (int h = 0; h < kClimateHours; ++h) {
      HourRecord& r = record.hourly[day - 1][h];
      if (float(h) < rise || float(h) > set) {
        r.slot[kSlotDirect] = r.slot[kSlotDiffuse] = 0;
        continue;
      }
      sun.SetHour(float(h));
      sun.CalcClearSkyRadiation(altitudeMetres, kind, 0);
      r.slot[kSlotDiffuse] = Cut(sun.diffuseIrradiance);
      r.slot[kSlotDirect] = Cut(sun.beamIrradiance);
    }
  }
}
