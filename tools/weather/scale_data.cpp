/*
 * Replaces one kind of hourly value with the result of a typed expression, over a block of days
 * and hours. A run finds the slot, turns each stored integer into the units the user sees,
 * evaluates the text with X, Y, Z and R set, and turns the result back into its stored form.
 * Results are collected first and written in a second pass, so an error on the way leaves the
 * record as it was. The remaining functions keep the list of past expressions and move it to and
 * from the settings.
 */
#include "tools/weather/scale_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "common/evaluator.h"
#include "common/location_data.h"
#include "common/random15.h"
#include "common/settings.h"
#include "common/skyvane_settings_keys.h"

namespace {

// The order is shared with kSlots and with the case numbers in ValueOf and StoredOf, so a set that
// is added or moved has to change in each of them.
const char* const kNames[kScaleDataSets] = {
    "Dry Bulb Temperature (°C)", "Relative Humidity (%)",     "Direct Radiation (Wh)",
    "Diffuse Radiation (Wh)",    "Average Wind Speed (km/h)", "Wind Direction (Degrees clockwise)",
    "Cloudiness (%)",            "Rainfall (mm)"};
constexpr int kSlots[kScaleDataSets] = {kSlotTemperature, kSlotHumidity,      kSlotDirect, kSlotDiffuse,
                                        kSlotWindSpeed,   kSlotWindDirection, kSlotCloud,  kSlotRainfall};

// Temperature, wind speed and rain are stored in tenths (215 is 21.5), and direction as a sector
// of 22.5 degrees (4 is 90). StoredOf has to undo exactly this.
double ValueOf(int set, int stored) {
  switch (set) {
    case 0:
    case 4:
    case 7: return stored / 10.0;
    case 5: return stored * 22.5;
    default: return stored;
  }
}

// A result a rounding error short of a whole number of tenths (1.9 + 10 as
// 118.99999999999999 tenths) is that whole number: the cut toward zero is
// for the figures the expression made, not for the arithmetic's last bit.
double CutTowardZero(double v) {
  // The tolerance is relative above 1 and absolute below it: 0.9999999999 becomes 1, while 0.99 is
  // cut to 0.
  const double whole = std::round(v);
  if (std::fabs(v - whole) <= 1e-9 * std::max(1.0, std::fabs(v))) return whole;
  return std::trunc(v);
}

std::int16_t StoredOf(int set, double z) {
  double v = z;
  switch (set) {
    case 0:
    case 4:
    case 7: v = z * 10.0; break;
    case 5: {
      // A direction is a sector 0..15: 360 degrees is north again.
      v = std::fmod(CutTowardZero(z / 22.5), 16.0);
      // fmod keeps the sign of its argument: -22.5 degrees gives sector -1, which becomes 15.
      if (v < 0) v += 16.0;
      break;
    }
    default: break;
  }
  // Clamped while still a double, because converting a value outside the range of int16_t is
  // undefined.
  return std::int16_t(std::clamp(CutTowardZero(v), -32768.0, 32767.0));
}

}  // namespace

const char* ScaleDataSetName(int set) { return kNames[std::clamp(set, 0, kScaleDataSets - 1)]; }

bool ScaleHourlyData(LocationData& record, const ScaleRun& run, std::string& message, int* changed) {
  if (run.dataSet < 0 || run.dataSet >= kScaleDataSets) {
    message = "ERROR: No such hourly data set.";
    return false;
  }
  const std::string text = run.expression.substr(0, ExpressionEvaluator::kMaxTextLength);
  if (text.find_first_not_of(" \t") == std::string::npos) {
    message = "ERROR: Enter an expression for the new value.";
    return false;
  }
  const int slot = kSlots[run.dataSet];
  const int d0 = std::clamp(run.startDay, 0, 364), d1 = std::clamp(run.stopDay, 0, 364);
  const int h0 = std::clamp(run.startHour, 0, 23), h1 = std::clamp(run.stopHour, 0, 23);
  // A stop before the start runs over the end of the year: days 360 to 4 give 365 - 360 + 4 + 1 =
  // 10. The hours wrap the same way at 24.
  const int days = d1 >= d0 ? d1 - d0 + 1 : 365 - d0 + d1 + 1;
  const int hours = h1 >= h0 ? h1 - h0 + 1 : 24 - h0 + h1 + 1;
  // Every result first, so that a failure at any hour leaves the record whole.
  std::vector<std::int16_t> results(std::size_t(days) * std::size_t(hours));
  auto evaluator = std::make_unique<ExpressionEvaluator>();
  std::size_t k = 0;
  for (int i = 0; i < days; ++i) {
    const int day = (d0 + i) % 365;
    for (int j = 0; j < hours; ++j, ++k) {
      const int hour = (h0 + j) % 24;
      const std::int16_t stored = record.hourly[day][hour].slot[slot];
      // A calm hour has no direction to scale (255 x 22.5 degrees would come
      // back as a sector): it stays calm.
      if (slot == kSlotWindDirection && stored == kCalmWindSector) {
        results[k] = stored;
        continue;
      }
      const double z = ValueOf(run.dataSet, stored);
      // A random number is drawn for each hour evaluated, even when the text has no R, so a run
      // moves the program's random sequence on.
      evaluator->SetVariablesXYZR(day, hour, z, ProgramRandom().NextFraction());
      const double v = evaluator->EvaluateText(text);
      if (evaluator->GetError() != ExpressionEvaluator::kNoError || !std::isfinite(v)) {
        char where[160];
        // The message counts days from 1 while X counts them from 0: X = 59 is reported as day 60.
        std::snprintf(where, sizeof where, " (day %d, hour %d). Nothing was changed.", day + 1, hour);
        message = std::string(evaluator->GetError() == ExpressionEvaluator::kArithmeticError
                                  ? "ERROR: The expression cannot be evaluated: division by zero or a value out of range"
                                  : "ERROR: The expression cannot be read") +
                  where;
        return false;
      }
      results[k] = StoredOf(run.dataSet, v);
    }
  }
  k = 0;
  for (int i = 0; i < days; ++i)
    for (int j = 0; j < hours; ++j, ++k) record.hourly[(d0 + i) % 365][(h0 + j) % 24].slot[slot] = results[k];
  // k has counted the chosen hours, including calm ones and those whose value came out the same.
  if (changed) *changed = int(k);
  message.clear();
  return true;
}

void AddToEquationHistory(std::vector<std::string>& history, const std::string& text) {
  if (std::find(history.begin(), history.end(), text) != history.end()) return;
  history.insert(history.begin(), text);
  if (history.size() > 8) history.resize(8);
}

std::vector<std::string> ReadEquationHistory() {
  std::vector<std::string> history;
  for (int i = 0; i < skyvane_settings::kEquations; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, skyvane_settings::kEquationFormat, i);
    // The default "." marks a name without a value. Such names are skipped, so the list closes up
    // over gaps.
    const std::string value = ReadSettingText(name, ".");
    if (value != ".") history.push_back(value);
  }
  if (history.empty()) history.push_back("Z * 1.05");
  return history;
}

void WriteEquationHistory(const std::vector<std::string>& history) {
  for (std::size_t i = 0; i < history.size() && int(i) < skyvane_settings::kEquations; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, skyvane_settings::kEquationFormat, int(i));
    WriteSettingString(name, history[i].c_str());
  }
}
