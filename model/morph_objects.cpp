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
  // Coordinates of whole metres have their low bits clear: each word is
  // mixed through (the finaliser of splitmix64) before it is folded in.
  size_t operator()(const EdgeKey& k) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint32_t x : k.v) {
      uint64_t z = (h ^ x) + 0x9E3779B97F4A7C15ull;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      h = z ^ (z >> 31);
    }
    return size_t(h);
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

// A surface's outline as it grows: its points in order round the ring, each
// with the node it keeps (or the new position's code), linked both ways and
// labelled so that the earlier of two points is told at once; and its edges
// by their two points. A triangle that shares an edge of the outline goes
// in at the first such edge round the ring, found through the edges' points
// rather than by a walk round the whole outline.
class GrowingOutline {
 public:
  GrowingOutline(const std::vector<Vector3D>& points, const std::vector<int32_t>& sequence) {
    const int n = int(points.size());
    const uint64_t spacing = kTop / uint64_t(n + 1);
    for (int k = 0; k < n; ++k)
      nodes_.push_back({points[size_t(k)], sequence[size_t(k)], k - 1, k + 1 < n ? k + 1 : -1, spacing * uint64_t(k + 1)});
    for (int k = 0; k < n; ++k) AddEdge(k);
  }

  const Vector3D& At(int node) const { return nodes_[size_t(node)].p; }
  // The next point round the ring (after the last, the first).
  int Next(int node) const { return nodes_[size_t(node)].next >= 0 ? nodes_[size_t(node)].next : 0; }

  // The first edge round the ring that is one of the triangle's, as the
  // point it starts from, with the triangle's third point; -1 for none.
  int FirstSharedEdge(const Vector3D corners[3], Vector3D& third) const {
    int best = -1;
    for (int e = 0; e < 3; ++e) {
      EdgeKey key;
      if (!MakeEdgeKey(corners[e], corners[(e + 1) % 3], key)) continue;
      const auto found = edges_.find(key);
      if (found == edges_.end()) continue;
      for (int node : found->second)
        if (best < 0 || nodes_[size_t(node)].label < nodes_[size_t(best)].label) best = node;
    }
    if (best >= 0 && !ThirdNode(At(best), At(Next(best)), corners, third)) best = -1;
    return best;
  }

  // Puts a point between `node` and the next; its index.
  int InsertAfter(int node, const Vector3D& p, int32_t code) {
    if (Gap(node) < 2) Spread(node);
    const int after = nodes_[size_t(node)].next;
    const uint64_t label = nodes_[size_t(node)].label + Gap(node) / 2;
    RemoveEdge(node);
    const int added = int(nodes_.size());
    nodes_.push_back({p, code, node, after, label});
    nodes_[size_t(node)].next = added;
    if (after >= 0) nodes_[size_t(after)].prev = added;
    AddEdge(node);
    AddEdge(added);
    return added;
  }

  std::vector<int32_t> Sequence() const {
    std::vector<int32_t> out;
    for (int k = 0; k >= 0; k = nodes_[size_t(k)].next) out.push_back(nodes_[size_t(k)].code);
    return out;
  }

 private:
  static constexpr int kLabelBits = 62;
  static constexpr uint64_t kTop = uint64_t(1) << kLabelBits;
  struct Node {
    Vector3D p;
    int32_t code;
    int prev, next;
    uint64_t label;
  };
  uint64_t Gap(int node) const {
    const int next = nodes_[size_t(node)].next;
    return (next >= 0 ? nodes_[size_t(next)].label : kTop) - nodes_[size_t(node)].label;
  }
  // Spreads the labels round `node` over the smallest aligned range that
  // holds few enough of them, leaving room after it (amortised a few labels
  // per insertion).
  void Spread(int node) {
    const uint64_t at = nodes_[size_t(node)].label;
    double most = 1.0;
    for (int bits = 1; bits <= kLabelBits; ++bits) {
      most *= 4.0 / 3.0;
      const uint64_t lo = at & ~((uint64_t(1) << bits) - 1), hi = lo + (uint64_t(1) << bits);
      int first = node, count = 1;
      while (nodes_[size_t(first)].prev >= 0 && nodes_[size_t(nodes_[size_t(first)].prev)].label >= lo)
        first = nodes_[size_t(first)].prev, ++count;
      for (int k = nodes_[size_t(node)].next; k >= 0 && nodes_[size_t(k)].label < hi; k = nodes_[size_t(k)].next) ++count;
      if (double(count + 1) > most && bits < kLabelBits) continue;
      const uint64_t step = (hi - lo) / uint64_t(count + 1);
      uint64_t label = lo + step;
      for (int k = first, left = count; left > 0; k = nodes_[size_t(k)].next, --left, label += step)
        nodes_[size_t(k)].label = label;
      return;
    }
  }
  EdgeKey KeyOf(int node, bool& ok) const {
    EdgeKey key;
    ok = MakeEdgeKey(At(node), At(Next(node)), key);
    return key;
  }
  void AddEdge(int node) {
    bool ok;
    const EdgeKey key = KeyOf(node, ok);
    if (ok) edges_[key].push_back(node);
  }
  void RemoveEdge(int node) {
    bool ok;
    const EdgeKey key = KeyOf(node, ok);
    if (!ok) return;
    std::vector<int>& list = edges_[key];
    list.erase(std::find(list.begin(), list.end(), node));
  }

  std::vector<Node> nodes_;
  std::unordered_map<EdgeKey, std::vector<int>, EdgeHash> edges_;
};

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
    std::vector<Vector3D> points;
    std::vector<int32_t> sequence;
    for (int n = surface.firstNode; n < surface.lastNode; ++n) {
      points.push_back(m.nodes[n].position);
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
    const size_t initial = points.size();
    for (size_t k = 0; k < initial; ++k) offer(points[k], points[(k + 1) % initial]);
    if (waiting.empty()) continue;
    GrowingOutline outline(points, sequence);
    while (!waiting.empty()) {
      const int j = waiting.top();
      waiting.pop();
      if (plan.removed[size_t(j)]) continue;
      const ObjectData& t = m.objects[j];
      const Vector3D corners[3] = {m.nodes[t.firstNode].position, m.nodes[t.firstNode + 1].position,
                                   m.nodes[t.firstNode + 2].position};
      Vector3D third;
      const int at = outline.FirstSharedEdge(corners, third);
      if (at < 0) continue;  // its edge was split meanwhile
      plan.positions.push_back(third);
      const int added = outline.InsertAfter(at, third, -int32_t(plan.positions.size()));
      plan.removed[size_t(j)] = 1;
      plan.changed[size_t(i)] = 1;
      offer(outline.At(at), third);
      offer(third, outline.At(outline.Next(added)));
    }
    if (plan.changed[size_t(i)]) plan.sequences[size_t(i)] = outline.Sequence();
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
