#pragma once
// The solar display of the weather program (display code 6): the sun's
// path over the site on a stereographic or an orthographic diagram with
// date and hour lines, an overlay of half a year of hourly data, the
// current sun, the wall marker and the text block; the table of daily
// solar data; and, as modes of the same display, the annual incident
// radiation graph and the optimum-orientation charts (solar_orientation.h).
// Every sun point is the site's SunPositionClass projected.
#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "common/sun_position.h"
#include "tools/weather/period_choice.h"
#include "tools/weather/solar_orientation.h"

class Draw3DClass;
class GridDataClass;
class WeatherDataClass;

enum SolarKind : int { kSolarStereographic = 0, kSolarOrthographic = 1, kSolarTable = 2 };
enum SolarMode : int { kSolarPath = 0, kSolarOrientation = 1, kSolarRadiation = 2 };
enum SolarHighlight : int {
  kHighlightNone = 0,
  kHighlightSun = 1,
  kHighlightAzimuth = 2,
  kHighlightAltitude = 3,
  kHighlightDates = 4,
  kHighlightHours = 5
};

class SolarDiagramClass {
 public:
  // The view of the current kind and mode, fitted.
  void SetupView(Draw3DClass& d) const;
  // The display by kind and mode.
  void Draw(Draw3DClass& d);
  // The light outline drawn while the view is dragged.
  void DrawOutline(Draw3DClass& d);

  // Diagram position of a sky point (callers give the negated azimuth).
  void ProjectSunPoint(float out[2], float azimuth, float altitude) const;
  float StereoRadius(float altitude) const;
  // Radius 0.475 of the smaller extent, centre at the middle of the extents.
  void PlaceCircle(const Draw3DClass& d);

  // Sets `sun` to the sampled position nearest the pixel (days 1, 8, ...,
  // 358 at half hours); false when none lies within 1000 pixels.
  bool PickSunPosition(Draw3DClass& d, int x, int y);

  void DrawStereoDiagram(Draw3DClass& d);
  void DrawOrthoDiagram(Draw3DClass& d);
  void DrawOrientationMarker(Draw3DClass& d) const;
  void DrawTextBlock(Draw3DClass& d);
  void DrawDataOverlay(Draw3DClass& d, int half);
  void DrawSolarTable(Draw3DClass& d);
  // The annual graph; without `compute` only its frame, shading and scales.
  void DrawAnnualRadiation(Draw3DClass& d, bool compute);
  void DrawOrientationChart(Draw3DClass& d);
  void DrawOrthoOrientationChart(Draw3DClass& d);

  // The points each date line (1st of each month) passes, in diagram
  // coordinates, as the last drawing made them; tests take them back
  // through the projection.
  struct DateLine {
    int day = 0;
    std::vector<std::array<float, 2>> points;
  };
  std::vector<DateLine> lastDateLines;

  int kind = kSolarStereographic;
  int overlayHalf = 0;
  int highlight = kHighlightSun;
  int mode = kSolarPath;
  float centreX = 0.0f, centreY = 0.0f;
  float radius = 1.0f;
  float orientation = 0.0f;  // radians, the azimuth the wall faces
  float tiltOffset = 0.0f;
  int hideFlags = 0;         // 1 title, 4 legend, 8 axis

  // What the display reads: the site's sun (date and time are the
  // display's), the record, the overlay's grid and the periods.
  SunPositionClass sun;
  const WeatherDataClass* weather = nullptr;
  GridDataClass* grid = nullptr;
  DayPeriod under{335, 59}, over{152, 243};
  OrientationResults results;
  AnnualRadiation lastAnnual;  // of the last full drawing of the graph
  std::function<void(float)> progress;  // the annual graph's days, 0..1 (negative hides)
  std::function<void(const char*)> status;  // the annual graph's " Displaying Radiation...", then "Idle"

 private:
  void DrawStereoScale(Draw3DClass& d) const;
  void DrawOrthoScales(Draw3DClass& d) const;
  void DrawStereoSunPosition(Draw3DClass& d);
  void DrawOrthoSunPosition(Draw3DClass& d);
  void DrawAnnualFrame(Draw3DClass& d);
};

// The sun object of a weather record's site (daylight saving off), on the
// record's current day at noon.
void SetSunFromRecord(SunPositionClass& sun, const WeatherDataClass& weather);

// The solar time of a local hour: hour + equation of time + longitude
// correction - daylight saving.
float SolarTimeOf(const SunPositionClass& sun, float hour);
