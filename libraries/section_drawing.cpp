/*
 * Draws the cross-section of a layered building element into a 2D view and finds the layer under a
 * pixel. LayoutSection divides the view's data range among the layers in proportion to their
 * widths, and both DrawSection and FindLayerAt rely on it, so clicks and drawing agree.
 * DrawSection hands each layer's rectangle and hatch number to Hatch, whose tens give the kind and
 * whose last digit gives the density. The hatch helpers cut their strokes at that rectangle, so a
 * pattern may overshoot while it is computed.
 */
#include "libraries/section_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/colour_blend.h"
#include "common/random15.h"

const char* const kHatchKindNames[kHatchKindCount] = {
    "Air Gap", "Stud Work", "Masonry", "Concrete", "Insulation", "Diagonal \\",
    "Diagonal /", "Vertical", "Horizontal", "Hatch Diagonal", "Hatch Orthogonal", "Dots"};
const char* const kHatchDensityNames[5] = {"Very Low", "Low", "Medium", "High", "Very High"};

// Keeps the density digit and replaces the kind: pattern 37 with kind 2 gives 27. A missing digit
// becomes the middle density, so 30 with kind 2 gives 25.
int HatchWithKind(int pattern, int kind) {
  int digit = pattern % 10;
  if (digit <= 0) digit = 5;
  return kind * 10 + digit;
}

// Dropping the last digit leaves the kind: 37 with density 2 gives 32. The density must stay
// within 0 to 9, or it would carry into the kind.
int HatchWithDensity(int pattern, int density) { return int(pattern * 0.1) * 10 + density; }

namespace {

bool IsHorizontalType(int type) {
  return type == kElementRoof || type == kElementFloor || type == kElementCeiling;
}

// The count comes from the record, and the layout arrays are indexed by it, so it is held to the
// number of layers a record has room for.
int UsedLayers(const ElementRecord& e) { return std::clamp(int(e.layerCount), 0, kElementLayerCount); }

// Hatch lines are counted before they are drawn: a band too long for its
// step (widths read from a file may be huge) gets a wider step, and each
// position is `from + i * step`, never a float stepped past the point where
// adding the step no longer changes it.
constexpr int kMaxHatchLines = 2000;

// Calls draw(p) for p = from, from + step, ... while p < to (p <= to when
// `inclusive`), at most kMaxHatchLines + 1 times; nothing when a value is
// not finite or the step is not above 0.
template <class Draw>
void StepAcross(float from, float to, float step, bool inclusive, Draw draw) {
  const float range = to - from;
  if (!std::isfinite(range) || !std::isfinite(from) || !(step > 0) || !std::isfinite(step) || range < 0) return;
  // A range of 10000 with step 1 is widened to step 5, which still reaches the far end within the
  // loop's limit.
  step = std::max(step, range / kMaxHatchLines);
  for (int i = 0; i <= kMaxHatchLines; ++i) {
    const float p = from + float(i) * step;
    if (inclusive ? p > to : p >= to) break;
    draw(p, i);
  }
}

// A rectangle in data units with the clipping of hatch lines.
struct Box {
  float x1, y1, x2, y2;
  // Liang-Barsky: false when nothing of the line is inside.
  bool Clip(float& ax, float& ay, float& bx, float& by) const {
    float t0 = 0, t1 = 1;
    const float dx = bx - ax, dy = by - ay;
    // For each of the four sides, p tells whether the line heads inwards (negative) or outwards
    // (positive) and q is the start point's distance inside that side. In a box from 0 to 10, a
    // line from (-5, 5) to (15, 5) enters at t = 0.25 and leaves at t = 0.75, which gives x = 0
    // and x = 10.
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {ax - x1, x2 - ax, ay - y1, y2 - ay};
    for (int i = 0; i < 4; ++i) {
      // The line runs parallel to this side: it is either wholly outside or not limited by it, and
      // dividing by p must be avoided.
      if (p[i] == 0) {
        if (q[i] < 0) return false;
        continue;
      }
      const float t = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      if (t0 > t1) return false;
    }
    // Both new ends are measured from the original start, so it is saved before ax and ay are
    // overwritten.
    const float sx = ax, sy = ay;
    ax = sx + t0 * dx, ay = sy + t0 * dy;
    bx = sx + t1 * dx, by = sy + t1 * dy;
    return true;
  }
  void Line(Draw2DClass& v, float ax, float ay, float bx, float by) const {
    if (Clip(ax, ay, bx, by)) v.DrawLine(ax, ay, bx, by);
  }
};

// 45-degree lines on the screen: y = y1 + slope (x - x1) + c for c stepped
// across the box; every `skip`-th line (counting from 1) left out.
void DiagonalLines(Draw2DClass& v, const Box& b, float step, bool rising, int skip) {
  // The ratio of the scales cancels the view's stretching, so the slope is 45 degrees in pixels
  // whatever the data units are.
  const float m = v.scale.x / v.scale.y * (rising ? 1.0f : -1.0f);
  const float wd = b.x2 - b.x1, ht = b.y2 - b.y1;
  // These are the smallest and largest offsets at which a line still touches the box. With m = 1,
  // a width of 10 and a height of 4, c runs from -10 to 4.
  const float cMin = std::min(0.0f, -m * wd), cMax = std::max(ht, ht - m * wd);
  StepAcross(cMin, cMax, step, true, [&](float c, int i) {
    // With a skip of 3, indices 2, 5, 8 and so on are left out, which leaves pairs of lines with a
    // gap between them.
    if (skip && (i + 1) % skip == 0) return;
    b.Line(v, b.x1, b.y1 + c, b.x2, b.y1 + c + m * wd);
  });
}

// Random marks: 2-pixel dashes, and with triangles every eighth or so.
void RandomMarks(Draw2DClass& v, const Box& b, int count, std::uint32_t seed, bool triangles) {
  // Seeding from the argument makes the same layer show the same marks at each redraw instead of
  // flickering.
  Random15 random(seed);
  DrawCanvas* c = v.canvas;
  if (!c) return;
  float corner1[2], corner2[2];
  v.ToScreen(corner1, b.x1, b.y1);
  v.ToScreen(corner2, b.x2, b.y2);
  // The corners are sorted again in pixels because the screen's y axis may run against the data's,
  // and Clip needs x1 <= x2 and y1 <= y2.
  const Box pixels{float(TruncPixel(std::min(corner1[0], corner2[0]))), float(TruncPixel(std::min(corner1[1], corner2[1]))),
                   float(TruncPixel(std::max(corner1[0], corner2[0]))), float(TruncPixel(std::max(corner1[1], corner2[1])))};
  for (int i = 0; i < count; ++i) {
    const float x = b.x1 + random.NextFraction() * (b.x2 - b.x1);
    const float y = b.y1 + random.NextFraction() * (b.y2 - b.y1);
    const bool triangle = triangles && (random.Next() & 7) == 0;
    float p[2];
    v.ToScreen(p, x, y);
    const int px = TruncPixel(p[0]), py = TruncPixel(p[1]);
    // A mark near an edge is cut at the layer's rectangle like the lines of
    // the other hatches, so no triangle hangs over a face or the next layer.
    auto stroke = [&](int ax, int ay, int bx, int by) {
      float sx = float(ax), sy = float(ay), ex = float(bx), ey = float(by);
      if (!pixels.Clip(sx, sy, ex, ey)) return;
      c->MoveTo(int(std::lround(sx)), int(std::lround(sy)));
      c->LineTo(int(std::lround(ex)), int(std::lround(ey)));
    };
    if (triangle) {
      // The random point is the apex: at (100, 50) the base runs from (104, 58) to (96, 58).
      stroke(px, py, px + 4, py + 8);
      stroke(px + 4, py + 8, px - 4, py + 8);
      stroke(px - 4, py + 8, px, py);
    } else {
      stroke(px, py, px + 2, py);
    }
  }
}

// An elliptical arc in the box (bx1, by1)-(bx2, by2), counter-clockwise on
// the screen from the direction of the start point to that of the end point,
// as a chain of short lines.
void Arc(Draw2DClass& v, const Box& clip, float bx1, float by1, float bx2, float by2, float sx, float sy,
         float ex, float ey) {
  const float cx = (bx1 + bx2) / 2, cy = (by1 + by2) / 2;
  const float rx = std::fabs(bx2 - bx1) / 2, ry = std::fabs(by2 - by1) / 2;
  if (rx <= 0 || ry <= 0) return;
  // Directions in screen terms (y up in data is up on the screen too).
  float a0 = std::atan2((sy - cy) * v.scale.y, (sx - cx) * v.scale.x);
  float a1 = std::atan2((ey - cy) * v.scale.y, (ex - cx) * v.scale.x);
  // Keeps the sweep counter-clockwise: from 90 degrees to 0 the end becomes 360, a sweep of 270.
  // Equal directions give the full ellipse.
  if (a1 <= a0) a1 += 2 * std::numbers::pi_v<float>;
  const int steps = 24;
  float px = cx + rx * std::cos(a0), py = cy + ry * std::sin(a0);
  for (int i = 1; i <= steps; ++i) {
    const float a = a0 + (a1 - a0) * float(i) / steps;
    const float qx = cx + rx * std::cos(a), qy = cy + ry * std::sin(a);
    clip.Line(v, px, py, qx, qy);
    px = qx, py = qy;
  }
}

// Corners may come in any order. `horizontal` says that the layer's thickness runs along y, and
// the thickness sets the size of the stud and insulation patterns.
void Hatch(Draw2DClass& v, float x1, float y1, float x2, float y2, int pattern, bool horizontal) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const int kind = pattern / 10;
  int d = pattern % 10;
  if (d <= 0) d = 1;
  // Patterns below 10 have no kind and draw nothing. The negated comparisons also turn away NaN
  // coordinates, which a plain x2 <= x1 would let through.
  if (kind <= 0 || v.scale.x == 0 || v.scale.y == 0 || !(x2 > x1) || !(y2 > y1)) return;
  const Box b{x1, y1, x2, y2};
  const float wd = x2 - x1, ht = y2 - y1;
  const float t = horizontal ? ht : wd;
  switch (kind) {
    case HatchKind::kStudWork: {
      const float len = std::max(1.0f, 0.4f * t);
      // A higher density narrows the spacing. With thickness 100 and density 5, each stud is 40
      // long and the spacing is 240.
      const float spacing = std::max(1.0f, (11 - d) * 0.4f * t);
      const float along = horizontal ? wd : ht;
      const float lines = (along - len) / spacing;
      // The float is limited before the conversion, since converting one beyond the range of int
      // is undefined. At least one stud is drawn, even in a band shorter than a stud.
      const int n = std::isfinite(lines) ? std::clamp(int(std::min(lines, float(kMaxHatchLines))) + 1, 1, kMaxHatchLines)
                                         : 1;
      // Centres the row: a band of 1100 with studs of 40 every 240 holds five, which take up 1000
      // and leave 50 at each end.
      const float first = (along - (len + (n - 1) * spacing)) / 2;
      for (int i = 0; i < n; ++i) {
        const float a = first + i * spacing;
        if (horizontal) {
          const float sx = x1 + a, ex = sx + len;
          b.Line(v, sx, y1, sx, y2);
          b.Line(v, ex, y1, ex, y2);
          b.Line(v, sx, y1, ex, y2);
          b.Line(v, sx, y2, ex, y1);
        } else {
          const float sy = y1 + a, ey = sy + len;
          b.Line(v, x1, sy, x2, sy);
          b.Line(v, x1, ey, x2, ey);
          b.Line(v, x1, sy, x2, ey);
          b.Line(v, x1, ey, x2, sy);
        }
      }
      break;
    }
    case HatchKind::kMasonry:
      DiagonalLines(v, b, std::max(1.0f, ht / float(d + 4)), true, 3);
      break;
    case HatchKind::kConcrete:
      RandomMarks(v, b, d * 25, std::uint32_t(d + (horizontal ? 12345 : 18562)), true);
      break;
    case HatchKind::kInsulation:
      if (horizontal) {
        const float h = t / 6;
        // Makes one unit along the layer as many pixels long as one unit across it, so the loops
        // keep their shape; the lower limit of 1 overrides this in thin layers.
        const float w = std::max(1.0f, h * v.scale.y / v.scale.x);
        // The six steps add up to 6 along and 0 across, climbing the full thickness of 6 h on the
        // way. Each repeat therefore ends where the next one begins, unless StepAcross has widened
        // the step.
        static const float steps[6][2] = {{2, 2}, {-1, 2}, {2, 2}, {2, -2}, {-1, -2}, {2, -2}};
        StepAcross(x1, x2, 6 * w, false, [&](float x, int) {
          float px = x, py = y1;
          for (const auto& s : steps) {
            const float qx = px + s[0] * w, qy = py + s[1] * h;
            b.Line(v, px, py, qx, qy);
            px = qx, py = qy;
          }
        });
      } else {
        const float p = wd / 6;
        const float w = std::max(1.0f, p * v.scale.x / v.scale.y);
        // Stopping w short of the end avoids starting a repeat that has almost no room.
        StepAcross(y1, y2 - w, 6 * w, false, [&](float s, int) {
          float sx = x1 + 4 * p, sy = s + 5 * w;
          // When the first arc would pass the end of the layer, its start direction is turned to
          // the corner (x1, y2) and the second arc is left out.
          const bool firstBeyond = s + 3.75f * w > y2;
          if (firstBeyond) sx = x1, sy = y2;
          // Each repeat is made of two overlapping arcs: this one covers the first four sixths of
          // the thickness, the other the last four.
          Arc(v, b, x1, s + 0.25f * w, x1 + 4 * p, s + 3.75f * w, sx, sy, x1 + 4 * p, s - w);
          if (firstBeyond) return;
          float ex = x1 + 2 * p, ey = s + 8 * w;
          if (s + 6.75f * w > y2) ex = x2, ey = y2;
          Arc(v, b, x1 + 2 * p, s + 3.25f * w, x1 + 6 * p, s + 6.75f * w, x1 + 2 * p, s + 2 * w, ex, ey);
        });
      }
      break;
    case HatchKind::kDiagonalBack:
      DiagonalLines(v, b, std::max(1.0f, wd / (5.0f * d)) * v.scale.x / v.scale.y, true, 0);
      break;
    case HatchKind::kDiagonalForward:
      DiagonalLines(v, b, std::max(1.0f, wd / (5.0f * d)) * v.scale.x / v.scale.y, false, 0);
      break;
    case HatchKind::kVertical: {
      const float step = std::max(1.0f, 0.5f * wd) / d;
      const float gap = 0.01f * ht;
      // Starting one step in and excluding x2 keeps lines off the layer's own boundaries: a width
      // of 100 at density 5 gives lines at 10, 20 and so on to 90.
      StepAcross(x1 + step, x2, step, false, [&](float x, int) { b.Line(v, x, y1 + gap, x, y2 - gap); });
      break;
    }
    case HatchKind::kHorizontal: {
      const float step = std::max(1.0f, 0.1f * ht / d);
      StepAcross(y1 + step, y2, step, false, [&](float y, int) { b.Line(v, x1, y, x2, y); });
      break;
    }
    case HatchKind::kHatchDiagonal:
      // Cross hatching is two simple hatches over each other. Adding d, which is 1 to 9 here, to
      // 50 and 60 passes the density on without changing the kind.
      Hatch(v, x1, y1, x2, y2, 50 + d, horizontal);
      Hatch(v, x1, y1, x2, y2, 60 + d, horizontal);
      break;
    case HatchKind::kHatchOrthogonal:
      Hatch(v, x1, y1, x2, y2, 70 + d, horizontal);
      Hatch(v, x1, y1, x2, y2, 80 + d, horizontal);
      break;
    default:
      // Every kind without a case of its own ends up here and gets plain dashes, 25 for each
      // density step.
      RandomMarks(v, b, d * 25, std::uint32_t(d + (horizontal ? 12764 : 27138)), false);
      break;
  }
}

}  // namespace

SectionLayout LayoutSection(const ElementRecord& e, const Draw2DClass& view) {
  SectionLayout out{};
  out.count = UsedLayers(e);
  out.horizontal = IsHorizontalType(e.type);
  float total = 0;
  for (int i = 0; i < out.count; ++i) total += e.layers[i].width;
  // Avoids dividing by zero when all widths are 0; written this way, the test catches a NaN total
  // as well.
  if (!(total > 1e-6f)) total = 1;
  const float lo = out.horizontal ? view.dataMin.y : view.dataMin.x;
  const float hi = out.horizontal ? view.dataMax.y : view.dataMax.x;
  // Widths 100 and 300 in a view from 0 to 800 give a scale of 2 and bands 0 to 200 and 200 to
  // 800.
  const float scale = (hi - lo) / total;
  // A roof or ceiling puts layer 0 (outside) on top: it stacks from the last.
  const bool reversed = out.horizontal && e.type != kElementFloor;
  float at = lo;
  for (int k = 0; k < out.count; ++k) {
    const int i = reversed ? out.count - 1 - k : k;
    // `order` is indexed by stacking position, `start` and `end` by layer number. Three ceiling
    // layers give the order 2, 1, 0.
    out.order[k] = i;
    out.start[i] = at;
    at += e.layers[i].width * scale;
    out.end[i] = at;
  }
  return out;
}

int FindLayerAt(const Draw2DClass& view, const ElementRecord& element, int px, int py) {
  if (view.scale.x == 0 || view.scale.y == 0) return -1;
  const float x = (float(px) - view.origin.x) / view.scale.x + view.dataMin.x;
  // Pixel rows count downwards while data y grows upwards, hence the height minus py.
  const float y = (float(view.height - py) - view.origin.y) / view.scale.y + view.dataMin.y;
  if (x < view.dataMin.x || x > view.dataMax.x || y < view.dataMin.y || y > view.dataMax.y) return -1;
  const SectionLayout l = LayoutSection(element, view);
  const float along = l.horizontal ? y : x;
  for (int k = 0; k < l.count; ++k) {
    const int i = l.order[k];
    // The range is half-open, so a shared boundary belongs to the layer that starts there and a
    // layer of zero width is never found.
    if (along >= l.start[i] && along < l.end[i]) return i;
  }
  return -1;
}

// The corners may come in any order, as Hatch sorts them.
void HatchHorizontalLayer(Draw2DClass& view, float x1, float y1, float x2, float y2, int pattern) {
  Hatch(view, x1, y1, x2, y2, pattern, true);
}

void HatchVerticalLayer(Draw2DClass& view, float x1, float y1, float x2, float y2, int pattern) {
  Hatch(view, x1, y1, x2, y2, pattern, false);
}

void DrawSection(Draw2DClass& v, const ElementRecord& e, int& currentLayer, const SectionColours& colours) {
  const SectionLayout l = LayoutSection(e, v);
  if (l.count == 0 || !v.canvas) return;
  // Writes back to the caller: a current layer of 5 in an element with three layers becomes 2. A
  // negative value stays and selects nothing.
  if (currentLayer >= l.count) currentLayer = l.count - 1;
  const bool printing = v.printing != 0;
  const TColor lineColour = printing ? clBlack : colours.line;
  v.SetFontColour(lineColour);
  const TColor selection = BlendColour(colours.fill, 0x0000FF, 0.2f);
  const float X0 = v.dataMin.x, X1 = v.dataMax.x, Y0 = v.dataMin.y, Y1 = v.dataMax.y;

  // A boundary across the section at a position along the stacking axis.
  auto boundary = [&](float at) {
    if (l.horizontal) v.DrawLine(X0, at, X1, at);
    else v.DrawLine(at, Y0, at, Y1);
  };
  for (int k = 0; k < l.count; ++k) {
    const int i = l.order[k];
    const float a = l.start[i], b = l.end[i];
    const float rx1 = l.horizontal ? X0 : a, ry1 = l.horizontal ? a : Y0;
    const float rx2 = l.horizontal ? X1 : b, ry2 = l.horizontal ? b : Y1;
    // The selection fill goes down before the hatch and the boundaries, which it would otherwise
    // cover. Printed sections show no selection.
    if (!printing && i == currentLayer) {
      v.SetBrush(selection, bsSolid);
      v.DrawRect(rx1, ry1, rx2, ry2, 1, 0, 0);
    }
    if (e.layers[i].hatch > 9) {
      v.SetPen(colours.hatch, psSolid, 1);
      if (l.horizontal) HatchHorizontalLayer(v, rx1, ry1, rx2, ry2, e.layers[i].hatch);
      else HatchVerticalLayer(v, rx1, ry1, rx2, ry2, e.layers[i].hatch);
    }
    const TColor edge = (i == currentLayer && !printing) ? colours.highlight : lineColour;
    v.SetPen(edge, psSolid, 2);
    // A layer's start is the previous layer's end and is already drawn. Only the first layer has
    // no predecessor, and the current one repaints the line in the highlight colour.
    if (k == 0 || i == currentLayer) boundary(a);
    boundary(b);
  }
  v.SetPen(lineColour, psSolid, 2);
  // Draws the far face at the view's limit itself, so it appears even when all widths are 0 and
  // the bands end at the near limit.
  boundary(l.horizontal ? Y1 : X1);

  // Break lines at the two cut ends.
  const float s = 0.05f * (l.horizontal ? (Y1 - Y0) : (X1 - X0));
  v.SetPen(colours.hatch, psDot, 1);
  auto breakLine = [&](float at) {
    // Points as (along the cut, across it) and mapped onto x, y by the axis.
    const float lo = l.horizontal ? Y0 : X0, hi = l.horizontal ? Y1 : X1;
    // With a thickness of 200, s is 10: the line overshoots both faces by 10 and has its zigzag
    // between 85 and 105, close to the middle.
    const float pts[6][2] = {{lo - s, at},         {lo + 9 * s, at},     {lo + 8.5f * s, at + s},
                             {lo + 10.5f * s, at - s}, {lo + 10 * s, at}, {hi + s, at}};
    for (int j = 0; j < 5; ++j) {
      if (l.horizontal) v.DrawLine(pts[j][1], pts[j][0], pts[j + 1][1], pts[j + 1][0]);
      else v.DrawLine(pts[j][0], pts[j][1], pts[j + 1][0], pts[j + 1][1]);
    }
  };
  if (l.horizontal) {
    breakLine(X0);
    breakLine(X1);
  } else {
    breakLine(Y0);
    breakLine(Y1);
  }

  // Face labels.
  v.SetBrush(colours.fill, bsClear);
  if (l.horizontal) {
    const bool floor = e.type == kElementFloor;
    // The labels must match the stacking in LayoutSection, where layer 0 is the outside: at the
    // bottom for a floor, on top for a roof or ceiling, and on the left otherwise.
    v.DrawLabel(X0 + 10 * s, Y0 - s, floor ? "OUTSIDE" : "INSIDE", 6, 6, 0, 0);
    v.DrawLabel(X0 + 10 * s, Y1 + s, floor ? "INSIDE" : "OUTSIDE", 6, 6, 0, 0);
  } else {
    v.DrawRotatedText(X0 - 0.9f * s, Y0 + 7.5f * s, "OUTSIDE", 90, 0, 0);
    v.DrawRotatedText(X1 + 0.4f * s, Y0 + 8.25f * s, "INSIDE", 90, 0, 0);
  }
}
