// The two value pictures of the grid: shaded cells (one colour per cell, or
// banded polygons split along the contour levels) and contour lines by
// marching squares.
#include <QPoint>

#include <algorithm>
#include <cmath>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "common/draw3d.h"

namespace {

constexpr TColor kShadingBlue = 0xFF0000;
constexpr int kMaxContours = 1000;
constexpr char kTooManyContours[] =
    "ERROR: Too many contours to draw.\n\nYou will need to increase the 'Step:' value for contour increments and try "
    "again.";

// Equal ends give the middle instead of dividing by zero. Level 5 between 2 and 10 lies 0.375 of
// the way from a to b.
float EdgeFraction(float level, float a, float b) { return a == b ? 0.5f : (level - a) / (b - a); }

Vector3D Mix(const Vector3D& a, const Vector3D& b, float t) { return a + (b - a) * t; }

// A polygon whose pixel corners enclose no area covers no pixel when it is
// filled without an outline; thin bands of a fine grid often are such.
bool EnclosesArea(const QPoint* p, int n) {
  // The shoelace sum, twice the signed area. Its sign follows the winding, so only zero means
  // empty: (0,0), (4,0), (0,2) gives 8.
  int64_t twice = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) twice += int64_t(p[j].x()) * p[i].y() - int64_t(p[i].x()) * p[j].y();
  return twice != 0;
}

}  // namespace

// Projects the nodes that will be drawn once, into compact arrays shared by neighbouring cells.
// The slot tables turn a grid column or row into its place there, -1 for a skipped one: 8 columns
// at stride 3 keep 0, 3, 6 and 7 as slots 0 to 3. Needs a canvas and strides of at least 1.
void BaseGridClass::CacheNodePoints() {
  // The cells' corners: the nodes a stride apart and the last of each line.
  auto place = [](std::vector<int>& slot, int count, int stride) {
    slot.assign(size_t(count), -1);
    int n = 0;
    for (int i = 0; i < count; i += stride) slot[size_t(i)] = n++;
    if (count > 0 && slot[size_t(count - 1)] < 0) slot[size_t(count - 1)] = n++;
    return n;
  };
  cacheWidth_ = place(cacheColSlot_, header.cols, strideCols_);
  const int height = place(cacheRowSlot_, header.rows, strideRows_);
  drawPoints_.resize(size_t(cacheWidth_) * size_t(height));
  drawPixels_.resize(drawPoints_.size());
  for (int r = 0; r < header.rows; ++r) {
    if (cacheRowSlot_[size_t(r)] < 0) continue;
    for (int c = 0; c < header.cols; ++c) {
      if (cacheColSlot_[size_t(c)] < 0) continue;
      const size_t i = size_t(cacheRowSlot_[size_t(r)]) * size_t(cacheWidth_) + size_t(cacheColSlot_[size_t(c)]);
      GridToDisplayPoint(float(c), float(r), &drawPoints_[i]);
      float p[2];
      canvas->ModelToScreen(p, drawPoints_[i].x, drawPoints_[i].y, drawPoints_[i].z);
      drawPixels_[i] = QPoint(int(p[0]), int(p[1]));
    }
  }
}

// Picks how many cells to merge so that a drawn cell spans roughly the given pixels, judged on the
// middle row and column alone. At 0.8 pixels per cell and a wish for 3, the stride is int(3.75) =
// 3. Grids under three nodes either way keep stride 1.
void BaseGridClass::ChooseDrawStrides(float pixels) {
  strideCols_ = strideRows_ = 1;
  if (!canvas || header.cols < 3 || header.rows < 3) return;
  // The screen length of the middle column and row of nodes, each by its
  // number of cells.
  auto screenLength = [this](int c0, int r0, int c1, int r1, int steps) {
    Vector3D a, b;
    GridToDisplayPoint(float(c0), float(r0), &a);
    GridToDisplayPoint(float(c1), float(r1), &b);
    float pa[2], pb[2];
    canvas->ModelToScreen(pa, a.x, a.y, a.z);
    canvas->ModelToScreen(pb, b.x, b.y, b.z);
    return std::hypot(pb[0] - pa[0], pb[1] - pa[1]) / float(std::max(steps, 1));
  };
  const int cols = header.cols, rows = header.rows;
  const float perCol = screenLength(0, rows / 2, cols - 1, rows / 2, cols - 1);
  const float perRow = screenLength(cols / 2, 0, cols / 2, rows - 1, rows - 1);
  auto stride = [pixels](float per, int count) {
    // Written with ! so that NaN falls out here along with zero, before the division below.
    if (!(per > 0.0f) || per >= pixels) return 1;
    return std::clamp(int(pixels / per), 1, std::max(1, count - 1));
  };
  strideCols_ = stride(perCol, cols);
  strideRows_ = stride(perRow, rows);
}

// Valid only between CacheNodePoints and the clearing of the cache, and only for a column and row
// that have a slot: a -1 would turn into a huge index.
const Vector3D& BaseGridClass::NodePoint(int col, int row, QPoint* pixel) const {
  const size_t i = size_t(cacheRowSlot_[size_t(row)]) * size_t(cacheWidth_) + size_t(cacheColSlot_[size_t(col)]);
  *pixel = drawPixels_[i];
  return drawPoints_[i];
}

void BaseGridClass::FillPolygon3D(const Vector3D* points, int count) {
  QPoint screen[16];
  count = std::min(count, 16);
  for (int i = 0; i < count; ++i) {
    float p[2];
    canvas->ModelToScreen(p, points[i].x, points[i].y, points[i].z);
    screen[i] = QPoint(int(p[0]), int(p[1]));
  }
  canvas->Canvas()->Polygon(screen, count);
}

// Shows the message once per combination of minimum, maximum and step, as each redraw comes
// through here again. A draw that passes the limit resets refused_, so a later refusal is reported
// anew.
void BaseGridClass::RefuseTooManyContours() {
  const float min = header.displayMin, max = header.displayMax, step = header.contourStep;
  if (refused_ && refusedMin_ == min && refusedMax_ == max && refusedStep_ == step) return;
  refused_ = true;
  refusedMin_ = min;
  refusedMax_ = max;
  refusedStep_ = step;
  Hooks().Message(kTooManyContours, GridHooks::kOk, GridHooks::kIconWarning);
}

// Draws the cells through ShadeCell, which reads the strides and cached points set up here.
// Returns 0 without a canvas or nodes, on too many bands, or on Esc, which leaves the cells drawn
// so far on the canvas.
int BaseGridClass::DrawShaded() {
  if (!canvas || !HasNodes()) return 0;
  Draw3DClass& d = *canvas;
  GridHooks& h = Hooks();
  const uint32_t f = header.displayFlags;
  float bands = 0.0f;
  if (f & kGridShowContours) {
    const float step = std::fabs(header.contourStep);
    // 0 to 100 in steps of 0.05 makes 2000 bands and is refused; a zero step counts as no bands
    // and ends as flat cells.
    bands = step > 0.0f ? (header.displayMax - header.displayMin) / step : 0.0f;
    if (bands > float(kMaxContours)) {
      RefuseTooManyContours();
      return 0;
    }
    refused_ = false;
  }
  if (f & kGridShowLines) d.SetPen(clBlack, psSolid, 1);
  else d.SetPen(clBlack, psClear, 1);
  d.SetBrush(clBlack, bsSolid);
  const bool status = bands > 50.0f;
  if (status) h.Status("Updating Grid...", "Please wait...");
  // Outlined cells at least as far apart as the grid's lines are drawn.
  ChooseDrawStrides((f & kGridShowLines) ? 3.0f : 1.5f);
  CacheNodePoints();
  // Empties the cache on every way out, Esc included. ShadeCell takes an empty cache as the sign
  // to project its corners itself, so stale points must not outlive this draw.
  struct Release {
    BaseGridClass* g;
    ~Release() {
      g->drawPoints_.clear(), g->drawPixels_.clear(), g->cacheColSlot_.clear(), g->cacheRowSlot_.clear();
      g->strideCols_ = g->strideRows_ = 1;
    }
  } release{this};
  const int cols = header.cols, rows = header.rows;
  const int sc = strideCols_, sr = strideRows_;
  if ((f & kGridShow3D) || offsetsOn) {
    // Far cells first, so that nearer ones cover them.
    const Vector3D target = d.view.target;
    const Vector3D eye = d.GetEyePosition(target.x, target.y, target.z);
    float eyeCol = eye.x, eyeRow = eye.y, tCol = target.x, tRow = target.y;
    // Reads x, y and z as an array so that axis numbers 0 to 2 can index them; this relies on
    // Vector3D holding the three floats side by side.
    const float* e = &eye.x;
    const float* t = &target.x;
    eyeCol = e[ColumnAxis()], tCol = t[ColumnAxis()], eyeRow = e[RowAxis()], tRow = t[RowAxis()];
    // With the eye on the low side, the low columns are nearest and must come last, so the order
    // is reversed.
    const bool colsBackward = eyeCol < tCol, rowsBackward = eyeRow < tRow;
    // The axis along which the eye stands farther from the target becomes the outer loop: 10 off
    // in columns and 3 in rows means columns outside.
    const bool colsOuter = std::fabs(eyeRow - tRow) < std::fabs(eyeCol - tCol);
    // The cells' first nodes (a stride apart), in drawing order.
    auto starts = [](int cells, int stride, bool backward) {
      std::vector<int> s;
      for (int k = 0; k < cells; k += stride) s.push_back(k);
      if (backward) std::reverse(s.begin(), s.end());
      return s;
    };
    const std::vector<int> colStarts = starts(cols - 1, sc, colsBackward), rowStarts = starts(rows - 1, sr, rowsBackward);
    const std::vector<int>& outer = colsOuter ? colStarts : rowStarts;
    const std::vector<int>& inner = colsOuter ? rowStarts : colStarts;
    for (size_t i = 0; i < outer.size(); ++i) {
      if (Escape()) {
        if (status) h.ClearStatus();
        return 0;
      }
      if (status) h.Progress(float(i + 1) / float(std::max<size_t>(outer.size(), 1)));
      for (int j : inner) ShadeCell(colsOuter ? outer[i] : j, colsOuter ? j : outer[i]);
    }
    if (!offsetsOn) {
      d.SetBrush(backgroundColour, bsClear);
      DrawCornerOutline(d, nullptr);
    }
  } else {
    for (int r = 0; r + 1 < rows; r += sr) {
      if (Escape()) {
        if (status) h.ClearStatus();
        return 0;
      }
      if (status) h.Progress(float(r + 1) / float(rows - 1));
      for (int c = 0; c + 1 < cols; c += sc) ShadeCell(c, r);
    }
  }
  if (f & kGridShowAxis) {
    const Vector3D eye = d.GetEyePosition(0, 0, 0);
    int kind = 0;
    if (eye.x < 0 && eye.y < 0) kind = 1;
    else if (eye.y >= 0 && eye.x < 0) kind = 104;
    else if (eye.y < 0 && eye.x >= 0) kind = 100;
    if (kind) DrawUnitScaleLines(kind, 0);
  }
  if (status) h.ClearStatus();
  return 1;
}

// Fills one cell, or the block of cells up to the far column and row. Returns 0 when the cell is
// outside the grid, a corner has no data, or clipping drops it; one corner below the minimum is
// enough for that in the flat form.
int BaseGridClass::ShadeCell(int col, int row) {
  if (!canvas || !HasNodes() || col < 0 || row < 0 || col > header.cols - 2 || row > header.rows - 2) return 0;
  // The corners run around the cell; row by row order would give a crossed polygon.
  const int cc[4] = {col, FarCol(col), FarCol(col), col}, rr[4] = {row, row, FarRow(row), FarRow(row)};
  for (int k = 0; k < 4; ++k)
    if (!NodeHasData(nodes[size_t(NodeIndex(cc[k], rr[k]))].state)) return 0;
  const uint32_t f = header.displayFlags;
  if (f & kGridShowContours) {
    ShadeBandedCell(col, row);
    return 1;
  }
  const bool cached = !drawPoints_.empty();
  Vector3D p[4];
  QPoint pixels[4];
  float sum = 0.0f;
  for (int k = 0; k < 4; ++k) {
    const float v = ShownValue(nodes[size_t(NodeIndex(cc[k], rr[k]))]);
    if ((f & kGridClipToMinimum) && v < header.displayMin) return 0;
    sum += v;
    if (cached) p[k] = NodePoint(cc[k], rr[k], &pixels[k]);
    else GridToDisplayPoint(float(cc[k]), float(rr[k]), &p[k]);
  }
  canvas->SetBrush(Legend().GetValueColour(sum / 4.0f), bsSolid);
  if (cached) canvas->Canvas()->Polygon(pixels, 4);
  else FillPolygon3D(p, 4);
  return 1;
}

// Cuts the cell into one polygon per value band, from its lowest corner upwards, and colours each
// by the band's lower level. ShadeCell has already checked the indices and that all four corners
// have data.
void BaseGridClass::ShadeBandedCell(int col, int row) {
  const int cc[4] = {col, FarCol(col), FarCol(col), col}, rr[4] = {row, row, FarRow(row), FarRow(row)};
  const uint32_t f = header.displayFlags;
  const float dmin = header.displayMin, dmax = header.displayMax;
  LegendClass& lg = Legend();
  const bool cached = !drawPoints_.empty();
  float v[4];
  Vector3D p[4];
  QPoint pixels[4];
  int above = 0, lowest = 0, highest = 0;
  for (int k = 0; k < 4; ++k) {
    v[k] = ShownValue(nodes[size_t(NodeIndex(cc[k], rr[k]))]);
    if (cached) {
      p[k] = NodePoint(cc[k], rr[k], &pixels[k]);
    } else {
      GridToDisplayPoint(float(cc[k]), float(rr[k]), &p[k]);
      float s[2];
      canvas->ModelToScreen(s, p[k].x, p[k].y, p[k].z);
      pixels[k] = QPoint(int(s[0]), int(s[1]));
    }
    if (v[k] >= dmin) ++above;
    if (v[k] < v[lowest]) lowest = k;
    if (v[k] > v[highest]) highest = k;
  }
  if (above < 4) {
    if (f & kGridClipToMinimum) return;
    if (v[highest] < dmin) {
      canvas->SetBrush(lg.GetValueColour(dmin), bsSolid);
      FillPolygon3D(p, 4);
      return;
    }
  }
  const float s = std::fabs(header.contourStep);
  if (!(s > 1e-6f) || !(dmax >= dmin)) {
    // No usable bands: one flat cell.
    canvas->SetBrush(lg.GetValueColour((v[0] + v[1] + v[2] + v[3]) / 4.0f), bsSolid);
    FillPolygon3D(p, 4);
    return;
  }
  // top lies a tenth of a step past the level above the highest corner, first on the level at or
  // below the lowest. With minimum 0, step 10 and corners from 12 to 37, top is 41 and first is
  // 10, giving bands 10-20, 20-30 and 30-40.
  const float top = dmin + std::trunc((v[highest] - dmin) / s + 1.0f) * s + 0.1f * s;
  const float first = dmin + std::trunc((v[lowest] - dmin) / s) * s;
  float level = v[lowest] < dmin ? v[lowest] - 1.0f : first;
  const bool heightField = (f & kGridShow3D) && !offsetsOn;
  const std::vector<GridLine>& normal = Lines(NormalAxis());
  const float span = normal.empty() ? 0.0f : normal.back().position - normal.front().position;
  const float range = std::max(dmax - dmin, 1.0f);
  const bool outlined = canvas->Canvas()->pen.style != psClear;
  auto crossing = [&](int a, int b, float lv) {
    Vector3D q = Mix(p[a], p[b], EdgeFraction(lv, v[a], v[b]));
    // In the height picture a crossing is lifted by its level: 25 in a range of 0 to 100 over a
    // span of 50 stands 12.5 above planePosition.
    if (heightField) SetNormalCoordinate(&q, (lv - dmin) / range * span + planePosition);
    float s[2];
    canvas->ModelToScreen(s, q.x, q.y, q.z);
    return QPoint(int(s[0]), int(s[1]));
  };
  // Values far beyond the range would make endless bands: the bands beyond
  // either end of the legend all take its end colour, so each end's run is
  // filled as one band (a corner thousands of steps out is filled whole).
  const TColor bottomColour = lg.GetValueColour(dmin - 0.5f * s);
  const TColor topColour = lg.GetValueColour(std::max(v[highest], top));
  // The guard also ends the loop when the step is too small to change a large float level.
  for (int guard = 0; level < top && guard <= kMaxContours + 2; ++guard) {
    float H = std::max(level, first) + s;
    bool last = false;
    if (H > top) {
      if (v[highest] >= top) H = 1.1f * dmax > H ? 1.1f * dmax : v[highest] + s;
      else break;
    }
    // Corners from -25 up, with minimum 0 and step 10, start at level -26 with H at -10. If the
    // colours match, H moves to 0 and the next band starts exactly at the minimum.
    if (H < dmin && lg.GetValueColour(level) == bottomColour) {
      H = dmin;
    } else if (level >= dmax && H < v[highest] && lg.GetValueColour(level) == topColour) {
      H = std::max(v[highest], top) + s;
      last = true;
    }
    QPoint poly[12];
    int n = 0;
    // Walks the edges from the lowest corner, adding at most three points each, so 12 suffice.
    // Corners 0, 10, 20, 10 and the band 5 to 15 give a hexagon: two corners and four crossings. A
    // rising edge meets level before H, a falling one H before level; swapping them would make the
    // outline cross itself.
    for (int e = 0; e < 4 && n < 11; ++e) {
      const int a = (lowest + e) % 4, b = (lowest + e + 1) % 4;
      // A corner exactly on a limit belongs to both bands, while the crossings use strict tests,
      // so it isn't added a second time.
      if (v[a] >= level && v[a] <= H) poly[n++] = pixels[a];
      if (v[a] < v[b]) {
        if (level > v[a] && level < v[b] && n < 12) poly[n++] = crossing(a, b, level);
        if (H > v[a] && H < v[b] && n < 12) poly[n++] = crossing(a, b, H);
      } else if (v[a] > v[b]) {
        if (H < v[a] && H > v[b] && n < 12) poly[n++] = crossing(a, b, H);
        if (level < v[a] && level > v[b] && n < 12) poly[n++] = crossing(a, b, level);
      }
    }
    if (n >= 3 && (outlined || EnclosesArea(poly, n))) {
      canvas->SetBrush(lg.GetValueColour(level), bsSolid);
      canvas->Canvas()->Polygon(poly, n);
    }
    if (last) break;
    level = H == dmin ? dmin : std::max(level, first) + s;
    if (H >= v[highest] && H >= top) break;
  }
}

int BaseGridClass::DrawContours() {
  if (!canvas || !HasNodes()) return 0;
  const float step = header.contourStep;
  const float range = header.displayMax - header.displayMin;
  if (std::fabs(step) <= 1e-6f || range < step) return 0;
  if (range / step > float(kMaxContours) + 1e-3f) {
    RefuseTooManyContours();
    return 0;
  }
  refused_ = false;
  LegendClass& lg = Legend();
  // The small addend keeps the last level when rounding leaves the quotient just short: 9.99995
  // counts as 10.
  const int levels = int(std::floor(range / step + 1e-4f));
  for (int i = 0; i <= levels; ++i) {
    // Computed from the index, so rounding errors don't add up over many levels.
    const float level = header.displayMin + float(i) * step;
    canvas->SetPen(lg.GetValueColour(level), psSolid, 1);
    if (!DrawContourLevel(level)) return 0;
  }
  canvas->SetBackgroundMode(BK_TRANSPARENT);
  if (header.displayFlags & kGridShowLines) DrawGridLines();
  return 1;
}

// Marching squares for one level, a segment per crossed cell and two at a saddle. Returns 0 on
// Esc, which makes DrawContours stop as well.
int BaseGridClass::DrawContourLevel(float level) {
  if (!canvas || !HasNodes()) return 0;
  Draw3DClass& d = *canvas;
  const bool clip = header.displayFlags & kGridClipToMinimum;
  const int cols = header.cols;
  for (int r = 0; r + 1 < header.rows; ++r) {
    if (Escape()) return 0;
    for (int c = 0; c + 1 < cols; ++c) {
      const GridNode* n00 = &nodes[size_t(NodeIndex(c, r))];
      const GridNode* n10 = n00 + 1;
      const GridNode* n01 = n00 + cols;
      const GridNode* n11 = n01 + 1;
      const float a = ShownValue(*n00), b = ShownValue(*n10), e = ShownValue(*n01), g = ShownValue(*n11);
      if (clip && (a < header.displayMin || b < header.displayMin || e < header.displayMin || g < header.displayMin))
        continue;
      // One bit per corner above the level; a corner exactly on it counts as below. Values 5, 1,
      // 1, 1 at level 3 give code 1, a segment cutting off the first corner.
      const int code = (a - level > 0) + 2 * (b - level > 0) + 4 * (e - level > 0) + 8 * (g - level > 0);
      if (code == 0 || code == 15) continue;
      Vector3D p, q;
      if (ContourCellSegment(code, c, r, level, &p, &q)) d.DrawLine3D(p.x, p.y, p.z, q.x, q.y, q.z);
      // Codes 6 and 9 have two diagonal corners above. The first call joins the top and right
      // edges, this one the left and bottom.
      if ((code == 9 || code == 6) && ContourCellSegment(code == 9 ? 16 : 32, c, r, level, &p, &q))
        d.DrawLine3D(p.x, p.y, p.z, q.x, q.y, q.z);
    }
  }
  return 1;
}

// Finds the ends of one segment for a corner code, or for the extra codes 16 and 32 of a saddle's
// second half. Returns 0, leaving a and b unset, when a corner has no data or the code crosses
// nothing.
int BaseGridClass::ContourCellSegment(int code, int col, int row, float level, Vector3D* a, Vector3D* b) const {
  if (!InGrid(col, row) || !InGrid(col + 1, row + 1)) return 0;
  const int cc[4] = {col, col + 1, col, col + 1}, rr[4] = {row, row, row + 1, row + 1};
  float v[4];
  for (int k = 0; k < 4; ++k) {
    const GridNode& n = nodes[size_t(NodeIndex(cc[k], rr[k]))];
    if (!NodeHasData(n.state)) return 0;
    v[k] = ShownValue(n);
  }
  // Measured from the first corner: 6 and 2 at level 3 give 0.75.
  auto frac = [&](float x, float y) { return x == y ? 0.5f : (x - level) / (x - y); };
  // Edge points: T (row, col..col+1), B (row+1), L (col, row..row+1), R (col+1).
  auto T = [&](Vector3D* o) { GridToDisplayPointAtValue(float(col) + frac(v[0], v[1]), float(row), level, o); };
  auto B = [&](Vector3D* o) { GridToDisplayPointAtValue(float(col) + frac(v[2], v[3]), float(row + 1), level, o); };
  auto L = [&](Vector3D* o) { GridToDisplayPointAtValue(float(col), float(row) + frac(v[0], v[2]), level, o); };
  auto R = [&](Vector3D* o) { GridToDisplayPointAtValue(float(col + 1), float(row) + frac(v[1], v[3]), level, o); };
  // A code and its complement, such as 1 and 14, share a segment, since the line is the same
  // whichever side is higher.
  switch (code) {
    case 1: case 14: T(a), L(b); return 1;
    case 2: case 13: case 6: case 9: T(a), R(b); return 1;
    case 3: case 12: L(a), R(b); return 1;
    case 4: case 11: B(a), L(b); return 1;
    case 5: case 10: T(a), B(b); return 1;
    case 7: case 8: B(a), R(b); return 1;
    case 16: case 32: L(a), B(b); return 1;
    default: return 0;
  }
}
