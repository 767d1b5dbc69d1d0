// The four thermal graphs: the hourly temperature profile with the comfort
// band shaded, the hourly gains by path, the monthly loads or discomfort
// and the annual temperature distribution.
#include <algorithm>
#include <cmath>

#include "analysis/thermal/graph_drawing.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "common/calendar.h"
#include "common/colour_blend.h"
#include "common/geometry.h"
#include "common/location_data.h"
#include "model/model3d.h"

using namespace graphdraw;

namespace {

// Each draw function paints in layers on the context's `Graph3DClass`: shading where the graph has
// it, then axes and grid, frame, curves or bars with their legend keys, and titles. Scale and
// stored results come from the engine, zone results from the model's zones or the engine's graph
// rows. Those places are shared: zone `heating` and `cooling` hold monthly values for one graph
// and temperature bins for another, and the layout of `rows` also depends on the graph. So current
// zone results are drawn only when `graphCode` matches, and stored ones only when
// `storedGraphCode` does. Colours keep red in the lowest byte.
constexpr TColor kBlue = 0xFF0000, kRed = 0x0000FF, kLime = 0x00FF00, kGreen = 0x008000, kYellow = 0x00FFFF,
                 kAqua = 0xFFFF00, kMaroon = 0x000080, kNavy = 0x800000;

// Zone 0 stands for the outside, so a model needs a second zone before it has zone results to
// draw.
bool ZoneResultsShown(const GraphContext& c, int code) {
  return c.engine.graphCode == code && c.engine.resultState != 0 && c.Model().GetZoneCount() > 1;
}

// Refuses zone 0 as well, so the outside never gets a comfort band; passing this test is what
// allows `m.zones` to be indexed by the selection.
bool SelectedZoneValid(const GraphContext& c) {
  return c.engine.selectedZone > 0 && c.Model().IsValidZone(c.engine.selectedZone);
}

// Grid values 0, 0.1M, ... with a label on every other one; `label` gives
// the text of a value and of its negative side, and the unit at the top.
template <class LabelOf>
void ValueGrid(GraphContext& c, float m, float f, bool negative, LabelOf label, const std::string& unit) {
  Graph3DClass& d = c.d;
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  const float sx = d.view.gridStep.x;
  d.SetPen(c.GridColour(), psDot, 1);
  int count = 0;
  for (int i = 0; i <= 10; ++i) {
    const float v = float(i) * 0.1f * m;
    ++count;
    if (v > 0.0f) {
      d.DrawLine3D(lo.x, v * f, 0, hi.x, v * f, 0);
      if (negative) d.DrawLine3D(lo.x, -v * f, 0, hi.x, -v * f, 0);
    }
    // An odd count means an even `i`. With `m` at 1000 the labels are 0, 200, 400, 600 and 800; at
    // 1000 the unit takes the number's place. The negative side keeps its number there, so -1000
    // is still written.
    if (count % 2 == 1) {
      const float x = lo.x - 0.15f * sx;
      Label(d, x, v * f, v > 0.8f * m ? unit : label(v), 2, 6);
      if (negative && v > 0.0f) Label(d, x, -v * f, label(-v), 2, 6);
    }
  }
  d.SetPen(c.AxisColour(), psSolid, 1);
  // Ticks stop at 0.9 of the maximum, one short of the grid lines. Their length is given in
  // pixels, so it does not change with the scale.
  for (int i = 0; i < 10; ++i) {
    const float v = float(i) * 0.1f * m;
    d.DrawPixelOffsetLine(lo.x, v * f, 0, -4, 0);
    d.DrawPixelOffsetLine(hi.x, v * f, 0, 4, 0);
    if (negative) {
      d.DrawPixelOffsetLine(lo.x, -v * f, 0, -4, 0);
      d.DrawPixelOffsetLine(hi.x, -v * f, 0, 4, 0);
    }
  }
}

void Frame(GraphContext& c) {
  Graph3DClass& d = c.d;
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  d.SetPen(c.AxisColour(), psSolid, 1);
  d.DrawLine3D(lo.x, lo.y, 0, hi.x, lo.y, 0);
  d.DrawLine3D(hi.x, lo.y, 0, hi.x, hi.y, 0);
  d.DrawLine3D(hi.x, hi.y, 0, lo.x, hi.y, 0);
  d.DrawLine3D(lo.x, hi.y, 0, lo.x, lo.y, 0);
}

// Titles use size 8 and then put back the size 7 that each graph sets at its start.
void Titles(GraphContext& c, const std::string& left, const std::string& right) {
  Graph3DClass& d = c.d;
  SetFontSize(d, 8);
  d.SetFontColour(c.AxisColour());
  Label(d, d.view.modelMin.x, d.view.modelMax.y, left, 0, 8);
  Label(d, d.view.modelMax.x, d.view.modelMax.y, right, 2, 8);
  SetFontSize(d, 7);
}

// A label of the right axis, 0.15 of an hour beyond the frame. The margin is
// four letters wide while the hour spacing grows with the window, so at some
// widths the text would run past the picture's edge (the unit lost its "²"):
// it then moves left, no further than its tick's end, and its leading blank,
// the gap the tick now gives, is dropped.
void RightAxisLabel(Graph3DClass& d, float y, std::string text) {
  const float hi = d.view.modelMax.x, scale = d.view.scale.x;
  float x = hi + 0.15f * d.view.gridStep.x;
  float at[2];
  d.ModelToScreen(at, x, y, 0.0f);
  const float edge = float(d.width - 1);
  // For example, with 50 pixels to the hour and a grid step of 1, the text starts 7.5 pixels
  // beyond the frame. An overflow of 2 pixels moves it to 5.5; an overflow of 8 would put it
  // inside the frame, so it stops at 5, just past the 4-pixel tick. The test on `scale` also
  // guards the divisions by it.
  if (scale > 0.0f && at[0] + d.GetTextWidth(Latin1(text)) > edge) {
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    const float overflow = at[0] + d.GetTextWidth(Latin1(text)) - edge;
    x = std::max(hi + 5.0f / scale, x - std::max(0.0f, overflow) / scale);
  }
  Label(d, x, y, text, 0, 6);
}

// Puts each value in the middle of its slot, so hour 0 is at x 0.5 and hour 23 at 23.5. The array
// must hold `kHoursInDay` values. `scale` and `offset` fit a quantity with other units onto the
// graph's y axis.
std::vector<QPointF> HourCurve(const float* values, float scale = 1.0f, float offset = 0.0f) {
  std::vector<QPointF> p;
  for (int h = 0; h < kHoursInDay; ++h) p.emplace_back(h + 0.5, double(values[h] * scale + offset));
  return p;
}

}  // namespace

void DrawHourlyTemperatureGraph(GraphContext& c) {
  Graph3DClass& d = c.d;
  ThermalAnalysisClass& e = c.engine;
  Model3DClass& m = c.Model();
  SetFontSize(d, 7);
  const TColor solar = c.Printing() ? BlendColour(c.colours.highlight, clBlack, 0.5f) : c.colours.highlight;
  // A span too narrow or too wide to read is replaced by -10 to 50, in the engine as well as in
  // the view. This has to come before `lo` and `hi` are read, since everything below is placed by
  // them.
  if (e.graphMaximum - e.graphMinimum < 5.0f || e.graphMaximum - e.graphMinimum > 150.0f) {
    e.graphMinimum = -10.0f;
    e.graphMaximum = 50.0f;
    d.SetMinExtents(0, -10, 0);
    d.SetMaxExtents(24, 50, 0);
    d.ViewKey(-99, 0, KeyModifiers{});
  }
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  const float sx = d.view.gridStep.x;
  // The comfort band of the selected zone: shades that fade towards it.
  if (SelectedZoneValid(c) && !c.Printing()) {
    const ZoneData& z = m.zones[e.selectedZone];
    const float lower = z.values[kValueComfortLower], upper = z.values[kValueComfortUpper];
    const TColor bg = c.colours.background;
    // With a lower limit of 18 and a floor of -10, the full tint of 0.25 fills -10 to 13; five
    // one-degree strips then fade from 0.21 (13 to 14) to 0.05 (17 to 18). The `max` keeps edges
    // from falling below the frame: near the floor, boxes shrink to no height.
    if (lower > lo.y) {
      float bottom = lo.y, top = std::max(lower - 5.0f, lo.y);
      FillBox(d, lo.x, bottom, hi.x, top, BlendColour(bg, kBlue, 0.25f));
      for (int t = 1; t <= 5; ++t) {
        bottom = top;
        top = std::max(lower - 5.0f + float(t), lo.y);
        FillBox(d, lo.x, bottom, hi.x, top, BlendColour(bg, kBlue, 0.25f - 0.04f * float(t)));
      }
    }
    // The mirror image, worked downwards: with an upper limit of 26 and a top of 50, the full tint
    // covers 31 to 50 and the strips fade from 30 to 31 down to 26 to 27.
    if (upper < hi.y) {
      float top = hi.y, bottom = std::min(upper + 5.0f, hi.y);
      FillBox(d, lo.x, bottom, hi.x, top, BlendColour(bg, kRed, 0.25f));
      for (int t = 1; t <= 5; ++t) {
        top = bottom;
        bottom = std::min(upper + 5.0f - float(t), hi.y);
        FillBox(d, lo.x, bottom, hi.x, top, BlendColour(bg, kRed, 0.25f - 0.04f * float(t)));
      }
    }
  }
  d.SetBrush(c.BackgroundColour(), bsClear);
  HourAxis(c);
  // Temperatures every 5 degrees on the left, radiation on the right.
  std::vector<float> ys;
  // The small slack keeps a line that falls on the top edge from being lost to rounding.
  for (float y = RoundToStep(lo.y, 5.0f); y <= hi.y + 1e-4f; y += 5.0f) ys.push_back(y);
  d.SetPen(c.GridColour(), psDot, 1);
  for (std::size_t i = 0; i < ys.size(); ++i) {
    const float y = ys[i];
    if (i > 0) d.DrawLine3D(lo.x, y, 0, hi.x, y, 0);
    // Labels go on every second line, ten degrees apart, and the units replace the numbers within
    // 4 degrees of the top. The right axis spreads 0 to 2.4k over the height: on a -10 to 50
    // graph, y 20 is halfway and reads 1.2k.
    if (i % 2 == 0) {
      Label(d, lo.x - 0.15f * sx, y, y > hi.y - 4.0f ? std::string("\xb0") + "C" : Format("%0.0f", double(y)), 2, 6);
      RightAxisLabel(d, y,
                     y > hi.y - 4.0f ? std::string(" W/m\xb2")
                                     : Format(" %0.1fk", double((y - lo.y) / (hi.y - lo.y) * 2.4f)));
    }
  }
  d.SetPen(c.AxisColour(), psSolid, 1);
  for (float y : ys) {
    d.DrawPixelOffsetLine(lo.x, y, 0, -4, 0);
    d.DrawPixelOffsetLine(hi.x, y, 0, 4, 0);
  }
  Frame(c);
  // The climate of the graph day.
  const LocationData& w = c.Climate();
  const int day = e.GraphDay();
  float temperature[24], direct[24], diffuse[24], wind[24];
  for (int h = 0; h < 24; ++h) {
    temperature[h] = w.GetTemperature(day, h);
    direct[h] = w.GetDirectRadiation(day, h);
    diffuse[h] = w.GetDiffuseRadiation(day, h);
    wind[h] = w.GetWindSpeed(day, h);
  }
  const float span = hi.y - lo.y;
  d.SetPen(kBlue, psDash, 1);
  Polyline(d, HourCurve(temperature));
  Key(c, 0, "Outside Temp.");
  d.SetPen(solar, psDash, 1);
  // The divisor 2400 must agree with the 2.4k of the right axis labels. On a -10 to 50 graph, 600
  // W/m² is 15 units above the floor, at y 5, which is where the right axis stands at 0.6k.
  Polyline(d, HourCurve(direct, span / 2400.0f, lo.y));
  Key(c, 1, "Beam Solar");
  d.SetPen(solar, psDot, 1);
  Polyline(d, HourCurve(diffuse, span / 2400.0f, lo.y));
  Key(c, 2, "Diffuse Solar");
  d.SetPen(kGreen, psDash, 1);
  // Wind has no axis of its own: a speed of 60 would reach the top of the frame.
  Polyline(d, HourCurve(wind, span / 60.0f, lo.y));
  Key(c, 3, "Wind Speed");
  // These pens serve the two keys alone; the zone curves below set their own zone colours.
  if (c.form.legendMargin > 2.0f) {
    d.SetPen(c.AxisColour(), psSolid, 1);
    Key(c, 4, "Zone Temp.");
    d.SetPen(c.AxisColour(), psSolid, 2);
    Key(c, 5, "Selected Zone");
  }
  if (ZoneResultsShown(c, kGraphTemperatures)) {
    // The selected zone is left out here and drawn after the loop, so its thicker line lies on
    // top. It is not asked whether it is shown, so a hidden zone still has its curve while
    // selected.
    for (int z = 1; z < m.GetZoneCount(); ++z) {
      if (z == e.selectedZone || !m.IsZoneShown(z) || !m.IsActiveThermalZone(z)) continue;
      d.SetPen(TColor(m.GetZoneColour(z, 0)), psSolid, 1);
      Polyline(d, HourCurve(m.zones[z].temperature));
    }
    if (e.selectedZone > 0 && m.IsActiveThermalZone(e.selectedZone)) {
      d.SetPen(TColor(m.GetZoneColour(e.selectedZone, 0)), psSolid, 3);
      Polyline(d, HourCurve(m.zones[e.selectedZone].temperature));
    }
  }
  if (e.storedGraphCode == kGraphTemperatures) {
    // Stored curves are kept one row per zone number, and the bound keeps `z` below `kDaysInYear`
    // rows. They do not depend on current results being present.
    for (int z = 1; z < std::min(m.GetZoneCount(), kDaysInYear); ++z) {
      if (!m.IsActiveThermalZone(z)) continue;
      d.SetPen(TColor(m.GetZoneColour(z, 0)), psSolid, 1);
      StoredCurve(d, HourCurve(e.graph->rows[z]));
    }
  }
  Titles(c, Format("HOURLY TEMPERATURES - %s", c.form.zoneText.c_str()), GetDateLocationTitle(c));
}

void DrawHourlyGainsGraph(GraphContext& c) {
  Graph3DClass& d = c.d;
  ThermalAnalysisClass& e = c.engine;
  SetFontSize(d, 7);
  HourAxis(c);
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  d.SetPen(c.AxisColour(), psSolid, 1);
  d.DrawLine3D(lo.x, 0, 0, hi.x, 0, 0);
  // The default of 1000 is written to the engine and stays there after drawing; it also keeps the
  // division below away from zero.
  if (e.graphMaximum <= 1.0f) e.graphMaximum = 1000.0f;
  const float m = e.graphMaximum, f = hi.y / m;
  // The limit of 2000 is the same as for the unit passed to `ValueGrid`. With a maximum of 5000
  // the labels read 1.00 to 4.00 under kW; with 1500 they read 300 to 1200 under Watts.
  auto label = [m](float w) {
    if (m > 10000.0f) return Format("%0.1f", double(w * 0.001f));
    if (m > 2000.0f) return Format("%0.2f", double(w * 0.001f));
    return Format("%0.0f", double(w));
  };
  ValueGrid(c, m, f, true, label, m > 2000.0f ? "kW" : "Watts");
  Frame(c);
  struct Series {
    const char* key;
    TColor colour;
    TPenStyle style;
    int width;
  };
  static const Series kSeries[7] = {{"HVAC Load", kLime, psSolid, 2}, {"Conduction", kRed, psSolid, 1},
                                    {"SolAir", kRed, psDot, 1},       {"Direct Solar", kYellow, psSolid, 1},
                                    {"Ventilation", kGreen, psSolid, 1}, {"Internal", kBlue, psSolid, 1},
                                    {"Inter-Zonal", kAqua, psSolid, 1}};
  const bool shown = ZoneResultsShown(c, kGraphHourlyGains);
  // Keys are drawn even without results, so the legend is complete at all times. The order of
  // `kSeries` is the order of the rows: 0 to 6 hold the current gains, 7 to 13 the stored ones.
  for (int r = 0; r < 7; ++r) {
    d.SetPen(kSeries[r].colour, kSeries[r].style, kSeries[r].width);
    if (shown) Polyline(d, HourCurve(e.graph->rows[r]));
    Key(c, r, kSeries[r].key);
  }
  if (e.storedGraphCode == kGraphHourlyGains) {
    for (int r = 0; r < 7; ++r) {
      d.SetPen(kSeries[r].colour, psSolid, 1);
      StoredCurve(d, HourCurve(e.graph->rows[r + 7]));
    }
  }
  Titles(c, Format("HOURLY GAINS - %s", c.form.hint.c_str()), GetDateLocationTitle(c));
}

void DrawMonthlyLoadsGraph(GraphContext& c) {
  Graph3DClass& d = c.d;
  ThermalAnalysisClass& e = c.engine;
  Model3DClass& m = c.Model();
  SetFontSize(d, 7);
  // The selected zone's flag decides what the whole graph means: scaling, unit, colours, keys,
  // title and which stored results may appear.
  const bool discomfort = m.IsValidZone(e.selectedZone) && (m.zones[e.selectedZone].flags & kZoneDiscomfort);
  const float kept = e.graphMaximum;
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  const float sx = d.view.gridStep.x;
  d.SetPen(c.GridColour(), psDot, 1);
  for (int i = 0; i < 12; ++i) {
    Label(d, lo.x + 0.5f + float(i) * sx, lo.y, std::string(1, GetMonthName(i)[0]), 6, 0);
    if (i > 0) d.DrawLine3D(lo.x + float(i) * sx, lo.y, 0, lo.x + float(i) * sx, hi.y, 0);
  }
  d.SetPen(c.AxisColour(), psSolid, 1);
  for (int i = 0; i < 12; ++i) d.DrawPixelOffsetLine(lo.x + 0.5f + float(i) * sx, lo.y, 0, 0, 4);
  d.DrawLine3D(lo.x, 0, 0, hi.x, 0, 0);
  // The floor of 1 keeps `f` finite when there are no loads.
  const float mx = std::max(e.graphMaximum, 1.0f), f = hi.y / mx;
  auto label = [mx](float w) {
    if (mx > 10000000.0f) return Format("%0.1f", double(w * 1e-6f));
    if (mx > 2000000.0f) return Format("%0.2f", double(w * 1e-6f));
    if (mx > 10000.0f) return Format("%0.1f", double(w * 0.001f));
    if (mx > 2000.0f) return Format("%0.2f", double(w * 0.001f));
    return Format("%0.0f", double(w));
  };
  const int options = e.thermalOptions;
  std::string unit;
  // These limits match those in `label`: a maximum of 5,000,000 gives labels 1.00 to 4.00 and the
  // unit MWh, or MDHr for degree hours.
  const int scale = mx > 2000000.0f ? 2 : mx > 2000.0f ? 1 : 0;
  static const char* const kHours[3] = {"Hrs", "kHrs", "MHrs"};
  static const char* const kDegreeHours[3] = {"DHr", "kDHr", "MDHr"};
  static const char* const kEnergy[3] = {"Wh", "kWh", "MWh"};
  // The percentage option counts only together with discomfort hours; degree hours ignore it.
  if (discomfort && (options & kDiscomfortHours)) unit = (options & kDiscomfortPercentage) ? "%" : kHours[scale];
  else if (discomfort) unit = kDegreeHours[scale];
  else unit = kEnergy[scale];
  ValueGrid(c, mx, f, true, label, unit);
  Frame(c);
  // Discomfort values are scaled by `f` like the grid. Loads are drawn in model units as they
  // stand, which line up with the grid when `hi.y` equals `mx`.
  const float k = discomfort ? f : 1.0f;
  const GraphData& g = *e.graph;
  // The stored kind must match the one on display, so that degree hours are never drawn against an
  // energy scale.
  if (e.storedGraphCode == kGraphMonthlyLoads &&
      (discomfort ? e.storedDiscomfort == kZoneDiscomfort : e.storedDiscomfort == 0)) {
    // Hatched on the background, red backwards and blue forwards, so the
    // stored bars read apart from the solid ones of the current results.
    d.SetPen(kRed, psSolid, 1);
    // Row 0 holds the twelve upward values first and the twelve downward ones from index 12.
    // Stored bars span 0.1 to 0.9 of a month and go first; the current bars, 0.25 to 0.75, are
    // painted over them and leave the hatching visible on both sides. Bars are placed by `i`
    // alone, so they meet the month grid when `lo.x` is 0 and the step is 1.
    for (int i = 0; i < 12; ++i)
      HatchBox(d, float(i) + 0.1f, 0, float(i) + 0.9f, g.rows[0][i] * k, c.BackgroundColour(), true);
    d.SetPen(kBlue, psSolid, 1);
    for (int i = 0; i < 12; ++i)
      HatchBox(d, float(i) + 0.1f, 0, float(i) + 0.9f, -g.rows[0][12 + i] * k, c.BackgroundColour(), false);
  }
  if (ZoneResultsShown(c, kGraphMonthlyLoads) && m.IsValidZone(e.selectedZone)) {
    const ZoneData& z = m.zones[e.selectedZone];
    d.SetPen(kRed, psSolid, 1);
    // In discomfort mode the same two arrays carry the too hot and too cool amounts. Cooling is
    // held as a positive amount and negated here to hang below the zero line.
    for (int i = 0; i < 12; ++i)
      FillBox(d, float(i) + 0.25f, 0, float(i) + 0.75f, z.heating[i] * k, discomfort ? kMaroon : kRed, true);
    Key(c, 0, discomfort ? "Too Hot" : "Heating");
    d.SetPen(kBlue, psSolid, 1);
    for (int i = 0; i < 12; ++i)
      FillBox(d, float(i) + 0.25f, 0, float(i) + 0.75f, -z.cooling[i] * k, discomfort ? kNavy : kBlue, true);
    Key(c, 1, discomfort ? "Too Cool" : "Cooling");
  }
  d.SetBrush(c.BackgroundColour(), bsClear);
  const char* title = discomfort && (options & kDiscomfortHours) ? "DISCOMFORT PERIOD - %s"
                      : discomfort                               ? "DISCOMFORT DEGREE HOURS - %s"
                                                                 : "MONTHLY HEATING/COOLING LOADS - %s";
  Titles(c, Format(title, c.form.zoneText.c_str()), GetLocationTitle(c));
  e.graphMaximum = kept;
}

void DrawTemperatureDistributionGraph(GraphContext& c) {
  Graph3DClass& d = c.d;
  ThermalAnalysisClass& e = c.engine;
  Model3DClass& m = c.Model();
  SetFontSize(d, 7);
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  const float sx = d.view.gridStep.x;
  // Each slot is 2 degrees wide and its label stands at its middle, hence the half: 20 degrees
  // gives 10.5, the middle of slot 10, labelled 20. Values off the graph are held at the frame's
  // edge.
  auto xOf = [&](float t) { return std::clamp(t / 2.0f + 0.5f, lo.x, hi.x); };
  if (SelectedZoneValid(c) && !c.Printing()) {
    const ZoneData& z = m.zones[e.selectedZone];
    const float lower = z.values[kValueComfortLower], upper = z.values[kValueComfortUpper];
    const TColor bg = c.colours.background;
    // With a lower limit of 18 the full tint ends at x 7 (13 degrees) and five strips, each half a
    // slot, fade up to 9.5. No range test is needed as in the hourly graph: `xOf` clamps both
    // ends, so boxes outside the frame have no width.
    float right = xOf(lower - 5.0f);
    FillBox(d, lo.x, lo.y, right, hi.y, BlendColour(bg, kBlue, 0.25f));
    for (int t = 1; t <= 5; ++t) {
      const float next = xOf(lower - 5.0f + float(t));
      FillBox(d, right, lo.y, next, hi.y, BlendColour(bg, kBlue, 0.25f - 0.04f * float(t)));
      right = next;
    }
    float left = xOf(upper + 5.0f);
    FillBox(d, left, lo.y, hi.x, hi.y, BlendColour(bg, kRed, 0.25f));
    for (int t = 1; t <= 5; ++t) {
      const float next = xOf(upper + 5.0f - float(t));
      FillBox(d, next, lo.y, left, hi.y, BlendColour(bg, kRed, 0.25f - 0.04f * float(t)));
      left = next;
    }
  }
  d.SetBrush(c.BackgroundColour(), bsClear);
  d.SetPen(c.GridColour(), psSolid, 1);
  for (int i = 0; i < 24; ++i) {
    Label(d, lo.x + 0.5f + float(i) * sx, lo.y, Format("%d", 2 * i), 6, 0);
    if (i > 0) d.DrawLine3D(lo.x + float(i) * sx, lo.y, 0, lo.x + float(i) * sx, hi.y, 0);
  }
  d.SetPen(c.AxisColour(), psSolid, 1);
  for (int i = 0; i < 24; ++i) d.DrawPixelOffsetLine(lo.x + 0.5f + float(i) * sx, lo.y, 0, 0, 4);
  // An empty distribution has a maximum of 0, which would otherwise divide by zero.
  const float mx = e.graphMaximum > 0.0f ? e.graphMaximum : 1.0f, f = hi.y / mx;
  ValueGrid(c, mx, f, false, [](float v) { return Format("%0.0f", double(v)); }, "Hrs");
  Frame(c);
  // The 24 bins of a zone are split over two arrays of twelve: bins 0 to 11 (labels 0 to 22) in
  // `heating`, 12 to 23 (labels 24 to 46) in `cooling`. The local array may go, since `HourCurve`
  // copies its values into the points.
  auto bins = [](const ZoneData& z) {
    float b[24];
    std::copy(z.heating, z.heating + 12, b);
    std::copy(z.cooling, z.cooling + 12, b + 12);
    return HourCurve(b);
  };
  // Zone 0 carries the outside distribution and is drawn without asking for zone results.
  if (m.IsValidZone(0)) {
    d.SetPen(kBlue, psDash, 1);
    Polyline(d, bins(m.zones[0]));
    Key(c, 0, "Outside Temp.");
  }
  if (ZoneResultsShown(c, kGraphDistribution)) {
    for (int z = 1; z < m.GetZoneCount(); ++z) {
      if (z == e.selectedZone || !m.IsZoneShown(z) || !m.IsActiveThermalZone(z)) continue;
      d.SetPen(TColor(m.GetZoneColour(z, 0)), psSolid, 1);
      Polyline(d, bins(m.zones[z]));
    }
    // Drawn after the others so that the selected zone lies on top.
    if (e.selectedZone > 0 && m.IsActiveThermalZone(e.selectedZone)) {
      d.SetPen(TColor(m.GetZoneColour(e.selectedZone, 0)), psSolid, 2);
      Polyline(d, bins(m.zones[e.selectedZone]));
    }
  }
  if (e.storedGraphCode == kGraphDistribution) {
    for (int z = 1; z < std::min(m.GetZoneCount(), kDaysInYear); ++z) {
      if (!m.IsActiveThermalZone(z)) continue;
      d.SetPen(TColor(m.GetZoneColour(z, 0)), psSolid, 1);
      // A stored row already has its 24 bins in one piece, so it needs no joining by `bins`.
      StoredCurve(d, HourCurve(e.graph->rows[z]));
    }
  }
  Titles(c, c.form.typeText, GetLocationTitle(c));
}
