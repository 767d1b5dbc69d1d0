/*
 * Gives the results painters their common drawing steps on top of Graph3DClass. Positions arrive
 * in graph units; boxes and polygons are converted to pixels here and drawn on the canvas, while
 * lines, labels and markers go through the graph's own calls at height zero. Several functions
 * change the current pen or brush, so a painter has to set its own again afterwards.
 */
#include "analysis/thermal/graph_drawing.h"

#include <QPoint>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "common/geometry.h"

namespace graphdraw {

std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // Text longer than 511 characters is cut to fit the buffer.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

void SetFontSize(Graph3DClass& d, int points) {
  if (d.Canvas()) d.Canvas()->font.pointSize = points;
}

namespace {

QPoint Screen(Graph3DClass& d, float x, float y) {
  float p[2];
  d.ModelToScreen(p, x, y, 0.0f);
  return QPoint(TruncPixel(p[0]), TruncPixel(p[1]));
}

}  // namespace

void FillBox(Graph3DClass& d, float x0, float y0, float x1, float y1, TColor colour, bool outline) {
  DrawCanvas* c = d.Canvas();
  if (!c) return;
  const QPoint a = Screen(d, x0, y0), b = Screen(d, x1, y1);
  // The corners may come in any order, and a larger graph y may be a smaller pixel y, so the pixel
  // box is sorted before it is drawn.
  const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
  const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
  d.SetBrush(colour, bsSolid);
  if (outline) c->Rectangle(left, top, right + 1, bottom + 1);
  else c->FillRect(left, top, right, bottom);
}

void HatchBox(Graph3DClass& d, float x0, float y0, float x1, float y1, TColor background, bool backward) {
  DrawCanvas* c = d.Canvas();
  if (!c) return;
  const QPoint a = Screen(d, x0, y0), b = Screen(d, x1, y1);
  const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
  const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
  d.SetBrush(background, bsSolid);
  c->Rectangle(left, top, right + 1, bottom + 1);
  const int w = right - left, h = bottom - top;
  constexpr int kSpacing = 8;
  // Line k meets the box's left or top edge (\) or its left or bottom edge
  // (/) k pixels along from the corner, and runs at 45 degrees to the far
  // side; LineTo leaves its end pixel, so one more is asked for.
  for (int k = kSpacing; k < w + h; k += kSpacing) {
    const int x = left + std::max(0, k - h);
    const int y = backward ? top + std::max(0, h - k) : bottom - std::max(0, h - k);
    const int run = std::min(right - x, backward ? bottom - y : y - top);
    if (run <= 0) continue;
    c->MoveTo(x, y);
    c->LineTo(x + run + 1, backward ? y + run + 1 : y - run - 1);
  }
}

void FillPolygon(Graph3DClass& d, const std::vector<QPointF>& points, TColor colour, bool outline) {
  DrawCanvas* c = d.Canvas();
  if (!c || points.size() < 3) return;
  std::vector<QPoint> p;
  p.reserve(points.size());
  for (const QPointF& q : points) p.push_back(Screen(d, float(q.x()), float(q.y())));
  // The pen is put back at the end because the fill without outline clears its style; the brush
  // keeps the new colour.
  const CanvasPen pen = c->pen;
  if (!outline) c->pen.style = psClear;
  d.SetBrush(colour, bsSolid);
  c->Polygon(p.data(), int(p.size()));
  c->pen = pen;
}

void Polyline(Graph3DClass& d, const std::vector<QPointF>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0) d.MoveTo3D(float(points[i].x()), float(points[i].y()), 0.0f);
    else d.LineTo3D(float(points[i].x()), float(points[i].y()), 0.0f);
  }
}

void Key(GraphContext& c, int k, const std::string& label) {
  if (c.form.legendMargin <= 2.0f) return;
  Graph3DClass& d = c.d;
  const float u = d.view.modelMax.x / 35.0f;
  // Keys stand 5 units apart and the sample line takes 4 of them, which leaves one unit before the
  // next key.
  const float x = d.view.modelMin.x + 5.0f * float(k) * u;
  const float y = d.view.modelMin.y - 2.5f * d.GetTextHeightInModel("Y");
  Label(d, x, y, label, 0, 8);
  d.DrawLine3D(x, y, 0.0f, x + 4.0f * u, y, 0.0f);
}

void StoredCurve(Graph3DClass& d, const std::vector<QPointF>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector3D p{float(points[i].x()), float(points[i].y()), 0.0f};
    d.DrawCrossMarker(p.x, p.y, 0.0f);
    // The last point gets its cross but has no following point to lead dots to.
    if (i + 1 == points.size()) break;
    const Vector3D q{float(points[i + 1].x()), float(points[i + 1].y()), 0.0f};
    for (float t : {0.2f, 0.4f, 0.6f, 0.8f}) {
      Vector3D o;
      PointOnLine(p, q, t, o);
      d.PlotPoint(o.x, o.y, 0.0f);
    }
  }
}

void HourAxis(GraphContext& c) {
  Graph3DClass& d = c.d;
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  const float sx = d.view.gridStep.x;
  d.SetPen(c.GridColour(), psSolid, 1);
  for (int h = 0; h < 24; ++h) {
    if (h % 2 == 0) Label(d, lo.x + 0.5f + float(h) * sx, lo.y, Format("%d", h), 6, 0);
    // No grid line is drawn for hour 0, where the left edge of the plot already stands.
    if (h > 0) d.DrawLine3D(lo.x + float(h) * sx, lo.y, 0, lo.x + float(h) * sx, hi.y, 0);
  }
  // The ticks are drawn in a second pass so that they lie over the grid lines, and the axis pen
  // stays selected on return.
  d.SetPen(c.AxisColour(), psSolid, 1);
  for (int h = 0; h < 24; ++h) d.DrawPixelOffsetLine(lo.x + 0.5f + float(h) * sx, lo.y, 0, 0, 4);
}

}  // namespace graphdraw
