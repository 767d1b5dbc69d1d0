// The 3-D data volume of the grid: one cell per crossing of the X, Y and Z
// grid lines (z fastest, then y, then x), the cuts that fill the 2-D grid
// from it, storing a 2-D result as a slice, trilinear sampling and the
// plane animation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>

#include "analysis/grid/base_grid.h"

namespace {

// The interval of the lines around a coordinate: false when outside.
// Inlined into the samplers, which call it three times a sample.
[[gnu::always_inline]] inline bool LineInterval(const GridLine* lines, int n, float x, int& lo, int& hi, float& t) {
  if (n == 0 || !(x >= lines[0].position) || !(x <= lines[n - 1].position)) return false;
  if (n == 1) {
    lo = hi = 0;
    t = 0.0f;
    return true;
  }
  // The first line from 1 on at or above x: guessed as if the lines were
  // even, then walked to (no step when they are, one or two when they
  // nearly are). The guess only starts the walk, so its rounding is free.
  const float first = lines[0].position, span = lines[n - 1].position - first;
  int h = span > 0.0f ? int((x - first) * (float(n - 1) / span)) + 1 : 1;
  h = h < 1 ? 1 : h > n - 1 ? n - 1 : h;
  while (h < n - 1 && lines[h].position < x) ++h;
  while (h > 1 && lines[h - 1].position >= x) --h;
  hi = h;
  lo = h - 1;
  const float gap = lines[hi].position - lines[lo].position;
  t = gap != 0.0f ? (x - lines[lo].position) / gap : 0.0f;
  return true;
}

[[gnu::always_inline]] inline bool LineInterval(const std::vector<GridLine>& lines, float x, int& lo, int& hi, float& t) {
  return LineInterval(lines.data(), int(lines.size()), x, lo, hi, t);
}

float Length(const float v[3]) {
  return float(std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]));
}


}  // namespace

int BaseGridClass::Init3DData(int cx, int cy, int cz) {
  if (cx <= 0 || cy <= 0 || cz <= 0) {
    Hooks().Message("Invalid 3D grid size.", GridHooks::kOk, GridHooks::kIconStop);
    return 0;
  }
  if (!HasNodes() || cx != nx || cy != ny || cz != nz) {
    const int r = Resize(cx, cy, cz);
    if (r != 1) return r;
  }
  const int64_t n = int64_t(nx) * ny * nz;
  if (n > kMaxVolumeCells) {
    Hooks().Message(OutOfMemoryText("Could not initialise 3D data grid."), GridHooks::kOk, GridHooks::kIconStop);
    return -1;
  }
  if (cells.size() != size_t(n)) {
    try {
      cells.clear();
      cells.resize(size_t(n));  // unset: zeroed below
    } catch (const std::bad_alloc&) {
      Hooks().Message(OutOfMemoryText("Could not initialise 3D data grid."), GridHooks::kOk, GridHooks::kIconStop);
      return -1;
    }
    // Zeroed a block at a time (a large volume takes seconds), Esc heard
    // between blocks: then no volume is set up.
    constexpr size_t kBlock = size_t(1) << 22;
    for (size_t at = 0; at < cells.size(); at += kBlock) {
      if (at > 0 && Hooks().CheckEscape()) {
        Free3DData();
        return 0;
      }
      std::fill(cells.begin() + std::ptrdiff_t(at), cells.begin() + std::ptrdiff_t(std::min(at + kBlock, cells.size())),
                GridCell3D{});
    }
  }
  cellCount = int32_t(n);
  currentSlice = -1;
  return 1;
}

int BaseGridClass::Free3DData() {
  cells.clear();
  cells.shrink_to_fit();
  volumeMode = kVolumeNone;
  cellCount = 0;
  return 1;
}

int BaseGridClass::Cell3DIndex(int ix, int iy, int iz) const {
  ix = std::clamp(ix, 0, std::max(int(nx) - 1, 0));
  iy = std::clamp(iy, 0, std::max(int(ny) - 1, 0));
  iz = std::clamp(iz, 0, std::max(int(nz) - 1, 0));
  return int(nz) * (iy + ix * int(ny)) + iz;
}

int BaseGridClass::FindCell3D(float x, float y, float z, int* ix, int* iy, int* iz) const {
  const float p[3] = {x, y, z};
  int* out[3] = {ix, iy, iz};
  for (int a = 0; a < 3; ++a) {
    int lo = 0, hi = 0;
    float t = 0.0f;
    if (!LineInterval(Lines(a), p[a], lo, hi, t)) return 0;
    *out[a] = lo;
  }
  return 1;
}

void BaseGridClass::Cell3DToModel(float fx, float fy, float fz, Vector3D* out) const {
  const float f[3] = {fx, fy, fz};
  float r[3] = {0, 0, 0};
  for (int a = 0; a < 3; ++a) {
    const std::vector<GridLine>& lines = Lines(a);
    if (lines.empty()) continue;
    const int n = int(lines.size());
    const int i = std::clamp(int(f[a]), 0, n - 1), j = std::min(i + 1, n - 1);
    r[a] = lines[size_t(i)].position + (f[a] - float(int(f[a]))) * (lines[size_t(j)].position - lines[size_t(i)].position);
  }
  *out = Vector3D(r[0], r[1], r[2]);
}

int BaseGridClass::Sample3D(float x, float y, float z, float* out, int channel) const {
  *out = 0.0f;
  const size_t sy = nz, sx = size_t(ny) * nz;
  if (cells.empty() || cells.size() != sx * nx || linesX.size() != nx || linesY.size() != ny || linesZ.size() != nz)
    return 0;
  if (channel < 0 || channel > 2) channel = std::min<int>(header.shownChannel, 4);
  int lx, hx, ly, hy, lz, hz;
  float tx, ty, tz;
  if (!LineInterval(linesX.data(), int(linesX.size()), x, lx, hx, tx) ||
      !LineInterval(linesY.data(), int(linesY.size()), y, ly, hy, ty) ||
      !LineInterval(linesZ.data(), int(linesZ.size()), z, lz, hz, tz))
    return 0;
  // The eight corners by their strides; every index is inside its axis.
  constexpr size_t kFloats = sizeof(GridCell3D) / sizeof(float);
  const float* base = reinterpret_cast<const float*>(cells.data()) + channel;
  const float* x0 = base + size_t(lx) * sx * kFloats;
  const float* x1 = base + size_t(hx) * sx * kFloats;
  const size_t y0 = size_t(ly) * sy * kFloats, y1 = size_t(hy) * sy * kFloats;
  const size_t z0 = size_t(lz) * kFloats, z1 = size_t(hz) * kFloats;
  const float c00 = x0[y0 + z0] + tx * (x1[y0 + z0] - x0[y0 + z0]);
  const float c10 = x0[y1 + z0] + tx * (x1[y1 + z0] - x0[y1 + z0]);
  const float c01 = x0[y0 + z1] + tx * (x1[y0 + z1] - x0[y0 + z1]);
  const float c11 = x0[y1 + z1] + tx * (x1[y1 + z1] - x0[y1 + z1]);
  const float c0 = c00 + ty * (c10 - c00), c1 = c01 + ty * (c11 - c01);
  *out = c0 + tz * (c1 - c0);
  return 1;
}

void BaseGridClass::NodeFromCells(GridNode& node, const GridCell3D& a, const GridCell3D& b, float t) const {
  for (int c = 0; c < 3; ++c) node.value[c] = a.value[c] + (b.value[c] - a.value[c]) * t;
  for (int k = 0; k < 3; ++k) node.vector[k] = a.vector[k] + (b.vector[k] - a.vector[k]) * t;
  node.value[3] = node.value[4] = Length(node.vector);
}

void BaseGridClass::SetCellFromNode(GridCell3D& cell, const GridNode& node) const {
  std::copy_n(node.value, 3, cell.value);
  std::copy_n(node.vector, 3, cell.vector);
}

namespace {

// Repairs empty extents and an empty display range before a volume pass.
void RepairRanges(GridHeader& h) {
  for (int a = 0; a < 3; ++a)
    if (!(h.maxExtent[a] > h.minExtent[a])) h.maxExtent[a] = h.minExtent[a] + 1.0f;
  if (!(h.displayMax > h.displayMin)) h.displayMax = h.displayMin + 1.0f;
}

}  // namespace

int BaseGridClass::Update3DSlice(int withStatus, int redraw) {
  if (cells.empty() || cellCount == 0 || volumeMode == kVolumeNone || nx == 0 || ny == 0 || nz == 0 || !HasNodes()) {
    if (redraw) Hooks().Redraw();
    return Hooks().CheckEscape() ? 0 : 1;
  }
  GridHooks& h = Hooks();
  if (withStatus) h.Status("Updating Grid Data", "Press ESC to cancel...");
  RepairRanges(header);
  const int ca = ColumnAxis(), ra = RowAxis(), na = NormalAxis();
  const std::vector<GridLine>& normal = Lines(na);
  const int count = int(normal.size());
  auto cellAt = [&](int col, int row, int k) -> const GridCell3D& {
    int idx[3];
    idx[ca] = col;
    idx[ra] = row;
    idx[na] = k;
    return cells[size_t(Cell3DIndex(idx[0], idx[1], idx[2]))];
  };
  const int cols = header.cols, rows = header.rows;
  if (offsetsOn && offsets.size() == nodes.size()) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        GridNode& node = nodes[size_t(NodeIndex(c, r))];
        int lo = 0, hi = 0;
        float t = 0.0f;
        if (!LineInterval(normal, offsets[size_t(NodeIndex(c, r))] + planePosition, lo, hi, t)) {
          std::fill(std::begin(node.value), std::end(node.value), 0.0f);
          std::fill(std::begin(node.vector), std::end(node.vector), 0.0f);
          continue;
        }
        NodeFromCells(node, cellAt(c, r, lo), cellAt(c, r, hi), t);
      }
    }
  } else if (volumeMode == kVolumeSlice) {
    if (currentSlice < 0) currentSlice = count - 1;
    if (currentSlice >= count) currentSlice = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const GridCell3D& cell = cellAt(c, r, currentSlice);
        NodeFromCells(nodes[size_t(NodeIndex(c, r))], cell, cell, 0.0f);
      }
  } else {
    int k = 0;
    for (int i = 0; i < count; ++i)
      if (normal[size_t(i)].position <= planePosition) k = i;
    float t = 0.0f;
    if (count >= 2) {
      k = std::min(k, count - 2);
      const float span = normal[size_t(k + 1)].position - normal[size_t(k)].position;
      t = span != 0.0f ? (planePosition - normal[size_t(k)].position) / span : 0.0f;
    }
    const int k1 = std::min(k + 1, count - 1);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) NodeFromCells(nodes[size_t(NodeIndex(c, r))], cellAt(c, r, k), cellAt(c, r, k1), t);
  }
  if (withStatus) AutoRange(1.0f);
  int ok = 1;
  if (redraw) {
    h.Redraw();
    if (Escape()) ok = 0;
  }
  if (withStatus) h.ClearStatus();
  return ok;
}

int BaseGridClass::StoreSliceIn3D(int slice, int sliceMode) {
  if (nx == 0 || ny == 0 || nz == 0) return 0;
  if (cells.empty() && Init3DData(nx, ny, nz) <= 0) {
    Hooks().Status("Error creating 3D grid.", "");
    return 0;
  }
  RepairRanges(header);
  const int ca = ColumnAxis(), ra = RowAxis(), na = NormalAxis();
  bool written = false;
  if (slice >= 0 && slice < LineCount(na) && HasNodes()) {
    for (int r = 0; r < header.rows; ++r) {
      if (Escape()) return 0;
      for (int c = 0; c < header.cols; ++c) {
        int idx[3];
        idx[ca] = c;
        idx[ra] = r;
        idx[na] = slice;
        SetCellFromNode(cells[size_t(Cell3DIndex(idx[0], idx[1], idx[2]))], nodes[size_t(NodeIndex(c, r))]);
        written = true;
      }
    }
  }
  if (written) currentSlice = slice;
  volumeMode = sliceMode ? kVolumeSlice : kVolumePresent;
  if (cellCount == 0) cellCount = int32_t(cells.size());
  return 1;
}

int BaseGridClass::AnimateSlices(float start, int saveFrames, int redraw, int direction) {
  GridHooks& h = Hooks();
  float step = h.SnapStep();
  if (direction > 0) step = -step;
  std::string base;
  framesSaved = 0;
  firstFrame.clear();
  if (saveFrames != 0 && !h.ChooseFramesName(base)) return 0;
  if (!header.shownInViews) return 1;
  const int na = NormalAxis();
  float lo = header.minExtent[na], hi = header.maxExtent[na];
  if (volumeMode == kVolumeSlice) {
    lo = 0.0f;
    hi = float(LineCount(na));
    // A frame series ends with the last line (a step to the count would
    // show line 0 again as its last frame).
    if (saveFrames) hi -= 1.0f;
    step = 1.0f;
  } else if (offsetsOn && !offsets.empty()) {
    GetPlaneRange(&lo, &hi);
  }
  if (!(std::fabs(step) > 0.0f)) return 1;
  float position = start;
  if (volumeMode == kVolumeSlice) {
    // The start is a plane position (a length along the normal axis, as
    // the plane position box holds), the steps are grid-line indices: a
    // frame series saves every line from the first; a plain animation goes
    // on from the line at or below the start.
    if (saveFrames) {
      position = -1.0f;
    } else {
      const std::vector<GridLine>& lines = Lines(na);
      int k = 0;
      for (int i = 0; i < int(lines.size()); ++i)
        if (lines[size_t(i)].position <= start) k = i;
      position = float(k);
    }
  }
  int frame = 0;
  // A frame series makes one pass; a plain animation runs until Esc.
  for (int guard = 0; guard < 1000000; ++guard) {
    const float previous = position;
    position += step;
    bool last = false;
    if (position > hi) {
      if (saveFrames) last = true;
      else if (direction < 0) step = -step, position = previous;
      else position = lo;
    } else if (position < lo) {
      if (saveFrames) last = true;
      else if (direction < 0) step = -step, position = previous;
      else position = hi;
    }
    // The step that ends a frame series shows the last line, as the plane
    // shows the top of the extents.
    // A slice is drawn at its own grid line, where it was calculated.
    if (volumeMode == kVolumeSlice) {
      const int count = LineCount(na);
      currentSlice = int(last ? hi : position);
      if (currentSlice >= count) currentSlice = 0;  // as the slice shown wraps
      if (currentSlice < 0) currentSlice = count - 1;
      SetPlaneToGridLine(currentSlice);
    } else {
      SetPlanePosition(position);
    }
    if (!Update3DSlice(0, redraw)) break;
    if (saveFrames && !last) {
      char name[32];
      std::snprintf(name, sizeof name, "_%03d.bmp", frame++);
      // A frame that cannot be written has been reported by the save: the
      // series ends there rather than repeat that message for every frame.
      if (h.SaveFrame(base + name) <= 0) break;
      if (framesSaved++ == 0) firstFrame = base + name;
    }
    if (last || h.CheckEscape() || !header.shownInViews) break;
  }
  return 1;
}

std::string BaseGridClass::FramesSavedText() const {
  if (framesSaved <= 0 || firstFrame.empty()) return {};
  const std::string first = std::filesystem::path(firstFrame).filename().string();
  if (framesSaved == 1) return "1 frame saved as a bitmap: " + first + ".";
  // The frames are numbered from the first one's "_000".
  std::string last = first;
  const size_t digits = last.rfind('_');
  if (digits != std::string::npos) {
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", int(framesSaved) - 1);
    last.replace(digits, 4, number);
  }
  return std::to_string(framesSaved) + " frames saved as bitmaps: " + first + " to " + last + ".";
}
