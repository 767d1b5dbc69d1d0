/*
 * Draws a site's solar charts on a Draw3DClass: sun paths in stereographic or orthographic
 * projection, a day's table, radiation through the year and radiation by wall orientation.
 * SetupView sets the model window, then Draw picks the chart by kind and mode, while DrawOutline
 * gives the frame without sun paths or radiation curves. The charts use the shared sun member as
 * their calculator: loops move its day and hour and read back azimuth and altitude, so a caller's
 * day and hour must be saved and restored. ProjectSunPoint turns those angles into model points
 * and, for the circle, needs PlaceCircle to have run first.
 */
#include "tools/weather/solar_diagram.h"
#include "common/angles.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/calendar.h"
#include "common/draw3d.h"
#include "common/geometry.h"
#include "common/stereographic.h"
#include "tools/weather/weather_data.h"
#include "tools/weather/weekly_grid.h"

namespace {

constexpr float kRadToDeg = 180.0f / kPiF;
// Day of the year, counted from 1, on which months 0 to 11 begin in a 365-day year: entry 6 is
// 182, 1 July. Subtract 1 to get a position on the 0 to 365 day axis.
const int kMonthStart[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
const TColor kBlue = RGBColour(0, 0, 255);
const TColor kNavy = RGBColour(0, 0, 128);
const TColor kMaroon = RGBColour(128, 0, 0);
const TColor kGreen = RGBColour(0, 255, 0);
const TColor kOlive = RGBColour(102, 102, 0);

// Formats one number and turns each '~' into a degree sign, so the format strings stay plain
// ASCII. The double parameter also converts integer arguments, which a "%0.0f" format needs.
// Results are cut to 63 characters.
QString Deg(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return QString::fromLatin1(text).replace(QChar('~'), QChar(0xB0));
}

// Same as Deg but leaves '~' alone, with room for 95 characters. Integer arguments arrive here as
// double, so "%0.0f" is right for them too.
QString Text(const char* format, double value) {
  char text[96];
  std::snprintf(text, sizeof text, format, value);
  return QString::fromLatin1(text);
}

// Fills a polygon of model points with a colour, no outline.
void Fill(Draw3DClass& d, const std::vector<std::array<float, 2>>& model, TColor colour) {
  DrawCanvas* canvas = d.Canvas();
  // Fewer than three points make no area. ClipX can return such a remnant, or nothing, so callers
  // pass its result on without checking it.
  if (!canvas || model.size() < 3) return;
  std::vector<QPoint> points;
  for (const auto& p : model) {
    float s[2];
    d.ModelToScreen(s, p[0], p[1], 0.0f);
    points.emplace_back(int(s[0]), int(s[1]));
  }
  // The pen and brush are put back afterwards, so a caller can fill shapes in the middle of
  // drawing lines without setting its pen again.
  const CanvasPen pen = canvas->pen;
  const CanvasBrush brush = canvas->brush;
  canvas->pen = CanvasPen{colour, psClear, 1, pmCopy};
  canvas->brush = CanvasBrush{colour, bsSolid};
  canvas->Polygon(points.data(), int(points.size()));
  canvas->pen = pen;
  canvas->brush = brush;
}

// Approximates the disc by 24 points 15 degrees apart. The radius is in model units, so on a chart
// whose two axes have different scales the disc comes out as an oval.
void FillCircle(Draw3DClass& d, float cx, float cy, float r, TColor colour) {
  std::vector<std::array<float, 2>> ring;
  for (int i = 0; i < 24; ++i) ring.push_back({cx + r * std::cos(i * kPiF / 12), cy + r * std::sin(i * kPiF / 12)});
  Fill(d, ring, colour);
}

// The polygon cut to x >= lo and x <= hi (the orthographic chart's frame).
std::vector<std::array<float, 2>> ClipX(const std::vector<std::array<float, 2>>& in, float lo, float hi) {
  // Walks the edges of the polygon, keeping the points on the wanted side and adding a point where
  // an edge crosses the limit. A point exactly on the limit counts as inside, and an empty polygon
  // gives an empty result.
  auto cut = [](const std::vector<std::array<float, 2>>& poly, float edge, bool keepAbove) {
    std::vector<std::array<float, 2>> out;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
      const auto& a = poly[i];
      const auto& b = poly[(i + 1) % n];
      const bool ina = keepAbove ? a[0] >= edge : a[0] <= edge;
      const bool inb = keepAbove ? b[0] >= edge : b[0] <= edge;
      if (ina) out.push_back(a);
      if (ina != inb) {
        // The divisor can't be zero here: one end is inside and the other outside, so their x
        // values differ. From (170, 10) to (190, 20) with the limit 180, t is 0.5 and the new
        // point is (180, 15).
        const float t = (edge - a[0]) / (b[0] - a[0]);
        out.push_back({edge, a[1] + t * (b[1] - a[1])});
      }
    }
    return out;
  };
  return cut(cut(in, lo, true), hi, false);
}

// Writes lines of text in screen pixels, one text height apart.
struct TextCursor {
  Draw3DClass* d;
  float x, y;
  void Line(const QString& text) {
    d->DrawTextAt(x, y, text);
    // The step is measured with the font in force at this moment, so a Font call between two lines
    // changes the spacing from the next line on.
    y += d->GetTextHeight("X");
  }
};

// Replaces size, bold and italic together: leaving out the last argument switches italic off
// again. Without a canvas it does nothing.
void Font(Draw3DClass& d, int size, bool bold, bool italic = false) {
  if (DrawCanvas* c = d.Canvas()) {
    c->font.pointSize = size;
    c->font.bold = bold;
    c->font.italic = italic;
  }
}

// A line of the orthographic chart, broken where it crosses azimuth 180.
void OrthoSegment(Draw3DClass& d, float x1, float y1, float x2, float y2) {
  // A jump from beyond 90 on one side to beyond 90 on the other is taken as a crossing of the
  // chart's edge, not of north. From 170 to -175 the first piece runs to 180 at height y1 and the
  // second starts at -180 at height y2. From 80 to -80 the line is drawn straight through 0.
  if (x1 > 90.0f && x2 < -90.0f) {
    d.DrawLine3D(x1, y1, 0, 180.0f, y1, 0);
    d.DrawLine3D(-180.0f, y2, 0, x2, y2, 0);
  } else if (x1 < -90.0f && x2 > 90.0f) {
    d.DrawLine3D(x1, y1, 0, -180.0f, y1, 0);
    d.DrawLine3D(180.0f, y2, 0, x2, y2, 0);
  } else {
    d.DrawLine3D(x1, y1, 0, x2, y2, 0);
  }
}

}  // namespace

// Loads the site into the sun calculator and puts it at noon on the record's day. The site gives
// its angles in degrees while the sun works in radians, hence the three conversions.
void SetSunFromRecord(SunPositionClass& sun, const WeatherDataClass& weather) {
  const ImportSite site = weather.Site();
  sun.daylightSaving = 0;
  sun.SetLocation(site.latitude * kRadiansPerDegreeF, site.longitude * kRadiansPerDegreeF, site.meridian * kRadiansPerDegreeF);
  // The record counts days from 0 and the sun from 1. The clamp keeps a day outside the year from
  // getting through: 364 becomes 365, and so does 400.
  sun.SetDayAndHour(std::clamp(int(weather.record.currentDay), 0, 364) + 1, 12.0f);
}

// Turns clock time into solar time. The equation of time and the local correction are in hours
// here, as the table multiplies them by 60 to show minutes. At 12.0 with -0.1 and +0.2 and no
// daylight saving the result is 12.1.
float SolarTimeOf(const SunPositionClass& sun, float hour) {
  return hour + sun.equationOfTime + sun.localTimeCorrection - float(sun.daylightSaving);
}

float SolarDiagramClass::StereoRadius(float altitude) const { return StereographicRadius(radius, altitude); }

// Takes radians, with the azimuth sign reversed: the callers pass -sun.azimuth. The orthographic
// branch negates it again, so its x is the sun's own azimuth in degrees.
void SolarDiagramClass::ProjectSunPoint(float out[2], float azimuth, float altitude) const {
  if (kind == kSolarOrthographic) {
    float a = -azimuth * kRadToDeg;
    // One turn either way brings the angle into -180 to 180, for example 200 becomes -160. That is
    // enough for inputs up to a turn and a half from zero.
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    out[0] = a;
    // Points below the horizon are moved up onto it, so lines and overlay cells never run below
    // the orthographic chart's base line.
    out[1] = std::max(0.0f, altitude * kRadToDeg);
    return;
  }
  StereographicPoint(out, centreX, centreY, radius, azimuth, altitude);
}

// Centres the circle in the model window with a diameter of 95% of the shorter side. For the 13 by
// 13 window this gives a centre of 6.5 and a radius of 6.175. Call it again whenever the window
// changes, since the projection reads the stored centre and radius.
void SolarDiagramClass::PlaceCircle(const Draw3DClass& d) {
  const float sx = d.view.modelMax.x - d.view.modelMin.x, sy = d.view.modelMax.y - d.view.modelMin.y;
  radius = 0.475f * std::min(sx, sy);
  centreX = d.view.modelMin.x + sx / 2.0f;
  centreY = d.view.modelMin.y + sy / 2.0f;
}

// Chooses the window, grid steps and margins for the current chart. The radiation mode is tested
// first because it looks the same whatever the kind. The starting values are those of the
// stereographic sun-path chart.
void SolarDiagramClass::SetupView(Draw3DClass& d) const {
  Vector3D lo{0, 0, 0}, hi{13, 13, 10}, step{1, 1, 1};
  float m[4] = {2.0f, 1.5f, 1.0f, 1.0f};
  bool equal = false;
  const float s = results.scale;
  if (mode == kSolarRadiation) {
    hi = {365, 6000, 100}, step = {365.0f / 12.0f, 500, 10};
    m[0] = 4, m[1] = 1, m[2] = 1, m[3] = 1;
  } else if (kind == kSolarTable) {
    // The table's y runs from -100 at the bottom to 0 at the top, so DrawSolarTable moves down the
    // page by subtracting text heights from 0.
    lo = {0, -100, 0}, hi = {100, 0, 10}, step = {10, 10, 1};
    m[0] = 0.5f, m[1] = 0.5f, m[2] = 0, m[3] = 0;
  } else if (kind == kSolarOrthographic) {
    // The axes are azimuth and altitude in degrees. In orientation mode the 90 units of height
    // stand for radiation instead, and a step of 9 makes ten divisions to match that chart's ten
    // scale marks.
    lo = {-180, 0, 0}, hi = {180, 90, 10}, step = {15, mode == kSolarOrientation ? 9.0f : 15.0f, 1};
    m[0] = mode == kSolarOrientation ? 3.0f : 1.5f, m[1] = 0.1f, m[2] = 5, m[3] = 1.5f;
  } else {
    equal = true;
    // PlaceCircle takes 0.475 of this side, and 0.475 * 40 / 19 is 1, so the circle's radius
    // equals results.scale. The orientation chart depends on this: it plots radiation values
    // directly as distances from the centre. Changing either factor alone would break that.
    if (mode == kSolarOrientation) hi = {40.0f / 19.0f * s, 40.0f / 19.0f * s, 10}, step = {0.2f * s, 0.2f * s, 1};
  }
  d.SetGridSteps(step.x, step.y, step.z);
  d.SetUniformScale(equal ? 1 : 0);
  d.view.modelMin = lo;
  d.view.modelMax = hi;
  d.SetMargins(m[0], m[1], m[2], m[3]);
  d.ViewKey(0, 0, KeyModifiers{});
}

// Refreshes the hide flags, then hands over by kind; each of the three drawing methods looks at
// the mode itself. In the flags, bit 1 hides the text blocks, bit 4 the legends and keys, and bit
// 8 the scale and line labels. Without weather data the earlier flags stay in force.
void SolarDiagramClass::Draw(Draw3DClass& d) {
  hideFlags = weather ? weather->displayFlags[6] : hideFlags;
  if (kind == kSolarTable) return DrawSolarTable(d);
  if (kind == kSolarOrthographic) return DrawOrthoDiagram(d);
  DrawStereoDiagram(d);
}

// Draws the frame without going through the year's sun positions. It doesn't refresh hideFlags, so
// the radiation frame uses those left by the last Draw or set from outside.
void SolarDiagramClass::DrawOutline(Draw3DClass& d) {
  if (mode == kSolarRadiation) return DrawAnnualRadiation(d, false);
  if (kind != kSolarStereographic) {
    d.SetPen(clWhite, psSolid, 1);
    d.DrawGridDots();
    d.DrawBox(d.view.modelMin.x, d.view.modelMin.y, 0, d.view.modelMax.x, d.view.modelMax.y, 0, 0, 0);
    return;
  }
  PlaceCircle(d);
  d.SetPen(clWhite, psSolid, 1);
  d.SetBrush(clBlack, bsClear);
  d.DrawCircle3D(centreX, centreY, 0, 1.025f * radius);
  d.DrawCircle3D(centreX, centreY, 0, radius);
  for (int m = 0; m < 360; m += 5) {
    // Turns a compass bearing, clockwise from north at the top, into an angle counted
    // anticlockwise from the x axis: 0 becomes 90 degrees and 90 becomes 0. Every third tick, at
    // 15 degrees, is the longer one.
    const float a = kPiF / 2 - m * kRadiansPerDegreeF, out = m % 15 == 0 ? 1.06f : 1.03f;
    d.DrawLine3D(centreX + radius * std::cos(a), centreY + radius * std::sin(a), 0,
                 centreX + out * radius * std::cos(a), centreY + out * radius * std::sin(a), 0);
  }
  d.SetPen(clWhite, psDot, 1);
  for (int h = 10; h < 90; h += 10) d.DrawCircle3D(centreX, centreY, 0, StereoRadius(h * kRadiansPerDegreeF));
  d.SetPen(clWhite, psSolid, 1);
  d.DrawLine3D(centreX - radius, centreY, 0, centreX + radius, centreY, 0);
  d.DrawLine3D(centreX, centreY - radius, 0, centreX, centreY + radius, 0);
  DrawOrientationMarker(d);
}

// Draws the circle's rim, bearing ticks and cross lines for both the sun-path and the orientation
// chart. It reads centreX, centreY and radius as PlaceCircle left them.
void SolarDiagramClass::DrawStereoScale(Draw3DClass& d) const {
  const bool print = d.IsPrinting();
  d.SetBrush(clBlack, bsClear);
  if (highlight == kHighlightAzimuth)
    d.SetPen(clYellow, psSolid, 2);
  else
    d.SetPen(print ? clBlack : clWhite, psSolid, 1);
  d.DrawCircle3D(centreX, centreY, 0, 1.025f * radius);
  d.SetPen(print ? clGray : clSilver, psSolid, 1);
  d.DrawCircle3D(centreX, centreY, 0, radius);
  // Bit 8 takes away the ticks as well as their labels here, while the circles and the cross
  // remain.
  if (!(hideFlags & 8)) {
    d.SetFontColour(clGray);
    for (int m = 0; m < 360; m += 5) {
      const float a = kPiF / 2 - m * kRadiansPerDegreeF, out = m % 15 == 0 ? 1.06f : 1.03f;
      d.DrawLine3D(centreX + radius * std::cos(a), centreY + radius * std::sin(a), 0,
                   centreX + out * radius * std::cos(a), centreY + out * radius * std::sin(a), 0);
      if (m % 15) continue;
      int h = 6;
      float f = 1.1f;
      // Labels at 45 to 135 degrees take alignment 0 and those at 225 to 315 take 2, with a
      // slightly smaller y factor. The bearings around north and south keep 6 and 1.1.
      if (m > 30 && m < 150) h = 0, f = 1.08f;
      if (m > 210 && m < 330) h = 2, f = 1.08f;
      d.DrawLabel3D(centreX + 1.08f * radius * std::cos(a), centreY + f * radius * std::sin(a), 0,
                    m == 0 ? QString("N") : Deg("%0.0f~", m), h, 6);
    }
  }
  d.SetPen(print ? clGray : clWhite, psSolid, 1);
  d.DrawLine3D(centreX - radius, centreY, 0, centreX + radius, centreY, 0);
  d.DrawLine3D(centreX, centreY - radius, 0, centreX, centreY + radius, 0);
}

// Draws the circular sun-path chart, or passes on to the radiation or orientation chart. The
// orientation chart needs the circle too, so PlaceCircle comes before that branch.
void SolarDiagramClass::DrawStereoDiagram(Draw3DClass& d) {
  if (mode == kSolarRadiation) return DrawAnnualRadiation(d, true);
  PlaceCircle(d);
  if (mode == kSolarOrientation) return DrawOrientationChart(d);
  const bool print = d.IsPrinting();
  // The overlay and the date loops below move the shared sun through the whole year, so its day
  // and hour are remembered here and put back after them.
  const int keptDay = sun.dayOfYear;
  const float keptHour = sun.hour;
  // The coloured cells are filled before the lines are drawn; done later they would cover the
  // scale and the sun paths.
  if (overlayHalf == 1 || overlayHalf == 2) DrawDataOverlay(d, overlayHalf);
  DrawStereoScale(d);

  // Altitude circles.
  if (highlight == kHighlightAltitude)
    d.SetPen(clYellow, psDot, 2);
  else
    d.SetPen(print ? clGray : clSilver, psDot, 1);
  d.SetFontColour(print ? clGray : clSilver);
  for (int h = 10; h <= 80; h += 10) {
    const float r = StereoRadius(h * kRadiansPerDegreeF);
    d.DrawCircle3D(centreX, centreY, 0, r);
    if (!(hideFlags & 8)) d.DrawLabel3D(centreX + 0.001f * radius, centreY + r, 0, Deg("  %0.0f~", h), 6, 8);
  }

  // Date lines on the 1st of each month, hour lines through the 1st, 11th
  // and 21st.
  float kept[25][2];
  // -1 marks an hour that has no point yet. It can't be mistaken for a real one, since the model
  // window starts at 0 and the circle lies inside it.
  for (auto& k : kept) k[0] = k[1] = -1.0f;
  lastDateLines.clear();
  d.SetFontColour(print ? kNavy : clYellow);
  auto datePen = [&](int month) {
    const TPenStyle style = month < 6 ? psSolid : psDot;
    if (highlight == kHighlightDates)
      d.SetPen(clYellow, style, 2);
    else
      d.SetPen(kBlue, style, 1);
  };
  auto hourPen = [&](int month) {
    const TPenStyle style = month < 6 ? psSolid : psDot;
    if (highlight == kHighlightHours)
      d.SetPen(clYellow, style, 2);
    else
      d.SetPen(kBlue, style, 1);
  };
  // Carries each hour's line on from its last point to the new one. The dates come in calendar
  // order, so the pieces join 1, 11 and 21 January, then 1 February and so on to 21 December. On
  // the first sample of an hour the point is joined to itself, which gives a line of no length.
  auto hourSample = [&](int month, float t, const float p[2]) {
    const int i = std::clamp(int(t), 0, 24);
    if (kept[i][0] < 0.0f) kept[i][0] = p[0];
    if (kept[i][1] < 0.0f) kept[i][1] = p[1];
    if (kept[i][0] > 1.0f && kept[i][1] > 1.0f) {
      hourPen(month);
      d.DrawLine3D(kept[i][0], kept[i][1], 0, p[0], p[1], 0);
    }
    kept[i][0] = p[0];
    kept[i][1] = p[1];
  };
  // For each month, follows the sun on the 1st from sunrise through the whole hours to sunset,
  // then takes hour points for the 11th and 21st. The day must be set first, because sunrise and
  // sunset are read from the sun for that day.
  for (int k = 0; k < 12; ++k) {
    const int day = kMonthStart[k];
    sun.SetDay(day);
    sun.SetHour(sun.sunrise);
    DateLine line;
    line.day = day;
    float p[2], last[2];
    ProjectSunPoint(p, -sun.azimuth, sun.altitude);
    line.points.push_back({p[0], p[1]});
    last[0] = p[0], last[1] = p[1];
    const QString dateText = QString::fromLatin1(sun.GetDateText(day, 1, 0, 0));
    // July to December are labelled at the sunrise end and January to June at the sunset end.
    // Dates such as 1 February and 1 November have nearly the same path, and labels at one end
    // would fall on each other.
    if (k >= 6 && !(hideFlags & 8)) {
      float s[2];
      d.ModelToScreen(s, p[0] + 0.25f, p[1], 0);
      d.DrawLabel3D(p[0] + 0.25f, p[1], 0, dateText, 0, 6);
    }
    const float rise = sun.sunrise, set = sun.sunset;
    // Adding half a step before rounding gives the first whole hour after sunrise: 6.3 becomes 6.8
    // and rounds to 7, and 6.7 becomes 7.2 and also gives 7.
    for (float t = RoundToStep(rise + 0.5f, 1.0f); t < set; t += 1.0f) {
      sun.SetHour(t);
      ProjectSunPoint(p, -sun.azimuth, sun.altitude);
      datePen(k);
      d.DrawLine3D(last[0], last[1], 0, p[0], p[1], 0);
      last[0] = p[0], last[1] = p[1];
      line.points.push_back({p[0], p[1]});
      // Hours are written along the 1 January path only, so one label serves the whole hour line.
      if (k == 0 && !(hideFlags & 8))
        d.DrawLabel3D(p[0], p[1], 0, Text("%0.0f", t), t < 10 ? 2 : (t <= 15 ? 6 : 0), 0);
      hourSample(k, t, p);
    }
    // The hourly loop stops short of sunset, so this adds the last part of the path, down to the
    // horizon.
    sun.SetHour(set);
    ProjectSunPoint(p, -sun.azimuth, sun.altitude);
    datePen(k);
    d.DrawLine3D(last[0], last[1], 0, p[0], p[1], 0);
    line.points.push_back({p[0], p[1]});
    if (k < 6 && !(hideFlags & 8)) d.DrawLabel3D(p[0] - 0.25f, p[1], 0, dateText, 2, 6);
    // Keeps the month's projected path, with its sunrise and sunset points, for use after drawing.
    // The list was emptied above, so a full drawing leaves twelve entries in month order.
    lastDateLines.push_back(std::move(line));
    // These two dates only add points to the hour lines; they get no date line of their own.
    for (int extra : {10, 20}) {
      sun.SetDay(day + extra);
      for (float t = RoundToStep(sun.sunrise + 0.5f, 1.0f); t < sun.sunset; t += 1.0f) {
        sun.SetHour(t);
        ProjectSunPoint(p, -sun.azimuth, sun.altitude);
        hourSample(k, t, p);
      }
    }
  }
  // This has to come before the sun marker and the text block, as both read the chosen day and
  // hour from the sun.
  sun.SetDayAndHour(keptDay, keptHour);
  if (highlight == kHighlightSun) DrawStereoSunPosition(d);
  DrawOrientationMarker(d);
  DrawTextBlock(d);
}

// Draws the chosen day's path, then the sun at the chosen hour with a line to the centre and one
// to its bearing on the horizon. The hour is saved because the path loop moves it, and it is set
// again before the marker is placed.
void SolarDiagramClass::DrawStereoSunPosition(Draw3DClass& d) {
  const float hour = sun.hour;
  d.SetPen(clYellow, sun.month >= 6 ? psDot : psSolid, 1);
  float p[2], q[2];
  sun.SetHour(sun.sunrise);
  ProjectSunPoint(p, -sun.azimuth, sun.altitude);
  const float set = sun.sunset;
  // The loop has no end condition of its own: the time is cut to sunset, and the pass that reaches
  // it draws the last piece and leaves. With sunrise 6.3 and sunset 17.6 the stops are 7, 8 and so
  // on to 17, then 17.6.
  for (float t = std::floor(sun.sunrise) + 1.0f;; t += 1.0f) {
    const float at = std::min(t, set);
    sun.SetHour(at);
    ProjectSunPoint(q, -sun.azimuth, sun.altitude);
    d.DrawLine3D(p[0], p[1], 0, q[0], q[1], 0);
    p[0] = q[0], p[1] = q[1];
    if (at >= set) break;
  }
  sun.SetHour(hour);
  ProjectSunPoint(p, -sun.azimuth, sun.altitude);
  d.DrawDimensionLine(p[0], p[1], 0, centreX, centreY, 0, 1.5f);
  float h[2];
  // Altitude 0 on the same azimuth is the point on the circle's rim below the sun.
  ProjectSunPoint(h, -sun.azimuth, 0.0f);
  d.SetPen(clGray, psSolid, 1);
  d.DrawLine3D(h[0], h[1], 0, p[0], p[1], 0);
  FillCircle(d, p[0], p[1], 0.15f, clYellow);
  d.SetPen(clRed, psSolid, 1);
  d.DrawSquareMarker(p[0], p[1], 0, 0, 0.5f);
}

// Draws the frame and azimuth scale for both orthographic charts, with north at 0 in the middle. A
// highlighted azimuth scale turns its ticks into lines over the full height.
void SolarDiagramClass::DrawOrthoScales(Draw3DClass& d) const {
  const bool print = d.IsPrinting();
  d.SetPen(print ? clBlack : clWhite, psSolid, 1);
  d.DrawGridDots();
  d.SetBrush(clBlack, bsClear);
  d.DrawBox(-180, 0, 0, 180, 90, 0, 0, 0);
  for (float x : {-90.0f, 0.0f, 90.0f}) d.DrawLine3D(x, 0, 0, x, 90, 0);
  if (highlight == kHighlightAzimuth)
    d.SetPen(clYellow, psSolid, 2);
  else
    d.SetPen(print ? clGray : clSilver, psSolid, 1);
  d.SetFontColour(print ? clBlack : clSilver);
  for (int x = -180; x <= 180; x += 30) {
    d.DrawLine3D(float(x), highlight == kHighlightAzimuth ? 90.0f : 0.0f, 0, float(x), -1.25f, 0);
    if (!(hideFlags & 8)) d.DrawLabel3D(float(x), -1.0f, 0, x == 0 ? QString("North") : Text("%0.0f", x), 6, 0);
  }
  // The orientation chart writes its own radiation scale at the left edge, so the altitude scale
  // must not be drawn there.
  if (mode == kSolarOrientation) return;
  if (highlight == kHighlightAltitude)
    d.SetPen(clYellow, psSolid, 2);
  else if (highlight > 1)
    d.SetPen(clWhite, psSolid, 1);
  for (int y = 0; y <= 90; y += 10) {
    d.DrawLine3D(highlight == kHighlightAltitude ? 180.0f : -180.0f, float(y), 0, -183.25f, float(y), 0);
    if (!(hideFlags & 8)) d.DrawLabel3D(-183.0f, float(y), 0, y == 0 ? QString("ALT") : Text("%0.0f ", y), 2, 6);
  }
}

// Does the same work as the stereographic chart on flat axes, with points a quarter of an hour
// apart for the date lines. The day and hour are saved because the overlay and the loops move the
// shared sun.
void SolarDiagramClass::DrawOrthoDiagram(Draw3DClass& d) {
  if (mode == kSolarRadiation) return DrawAnnualRadiation(d, true);
  if (mode == kSolarOrientation) return DrawOrthoOrientationChart(d);
  const int keptDay = sun.dayOfYear;
  const float keptHour = sun.hour;
  if (overlayHalf == 1 || overlayHalf == 2) DrawDataOverlay(d, overlayHalf);
  DrawOrthoScales(d);
  // One slot for each quarter of an hour, 0 to 96: 12.25 goes to slot 49 and 24.0 to slot 96. A
  // separate flag marks a slot as used, since (0, 0) is a real point here, north on the horizon.
  float kept[97][2];
  for (auto& k : kept) k[0] = k[1] = 0.0f;
  bool keptSet[97] = {};
  lastDateLines.clear();
  const float lat = sun.latitude * kRadToDeg;
  // Hours are labelled on one date line: 1 July for latitudes above -24, otherwise 1 January, when
  // the sun stands higher in the far south.
  const int labelDay = lat > -24.0f ? 182 : 1;
  d.SetFontColour(d.IsPrinting() ? kNavy : clYellow);
  auto sample = [&](int month, float t, const float p[2], bool join) {
    const int i = std::clamp(int(std::lround(t * 4.0f)), 0, 96);
    // Joins whole hours only, as the callers pass join as false for the quarter hours between.
    // Nothing is joined in January, which just stores its points, so the hour lines start from 21
    // January to 1 February.
    if (join && keptSet[i] && (std::fabs(kept[i][0]) > 1.0f || std::fabs(kept[i][1]) > 1.0f) && month > 0)
      OrthoSegment(d, kept[i][0], kept[i][1], p[0], p[1]);
    kept[i][0] = p[0], kept[i][1] = p[1];
    keptSet[i] = true;
  };
  for (int k = 0; k < 12; ++k) {
    const int day = kMonthStart[k];
    const TPenStyle style = k < 6 ? psSolid : psDot;
    // The pen is set once per month and serves both the date line and the hour-line pieces drawn
    // by sample.
    if (highlight < kHighlightDates)
      d.SetPen(kBlue, style, 1);
    else
      d.SetPen(clYellow, style, 2);
    sun.SetDay(day);
    sun.SetHour(sun.sunrise);
    DateLine line;
    line.day = day;
    float p[2], last[2];
    ProjectSunPoint(p, -sun.azimuth, sun.altitude);
    line.points.push_back({p[0], p[1]});
    last[0] = p[0], last[1] = p[1];
    const float rise = sun.sunrise, set = sun.sunset;
    for (float t = RoundToStep(rise + 0.125f, 0.25f); t < set; t += 0.25f) {
      sun.SetHour(t);
      ProjectSunPoint(p, -sun.azimuth, sun.altitude);
      OrthoSegment(d, last[0], last[1], p[0], p[1]);
      last[0] = p[0], last[1] = p[1];
      line.points.push_back({p[0], p[1]});
      // Compares with a small tolerance because t is built up from float steps, where an exact
      // test could miss a whole hour.
      const bool whole = std::fabs(t - std::round(t)) < 1e-3f;
      sample(k, t, p, whole);
      if (whole && day == labelDay && !(hideFlags & 8)) {
        int h = 2, v = 8;
        if (labelDay == 182) {
          v = lat > 24.0f ? 8 : 0;
          h = t > 12.0f ? 0 : 2;
        } else {
          h = t > 12.0f ? 2 : (t == 12.0f ? 6 : 0);
        }
        d.DrawLabel3D(p[0], p[1], 0, Text("%2.0f", t), h, v);
      }
    }
    sun.SetHour(set);
    ProjectSunPoint(p, -sun.azimuth, sun.altitude);
    OrthoSegment(d, last[0], last[1], p[0], p[1]);
    line.points.push_back({p[0], p[1]});
    lastDateLines.push_back(std::move(line));
    for (int extra : {10, 20}) {
      sun.SetDay(day + extra);
      for (float t = RoundToStep(sun.sunrise + 0.5f, 1.0f); t < sun.sunset; t += 1.0f) {
        sun.SetHour(t);
        ProjectSunPoint(p, -sun.azimuth, sun.altitude);
        sample(k, t, p, true);
      }
    }
  }
  sun.SetDayAndHour(keptDay, keptHour);
  if (highlight == kHighlightSun) DrawOrthoSunPosition(d);
  DrawOrientationMarker(d);
  DrawTextBlock(d);
}

// Follows the chosen day's path in half-hour steps from the first whole hour after sunrise, using
// OrthoSegment so that a path crossing azimuth 180 isn't drawn back across the chart. The disc's
// radius of 2.5 is in degrees of the axes.
void SolarDiagramClass::DrawOrthoSunPosition(Draw3DClass& d) {
  const float hour = sun.hour;
  d.SetPen(clYellow, sun.month >= 6 ? psDot : psSolid, 1);
  float p[2], q[2];
  sun.SetHour(sun.sunrise);
  ProjectSunPoint(p, -sun.azimuth, sun.altitude);
  const float set = sun.sunset;
  for (float t = std::floor(sun.sunrise) + 1.0f;; t += 0.5f) {
    const float at = std::min(t, set);
    sun.SetHour(at);
    ProjectSunPoint(q, -sun.azimuth, sun.altitude);
    OrthoSegment(d, p[0], p[1], q[0], q[1]);
    p[0] = q[0], p[1] = q[1];
    if (at >= set) break;
  }
  sun.SetHour(hour);
  ProjectSunPoint(p, -sun.azimuth, sun.altitude);
  FillCircle(d, p[0], p[1], 2.5f, clYellow);
  d.SetPen(clRed, psSolid, 1);
  d.DrawSquareMarker(p[0], p[1], 0, 0, 0.5f);
}

void SolarDiagramClass::DrawOrientationMarker(Draw3DClass& d) const {
  if (mode == kSolarRadiation || kind == kSolarTable) return;
  const bool print = d.IsPrinting();
  d.SetPen(print ? clBlack : clRed, psSolid, 1);
  // On the screen the marker is drawn in XOR mode, in which drawing the same lines a second time
  // removes them. In print it is drawn plainly.
  if (!print) d.SetPenMode(pmXor);
  if (kind == kSolarOrthographic) {
    const float p = orientation * kRadToDeg;
    d.DrawLine3D(p - 5, -1, 0, p, 2, 0);
    d.DrawLine3D(p, 2, 0, p + 5, -1, 0);
    d.DrawLine3D(p + 5, -1, 0, p - 5, -1, 0);
    d.SetPen(print ? clBlack : clRed, psDot, 1);
    // The pen was changed for the dotted line, so the XOR mode is set again after it.
    if (!print) d.SetPenMode(pmXor);
    d.DrawLine3D(p, 2, 0, p, 90, 0);
  } else {
    // Turning by the negative angle makes the orientation run clockwise like a compass bearing. At
    // 0 the small box on the long line points up to north. At 90 degrees c is 0 and s is -1, so
    // the box's point (0, 0.15R) moves to (0.15R, 0), the right-hand side.
    const float c = std::cos(-orientation), s = std::sin(-orientation);
    auto turned = [&](float x, float y, float out[2]) {
      out[0] = centreX + x * c - y * s;
      out[1] = centreY + x * s + y * c;
    };
    const float R = radius;
    const float pts[6][2] = {{-0.6f * R, 0}, {0.6f * R, 0}, {0.2f * R, 0}, {0.2f * R, 0.15f * R},
                             {-0.2f * R, 0.15f * R}, {-0.2f * R, 0}};
    float a[2], b[2];
    turned(pts[0][0], pts[0][1], a);
    turned(pts[1][0], pts[1][1], b);
    d.DrawLine3D(a[0], a[1], 0, b[0], b[1], 0);
    // Points 2 to 5 form the three open sides of the box; its fourth side is the long line drawn
    // above.
    for (int i = 2; i < 5; ++i) {
      turned(pts[i][0], pts[i][1], a);
      turned(pts[i + 1][0], pts[i + 1][1], b);
      d.DrawLine3D(a[0], a[1], 0, b[0], b[1], 0);
    }
  }
  // Without this, whatever is drawn next, the text block or a later chart, would still be combined
  // with the picture below.
  d.SetPenMode(pmCopy);
}

// Writes the heading and the chart's figures with a TextCursor that is moved to other corners
// where the chart leaves room. It must run after the sun has been put back to the chosen day and
// hour, since the sun figures are read from it.
void SolarDiagramClass::DrawTextBlock(Draw3DClass& d) {
  if ((hideFlags & 1) || mode == kSolarRadiation) return;
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const bool print = d.IsPrinting();
  const int keptSize = canvas->font.pointSize;
  d.SetBackgroundMode(BK_TRANSPARENT);
  d.SetFontColour(print ? clBlack : clWhite);
  Font(d, 14, true);
  // Measured in the 14 point heading font and kept for the later x positions, though the lines
  // there are written in smaller type.
  const float xw = d.GetTextWidth("X");
  TextCursor text{&d, xw, d.GetTextHeight("X") / 2.0f - 5.0f};
  text.Line(mode == kSolarOrientation ? "Optimum Orientation"
            : kind == kSolarOrthographic ? "Orthographic Projection"
                                         : "Stereographic Diagram");
  if (mode == kSolarPath && overlayHalf > 0 && grid) {
    Font(d, 10, true);
    text.Line(QString::fromUtf8(WeeklyStatisticCaption(grid->statistic)));
  }
  Font(d, 8, false);
  text.x += 2.0f;
  const QString name = weather ? QString::fromStdString(weather->Name()) : QString();
  const QString place = weather ? QString::fromStdString(weather->Place()) : QString();
  text.Line(QString("Location: %1, %2 ").arg(name, place));
  const float lineHeight = d.GetTextHeight("X");
  if (mode == kSolarOrientation) {
    Font(d, 8, false, true);
    text.Line("Orientation based on average daily incident");
    text.Line("radiation on a vertical surface.");
    // On the flat chart the results start a second column from the middle of the window, at the
    // top.
    if (kind == kSolarOrthographic) text = TextCursor{&d, float(d.width) / 2.0f, lineHeight / 2.0f + 2.0f};
    text.Line(Text("Underheated Stress: %0.1f", results.stress.under));
    text.Line(Text("Overheated Stress: %0.1f", results.stress.over));
    text.Line(Deg("Compromise: %0.1f~", ShownDegrees(results.CompromiseDegrees())));
    text.Line("Skyvane solar analysis");
    if (kind == kSolarStereographic) {
      text = TextCursor{&d, xw + 2.0f, float(d.height) - 4.5f * lineHeight};
      const float od = orientation * kRadToDeg;
      text.Line(Deg("Avg. Daily Radiation at %0.1f~", od));
      // Entries lie 2.5 degrees apart from -180, hence the factor 0.4. For 90 degrees, od - 180 is
      // -90, shown as 270, and 270 * 0.4 gives entry 108, which stands at 108 * 2.5 - 180 = 90.
      // The clamp keeps the index inside the table.
      const int k = std::clamp(int((ShownDegrees(od - 180.0f)) * 0.4f), 0, kOrientations - 1);
      const auto& e = results.table[std::size_t(k)];
      // Column 2 holds the whole year, column 0 the underheated period and column 1 the overheated
      // one. The factor 0.001 turns the table's Wh into kWh.
      text.Line(QString::fromUtf8("Entire Year: %1 kWh/m²").arg(double(e[2]) * 0.001, 0, 'f', 2));
      text.Line(QString::fromUtf8("Underheated: %1 kWh/m²").arg(double(e[0]) * 0.001, 0, 'f', 2));
      text.Line(QString::fromUtf8("Overheated: %1 kWh/m²").arg(double(e[1]) * 0.001, 0, 'f', 2));
    }
  } else if (highlight == kHighlightSun) {
    Font(d, 8, false, true);
    text.Line(QString::fromLatin1("Sun Position: %1\xB0, %2\xB0")
                  .arg(double(ShownDegrees(sun.azimuth * kRadToDeg)), 0, 'f', 1)
                  .arg(double(sun.altitude * kRadToDeg), 0, 'f', 1));
    // The horizontal angle has to be found first, because the vertical one is worked out from it.
    const float hsa = sun.GetHorizontalShadowAngle(orientation);
    const float vsa = sun.GetVerticalShadowAngle(tiltOffset, hsa);
    const QString shadow = QString::fromLatin1("HSA: %1\xB0, VSA: %2\xB0")
                               .arg(double(hsa * kRadToDeg), 0, 'f', 1)
                               .arg(double(vsa * kRadToDeg), 0, 'f', 1);
    const QString time = QString::fromLatin1(sun.GetTimeText(sun.hour, 0));
    const QString date = QString::fromLatin1(sun.GetDateText(sun.dayOfYear, 0, 0, 0));
    if (kind == kSolarStereographic) {
      text.Line(shadow);
      text.Line("Skyvane sun-path diagram");
      text = TextCursor{&d, xw + 2.0f, float(d.height) - 3.5f * lineHeight};
      text.Line("Time: " + time);
      text.Line("Date: " + date);
      text.Line("Dotted lines: July-December.");
    } else {
      text.Line("Skyvane sun-path diagram");
      text = TextCursor{&d, float(d.width) - 35.0f * xw, lineHeight / 2.0f + 2.0f};
      text.Line("Date/Time: " + time + ", " + date);
      text.Line("Dotted lines: July-December.");
      text.Line(shadow);
    }
  }
  // Only the size is remembered from before; bold and italic are left switched off.
  Font(d, keptSize, false);
}

// Colours the sky by the weekly grid's values: each cell spans a week of days and an hour of the
// day, with its corners where the sun stands then. It leaves the shared sun at the last corner it
// used, so the caller has to restore the day and hour, as both chart methods do.
void SolarDiagramClass::DrawDataOverlay(Draw3DClass& d, int half) {
  if (!grid || grid->cells.empty()) return;
  const float maxZ = grid->sizeZ;
  const float scale = grid->GetZScale();
  // Half 2 covers weeks 26 to 51 and any other value weeks 0 to 25. The sun crosses the same sky
  // in both halves, so showing both at once would paint one over the other.
  const int first = half == 2 ? 26 : 0, last = half == 2 ? 51 : 25;
  for (int w = first; w <= last; ++w) {
    const int d0 = 7 * w, d1 = 7 * w + 7;
    sun.SetDay(d0);
    float set = sun.sunset;
    // Taking half a step off before rounding gives the whole hour that contains sunrise: 6.3
    // becomes 5.8 and rounds to 6. The first cell therefore starts at or before sunrise.
    for (float s = RoundToStep(sun.sunrise - 0.5f, 1.0f); s < set; s += 1.0f) {
      const TColor colour = grid->ValueColour(grid->GetValue(unsigned(w), unsigned(std::clamp(int(s), 0, 24))) * scale, maxZ);
      std::vector<std::array<float, 2>> cell;
      // Adds one corner and moves the sun's day as well as its hour, so the calls below must go
      // round the cell in order. Otherwise the filled shape would cross itself.
      auto at = [&](int day, float hour) {
        sun.SetDayAndHour(day, hour);
        float p[2];
        ProjectSunPoint(p, -sun.azimuth, sun.altitude);
        cell.push_back({p[0], p[1]});
      };
      if (kind == kSolarOrthographic) {
        // The extra points at the half hour let the two long sides bend with the sun's path, which
        // can be strongly curved on the flat chart.
        at(d0, s), at(d0, s + 0.5f), at(d0, s + 1), at(d1, s + 1), at(d1, s + 0.5f), at(d1, s);
        bool wrapped = false;
        // A cell lying over azimuth 180 has x values at both ends of the chart. They are made
        // continuous by comparing with the neighbour as already moved: 170, 175, -178, -175 become
        // 170, 175, 182, 185. ClipX then cuts the shape at 180.
        for (std::size_t i = 1; i < cell.size(); ++i) {
          if (cell[i][0] < -90.0f && cell[i - 1][0] > 90.0f) cell[i][0] += 360.0f, wrapped = true;
          else if (cell[i][0] > 90.0f && cell[i - 1][0] < -90.0f) cell[i][0] -= 360.0f, wrapped = true;
        }
        Fill(d, ClipX(cell, -180.0f, 180.0f), colour);
        if (wrapped) {
          for (auto& p : cell) p[0] -= 360.0f;
          Fill(d, ClipX(cell, -180.0f, 180.0f), colour);
        }
      } else {
        at(d0, s), at(d0, s + 1), at(d1, s + 1), at(d1, s);
        Fill(d, cell, colour);
      }
      set = sun.sunset;  // the last day set
    }
  }
  if (!(hideFlags & 4)) grid->DrawLegend(d);
}

// Lists the chosen day in half-hour rows of local and solar time, sun angles and shadow angles for
// the current orientation. Moving down the rows changes the sun's hour, which is put back at the
// end.
void SolarDiagramClass::DrawSolarTable(Draw3DClass& d) {
  if (mode == kSolarRadiation) return DrawAnnualRadiation(d, true);
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const int keptSize = canvas->font.pointSize;
  const float hour = sun.hour;
  sun.SetDay(sun.dayOfYear);
  d.SetBackgroundMode(BK_TRANSPARENT);
  d.SetFontColour(d.IsPrinting() ? clBlack : clWhite);
  Font(d, 14, true);
  d.DrawLabel3D(1, d.view.modelMax.y, 0, "Tabulated Daily Solar Data", 0, 0);
  // Has to be measured while the 14 point font is still set, as the lines below the heading start
  // 1.25 of this height down.
  const float th14 = d.GetTextHeightInModel("X");
  const int w = d.width;
  // The type grows with the window: 7 point up to 350 pixels, 8 up to 500, 9 up to 750 and 10
  // above that.
  Font(d, w > 750 ? 10 : w > 500 ? 9 : w <= 350 ? 7 : 8, false);
  const float th = d.GetTextHeightInModel("X");
  const float top = d.view.modelMax.y - 1.25f * th14;
  auto column = [&](float x, const std::vector<QString>& lines) {
    float y = top;
    for (const QString& line : lines) {
      d.DrawLabel3D(x, y, 0, line, 0, 0);
      y -= th;
    }
  };
  const float meridian = sun.meridian * kRadToDeg;
  column(1, {Deg("Latitude: %0.1f~", sun.latitude * kRadToDeg), Deg("Longitude: %0.1f~", sun.longitude * kRadToDeg),
             QString::fromLatin1("Timezone: %1\xB0 [%2%3hrs]")
                 .arg(double(meridian), 0, 'f', 1)
                 .arg(meridian > 0 ? "+" : "")
                 .arg(double(meridian / 15.0f), 0, 'f', 1),
             Deg("Orientation: %0.1f~", orientation * kRadToDeg)});
  column(40, {QString("Date: %1").arg(QString::fromLatin1(sun.GetDateText(sun.dayOfYear, 0, 0, 0))),
              QString("Julian Date: %1").arg(sun.dayOfYear),
              QString("Sunrise: %1").arg(QString::fromLatin1(sun.GetTimeText(sun.sunrise, 0))),
              QString("Sunset: %1").arg(QString::fromLatin1(sun.GetTimeText(sun.sunset, 0)))});
  column(64, {Text("Local Correction: %0.1f mins", (sun.equationOfTime + sun.localTimeCorrection) * 60.0),
              Text("Equation of Time: %0.1f mins", sun.equationOfTime * 60.0),
              Deg("Declination: %0.1f~", sun.declination * kRadToDeg)});
  float y = top - 5.0f * th;
  d.DrawLabel3D(1, y, 0, "Local", 0, 0);
  const float xs[5] = {15, 30, 50, 70, 90};
  const char* heads[5] = {"(Solar)", "Aziumuth", "Altitude", "HSA ", "VSA "};
  for (int i = 0; i < 5; ++i) d.DrawLabel3D(xs[i], y, 0, heads[i], 6, 0);
  y -= 1.5f * th;
  d.SetPen(d.IsPrinting() ? clBlack : clWhite, psSolid, 1);
  d.DrawLine3D(0, y, 0, 95, y, 0);
  const float set = sun.sunset;
  // Starts at the first half hour after sunrise: 6.3 becomes 6.55 and rounds to 6.5. Sunset was
  // copied before the loop and itself gets no row.
  for (float t = RoundToStep(sun.sunrise + 0.25f, 0.5f); t < set; t += 0.5f) {
    sun.SetHour(t);
    const float hsa = sun.GetHorizontalShadowAngle(orientation);
    const float vsa = sun.GetVerticalShadowAngle(tiltOffset, hsa);
    d.DrawLabel3D(1, y, 0, QString::fromLatin1(sun.GetTimeText(t, 0)), 0, 0);
    d.DrawLabel3D(15, y, 0, "(" + QString::fromLatin1(sun.GetTimeText(SolarTimeOf(sun, t), 0)) + ")", 6, 0);
    d.DrawLabel3D(30, y, 0, Deg("%0.1f~", sun.azimuth * kRadToDeg), 6, 0);
    d.DrawLabel3D(50, y, 0, Deg("%0.1f~", sun.altitude * kRadToDeg), 6, 0);
    d.DrawLabel3D(70, y, 0, Deg("%0.1f~", hsa * kRadToDeg), 6, 0);
    d.DrawLabel3D(90, y, 0, Deg("%0.1f~", vsa * kRadToDeg), 6, 0);
    y -= th;
  }
  sun.SetHour(hour);
  Font(d, keptSize, false);
}

// Draws the background of the yearly chart, with days 0 to 365 across and 0 to 6000 Wh/m² upwards.
// The shading comes first so that the grid and labels stay visible on top of it.
void SolarDiagramClass::DrawAnnualFrame(Draw3DClass& d) {
  const bool print = d.IsPrinting();
  d.SetBackgroundMode(BK_TRANSPARENT);
  Font(d, 7, false);
  const float height = 6000.0f;
  auto shade = [&](const DayPeriod& p, TColor colour) {
    // Days count from 1, so day 1 covers 0 to 1 on the axis: the start loses one and the stop
    // doesn't. Days 10 to 20 fill 9 to 20.
    const float s = float(p.start - 1), e = float(p.stop);
    auto box = [&](float a, float b) {
      Fill(d, {{a, 0}, {b, 0}, {b, height}, {a, height}}, colour);
    };
    if (s < e)
      box(s, e);
    else {
      // A period whose start isn't below its stop runs over the new year and is drawn in two
      // parts: 300 to 60 fills 299 to 365 and 0 to 60. If both edges are equal, the two parts
      // cover the whole year.
      box(s, 365), box(0, e);
    }
  };
  shade(under, kNavy);
  shade(over, kMaroon);
  d.SetPen(clGray, psSolid, 1);
  d.SetFontColour(print ? clBlack : clSilver);
  for (int k = 0; k < 12; ++k) {
    const float x = float(kMonthStart[k] - 1);
    if (k > 0) d.DrawLine3D(x, 0, 0, x, height, 0);
    if (!(hideFlags & 8)) {
      // December has no following entry, so its end is the end of the axis. The name is placed
      // halfway between the two month edges.
      const float next = k < 11 ? float(kMonthStart[k + 1] - 1) : 365.0f;
      d.DrawLabel3D((x + next) / 2.0f, 0, 0, QString::fromLatin1(GetMonthName(k)).left(3), 6, 0);
    }
  }
  d.SetPen(clGray, psDot, 1);
  for (int f = 0; f <= 6000; f += 500) {
    if (f > 0) d.DrawLine3D(0, float(f), 0, 365, float(f), 0);
    // The topmost mark carries the unit instead of its number; the others are shown in kWh, so
    // 1500 becomes 1.5.
    if (!(hideFlags & 8))
      d.DrawLabel3D(0, float(f), 0, f >= 5999 ? QString::fromUtf8("kWh/m² ") : Text("%0.1f ", f * 0.001), 2, 6);
  }
  d.SetPen(print ? clBlack : clWhite, psSolid, 1);
  // A clear brush keeps the closing box from painting over the shading and grid.
  d.SetBrush(clBlack, bsClear);
  d.DrawBox(0, 0, 0, 365, height, 0, 0, 0);
}

// Draws the frame and, when compute is set and there is weather data, the daily curve and its
// running mean. DrawOutline passes false to skip the yearly calculation. The result is kept in
// lastAnnual, which stays untouched when only the frame is drawn.
void SolarDiagramClass::DrawAnnualRadiation(Draw3DClass& d, bool compute) {
  DrawCanvas* canvas = d.Canvas();
  const int keptSize = canvas ? canvas->font.pointSize : 8;
  DrawAnnualFrame(d);
  if (!compute || !weather) {
    Font(d, keptSize, false);
    return;
  }
  if (status) status(" Displaying Radiation...");
  if (progress) progress(0.0f);
  lastAnnual = CalcAnnualRadiation(weather->record, sun, orientation, under, over);
  const AnnualRadiation& a = lastAnnual;
  d.SetPen(kOlive, psSolid, 1);
  d.MoveTo3D(0, a.daily[0], 0);
  for (int m = 1; m < kClimateDays; ++m) d.LineTo3D(float(m), a.daily[std::size_t(m)], 0);
  const bool print = d.IsPrinting();
  if (!(hideFlags & 1)) {
    Font(d, 8, false, true);
    d.SetFontColour(print ? clBlack : clWhite);
    const float th = d.GetTextHeightInModel("X");
    float y = d.view.modelMax.y - 1.2f * th;
    for (const QString& line :
         {QString::fromUtf8(" Total Annual Collection:  %1 kWh/m²").arg(a.annual * 0.001, 0, 'f', 2),
          QString::fromUtf8(" Underheated Period:  %1 kWh/m²").arg(a.underheated * 0.001, 0, 'f', 2),
          QString::fromUtf8(" Overheated Period:  %1 kWh/m²").arg(a.overheated * 0.001, 0, 'f', 2)}) {
      d.DrawLabel3D(0, y, 0, line, 0, 8);
      y -= th;
    }
  }
  // The running mean is drawn after the daily curve and with a wider pen, so that it stands out
  // from the day-to-day swings.
  d.SetPen(clYellow, psSolid, 2);
  d.MoveTo3D(0, a.runningMean[0], 0);
  for (int m = 1; m < kClimateDays; ++m) d.LineTo3D(float(m), a.runningMean[std::size_t(m)], 0);
  if (!(hideFlags & 1)) {
    Font(d, 8, true);
    d.DrawLabel3D(0, 6000, 0, Deg("ANNUAL INCIDENT SOLAR RADIATION AT %0.1f~", orientation * kRadToDeg), 0, 8);
    Font(d, 8, false);
    d.DrawLabel3D(365, 6000, 0,
                  QString::fromLatin1("%1, %2 (%3\xB0, %4\xB0)")
                      .arg(QString::fromStdString(weather->Name()), QString::fromStdString(weather->Place()))
                      .arg(double(weather->record.latitude), 0, 'f', 1)
                      .arg(double(weather->record.longitude), 0, 'f', 1),
                  2, 8);
  }
  // Progress starts at 0 and is ended with -1, and the status goes back to "Idle". A return added
  // between these calls would leave both showing work in progress.
  if (progress) progress(-1.0f);
  if (status) status("Idle");
  Font(d, keptSize, false);
}

namespace {

// The ring's and band's colour of an entry; false when it stays empty.
bool EntryColour(float u, float o, float m, TColor& colour) {
  // Where the underheated value u is larger, the yellow grows with the square of the difference,
  // measured against m, the largest such square. With m = 10000 a difference of 50 gives 2499 /
  // 9999 * 255, or 63, while 100 gives 255. Differences below 1 come out negative and are raised
  // to 0.
  if (o < u) {
    const int v = std::min(255, int(((u - o) * (u - o) - 1.0f) / (m - 1.0f) * 255.0f));
    colour = RGBColour(std::max(v, 0), std::max(v, 0), 0);
    return true;
  }
  if (u < o) {
    // Where the overheated value is larger, the red follows the ratio: 1.5 times u gives 127, and
    // twice u or more gives 255. With u at 0 there is no ratio, so full red is used.
    colour = u > 0.0f ? RGBColour(std::min(255, int((o / u - 1.0f) * 255.0f)), 0, 0) : RGBColour(255, 0, 0);
    return true;
  }
  return false;
}

float RingScale(const OrientationResults& r) {
  // Starts just above 1 because EntryColour divides by m - 1, which would be zero if no entry had
  // a larger underheated value. Entries where the overheated value is larger don't count towards
  // the scale.
  float m = 1.0000001f;
  for (const auto& e : r.table)
    if (e[1] < e[0]) m = std::max(m, (e[0] - e[1]) * (e[0] - e[1]));
  return m;
}

}  // namespace

// Plots radiation by orientation around the circle, with the coloured ring first and the curves
// over it. It works in distances from the centre where results.scale is the rim, so it needs
// SetupView's orientation window and PlaceCircle beforehand.
void SolarDiagramClass::DrawOrientationChart(Draw3DClass& d) {
  const bool print = d.IsPrinting();
  const float S = results.scale;
  DrawStereoScale(d);
  const float cx = centreX, cy = centreY;
  auto at = [&](int i, float v, float out[2]) {
    // Sine for x and cosine for y put 0 degrees at the top and count clockwise, as on the compass
    // ring.
    const float a = OrientationDegrees(i) * kRadiansPerDegreeF;
    out[0] = cx + v * std::sin(a);
    out[1] = cy + v * std::cos(a);
  };
  if (results.valid) {
    const float m = RingScale(results);
    for (int i = 0; i < kOrientations; ++i) {
      const auto& e = results.table[std::size_t(i)];
      TColor colour;
      if (!EntryColour(e[0], e[1], m, colour)) continue;
      float p[4][2];
      // Each piece spans from the previous entry to this one, and entry 0 reaches back to the last
      // one, which closes the ring.
      at(i == 0 ? kOrientations - 1 : i - 1, 0.9f * S, p[0]);
      at(i, 0.9f * S, p[1]);
      at(i, 0.99f * S, p[2]);
      at(i == 0 ? kOrientations - 1 : i - 1, 0.99f * S, p[3]);
      Fill(d, {{p[0][0], p[0][1]}, {p[1][0], p[1][1]}, {p[2][0], p[2][1]}, {p[3][0], p[3][1]}}, colour);
    }
  }
  d.SetPen(print ? clGray : clSilver, psDot, 1);
  d.SetFontColour(clGray);
  for (int k = 10; k > 0; --k) {
    const float f = S * float(k) / 10.0f;
    // The tenth circle would fall on the rim that DrawStereoScale has already drawn, so at that
    // step only the unit label is written.
    if (k < 10) d.DrawCircle3D(cx, cy, 0, f);
    if (!(hideFlags & 8)) {
      // The scale is written along the north line for northern sites and along the south line for
      // the others.
      const float y = sun.latitude > 0 ? cy + f : cy - f;
      d.DrawLabel3D(cx, y, 0, k == 10 ? QString::fromUtf8("kWh/m² ") : Text("%0.2f ", f * 0.001), 2, 8);
    }
  }
  if (results.valid) {
    auto curve = [&](int column, TColor colour, int width, int mark) {
      d.SetPen(colour, psSolid, width);
      float p[2];
      // Starting from the last entry and then going through the table from 0 makes the curve a
      // closed loop.
      at(kOrientations - 1, results.table[kOrientations - 1][std::size_t(column)], p);
      d.MoveTo3D(p[0], p[1], 0);
      for (int i = 0; i < kOrientations; ++i) {
        at(i, results.table[std::size_t(i)][std::size_t(column)], p);
        d.LineTo3D(p[0], p[1], 0);
      }
      d.SetPen(colour, psSolid, 1);
      at(mark, results.table[std::size_t(mark)][std::size_t(column)], p);
      d.DrawSquareMarker(p[0], p[1], 0, 0, 0.0f);  // 3 pixels
      float q[2];
      at(mark, S, q);
      d.DrawDimensionLine(cx, cy, 0, q[0], q[1], 0, 1.0f);
    };
    curve(0, kBlue, 2, results.best);
    curve(1, clRed, 2, results.worst);
    curve(2, kGreen, 1, results.bestAnnual);
    auto pointer = [&](int index, int column, TColor colour, const QString& label) {
      // An index outside the table means there is no such orientation to show, and the pointer is
      // left out. The marks passed to curve get no such test and must be valid entries.
      if (index < 0 || index >= kOrientations) return;
      d.SetPen(colour, psSolid, 2);
      float p[2], q[2];
      at(index, results.table[std::size_t(index)][std::size_t(column)], p);
      d.DrawSquareMarker(p[0], p[1], 0, 0, 0.0f);
      at(index, 1.025f * S, q);
      d.DrawDimensionLine(cx, cy, 0, q[0], q[1], 0, 1.0f);
      d.SetFontColour(colour);
      // Labels in the right third take alignment 0, those in the left third 2 and those between
      // them 6, measured from the rim point.
      const int h = q[0] > cx + S / 3 ? 0 : (q[0] < cx - S / 3 ? 2 : 6);
      const int v = q[1] > cy ? 8 : (q[1] == cy ? 6 : 0);
      d.DrawLabel3D(q[0], q[1], 0, label, h, v);
    };
    pointer(results.compromise, 0, clYellow,
            Deg("Compromise: %0.1f~ ", ShownDegrees(results.CompromiseDegrees())));
    pointer(results.partner, 1, clRed, Deg(" %0.1f~ ", ShownDegrees(OrientationDegrees(results.partner))));
    if (!(hideFlags & 4)) {
      const float h = 0.1f * S, right = d.view.modelMax.x, top = d.view.modelMax.y;
      d.SetPen(clBlack, psSolid, 1);
      Fill(d, {{right - 2 * h, top - h}, {right, top - h}, {right, top}, {right - 2 * h, top}}, clYellow);
      Fill(d, {{right - 2 * h, top - 2 * h}, {right, top - 2 * h}, {right, top - h}, {right - 2 * h, top - h}}, clRed);
      d.SetFontColour(clBlack);
      d.DrawLabel3D(right - h, top - 0.5f * h, 0, "Best", 6, 6);
      d.DrawLabel3D(right - h, top - 1.5f * h, 0, "Worst", 6, 6);
      // Key.
      const float lh = 1.1f * d.GetTextHeightInModel("X");
      const float kw = d.GetTextWidthInModel("Underheated Period");
      float y = d.view.modelMin.y + 1.2f * lh + 2 * lh;
      d.SetFontColour(print ? clBlack : clWhite);
      const struct {
        const char* text;
        TColor colour;
        int width;
      } keys[3] = {{"Annual Average", kGreen, 1}, {"Underheated Period", kBlue, 2}, {"Overheated Period", clRed, 2}};
      for (const auto& k : keys) {
        d.SetPen(k.colour, psSolid, k.width);
        d.DrawLine3D(right - 0.8f * kw, y, 0, right + 0.2f * kw, y, 0);
        d.DrawLabel3D(right - 0.8f * kw, y, 0, k.text, 0, 8);
        y -= lh;
      }
    }
  }
  DrawOrientationMarker(d);
  DrawTextBlock(d);
}

// The same results unrolled onto the flat chart, with orientation across from -180 to 180 and
// radiation upwards, where 90 units stand for results.scale.
void SolarDiagramClass::DrawOrthoOrientationChart(Draw3DClass& d) {
  const float S = results.scale;
  DrawOrthoScales(d);
  d.SetPen(d.IsPrinting() ? clGray : clSilver, psSolid, 1);
  d.SetFontColour(d.IsPrinting() ? clBlack : clSilver);
  for (int k = 10; k > 0; --k) {
    const float v = S * float(k) / 10.0f, y = v / S * 90.0f;
    d.DrawLine3D(-180.0f, y, 0, -183.25f, y, 0);
    if (!(hideFlags & 8))
      d.DrawLabel3D(-183.0f, y, 0, k == 10 ? QString::fromUtf8("kWh/m² ") : Text("%0.2f ", v * 0.001), 2, 6);
  }
  if (results.valid) {
    const float m = RingScale(results);
    // Starts at 1 because each strip runs from the previous entry to this one and the flat chart
    // doesn't join its ends. Entry 1 covers -180 to -177.5.
    for (int i = 1; i < kOrientations; ++i) {
      const auto& e = results.table[std::size_t(i)];
      TColor colour;
      if (!EntryColour(e[0], e[1], m, colour)) continue;
      const float x0 = 2.5f * (i - 1) - 180.0f, x1 = 2.5f * i - 180.0f;
      Fill(d, {{x0, 85.5f}, {x1, 85.5f}, {x1, 89.5f}, {x0, 89.5f}}, colour);
    }
    // Scales a table value to the chart's height: with a scale of 4000, a value of 3000 is drawn
    // at 67.5.
    auto y = [&](int i, int column) { return results.table[std::size_t(i)][std::size_t(column)] / S * 90.0f; };
    auto curve = [&](int column, TColor colour, int width, int mark) {
      d.SetPen(colour, psSolid, width);
      d.MoveTo3D(OrientationDegrees(0), y(0, column), 0);
      for (int i = 1; i < kOrientations; ++i) d.LineTo3D(OrientationDegrees(i), y(i, column), 0);
      d.SetPen(colour, psSolid, 1);
      d.DrawSquareMarker(OrientationDegrees(mark), y(mark, column), 0, 0, 0.0f);
      d.DrawDimensionLine(OrientationDegrees(mark), y(mark, column), 0, OrientationDegrees(mark), 0, 0, 0.5f);
    };
    curve(0, kBlue, 2, results.best);
    curve(1, clRed, 2, results.worst);
    curve(2, kGreen, 1, results.bestAnnual);
    const float th = d.GetTextHeightInModel("X");
    auto pointer = [&](int index, int column, TColor colour, bool named) {
      if (index < 0 || index >= kOrientations) return;
      const float x = OrientationDegrees(index), py = y(index, column);
      d.SetPen(colour, psSolid, 2);
      d.DrawSquareMarker(x, py, 0, 0, 0.0f);
      d.DrawDimensionLine(x, py, 0, x, 0, 0, 0.5f);
      d.SetFontColour(colour);
      d.DrawLabel3D(x, py + 2.0f, 0, Deg(" %0.1f~ ", ShownDegrees(x)), 6, 8);
      if (named) d.DrawLabel3D(x, py + 2.0f + th, 0, "Compromise", 6, 8);
    };
    pointer(results.compromise, 0, clYellow, true);
    pointer(results.partner, 1, clRed, false);
    if (!(hideFlags & 4)) {
      const float right = d.view.modelMax.x;
      // The two key boxes lie between 91 and 95, just above the chart's top edge at 90, so they
      // don't cover the curves.
      Fill(d, {{right - 30, 91}, {right, 91}, {right, 95}, {right - 30, 95}}, clYellow);
      Fill(d, {{right - 60, 91}, {right - 30, 91}, {right - 30, 95}, {right - 60, 95}}, clRed);
      d.SetFontColour(clBlack);
      d.DrawLabel3D(right - 15, 93, 0, "Best", 6, 6);
      d.DrawLabel3D(right - 45, 93, 0, "Worst", 6, 6);
    }
  }
  DrawOrientationMarker(d);
  DrawTextBlock(d);
}

// Finds the date and hour whose sun position lies closest to a screen point and moves the sun
// there. It tries every seventh day and each half hour of daylight, so the answer comes in those
// steps.
bool SolarDiagramClass::PickSunPosition(Draw3DClass& d, int x, int y) {
  if (kind > kSolarOrthographic || mode != kSolarPath) return false;
  // The search runs on a separate sun object, so the diagram's own day and hour stay as they are
  // until a match is found.
  SunPositionClass probe;
  probe.daylightSaving = 0;
  probe.SetLocation(sun.latitude, sun.longitude, sun.meridian);
  // The projection reads the stored centre and radius, which may not fit this view if the circle
  // wasn't placed for it.
  PlaceCircle(d);
  // Also the limit of the search: a position 1000 pixels away or more isn't accepted, and without
  // a closer one the result is false.
  double best = 1000.0;
  int bestDay = -1;
  float bestHour = 0.0f;
  for (int day = 1; day <= 358; day += 7) {
    probe.SetDay(day);
    for (float t = RoundToStep(probe.sunrise + 0.25f, 0.5f); t < probe.sunset; t += 0.5f) {
      probe.SetHour(t);
      float p[2], s[2];
      ProjectSunPoint(p, -probe.azimuth, probe.altitude);
      d.ModelToScreen(s, p[0], p[1], 0);
      const double dist = std::hypot(double(s[0]) - x, double(s[1]) - y);
      // Only a strictly smaller distance replaces the match, so when two dates put the sun at the
      // same spot the earlier one in the year is kept.
      if (dist < best) best = dist, bestDay = day, bestHour = t;
    }
  }
  if (bestDay < 0) {
    sun.SetHour(sun.hour);
    return false;
  }
  sun.SetDayAndHour(bestDay, bestHour);
  return true;
}
