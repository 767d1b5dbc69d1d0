#pragma once
// The monthly climate summary drawn from the weather data's monthly table
// over an area that stands for drawing units 0..15000 by 0..10000 (y up):
// the climate chart in the left 12 of 40 units of width (rainfall bars on
// 0..500 mm, the 9am and 3pm humidity lines, the average, maximum and
// minimum temperatures on 0..50 degrees, the daily solar radiation on
// 0..10 000 Wh/m2 and the hanging daylight markers), the 9am and 3pm wind
// octagons and the degree-hours chart on 0..8000, white on black; the
// highlighted item in yellow. When printing (paper and vector copies) it is
// drawn dark on white, as the other displays print: black frames and titles,
// the highlight and the solar degree hours in navy.
#include <QImage>
#include <QSize>

class QPainter;
class QRect;
class WeatherDataClass;

void DrawMonthlySummary(QPainter& painter, const QRect& area, const WeatherDataClass& weather, bool printing = false);
QImage MonthlySummaryImage(const WeatherDataClass& weather, const QSize& size);

// The site line shown above the charts ("Lat: -32.0°, Lon: 116.0°, Zone: +8.0 hrs").
QString SiteLine(const WeatherDataClass& weather);
