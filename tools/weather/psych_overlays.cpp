// What the psychrometric chart draws over its lines: the hourly data of the
// weather record (frequency grid, points, monthly lines) and the overlays
// (highlighted families, process diagrams, the climate-type and cooling
// charts, the comfort and passive-design zones).
#include <QString>

#include <algorithm>
#include <cmath>
#include <new>

#include "common/colour_blend.h"
#include "common/draw3d.h"
#include "common/work_feedback.h"
#include "tools/weather/passive_techniques.h"
#include "tools/weather/psych_chart.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/weather_data.h"

namespace {

// Turns the hourly weather record and the chart's current settings into marks on a dry bulb by
// moisture plane. AnalyseClimate fills a normalised grid of 1 K by 5 % humidity cells, which
// DrawClimateData paints, or it plots points or monthly lines straight from the record.
// DrawOverlay picks an overlay by its code and hands it to the family, process, climate, cooling
// or zone drawing, then resets pen and background. These share the drawing surface, the chart
// limits and the neutral temperature, which the comfort and passive zones depend on. The helpers
// called by DrawOverlay use the drawing unchecked, as it has already tested the pointer.
double SaturationWs(double t) { return CalcSaturationMoisture(PsychStateFrom, t); }
// Both helpers read the shared PsychStateFrom, so moisture here follows the same state as the rest
// of the chart.
double M(double t, double rh) { return CalcMoistureContent(PsychStateFrom, t, rh); }

// The lengths add up to 365, with no leap day, which matches day numbers 0..364.
const int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const char kMonthLetter[] = "JFMAMJJASOND";

// The month 0..11 of a day 0..364.
int MonthOf(int day) {
  // Takes whole months off the day until the rest fits: day 59 becomes 28 and then 0, which gives
  // month 2. The month < 11 test keeps the index inside the table, so a day past the year stays in
  // December.
  int month = 0;
  while (month < 11 && day >= kMonthLength[month]) day -= kMonthLength[month++];
  return month;
}

// The point of the wet-bulb line through (t, w) where it reaches a dry bulb,
// or its lower end (moisture 0) when it ends before.
ChartPoint WetBulbLineAt(double t, double w, double dryBulb) {
  // The line loses its moisture evenly and reaches 0 at 2.4528 K per g/kg to the right. From (20,
  // 10) the end is 44.528.
  const double end = t + 2.4528 * w;
  if (dryBulb >= end) return {end, 0.0};
  // Linear share of the moisture left before the end: from (20, 10) to dry bulb 30 it is 10 *
  // 14.528 / 24.528, about 5.92. The divisor is 2.4528 * w, so w must not be 0 when dryBulb lies
  // left of the end.
  return {dryBulb, w * (end - dryBulb) / (end - t)};
}

}  // namespace

// A mean of 20 degrees gives 17.6 + 6.2 = 23.8. With no hours counted the result is 0 instead of a
// division by zero.
float PsychChartClass::NeutralFrom(double sum, long count) {
  return count > 0 ? float(17.6 + 0.31 * sum / double(count)) : 0.0f;
}

// Both ends are included. A start after the end means a range across New Year: 334 to 58 takes
// days 334..364 and 0..58.
bool PsychChartClass::DayInRange(int day) const {
  return startDay <= endDay ? day >= startDay && day <= endDay : day >= startDay || day <= endDay;
}

// Operating hours restrict the data just for the multiple overlay; with other overlays the whole
// day counts. In operatingHours, entries 0 and 1 are the weekday and weekend starts, 2 and 3 the
// matching ends.
bool PsychChartClass::HourCounts(int day, int hour) const {
  if (currentOverlay != kOverlayMultiple) return true;
  const bool weekend = IsWeekendDay(day);
  return OperatingHour(hour, operatingHours[weekend ? 1 : 0], operatingHours[weekend ? 3 : 2]);
}

bool PsychChartClass::FrequencyCell(double dryBulb, double humidity, int& column, int& row) const {
  // Converting a NaN or an infinity to int is undefined, so such readings are dropped first.
  if (!std::isfinite(dryBulb) || !std::isfinite(humidity)) return false;
  column = int(std::floor(dryBulb - dbMin));
  row = int(std::floor(0.2 * humidity));
  if (row == 20 && humidity <= 100.0) row = 19;  // saturated air is the top row's
  return column >= 0 && column < frequencyColumns && row >= 0 && row < 20;
}

// Cells outside the grid read as 0. The grid is stored column by column, 20 rows each, so cell (2,
// 3) is element 43; AnalyseClimate writes with the same formula.
float PsychChartClass::FrequencyValue(int column, int row) const {
  if (column < 0 || column >= frequencyColumns || row < 0 || row >= 20) return 0.0f;
  return frequency[std::size_t(column) * 20 + std::size_t(row)];
}

// Drops the old grid before trying the new one, so on failure or a non-positive width the grid is
// empty with zero columns, which is the state DrawClimateData tests for.
int PsychChartClass::AllocateFrequencyGrid(int columns) {
  frequency.clear();
  frequencyColumns = 0;
  largestCell = 1.0f;
  if (columns <= 0) return 0;
  try {
    frequency.assign(std::size_t(columns) * 20, 0.0f);
  } catch (const std::bad_alloc&) {
    frequency.clear();
    if (warn) warn("Skyvane: Memory Error", "Insufficient memory - could not allocate frequency array.");
    return 0;
  }
  // Set after the allocation has succeeded, so the column count never promises more cells than the
  // vector holds.
  frequencyColumns = columns;
  return 1;
}

int PsychChartClass::AnalyseClimate() {
  // Nothing sets this flag, so the run behind this overload is not cancelled through it.
  std::atomic<int> never{0};
  WorkFeedback quiet(never);
  return AnalyseClimate(quiet);
}

// Counts the hours of the day range into the grid, then divides by the number that landed in it,
// so the cells become fractions adding up to about 1. Returns 0 without touching the neutral
// temperature when the grid can't be allocated.
int PsychChartClass::AnalyseClimate(WorkFeedback& feedback) {
  if (!AllocateFrequencyGrid(int(dbMax - dbMin))) return 0;
  feedback.Progress(0.0f);
  feedback.Status("Analysing Climate Data...", nullptr);
  // Used for the progress fraction alone; the lower bound of 1 avoids dividing by zero for a
  // one-day range.
  const int span = std::max(1, std::abs(endDay - startDay));
  double total = 0.0, sum = 0.0;
  long count = 0;
  const LocationData& r = weather.record;
  int done = 0;
  for (int k = 0; k < kClimateDays; ++k) {
    // Starting at startDay and wrapping at the year's end visits a range across New Year in one
    // unbroken run, so the first day outside it can end the loop.
    const int day = (startDay + k) % kClimateDays;
    if (!DayInRange(day)) break;
    if (day % 7 == 0) feedback.Progress(std::min(1.0f, float(done) / float(span)));
    ++done;
    for (int h = 0; h < kClimateHours; ++h) {
      if (!HourCounts(day, h)) continue;
      const double t = r.GetTemperature(day, h);
      // The temperature is summed before the grid test: an hour too hot or cold for the chart
      // still shifts the neutral temperature, though it adds nothing to total.
      sum += t;
      ++count;
      int c = 0, row = 0;
      if (FrequencyCell(t, r.GetHumidity(day, h), c, row)) {
        frequency[std::size_t(c) * 20 + std::size_t(row)] += 1.0f;
        total += 1.0;
      }
    }
  }
  neutralTemperature = NeutralFrom(sum, count);
  // When no hour fell on the grid, dividing by 1 leaves the cells at 0 instead of NaN.
  total = std::max(total, 1.0);
  largestCell = 0.0f;
  for (float& cell : frequency) {
    cell = float(cell / total);
    // The fullest cell becomes the scale for the colours, so it has to be found after the
    // division, in the same units as the cells.
    largestCell = std::max(largestCell, cell);
  }
  feedback.Progress(-1.0f);
  feedback.Status("Idle", nullptr);
  return 1;
}

// Draws the record in the chosen data mode and, outside the frequency mode, sets the neutral
// temperature again from the hours that mode used.
void PsychChartClass::DrawClimateData() {
  // An existing grid is reused as it stands, so a change of day range or chart limits needs a new
  // AnalyseClimate before the frequencies drawn here follow it.
  if (frequencyColumns <= 0 || frequency.empty()) AnalyseClimate();
  if (frequencyColumns <= 0 || frequency.empty() || !drawing) return;
  Draw3DClass& d = *drawing;
  const bool print = printing();
  // The climate-type overlay replaces the user's data mode with the loop of monthly maxima.
  const int mode = currentOverlay == kOverlayClimateTypes ? kDataMonthlyMax : dataMode;
  // An empty grid leaves the largest cell at 0; 1 keeps the division below defined.
  if (!(largestCell > 0.0f)) largestCell = 1.0f;
  d.SetBackgroundMode(BK_TRANSPARENT);
  const LocationData& r = weather.record;
  double sum = 0.0;
  long count = 0;
  if (mode == kDataFrequency) {
    DrawCanvas* canvas = d.Canvas();
    if (!canvas) return;
    const CanvasPen kept = canvas->pen;
    for (int c = 0; c < frequencyColumns; ++c)
      for (int row = 0; row < 20; ++row) {
        const float v = FrequencyValue(c, row) / largestCell;
        if (!(v > 0.0f)) continue;
        const double t = dbMin + c;
        // The cell is a slice between two humidity curves, drawn as a rectangle with both heights
        // taken at its left edge: row 9 runs from 45 % to 50 % at dry bulb t. The top is cut at
        // ahMax, and a cell wholly above the chart fails the test below.
        const double lower = M(t, 5.0 * row);
        const double upper = std::min(M(t, 5.0 * row + 5.0), double(ahMax));
        if (!(lower < upper)) continue;
        float a[2], b[2];
        d.ModelToScreen(a, float(t), float(upper), 0.0f);
        d.ModelToScreen(b, float(t + 1.0), float(lower), 0.0f);
        // The weight is the cell's share of the fullest one: 0.01 against a largest of 0.04 gives
        // 0.25.
        const TColor colour = TColor(BlendColour(MakeColour(0, 0, 34), MakeColour(136, 136, 255), v));
        canvas->pen = CanvasPen{colour, psClear, 1, pmCopy};
        canvas->brush = CanvasBrush{colour, bsSolid};
        // The corners are sorted because the direction of the screen axes may differ from the
        // chart's.
        canvas->FillRect(int(std::min(a[0], b[0])), int(std::min(a[1], b[1])), int(std::max(a[0], b[0])),
                         int(std::max(a[1], b[1])));
      }
    // The pen was set directly on the canvas, so the saved one is put back before leaving.
    canvas->pen = kept;
    return;
  }
  if (mode == kDataPoints) {
    d.SetPen(print ? clBlack : RGBColour(0, 0, 255), psSolid, 1);
    for (int k = 0; k < kClimateDays; ++k) {
      const int day = (startDay + k) % kClimateDays;
      if (!DayInRange(day)) break;
      for (int h = 0; h < kClimateHours; ++h) {
        if (!HourCounts(day, h)) continue;
        const double t = r.GetTemperature(day, h);
        sum += t;
        ++count;
        d.DrawCrossMarker(float(t), float(M(t, r.GetHumidity(day, h))), 0.0f);
      }
    }
    // The mean covers the plotted hours, so the day range and, with the multiple overlay, the
    // operating hours both move it.
    neutralTemperature = NeutralFrom(sum, count);
    return;
  }
  // Monthly statistics over the whole year.
  double minSum[12] = {}, maxSum[12] = {}, rh9[12] = {}, rh15[12] = {}, wmax[12] = {};
  // The monthly modes read every hour of the year; neither the day range nor the operating hours
  // apply here.
  int days[12] = {};
  for (int day = 0; day < kClimateDays; ++day) {
    const int m = MonthOf(day);
    // The starting values lie far outside real weather, so the day's first reading replaces them.
    double lo = 1e9, hi = -1e9, whi = -1e9;
    for (int h = 0; h < kClimateHours; ++h) {
      const double t = r.GetTemperature(day, h);
      lo = std::min(lo, t);
      hi = std::max(hi, t);
      whi = std::max(whi, M(t, r.GetHumidity(day, h)));
      sum += t;
      ++count;
    }
    minSum[m] += lo;
    maxSum[m] += hi;
    wmax[m] += whi;
    // The humidities at hours 9 and 15 are kept as partners for the mean daily minimum and maximum
    // temperatures.
    rh9[m] += r.GetHumidity(day, 9);
    rh15[m] += r.GetHumidity(day, 15);
    ++days[m];
  }
  neutralTemperature = NeutralFrom(sum, count);
  const TColor aqua = print ? clBlack : RGBColour(0, 255, 255);
  if (mode == kDataMonthlyRanges) {
    ChartPoint low[12], high[12];
    for (int m = 0; m < 12; ++m) {
      const double n = std::max(1, days[m]);
      // Moisture is worked out from the averaged temperature and averaged humidity, not averaged
      // itself. In January, sums of 62 and 2480 over 31 days give the point at 2 degrees and 80 %.
      low[m] = {minSum[m] / n, M(minSum[m] / n, rh9[m] / n)};
      high[m] = {maxSum[m] / n, M(maxSum[m] / n, rh15[m] / n)};
      d.SetPen(RGBColour(0, 0, 255), psSolid, 2);
      d.DrawLine3D(float(low[m].t), float(low[m].w), 0.0f, float(high[m].t), float(high[m].w), 0.0f);
    }
    d.SetPen(aqua, psSolid, 1);
    d.SetFontColour(aqua);
    // A second loop, so letters and markers lie over the range lines of all months.
    for (int m = 0; m < 12; ++m) {
      const QString letter = QString(" %1 ").arg(QChar(kMonthLetter[m]));
      d.DrawLabel3D(float(low[m].t), float(low[m].w), 0.0f, letter, 2, 6);
      d.DrawLabel3D(float(high[m].t), float(high[m].w), 0.0f, letter, 0, 6);
      d.DrawCrossMarker(float(low[m].t), float(low[m].w), 0.0f);
      d.DrawCrossMarker(float(high[m].t), float(high[m].w), 0.0f);
    }
  } else if (mode == kDataMonthlyMax) {
    ChartPoint p[12];
    for (int m = 0; m < 12; ++m) {
      const double n = std::max(1, days[m]);
      // Here the daily moisture peaks are averaged directly, so the two coordinates of a point may
      // come from different hours.
      p[m] = {maxSum[m] / n, wmax[m] / n};
    }
    d.SetPen(print ? clBlack : RGBColour(0, 0, 255), psSolid, 2);
    for (int m = 0; m < 12; ++m) {
      const ChartPoint& a = p[m];
      // The modulo joins December back to January and closes the loop.
      const ChartPoint& b = p[(m + 1) % 12];
      d.DrawLine3D(float(a.t), float(a.w), 0.0f, float(b.t), float(b.w), 0.0f);
    }
    d.SetPen(aqua, psSolid, 1);
    d.SetFontColour(aqua);
    for (int m = 0; m < 12; ++m) {
      d.DrawLabel3D(float(p[m].t), float(p[m].w), 0.0f, QString(QChar(kMonthLetter[m])), 6, 0);
      d.DrawCrossMarker(float(p[m].t), float(p[m].w), 0.0f);
    }
  }
  d.SetFontColour(print ? clBlack : clWhite);
}

// Draws one overlay, ignoring unknown codes. A nonzero statusFlag also sends the overlay's text to
// the status callback and passes the highlight flag to the line families.
void PsychChartClass::DrawOverlay(int code, int statusFlag) {
  if (code < 1 || code > kOverlayMultiple || !drawing) return;
  Draw3DClass& d = *drawing;
  d.SetBackgroundMode(BK_OPAQUE);
  d.SetBackgroundColour(printing() ? clWhite : clBlack);
  const bool lit = statusFlag != 0;
  switch (code) {
    case kOverlayDryBulb: DrawFamily(DryBulbLines(false), lit, false); break;
    case kOverlayWetBulb:
      // Wet-bulb and enthalpy lines exclude each other through this flag. If the chart shows the
      // other family, the call switches the flag and asks for a redraw, and draws no lines itself;
      // kOverlayEnthalpy does the reverse.
      if (enthalpyLines) {
        enthalpyLines = 0;
        if (requestRedraw) requestRedraw();
      } else {
        DrawFamily(WetBulbLines(), lit, false);
      }
      break;
    case kOverlayMoisture:
      // Moisture and vapour pressure share vapourPressureAxis in the same way: a mismatch changes
      // the axis and requests a redraw instead of drawing on the wrong scale.
      if (vapourPressureAxis) {
        vapourPressureAxis = 0;
        if (requestRedraw) requestRedraw();
      } else {
        DrawFamily(MoistureLines(), lit, false);
      }
      break;
    case kOverlayHumidity: DrawFamily(HumidityCurves(), lit, false); break;
    case kOverlayVapourPressure:
      if (vapourPressureAxis) {
        DrawFamily(VapourPressureLines(), lit, false);
      } else {
        vapourPressureAxis = 1;
        if (requestRedraw) requestRedraw();
      }
      break;
    case kOverlayVolume: DrawFamily(VolumeLines(), lit, true); break;
    case kOverlayEnthalpy:
      if (enthalpyLines) {
        DrawFamily(EnthalpyLines(), lit, false);
      } else {
        enthalpyLines = 1;
        if (requestRedraw) requestRedraw();
      }
      break;
    case kOverlayHeatingCooling:
    case kOverlayCondensation:
    case kOverlayAdiabatic:
    case kOverlayMixing: DrawProcess(code); break;
    case kOverlayClimateTypes: DrawClimateZones(); break;
    case kOverlayActiveCooling: DrawCoolingStrategies(); break;
    // The comfort zone comes last in each zone overlay. It then lies on top, and the shared
    // comfortPolygon ends up holding it again.
    case kOverlayPassiveSolar: DrawZone(kPassiveSolarHeating, 0), DrawZone(0, 0); break;
    case kOverlayThermalMass: DrawZone(kThermalMass, 0), DrawZone(0, 0); break;
    case kOverlayNightPurge:
      // Pen mode 1 draws thermal mass as a dotted reference, with night purge solid over it. The
      // indirect evaporative case does the same with the direct zone.
      DrawZone(kThermalMass, 1), DrawZone(kNightPurgeVentilation, 0), DrawZone(0, 0);
      break;
    case kOverlayNaturalVentilation: DrawZone(kNaturalVentilation, 0), DrawZone(0, 0); break;
    case kOverlayDirectEvaporative: DrawZone(kDirectEvaporativeCooling, 0), DrawZone(0, 0); break;
    case kOverlayIndirectEvaporative:
      DrawZone(kDirectEvaporativeCooling, 1), DrawZone(kIndirectEvaporativeCooling, 0), DrawZone(0, 0);
      break;
    case kOverlayMultiple:
      // Pen mode -1 gives each selected technique its own colour, so several zones can be told
      // apart.
      for (int t = 1; t <= kTechniqueCount; ++t)
        if (techniques & TechniqueBit(t)) DrawZone(t, -1);
      DrawZone(0, 0);
      break;
  }
  if (statusFlag && status) status(ChartOverlayText(code));
  // Leaves a thin black pen and a transparent background for whatever is drawn next.
  d.SetPen(clBlack, psSolid, 1);
  d.SetBackgroundMode(BK_TRANSPARENT);
}

// Sketches a process from the cursor state, dry bulb T and moisture w. Lines are clipped to the
// chart and labels off the chart are dropped, but arrows go to DrawDimensionLine unclipped.
void PsychChartClass::DrawProcess(int code) {
  Draw3DClass& d = *drawing;
  const double T = cursor[0][0], w = cursor[0][1];
  d.SetPen(clYellow, psSolid, 2);
  d.SetFontColour(printing() ? clBlack : clWhite);
  auto arrow = [&](double x1, double y1, double x2, double y2) {
    d.DrawDimensionLine(float(x1), float(y1), 0.0f, float(x2), float(y2), 0.0f, 1.0f);
  };
  auto line = [&](double x1, double y1, double x2, double y2) {
    OverlayLine(x1, y1, x2, y2);
  };
  auto label = [&](double x, double y, const char* text, int h, int v) {
    if (OnChart(x, y)) d.DrawLabel3D(float(x), float(y), 0.0f, QString::fromLatin1(text), h, v);
  };
  // The dry bulb at which air of moisture w is saturated, where sensible cooling stops.
  const double dew = CalcDewPoint(PsychStateFrom, w);
  switch (code) {
    case kOverlayHeatingCooling:
      arrow(T, w, dew, w);
      arrow(T, w, dbMax, w);
      label((T + dew) / 2.0, w, " COOLING ", 6, 6);
      label((T + dbMax) / 2.0, w, " HEATING ", 6, 6);
      break;
    case kOverlayCondensation: {
      line(T, w, dew, w);
      label((T + dew) / 2.0, w, " COOLING ", 6, 6);
      label(dew, w, "DP", 6, 8);
      ChartPoint previous{dew, w};
      double t = dew;
      double w1 = w;
      // Follows the saturation curve down in 1 K steps. From a dew point of 10.4 it passes 9.4 and
      // so on to 1.4 as plain lines, then reaches 0.4 with an arrow head. A dew point at or below
      // 0 skips the loop.
      for (; t > 0.0; t -= 1.0) {
        const ChartPoint next{t, SaturationWs(t)};
        if (t >= 1.1)
          line(previous.t, previous.w, next.t, next.w);
        else
          arrow(previous.t, previous.w, next.t, next.w);
        previous = next;
        w1 = next.w;
      }
      // After the loop t is one step past the last point, so x is about half the dew point. For
      // 10.4, t ends at -0.6, x is 4.9 and y lies 2.75 above the last moisture.
      const double x = (dew + t) / 2.0, y = w1 + (x - t) / 2.0;
      label(x, y, "DEHUMIDIFICATION", 6, 8);
      label(x, y, "(Condensation)", 6, 0);
      break;
    }
    case kOverlayAdiabatic:
      // The slope is 0.396 g/kg per K, so 12 K gives 4.752, and the labels sit at half of both.
      // The slanted lines of the mixing diagram use the same slope: 13 K gives 5.148.
      arrow(T, w, T - 12.0, w + 4.752);
      arrow(T, w, T + 12.0, w - 4.752);
      label(T - 6.0, w + 2.376, "HUMIDIFICATION", 6, 8);
      label(T - 6.0, w + 2.376, "(Evaporative Cooling)", 6, 0);
      label(T + 6.0, w - 2.376, "DEHUMIDIFICATION", 6, 8);
      label(T + 6.0, w - 2.376, "(Absorption by Sorbents)", 6, 0);
      break;
    case kOverlayMixing: {
      d.SetPen(clYellow, psDot, 2);
      d.SetBackgroundMode(BK_OPAQUE);
      d.DrawCrossMarker(float(T), float(w), 0.0f);
      label(T, w, " RESULT", 0, 6);
      line(T - 13.0, w + 5.148, T, w);
      label(T - 13.0, w + 5.148, "Hr", 2, 6);
      line(T, w, T, ahMin);
      label(T, ahMin, "Tr", 6, 0);
      // The two airs are placed so the cursor lies on the line between them. From air1 to air2 is
      // (9, 12) and to the cursor (3, 4), one third of the way, which is two parts of air1 to one
      // of air2. Changing one offset alone moves the result off the line.
      const ChartPoint air2{T + 6.0, w + 8.0}, air1{T - 3.0, w - 4.0};
      d.DrawCrossMarker(float(air2.t), float(air2.w), 0.0f);
      label(air2.t, air2.w, "AIR2", 0, 8);
      line(air2.t - 10.65, air2.w + 4.2174, air2.t, air2.w);
      label(air2.t - 10.65, air2.w + 4.2174, "H2", 2, 8);
      line(air2.t, air2.w, air2.t, ahMin);
      label(air2.t, ahMin, "T2", 6, 0);
      d.DrawCrossMarker(float(air1.t), float(air1.w), 0.0f);
      label(air1.t, air1.w, "AIR1", 2, 0);
      line(air1.t - 14.0, air1.w + 5.544, air1.t, air1.w);
      label(air1.t - 14.0, air1.w + 5.544, "H1", 2, 8);
      line(air1.t, air1.w, air1.t, ahMin);
      label(air1.t, ahMin, "T1", 6, 0);
      // Back to a solid pen, so the mixing line stands out from the dotted construction lines.
      d.SetPen(clYellow, psSolid, 2);
      line(air1.t, air1.w, air2.t, air2.w);
      label((air1.t + T) / 2.0, (air1.w + w) / 2.0, "M1", 2, 8);
      label((air2.t + T) / 2.0, (air2.w + w) / 2.0, "M2", 2, 8);
      break;
    }
  }
}

// Points on the border count as inside.
bool PsychChartClass::OnChart(double x, double y) const {
  return x >= dbMin && x <= dbMax && y >= ahMin && y <= ahMax;
}

void PsychChartClass::OverlayLine(double x1, double y1, double x2, double y2) {
  // Liang-Barsky: the part of the segment inside the chart's rectangle.
  const double dx = x2 - x1, dy = y2 - y1;
  // t0 and t1 bound the visible part as fractions of the segment. With dbMin 0, a line from x =
  // -10 to 10 has p = -20 and q = -10 for the left edge, so t0 becomes 0.5 and drawing starts at x
  // = 0.
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - dbMin, dbMax - x1, y1 - ahMin, ahMax - y1};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: the segment is either wholly outside it or not limited by it. This
    // also keeps the division below away from zero.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return;
  }
  drawing->DrawLine3D(float(x1 + t0 * dx), float(y1 + t0 * dy), 0.0f, float(x1 + t1 * dx), float(y1 + t1 * dy), 0.0f);
}

// Outlines the climate types as fixed areas, independent of the weather record, between moisture 5
// and ceilings of 13 and 21 g/kg.
void PsychChartClass::DrawClimateZones() {
  Draw3DClass& d = *drawing;
  d.SetPen(clYellow, psSolid, 2);
  auto line = [&](double x1, double y1, double x2, double y2) {
    OverlayLine(x1, y1, x2, y2);
  };
  // Up an edge and along a curve of a fraction of saturation to a ceiling.
  auto curve = [&](double t0, double fraction, double ceiling, int lastT) {
    ChartPoint at{t0, std::min(fraction * SaturationWs(t0), ceiling)};
    line(t0, 5.0, at.t, at.w);
    if (at.w < ceiling) {
      for (int t = int(t0) + 1; t <= lastT; ++t) {
        const ChartPoint next{double(t), fraction * SaturationWs(t)};
        if (next.w > ceiling) {
          // Interpolates where the step crosses the ceiling: from 12.6 to 13.4 with a ceiling of
          // 13, f is 0.5, so the curve stops half a degree along instead of overshooting.
          const double f = (ceiling - at.w) / (next.w - at.w);
          const ChartPoint top{at.t + f * (next.t - at.t), ceiling};
          line(at.t, at.w, top.t, top.w);
          at = top;
          break;
        }
        line(at.t, at.w, next.t, next.w);
        at = next;
      }
    }
    // Runs level along the ceiling to lastT. If the curve has not reached the ceiling by then,
    // this is the upright that closes the gap.
    line(at.t, at.w, lastT, ceiling);
  };
  curve(15.0, 0.7, 13.0, 27);
  line(27, 13, 43, 13);
  line(43, 13, 43, 5);
  line(43, 5, 15, 5);
  // The divider between Cool and Moderate ends on the same 70 % curve, with the same cap, as the
  // outline it meets.
  line(20, 5, 20, std::min(0.7 * SaturationWs(20.0), 13.0));
  // The upright that starts this curve at 27 also divides Moderate from Warm, so no separate line
  // is needed there.
  curve(27.0, 0.8, 21.0, 33);
  line(33, 21, 33, 5);
  line(33, 21, 40, 21);
  line(40, 21, 40, 13);
  d.SetFontColour(printing() ? clBlack : clWhite);
  auto label = [&](double x, double y, const char* text, int v) {
    if (OnChart(x, y)) d.DrawLabel3D(float(x), float(y), 0.0f, text, 6, v);
  };
  label(17.5, 7, "Cool", 6);
  label(23.5, 9, "Moderate", 6);
  label(30, 9, "Warm", 8), label(30, 9, "Dry", 0);
  label(38, 9, "Hot", 8), label(38, 9, "Dry", 0);
  label(30, 17, "Warm", 8), label(30, 17, "Humid", 0);
  label(36.5, 17, "Hot", 8), label(36.5, 17, "Humid", 0);
}

// Draws fixed boundaries between cooling strategies, with heights as fractions of saturation so
// that they follow the chart's pressure, then the labels and pointers.
void PsychChartClass::DrawCoolingStrategies() {
  Draw3DClass& d = *drawing;
  auto line = [&](double x1, double y1, double x2, double y2) {
    OverlayLine(x1, y1, x2, y2);
  };
  // The wet-bulb line from a point down to the bottom, its end held at the right edge.
  auto wetBulbDown = [&](double t, double w) {
    ChartPoint end{t + 2.4528 * w, double(ahMin)};
    // A line that would leave the chart on the right is cut there at its proper height. From (30,
    // 10) the end is 54.528, so with dbMax 50 it stops at moisture 1.85.
    if (end.t > dbMax) end = WetBulbLineAt(t, w, dbMax);
    line(t, w, end.t, end.w);
  };
  d.SetPen(clYellow, psSolid, 2);
  line(25.2, SaturationWs(25.2), 29.0, 0.0);
  const double a = 0.44 * SaturationWs(33.6);
  line(28.2, SaturationWs(28.2), 33.6, a);
  line(33.6, a, 42.0, 0.0);
  wetBulbDown(33.6, a);
  ChartPoint previous{27.0, 0.5 * SaturationWs(27.0)};
  for (int t = 28; t <= 33; ++t) {
    const ChartPoint next{double(t), 0.5 * SaturationWs(t)};
    line(previous.t, previous.w, next.t, next.w);
    previous = next;
  }
  const double c = 0.5 * SaturationWs(33.4);
  // The curve was stepped in whole degrees to 33; this short piece takes it to 33.4, where the
  // wet-bulb line starts.
  line(previous.t, previous.w, 33.4, c);
  wetBulbDown(33.4, c);
  // Taking the point from the wet-bulb line itself makes the boundary from saturation at 29.1 end
  // exactly on it.
  const ChartPoint at36 = WetBulbLineAt(33.4, c, 36.0);
  line(29.1, SaturationWs(29.1), at36.t, at36.w);

  const TColor ink = printing() ? clBlack : clWhite;
  d.SetPen(ink, psSolid, 1);
  d.SetFontColour(ink);
  auto label = [&](double x, double y, const char* text, int v) {
    if (OnChart(x, y)) d.DrawLabel3D(float(x), float(y), 0.0f, text, 6, v);
  };
  label(29.25, 0.65 * SaturationWs(29.25), "Ventilate", 6);
  line(36.75, 0.675 * SaturationWs(36.75), 36.75, 0.625 * SaturationWs(36.75));
  d.DrawDimensionLine(36.75f, float(0.625 * SaturationWs(36.75)), 0.0f, 32.0f, float(0.65 * SaturationWs(32.0)), 0.0f, 1.0f);
  label(37, 0.7 * SaturationWs(37), "Ventilate or", 8), label(37, 0.7 * SaturationWs(37), "Air-Condition", 0);
  label(40, 0.45 * SaturationWs(40), "Air-Condition", 6);
  line(44.75, 0.225 * SaturationWs(44.75), 44.75, 0.21 * SaturationWs(44.75));
  // The pointer's tip is taken on a wet-bulb line at 46.5 % of saturation, a little above the 44 %
  // boundary, so it lands just inside the area it names.
  const ChartPoint tip = WetBulbLineAt(33.6, 0.465 * SaturationWs(33.6), 42.5);
  d.DrawDimensionLine(44.75f, float(0.21 * SaturationWs(44.75)), 0.0f, float(tip.t), float(tip.w), 0.0f, 1.0f);
  label(45, 0.25 * SaturationWs(45), "Evaporative or", 8), label(45, 0.25 * SaturationWs(45), "Air-Condition", 0);
  label(44, 0.1 * SaturationWs(44), "Evaporative", 8);
  label(33, 0.2 * SaturationWs(33), "Ventilate or", 8), label(33, 0.2 * SaturationWs(33), "Evaporative", 0);
}
