#pragma once
// The hourly display (display code 1): over the chosen range of days a graph
// of one hourly component (dry bulb, wet bulb, humidity, direct and diffuse
// radiation, rainfall, cloud) with its 60-day running means and, for the dry
// bulb, the adaptive comfort band; or, for component 0, the monthly diurnal
// averages of the year. Below, the DAILY CONDITIONS inset of the graph day
// and the legend. Positions are in the units U = width / 40 and V = height /
// 18 of the drawing's extents.
class Draw3DClass;
class WeatherDataClass;

// The neutral temperature of a comfort model (0 thermal neutrality, 1
// adaptive free running, 2 adaptive conditioned, 3 adaptive average; any
// other number 0) for a mean outdoor temperature, in tenths of a degree.
float CalcNeutralTemperature(int model, float meanOutdoor);
// The band's fill colour (line flag 0) or line colour (1) of a model.
unsigned ComfortBandColour(int model, int line);
const char* ComfortModelName(int model);

// The whole display: inset frame, inset curves, then the upper graph.
void DrawHourlyDisplay(const WeatherDataClass& weather, Draw3DClass& d);
void DrawHourlyGraph(const WeatherDataClass& weather, Draw3DClass& d);
void DrawDiurnalAverages(const WeatherDataClass& weather, Draw3DClass& d);
// Mode 999 first clears the inset's area.
void DrawDailyConditionsFrame(const WeatherDataClass& weather, Draw3DClass& d, int mode);
void DrawDailyConditionsCurves(const WeatherDataClass& weather, Draw3DClass& d);

// The range of days drawn: the first day and the last, the last taken past
// the year's end (plus 365) when it lies before the first. The stored
// range is never changed by drawing.
struct HourlyRange {
  int first = 0, last = 364;
  int Days() const { return last - first + 1; }
};
HourlyRange HourlyDayRange(const WeatherDataClass& weather);

// The day (0..364) under a pixel of the hourly display, or -1 outside the
// upper graph.
int HourlyDayAt(const WeatherDataClass& weather, Draw3DClass& d, int px, int py);
