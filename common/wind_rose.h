#pragma once
// The prevailing-wind rose of a climate: for 16 wind directions and 10
// speed classes (5 km/h wide, the last from 45 km/h), how often the wind
// blew in a span of months and hours of the day, or the mean, highest or
// lowest temperature, humidity or rainfall that came with it. The main
// program's rose and the weather program's wind display both fill it.
#include <cstdint>
#include <functional>

struct LocationData;

struct RoseColour {
  int red = 0, green = 0, blue = 0;
};

class WindRose {
 public:
  enum Kind : int32_t {
    kFrequency = 0,
    kAverageTemperature,
    kMaximumTemperature,
    kMinimumTemperature,
    kAverageHumidity,
    kMaximumHumidity,
    kMinimumHumidity,
    kAverageRainfall,
    kPeakRainfall,
  };
  static constexpr int kDirections = 16;
  static constexpr int kSpeedClasses = 10;

  // What a cell that no hour fell in holds: 0 (the main program's rose), or
  // the kind's start value (the weather program's table: 10001 for the
  // minimum kinds, 0 for the others). Either way its share is 0.
  enum class EmptyCells { kZero, kStartValue };

  // Fills values, shares and maximum from the climate for the kind and the
  // spans held (month and hour spans wrap when the end is before the
  // start). Without a climate every hour counts as calm-free wind from the
  // north at 0 km/h. Hours without a direction (0..15) are not counted. The
  // highest and lowest kinds start from their cell's first hour, so a cell
  // of frosty hours shows its true highest temperature. The maximum is the
  // largest value of a cell with hours (at least 1; whole millimetres for
  // the rainfall kinds). `day`, when given, hears each day 0..364 before it
  // is counted (a progress bar). Returns 1.
  int Calculate(const LocationData* climate, EmptyCells empty = EmptyCells::kZero,
                const std::function<void(int day)>& day = {});
  static const char* GetKindName(int kind);
  // The legend unit of a kind ("hrs", "\xB0" "C", "%", "mm").
  static const char* GetKindUnit(int kind);
  // The speed class of a wind speed in 0.1 km/h.
  static int SpeedClass(int tenthsKmh);
  // The whole hours a frequency key box names: box 0 the busiest cell's
  // `maximum`, box 9 a tenth of it, each worked out exactly (12 of 30, not
  // the 11 that (1 - 0.1 box) in floats gives).
  static int KeyHours(float maximum, int box);

  static RoseColour FrequencyColour(float fraction);
  static RoseColour TemperatureColour(float celsius);
  static RoseColour HumidityColour(float percent);
  static RoseColour RainColour(float fraction);

  // The dialog's presets: month items 0 "All Year", 1 "Summer", 2
  // "Autumn", 3 "Winter", 4 "Spring" (seasons by hemisphere); hour items 0
  // "All Day" to 5 "Night". Other items ("[Custom]") leave the spans; false.
  static bool MonthPreset(int item, bool southern, int32_t& start, int32_t& end);
  static bool HourPreset(int item, int32_t& start, int32_t& end);
  // Plan extents three times as wide and deep, the model in the middle,
  // so that the rose has room round it; the height is kept.
  static void WidenExtents(float min[3], float max[3]);

  float values[kDirections][kSpeedClasses] = {};
  float shares[kDirections][kSpeedClasses] = {};
  int32_t hourStart = 0;
  int32_t hourEnd = 23;
  int32_t monthStart = 0;
  int32_t monthEnd = 11;
  int32_t kind = kFrequency;
  int32_t showPercentages = 0;
  int32_t showLegend = 1;
  int32_t monthsPreset = 0;
  int32_t hoursPreset = 0;
  int32_t dayStart = 0;
  int32_t dayEnd = 364;
  float maximum = 0.0f;  // 0: not calculated yet
};

// The program's wind rose.
WindRose& TheWindRose();
