#pragma once
// One year of hourly results for the outside and every space of a building
// (the result buffer), the display state of the viewer kept beside it, and
// the calculations the graphs draw from (comfort model, discomfort, loads,
// temperature distribution, month-by-hour gains, the automatic extent and
// the search for a characteristic day).
//
// Column 0 of the buffer is the outside, columns 1 and above the spaces.
// Each column holds 365 days x 24 hours x 9 values (ResultValue). Readers
// fill a fresh ResultBuffer that replaces the shown one only when the file
// was read, so a refused file leaves the results as they were.
#include <array>
#include <string>
#include <vector>

namespace heatlens {

inline constexpr int kDays = 365;
inline constexpr int kHours = 24;
inline constexpr int kValues = 9;
inline constexpr int kColumnFloats = kDays * kHours * kValues;
// Said after a file that is none of these, so the user knows what to give.
inline constexpr const char* kFilesHeatlensReads =
    "Heatlens reads:\n"
    "- HTB2 output block files (.BLK);\n"
    "- EnergyPlus result tables (.CSV): a title line, then a date column, six outside\n"
    "  columns and one air temperature column for each zone, one line an hour;\n"
    "- HTB2 model files (.TOP and the files it names) and EnergyPlus input files (.IDF),\n"
    "  shown as text for editing.";

// The most columns (the outside and the spaces) a file may bring: each
// column is 315 kB, so a count from a damaged file never asks for more
// than about 300 MB.
inline constexpr int kMaxColumns = 1000;

// The nine values of an hour. Space columns / the outside column.
enum ResultValue : int {
  kAirTemperature = 0,     // air temperature, degC / outdoor air temperature, degC
  kGroundTemperature = 1,  // stored, never shown / ground temperature, degC
  kSecondValue = 2,        // stored, never shown
  kFabricGains = 3,        // fabric gains "sQc + sQs", W / wind speed, km/h
  kSolarGains = 4,         // solar gains "sQg", W / solar radiation, W/m2
  kVentilationGains = 5,   // ventilation gains "sQv", W
  kInternalGains = 6,      // internal gains "sQi", W
  kHvacLoad = 7,           // HVAC load (heating plus cooling), W
  kHeatingLoad = 8,        // heating part of the HVAC load, W
};
// The outside column's names of values 3 and 4.
inline constexpr int kWindSpeed = kFabricGains;
inline constexpr int kSolarRadiation = kSolarGains;

// Graph codes: the item index of the graph type list plus 1.
enum GraphCode : int {
  kNoGraph = 0,
  kHourlyTemperatures = 1,
  kHourlyGains = 2,
  kMonthlyDiscomfort = 3,
  kMonthlyLoads = 4,
  kTemperatureDistribution = 5,
  kFabricGainsMap = 6,
  kSolarGainsMap = 7,
  kVentilationGainsMap = 8,
  kInternalGainsMap = 9,
  kHvacLoadMap = 10,
};

// Comfort models, by the item index of the comfort list.
enum ComfortMode : int {
  kNoComfort = 0,
  kThermalNeutrality = 1,
  kAdaptiveFreeRunning = 2,
  kAdaptiveConditioned = 3,
  kAdaptiveAverage = 4,
};
// Half the width of the comfort band around the neutral temperature.
inline constexpr float kComfortHalfBand = 1.75f;

// Day searches, by the menu item's tag.
enum DaySearch : int {
  kHottestDayPeak = 0,
  kHottestDayAverage = 1,
  kColdestDayPeak = 2,
  kColdestDayAverage = 3,
  kBrightestSunnyDay = 4,
  kMostOvercastDay = 5,
  kStrongestWindGust = 6,
  kMostWindyDay = 7,
  kLeastWindyDay = 8,
};

// The values of a loaded file: `columns` columns of zeroed values, each shown.
struct ResultBuffer {
  int columns = 0;
  std::vector<float> values;  // columns x kColumnFloats
  std::vector<int> shown;     // one flag a column
  std::vector<std::string> names;  // "Outside", then the spaces' names

  // A zeroed buffer of n columns (1..kMaxColumns): false when n is out of
  // range or the memory cannot be had (the buffer is then empty).
  bool Allocate(int n);
  float Get(int column, int day, int hour, int value) const;
  // Stores a finite value inside the buffer: false otherwise.
  bool Set(int column, int day, int hour, int value, float v);
};

class ThermalResultsClass {
 public:
  ThermalResultsClass();

  // ---- the buffer
  // Replaces the buffer with a fresh zeroed one of n columns; 0 (and no
  // buffer) when n is out of range or memory runs out.
  int Allocate(int n);
  int FreeBuffer();
  // Takes a loaded file's buffer: spaceCount becomes its column count; with
  // as many columns as before, the shown flags are kept.
  void Adopt(ResultBuffer&& loaded);
  float GetValue(int column, int day, int hour, int value) const;
  int SetValue(int column, int day, int hour, int value, float v);
  int IsSpaceShown(int column) const;
  void SetSpaceShown(int column, int flag);
  const ResultBuffer& Buffer() const { return buffer_; }
  // The name of a column ("Outside", a zone's name or "Space #n").
  std::string ColumnName(int column) const;

  // ---- the comfort model
  float GetNeutralTemperature(float meanOutdoor) const;
  // Tn from the mean outdoor temperature of days d - 15 to d + 14.
  float GetDayNeutralTemperature(int day) const;
  int CountDiscomfortHour(int space, int month, float t, float meanOutdoor);
  int AddDiscomfortDegreeHours(int space, int month, float t, float meanOutdoor);

  // ---- the calculations (each sets graphCode and resultsReady)
  void CalcHourlyGains();
  void CalcDiscomfort();  // hours, or degree hours while degreeHours is set
  void CalcMonthlyLoads();
  void CalcTemperatureDistribution();
  void CalcMonthlyHourlyGains(int code, int space);
  int FindDay(int kind) const;

  // The month 0..11 of a day index 0..364.
  static int MonthOfDay(int day);
  // The automatic extent of a largest magnitude (347 -> 400, 960 -> 1100,
  // 7 -> 8, 0 -> 10).
  static float AutomaticExtent(float largest);

  // The comparison snapshot of the shown graph: 1 when the graph should be
  // redrawn (stored or dropped), 0 when nothing changed.
  int StoreSnapshot();

  // ---- the display state
  int spaceCount = 0;       // columns of the loaded file (the outside and its spaces)
  int graphCode = kNoGraph;
  int resultsReady = 0;
  int selectedSpace = 0;    // 0: all spaces
  int selectedDay = 0;      // 0..364
  int displayDays = 1;      // 1..730
  int storedGraphCode = -1;  // -1 or 0: no snapshot
  std::array<std::array<float, kHours>, kDays> series{};
  std::array<std::array<float, kHours>, kDays> snapshot{};
  // The hourly temperatures' snapshot keeps the whole view it was stored
  // from, days on end: spaces 1 to snapshotSpaces - 1, snapshotHours hours
  // each from its first day (a load with other spaces leaves it whole).
  int snapshotSpaces = 0;
  int snapshotHours = 0;
  std::vector<float> hourlySnapshot;  // space * snapshotHours + hour
  float SnapshotTemperature(int space, int hour) const;
  float graphExtent = 1.0f;
  float graphMinimum = 0.0f;
  int extentFixed = 0;
  int comfortMode = kNoComfort;
  int degreeHours = 0;  // "Show degree hours"

 private:
  // Sets graphExtent and graphMinimum from the rows [first, last] of series.
  void TakeExtent(int firstRow, int lastRow, bool symmetric);
  void ClearSeries();
  ResultBuffer buffer_;
};

}  // namespace heatlens
