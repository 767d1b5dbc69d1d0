#pragma once
// The units of imported and exported weather values: each code turns a file
// value into the weather record's unit (import) and back (export). Codes
// 1..9 are dates, 10.. temperature, 20.. percentages, 30.. moisture, 40..
// speed, 50.. direction, 60.. energy, 70.. length; -1 is a custom multiplier.
#include <string>
#include <vector>

enum class DateRule {
  kFixedMonthOrDay,  // fixed columns: the record counts months and days from 1
  kFixedHour,        // fixed columns: hours from 0
  kSeparated,        // separated values: every date counted from 0
};

enum UnitsDirection : int { kUnitsLabel = -1, kUnitsImport = 0, kUnitsExport = 1 };

// The value converted; 0 for code 0 and -1 for an unknown code.
double ConvertUnitsValue(int code, UnitsDirection direction, double value, double multiplier, DateRule dates);
// The label shown after "<- " ("(m/s)", "[x2.5]" for custom, "" for 0,
// "[ERROR]" for an unknown code). dateKind: 0 month, 1 day, 2 hour, 3 julian date.
std::string UnitsLabel(int code, double multiplier, int dateKind = 0);
// The caption of the code in the units menus ("Custom..." for -1).
const char* UnitsMenuCaption(int code);
// The codes offered for a family (its base code .. base + 8), then -1.
std::vector<int> UnitsOfFamily(int baseCode);
// The family base of a code: 1, 10, 20, ... (0 for 0 and -1).
int UnitsFamily(int code);
