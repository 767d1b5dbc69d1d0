#pragma once
// The psychrometric chart of the weather program: dry bulb across, moisture
// content up, with its line families (dry bulb, relative humidity, moisture
// content or vapour pressure, wet bulb or enthalpy, specific volume) worked
// at the chart's barometric pressure by the moist-air functions; the hourly
// data of the weather record as a frequency grid, points or monthly lines;
// one overlay at a time (a highlighted family, a process diagram, the climate
// types, the cooling strategies, or the comfort and passive-design zones);
// the title block, the cursor read-out, the stored settings and the passive
// design analysis that fills the weather data's 13 x 7 table.
//
// Chart coordinates: x the dry bulb in degrees C, y the moisture content in
// g/kg, z 0. The chart draws through the program's one drawing in plan view.
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "tools/weather/chart_polygon.h"
#include "tools/weather/psychrometrics.h"

class Draw3DClass;
class WeatherDataClass;
class WorkFeedback;

// A point of the chart.
struct ChartPoint {
  double t = 0.0;  // dry bulb, degrees C
  double w = 0.0;  // moisture content, g/kg
};

// One line of a family: its points in order, its pen (solid or dotted) and
// the value it stands for (dry bulb, fraction of saturation, moisture,
// vapour pressure, wet bulb, enthalpy or volume).
struct ChartLine {
  std::vector<ChartPoint> points;
  bool solid = true;
  double value = 0.0;
};

// Overlay codes (the chart menus' tags).
enum ChartOverlay : int {
  kOverlayNone = 0,
  kOverlayDryBulb = 1,
  kOverlayWetBulb = 2,
  kOverlayMoisture = 3,
  kOverlayHumidity = 4,
  kOverlayVapourPressure = 5,
  kOverlayVolume = 6,
  kOverlayEnthalpy = 7,
  kOverlayHeatingCooling = 8,
  kOverlayCondensation = 9,
  kOverlayAdiabatic = 10,
  kOverlayMixing = 11,
  kOverlayClimateTypes = 12,
  kOverlayActiveCooling = 13,
  kOverlayPassiveSolar = 14,
  kOverlayThermalMass = 15,
  kOverlayNightPurge = 16,
  kOverlayNaturalVentilation = 17,
  kOverlayDirectEvaporative = 18,
  kOverlayIndirectEvaporative = 19,
  kOverlayMultiple = 20,
};

// Data display modes (the psychrometry panel's data combo).
enum ChartDataMode : int { kDataNone = 0, kDataFrequency = 1, kDataPoints = 2, kDataMonthlyRanges = 3, kDataMonthlyMax = 4 };

// Humidity units of the first cursor point.
enum ChartHumidityUnit : int { kUnitRelativeHumidity = 0, kUnitMoisture = 1, kUnitVapourPressure = 2 };

// The status text of an overlay (codes 1..20; empty for others).
const char* ChartOverlayText(int code);

// The operating-hour filter of the chart's climate data and the passive
// analysis: with start s below end e an hour h passes when s <= h < e; with
// e below s when h >= s or h < e (over midnight); with s equal to e no hour
// passes. So 0 to 24 is the whole day.
bool OperatingHour(int hour, int start, int end);
// Days 5 and 6 of every week (day % 7) are weekend days, day 0 a weekday.
inline bool IsWeekendDay(int day) { return day % 7 >= 5; }

class PsychChartClass {
 public:
  explicit PsychChartClass(WeatherDataClass& weather);

  // --- view, range, pressure, cursor points (the settings dialog) ---------
  // Grid steps 5, extents from the range, margins, plan view fitted.
  void SetupView();
  void GetRange(float& dbMin, float& ahMin, float& dbMax, float& ahMax) const;
  // A dry-bulb maximum above 100 becomes 100 and a minimum below -100
  // becomes -100; a negative (or not-a-number) moisture minimum 0 and a
  // maximum above 1000 g/kg 1000. A range whose maximum is not above its
  // minimum, or that is not a number, is refused (0, range unchanged); else
  // the view is set up again and 1.
  int SetRange(float dbMin, float ahMin, float dbMax, float ahMax);
  double GetPressure() const;
  // Below 51.364 kPa 51.365, above 131.366 131.365, not a number 101.365;
  // the value goes into both global states. 1 when no clamp was needed.
  int SetPressure(float kPa);
  // The point's dry bulb and its humidity in the humidity unit.
  void GetCursorPoint(int which, float& dryBulb, float& humidity) const;
  void SetCursorPoint(float dryBulb, float humidity, float ignored, int which);
  // Holds the first point inside the chart and fills PsychStateFrom from it.
  void UpdateCursorState();
  // Chooses (or, chosen again, removes) an overlay; asks for a redraw.
  int SelectOverlay(int code);

  // --- drawing -------------------------------------------------------------
  // The whole chart on the drawing.
  void Draw();
  // The quick outline drawn while the view is dragged.
  void DrawChartOutline();
  // The read-out of a pixel of the drawing (the status text).
  std::string CursorReadout(int px, int py) const;
  // The state the read-out shows for a chart point (at the chart's pressure).
  PsychState ReadoutState(double dryBulb, double moisture) const;
  // The value formatted and written at a chart point (alignment codes of
  // Draw3DClass::DrawLabel3D).
  void DrawLabel(float x, float y, float z, int horizontal, int vertical, const char* format, double value);
  // A label ending at the point (x, y), kept whole on the canvas.
  void DrawLabelLeftOf(float x, float y, int vertical, const QString& text);

  // The line families, in chart coordinates, as they are drawn. Each
  // family clips its lines to the chart as the drawing does.
  std::vector<ChartLine> DryBulbLines(bool labels) const;
  // Ten curves of 0.1 .. 1.0 of saturation; the last is the saturation
  // curve. Sets the label slope factor of the enthalpy lines.
  std::vector<ChartLine> HumidityCurves();
  std::vector<ChartLine> MoistureLines() const;
  std::vector<ChartLine> VapourPressureLines() const;
  std::vector<ChartLine> WetBulbLines() const;
  std::vector<ChartLine> EnthalpyLines() const;
  // Seven lines of constant volume, 0.025 m3/kg apart, the first near
  // 0.800 m3/kg at 101.365 kPa and moved up as the pressure falls; each from
  // the bottom edge to its saturation point.
  std::vector<ChartLine> VolumeLines() const;

  // --- overlays and climate data ---------------------------------------------
  void DrawOverlay(int code, int statusFlag);
  void DrawClimateData();
  // Rebuilds the frequency grid from the weather record for the day range
  // (and the operating hours under overlay 20): 1, or 0 when it could not
  // be allocated (after a warning through `warn`).
  int AnalyseClimate();
  int AnalyseClimate(WorkFeedback& feedback);
  int AllocateFrequencyGrid(int columns);
  // A line of an overlay, cut at the chart's frame (a zone reaches past a
  // chart whose range was narrowed), and whether a point lies on the chart.
  void OverlayLine(double x1, double y1, double x2, double y2);
  bool OnChart(double x, double y) const;
  void DrawClimateZones();
  void DrawCoolingStrategies();
  // The cell (column, row) of an hour of the frequency grid, or false when
  // it falls outside the grid. Columns are whole degrees from the left edge
  // (rounded down, so -0.5 degrees is outside a chart starting at 0), rows
  // 5 % of humidity each, 100 % in the top row.
  bool FrequencyCell(double dryBulb, double humidity, int& column, int& row) const;
  float FrequencyValue(int column, int row) const;

  // --- comfort and passive design ------------------------------------------
  // Fills the polygon with the zone of a technique (0 the comfort zone).
  int BuildZone(int technique, Polygon3DClass& polygon) const;
  void DrawZone(int technique, int penMode);
  // The passive analysis of the year into the weather data's table: 1 when
  // finished; 0 when stopped (Esc), with the table cleared.
  int AnalysePassiveStrategies(WorkFeedback& feedback);
  // The left and right edges of the comfort zone at 12 and 4 g/kg
  // (H, K, I, J of the zone) for the present neutral temperature.
  struct ComfortEdges {
    double tn = 0.0, n = 0.0;
    double h = 0.0, k = 0.0, i = 0.0, j = 0.0;
  };
  ComfortEdges ComfortLimits() const;
  const char* ActivityText() const;
  const char* AirSpeedText() const;
  const char* EfficiencyText() const;
  const char* InsulationText() const;

  // --- settings --------------------------------------------------------------
  void ReadSettings();
  void WriteSettings() const;

  // The program's drawing, weather data and status line.
  Draw3DClass* drawing = nullptr;
  WeatherDataClass& weather;
  std::function<void(const std::string&)> status;
  // A message box (caption, text) for the grid's allocation failure.
  std::function<void(const std::string&, const std::string&)> warn;
  // Asked when an overlay switches a line family and the chart must be
  // drawn again (the host redraws once the present drawing is done).
  std::function<void()> requestRedraw;

  float dbMin = 0.0f, dbMax = 50.0f;
  float ahMin = 0.0f, ahMax = 35.0f;
  float labelSlope = 0.64f;
  int vapourPressureAxis = 0;
  int humidityUnit = kUnitRelativeHumidity;
  int enthalpyLines = 0;
  float cursor[2][2] = {{25.0f, 10.031f}, {20.0f, 7.340f}};
  int frequencyColumns = 0;  // 0: rebuild the grid
  int startDay = 0, endDay = 364;
  std::vector<float> frequency;
  float largestCell = 1.0f;
  int snapSetting = 2;
  int dataMode = kDataNone;
  int currentOverlay = kOverlayNone;
  int selectedOverlay = kOverlayNone;
  float snapSteps[2] = {0.1f, 0.1f};
  int combineTechniques = 0;
  // Weekday start, weekend start, weekday end, weekend end.
  int operatingHours[4] = {0, 0, 24, 24};
  float activity = 0.0f;     // K taken off the neutral temperature
  float airSpeed = 1.0f;     // m/s
  float neutralTemperature = 0.0f;
  float glazing = 20.0f;     // % of the equator-facing facade
  float efficiency = 0.5f;   // collector efficiency
  float fabricLoss = 115.0f;  // W/K
  Polygon3DClass comfortPolygon;
  int techniques = 23;

 private:
  // The neutral temperature from the mean dry bulb (0 without hours).
  static float NeutralFrom(double sum, long count);
  bool DayInRange(int day) const;
  bool HourCounts(int day, int hour) const;
  void DrawFamily(const std::vector<ChartLine>& lines, bool highlight, bool dottedHighlight);
  void DrawTitleBlock();
  void DrawProcess(int code);
  bool printing() const;
};
