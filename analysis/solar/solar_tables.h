#pragma once
// Tabulated solar data of the sun-path diagram's table view: the sun's
// position every half hour of a day with its horizontal and vertical shadow
// angles and the shading the diagram's sky grid gives it, and the monthly
// and seasonal shading statistics ("effective shading coefficients") of a
// surface whose sky grid has been calculated. The drawing of the view only
// lays these figures out.
#include <string>
#include <vector>

class SunPositionClass;
struct SunPathDiagram;

// Solar time in hours of a clock hour: the hour plus the equation of time
// and the longitude correction, less the daylight-saving hour.
float GetSolarTime(const SunPositionClass& sun, float hour);

// The sky grid value at a sun direction (table azimuth wrap360(-(azimuth +
// north)), row by altitude); false when the direction lies outside the grid
// (below the horizon, at the zenith, or a grid of no cells).
bool GetSkyShading(const SunPathDiagram& diagram, float azimuth, float altitude, float northAngle, int* value);

// The half hours of a day: RoundToStep(sunrise + 0.25, 0.5), then every
// half hour while below sunset. None on a day without sunrise.
std::vector<float> HalfHourSteps(float sunrise, float sunset);

struct SolarTableRow {
  float clockHour = 0.0f;
  float solarHour = 0.0f;
  float azimuth = 0.0f;   // radians, as the sun object gives them
  float altitude = 0.0f;
  float horizontalShadowAngle = 0.0f;
  float verticalShadowAngle = 0.0f;
  bool hasShading = false;  // the grid belongs to the shown object
  int shading = 0;          // signed grid value (negative: behind)
};

struct DailySolarTable {
  int dayOfYear = 1;
  float sunrise = 0.0f, sunset = 0.0f;
  float equationOfTime = 0.0f;   // hours
  float localCorrection = 0.0f;  // equation of time + longitude correction, hours
  float declination = 0.0f;
  std::vector<SolarTableRow> rows;
};

// The daily table of the site's current day (the site is copied, not
// stepped). HSA and VSA use the diagram's orientation and tilt offset; the
// shading column is filled when gridApplies (grid calculated for the shown
// object).
DailySolarTable CalcDailySolarTable(const SunPositionClass& site, const SunPathDiagram& diagram, bool gridApplies);

// Statistics of the grid values (0 or more) met by the sun, in percent.
struct ShadingStatistics {
  int count = 0;
  float mean = 0.0f;
  float maximum = 0.0f;
  float minimum = 100.0f;
};

struct ShadingCoefficients {
  ShadingStatistics months[12];
  // Means of the monthly mean, maximum and minimum: December to February,
  // May to July, and the year. A month without values enters as 0, 0, 100.
  ShadingStatistics firstSeason, secondSeason, annual;
  const char* firstSeasonName = "Winter";  // "Summer" south of the equator
  const char* secondSeasonName = "Summer";
};

// Samples days 1, 6, 11, ... of every month and the half hours between
// sunrise and sunset of each at the site.
ShadingCoefficients CalcShadingCoefficients(const SunPositionClass& site, const SunPathDiagram& diagram);

// The shading column's text: "%d %s", "[%d %s]" for a negative value (its
// magnitude), "--" when the row has none.
std::string ShadingCellText(const SolarTableRow& row, const std::string& units);
// A coefficient's text: "%0.1f%%".
std::string CoefficientText(float value);
