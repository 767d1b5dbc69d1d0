/*
 * Paints the thermal results as line graphs, bar charts and month-by-hour colour maps on a graph
 * control seen in plan. SetGraphExtents chooses margins and model ranges for the current graph
 * code and asks for a redraw; Paint then copies the view's corners into xMin_, xMax_, yMin_ and
 * yMax_ and calls the painter for that code. The painters are built from shared parts for grids,
 * boxes, curves and legends, which rely on those corners, so they must run after Paint has set
 * them. Live values come from the results' series or GetValue, and a stored snapshot is drawn
 * under its own graph code test.
 */
#include "tools/results/results_graphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/c_number_text.h"
#include "common/calendar.h"
#include "common/colour_blend.h"
#include "common/random15.h"

namespace heatlens {

namespace {

// A number through a printf format, in the C locale.
QString Number(const char* format, double v) { return QString::fromLatin1(FormatNumber(format, v).c_str()); }

const QString kDegreeC = QString::fromUtf8("\u00B0C");

// Day d + p/24 of a run of days from d, wrapped over the year's end.
int DayAfter(int day, int hours) { return (day + hours / kHours) % kDays; }

}  // namespace

// The generator restarts from the same seed on each call and skips one number per space, so a
// space keeps its colour between repaints and between graphs. The work grows with the space
// number.
TColor GetSpaceColour(int space) {
  Random15 random(5265);
  for (int i = 0; i < space; ++i) random.NextFraction();
  return TColor(int(random.NextFraction() * float((1 << 24) - 1))) & 0xFFFFFFu;
}

// Runs from blue through red to yellow. The factor 255 * 2.1 stretches the range to 535: the
// minimum gives level 0, pure blue; the middle gives 267, which is red 255, green 12, blue 0; the
// maximum gives full red and green. A range that is empty or reversed gives blue.
TColor MapColour(float value, float minimum, float extent) {
  const double range = double(extent) - double(minimum);
  double f = range > 0.0 ? (double(value) - double(minimum)) / range * 255.0 * 2.1 : 0.0;
  // A NaN or infinite value is shown as the minimum. The clamp on the next line is needed because
  // converting a double outside int's range is undefined.
  if (!std::isfinite(f)) f = 0.0;
  const int level = int(std::clamp(f, -1.0e6, 1.0e6));
  const int red = std::clamp(level, 0, 255);
  const int green = std::clamp(level - 255, 0, 255);
  return RGBColour(red, green, 255 - red);
}

ResultsGraph::ResultsGraph(Graph3DClass& graph, ThermalResultsClass& results) : g_(graph), r_(results) {}

// ------------------------------------------------------------------ set-up

void ResultsGraph::SetGraphExtents() {
  g_.SetUniformScale(0);
  // typeIndex counts from 0 and the graph codes from 1. Paint uses the same sum when no code is
  // set yet.
  const int code = r_.graphCode > 0 ? r_.graphCode : typeIndex + 1;
  // A reference on purpose: the default of 1000 set below is written back to the results, where
  // the painters read the extent again.
  float& e = r_.graphExtent;
  if (code >= kHourlyGains && code <= kTemperatureDistribution && e <= 1.0f) e = 1000.0f;
  const float E = e;
  switch (code) {
    case kHourlyGains:
      g_.SetMargins(4.0f, 1.5f, 1.5f, legendSize);
      g_.SetMinExtents(0, -E, 0);
      g_.SetMaxExtents(24, E, 100);
      g_.SetGridSteps(1, 0.1f * E, 1);
      break;
    case kMonthlyDiscomfort:
    case kMonthlyLoads:
      g_.SetMargins(4.0f, 1.5f, 1.5f, legendSize);
      g_.SetMinExtents(0, -E, 0);
      g_.SetMaxExtents(12, E, 100);
      g_.SetGridSteps(1, 0.1f * E, 1);
      break;
    case kTemperatureDistribution:
      g_.SetMargins(4.0f, 1.5f, 1.5f, legendSize);
      // One unit across is one bin of 2 degrees, so -5 to 19 covers -10 to 38 degrees.
      g_.SetMinExtents(-5, 0, 0);
      g_.SetMaxExtents(19, E, 100);
      g_.SetGridSteps(1, 0.1f * E, 1);
      break;
    case kFabricGainsMap:
    case kSolarGainsMap:
    case kVentilationGainsMap:
    case kInternalGainsMap:
    case kHvacLoadMap:
      // The map range is made symmetrical, which puts a gain of zero in the middle of the colour
      // ramp.
      r_.graphMinimum = -r_.graphExtent;
      g_.SetMargins(3.0f, 1.5f, 1.5f, 1.25f);
      g_.SetMinExtents(0, 0, 0);
      // The extra unit beyond the twelve months holds the colour key, which is drawn between 12.2
      // and 13.
      g_.SetMaxExtents(legendSize > 2.0f ? 13 : 12, 24, 100);
      g_.SetGridSteps(1, 1, 0.5f);
      break;
    default:
      g_.SetMargins(3.0f, 4.0f, 1.5f, legendSize);
      g_.SetMinExtents(0, 0, 0);
      // The height of 60 stands for -10 to 50 degrees; the painter adds 10 to a temperature to
      // place it.
      g_.SetMaxExtents(float(std::clamp(r_.displayDays, 1, 730) * kHours), 60, 6);
      g_.SetGridSteps(1, 10, 1);
      break;
  }
  g_.ViewKey(0, 0, KeyModifiers{});  // the plan view, fitted
  g_.Redraw(1);
}

// ------------------------------------------------------------------ shared parts

TColor ResultsGraph::AxisColour() const { return g_.IsPrinting() ? clBlack : clWhite; }
TColor ResultsGraph::GridColour() const { return g_.IsPrinting() ? clGray : clSilver; }

void ResultsGraph::SetFontSize(int points) {
  if (g_.Canvas()) g_.Canvas()->font.pointSize = points;
}

void ResultsGraph::Label(float x, float y, const QString& text, int hcode, int vcode) {
  g_.DrawLabel3D(x, y, 0, text, hcode, vcode);
}

// Takes its corners in any order. They are sorted after the change to screen coordinates, so bars
// that hang below zero and a screen axis running the other way need no special case.
void ResultsGraph::FillBox(float x1, float y1, float x2, float y2, TColor colour, bool outline,
                           TColor outlineColour) {
  DrawCanvas* c = g_.Canvas();
  if (!c) return;
  float a[2], b[2];
  g_.ModelToScreen(a, x1, y1, 0);
  g_.ModelToScreen(b, x2, y2, 0);
  const int left = int(std::min(a[0], b[0])), right = int(std::max(a[0], b[0]));
  const int top = int(std::min(a[1], b[1])), bottom = int(std::max(a[1], b[1]));
  g_.SetBrush(colour, bsSolid);
  if (outline) {
    g_.SetPen(outlineColour, psSolid, 1);
    c->Rectangle(left, top, right + 1, bottom + 1);
  } else {
    c->FillRect(left, top, right, bottom);
  }
  // Goes back to the clear brush that Paint set up, so later shapes and labels are not filled with
  // this box's colour.
  g_.SetBrush(clBlack, bsClear);
}

void ResultsGraph::Grid(float x1, float y1, float x2, float y2, TPenStyle style) {
  g_.SetPen(GridColour(), style, 1);
  g_.DrawLine3D(x1, y1, 0, x2, y2, 0);
}

void ResultsGraph::Frame() {
  g_.SetPen(AxisColour(), psSolid, 1);
  g_.MoveTo3D(xMin_, yMin_, 0);
  g_.LineTo3D(xMax_, yMin_, 0);
  g_.LineTo3D(xMax_, yMax_, 0);
  g_.LineTo3D(xMin_, yMax_, 0);
  g_.LineTo3D(xMin_, yMin_, 0);
}

// n counts in thirty-fifths of xMax_, and the sample line is 4 of these long, so entries placed 5
// apart leave a gap of 1. On a 24 hour graph a unit is about 0.69, and entry 5 starts 3.43 to the
// right of xMin_.
void ResultsGraph::LegendEntry(int n, const QString& text, TColor colour, TPenStyle style, int width) {
  if (legendSize <= 2.0f) return;
  const float u = xMax_ / 35.0f;
  const float x = xMin_ + float(n) * u;
  const float y = yMin_ - 2.5f * g_.GetTextHeightInModel("W");
  SetFontSize(7);
  g_.SetFontColour(AxisColour());
  Label(x, y, text, 0, 8);
  g_.SetPen(colour, style, width);
  g_.DrawLine3D(x, y, 0, x + 4.0f * u, y, 0);
}

// Writes in 8 points and goes back to 7, the size the other labels use.
void ResultsGraph::Title(const QString& text) {
  SetFontSize(8);
  g_.SetFontColour(AxisColour());
  Label(xMin_, yMax_, text, 0, 8);
  SetFontSize(7);
}

// Point p is placed at p + 0.5, the middle of its hour, where the ticks of HourAxis stand. The
// clamp bounds extreme values before they are turned into screen coordinates.
void ResultsGraph::Polyline(int count, const std::function<float(int)>& y, TColor colour, TPenStyle style,
                            int width) {
  g_.SetPen(colour, style, width);
  for (int p = 0; p < count; ++p) {
    const float v = std::clamp(y(p), -1.0e7f, 1.0e7f);
    if (p == 0) g_.MoveTo3D(float(p) + 0.5f, v, 0);
    else g_.LineTo3D(float(p) + 0.5f, v, 0);
  }
}

// Draws crosses joined by four dots at 20, 40, 60 and 80 percent of the way, which sets a stored
// curve apart from the lines of Polyline. firstX is the position of the first point.
void ResultsGraph::SnapshotCurve(int count, const std::function<float(int)>& y, TColor colour, float firstX) {
  g_.SetPen(colour, psSolid, 1);
  float lastX = 0, lastY = 0;
  for (int p = 0; p < count; ++p) {
    const float x = float(p) + firstX, v = std::clamp(y(p), -1.0e7f, 1.0e7f);
    g_.DrawCrossMarker(x, v, 0);
    if (p > 0)
      for (float f : {0.2f, 0.4f, 0.6f, 0.8f}) g_.PlotPoint(lastX + (x - lastX) * f, lastY + (v - lastY) * f, 0);
    lastX = x;
    lastY = v;
  }
}

// A grid line falls on multiples of step. Below 24 the labels give the hour of the day; from 24 on
// they give the day index, so firstDay 10 shows 12 at hour 48.
void ResultsGraph::HourAxis(int hours, int step, int firstDay) {
  SetFontSize(7);
  g_.SetFontColour(AxisColour());
  // Runs to hours inclusive so that the right edge gets its grid line; the label test leaves that
  // last position out, as no hour starts there.
  for (int p = 0; p <= hours; ++p) {
    if (p % step) continue;
    if (p > 0) Grid(float(p), yMin_, float(p), yMax_, psDot);
    // The test for even hours matters with step 1, where it labels every second hour. The larger
    // steps in use are even, so their grid lines are labelled throughout.
    if (p % 2 == 0 && p < hours) {
      const int shown = step < 24 ? p % 24 : DayAfter(firstDay, p);
      Label(float(p) + 0.5f, yMin_, QString::number(shown), 6, 0);
    }
  }
  g_.SetPen(AxisColour(), psSolid, 1);
  for (int p = 0; p < hours; ++p) g_.DrawPixelOffsetLine(float(p) + 0.5f, yMin_, 0, 0, 4);
}

// Divides the extent into ten steps and labels the even ones. The topmost label is the unit
// instead of a number: with extent 1000 it reads 0, 200, 400, 600, 800, then the unit. The
// mirrored lower half has numbers down to the end, and number receives negative values there.
void ResultsGraph::ValueGrid(float extent, bool bothSides, const std::function<QString(float)>& number,
                             const QString& unit, bool ticksRight) {
  SetFontSize(7);
  g_.SetFontColour(AxisColour());
  const float step = 0.1f * extent;
  const float labelX = xMin_ - 0.15f * g_.view.gridStep.x;
  for (int i = 0; i <= 10; ++i) {
    const float t = step * float(i);
    if (i > 0) {
      Grid(xMin_, t, xMax_, t, psDot);
      if (bothSides) Grid(xMin_, -t, xMax_, -t, psDot);
    }
    if (i % 2 == 0) {
      Label(labelX, t, i <= 8 ? number(t) : unit, 2, 6);
      if (bothSides && i > 0) Label(labelX, -t, number(-t), 2, 6);
    }
    g_.SetPen(AxisColour(), psSolid, 1);
    if (i > 0) {
      if (bothSides) g_.DrawPixelOffsetLine(xMin_, -t, 0, -4, 0);
      else g_.DrawPixelOffsetLine(xMin_, t, 0, -4, 0);
      if (ticksRight) {
        g_.DrawPixelOffsetLine(xMin_, t, 0, -4, 0);
        g_.DrawPixelOffsetLine(xMax_, t, 0, 4, 0);
      }
    }
  }
  // Comes last so that the solid frame lies over the ends of the dotted grid lines.
  Frame();
}

// format must take a string and then an int, in that order. selectedDay counts from 0 and is shown
// from 1; text beyond 159 characters is cut off.
QString ResultsGraph::DayTitle(const char* format) const {
  char date[64];
  FormatDateText(date, sizeof date, r_.selectedDay + 1, 0, 0, 1);
  char text[160];
  std::snprintf(text, sizeof text, format, date, r_.selectedDay + 1);
  return QString::fromLatin1(text);
}

// ------------------------------------------------------------------ the painters

void ResultsGraph::Paint() {
  if (!g_.Canvas()) return;
  if (r_.graphCode <= 0) {
    // The code has to be set before the call. SetGraphExtents ends in a redraw, and with the code
    // still at 0 that redraw would come back into this branch.
    r_.graphCode = typeIndex + 1;
    SetGraphExtents();  // draws again with the code set
    return;
  }
  // Read again at each paint because the view's range changes with the graph type and the extent.
  xMin_ = g_.view.modelMin.x;
  xMax_ = g_.view.modelMax.x;
  yMin_ = g_.view.modelMin.y;
  yMax_ = g_.view.modelMax.y;
  g_.ClearBackground(clBlack);
  g_.SetBrush(clBlack, bsClear);
  g_.SetFontColour(AxisColour());
  g_.SetBackgroundMode(BK_TRANSPARENT);
  g_.SetTextAlign(TA_LEFT | TA_TOP);
  switch (r_.graphCode) {
    case kHourlyTemperatures: DrawHourlyTemperatures(); break;
    case kHourlyGains: DrawHourlyGains(); break;
    case kMonthlyDiscomfort: DrawMonthlyBars(true); break;
    case kMonthlyLoads: DrawMonthlyBars(false); break;
    case kTemperatureDistribution: DrawTemperatureDistribution(); break;
    // The gains and load maps share one painter and differ in the title and in the values already
    // in the series.
    default: DrawMonthlyHourlyGains(typeTitle, "Watts"); break;
  }
  g_.UpdateControl();
}

// Temperatures, sunshine and wind share one vertical scale of 0 to 60. Temperatures are shifted up
// by 10, radiation is scaled so that 3000 fills the height, and wind speed is drawn one to one.
void ResultsGraph::DrawHourlyTemperatures() {
  const int days = std::clamp(r_.displayDays, 1, 730);
  const int hours = days * kHours;
  const auto dayOf = [&](int p) { return DayAfter(r_.selectedDay, p); };
  // The comfort band: shades of blue below it and red above, one degree a
  // strip, the band itself left black.
  if (days == 1 && r_.comfortMode > kNoComfort && !g_.IsPrinting()) {
    // With a neutral temperature of 22, what lies below 15.25 degrees gets the strongest blue,
    // five paler strips follow up to 20.25, and 20.25 to 23.75 stays black. The red side mirrors
    // this. The band belongs to one day's neutral temperature, hence the test for a single day.
    const float tn = r_.GetDayNeutralTemperature(r_.selectedDay);
    const float fractions[6] = {0.25f, 0.21f, 0.17f, 0.13f, 0.09f, 0.05f};
    const float lowTop = std::max(yMin_, tn - 6.75f + 10.0f);
    FillBox(xMin_, yMin_, xMax_, lowTop, BlendColour(clBlack, kBlue, fractions[0]), false, 0);
    const float highBottom = std::min(yMax_, tn + 6.75f + 10.0f);
    FillBox(xMin_, highBottom, xMax_, yMax_, BlendColour(clBlack, kRed, fractions[0]), false, 0);
    for (int k = 0; k < 5; ++k) {
      // Clamping both edges reduces a strip outside the graph to no height instead of letting it
      // paint over the margins.
      const float y0 = std::clamp(tn - 6.75f + float(k) + 10.0f, yMin_, yMax_);
      const float y1 = std::clamp(tn - 5.75f + float(k) + 10.0f, yMin_, yMax_);
      FillBox(xMin_, y0, xMax_, y1, BlendColour(clBlack, kBlue, fractions[k + 1]), false, 0);
      const float z0 = std::clamp(tn + 5.75f - float(k) + 10.0f, yMin_, yMax_);
      const float z1 = std::clamp(tn + 6.75f - float(k) + 10.0f, yMin_, yMax_);
      FillBox(xMin_, z0, xMax_, z1, BlendColour(clBlack, kRed, fractions[k + 1]), false, 0);
    }
  }
  // Widens the hour step with the length of the run to keep the axis readable: 10 days are 240
  // hours, and step 12 gives 20 divisions.
  int step = 48;
  if (days == 1) step = 1;
  else if (days == 2) step = 2;
  else if (days <= 4) step = 4;
  else if (days <= 8) step = 6;
  else if (days <= 15) step = 12;
  else if (days <= 60) step = 24;
  HourAxis(hours, step, r_.selectedDay);
  // The temperature grid: -10 to 50 degC, solar radiation on the right.
  for (int k = -5; k <= 50; k += 5) {
    const float y = float(k) + 10.0f;
    if (k > -10 && k < 50) Grid(xMin_, y, xMax_, y, psDot);
    g_.SetPen(AxisColour(), psSolid, 1);
    g_.DrawPixelOffsetLine(xMin_, y, 0, -4, 0);
    g_.DrawPixelOffsetLine(xMax_, y, 0, 4, 0);
  }
  SetFontSize(7);
  g_.SetFontColour(AxisColour());
  for (int k = -10; k <= 50; k += 10) {
    const float y = float(k) + 10.0f;
    Label(xMin_ - 0.15f * g_.view.gridStep.x * float(std::max(1, step)), y,
          k == 50 ? kDegreeC : QString::number(k), 2, 6);
    // The right axis undoes the radiation scale: one unit of height is 50 W/m², so the label
    // beside 40 degrees, at height 50, reads 2.5k. The top label is the unit.
    Label(xMax_ + 0.15f * float(std::max(1, step)), y,
          k == 50 ? QString::fromUtf8(" W/m\u00B2") : Number(" %0.1fk", double(k + 10) * 0.05), 0, 6);
  }
  Frame();
  const auto outside = [&](int value, float scale, float offset) {
    // Captures by copy because the returned function runs after this one has ended, when
    // references to value, scale and offset would dangle. Space 0 holds the outside values.
    return [=, this](int p) { return r_.GetValue(0, dayOf(p), p % kHours, value) * scale + offset; };
  };
  Polyline(hours, outside(kAirTemperature, 1.0f, 10.0f), kBlue, psDash, 1);
  LegendEntry(0, "Outside Temp.", kBlue, psDash, 1);
  Polyline(hours, outside(kSolarRadiation, 60.0f / 3000.0f, 0.0f), kYellow, psDash, 1);
  LegendEntry(5, "Solar Rad", kYellow, psDash, 1);
  Polyline(hours, outside(kWindSpeed, 60.0f / 60.0f, 0.0f), kGreen, psDash, 1);
  LegendEntry(10, "Wind Speed", kGreen, psDash, 1);
  LegendEntry(15, "Zone Temp.", AxisColour(), psSolid, 1);
  LegendEntry(20, "Selected Zone", AxisColour(), psSolid, 2);
  if (r_.graphCode == kHourlyTemperatures && r_.resultsReady && r_.spaceCount > 1) {
    // Starts at 1 because space 0 is the outside, already drawn above.
    for (int s = 1; s < r_.spaceCount; ++s) {
      if (!r_.IsSpaceShown(s)) continue;
      Polyline(hours, [&](int p) { return r_.GetValue(s, dayOf(p), p % kHours, kAirTemperature) + 10.0f; },
               GetSpaceColour(s), psSolid, s == r_.selectedSpace ? 3 : 1);
    }
  }
  // The snapshot does not depend on resultsReady or on which spaces are shown. Its length is cut
  // to the stored hours, so a longer display period does not read past them.
  if (r_.storedGraphCode == kHourlyTemperatures)
    for (int s = 1; s < r_.snapshotSpaces; ++s)
      SnapshotCurve(std::min(hours, r_.snapshotHours), [&](int p) { return r_.SnapshotTemperature(s, p) + 10.0f; },
                    GetSpaceColour(s));
  Title(DayTitle("HOURLY TEMPERATURES - %s (%d)"));
}

void ResultsGraph::DrawHourlyGains() {
  // Falls back to the same 1000 as SetGraphExtents, so the grid step cannot become zero.
  const float E = r_.graphExtent > 1.0f ? r_.graphExtent : 1000.0f;
  HourAxis(kHours, 1, r_.selectedDay);
  g_.SetPen(AxisColour(), psSolid, 1);
  g_.DrawLine3D(xMin_, 0, 0, xMax_, 0, 0);
  // Above 2000 the labels change to kilowatts: with extent 5000 the first label above zero is 1000
  // W, shown as 1.00.
  const char* format = E > 10000.0f ? "%0.1f" : (E > 2000.0f ? "%0.2f" : "%0.0f");
  const double scale = E > 2000.0f ? 0.001 : 1.0;
  ValueGrid(E, true, [&](float t) { return Number(format, double(t) * scale); }, E > 2000.0f ? "kW" : "Watts",
            false);
  // The order must match the rows of series and snapshot, since one index picks the values, the
  // colour and the name. Row 0, the load, is drawn with double width.
  static const TColor kColours[5] = {kLime, kRed, kYellow, kGreen, kBlue};
  static const char* const kNames[5] = {"HVAC Load", "Fabric", "Solar", "Ventilation", "Internal"};
  if (r_.graphCode == kHourlyGains && r_.resultsReady && r_.spaceCount > 1)
    for (int row = 0; row < 5; ++row) {
      Polyline(kHours, [&](int p) { return r_.series[std::size_t(row)][std::size_t(p)]; }, kColours[row], psSolid,
               row == 0 ? 2 : 1);
      LegendEntry(5 * row, kNames[row], kColours[row], psSolid, row == 0 ? 2 : 1);
    }
  if (r_.storedGraphCode == kHourlyGains)
    for (int row = 0; row < 5; ++row)
      SnapshotCurve(kHours, [&](int p) { return r_.snapshot[std::size_t(row)][std::size_t(p)]; }, kColours[row]);
  Title(DayTitle("HOURLY GAINS - %s (%d)"));
}

// A row of values holds twelve amounts for the upper bars followed by twelve for the lower ones.
// Both are stored as positive numbers, and the lower ones are negated when drawn: March takes
// index 2 for heating and 14 for cooling.
void ResultsGraph::DrawMonthlyBars(bool discomfort) {
  const float E = std::max(r_.graphExtent, 1.0f);
  SetFontSize(7);
  g_.SetFontColour(AxisColour());
  for (int m = 0; m < 12; ++m) {
    Label(float(m) + 0.5f, yMin_, QString(QChar(GetMonthName(m)[0])), 6, 0);
    if (m > 0) Grid(float(m), yMin_, float(m), yMax_, psDot);
    g_.SetPen(AxisColour(), psSolid, 1);
    g_.DrawPixelOffsetLine(float(m) + 0.5f, yMin_, 0, 0, 4);
  }
  g_.SetPen(AxisColour(), psSolid, 1);
  g_.DrawLine3D(xMin_, 0, 0, xMax_, 0, 0);
  const bool hours = discomfort && !r_.degreeHours;
  const auto number = [&](float t) {
    // The lower half of the scale is an amount of its own and not a negative quantity, so its
    // labels lose the minus sign.
    const double a = std::fabs(double(t));
    if (hours) return Number("%0.0f", a);
    if (E > 1.0e7f) return Number("%0.1f", a * 1e-6);
    if (E > 2.0e6f) return Number("%0.2f", a * 1e-6);
    if (E > 10000.0f) return Number("%0.1f", a * 0.001);
    if (E > 2000.0f) return Number("%0.2f", a * 0.001);
    return Number("%0.0f", a);
  };
  QString unit;
  const auto scaled = [&](const char* mega, const char* kilo, const char* one) {
    return QString(E > 1.0e6f ? mega : (E > 1000.0f ? kilo : one));
  };
  if (hours) unit = "Hrs";
  else if (discomfort) unit = scaled("MDHr", "kDHr", "DHr");
  else unit = scaled("MWh", "kWh", "Wh");
  ValueGrid(E, true, number, unit, true);
  // Bars end at the frame: a snapshot of another graph (hours behind watt-hours)
  // or a typed extent below the table's own would otherwise paint over the
  // month letters, the legend and the title.
  const auto inFrame = [E](float v) { return std::clamp(v, -E, E); };
  // Stored bars come first and are 0.8 wide against 0.5 for the live ones, so their edges still
  // show on both sides. Drawn later, they would cover the live bars.
  if (r_.storedGraphCode == kMonthlyDiscomfort || r_.storedGraphCode == kMonthlyLoads)
    for (int m = 0; m < 12; ++m) {
      FillBox(float(m) + 0.1f, 0, float(m) + 0.9f, inFrame(r_.snapshot[0][std::size_t(m)]), kRed, true, kRed);
      FillBox(float(m) + 0.1f, 0, float(m) + 0.9f, inFrame(-r_.snapshot[0][std::size_t(12 + m)]), kBlue, true, kBlue);
    }
  if (r_.resultsReady && r_.spaceCount > 1) {
    // A selection outside the table's rows falls back to row 0, which keeps the index within
    // range.
    const int row = (r_.selectedSpace > 0 && r_.selectedSpace < kDays) ? r_.selectedSpace : 0;
    const auto& values = r_.series[std::size_t(row)];
    for (int m = 0; m < 12; ++m) {
      const float up = inFrame(values[std::size_t(m)]);
      const float down = inFrame(-values[std::size_t(12 + m)]);
      FillBox(float(m) + 0.25f, 0, float(m) + 0.75f, up, discomfort ? kMaroon : kRed, true, kRed);
      FillBox(float(m) + 0.25f, 0, float(m) + 0.75f, down, discomfort ? kNavy : kBlue, true, kBlue);
    }
    LegendEntry(0, discomfort ? "Too Hot" : "Heating", kRed, psSolid, 3);
    LegendEntry(5, discomfort ? "Too Cool" : "Cooling", kBlue, psSolid, 3);
  }
  Title(discomfort ? (r_.degreeHours ? "DISCOMFORT DEGREE HOURS" : "DISCOMFORT HOURS")
                   : "MONTHLY HEATING/COOLING LOADS");
}

// Across the graph one unit is 2 degrees, so the label at k + 0.5 reads 2k. Bin 0 lands above the
// label -10 and the last bin above 36.
void ResultsGraph::DrawTemperatureDistribution() {
  const float E = r_.graphExtent > 1.0f ? r_.graphExtent : 1000.0f;
  SetFontSize(7);
  g_.SetFontColour(AxisColour());
  for (int k = -5; k <= 18; ++k) {
    Label(float(k) + 0.5f, yMin_, QString::number(2 * k), 6, 0);
    if (k > -5) Grid(float(k), yMin_, float(k), yMax_, psSolid);
    g_.SetPen(AxisColour(), psSolid, 1);
    g_.DrawPixelOffsetLine(float(k) + 0.5f, yMin_, 0, 0, 4);
  }
  ValueGrid(E, false, [](float t) { return Number("%0.0f", double(t)); }, "Hrs", false);
  // Bin b is drawn at x = b - 4.5.
  const auto binLine = [&](const std::array<float, kHours>& values, TColor colour, int width) {
    g_.SetPen(colour, psSolid, width);
    for (int b = 0; b < kHours; ++b) {
      const float x = float(b) - 4.5f, y = std::clamp(values[std::size_t(b)], -1e7f, 1e7f);
      if (b == 0) g_.MoveTo3D(x, y, 0);
      else g_.LineTo3D(x, y, 0);
    }
  };
  // Position of the next legend entry. It moves on by 5 for a curve that is drawn, so a missing
  // comfort curve leaves no gap.
  int entry = 0;
  binLine(r_.series[0], kBlue, 2);
  LegendEntry(entry, "Outside Temp.", kBlue, psSolid, 2);
  entry += 5;
  // The comfort values sit in the row after the last space. The test against kDays skips the curve
  // when that row would lie outside the table.
  if (r_.comfortMode > kNoComfort && r_.spaceCount < kDays) {
    binLine(r_.series[std::size_t(r_.spaceCount)], kRed, 2);
    LegendEntry(entry, "Comfort Temp.", kRed, psSolid, 2);
    entry += 5;
  }
  if (r_.graphCode == kTemperatureDistribution && r_.resultsReady && r_.spaceCount > 1) {
    for (int s = 1; s < std::min(r_.spaceCount, kDays); ++s)
      if (r_.IsSpaceShown(s)) binLine(r_.series[std::size_t(s)], GetSpaceColour(s), 1);
    // Draws the selected zone a second time, wider and after the others, so that no other zone's
    // line covers it.
    if (r_.selectedSpace > 0 && r_.selectedSpace < kDays && r_.IsSpaceShown(r_.selectedSpace))
      binLine(r_.series[std::size_t(r_.selectedSpace)], GetSpaceColour(r_.selectedSpace), 2);
    LegendEntry(entry, "Zone Temp.", AxisColour(), psSolid, 1);
    LegendEntry(entry + 5, "Selected Zone", AxisColour(), psSolid, 2);
  }
  // Uses -4.5 as the first position, as binLine does, so stored and live curves line up bin by
  // bin.
  if (r_.storedGraphCode == kTemperatureDistribution)
    for (int s = 1; s < std::min(r_.spaceCount, 165); ++s)
      SnapshotCurve(kHours, [&](int b) { return r_.snapshot[std::size_t(s)][std::size_t(b)]; }, GetSpaceColour(s),
                    -4.5f);
  Title(typeTitle);
}

// Months run across and hours upwards, so the first hour of the day is the bottom row. A cell is
// one unit square and takes its colour from series[month][hour].
void ResultsGraph::DrawMonthlyHourlyGains(const QString& title, const QString& legendTitle) {
  SetFontSize(7);
  g_.SetFontColour(AxisColour());
  for (int h = 0; h < kHours; ++h) {
    // Labels every second row with hours counted from 1, so row 1 reads 2. The top row shows the
    // unit instead of 24.
    if (h % 2 == 1) Label(xMin_ - 0.05f, yMin_ + 0.45f + float(h), h == 23 ? "Hr " : Number("%0.0f ", h + 1), 2, 6);
    if (h > 0) {
      g_.SetPen(AxisColour(), psSolid, 1);
      g_.DrawLine3D(xMin_ - 0.05f, float(h), 0, xMin_, float(h), 0);
    }
  }
  for (int m = 0; m < 12; ++m) {
    Label(float(m) + 0.5f, yMin_, QString(QChar(GetMonthName(m)[0])), 6, 0);
    g_.SetPen(AxisColour(), psSolid, 1);
    g_.DrawLine3D(float(m), yMin_, 0, float(m), yMin_ - 0.25f, 0);
  }
  const float lo = r_.graphMinimum, hi = r_.graphExtent;
  // Without results or with an empty range the axes, frame and key are still drawn, but no cells.
  // The cell outline takes the background's colour: white in print, black on the screen.
  if (r_.resultsReady && lo < hi) {
    const TColor outline = g_.IsPrinting() ? clWhite : clBlack;
    for (int m = 0; m < 12; ++m)
      for (int h = 0; h < kHours; ++h)
        FillBox(float(m), float(h), float(m + 1), float(h + 1),
                MapColour(r_.series[std::size_t(m)][std::size_t(h)], lo, hi), true, outline);
  }
  // With a key the graph is 13 units wide. xMax_ is narrowed so that Frame encloses just the
  // twelve months, and must be put back afterwards.
  const float savedMax = xMax_;
  xMax_ = 12.0f;
  Frame();
  xMax_ = savedMax;
  if (legendSize > 2.0f) {
    Label(12.6f, yMax_, legendTitle, 6, 8);
    for (int k = 0; k <= 10; ++k) {
      const float top = yMax_ - 2.0f * float(k), bottom = top - 2.0f;
      // Eleven boxes of 2 units run down from the maximum to the minimum, coloured by the same
      // MapColour call as the cells. With a range of -1000 to 1000 they read 1000, 800 and so on,
      // with 0 in the sixth box.
      FillBox(12.2f, bottom, 13.0f, top, MapColour(lo + (hi - lo) * 0.1f * float(10 - k), lo, hi), true, clBlack);
      // The numbers stand on coloured boxes, so they are black whatever the background; the axis
      // colour is restored after the loop for the title.
      g_.SetFontColour(clBlack);
      Label(12.6f, bottom + 1.0f, Number("%0.0f", double(lo + (hi - lo) * 0.1f * float(10 - k))), 6, 6);
    }
    g_.SetFontColour(AxisColour());
  }
  xMax_ = 12.0f;
  Title(title);
  xMax_ = savedMax;
}

}  // namespace heatlens
