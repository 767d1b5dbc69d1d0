#pragma once
// The solar analyses of vertical surfaces at the weather record's site: the
// daily incident radiation on one wall through the year (beam on the wall
// plus half the diffuse: an isotropic sky seen by a vertical surface), and
// the optimum orientation, which scores 144 wall directions 2.5 degrees
// apart by their mean daily direct radiation over the year, the
// underheated and the overheated period, weighs the two periods by the
// year's thermal stress and turns the best winter and worst summer
// directions to right angles for a compromise.
//
// Azimuths are radians clockwise from north; record days 0..364 and hours
// 0..23; the sun object takes days 1..365.
#include <array>

#include "tools/weather/period_choice.h"

class SunPositionClass;
class WorkFeedback;
struct LocationData;

// Whether record day 0..364 lies in a period of days 1..365 that holds its
// start and stop days; a stop before the start runs over the new year.
bool DayInPeriod(const DayPeriod& period, int day);

// cos of the angle between the sun (as the object last placed it) and the
// normal of a vertical wall facing `orientation`; the sun faces the wall
// while it is positive.
double WallIncidenceCosine(const SunPositionClass& sun, float orientation);

// The year of radiation on one wall, Wh/m2 per day and summed.
struct AnnualRadiation {
  std::array<float, 365> daily{};
  std::array<float, 365> runningMean{};  // 30 days centred on each day, over the year's end
  double annual = 0.0, underheated = 0.0, overheated = 0.0;
};
// For each day the whole hours from the whole part of sunrise to that of
// sunset, both included, the sun placed at each (held to the day's sunrise
// and sunset): beam x cos(theta) while the sun faces the wall, plus half the
// diffuse. `sun` gives the site; it is copied, never changed.
AnnualRadiation CalcAnnualRadiation(const LocationData& record, const SunPositionClass& sun, float orientation,
                                    const DayPeriod& under, const DayPeriod& over);

// Degree-days of the 60-day windows whose mean daily maximum lies outside
// the neutral temperature 17.6 + 0.31 x mean +- 1.75.
struct ThermalStress {
  double under = 0.0, over = 0.0;
};
ThermalStress CalcThermalStress(const LocationData& record);

inline constexpr int kOrientations = 144;
// The azimuth in degrees of entry i: 2.5 i - 180.
inline float OrientationDegrees(int i) { return 2.5f * float(i) - 180.0f; }

struct OrientationResults {
  // Mean daily direct radiation on the wall of each entry: underheated
  // period, overheated period, whole year (Wh/m2 per day).
  std::array<std::array<float, 3>, kOrientations> table{};
  float scale = 1.0f;  // the charts' radius
  ThermalStress stress;
  int best = 0, worst = 0, bestAnnual = 0;
  int compromise = 0, partner = 0;
  int valid = 0;
  // The compromise as an azimuth in degrees, -180..177.5, and as shown
  // (0..360: -20 is 340).
  float CompromiseDegrees() const { return OrientationDegrees(compromise); }
};

// The compromise and partner indices from the best, worst and the stress.
void FindCompromise(OrientationResults& results);
// Best indices (lowest on ties, 0 for a column of zeros), chart scale and
// compromise of a filled table.
void FinishOrientationResults(OrientationResults& results);
// An angle in degrees as shown in the texts: negative angles plus 360.
float ShownDegrees(float degrees);

// The analysis. `threads` 0 uses every core, 1 runs serially; the results
// are the same. Progress by orientation; Esc or the flag stops it between
// orientations and false is returned (the results are then not to be used).
bool AnalyseOrientations(const LocationData& record, const SunPositionClass& sun, const DayPeriod& under,
                         const DayPeriod& over, WorkFeedback& feedback, OrientationResults& out, int threads = 0);
