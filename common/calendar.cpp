/*
 * Converts between days of the year, dates, weekdays, clock texts and time zones, using fixed
 * tables and a year of 365 days without leap years. Months count from 0 and days from 1. The date
 * functions walk the month table, while SpinHourEdit chains parsing, stepping, wrapping and
 * formatting of an hour text. Typed arithmetic goes through the shared GlobalEvaluator, whose
 * error state is read straight after each evaluation.
 */
#include "common/calendar.h"

#include "common/evaluator.h"
#include "common/geometry.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The thirteenth row answers for months outside 0..11, so GetMonthInfo has a row to refer to for
// any number.
constexpr MonthInfo kMonthTable[13] = {
    {"January", 31}, {"February", 28}, {"March", 31},     {"April", 30},   {"May", 31},
    {"June", 30},    {"July", 31},     {"August", 31},    {"September", 30},
    {"October", 31}, {"November", 30}, {"December", 31},  {"Oops!", -1},
};

constexpr const char* kWeekdays[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};

// The offsets must stay in rising order, because GetTimeZoneIndex takes the first row that fits.
constexpr TimeZoneInfo kTimeZones[kTimeZoneCount] = {
    {"-12:00 Kwajalein", -12.0f},  {"-11:00 Samoa", -11.0f},      {"-10:00 Honolulu", -10.0f},
    {"-9:00 Anchorage", -9.0f},    {"-8:00 Los Angeles", -8.0f},  {"-7:00 Denver", -7.0f},
    {"-6:00 Chicago", -6.0f},      {"-5:00 New York", -5.0f},     {"-4:00 Carakas", -4.0f},
    {"-3:30 Newfoundland", -3.5f}, {"-3:00 Buenos Aires", -3.0f}, {"-2:00 Mid-Atlantic", -2.0f},
    {"-1:00 Azores", -1.0f},       {"GMT London", 0.0f},          {"+1:00 Paris", 1.0f},
    {"+2:00 Cairo", 2.0f},         {"+3:00 Jeddah", 3.0f},        {"+3:30 Tehran", 3.5f},
    {"+4:00 Dubai", 4.0f},         {"+4:30 Kabel", 4.5f},         {"+5:00 Karachi", 5.0f},
    {"+5:30 Delhi", 5.5f},         {"+6:00 Dhaka", 6.0f},         {"+6:30 Rangoon", 6.5f},
    {"+7:00 Bangkok", 7.0f},       {"+8:00 Perth", 8.0f},         {"+9:00 Tokyo", 9.0f},
    {"+9:30 Adelaide", 9.5f},      {"+10:00 Sydney", 10.0f},      {"+11:00 Noumea", 11.0f},
    {"+12:00 Aukland", 12.0f},
};

// The leading integer of a text the way atoi reads it (blanks, sign, digits);
// 0 when there is none. Saturates instead of overflowing.
long LeadingInteger(const char* text, std::size_t maxChars) {
  std::size_t i = 0;
  while (i < maxChars && text[i] != '\0' && std::strchr(" \t", text[i]) != nullptr) ++i;
  bool negative = false;
  if (i < maxChars && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  while (i < maxChars && text[i] >= '0' && text[i] <= '9') {
    // Once the value has nine figures, further digits are skipped. The most it can reach is
    // 999,999,999, which fits a 32-bit long.
    if (value < 100000000L) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

// Any arithmetic the user types ("9+1.5"); an invalid text counts as 0.
double EvaluateTimeExpression(const char* text) {
  const double value = GlobalEvaluator.EvaluateText(text);
  if (GlobalEvaluator.GetError() != 0 || !std::isfinite(value)) return 0.0;
  return value;
}

}  // namespace

const MonthInfo& GetMonthInfo(int month) {
  return (month >= 0 && month < 12) ? kMonthTable[month] : kMonthTable[12];
}
int GetMonthLength(int month) { return GetMonthInfo(month).days; }
const char* GetMonthName(int month) { return GetMonthInfo(month).name; }
std::string GetMonthShortName(int month) { return std::string(GetMonthName(month)).substr(0, 3); }

const TimeZoneInfo& GetTimeZone(int row) {
  if (row < 0) row = 0;
  if (row >= kTimeZoneCount) row = kTimeZoneCount - 1;
  return kTimeZones[row];
}

int GetTimeZoneIndex(float meridianDegrees) {
  if (!std::isfinite(meridianDegrees)) return -1;
  // fmod rather than repeated steps of 360, so a huge value cannot spin.
  double g = std::fmod(static_cast<double>(meridianDegrees), 360.0);
  // Folds the angle into -180..180: 190 becomes -170.
  if (g > 180.0) g -= 360.0;
  if (g < -180.0) g += 360.0;
  const float hours = static_cast<float>(g / 15.0);
  for (int row = 0; row < kTimeZoneCount; ++row) {
    // The first zone not west of the meridian wins, with 0.1 hour of tolerance. 82.5 degrees is
    // 5.5 hours and gives "+5:30 Delhi"; 20 degrees is 1.33 hours and gives "+2:00 Cairo".
    if (kTimeZones[row].offset + 0.1f > hours) return row;
  }
  return -1;
}

// Corrects the caller's date in place. The month is limited first because the day's limit depends
// on it: day 31 of month 1 becomes 28, and the result is 31 + 28 = 59.
int DateToDayOfYear(int* dayOfMonth, int* month) {
  int m = *month;
  if (m < 0) m = 0;
  if (m > 11) m = 11;
  int d = *dayOfMonth;
  if (d > kMonthTable[m].days) d = kMonthTable[m].days;
  if (d < 1) d = 1;
  *month = m;
  *dayOfMonth = d;
  int day = d;
  for (int i = 0; i < m; ++i) day += kMonthTable[i].days;
  return day;
}

int DayOfYearToDate(int dayOfYear, int* dayOfMonth, int* month) {
  int before = 0;
  int m = 0;
  // Stopping at December keeps the month valid. Day 60 passes January and February (59 days) and
  // gives day 1 of month 2; day 366 would give day 32 of December.
  for (; m < 11; ++m) {
    if (before + kMonthTable[m].days >= dayOfYear) break;
    before += kMonthTable[m].days;
  }
  *month = m;
  *dayOfMonth = dayOfYear - before;
  return 1;
}

int GetWeekdayIndex(int dayOfYear) {
  // Day 1 counts as a Monday, so day 6 gives 5, a Saturday. The wider type keeps the subtraction
  // from overflowing.
  return static_cast<int>((static_cast<long long>(dayOfYear) - 1) % 7);
}
int IsWeekday(int dayOfYear) { return GetWeekdayIndex(dayOfYear) <= 4 ? 1 : 0; }

const char* GetWeekdayName(int dayOfYear) {
  const int index = GetWeekdayIndex(dayOfYear);
  return (index >= 0 && index < 7) ? kWeekdays[index] : "BadDay";
}

const char* OrdinalSuffix(int dayOfMonth) {
  // Catches 11, 12 and 13, whose last figures would otherwise give "st", "nd" and "rd".
  if (dayOfMonth >= 4 && dayOfMonth <= 20) return "th";
  switch (dayOfMonth % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

char* FormatDateText(char* out, std::size_t capacity, int dayOfYear, int style, int noSpace,
                     int withWeekday) {
  if (capacity == 0) return out;
  int n = dayOfYear;
  if (n < 0) n += 365;
  else if (n > 365) n -= 365;
  int d = 0, m = 0;
  DayOfYearToDate(n, &d, &m);
  const char* suffix = OrdinalSuffix(d);
  const char* monthName = GetMonthName(m);
  // The first matching option wins. For day 60 the branches give in turn "1st", "1stMarch",
  // "Thursday 1st March", "1st Mar" and "1st March".
  if (style < 0) {
    std::snprintf(out, capacity, "%d%s", d, suffix);
  } else if (noSpace) {
    std::snprintf(out, capacity, "%d%s%3s", d, suffix, monthName);
  } else if (withWeekday) {
    std::snprintf(out, capacity, "%s %d%s %s", GetWeekdayName(n), d, suffix, monthName);
  } else if (style > 0) {
    std::snprintf(out, capacity, "%d%s %c%c%c", d, suffix, monthName[0], monthName[1],
                  monthName[2]);
  } else {
    std::snprintf(out, capacity, "%d%s %3s", d, suffix, monthName);
  }
  return out;
}

char* FormatTimeText(char* out, std::size_t capacity, double hour, int compact) {
  if (capacity == 0) return out;
  // Outside the int range the truncation below is undefined: show a limit.
  if (!(hour > -1e6 && hour < 1e6)) hour = hour > 0 ? 1e6 - 1 : (hour < 0 ? -1e6 + 1 : 0.0);
  const int h = static_cast<int>(hour);
  // Minutes are cut, not rounded; ParseTimeText adds a little to its results so that a text
  // survives being parsed and shown again.
  const int m = static_cast<int>((hour - h) * 60.0);
  char hours[16];
  std::snprintf(hours, sizeof hours, h > 9 ? "%d" : "0%d", h);
  if (compact) std::snprintf(out, capacity, m < 10 ? "%s0%d" : "%s%d", hours, m);
  else std::snprintf(out, capacity, m < 10 ? "%s:0%d" : "%s:%d", hours, m);
  return out;
}

double ParseTimeText(const char* text) {
  if (text == nullptr) return 0.0;
  double result;
  if (const char* colon = std::strchr(text, ':')) {
    const long hours = LeadingInteger(text, std::strlen(text));
    const long minutes = LeadingInteger(colon + 1, 3);
    // The extra half minute guards against the cut in FormatTimeText: "9:20" becomes 9 + 20.5 /
    // 60, which shows as 20 even after small rounding errors.
    result = static_cast<double>(hours) + (static_cast<double>(minutes) + 0.5) / 60.0;
  } else {
    result = EvaluateTimeExpression(text);
  }
  // Figures typed without a colon: 1430 splits into 14 and 30 and gives 14.505, the 0.005 hour
  // again guarding the minute. The upper bound keeps the casts in range.
  if (result > 99.0 && result < 1e12) {
    const long long minutes = static_cast<long long>(result) % 100;
    const long long hours = static_cast<long long>(result * 0.01);
    result = static_cast<double>(hours) + static_cast<double>(minutes) / 60.0 + 0.005;
  }
  // A clock time: an hour typed beyond the day (for example "99") would
  // otherwise be shown and stepped as such.
  if (!(result >= 0.0)) result = 0.0;
  if (result > 24.0) result = 24.0;
  return result;
}

int WrapDayOfYear(int dayOfYear) {
  // The remainder of a negative number is negative, so a year is added: day 0 gives -1, then 364,
  // then 365. Day 366 gives 1.
  int r = static_cast<int>((static_cast<long long>(dayOfYear) - 1) % 365);
  if (r < 0) r += 365;
  return r + 1;
}

int MirrorDay(int dayOfYear, double hour) {
  const int n = WrapDayOfYear(dayOfYear);
  int result = n;
  if (hour < 12.0) {
    // Reflects the day about 173.5, so 150 becomes 197 and 300 becomes 47. Days outside the listed
    // ranges, such as 103, stay as they are.
    if ((n >= 245 && n <= 354) || (n >= 104 && n <= 171)) result = 347 - n;
  } else {
    if (n >= 1 && n <= 102) result = 347 - n;
    else if (n >= 356) result = 710 - n;
    else if (n >= 173 && n <= 243) result = 344 - n;
  }
  // The reflection can leave the year: 347 - 354 = -7, which wraps to 358.
  return WrapDayOfYear(result);
}

double SpinHourStep(double t, int direction, SpinKeys keys) {
  const float value = static_cast<float>(t);
  if (keys.ctrl) {
    // The uneven steps allow for the half minute ParseTimeText adds: 9:20 arrives as 20.5 minutes,
    // so the rounding gets 21.25 going up and 19.25 going down.
    const double stepped = direction < 0 ? t - 1.25 / 60.0 : t + direction * 0.75 / 60.0;
    return RoundToStep(static_cast<float>(stepped), 1.0f / 60.0f);
  }
  if (keys.shift) return RoundToStep(value + static_cast<float>(direction), 1.0f);
  return RoundToStep(value + 0.25f * static_cast<float>(direction), 0.25f);
}

double SpinHourEdit(std::string& text, int direction, SpinKeys keys) {
  double t = SpinHourStep(ParseTimeText(text.c_str()), direction, keys);
  // A step can cross midnight: 24 becomes 0 and -0.25 becomes 23.75, shown as "23:45".
  if (t >= 24.0) t -= 24.0;
  if (t < 0.0) t += 24.0;
  char shown[32];
  text = FormatTimeText(shown, sizeof shown, t, 0);
  return t;
}
