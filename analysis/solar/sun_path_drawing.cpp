/*
 * Draws sun-path diagrams on a 2D drawing surface, and can also set the sun from a screen point.
 * The diagram's kind picks the route: below 0 draws nothing, 0 to 3 are circular plots, 4 and 5
 * are charts of altitude against bearing, and higher kinds are text tables. The yearly paths come
 * from scratch sun objects stepped through days and hours, so the painter's own sun keeps its date
 * and time until MoveSunToPoint sets it. Circular drawing reads its centre and radius from the
 * diagram, so PlaceCircle has to run first. Sky grid cells hold shading values that feed the sky
 * factors, the coloured grid, the shading text and the tables.
 */
#include "analysis/solar/sun_path_drawing.h"
#include "common/angles.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include "analysis/grid/legend.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sky_models.h"
#include "analysis/solar/solar_tables.h"
#include "analysis/solar/surface_shading_file.h"
#include "common/calendar.h"
#include "common/colour_blend.h"
#include "common/draw2d.h"
#include "common/geometry.h"
#include "common/random15.h"
#include "common/screen_polygon.h"
#include "common/sun_position.h"
#include "model/model3d.h"

namespace {

// Factor from radians to degrees; angles are held in radians and turned into degrees where they
// become text or chart units.
constexpr float kDeg = 180.0f / kPiF;
// TColor keeps blue in the high byte and red in the low one, so 0xFF0000 is blue and not red.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kNavy = 0x800000;
constexpr TColor kIndicatorGrey = 0x222222;
// About 5.71 degrees. At this altitude a shadow is ten times as long as the height that casts it;
// the kind 3 sun paths stop here, because lower suns throw ever longer shadows.
constexpr float kIndicatorLimit = 0.09966865249116202f;  // atan 0.1
constexpr int kSkyPointSeed = 35242;

// Built from the code point, so the text does not depend on the encoding of the source file.
const QString kDegreeSign = QString(QChar(0xB0));

QString Fmt(const char* format, double v) { return QString::asprintf(format, v); }
// The format marks the place of the degree sign with '@', since asprintf reads its format as UTF-8
// and a lone 0xB0 byte is not valid there. Every '@' in the result is replaced, so a format cannot
// hold a literal one.
QString DegreeText(const char* format, float degrees) {
  return QString::asprintf(format, double(degrees)).replace(QChar('@'), QChar(0xB0));
}

// Horizontal alignment of an hour label: right before 10, centred to 15,
// left after.
int HourAlign(int h) { return h < 10 ? 2 : (h <= 15 ? 6 : 0); }

// The first and last day of the sun's path a scratch sun may step through.
bool HasDaylight(const SunPositionClass& s) { return s.sunset > s.sunrise; }

}  // namespace

// The object is built on the first call and lives until the program ends; all callers get the same
// diagram, so a change made through one reference shows through the others.
SunPathDiagram& TheSunPathDiagram() {
  static SunPathDiagram diagram;
  return diagram;
}

SimpleLegendClass& TheSunPathLegend() {
  static SimpleLegendClass legend;
  return legend;
}

// Gives the azimuth spacing in radians of the sky points in the ten-degree band that holds the
// altitude. At 25 degrees the index is 2 and the step 0.1795, which is a full turn over 35. The
// top band's step is a whole turn, so it holds a single point. Altitudes outside 0 to 90 degrees
// use the nearest end band.
float GetSkyPatchStepA(float altitude) {
  static const float w[9] = {0.16534698f, 0.16534698f, 0.17951958f, 0.19634955f, 0.25132743f,
                             0.34906584f, 0.27318197f, 1.5707964f,  6.2831855f};
  return w[std::clamp(int(altitude * kDeg / 10.0f), 0, 8)];
}
// Same lookup as set A with other spacings: the lowest band's step is a full turn over 23, the top
// band's a full turn over 11.
float GetSkyPatchStepB(float altitude) {
  static const float w[9] = {0.27318197f, 0.2617994f,  0.2617994f,  0.24166097f, 0.24166097f,
                             0.24166097f, 0.27318197f, 0.36959913f, 0.57119864f};
  return w[std::clamp(int(altitude * kDeg / 10.0f), 0, 8)];
}
// Same lookup again: this set goes from 32 points round the horizon band to 6 in the top one.
float GetSkyPatchStepC(float altitude) {
  static const float w[9] = {0.19634955f, 0.19634955f, 0.20943952f, 0.22439948f, 0.25132743f,
                             0.2991993f,  0.3926991f,  0.62831855f, 1.0471976f};
  return w[std::clamp(int(altitude * kDeg / 10.0f), 0, 8)];
}

// Fills in the percentages that DrawInfoBlock prints. The grid must already hold its shading
// values, because both parts read them.
void CalcSkyFactors(SunPathDiagram& diagram, const Model3DClass* model, int object, int skyModel) {
  // The two visible-sky percentages: the plain share of visible patches and
  // the light of the visible sky on a horizontal plane (each patch by its
  // solid angle, luminance and the sine of its elevation); the surface
  // shading file's header gives the same figures.
  CalcGridVisiblePercentages(diagram, skyModel);
  // A negative value means "not available" and is not printed. It is set before the checks below,
  // so that an early return cannot leave the figure of a previously chosen object.
  diagram.verticalSkyComponent = -1.0f;
  if (!model || !model->IsValidObject(object) || !(model->objects[object].flags & kObjSurface)) return;
  // Works on a copy, so normalising does not change the model. A normal that cannot be normalised
  // ends the calculation with the component still at -1.
  Vector3D n = model->objects[object].normal;
  if (!NormaliseVector(n)) return;
  // The limit is 5 degrees: a surface whose normal tilts further from the horizontal is not
  // treated as vertical. The clamp keeps asin in its domain when rounding leaves n.z slightly
  // beyond 1.
  if (std::fabs(std::asin(std::clamp(n.z, -1.0f, 1.0f))) >= 0.0872664625997164739f) return;
  // The counts index the fixed-size skyGrid and also serve as divisors, so they are held between 1
  // and the array's size.
  const int rows = std::clamp(int(diagram.rows), 1, kSkyGridRows);
  const int columns = std::clamp(int(diagram.columns), 1, kSkyGridColumns);
  // Cell height and width in radians. A grid of 9 rows and 36 columns gives about 0.1745 for both,
  // that is 10 degrees.
  const double h = kHalfPiF / rows, w = 2.0 * kPiF / columns;
  // The vertical sky component: illuminance on the surface from the visible
  // patches of the CIE overcast sky, each by its luminance, solid angle and
  // the cosine to the normal, over the illuminance of the whole sky on a
  // horizontal plane. Unobstructed and vertical this gives 39.6 %.
  double onSurface = 0.0, onHorizontal = 0.0;
  for (int i = 0; i < rows; ++i) {
    // Each row is sampled at its middle altitude: with 9 rows the first is taken at 5 degrees and
    // the last at 85.
    const double b = (i + 0.5) * h;
    const double luminance = SkyLuminanceWeight(kSkyOvercast, float(b));
    const double solidAngle = std::cos(b) * h * w;
    // The overcast luminance here depends on altitude alone, so a whole ring is added at once by
    // multiplying with the number of columns. Shading plays no part in this sum, as it is the
    // reference for an open sky.
    onHorizontal += luminance * std::sin(b) * solidAngle * columns;
    for (int j = 0; j < columns; ++j) {
      // Columns run anticlockwise from the y axis: with 36 of them, column 0 has its middle at 95
      // degrees from the x axis. DrawSkyGrid counts the columns in the same direction.
      const double a = (90.0 + (j + 0.5) * (360.0 / columns)) * double(kRadiansPerDegreeF);
      const double cosc = n.x * std::cos(b) * std::cos(a) + n.y * std::cos(b) * std::sin(a) + n.z * std::sin(b);
      // A patch behind the plane of the surface gives it no light, and a negative cosine would
      // wrongly take light away.
      if (cosc <= 0.0) continue;
      const int v = diagram.skyGrid[i][j];
      // The sign of a cell does not affect its shading: both 30 and -30 leave 0.7 of the patch
      // visible. The clamp below handles values whose size is above 100.
      const double u = v <= 0 ? 1.0 + v / 100.0 : 1.0 - v / 100.0;
      onSurface += luminance * cosc * solidAngle * std::clamp(u, 0.0, 1.0);
    }
  }
  diagram.verticalSkyComponent = onHorizontal > 0.0 ? float(onSurface / onHorizontal * 100.0) : -1.0f;
}

SunPathPainter::SunPathPainter(SunPathDiagram& diagram, Draw2DClass& drawing, SunPositionClass& sun,
                               SimpleLegendClass& legend)
    : d_(diagram), g_(drawing), sun_(sun), legend_(legend) {}

// On a monochrome drawing fixed colours replace the chosen ones, here and in the next two methods.
TColor SunPathPainter::Grid() const { return g_.monochrome ? clGray : colours.grid; }
TColor SunPathPainter::Default() const { return g_.monochrome ? clBlack : colours.deflt; }
TColor SunPathPainter::Selected() const { return g_.monochrome ? kNavy : colours.selected; }

// The hollow brush keeps a circle from painting over what lies inside it. The pen is the caller's
// to choose, and the brush stays hollow afterwards.
void SunPathPainter::CircleAt(float r) {
  g_.SetBrush(clWhite, bsClear);
  g_.DrawCircleMarker(d_.centreX, d_.centreY, r, 1);
}

void SunPathPainter::DrawBody(int opaque) {
  if (d_.kind < 0) return;
  if (d_.kind <= 3) DrawCircular(opaque);
  else if (d_.kind <= 5) DrawChart(opaque);
  else DrawTables();
}

void SunPathPainter::DrawCircular(int opaque) {
  // Sets the centre and radius for the current drawing; the copies on the next line and the
  // plotting calls further down depend on them.
  d_.PlaceCircle(g_);
  const float cx = d_.centreX, cy = d_.centreY, R = d_.radius;
  g_.SetBackgroundMode(BK_TRANSPARENT);
  g_.SetTextAlign(TA_LEFT | TA_TOP);
  g_.SetFontColour(Grid());
  if (d_.highlight == 2) g_.SetPen(clYellow, psSolid, 2);
  else g_.SetPen(Grid(), psSolid, 1);
  CircleAt(1.025f * R);
  CircleAt(R);
  for (int az = 0; az < 360; az += 5) {
    // Turns a compass bearing, clockwise from north, into an angle anticlockwise from the x axis:
    // bearing 90 becomes 0, which puts east on the right.
    const float t = float(90 - az) * kRadiansPerDegreeF;
    const bool major = az % 15 == 0;
    const float r2 = major ? 1.06f * R : 1.03f * R;
    g_.DrawLine(cx + R * std::cos(t), cy + R * std::sin(t), cx + r2 * std::cos(t), cy + r2 * std::sin(t));
    if (!major) continue;
    const QString label = az == 0 ? QStringLiteral("N") : Fmt("%0.0f", az) + kDegreeSign;
    const float x = cx + 1.08f * R * std::cos(t);
    // Labels on the right side start at their point and those on the left end at it, so they grow
    // away from the circle. Near the top and bottom they are centred and set a little further out.
    if (az > 30 && az < 150) g_.DrawLabel(x, cy + 1.08f * R * std::sin(t), label, 0, 6, 0, 0);
    else if (az > 210 && az < 330) g_.DrawLabel(x, cy + 1.08f * R * std::sin(t), label, 2, 6, 0, 0);
    else g_.DrawLabel(x, cy + 1.1f * R * std::sin(t), label, 6, 6, 0, 0);
  }
  if (d_.kind == 3) {
    g_.SetPen(g_.monochrome ? clSilver : kIndicatorGrey, psSolid, 1);
    for (int c = 2; c <= 10; c += 2) {
      const float r = 0.1f * float(c) * R;
      g_.DrawLabel(cx + 0.001f * R, cy - r, Fmt("%0.0f ", c), 2, 8, 0, 0);
      // The ring for 10 would have radius R, which is already drawn as the outer circle, so it
      // gets its label alone.
      if (c <= 8) CircleAt(r);
    }
  }
  // The altitude circles take their radii from GetRadius, so their spacing follows the projection
  // of the current kind.
  for (int a = 10; a <= 80; a += 10) {
    if (d_.highlight == 3) g_.SetPen(clYellow, psDot, 2);
    else g_.SetPen(Grid(), psDot, 1);
    const float r = d_.GetRadius(float(a) * kRadiansPerDegreeF);
    g_.DrawLabel(cx + 0.001f * R, cy + r, " " + Fmt("%0.0f", a) + kDegreeSign, 0, 8, 0, 0);
    CircleAt(r);
  }
  g_.SetPen(Grid(), psSolid, 1);
  g_.DrawLine(cx - R, cy, cx + R, cy);
  g_.DrawLine(cx, cy - R, cx, cy + R);
  if (d_.flags & kSunPathShadowAngles) {
    g_.SetPen(clRed, psDot, 1);
    for (int a = 10; a <= 80; a += 10) DrawShadowAngleLine(float(a) * kRadiansPerDegreeF);
  }
  if (d_.flags & kSunPathOrientation) DrawOrientationMarker();
  if (d_.flags & kSunPathAnnual) {
    g_.SetFontColour(Selected());
    if (d_.kind == 3) DrawIndicatorSunPaths();
    else DrawCircularSunPaths();
  }
  // Points, sun marker and text come after the grid and the paths and so lie on top of them. The
  // marker is drawn in XOR mode, so its colours depend on what is already beneath it.
  DrawSkyPoints();
  if (d_.highlight == 1) DrawSunMarker();
  DrawInfoBlock(opaque);
}

void SunPathPainter::DrawOrientationMarker() {
  const float cx = d_.centreX, cy = d_.centreY, R = d_.radius;
  // The marker is laid out as for orientation zero, facing up the page, and each point is then
  // turned about the centre.
  auto turned = [&](float x, float y, float out[2]) { RotatePoint2D(out[0], out[1], x, y, cx, cy, -d_.orientation); };
  float a[2], b[2], c[2];
  g_.SetPen(Default(), psSolid, 1);
  turned(cx + 0.6f * R, cy, a);
  turned(cx - 0.6f * R, cy, b);
  g_.DrawLine(a[0], a[1], b[0], b[1]);
  turned(cx + 0.15f * R, cy, a);
  turned(cx, cy + 0.15f * R, b);
  turned(cx - 0.15f * R, cy, c);
  // Two strokes from side to tip to side are enough, since the long line drawn before closes the
  // base of the triangle.
  g_.MoveTo(a[0], a[1]);
  g_.LineTo(b[0], b[1]);
  g_.LineTo(c[0], c[1]);
  // With the shadow angle flag set, DrawCircular has already drawn the whole family of lines;
  // without it this kind gets one line, for 25 degrees.
  if (d_.kind == 3 && !(d_.flags & kSunPathShadowAngles)) {
    g_.SetPen(clRed, psDot, 1);
    DrawShadowAngleLine(25.0f * kRadiansPerDegreeF);
  }
}

void SunPathPainter::DrawCircularSunPaths() {
  // A scratch sun at the same place: stepping sun_ itself through the year would lose the date and
  // hour the user has set.
  SunPositionClass s;
  s.SetLocation(sun_.latitude, sun_.longitude, sun_.meridian);
  const TColor pathColour = kBlue;
  float p[2];
  // Writes the plotted position into p, which the next plot overwrites. A point that is needed
  // later has to be copied first.
  auto plot = [&]() { d_.PlotDirection(p, -s.azimuth, s.altitude, s.latitude); };
  // Hour lines: the sun at one clock hour through the year, dotted from July.
  for (int h = 0; h < 24; ++h) {
    const bool lit = d_.highlight == 5;
    g_.SetPen(lit ? clYellow : pathColour, psSolid, lit ? 2 : 1);
    bool started = false, dotted = false;
    for (int day = 1; day <= 366; day += 5) {
      s.SetDayAndHour(day, float(h));
      // A point is skipped when the sun is at or below the horizon, or when the hour read back is
      // not the one asked for. Clearing started makes the next usable day begin a new piece, so no
      // line is drawn across the gap.
      if (!(s.altitude > 0.001f) || std::fabs(s.hour - float(h)) > 0.01f) {
        started = false;
        continue;
      }
      // With steps of five days the first one past 182 is day 186. The pen changes in the middle
      // of the line, and since the position stays, the line goes on from day 181 without a break.
      if (!dotted && day > 182) {
        g_.SetPen(lit ? clYellow : pathColour, psDot, lit ? 2 : 1);
        dotted = true;
      }
      plot();
      if (started) g_.LineTo(p[0], p[1]);
      else g_.MoveTo(p[0], p[1]);
      started = true;
    }
  }
  // Hour labels on the longest day's path.
  const bool north = sun_.latitude > 0.0f;
  for (int h = 0; h < 24; ++h) {
    // In a common year day 182 is the first of July and day 1 the first of January, so the labels
    // sit on one of the date lines drawn below.
    s.SetDayAndHour(north ? 182 : 1, float(h));
    if (!(s.altitude > 0.001f) || std::fabs(s.hour - float(h)) > 0.01f) continue;
    plot();
    g_.DrawLabel(p[0], p[1], Fmt("%0.0f", h), HourAlign(h), north ? 8 : 0, 0, 0);
  }
  // Date lines on the first day of each month.
  int day = 1;
  for (int m = 0; m < 12; ++m) {
    const bool lit = d_.highlight == 4;
    g_.SetPen(lit ? clYellow : pathColour, m >= 6 ? psDot : psSolid, lit ? 2 : 1);
    s.SetDay(day);
    // In the polar night a month may have no path. The day count below is advanced outside this
    // block, so the later months still start on the right day.
    if (HasDaylight(s)) {
      const float rise = s.sunrise, set = s.sunset;
      s.SetHour(rise);
      plot();
      // Keeps the sunrise point for the label, because the loop overwrites p. January to June are
      // labelled at sunrise and July to December at sunset, which keeps the names of months with
      // nearly equal paths apart.
      const float rx = p[0], ry = p[1];
      g_.MoveTo(p[0], p[1]);
      for (float t = rise + 0.25f; t < set; t += 0.25f) {
        s.SetHour(t);
        plot();
        g_.LineTo(p[0], p[1]);
      }
      // The quarter-hour steps count from sunrise and stop short of sunset, so the last piece is
      // drawn to the sunset point itself.
      s.SetHour(set);
      plot();
      g_.LineTo(p[0], p[1]);
      const QString text = QString::fromLatin1(s.GetDateText(day, 1, 0, 0));
      if (m >= 6) g_.DrawLabel(p[0] - 0.25f, p[1], text, 2, 6, 0, 0);
      else g_.DrawLabel(rx + 0.25f, ry, text, 0, 6, 0, 0);
    }
    day += GetMonthLength(m);
  }
}

// Sun paths for kind 3. It covers the half year between the solstices, as the other half passes
// through nearly the same sun positions in reverse; the date lines therefore carry one month name
// at each end.
void SunPathPainter::DrawIndicatorSunPaths() {
  SunPositionClass s;
  s.SetLocation(sun_.latitude, sun_.longitude, sun_.meridian);
  float p[2], q[2];
  auto plot = [&](float out[2]) { d_.PlotDirection(out, -s.azimuth, s.altitude, s.latitude); };
  const bool litHours = d_.highlight == 5;
  g_.SetPen(litHours ? clYellow : kBlue, psSolid, litHours ? 2 : 1);
  for (int h = 0; h < 24; ++h) {
    int first = -1, last = -1;
    // Finds the first and last day, from 21 June to 21 December, on which the sun is above the
    // limit at this hour. The hour line is then one straight piece between those two positions. An
    // hour with no such day gets no line.
    for (int day = 172; day <= 355; ++day) {
      s.SetDayAndHour(day, float(h));
      if (s.altitude > kIndicatorLimit && std::fabs(s.hour - float(h)) < 0.01f) {
        if (first < 0) first = day;
        last = day;
      }
    }
    if (first < 0) continue;
    s.SetDayAndHour(first, float(h));
    plot(p);
    s.SetDayAndHour(last, float(h));
    plot(q);
    g_.DrawLine(p[0], p[1], q[0], q[1]);
  }
  const bool north = sun_.latitude > 0.0f;
  for (int h = 0; h < 24; ++h) {
    s.SetDayAndHour(north ? 172 : 355, float(h));
    if (!(s.altitude > kIndicatorLimit) || std::fabs(s.hour - float(h)) > 0.01f) continue;
    plot(p);
    g_.DrawLabel(p[0], p[1], Fmt("%0.0f", h), HourAlign(h), north ? 8 : 0, 0, 0);
  }
  const bool litDates = d_.highlight == 4;
  g_.SetPen(litDates ? clYellow : kBlue, psSolid, litDates ? 2 : 1);
  // Gives seven date lines, on days 172, 202 and so on to 352, so one falls in each month from
  // June to December.
  for (int day = 172; day <= 352; day += 30) {
    s.SetDay(day);
    if (!HasDaylight(s)) continue;
    const int month = s.month;
    const float rise = s.sunrise, set = s.sunset;
    bool visible = false;
    // Goes by the minute, so that the line starts and ends close to where the sun crosses the
    // altitude limit.
    for (float t = rise; t <= set; t += 1.0f / 60.0f) {
      s.SetHour(t);
      plot(p);
      if (s.altitude > kIndicatorLimit) {
        // The first point above the limit gets the month's name and begins the line; the points
        // after it extend the line.
        if (!visible) {
          const char* name = GetMonthName(month);
          g_.DrawLabel(p[0] + 0.25f, p[1], QString::fromLatin1(name, 3), 0, 6, 0, 0);
          g_.MoveTo(p[0], p[1]);
        } else {
          g_.LineTo(p[0], p[1]);
        }
        visible = true;
      } else if (visible) {
        // Finds the month of the first half year with a similar path, counting months from 0. June
        // gives 10 - 5 = 5, itself; July gives 4, May; November gives 0, January; December gives
        // -1, which is turned back into 11.
        int other = 10 - month;
        if (other < 0) other = 11;
        g_.DrawLabel(p[0] - 0.25f, p[1], QString::fromLatin1(GetMonthName(other), 3), 2, 6, 0, 0);
        visible = false;
        break;
      }
    }
  }
}

// Draws the line of one shadow angle, given in radians. Kind 3 gets a straight chord across the
// circle, kinds 0 to 2 a projected curve, and the chart kinds nothing, since DrawChart draws its
// own level lines.
void SunPathPainter::DrawShadowAngleLine(float angle) {
  if (d_.kind == 3) {
    const float R = d_.radius, cx = d_.centreX, cy = d_.centreY;
    const float dd = d_.GetRadius(angle);
    // Without a radius the division below fails, and a line further out than the rim has no chord:
    // asin of a value above 1 is not a number.
    if (!(R > 0.0f) || dd > R) return;
    // Half the chord's length by Pythagoras: at a distance of 0.6 R from the centre it is 0.8 R.
    const float half = R * std::cos(std::asin(dd / R));
    float a[2], b[2];
    RotatePoint2D(a[0], a[1], cx - half, cy + dd, cx, cy, -d_.orientation);
    RotatePoint2D(b[0], b[1], cx + half, cy + dd, cx, cy, -d_.orientation);
    g_.MoveTo(a[0], a[1]);
    g_.LineTo(b[0], b[1]);
    return;
  }
  if (d_.kind > 2) return;
  const Vector3D& P = d_.referencePoint;
  float step = 1000.0f;
  bool first = true;
  for (float dx = -20000.0f; dx < 20000.0f; dx += step) {
    float p[2];
    d_.ProjectPoint(p, P.x + dx, P.y + 1000.0f, P.z + 1000.0f * std::tan(angle), sun_.northAngle, g_);
    // The qualified name calls the DrawingClass version directly, even where Draw2DClass has its
    // own, unlike the plain calls elsewhere.
    if (first) g_.DrawingClass::MoveTo(p[0], p[1]);
    else g_.DrawingClass::LineTo(p[0], p[1]);
    first = false;
    // Steps shrink from 1000 to about 200 near the middle and then grow again by the inverse
    // factor, so points are densest closest to the reference point. At 0.96 the shrinking steps
    // could add up to 25000, enough to pass zero. At 0.95 the sum would be just 20000, and the
    // loop could stall there.
    step *= dx < 0.0f ? 0.96f : 1.0416666666666667f;
  }
}

void SunPathPainter::DrawSkyPoints() {
  float (*width)(float) = nullptr;
  TColor colour = 0;
  // If several point flags are set, the first in the order A, B, C wins.
  if (d_.flags & kSunPathPointsA) width = GetSkyPatchStepA, colour = 0xFF00FF;
  else if (d_.flags & kSunPathPointsB) width = GetSkyPatchStepB, colour = 0x00FF00;
  else if (d_.flags & kSunPathPointsC) width = GetSkyPatchStepC, colour = 0xFFFF00;
  if (!width) return;
  g_.SetPen(colour, psSolid, 1);
  g_.SetBrush(colour, bsSolid);
  const bool exact = (d_.flags & kSunPathExactPoints) != 0;
  // A generator of our own from the fixed seed: the jitter repeats on every
  // redraw and leaves the program's generator alone.
  Random15 random(kSkyPointSeed);
  // Takes the middle altitude of each ten-degree band, which is the band the width lookup answers
  // for.
  for (int qd = 5; qd < 90; qd += 10) {
    const float q = float(qd) * kRadiansPerDegreeF;
    const float s = width(q);
    // Starting half a step in centres the points in their patches, and the last falls half a step
    // before the full turn. The limit lies slightly above two pi, by less than half of the
    // smallest step, so rounding cannot add or drop a point.
    for (float f = s / 2.0f; f < 6.314601233715483f; f += s) {
      // For a fraction from 0 to 1 this runs from -0.2 to 0.2. The same number shifts the point by
      // up to a fifth of its step in azimuth and by up to two degrees in altitude.
      const float u = 0.4f * random.NextFraction() - 0.2f;
      float p[2];
      if (exact) d_.PlotDirection(p, f, q, sun_.latitude);
      else d_.PlotDirection(p, f + u * s, q + u * 10.0f * kRadiansPerDegreeF, sun_.latitude);
      g_.DrawCircleMarker(p[0], p[1], -3.0f, 0);
    }
  }
}

void SunPathPainter::DrawChartLine(float x1, float y1, float x2, float y2) {
  // A y this low marks a point that was never set; DrawChart fills its memory of earlier points
  // with -1000000 for this, so no line is drawn from such a point.
  if (y1 <= -1000.0f || y2 <= -1000.0f) return;
  const float lo = g_.dataMin.x, hi = g_.dataMax.x;
  // A line whose ends lie near opposite edges went round the back of the chart, so it is split
  // there. On a chart from -180 to 180, a step from -170 to 175 becomes -170 to -180 and 180 to
  // 175, each piece level at its own end's height.
  if (x1 - lo < 90.0f && hi - x2 < 90.0f && x2 - x1 > 180.0f) {
    g_.DrawLine(x1, y1, lo, y1);
    g_.DrawLine(hi, y2, x2, y2);
  } else if (hi - x1 < 90.0f && x2 - lo < 90.0f && x1 - x2 > 180.0f) {
    g_.DrawLine(x1, y1, hi, y1);
    g_.DrawLine(lo, y2, x2, y2);
  } else {
    g_.DrawLine(x1, y1, x2, y2);
  }
}

void SunPathPainter::DrawChart(int opaque) {
  // A copy, because the loops below change its day and hour.
  SunPositionClass s = sun_;
  const float lat = sun_.latitude;
  // Kind 5 spaces altitude by its cosine: 60 degrees is drawn at height 45, while 0 and 90 stay in
  // place. Kind 4 uses the degrees as they are.
  auto chartY = [&](float degrees) {
    return d_.kind == 5 ? 90.0f * (1.0f - std::cos(degrees * kRadiansPerDegreeF)) : degrees;
  };
  g_.DrawAxisScale(4, 4, Grid(), "%0.1f", "%0.1f ");
  g_.SetPen(Default(), psSolid, 1);
  g_.SetFontColour(Default());
  g_.SetBackgroundMode(BK_TRANSPARENT);
  g_.SetTextAlign(TA_LEFT | TA_TOP);
  const float lo = g_.dataMin.x, hi = g_.dataMax.x;
  for (int x = int(lo); float(x) <= hi; x += 30) {
    // Both a chart from 0 to 360 and one from -180 to 180 get the right names, as each direction
    // is tested under both of its values.
    QString label = x == 0 || x == 360 ? QStringLiteral("North")
                    : (x == -180 || x == 180 ? QStringLiteral("South") : QString::number(x));
    g_.DrawLabel(float(x), -1.0f, label, 6, 0, 0, 0);
    if (d_.highlight == 2) g_.SetPen(clYellow, psSolid, 2);
    else g_.SetPen(Grid(), psSolid, 1);
    g_.DrawLine(float(x), d_.highlight == 2 ? 90.0f : 0.0f, float(x), -1.25f);
  }
  for (int a = 0; a <= 90; a += 10) {
    const float y = chartY(float(a));
    // The bearing loop may have left a yellow pen under highlight 2, so the pen is set back there.
    // For highlights 0 and 1 neither branch runs, and the altitude ticks keep the grid pen.
    if (d_.highlight == 3) g_.SetPen(clYellow, psSolid, 2);
    else if (d_.highlight == 2 || d_.highlight == 4 || d_.highlight == 5) g_.SetPen(Default(), psSolid, 1);
    g_.DrawLabel(lo - 3.0f, y, a == 0 ? QStringLiteral("ALT") : Fmt("%0.0f ", a), 2, 6, 0, 0);
    g_.DrawLine(d_.highlight == 3 ? hi : lo, y, lo - 3.25f, y);
  }
  if (d_.flags & kSunPathShadowAngles) {
    g_.SetPen(clRed, psDot, 1);
    for (int a = 10; a <= 80; a += 10) g_.DrawLine(lo, chartY(float(a)), hi, chartY(float(a)));
  }
  if (d_.flags & kSunPathAnnual) {
    const bool lit = d_.highlight == 4 || d_.highlight == 5;
    g_.SetFontColour(Selected());
    // Remembers the last point plotted at each quarter hour of the clock, so that hour lines can
    // be joined from one date to the next. A day needs slots 0 to 96.
    float prevX[100], prevY[100];
    std::fill(prevX, prevX + 100, -1000000.0f);
    std::fill(prevY, prevY + 100, -1000000.0f);
    float p[2];
    auto at = [&](float t) {
      s.SetHour(t);
      // Altitudes below the horizon are raised to 0, so that the ends of a path meet the base line
      // instead of running under it.
      d_.MapToChart(p, s.azimuth, std::max(s.altitude, 0.0f), lat);
    };
    // Half past one, 13.5, goes to slot 54. The small addition keeps a time slightly below its
    // quarter hour through rounding from falling into the slot before.
    auto slotOf = [](float t) { return std::clamp(int(t * 4.0f + 0.001f), 0, 99); };
    int day = 1;
    for (int m = 0; m < 12; ++m) {
      g_.SetPen(lit ? clYellow : kBlue, m >= 6 ? psDot : psSolid, lit ? 2 : 1);
      s.SetDay(day);
      if (HasDaylight(s)) {
        const float rise = s.sunrise, set = s.sunset;
        at(rise);
        float lx = p[0], ly = p[1];
        // The times are put on quarter hours of the clock, not counted from sunrise; otherwise the
        // whole-hour test and the slots would not match between dates with different sunrises.
        for (float t = RoundToStep(rise + 0.125f, 0.25f); t < set; t += 0.25f) {
          at(t);
          DrawChartLine(lx, ly, p[0], p[1]);
          const int k = slotOf(t);
          const bool whole = std::fabs(t - std::round(t)) < 0.001f;
          if (whole && m > 0) DrawChartLine(prevX[k], prevY[k], p[0], p[1]);
          if (whole) {
            const int hour = int(std::round(t));
            const QString label = Fmt("%2.0f", double(hour));
            // The limit is 24 degrees, slightly outside the tropics. From there northwards the
            // hour labels go on the July path; further south they go on the January path, with the
            // sides of morning and afternoon exchanged because the sun passes through the north.
            if (lat > -0.41887902047863906f) {
              if (m == 6) g_.DrawLabel(p[0], p[1], label, hour > 12 ? 0 : 2, lat > 0.41887902047863906f ? 8 : 0, 0, 0);
            } else if (m == 0) {
              g_.DrawLabel(p[0], p[1], label, hour < 12 ? 0 : (hour == 12 ? 6 : 2), 8, 0, 0);
            }
          }
          prevX[k] = p[0], prevY[k] = p[1];
          lx = p[0], ly = p[1];
        }
        at(set);
        DrawChartLine(lx, ly, p[0], p[1]);
        // Two more dates within the month, 10 and 20 days on, give the hour lines extra points so
        // that they bend more smoothly. No date line is drawn for them. This leaves the scratch
        // sun on another day, so it has to follow the month's own path.
        for (int extra = 10; extra <= 20; extra += 10) {
          s.SetDay(day + extra);
          if (!HasDaylight(s)) continue;
          for (float t = RoundToStep(s.sunrise + 0.5f, 1.0f); t < s.sunset; t += 1.0f) {
            at(t);
            const int k = slotOf(t);
            DrawChartLine(prevX[k], prevY[k], p[0], p[1]);
            prevX[k] = p[0], prevY[k] = p[1];
          }
        }
      }
      day += GetMonthLength(m);
    }
  }
  DrawSkyPoints();
  if (d_.highlight == 1) DrawSunMarker();
  DrawInfoBlock(opaque);
}

// Draws the bare outline without sun paths, labels or the text block; the circular kinds need
// PlaceCircle here as well. The table kinds have no separate frame and draw their full content.
void SunPathPainter::DrawFrame() {
  if (d_.kind < 0) return;
  if (d_.kind > 5) {
    DrawTables();
    return;
  }
  if (d_.kind >= 4) {
    g_.DrawAxisScale(4, 4, Grid(), "%0.1f", "%0.1f ");
    return;
  }
  d_.PlaceCircle(g_);
  const float cx = d_.centreX, cy = d_.centreY, R = d_.radius;
  g_.SetPen(Default(), psSolid, 1);
  CircleAt(1.025f * R);
  CircleAt(R);
  for (int az = 0; az < 360; az += 5) {
    const float t = float(90 - az) * kRadiansPerDegreeF;
    const float r2 = az % 15 == 0 ? 1.06f * R : 1.03f * R;
    g_.DrawLine(cx + R * std::cos(t), cy + R * std::sin(t), cx + r2 * std::cos(t), cy + r2 * std::sin(t));
  }
  g_.SetPen(Grid(), psDot, 1);
  for (int a = 10; a <= 80; a += 10) CircleAt(d_.GetRadius(float(a) * kRadiansPerDegreeF));
  g_.SetPen(Grid(), psSolid, 1);
  g_.DrawLine(cx - R, cy, cx + R, cy);
  g_.DrawLine(cx, cy - R, cx, cy + R);
  if (d_.flags & kSunPathOrientation) DrawOrientationMarker();
}

// Draws in XOR mode, in which drawing the same figure a second time takes it off again. The marker
// can thus move without a redraw of the diagram, as long as sun and diagram are unchanged between
// the two calls.
void SunPathPainter::DrawSunMarker() {
  if (d_.kind < 0 || d_.kind > 5) return;
  DrawCanvas* c = g_.Canvas();
  if (!c) return;
  SunPositionClass s = sun_;
  const bool dotted = sun_.month >= 6;
  float p[2], q[2];
  const bool circular = d_.kind <= 3;
  auto plot = [&](float out[2]) {
    if (circular) d_.PlotDirection(out, -s.azimuth, s.altitude, s.latitude);
    else d_.MapToChart(out, s.azimuth, std::max(s.altitude, 0.0f), s.latitude);
  };
  // The circular branch changes the marker size that belongs to the drawing, so the old value is
  // kept and put back at the end.
  const float keepMarker = g_.markerSize;
  if (circular) {
    d_.PlaceCircle(g_);
    g_.SetBrush(clWhite, bsClear);
    g_.SetPen(colours.cursor, dotted ? psDot : psSolid, 1);
    g_.SetRasterOp(R2_XORPEN);
    if (HasDaylight(s)) {
      // Kind 3 uses two-minute steps and the other circular kinds quarter hours.
      const float step = d_.kind == 3 ? 1.0f / 30.0f : 0.25f;
      s.SetHour(s.sunrise);
      plot(p);
      g_.MoveTo(p[0], p[1]);
      for (float t = std::trunc(sun_.sunrise) + step; t < sun_.sunset; t += step) {
        // Counting starts from the whole hour before sunrise, so the points fall on regular clock
        // times. With a sunrise at 6.4 and quarter-hour steps, 6.25 is passed over and 6.5 is the
        // first point used.
        if (t <= sun_.sunrise) continue;
        s.SetHour(t);
        plot(p);
        g_.LineTo(p[0], p[1]);
      }
      s.SetHour(sun_.sunset);
      plot(p);
      g_.LineTo(p[0], p[1]);
    }
    s.SetHour(sun_.hour);
    plot(p);
    // Ties the size of the marker to the circle, so that it grows and shrinks with the diagram.
    g_.markerSize = d_.radius / 100.0f;
    g_.SetPen(Selected(), psSolid, 1);
    g_.DrawArrowHead(p[0], p[1], d_.centreX, d_.centreY, 1.5f);
    g_.SetBrush(clYellow, bsSolid);
    g_.DrawCircleMarker(p[0], p[1], 0.15f, 0);
    g_.SetPen(clGray, psSolid, 1);
    // Altitude zero at the sun's own azimuth gives the point on the horizon below it; the grey
    // line joins the two.
    d_.PlotDirection(q, -s.azimuth, 0.0f, s.latitude);
    g_.DrawLine(q[0], q[1], p[0], p[1]);
    g_.SetPen(colours.cursor, psSolid, 1);
    g_.DrawSquareMarker(p[0], p[1], 0, 2.0f);
    // The normal drawing mode has to come back, or all later drawing would be combined with the
    // picture by XOR.
    g_.SetRasterOp(R2_COPYPEN);
  } else {
    g_.SetBrush(clYellow, bsSolid);
    g_.SetPen(Selected(), psSolid, 1);
    g_.SetRasterOp(R2_XORPEN);
    s.SetHour(sun_.hour);
    plot(p);
    g_.DrawCircleMarker(p[0], p[1], 4.0f, 0);
    g_.SetPen(colours.cursor, psSolid, 1);
    g_.DrawSquareMarker(p[0], p[1], 0, 2.0f);
    if (HasDaylight(s)) {
      g_.SetPen(Selected(), dotted ? psDot : psSolid, 1);
      s.SetHour(s.sunrise);
      plot(p);
      for (float t = RoundToStep(sun_.sunrise + 0.25f, 0.5f); t < sun_.sunset; t += 0.5f) {
        s.SetHour(t);
        plot(q);
        DrawChartLine(p[0], p[1], q[0], q[1]);
        p[0] = q[0], p[1] = q[1];
      }
      // The last piece, to the sunset point, is split at the chart's edge
      // as the others are: under the midnight sun the day ends just past
      // north, on the chart's other side.
      s.SetHour(sun_.sunset);
      plot(q);
      DrawChartLine(p[0], p[1], q[0], q[1]);
    }
    g_.SetRasterOp(R2_COPYPEN);
  }
  g_.markerSize = keepMarker;
}

// Moves the sun to the tested position that is nearest to a screen point. Shift keeps the hour and
// searches the days, alt keeps the day and searches its hours, and with neither both are searched.
// Returns 1 when the sun was set from the search and 0 when the kind has no plot or nothing was
// near enough.
int SunPathPainter::MoveSunToPoint(int px, int py, bool shift, bool alt) {
  if (d_.kind < 0 || d_.kind > 5) return 0;
  SunPositionClass s = sun_;
  const bool circular = d_.kind <= 3;
  if (circular) d_.PlaceCircle(g_);
  // Also the reach of the search: a candidate 1000 screen units or more away does not count as
  // found.
  float best = 1000.0f;
  bool found = false;
  int bestDay = sun_.dayOfYear;
  float bestHour = 0.0f;
  auto test = [&](int day, float t) {
    s.SetDayAndHour(day, t);
    float p[2], q[2];
    if (circular) d_.PlotDirection(p, -s.azimuth, s.altitude, s.latitude);
    else d_.MapToChart(p, s.azimuth, std::max(s.altitude, 0.0f), s.latitude);
    // Distances are compared on the screen, because plot units may be scaled differently across
    // and up, above all on the charts.
    g_.ToScreen(q, p[0], p[1]);
    const float dist = Distance2D(q[0], q[1], float(px), float(py));
    if (dist < best) best = dist, bestDay = day, bestHour = t, found = true;
  };
  if (shift) {
    for (int day = 1; day <= 364; ++day) test(day, sun_.hour);
  } else if (alt) {
    const int day = sun_.dayOfYear;
    s.SetDay(day);
    const float rise = s.sunrise, set = s.sunset;
    for (float t = RoundToStep(rise + 0.25f, 0.25f); t < set; t += 0.25f) test(day, t);
    // The day stays; without a candidate the hour is the search's first 0.
    sun_.SetDayAndHour(day, found ? bestHour : 0.0f);
    return 1;
  } else {
    // Tests 52 days, one a week, at half-hour steps in daylight; the result is therefore within a
    // few days and minutes of the point, not exact.
    for (int day = 1; day < 365; day += 7) {
      s.SetDay(day);
      const float rise = s.sunrise, set = s.sunset;
      for (float t = RoundToStep(rise + 0.25f, 0.5f); t < set; t += 0.5f) test(day, t);
    }
  }
  if (!found) {
    sun_.SetHour(sun_.hour);
    return 0;
  }
  sun_.SetDayAndHour(bestDay, bestHour);
  return 1;
}

// Chooses the text from three sources in order: the calculated sky grid if it belongs to the shown
// object, then the shading table, and last a hint on the dotted lines. Negative values are shown
// as positive numbers in square brackets, so -40 reads [40 %] with percent units.
void SunPathPainter::ShadingLine(QString& out) const {
  const int shown = shownObject;
  int v = 0;
  if ((d_.flags & kSunPathCalculated) && d_.gridObject == shown && shown >= 0 &&
      GetSkyShading(d_, sun_.azimuth, sun_.altitude, sun_.northAngle, &v)) {
    const char* what = d_.stressMode == 0 ? "Percentage Shading" : "Solar Stress";
    // The legend keeps its units as a format ("%%"); the text shows "%".
    const QString units = QString::fromLatin1(legend_.units).replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (v < 0) out = QString::asprintf("%s: [%d ", what, -v) + units + "]      ";
    else out = QString::asprintf("%s: %d ", what, v) + units + "      ";
    return;
  }
  if (d_.tableValid && model && tables && shown >= 0) {
    const int t = tables->GetShading(model->GetObjectShadingMask(shown), sun_.azimuth, sun_.altitude, sun_.northAngle);
    out = t < 0 ? QString::asprintf("Percentage Shading: [%d%%]      ", -t)
                : QString::asprintf("Percentage Shading: %d%%      ", t);
    return;
  }
  out = QStringLiteral("Dotted lines: July-December.");
}

// Writes the title and figures over the diagram. Font size and weight are kept at the start and
// put back at the end, as the canvas is shared with the other drawing code.
void SunPathPainter::DrawInfoBlock(int opaque) {
  DrawCanvas* c = g_.Canvas();
  if (!c) return;
  const int keepSize = c->font.pointSize;
  const bool keepBold = c->font.bold;
  const bool printing = g_.IsPrinting() != 0;
  g_.SetFontColour(printing ? clBlack : Default());
  // With an opaque background the new text wipes out the old text beneath it, which lets the block
  // be written again in place without a redraw of the diagram.
  if (opaque) {
    g_.SetBrush(colours.canvas, bsSolid);
    g_.SetBackgroundMode(BK_OPAQUE);
    g_.SetBackgroundColour(colours.canvas);
  } else {
    g_.SetBrush(colours.canvas, bsClear);
    g_.SetBackgroundMode(BK_TRANSPARENT);
  }
  g_.SetTextAlign(TA_LEFT | TA_TOP);
  float x = g_.GetTextWidth("X");
  float y = g_.GetTextHeight("X") / 2.0f - 5.0f;
  if (y < 0.0f) y = 0.0f;
  c->font.bold = true;
  c->font.pointSize = printing ? 10 : 12;
  const char* title = d_.kind >= 0 && d_.kind <= 5 ? SunPathKindTitle(d_.kind) : "Orthographic Projection  ";
  g_.DrawTextAt(x, y, QString::fromLatin1(title));
  y += g_.GetTextHeight("X");
  c->font.bold = false;
  c->font.pointSize = printing ? 7 : 8;
  x += 2.0f;
  // Line height and character width are measured after the small font is set, because the layout
  // below is counted in them.
  const float th = g_.GetTextHeight("X");
  const float xw = g_.GetTextWidth("X");
  // Works on x and y by reference: setting them between calls moves the lines that follow, and
  // each call goes one line down.
  auto line = [&](const QString& text) {
    g_.DrawTextAt(x, y, text);
    y += th;
  };
  line(DegreeText("Location: %0.1f@, ", sun_.latitude * kDeg) + DegreeText("%0.1f@     ", sun_.longitude * kDeg));
  if (shownObject >= 0)
    line(QString::asprintf("Obj %d Orientation: ", shownObject) + DegreeText("%0.1f@, ", shownAzimuth) +
         DegreeText("%0.1f@     ", shownAltitude));
  const float hsa = sun_.GetHorizontalShadowAngle(d_.orientation);
  // The vertical shadow angle is worked out from the horizontal one, so the order of these two
  // lines matters.
  const float vsa = sun_.GetVerticalShadowAngle(d_.tiltOffset, hsa);
  const bool circular = d_.kind >= 0 && d_.kind <= 3;
  if (d_.highlight == 1) {
    QString shading;
    ShadingLine(shading);
    SunPositionClass s = sun_;
    const QString time = QString::asprintf("%-8s", s.GetTimeText(sun_.hour, 0));
    const QString date = QString::fromLatin1(s.GetDateText(sun_.dayOfYear, 0, 0, 0));
    if (circular) {
      line(DegreeText("Sun Position: %0.1f@, ", sun_.azimuth * kDeg) + DegreeText("%0.1f@     ", sun_.altitude * kDeg));
      line(DegreeText("HSA: %0.1f@   ", hsa * kDeg));
      line(DegreeText("VSA: %0.1f@   ", vsa * kDeg));
      // Starts three and a half lines above the bottom edge, which leaves room for the three lines
      // below.
      y = float(g_.height) - 3.5f * th;
      line("Time: " + time + "    ");
      line("Date: " + date + QString::asprintf(" (%d)        ", sun_.dayOfYear));
      line(shading);
    } else {
      // Twenty widths of "X" from the right edge, moved left as far as the
      // longest date of the year needs to fit. The place does not follow
      // the date shown: while the sun is dragged the block is drawn over
      // itself, and only lines that start where the last ones started have
      // their trailing blanks cover what a longer line left there.
      const QString when = "Date/Time: " + time.trimmed() + ", " + date;
      float widest = 0.0f;
      for (int day = 1; day <= 365; ++day)
        widest = std::max(widest, g_.GetTextWidth("Date/Time: 00:00, " + QString::fromLatin1(s.GetDateText(day, 0, 0, 0))));
      // The smaller value wins: with a width of 800, an X of 8 and a longest date of 170, the
      // choice is between 640 and 622, and the text starts at 622.
      x = std::min(float(g_.width) - 20.0f * xw, float(g_.width) - widest - xw);
      y = th / 2.0f + 2.0f;
      line(when + QString(13, QChar(' ')));
      line(shading);
      line(DegreeText("HSA: %0.1f@, ", hsa * kDeg) + DegreeText("VSA: %0.1f@     ", vsa * kDeg));
    }
  }
  if (d_.stressMode == 0 && (d_.weightedVisible >= 0.0f || d_.unweightedVisible >= 0.0f)) {
    if (circular) {
      // Under highlight 1 the bottom left corner already holds the time and date, so the
      // percentages go to the right. On the charts the date has the top right, and they move to
      // the middle instead.
      x = d_.highlight == 1 ? float(g_.width) - 18.0f * xw : xw;
      y = float(g_.height) - 3.5f * th;
    } else {
      x = d_.highlight == 1 ? (float(g_.width) - 9.0f * xw) / 2.0f : float(g_.width) - 18.0f * xw;
      y = th / 2.0f + 2.0f;
    }
    // A missing value still takes up a blank line, so the two figures below keep their places.
    line(d_.verticalSkyComponent >= 0.0f ? QString::asprintf("BRE VSC: %0.1f%%", double(d_.verticalSkyComponent))
                                         : QString());
    if (d_.weightedVisible >= 0.0f) line(QString::asprintf("Daylight Factor: %0.1f%%", double(d_.weightedVisible)));
    if (d_.unweightedVisible >= 0.0f) line(QString::asprintf("Sky Factor: %0.1f%%", double(d_.unweightedVisible)));
  }
  c->font.pointSize = keepSize;
  c->font.bold = keepBold;
  g_.SetBackgroundMode(BK_TRANSPARENT);
}

// Draws a flat table of 9 altitude rows by 36 columns stored row after row; row 2, column 5 is
// cell 77. Without a table nothing is drawn.
void SunPathPainter::DrawShadingTable(const std::int8_t* cells) {
  if (!cells) return;
  std::int32_t grid[9][36];
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 36; ++j) grid[i][j] = cells[i * 36 + j];
  // The table is a 9 x 36 sky grid: drawn by the same code.
  SunPathDiagram t = d_;
  t.rows = 9;
  t.columns = 36;
  t.stressMode = 0;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 36; ++j) t.skyGrid[i][j] = grid[i][j];
  SunPathPainter other(t, g_, sun_, legend_);
  // The constructor does not take the colours, so they have to be handed over before the second
  // painter draws.
  other.colours = colours;
  other.DrawSkyGrid();
}

void SunPathPainter::SetUpSkyGridLegend() {
  const bool printing = g_.IsPrinting() != 0;
  if (!printing && legend_.isSet) return;  // a range once shown (or customised) stays
  if (d_.stressMode != 0) {
    legend_.SetUnits("(Watts)");
    legend_.SetRange(0.0f, d_.stressMaximum, 25.0f, 10);
    legend_.greyMode = 0;
  } else {
    legend_.SetUnits("(%)");
    legend_.SetRange(0.0f, 100.0f, 10.0f, 10);
    // On a background that calls for text other than black the grey scale is set to 1, otherwise
    // to -1. Paper counts as white whatever the canvas colour is.
    legend_.greyMode = GetContrastColour(printing ? clWhite : colours.canvas, printing) != clBlack ? 1 : -1;
  }
}

void SunPathPainter::DrawSkyGrid() {
  DrawCanvas* c = g_.Canvas();
  if (!c) return;
  const bool printing = g_.IsPrinting() != 0;
  const int keepSize = c->font.pointSize;
  c->font.pointSize = 7;
  // Cells are filled without outlines, so neighbours touch and no grid lines compete with the
  // values.
  g_.SetPen(clBlack, psClear, 1);
  g_.SetTextAlign(TA_LEFT | TA_TOP);
  g_.SetFontColour(clBlack);
  g_.SetBackgroundMode(BK_TRANSPARENT);
  // Has to come before the first cell, as the cell colours are looked up in the legend's range.
  SetUpSkyGridLegend();
  const int rows = std::clamp(int(d_.rows), 1, kSkyGridRows);
  const int columns = std::clamp(int(d_.columns), 1, kSkyGridColumns);
  const float h = 90.0f / float(rows), w = 360.0f / float(columns);
  const float north = sun_.northAngle;
  const bool values = (d_.flags & kSunPathPercentages) != 0;
  auto valueText = [](int v) { return v < 0 ? QString::asprintf("[%d]", -v) : QString::number(v); };
  // Fills the polygon that the caller has just put into the shared TheScreenPolygon, and returns
  // the colour so that readable text can be chosen for it. Colour follows the size of the value,
  // so -40 and 40 look the same.
  auto fillCell = [&](int v) {
    const TColor colour = legend_.GetValueColour(float(std::abs(v)));
    g_.SetBrush(colour, bsSolid);
    TheScreenPolygon.Draw(c);
    return colour;
  };
  if (d_.kind <= 3) {
    d_.PlaceCircle(g_);
    const float cx = d_.centreX, cy = d_.centreY;
    // The uppermost sixth of the rows gets no text, because the cells become narrow towards the
    // centre: 9 rows label 8, and 18 label 15. Below 6 rows all are labelled.
    const int textRows = rows - rows / 6;
    for (int i = 0; i < rows; ++i) {
      const float ro = d_.GetRadius(float(i) * h * kRadiansPerDegreeF), ri = d_.GetRadius(float(i + 1) * h * kRadiansPerDegreeF);
      for (int j = 0; j < columns; ++j) {
        const float g = north + kHalfPiF + float(j) * 2.0f * kPiF / float(columns);
        const float half = kPiF / float(columns);
        // Each arc gets an extra point halfway along, so that a wide cell follows the circle
        // better than a plain four-sided one. Entries 0, 1, 3 and 4 are the true corners, and the
        // text is centred on their mean.
        const float pts[6][2] = {{ri, g}, {ro, g}, {ro, g + half}, {ro, g + 2 * half}, {ri, g + 2 * half}, {ri, g + half}};
        TheScreenPolygon.Reserve(7);
        float px[6][2];
        for (int k = 0; k < 6; ++k) {
          g_.ToScreen(px[k], cx + pts[k][0] * std::cos(pts[k][1]), cy + pts[k][0] * std::sin(pts[k][1]));
          TheScreenPolygon.AddPoint(px[k][0], px[k][1]);
        }
        const int v = d_.skyGrid[i][j];
        const TColor colour = fillCell(v);
        if (values && i < textRows) {
          const float mx = (px[0][0] + px[1][0] + px[3][0] + px[4][0]) / 4.0f;
          const float my = (px[0][1] + px[1][1] + px[3][1] + px[4][1]) / 4.0f;
          const QString text = valueText(v);
          g_.SetFontColour(GetContrastColour(colour, printing));
          g_.DrawTextAt(mx - g_.GetTextWidth(text) / 2.0f, my - g_.GetTextHeight(text) / 2.0f, text);
        }
      }
    }
    legend_.DrawOnSunPath(g_, 0);
  } else {
    for (int i = 0; i < rows; ++i) {
      const float y0 = d_.kind == 5 ? 90.0f * (1.0f - std::cos(float(i) * h * kRadiansPerDegreeF)) : float(i) * h;
      const float y1 = d_.kind == 5 ? 90.0f * (1.0f - std::cos(float(i + 1) * h * kRadiansPerDegreeF)) : y0 + h;
      for (int j = 0; j < columns; ++j) {
        float p[2];
        // Grid columns run anticlockwise but bearings clockwise, so the order is reversed. With 36
        // columns and no north turn, column 0 has its left edge at bearing 350 and column 35 at 0.
        d_.MapToChart(p, (-north * kDeg + float(columns - 1 - j) * w) * kRadiansPerDegreeF, float(i) * h * kRadiansPerDegreeF, sun_.latitude);
        float x = p[0];
        // A cell that starts at the right edge would lie outside the chart, so it is moved a full
        // turn to the left: on a chart ending at 180, a start at 180 becomes -180.
        if (x >= 0.99f * g_.dataMax.x) x -= 360.0f;
        const float corners[4][2] = {{x, y0}, {x + w, y0}, {x + w, y1}, {x, y1}};
        TheScreenPolygon.Reserve(7);
        for (auto& k : corners) {
          float s[2];
          g_.ToScreen(s, k[0], k[1]);
          TheScreenPolygon.AddPoint(s[0], s[1]);
        }
        const int v = d_.skyGrid[i][j];
        const TColor colour = fillCell(v);
        if (values) {
          g_.SetFontColour(GetContrastColour(colour, printing));
          g_.DrawLabel(x + w / 2.0f, y0 + 0.4f * h, valueText(v), 6, 6, 0, 0);
        }
      }
    }
    legend_.DrawOnSunPath(g_, 1);
  }
  // Printing sets the legend up for paper, in range and grey scale, so it is marked invalid once
  // the grid is done.
  if (printing) legend_.Invalidate();
  c->font.pointSize = keepSize;
}

// Writes one of two tables: shading coefficients by month when they are asked for and a grid has
// been calculated, otherwise the solar data of one day. The y axis points up, so each line lowers
// y.
void SunPathPainter::DrawTables() {
  DrawCanvas* c = g_.Canvas();
  if (!c) return;
  const int keepSize = c->font.pointSize;
  const bool keepBold = c->font.bold;
  const TColor ink = Default();
  g_.SetPen(ink, psSolid, 1);
  g_.SetFontColour(ink);
  g_.SetBackgroundMode(BK_TRANSPARENT);
  g_.SetTextAlign(TA_LEFT | TA_TOP);
  const bool coefficients = (d_.flags & kSunPathCoefficients) && (d_.flags & kSunPathCalculated);
  float y = g_.dataMax.y;
  c->font.bold = true;
  c->font.pointSize = 14;
  g_.DrawLabel(1.0f, y, coefficients ? QStringLiteral("Effective Shading Coefficients")
                                     : QStringLiteral("Tabulated Daily Solar Data"), 0, -1, 0, 0);
  y -= 1.25f * g_.ScaledTextHeight("X");
  const float top = y;
  c->font.bold = false;
  // The font follows the width of the drawing, so that the columns, placed at fixed shares of that
  // width, do not run into each other. The line height is measured after this.
  c->font.pointSize = g_.width < 351 ? 7 : (g_.width <= 500 ? 8 : (g_.width <= 750 ? 9 : 10));
  const float th = g_.ScaledTextHeight("X");
  auto text = [&](float x, float yy, const QString& s, int align) { g_.DrawLabel(x, yy, s, align, -1, 0, 0); };
  auto left = [&](const QString& s) {
    text(1.0f, y, s, 0);
    y -= th;
  };
  const float meridian = sun_.meridian * kDeg;
  left(DegreeText("Latitude: %0.1f@", sun_.latitude * kDeg));
  left(DegreeText("Longitude: %0.1f@", sun_.longitude * kDeg));
  // Fifteen degrees of meridian make one hour: 105 gives [+7.0hrs]. A negative value brings its
  // own minus sign, so a plus is added for positive ones alone.
  left(meridian > 0.0f ? DegreeText("Timezone: %0.1f@", meridian) + QString::asprintf(" [+%0.1fhrs]", double(meridian / 15.0f))
                       : DegreeText("Timezone: %0.1f@", meridian) + QString::asprintf(" [%0.1fhrs]", double(meridian / 15.0f)));
  left(DegreeText("Orientation: %0.1f@", d_.orientation * kDeg));
  if (coefficients) {
    const ShadingCoefficients k = CalcShadingCoefficients(sun_, d_);
    // Leaves one empty line under the four lines of the left column.
    y = top - 5.0f * th;
    text(1.0f, y, "Month", 0);
    text(32.0f, y, "Avg.SC", 6);
    text(48.0f, y, "Max.SC", 6);
    text(64.0f, y, "Min.SC", 6);
    y -= 1.5f * th;
    g_.DrawLine(0.0f, y + 0.25f * th, 72.0f, y + 0.25f * th);
    g_.SetFontColour(Grid());
    // A month without a counted value is shown as [Behind]. The season and annual rows pass true
    // and print their figures even when the count is zero.
    auto row = [&](const char* name, const ShadingStatistics& st, bool always) {
      text(1.0f, y, QString::fromLatin1(name), 0);
      if (st.count > 0 || always) {
        text(32.0f, y, QString::fromStdString(CoefficientText(st.mean)), 6);
        text(48.0f, y, QString::fromStdString(CoefficientText(st.maximum)), 6);
        text(64.0f, y, QString::fromStdString(CoefficientText(st.minimum)), 6);
      } else {
        text(32.0f, y, "[Behind]", 6);
        text(48.0f, y, "--", 6);
        text(64.0f, y, "--", 6);
      }
      y -= th;
    };
    for (int m = 0; m < 12; ++m) row(GetMonthName(m), k.months[m], false);
    y -= 0.5f * th;
    g_.DrawLine(0.0f, y + 0.25f * th, 72.0f, y + 0.25f * th);
    g_.SetFontColour(ink);
    row(k.firstSeasonName, k.firstSeason, true);
    row(k.secondSeasonName, k.secondSeason, true);
    row("Annual", k.annual, true);
  } else {
    const int object = shownObject;
    // The grid describes the object it was calculated for, so its shading goes into the table only
    // while that same object is shown.
    const bool gridApplies = (d_.flags & kSunPathCalculated) && d_.gridObject == object && object >= 0;
    const DailySolarTable t = CalcDailySolarTable(sun_, d_, gridApplies);
    SunPositionClass s = sun_;
    left("Date: " + QString::fromLatin1(s.GetDateText(t.dayOfYear, 0, 0, 0)));
    left(QString::asprintf("Julian Date: %d", t.dayOfYear));
    left("Sunrise: " + QString::fromLatin1(s.GetTimeText(t.sunrise, 0)));
    left("Sunset: " + QString::fromLatin1(s.GetTimeText(t.sunset, 0)));
    float yr = top;
    text(64.0f, yr, QString::asprintf("Local Correction: %0.1f mins", double(t.localCorrection * 60.0f)), 0);
    yr -= th;
    text(64.0f, yr, QString::asprintf("Equation of Time: %0.1f mins", double(t.equationOfTime * 60.0f)), 0);
    yr -= th;
    text(64.0f, yr, DegreeText("Declination: %0.1f@", t.declination * kDeg), 0);
    // The header goes below the longer left column (eight lines).
    y = top - 9.0f * th;
    text(1.0f, y, "Local", 0);
    text(17.0f, y, "(Solar)", 6);
    text(32.0f, y, "Aziumuth", 6);
    text(48.0f, y, "Altitude", 6);
    text(64.0f, y, "HSA ", 6);
    text(80.0f, y, "VSA ", 6);
    text(95.0f, y, d_.stressMode != 0 ? "Stress " : "Shading ", 6);
    y -= 1.5f * th;
    g_.DrawLine(0.0f, y + 0.25f * th, 100.0f, y + 0.25f * th);
    g_.SetFontColour(Grid());
    // Converted once ahead of the rows: the legend keeps its units as a format with a doubled
    // percent sign, while the cells need plain text.
    const std::string units =
        QString::fromLatin1(legend_.units).replace(QStringLiteral("%%"), QStringLiteral("%")).toStdString();
    for (const SolarTableRow& r : t.rows) {
      // Rows more than ten lines below the bottom of the drawing cannot be seen, so the loop ends
      // there.
      if (y < g_.dataMin.y - 10.0f * th) break;
      text(1.0f, y, QString::fromLatin1(s.GetTimeText(r.clockHour, 0)), 0);
      text(17.0f, y, "(" + QString::fromLatin1(s.GetTimeText(r.solarHour, 0)) + ")", 6);
      text(32.0f, y, DegreeText("%0.1f@", r.azimuth * kDeg), 6);
      text(48.0f, y, DegreeText("%0.1f@", r.altitude * kDeg), 6);
      text(64.0f, y, DegreeText("%0.1f@", r.horizontalShadowAngle * kDeg), 6);
      text(80.0f, y, DegreeText("%0.1f@", r.verticalShadowAngle * kDeg), 6);
      text(95.0f, y, QString::fromLatin1(ShadingCellText(r, units).c_str()), 6);
      y -= th;
    }
  }
  c->font.pointSize = keepSize;
  c->font.bold = keepBold;
}
