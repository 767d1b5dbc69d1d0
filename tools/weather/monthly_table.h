#pragma once
// Calculations over a year of hourly weather (the record's 365 x 24 x 8
// table) and its 28 x 12 monthly table: the monthly statistics, random
// jitter, design days and the monthly summary text.
#include <cstdint>
#include <string>

#include "tools/weather/hourly_table.h"

// Recomputes rows 0..27 from the hourly table, each month's result rounded
// to the table's integer once (degree hours: each hour adds its whole
// degrees below 18.0 or above 20.0, the part degree cut off). Row 6 is
// the standard deviation of the month's hourly temperatures; rows 1, 2 and
// 12..27 take the 9:00 and 15:00 readings; row 8 (daily global radiation)
// weighs the direct normal radiation by the sun's height at the site.
// monthly is [28][12].
void CalcMonthlyTable(const int16_t* hourly, int32_t* monthly, const ImportSite& site);

// Adds the seven offsets of the suite's jitter to every hour (slots 0, 1, 2,
// 4, 5, 6, 7 where above 0), drawing from RandomFraction, and keeps every
// value in its range (humidity and cloud 0..100, the others at least 0).
void AddRandomJitter(int16_t* hourly);

// The day 0..364 with the extreme daily value of a kind 0..8 (hottest peak,
// hottest mean, coldest peak, coldest mean, sunniest, most overcast,
// strongest gust, windiest, least windy); 0 for any other kind.
int FindDesignDay(const int16_t* hourly, int kind);

// The lines appended to a monthly summary file for a place.
std::string MonthlySummaryText(const char* name, const int32_t* monthly);
