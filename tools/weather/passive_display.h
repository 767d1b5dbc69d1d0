#pragma once
// The passive design display (display code 7): for each technique a bar
// chart of the months and the year, the share of hours in the comfort zone
// ("Before", yellow) and with the technique ("After", red), or one chart of
// the combined techniques; and beside it the site report. The monthly
// summary shows the report's shorter variant.
class Draw3DClass;
class PsychChartClass;
class WeatherDataClass;

void DrawPassiveDisplay(const WeatherDataClass& weather, const PsychChartClass& chart, Draw3DClass& d);
// One chart with its lower left corner at (x, y); the technique is held to
// 0..6 (0 the combined techniques).
void DrawPassiveChart(const WeatherDataClass& weather, Draw3DClass& d, float x, float y, int technique);
// The site report: monthly flag 1 the monthly summary's variant, 0 the
// passive display's.
void DrawSiteReport(const WeatherDataClass& weather, const PsychChartClass& chart, Draw3DClass& d, int monthly);
// Projects the point and writes the tagged text there (<G> silver, <B>
// bold, <I> italic) at the canvas's text alignment.
void DrawMarkupText3D(Draw3DClass& d, float x, float y, float z, const char* text);
// The monthly summary's variant of the site report (name, place, design sky,
// altitude, latitude, longitude, time zone and, once known, the climate).
void DrawMonthlySiteReport(const WeatherDataClass& weather, Draw3DClass& d);
// The model point `fraction` across the drawing and `line` text lines (of
// "W") below its top.
void TextLinePoint(Draw3DClass& d, float fraction, float line, float& x, float& y);
