/*
 * Draws the sun's paths over the model and turns a mouse ray back into a date or hour; the rest
 * spreads the diagram's sky data over the same dome. Everything is placed from one centre on the
 * ground and one radius, both taken from the camera, so the parts line up. Sun positions come from
 * stepping a private copy of the site through days and hours, which leaves the caller's date and
 * time alone; Pick alone writes to the site. The sky data is first worked out as plain lists of
 * points or cells, then drawn.
 */
#include "opengl/gl_sun_paths.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>

#include "analysis/grid/legend.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "common/angles.h"
#include "common/geometry.h"
#include "common/sun_position.h"
#include "opengl/draw_gl.h"

namespace {

constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr float kFullCircle = 6.3146f;  // a little past 2 pi, so the circle closes

void Line(DrawGLClass& gl, const Vector3D& a, const Vector3D& b) { gl.DrawLine(a.x, a.y, a.z, b.x, b.y, b.z); }

void Dotted(bool on) {
  if (on) {
    glLineStipple(2, 0xAAAA);
    glEnable(GL_LINE_STIPPLE);
  } else {
    glDisable(GL_LINE_STIPPLE);
  }
}

// (x, y) turned about the centre by the angle.
Vector3D Turned(const Vector3D& p, const Vector3D& centre, float angle) {
  // A positive angle turns counterclockwise seen from above: (1, 0) about the origin by 90 degrees
  // goes to (0, 1).
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  return {float(centre.x + dx * c - dy * s), float(centre.y + dx * s + dy * c), p.z};
}

}  // namespace

float SunPathRadius(const GLCamera& camera) {
  // A diagonal of 5000 gives a radius of 3000. An empty or broken extent (zero, infinite or not a
  // number) falls back to 1000, so later code can rely on a positive finite radius.
  const float r = 0.6f * camera.Diagonal();
  return std::isfinite(r) && r > 0.0f ? r : 1000.0f;
}

Vector3D SunPathCentre(const GLCamera& camera) {
  Vector3D o = camera.GetModelCentre();
  o.z = 0.0f;
  return o;
}

std::vector<Vector3D> SunPathHullPoints(const GLCamera& camera) {
  const Vector3D o = SunPathCentre(camera);
  const float r = SunPathRadius(camera);
  std::vector<Vector3D> points;
  // Rings every 15 degrees of altitude, 10 degrees apart round each, and
  // the zenith: the widest of them is within a few per cent of the dome's.
  for (int altitude = 0; altitude < 90; altitude += 15) {
    // Six rings of 36 points at altitudes 0 to 75, and the zenith added below, make 217 points.
    const double a = altitude * kPi / 180.0;
    for (int azimuth = 0; azimuth < 360; azimuth += 10) {
      const double z = azimuth * kPi / 180.0;
      points.push_back({float(o.x + r * std::cos(a) * std::cos(z)), float(o.y + r * std::cos(a) * std::sin(z)),
                        float(o.z + r * std::sin(a))});
    }
  }
  points.push_back({o.x, o.y, o.z + r});
  return points;
}

float GLSunPaths::Radius() const { return SunPathRadius(gl_); }

Vector3D GLSunPaths::Centre() const { return SunPathCentre(gl_); }

Vector3D GLSunPaths::SunPoint(SunPositionClass& s) const {
  const Vector3D o = Centre();
  Vector3D p;
  s.PointTowardsSun(&p, o.x, o.y, o.z, Radius());
  return p;
}

std::vector<float> GLSunPaths::PathHours(float sunrise, float sunset) {
  std::vector<float> hours;
  if (!(std::isfinite(sunrise) && std::isfinite(sunset))) return hours;
  // Sunset itself is left out; DrawDaily adds both end points of the path. Quarter hours are exact
  // in binary, so the repeated addition does not drift, and the cap of 100 bounds the list even
  // for an absurd sunset.
  for (float h = RoundToStep(sunrise + 0.25f, 0.25f); h < sunset && hours.size() < 100; h += 0.25f) hours.push_back(h);
  return hours;
}

void GLSunPaths::Draw(const SunPositionClass& site, bool sunPathData) {
  const bool daily = gl_.HasDisplayFlag(kGLDailySunPath) != 0, annual = gl_.HasDisplayFlag(kGLAnnualSunPath) != 0;
  if (daily) DrawDaily(site);
  if (annual) DrawAnnual(site);
  if (daily || annual || sunPathData) DrawFrame(site);
}

void GLSunPaths::DrawFrame(const SunPositionClass& site) {
  const float r = Radius();
  const Vector3D o = Centre();
  // Bearings run clockwise while Turned runs counterclockwise, hence the minus sign. A north angle
  // of 90 degrees points the arrow along +x, which agrees with SkyPoint.
  const float turn = -site.northAngle;
  glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
  Line(gl_, Turned({o.x + r, o.y, 0.0f}, o, turn), Turned({o.x - r, o.y, 0.0f}, o, turn));
  const Vector3D a = Turned({o.x, o.y - r, 0.0f}, o, turn), b = Turned({o.x, o.y + 1.15f * r, 0.0f}, o, turn);
  gl_.DrawArrow(a.x, a.y, a.z, b.x, b.y, b.z, 2.0f);
  Vector3D inner0{o.x + r, o.y, 0.0f}, outer0{o.x + 1.01f * r, o.y, 0.0f};
  // Steps of 10 degrees. The 36th step lands at about 6.2832 and must still pass the test to close
  // the rings; the next, near 6.458, does not. The first step draws lines of no length, as its
  // points equal the starting ones.
  for (float angle = 0.0f; angle <= kFullCircle; angle += 0.17453292f) {
    const Vector3D inner{o.x + r * std::cos(angle), o.y + r * std::sin(angle), 0.0f};
    const Vector3D outer{o.x + 1.01f * r * std::cos(angle), o.y + 1.01f * r * std::sin(angle), 0.0f};
    Line(gl_, inner0, inner);
    Line(gl_, outer0, outer);
    Line(gl_, inner, outer);
    inner0 = inner;
    outer0 = outer;
  }
}

void GLSunPaths::DrawDaily(const SunPositionClass& site) {
  const bool shift = shiftHeld && shiftHeld();
  // Without shift a path mode above 1 drops back to 1 on the next drawing, which also returns Pick
  // from choosing days to choosing hours.
  if (!shift && pathMode > 1) pathMode = 1;
  if (shift || pathMode > 1) DrawAnalemma(site);
  SunPositionClass s = site;
  const float hour = s.hour;
  s.SetHour(s.sunrise);
  Vector3D p = SunPoint(s);
  // The alignment belongs to the renderer and is shared with its other text, so it is put back at
  // the end.
  const int alignment = gl_.textAlignment;
  gl_.textAlignment = kGLAlignRaised | kGLAlignCentre | kGLAlignRight;  // 14: raised, centred
  Dotted(true);
  glColor4f(0.5f, 0.5f, 0.0f, 1.0f);
  // The view's azimuth is in radians and the label angle in degrees: an azimuth of 0 gives 90, so
  // the labels turn with the view.
  const float labelAngle = gl_.view.azimuth / 0.017453292f + 90.0f;
  const float labelSize = gl_.view.textSize * 3.5f;
  for (float h : PathHours(s.sunrise, s.sunset)) {
    s.SetHour(h);
    const Vector3D q = SunPoint(s);
    Line(gl_, p, q);
    // The same leg dropped to the ground, tracing the path in plan.
    Line(gl_, {p.x, p.y, 0.0f}, {q.x, q.y, 0.0f});
    // On quarter-hour steps this lets through whole hours alone: 9.0 is labelled and gets a drop
    // line, while 9.25 is 0.25 away and does not.
    if (std::fabs(h - std::round(h)) < 0.1f) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", int(std::lround(h)));
      gl_.DrawOutlineText(q.x, q.y, q.z, text, labelAngle, labelSize);
      Line(gl_, q, {q.x, q.y, 0.0f});
    }
    p = q;
  }
  // Sunset rarely falls on a quarter hour, so the last leg is drawn separately.
  s.SetHour(s.sunset);
  Line(gl_, p, SunPoint(s));
  Dotted(false);
  // The sun of the current hour.
  s.SetHour(hour);
  const Vector3D sunPoint = SunPoint(s), o = Centre();
  gl_.DrawArrow(sunPoint.x, sunPoint.y, sunPoint.z, o.x, o.y, o.z, 1.5f);
  glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
  gl_.DrawSphere(sunPoint.x, sunPoint.y, sunPoint.z, 0.025f * Radius(), 8, 8);
  gl_.textAlignment = alignment;
}

void GLSunPaths::DrawAnalemma(const SunPositionClass& site) {
  SunPositionClass s = site;
  const float hour = site.hour;
  glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
  s.SetDayAndHour(1, hour);
  const Vector3D first = SunPoint(s);
  Vector3D p = first;
  // The weekly steps run 8, 15 and so on to 365, and the closing line then joins day 365 to day 1.
  // Dots begin with the leg from day 176 to day 183, which tells the two halves of the year apart.
  for (int day = 8; day < 366; day += 7) {
    s.SetDayAndHour(day, hour);
    const Vector3D q = SunPoint(s);
    Dotted(day > 182);
    Line(gl_, p, q);
    p = q;
  }
  Line(gl_, p, first);
  Dotted(false);
}

void GLSunPaths::DrawAnnual(const SunPositionClass& site) {
  SunPositionClass s = site;
  // One slot for each whole hour 0 to 24, holding the latest point drawn for that hour. A slot is
  // marked as seen once the sun has been up at that hour, so no line starts from an unset point.
  Vector3D hourPoints[25];
  bool seen[25] = {};
  glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
  Dotted(false);
  // The hour points of one day: the path (when asked) and the hour lines
  // from the points of the day before.
  auto day = [&](int dayOfYear, bool path, bool firstMonth) {
    // The day is set before sunrise is read, so that the path starts from this day's own sunrise.
    s.SetDay(dayOfYear);
    s.SetHour(s.sunrise);
    Vector3D p = SunPoint(s);
    // Starts at the first whole hour after sunrise: 6.2 becomes round(6.7) = 7, and exactly 6.0
    // also gives 7, because the path already starts at the sunrise point.
    for (float h = std::round(s.sunrise + 0.5f); h < s.sunset && h <= 24.0f; h += 1.0f) {
      s.SetHour(h);
      const Vector3D q = SunPoint(s);
      if (path) Line(gl_, p, q);
      const int k = int(h);
      if (k >= 0 && k <= 24) {
        if (!firstMonth && seen[k]) Line(gl_, hourPoints[k], q);
        hourPoints[k] = q;
        seen[k] = true;
      }
      p = q;
    }
    if (path) {
      s.SetHour(s.sunset);
      Line(gl_, p, SunPoint(s));
    }
  };
  int first = 1;
  for (int month = 0; month < 12; ++month) {
    Dotted(month >= 6);
    day(first, true, month == 0);
    // Each month adds its 1st, 11th and 21st day, and the two later ones only carry the hour lines
    // on. January gives days 1, 11 and 21, December 335, 345 and 355.
    if (first + 10 <= 365) day(first + 10, false, false);
    if (first + 20 <= 365) day(first + 20, false, false);
    first += kMonthLength[month];
  }
  Dotted(false);
}

int GLSunPaths::Pick(SunPositionClass& site, const Vector3D& rayStart, const Vector3D& rayEnd, int mode) {
  SunPositionClass s = site;
  // The reach is the greatest distance from the ray that still counts, and it shrinks to each
  // better match, so the nearest point wins and the earlier one on a tie. Mode -2 needs a close
  // hit of 5 text sizes; other modes allow 1000, so that the sun follows a ray passing well away
  // from it.
  float reach = gl_.view.textSize * (mode == -2 ? 5.0f : 1000.0f);
  const bool days = (shiftHeld && shiftHeld()) || pathMode > 1;
  int bestDay = -1;
  float bestHour = -1.0f;
  if (days) {
    // Days 1, 8 and so on to 365 are the points DrawAnalemma joins, so a pick lands on the drawn
    // curve.
    for (int day = 1; day <= 365; day += 7) {
      s.SetDayAndHour(day, site.hour);
      const float d = DistancePointToSegment3D(SunPoint(s), rayStart, rayEnd);
      if (d < reach) {
        reach = d;
        bestDay = day;
      }
    }
  } else {
    for (float h = RoundToStep(s.sunrise + 0.125f, 0.25f); h < s.sunset; h += 0.25f) {
      s.SetHour(h);
      const float d = DistancePointToSegment3D(SunPoint(s), rayStart, rayEnd);
      if (d < reach) {
        reach = d;
        bestHour = h;
      }
    }
  }
  // Mode -2 reports a hit even on the current day or hour; other modes return 0 when nothing would
  // change, which spares the caller a needless update. The result is 2 for a new day and 1 for a
  // new hour.
  if (bestDay >= 1 && (mode == -2 || bestDay != site.dayOfYear)) {
    site.SetDay(bestDay);
    return 2;
  }
  if (bestHour >= 0.0f && (mode == -2 || std::fabs(bestHour - site.hour) > 1e-4f)) {
    site.SetHour(bestHour);
    return 1;
  }
  return 0;
}

// --- The sun-path diagram's sky data.

int32_t SkyPatchColour(int flags) {
  if (flags & kSunPathPointsA) return 0xFF00FF;
  if (flags & kSunPathPointsB) return 0x00FF00;
  if (flags & kSunPathPointsC) return 0xFFFF00;
  // A negative value tells DrawSkyPatches that no point set is chosen.
  return -1;
}

std::vector<GLSkyPoint> SkyPatchPoints(int flags, unsigned seed) {
  std::vector<GLSkyPoint> points;
  // The sets are tested in the same order as in SkyPatchColour, so colour and spacing belong to
  // the same set when several flags are on.
  float (*width)(float) = (flags & kSunPathPointsA)   ? GetSkyPatchStepA
                          : (flags & kSunPathPointsB) ? GetSkyPatchStepB
                          : (flags & kSunPathPointsC) ? GetSkyPatchStepC
                                                      : nullptr;
  if (!width) return points;
  std::minstd_rand random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float band = 10.0f * kRadiansPerDegreeF;
  // Band centres lie at 5, 15 and so on to 85 degrees; the next would be 95, past the zenith.
  for (float altitude = 0.08726646f; altitude < float(0.5 * kPi); altitude += band) {
    const float w = width(altitude);
    if (!(w > 1e-4f) || !std::isfinite(w)) continue;  // a zero width would never end the band
    // Points start half a width in, at the middle of their cells. A width of 30 degrees gives 15,
    // 45 and so on to 345, twelve points in all.
    for (float azimuth = 0.5f * w; azimuth < 6.3146f; azimuth += w) {
      // One random number shifts both angles by at most a fifth of the cell, so a point stays
      // inside its own cell, whose edge is half a cell away.
      const float g = unit(random) * 0.4f - 0.2f;
      points.push_back({azimuth + g * w, altitude + g * band});
    }
  }
  return points;
}

std::vector<GLSkyDomeCell> SkyDomeCells(const SunPathDiagram& d, float maximum) {
  std::vector<GLSkyDomeCell> cells;
  const int bands = std::clamp(int(d.rows), 0, kSkyGridRows);
  const int sectors = std::clamp(int(d.columns), 0, kSkyGridColumns);
  // A maximum that is zero, negative or not finite yields no cells, which also keeps the division
  // below valid.
  if (bands == 0 || sectors == 0 || !(maximum > 0.0f) || !std::isfinite(maximum)) return cells;
  for (int i = 0; i < bands; ++i)
    for (int j = 1; j <= sectors; ++j) {
      // The last sector wraps round to column 0. With 36 sectors, cell 1 spans 90 to 100 degrees
      // and reads column 1, while cell 36 spans 440 to 450 and reads column 0.
      const float v = float(d.skyGrid[i][j == sectors ? 0 : j]);
      const int alpha = int(v / maximum * 255.0f);
      // Values below about a fifteenth of the maximum are left out. A quarter of the maximum gives
      // alpha 63, and from about half upwards it is held at 128, so the model stays visible
      // through the dome.
      if (alpha <= 16) continue;
      GLSkyDomeCell c;
      c.altitude0 = float(i) * 90.0f / float(bands);
      c.altitude1 = float(i + 1) * 90.0f / float(bands);
      c.azimuth0 = 90.0f + float(j - 1) * 360.0f / float(sectors);
      c.azimuth1 = 90.0f + float(j) * 360.0f / float(sectors);
      c.value = v;
      c.alpha = std::min(alpha, 128);
      cells.push_back(c);
    }
  return cells;
}

Vector3D SkyDomeDirection(float azimuthDegrees, float altitudeDegrees) {
  const float a = azimuthDegrees * kRadiansPerDegreeF, h = altitudeDegrees * kRadiansPerDegreeF;
  // Counterclockwise from +x, unlike SkyPoint: azimuth 90 at altitude 0 gives (0, 1, 0). The
  // result has unit length, so it serves as a normal as well.
  return {std::cos(a) * std::cos(h), std::sin(a) * std::cos(h), std::sin(h)};
}

Vector3D GLSunPaths::SkyPoint(const SunPositionClass& site, float azimuth, float altitude) const {
  const Vector3D o = Centre();
  const float r = Radius();
  // The azimuth is a bearing in radians, clockwise from north: with a north angle of 0, a quarter
  // turn points along +x.
  const float a = azimuth + site.northAngle;
  return {o.x + r * std::sin(a) * std::cos(altitude), o.y + r * std::cos(a) * std::cos(altitude),
          o.z + r * std::sin(altitude)};
}

int GLSunPaths::DrawSkyPatches(const SunPositionClass& site, const SunPathDiagram& diagram, bool (*escape)()) {
  const int32_t colour = SkyPatchColour(diagram.flags);
  if (colour < 0) return 1;
  // The same scatter every frame unless the diagram asks for a new one.
  static unsigned frame = 1;
  const unsigned seed = (diagram.flags & kSunPathExactPoints) ? ++frame : 35242u;
  // Lighting would tint the plain point colour, so it goes off here and comes back only if it was
  // on.
  const GLboolean lit = glIsEnabled(GL_LIGHTING);
  glDisable(GL_LIGHTING);
  gl_.SetGLColor(colour, 1.0f);
  const float r = 0.01f * Radius();
  for (const GLSkyPoint& p : SkyPatchPoints(diagram.flags, seed)) {
    const Vector3D q = SkyPoint(site, p.azimuth, p.altitude);
    gl_.DrawSphere(q.x, q.y, q.z, r, 4, 4);
  }
  if (lit) glEnable(GL_LIGHTING);
  // Asked once, after the points are drawn: a stop does not cut this set short but is passed on as
  // 0.
  return escape && escape() ? 0 : 1;
}

void GLSunPaths::DrawSkyValueDome(const SunPositionClass& /*site*/, const SunPathDiagram& diagram,
                                  const SimpleLegendClass& legend) {
  float maximum = legend.maximum;
  // Without a usable legend maximum the largest value in the grid takes its place. If that is 0
  // too, no cells result and the function leaves before touching any OpenGL state.
  if (!(maximum > 0.0f))
    for (int i = 0; i < kSkyGridRows; ++i)
      for (int j = 0; j < kSkyGridColumns; ++j) maximum = std::max(maximum, float(diagram.skyGrid[i][j]));
  const std::vector<GLSkyDomeCell> cells = SkyDomeCells(diagram, maximum);
  if (cells.empty()) return;
  glShadeModel(GL_SMOOTH);
  glEnable(GL_NORMALIZE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const Vector3D o = Centre();
  const float r = Radius();
  glBegin(GL_QUADS);
  for (const GLSkyDomeCell& c : cells) {
    const int32_t rgb = int32_t(legend.GetValueColour(c.value));
    glColor4f(float(rgb & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float((rgb >> 16) & 0xff) / 255.0f,
              float(c.alpha) / 255.0f);
    // The cell stands where the shading calculation looked for it: the
    // table's angles, not a compass bearing from true north.
    for (auto [a, h] : {std::pair{c.azimuth0, c.altitude0}, std::pair{c.azimuth1, c.altitude0},
                        std::pair{c.azimuth1, c.altitude1}, std::pair{c.azimuth0, c.altitude1}}) {
      // The corners go round the cell in order, as GL_QUADS needs, and the direction from the
      // centre gives both the normal and the place on the dome.
      const Vector3D d = SkyDomeDirection(a, h);
      glNormal3f(d.x, d.y, d.z);
      glVertex3f(o.x + r * d.x, o.y + r * d.y, o.z + r * d.z);
    }
  }
  glEnd();
  glDisable(GL_NORMALIZE);
}
