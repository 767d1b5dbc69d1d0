#include "tools/weather/ui/monthly_summary_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/angles.h"

#include "tools/weather/weather_data.h"

namespace {

const QColor kSeries(0, 0, 255);
const QColor kGrey(128, 128, 128);

const char* const kMonthLetters[kMonths] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};

// The display's drawing units: x 0..15000 and y 0..10000 (up) over the
// area, its two layout units, U a fortieth of the width and V an
// eighteenth of the height, and the colours that differ between the screen
// (light on black) and paper or a vector copy (dark on white, as the other
// displays print): the ink of frames and titles, the highlight (and the
// solar degree hours) and the outer wind octagon.
struct SummaryFrame {
  QRectF area;
  bool printing = false;
  QColor ink = printing ? QColor(0, 0, 0) : QColor(255, 255, 255);
  QColor highlight = printing ? QColor(0, 0, 128) : QColor(255, 255, 0);
  QColor dotted = printing ? kGrey : QColor(192, 192, 192);
  double U = 15000.0 / 40.0, V = 10000.0 / 18.0;
  QPointF P(double x, double y) const {
    return {area.left() + x / 15000.0 * area.width(), area.top() + area.height() - y / 10000.0 * area.height()};
  }
  double Month(int m) const { return (m + 0.5) * U; }  // a column's centre
};

double Stored(const WeatherDataClass& weather, int row, int month) { return weather.record.Monthly(row, month); }

// Text placed by a point: horizontally left of it (-1: the text starts
// there), centred (0) or right (1: the text ends there); vertically centred
// on it, just above it or just below it.
enum class Place { Centred, Above, Below };
void Label(QPainter& p, const QPointF& at, const QString& text, int align, Place place = Place::Centred) {
  const QFontMetricsF metrics(p.font());
  const double w = metrics.horizontalAdvance(text), h = metrics.height();
  const double x = align < 0 ? at.x() : align == 0 ? at.x() - w / 2 : at.x() - w;
  const double y = place == Place::Above ? at.y() - h : place == Place::Below ? at.y() + 1 : at.y() - h / 2;
  p.drawText(QRectF(x, y, w + 1, h), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void Polyline(QPainter& p, const SummaryFrame& f, const WeatherDataClass& weather, int row, double base, double scale) {
  QPolygonF line;
  for (int m = 0; m < kMonths; ++m) line << f.P(f.Month(m), base + scale * Stored(weather, row, m));
  p.drawPolyline(line);
}

// The climate summary chart: 12 month columns of width U over the whole
// height, with its humidity and rainfall, temperature, radiation and
// daylight bands.
void DrawClimateFrame(QPainter& p, const SummaryFrame& f) {
  const double U = f.U, V = f.V;
  p.setPen(kGrey);
  for (int m = 0; m < kMonths; ++m) {
    Label(p, f.P(f.Month(m), 0.0), kMonthLetters[m], 0, Place::Below);
    if (m > 0) p.drawLine(f.P(m * U, 0), f.P(m * U, 18 * V));
  }
  auto dotted = [&](double y) {
    p.setPen(QPen(kGrey, 1, Qt::DotLine));
    p.drawLine(f.P(0, y), f.P(12 * U, y));
    p.setPen(kGrey);
  };
  auto left = [&](double y, int value) { Label(p, f.P(-0.15 * U, y), QString::asprintf("%d", value), 1); };
  auto right = [&](double y, int value) { Label(p, f.P(12.3 * U, y), QString::asprintf("%d", value), -1); };
  for (int k = 0; k <= 100; k += 10) {
    const double y = 0.04 * V * k;
    if (k > 0) dotted(y);
    if (k % 20 == 0) left(y, k), right(y, 5 * k);
  }
  for (int t = 0; t <= 50; t += 5) {
    const double y = 5 * V + 0.08 * V * t;
    dotted(y);
    if (t % 10 == 0) left(y, t);
  }
  for (int r = 0; r <= 10; ++r) {
    const double y = 10 * V + 0.4 * V * r;
    dotted(y);
    if (r % 2 == 0) left(y, r);
  }
  for (int k = 0; k <= 12; k += 2) {
    const double y = 15 * V + 0.25 * V * k;
    if (k <= 10) dotted(y);
    if (k % 4 == 0) left(y, 12 - k);
  }
  p.setPen(f.ink);
  p.drawRect(QRectF(f.P(0, 18 * V), f.P(12 * U, 0)));
  // Axis titles turned to read downwards, from the tops of their bands.
  const QPointF x12 = f.P(12 * U, 0);
  for (auto [text, top] : {std::pair{"Daylight (hrs)", 18.0}, std::pair{"Radiation (kWh/m\u00b2)", 14.0},
                           std::pair{"Temperature (\u00b0C)", 9.0}}) {
    p.save();
    p.translate(x12.x() + 15, f.P(0, top * V).y());
    p.rotate(90);
    p.drawText(QPointF(0, 0), QString::fromUtf8(text));
    p.restore();
  }
  Label(p, f.P(6 * U, 18 * V), "CLIMATE SUMMARY", 0, Place::Above);
}

void DrawRainfallBars(QPainter& p, const SummaryFrame& f, const WeatherDataClass& weather, bool lit) {
  // A month far beyond the scale's 500 mm stops at the chart's frame
  // rather than running through the title.
  p.save();
  p.setClipRect(QRectF(f.P(0, 18 * f.V), f.P(12 * f.U, 0)).normalized().adjusted(0, 0, 1, 1));
  p.setBrush(kGrey);
  p.setPen(lit ? f.highlight : f.ink);
  for (int m = 0; m < kMonths; ++m)
    p.drawPolygon(QRectF(f.P(m * f.U, 0.008 * f.V * Stored(weather, kRowRainfall, m)), f.P((m + 1) * f.U, 0)));
  p.setBrush(Qt::NoBrush);
  p.restore();
}

void DrawDaylightMarkers(QPainter& p, const SummaryFrame& f, const WeatherDataClass& weather, bool lit) {
  const double U = f.U, V = f.V;
  p.setBrush(kGrey);
  p.setPen(lit ? f.highlight : f.ink);
  for (int m = 0; m < kMonths; ++m) {
    const double h = Stored(weather, kRowDaylightHours, m), c = f.Month(m);
    if (h <= 0.0) continue;
    const QPolygonF marker{f.P(c + U / 2, 18 * V), f.P(c - U / 2, 18 * V), f.P(c - U / 2, 15 * V + 0.025 * V * (130 - h)),
                           f.P(c, 15 * V + 0.025 * V * (120 - h)), f.P(c + U / 2, 15 * V + 0.025 * V * (130 - h))};
    p.drawPolygon(marker);
  }
  p.setBrush(Qt::NoBrush);
}

// A wind octagon of the hour (0 9am, 1 3pm) with its spokes: side s of
// 0.04 of the width, every vertical offset scaled by k, the height over the
// width; direction d (rows first + d, clockwise from north) on side d.
void DrawWindOctagon(QPainter& p, const SummaryFrame& f, const WeatherDataClass& weather, int hour, int litRow) {
  const double rangeX = 15000.0, rangeY = 10000.0, k = rangeY / rangeX, s = 0.04 * rangeX;
  const QPointF centre = hour == 0 ? QPointF(0.52 * rangeX, 0.5 * rangeY) : QPointF(0.85 * rangeX, 0.7 * rangeY);
  auto at = [&](double dx, double dy) { return f.P(centre.x() + dx, centre.y() + dy * k); };
  auto octagon = [&](double side) {
    const double a = side * 1.2071068;
    return QPolygonF{at(side / 2, a), at(-side / 2, a),  at(-a, side / 2),  at(-a, -side / 2),
                     at(-side / 2, -a), at(side / 2, -a), at(a, -side / 2), at(a, side / 2)};
  };
  p.setPen(f.ink);
  Label(p, at(0, 0), "Wind", 0, Place::Above);
  Label(p, at(0, 0), hour == 0 ? "9am" : "3pm", 0, Place::Below);
  p.drawPolygon(octagon(s));
  p.setPen(QPen(f.dotted, 1, Qt::DotLine));
  p.drawPolygon(octagon(s * 1.8284721));
  const int first = hour == 0 ? kRowWind9amFirst : kRowWind3pmFirst;
  const double a = s * 1.2071068;
  // A spoke of a direction that holds most days is longer than the room
  // around its octagon: it stops at the drawing's edge and at the frames of
  // the two charts (with the labels beside them) instead of running off the
  // canvas or through the charts.
  p.save();
  const double labelRoom = QFontMetricsF(p.font()).height() * 2.5;
  QRegion room(QRectF(f.P(0, 10000.0), f.P(15000.0, 0)).normalized().toAlignedRect());
  room -= QRectF(f.P(0, 10000.0), f.P(12 * f.U, 0)).normalized().adjusted(0, 0, labelRoom, 0).toAlignedRect();
  room -= QRectF(f.P(15000.0 - 24 * f.U, 4 * f.V), f.P(15000.0, 0)).normalized()
              .adjusted(-labelRoom, -labelRoom, 0, 0).toAlignedRect();
  p.setClipRegion(room, Qt::IntersectClip);
  for (int d = 0; d < 8; ++d) {
    p.setPen(first + d == litRow ? f.highlight : kSeries);
    const double angle = d * kPi / 4.0;
    const double nx = std::sin(angle), ny = std::cos(angle);   // outwards
    const double tx = std::cos(angle), ty = -std::sin(angle);  // clockwise along the side
    for (int m = 0; m < kMonths; ++m) {
      const double along = s / 2 - s * (m + 0.5) / kMonths;  // from the clockwise end corner
      const double x0 = nx * a + tx * along, y0 = ny * a + ty * along;
      const double length = 0.08 * s * Stored(weather, first + d, m);
      p.drawLine(at(x0, y0), at(x0 + nx * length, y0 + ny * length));
    }
  }
  p.restore();
}

void DrawDegreeHours(QPainter& p, const SummaryFrame& f, const WeatherDataClass& weather, int litRow) {
  const double U = f.U, V = f.V, x0 = 15000.0 - 24 * U;
  p.setPen(kGrey);
  for (int m = 0; m < kMonths; ++m) {
    Label(p, f.P(x0 + (2 * m + 1) * U, 0), kMonthLetters[m], 0, Place::Below);
    if (m > 0) p.drawLine(f.P(x0 + 2 * m * U, 0), f.P(x0 + 2 * m * U, 4 * V));
  }
  for (int step = 0; step <= 8; ++step) {
    const double y = 0.5 * V * step;
    if (step > 0) {
      p.setPen(QPen(kGrey, 1, Qt::DotLine));
      p.drawLine(f.P(x0, y), f.P(15000.0, y));
      p.setPen(kGrey);
    }
    if (step % 2 == 0) Label(p, f.P(x0 - 0.15 * U, y), QString::asprintf("%dk", step), 1);
  }
  p.setPen(f.ink);
  p.drawRect(QRectF(f.P(x0, 4 * V), f.P(15000.0, 0)));
  Label(p, f.P(x0 + 12 * U, 4 * V), "DEGREE HOURS (Heating, Cooling and Solar)", 0, Place::Above);
  const struct {
    int row;
    QColor colour;
    const char* tag;
  } lines[3] = {{kRowHeatingDegreeHours, QColor(255, 0, 0), "H "},
                {kRowCoolingDegreeHours, kSeries, "C "},
                {kRowSolarDegreeHours, f.highlight, "S "}};
  // Lines past the scale's 8k stop at the frame; each tag stays beside
  // the frame at its line's first month, or at the frame's edge.
  const QRectF frame = QRectF(f.P(x0, 4 * V), f.P(15000.0, 0)).normalized();
  for (const auto& line : lines) {
    p.setPen(line.row == litRow ? f.highlight : line.colour);
    QPolygonF points;
    for (int m = 0; m < kMonths; ++m) points << f.P(x0 + (2 * m + 1) * U, 0.0005 * V * Stored(weather, line.row, m));
    p.save();
    p.setClipRect(frame.adjusted(0, 0, 1, 1));
    p.drawPolyline(points);
    p.restore();
    Label(p, QPointF(points.front().x(), std::clamp(points.front().y(), frame.top(), frame.bottom())), line.tag, 1);
  }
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

void DrawMonthlySummary(QPainter& p, const QRect& area, const WeatherDataClass& weather, bool printing) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(area, printing ? Qt::white : Qt::black);
  QFont font = p.font();
  font.setPointSize(8);
  p.setFont(font);
  const SummaryFrame f{QRectF(area), printing};
  // The highlighted item (a row + 1) is drawn in yellow (navy on paper)
  // over its series.
  const int lit = weather.highlightedItem - 1;
  DrawClimateFrame(p, f);
  DrawRainfallBars(p, f, weather, lit == kRowRainfall);
  // Values past the fixed scales stop at the chart's frame.
  p.save();
  p.setClipRect(QRectF(f.P(0, 18 * f.V), f.P(12 * f.U, 0)).normalized().adjusted(0, 0, 1, 1));
  for (int row : {kRowHumidity9am, kRowHumidity3pm}) {
    p.setPen(row == lit ? f.highlight : kSeries);
    Polyline(p, f, weather, row, 0.0, 0.04 * f.V);
  }
  for (int row : {kRowAverageTemperature, kRowMaximumTemperature, kRowMinimumTemperature}) {
    p.setPen(row == lit ? f.highlight : kSeries);
    Polyline(p, f, weather, row, 5 * f.V, 0.008 * f.V);
  }
  p.setPen(lit == kRowSolarRadiation ? f.highlight : kSeries);
  Polyline(p, f, weather, kRowSolarRadiation, 10 * f.V, 0.0004 * f.V);
  p.restore();
  DrawDaylightMarkers(p, f, weather, lit == kRowDaylightHours);
  DrawWindOctagon(p, f, weather, 0, lit);
  DrawWindOctagon(p, f, weather, 1, lit);
  DrawDegreeHours(p, f, weather, lit);
  p.restore();
}

QImage MonthlySummaryImage(const WeatherDataClass& weather, const QSize& size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  QPainter painter(&image);
  DrawMonthlySummary(painter, image.rect(), weather);
  return image;
}
