/*
 * Paints a wind rose in layers, each over the one before: the filled cells, their percentages, the
 * axes and speed rings, the legend and the title block. The rose and its legend are sized from one
 * step, a twentieth of the view's model height, so cells and rings share their radii. Cells and
 * legend boxes are turned into pixels and go straight to the canvas, while lines and labels go
 * through the 3D drawing class. The canvas pen and brush are saved first and put back last; the
 * font is not, and is left at 8 points.
 */
#include "analysis/solar/wind_rose_drawing.h"
#include "common/angles.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/wind_rose.h"
#include "common/colour_blend.h"
#include "common/draw3d.h"
#include "common/sun_position.h"

namespace {


TColor FromRose(const RoseColour& c) { return RGBColour(c.red, c.green, c.blue); }

// Temperature and humidity have fixed scales and take the value as it is. The other kinds are
// coloured by their fraction of the rose's maximum: 30 with a maximum of 40 gives 0.75. A maximum
// of 0 is replaced by 1 to avoid dividing by zero.
TColor CellColour(const WindRose& rose, float value) {
  const float top = rose.maximum > 0.0f ? rose.maximum : 1.0f;
  switch (rose.kind) {
    case WindRose::kAverageTemperature:
    case WindRose::kMaximumTemperature:
    case WindRose::kMinimumTemperature: return FromRose(WindRose::TemperatureColour(value));
    case WindRose::kAverageHumidity:
    case WindRose::kMaximumHumidity:
    case WindRose::kMinimumHumidity: return FromRose(WindRose::HumidityColour(value));
    case WindRose::kAverageRainfall:
    case WindRose::kPeakRainfall: return FromRose(WindRose::RainColour(value / top));
    default: return FromRose(WindRose::FrequencyColour(value / top));
  }
}

struct Point {
  float x, y;
};

}  // namespace

// Speed class c is drawn from radius c + 1 steps outward, so its inner ring reads 5c km/h: ring 2
// gives 5 and ring 10 gives 45.
int WindRoseRingSpeed(int ring) { return 5 * (ring - 1); }

int DrawWindRose(WindRose& rose, Draw3DClass& d, const WindRoseText& text) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return 0;
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  const float s = 0.05f * (hi.y - lo.y);
  // Written as a negation so that a NaN extent is refused as well as a flat or inverted one.
  if (!(s > 0.0f)) return 0;
  const float ox = (lo.x + hi.x) / 2.0f, oy = (lo.y + hi.y) / 2.0f;
  const double north = text.northAngle;
  // The plan point at radius r and compass bearing b (degrees).
  auto at = [&](float r, double bearingDeg) {
    // Bearings run clockwise from north, while cos and sin need an angle counterclockwise from the
    // x axis. With a north angle of 0, bearing 90 gives a = 0, a point straight along +x. The
    // north angle is already in radians and is subtracted after the conversion.
    const double a = (90.0 - bearingDeg) * kRadiansPerDegree - north;
    return Point{float(ox + r * std::cos(a)), float(oy + r * std::sin(a))};
  };
  const CanvasPen keptPen = canvas->pen;
  const CanvasBrush keptBrush = canvas->brush;
  int drawn = 0;
  canvas->font.pointSize = 8;
  for (int c = 0; c < WindRose::kSpeedClasses; ++c)
    for (int dir = 0; dir < WindRose::kDirections; ++dir) {
      if (!(rose.shares[dir][c] > 0.0f)) continue;
      // Each sector is centred on its direction: 0 spans -11.25 to 11.25 degrees, and 4 is centred
      // on 90, east.
      const double b0 = dir * 22.5 - 11.25, bm = dir * 22.5, b1 = dir * 22.5 + 11.25;
      const float r0 = float(c + 1) * s, r1 = float(c + 2) * s;
      // The outline goes in along one side, across the inner edge, out along the other side and
      // back. The extra points at the middle bearing bend both edges, so they follow the speed
      // rings, whose corners also lie at multiples of 11.25 degrees.
      const Point pts[6] = {at(r1, b0), at(r0, b0), at(r0, bm), at(r0, b1), at(r1, b1), at(r1, bm)};
      QPoint pixels[6];
      for (int k = 0; k < 6; ++k) {
        float p[2];
        d.ModelToScreen(p, pts[k].x, pts[k].y, 0.0f);
        pixels[k] = QPoint(int(p[0]), int(p[1]));
      }
      const TColor colour = CellColour(rose, rose.values[dir][c]);
      canvas->pen = CanvasPen{colour, psClear, 1, pmCopy};
      canvas->brush = CanvasBrush{colour, bsSolid};
      canvas->Polygon(pixels, 6);
      ++drawn;
    }
  // The shares go over all the cells (a cell drawn later would cover the
  // part of a text that reaches past its own cell), each centred on its
  // cell and written in the cell's contrasting colour.
  if (rose.showPercentages)
    for (int c = 0; c < WindRose::kSpeedClasses; ++c)
      for (int dir = 0; dir < WindRose::kDirections; ++dir) {
        if (!(rose.shares[dir][c] > 0.0f)) continue;
        const double b0 = dir * 22.5 - 11.25, b1 = dir * 22.5 + 11.25;
        const float r0 = float(c + 1) * s, r1 = float(c + 2) * s;
        const Point e[4] = {at(r1, b0), at(r0, b0), at(r0, b1), at(r1, b1)};
        // The mean of the four corners lies on the sector's middle bearing, about half way between
        // the two radii.
        const Point m{(e[0].x + e[1].x + e[2].x + e[3].x) / 4.0f, (e[0].y + e[1].y + e[2].y + e[3].y) / 4.0f};
        char label[32];
        std::snprintf(label, sizeof label, "%0.1f%%", rose.shares[dir][c] * 100.0);
        const QString share = QString::fromLatin1(label);
        d.SetFontColour(TColor(GetContrastColour(CellColour(rose, rose.values[dir][c]), d.IsPrinting() ? 1 : 0)));
        d.SetBackgroundMode(BK_TRANSPARENT);
        if (d.IsPrinting()) {
          d.DrawLabel3D(m.x, m.y, 0.0f, share, 6, 6);
          continue;
        }
        // The text's box turned about its top left corner: that corner goes
        // half the box back from the cell's centre, along the turned axes.
        const float angle = float((16 - dir) * 22.5);
        const double t = -double(angle) * kRadiansPerDegree;
        const double hw = canvas->TextWidth(share) / 2.0, hh = canvas->TextHeight(share) / 2.0;
        // The offset is worked out with y pointing down, then y changes sign in the call. At angle
        // 360 it is (-hw, -hh), up and to the left of the centre; at 270 it is (hh, -hw), since
        // the text then runs downwards.
        const double ox = -hw * std::cos(t) + hh * std::sin(t), oy = -hw * std::sin(t) - hh * std::cos(t);
        d.DrawRotatedText3D(m.x, m.y, 0.0f, share, angle, int(std::lround(ox)), -int(std::lround(oy)));
      }
  // Axes and speed rings.
  const TColor axis = d.IsPrinting() ? clGray : TColor(text.axisColour);
  d.SetPen(axis, psSolid, 1);
  const Point east = at(10.0f * s, 90.0), west = at(10.0f * s, 270.0);
  d.MoveTo3D(east.x, east.y, 0.0f);
  d.LineTo3D(west.x, west.y, 0.0f);
  // The north end reaches 11.5 steps, past the outermost cells, which end at 11.
  const Point south = at(10.0f * s, 180.0), top = at(11.5f * s, 0.0);
  d.DrawDimensionLine(south.x, south.y, 0.0f, top.x, top.y, 0.0f, 1.0f);
  d.SetPen(axis, psDot, 1);
  d.SetBackgroundMode(BK_TRANSPARENT);
  d.SetFontColour(d.IsPrinting() ? clBlack : TColor(text.textColour));
  // Every second ring is drawn, which gives the labels 5, 15, 25, 35 and 45 km/h.
  for (int k = 2; k <= 10; k += 2) {
    Point p = at(float(k) * s, 0.0);
    d.MoveTo3D(p.x, p.y, 0.0f);
    // 32 chords of 11.25 degrees bring the ring back to its starting point at north.
    for (int step = 1; step <= 32; ++step) {
      p = at(float(k) * s, step * 11.25);
      d.LineTo3D(p.x, p.y, 0.0f);
    }
    const Point label = at(float(k) * s, 0.0);
    char speed[32];
    std::snprintf(speed, sizeof speed, "%d km/h", WindRoseRingSpeed(k));
    d.DrawLabel3D(label.x, label.y, 0.0f, QString::fromLatin1(speed), 6, 6);
  }
  // The legend at the top right.
  if (rose.showLegend) {
    const float f = s * 2.0f / 3.0f;
    d.SetPen(axis, psSolid, 1);
    d.DrawLabel3D(hi.x - f, hi.y, 0.0f, QString::fromLatin1(WindRose::GetKindUnit(rose.kind)), 6, 8);
    // Rows run from the highest value down, the first marked "+" and the last "<": temperatures go
    // from "45+" to "<0", humidity from "95+" to "<5". The colours come from the same functions as
    // the cells, so a change of scale in CellColour must be made here too.
    for (int i = 0; i < 10; ++i) {
      TColor colour;
      char label[32];
      const char* head = i == 9 ? "<" : "";
      const char* tail = i == 0 ? "+" : "";
      switch (rose.kind) {
        case WindRose::kAverageTemperature:
        case WindRose::kMaximumTemperature:
        case WindRose::kMinimumTemperature:
          colour = FromRose(WindRose::TemperatureColour(45.0f - 5.0f * i));
          std::snprintf(label, sizeof label, "%s%d%s", head, 45 - 5 * i, tail);
          break;
        case WindRose::kAverageHumidity:
        case WindRose::kMaximumHumidity:
        case WindRose::kMinimumHumidity:
          colour = FromRose(WindRose::HumidityColour(95.0f - 10.0f * i));
          std::snprintf(label, sizeof label, "%s%d%s", head, 95 - 10 * i, tail);
          break;
        case WindRose::kAverageRainfall:
        case WindRose::kPeakRainfall:
          // The colour takes the fraction and the label the amount: with a maximum of 20, row 3 is
          // coloured for 0.7 and reads 14.0.
          colour = FromRose(WindRose::RainColour((10 - i) * 0.1f));
          std::snprintf(label, sizeof label, "%s%0.1f%s", head, (10 - i) * 0.1 * rose.maximum, tail);
          break;
        default:
          colour = FromRose(WindRose::FrequencyColour(1.0f - 0.1f * i));
          std::snprintf(label, sizeof label, "%s%d%s", head, WindRose::KeyHours(rose.maximum, i), tail);
          break;
      }
      const float x0 = hi.x - 2.0f * f, y0 = hi.y - float(i) * f;
      float a[2], b[2];
      d.ModelToScreen(a, x0, y0, 0.0f);
      d.ModelToScreen(b, x0 + 2.0f * f, y0 - f, 0.0f);
      canvas->pen = CanvasPen{axis, psSolid, 1, pmCopy};
      canvas->brush = CanvasBrush{colour, bsSolid};
      // The corners are sorted because model y and screen y may run in opposite directions.
      canvas->Rectangle(int(std::min(a[0], b[0])), int(std::min(a[1], b[1])), int(std::max(a[0], b[0])) + 1,
                        int(std::max(a[1], b[1])) + 1);
      d.SetFontColour(TColor(GetContrastColour(colour, 0)));
      d.DrawLabel3D(x0 + f, y0 - f / 2.0f, 0.0f, QString::fromLatin1(label), 6, 6);
    }
  }
  // The title block at the top left.
  d.SetFontColour(d.IsPrinting() ? clBlack : TColor(text.textColour));
  if (!text.hideText) {
    const float x = float(canvas->TextWidth("X"));
    float y = float(canvas->TextHeight("X")) / 2.0f - 5.0f;
    // The font is set before the height is measured, so each line moves y on by its own size, not
    // by that of the next line.
    auto line = [&](const QString& t, int points, bool bold, float gap) {
      canvas->font.pointSize = points;
      canvas->font.bold = bold;
      d.DrawTextAt(x, y, t);
      y += gap * float(canvas->TextHeight("X"));
    };
    SunPositionClass dates;
    int first = 1, last = 365;
    {
      // Day of the year on which each month starts, in a year of 365 days.
      static const int kMonthStart[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
      const int ms = std::clamp(int(rose.monthStart), 0, 11), me = std::clamp(int(rose.monthEnd), 0, 11);
      first = kMonthStart[ms];
      // The last day is the one before the next month starts: for months 2 to 4 the days are 60 to
      // 151. December has no next entry in the table and needs its own case.
      last = me == 11 ? 365 : kMonthStart[me + 1] - 1;
    }
    line("Prevailing Winds", 16, true, 1.0f);
    line(QString::fromLatin1(WindRose::GetKindName(rose.kind)), 10, true, 1.1f);
    line(QString::fromLatin1(text.climateLoaded ? text.climateName.c_str() : "No climate data loaded"), 8, false, 1.0f);
    QString date = QString("Date: %1 - ").arg(QString::fromLatin1(dates.GetDateText(first, 0, 0, 0)));
    date += QString::fromLatin1(dates.GetDateText(last, 0, 0, 0));
    line(date, 8, false, 1.0f);
    QString time = QString("Time: %1 - ").arg(QString::fromLatin1(dates.GetTimeText(rose.hourStart, 0)));
    // The end hour is included in the rose, so the time shown is the end of that hour: hours 8 to
    // 17 read as 8 to 18.
    time += QString::fromLatin1(dates.GetTimeText(rose.hourEnd + 1, 0));
    line(time, 8, false, 1.0f);
    canvas->font.bold = false;
  }
  if (rose.showPercentages) {
    canvas->font.pointSize = 8;
    d.DrawTextAt(float(canvas->TextWidth("X")), float(d.height) - 2.0f * float(canvas->TextHeight("X")),
                 "[Duration shown as percentages]");
  }
  canvas->pen = keptPen;
  canvas->brush = keptBrush;
  canvas->font.pointSize = 8;
  return drawn;
}
