// The material costs pie and the resource usage graph.
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/thermal/cost_tables.h"
#include "analysis/thermal/graph_drawing.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "common/calendar.h"
#include "common/colour_blend.h"
#include "common/random15.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

using namespace graphdraw;

namespace {

// The lowest byte is red and the highest is blue, the reverse of the usual web order: 0xFF0000 is
// blue here.
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kPurple = 0x800080, kLime = 0x00FF00, kGreen = 0x008000,
                 kTeal = 0x808000, kAqua = 0xFFFF00;

}  // namespace

// Draws one slice for each entry of CostSlices, clockwise from the top, with a legend running down
// from the upper right. Title and total are then written straight to the canvas in pixels, so the
// view's scale does not move them.
void DrawCostGraph(GraphContext& c) {
  Graph3DClass& d = c.d;
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  ThermalAnalysisClass& e = c.engine;
  const LibraryClass* lib = c.graph.library;
  d.SetBrush(c.BackgroundColour(), bsClear);
  d.SetBackgroundMode(BK_TRANSPARENT);
  SetFontSize(d, 8);
  const TColor line = c.Printing() ? clBlack : c.colours.text;
  d.SetPen(line, psSolid, 1);
  const int type = std::clamp(c.form.costType, 0, 4);
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  // The tighter of width and height sets the radius, and the pie touches the left edge. With an
  // extent of 100 by 40, r is min(35, 19) = 19, so the pie spans 0 to 38 and the legend boxes
  // start at 41.8.
  const float r = std::min((hi.x - lo.x) * 0.35f, (hi.y - lo.y) * 0.475f);
  const float cx = lo.x + r, cy = lo.y + (hi.y - lo.y) * 0.45f;
  const float x0 = lo.x + 2.2f * r, x1 = x0 + (hi.x - lo.x) / 30.0f;
  const float textX = x1 + (x1 - x0) * 0.6f;
  float legendY = hi.y;
  const float xh = d.GetTextHeightInModel("X");
  // The slices: by element type, or the elements of one type. A slice is
  // given by its value, so item-counted lights and appliances have theirs.
  const std::vector<CostSlice> slices = CostSlices(e, lib, type, c.form.component);
  // Slices are shares of this sum, so it has to be complete before the first one is drawn; a total
  // of zero or less takes the message branch instead of dividing.
  float total = 0.0f;
  for (const CostSlice& s : slices) total += s.value;
  // A fixed seed gives the same colours on each redraw. Colours follow the order of the slices,
  // three draws apiece, so adding or reordering slices changes the colours after that point.
  Random15 random(c.form.component == 0 ? 2138 : 6352);
  float start = 0.0f;
  if (total > 0.0f) {
    for (const CostSlice& s : slices) {
      const float sweep = s.value / total * 6.2831853f;
      float step = 0.1308997f;
      // The arc is stepped by 7.5 degrees, and a narrower slice by a third of its sweep. When that
      // third is below a millionth the full step is kept: near 6 radians a float cannot register
      // much smaller increments, so the loop over a would never end.
      if (sweep < step) step = sweep / 3.0f < 1e-6f ? 0.1308997f : sweep / 3.0f;
      std::vector<QPointF> p{{cx, cy}};
      for (float a = start; a < start + sweep; a += step) p.emplace_back(cx + r * std::sin(a), cy + r * std::cos(a));
      // The end angle is added as its own point because the steps rarely land on it; the next
      // slice starts from the same value, so the two share an edge.
      const float end = start + sweep;
      p.emplace_back(cx + r * std::sin(end), cy + r * std::cos(end));
      // Drawn in three separate statements to fix their order; as arguments of one call they could
      // be evaluated in any order and the colours would differ between compilers.
      const int red = int(random.NextFraction() * 255.0f);
      const int green = int(random.NextFraction() * 255.0f);
      const int blue = int(random.NextFraction() * 255.0f);
      const TColor colour = RGBColour(red, green, blue);
      d.SetPen(line, psSolid, 1);
      FillPolygon(d, p, colour, true);
      FillBox(d, x0, legendY - xh, x1, legendY, colour);
      legendY -= xh;
      d.SetBrush(c.BackgroundColour(), bsClear);
      const double share = double(s.value / total * 100.0f);
      if (c.form.component == 0) {
        Label(d, textX, legendY, s.name + "s", 0, 8);
        // The figures start one fixed width to the right of the names, so they line up in a column
        // whatever the length of each name.
        Label(d, textX + d.GetTextWidthInModel("PARTITIONS "), legendY,
              Format("- %0.2f  (%0.1f%%)", double(s.value), share), 0, 8);
      } else {
        Label(d, textX, legendY, Format("%s - %0.2f (%0.1f%%)", s.name.c_str(), double(s.value), share), 0, 8);
      }
      start = end;
    }
  } else {
    d.SetFontColour(c.Printing() ? 0x808080 : c.colours.invalid);
    Label(d, (lo.x + hi.x) / 2.0f, (lo.y + hi.y) / 2.0f, "[Cannot display graph if total equals zero]", 6, 6);
  }
  // The title and the total, in pixels.
  const TColor titleColour = c.Printing() ? clBlack : c.colours.highlight;
  canvas->font.pointSize = 12;
  canvas->font.bold = true;
  canvas->font.colour = titleColour;
  const int w = canvas->TextWidth("X"), h = canvas->TextHeight("X");
  canvas->textAlign = TA_LEFT | TA_TOP;
  canvas->TextOut(w, h / 2, Latin1(c.form.costTypeText + " - " + c.form.componentText));
  canvas->font.pointSize = 10;
  canvas->font.bold = false;
  const std::string& cur = e.currency;
  std::string text;
  switch (type) {
    case 0: text = Format("Total Cost: %s%0.2f", cur.c_str(), double(total)); break;
    case 1: text = Format("Total Emissions: %0.2f kg", double(total)); break;
    case 2: text = Format("Total Energy: %0.3f MJ", double(total)); break;
    case 3: text = Format("Annual Energy: %0.3f MJ", double(total)); break;
    default: text = Format("Annual Cost: %s%0.2f", cur.c_str(), double(total)); break;
  }
  canvas->TextOut(w, h / 2 + h, Latin1(text));
  // Leaves the canvas at 8 points in the axis colour, not in the title's font, for whatever is
  // drawn next.
  canvas->font.pointSize = 8;
  canvas->font.colour = c.AxisColour();
}

// Draws the resource graph in layers: daily energy areas, time and value axes, stored comparison,
// then the current curves. A row of e.graph means different things by displayKind: for 0, slots 1
// to 5 are a day's components; for 1, slots 0 and 1 are a day's use and collection; from 2 up, the
// 24 slots are hours.
void DrawResourceGraph(GraphContext& c) {
  Graph3DClass& d = c.d;
  ThermalAnalysisClass& e = c.engine;
  const Vector3D lo = d.view.modelMin, hi = d.view.modelMax;
  if (hi.x == lo.x) return;
  SetFontSize(d, 7);
  d.SetBrush(c.BackgroundColour(), bsClear);
  const int start = e.startDay;
  int end = e.endDay;
  // A period may run over the new year. Days 334 to 30 become 334 to 395, which is 62 days or 1488
  // hours; the day numbers stay increasing, and row() folds them back for lookup.
  if (end < start) end += kDaysInYear;
  const int hours = (end - start + 1) * 24;
  const float sx = (hi.x - lo.x) / float(hours);
  const float ty = (hi.y - lo.y) * 0.01f;
  const float t = d.GetTextHeightInModel("Y");
  const float k = hi.x * 0.04f;
  auto x = [&](int n) { return lo.x + float(n - start) * 24.0f * sx; };
  // Folds a running day number into the year, so 395 reads row 30. The pointer refers to the
  // engine's own data, not a copy.
  auto row = [&](int n) -> const float* {
    while (n >= kDaysInYear) n -= kDaysInYear;
    if (n < 0) n += kDaysInYear;
    return e.graph->rows[n];
  };
  const bool printing = c.Printing();
  const TColor curve = printing ? BlendColour(c.colours.highlight, clBlack, 0.5f) : c.colours.highlight;
  const TColor invalid = c.colours.invalid;
  const bool keys = c.form.legendMargin > 2.0f;
  auto key = [&](float at, const std::string& text, TColor colour) {
    if (!keys) return;
    d.SetPen(colour, psSolid, 2);
    Label(d, lo.x + at, lo.y - 3.5f * t, text, 0, 8);
    d.DrawLine3D(lo.x + at, lo.y - 3.5f * t, 0, lo.x + at + 4.0f * k, lo.y - 3.5f * t, 0);
  };
  // Daily energy use: the components stacked as areas.
  if (e.resultState > 0 && c.form.displayKind == 0) {
    const TColor fills[5] = {kRed, kBlue, kPurple, printing ? kGreen : kLime, printing ? kAqua : kTeal};
    // Starts at the second day because each area joins a day to the one before; a period of a
    // single day therefore has no areas.
    for (int n = start + 1; n <= end; ++n) {
      const float* now = row(n);
      const float* before = row(n - 1);
      // The running tops of the stack on day n and the day before. With components 2 and 3 on day
      // n, the second band runs from 2 to 5 there.
      float b = 0.0f, b0 = 0.0f;
      for (int comp = 0; comp < 5; ++comp) {
        const float v = now[comp + 1], v0 = before[comp + 1];
        // The corners go along the bottom edge and back along the top, so that the outline does
        // not cross itself.
        const std::vector<QPointF> p{{x(n - 1), b0}, {x(n), b}, {x(n), b + v}, {x(n - 1), b0 + v0}};
        d.SetPen(fills[comp], psClear, 1);
        FillPolygon(d, p, fills[comp], false);
        d.SetPen(clBlack, psSolid, 1);
        d.DrawLine3D(x(n - 1), b0, 0, x(n), b, 0);
        b += v;
        b0 += v0;
        // Each pass draws the lower edge of its band, so the last one must also draw the top of
        // the stack.
        if (comp == 4) d.DrawLine3D(x(n - 1), b0, 0, x(n), b, 0);
      }
    }
    key(0, "Heating", kRed);
    key(5 * k, "Cooling", kBlue);
    key(10 * k, "Electric", kPurple);
    key(15 * k, "Gas", printing ? kGreen : kLime);
    key(20 * k, "Fossil", kTeal);
  }
  d.SetBrush(c.BackgroundColour(), bsClear);
  // The time axis, by the length of the period.
  int previousMonth = -1;
  for (int n = start; n <= end; ++n) {
    int day = n;
    while (day >= kDaysInYear) day -= kDaysInYear;
    int dom = 0, month = 0;
    // The calendar call is given day numbers from 1, while the loop counts from 0.
    DayOfYearToDate(day + 1, &dom, &month);
    const float xn = x(n);
    // previousMonth starts at -1, so the first day gets a month label even in mid-month. Its
    // vertical line is left out there because the frame already has one.
    if (month != previousMonth) {
      d.SetPen(c.GridColour(), psSolid, 1);
      const char* name = GetMonthName(month);
      Label(d, xn, lo.y - ty - 0.9f * t, std::string(name, std::min<std::size_t>(3, std::strlen(name))), 6, 0);
      if (n > start) d.DrawLine3D(xn, lo.y - ty, 0, xn, hi.y, 0);
      previousMonth = month;
    }
    char ordinal[32];
    FormatDateText(ordinal, sizeof ordinal, day + 1, -1, 0, 0);
    // Detail falls as the period grows. Up to 3 days (72 hours) has hourly lines with every second
    // hour labelled; up to 31 days (744 hours) labels each day and ticks the hours; longer periods
    // tick the days and label only some of them.
    if (hours < 73) {
      d.SetPen(c.GridColour(), psDot, 1);
      for (int h = 0; h < 24; ++h) {
        const float xh = xn + float(h) * sx;
        if (h % 2 == 0) Label(d, xh, lo.y - ty, Format("%d", h), 6, 0);
        if (!(h == 0 && n == start)) d.DrawLine3D(xh, lo.y - ty, 0, xh, hi.y, 0);
      }
    } else if (hours < 745) {
      d.SetPen(c.GridColour(), psDot, 1);
      Label(d, xn, lo.y - ty, ordinal, 6, 0);
      if (n > start) d.DrawLine3D(xn, lo.y - ty, 0, xn, hi.y, 0);
      for (int h = 0; h < 24; ++h) d.DrawLine3D(xn + float(h) * sx, lo.y - ty, 0, xn + float(h) * sx, lo.y, 0);
    } else {
      d.SetPen(c.GridColour(), psSolid, 1);
      d.DrawLine3D(xn, lo.y - ty, 0, xn, lo.y, 0);
      // Up to 183 days (4392 hours) four dates a month are labelled, beyond that two, to keep the
      // labels apart. The 62-day period above gets the 7th, 14th, 21st and 28th.
      const bool labelled = hours < 4393 ? (dom == 7 || dom == 14 || dom == 21 || dom == 28) : (dom == 14 || dom == 28);
      if (labelled) {
        d.SetPen(c.GridColour(), psDot, 1);
        Label(d, xn, lo.y - ty, ordinal, 6, 0);
        if (n > start) d.DrawLine3D(xn, lo.y - ty, 0, xn, hi.y, 0);
      }
    }
  }
  // The value axis.
  const float g = e.graphMaximum > 0.0f ? e.graphMaximum : 1.0f;
  // The grid goes through sy, but areas and curves use row values directly as model heights. The
  // two agree when hi.y equals g and sy is 1, so the view's extents and graphMaximum must be kept
  // in step.
  const float sy = hi.y / g;
  const int kind = c.form.displayKind;
  std::string bigUnit = "kWh", smallUnit = "Wh";
  // The comma joins both assignments into one statement, so each branch sets the two units
  // together without braces.
  if (kind >= 7) bigUnit = "kLt", smallUnit = "lt";
  else if (kind == 6) bigUnit = "ton", smallUnit = "kg";
  else if (kind == 0 && c.form.co2Tag) bigUnit = "tonC", smallUnit = "kgC";
  d.SetPen(c.GridColour(), psDot, 1);
  for (int i = 0; i <= 10; ++i) {
    const float v = float(i) * 0.1f * g, y = v * sy;
    if (v > 0.0f) d.DrawLine3D(lo.x, y, 0, hi.x, y, 0);
    if (i % 2 == 0) {
      std::string text;
      // The top label gives the unit in place of a number, and above 2000 values are shown in
      // thousands. With g = 5000 in kWh the labels read 0.0, 1.0, 2.0, 3.0, 4.0 and kWh.
      if (g > 2000.0f) text = v > 0.8f * g ? bigUnit : Format("%0.1f", double(v * 0.001f));
      // Below 5 a fifth of the axis is under one unit: whole numbers would
      // repeat (0, 0, 1, 1, 2), so the labels keep a decimal.
      else text = v > 0.8f * g ? smallUnit : Format(g < 5.0f ? "%0.1f" : "%0.0f", double(v));
      Label(d, lo.x - 0.15f * d.view.gridStep.x, y, text, 2, 6);
    }
  }
  d.SetPen(c.AxisColour(), psSolid, 1);
  for (int i = 0; i < 10; ++i) d.DrawPixelOffsetLine(lo.x, float(i) * 0.1f * g * sy, 0, -4, 0);
  d.DrawLine3D(lo.x, lo.y, 0, hi.x, lo.y, 0);
  d.DrawLine3D(hi.x, lo.y, 0, hi.x, hi.y, 0);
  d.DrawLine3D(hi.x, hi.y, 0, lo.x, hi.y, 0);
  d.DrawLine3D(lo.x, hi.y, 0, lo.x, lo.y, 0);
  SunPositionClass& sun = c.sun;
  // The first date is put into period before GetDateText is called again, so the text holds even
  // if both calls return the same buffer.
  std::string period = Format("%s to ", sun.GetDateText(start + 1, 0, 0, 0));
  period += sun.GetDateText((end % kDaysInYear) + 1, 0, 0, 0);
  Label(d, hi.x, hi.y, period, 2, 8);
  // The stored comparison, from the slots it was stored into: the daily
  // total of an energy run, the use and collection of a load matching run.
  if (e.storedGraphCode == kGraphResources && c.form.resourceStoredKind >= 0) {
    // Thins the marks for long periods: a full year gives 364 / 90 = 4, so every fourth day is
    // marked, while up to 90 days gives 0, raised to 1 so that the loop advances.
    int s = (end - start) / 90;
    if (s < 1) s = 1;
    // An energy run is read from slot 10, and a load matching run from slots 2 and 3, clear of the
    // slots that the current curves use.
    const int firstSlot = c.form.resourceStoredKind == 0 ? 10 : 2;
    const int slotCount = c.form.resourceStoredKind == 0 ? 1 : 2;
    int marks = 0;
    for (int slot = 0; slot < slotCount; ++slot) {
      d.SetPen(slot == 0 ? invalid : curve, psSolid, 1);
      for (int n = start; n <= end; n += s) {
        if (n == start) continue;
        const float v = row(n)[firstSlot + slot];
        // Every fourth mark is a cross and the rest are points; the count carries on from the
        // first slot to the second.
        if (marks++ % 4 == 0) d.DrawCrossMarker(x(n), v, 0);
        else d.PlotPoint(x(n), v, 0);
      }
    }
  }
  if (e.resultState > 0) {
    if (kind == 1) {
      std::vector<QPointF> used, collected;
      for (int n = start; n <= end; ++n) {
        used.emplace_back(x(n), row(n)[0]);
        collected.emplace_back(x(n), row(n)[1]);
      }
      d.SetPen(invalid, psSolid, 1);
      Polyline(d, used);
      key(0, "Electricity Used", invalid);
      d.SetPen(curve, psSolid, 1);
      Polyline(d, collected);
      key(5 * k, "Electricity Collected", curve);
    } else if (kind >= 2) {
      std::vector<QPointF> p;
      // One continuous line through all hours: each day adds 24 points, spaced sx apart from the
      // day's start.
      for (int n = start; n <= end; ++n)
        for (int h = 0; h < 24; ++h) p.emplace_back(x(n) + float(h) * sx, row(n)[h]);
      const TColor pen = kind == 2 ? curve : invalid;
      d.SetPen(pen, psSolid, 1);
      Polyline(d, p);
      key(0, c.form.hint, pen);
    }
  }
  SetFontSize(d, 8);
  d.SetFontColour(c.AxisColour());
  Label(d, lo.x, hi.y, Format("RESOURCE USAGE - %s", c.form.hint.c_str()), 0, 8);
}
