#pragma once
// Clock times as the texts the suite writes into files and reports.
#include <cstdint>
#include <string>

// The calendar time now in whole seconds.
std::int64_t GetTimeSeconds();

// The local time as "Jan 02 02:03:55 1980" (English month, whatever the
// locale), or "Jan 02 1980" with dateOnly. Time 0 means now.
std::string GetDateTimeText(std::int64_t time, int dateOnly);

// "Calculation complete (%d sec)." below a minute, else
// "Calculation complete (%d min, %d sec)."; for a number of seconds.
std::string ElapsedText(std::int64_t elapsedSeconds);
// The same for the time since start (from GetTimeSeconds).
std::string GetElapsedText(std::int64_t startTime);
