#include "model/morph_objects.h"
#include "model/model_interface.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "common/geometry.h"
#include "model/node_table_plan.h"
#include "model/operation_snapshot.h"

namespace {

constexpr int32_t kClosedSurface = kObjSurface | kObjClosed;

// New nodes are plain whatever curve type the drawing tool has.
class PlainNodes {
 public:
  explicit PlainNodes(Model3DClass& m) : m_(m), kept_(m.drawNodeType) { m.drawNodeType = kNodeEditable; }
  ~PlainNodes() { m_.drawNodeType = kept_; }

 private:
  Model3DClass& m_;
  int32_t kept_;
};

// The first object made is the group's key; the others take its index.
struct MorphGroup {
  int head = -1;
  void Finish(Model3DClass& m, int object) {
    if (head < 0) head = object;
    m.objects[object].group = head;
    m.objects[object].state = kSelected;
    m.UpdateObjectGeometry(object);
  }
};

// Node correspondence of the morphs: node d of N taken from each object by
// the index rule, and the point and value at fraction t between them.
struct MorphPair {
  const Model3DClass& m;
  int a, b, countA, countB, n;
  int NodeA(int d) const { return m.objects[a].firstNode + int(int64_t(countA) * d / n); }
  int NodeB(int d) const { return m.objects[b].firstNode + int(int64_t(countB) * d / n); }
  Vector3D At(int d, float t) const {
    const Vector3D pa = m.nodes[NodeA(d)].position, pb = m.nodes[NodeB(d)].position;
    return pa + (pb - pa) * t;
  }
  float Value(int d, float t) const {
    const float va = m.nodes[NodeA(d)].modifier, vb = m.nodes[NodeB(d)].modifier;
    return va + t * (vb - va);
  }
};

int AddTriangle(Model3DClass& m, const Vector3D& p1, const Vector3D& p2, const Vector3D& p3, MorphGroup& group) {
  if (!(Distance3D(p1, p2) > 5.0f && Distance3D(p2, p3) > 5.0f && Distance3D(p3, p1) > 5.0f)) return 0;
  const int t = m.AddObject(kPartition, kClosedSurface);
  if (t < 0) return 0;  // skipped; the message was shown
  for (const Vector3D& p : {p1, p2, p3})
    if (m.AddObjectNode(t, m.objects[t].NodeCount(), p.x, p.y, p.z) < 0) break;
  group.Finish(m, t);
  return 1;
}

bool SameEdge(const Vector3D& p, const Vector3D& q, const Vector3D& a, const Vector3D& b) {
  return (p == a && q == b) || (p == b && q == a);
}

// The triangle's node that goes between p and q when (p, q) is one of its
// edges: J1-J2 gives J3, J2-J3 gives J1, J1-J3 gives J2.
bool ThirdNode(const Vector3D& p, const Vector3D& q, const Vector3D j[3], Vector3D& out) {
  if (SameEdge(p, q, j[0], j[1])) out = j[2];
  else if (SameEdge(p, q, j[1], j[2])) out = j[0];
  else if (SameEdge(p, q, j[0], j[2])) out = j[1];
  else return false;
  return true;
}

bool IsClosedTriangle(const ObjectData& o) { return o.NodeCount() == 3 && (o.flags & kClosedSurface) == kClosedSurface; }

void StartMerge(Model3DClass& m) {
  m.ShowStatus("Merging Triangles", "Please wait...");
  m.StoreUndo(kUndoMergeTriangles, 0);
  m.StepProgress(-2);
}

int EndMerge(Model3DClass& m, const ModelTablesSnapshot& before, bool stopped) {
  // The closing steps run after an Esc too, so that links and panels never
  // show a half-done state.
  // Restored, the model is as it was, links included.
  if (stopped) before.Restore(m);
  RecountSelectedObjects(m);
  if (!stopped) m.UpdateLinks(1);
  m.StepProgress(0);
  m.ShowStatus(nullptr, stopped ? "Merge aborted by user." : "");
  m.UpdateInterface(kEventSelectionChanged);
  return stopped ? 0 : 1;
}

void MergeProgress(Model3DClass& m, int selectedOnly, int i) {
  if (selectedOnly) m.StepProgress(1);
  else m.SetProgress(float(i) / float(std::max(1, m.objects.Count())));
}

// An edge as the exact bits of its two points, the smaller point first.
struct EdgeKey {
  uint32_t v[6];
  bool operator==(const EdgeKey& o) const { return std::memcmp(v, o.v, sizeof(v)) == 0; }
};
struct EdgeHash {
  size_t operator()(const EdgeKey& k) const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t x : k.v) h = (h ^ x) * 1099511628211ull;
    return size_t(h ^ (h >> 29));
  }
};

bool PointBits(const Vector3D& p, uint32_t out[3]) {
  const float c[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};  // -0 and +0 are the same point
  for (int i = 0; i < 3; ++i) {
    if (c[i] != c[i]) return false;  // NaN coincides with nothing
    std::memcpy(&out[i], &c[i], sizeof(float));
  }
  return true;
}

bool MakeEdgeKey(const Vector3D& p, const Vector3D& q, EdgeKey& key) {
  uint32_t a[3], b[3];
  if (!PointBits(p, a) || !PointBits(q, b)) return false;
  const bool swap = std::lexicographical_compare(b, b + 3, a, a + 3);
  std::memcpy(key.v, swap ? b : a, sizeof(a));
  std::memcpy(key.v + 3, swap ? a : b, sizeof(a));
  return true;
}

}  // namespace

int MorphObjects(Model3DClass& m, int steps, int facets) {
  if (m.selectedCount != 2 || steps < 1) return 0;
  int a = -1, b = -1;
  for (int i = 0; i < m.objects.Count() && b < 0; ++i) {
    if (m.objects[i].state != kSelected) continue;
    (a < 0 ? a : b) = i;
  }
  if (!m.IsValidObject(a) || !m.IsValidObject(b)) return 0;
  const int countA = m.objects[a].NodeCount(), countB = m.objects[b].NodeCount();
  if (countA < 1 || countB < 1) return 0;
  const MorphPair pair{m, a, b, countA, countB, std::max(countA, countB)};

  m.ShowStatus("Morphing Objects", "Please wait...");
  m.objects[a].state = kNotSelected;
  m.objects[b].state = kNotSelected;
  m.StoreUndo(kUndoMorph, 0);
  PlainNodes plain(m);
  MorphGroup group;
  int result = 1;
  if (!facets) {
    for (int c = 1; c <= steps; ++c) {
      const float t = float(c) / float(steps + 1);
      const ObjectData& from = m.objects[a];
      const int copy = m.AddObject(from.type, from.flags & ~(kObjOwnZone | kObjLinkedChild));
      if (copy < 0) {
        result = 0;
        break;
      }
      m.CopyObjectRecord(a, copy, 0);
      ObjectData& o = m.objects[copy];
      // A copy is no one's parent or child and makes no zone of its own.
      o.flags &= ~(kObjOwnZone | kObjLinkedChild | kObjHasChildren | kObjExtrusionParent);
      o.link = -1;
      for (int d = 0; d < pair.n; ++d) {
        const Vector3D p = pair.At(d, t);
        const int node = m.AddObjectNode(copy, d, p.x, p.y, p.z);
        if (node < 0) break;
        m.nodes[node].modifier = pair.Value(d, t);
      }
      group.Finish(m, copy);
    }
  } else {
    const bool closed = ((m.objects[a].flags | m.objects[b].flags) & kObjClosed) != 0;
    float t0 = 0.0f;
    for (int c = 1; c <= steps; ++c) {
      const float t = float(c) / float(steps);
      for (int d = 0; d < pair.n; ++d) {
        const int e = d < pair.n - 1 ? d + 1 : (closed ? 0 : -1);
        if (e < 0) continue;
        if (m.nodeEditing) {
          // A's d-th node governs the strip; past A's count (A has fewer
          // nodes than B) the node of A that the index rule repeats does.
          const int governing = d < countA ? m.objects[a].firstNode + d : pair.NodeA(d);
          if (m.nodes[governing].state == kNotSelected) continue;
        }
        const Vector3D q1 = pair.At(d, t0), q2 = pair.At(d, t), q3 = pair.At(e, t), q4 = pair.At(e, t0);
        AddTriangle(m, q1, q2, q3, group);
        AddTriangle(m, q1, q3, q4, group);
      }
      t0 = t;
    }
  }
  RecountSelectedObjects(m);
  m.ShowStatus(nullptr, "");
  return result;
}

int MergeCoplanarTrianglesReference(Model3DClass& m, int selectedOnly) {
  StartMerge(m);
  const ModelTablesSnapshot before(m);
  PlainNodes plain(m);
  std::vector<char> grown(size_t(m.objects.Count()), 0);
  bool stopped = false;
  for (int i = 0; i < m.objects.Count() && !stopped; ++i) {
    if ((m.objects[i].flags & kClosedSurface) != kClosedSurface) continue;
    if (selectedOnly && m.objects[i].state != kSelected) continue;
    MergeProgress(m, selectedOnly, i);
    const PlaneEquation plane = m.objects[i].plane;
    for (bool again = true; again && !stopped;) {
      again = false;
      for (int j = i + 1; j < m.objects.Count(); ++j) {
        if (OperationEscaped(m)) {
          stopped = true;
          break;
        }
        const ObjectData& t = m.objects[j];
        if (selectedOnly && t.state != kSelected) continue;
        if (!IsClosedTriangle(t) || !PlanesCoincide(plane, t.plane, m.adjacencyTolerance)) continue;
        const Vector3D corners[3] = {m.nodes[t.firstNode].position, m.nodes[t.firstNode + 1].position,
                                     m.nodes[t.firstNode + 2].position};
        const int first = m.objects[i].firstNode, count = m.objects[i].NodeCount();
        int at = -1;
        Vector3D third;
        for (int k = 0; k < count && at < 0; ++k)
          if (ThirdNode(m.nodes[first + k].position, m.nodes[first + (k + 1) % count].position, corners, third)) at = k;
        if (at < 0) continue;
        if (m.AddObjectNode(i, at + 1, third.x, third.y, third.z) < 0) {
          stopped = true;  // the node table is full: nothing is kept
          break;
        }
        m.DeleteObject(j);
        grown[size_t(i)] = 1;
        grown.erase(grown.begin() + j);
        again = true;
        break;
      }
    }
  }
  if (!stopped)
    for (int i = 0; i < m.objects.Count(); ++i)
      if (grown[size_t(i)]) m.UpdateObjectGeometry(i);
  return EndMerge(m, before, stopped);
}

int MergeCoplanarTriangles(Model3DClass& m, int selectedOnly) {
  StartMerge(m);
  const ModelTablesSnapshot before(m);
  const int count = m.objects.Count();
  const float tolerance = m.adjacencyTolerance;

  // Every candidate triangle under each of its edges, in object order.
  std::vector<char> candidate(size_t(count), 0);
  std::unordered_map<EdgeKey, std::vector<int>, EdgeHash> byEdge;
  byEdge.reserve(size_t(count) * 3);
  for (int j = 0; j < count; ++j) {
    const ObjectData& t = m.objects[j];
    if (!IsClosedTriangle(t) || (selectedOnly && t.state != kSelected)) continue;
    candidate[size_t(j)] = 1;
    for (int k = 0; k < 3; ++k) {
      EdgeKey key;
      if (MakeEdgeKey(m.nodes[t.firstNode + k].position, m.nodes[t.firstNode + (k + 1) % 3].position, key))
        byEdge[key].push_back(j);
    }
  }

  NodeTablePlan plan(m);
  bool stopped = false;
  for (int i = 0; i < count && !stopped; ++i) {
    if (plan.removed[size_t(i)]) continue;
    const ObjectData& surface = m.objects[i];
    if ((surface.flags & kClosedSurface) != kClosedSurface) continue;
    if (selectedOnly && surface.state != kSelected) continue;
    MergeProgress(m, selectedOnly, i);
    if (OperationEscaped(m)) {
      stopped = true;
      break;
    }
    const PlaneEquation plane = surface.plane;
    std::vector<Vector3D> outline;
    std::vector<int32_t> sequence;
    for (int n = surface.firstNode; n < surface.lastNode; ++n) {
      outline.push_back(m.nodes[n].position);
      sequence.push_back(n);
    }
    // The triangles that share an edge of the outline, lowest index first:
    // the plain walk starts again from i + 1 after each insertion, so it
    // always takes the lowest one that fits the outline as it is then.
    std::priority_queue<int, std::vector<int>, std::greater<int>> waiting;
    auto offer = [&](const Vector3D& p, const Vector3D& q) {
      EdgeKey key;
      if (!MakeEdgeKey(p, q, key)) return;
      const auto found = byEdge.find(key);
      if (found == byEdge.end()) return;
      for (int j : found->second)
        if (j > i && !plan.removed[size_t(j)] && PlanesCoincide(plane, m.objects[j].plane, tolerance)) waiting.push(j);
    };
    const size_t initial = outline.size();
    for (size_t k = 0; k < initial; ++k) offer(outline[k], outline[(k + 1) % initial]);
    while (!waiting.empty()) {
      const int j = waiting.top();
      waiting.pop();
      if (plan.removed[size_t(j)]) continue;
      const ObjectData& t = m.objects[j];
      const Vector3D corners[3] = {m.nodes[t.firstNode].position, m.nodes[t.firstNode + 1].position,
                                   m.nodes[t.firstNode + 2].position};
      const size_t n = outline.size();
      size_t at = n;
      Vector3D third;
      for (size_t k = 0; k < n && at == n; ++k)
        if (ThirdNode(outline[k], outline[(k + 1) % n], corners, third)) at = k;
      if (at == n) continue;  // its edge was split meanwhile
      plan.positions.push_back(third);
      outline.insert(outline.begin() + std::ptrdiff_t(at + 1), third);
      sequence.insert(sequence.begin() + std::ptrdiff_t(at + 1), -int32_t(plan.positions.size()));
      plan.removed[size_t(j)] = 1;
      plan.changed[size_t(i)] = 1;
      offer(outline[at], third);
      offer(third, outline[(at + 2) % outline.size()]);
    }
    if (plan.changed[size_t(i)]) plan.sequences[size_t(i)] = std::move(sequence);
  }
  if (!stopped) {
    if (!ApplyNodeTablePlan(m, plan)) {
      stopped = true;
    } else {
      int shift = 0;
      for (int i = 0; i < count; ++i) {
        if (plan.removed[size_t(i)]) ++shift;
        else if (plan.changed[size_t(i)]) m.UpdateObjectGeometry(i - shift);
      }
    }
  }
  return EndMerge(m, before, stopped);
}
