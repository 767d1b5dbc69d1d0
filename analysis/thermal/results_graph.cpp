/*
 * Chooses the axes and painter for a results graph, draws it, and keeps, restores or stores
 * results for comparison. SetGraphExtents gathers engine and form state, lets ExtentsOfGraph turn
 * it into margins, ranges and grid steps, hands these to the drawing and ends in Redraw, which
 * looks up the painter by the engine's graph code. The engine's graph code, scale range and graph
 * rows are the shared state, so a change to them shows only after the extents are set or the graph
 * redrawn. PageResults holds a snapshot of that state apart from the engine. A ResultsPicture
 * lends the graph its own canvas for as long as it lives.
 */
#include "analysis/thermal/results_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/thermal/thermal_engine.h"
#include "common/chunk_file.h"
#include "common/geometry.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "model/model3d.h"

namespace {

// Rounded as the traced-ray time axis wants it: below 10 ms 10, below 100
// to tens after adding 5, else to hundreds after adding 50.
float RayTimeAxis(float t) {
  // Zero and negative times also end here, so the grid step of t / 10 taken from the result stays
  // positive.
  if (t < 10.0f) return 10.0f;
  if (t < 100.0f) return RoundToStep(t + 5.0f, 10.0f);
  return RoundToStep(t + 50.0f, 100.0f);
}

}  // namespace

// Both gmax and gmin are in-out: some cases replace them, and since SetGraphExtents passes the
// engine's own maximum and minimum, the painters then see the replaced range as well.
GraphExtents ExtentsOfGraph(const ExtentsInput& in, float& gmax, float& gmin) {
  GraphExtents e;
  const float lm = in.legendMargin;
  auto margins = [&e](float l, float r, float t, float b) {
    e.left = l, e.right = r, e.top = t, e.bottom = b;
  };
  auto box = [&e](float x0, float y0, float x1, float y1, float sx, float sy) {
    e.minX = x0, e.minY = y0, e.maxX = x1, e.maxY = y1, e.stepX = sx, e.stepY = sy;
  };
  switch (in.code) {
    case kGraphTemperatures:
      // Six letters on the right: the radiation axis's unit " W/m\xb2",
      // set off from the plot by a share of an hour's width, lost its last
      // letter at the picture's edge in four.
      margins(3, 6, 1.5f, lm);
      box(0, gmin, 24, gmax, 1, 10);
      break;
    case kGraphHourlyGains:
    case kGraphMonthlyLoads:
    case kGraphDistribution:
      // An empty or tiny result would leave an axis with almost no height and a step near zero. A
      // maximum of 0 becomes 1000, which for hourly gains gives an axis from -1000 to 1000 in
      // steps of 100.
      if (gmax <= 1.0f) gmax = 1000.0f;
      // Six letters: the value labels run to "-120.0" and were cut off at
      // the window's edge in four. The monthly bars take eight: their
      // labels run to "-2000.0" and stand off by a share of a month's width.
      margins(in.code == kGraphMonthlyLoads ? 8.0f : 6.0f, 1.5f, 1.5f, lm);
      // Gains and loads lie on both sides of zero, so their axis is symmetric; the distribution
      // starts at zero. Monthly loads span 12 units across, the other two 24.
      box(0, in.code == kGraphDistribution ? 0.0f : -gmax, in.code == kGraphMonthlyLoads ? 12.0f : 24.0f, gmax, 1,
          gmax / 10.0f);
      break;
    case kGraphSolarDay:
      margins(4, 3, 1.5f, lm);
      box(0, 0, 24, gmax, 1, 100);
      break;
    case kGraphCosts:
      e.uniform = 1;
      margins(1.5f, 1.5f, 1.5f, 1.5f);
      // The height follows the window's proportions to suit the uniform scale: a client area of
      // 800 by 400 gives 2000 by 1000. Taking at least 1 for each side avoids a division by zero
      // before the window has a size.
      box(0, 0, 2000, 2000.0f * float(std::max(in.clientHeight, 1)) / float(std::max(in.clientWidth, 1)), 100, 100);
      break;
    case kGraphReverberation:
      // The times run to four digits and the unit ("1800 "): three letters
      // left only "800" of them.
      margins(6, 1.5f, 1.5f, lm);
      // The horizontal axis is logarithmic with 80 units to a decade, so 50 to 20000 runs from
      // about 135.9 to 344.1 and a grid step of 8 is a tenth of a decade. A painter must place its
      // values with the same 80 * log10.
      box(80.0f * std::log10(50.0f), 0, 80.0f * std::log10(20000.0f), gmax, 8, 100);
      break;
    case kGraphAcousticResponse: {
      // A locked scale takes over the whole result of the last SetGraphExtents call, margins
      // included, and the ray time and level are not looked at.
      if (in.scaleLock) {
        e = in.previous;
        break;
      }
      const float t = RayTimeAxis(in.longestRayTime);
      // The axis reaches down to at least -60: a lowest level of -45 still gives -60, and only a
      // level under -60 extends it, with 5 taken off before rounding to tens.
      const float l = in.lowestRayLevel < -60.0f ? RoundToStep(in.lowestRayLevel - 5.0f, 10.0f) : -60.0f;
      // Five letters: the level labels run to "-180 " beside a tick; in
      // three their minus signs were cut off ("-12" read "12").
      margins(5, 1.5f, 1.5f, lm);
      box(0, l, t, 0, t / 10.0f, 5);
      break;
    }
    case 46:
    case 47: {
      // Code 46 with a range index of 0 or less shows 30 below zero, otherwise both codes show 60.
      // The range is written back, whatever the caller held before.
      gmin = in.code == 46 && in.rangeIndex <= 0 ? -30.0f : -60.0f;
      gmax = 0.0f;
      float x = in.currentMaxX;
      // With results present the width the drawing already has is kept; without them it falls back
      // to 100 or 200, so an old width does not linger.
      if (in.resultState <= 0) x = in.code == 46 ? 100.0f : 200.0f;
      margins(5, 1.5f, 1.5f, lm);  // room for "-60 " and its tick, as above
      box(0, gmin, x, gmax, x / 10.0f, 10);
      break;
    }
    case kGraphResources:
    case 51:
      // Eight letters: the kWh labels run to "90000.0" and lost their first
      // digits at the picture's edge in five.
      margins(8, 1.5f, 1.5f, lm + 1.0f);
      box(0, 0, 12, gmax, 1, 100);
      break;
    default:
      // These codes get a colour scale centred on zero: a maximum of 500 gives a legend from -500
      // to 500, and the caller's minimum is overwritten to match.
      if (in.code >= kGraphFabricProfile && in.code <= 19) gmin = -gmax;
      margins(3, 1.5f, 1.5f, 1.25f);
      // The legend margin does not set a margin here but only picks the width: above 2 the twelve
      // month columns gain a thirteenth.
      box(0, 0, lm > 2.0f ? 13.0f : 12.0f, 24, 1, 1);
      e.legend = true;
      e.legendMin = gmin;
      e.legendMax = gmax;
      break;
  }
  return e;
}

void KeepPageResults(const ThermalAnalysisClass& engine, const GraphFormState& form, PageResults& k) {
  k.kept = true;
  k.graphCode = engine.graphCode;
  k.resultState = engine.resultState;
  k.storedGraphCode = engine.storedGraphCode;
  k.storedDiscomfort = engine.storedDiscomfort;
  k.scaleLock = engine.scaleLock;
  k.graphMaximum = engine.graphMaximum;
  k.graphMinimum = engine.graphMinimum;
  k.displayKind = form.displayKind;
  k.hint = form.hint;
  // Allocated on the first keep and reused afterwards; the graph data is then copied into it, so
  // the engine can go on writing its own.
  if (!k.data) k.data = std::make_unique<GraphData>();
  *k.data = *engine.graph;
}

// Tells whether the engine now holds results other than the snapshot's. An engine without results
// has replaced nothing, even if the snapshot had some, while results with no snapshot to compare
// count as new.
bool ResultsReplaced(const PageResults& before, const ThermalAnalysisClass& engine) {
  if (engine.resultState == 0) return false;
  if (!before.kept || !before.data) return true;
  if (engine.graphCode != before.graphCode || engine.resultState != before.resultState) return true;
  // The rows are compared byte by byte over the whole table, so a new run that yields identical
  // rows is not seen as a replacement.
  return std::memcmp(engine.graph->rows, before.data->rows, sizeof engine.graph->rows) != 0;
}

// Puts the snapshot back, or returns false and changes nothing if none was kept. The drawing is
// not touched: SetGraphExtents must follow for axes and picture to match.
bool RestorePageResults(ThermalAnalysisClass& engine, GraphFormState& form, const PageResults& k) {
  if (!k.kept || !k.data) return false;
  engine.graphCode = k.graphCode;
  engine.resultState = k.resultState;
  engine.storedGraphCode = k.storedGraphCode;
  engine.storedDiscomfort = k.storedDiscomfort;
  engine.scaleLock = k.scaleLock;
  engine.graphMaximum = k.graphMaximum;
  engine.graphMinimum = k.graphMinimum;
  form.displayKind = k.displayKind;
  form.hint = k.hint;
  *engine.graph = *k.data;
  return true;
}

void ClearPageResults(ThermalAnalysisClass& engine, GraphFormState& form) {
  engine.graphCode = 0;
  engine.resultState = 0;
  // Not 0, because the graph code is now 0 and StoreForComparison takes equal codes to mean that a
  // comparison is already stored.
  engine.storedGraphCode = -1;
  engine.storedDiscomfort = 0;
  engine.scaleLock = 0;
  form.hint.clear();
  engine.graph->Clear();
}

// --- The graph.

ResultsGraph::ResultsGraph(ThermalAnalysisClass& e) : engine(e) {
  // The painter holds this object's address, so the graph must not move while its drawing can
  // still call back.
  drawing.painter = [this](Graph3DClass&, int) { Redraw(); };
  RegisterResultsPainters(*this);
}

void ResultsGraph::ResetFont() {
  if (DrawCanvas* c = drawing.Canvas()) {
    c->font.pointSize = 7;
    c->font.bold = false;
  }
}

// A later painter for the same code replaces the earlier one, which is how a page takes over a
// default. An empty painter leaves that graph blank, as Redraw then does not go on to the
// fallback.
void ResultsGraph::SetPainter(int code, GraphPainter painter) { painters_[code] = std::move(painter); }

void ResultsGraph::Setup() {
  drawing.SetMargins(4.0f, 3.0f, 1.5f, form.legendMargin);
  drawing.view.modelMin = {0.0f, 0.0f, 0.0f};
  drawing.view.modelMax = {24.0f, 60.0f, 50.0f};
  drawing.SetGridSteps(1.0f, 10.0f, 1.0f);
  drawing.view.fillFactor = 1.0f;
  drawing.ViewKey(0, 0, KeyModifiers{});
}

void ResultsGraph::SetGraphExtents() {
  // Cleared first, so that a colour scale from the previous graph does not stay marked as set when
  // the new graph has none.
  legend.isSet = 0;
  ExtentsInput in;
  in.code = engine.graphCode;
  in.legendMargin = form.legendMargin;
  in.clientWidth = clientWidth;
  in.clientHeight = clientHeight;
  in.resultState = engine.resultState;
  in.currentMaxX = drawing.view.modelMax.x;
  in.scaleLock = engine.scaleLock;
  in.rangeIndex = form.rangeIndex;
  in.longestRayTime = form.longestRayTime;
  in.lowestRayLevel = form.lowestRayLevel;
  // Passed as a copy before extents_ is overwritten, since a locked acoustic response graph
  // returns these same values.
  in.previous = extents_;
  extents_ = ExtentsOfGraph(in, engine.graphMaximum, engine.graphMinimum);
  const GraphExtents& e = extents_;
  drawing.SetUniformScale(e.uniform);
  drawing.SetMargins(e.left, e.right, e.top, e.bottom);
  drawing.SetMinExtents(e.minX, e.minY, 0.0f);
  drawing.SetMaxExtents(e.maxX, e.maxY, 0.0f);
  drawing.SetGridSteps(e.stepX, e.stepY, 1.0f);
  if (e.legend) {
    const float span = e.legendMax - e.legendMin;
    legend.SetRange(e.legendMin, e.legendMax, span * 0.01f, 10);
  }
  FitView();
  Redraw();
}

void ResultsGraph::FitView() {
  ResetFont();  // the margins are in letters of the graph's own font
  drawing.ViewKey(-99, 0, KeyModifiers{});
}

void ResultsGraph::Redraw() {
  if (engine.graphCode <= 0) {
    // Type indexes count from 0 and graph codes from 1, so index 2 gives code 3. The code is set
    // before the extents because SetGraphExtents calls Redraw again.
    engine.graphCode = form.typeIndex + 1;
    SetGraphExtents();  // draws the new code once; the drawing below follows
  }
  if (!drawing.Canvas()) return;
  ResetFont();
  GraphContext c = MakeGraphContext(*this);
  const TColor background = c.BackgroundColour();
  drawing.ClearBackground(background);
  drawing.SetBrush(background, bsClear);
  drawing.SetFontColour(c.Printing() ? clBlack : colours.text);
  drawing.SetBackgroundMode(BK_TRANSPARENT);
  auto it = painters_.find(engine.graphCode);
  // A code without a painter of its own goes to the general month by hour graph.
  if (it == painters_.end()) it = painters_.find(kAnyOtherGraph);
  if (it != painters_.end() && it->second) it->second(c);
  drawing.UpdateControl();
}

// Copies the shown results into comparison slots of the graph rows, returning 1 on a change and 0
// if there is nothing to store. It works as a toggle: a second call for the same graph code only
// resets the stored code to 0, which ends the comparison and leaves the slots as they are.
int ResultsGraph::StoreForComparison() {
  ThermalAnalysisClass& e = engine;
  Model3DClass& m = e.Model();
  GraphData& g = *e.graph;
  e.storedDiscomfort = 0;
  if (e.storedGraphCode == e.graphCode) {
    e.storedGraphCode = 0;
    return 1;
  }
  const int zones = m.GetZoneCount();
  switch (e.graphCode) {
    case kGraphTemperatures:
      if (e.resultState == 0 || zones <= 1) return 0;
      // Row z takes the hourly temperatures of zone z. Zone 0 is left out, hence the refusal above
      // when it is the only one, and the number of rows caps the zones.
      for (int z = 1; z < zones && z < kDaysInYear; ++z)
        std::copy(m.zones[z].temperature, m.zones[z].temperature + kHoursInDay, g.rows[z]);
      break;
    case kGraphHourlyGains:
      if (e.resultState == 0) return 0;
      // The live gains stay in rows 0 to 6 and their copies go to rows 7 to 13.
      for (int r = 0; r < 7; ++r) std::copy(g.rows[r], g.rows[r] + kHoursInDay, g.rows[r + 7]);
      break;
    case kGraphMonthlyLoads: {
      if (e.resultState == 0 || !m.IsValidZone(e.selectedZone) || zones <= 1) return 0;
      const ZoneData& z = m.zones[e.selectedZone];
      // The flag is kept beside the loads because the zone's own flags may differ by the time the
      // comparison is drawn.
      e.storedDiscomfort = (z.flags & kZoneDiscomfort) ? kZoneDiscomfort : 0;
      std::copy(z.heating, z.heating + 12, g.rows[0]);
      std::copy(z.cooling, z.cooling + 12, g.rows[0] + 12);
      break;
    }
    case kGraphDistribution:
      if (e.resultState == 0 || zones <= 1) return 0;
      // One row per zone, this time with zone 0, holding heating in slots 0 to 11 and cooling in
      // 12 to 23.
      for (int z = 0; z < zones && z < kDaysInYear; ++z) {
        std::copy(m.zones[z].heating, m.zones[z].heating + 12, g.rows[z]);
        std::copy(m.zones[z].cooling, m.zones[z].cooling + 12, g.rows[z] + 12);
      }
      break;
    case kGraphSolarDay: {
      if (e.resultState == 0) return 0;
      const LocationData& climate = e.ClimateData();
      const int day = e.GraphDay();
      for (int h = 0; h < kHoursInDay; ++h) {
        g.rows[0][h] = e.solar.received[h];
        g.rows[1][h] = climate.GetDirectRadiation(day, h);
        g.rows[2][h] = climate.GetDiffuseRadiation(day, h);
        g.rows[3][h] = e.solar.reflected[h];
      }
      break;
    }
    case kGraphReverberation:
      if (!m.IsValidZone(e.selectedZone) || zones <= 1) return 0;
      // Rows 0 to 2 are copied to rows 10 to 12, nine values each.
      for (int r = 0; r < 3; ++r) std::copy(g.rows[r], g.rows[r] + 9, g.rows[r + 10]);
      break;
    case kGraphResources: {
      // The comparison keeps the kind it was stored from, so that it is
      // drawn from its own slots and survives the next run of that kind.
      if (e.resultState <= 0 || form.displayKind > 1) return 0;
      int end = e.endDay;
      // A period over the year end is counted past it and folded back below: in a year of 365
      // days, start 350 and end 10 run from 350 to 375, giving days 350 to 364 and then 0 to 10.
      if (end < e.startDay) end += kDaysInYear;
      for (int n = e.startDay; n <= end; ++n) {
        int d = n;
        while (d >= kDaysInYear) d -= kDaysInYear;
        if (d < 0) d = 0;
        // The two kinds lay out a day's row differently: kind 0 copies slots 0 to 7 to 10 to 17,
        // kind 1 copies slots 0 and 1 to 2 and 3.
        if (form.displayKind == 0) std::copy(g.rows[d], g.rows[d] + 8, g.rows[d] + 10);
        else std::copy(g.rows[d], g.rows[d] + 2, g.rows[d] + 2);
      }
      form.resourceStoredKind = form.displayKind;
      break;
    }
    default: return 0;
  }
  // Reached only once the data has been copied; the refusals above leave the earlier stored code
  // standing.
  e.storedGraphCode = e.graphCode;
  return 1;
}

int ResultsGraph::SetScaleMaximum(double value) {
  // Written as a negated comparison so that NaN is refused too, along with zero, negative and
  // infinite values.
  if (!(value > 0.0) || !std::isfinite(value)) return 0;
  engine.graphMaximum = float(value);
  engine.scaleLock = 1;
  SetGraphExtents();
  return 1;
}

int ResultsGraph::SetScaleMinimum(double value) {
  if (!(value > 0.0) || !std::isfinite(value)) return 0;
  engine.graphMaximum = 0.0f;
  engine.graphMinimum = float(value);
  engine.scaleLock = 1;
  SetGraphExtents();
  return 1;
}

// --- Context and titles.

Model3DClass& GraphContext::Model() const { return engine.Model(); }
const LocationData& GraphContext::Climate() const { return engine.ClimateData(); }

GraphContext MakeGraphContext(ResultsGraph& g) {
  // A sun set on the graph takes precedence over the engine's. The context refers to the graph's
  // own members, so it must not outlive the graph; Redraw makes a new one each time.
  SunPositionClass& sun = g.sun ? *g.sun : g.engine.Sun();
  return GraphContext{g, g.drawing, g.engine, g.form, g.colours, g.legend, sun};
}

namespace {

std::string DirectOnlySuffix(const GraphContext& c) {
  return c.engine.graphCode >= kGraphSolarDay && c.form.directOnly ? " (Direct Only)" : "";
}

}  // namespace

std::string GetDateLocationTitle(const GraphContext& c) {
  // The engine's graph day counts from 0 and the title from 1, so day 0 is shown as (1).
  const int day = c.engine.GraphDay() + 1;
  const std::string date = c.sun.GetDateText(day, 0, 0, 1);
  const LocationData& w = c.Climate();
  const std::string name(TextOfField(w.name, sizeof w.name));
  const std::string place(TextOfField(w.place, sizeof w.place));
  // Long names are cut to fit this buffer; the direct-only suffix is added afterwards and so is
  // not lost.
  char text[256];
  if (place.size() >= 2)
    std::snprintf(text, sizeof text, "%s (%d) - %s, %s", date.c_str(), day, name.c_str(), place.c_str());
  else
    std::snprintf(text, sizeof text, "%s (%d) - %s", date.c_str(), day, name.c_str());
  return text + DirectOnlySuffix(c);
}

std::string GetLocationTitle(const GraphContext& c) {
  const LocationData& w = c.Climate();
  const std::string name(TextOfField(w.name, sizeof w.name));
  const std::string place(TextOfField(w.place, sizeof w.place));
  // A place of fewer than two characters counts as not given, as in the dated title.
  return (place.size() >= 2 ? name + ", " + place : name) + DirectOnlySuffix(c);
}

void DrawEmptyGraph(GraphContext& c) {
  Graph3DClass& d = c.d;
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  d.SetPen(c.GridColour(), psDot, 1);
  // A step of zero would keep the loop below from ever advancing.
  const float sx = d.view.gridStep.x > 0.0f ? d.view.gridStep.x : 1.0f;
  // Only inner lines are drawn: 0 to 12 in steps of 1 gives 1 to 11. The small tolerance keeps
  // rounding in the repeated sum from putting a dotted line on the right edge of the frame.
  for (float x = lo.x + sx; x < hi.x - 1e-4f; x += sx) d.DrawLine3D(x, lo.y, 0, x, hi.y, 0);
  d.SetPen(c.AxisColour(), psSolid, 1);
  d.DrawLine3D(lo.x, lo.y, 0, hi.x, lo.y, 0);
  d.DrawLine3D(hi.x, lo.y, 0, hi.x, hi.y, 0);
  d.DrawLine3D(hi.x, hi.y, 0, lo.x, hi.y, 0);
  d.DrawLine3D(lo.x, hi.y, 0, lo.x, lo.y, 0);
}

void RegisterResultsPainters(ResultsGraph& g) {
  g.SetPainter(kGraphTemperatures, DrawHourlyTemperatureGraph);
  g.SetPainter(kGraphHourlyGains, DrawHourlyGainsGraph);
  g.SetPainter(kGraphMonthlyLoads, DrawMonthlyLoadsGraph);
  g.SetPainter(kGraphDistribution, DrawTemperatureDistributionGraph);
  g.SetPainter(kGraphSolarDay, DrawHourlySolarGraph);
  g.SetPainter(kGraphSolarYear, [](GraphContext& c) {
    // Display kind 3 is shown in percent whatever the period; otherwise period 2 is in watt hours
    // and the rest in watts.
    const char* units = c.form.displayKind == 3 ? "%" : c.form.solarPeriod == 2 ? "Wh/m\xb2" : "W/m\xb2";
    DrawMonthHourGraph(c, c.form.hint, units);
  });
  g.SetPainter(kGraphCosts, DrawCostGraph);
  g.SetPainter(kGraphResources, DrawResourceGraph);
  g.SetPainter(51, DrawResourceGraph);
  // The acoustic pages put their painters here; until then their graphs
  // are drawn empty.
  for (int code : {40, 45, 46, 47}) g.SetPainter(code, DrawEmptyGraph);
  g.SetPainter(ResultsGraph::kAnyOtherGraph,
               [](GraphContext& c) { DrawMonthHourGraph(c, c.form.typeText + " - " + c.form.hint, "Watts"); });
}

// Attaches its canvas to the graph, which must outlive the picture. The client size is set as
// well, since the cost graph takes its proportions from it.
ResultsPicture::ResultsPicture(ResultsGraph& graph, int width, int height)
    : canvas(width, height), graph_(graph), width_(width), height_(height) {
  canvas.font.pointSize = 7;
  graph_.drawing.AttachImage(&canvas, this);
  graph_.clientWidth = width;
  graph_.clientHeight = height;
  graph_.Setup();
}

ResultsPicture::~ResultsPicture() {
  // Detaches only if the drawing still uses this canvas, so that one attached later is left in
  // place, and no pointer to the dying canvas remains.
  if (graph_.drawing.Canvas() == &canvas) {
    graph_.drawing.AttachImage(nullptr, nullptr);
    graph_.drawing.canvas = nullptr;
  }
}

QImage ResultsPicture::Draw() {
  // Setting the extents also redraws, so no separate Redraw is needed; the canvas is flushed
  // before its image is read.
  graph_.SetGraphExtents();
  canvas.Flush();
  return canvas.Image()->convertToFormat(QImage::Format_RGB32);
}
