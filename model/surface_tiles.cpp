#include "model/surface_tiles.h"
#include "model/model_interface.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "model/node_table_plan.h"
#include "model/operation_snapshot.h"
#include "model/plane_trim.h"

namespace {

constexpr int32_t kTileFlags = kObjLinkedChild | kObjClosed | kObjSurface;  // 0x80C
constexpr int32_t kSensorFlags = kObjLinkedChild | kObjPoint;              // 0x801
constexpr double kCeilingAltitude = -1.3089969389957472;                 // -75 degrees
// A grid of more cells than this is refused: sizes of 1 mm over a large
// surface would otherwise run for hours.
constexpr double kMostCells = 4.0e6;
// Results of one surface beyond 0 and 1.
constexpr int kStoppedByEscape = -2;

// Whether a closed outline turns both ways at its corners. The area's
// concave mark only sees a fan triangle that turns back from node 0, which
// misses an L started at a corner that sees the whole L; the trim, exact
// only for a convex outline, must not pass such an outline unasked.
bool TurnsBothWays(const Model3DClass& m, const ObjectData& o) {
  if (!(o.flags & kObjClosed) || o.NodeCount() < 4) return false;
  const Vector3D normal = o.plane.Normal();
  const int n = o.NodeCount();
  bool left = false, right = false;
  for (int k = 0; k < n; ++k) {
    const Vector3D a = m.nodes[o.firstNode + (k + n - 1) % n].position;
    const Vector3D b = m.nodes[o.firstNode + k].position;
    const Vector3D c = m.nodes[o.firstNode + (k + 1) % n].position;
    const Vector3D u = b - a, v = c - b;
    const float turn = Dot(Cross(u, v), normal);
    // Straight runs and folds back along an edge (within a tenth of a
    // degree) count as neither.
    const float scale = std::sqrt(Dot(u, u) * Dot(v, v)) * std::sqrt(Dot(normal, normal));
    if (std::fabs(turn) <= 0.002f * scale) continue;
    (turn > 0.0f ? left : right) = true;
  }
  return left && right;
}

bool IsOpeningOf(const ObjectData& r, int parent) {
  return (r.flags & kObjLinkedChild) && r.link == parent && (r.flags & (kObjHeldInPlane | kObjHeldInside)) &&
         (r.flags & kObjSurface);
}

// One surface's grid: in-plane axes u and v and the projection axis by the
// plane's dominant-axis code, sizes at least 1, the start corner.
struct SurfaceGrid {
  int u = 0, v = 1, w = 2;
  float size[3];
  float min[3], max[3];
  int rows = 1, cols = 1;
  Vector3D offset;
  std::vector<int> openings;
};

float& Axis(Vector3D& p, int a) { return a == 0 ? p.x : (a == 1 ? p.y : p.z); }

bool PlanGrid(Model3DClass& m, int s, const TileLayout& layout, SurfaceGrid& g) {
  const ObjectData& o = m.objects[s];
  if (o.plane.axis == 1) g.u = 1, g.v = 2, g.w = 0;
  else if (o.plane.axis == 2) g.u = 0, g.v = 2, g.w = 1;
  for (int a = 0; a < 3; ++a) g.size[a] = std::isfinite(layout.size[a]) && layout.size[a] >= 1.0f ? layout.size[a] : 1.0f;
  m.GetObjectExtents(s, g.min, g.max, 0);
  Vector3D tip;
  g.offset = {0.0f, 0.0f, 0.0f};
  if (m.GetObjectNormalPoint(s, tip, 1000.0f)) {
    Vector3D n = tip - o.center;
    if (NormaliseVector(n)) {
      float offset = std::isfinite(layout.offset) ? layout.offset : 0.0f;
      if (m.GetObjectOrientation(s, 1) < kCeilingAltitude) offset = -offset;
      g.offset = n * offset;
    }
  }
  if (layout.flags & kTileAlignToGrid)
    for (int a = 0; a < 3; ++a) g.min[a] = RoundToStep(g.min[a], g.size[a]) - g.size[a];
  const double rows = std::fabs(std::trunc((double(g.max[g.u]) - g.min[g.u]) / g.size[g.u]));
  const double cols = std::fabs(std::trunc((double(g.max[g.v]) - g.min[g.v]) / g.size[g.v]));
  if (!std::isfinite(rows) || !std::isfinite(cols) || (rows + 1) * (cols + 1) > kMostCells) {
    m.ShowMessage("The surface " + std::to_string(s) +
                      " would need more than 4 million tiles or points at this size.\nPlease choose a larger size.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return false;
  }
  g.rows = std::max(1, int(rows));
  g.cols = std::max(1, int(cols));
  for (int k = 0; k < m.objects.Count(); ++k)
    if (IsOpeningOf(m.objects[k], s)) g.openings.push_back(k);
  return true;
}

// Inside the surface with its openings counted as outside (the openings
// found once, not by a walk over every object per point).
// A point on the outline (its corners too) counts as inside.
bool Inside(const Model3DClass& m, int s, const SurfaceGrid& g, const Vector3D& p) {
  if (!m.IsPointInObject(s, p, 0) && !m.IsPointNearObjectEdge(s, p, 0.1f)) return false;
  for (int k : g.openings)
    if (m.IsPointInObject(k, p, 1)) return false;
  return true;
}

Vector3D Project(const Model3DClass& m, int s, const SurfaceGrid& g, Vector3D corner) {
  Vector3D far = corner;
  Axis(far, g.w) += 1000.0f;
  return m.IntersectObjectPlane(s, corner, far);
}

// The child's finishing steps: selected, in the surface's group.
void FinishChild(Model3DClass& m, int child, int& head) {
  if (head < 0) head = child;
  m.objects[child].group = head;
  m.objects[child].state = kSelected;
  m.UpdateObjectGeometry(child);
}

int TileSurface(Model3DClass& m, int s, const TileLayout& layout, int viewKind) {
  if ((m.objects[s].flags & (kObjSurface | kObjClosed)) != (kObjSurface | kObjClosed)) return 1;
  m.ShowStatus(("Tiling Object " + std::to_string(s)).c_str(), nullptr);
  m.StepProgress(-2);
  for (int i = 0; i < m.objects.Count(); ++i) m.objects[i].state = kNotSelected;
  SurfaceGrid g;
  if (!PlanGrid(m, s, layout, g)) return 1;
  const int32_t material = m.objects[s].material;
  int head = -1;
  Vector3D start;
  start.x = g.min[0], start.y = g.min[1], start.z = g.min[2];
  // The tiles are found first and made afterwards, so that the tables grow
  // once to the capacity that adding them one at a time gives.
  std::vector<std::array<Vector3D, 4>> tiles;
  for (int r = 0; r <= g.rows; ++r) {
    if (g.rows > 10) m.SetProgress(float(r) / float(g.rows));
    if (OperationEscaped(m)) return kStoppedByEscape;
    for (int c = 0; c <= g.cols; ++c) {
      Vector3D base = start;
      Axis(base, g.u) += float(r) * g.size[g.u];
      Axis(base, g.v) += float(c) * g.size[g.v];
      Vector3D corners[4] = {base, base, base, base};
      Axis(corners[1], g.u) += g.size[g.u];
      Axis(corners[2], g.u) += g.size[g.u];
      Axis(corners[2], g.v) += g.size[g.v];
      Axis(corners[3], g.v) += g.size[g.v];
      int inside = 0;
      for (Vector3D& p : corners) {
        p = Project(m, s, g, p);
        inside += Inside(m, s, g, p);
      }
      if (inside == 0 || ((layout.flags & kTileFullyInside) && inside < 4)) continue;
      tiles.push_back({corners[0], corners[1], corners[2], corners[3]});
    }
  }
  m.ReserveForAdding(int(tiles.size()), 4 * int(tiles.size()));
  for (const auto& corners : tiles) {
    m.currentObject = s;
    m.objects[s].state = kNotSelected;
    const int tile = m.AddObject(kPanel, kTileFlags);
    if (tile < 0) continue;  // skipped; the message was shown
    for (int k = 0; k < 4; ++k) {
      const Vector3D p = corners[size_t(k)] + g.offset;
      m.AddObjectNode(tile, k, p.x, p.y, p.z);
    }
    m.SetObjectMaterial(tile, material, 1);
    FinishChild(m, tile, head);
  }
  m.ShowStatus(nullptr, "");
  if (layout.flags & kTileTrim) {
    const int trimmed = TrimToOutline(m, s, viewKind);
    if (trimmed == kStoppedByEscape) return kStoppedByEscape;
    if (trimmed < 0) return 0;
  }
  return 1;
}

int GridSurface(Model3DClass& m, int s, const TileLayout& layout, int& made) {
  if ((m.objects[s].flags & (kObjSurface | kObjClosed)) != (kObjSurface | kObjClosed)) return 1;
  m.ShowStatus(("Griding Object " + std::to_string(s)).c_str(), nullptr);
  m.StepProgress(-2);
  SurfaceGrid g;
  if (!PlanGrid(m, s, layout, g)) return 1;
  int head = -1;
  for (int r = 0; r <= g.rows; ++r) {
    if (g.rows > 10) m.SetProgress(float(r) / float(g.rows));
    if (OperationEscaped(m)) return kStoppedByEscape;
    for (int c = 0; c <= g.cols; ++c) {
      Vector3D p;
      p.x = g.min[0], p.y = g.min[1], p.z = g.min[2];
      Axis(p, g.u) += float(r + 1) * g.size[g.u];
      Axis(p, g.v) += float(c) * g.size[g.v];
      p = Project(m, s, g, p);
      if (!Inside(m, s, g, p)) continue;
      m.currentObject = s;
      m.objects[s].state = kNotSelected;
      m.drawType = kPointType;
      const int point = m.AddObject(kPointType, kSensorFlags);
      if (point < 0) continue;
      const Vector3D at = p + g.offset;
      m.AddObjectNode(point, 0, at.x, at.y, at.z);
      FinishChild(m, point, head);
      ++made;
    }
  }
  m.ShowStatus(nullptr, "");
  return 1;
}

// Runs one surface, or every selected one, as one undo step; Esc puts the
// model back.
template <class Work>
int OverSelection(Model3DClass& m, int object, int undoStep, Work work) {
  const int n = m.objects.Count();
  m.StoreUndo(undoStep, 0);
  const ModelTablesSnapshot before(m);
  std::vector<char> chosen(size_t(n), 0);
  if (m.IsValidObject(object)) chosen[size_t(object)] = 1;
  else
    for (int i = 0; i < n; ++i) chosen[size_t(i)] = m.objects[i].state == kSelected;
  for (int i = 0; i < n; ++i) m.objects[i].state = kNotSelected;
  int result = 1;
  for (int i = 0; i < n && result == 1; ++i)
    if (chosen[size_t(i)]) result = work(i);
  if (result == kStoppedByEscape) {
    before.Restore(m);
    m.StepProgress(0);
    m.ShowStatus(nullptr, "");
    return 0;
  }
  // What was made ends selected.
  for (int i = 0; i < m.objects.Count(); ++i) m.objects[i].state = i >= n ? kSelected : kNotSelected;
  RecountSelectedObjects(m);
  m.StepProgress(0);
  m.UpdateInterface(kEventSelectionChanged);
  if (m.View()) m.View()->Redraw(1);
  return result;
}

}  // namespace

int CreateRectangularTiles(Model3DClass& m, int object, const TileLayout& layout, int viewKind) {
  return OverSelection(m, object, kUndoRectangularTiles, [&](int s) { return TileSurface(m, s, layout, viewKind); });
}

int CreateSensorPoints(Model3DClass& m, int object, const TileLayout& layout) {
  int made = 0;
  return OverSelection(m, object, kUndoSensorPoints, [&](int s) { return GridSurface(m, s, layout, made); });
}

int TrimToOutline(Model3DClass& m, int outline, int viewKind) {
  if (!m.IsValidObject(outline) || m.objects[outline].NodeCount() < 2) return 0;
  if ((m.objects[outline].flags & kObjConcave) || TurnsBothWays(m, m.objects[outline])) {
    const int answer = m.ShowMessage(
        "WARNING: Object appears to be concave.  This is likely to give inaccurate results.\n\nContinue anyway ?",
        MessageSink::kButtonsYesNoCancel, MessageSink::kIconWarning, MessageSink::kResultNo);
    if (answer == MessageSink::kResultCancel) return -1;
    if (answer != MessageSink::kResultYes) return 0;
  }
  m.ShowStatus("Trimming Objects", "");
  // The objects to trim carry the selection while the outline does not;
  // the marks move with the records when a tile left empty goes.
  const uint8_t outlineState = m.objects[outline].state;
  m.objects[outline].state = kNotSelected;
  const ObjectData& o = m.objects[outline];
  const bool reversed = (o.flags & kObjReversed) != 0;
  Vector3D up = {0.0f, 0.0f, 1000.0f};
  if ((o.flags & (kObjSurface | kObjClosed)) == (kObjSurface | kObjClosed) && o.NodeCount() >= 3) {
    up = o.plane.Normal() * 1000.0f;
  } else if (viewKind == 1) {
    up = {1000.0f, 0.0f, 0.0f};
  } else if (viewKind == 2) {
    up = {0.0f, 1000.0f, 0.0f};
  }
  std::vector<Vector3D> edge;
  for (int n = o.firstNode; n < o.lastNode; ++n) edge.push_back(m.nodes[n].position);
  const bool closed = (o.flags & kObjClosed) != 0;
  const size_t edges = closed ? edge.size() : edge.size() - 1;
  int at = outline;
  for (size_t k = 0; k < edges; ++k) {
    const Vector3D p = edge[k], q = edge[(k + 1) % edge.size()];
    PlaneEquation plane;
    if (!CalcPlaneFromPoints(plane, p, q, q + up)) continue;
    const Vector3D outside = p + plane.Normal() * (reversed ? -1000.0f : 1000.0f);
    NodeTablePlan plan(m);
    for (int i = m.objects.Count() - 1; i >= 0; --i) {
      if (m.objects[i].state != kSelected) continue;
      if (OperationEscaped(m)) return kStoppedByEscape;
      // A tile cut down to a line or a point covers nothing: it goes.
      if (CutObjectOutline(m, i, plane, outside, true, plan, nullptr) && (m.objects[i].flags & kObjSurface) &&
          plan.sequences[size_t(i)].size() < 3)
        plan.sequences[size_t(i)].clear();
    }
    int shift = 0;
    for (int i = 0; i < at; ++i) shift += plan.removed[size_t(i)] || (plan.changed[size_t(i)] && plan.sequences[size_t(i)].empty());
    if (!ApplyCutPlan(m, plan)) break;
    at -= shift;
  }
  m.objects[at].state = outlineState;
  m.StepProgress(0);
  if (m.View()) m.View()->Redraw(1);
  return 1;
}
