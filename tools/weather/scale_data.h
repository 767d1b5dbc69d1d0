#pragma once
// Scaling hourly data by an equation: one hourly value of the record, over
// a range of days and of hours (each may run over its end), replaced by an
// expression of X (the day 0..364), Y (the hour 0..23), Z (the value) and R
// (a random number 0..1); and the history of the last eight expressions.
#include <string>
#include <vector>

struct LocationData;

inline constexpr int kScaleDataSets = 8;
// "Dry Bulb Temperature (°C)" ... "Rainfall (mm)".
const char* ScaleDataSetName(int set);

struct ScaleRun {
  int dataSet = 0;
  int startDay = 0, stopDay = 364;
  int startHour = 0, stopHour = 23;
  std::string expression = "Z * 1.05";
};

// Applies the run; false with a message and the record untouched when the
// expression does not evaluate (tried on the first chosen hour and checked
// at every hour: a division by zero anywhere changes nothing). A wind
// direction in degrees is stored as its sector, 360 as sector 0. Returns
// the count of hours changed in `changed`.
bool ScaleHourlyData(LocationData& record, const ScaleRun& run, std::string& message, int* changed = nullptr);

// The expression list, newest first, at most eight: a text already in it
// leaves the order alone, a new one goes first and pushes out the ninth.
void AddToEquationHistory(std::vector<std::string>& history, const std::string& text);
// Read from and written to the settings values "Eqn00" to "Eqn07"; an empty
// history reads as "Z * 1.05".
std::vector<std::string> ReadEquationHistory();
void WriteEquationHistory(const std::vector<std::string>& history);
