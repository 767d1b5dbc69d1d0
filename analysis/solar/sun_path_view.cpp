/*
 * Draws the sun's day arc, its yearly loop and an annual figure round the model, and moves the sun
 * to a point picked on the screen. SunPoint turns a sun position into a model point at Radius from
 * Centre; drawing, hit test and drag share it, so they agree on where the sun appears. Arc and
 * loop are drawn in XOR: the same call with the same sun, view and flags removes them, and
 * DragSunToPoint relies on that by drawing both before and after it changes the sun.
 * DrawInModelView steps the shared sun itself through the year and puts it back at the end.
 */
#include "analysis/solar/sun_path_view.h"
#include "common/angles.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "common/calendar.h"
#include "common/draw3d.h"
#include "common/geometry.h"
#include "common/sun_position.h"

namespace {

constexpr float kQuarter = 0.25f;

}  // namespace

SunPathView::SunPathView(Draw3DClass& drawing, SunPositionClass& sun, ShadowSettings& settings)
    : d_(drawing), sun_(sun), s_(settings) {}

Vector3D SunPathView::Centre() const { return Vector3D(d_.view.target.x, d_.view.target.y, 0.0f); }

float SunPathView::Radius() const { return 0.75f * Distance3D(d_.view.modelMin, d_.view.modelMax); }

Vector3D SunPathView::SunPoint(const SunPositionClass& at, float radius) const {
  const Vector3D o = Centre();
  Vector3D p;
  at.PointTowardsSun(&p, o.x, o.y, o.z, radius);
  return p;
}

void SunPathView::XorLabel(const Vector3D& at, float hour) {
  // Text through a painter does not invert exactly, so the label's glyph
  // pixels are XORed one by one: drawn twice, it is gone.
  DrawCanvas* c = d_.Canvas();
  QImage* image = c ? c->Image() : nullptr;
  if (!image) return;
  char text[16];
  std::snprintf(text, sizeof text, "%02.0f", double(hour));
  const QFont font = c->MakeFont();
  const QFontMetrics metrics(font);
  const QString label = QString::fromLatin1(text);
  const int w = std::max(1, metrics.horizontalAdvance(label)), h = std::max(1, metrics.height());
  QImage mask(w, h, QImage::Format_RGB32);
  mask.fill(Qt::black);
  {
    QPainter p(&mask);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(0, metrics.ascent(), label);
  }
  // The label box is centred on the projected point and ends just above it, so the text does not
  // cover the hour mark.
  float s[2];
  d_.ModelToScreen(s, at.x, at.y, at.z);
  const int x0 = int(s[0]) - w / 2, y0 = int(s[1]) - h;
  c->Flush();
  const QRgb colour = ToQRgb(c->font.colour) & 0xFFFFFF;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int px = x0 + x, py = y0 + y;
      if (px < 0 || py < 0 || px >= image->width() || py >= image->height()) continue;
      // Smoothed glyph edges are cut at half brightness, so a pixel is either inverted with the
      // full colour or left alone. The same text and font give the same mask, so a second call
      // hits the same pixels.
      if ((mask.pixel(x, y) & 0xFF) < 128) continue;
      // Only the 24 colour bits are inverted and alpha stays opaque. With 0xFFFF00 a pixel
      // 0x123456 becomes 0xEDCB56, and the next pass brings 0x123456 back.
      image->setPixel(px, py, 0xFF000000u | ((image->pixel(px, py) ^ colour) & 0xFFFFFF));
    }
}

// The count is reset by DrawSunPathLines and DrawInModelView but not by DrawAnnualSunPath, whose
// lines add to what is already there.
void SunPathView::Line(const Vector3D& a, const Vector3D& b) {
  d_.MoveTo3D(a.x, a.y, a.z);
  d_.LineTo3D(b.x, b.y, b.z);
  ++segments;
}

// Works on a copy of the sun, so stepping through the day leaves the caller's hour alone. A quick
// call leaves out compass and hour labels, so it neither draws nor removes them; a drag can
// therefore swap the arc while they stay on screen. Returns 1 even without a canvas.
int SunPathView::DrawSunPathLines(int quick) {
  if (!d_.Canvas()) return 1;
  segments = 0;
  SunPositionClass local = sun_;
  const Vector3D o = Centre();
  const float r = Radius();
  RotationClass turn(-sun_.northAngle, 0.0f);
  DrawCanvas& c = *d_.Canvas();
  const CanvasPen keptPen = c.pen;
  const CanvasBrush keptBrush = c.brush;
  const int keptBk = c.bkMode;
  local.SetHour(local.sunrise);
  if (quick == 0) {
    d_.SetPen(clSilver, psDot, 1);
    d_.SetPenMode(pmXor);
    d_.SetBrush(clSilver, bsClear);
    d_.SetBackgroundMode(BK_TRANSPARENT);
    Line(turn.RotatePoint(Vector3D(o.x + r, o.y, 0.0f), o), turn.RotatePoint(Vector3D(o.x - r, o.y, 0.0f), o));
    const Vector3D a = turn.RotatePoint(Vector3D(o.x, o.y - r, 0.0f), o);
    const Vector3D b = turn.RotatePoint(Vector3D(o.x, o.y + 1.2f * r, 0.0f), o);
    d_.DrawDimensionLine(a.x, a.y, a.z, b.x, b.y, b.z, 4.0f);
    d_.MoveTo3D(o.x + r, o.y, 0.0f);
    // The step is 7.5 degrees, so 48 steps close the circle. The limit lies slightly past a full
    // turn, so that rounding in the running sum cannot drop the closing segment.
    for (double h = 0.0; h <= 6.314601233715483; h += 0.1308996938995747)
      d_.LineTo3D(float(o.x + r * std::cos(h)), float(o.y + r * std::sin(h)), 0.0f);
  }
  d_.SetFontColour(clYellow);
  d_.SetBackgroundMode(BK_TRANSPARENT);
  d_.SetPen(clYellow, psDot, 1);
  d_.SetPenMode(pmXor);
  // p trails along the arc and g along its ground trace; both start at the sunrise point.
  Vector3D p = SunPoint(local, r);
  Vector3D g = p;
  if (local.sunset > local.sunrise) {
    for (float t = RoundToStep(local.sunrise + kQuarter, kQuarter); t < local.sunset; t += kQuarter) {
      local.SetHour(t);
      const Vector3D q = SunPoint(local, r);
      if (d_.view.kind > 2) Line(g, Vector3D(q.x, q.y, 0.0f));
      Line(p, q);
      // Quarter hours are at least 0.25 away from a whole hour, so the 0.1 tolerance lets through
      // whole hours only.
      if (std::fabs(t - std::round(t)) < 0.1f) {
        if (quick == 0) XorLabel(q, t);
        Line(q, Vector3D(q.x, q.y, 0.0f));
      }
      p = q;
      g = Vector3D(q.x, q.y, 0.0f);
    }
    // The loop stops before sunset, so the last, shorter piece of the arc is added here.
    local.SetHour(local.sunset);
    Line(p, SunPoint(local, r));
  }
  d_.SetPen(clYellow, psSolid, 1);
  d_.SetPenMode(pmXor);
  if (quick == 0) d_.SetBrush(clYellow, bsSolid);
  local.SetHour(sun_.hour);
  const Vector3D q = SunPoint(local, r);
  d_.DrawDimensionLine(q.x, q.y, q.z, o.x, o.y, o.z, 3.0f);
  d_.DrawCircleMarker(q.x, q.y, q.z, 0.025f * r);
  // A visible loop is drawn along with the arc, so a pair of calls round a change of the sun also
  // removes the old loop and draws the new one.
  if (s_.displayFlags & kShadeAnnualLoopShown) DrawAnnualSunPath(1);
  d_.DrawSquareMarker(q.x, q.y, q.z, 0x40, 1.0f);
  c.pen = keptPen;
  // The kept pen may itself have been in XOR; copy mode is forced so that later drawing does not
  // invert the picture.
  c.pen.mode = pmCopy;
  c.brush = keptBrush;
  c.bkMode = keptBk;
  return 1;
}

// The same lines are drawn for either value of `shown`: a call with 1 puts the loop up and a later
// one with 0 takes it away. The flag changes even without a canvas.
int SunPathView::DrawAnnualSunPath(int shown) {
  if (d_.Canvas()) {
    SunPositionClass local = sun_;
    const float r = Radius();
    local.SetDayAndHour(1, sun_.hour);
    const Vector3D first = SunPoint(local, r);
    Vector3D p = first;
    const CanvasPen kept = d_.Canvas()->pen;
    d_.SetPen(clRed, psSolid, 1);
    d_.SetBackgroundMode(BK_TRANSPARENT);
    d_.SetPenMode(pmXor);
    bool dotted = false;
    // Weekly days 8 to 365 follow the first point on day 1. The first one past 182 is day 183, and
    // from there the pen is dotted.
    for (int day = 8; day < 366; day += 7) {
      local.SetDayAndHour(day, sun_.hour);
      if (day > 182 && !dotted) {
        d_.SetPen(clRed, psDot, 1);
        d_.SetPenMode(pmXor);
        dotted = true;
      }
      const Vector3D q = SunPoint(local, r);
      Line(p, q);
      p = q;
    }
    Line(p, first);
    d_.Canvas()->pen = kept;
  }
  if (shown) s_.displayFlags |= kShadeAnnualLoopShown;
  else s_.displayFlags &= ~kShadeAnnualLoopShown;
  return 1;
}

// Only one kind of candidate is tried: days while the loop is shown, otherwise quarter hours
// between sunrise and sunset. Distances are measured in screen pixels, and a candidate 5000 or
// more pixels away is not taken.
int SunPathView::DragSunToPoint(int x, int y, int mode) {
  const float r = Radius();
  auto distance = [&](const SunPositionClass& at) {
    const Vector3D p = SunPoint(at, r);
    float s[2];
    d_.ModelToScreen(s, p.x, p.y, p.z);
    return Distance2D(s[0], s[1], float(x), float(y));
  };
  if (mode == -2) return distance(sun_) < grabRadius ? 1 : 0;
  float best = 5000.0f;
  int bestDay = -1;
  float bestHour = -1.0f;
  SunPositionClass local = sun_;
  if (s_.displayFlags & kShadeAnnualLoopShown) {
    for (int t = 1; t <= 365; t += 7) {
      local.SetDayAndHour(t, sun_.hour);
      const float e = distance(local);
      if (e < best) best = e, bestDay = t;
    }
  } else if (sun_.sunset > sun_.sunrise) {
    for (float t = RoundToStep(sun_.sunrise + 0.125f, kQuarter); t < sun_.sunset; t += kQuarter) {
      t = RoundToStep(t, kQuarter);
      local.SetHour(t);
      const float e = distance(local);
      if (e < best) best = e, bestHour = t;
    }
  }
  const bool ctrl = ctrlHeld && ctrlHeld();
  // With the loop shown bestHour stays at -1, so finding the current day again ends in the return
  // of 0 below, before anything is drawn.
  if (bestDay < 0 || bestDay == sun_.dayOfYear) {
    if (!(bestHour > 0.0f) || bestHour == sun_.hour) return 0;
    if (!ctrl) DrawSunPathLines(1);
    sun_.SetHour(bestHour);
  } else {
    // This call must come before the sun changes, because it removes the old lines by repeating
    // them exactly; the one after the change draws the new ones.
    if (!ctrl) DrawSunPathLines(1);
    sun_.SetDay(bestDay);
  }
  if (!ctrl) DrawSunPathLines(1);
  return 1;
}

void SunPathView::DrawInModelView(bool annual, TColor gridColour, TColor selectedColour) {
  if (!d_.Canvas()) return;
  segments = 0;
  DrawCanvas& c = *d_.Canvas();
  const CanvasPen keptPen = c.pen;
  const CanvasBrush keptBrush = c.brush;
  const Vector3D o = Centre();
  const float r = Radius();
  const float north = sun_.northAngle;
  RotationClass turn(-north, 0.0f);
  const int savedDay = sun_.dayOfYear;
  const float savedHour = sun_.hour;
  const bool mono = d_.IsPrinting() && d_.monochrome;
  const TColor grid = mono ? clGray : gridColour;
  d_.SetBackgroundMode(BK_TRANSPARENT);
  d_.SetFontColour(grid);
  d_.SetPen(grid, psSolid, 1);
  d_.SetBrush(clWhite, bsClear);
  d_.DrawCircle3D(o.x, o.y, o.z, 1.025f * r);
  d_.DrawCircle3D(o.x, o.y, o.z, r);
  for (int az = 0; az < 360; az += 5) {
    // Turns a bearing counted clockwise from north into an angle counted anticlockwise from the x
    // axis. With north at 0, bearing 0 gives 90 degrees (+y) and bearing 90 gives 0 (+x).
    const double w = kPi / 2.0 - az * kPi / 180.0 - north;
    const float outer = az % 15 == 0 ? 1.06f : 1.03f;
    Line(Vector3D(float(o.x + r * std::cos(w)), float(o.y + r * std::sin(w)), 0.0f),
         Vector3D(float(o.x + outer * r * std::cos(w)), float(o.y + outer * r * std::sin(w)), 0.0f));
    if (az % 15 != 0) continue;
    char label[16];
    if (az == 0) std::snprintf(label, sizeof label, "N");
    else std::snprintf(label, sizeof label, "%d\xB0", az);
    int h = 6;
    float lx = float(o.x + 1.08 * r * std::cos(w)), ly = float(o.y + 1.1 * r * std::sin(w));
    if (az > 30 && az < 150) h = 0, ly = float(o.y + 1.08 * r * std::sin(w));
    else if (az > 210 && az < 330) h = 2, ly = float(o.y + 1.08 * r * std::sin(w));
    else lx = float(o.x + 1.1 * r * std::cos(w));
    d_.DrawLabel3D(lx, ly, 0.0f, QString::fromLatin1(label), h, 6);
  }
  Line(turn.RotatePoint(Vector3D(o.x - r, o.y, 0.0f), o), turn.RotatePoint(Vector3D(o.x + r, o.y, 0.0f), o));
  Line(turn.RotatePoint(Vector3D(o.x, o.y - r, 0.0f), o), turn.RotatePoint(Vector3D(o.x, o.y + r, 0.0f), o));
  if (annual) {
    d_.SetPen(0xFF0000, psSolid, 1);
    d_.SetFontColour(mono ? TColor(0x800000) : selectedColour);
    // Last point drawn for each hour, so that the next visited day can join its own point to it;
    // this is how the hour lines grow through the year.
    Vector3D hourPoint[25];
    bool seen[25] = {};
    SunPositionClass& s = sun_;
    int day = 1;
    auto visitHours = [&](int onDay, bool path, int month) {
      // The day is set first, since the sunrise read on the next line belongs to it.
      s.SetDayAndHour(onDay, 12.0f);
      s.SetHour(s.sunrise);
      Vector3D p = SunPoint(s, r);
      if (path && month >= 6) {
        char text[8];
        std::snprintf(text, sizeof text, "  %c", GetMonthName(month)[0]);
        d_.DrawLabel3D(p.x + 0.25f, p.y, p.z, QString::fromLatin1(text), 0, 6);
      }
      if (s.sunset <= s.sunrise) return;
      for (float t = RoundToStep(s.sunrise + 0.5f, 1.0f); t < s.sunset; t += 1.0f) {
        s.SetHour(t);
        const Vector3D q = SunPoint(s, r);
        if (path) Line(p, q);
        const int hour = std::clamp(int(t), 0, 24);
        // January's path is the first visit, so no earlier point exists to join; its hours get
        // their numbers instead.
        if (path && month == 0) {
          const int h = t < 10.0f ? 2 : (t <= 15.0f ? 6 : 0);
          d_.DrawValueLabel3D(q.x, q.y, q.z, "%0.0f", t, h, 8);
        } else if (seen[hour]) {
          Line(hourPoint[hour], q);
        }
        hourPoint[hour] = q;
        seen[hour] = true;
        p = q;
      }
      if (path) {
        s.SetHour(s.sunset);
        const Vector3D e = SunPoint(s, r);
        Line(p, e);
        if (month <= 5) {
          char text[8];
          std::snprintf(text, sizeof text, "%c  ", GetMonthName(month)[0]);
          d_.DrawLabel3D(e.x - 0.25f, e.y, e.z, QString::fromLatin1(text), 2, 6);
        }
      }
    };
    // Each month visits its 1st, 11th and 21st day. Only the 1st draws a day path; the other two
    // just bend the hour lines.
    for (int m = 0; m < 12; ++m) {
      if (m == 6) d_.SetPen(0xFF0000, psDot, 1);
      visitHours(day, true, m);
      if (day + 10 <= 365) visitHours(day + 10, false, m);
      if (day + 20 <= 365) visitHours(day + 20, false, m);
      day += GetMonthLength(m);
    }
    // `s` is the shared sun, so without this it would stay at the last visited day and hour.
    sun_.SetDayAndHour(savedDay, savedHour);
  }
  c.pen = keptPen;
  c.brush = keptBrush;
}
