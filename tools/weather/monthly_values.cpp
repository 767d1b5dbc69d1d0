/*
 * Reads, formats and edits single cells of the monthly table and supplies the captions and status
 * texts around it. MonthlyRowInTenths decides whether a cell holds tenths or whole units, and both
 * MonthlyValueText and SetMonthlyValue follow it, so a typed value reads back in the same unit.
 * The highlight state lives in the weather data as requestedItem and highlightedItem.
 */
#include "tools/weather/monthly_values.h"

#include <cmath>
#include <limits>

#include "common/c_number_text.h"
#include "tools/weather/weather_data.h"

namespace {

bool InTable(int row, int month) { return row >= 0 && row < kMonthlyRows && month >= 0 && month < kMonths; }

}  // namespace

float GetMonthlyValue(const WeatherDataClass& weather, int row, int month) {
  return InTable(row, month) ? float(weather.record.monthly[row][month]) : 0.0f;
}

std::string MonthlyValueText(const WeatherDataClass& weather, int row, int month) {
  const float value = GetMonthlyValue(weather, row, month);
  // A stored 215 reads "21.5" in a tenths row and "215" in a whole-unit row.
  return MonthlyRowInTenths(row) ? FormatNumber("%0.1f", value / 10.0) : FormatNumber("%0.0f", value);
}

bool SetMonthlyValue(WeatherDataClass& weather, int row, int month, double value) {
  if (!InTable(row, month)) return false;
  weather.modified = 1;
  // In a tenths row 21.46 becomes round(214.6) = 215; in other rows 21.9 becomes 21. The result
  // stays a double until it has been tested, because converting a non-finite or out-of-range
  // double to int32_t is undefined.
  const double stored = MonthlyRowInTenths(row) ? std::round(value * 10.0) : std::trunc(value);
  if (!std::isfinite(stored) || stored > std::numeric_limits<int32_t>::max() ||
      stored < std::numeric_limits<int32_t>::min())
    return false;
  const int32_t next = int32_t(stored);
  if (weather.record.monthly[row][month] == next) return false;
  weather.record.monthly[row][month] = next;
  return true;
}

std::string MonthlyHighlightText(int item) {
  switch (item) {
    case 1: return "HILIGHT: Monthly Rainfall (Right hand scale = mm)";
    case 2: return "HILIGHT: Average Relative Humidity at 9am. (%)";
    case 3: return "HILIGHT: Average Relative Humidity at 3pm. (%)";
    case 4: return "HILIGHT: Average Mean Monthly Temperature (\u00b0C)";
    case 5: return "HILIGHT: Average Maximum Monthly Temperature (\u00b0C)";
    case 6: return "HILIGHT: Average Minimum Monthly Temperature (\u00b0C)";
    case 8: return "HILIGHT: Average Total Daylight Hours Per Day.";
    case 9: return "HILIGHT: Average Total Daily Solar Irradiation (kWh/m\u00b2)";
    case 10: return "HILIGHT: Heating Load (1K = 1000 degree hours @ 18\u00b0C).";
    case 11: return "HILIGHT: Cooling Load (1K = 1000 degree hours @ 20\u00b0C).";
    case 12: return "HILIGHT: Solar Load (1K = 1000 degree hours).";
    default: break;
  }
  // The sixteen wind rows 12..27 share one text; item 7 also reaches this point and gets the empty
  // one.
  if (item >= 13 && item <= 28) return "HILIGHT: Wind Direction Frequency (dotted line = 12.5%).";
  return "";
}

std::string UpdateMonthlyHighlight(WeatherDataClass& weather) {
  // Asking again for the lit item falls through and clears it: with 4 lit, a request for 4 gives 0
  // and "Idle", a request for 5 moves to 5.
  if (weather.requestedItem != 0 && weather.requestedItem != weather.highlightedItem) {
    weather.highlightedItem = weather.requestedItem;
    return MonthlyHighlightText(weather.highlightedItem);
  }
  weather.highlightedItem = 0;
  return "Idle";
}

std::string MonthlyMenuCaption(int tag) {
  static const char* const kFirst[12] = {
      "&Rainfall", "Relative Humidity (9:00am)", "Relative Humidity (3:00pm)", "Average Temperature",
      "Maximum Temperature", "Minimum Temperature", "Temp. Std Deviation", "Equivalent Daylight Hours",
      "Daily Solar Radiation", "Heating Degree Hours", "Cooling Degree Hours", "Solar Excess Degree Hours"};
  static const char* const kDirections[8] = {"North", "North-East", "East", "South-East",
                                             "South", "South-West", "West", "North-West"};
  if (tag >= 0 && tag < 12) return kFirst[tag];
  if (tag >= 12 && tag < 20) return std::string("Wind Speed (9:00am) - ") + kDirections[tag - 12];
  if (tag >= 20 && tag < 28) return std::string("Wind Speed (3:00pm) - ") + kDirections[tag - 20];
  return "";
}
