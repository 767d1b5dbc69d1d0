#pragma once
// The climate of a year of weather in one of 26 classes of the Koeppen scheme
// (Af .. EF), from the twelve monthly rainfalls and mean temperatures, with a
// four-line description of each class.
#include <string>

struct ClimateStatistics {
  int climateClass = -1;
  int warmMonths = 0;          // months above 10.0 degrees C
  float annualMean = 0.0f;     // degrees C
  float coldestMonth = 0.0f;   // degrees C
  float warmestMonth = 0.0f;   // degrees C
  float wettestMonth = 0.0f;   // mm
  float driestMonth = 0.0f;    // mm
  float annualRain = 0.0f;     // cm
  float summerHalfRain = 0.0f; // mean mm a month, May..October in the north
  float winterHalfRain = 0.0f;
  float summerQuarterRain = 0.0f;  // mm, June..August in the north
  float winterQuarterRain = 0.0f;
  float annualRainMm = 0.0f;
};

// Monthly rainfall in whole mm and mean temperatures in tenths of a degree
// (rows 0 and 3 of the weather record's monthly table), January first; the
// latitude decides the hemisphere (0 or more is northern).
int CollectClimateStatistics(ClimateStatistics& stats, const int rainfall[12], const int meanTemperatureTenths[12],
                             float latitude);
// The class 0..25, or -1 when the year holds less than 1 mm of rain or lies
// on a band boundary (coldest month exactly 18 or -3 degrees, warmest exactly
// 10 with a winter below -3). The
// first such refusal in a run puts its warning into `warning` (when given);
// later ones are silent until RearmClimateWarning.
int ClassifyClimate(const int rainfall[12], const int meanTemperatureTenths[12], float latitude,
                    std::string* warning = nullptr);
void RearmClimateWarning();

int ClassifyTropical(ClimateStatistics& stats);
int ClassifyDry(ClimateStatistics& stats);
int ClassifyTemperate(ClimateStatistics& stats);
int ClassifyContinental(ClimateStatistics& stats);
int ClassifyPolar(ClimateStatistics& stats);

// Line 0 is the class code ("Af"), lines 1..4 the description; any other line
// gives the code, an unknown class "[Unknown]".
const char* ClimateDescription(int climateClass, int line);

inline constexpr const char* kZeroRainfallWarning =
    "ERROR: Climate type cannot be determined.\nYou should check the data in this file as zero rainfall was "
    "recorded.\nYou may need to enter monthly values manually.";
inline constexpr const char* kZeroRainfallCaption = "SKYVANE: Zero Rainfall";
