#include "tools/weather/ui/monthly_summary_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

#include "tools/weather/weather_data.h"

namespace {

const QColor kHighlight(255, 255, 0);

const char* const kMonthLetters[kMonths] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};

double Value(const WeatherDataClass& weather, int row, int month) {
  const double v = weather.record.Monthly(row, month);
  return MonthlyRowInTenths(row) ? v / 10.0 : v;
}

// A chart's plot area with a vertical range; months sit at column centres.
struct Plot {
  QRectF box;
  double low, high;
  double X(int month) const { return box.left() + (month + 0.5) * box.width() / kMonths; }
  double Y(double v) const {
    const double t = std::clamp((v - low) / (high - low), 0.0, 1.0);
    return box.bottom() - t * box.height();
  }
};

void DrawLine(QPainter& p, const Plot& plot, const WeatherDataClass& weather, int row, const QColor& colour,
              const QString& tag) {
  QPainterPath path;
  for (int m = 0; m < kMonths; ++m) {
    const QPointF at(plot.X(m), plot.Y(Value(weather, row, m)));
    if (m == 0) path.moveTo(at); else path.lineTo(at);
  }
  p.setPen(QPen(colour, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  if (!tag.isEmpty()) {
    p.setPen(colour);
    p.drawText(QPointF(plot.box.right() + 4, plot.Y(Value(weather, row, kMonths - 1)) + 4), tag);
  }
}

void DrawFrame(QPainter& p, const Plot& plot, const QString& title, const QString& leftUnit, int steps) {
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot.box);
  for (int i = 1; i < steps; ++i) {
    const double y = plot.box.top() + i * plot.box.height() / steps;
    p.drawLine(QPointF(plot.box.left(), y), QPointF(plot.box.right(), y));
  }
  p.setPen(Qt::white);
  for (int i = 0; i <= steps; ++i) {
    const double v = plot.low + i * (plot.high - plot.low) / steps;
    p.drawText(QRectF(plot.box.left() - 48, plot.Y(v) - 8, 44, 16), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(v, 'f', 0));
  }
  for (int m = 0; m < kMonths; ++m)
    p.drawText(QRectF(plot.X(m) - 10, plot.box.bottom() + 2, 20, 16), Qt::AlignCenter, kMonthLetters[m]);
  p.drawText(QRectF(plot.box.left(), plot.box.top() - 20, plot.box.width(), 18), Qt::AlignCenter, title);
  p.drawText(QRectF(plot.box.left() - 48, plot.box.top() - 20, 44, 18), Qt::AlignRight, leftUnit);
}

// A wind octagon: a regular octagon of side s (horizontal top and bottom)
// whose eight sides stand for the directions clockwise from north; on each
// side the twelve months' spokes, perpendicular and outward, 0.08 s long per
// percent of days, so that 12.5 % reaches the dotted outer octagon.
void DrawWindOctagon(QPainter& p, const QPointF& centre, double s, const WeatherDataClass& weather, int firstRow,
                     const QString& title, int highlightedRow) {
  const double kHalfDiagonal = 0.70710678;
  auto octagon = [&](double side) {
    const double a = side * (0.5 + kHalfDiagonal);
    QPolygonF polygon;
    for (int d = 0; d < 8; ++d) {
      const double angle = d * M_PI / 4.0;
      const QPointF normal(std::sin(angle), -std::cos(angle)), tangent(std::cos(angle), std::sin(angle));
      polygon << centre + normal * a - tangent * (side / 2);
    }
    return polygon;
  };
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
  p.drawPolygon(octagon(s * 1.8284271));
  p.setPen(QPen(Qt::white, 1));
  p.drawPolygon(octagon(s));
  const double a = s * (0.5 + kHalfDiagonal);
  for (int d = 0; d < 8; ++d) {
    // The highlighted side's spokes a little bolder, so that they stand out
    // on the drawing's canvas, which draws without antialiasing.
    p.setPen(firstRow + d == highlightedRow ? QPen(kHighlight, 2.0) : QPen(QColor(80, 150, 255), 1.2));
    const double angle = d * M_PI / 4.0;
    const QPointF normal(std::sin(angle), -std::cos(angle)), tangent(std::cos(angle), std::sin(angle));
    const QPointF end = centre + normal * a + tangent * (s / 2);  // the side's clockwise end corner
    for (int m = 0; m < kMonths; ++m) {
      const double value = std::clamp(double(weather.record.Monthly(firstRow + d, m)), 0.0, 100.0);
      if (value <= 0.0) continue;
      const QPointF start = end - tangent * (s * (m + 0.5) / kMonths);
      p.drawLine(start, start + normal * (0.08 * s * value));
    }
  }
  p.setPen(Qt::white);
  p.drawText(QRectF(centre.x() - 5 * s, centre.y() - a - 3.6 * s - 14, 10 * s, 14), Qt::AlignCenter, title);
  p.drawText(QRectF(centre.x() - 10, centre.y() - 9, 20, 18), Qt::AlignCenter, "N");
}

}  // namespace

QString SiteLine(const WeatherDataClass& weather) {
  return QString("Lat: %1\u00b0, Lon: %2\u00b0, Zone: %3%4 hrs")
      .arg(weather.record.latitude, 0, 'f', 1)
      .arg(weather.record.longitude, 0, 'f', 1)
      .arg(weather.record.timeZoneMeridian >= 0 ? "+" : "")
      .arg(weather.record.timeZoneMeridian / 15.0, 0, 'f',
           std::fmod(double(weather.record.timeZoneMeridian), 7.5) == 0.0 ? 1 : 2);  // +5.75 for Nepal
}

void DrawMonthlySummary(QPainter& p, const QRect& area, const WeatherDataClass& weather) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(area, Qt::black);
  QFont font = p.font();
  font.setPointSize(8);
  p.setFont(font);
  const double u = area.width() / 40.0, v = area.height() / 18.0;
  // The highlighted item (a row + 1) is drawn in yellow over its series.
  const int lit = weather.highlightedItem - 1;
  auto colourOf = [lit](int row, const QColor& normal) { return row == lit ? kHighlight : normal; };
  const double left = area.left(), top = area.top();

  p.setPen(Qt::white);
  p.drawText(QRectF(left + u, top + 0.2 * v, 38 * u, v), Qt::AlignLeft | Qt::AlignVCenter,
             QString("MONTHLY CLIMATE SUMMARY - %1, %2")
                 .arg(QString::fromLatin1(weather.record.name), QString::fromLatin1(weather.record.place)));
  p.drawText(QRectF(left + u, top + 1.0 * v, 38 * u, v), Qt::AlignLeft | Qt::AlignVCenter, SiteLine(weather));

  // Climate chart: temperature scale on the left, humidity and rainfall
  // share the right-hand 0..100 scale, radiation its own 0..10,000 Wh/m2.
  Plot temperature{QRectF(left + 3 * u, top + 3 * v, 18.5 * u, 8.5 * v), -10.0, 50.0};
  DrawFrame(p, temperature, "Temperature / Humidity / Radiation", "\u00b0C", 6);
  Plot percent{temperature.box, 0.0, 100.0};
  Plot radiation{temperature.box, 0.0, 10000.0};
  const double barWidth = temperature.box.width() / kMonths * 0.6;
  p.setPen(lit == kRowRainfall ? QPen(kHighlight, 1.5) : QPen(Qt::NoPen));
  p.setBrush(QColor(110, 110, 110));
  for (int m = 0; m < kMonths; ++m) {
    const double y = percent.Y(Value(weather, kRowRainfall, m));
    p.drawRect(QRectF(percent.X(m) - barWidth / 2, y, barWidth, percent.box.bottom() - y));
  }
  DrawLine(p, percent, weather, kRowHumidity9am, colourOf(kRowHumidity9am, QColor(80, 140, 255)), "RH9");
  DrawLine(p, percent, weather, kRowHumidity3pm, colourOf(kRowHumidity3pm, QColor(140, 190, 255)), "RH3");
  DrawLine(p, temperature, weather, kRowMaximumTemperature, colourOf(kRowMaximumTemperature, QColor(255, 90, 60)),
           "Max");
  DrawLine(p, temperature, weather, kRowAverageTemperature, colourOf(kRowAverageTemperature, QColor(255, 160, 60)),
           "Avg");
  DrawLine(p, temperature, weather, kRowMinimumTemperature, colourOf(kRowMinimumTemperature, QColor(60, 200, 255)),
           "Min");
  DrawLine(p, radiation, weather, kRowSolarRadiation, colourOf(kRowSolarRadiation, QColor(200, 200, 255)), "Rad");
  p.setPen(Qt::white);
  p.drawText(QRectF(temperature.box.left(), temperature.box.bottom() + 1.0 * v, temperature.box.width(), v),
             Qt::AlignCenter, "Bars: rainfall (mm, right 0-100)  RH: %  Rad: Wh/m\u00b2 a day (0-10000)");

  // The 9am and 3pm wind octagons between the two charts.
  const double side = std::min(8.0 * u, 4.25 * v) / 12.0;
  DrawWindOctagon(p, QPointF(left + 26 * u, top + 5.4 * v), side, weather, 12, "Wind 9am (% of days)", lit);
  DrawWindOctagon(p, QPointF(left + 26 * u, top + 9.6 * v), side, weather, 20, "Wind 3pm", lit);
  p.setBrush(Qt::NoBrush);

  // Degree-hours chart on the right, its scale from the largest value.
  double most = 1000.0;
  for (int row = kRowHeatingDegreeHours; row <= kRowSolarDegreeHours; ++row)
    for (int m = 0; m < kMonths; ++m) most = std::max(most, Value(weather, row, m));
  most = std::ceil(most / 1000.0) * 1000.0;
  Plot degree{QRectF(left + 31 * u, top + 3 * v, 7 * u, 8.5 * v), 0.0, most};
  DrawFrame(p, degree, "Degree Hours", "", 4);
  DrawLine(p, degree, weather, kRowHeatingDegreeHours, colourOf(kRowHeatingDegreeHours, QColor(255, 60, 60)), "H");
  DrawLine(p, degree, weather, kRowCoolingDegreeHours, colourOf(kRowCoolingDegreeHours, QColor(60, 140, 255)), "C");
  DrawLine(p, degree, weather, kRowSolarDegreeHours, colourOf(kRowSolarDegreeHours, QColor(230, 160, 0)), "S");

  // The table of the main rows under the charts.
  const double tableTop = top + 13.2 * v;
  const double rowHeight = std::max(10.0, (area.bottom() - tableTop) / 12.0);
  for (int row = 0; row <= kRowSolarDegreeHours && tableTop + (row + 1) * rowHeight <= area.bottom(); ++row) {
    const double y = tableTop + row * rowHeight;
    p.setPen(row == lit ? kHighlight : QColor(Qt::white));
    p.drawText(QRectF(left + u, y, 6 * u, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(MonthlyRowLabel(row)));
    for (int m = 0; m < kMonths; ++m) {
      const double value = Value(weather, row, m);
      p.drawText(QRectF(left + (7 + m * 2.6) * u, y, 2.5 * u, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(value, 'f', MonthlyRowInTenths(row) ? 1 : 0));
    }
  }
  p.restore();
}

QImage MonthlySummaryImage(const WeatherDataClass& weather, const QSize& size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  QPainter painter(&image);
  DrawMonthlySummary(painter, image.rect(), weather);
  return image;
}
