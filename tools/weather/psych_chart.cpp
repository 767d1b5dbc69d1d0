/*
 * Computes and draws a psychrometric chart with dry bulb across and moisture content upward. The
 * saturation curve and the families derived from it follow the pressure in the shared
 * PsychStateFrom, so SetPressure changes their shape. The line builders return polylines in chart
 * units, which Draw and DrawChartOutline put on the drawing; Draw paints data, lines, overlay and
 * title in that order. HumidityCurves leaves labelSlope for EnthalpyLines and has to run before
 * it. Cursor points are kept as moisture content whatever unit is shown, and settings are stored
 * as text with a fixed order of fields.
 */
#include "tools/weather/psych_chart.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/c_number_text.h"
#include "common/calendar.h"
#include "common/draw3d.h"
#include "common/numeric_edit.h"
#include "common/settings_keys.h"
#include "common/skyvane_settings_keys.h"
#include "tools/weather/passive_techniques.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/weather_data.h"

namespace {

constexpr float kLowestPressure = 51.365f, kHighestPressure = 131.365f;

// Saturation moisture at the chart's present pressure; values kept from before a SetPressure call
// no longer fit the chart.
double Ws(double t) { return CalcSaturationMoisture(PsychStateFrom, t); }

// The point where the segment a-b reaches the value v of one coordinate
// (0 dry bulb, 1 moisture).
ChartPoint Along(const ChartPoint& a, const ChartPoint& b, double v, int axis) {
  const double from = axis == 0 ? a.t : a.w, to = axis == 0 ? b.t : b.w;
  // A segment with no extent along the axis gives f = 0 and so returns a, which avoids a division
  // by zero. Nothing holds f to 0..1: a value beyond the segment is extrapolated along its line.
  const double f = to == from ? 0.0 : (v - from) / (to - from);
  return {a.t + f * (b.t - a.t), a.w + f * (b.w - a.w)};
}

// The moisture content whose vapour pressure at the chart's pressure is p.
double MoistureOfVapourPressure(double p) {
  const double pressure = PsychStateFrom.pressure;
  // At 101.325 kPa a vapour pressure of 1 kPa gives 622 / 100.325, about 6.2 g/kg. At or above the
  // total pressure the formula has no meaning, and the huge result puts the point far above any
  // chart.
  return p < pressure ? 622.0 * p / (pressure - p) : 1e9;
}

// The dry bulb of a wet-bulb line at a moisture content: the lines of
// constant wet bulb are straight (CalcMoistureFromWetBulb is linear in the
// dry bulb), so two of their points give the rest.
double WetBulbLineDryBulb(double wetBulb, double moisture) {
  const double a = CalcMoistureFromWetBulb(PsychStateFrom, wetBulb, wetBulb);
  const double b = CalcMoistureFromWetBulb(PsychStateFrom, wetBulb + 1.0, wetBulb);
  const double slope = a - b;  // g/kg a degree
  // Going down by (a - moisture) g/kg moves the point right by that amount divided by the slope. A
  // slope that is not positive would give no usable crossing, so the wet bulb itself is returned.
  return slope > 0.0 ? wetBulb + (a - moisture) / slope : wetBulb;
}

}  // namespace

const char* ChartOverlayText(int code) {
  // The overlay code is the index, so the order of the texts is tied to the codes and entry 0
  // fills the place of no overlay. The degree literal is split before its C because a hex escape
  // would otherwise take the C as a further digit.
  static const char* const texts[] = {
      "",
      "HILITE: Dry Bulb Air Temperature (\xB0" "C) - As taken using a normal thermometer.",
      "HILITE: Wet Bulb Air Temperature (\xB0" "C) - As taken using a whirling hygrometer.",
      "HILITE: Absolute Humidity Lines (g/kg) - The actual amount of moisture in the air.",
      "HILITE: Relative Humidity Lines (%) - The percentage saturation of the air.",
      "HILITE: Vapour Pressure Lines (kPa) - For measuring moisture penetration.",
      "HILITE: Specific Volume Lines(m\xB3/kg) - Relates air mass and volume.",
      "HILITE: Constant Enthalpy Lines (kJ/kg) - The latent energy in the air.",
      "HILITE: Heating and Cooling - Runs along absolute humidity lines.",
      "HILITE: Moisture Condensation - Occurs when air is cooled below its dew point.",
      "HILITE: Adiabatic Processes - Do not involve heat and run along enthalpy lines.",
      "HILITE: Mixing Airstreams - Depends on temperature(DBT), enthalpy(H) and mass flow rate(M) ratio.",
      "HILITE: Climate Classification - Based on average monthly maximum dry bulb temperature.",
      "HILITE: Active Cooling - Shows appropriate zones for each method.",
      "COMFORT: Passive Solar Heating - Shows potential for increasing comfort zone.",
      "COMFORT: Thermal Mass Effects - Potential comfort due to thermally massive construction.",
      "COMFORT: Night Purge Ventilation - Potential comfort if summer night air allowed to cool exposed mass.",
      "COMFORT: Natural Ventilation - Using air movement to provide passive cooling.",
      "COMFORT: Direct Evaporative Cooling - Evaporation occurs within air stream entering the cooled space.",
      "COMFORT: Indirect Evaporative Cooling - Heat transfer via heat pump, evaporation occurs outside.",
      "COMFORT: Multiple Passive Techniques - Combined effect of passive design principles.",
  };
  return code >= 1 && code <= kOverlayMultiple ? texts[code] : "";
}

// The start hour counts and the end hour does not. A span from 22 to 6 runs over midnight and
// takes in 23 and 5 but not 6; equal hours mean no operation at all.
bool OperatingHour(int hour, int start, int end) {
  if (start < end) return hour >= start && hour < end;
  if (end < start) return hour >= start || hour < end;
  return false;
}

PsychChartClass::PsychChartClass(WeatherDataClass& data) : weather(data) {}

bool PsychChartClass::printing() const { return drawing && drawing->IsPrinting(); }

// ------------------------------------------------------------------ set-up

void PsychChartClass::SetupView() {
  // Does nothing until a drawing is attached, so whoever attaches one later has to call this for
  // the extents to take effect.
  if (!drawing) return;
  Draw3DClass& d = *drawing;
  d.SetGridSteps(5.0f, 5.0f, 5.0f);
  d.SetUniformScale(0);
  d.SetMinExtents(dbMin, ahMin, 0.0f);
  d.SetMaxExtents(dbMax, ahMax, 0.0f);
  d.SetMargins(0.0f, 1.0f, 0.5f, 1.0f);
  d.ViewKey(0, 0, KeyModifiers{});
  d.ViewKey(-99, 0, KeyModifiers{});
}

// The order is both minima and then both maxima, as SetRange takes them, unlike the stored
// setting, which keeps the two dry bulbs together.
void PsychChartClass::GetRange(float& a, float& b, float& c, float& d) const {
  a = dbMin, b = ahMin, c = dbMax, d = ahMax;
}

// Limits are held to -100..100 degrees and 0..1000 g/kg before they are compared, so a range that
// collapses through the clamping is refused too: 110 to 120 degrees becomes 110 to 100. A refusal
// returns 0 and leaves the old range in place.
int PsychChartClass::SetRange(float newDbMin, float newAhMin, float newDbMax, float newAhMax) {
  if (!std::isfinite(newDbMin) || !std::isfinite(newDbMax) || !std::isfinite(newAhMax)) return 0;
  if (newDbMax > 100.0f) newDbMax = 100.0f;
  if (newDbMin < -100.0f) newDbMin = -100.0f;
  // Written as a negation so that a minimum that is not a number also becomes 0.
  if (!(newAhMin >= 0.0f)) newAhMin = 0.0f;
  if (newAhMax > 1000.0f) newAhMax = 1000.0f;
  if (!(newDbMax > newDbMin) || !(newAhMax > newAhMin)) return 0;
  dbMin = newDbMin, ahMin = newAhMin, dbMax = newDbMax, ahMax = newAhMax;
  // The grid was counted for the old range; 0 columns marks it stale.
  frequencyColumns = 0;
  SetupView();
  return 1;
}

double PsychChartClass::GetPressure() const { return PsychStateFrom.pressure; }

// Sets a usable pressure in every case and returns 0 when it had to replace the one given. A value
// that is not a number becomes the standard pressure. The tests lie 0.001 outside the limits, so a
// limit that picked up a small rounding error still counts as accepted.
int PsychChartClass::SetPressure(float kPa) {
  int ok = 1;
  if (std::isnan(kPa)) {
    kPa = float(kStandardPressure);
    ok = 0;
  } else if (kPa < 51.364f) {
    kPa = kLowestPressure;
    ok = 0;
  } else if (kPa > 131.366f) {
    kPa = kHighestPressure;
    ok = 0;
  }
  // Both shared states get the pressure, because the two cursor points are converted with one each
  // and have to agree.
  PsychStateFrom.pressure = kPa;
  PsychStateTo.pressure = kPa;
  return ok;
}

void PsychChartClass::GetCursorPoint(int which, float& dryBulb, float& humidity) const {
  // Any number other than 1 means the first cursor point.
  which = which == 1 ? 1 : 0;
  const PsychState& state = which == 0 ? PsychStateFrom : PsychStateTo;
  dryBulb = cursor[which][0];
  const float w = cursor[which][1];
  switch (humidityUnit) {
    case kUnitMoisture: humidity = w; break;
    case kUnitVapourPressure: humidity = float(CalcVapourPressure(state, w)); break;
    default: humidity = float(CalcRelativeHumidity(state, dryBulb, w)); break;
  }
}

// Converts the humidity from the shown unit to moisture content before storing it, the reverse of
// GetCursorPoint. The third argument is ignored.
void PsychChartClass::SetCursorPoint(float dryBulb, float humidity, float, int which) {
  which = which == 1 ? 1 : 0;
  const PsychState& state = which == 0 ? PsychStateFrom : PsychStateTo;
  cursor[which][0] = dryBulb;
  switch (humidityUnit) {
    case kUnitMoisture: cursor[which][1] = humidity; break;
    case kUnitVapourPressure: {
      const double p = std::max(0.0, double(humidity));
      // The vapour pressure formula works below the total pressure; from there on the saturation
      // moisture at the entered dry bulb is stored instead.
      cursor[which][1] = float(p < state.pressure ? 622.0 * p / (state.pressure - p) : Ws(dryBulb));
      break;
    }
    default: cursor[which][1] = float(CalcMoistureContent(state, dryBulb, humidity)); break;
  }
  UpdateCursorState();
}

// Holds the first cursor point to the chart and makes PsychStateFrom describe it. The references
// write straight into the cursor, and the values are read back after SetFromDbtAh so that the
// point and the state agree on whatever it settled on.
void PsychChartClass::UpdateCursorState() {
  float& t = cursor[0][0];
  float& w = cursor[0][1];
  if (!(t >= dbMin)) t = dbMin;  // a point that is not a number goes to the edge too
  if (t > dbMax) t = dbMax;
  if (w > ahMax) w = ahMax;
  PsychStateFrom.SetFromDbtAh(t, w);
  t = float(PsychStateFrom.dryBulb);
  w = float(PsychStateFrom.moisture);
}

int PsychChartClass::SelectOverlay(int code) {
  // The hours of operation filter the frequency grid only under the
  // multiple-techniques overlay: entering or leaving it makes the grid stale.
  const bool filtered = currentOverlay == kOverlayMultiple;
  selectedOverlay = code;
  // The chart shows either wet-bulb or enthalpy lines, and either moisture or vapour-pressure
  // lines. Selecting an overlay for one of these families switches that family on, so the
  // highlight has its lines beneath it.
  if (code == kOverlayWetBulb && enthalpyLines) enthalpyLines = 0;
  if (code == kOverlayMoisture && vapourPressureAxis) vapourPressureAxis = 0;
  if (code == kOverlayVapourPressure && !vapourPressureAxis) vapourPressureAxis = 1;
  if (code == kOverlayEnthalpy && !enthalpyLines) enthalpyLines = 1;
  // Choosing the current overlay a second time switches it off. The axis changes made above stay.
  if (code == currentOverlay) selectedOverlay = kOverlayNone;
  currentOverlay = selectedOverlay;
  if (filtered != (currentOverlay == kOverlayMultiple)) frequencyColumns = 0;
  if (requestRedraw) requestRedraw();
  return 1;
}

// ------------------------------------------------------------ line families

std::vector<ChartLine> PsychChartClass::DryBulbLines(bool labels) const {
  std::vector<ChartLine> lines;
  const int first = int(dbMin), last = int(dbMax);
  for (int t = first; t <= last; ++t) {
    ChartLine line;
    line.value = t;
    line.solid = t % 5 == 0;
    // With labels on, each five-degree line runs 0.25 g/kg below the axis as a tick for its
    // number. The left edge gets none, matching the label loop in Draw.
    const double bottom = labels && line.solid && t > dbMin ? ahMin - 0.25 : ahMin;
    // A line stops at the saturation curve or at the top of the chart, whichever is lower.
    line.points = {{double(t), bottom}, {double(t), std::min(Ws(t), double(ahMax))}};
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<ChartLine> PsychChartClass::HumidityCurves() {
  std::vector<ChartLine> curves;
  double reachDb = 0.0, reachW = 0.0;
  const double top = ahMax;
  // Adding 0.1 in float does not land exactly on 1, so the limit of 1.01 makes sure of the tenth
  // curve, and the saturation curve is recognised by 0.99 rather than by equality.
  for (float r = 0.1f; r < 1.01f; r += 0.1f) {
    ChartLine curve;
    curve.value = r;
    curve.solid = r >= 0.99f;
    auto add = [&](double t) {
      const ChartPoint p{t, r * Ws(t)};
      if (p.w > top && !curve.points.empty()) {
        // The first point above the top is replaced by the crossing with the top edge, and the
        // curve ends there.
        const ChartPoint at = Along(curve.points.back(), p, top, 1);
        curve.points.push_back(at);
        // Each crossing curve overwrites these two. Curves go from dry to saturated, so the
        // wettest one that crosses leaves its values for labelSlope.
        reachDb = at.t - dbMin;
        reachW = top - Ws(dbMin);
        return false;
      }
      if (p.w > top) {  // already above the top at the left edge
        curve.points.push_back({t, top});
        return false;
      }
      curve.points.push_back(p);
      return true;
    };
    bool going = true;
    double t = dbMin;
    for (; going && t <= dbMax; t += 1.0) going = add(t);
    // The curves reach the right edge also when the range is not whole degrees.
    if (going && t - 1.0 < dbMax) add(dbMax);
    curves.push_back(std::move(curve));
  }
  // Half the run over the rise of that curve: 32 degrees over 26 g/kg gives about 0.615.
  // EnthalpyLines moves its upper ends by this amount. When no curve crosses the top, the earlier
  // slope stays.
  if (reachDb != 0.0 && reachW != 0.0) labelSlope = float(0.5 * reachDb / reachW);
  return curves;
}

std::vector<ChartLine> PsychChartClass::MoistureLines() const {
  std::vector<ChartLine> lines;
  for (double w = ahMin; w < ahMax; w += 5.0) {
    ChartLine line;
    line.value = w;
    // The left end is the dew point, where the line meets the saturation curve, or the chart's
    // edge if that lies further right. The right end passes the edge by 0.4 degrees, and Draw sets
    // the label at that second point.
    line.points = {{std::max(CalcDewPoint(PsychStateFrom, w), double(dbMin)), w}, {dbMax + 0.4, w}};
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<ChartLine> PsychChartClass::VapourPressureLines() const {
  std::vector<ChartLine> lines;
  const double top = CalcVapourPressure(PsychStateFrom, ahMax);
  // Steps evenly in pressure, 0.4 kPa at a time, so the lines are not evenly spaced in moisture
  // content.
  for (double p = CalcVapourPressure(PsychStateFrom, ahMin); p < top; p += 0.4) {
    const double w = MoistureOfVapourPressure(p);
    ChartLine line;
    line.value = p;
    line.points = {{std::max(CalcDewPoint(PsychStateFrom, w), double(dbMin)), w}, {dbMax + 0.4, w}};
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<ChartLine> PsychChartClass::WetBulbLines() const {
  std::vector<ChartLine> lines;
  const int last = int(dbMax);
  // Starts at a multiple of five, cut toward zero: a left edge of -12 gives int(-2.4) = -2 and so
  // -10.
  for (int t = 5 * int(0.2 * dbMin); t < last; ++t) {
    ChartPoint upper{double(t), Ws(t)};
    ChartPoint lower{WetBulbLineDryBulb(t, ahMin), double(ahMin)};
    // Clipping to the top comes before the test against the right edge, because it moves the upper
    // end to the right and can push it out of the chart.
    if (upper.w > ahMax) upper = Along(upper, lower, ahMax, 1);
    if (upper.t >= dbMax) break;
    if (lower.t > dbMax) lower = Along(upper, lower, dbMax, 0);
    ChartLine line;
    line.value = t;
    line.solid = t % 5 == 0;
    line.points = {upper, lower};
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<ChartLine> PsychChartClass::EnthalpyLines() const {
  std::vector<ChartLine> lines;
  // The factor is 1 / 0.396, the inverse of the line slope used below, so hmax belongs to the line
  // through the top right corner. With 30 g/kg and 50 degrees it is trunc(125.76) = 125.
  const double hmax = std::trunc(2.525252525 * ahMax + dbMax);
  double upperX = dbMin - 1.0;
  const double limit = 1.25 * Ws(dbMin);
  for (double h = 2.0 * std::trunc(0.5 * dbMin); h < hmax; h += 2.0) {
    // On a chart from 0 degrees and 0 g/kg, h = 10 meets the bottom at 9.99 and the starting
    // upperX of -1 at 0.396 x 10.99, about 4.35 g/kg.
    ChartPoint lower{0.999 * h, double(ahMin)};
    ChartPoint upper{upperX, 0.396 * (0.999 * h - upperX)};
    if (upper.w > limit) {
      // upperX is kept between lines. Once the ends rise past the limit, each line that still does
      // so is shifted right by labelSlope, which leads the ends and their labels up beside the
      // saturation curve.
      upperX += labelSlope;
      upper = {upperX, 0.396 * (0.999 * h - upperX)};
    }
    if (upper.w > ahMax + 0.25) upper = Along(lower, upper, ahMax + 0.25, 1);
    if (lower.t > dbMax) lower = Along(upper, lower, dbMax, 0);
    if (upper.t < dbMin - 1.0) upper = Along(lower, upper, dbMin - 1.0, 0);
    ChartLine line;
    line.value = h;
    // h is a whole even number, which a double holds exactly, so comparing the remainder with 0 is
    // reliable. Draw picks the lines to label by the same test.
    line.solid = std::fmod(h, 10.0) == 0.0;
    line.points = {lower, upper};
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<ChartLine> PsychChartClass::VolumeLines() const {
  std::vector<ChartLine> lines;
  const PsychState& s = PsychStateFrom;
  // The chart's seven volumes: from 0.800 m3/kg at the standard pressure,
  // as many steps of 0.025 higher as the thinner air needs.
  const double first = std::round(0.8 * kStandardPressure / std::max(1.0, s.pressure) / 0.025) * 0.025;
  // At the standard pressure the lines run from 0.800 to 0.950 in steps of 0.025.
  for (int i = 0; i <= 6; ++i) {
    const double v = first + 0.025 * i;
    // The volume is linear in the dry bulb at a given moisture content.
    auto dryBulbAt = [&](double w) {
      // Two volumes one degree apart give the straight line, which is then solved for the dry
      // bulb.
      const double v0 = CalcSpecificVolume(s, 0.0, w), v1 = CalcSpecificVolume(s, 1.0, w);
      return (v - v0) / (v1 - v0);
    };
    ChartPoint lower{dryBulbAt(ahMin), double(ahMin)};
    // The saturation point of the volume: the volume along the saturation
    // curve rises with the dry bulb.
    double lo = -100.0, hi = 100.0;
    // Bisection: lo keeps a volume below v and hi one that is not, provided the answer lies within
    // -100..100 degrees. Sixty halvings of 200 degrees take the gap down to the limit of a double.
    for (int k = 0; k < 60; ++k) {
      const double mid = 0.5 * (lo + hi);
      (CalcSpecificVolume(s, mid, Ws(mid)) < v ? lo : hi) = mid;
    }
    ChartPoint upper{0.5 * (lo + hi), Ws(0.5 * (lo + hi))};
    // The three clips move one end along the same straight line, so the slope is kept.
    if (upper.w > ahMax) upper = Along(lower, upper, ahMax, 1);
    if (lower.t > dbMax) lower = Along(upper, lower, dbMax, 0);
    if (upper.t < dbMin) upper = Along(lower, upper, dbMin, 0);
    ChartLine line;
    line.value = v;
    line.points = {lower, upper};
    lines.push_back(std::move(line));
  }
  return lines;
}

// ------------------------------------------------------------------ drawing

void PsychChartClass::DrawLabel(float x, float y, float z, int horizontal, int vertical, const char* format,
                                double value) {
  if (drawing) drawing->DrawLabel3D(x, y, z, QString::fromStdString(FormatNumber(format, value)), horizontal, vertical);
}

void PsychChartClass::DrawLabelLeftOf(float x, float y, int vertical, const QString& text) {
  if (!drawing) return;
  Draw3DClass& d = *drawing;
  // Ends at the point, as far as the canvas allows: a chart drawn to the
  // canvas' left edge keeps each label whole (its first digit was cut).
  float p[2];
  d.ModelToScreen(p, x, y, 0.0f);
  // The point is the right end of the text. Vertical 6 centres the text on it, 8 sets it above,
  // and any other value hangs it below.
  const float h = d.GetTextHeight(text);
  if (vertical == 6) p[1] -= h / 2.0f;
  else if (vertical == 8) p[1] -= h;
  d.DrawTextAt(std::max(p[0] - d.GetTextWidth(text), 1.0f), p[1], text);
}

// Callers have to make sure that a drawing is attached; this uses it unchecked.
void PsychChartClass::DrawFamily(const std::vector<ChartLine>& lines, bool highlight, bool dottedHighlight) {
  Draw3DClass& d = *drawing;
  const TColor normal = printing() ? clGray : clSilver;
  for (const ChartLine& line : lines) {
    // Highlighted lines are yellow and 2 wide. They are solid when the line itself is solid and no
    // dotted highlight is asked for.
    if (highlight)
      d.SetPen(clYellow, dottedHighlight || !line.solid ? psDot : psSolid, 2);
    else
      d.SetPen(normal, line.solid ? psSolid : psDot, 1);
    for (std::size_t i = 1; i < line.points.size(); ++i)
      d.DrawLine3D(float(line.points[i - 1].t), float(line.points[i - 1].w), 0.0f, float(line.points[i].t),
                   float(line.points[i].w), 0.0f);
  }
}

void PsychChartClass::Draw() {
  if (!drawing) return;
  Draw3DClass& d = *drawing;
  const bool print = printing();
  d.SetFontColour(print ? clBlack : clWhite);
  d.SetBackgroundMode(BK_TRANSPARENT);
  // The families below read PsychStateFrom, so the cursor state is settled before anything is
  // computed.
  UpdateCursorState();
  // The climate data goes down first, and the chart lines stay readable on top of it. The font
  // colour is set again afterwards because this call may change it.
  if (dataMode > kDataNone) DrawClimateData();
  // Bit 8 of displayFlags[5] hides the labels; bit 1, tested at the end, hides the title block.
  const bool labels = !(weather.displayFlags[5] & 8);
  const TColor normal = print ? clGray : clSilver;
  d.SetFontColour(print ? clBlack : clWhite);

  // Dry-bulb lines with their labels.
  if (labels) d.DrawLabel3D(dbMin, ahMin, 0.0f, QString::fromLatin1("       DBT(\xB0" "C)"), 6, 0);
  DrawFamily(DryBulbLines(labels), false, false);
  if (labels)
    for (int t = int(dbMin); t <= int(dbMax); ++t)
      if (t % 5 == 0 && t > dbMin) DrawLabel(float(t), ahMin, 0.0f, 6, 0, "%0.0lf", t);

  // Relative-humidity curves: the saturation curve solid, the others dotted
  // in the button-face colour; then the top-right corner closed.
  const std::vector<ChartLine> curves = HumidityCurves();
  for (const ChartLine& curve : curves) {
    if (curve.solid)
      d.SetPen(normal, psSolid, 1);
    else
      d.SetPen(print ? clGray : RGBColour(240, 240, 240), psDot, 1);
    for (std::size_t i = 1; i < curve.points.size(); ++i)
      d.DrawLine3D(float(curve.points[i - 1].t), float(curve.points[i - 1].w), 0.0f, float(curve.points[i].t),
                   float(curve.points[i].w), 0.0f);
  }
  // The last curve is the saturation curve. If it left through the top, this line runs along the
  // top edge to the corner; if it reached the right edge first, it runs up that edge.
  if (!curves.empty() && !curves.back().points.empty()) {
    d.SetPen(normal, psSolid, 1);
    const ChartPoint& end = curves.back().points.back();
    d.DrawLine3D(float(end.t), float(end.w), 0.0f, dbMax, ahMax, 0.0f);
  }

  // Moisture or vapour-pressure lines with their labels.
  if (vapourPressureAxis) {
    if (labels) d.DrawLabel3D(dbMax + 0.4f, ahMax, 0.0f, "VP", 0, 8);
    const auto lines = VapourPressureLines();
    DrawFamily(lines, false, false);
    if (labels)
      for (const ChartLine& line : lines)
        if (line.value > 0.0) DrawLabel(float(line.points[1].t), float(line.points[1].w), 0.0f, 0, 6, "%0.1lf", line.value);
  } else {
    if (labels) d.DrawLabel3D(dbMax + 0.4f, ahMax, 0.0f, " AH", 0, 6);
    const auto lines = MoistureLines();
    DrawFamily(lines, false, false);
    if (labels)
      for (const ChartLine& line : lines)
        if (line.value > 0.0) DrawLabel(float(line.points[1].t), float(line.points[1].w), 0.0f, 0, 6, " %0.0lf", line.value);
  }

  // Wet-bulb or enthalpy lines.
  if (enthalpyLines) {
    const auto lines = EnthalpyLines();
    DrawFamily(lines, false, false);
    if (labels && !lines.empty()) {
      const double hmax = std::trunc(2.525252525 * ahMax + dbMax);
      const double firstH = lines.front().value;
      for (const ChartLine& line : lines) {
        if (std::fmod(line.value, 10.0) != 0.0) continue;
        const ChartPoint& u = line.points[1];
        if (line.value > hmax - 10.0)
          d.DrawLabel3D(float(u.t), float(u.w), 0.0f, "Enthalpy (kJ/kg)", 6, 8);
        else
          DrawLabelLeftOf(float(u.t), float(u.w), line.value < firstH + 11.0 ? 6 : 8,
                          QString::fromStdString(FormatNumber("%0.0lf", line.value)));
      }
    }
  } else {
    DrawFamily(WetBulbLines(), false, false);
  }
  DrawFamily(VolumeLines(), false, false);

  // The overlay, or the comfort zone alone.
  currentOverlay = selectedOverlay;
  if (currentOverlay != kOverlayNone)
    DrawOverlay(currentOverlay, 1);
  else
    DrawZone(0, 0);
  d.SetBrush(RGBColour(240, 240, 240), bsClear);
  d.SetBackgroundMode(BK_TRANSPARENT);
  if (!(weather.displayFlags[5] & 1)) DrawTitleBlock();
}

void PsychChartClass::DrawChartOutline() {
  if (!drawing) return;
  Draw3DClass& d = *drawing;
  DrawFamily(DryBulbLines(false), false, false);
  const std::vector<ChartLine> curves = HumidityCurves();
  DrawFamily(curves, false, false);
  d.SetPen(clSilver, psSolid, 1);
  // Safe to take without a test for empty: HumidityCurves builds its curves in a fixed loop and
  // puts at least one point in each.
  const ChartLine& saturation = curves.back();
  for (std::size_t i = 1; i < saturation.points.size(); ++i)
    d.DrawLine3D(float(saturation.points[i - 1].t), float(saturation.points[i - 1].w), 0.0f,
                 float(saturation.points[i].t), float(saturation.points[i].w), 0.0f);
  const ChartPoint& end = saturation.points.back();
  d.DrawLine3D(float(end.t), float(end.w), 0.0f, dbMax, ahMax, 0.0f);
  d.DrawLine3D(dbMax, ahMax, 0.0f, dbMax, ahMin, 0.0f);
  d.DrawLine3D(dbMax, ahMin, 0.0f, dbMin, ahMin, 0.0f);
  // The left edge ends at the saturation curve, or at the top of the chart if that is lower.
  d.DrawLine3D(dbMin, ahMin, 0.0f, dbMin, float(std::min(Ws(dbMin), double(ahMax))), 0.0f);
}

void PsychChartClass::DrawTitleBlock() {
  Draw3DClass& d = *drawing;
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const CanvasFont kept = canvas->font;
  const int keptAlign = canvas->textAlign;
  canvas->textAlign = TA_LEFT | TA_TOP;
  const float x = float(canvas->TextWidth("X"));
  float y = float(canvas->TextHeight("X")) / 2.0f - 5.0f;
  // Draws a line and moves y down by that text's own height, so it follows font changes. An empty
  // text takes the height of an X, and lines sets how many heights to advance.
  auto line = [&](const QString& text, float lines = 1.0f) {
    d.DrawTextAt(x, y, text);
    y += lines * float(canvas->TextHeight(text.isEmpty() ? QString("X") : text));
  };
  canvas->font.pointSize = 16;
  canvas->font.bold = true;
  line("Psychrometric Chart");
  canvas->font.pointSize = 8;
  canvas->font.bold = false;
  char text[200];
  if (dataMode > kDataNone) {
    if (frequencyColumns > 0)
      line(QString("Location: %1, %2").arg(QString::fromLatin1(weather.Name().c_str()),
                                           QString::fromLatin1(weather.Place().c_str())));
    else
      line("[No climate data currently loaded]");
    canvas->font.italic = true;
    if (dataMode == kDataMonthlyRanges) {
      line("Display: Monthly Mean Minimum/Maximum");
    } else if (dataMode == kDataMonthlyMax) {
      line("Display: Mean Monthly Maximums");
    } else {
      char from[40], to[40];
      // startDay and endDay count from 0, the date text from 1.
      FormatDateText(from, sizeof from, startDay + 1, 0, 0, 0);
      FormatDateText(to, sizeof to, endDay + 1, 0, 0, 0);
      std::snprintf(text, sizeof text, "%s: %s to %s", dataMode == kDataFrequency ? "Frequency" : "Data Points", from,
                    to);
      line(QString::fromLatin1(text));
      if (operatingHours[0] != operatingHours[2]) {
        std::snprintf(text, sizeof text, "Weekday Times: %02d:00-%02d:00 Hrs", operatingHours[0], operatingHours[2]);
        line(text);
      }
      if (operatingHours[1] != operatingHours[3]) {
        std::snprintf(text, sizeof text, "Weekend Times: %02d:00-%02d:00 Hrs", operatingHours[1], operatingHours[3]);
        line(text);
      }
    }
  } else {
    canvas->font.italic = true;
  }
  line(QString::fromStdString(FormatNumber("Barometric Pressure: %0.2f kPa", GetPressure())), 3.0f);
  canvas->font.italic = false;
  if (currentOverlay == kOverlayMultiple) {
    y += 0.8f * float(canvas->TextHeight("X"));
    const float h = float(canvas->TextHeight("X"));
    canvas->textAlign = TA_LEFT | TA_BASELINE;
    // The list is aligned on the baseline, so each row is drawn one text height below y, and y
    // advances afterwards.
    DrawMarkupText(canvas, int(x), int(y + h), "<B>SELECTED DESIGN TECHNIQUES:</B>", TA_LEFT | TA_BASELINE);
    y += h;
    int number = 1;
    for (int t = 1; t <= kTechniqueCount; ++t) {
      if (!(techniques & TechniqueBit(t))) continue;
      std::string name = PassiveTechniqueName(t);
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      std::snprintf(text, sizeof text, "%d. %s ", number++, name.c_str());
      // The font colour changes with each technique; restoring the kept font at the end also
      // brings the old colour back.
      canvas->font.colour = PassiveTechniqueColour(t);
      DrawMarkupText(canvas, int(x), int(y + h), QString::fromLatin1(text), TA_LEFT | TA_BASELINE);
      y += h;
    }
  } else if (currentOverlay >= 1 && currentOverlay <= 19) {
    std::string overlay = ChartOverlayText(currentOverlay);
    // The title shows the part before the first dash: "HILITE: Mixing Airstreams - Depends on ..."
    // is cut after "Airstreams ".
    const std::size_t dash = overlay.find('-');
    if (dash != std::string::npos) overlay.resize(dash);
    line(QString::fromLatin1(overlay.c_str()));
  }
  canvas->font = kept;
  canvas->textAlign = keptAlign;
}

// Works on a state of its own at the chart's pressure, so moving the mouse does not disturb the
// shared cursor state.
PsychState PsychChartClass::ReadoutState(double dryBulb, double moisture) const {
  PsychState state;
  state.pressure = PsychStateFrom.pressure;
  state.SetFromDbtAh(dryBulb, moisture);
  return state;
}

std::string PsychChartClass::CursorReadout(int px, int py) const {
  if (!drawing) return " Psychrometrics: Outside graph extents";
  Vector3D p;
  drawing->PixelToViewPlane(p, px, py);
  const PsychState state = ReadoutState(p.x, p.y);
  // The state is compared with the point it was made from: if SetFromDbtAh had to settle on other
  // values, the whole parts differ and the point counts as outside. Comparing whole parts lets
  // small rounding differences pass.
  const bool on = std::trunc(p.y) == std::trunc(state.moisture) && std::trunc(p.x) == std::trunc(state.dryBulb) &&
                  p.x >= dbMin && p.x <= dbMax && p.y >= ahMin && p.y <= ahMax;
  if (!on) return " Psychrometrics: Outside graph extents";
  CNumericLocale c;
  char text[300];
  std::snprintf(text, sizeof text,
                " Psychrometrics:  DB %0.1f\u00b0C,  RH %0.1f%%,  AH %0.1fg/kg,  WB %0.1f\u00b0C,  DP %0.1f\u00b0C,  "
                "VP %0.3fkPa,  Vol %0.4fm\u00b3,  Enthalpy %0.2fJ/kg",
                state.dryBulb, state.relativeHumidity, state.moisture, state.wetBulb, state.dewPoint,
                state.vapourPressure, state.specificVolume, state.enthalpy);
  return text;
}

// ----------------------------------------------------------------- settings

namespace {

// Reads up to `count` numbers of a setting; a number that does not parse
// leaves its field (and the ones after it) unchanged.
template <typename... T>
void ReadNumbers(const std::string& text, T&... fields) {
  CNumericLocale c;
  const char* at = text.c_str();
  bool going = true;
  // Called for the fields in order by the comma fold below. Each success moves the read position
  // on; the first failure clears going, and the later calls then return at once.
  auto one = [&](auto& field) {
    if (!going) return;
    char* end = nullptr;
    const double v = std::strtod(at, &end);
    if (end == at || !std::isfinite(v)) {
      going = false;
      return;
    }
    field = static_cast<std::remove_reference_t<decltype(field)>>(v);
    at = end;
  };
  (one(fields), ...);
}

}  // namespace

void PsychChartClass::ReadSettings() {
  // The cursor fields are filled directly, in the order WriteSettings prints them.
  // UpdateCursorState holds the first point to the chart later, when it is next drawn.
  ReadNumbers(ReadSetting(skyvane_settings::kChartCursor).substr(0, 79), cursor[0][0], cursor[0][1], cursor[1][0],
              cursor[1][1]);
  // The range as stored, then held to what the chart can draw.
  float a = dbMin, b = dbMax, c = ahMin, d = ahMax;
  ReadNumbers(ReadSetting(skyvane_settings::kChartRange).substr(0, 79), a, b, c, d);
  // The four values are accepted or refused together, because a half-applied range could leave a
  // minimum above its maximum. A short or unreadable text leaves the current value in the fields
  // it does not reach.
  if (b > a && d > c && a >= -100.0f && b <= 100.0f && c >= 0.0f && d <= 1000.0f)
    dbMin = a, dbMax = b, ahMin = c, ahMax = d;
  float s0 = snapSteps[0], s1 = snapSteps[1];
  ReadNumbers(ReadSetting(skyvane_settings::kChartSnap).substr(0, 79), s0, s1, snapSetting);
  // A step of zero or less is not taken over; the previous step stays.
  if (s0 > 0.0f) snapSteps[0] = s0;
  if (s1 > 0.0f) snapSteps[1] = s1;
  // Starts from the present pressure, so a setting without a number changes nothing, and
  // SetPressure holds a stored one to its limits.
  float pressure = float(GetPressure());
  ReadNumbers(ReadSetting(skyvane_settings::kChartPressure).substr(0, 79), pressure);
  SetPressure(pressure);
}

// The field order and the spaces between fields have to match ReadSettings. Values are rounded on
// the way: a cursor at 21.456 comes back as 21.46, while the pressure keeps three decimals.
void PsychChartClass::WriteSettings() const {
  CNumericLocale c;
  char text[200];
  std::snprintf(text, sizeof text, "%0.2f %0.2f %0.2f %0.2f", cursor[0][0], cursor[0][1], cursor[1][0], cursor[1][1]);
  WriteSetting(skyvane_settings::kChartCursor, text);
  std::snprintf(text, sizeof text, "%0.2f %0.2f %0.2f %0.2f", dbMin, dbMax, ahMin, ahMax);
  WriteSetting(skyvane_settings::kChartRange, text);
  std::snprintf(text, sizeof text, "%0.2f %0.2f %d", snapSteps[0], snapSteps[1], snapSetting);
  WriteSetting(skyvane_settings::kChartSnap, text);
  std::snprintf(text, sizeof text, "%0.3f", GetPressure());
  WriteSetting(skyvane_settings::kChartPressure, text);
}
