#pragma once
// The monthly table as the monthly panel shows and edits it: value texts,
// typed values stored in the row's unit, and the highlighted item of the
// monthly summary (an item is a row number + 1, 0 for none).
#include <string>

class WeatherDataClass;

// The stored value of a row (0..27) and month (0..11) as a number; 0
// outside the table.
float GetMonthlyValue(const WeatherDataClass& weather, int row, int month);
// "%0.1f" of the value / 10 for the rows held in tenths, else "%0.0f".
std::string MonthlyValueText(const WeatherDataClass& weather, int row, int month);
// Stores a typed value: tenths rounded half away from zero for rows 3..7,
// else cut toward zero. Marks the data modified for any cell of the table
// (also when the value is unchanged); true when the stored value changed.
// A value that does not fit the table's integers is refused.
bool SetMonthlyValue(WeatherDataClass& weather, int row, int month, double value);

// The status text of a highlighted item on the monthly summary ("" when the
// item has none, as the standard deviation has).
std::string MonthlyHighlightText(int item);
// Moves the highlight to the requested item, or takes it off when that item
// was already highlighted; returns the status text ("Idle" when none is).
std::string UpdateMonthlyHighlight(WeatherDataClass& weather);

// The captions of the monthly panel's data menu, tags 0..27.
std::string MonthlyMenuCaption(int tag);
