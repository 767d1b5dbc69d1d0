/*
 * Converts values between the units a file uses and the fixed unit each kind of column is kept in,
 * and supplies the captions and labels of those units. Codes are grouped by tens, and the code at
 * the start of each group from 10 up is the column's own unit, which passes through unchanged.
 * Import() and Export() are a pair of opposite conversions, so a change to one case needs the
 * matching change in the other. A new unit needs a table row as well as a case in both.
 */
#include "tools/weather/units_catalogue.h"
#include "common/angles.h"

#include <cstdio>

#include "tools/weather/weather_text.h"

namespace {


struct Unit {
  int code;
  const char* caption;
  const char* label;
};

// Table order is menu order within a family. The labels of 1, 2 and -1 are empty because
// UnitsLabel() builds those itself.
const Unit kUnits[] = {
    {1, "Start at 0", ""},
    {2, "Start at 1", ""},
    {10, "Celcius (°C)", "(°C)"},
    {11, "Farenht. (°F)", "(°F)"},
    {12, "Kelvin ('K)", "('K)"},
    {20, "Percent (%)", "(%)"},
    {21, "Fraction (0-1)", "(0-1)"},
    {22, "Octas (1-8)", "(1-8)"},
    {23, "Tenths (1-10)", "(1-10)"},
    {24, "Twelfths (1-12)", "(0-12)"},
    {30, "Moisture (g/kg)", "(g/kg)"},
    {40, "Kilometres/hour (km/h)", "(km/h)"},
    {41, "metres/second (m/s)", "(m/s)"},
    {42, "Knots (Kn)", "(Kn)"},
    {43, "Miles per hour (mph)", "(mph)"},
    {50, "Degrees Clockwise (DegCW)", "Deg(CW)"},
    {51, "Degrees Anti-Clockwise (DegCCW)", "Deg(CCW)"},
    {52, "Radians Clockwise (RadCW)", "Rad(CW)"},
    {53, "Radians Anti-Clockwise (RadCCW)", "Rad(CCW)"},
    {54, "NESW (1-4)", "(1-4)"},
    {55, "NESW (1-8)", "(1-8)"},
    {56, "NESW (1-16)", "(1-16)"},
    {60, "Watt Hours (Wh)", "(Wh)"},
    {61, "Kilowatts (kW)", "(kWh)"},
    {62, "Joules (J)", "(J)"},
    {63, "Kilojoules (kJ)", "(kJ)"},
    {70, "Millimetres (mm)", "(mm)"},
    {71, "Inches (in)", "(in)"},
    {-1, "Custom...", ""},
};

const Unit* Find(int code) {
  for (const Unit& u : kUnits)
    if (u.code == code) return &u;
  return nullptr;
}

double Import(int code, double x, double multiplier, DateRule dates) {
  switch (code) {
    // Under kFixedMonthOrDay the column counts from 1, otherwise from 0. A file's month 0 in code
    // 1 becomes 1 under that rule and stays 0 without it; code 2 turns a 1 into 1 or 0.
    case 1: return dates == DateRule::kFixedMonthOrDay ? x + 1 : x;
    case 2: return dates == DateRule::kFixedMonthOrDay ? x : x - 1;
    case 10: case 20: case 30: case 40: case 50: case 60: case 70: return x;
    case 11: return (x - 32.0) * 5.0 / 9.0;
    case 12: return x - 273.0;
    case 21: return x * 100.0;
    // Cloud fractions are brought to percent: 8 octas * 12.5 = 100.
    case 22: return x * 12.5;
    case 23: return x * 10.0;
    case 24: return x * 8.3333333333333;
    case 41: return x * 3.6;
    // Speeds go through metres per second to km/h: 10 knots * 0.5144444444 * 3.6 is about 18.52.
    case 42: return x * 0.5144444444 * 3.6;
    case 43: return x * 0.44704 * 3.6;
    case 51: return 360.0 - x;
    case 52: return x * 180.0 / kPi;
    case 53: return 360.0 - x * 180.0 / kPi;
    case 54: return x * 90.0;
    case 55: return x * 45.0;
    case 56: return x * 22.5;
    case 61: return x * 1000.0;
    case 62: return x / 3600.0;
    // One watt hour is 3600 J, or 3.6 kJ in the next case.
    case 63: return x / 3.6;
    case 71: return x * 25.4;
    case -1: return x * multiplier;
    case 0: return 0.0;
    default: return -1.0;
  }
}

double Export(int code, double x, double multiplier, DateRule dates) {
  switch (code) {
    case 1: return dates == DateRule::kFixedMonthOrDay ? x - 1 : x;
    case 2: return dates == DateRule::kFixedMonthOrDay ? x : x + 1;
    case 10: case 20: case 30: case 40: case 50: case 60: case 70: return x;
    case 11: return x * 1.8 + 32.0;
    case 12: return x + 273.0;
    case 21: return x * 0.01;
    case 22: return x * 0.08;
    case 23: return x * 0.1;
    case 24: return x * 0.12;
    case 41: return x / 3.6;
    case 42: return x * 1.9438444926 / 3.6;
    case 43: return x * 2.2369362921 / 3.6;
    case 51: return 360.0 - x;
    case 52: return x * kPi / 180.0;
    case 53: return (360.0 - x) * kPi / 180.0;
    case 54: return x / 90.0;
    case 55: return x / 45.0;
    case 56: return x / 22.5;
    case 61: return x * 0.001;
    case 62: return x * 3600.0;
    case 63: return x * 3.6;
    case 71: return x / 25.4;
    // The inverse of the import: with a multiplier of 2, a file's 5 is kept as 10 and written as 5
    // again. A multiplier of 0 gives 0 instead of a division by zero.
    case -1: return multiplier != 0.0 ? x / multiplier : 0.0;
    case 0: return 0.0;
    default: return -1.0;
  }
}

}  // namespace

double ConvertUnitsValue(int code, UnitsDirection direction, double value, double multiplier, DateRule dates) {
  if (direction == kUnitsExport) return Export(code, value, multiplier, dates);
  if (direction == kUnitsImport) return Import(code, value, multiplier, dates);
  // With neither direction the call only tells whether the code is in the table: 0 if it is, -1 if
  // not.
  return Find(code) ? 0.0 : -1.0;
}

std::string UnitsLabel(int code, double multiplier, int dateKind) {
  if (code == 0) return "";
  if (code == 1 || code == 2) {
    static const char* const kFrom0[] = {"(0-11)", "(0-30)", "(0-23)", "(0-364)"};
    static const char* const kFrom1[] = {"(1-12)", "(1-31)", "(1-24)", "(1-365)"};
    // The kinds are month, day, hour and day of the year; a value outside 0 to 3 is labelled as a
    // month, which keeps the index inside the arrays.
    if (dateKind < 0 || dateKind > 3) dateKind = 0;
    return code == 1 ? kFrom0[dateKind] : kFrom1[dateKind];
  }
  if (code == -1) {
    char text[48];
    std::snprintf(text, sizeof text, "[x%g]", multiplier);
    return text;
  }
  const Unit* unit = Find(code);
  return unit ? unit->label : "[ERROR]";
}

const char* UnitsMenuCaption(int code) {
  const Unit* unit = Find(code);
  return unit ? unit->caption : "";
}

std::vector<int> UnitsOfFamily(int baseCode) {
  std::vector<int> codes;
  // The span of 8 keeps families apart: base 1 reaches 9 and so stops short of code 10, and base
  // 40 yields 40 to 43. Custom lies below these bases and is added by hand at the end.
  for (const Unit& u : kUnits)
    if (u.code >= baseCode && u.code <= baseCode + 8) codes.push_back(u.code);
  codes.push_back(-1);
  return codes;
}

int UnitsFamily(int code) {
  if (code <= 0) return 0;
  if (code < 10) return 1;
  // Integer division drops the last digit: 43 / 10 * 10 = 40. The result is a base that
  // UnitsOfFamily() takes; custom (-1) has already returned 0, as its code does not tell the
  // family.
  return code / 10 * 10;
}
