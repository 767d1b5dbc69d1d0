/*
 * Keeps the nodes, grid lines and per-node offsets of an analysis grid consistent, turns grid
 * coordinates into model points and works out the display range. The header's plane axis decides
 * which two line arrays span the plane and which one places it, and nodes lie row by row, so
 * anything per node shares the index row * cols + col. Resize sets the shape on which the
 * accessors' bounds checks rely. Once values are stored, AutoRange derives the range, step and
 * label format and then the statistics, which the height display and legend depend on. Messages,
 * redraws and snapping go through the hooks, with a shared default when none are set.
 */
#include "analysis/grid/base_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "analysis/grid/legend.h"
#include "common/chunk_file.h"
#include "common/geometry.h"

BaseGridClass TheGrid;

namespace {

// A function-local static is built on first use, so a grid constructed during program start can
// call it whatever the order of global initialisation. All grids without hooks of their own share
// this one object.
GridHooks& DefaultHooks() {
  static GridHooks hooks;
  return hooks;
}

// The squares are summed in double, because a float component of 1e30 would already overflow when
// squared in float.
float VectorLength(const float v[3]) {
  return float(std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]));
}

}  // namespace

// Builds the settings a new grid starts with: 20 by 16 nodes in the XY plane. Only channel 0 gets
// a name, the placeholder shown until results arrive.
GridHeader DefaultGridHeader() {
  GridHeader h;
  // Zeroing first gives every field not set below a defined value and leaves the names of channels
  // 1 to 4 empty.
  std::memset(&h, 0, sizeof h);
  CopyTextField(h.title, sizeof h.title, "Analysis Grid");
  CopyTextField(h.channelName[0], 64, "[No Data Available]");
  CopyTextField(h.channelUnits[0], 16, " ");
  h.cols = 20;
  h.rows = 16;
  h.planeAxis = kPlaneXY;
  h.displayFlags = kDefaultGridFlags;
  // Channel 0 is a valid vector channel, so "none" has to be -1 and cannot be left to the zeroing
  // above.
  h.vectorChannel = -1;
  h.maxExtent[0] = 12000.0f;
  h.maxExtent[1] = 7500.0f;
  h.maxExtent[2] = 3600.0f;
  h.minExtent[0] = 4000.0f;
  h.minExtent[1] = 2500.0f;
  h.minExtent[2] = 0.0f;
  h.displayMax = 3000.0f;
  h.displayMin = 0.0f;
  h.contourStep = 300.0f;
  return h;
}

BaseGridClass::BaseGridClass() : header(DefaultGridHeader()) {}

GridHooks& BaseGridClass::Hooks() const { return hooks ? *hooks : DefaultHooks(); }
LegendClass& BaseGridClass::Legend() const { return legend ? *legend : TheModelLegend; }
// With noAbort set the hooks are not asked at all and the answer is 0.
int BaseGridClass::Escape() const { return noAbort ? 0 : Hooks().CheckEscape(); }

// The three axis functions together give a permutation of x, y and z: columns, rows, normal are x,
// y, z for XY, x, z, y for XZ and y, z, x for YZ. Any other plane value is treated as XY.
// GridPoint relies on the three being distinct.
int BaseGridClass::ColumnAxis() const { return header.planeAxis == kPlaneYZ ? 1 : 0; }
int BaseGridClass::RowAxis() const {
  return header.planeAxis == kPlaneYZ || header.planeAxis == kPlaneXZ ? 2 : 1;
}
int BaseGridClass::NormalAxis() const {
  return header.planeAxis == kPlaneYZ ? 0 : header.planeAxis == kPlaneXZ ? 1 : 2;
}
std::vector<GridLine>& BaseGridClass::Lines(int axis) { return axis == 0 ? linesX : axis == 1 ? linesY : linesZ; }
const std::vector<GridLine>& BaseGridClass::Lines(int axis) const {
  return axis == 0 ? linesX : axis == 1 ? linesY : linesZ;
}

// Spreads the lines so that the first lies on min and the last on max: 5 lines over 0 to 100 are
// 25 apart. The count of gaps is one less than that of lines, so a single line is handled apart to
// avoid dividing by zero and lies on min.
void BaseGridClass::MakeEvenLines(std::vector<GridLine>& lines, int count, float min, float max) {
  lines.assign(size_t(count), GridLine{});
  const float spacing = count > 1 ? (max - min) / float(count - 1) : max - min;
  for (int i = 0; i < count; ++i) lines[size_t(i)].position = min + float(i) * spacing;
}

// Returns 1 when done, 0 when CanResize refuses and -1 when the nodes cannot be had. A count below
// 1 keeps the present count of that axis. All values and node states are reset even if the counts
// are unchanged.
int BaseGridClass::Resize(int cx, int cy, int cz) {
  // The upper limit is what the 16-bit nx, ny and nz can hold.
  const int counts[3] = {cx < 1 ? nx : std::min(cx, 65535), cy < 1 ? ny : std::min(cy, 65535),
                         cz < 1 ? nz : std::min(cz, 65535)};
  const int axis = header.planeAxis;
  const int cols = axis == kPlaneYZ ? counts[1] : counts[0];
  const int rows = axis == kPlaneYZ || axis == kPlaneXZ ? counts[2] : counts[1];
  // The derived class is asked before anything is touched, so a refusal leaves the grid as it was.
  if (!CanResize(cols, rows)) return 0;
  const bool hadNodes = HasNodes();
  // The product needs 64 bits: 65535 by 65535 is 4294836225, beyond a 32-bit int.
  if (int64_t(cols) * rows > kMaxGridNodes) {
    Hooks().Message(OutOfMemoryText(hadNodes ? "Attempt to resize grid failed." : "Could not initialise analysis grid."),
                    GridHooks::kOk, GridHooks::kIconStop);
    return -1;
  }
  // The volume's cells lie on the same lines, so a new count on any axis, the normal included,
  // drops them.
  const bool changed = counts[0] != nx || counts[1] != ny || counts[2] != nz;
  if (changed) Free3DData();
  // Offsets are indexed like the nodes, so after a change of columns each would belong to another
  // node.
  offsets.clear();
  offsetsOn = 0;
  try {
    nodes.resize(size_t(cols) * size_t(rows), GridNode{});
  } catch (const std::bad_alloc&) {
    Hooks().Message(OutOfMemoryText(hadNodes ? "Attempt to resize grid failed." : "Could not initialise analysis grid."),
                    GridHooks::kOk, GridHooks::kIconStop);
    return -1;
  }
  header.cols = cols;
  header.rows = rows;
  // An override sees the new node array and the new cols and rows, but the lines, nx, ny, nz and
  // the cleared values only follow below.
  AfterResize();
  uint16_t* stored[3] = {&nx, &ny, &nz};
  for (int a = 0; a < 3; ++a) {
    std::vector<GridLine>& lines = Lines(a);
    // Lines whose count is unchanged are kept, so spacing edited by the user survives a resize
    // along another axis.
    if (lines.empty() || counts[a] != *stored[a] || int(lines.size()) != counts[a])
      MakeEvenLines(lines, counts[a], header.minExtent[a], header.maxExtent[a]);
    *stored[a] = uint16_t(counts[a]);
  }
  // Growing a vector initialises only the added nodes, so the ones carried over are cleared here.
  for (GridNode& n : nodes) {
    std::fill(std::begin(n.value), std::end(n.value), 0.0f);
    n.state = 0;
  }
  Hooks().InfoChanged();
  return 1;
}

// Moves each line to the same relative place in the new extents: a line at 6000 within 4000 to
// 12000 is a quarter along, so in 0 to 4000 it comes to 1000. Where the old extent has no width
// there is no such fraction, and the lines stay put.
int BaseGridClass::SetExtents(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
  const float newMin[3] = {minX, minY, minZ}, newMax[3] = {maxX, maxY, maxZ};
  for (int a = 0; a < 3; ++a) {
    const float oldMin = header.minExtent[a], oldMax = header.maxExtent[a];
    if (!Lines(a).empty() && oldMax > oldMin) {
      for (GridLine& l : Lines(a))
        l.position = newMin[a] + (newMax[a] - newMin[a]) * (l.position - oldMin) / (oldMax - oldMin);
    }
    header.minExtent[a] = newMin[a];
    header.maxExtent[a] = newMax[a];
  }
  return 1;
}

void BaseGridClass::SetTitle(const std::string& text) { CopyTextField(header.title, 64, text); }

// The vector channel is the one for which AutoRange takes the length of the node vectors instead
// of the stored values. A channel outside 0 to 4 is ignored.
void BaseGridClass::SetChannelName(int channel, const std::string& name, const std::string& units, int makeVector) {
  if (channel < 0 || channel > 4) return;
  if (makeVector) header.vectorChannel = channel;
  CopyTextField(header.channelName[channel], 64, name);
  CopyTextField(header.channelUnits[channel], 16, units);
}

void BaseGridClass::ResetTitles() {
  header.shownChannel = 0;
  SetTitle("Analysis Grid");
  CopyTextField(header.channelName[0], 64, "[No Data Available]");
  for (int c = 1; c < 5; ++c) std::memset(header.channelName[c], 0, 64);
  CopyTextField(header.channelUnits[0], 16, " ");
}

// Any channel outside 0 to 4, usually -1, means the shown one; ChannelUnits does the same.
std::string BaseGridClass::ChannelName(int channel) const {
  if (channel < 0 || channel > 4) channel = ShownChannel();
  return std::string(TextOfField(header.channelName[channel], 64));
}
std::string BaseGridClass::ChannelUnits(int channel) const {
  if (channel < 0 || channel > 4) channel = ShownChannel();
  return std::string(TextOfField(header.channelUnits[channel], 16));
}
std::string BaseGridClass::Title() const { return std::string(TextOfField(header.title, 64)); }

// For a single-bit mask the addition equals an OR, since the bit is known to be clear;
// ClearDisplayFlag subtracts under the opposite test. Both return the resulting flags.
uint32_t BaseGridClass::SetDisplayFlag(uint32_t mask) {
  if (!(header.displayFlags & mask)) header.displayFlags += mask;
  return header.displayFlags;
}

uint32_t BaseGridClass::ClearDisplayFlag(uint32_t mask) {
  if (header.displayFlags & mask) header.displayFlags -= mask;
  return header.displayFlags;
}

float BaseGridClass::ShownValue(const GridNode& n) const { return n.value[ShownChannel()]; }

// A negative channel means the shown one. Outside the grid, or above channel 4, the result is 0,
// which cannot be told from a stored zero.
float BaseGridClass::GetValue(int col, int row, int channel) const {
  if (!InGrid(col, row) || channel > 4) return 0.0f;
  if (channel < 0) channel = ShownChannel();
  return nodes[size_t(NodeIndex(col, row))].value[channel];
}

int BaseGridClass::SetValue(int col, int row, float value, int channel) {
  if (!InGrid(col, row) || channel > 4) return 0;
  if (channel < 0) channel = ShownChannel();
  nodes[size_t(NodeIndex(col, row))].value[channel] = value;
  return 1;
}

int BaseGridClass::GetNodeVector(int col, int row, float out[3]) const {
  if (!InGrid(col, row)) return 0;
  std::copy_n(nodes[size_t(NodeIndex(col, row))].vector, 3, out);
  return 1;
}

int BaseGridClass::SetNodeVector(int col, int row, float x, float y, float z) {
  if (!InGrid(col, row)) return 0;
  float* v = nodes[size_t(NodeIndex(col, row))].vector;
  v[0] = x;
  v[1] = y;
  v[2] = z;
  return 1;
}

int BaseGridClass::GetNodeValues(int col, int row, float out[5]) const {
  if (!InGrid(col, row)) return 0;
  std::copy_n(nodes[size_t(NodeIndex(col, row))].value, 5, out);
  return 1;
}

int BaseGridClass::SetNodeValues(int col, int row, const float in[5]) {
  if (!InGrid(col, row)) return 0;
  std::copy_n(in, 5, nodes[size_t(NodeIndex(col, row))].value);
  return 1;
}

int BaseGridClass::SetNodeFlag(int col, int row, int state) {
  if (!InGrid(col, row)) return 0;
  nodes[size_t(NodeIndex(col, row))].state = int8_t(state);
  return 1;
}

// A place outside the grid reads as excluded, so callers that look at neighbours need no bounds
// check of their own.
int BaseGridClass::GetNodeFlag(int col, int row) const {
  if (!InGrid(col, row)) return kNodeExcluded;
  return nodes[size_t(NodeIndex(col, row))].state;
}

// Clears the five channels but leaves node states and vectors alone. Contours and peaks are
// switched off only when no volume mode is active.
int BaseGridClass::ClearValues() {
  if (!HasNodes()) return 0;
  for (GridNode& n : nodes) std::fill(std::begin(n.value), std::end(n.value), 0.0f);
  if (volumeMode == kVolumeNone) ClearDisplayFlag(kGridShowContours), ClearDisplayFlag(kGridShowPeaks);
  resultsPresent = 0;
  return 1;
}

int BaseGridClass::Free(int with3D) {
  if (HasNodes()) {
    // The refusal comes before any change, so a result of 0 means the grid is untouched.
    if (!CanFree()) return 0;
    nodes.clear();
    // clear alone keeps the capacity; this asks for the memory to be given back.
    nodes.shrink_to_fit();
  }
  if (with3D) Free3DData();
  offsets.clear();
  header.shownInViews = 0;
  ResetTitles();
  return 1;
}

void BaseGridClass::SetNormalCoordinate(Vector3D* p, float value) const {
  switch (NormalAxis()) {
    case 0: p->x = value; break;
    case 1: p->y = value; break;
    default: p->z = value; break;
  }
}

namespace {

// Clamps the index and gives 0 for an empty array, so a point can be worked out even before the
// lines exist.
float LineAt(const std::vector<GridLine>& lines, int i) {
  if (lines.empty()) return 0.0f;
  return lines[size_t(std::clamp(i, 0, int(lines.size()) - 1))].position;
}

}  // namespace

// The shared body of the three position routines: heightMode 0 none, 1 the
// shown channel's height field, 2 the given value's height.
static void GridPoint(const BaseGridClass& g, float c, float r, int heightMode, float value, Vector3D* out) {
  const GridHeader& h = g.header;
  const int cols = std::max(h.cols, 1), rows = std::max(h.rows, 1);
  // On the last column or row the far neighbour is the node itself, so the interpolation adds
  // nothing and no index passes the end.
  int c0 = std::clamp(int(c), 0, cols - 1), r0 = std::clamp(int(r), 0, rows - 1);
  const int c1 = std::min(c0 + 1, cols - 1), r1 = std::min(r0 + 1, rows - 1);
  const float fc = c - float(c0), fr = r - float(r0);
  const std::vector<GridLine>& colLines = g.Lines(g.ColumnAxis());
  const std::vector<GridLine>& rowLines = g.Lines(g.RowAxis());
  // Grid coordinates are interpolated between lines of uneven spacing: column 2.25 with lines at
  // 100 and 140 gives 110.
  const float a = LineAt(colLines, c0) + fc * (LineAt(colLines, c1) - LineAt(colLines, c0));
  const float b = LineAt(rowLines, r0) + fr * (LineAt(rowLines, r1) - LineAt(rowLines, r0));
  float n = g.planePosition;
  const bool haveNodes = g.HasNodes();
  // Offsets win over the 3-D height, and only an array matching the grid's size is used. Between
  // nodes the offset runs along the cell's diagonal by the mean of both fractions: with corners 10
  // and 30, fc 0.5 and fr 0, it is 10 + 0.25 * 20 = 15.
  if (g.offsetsOn && g.offsets.size() == size_t(cols) * size_t(rows)) {
    const float o0 = g.offsets[size_t(r0 * cols + c0)], o1 = g.offsets[size_t(r1 * cols + c1)];
    n = g.planePosition + o0 + (fc + fr) / 2.0f * (o1 - o0);
  } else if (heightMode && (h.displayFlags & kGridShow3D) && haveNodes) {
    float height = value;
    if (heightMode == 1) {
      const int ch = h.shownChannel <= 4 ? h.shownChannel : 0;
      const float p = g.nodes[size_t(r0 * cols + c0)].value[ch], q = g.nodes[size_t(r1 * cols + c1)].value[ch];
      height = p + (fc + fr) / 2.0f * (q - p);
    }
    const std::vector<GridLine>& normal = g.Lines(g.NormalAxis());
    // The display range is stretched over the full depth of the normal lines: with a range of 0 to
    // 3000 and a span of 3600, a value of 1500 lies 1800 above the plane.
    const float span = normal.empty() ? 0.0f : normal.back().position - normal.front().position;
    float range = h.displayMax - h.displayMin;
    // Written as a negated comparison so that a NaN range is replaced as well.
    if (!(std::fabs(range) > 1e-12f)) range = 1.0f;  // a zero-width range gives no height
    n = g.planePosition + (height - h.displayMin) / range * span;
  }
  Vector3D p;
  const int ca = g.ColumnAxis(), ra = g.RowAxis();
  float* coords[3] = {&p.x, &p.y, &p.z};
  *coords[ca] = a;
  *coords[ra] = b;
  *coords[g.NormalAxis()] = n;
  *out = p;
}

// Mode 0 leaves out the 3-D height but still applies the offsets when they are on.
void BaseGridClass::GridToModelPoint(float col, float row, Vector3D* out) const { GridPoint(*this, col, row, 0, 0.0f, out); }
void BaseGridClass::GridToDisplayPoint(float col, float row, Vector3D* out) const {
  GridPoint(*this, col, row, 1, 0.0f, out);
}
void BaseGridClass::GridToDisplayPointAtValue(float col, float row, float value, Vector3D* out) const {
  GridPoint(*this, col, row, 2, value, out);
}

int BaseGridClass::GetDisplayNodePoint(int col, int row, Vector3D* out) const {
  if (!InGrid(col, row) || nodes[size_t(NodeIndex(col, row))].state <= kNodeExcluded) return 0;
  GridToDisplayPoint(float(col), float(row), out);
  return 1;
}

int BaseGridClass::GetNodePoint(int col, int row, Vector3D& out) const {
  if (!InGrid(col, row) || nodes[size_t(NodeIndex(col, row))].state <= kNodeExcluded) return 0;
  GridToModelPoint(float(col), float(row), &out);
  return 1;
}

void BaseGridClass::GetPlaneRange(float* min, float* max) const {
  const int a = NormalAxis();
  *min = header.minExtent[a];
  *max = header.maxExtent[a];
  // Widens the range so that any node can still reach the extents. With extents 0 to 3600 and
  // offsets 0 to 500 it becomes -500 to 3600: at -500 the highest node just touches 0.
  if (offsetsOn && !offsets.empty()) {
    const auto [lo, hi] = std::minmax_element(offsets.begin(), offsets.end());
    *min -= *hi;
    *max -= *lo;
  }
}

float BaseGridClass::ClampToExtents(float value) const {
  if (offsetsOn) return value;
  const int a = NormalAxis();
  // The bounds are sorted because std::clamp requires low not above high, and the extents may be
  // reversed.
  return std::clamp(value, std::min(header.minExtent[a], header.maxExtent[a]), std::max(header.minExtent[a], header.maxExtent[a]));
}

void BaseGridClass::SetPlanePosition(float value) {
  // In slice mode a plain position is ignored; SetPlaneToGridLine has no such test and still moves
  // the plane.
  if (volumeMode == kVolumeSlice) return;
  planePosition = ClampToExtents(value);
}

void BaseGridClass::SetPlaneToGridLine(int k) {
  const std::vector<GridLine>& lines = Lines(NormalAxis());
  if (k >= 0 && k < int(lines.size())) planePosition = lines[size_t(k)].position;
}

// Gives every node a zero offset, replacing earlier ones, but leaves offsetsOn to the caller.
// Returns -1 with an empty array when the memory cannot be had.
int BaseGridClass::AllocOffsets() {
  offsets.clear();
  const int64_t n = int64_t(std::max(header.cols, 0)) * std::max(header.rows, 0);
  if (n > kMaxGridNodes) {
    Hooks().Message(OutOfMemoryText("Could not initialise offset grid."), GridHooks::kOk, GridHooks::kIconStop);
    return -1;
  }
  try {
    offsets.assign(size_t(n), 0.0f);
  } catch (const std::bad_alloc&) {
    offsets.clear();
    Hooks().Message(OutOfMemoryText("Could not initialise offset grid."), GridHooks::kOk, GridHooks::kIconStop);
    return -1;
  }
  return 1;
}

int BaseGridClass::SetOffset(int col, int row, float value) {
  // The size check keeps the node index inside the offset array when none is allocated or it
  // belongs to another shape.
  if (!InGrid(col, row) || offsets.size() != nodes.size()) return 0;
  offsets[size_t(NodeIndex(col, row))] = value;
  return 1;
}

// Only the coordinate along the normal is stored, as it stands; GridPoint adds the plane position
// to it.
int BaseGridClass::SetOffsetFromPoint(int col, int row, float x, float y, float z) {
  const int a = NormalAxis();
  return SetOffset(col, row, a == 0 ? x : a == 1 ? y : z);
}

int BaseGridClass::FreeOffsets() {
  offsets.clear();
  offsetsOn = 0;
  return 1;
}

void BaseGridClass::NudgeSelectedOffsets(int direction) {
  // The size of direction is the axis counted from 1 and its sign the way to go: -3 on an XY grid
  // lowers the selected nodes by one snap step. Axes within the plane are ignored, as offsets act
  // only along the normal.
  if (direction == 0 || std::abs(direction) > 3 || std::abs(direction) - 1 != NormalAxis()) return;
  if (offsets.size() != nodes.size()) return;
  const float step = Hooks().SnapStep() * (direction < 0 ? -1.0f : 1.0f);
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].state == kNodeSelected || nodes[i].state == kNodeHiddenSelected) offsets[i] += step;
  Hooks().Status("Resize Grid", Hooks().CursorPositionText());
  Hooks().Redraw();
}

// Sets the display range, contour step and label format for the shown channel, either from the
// range stored for a locked scale or from the data. minSpan is the least width an automatic range
// may have.
void BaseGridClass::AutoRange(float minSpan) {
  if (!HasNodes()) return;
  LegendClass& legendRef = Legend();
  const int shown = ShownChannel();
  bool locked = false;
  if (legendRef.scaleLocked) {
    const GridRange& r = storedRange[shown];
    header.displayMin = r.min;
    header.displayMax = r.max;
    header.contourStep = r.step;
    // A stored range no wider than 0.1 does not count as locked, and the automatic range below
    // overwrites the fields just set.
    locked = r.max > r.min + 0.1f;
  }
  if (!locked) {
    float min = 0.0f, max = 0.0f;
    bool any = false;
    for (const GridNode& n : nodes) {
      if (!NodeHasData(n.state)) continue;
      const float v = shown == header.vectorChannel ? VectorLength(n.vector) : n.value[shown];
      // One infinite or NaN value would spoil the range for all nodes.
      if (!std::isfinite(v)) continue;
      if (!any) min = max = v, any = true;
      min = std::min(min, v);
      max = std::max(max, v);
    }
    // Flat data still get a usable width; with no data at all the range becomes 0 to minSpan.
    if (min + minSpan > max) max = min + minSpan;
    const float d = max - min;
    // The rounding unit grows with the width so that steps stay readable: a width of 50 uses units
    // of 2, a width of 200 units of 10.
    const float u = d >= 110.0f ? 10.0f : d >= 10.0f ? 2.0f : d >= 1.01f ? 0.5f : 0.05f;
    float step = RoundToStep(d * 0.1f, u);
    // The maximum is moved so that exactly ten steps fill the range: from 100 with step 20 it
    // becomes 300. A step that rounds to nothing would collapse the range, so the maximum then
    // stays and a small step is used.
    if (step >= 1e-6f) max = min + 10.0f * step;
    else step = 0.01f;
    header.displayMax = max;
    header.displayMin = min;
    header.contourStep = step;
  }
  const float step = header.contourStep;
  // Labels get only the decimals the step needs: 300 prints none, 2.5 one and 0.5 two.
  const bool fractional = std::fabs(step - std::round(step)) > 1e-6f;
  std::strcpy(valueFormat, !fractional ? "%0.0f" : step > 1.0f ? "%0.1f" : "%0.2f");
  legendRef.Invalidate();
  // Must follow the new range, because the fraction above the minimum is counted against
  // displayMin.
  UpdateStatistics(shown);
}

// Averages the nodes that hold data and finds the share at or above displayMin: values 10, 20 and
// 30 with a minimum of 15 give 20 and two thirds. With no data both are 0.
float BaseGridClass::UpdateStatistics(int channel) {
  if (channel < 0 || channel > 4) channel = ShownChannel();
  int count = 0, above = 0;
  double sum = 0.0;
  for (const GridNode& n : nodes) {
    if (!NodeHasData(n.state)) continue;
    ++count;
    sum += n.value[channel];
    if (n.value[channel] >= header.displayMin) ++above;
  }
  visibleNodes = count;
  average = count ? float(sum / count) : 0.0f;
  fractionAboveMin = count ? float(above) / float(count) : 0.0f;
  return average;
}

// Saves the range that AutoRange brings back for this channel while the legend's scale is locked.
void BaseGridClass::StoreChannelRange() {
  if (header.shownChannel > 4) return;
  storedRange[header.shownChannel] = {header.displayMin, header.displayMax, header.contourStep};
}

// Only asks and changes nothing; the caller acts on the answer. Reasons 292 and 293 offer OK and
// Cancel, the others Yes, No and Cancel, so the answer must be read according to the reason
// passed.
int ConfirmGridChange(BaseGridClass& grid, int reason) {
  // The grid's own Hooks() is protected, so this free function chooses for itself, with a default
  // object that lives only for the call.
  GridHooks fallback;
  GridHooks& hooks = grid.hooks ? *grid.hooks : fallback;
  switch (reason) {
    case 1:
      return hooks.Message(
          "Changing the grid extents will invalidate your 3D results.  However, you can still form-fit using the "
          "existing grid.\n\nWould you like to fit the extents as well ?",
          GridHooks::kYesNoCancel, GridHooks::kIconQuestion);
    case 292:
      return hooks.Message(
          "WARNING: Grid sizes do not match. This is likely to generate invalid data but the grids still fit.\n\n"
          "Import new data anyway ?",
          GridHooks::kOkCancel, GridHooks::kIconWarning);
    case 293:
      return hooks.Message(
          "Adjusting the analysis grid will invalidate the currently displayed results.\n\nAdjust the grid anyway ?",
          GridHooks::kOkCancel, GridHooks::kIconWarning);
    default:
      return hooks.Message(
          "Changing the grid will likely invalidate your current analysis results.  You should really reset grid "
          "values.\n\nWould you like to reset the grid ?",
          GridHooks::kYesNoCancel, GridHooks::kIconQuestion);
  }
}
