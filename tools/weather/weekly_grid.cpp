/*
 * Condenses a year of hourly weather into one value for each week and hour of the day and draws
 * the result as a three-dimensional surface, with contours, extrema, a legend and a caption.
 * BuildWeeklyGrid must come first: it fills the cells and sets the sizes, z scale and contour
 * range that the drawing reads. Draw then sets the spacing that Point and the contour lines use,
 * so the surface, extrema and contour steps depend on being entered through it. Heights are values
 * times the z scale, and colours come from a value's share of its statistic's scale.
 */
#include "tools/weather/weekly_grid.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/draw3d.h"
#include "common/location_data.h"
#include "common/work_feedback.h"

namespace {

// scale is the value at the top of the axis and the base of the colours; it is no limit, and
// larger values are still stored and drawn higher.
struct StatisticRow {
  const char* caption;
  const char* name;
  const char* units;
  float scale;
};
const StatisticRow kStatistics[kWeeklyStatistics] = {
    {"Average Temperature (°C)", "Average Temp.", "°C", 50},
    {"Maximum Temperature (°C)", "Maximum Temp.", "°C", 50},
    {"Minimum Temperature (°C)", "Minimum Temp.", "°C", 50},
    {"Relative Humidity (%)", "Rel. Humidity", "%", 100},
    {"Direct Solar Radiation (W/m²)", "Direct Solar Rad.", "W/m²", 1000},
    {"Diffuse Solar Radiation (W/m²)", "Diffuse Solar Rad.", "W/m²", 1000},
    {"Average Wind Speed (km/h)", "Wind Speed", "km/h", 50},
    {"Average Cloud Cover (%)", "Cloud Cover", "%", 100},
    {"Average Daily Rainfall (mm)", "Daily Rainfall", "mm", 10},
};

const StatisticRow& Row(int statistic) { return kStatistics[std::clamp(statistic, 0, kWeeklyStatistics - 1)]; }

// Statistics 0 to 2 all read the temperature; BuildWeeklyGrid makes the average, maximum or
// minimum of it.
float HourValue(const LocationData& record, int statistic, int day, int hour) {
  switch (statistic) {
    case 3: return record.GetHumidity(day, hour);
    case 4: return record.GetDirectRadiation(day, hour);
    case 5: return record.GetDiffuseRadiation(day, hour);
    case 6: return record.GetWindSpeed(day, hour);
    case 7: return float(record.GetCloudCover(day, hour));
    case 8: return record.GetRainfall(day, hour);
    default: return record.GetTemperature(day, hour);
  }
}

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// count must not exceed 4, the size of the point array. The canvas pen and brush are put back
// afterwards, so callers may fill between their own lines.
void FillQuad(Draw3DClass& d, const float (*p)[3], int count, TColor colour, bool outline) {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  QPoint points[4];
  for (int i = 0; i < count; ++i) {
    float s[2];
    d.ModelToScreen(s, p[i][0], p[i][1], p[i][2]);
    points[i] = QPoint(int(s[0]), int(s[1]));
  }
  const CanvasPen pen = canvas->pen;
  const CanvasBrush brush = canvas->brush;
  canvas->pen = outline ? CanvasPen{RGBColour(0, 0, 255), psSolid, 1, pmCopy} : CanvasPen{colour, psClear, 1, pmCopy};
  canvas->brush = CanvasBrush{colour, bsSolid};
  canvas->Polygon(points, count);
  canvas->pen = pen;
  canvas->brush = brush;
}

}  // namespace

const char* WeeklyStatisticCaption(int statistic) { return Row(statistic).caption; }
const char* WeeklyStatisticName(int statistic) { return Row(statistic).name; }
const char* WeeklyStatisticUnits(int statistic) { return Row(statistic).units; }
float WeeklyStatisticScale(int statistic) { return Row(statistic).scale; }

// v is the value's share of the scale, normally 0 to 1; below or above that the colour channels
// stop at their limits.
TColor WeeklyValueColour(int statistic, float v) {
  switch (statistic) {
    // Green grows to 196, then the excess goes to blue: v = 0.6 gives 229, so green 196 and blue
    // 33.
    case 3: {
      int g = int(v * 255.0f * 1.5f), b = 0;
      if (g > 196) b = g - 196, g = 196;
      return RGBColour(0, Clamp255(g), Clamp255(b));
    }
    case 6: {
      const int g = int(v * 255.0f * 1.1f);
      if (g < 256) return RGBColour(std::max(g, 0), std::max(g, 0), std::max(g, 0));
      return RGBColour(255, 255, 255);
    }
    case 7: {
      const int g = int(v * 255.0f);
      if (g < 256) return RGBColour(0, std::max(g, 0), std::max(g, 0));
      return RGBColour(0, 255, 255);
    }
    default: {
      // Blue fades into red, and what passes 255 adds green towards yellow: a temperature of 25
      // has v = 0.5 and gives red 255, green 12, blue 0. Rain uses the steeper factor, so 2.5 mm
      // of its 10 is already about full red.
      const float factor = statistic == 8 ? 4.0f : 2.1f;
      int r = int(v * 255.0f * factor), t = 0;
      if (r > 255) t = r - 255, r = 255;
      r = Clamp255(r), t = Clamp255(t);
      return RGBColour(r, t, 255 - r);
    }
  }
}

int GridDataClass::InitGrid(int c, int r) {
  if (c > 0 && r > 0) {
    columns = c, rows = r;
    cells.assign(std::size_t(c) * std::size_t(r), 0.0f);
  } else {
    std::fill(cells.begin(), cells.end(), 0.0f);
  }
  return 1;
}

// Cells are stored row by row: with 53 columns, column 2 of row 3 is cell 161. Indices are
// unsigned, so a negative one cast by the caller becomes huge and reads as 0 instead of reaching
// outside the cells.
float GridDataClass::GetValue(unsigned c, unsigned r) const {
  if (c >= unsigned(columns) || r >= unsigned(rows) || cells.empty()) return 0.0f;
  return cells[c + std::size_t(r) * std::size_t(columns)];
}

int GridDataClass::SetValue(unsigned c, unsigned r, float value) {
  if (c >= unsigned(columns) || r >= unsigned(rows) || cells.empty()) return 0;
  cells[c + std::size_t(r) * std::size_t(columns)] = value;
  return 1;
}

float GridDataClass::GetZScale() {
  if (std::fabs(zScale) < 0.001f) zScale = 1.0f;
  return zScale;
}

TColor GridDataClass::ValueColour(float scaled, float maximumZ) const {
  const float v = maximumZ != 0.0f ? scaled / maximumZ : 0.0f;
  return WeeklyValueColour(statistic, v);
}

void BuildWeeklyGrid(GridDataClass& grid, const LocationData& record, int statistic, bool smooth) {
  // 52 weeks by 24 hours plus one extra column and row, so that the last week and the last hour
  // also get a full cell to be drawn on.
  grid.InitGrid(53, 25);
  grid.statistic = std::clamp(statistic, 0, kWeeklyStatistics - 1);
  // Becomes the first contour level; starting at 50 means that level is never higher than 50,
  // whatever the statistic.
  float minimum = 50.0f;
  for (int week = 0; week < 52; ++week) {
    // Week 51 takes the year's last eight days.
    const int first = 7 * week, last = week == 51 ? kClimateDays - 1 : first + 6;
    for (int h = 0; h < 24; ++h) {
      double acc = statistic == 2 ? 100.0 : 0.0;
      int count = 0;
      for (int day = first; day <= last; ++day) {
        const float v = HourValue(record, grid.statistic, day, h);
        // The first day seeds the maximum, so a week between -12 and -8 gives -8 and not the 0
        // that acc starts with.
        if (grid.statistic == 1)
          acc = count == 0 ? v : std::max(acc, double(v));
        else if (grid.statistic == 2)
          acc = std::min(acc, double(v));
        else
          acc += v;
        ++count;
      }
      if (grid.statistic != 1 && grid.statistic != 2 && count > 0) acc /= count;
      minimum = std::min(minimum, float(acc));
      grid.SetValue(unsigned(week), unsigned(h), float(acc));
    }
  }
  // Order matters for the corner: row 24 repeats hour 23, column 52 repeats week 51, and the
  // corner then reads cell (52, 23), which the second loop has just set.
  for (int c = 0; c < 52; ++c) grid.SetValue(unsigned(c), 24, grid.GetValue(unsigned(c), 23));
  for (int r = 0; r < 24; ++r) grid.SetValue(52, unsigned(r), grid.GetValue(51, unsigned(r)));
  grid.SetValue(52, 24, grid.GetValue(52, 23));
  if (smooth) {
    // A running mean over up to five weeks, done in place: the two columns to the left are already
    // smoothed when they are read, the two to the right are not, so the loop over c must keep its
    // direction to give the same figures. At the ends n counts fewer values, 3 for column 0. The
    // limits 51 and 50 keep the repeated column 52 out of the other columns' means.
    for (int c = 0; c < 53; ++c)
      for (int r = 0; r < 25; ++r) {
        double sum = grid.GetValue(unsigned(c), unsigned(r));
        int n = 1;
        if (c > 1) sum += grid.GetValue(unsigned(c - 2), unsigned(r)), ++n;
        if (c > 0) sum += grid.GetValue(unsigned(c - 1), unsigned(r)), ++n;
        if (c < 51) sum += grid.GetValue(unsigned(c + 1), unsigned(r)), ++n;
        if (c < 50) sum += grid.GetValue(unsigned(c + 2), unsigned(r)), ++n;
        grid.SetValue(unsigned(c), unsigned(r), float(sum / n));
      }
  }
  const float o = WeeklyStatisticScale(grid.statistic);
  grid.units = QString::fromUtf8(WeeklyStatisticUnits(grid.statistic));
  // Makes the statistics equally tall: the scale cancels in sizeZ, which is 52 / 1.75, about 29.7.
  // For temperature zScale is 52 / 87.5, about 0.594.
  grid.zScale = 52.0f / (o * 1.75f);
  grid.sizeX = 52.0f, grid.sizeY = 24.0f, grid.sizeZ = o * grid.zScale;
  grid.contourStep = o * 0.02f;
  grid.contourFirst = minimum;
  grid.contourLast = o;
}

// Cuts one grid cell at level and writes up to two segments into out, as positions in columns and
// rows not yet multiplied by the spacing. code must be made from the same four values and level,
// with a bit set for a corner above it. Codes 0 and 15 have all corners on one side and give no
// line.
int GridDataClass::ContourSegments(int code, int c, int r, float level, float out[2][2][2]) const {
  if (code <= 0 || code >= 15) return 0;
  const float v00 = GetValue(unsigned(c), unsigned(r)), v10 = GetValue(unsigned(c + 1), unsigned(r));
  const float v01 = GetValue(unsigned(c), unsigned(r + 1)), v11 = GetValue(unsigned(c + 1), unsigned(r + 1));
  // Edges: 0 bottom (00-10), 1 right (10-11), 2 top (01-11), 3 left (00-01).
  auto edge = [&](int e, float p[2]) {
    float a, b, ax, ay, bx, by;
    switch (e) {
      case 0: a = v00, b = v10, ax = 0, ay = 0, bx = 1, by = 0; break;
      case 1: a = v10, b = v11, ax = 1, ay = 0, bx = 1, by = 1; break;
      case 2: a = v01, b = v11, ax = 0, ay = 1, bx = 1, by = 1; break;
      default: a = v00, b = v01, ax = 0, ay = 0, bx = 0, by = 1; break;
    }
    // Straight-line interpolation along the edge: from 10 to 20, level 14 gives t = 0.4. The equal
    // case avoids a division by zero.
    const float t = a != b ? (a - level) / (a - b) : 0.5f;
    p[0] = float(c) + ax + t * (bx - ax);
    p[1] = float(r) + ay + t * (by - ay);
  };
  // Corner bits: 1 (c, r), 2 (c+1, r), 4 (c, r+1), 8 (c+1, r+1).
  int pairs[2][2];
  int n = 1;
  // A code and its complement (15 - code) cut the same edges, so they share a case.
  switch (code) {
    case 1: case 14: pairs[0][0] = 0, pairs[0][1] = 3; break;
    case 2: case 13: pairs[0][0] = 0, pairs[0][1] = 1; break;
    case 3: case 12: pairs[0][0] = 3, pairs[0][1] = 1; break;
    case 4: case 11: pairs[0][0] = 3, pairs[0][1] = 2; break;
    case 5: case 10: pairs[0][0] = 0, pairs[0][1] = 2; break;
    case 7: case 8: pairs[0][0] = 2, pairs[0][1] = 1; break;
    default:  // 6 and 9: cut off the corners (c+1, r) and (c, r+1)
      n = 2;
      pairs[0][0] = 0, pairs[0][1] = 1;
      pairs[1][0] = 3, pairs[1][1] = 2;
      break;
  }
  for (int i = 0; i < n; ++i) {
    edge(pairs[i][0], out[i][0]);
    edge(pairs[i][1], out[i][1]);
  }
  return n;
}

void GridDataClass::SetViewExtents(Draw3DClass& d) const {
  d.view.modelMin = {0.0f, 0.0f, 0.0f};
  d.view.modelMax = {sizeX, sizeY, sizeZ};
  d.ViewKey(-99, 0, KeyModifiers{});
}

void GridDataClass::Point(int c, int r, float& x, float& y, float& z) {
  x = float(c) * spacingX;
  y = float(r) * spacingY;
  z = GetValue(unsigned(c), unsigned(r)) * GetZScale();
}

int GridDataClass::Draw(Draw3DClass& d, int hideFlags, WorkFeedback* feedback) {
  if (cells.empty()) return 0;
  // With the built grid of 53 by 25 points both spacings are 1; the max keeps a single column or
  // row from dividing by zero.
  spacingX = sizeX / float(std::max(columns, 2) - 1);
  spacingY = sizeY / float(std::max(rows, 2) - 1);
  d.SetPen(d.IsPrinting() ? clGray : clSilver, psSolid, 1);
  d.DrawGridDots();
  if ((flags & kGridAxes) && !(hideFlags & 8)) {
    d.SetBrush(clBlack, bsClear);
    // Heights are values times the z scale: the labels divide it out, in
    // whole units ("Wk", "Hr" and the statistic's units on the axes), so
    // they read the values and follow the surface when it is made taller.
    char keptFormat[sizeof d.numberFormat];
    // Number format and axis labels belong to the Draw3DClass passed in, so they are saved here
    // and put back below. The labels are pointers, one of them into this grid, and must not stay
    // behind.
    std::memcpy(keptFormat, d.numberFormat, sizeof keptFormat);
    std::snprintf(d.numberFormat, sizeof d.numberFormat, "%s", "%0.0f");
    static const QString week = "Wk", hour = "Hr";
    const QString* keptLabels[3] = {d.axisLabels[0], d.axisLabels[1], d.axisLabels[2]};
    d.axisLabels[0] = &units, d.axisLabels[1] = &week, d.axisLabels[2] = &hour;
    // A tenth of the scale (5 °C, 10 %, 100 W/m²); the axis takes no step
    // finer than a tenth of its height and halves a coarse one back, so a
    // small scale's step is doubled first (rain: 2 mm, not 1.5).
    float step = WeeklyStatisticScale(statistic) * 0.1f;
    // sizeZ is about 29.7, so the limit is 2.97: temperature keeps its 5, rain goes from 1 over 2
    // to 4. The count of 20 ends the loop whatever the sizes.
    for (int i = 0; i < 20 && step < 0.1f * sizeZ; ++i) step *= 2.0f;
    // Labels at least a line and a third apart on the screen: a small view
    // (each grid of "Show All" in a small window) takes a coarser step.
    float bottom[2], top[2];
    d.ModelToScreen(bottom, 0.0f, 0.0f, 0.0f);
    d.ModelToScreen(top, 0.0f, 0.0f, sizeZ);
    const float pixels = std::hypot(top[0] - bottom[0], top[1] - bottom[1]);
    const float line = 1.3f * d.GetTextHeight("X");
    const float scale = WeeklyStatisticScale(statistic);
    // pixels * step / scale is the distance between labels on the screen: 200 pixels for a scale
    // of 50 put steps of 5 just 20 pixels apart, so a needed spacing of 26 doubles the step to 10.
    for (int i = 0; i < 20 && line > 0.0f && pixels * step < line * scale; ++i) step *= 2.0f;
    d.DrawScaleLine(0, 0, 0, sizeX, sizeY, sizeZ, 1, 1.0f / GetZScale(), step, 0);
    for (int a = 0; a < 3; ++a) d.axisLabels[a] = keptLabels[a];
    std::memcpy(d.numberFormat, keptFormat, sizeof keptFormat);
  }
  if ((flags & kGridBox) && !(flags & (kGridHidden | kGridShaded)))
    d.DrawBox(0, 0, 0, sizeX, sizeY, sizeZ, 1, 0);
  int ok = 1;
  if (flags & kGridSurface) {
    if (flags & kGridHidden)
      ok = DrawShadedSurface(d, true, feedback);
    else if (flags & kGridShaded)
      ok = DrawShadedSurface(d, false, feedback);
    else if (!(flags & kGridContours))
      DrawWireframe(d);
  }
  // Extrema and contours go over the finished surface; after a cancelled one they are skipped and
  // 0 is returned.
  if (ok) {
    if (flags & kGridExtrema) DrawExtrema(d);
    if (flags & kGridContours) DrawContours(d);
  }
  return ok;
}

void GridDataClass::DrawWireframe(Draw3DClass& d) {
  d.SetPen(RGBColour(0, 0, 255), psSolid, 1);
  float x, y, z, x2, y2, z2;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      Point(c, r, x, y, z);
      if (r + 1 < rows) {
        Point(c, r + 1, x2, y2, z2);
        d.DrawLine3D(x, y, z, x2, y2, z2);
      }
      if (c + 1 < columns) {
        Point(c + 1, r, x2, y2, z2);
        d.DrawLine3D(x, y, z, x2, y2, z2);
      }
    }
}

// Lists the cells from far to near, so that nearer ones painted later cover those behind. A cell
// is named by its higher corner, so indices run from 1 to columns - 1 and rows - 1, and
// DrawShadedSurface can read c - 1 and r - 1.
std::vector<std::pair<int, int>> ShadedCellOrder(const Vector3D& eye, const Vector3D& target, int columns, int rows) {
  std::vector<std::pair<int, int>> order;
  if (columns < 2 || rows < 2) return order;
  const bool columnsOuter = std::fabs(eye.x - target.x) > std::fabs(eye.y - target.y);
  // Far cells first: from column 1 up when the eye is on the high-x side,
  // from the last down when it is below the target's x; rows likewise by y.
  const bool columnsUp = !(eye.x < target.x), rowsUp = !(eye.y < target.y);
  auto step = [](int count, bool up, int i) { return up ? 1 + i : count - 1 - i; };
  const int outer = columnsOuter ? columns - 1 : rows - 1, inner = columnsOuter ? rows - 1 : columns - 1;
  order.reserve(std::size_t(outer) * std::size_t(inner));
  for (int i = 0; i < outer; ++i)
    for (int j = 0; j < inner; ++j)
      order.emplace_back(step(columns, columnsUp, columnsOuter ? i : j), step(rows, rowsUp, columnsOuter ? j : i));
  return order;
}

int GridDataClass::DrawShadedSurface(Draw3DClass& d, bool outline, WorkFeedback* feedback) {
  const Vector3D target = d.view.target;
  const Vector3D eye = d.GetEyePosition(target.x, target.y, target.z);
  const float top = sizeZ;
  const bool shade = (flags & kGridShaded) != 0;
  const TColor plain = d.IsPrinting() ? clWhite : clBlack;
  // Has to be the same test as in ShadedCellOrder: it gives the length of an inner run, after
  // which Esc is asked for. With columns outer and 25 rows that is after 24 cells.
  const bool columnsOuter = std::fabs(eye.x - target.x) > std::fabs(eye.y - target.y);
  const int inner = columnsOuter ? rows - 1 : columns - 1;
  const std::vector<std::pair<int, int>> order = ShadedCellOrder(eye, target, columns, rows);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const auto [c, r] = order[k];
    float p[4][3];
    Point(c, r, p[0][0], p[0][1], p[0][2]);
    Point(c - 1, r, p[1][0], p[1][1], p[1][2]);
    Point(c - 1, r - 1, p[2][0], p[2][1], p[2][2]);
    Point(c, r - 1, p[3][0], p[3][1], p[3][2]);
    const float mean = (p[0][2] + p[1][2] + p[2][2] + p[3][2]) / 4.0f;
    FillQuad(d, p, 4, shade ? ValueColour(mean, top) : plain, outline);
    // Esc after each outer step.
    if (inner > 0 && (k + 1) % std::size_t(inner) == 0 && feedback && feedback->Cancelled()) return 0;
  }
  return 1;
}

void GridDataClass::DrawExtrema(Draw3DClass& d) {
  float x, y, z;
  for (int r = 1; r < rows - 1; ++r)
    for (int c = 1; c < columns - 1; ++c) {
      // Compares with the four direct neighbours, so the border points are left out. The tests are
      // strict: equal neighbours on a plateau are not marked.
      const float v = GetValue(unsigned(c), unsigned(r));
      const float n[4] = {GetValue(unsigned(c - 1), unsigned(r)), GetValue(unsigned(c + 1), unsigned(r)),
                          GetValue(unsigned(c), unsigned(r - 1)), GetValue(unsigned(c), unsigned(r + 1))};
      const bool peak = v > n[0] && v > n[1] && v > n[2] && v > n[3];
      const bool trough = v < n[0] && v < n[1] && v < n[2] && v < n[3];
      if (!peak && !trough) continue;
      Point(c, r, x, y, z);
      char text[32];
      std::snprintf(text, sizeof text, "%0.2f", double(v));
      d.DrawLabel3D(x, y, z, QString::fromLatin1(text), 6, 8);
      d.SetPen(peak ? clYellow : clRed, psSolid, 1);
      d.DrawCrossMarker(x, y, z);
    }
}

void GridDataClass::DrawContours(Draw3DClass& d) {
  if (cells.empty() || std::fabs(contourStep) < 1e-9f || contourLast - contourFirst < contourStep) return;
  const float z = GetZScale();
  // The small addition keeps rounding from losing the last level: a range from 10 to 50 in steps
  // of 1 has levels 0 to 40, even if the quotient comes out just under 40.
  const int levels = int(std::floor((contourLast - contourFirst) / contourStep + 1e-4f));
  for (int k = 0; k <= levels; ++k) {
    const float level = contourFirst + float(k) * contourStep;
    // On a shaded surface the contours run from red to yellow with height, since value colours
    // would match the surface beneath.
    if (flags & kGridShaded)
      d.SetPen(RGBColour(255, Clamp255(int(float(k) * contourStep / (contourLast - contourFirst) * 255.0f)), 0),
               psSolid, 1);
    else
      d.SetPen(ValueColour(level * z, sizeZ), psSolid, 1);
    for (int r = 0; r < rows - 1; ++r)
      for (int c = 0; c < columns - 1; ++c) {
        int code = 0;
        // A value equal to level counts as not above. With this strict test an edge that
        // ContourSegments cuts has one end above and the other not, so its two values differ.
        if (GetValue(unsigned(c), unsigned(r)) > level) code |= 1;
        if (GetValue(unsigned(c + 1), unsigned(r)) > level) code |= 2;
        if (GetValue(unsigned(c), unsigned(r + 1)) > level) code |= 4;
        if (GetValue(unsigned(c + 1), unsigned(r + 1)) > level) code |= 8;
        float seg[2][2][2];
        const int n = ContourSegments(code, c, r, level, seg);
        for (int i = 0; i < n; ++i)
          d.DrawLine3D(seg[i][0][0] * spacingX, seg[i][0][1] * spacingY, level * z, seg[i][1][0] * spacingX,
                       seg[i][1][1] * spacingY, level * z);
      }
  }
}

void GridDataClass::DrawLegend(Draw3DClass& d) const {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const bool print = d.IsPrinting();
  const int kept = canvas->font.pointSize;
  canvas->font.pointSize = 8;
  const float W = float(d.width);
  const float w = d.GetTextWidth("<1000>"), k = 1.25f * d.GetTextHeight("X");
  d.SetFontColour(print ? clBlack : clWhite);
  const QString unitsText = QString::fromUtf8(WeeklyStatisticUnits(statistic));
  d.DrawTextAt(0.99f * W - w / 2.0f - d.GetTextWidth(unitsText) / 2.0f, 5.0f, unitsText);
  const float maxZ = sizeZ;
  const float zs = std::fabs(zScale) < 0.001f ? 1.0f : zScale;
  for (int i = 0; i < 10; ++i) {
    const float t = float(i) * 0.1f * maxZ;
    const TColor colour = ValueColour(t, maxZ);
    const float y0 = 5.0f + float(10 - i) * k;
    canvas->pen = CanvasPen{colour, psClear, 1, pmCopy};
    canvas->brush = CanvasBrush{colour, bsSolid};
    canvas->FillRect(int(0.99f * W - w), int(y0), int(0.99f * W), int(y0 + k));
    char text[32];
    // Dividing by zs turns the height back into a value: for temperature, band 3 reads 15, the
    // lowest <0 and the top one 45+.
    std::snprintf(text, sizeof text, i == 0 ? "<%0.0f" : (i == 9 ? "%0.0f+" : "%0.0f"), double(t / zs));
    const int sum = int(colour & 0xFF) + int((colour >> 8) & 0xFF) + int((colour >> 16) & 0xFF);
    d.SetFontColour(print || sum > 200 ? clBlack : clWhite);
    const QString label = QString::fromLatin1(text);
    d.DrawTextAt(0.99f * W - w / 2.0f - d.GetTextWidth(label) / 2.0f, y0 + 0.15f * k, label);
  }
  canvas->font.pointSize = kept;
}

void GridDataClass::DrawCaption(Draw3DClass& d, bool small, const QString& site, const QString& location) const {
  DrawCanvas* canvas = d.Canvas();
  if (!canvas) return;
  const bool print = d.IsPrinting();
  d.SetFontColour(print ? clBlack : clWhite);
  d.SetBackgroundMode(BK_TRANSPARENT);
  const QString caption = QString::fromUtf8(WeeklyStatisticCaption(statistic));
  if (small) {
    canvas->font.pointSize = 8;
    if (d.view.kind >= 3) {
      // At the view's screen origin: the lower left of its share of the
      // canvas, so that no caption runs past the canvas's edge.
      // Kept on the canvas: the right column's longer captions would
      // otherwise run past the right edge of a narrow window.
      const float x = std::min(d.view.origin.x, float(d.width) - d.GetTextWidth(caption) - 2.0f);
      // The limit at 0 is applied last, so a caption wider than the canvas starts at its left
      // edge.
      d.DrawTextAt(std::max(0.0f, x), float(d.height) - d.view.origin.y, caption);
    } else {
      float p[2];
      d.ModelToScreen(p, sizeX, sizeY, sizeZ);
      d.DrawTextAt(p[0] - d.GetTextWidth(caption), p[1] - d.GetTextHeight("X"), caption);
    }
    canvas->font.pointSize = print ? 4 : 6;
    return;
  }
  const int kept = canvas->font.pointSize;
  float x = d.GetTextWidth("X"), y = d.GetTextHeight("X") / 2.0f - 5.0f;
  // Draws one line and moves y down by gap line heights, measured after the size is set, so larger
  // type takes more room.
  auto line = [&](const QString& text, int size, bool bold, bool italic, float gap = 1.0f) {
    canvas->font.pointSize = size;
    canvas->font.bold = bold;
    canvas->font.italic = italic;
    d.DrawTextAt(x, y, text);
    y += gap * d.GetTextHeight("X");
  };
  line("Weekly Summary", 16, true, false);
  line(caption, 10, true, false, 1.1f);
  line("Location: " + site + location, 8, false, false);
  if (flags & kGridContours) {
    line(QString("Contour Range: %1 - %2 %3").arg(double(contourFirst), 0, 'f', 2).arg(double(contourLast), 0, 'f', 2).arg(units),
         8, false, true);
    line(QString("In Steps of: %1 %2").arg(double(contourStep), 0, 'f', 2).arg(units), 8, false, true);
  }
  line("Skyvane 1.10 weekly summary", 8, false, true);
  // Bold and italic end switched off, whatever they were on entry; the point size is restored.
  canvas->font.italic = false;
  canvas->font.bold = false;
  canvas->font.pointSize = kept;
}
