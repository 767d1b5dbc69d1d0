/*
 * Pins down the calendar helpers through tables of inputs and expected results: conversion between
 * dates and day numbers, weekday and date texts, clock times, time zones, mirror days and the hour
 * spin step. Days count from 1 and months from 0, in a year fixed at 365 days. The cases lean on
 * the edges, where some helpers clamp or wrap and others pass odd values through. Formatting and
 * parsing are also run against each other, since a typed time must show the same minute again.
 */
#include "common/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Indices outside 0..11 yield sentinels, a name of "Oops!" or a length of -1, so callers can be
// off by one without reading past the table.
TEST(Calendar, MonthTable) {
  int total = 0;
  for (int m = 0; m < 12; ++m) total += GetMonthLength(m);
  EXPECT_EQ(total, 365);
  EXPECT_STREQ(GetMonthName(1), "February");
  EXPECT_EQ(GetMonthLength(1), 28);
  EXPECT_STREQ(GetMonthName(12), "Oops!");
  EXPECT_EQ(GetMonthLength(-1), -1);
}

// The month is limited first, then the day to that month's length, and both corrected values are
// written back. So 30 February becomes 28 February, day 31 + 28 = 59.
TEST(Calendar, DateToDayOfYearClampsInPlace) {
  struct { int d, m, day, dOut, mOut; } cases[] = {
      {1, 0, 1, 1, 0},     {31, 11, 365, 31, 11}, {15, 2, 74, 15, 2},
      {30, 1, 59, 28, 1},  {0, 5, 152, 1, 5},     {5, -3, 5, 5, 0},
      {40, 20, 365, 31, 11},
  };
  for (const auto& c : cases) {
    int d = c.d, m = c.m;
    EXPECT_EQ(DateToDayOfYear(&d, &m), c.day) << c.d << "/" << c.m;
    EXPECT_EQ(d, c.dOut);
    EXPECT_EQ(m, c.mOut);
  }
}

TEST(Calendar, DayOfYearToDateAndBack) {
  for (int n = 1; n <= 365; ++n) {
    int d = 0, m = 0;
    EXPECT_EQ(DayOfYearToDate(n, &d, &m), 1);
    ASSERT_GE(d, 1);
    ASSERT_LE(d, GetMonthLength(m));
    EXPECT_EQ(DateToDayOfYear(&d, &m), n);
  }
  // Out-of-range days run on from the nearest month instead of wrapping: 400 less the 334 days
  // before December leaves 66.
  int d, m;
  DayOfYearToDate(0, &d, &m);  // no range check
  EXPECT_EQ(d, 0);
  EXPECT_EQ(m, 0);
  DayOfYearToDate(400, &d, &m);
  EXPECT_EQ(d, 66);
  EXPECT_EQ(m, 11);
}

// Day 1 is a Monday, so the index is the remainder of (day - 1) by 7. For day 0 that remainder is
// -1, which names "BadDay" yet still counts as a weekday.
TEST(Calendar, Weekdays) {
  struct { int day, index, weekday; const char* name; } cases[] = {
      {1, 0, 1, "Monday"},  {5, 4, 1, "Friday"},  {6, 5, 0, "Saturday"},
      {7, 6, 0, "Sunday"},  {8, 0, 1, "Monday"},  {365, 0, 1, "Monday"},
      {0, -1, 1, "BadDay"}, {-5, -6, 1, "BadDay"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetWeekdayIndex(c.day), c.index) << c.day;
    EXPECT_EQ(IsWeekday(c.day), c.weekday) << c.day;
    EXPECT_STREQ(GetWeekdayName(c.day), c.name) << c.day;
  }
}

// Style -1 gives the ordinal alone and leaves 0 unwrapped, while the styles with a month wrap the
// day first (366 is 1st January, -1 is day 364). With noSpace set, asking for the weekday changes
// nothing.
TEST(Calendar, DateTexts) {
  struct { int day, style, noSpace, weekday; const char* text; } cases[] = {
      {1, 0, 0, 0, "1st January"},     {22, 1, 0, 0, "22nd Jan"},
      {3, -1, 0, 0, "3rd"},            {11, -1, 0, 0, "11th"},
      {12, -1, 0, 0, "12th"},          {13, -1, 0, 0, "13th"},
      {21, -1, 0, 0, "21st"},          {23, -1, 0, 0, "23rd"},
      {31, -1, 0, 0, "31st"},          {365, 0, 0, 1, "Monday 31st December"},
      {72, 0, 1, 0, "13thMarch"},      {72, 0, 1, 1, "13thMarch"},
      {130, 2, 0, 0, "10th May"},      {366, 0, 0, 0, "1st January"},
      {-1, 0, 0, 0, "30th December"},  {0, -1, 0, 0, "0th"},
  };
  for (const auto& c : cases) {
    char text[64];
    EXPECT_STREQ(FormatDateText(text, sizeof text, c.day, c.style, c.noSpace, c.weekday), c.text)
        << c.day;
  }
  char tiny[4];
  EXPECT_STREQ(FormatDateText(tiny, sizeof tiny, 1, 0, 0, 0), "1st");  // cut, still ended
}

// Minutes are cut, not rounded: 7.999 is 59.94 minutes past seven and shows 07:59.
TEST(Calendar, TimeTexts) {
  struct { double hour; int compact; const char* text; } cases[] = {
      {9.5, 0, "09:30"},   {13.75, 1, "1345"},  {0.0, 0, "00:00"},  {7.999, 0, "07:59"},
      {24.0, 0, "24:00"},  {10.05, 0, "10:03"}, {9.0, 1, "0900"},   {9.50833, 0, "09:30"},
  };
  for (const auto& c : cases) {
    char text[16];
    EXPECT_STREQ(FormatTimeText(text, sizeof text, c.hour, c.compact), c.text) << c.hour;
  }
  char text[16];
  FormatTimeText(text, sizeof text, 1e300, 0);  // no undefined conversion, no overrun
  FormatTimeText(text, sizeof text, NAN, 0);
  EXPECT_STREQ(text, "00:00");
}

// Parsing adds a fraction of a minute so that the cut in formatting cannot lose one: 9:30 becomes
// 9 + 30.5/60, and 1330 becomes 13 + 30.3/60. Without a colon, 100 is read as 1:00 but 99 as
// hours, then limited to 24.
TEST(Calendar, ParseTimeText) {
  struct { const char* text; double hours; } cases[] = {
      {"9:30", 9.508333},  {"1330", 13.505},  {"12.5", 12.5},  {"100", 1.005},
      {"0:00", 0.008333},  {"23:59", 23.991667}, {"7", 7.0},  {" 8:15", 8.258333},
      {"9:3000", 9.0 + 300.5 / 60},  // only three characters after the colon are read
      {"", 0.0},           {"abc", 0.0},
      // Hours beyond the day are limited to 0..24 rather than returned as typed.
      {"99", 24.0},        {"25:00", 24.0},   {"-3", 0.0},     {"2575", 24.0},
      {"1e300", 24.0},     {"inf", 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(ParseTimeText(c.text), c.hours, 1e-5) << c.text;
  EXPECT_EQ(ParseTimeText(nullptr), 0.0);
}

TEST(Calendar, ParsedTimeShowsTheTypedMinuteAgain) {
  for (int h = 0; h < 24; ++h) {
    for (int m = 0; m < 60; ++m) {
      char typed[8], shown[8];
      std::snprintf(typed, sizeof typed, "%02d:%02d", h, m);
      EXPECT_STREQ(FormatTimeText(shown, sizeof shown, ParseTimeText(typed), 0), typed);
      std::snprintf(typed, sizeof typed, "%02d%02d", h, m);
      // Compact texts of the midnight hour are left out because 0030 has the value 30, too small
      // to be read as hours and minutes.
      if (h > 0) {
        EXPECT_STREQ(FormatTimeText(shown, sizeof shown, ParseTimeText(typed), 1), typed);
      }
    }
  }
}

TEST(Calendar, TimeZoneTable) {
  EXPECT_STREQ(GetTimeZone(kDefaultTimeZoneRow).name, "+8:00 Perth");
  EXPECT_STREQ(GetTimeZone(0).name, "-12:00 Kwajalein");
  EXPECT_STREQ(GetTimeZone(30).name, "+12:00 Aukland");
  EXPECT_EQ(GetTimeZone(9).offset, -3.5f);
  // Meridians are degrees, 15 to the hour, brought into -180..180 first: -187.5 becomes 172.5, or
  // 11.5 hours, and gives the +12 row. Both ends stay distinct, -180 in row 0 and 180 in row 30.
  struct { float meridian; int row; } cases[] = {
      {120, 25}, {-75, 7}, {-52.5, 9}, {0, 13}, {112.5, 25}, {185, 1},
      {-180, 0}, {180, 30}, {540, 30}, {-187.5, 30}, {NAN, -1}, {INFINITY, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(GetTimeZoneIndex(c.meridian), c.row) << c.meridian;
  // At this size a float does not change when 360 is subtracted, so a loop doing that would not
  // end.
  const int far = GetTimeZoneIndex(1e30f);  // no endless stepping by 360
  EXPECT_GE(far, 0);
  EXPECT_LT(far, kTimeZoneCount);
  // Every row is found again from its own meridian.
  for (int row = 0; row < kTimeZoneCount; ++row)
    EXPECT_EQ(GetTimeZoneIndex(GetTimeZone(row).offset * 15.0f), row) << row;
}

// The pair does not have one fixed sum: 120 + 227 is 347, but 200 + 144 is 344. A result below 1
// gains 365, as 347 - 350 = -3 gives 362. Some days, such as 100 at 9 and 172, return themselves.
TEST(Calendar, MirrorDays) {
  struct { int day; double hour; int mirror; } cases[] = {
      {120, 9, 227}, {100, 9, 100}, {300, 9, 47},  {50, 15, 297}, {200, 15, 144},
      {360, 15, 350}, {350, 9, 362}, {347, 9, 365}, {172, 9, 172}, {172, 12, 172},
      {102, 12, 245}, {103, 12, 103}, {243, 12, 101}, {365 + 120, 9, 227}, {120 - 365, 9, 227},
  };
  for (const auto& c : cases) EXPECT_EQ(MirrorDay(c.day, c.hour), c.mirror) << c.day << " " << c.hour;
}

TEST(Calendar, WrapDayOfYear) {
  struct { int in, out; } cases[] = {{1, 1}, {365, 365}, {366, 1}, {0, 365}, {-1, 364}, {731, 1}};
  for (const auto& c : cases) EXPECT_EQ(WrapDayOfYear(c.in), c.out) << c.in;
}

// The results fit a step followed by rounding to the step's grid: 9:40 plus 15 minutes is 9:55,
// shown as 10:00. Shift steps by the hour, Ctrl by the minute.
TEST(SpinSteps, HourEdit) {
  struct { const char* text; int dir; SpinKeys keys; const char* shown; } cases[] = {
      {"23:45", 1, {}, "00:00"},      {"00:00", -1, {}, "23:45"},
      {"9:30", 1, {}, "09:45"},       {"9:40", 1, {}, "10:00"},
      {"9:40", -1, {}, "09:30"},      {"9:30", 1, {.ctrl = true}, "09:31"},
      {"9:30", -1, {.ctrl = true}, "09:29"}, {"9:30", 1, {.shift = true}, "11:00"},
      {"9:30", -1, {.shift = true}, "09:00"}, {"23:30", 1, {.shift = true}, "01:00"},
      {"99", 1, {}, "00:15"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    const double hour = SpinHourEdit(text, c.dir, c.keys);
    EXPECT_EQ(text, c.shown) << c.text << " " << c.dir;
    EXPECT_GE(hour, 0.0);
    // The upper bound is strict because midnight comes back as 0, not 24.
    EXPECT_LT(hour, 24.0);
  }
}

}  // namespace
