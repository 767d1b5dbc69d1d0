// The model grid, axis triad, scale axes, axis indicator and north arrow of
// a 3-D view. An axis that points at the viewer in plan or an elevation is
// left out.
#include <algorithm>
#include <cmath>

#include "common/draw3d.h"
#include "common/grid_run.h"

using namespace drawmath;

// Finds the multiples of step within lo..hi, taking a coarser step if more than limit would fit.
// For 250 to 1000 by 100, first is 300, span is 7 and count is 8, both ends included. Input that
// fails the checks returns the default run.
GridRun CountGridValues(float lo, float hi, float step, int limit) {
  GridRun run;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(step) || !(step > 0.0f) || hi < lo || limit < 1)
    return run;
  double s = step;
  double first = std::ceil(double(lo) / s) * s;
  double span = (double(hi) - first) / s;
  if (!std::isfinite(span) || span < 0.0) return run;
  // From 0 to 1000 by 1 with limit 100, the factor is ceil(1001 / 100) = 11, and the new step 11
  // gives 91 values.
  if (span + 1.0 > double(limit)) {
    // Too many values: a whole multiple of the step brings them under the limit.
    const double factor = std::ceil((span + 1.0) / double(limit));
    s *= factor;
    // The start is worked out again because the old one need not be a multiple of the coarser
    // step.
    first = std::ceil(double(lo) / s) * s;
    span = (double(hi) - first) / s;
    if (!std::isfinite(span) || span < 0.0) return run;
  }
  run.first = first;
  run.step = s;
  run.count = int(std::min(std::floor(span) + 1.0, double(limit)));
  return run;
}

void Draw3DClass::DrawGridDots() {
  const ViewRecord& v = view;
  SavePen();
  // Each axis is drawn by a number of values fixed before drawing: extents
  // or steps that are not finite draw nothing, and a grid finer than the
  // limit is drawn with a coarser step (a whole multiple of the grid's).
  auto values = [](float lo, float hi, float step, int limit, auto f) {
    const GridRun run = CountGridValues(lo, hi, step, limit);
    // Each value is computed from its index in double, so rounding errors do not add up along the
    // axis.
    for (int i = 0; i < run.count; ++i) f(float(run.first + double(i) * run.step));
  };
  // Elevations plot dots (at most kMaxGridDots a side); plans draw lines.
  if (v.kind == kSideElevation) {
    SetPen(secondColour, psSolid, 1);
    values(v.modelMin.y, v.modelMax.y, v.gridStep.y, kMaxGridDots, [&](float y) {
      values(v.modelMin.z, v.modelMax.z, v.gridStep.z, kMaxGridDots, [&](float z) { PlotPoint(0.0f, y, z); });
    });
  } else if (v.kind == kFrontElevation) {
    SetPen(secondColour, psSolid, 1);
    values(v.modelMin.x, v.modelMax.x, v.gridStep.x, kMaxGridDots, [&](float x) {
      values(v.modelMin.z, v.modelMax.z, v.gridStep.z, kMaxGridDots, [&](float z) { PlotPoint(x, 0.0f, z); });
    });
  } else {
    SetPen(secondColour, psDot, 1);
    values(v.modelMin.x, v.modelMax.x, v.gridStep.x, kMaxGridLines,
           [&](float x) { DrawLine3D(x, v.modelMin.y, 0.0f, x, v.modelMax.y, 0.0f); });
    values(v.modelMin.y, v.modelMax.y, v.gridStep.y, kMaxGridLines,
           [&](float y) { DrawLine3D(v.modelMin.x, y, 0.0f, v.modelMax.x, y, 0.0f); });
  }
  RestorePen();
}

// Draws an axis from the origin past each given end by t, 4% of the model diagonal, with its
// letter a third of t further on. For a diagonal of 9000, t is 360 and the letter stands 480
// beyond the end. With penFlag 0 the caller's pen is used as it is.
void Draw3DClass::DrawAxisLines3D(float ox, float oy, float oz, float ex, float ey, float ez, int penFlag) {
  const float t = 0.04f * view.modelDiagonal;
  if (penFlag) {
    SavePen();
    SaveBrush();
    SetPen(thirdColour, psSolid, 1);
  }
  if (view.kind != kSideElevation) {
    DrawDimensionLine(ox, oy, oz, ex + t, oy, oz, 1.0f);
    DrawAxisLetter(ex + t + t / 3.0f, oy, oz, 1, 0);
  }
  if (view.kind != kFrontElevation) {
    DrawDimensionLine(ox, oy, oz, ox, ey + t, oz, 1.0f);
    DrawAxisLetter(ox, ey + t + t / 3.0f, oz, 2, 0);
  }
  if (view.kind != kPlan) {
    DrawDimensionLine(ox, oy, oz, ox, oy, ez + t, 1.0f);
    DrawAxisLetter(ox, oy, ez + t + t / 3.0f, 0, 0);
  }
  if (penFlag) {
    RestoreBrush();
    RestorePen();
  }
}

// Draws axis arrows with optional ticks and values. In k, bits 4, 8 and 0x10 pick x, y and z, 0x20
// adds ticks, 0x40 adds values, and 2 puts the base at z = 0; 0 means arrows only. s scales the
// height values, and c is the smallest first guess for their spacing, a negative c taking the
// grid's z step.
void Draw3DClass::DrawScaleLine(float x0, float y0, float z0, float x1, float y1, float z1, int k,
                                float s, float c, int penFlag) {
  const float t = 0.04f * view.modelDiagonal;
  const float m = view.markerSize;
  int r = k;
  // 1 and 2 are short forms that switch on all axes, ticks and values: 2 becomes 0x7E.
  if (k == 1 || k == 2) r = k | 0x7C;
  // A negative k, like penFlag 0, leaves pen and font colour to the caller.
  const bool ownPen = k >= 0 && penFlag;
  if (ownPen) {
    const TColor colour = printing ? clBlack : thirdColour;
    SavePen();
    SaveBrush();
    SetFontColour(colour);
    SetPen(colour, psSolid, 1);
  }
  SetBackgroundMode(BK_TRANSPARENT);
  SetTextAlign(TA_LEFT | TA_TOP);
  if (c < 0.0f) c = view.gridStep.z;
  // The first guess is at least a tenth of the height: a height of 30000 raises 1000 to 3000.
  if ((z1 - z0) * 0.1f > c) c = (z1 - z0) * 0.1f;
  float f = c > 0.0f ? c : 1.0f;

  const bool base = (r & 2) != 0;
  const float z = base ? 0.0f : z0;
  // With the base at ground level, a z0 far enough below it gets a second arrow pointing down.
  const bool downward = base && z0 < -view.gridStep.x;
  // Axis arrows.
  if ((r == 0 || (r & 4)) && view.kind != kSideElevation) {
    DrawDimensionLine(x0, y0, z, x1 + t, y0, z, 1.0f);
    DrawAxisLabel(x1 + t + t / 3.0f, y0, z, 1, 0);
  }
  if ((r == 0 || (r & 8)) && view.kind != kFrontElevation) {
    DrawDimensionLine(x0, y0, z, x0, y1 + t, z, 1.0f);
    DrawAxisLabel(x0, y1 + t + t / 3.0f, z, 2, 0);
  }
  if ((r == 0 || (r & 0x10)) && view.kind != kPlan) {
    DrawDimensionLine(x0, y0, base ? 0.0f : z0, x0, y0, z1 + t, 1.0f);
    DrawAxisLabel(x0, y0, z1 + t + t / 3.0f, 0, 0);
    if (downward) {
      DrawDimensionLine(x0, y0, 0.0f, x0, y0, z0 - t, 1.0f);
      DrawAxisLabel(x0, y0, z0 - t - t / 3.0f, 0, 0);
    }
  }

  if (r & (0x20 | 0x40)) {
    const float zt = base ? 0.0f : z0;
    const bool ticks = (r & 0x20) != 0;
    const bool labels = (r & 0x40) != 0;
    const float sx = view.gridStep.x, sy = view.gridStep.y;
    if ((r & 4) && view.kind != kSideElevation && sx > 0.0f) {
      // A negative x0 starts at the grid multiple cut toward zero: -2500 with a step of 1000
      // starts at -2000. The values shown are still distances from x0.
      float g = x0 >= 0.0f ? x0 : float(int(x0 / sx)) * sx;
      if (view.kind != kPlan) g += sx;
      const bool front = view.kind == kFrontElevation;
      // A front elevation cannot show depth along y, so ticks and values hang down in z instead.
      const float lz = front ? zt - 2.0f * m : zt;
      // The count ends the loop even if sx is too small to change a large float g.
      for (int i = 0; g <= x1 && i < 100000; ++i, g += sx) {
        if (labels) DrawValueLabel3D(g, y0 - 4.0f * m, lz, numberFormat, g - x0, 6, front ? 0 : 6);
        if (ticks) DrawLine3D(g, y0, zt, g, y0 - 2.0f * m, lz);
      }
    }
    if ((r & 8) && view.kind != kFrontElevation && sy > 0.0f) {
      float g = (y0 >= 0.0f ? y0 : float(int(y0 / sy)) * sy) + sy;
      const bool side = view.kind == kSideElevation;
      const float lz = side ? zt - 2.0f * m : zt;
      for (int i = 0; g <= y1 && i < 100000; ++i, g += sy) {
        if (labels) DrawValueLabel3D(x0 - 4.0f * m, g, lz, numberFormat, g - y0, 6, side ? 0 : 6);
        if (ticks) DrawLine3D(x0, g, zt, x0 - 2.0f * m, g, lz);
      }
    }
    if ((r & 0x10) && view.kind != kPlan && z1 > z0 && s != 0.0f) {
      const float range = z1 - z0;
      // f is the spacing in shown units and f / s the same in model units. Halving goes on until
      // at least 5 intervals fit, then doubling until at most 10 do. A height of 12000 with s = 1
      // and f = 5000 halves to 2500 (4.8 intervals), then to 1250 (9.6), which is kept.
      for (int i = 0; range / (f / s) < 5.0f && i < 200; ++i) f /= 2.0f;
      float q = f / s;
      for (int i = 0; i < 200; ++i) {
        q = f / s;
        f *= 2.0f;
        if (range / q <= 10.0f) break;
      }
      if (q > 0.0f) {
        float start = 0.0f;
        // A base at or above ground starts at z0 itself. Below ground, k of 1 or less starts at
        // the multiple of q cut toward zero, and a larger k at the ground.
        if (z0 >= 0.0f) start = z0;
        else if (k <= 1) start = float(int(z0 / q)) * q;
        auto tick = [&](float level) {
          if (labels) DrawValueLabel3D(x0 - 3.0f * m, y0 - 3.0f * m, level, numberFormat, (level - z0) * s, 6, 6);
          if (ticks) DrawLine3D(x0, y0, level, x0 - 1.5f * m, y0 - 1.5f * m, level);
        };
        int i = 0;
        // The half step of slack keeps the top tick when repeated adding has carried level
        // slightly past z1.
        for (float level = start; level < z1 + q / 2.0f && i < 1000; level += q, ++i) tick(level);
        if (base && z0 < -view.gridStep.z) {
          // The downward arrow was drawn with the axes above; drawing it a
          // second time here would erase it from an XOR overlay.
          i = 0;
          for (float level = 0.0f; level > z0 - q / 2.0f && i < 1000; level -= q, ++i) tick(level);
        }
      }
    }
  }
  if (ownPen) {
    RestoreBrush();
    RestorePen();
  }
}

// Outside printing this draws in XOR mode, so a second call with the same arguments and view
// removes the indicator. All three axes are drawn with length e, followed by a dotted shape around
// the point chosen by kind.
void Draw3DClass::DrawAxisIndicator(float x, float y, float z, float e, int kind) {
  if (!canvas) return;
  const float g = 0.01f * view.modelDiagonal;
  SavePen();
  if (!printing) SetPenMode(pmXor);
  DrawDimensionLine(x, y, z, x + e, y, z, 1.0f);
  DrawAxisLetter(x + e + g, y, z, 1, 0);
  DrawDimensionLine(x, y, z, x, y + e, z, 1.0f);
  DrawAxisLetter(x, y + e + g, z, 2, 0);
  DrawDimensionLine(x, y, z, x, y, z + e, 1.0f);
  DrawAxisLetter(x, y, z + e + g, 0, 0);
  canvas->pen.style = psDot;
  const float w = e / 4.0f;
  const bool solid = view.kind == kPerspective || view.kind == kAxonometric;
  if (kind == 1) {
    // In the 3-D views the circle lies level at height z and has to be projected chord by chord;
    // the flat views use a marker.
    if (solid) {
      const float step = 3.1415927f / 12.0f;
      Vector3D prev;
      int n = 0;
      for (float s = 0.0f; s <= 6.2831853f + 3.1415927f / 100.0f; s += step, ++n) {
        const Vector3D cur{x + w * std::sin(s), y + w * std::cos(s), z};
        // Points are 15 degrees apart and only odd chords are drawn, giving 12 dashes. This also
        // skips n = 0, where prev is not yet on the circle.
        if (n % 2 == 1) DrawLine3D(prev.x, prev.y, prev.z, cur.x, cur.y, cur.z);
        prev = cur;
      }
    } else {
      DrawEllipseMarker(x, y, z, w);
    }
  } else if (kind == 3 || kind == 4) {
    // Corners in the view's own plane: a square, or a bow-tie with the diagonals.
    static const float square[5][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    static const float bowTie[5][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, -1}};
    const auto& corners = kind == 3 ? square : bowTie;
    auto point = [&](int i) {
      const float a = corners[i][0] * w, b = corners[i][1] * w;
      if (view.kind == kSideElevation) return Vector3D{x, y + a, z + b};
      if (view.kind == kFrontElevation) return Vector3D{x + a, y, z + b};
      return Vector3D{x + a, y + b, z};
    };
    Vector3D p = point(0);
    MoveTo3D(p.x, p.y, p.z);
    for (int i = 1; i < 5; ++i) {
      p = point(i);
      LineTo3D(p.x, p.y, p.z);
    }
  }
  RestorePen();
}

// Draws the arrow and its N upright, with every point turned by angle about mc, near the minimum
// corner. The unit u is 1/150 of the extents' diagonal, so a diagonal of 15000 gives u = 100 and
// an arrow from 300 behind mc to 700 ahead. The pen is set without being saved, so the caller's
// pen is changed.
void Draw3DClass::DrawNorthArrow(float angle) {
  const float u = Distance3D(view.modelMin, view.modelMax) / 150.0f;
  const Vector3D mc{view.modelMin.x + 3.0f * u, view.modelMin.y + 3.0f * u, 0.0f};
  ViewRotation rot;
  rot.SetAngles(angle, 0.0f);
  SetPen(printing ? clBlack : secondColour, psSolid, 1);
  auto turned = [&](float px, float py) { return rot.RotatePoint({px, py, 0.0f}, mc); };
  const Vector3D a = turned(mc.x, mc.y - 3.0f * u), b = turned(mc.x, mc.y + 7.0f * u);
  DrawDimensionLine(a.x, a.y, a.z, b.x, b.y, b.z, 2.0f);
  auto line = [&](float ax, float ay, float bx, float by) {
    const Vector3D p = turned(ax, ay), q = turned(bx, by);
    DrawLine3D(p.x, p.y, p.z, q.x, q.y, q.z);
  };
  // A crossbar 2u wide, 2u ahead of mc; the three strokes after it form the N behind mc.
  line(mc.x - u, mc.y + 2.0f * u, mc.x + u, mc.y + 2.0f * u);
  line(mc.x - u, mc.y - 2.0f * u, mc.x - u, mc.y);
  line(mc.x + u, mc.y - 2.0f * u, mc.x - u, mc.y);
  line(mc.x + u, mc.y - 2.0f * u, mc.x + u, mc.y);
}
