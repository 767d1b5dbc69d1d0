#pragma once
// The suite's calendar and clock texts: a year of 365 days without leap
// years, day 1 (1 January) a Monday, months 0..11, clock hours 0..24.
// Everything here is a pure function of its arguments; the sun object
// (common/sun_position.h) offers the same operations as members.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/spin_keys.h"

// One row of the month table. The thirteenth row, "Oops!" with -1 days,
// answers any month index outside 0..11.
struct MonthInfo {
  char name[12];
  int32_t days;
};
const MonthInfo& GetMonthInfo(int month);
int GetMonthLength(int month);  // -1 outside 0..11
const char* GetMonthName(int month);  // "Oops!" outside 0..11
// The first three letters, as the tables and reports head their rows.
std::string GetMonthShortName(int month);

// One row of the time-zone table of the site dialog.
struct TimeZoneInfo {
  char name[32];
  float offset;  // hours east of GMT; the zone's meridian is offset x 15 degrees
};
constexpr int kTimeZoneCount = 31;
constexpr int kDefaultTimeZoneRow = 25;  // "+8:00 Perth"
const TimeZoneInfo& GetTimeZone(int row);  // row clamped into the table
// Row of the zone whose meridian (degrees, east positive) this is, or -1.
// A meridian between two rows takes the next row east.
int GetTimeZoneIndex(float meridianDegrees);

// Clamps month into 0..11 and day into 1..its length, writes both back and
// returns the day of the year.
int DateToDayOfYear(int* dayOfMonth, int* month);
// Splits a day of the year over the months; no range check (0 gives day 0 of
// January, days past 365 run on into December). Returns 1.
int DayOfYearToDate(int dayOfYear, int* dayOfMonth, int* month);

// (day - 1) mod 7 with the sign of the remainder kept: 0 Monday .. 6 Sunday.
int GetWeekdayIndex(int dayOfYear);
int IsWeekday(int dayOfYear);  // 1 Monday to Friday
// "Monday".."Sunday" for the weekday of the day, "BadDay" outside 0..6.
const char* GetWeekdayName(int dayOfYear);

// Ordinal suffix of a day of the month: "st", "nd", "rd" or "th".
const char* OrdinalSuffix(int dayOfMonth);

// Writes the date text of a day into out (NUL-terminated, cut to capacity)
// and returns out. Style < 0: "12th"; no-space flag: "12thMarch"; weekday
// flag: "Monday 12th March"; style > 0: "12th Mar"; else "12th March".
char* FormatDateText(char* out, std::size_t capacity, int dayOfYear, int style, int noSpace,
                     int withWeekday);
// "HH:MM", or "HHMM" when compact; minutes are truncated, not rounded.
char* FormatTimeText(char* out, std::size_t capacity, double hour, int compact);

// Reads a typed time: "9:30", a number of hours ("12.5") or HHMM ("1330").
// A colon time gets half a minute added (and HHMM 0.3 minute) so that the
// truncating time text shows the typed minute again. The result is limited
// to 0..24.
double ParseTimeText(const char* text);

// The day with the same sun path on the other side of the nearest solstice
// (sun-path drawings); hour is the clock hour the path is drawn for.
int MirrorDay(int dayOfYear, double hour);

// Wraps any day into 1..365 by steps of 365.
int WrapDayOfYear(int dayOfYear);

// The hour a time spin step goes to from t (no wrap): Ctrl one minute,
// Shift one hour, otherwise a quarter hour, each rounded onto its step.
double SpinHourStep(double t, int direction, SpinKeys keys);
// The step of a free time edit box: reads the text, steps, wraps into 0..24,
// writes "HH:MM" back into text and returns the new hour.
double SpinHourEdit(std::string& text, int direction, SpinKeys keys);
