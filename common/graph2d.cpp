/*
 * Draws one editable curve over a scale that depends on its kind: frequency bands, a half-circle
 * polar plot or hours of the day. SetSeries picks the ranges, steps and point count, and Redraw
 * then paints the background, the scale and last the curve. Mouse work starts in PickPointAt,
 * which either hits a point, moved afterwards by DragToMouse, or starts a band that SetSelection
 * turns into a selection. On screen the curve is drawn in XOR mode, so drawing a part twice
 * removes it, and every edit must redraw the old shape before it changes a value.
 */
#include "common/graph2d.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/geometry.h"

namespace {

constexpr float kTenDegrees = 0.17453292f;

// The format must take exactly one floating-point value; text beyond 63 characters is cut.
QString Formatted(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return QString::fromLatin1(buffer);
}

}  // namespace

float GraphLogFrequencyScale(float frequency) {
  // A decade is 80 units wide and an octave about 24: 100 Hz lies at 160 and 1000 Hz at 240. Zero
  // or less has no logarithm and is put at 0.
  return frequency <= 0.0f ? 0.0f : float(80.0 * std::log10(double(frequency)));
}

float GraphOctaveBandFrequency(int band) {
  static constexpr float kBands[9] = {63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
  // A band outside 0..8 gives 0, which GraphLogFrequencyScale also places at 0.
  return band >= 0 && band < 9 ? kBands[band] : 0.0f;
}

void PolarToXY(Point2D& out, Point2D& scratch, float angle, float radius) {
  out = {radius * std::cos(angle), radius * std::sin(angle)};
  scratch = out;
}

Graph2DClass& SharedGraph2D() {
  // Built on the first call and kept until the program ends, so its series and ranges carry over
  // between callers.
  static Graph2DClass graph;
  return graph;
}

// ---------------------------------------------------------------- GraphSeries

void GraphSeries::SetValue(int index, float value) {
  if (!ValidIndex(index)) return;
  // The limits depend on kind: -5 stays -5 in a transmission series and becomes 0 in the others.
  // They are wider than the range some graphs show; dragging narrows further to
  // valueMin..valueMax.
  value = std::max(value, kind == kGraphTransmission ? -120.0f : 0.0f);
  value = std::min(value, IsHourly() ? 1.0f : 200.0f);
  points[index].value = value;
  modified = 1;
}

float GraphSeries::GetPointValue(int index) const { return ValidIndex(index) ? points[index].value : 0.0f; }

// Each index is ten degrees, so index 18 is pi and 19 points span the half circle.
float GraphSeries::GetPointAngle(int index) const { return float(index) * kPiF / 18.0f; }

void GraphSeries::PointPosition(Point2D& out, int index) {
  if (kind == kGraphPolar) {
    PolarPoint(out, index);
    return;
  }
  const float value = GetPointValue(index);
  // Hourly kinds use the index itself as x; the others use the band's place on the log scale, so
  // band 3 (500 Hz) lies at about 215.9.
  if (IsHourly()) out = {float(index), value};
  else out = {GraphLogFrequencyScale(GraphOctaveBandFrequency(index)), value};
  scratch = out;
}

void GraphSeries::PolarPoint(Point2D& out, int index) {
  const float angle = GetPointAngle(index);
  if (ValidIndex(index)) {
    const float v = points[index].value;
    out = {v * std::cos(angle), v * std::sin(angle)};
  } else {
    out = {0.0f, 0.0f};
  }
  scratch = out;
}

void GraphSeries::CanvasPosition(float out[2], int index) {
  Point2D p;
  PointPosition(p, index);
  // Gives canvas units, the same as the mouse position, for hit tests and the selection band.
  graph_->ToScreen(out, p.x, p.y);
}

void GraphSeries::BeginOverlay() {
  graph_->SetPen(graph_->cursorColour, psSolid, 1);
  // With XOR the same line drawn again restores what was below it. When printing, the pen keeps
  // its plain mode.
  if (!graph_->IsPrinting()) graph_->SetRasterOp(R2_XORPEN);
}

// Needed after each BeginOverlay, or later drawing of scales and text would be XORed as well.
void GraphSeries::EndOverlay() { graph_->SetRasterOp(R2_COPYPEN); }

void GraphSeries::DrawMarker(int index) {
  Point2D p;
  // The index is not checked here for the read of points below, so callers must pass one that is
  // in range.
  PointPosition(p, index);
  // A selected point's box is inverted as well: the selection mark.
  graph_->DrawSquareMarker(p.x, p.y, points[index].selected ? 1 : 0, graph_->pointSize);
}

void GraphSeries::DrawSegment(int index) {
  // Segment i joins points i and i + 1. Index -1 and the last point draw nothing, so callers can
  // ask for both sides of any point without checking for the ends.
  if (index < 0 || index + 1 >= count) return;
  Point2D a, b;
  PointPosition(a, index);
  PointPosition(b, index + 1);
  graph_->DrawLine(a.x, a.y, b.x, b.y);
}

int GraphSeries::DrawPoints() {
  if (count <= 0) return 0;
  BeginOverlay();
  for (int i = 0; i < count && i < kMaxGraphPoints; ++i) {
    // Each segment and marker is drawn exactly once; a second pass in XOR mode would erase it.
    if (i > 0) DrawSegment(i - 1);
    DrawMarker(i);
  }
  EndOverlay();
  return 1;
}

int GraphSeries::FindPointAt(int px, int py) {
  int found = -1;
  // The reach is 10 canvas units, whatever the data scale; with no point that near the result is
  // -1.
  float nearest = 10.0f;
  for (int i = 0; i < count && i < kMaxGraphPoints; ++i) {
    float p[2];
    CanvasPosition(p, i);
    const float d = Distance2D(float(px), float(py), p[0], p[1]);
    if (d <= nearest) {  // a later point wins a tie
      nearest = d;
      found = i;
    }
  }
  return found;
}

int GraphSeries::SetPointSelected(int index, int flag) {
  if (!ValidIndex(index)) return 0;
  Point2D p;
  PointPosition(p, index);
  // Drawing the mark toggles it: this call takes off an existing one and the next puts one on. A
  // point that stays selected gets both calls and looks unchanged.
  if (points[index].selected) graph_->DrawSquareMarker(p.x, p.y, -1, graph_->pointSize);
  if (flag) graph_->DrawSquareMarker(p.x, p.y, -1, graph_->pointSize);
  points[index].selected = flag ? 1 : 0;
  return 1;
}

// This form reads the modifier keys at the moment of the call; the other takes them from the
// caller.
int GraphSeries::PickPointAt(int px, int py) { return PickPointAt(px, py, graph_->modifierSource()); }

int GraphSeries::PickPointAt(int px, int py, KeyModifiers mods) {
  const int hit = FindPointAt(px, py);
  // A plain click on a selected point keeps the whole selection, so that a group can be dragged by
  // any of its points.
  if (hit >= 0 && !mods.shift && points[hit].selected) {
    currentPoint = hit;
    return 1;
  }
  for (int k = 0; k < count && k < kMaxGraphPoints; ++k) {
    // Shift toggles the hit point and leaves the others alone; without it the hit point becomes
    // the sole selection, and a miss clears everything.
    if (k == hit) SetPointSelected(k, mods.shift ? !points[k].selected : 1);
    else if (!mods.shift) SetPointSelected(k, 0);
  }
  graph_->UpdateControl();  // the selection marks show at once
  if (hit < 0) {
    // A miss starts a selection band with both corners at the mouse; SetSelection reads them
    // later.
    bandX1 = bandX2 = px;
    bandY1 = bandY2 = py;
    return -1;
  }
  currentPoint = hit;
  // 1 is a plain hit, 0 a hit with shift, which may have deselected the point, and -1 above a
  // miss.
  return mods.shift ? 0 : 1;
}

int GraphSeries::SetSelection(int index) { return SetSelection(index, graph_->modifierSource()); }

int GraphSeries::SetSelection(int index, KeyModifiers mods) {
  // From -1 up the index names the one point to select, with -1 clearing all; anything lower means
  // the points inside the band.
  if (index >= -1) {
    for (int k = 0; k < count && k < kMaxGraphPoints; ++k) SetPointSelected(k, k == index ? 1 : 0);
    graph_->UpdateControl();
    return 1;
  }
  // Without shift the first point found in the band becomes the current one; with shift an
  // existing current point is kept.
  if (!mods.shift) currentPoint = -1;
  for (int k = 0; k < count && k < kMaxGraphPoints; ++k) {
    float p[2];
    CanvasPosition(p, k);
    // A point is outside when it lies beyond both corners on the same side, so the band may have
    // been pulled in any direction, and a point on its edge is inside.
    const bool outside = (p[0] < float(bandX1) && p[0] < float(bandX2)) ||
                         (p[0] > float(bandX1) && p[0] > float(bandX2)) ||
                         (p[1] < float(bandY1) && p[1] < float(bandY2)) ||
                         (p[1] > float(bandY1) && p[1] > float(bandY2));
    if (outside) {
      if (!mods.shift) SetPointSelected(k, 0);
      continue;
    }
    SetPointSelected(k, mods.shift ? !points[k].selected : 1);
    if (points[k].selected && currentPoint < 0) currentPoint = k;
  }
  graph_->UpdateControl();
  return 1;
}

int GraphSeries::SetPointValue(int index, float value) {
  if (!ValidIndex(index)) return 0;
  BeginOverlay();
  // The marker and the two segments that touch the point are drawn with the old value to erase
  // them, then again with the new one. SetValue must stay between the two passes, or remnants of
  // the old curve are left behind.
  DrawMarker(index);
  DrawSegment(index - 1);
  DrawSegment(index);
  SetValue(index, value);
  DrawSegment(index);
  DrawSegment(index - 1);
  DrawMarker(index);
  EndOverlay();
  graph_->UpdateControl();
  return 1;
}

int GraphSeries::DragSelectedPoint(float value) { return DragSelectedPoint(value, graph_->modifierSource()); }

int GraphSeries::DragSelectedPoint(float value, KeyModifiers mods) {
  if (!ValidIndex(currentPoint)) return 0;
  // Held in the graph's own value range, so that graphs whose values are
  // not 0..1 (transmission, -90..0) can be dragged too.
  value = std::clamp(value, std::min(graph_->valueMin, graph_->valueMax),
                     std::max(graph_->valueMin, graph_->valueMax));
  // All selected points move by this same amount, so the selection keeps its shape until a point
  // meets a limit in SetValue.
  const float delta = value - points[currentPoint].value;
  // Neighbours follow by how far they were from the selection before this
  // step, so that both sides of a selection follow alike.
  float before[kMaxGraphPoints];
  // SetValue below changes points during the loop, so measuring gaps from the live values would
  // make later neighbours react to points already moved.
  for (int i = 0; i < kMaxGraphPoints; ++i) before[i] = points[i].value;
  BeginOverlay();
  const int n = std::min<int>(count, kMaxGraphPoints);
  for (int d = 0; d < n; ++d) {
    // Points are erased, changed and redrawn one at a time, so the curve on screen matches the
    // stored values before the next point's segments are erased.
    DrawMarker(d);
    DrawSegment(d - 1);
    DrawSegment(d);
    if (points[d].selected) {
      SetValue(d, points[d].value + delta);
    } else if (mods.ctrl) {
      int nearest = -1;
      int offset = kMaxGraphPoints;
      for (int j = 0; j < n; ++j) {
        // Distance is counted in indices; with a strict comparison the lower index wins when two
        // selected points are equally near.
        if (points[j].selected && std::abs(j - d) < offset) {
          offset = std::abs(j - d);
          nearest = j;
        }
      }
      // The cosine below falls to 0 at offset 4, so the pull reaches three points to either side.
      if (nearest >= 0 && offset < 4) {
        const float gap = std::abs(before[nearest] - before[d]);
        if (gap < 0.4f) {
          const float c = std::cos(float(offset) * kPiF / 8.0f);
          // The pull fades with both gap and offset: for delta 0.2, gap 0.1 and offset 2, the
          // factors are 0.3 * 2.5 = 0.75 and cos squared = 0.5, so the neighbour moves 0.075.
          SetValue(d, points[d].value + delta * (0.4f - gap) * 2.5f * c * c);
        }
      }
    }
    DrawSegment(d);
    DrawSegment(d - 1);
    DrawMarker(d);
  }
  EndOverlay();
  graph_->UpdateControl();  // the control follows the drag as it goes
  return 1;
}

int GraphSeries::DragToMouse(int px, int py) { return DragToMouse(px, py, graph_->modifierSource()); }

int GraphSeries::DragToMouse(int px, int py, KeyModifiers mods) {
  float p[2];
  graph_->ToData(p, px, py);
  // In a polar graph the value is the mouse's distance from the centre, whatever its direction;
  // elsewhere it is the height.
  const float value = kind == kGraphPolar ? Distance2D(0.0f, 0.0f, p[0], p[1]) : p[1];
  return DragSelectedPoint(value, mods);
}

int GraphSeries::CalcStatistics() {
  const int n = std::min<int>(count, kMaxGraphPoints);
  // An empty series has no first point to start from, so its figures are set to 0.
  if (n < 1) {
    minimum = mean = maximum = 0.0f;
    return 1;
  }
  minimum = maximum = points[0].value;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    minimum = std::min(minimum, points[i].value);
    maximum = std::max(maximum, points[i].value);
    sum += points[i].value;
  }
  mean = float(sum / n);
  return 1;
}

int GraphSeries::Rescale(float newMinimum, float newMean, float newMaximum) {
  // Values above and below the mean get separate slopes; a side with no spread keeps slope 1 to
  // avoid dividing by zero. The old figures must be current, so CalcStatistics has to run after
  // the last change of values.
  const float upper = maximum > mean ? (newMaximum - newMean) / (maximum - mean) : 1.0f;
  const float lower = mean > minimum ? (newMinimum - newMean) / (minimum - mean) : 1.0f;
  const int n = std::min<int>(count, kMaxGraphPoints);
  for (int i = 0; i < n; ++i) {
    const float u = points[i].value + (newMean - mean);
    // From 0 / 0.4 / 1 to 0.2 / 0.5 / 0.8 the slopes are 0.5 above and 0.75 below: value 1 shifts
    // to 1.1 and lands on 0.8, value 0 shifts to 0.1 and lands on 0.2. The limits of SetValue are
    // not applied.
    points[i].value = newMean + (u - newMean) * (u > newMean ? upper : lower);
  }
  modified = 1;
  // The figures are measured again because unequal slopes can move the mean away from newMean.
  return CalcStatistics();
}

// ---------------------------------------------------------------- Graph2DClass

Graph2DClass::Graph2DClass() { series.graph_ = this; }

void Graph2DClass::Redraw(int full) {
  if (redrawHandler) {
    // An installed handler replaces the whole drawing below, including the final update.
    redrawHandler(full);
    return;
  }
  ClearBackground(backgroundColour);
  DrawByKind(caption.isEmpty() ? nullptr : &caption);
  UpdateControl();
}

void Graph2DClass::SetSeries(int kind, const float* values) {
  // On the log scale 50 Hz is about 135.9 and 20 kHz about 344.1.
  const float lo = GraphLogFrequencyScale(50.0f);
  const float hi = GraphLogFrequencyScale(20000.0f);
  float rangeMin = 0.0f, rangeMax = 1.0f;
  int n = 9;
  int uniform = 0;
  switch (kind) {
    case kGraphTransmission:
      // Eight units across are about a third of an octave, since an octave is 24.08.
      SetGridStep(8.0f, 10.0f);
      SetSnapStep(0.01f, 1.0f);
      SetMargins(1.5f, 0.5f, 1.0f, 1.5f);
      SetRangeX(lo, hi);
      rangeMin = -90.0f;
      rangeMax = 0.0f;
      break;
    case kGraphPolar:
      SetGridStep(0.1f, 0.1f);
      SetSnapStep(0.01f, 0.01f);
      SetMargins(1.0f, 2.0f, 1.0f, 1.5f);
      SetRangeX(-1.0f, 1.0f);
      // Nineteen points at ten-degree steps run from 0 to 180 degrees.
      n = 19;
      uniform = 1;
      break;
    case kGraphWeatherDay:
      SetGridStep(1.0f, 0.1f);
      SetSnapStep(1.0f, 0.01f);
      SetMargins(1.5f, 2.0f, 1.0f, 1.5f);
      SetRangeX(0.0f, 24.0f);
      n = 24;
      break;
    case kGraphHourly:
      SetGridStep(1.0f, 0.1f);
      SetSnapStep(1.0f, 0.01f);
      SetMargins(1.5f, 0.5f, 1.0f, 1.5f);
      SetRangeX(0.0f, 24.0f);
      n = 24;
      break;
    default:
      SetGridStep(8.0f, 10.0f);
      SetSnapStep(0.01f, 0.01f);
      SetMargins(1.5f, 0.5f, 1.0f, 1.5f);
      SetRangeX(lo, hi);
      break;
  }
  valueMin = rangeMin;
  valueMax = rangeMax;
  SetRangeY(valueMin, valueMax);
  series.count = n;
  SetUniformScale(uniform);
  series.currentPoint = -1;
  // Must be set before the values are loaded, because SetValue takes its limits from the kind.
  series.kind = kind;
  for (int i = 0; i < n; ++i) {
    // Without values the stored ones stay as they are, though the selection is still cleared.
    if (values) series.SetValue(i, values[i]);
    series.points[i].selected = 0;
  }
  ViewKey(-99, 0);
  // SetValue has marked the series as changed; loading is not an edit, so the mark is taken back.
  series.modified = 0;
}

void Graph2DClass::GetPointValues(float* out) const {
  // The caller's array must have room for as many floats as the series has points.
  for (int i = 0; i < series.count && i < kMaxGraphPoints; ++i) out[i] = series.points[i].value;
}

int Graph2DClass::DrawByKind(const QString* title) {
  SetFontColour(printing ? clBlack : textColour);
  switch (series.kind) {
    case kGraphPolar: DrawPolarGraph(title); break;
    case kGraphHourly: DrawProfileGraph(title); break;
    case kGraphWeatherDay: DrawWeatherDayGraph(title); break;
    default: DrawAcousticGraph(title); break;
  }
  // The curve comes last because its XOR pen combines with the scale already drawn; a scale
  // painted afterwards would break later erasing.
  return series.DrawPoints();
}

void Graph2DClass::DrawAcousticGraph(const QString* title) {
  const TColor grid = printing ? clGray : gridColour;
  DrawLabel(dataMin.x, dataMax.y, "a ", 2, 6, 0, 0);
  SetPen(grid, psDot, 1);
  float v = valueMin + valueStep;
  // The line count ends the loop even when the step is 0 and v would never reach valueMax.
  for (int i = 0; i < kMaxScaleLines && v < valueMax; ++i, v += valueStep) {
    DrawLabel(dataMin.x, v, Formatted("%0.1f ", v), 2, 6, 0, 0);
    DrawLine(dataMin.x, v, dataMax.x, v);
  }
  // Lines at 50 to 90 Hz, 100 to 900 Hz, ... 10 kHz; each decade labelled.
  float step = 10.0f;
  for (float f = 50.0f; f < 20000.0f; f += step) {
    const float x = GraphLogFrequencyScale(f);
    // With step 10 this first holds at 100 Hz, which is labelled and raises the step to 100; it
    // holds next at 1000 and then at 10000.
    if (f > 10.0f * step - 1.0f) {
      const QString label = f >= 1000.0f ? Formatted("%0.0fkHz", f / 1000.0f) : Formatted("%0.0fHz", f);
      DrawLabel(x, dataMin.y - 0.01f * (dataMax.y - dataMin.y), label, 6, 0, 0, 0);
      step *= 10.0f;
    }
    DrawLine(x, dataMin.y, x, dataMax.y);
  }
  DrawLabel(dataMin.x, dataMax.y, series.kind == kGraphTransmission ? "Sound Transmission" : "Sound Absorption", 0,
            8, 0, 0);
  if (title) DrawLabel(dataMax.x, dataMax.y, *title, 2, 8, 0, 0);
  DrawBorder(grid);
}

void Graph2DClass::DrawSemicircle(float radius) {
  MoveTo(radius, 0.0f);
  // Eighteen chords of ten degrees run from (radius, 0) to (-radius, 0), with corners at the same
  // angles as the series points.
  for (int k = 1; k <= 18; ++k) {
    const float a = float(k) * kTenDegrees;
    LineTo(radius * std::cos(a), radius * std::sin(a));
  }
}

void Graph2DClass::DrawPolarGraph(const QString* title) {
  const TColor grid = printing ? clGray : gridColour;
  SetPen(grid, psDot, 1);
  const float spoke = 1.01f * valueMax;
  // The limit is 0.01 short of pi, so the spokes stop at 170 degrees and rounding cannot add one
  // along the base line.
  for (int k = 1; float(k) * kTenDegrees < 3.1315926535897933f; ++k) {
    const float a = float(k) * kTenDegrees;
    DrawLine(0.0f, 0.0f, spoke * std::cos(a), spoke * std::sin(a));
  }
  // Large multipliers make longer texts, so every fourth ring is labelled instead of every second.
  const int every = labelMultiplier > 99.0f ? 4 : 2;
  auto label = [&](float r) {
    const QString text = Formatted("%0.1f", r * labelMultiplier);
    DrawLabel(r, -0.005f, text, 6, 0, 0, 0);
    DrawLabel(-r, -0.005f, text, 6, 0, 0, 0);
  };
  // Without a positive step the rings would all fall on one radius or have none, so just the outer
  // one is drawn.
  if (valueStep > 0.0f) {
    float r = valueStep;
    for (int ring = 1; ring <= kMaxScaleLines && r < valueMax; ++ring, r += valueStep) {
      DrawSemicircle(r);
      // Labels start at the second ring: rings 2, 4, 6 or, with the wider spacing, 2, 6, 10.
      if (ring >= 2 && (ring - 2) % every == 0) label(r);
    }
  }
  // The loop stops short of valueMax, so the outer ring gets its label here and its solid line
  // below.
  label(valueMax);
  SetPen(grid, psSolid, 1);
  DrawArrowHead(-valueMax, 0.0f, 1.2f * valueMax, 0.0f, 3.0f);
  DrawLine(0.0f, 0.0f, 0.0f, valueMax);
  DrawSemicircle(valueMax);
  DrawLabel(dataMin.x, dataMax.y, "Polar Distribution", 0, 8, 0, 0);
  if (title) DrawLabel(dataMax.x, dataMax.y, *title, 2, 8, 0, 0);
}

void Graph2DClass::DrawProfileGraph(const QString* title) {
  const TColor grid = printing ? clGray : gridColour;
  DrawLabel(dataMin.x, dataMax.y, "% ", 2, 6, 0, 0);
  SetPen(grid, psDot, 1);
  float v = valueMin + valueStep;
  for (int i = 0; i < kMaxScaleLines && v < valueMax; ++i, v += valueStep) {
    DrawLabel(dataMin.x, v, Formatted("%0.0f ", 100.0f * v), 2, 6, 0, 0);
    DrawLine(dataMin.x, v, dataMax.x, v);
  }
  for (int h = 0; h <= 24; h += 2) {
    // Hours 0 and 24 get a label but no dotted line, as the border runs there.
    if (h > 1 && h < 23) DrawLine(float(h), dataMin.y, float(h), dataMax.y);
    DrawLabel(float(h), dataMin.y, Formatted("%0.0f", float(h)), 6, 0, 0, 0);
  }
  DrawLabel(dataMin.x, dataMax.y, "Hourly Operational Profile", 0, 8, 0, 0);
  if (title) DrawLabel(dataMax.x, dataMax.y, *title, 2, 8, 0, 0);
  DrawBorder(grid);
}

void Graph2DClass::DrawWeatherDayGraph(const QString* title) {
  const TColor grid = printing ? clGray : gridColour;
  DrawLabel(0.0f, 1.0f, "\u00b0C ", 2, 6, 0, 0);
  DrawLabel(24.0f, 1.0f, " W/m\u00b2", 0, 6, 0, 0);
  DrawLabel(24.0f, 1.0f, "% ", 2, 6, 0, 0);  // the percent scale inside the right edge
  SetPen(grid, psDot, 1);
  const float step = 1.0f / 7.0f;  // -20 to 40 degrees in tens
  for (int k = 0; k < kMaxScaleLines; ++k) {
    const float y = float(k) * step;
    // The margin keeps rounding of 7 * (1/7) from adding an eighth line on the top border.
    if (!(y < 1.0f - 1e-4f)) break;
    if (k > 0) DrawLine(0.0f, y, 24.0f, y);
    // The graph's height of 0..1 stands for 70 degrees starting at -20: y = 2/7 is labelled 0 and
    // y = 6/7 is labelled 40.
    DrawLabel(0.0f, y, Formatted("%0.0f ", (y - 2.0f / 7.0f) * 70.0f), 2, 6, 0, 0);
    // The same line on the right-hand scale is y * 1.4 thousand, so y = 6/7 reads 1.2k.
    DrawLabel(24.0f, y, Formatted(" %0.1fk", y * 1.4f), 0, 6, 0, 0);
  }
  for (int k = 1; k < 5; ++k) {
    const float y = 0.2f * float(k);
    // Percent marks at 20, 40, 60 and 80 are short ticks, 0.2 hours long, because they do not fall
    // on the sevenths of the main lines.
    DrawLine(23.8f, y, 24.0f, y);
    DrawLabel(24.0f, y, Formatted("%0.0f ", y * 100.0f), 2, 6, 0, 0);
  }
  for (int h = 0; h <= 24; h += 2) {
    if (h > 1 && h < 23) DrawLine(float(h), 0.0f, float(h), 1.0f);
    DrawLabel(float(h), 0.0f, Formatted("%0.0f", float(h)), 6, 0, 0, 0);
  }
  DrawLabel(0.0f, 1.0f, "Hourly Operational Profile", 0, 8, 0, 0);
  if (title) DrawLabel(24.0f, 1.0f, *title, 2, 8, 0, 0);
  DrawBorder(grid);
}

void Graph2DClass::DrawRubberBand(TColor colour) {
  SetPen(colour, psDot, 1);
  // Drawing the same band twice removes it, so it has to be drawn again with the old corners
  // before they change.
  SetRasterOp(R2_XORPEN);
  // Keeps the gaps of the dotted pen from being filled with the background colour.
  SetBackgroundMode(BK_TRANSPARENT);
  DrawFrame(series.bandX1, series.bandY1, series.bandX2, series.bandY2);
  SetRasterOp(R2_COPYPEN);
  // The pen is left solid red, not as the caller had it, so later drawing must set its own.
  SetPen(clRed, psSolid, 1);
}
