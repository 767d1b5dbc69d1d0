#include "model/morph_objects.h"
#include "model/model_interface.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <span>
#include <utility>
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

// The triangle's corner that goes between p and q when (p, q) is one of its
// edges: J1-J2 gives J3, J2-J3 gives J1, J1-J3 gives J2; -1 for none.
int ThirdCorner(const Vector3D& p, const Vector3D& q, const Vector3D j[3]) {
  if (SameEdge(p, q, j[0], j[1])) return 2;
  if (SameEdge(p, q, j[1], j[2])) return 0;
  if (SameEdge(p, q, j[0], j[2])) return 1;
  return -1;
}

bool ThirdNode(const Vector3D& p, const Vector3D& q, const Vector3D j[3], Vector3D& out) {
  const int corner = ThirdCorner(p, q, j);
  if (corner >= 0) out = j[corner];
  return corner >= 0;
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
  m.ShowStatus(nullptr, stopped ? kMergeAbortedText : "");
  m.UpdateInterface(kEventSelectionChanged);
  return stopped ? 0 : 1;
}

void MergeProgress(Model3DClass& m, int selectedOnly, int i) {
  if (selectedOnly) m.StepProgress(1);
  else m.SetProgress(float(i) / float(std::max(1, m.objects.Count())));
}

// A point as the exact bits of its coordinates (-0 taken as +0), so that two
// points have the same key exactly when they coincide; none for NaN, which
// coincides with nothing.
struct PointKey {
  uint32_t v[3];
  auto operator<=>(const PointKey&) const = default;
};

bool MakePointKey(const Vector3D& p, PointKey& key) {
  const float c[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
  for (int i = 0; i < 3; ++i) {
    if (c[i] != c[i]) return false;
    std::memcpy(&key.v[i], &c[i], sizeof(float));
  }
  return true;
}

// The candidate triangles' edges in compact form, built by sorting: every
// distinct corner point has a number (its rank among the corners' keys),
// every distinct edge the pair of its points' numbers in one word and a
// number of its own (its rank among those words), and the triangles of each
// edge lie together in object order. Looking up walks flat arrays, not a
// hash of lists scattered over the heap.
class TriangleEdges {
 public:
  TriangleEdges(const Model3DClass& m, const std::vector<char>& candidate) {
    // Each step's scratch is gone before the next one's is made.
    NumberPoints(m, candidate);
    ListEdges(candidate);
  }

  int EdgeCount() const { return int(words_.size()); }
  // The number of the triangle's corner k (0..2); -1 for NaN.
  int32_t CornerPoint(int object, int k) const { return cornerPoint_[size_t(object) * 3 + size_t(k)]; }
  // The triangle's edge from corner k to the next; -1 for none.
  int32_t CornerEdge(int object, int k) const { return cornerEdge_[size_t(object) * 3 + size_t(k)]; }
  // The number of a point; -1 when no candidate has a corner there.
  int32_t PointOf(const Vector3D& p) const {
    PointKey key;
    if (!MakePointKey(p, key)) return -1;
    const auto at = std::lower_bound(points_.begin(), points_.end(), key);
    return at != points_.end() && *at == key ? int32_t(at - points_.begin()) : -1;
  }
  // The edge between two numbered points; -1 when no candidate has it.
  int32_t EdgeOf(int32_t a, int32_t b) const {
    if (a < 0 || b < 0) return -1;
    const uint64_t word = Word(a, b);
    const auto at = std::lower_bound(words_.begin(), words_.end(), word);
    return at != words_.end() && *at == word ? int32_t(at - words_.begin()) : -1;
  }
  // The same, looked for first among the edges of triangle `object`.
  int32_t EdgeOfTriangle(int object, int32_t a, int32_t b) const {
    if (a < 0 || b < 0) return -1;
    const uint64_t word = Word(a, b);
    for (int k = 0; k < 3; ++k) {
      const int32_t e = CornerEdge(object, k);
      if (e >= 0 && words_[size_t(e)] == word) return e;
    }
    return EdgeOf(a, b);
  }
  // The triangles that have the edge, in object order (one that has it
  // twice is there twice).
  std::span<const int32_t> TrianglesOf(int32_t edge) const {
    return {triangles_.data() + start_[size_t(edge)], size_t(start_[size_t(edge) + 1] - start_[size_t(edge)])};
  }

 private:
  void NumberPoints(const Model3DClass& m, const std::vector<char>& candidate) {
    const int count = int(candidate.size());
    std::vector<std::pair<PointKey, int32_t>> corners;  // key, object * 3 + corner
    corners.reserve(size_t(std::count(candidate.begin(), candidate.end(), 1)) * 3);
    for (int j = 0; j < count; ++j) {
      if (!candidate[size_t(j)]) continue;
      const int first = m.objects[j].firstNode;
      for (int k = 0; k < 3; ++k) {
        PointKey key;
        if (MakePointKey(m.nodes[first + k].position, key)) corners.push_back({key, j * 3 + k});
      }
    }
    std::sort(corners.begin(), corners.end());
    cornerPoint_.assign(size_t(count) * 3, -1);
    for (size_t c = 0; c < corners.size(); ++c) {
      if (c == 0 || corners[c].first != corners[c - 1].first) points_.push_back(corners[c].first);
      cornerPoint_[size_t(corners[c].second)] = int32_t(points_.size() - 1);
    }
  }
  void ListEdges(const std::vector<char>& candidate) {
    const int count = int(candidate.size());
    struct Entry {
      uint64_t word;
      int32_t slot;  // object * 3 + corner: the edge from that corner to the next
      bool operator<(const Entry& o) const { return word != o.word ? word < o.word : slot < o.slot; }
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(std::count(candidate.begin(), candidate.end(), 1)) * 3);
    for (int j = 0; j < count; ++j) {
      if (!candidate[size_t(j)]) continue;
      for (int k = 0; k < 3; ++k) {
        const int32_t a = CornerPoint(j, k), b = CornerPoint(j, (k + 1) % 3);
        if (a >= 0 && b >= 0) entries.push_back({Word(a, b), j * 3 + k});
      }
    }
    std::sort(entries.begin(), entries.end());
    cornerEdge_.assign(size_t(count) * 3, -1);
    triangles_.reserve(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
      if (e == 0 || entries[e].word != entries[e - 1].word) {
        words_.push_back(entries[e].word);
        start_.push_back(int32_t(triangles_.size()));
      }
      triangles_.push_back(entries[e].slot / 3);
      cornerEdge_[size_t(entries[e].slot)] = int32_t(words_.size() - 1);
    }
    start_.push_back(int32_t(triangles_.size()));
  }
  static uint64_t Word(int32_t a, int32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
  }
  std::vector<PointKey> points_;
  std::vector<int32_t> cornerPoint_, cornerEdge_;
  std::vector<uint64_t> words_;
  std::vector<int32_t> start_, triangles_;
};

// A surface's outline as it grows: its points in order round the ring, each
// with the node it keeps (or the new position's code), linked both ways and
// labelled so that the earlier of two points is told at once; and, for each
// edge of the candidates, the outline's points that start such an edge (a
// list through the points, its heads in a table shared by all surfaces and
// cleared again when the outline goes). A triangle that shares an edge of
// the outline goes in at the first such edge round the ring, found through
// those lists rather than by a walk round the whole outline.
class GrowingOutline {
 public:
  struct Start {
    Vector3D p;
    int32_t code;
    int32_t point;  // its number among the candidates' corners, or -1
    int32_t edge;   // the candidates' edge to the next point, or -1
  };
  GrowingOutline(std::vector<int32_t>& heads, const std::vector<Start>& points) : heads_(heads) {
    const int n = int(points.size());
    const uint64_t spacing = kTop / uint64_t(n + 1);
    nodes_.reserve(size_t(n) * 2);
    for (int k = 0; k < n; ++k) {
      const Start& s = points[size_t(k)];
      nodes_.push_back({s.p, s.code, k - 1, k + 1 < n ? k + 1 : -1, spacing * uint64_t(k + 1), s.point, -1, -1, -1});
      Link(k, s.edge);
    }
  }
  ~GrowingOutline() {
    for (int32_t e : touched_) heads_[size_t(e)] = -1;
  }
  GrowingOutline(const GrowingOutline&) = delete;
  GrowingOutline& operator=(const GrowingOutline&) = delete;

  const Vector3D& At(int node) const { return nodes_[size_t(node)].p; }
  int32_t Point(int node) const { return nodes_[size_t(node)].point; }
  // The next point round the ring (after the last, the first).
  int Next(int node) const { return nodes_[size_t(node)].next >= 0 ? nodes_[size_t(node)].next : 0; }

  // The first edge round the ring that is one of triangle `object`'s, as
  // the point it starts from, with the corner that is the triangle's third
  // point; -1 for none.
  int FirstSharedEdge(const TriangleEdges& edges, int object, const Vector3D corners[3], int& third) const {
    int best = -1;
    for (int k = 0; k < 3; ++k) {
      const int32_t e = edges.CornerEdge(object, k);
      if (e < 0) continue;
      for (int node = heads_[size_t(e)]; node >= 0; node = nodes_[size_t(node)].sameNext)
        if (best < 0 || nodes_[size_t(node)].label < nodes_[size_t(best)].label) best = node;
    }
    if (best >= 0) third = ThirdCorner(At(best), At(Next(best)), corners);
    return best >= 0 && third >= 0 ? best : -1;
  }

  // Puts a point between `node` and the next, `in` becoming the edge from
  // `node` to it and `out` its edge to the next; its index.
  int InsertAfter(int node, const Vector3D& p, int32_t code, int32_t point, int32_t in, int32_t out) {
    if (Gap(node) < 2) Spread(node);
    const int after = nodes_[size_t(node)].next;
    const uint64_t label = nodes_[size_t(node)].label + Gap(node) / 2;
    Unlink(node);
    const int added = int(nodes_.size());
    nodes_.push_back({p, code, node, after, label, point, -1, -1, -1});
    nodes_[size_t(node)].next = added;
    if (after >= 0) nodes_[size_t(after)].prev = added;
    Link(node, in);
    Link(added, out);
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
    int32_t point, edge;
    int sameNext, samePrev;  // the other points that start the same edge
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
  void Link(int node, int32_t edge) {
    Node& n = nodes_[size_t(node)];
    n.edge = edge;
    if (edge < 0) return;
    int32_t& head = heads_[size_t(edge)];
    if (head < 0) touched_.push_back(edge);
    n.samePrev = -1;
    n.sameNext = head;
    if (head >= 0) nodes_[size_t(head)].samePrev = node;
    head = node;
  }
  void Unlink(int node) {
    Node& n = nodes_[size_t(node)];
    if (n.edge < 0) return;
    if (n.samePrev >= 0) nodes_[size_t(n.samePrev)].sameNext = n.sameNext;
    else heads_[size_t(n.edge)] = n.sameNext;
    if (n.sameNext >= 0) nodes_[size_t(n.sameNext)].samePrev = n.samePrev;
    n.edge = n.sameNext = n.samePrev = -1;
  }

  std::vector<int32_t>& heads_;
  std::vector<int32_t> touched_;
  std::vector<Node> nodes_;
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

  std::vector<char> candidate(size_t(count), 0);
  for (int j = 0; j < count; ++j)
    candidate[size_t(j)] = IsClosedTriangle(m.objects[j]) && !(selectedOnly && m.objects[j].state != kSelected);
  const TriangleEdges edges(m, candidate);
  std::vector<int32_t> heads(size_t(edges.EdgeCount()), -1);

  NodeTablePlan plan(m);
  bool stopped = false;
  std::vector<GrowingOutline::Start> start;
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
    const int n = surface.NodeCount();
    start.clear();
    for (int k = 0; k < n; ++k) {
      const int node = surface.firstNode + k;
      const int32_t point = candidate[size_t(i)] ? edges.CornerPoint(i, k) : edges.PointOf(m.nodes[node].position);
      start.push_back({m.nodes[node].position, node, point, -1});
    }
    for (int k = 0; k < n; ++k)
      start[size_t(k)].edge = candidate[size_t(i)] ? edges.CornerEdge(i, k)
                                                   : edges.EdgeOf(start[size_t(k)].point, start[size_t((k + 1) % n)].point);
    // The triangles that share an edge of the outline, lowest index first:
    // the plain walk starts again from i + 1 after each insertion, so it
    // always takes the lowest one that fits the outline as it is then.
    std::priority_queue<int, std::vector<int>, std::greater<int>> waiting;
    auto offer = [&](int32_t edge) {
      if (edge < 0) return;
      for (int j : edges.TrianglesOf(edge))
        if (j > i && !plan.removed[size_t(j)] && PlanesCoincide(plane, m.objects[j].plane, tolerance)) waiting.push(j);
    };
    for (const GrowingOutline::Start& s : start) offer(s.edge);
    if (waiting.empty()) continue;
    GrowingOutline outline(heads, start);
    while (!waiting.empty()) {
      const int j = waiting.top();
      waiting.pop();
      if (plan.removed[size_t(j)]) continue;
      const ObjectData& t = m.objects[j];
      const Vector3D corners[3] = {m.nodes[t.firstNode].position, m.nodes[t.firstNode + 1].position,
                                   m.nodes[t.firstNode + 2].position};
      int corner = -1;
      const int at = outline.FirstSharedEdge(edges, j, corners, corner);
      if (at < 0) continue;  // its edge was split meanwhile
      const Vector3D third = corners[corner];
      const int32_t point = edges.CornerPoint(j, corner);
      const int32_t in = edges.EdgeOfTriangle(j, outline.Point(at), point);
      const int32_t out = edges.EdgeOfTriangle(j, point, outline.Point(outline.Next(at)));
      plan.positions.push_back(third);
      outline.InsertAfter(at, third, -int32_t(plan.positions.size()), point, in, out);
      plan.removed[size_t(j)] = 1;
      plan.changed[size_t(i)] = 1;
      offer(in);
      offer(out);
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
