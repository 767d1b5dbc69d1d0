// The solar graphs: the hours of one day (received, direct, diffuse and
// reflected radiation with the shading of the sun) and the colour grid of
// months or days by hours, which also draws the thermal gain profiles.
#include <QPoint>

#include <algorithm>
#include <cmath>

#include "analysis/thermal/graph_drawing.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/solar_page_run.h"
#include "analysis/thermal/thermal_engine.h"
#include "common/calendar.h"
#include "common/colour_blend.h"
#include "common/location_data.h"
#include "model/model3d.h"

using namespace graphdraw;

namespace {

// TColor keeps red in its low byte, so this value is pure red and not blue.
constexpr TColor kRed = 0x0000FF;

// Days of the year share the grid's twelve month columns evenly.
constexpr float kDayWidth = 12.0f / float(kDaysInYear);

// Projects a point of the flat graph (z = 0) to whole pixels. Corners shared by two cells go
// through the same truncation and so land on the same pixel.
QPoint Screen(Graph3DClass& d, float x, float y) {
  float p[2];
  d.ModelToScreen(p, x, y, 0.0f);
  return QPoint(TruncPixel(p[0]), TruncPixel(p[1]));
}

// One cell of the full hourly grid, one pixel wider (and on the last hour
// taller) so that neighbours meet without gaps.
void DayCell(Graph3DClass& d, int day, int hour, TColor colour) {
  DrawCanvas* c = d.Canvas();
  if (!c) return;
  const QPoint a = Screen(d, float(day) * kDayWidth, float(hour));
  const QPoint b = Screen(d, float(day + 1) * kDayWidth, float(hour + 1));
  // The corners are sorted because model y and pixel y may run in opposite directions, while
  // FillRect is given left, top, right and bottom.
  const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x()) + 1;
  const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y()) + (hour == 23 ? 1 : 0);
  d.SetBrush(colour, bsSolid);
  c->FillRect(left, top, right, bottom);
}

}  // namespace

// Draws from back to front: the shading area, grid and axes, then curves and titles. Direct and
// diffuse radiation come from the climate data and appear even without a calculation; received,
// reflected and shading come from e.solar, which RunSolarExposurePage fills for a single day.
void DrawHourlySolarGraph(GraphContext& c) {
  Graph3DClass& d = c.d;
  ThermalAnalysisClass& e = c.engine;
  Model3DClass& m = c.Model();
  SetFontSize(d, 7);
  const TColor curve = c.Printing() ? BlendColour(c.colours.highlight, clBlack, 0.5f) : c.colours.highlight;
  // Key positions count in 35ths of the width: on an axis of 24 hours from 0, k is about 0.69 and
  // the key at 20 begins near hour 13.7.
  const float k = d.view.modelMax.x / 35.0f;
  // A maximum below 100, zero included, is replaced by 1200 with matching extents. This must come
  // before the bounds are read below, or the axes would follow the old extents.
  if (e.graphMaximum < 100.0f) {
    e.graphMaximum = 1200.0f;
    d.SetMaxExtents(24.0f, 1200.0f, 0.0f);
    d.ViewKey(-99, 0, KeyModifiers{});
  }
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  const float sx = d.view.gridStep.x, g = e.graphMaximum;
  const float t = d.GetTextHeightInModel("Y");
  const bool results = e.resultState != 0 && m.IsValidObject(m.currentObject);
  const bool keys = c.form.legendMargin > 2.0f;
  if (results) {
    const TColor shade = BlendColour(0x808080, c.BackgroundColour(), 0.5f);
    d.SetPen(shade, psSolid, 1);
    // Shading is a fraction stretched to the height of the axis: 0.25 with a maximum of 1200
    // stands at 300. The outline passes through the middle of each hour and repeats the first and
    // last values at the edges, so that the area reaches both sides.
    std::vector<QPointF> p{{lo.x, lo.y}, {lo.x, e.solar.shading[0] * g}};
    for (int h = 0; h < 24; ++h) p.emplace_back(h + 0.5, double(e.solar.shading[h] * g));
    p.emplace_back(hi.x, double(e.solar.shading[23] * g));
    p.emplace_back(hi.x, lo.y);
    FillPolygon(d, p, shade, true);
    if (keys) {
      FillBox(d, lo.x + 20 * k, lo.y - 2.5f * t, lo.x + 24 * k, lo.y - 1.4f * t, shade);
      Label(d, lo.x + 20 * k, lo.y - 2.5f * t, " % Shading", 0, 8);
      d.DrawLine3D(lo.x + 20 * k, lo.y - 2.5f * t, 0, lo.x + 24 * k, lo.y - 2.5f * t, 0);
    }
  }
  d.SetBrush(c.BackgroundColour(), bsClear);
  d.SetPen(c.GridColour(), psDot, 1);
  for (int u = 0; u < 24; ++u) {
    if (u % 2 == 0) Label(d, lo.x + 0.5f + float(u) * sx, lo.y, Format("%d", u), 6, 0);
    if (u > 0) d.DrawLine3D(lo.x + float(u) * sx, lo.y, 0, lo.x + float(u) * sx, hi.y, 0);
  }
  d.SetPen(c.AxisColour(), psSolid, 1);
  for (int u = 0; u < 24; ++u) d.DrawPixelOffsetLine(lo.x + 0.5f + float(u) * sx, lo.y, 0, 0, 4);
  d.SetPen(c.GridColour(), psDot, 1);
  for (int v = 0; float(v) <= g; v += 100) {
    const float y = float(v) + 10.0f;
    if (v > 0 && float(v) < g) d.DrawLine3D(lo.x, y, 0, hi.x, y, 0);
    // The topmost label gives way to the unit: with a maximum of 1200, the step at 1200 lies above
    // 1100 and prints the unit, while 0 to 1000 print as numbers.
    if (v % 200 == 0)
      Label(d, lo.x - 0.15f * sx, y, float(v) > g - 100.0f ? std::string("W/m\xb2") : Format("%d", v), 2, 6);
    // The right axis gives the same heights in percent, for reading the shading area: 300 of 1200
    // prints 25.
    if (v % 300 == 0)
      Label(d, hi.x + 0.15f * sx, y,
            float(v) > g - 100.0f ? std::string(" %") : Format(" %d", int(float(v) / g * 100.0f + 0.5f)), 0, 6);
  }
  d.SetPen(c.AxisColour(), psSolid, 1);
  for (int v = 0; float(v) < g; v += 100) {
    d.DrawPixelOffsetLine(lo.x, float(v) + 10.0f, 0, -4, 0);
    d.DrawPixelOffsetLine(hi.x, float(v) + 10.0f, 0, 4, 0);
  }
  d.DrawLine3D(lo.x, lo.y, 0, hi.x, lo.y, 0);
  d.DrawLine3D(hi.x, lo.y, 0, hi.x, hi.y, 0);
  d.DrawLine3D(hi.x, hi.y, 0, lo.x, hi.y, 0);
  d.DrawLine3D(lo.x, hi.y, 0, lo.x, lo.y, 0);
  auto curveOf = [](auto value) {
    std::vector<QPointF> p;
    for (int h = 0; h < 24; ++h) p.emplace_back(h + 0.5, double(value(h)));
    return p;
  };
  const LocationData& w = c.Climate();
  const int day = e.GraphDay();
  // The line under the text is drawn with the pen in force, so a key has to be called before the
  // pen of the next curve is set.
  auto key = [&](float at, const char* text) {
    if (!keys) return;
    Label(d, lo.x + at * k, lo.y - 2.5f * t, text, 0, 8);
    d.DrawLine3D(lo.x + at * k, lo.y - 2.5f * t, 0, lo.x + (at + 4.0f) * k, lo.y - 2.5f * t, 0);
  };
  d.SetPen(kRed, psSolid, 1);
  if (results) Polyline(d, curveOf([&](int h) { return e.solar.received[h]; }));
  key(0, "Received");
  d.SetPen(curve, psDash, 1);
  Polyline(d, curveOf([&](int h) { return w.GetDirectRadiation(day, h); }));
  key(5, "Direct");
  d.SetPen(curve, psDot, 1);
  Polyline(d, curveOf([&](int h) { return w.GetDiffuseRadiation(day, h); }));
  key(10, "Diffuse");
  d.SetPen(c.AxisColour(), psDot, 1);
  if (results) Polyline(d, curveOf([&](int h) { return e.solar.reflected[h]; }));
  key(15, "Reflected");
  if (e.storedGraphCode == kGraphSolarDay) {
    // Rows 0 to 3 hold one curve each. Rows 1 and 2 use the highlight colour; row 3 sets no pen of
    // its own.
    for (int r = 0; r < 4; ++r) {
      if (r == 0) d.SetPen(kRed, psSolid, 1);
      else if (r < 3) d.SetPen(curve, psSolid, 1);
      StoredCurve(d, curveOf([&](int h) { return e.graph->rows[r][h]; }));
    }
  }
  SetFontSize(d, 8);
  d.SetFontColour(c.AxisColour());
  Label(d, lo.x, hi.y, Format("HOURLY SOLAR EXPOSURE - %s", c.form.hint.c_str()), 0, 8);
  Label(d, hi.x, hi.y, GetDateLocationTitle(c), 2, 8);
}

// The rows of e.graph are months or days depending on resultState, yet both fill the same space,
// 12 units across and 24 up. The frame is drawn after the cells, which would otherwise cover it.
void DrawMonthHourGraph(GraphContext& c, const std::string& title, const std::string& units) {
  Graph3DClass& d = c.d;
  ThermalAnalysisClass& e = c.engine;
  SetFontSize(d, 7);
  d.SetPen(c.GridColour(), psSolid, 1);
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  const float sx = d.view.gridStep.x, sy = d.view.gridStep.y;
  for (int g = 0; g < 24; ++g) {
    const float y = lo.y + 0.45f + float(g) * sy;
    // Hours are labelled by their end and only when even: g = 1 prints 2, g = 21 prints 22, and
    // the last one gives way to the unit.
    if (g == 23) Label(d, lo.x - 0.05f * sx, y, "Hr ", 2, 6);
    else if (g % 2 == 1) Label(d, lo.x - 0.05f * sx, y, Format("%d ", g + 1), 2, 6);
    if (g > 0) d.DrawLine3D(lo.x - 0.05f * sx, lo.y + float(g) * sy, 0, lo.x, lo.y + float(g) * sy, 0);
  }
  for (int m = 0; m < 12; ++m) {
    Label(d, lo.x + 0.5f + float(m) * sx, lo.y, std::string(1, GetMonthName(m)[0]), 6, 0);
    if (m > 0) d.DrawLine3D(lo.x + float(m) * sx, lo.y, 0, lo.x + float(m) * sx, lo.y - 0.25f, 0);
  }
  d.SetPen(clBlack, psSolid, 1);
  const GraphData& data = *e.graph;
  // Without results, or when the range has no width, the cells are left out and only axes, legend
  // and titles are drawn.
  if (e.resultState > 0 && e.graphMaximum > e.graphMinimum) {
    if (!c.legend.isSet)
      c.legend.SetRange(e.graphMinimum, e.graphMaximum, (e.graphMaximum - e.graphMinimum) * 0.01f, 10);
    // RunSolarExposurePage stores its period in resultState: 1 and 2 fill twelve month rows, 3
    // fills a row for each day.
    if (e.resultState > 2) {
      // A year has some 8,760 cells, so they are skipped while the view is being dragged.
      if (!c.form.viewDragging) {
        for (int day = 0; day < kDaysInYear; ++day)
          for (int h = 0; h < 24; ++h) DayCell(d, day, h, c.legend.GetValueColour(data.rows[day][h]));
        d.SetPen(clBlack, psSolid, 1);
        for (int h = 1; h < 24; ++h) d.DrawLine3D(lo.x, float(h) * sy, 0, 12.0f, float(h) * sy, 0);
        for (int m = 0; m < 12; ++m) d.DrawLine3D(float(m) * sx, lo.y, 0, float(m) * sx, hi.y, 0);
      }
    } else {
      for (int m = 0; m < 12; ++m)
        for (int h = 0; h < 24; ++h) {
          const std::vector<QPointF> cell{{double(m), double(h)},
                                          {double(m), double(h + 1)},
                                          {double(m + 1), double(h + 1)},
                                          {double(m + 1), double(h)}};
          FillPolygon(d, cell, c.legend.GetValueColour(data.rows[m][h]), true);
        }
    }
  }
  d.SetPen(c.AxisColour(), psSolid, 1);
  d.DrawLine3D(0, lo.y, 0, 12, lo.y, 0);
  d.DrawLine3D(12, lo.y, 0, 12, hi.y, 0);
  d.DrawLine3D(12, hi.y, 0, 0, hi.y, 0);
  d.DrawLine3D(0, hi.y, 0, 0, lo.y, 0);
  if (c.form.legendMargin > 2.0f) {
    Label(d, 12.6f, hi.y, units, 6, 8);
    d.SetFontColour(clBlack);
    d.SetPen(c.Printing() ? clWhite : c.colours.background, psSolid, 1);
    const float lmin = c.legend.minimum, lmax = c.legend.maximum;
    // Eleven boxes, each 2 units high, run from the maximum at the top to the minimum: for a range
    // of 0 to 1000, k = 3 shows 700 between 6 and 8 units below the top edge.
    for (int k = 0; k <= 10; ++k) {
      const float v = lmin + float(10 - k) * 0.1f * (lmax - lmin);
      FillBox(d, 12.2f, hi.y - 2.0f * float(k) - 2.0f, 13.0f, hi.y - 2.0f * float(k), c.legend.GetValueColour(v),
              true);
      Label(d, 12.6f, hi.y - 2.0f * float(k) - 1.0f, Format("%0.0f", double(v)), 6, 6);
    }
    d.SetFontColour(c.AxisColour());
  }
  SetFontSize(d, 8);
  d.SetBrush(c.BackgroundColour(), bsClear);
  Label(d, lo.x, hi.y, title, 0, 8);
  Label(d, 12.0f, hi.y, GetLocationTitle(c), 2, 8);
}

// Draws one day of the full hourly grid as soon as it is calculated; day and record are what
// SolarPageInput::dayDone hands over. The colour comes from the legend as it stands, so its range
// has to be set before the first day. The value stored in the row is the one DrawMonthHourGraph
// reads when it repaints.
void DrawSolarDayColumn(GraphContext& c, int day, const SolarExposureResult& r) {
  ThermalAnalysisClass& e = c.engine;
  e.storedGraphCode = 0;
  if (!(e.graphMaximum > 0.0f) || day < 0 || day >= kDaysInYear) return;
  for (int h = 0; h < 24; ++h) {
    const float v = SolarDayValue(c.form.displayKind, r, h);
    e.graph->rows[day][h] = v;
    DayCell(c.d, day, h, c.legend.GetValueColour(v));
  }
}
