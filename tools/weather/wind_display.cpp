/*
 * Draws wind roses for a weather record on a Draw3DClass canvas and turns a mouse position over
 * the single rose into a text readout. DrawWindDisplay has CalcWindStatistics fill the shared
 * windValues and windShares tables, then DrawWindRose paints from them, once for a single rose or
 * once per panel for four statistics or twelve months. The multi-panel modes change the weather
 * filters and the view for each panel and put them back afterwards. Drawing and readout share one
 * geometry: 16 sectors clockwise from north and 10 speed classes, each one radius unit deep, the
 * first starting at radius 1.
 */
#include "tools/weather/wind_display.h"
#include "common/angles.h"

#include <QPoint>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/c_number_text.h"
#include "common/calendar.h"
#include "common/draw3d.h"
#include "common/wind_rose.h"
#include "common/work_feedback.h"
#include "tools/weather/weather_data.h"

namespace {


// Polar frame of the rose, taken from the model extents of the current view. One unit u is a
// twentieth of the model height, so radius 10 just touches the bottom and top of the extents. It
// copies the extents when built, so make a new one after they change.
struct Rose {
  float cx, cy, u;
  explicit Rose(const Draw3DClass& d) {
    cx = 0.5f * (d.view.modelMin.x + d.view.modelMax.x);
    cy = 0.5f * (d.view.modelMin.y + d.view.modelMax.y);
    u = 0.05f * (d.view.modelMax.y - d.view.modelMin.y);
  }
  // The point at a radius (units) and an angle anticlockwise from x (degrees).
  void At(float r, double angle, float& x, float& y) const {
    x = float(cx + r * u * std::cos(angle * kRadiansPerDegree));
    y = float(cy + r * u * std::sin(angle * kRadiansPerDegree));
  }
};

TColor FromRose(const RoseColour& c) { return RGBColour(c.red, c.green, c.blue); }

// Temperatures and humidities are coloured by absolute value, so their colours mean the same in
// each rose. Rainfall and the default case are coloured as a share of largest, with 1 standing in
// when largest is not positive to avoid dividing by zero.
TColor CellColour(int statistic, float value, float largest, bool printing) {
  const float top = largest > 0.0f ? largest : 1.0f;
  switch (statistic) {
    case WindRose::kAverageTemperature:
    case WindRose::kMaximumTemperature:
    case WindRose::kMinimumTemperature: return FromRose(WindRose::TemperatureColour(value));
    case WindRose::kAverageHumidity:
    case WindRose::kMaximumHumidity:
    case WindRose::kMinimumHumidity: return FromRose(WindRose::HumidityColour(value));
    case WindRose::kAverageRainfall:
    case WindRose::kPeakRainfall: return FromRose(WindRose::RainColour(value / top));
    default: {
      const RoseColour c = WindRose::FrequencyColour(value / top);
      // On paper few hours are light and many dark.
      if (printing) return RGBColour(255 - c.blue, 255 - c.blue, 255 - c.red);
      return FromRose(c);
    }
  }
}

// Fills a polygon in the model plane z = 0 without an outline, then restores the canvas pen and
// brush. The point buffer holds 8, so count must not exceed that; the callers here pass 6 and 4.
void Fill(Draw3DClass& d, const float (*model)[2], int count, TColor colour) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  QPoint points[8];
  for (int i = 0; i < count; ++i) {
    float s[2];
    d.ModelToScreen(s, model[i][0], model[i][1], 0.0f);
    points[i] = QPoint(int(s[0]), int(s[1]));
  }
  const CanvasPen pen = canvas->pen;
  const CanvasBrush brush = canvas->brush;
  canvas->pen = CanvasPen{colour, psClear, 1, pmCopy};
  canvas->brush = CanvasBrush{colour, bsSolid};
  canvas->Polygon(points, count);
  canvas->pen = pen;
  canvas->brush = brush;
}

// Gives day 1 of the month, or its last day when last is set. Months are zero-based, and values
// outside 0 to 11 are clamped to the nearest end.
QString DateOfMonth(int month, bool last) {
  month = std::clamp(month, 0, 11);
  const int day = last ? GetMonthLength(month) : 1;
  return QString("%1%2 %3").arg(day).arg(OrdinalSuffix(day)).arg(GetMonthName(month));
}

}  // namespace

const char* WindStatisticName(int statistic) { return WindRose::GetKindName(statistic); }

// Ring 1 stands for 0 km/h and each further ring adds 5, so ring 4 gives 15 km/h. WindReadout
// applies the same scale in reverse; change both together.
int WindRingSpeed(int ring) { return 5 * (ring - 1); }

std::string WindShareLabel(float share) { return FormatNumber("%0.1f%%", double(share) * 100.0); }

// Class n covers radii from n + 1 up to n + 2, so 2.7 gives class 1. Radii below 1, and NaN
// through the negated test, give -1. There is no upper limit, so the caller must reject results
// above 9.
int WindClassAtRadius(float units) {
  if (!(units >= 1.0f)) return -1;
  return int(units) - 1;
}

// Runs the rose calculation for the hours, months and statistic currently set in weather and
// overwrites its tables. Callers choose a panel by changing those fields first.
int CalcWindStatistics(WeatherDataClass& weather, WorkFeedback& feedback) {
  WindRose rose;
  rose.hourStart = weather.hourFrom;
  rose.hourEnd = weather.hourTo;
  rose.monthStart = weather.monthFrom;
  rose.monthEnd = weather.monthTo;
  rose.kind = weather.windStatistic;
  rose.Calculate(&weather.record, WindRose::EmptyCells::kStartValue, [&](int day) {
    if (day % 7 == 0) feedback.Progress(float(day) / float(kClimateDays));
  });
  // 160 is the whole table, 16 sectors by 10 classes, copied as one contiguous block.
  std::copy(&rose.values[0][0], &rose.values[0][0] + 160, &weather.windValues[0][0]);
  std::copy(&rose.shares[0][0], &rose.shares[0][0] + 160, &weather.windShares[0][0]);
  // The maximum doubles as the validity mark: DrawWindDisplay recalculates while it is not above
  // zero, and DrawWindRose scales its colours by it.
  weather.windTableValid = rose.maximum;
  return 1;
}

// Paints one rose from the tables already in weather, centred in the current view with text of
// size f. It calculates nothing itself, so CalcWindStatistics must have run for the same
// statistic, which here only selects colours and units.
void DrawWindRose(const WeatherDataClass& weather, Draw3DClass& d, int f) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const Rose rose(d);
  if (!(rose.u > 0.0f)) return;
  const bool print = d.IsPrinting();
  // Bit 8 of this option hides the compass and ring labels, and bit 4 hides the legend;
  // DrawWindDisplay tests bit 1 of the same field for the caption.
  const int option = weather.displayFlags[4];
  const int statistic = weather.windStatistic;
  const float largest = weather.windTableValid > 0.0f ? weather.windTableValid : 1.0f;
  const TColor lines = print ? clGray : clSilver;
  const TColor ink = print ? clBlack : clWhite;
  const int keptSize = canvas->font.pointSize;
  d.SetBackgroundMode(BK_TRANSPARENT);
  float x = 0.0f, y = 0.0f, x2 = 0.0f, y2 = 0.0f;

  // Compass ring of the single rose.
  if (weather.windPanels < 2) {
    canvas->font.pointSize = std::max(1, f - 1);
    d.SetPen(lines, psSolid, 1);
    d.SetFontColour(lines);
    for (int b = 0; b < 360; b += 5) {
      // Bearings run clockwise from north while At takes angles anticlockwise from x, hence 90 -
      // b: bearing 90 becomes angle 0, pointing right to EAST.
      const double angle = 90.0 - b;
      rose.At(10.0f, angle, x, y);
      rose.At(b % 15 == 0 ? 10.3f : 10.15f, angle, x2, y2);
      d.DrawLine3D(x, y, 0.0f, x2, y2, 0.0f);
      if (b % 15 != 0 || (option & 8)) continue;
      QString label = b == 0 ? "NORTH" : b == 90 ? "EAST" : b == 180 ? "SOUTH" : b == 270 ? "WEST"
                                                                                      : QString("%1\u00b0").arg(b);
      int h = 6;
      float c = 10.5f;
      // Labels on the east and west sides take their own alignment codes and a slightly smaller
      // vertical radius; the horizontal radius is 10.4 throughout.
      if (b > 30 && b < 150) h = 0, c = 10.4f;
      if (b > 210 && b < 330) h = 2, c = 10.4f;
      const float lx = float(rose.cx + 10.4f * rose.u * std::cos(angle * kRadiansPerDegree));
      const float ly = float(rose.cy + c * rose.u * std::sin(angle * kRadiansPerDegree));
      d.DrawLabel3D(lx, ly, 0.0f, label, h, 6);
    }
  }

  // Cells.
  canvas->font.pointSize = f;
  for (int k = 0; k < 10; ++k)
    for (int s = 0; s < 16; ++s) {
      const float share = weather.windShares[s][k];
      if (!(share > 0.0f)) continue;
      // Sector s starts 11.25 degrees before its centre bearing and runs clockwise. Sector 0 spans
      // angles 101.25 to 78.75, centred on north at 90, and sector 4 spans 11.25 to -11.25,
      // centred on east.
      const double a = 101.25 - 22.5 * s;
      const float inner = float(k + 1), outer = float(k + 2);
      // The six corners go round the cell in order, with a midpoint on the inner and outer edges
      // so that two chords approximate each arc. Their order matters, as Fill joins them in
      // sequence.
      float p[6][2];
      rose.At(outer, a, p[0][0], p[0][1]);
      rose.At(inner, a, p[1][0], p[1][1]);
      rose.At(inner, a - 11.25, p[2][0], p[2][1]);
      rose.At(inner, a - 22.5, p[3][0], p[3][1]);
      rose.At(outer, a - 22.5, p[4][0], p[4][1]);
      rose.At(outer, a - 11.25, p[5][0], p[5][1]);
      const TColor colour = CellColour(statistic, weather.windValues[s][k], largest, print);
      Fill(d, p, 6, colour);
      if (weather.showPercentages) {
        // The label sits at the mean of the four true corners; the midpoints p[2] and p[5] are
        // left out.
        const float mx = (p[0][0] + p[1][0] + p[3][0] + p[4][0]) / 4.0f;
        const float my = (p[0][1] + p[1][1] + p[3][1] + p[4][1]) / 4.0f;
        // The sum of the three colour bytes serves as a rough brightness, from 0 to 765. Above 200
        // the text turns black to stay readable on the cell.
        const int sum = int(colour & 0xFF) + int((colour >> 8) & 0xFF) + int((colour >> 16) & 0xFF);
        d.SetFontColour(print || sum > 200 ? clBlack : clWhite);
        const QString text = QString::fromStdString(WindShareLabel(share));
        if (print)
          d.DrawLabel3D(mx, my, 0.0f, text, 6, 6);
        else
          d.DrawRotatedText3D(mx, my, 0.0f, text, float((16 - s) * 22.5), -canvas->TextWidth(text) / 2, 0);
      }
    }

  // Axes.
  d.SetPen(lines, psSolid, 1);
  d.DrawLine3D(rose.cx - 10.0f * rose.u, rose.cy, 0.0f, rose.cx + 10.0f * rose.u, rose.cy, 0.0f);
  d.DrawDimensionLine(rose.cx, rose.cy - 10.0f * rose.u, 0.0f, rose.cx, rose.cy + 11.5f * rose.u, 0.0f, 1.0f);

  // Speed rings: ring K at K units is where class K - 1 begins.
  d.SetPen(lines, psDot, 1);
  d.SetFontColour(ink);
  // Rings 2, 4, 6, 8 and 10 are labelled 5, 15, 25, 35 and 45 km/h.
  for (int K = 2; K <= 10; K += 2) {
    rose.At(float(K), 0.0, x, y);
    d.MoveTo3D(x, y, 0.0f);
    // 32 chords of 11.25 degrees close the circle. This is the angle between the cells' corner
    // points, so the ring runs exactly along the cell edges.
    for (int step = 1; step <= 32; ++step) {
      rose.At(float(K), step * 11.25, x, y);
      d.LineTo3D(x, y, 0.0f);
    }
    if (!(option & 8))
      d.DrawLabel3D(rose.cx, rose.cy + K * rose.u, 0.0f, QString("%1 km/h").arg(WindRingSpeed(K)), 6, 8);
  }

  // Legend.
  if (!(option & 4)) {
    const float g = rose.u * 2.0f / 3.0f;
    const float mx = d.view.modelMax.x, my = d.view.modelMax.y;
    const char* unit = statistic == 0 ? "hrs" : statistic <= 3 ? "\u00b0C" : statistic <= 6 ? "%" : "mm";
    TColor colours[10];
    QString values[10];
    // Ten key entries, highest first. Temperatures step from 45 down to 0 and humidities from 95
    // down to 5, while hours and rainfall step down in tenths of largest. The first entry gets a
    // plus sign and the last a less-than sign, since they stand for open ends.
    for (int i = 0; i < 10; ++i) {
      TColor colour;
      QString value;
      if (statistic == 0) {
        colour = CellColour(0, (1.0f - 0.1f * i) * largest, largest, print);
        value = QString::number(WindRose::KeyHours(largest, i));
      } else if (statistic <= 3) {
        colour = CellColour(statistic, 45.0f - 5.0f * i, largest, print);
        value = QString::number(45 - 5 * i);
      } else if (statistic <= 6) {
        colour = CellColour(statistic, 95.0f - 10.0f * i, largest, print);
        value = QString::number(95 - 10 * i);
      } else {
        const int q = int((1.0f - 0.1f * i) * 255.0f);
        colour = RGBColour(0, q, q);
        value = QString::number((1.0 - 0.1 * i) * largest, 'f', 1);
      }
      if (i == 0) value += "+";
      if (i == 9) value = "<" + value;
      colours[i] = colour, values[i] = value;
    }
    // The boxes are 2g wide, or wider to the left when a label would not
    // fit (thousands of hours): a label's ends would otherwise stand off
    // its box, in black on the black canvas.
    float width = 2.0f * g;
    for (const QString& value : values) width = std::max(width, d.GetTextWidthInModel(value + "  "));
    d.SetFontColour(ink);
    d.DrawLabel3D(mx - width / 2.0f, my, 0.0f, QString::fromUtf8(unit), 6, 8);
    for (int i = 0; i < 10; ++i) {
      const TColor colour = colours[i];
      const float top = my - i * g;
      const float box[4][2] = {{mx - width, top}, {mx, top}, {mx, top - g}, {mx - width, top - g}};
      Fill(d, box, 4, colour);
      const int sum = int(colour & 0xFF) + int((colour >> 8) & 0xFF) + int((colour >> 16) & 0xFF);
      d.SetFontColour(sum > 200 ? clBlack : clWhite);
      d.DrawLabel3D(mx - width / 2.0f, top - g / 2.0f, 0.0f, values[i], 6, 6);
    }
  }
  d.SetFontColour(ink);
  d.SetBackgroundMode(BK_TRANSPARENT);
  canvas->font.pointSize = keptSize;
}

// Draws the whole display for the chosen panel count: below 2 a single rose, 2 to 4 a two-by-two
// set of statistics, more than 4 one rose per month. The caption block follows on top.
void DrawWindDisplay(WeatherDataClass& weather, Draw3DClass& d, WorkFeedback& feedback) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  auto recompute = [&] {
    feedback.Progress(0.0f);
    feedback.Status("Processing:", nullptr);
    CalcWindStatistics(weather, feedback);
    feedback.Progress(-1.0f);
    feedback.Status("Idle", nullptr);
  };
  // The tables are reused while the maximum is positive, so a changed filter or statistic shows in
  // the single rose only once windTableValid has been reset.
  if (!(weather.windTableValid > 0.0f)) recompute();
  const int width = d.width, height = d.height;
  int fontSize = 8;
  if (weather.windPanels < 2) {
    DrawWindRose(weather, d, 8);
  } else if (weather.windPanels <= 4) {
    fontSize = 7;
    const ViewRecord kept = d.view;
    const int statistic = weather.windStatistic;
    d.SetMargins(1.0f, 2.0f, 1.0f, 1.0f);
    d.FitView(0.9f, width / 2, height / 2);
    d.width = width, d.height = height;
    const Point2D origin = d.view.origin;
    // One statistic from each legend group: hours, temperature, humidity and rainfall.
    static const int kStatistics[4] = {0, 1, 4, 7};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        weather.windStatistic = kStatistics[i * 2 + j];
        // Every panel overwrites the same tables, so each must be drawn before the next
        // calculation. The maximum is replaced too, so scaled colours are relative to the panel's
        // own data.
        CalcWindStatistics(weather, feedback);
        // Offsets start from the fitted origin, not from the previous panel. On an 800 by 600
        // canvas the panel i = 0, j = 1 moves by 400 and 300.
        d.view.origin = {origin.x + j * width / 2.0f, origin.y + (1 - i) * height / 2.0f};
        DrawWindRose(weather, d, 7);
        // DrawWindRose puts back the font size it found, so the panel title has to set its own.
        canvas->font.pointSize = 7;
        d.SetFontColour(d.IsPrinting() ? clBlack : clWhite);
        d.DrawLabel3D(0.5f * (d.view.modelMin.x + d.view.modelMax.x), d.view.modelMin.y, 0.0f,
                      WindStatisticName(weather.windStatistic), 6, 0);
      }
    d.view = kept;
    d.view.fillFactor = 0.95f;
    weather.windStatistic = statistic;
  } else {
    fontSize = 5;
    const ViewRecord kept = d.view;
    const int from = weather.monthFrom, to = weather.monthTo;
    // Both layouts hold exactly 12 cells, three columns on a tall canvas and four otherwise, so i
    // * columns + j runs through months 0 to 11.
    const int columns = width < height ? 3 : 4, rows = width < height ? 4 : 3;
    const float cellW = float(width) / columns, cellH = float(height) / rows;
    d.FitView(d.view.fillFactor, int(cellW), int(cellH));
    d.width = width, d.height = height;
    const Point2D origin = d.view.origin;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        const int month = i * columns + j;
        // Equal ends narrow the calculation to one month. The real range is restored after the
        // loop, before the caption prints it.
        weather.monthFrom = weather.monthTo = month;
        CalcWindStatistics(weather, feedback);
        // Row 0 gets the largest vertical offset. With four rows the roses also shift right by a
        // fifth of a cell. On 1200 by 900, month 5 (i = 1, j = 1) moves by 300 and 315.
        d.view.origin = {origin.x + (j + 0.2f * (rows - 3)) * cellW, origin.y + (rows - i - 1 + 0.05f) * cellH};
        DrawWindRose(weather, d, 5);
        canvas->font.pointSize = 5;
        d.SetFontColour(d.IsPrinting() ? clBlack : clWhite);
        d.DrawLabel3D(0.5f * (d.view.modelMin.x + d.view.modelMax.x), d.view.modelMin.y, 0.0f, GetMonthName(month), 6,
                      0);
      }
    weather.monthFrom = from, weather.monthTo = to;
    d.view = kept;
  }
  d.width = width, d.height = height;
  feedback.Progress(-1.0f);

  // Caption block.
  if (!(weather.displayFlags[4] & 1)) {
    const CanvasFont keptFont = canvas->font;
    const int keptAlign = canvas->textAlign;
    canvas->textAlign = TA_LEFT | TA_TOP;
    d.SetFontColour(d.IsPrinting() ? clBlack : clWhite);
    const int p = fontSize;
    canvas->font.pointSize = p;
    const float x = float(canvas->TextWidth("X"));
    float y = float(canvas->TextHeight("X")) / 2.0f - 5.0f;
    // Draws one caption line and moves y down by the text height at that line's size, so the order
    // of the calls sets the layout. A lines factor above 1 leaves extra space below.
    auto line = [&](const QString& text, int size, bool bold, bool italic, float lines = 1.0f) {
      canvas->font.pointSize = size;
      canvas->font.bold = bold;
      canvas->font.italic = italic;
      d.DrawTextAt(x, y, text);
      y += lines * float(canvas->TextHeight("X"));
    };
    line("Prevailing Winds", p + 8, true, false);
    line(WindStatisticName(weather.windStatistic), p + 2, true, false, 1.1f);
    line(QString("Location: %1, %2 (%3\u00b0, %4\u00b0)")
             .arg(QString::fromLatin1(weather.Name().c_str()), QString::fromLatin1(weather.Place().c_str()))
             .arg(double(weather.record.latitude), 0, 'f', 1)
             .arg(double(weather.record.longitude), 0, 'f', 1),
         p, false, false);
    line(QString("Date: %1 - %2").arg(DateOfMonth(weather.monthFrom, false), DateOfMonth(weather.monthTo, true)), p,
         false, true);
    char from[16], to[16];
    FormatTimeText(from, sizeof from, std::clamp(weather.hourFrom, 0, 23), 0);
    // The closing hour is shown by its end, so hourTo 23 is passed on as 24.
    FormatTimeText(to, sizeof to, std::clamp(weather.hourTo, 0, 23) + 1, 0);
    line(QString("Time: %1 - %2").arg(from, to), p, false, true);
    if (weather.showPercentages) {
      canvas->font.pointSize = p;
      canvas->font.italic = false;
      d.DrawTextAt(x, float(height) - 2.0f * float(canvas->TextHeight("X")), "[Duration shown as percentages]");
    }
    canvas->font = keptFont;
    canvas->textAlign = keptAlign;
  }
}

// Describes the wind cell under a pixel. It returns an empty string with several panels, because
// the position is measured from the centre of one rose, and also when the pixel does not map to
// the view plane.
std::string WindReadout(const WeatherDataClass& weather, Draw3DClass& d, int px, int py) {
  if (weather.windPanels >= 2) return {};
  Vector3D p;
  if (!d.PixelToViewPlane(p, px, py)) return {};
  const Rose rose(d);
  if (!(rose.u > 0.0f)) return {};
  const double dx = p.x - rose.cx, dy = p.y - rose.cy;
  const double units = std::sqrt(dx * dx + dy * dy) / rose.u;
  // Inverts the ring scale: radius 3.4 gives 12 km/h and class 2, which spans 10 to 15. Inside
  // radius 1 the speed stays at 0.
  const double speed = std::max(0.0, (units - 1.0) * 5.0);
  double bearing = 90.0 - std::atan2(dy, dx) / kRadiansPerDegree;
  // Adding 720 before the remainder keeps the bearing from going negative.
  bearing = std::fmod(bearing + 720.0, 360.0);
  // Half a sector is added so that each sector is centred on its bearing. Bearing 350 gives 16,
  // which wraps to sector 0, north.
  int sector = int((bearing + 11.25) / 22.5);
  if (sector >= 16) sector = 0;
  const int cls = WindClassAtRadius(float(units));
  CNumericLocale c;
  char text[200];
  int n = std::snprintf(text, sizeof text, " Wind Direction: %0.1f\u00b0,  Speed: %0.1f km/h", bearing, speed);
  if (cls < 0 || cls > 9)
    std::snprintf(text + n, sizeof text - std::size_t(n), "  - Outside graph extents");
  else
    std::snprintf(text + n, sizeof text - std::size_t(n), "  - Frequency: %0.1f%%, Value: %0.1f",
                  double(weather.windShares[sector][cls]) * 100.0, double(weather.windValues[sector][cls]));
  return text;
}
