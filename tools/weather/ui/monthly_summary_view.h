#pragma once
// The monthly climate summary drawn from the weather data's monthly table:
// the climate chart (rainfall bars, the 9am and 3pm humidity lines, the
// average, maximum and minimum temperatures, the daily solar radiation), the
// degree-hours chart and the site's names and position, white on black.
#include <QImage>
#include <QSize>

class QPainter;
class QRect;
class WeatherDataClass;

void DrawMonthlySummary(QPainter& painter, const QRect& area, const WeatherDataClass& weather);
QImage MonthlySummaryImage(const WeatherDataClass& weather, const QSize& size);

// The site line shown above the charts ("Lat: -32.0°, Lon: 116.0°, Zone: +8.0 hrs").
QString SiteLine(const WeatherDataClass& weather);
