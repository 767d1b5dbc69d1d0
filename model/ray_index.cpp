#include "model/ray_index.h"

#include "common/geometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include <immintrin.h>

namespace {

// Binary leaves stay small, so that the collapse has the freedom to fill
// the wide nodes' slots.
constexpr int kLeafSize = 4;
constexpr int kBins = 16;
// Trees up to this size (in bytes of wide nodes) stay in the caches.
constexpr size_t kCacheable = size_t(1) << 20;
// Trees up to this size run the crossing test: beyond it the planes it loads
// for every node cost casts more than it saves them.
constexpr size_t kCrossingTree = size_t(128) << 10;

float SurfaceArea(const RayIndexBox& b) {
  const float dx = b.max[0] - b.min[0], dy = b.max[1] - b.min[1], dz = b.max[2] - b.min[2];
  if (dx < 0.0f || dy < 0.0f || dz < 0.0f) return 0.0f;
  return dx * dy + dy * dz + dz * dx;
}

float Coord(const Vector3D& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

std::atomic<bool> avxAllowed{true};
std::atomic<bool> avx512Allowed{true};

// What the walks are built for, asked once. The AVX-512 walk needs all of
// these (every processor with AVX-512VL has the rest, but the walk must not
// rely on that).
struct Processor {
  bool ready = (__builtin_cpu_init(), true);
  bool avx = __builtin_cpu_supports("avx");
  bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("fma") &&
                __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
};
const Processor processor;

// Where the line from a to b meets the plane pa x + pb y + pc z + pd = 0:
// IntersectLineWithPlane (plane, a, b) step by step, the same operations in
// the same order (so the same point to the last bit), with span = b - a in
// double computed once per search.
__attribute__((always_inline)) inline Vector3D LinePlanePoint(double pa, double pb, double pc, double pd,
                                                              const Vector3D& a, const Vector3D& b,
                                                              const double span[3]) {
  const double n1 = pa * a.x + pb * a.y + pc * a.z;
  const double n2 = pa * b.x + pb * b.y + pc * b.z;
  const float num = float(-n1 - pd), den = float(n2 - n1);
  const double t = den == 0.0f ? 0.0f : num / den;
  return {float(a.x + t * span[0]), float(a.y + t * span[1]), float(a.z + t * span[2])};
}

// Whether x lies in the box of slot c of a wide node (every bound weighed,
// so that nothing branches on the outcome).
template <typename Slots>
__attribute__((always_inline)) inline bool InSlotBox(const Slots& q, int c, const Vector3D& x) {
  return (x.x >= q.minX[c]) & (x.x <= q.maxX[c]) & (x.y >= q.minY[c]) & (x.y <= q.maxY[c]) & (x.z >= q.minZ[c]) &
         (x.z <= q.maxZ[c]);
}

}  // namespace

RayIndexBox RayIndexBox::Empty() {
  RayIndexBox b;
  for (int i = 0; i < 3; ++i) {
    b.min[i] = std::numeric_limits<float>::max();
    b.max[i] = -std::numeric_limits<float>::max();
  }
  return b;
}

void RayIndexBox::Extend(const Vector3D& p) {
  const float c[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) {
    min[i] = std::min(min[i], c[i]);
    max[i] = std::max(max[i], c[i]);
  }
}

void RayIndexBox::Extend(const RayIndexBox& b) {
  for (int i = 0; i < 3; ++i) {
    min[i] = std::min(min[i], b.min[i]);
    max[i] = std::max(max[i], b.max[i]);
  }
}

void RayIndexBox::Widen(float margin) {
  for (int i = 0; i < 3; ++i) {
    const float size = std::max(std::fabs(min[i]), std::fabs(max[i]));
    const float m = margin + size * 1e-5f;
    min[i] -= m;
    max[i] += m;
  }
}

double RayIndex::MeanSlotsUsed() const {
  if (wide_.empty()) return 0.0;
  int64_t used = 0;
  for (const WideNode& w : wide_) used += __builtin_popcount(unsigned(w.used));
  return double(used) / double(wide_.size());
}

void RayIndex::AllowAvx(bool allow) { avxAllowed.store(allow); }
void RayIndex::AllowAvx512(bool allow) { avx512Allowed.store(allow); }
bool RayIndex::UsesAvx512() { return processor.avx512 && avx512Allowed.load(std::memory_order_relaxed); }

void RayIndex::Clear() {
  nodes_.clear();
  wide_.clear();
  ids_.clear();
  items_.clear();
  edges_.clear();
  slotPlanes_.clear();
  withPlanes_ = false;
  crossingTest_ = false;
  top_.groups = 0;
}

void RayIndex::Build(const std::vector<int>& ids, const std::vector<RayIndexBox>& boxesIn,
                     const std::vector<PlaneEquation>& planes, const std::vector<RayIndexOutline>& outlines) {
  Clear();
  const int n = int(std::min(ids.size(), boxesIn.size()));
  if (n == 0) return;
  // Build over positions 0..n-1, then name the items by their ids.
  ids_.resize(n);
  std::iota(ids_.begin(), ids_.end(), 0);
  std::vector<RayIndexBox> boxes(boxesIn.begin(), boxesIn.begin() + n);
  std::vector<Vector3D> centres(n);
  for (int i = 0; i < n; ++i) {
    centres[i] = {0.5f * (boxes[i].min[0] + boxes[i].max[0]), 0.5f * (boxes[i].min[1] + boxes[i].max[1]),
                  0.5f * (boxes[i].min[2] + boxes[i].max[2])};
  }
  nodes_.reserve(size_t(2 * n / kLeafSize + 2) * 2);
  nodes_.push_back({});
  BuildRange(0, n, boxes, centres);
  // boxes is in leaf order now, like the positions in ids_.
  wide_.reserve(size_t(n / 2 + 2));
  std::vector<CollapsePlan> plan;
  PlanCollapse(plan);
  Collapse(0, boxes, plan);
  withPlanes_ = int(planes.size()) >= n;
  const bool withOutlines = withPlanes_ && int(outlines.size()) >= n;
  items_.resize(n);
  for (int k = 0; k < n; ++k) {
    const int position = ids_[k];
    ItemRecord& item = items_[k];
    item = {};
    item.id = ids[position];
    item.edgeFirst = int32_t(edges_.size());
    if (withPlanes_) {
      const PlaneEquation& plane = planes[position];
      item.a = plane.a, item.b = plane.b, item.c = plane.c, item.d = plane.d;
    }
    if (withOutlines) {
      const RayIndexOutline& outline = outlines[position];
      const int count = std::clamp(outline.count, 0, RayIndexOutline::kMaxEdges);
      for (int e = 0; e < std::max(count, kInlineEdges); ++e) {
        // Slots beyond the edges repeat the first: the largest value stays.
        const float* from = outline.edge[e < count ? e : 0];
        if (e < kInlineEdges) {
          item.edgeX[e] = from[0], item.edgeY[e] = from[1], item.edgeZ[e] = from[2], item.edgeD[e] = from[3];
        } else {
          edges_.push_back({from[0], from[1], from[2], from[3]});
        }
      }
      item.edgeCount = count;
      item.flatness = outline.flatness;
      for (int a = 0; a < 3; ++a) item.centre[a] = outline.centre[a];
      item.reach2 = outline.reach2;
      item.largest = outline.largest;
      item.shortestEdge = outline.shortestEdge;
    }
    ids_[k] = ids[position];
  }
  // The crossing test's margin grows with the largest |coordinate| of a box
  // and the largest |normal| and |d| of a plane (CrossingMargin). Bigger
  // trees do without the test (kCrossingTree).
  double reach = 0.0, norm = 0.0, offset = 0.0;
  for (const RayIndexBox& b : boxes) {
    // An empty box (no nodes) meets no line.
    if (!(b.min[0] <= b.max[0] && b.min[1] <= b.max[1] && b.min[2] <= b.max[2])) continue;
    for (int a = 0; a < 3; ++a) reach = std::max({reach, std::fabs(double(b.min[a])), std::fabs(double(b.max[a]))});
  }
  for (const ItemRecord& item : items_) {
    norm = std::max(norm, std::sqrt(double(item.a) * item.a + double(item.b) * item.b + double(item.c) * item.c));
    offset = std::max(offset, std::fabs(double(item.d)));
  }
  crossingTest_ = withPlanes_ && wide_.size() * sizeof(WideNode) <= kCrossingTree && reach <= 1e15 && norm >= 1e-10 &&
                  norm <= 1e10 && offset <= 1e25;
  crossingNorm_ = float(norm);
  crossingBase_ = float(5e-6 * norm * reach + 2.8e-6 * offset) + 1e-30f;
  // The planes of the items in each wide node's slots, for the walks that
  // meet all of a node's planes at once.
  slotPlanes_.assign(wide_.size(), SlotPlanes{});
  for (size_t w = 0; w < wide_.size(); ++w) {
    for (int c = 0; c < kWidth; ++c) {
      if (!(wide_[w].items & (1 << c))) continue;
      const ItemRecord& item = items_[size_t(-wide_[w].child[c] - 1)];
      SlotPlanes& p = slotPlanes_[w];
      p.a[c] = item.a, p.b[c] = item.b, p.c[c] = item.c, p.d[c] = item.d;
    }
  }
  BuildTop();
}

void RayIndex::BuildTop() {
  top_.groups = 0;
  if (wide_.empty() || wide_[0].items != 0) return;
  int k = 0;
  for (int c = 0; c < kWidth; ++c) {
    if (!(wide_[0].used & (1 << c))) continue;
    const WideNode& w = wide_[size_t(wide_[0].child[c])];
    if (w.items != 0) return;
    for (int slot = 0; slot < kWidth; ++slot) {
      if (!(w.used & (1 << slot))) continue;
      if (k == kTopSlots) return;
      top_.minX[k] = w.minX[slot], top_.minY[k] = w.minY[slot], top_.minZ[k] = w.minZ[slot];
      top_.maxX[k] = w.maxX[slot], top_.maxY[k] = w.maxY[slot], top_.maxZ[k] = w.maxZ[slot];
      top_.child[k] = w.child[slot];
      ++k;
    }
  }
  // The rest empty, as in the nodes: no line meets them.
  for (int r = k; r < kTopSlots; ++r) {
    top_.minX[r] = top_.minY[r] = top_.minZ[r] = std::numeric_limits<float>::infinity();
    top_.maxX[r] = top_.maxY[r] = top_.maxZ[r] = -std::numeric_limits<float>::infinity();
    top_.child[r] = 0;
  }
  top_.groups = (k + 15) / 16;
}

// The collapse that fills the wide nodes best: a line enters a wide node
// with a chance that goes with its box's area, while the items in a node's
// slots cost nothing until their own boxes are met, so the plan is the one
// with the least summed area of wide nodes below the root (a small charge
// per node breaks ties towards fewer). Worked out from the leaves up; a
// node's children come after it in the binary tree.
void RayIndex::PlanCollapse(std::vector<CollapsePlan>& plan) const {
  plan.assign(nodes_.size(), CollapsePlan{});
  RayIndexBox all;
  for (int a = 0; a < 3; ++a) all.min[a] = nodes_[0].min[a], all.max[a] = nodes_[0].max[a];
  float charge = 1e-3f * SurfaceArea(all);
  if (!(charge >= 0.0f)) charge = 0.0f;
  charge += 1e-30f;
  for (int n = int(nodes_.size()) - 1; n >= 0; --n) {
    const Node& node = nodes_[n];
    RayIndexBox box;
    for (int a = 0; a < 3; ++a) box.min[a] = node.min[a], box.max[a] = node.max[a];
    // Undefined coordinates weigh nothing (NaN would stop every choice).
    float own = SurfaceArea(box);
    if (!(own >= 0.0f)) own = 0.0f;
    own += charge;
    CollapsePlan& p = plan[size_t(n)];
    p.cost[0] = std::numeric_limits<float>::infinity();
    p.open[0] = 0;
    p.inner = 1;
    if (node.count > 0) {
      // A leaf: its items in the slots when they fit, else a node of them
      // (more than eight go in groups below it).
      for (int i = 1; i <= kWidth; ++i) {
        const bool fits = node.count <= i;
        p.cost[i] = fits ? 0.0f : node.count <= kWidth ? own : 2.0f * own;
        p.open[i] = fits ? -1 : 0;
      }
      continue;
    }
    const CollapsePlan& l = plan[size_t(node.first)];
    const CollapsePlan& r = plan[size_t(node.first) + 1];
    float inner = std::numeric_limits<float>::infinity();
    for (int j = 1; j < kWidth; ++j) {
      const float c = l.cost[j] + r.cost[kWidth - j];
      if (c < inner) inner = c, p.inner = int8_t(j);
    }
    const float wide = own + inner;
    p.cost[1] = wide;
    p.open[1] = 0;
    for (int i = 2; i <= kWidth; ++i) {
      p.cost[i] = wide;
      p.open[i] = 0;
      for (int j = 1; j < i; ++j) {
        const float c = l.cost[j] + r.cost[i - j];
        if (c <= p.cost[i]) p.cost[i] = c, p.open[i] = int8_t(j);
      }
    }
  }
}

// The wide node of a binary node: its slots are what the plan opens it into
// (items, and binary nodes that get wide nodes of their own). Returns the
// wide node's index.
int RayIndex::Collapse(int binaryNode, const std::vector<RayIndexBox>& boxes, const std::vector<CollapsePlan>& plan) {
  struct Slot {
    int node;  // binary node, or -1 for an item
    int item;
  };
  Slot slots[kWidth];
  int used = 0;
  const Node& top = nodes_[binaryNode];
  auto itemSlots = [&](int first, int count) {
    // A leaf that fits: one slot per item. Bigger leaves (items that would
    // not split) go in groups below this node.
    if (count <= kWidth) {
      for (int k = first; k < first + count; ++k) slots[used++] = {-1, k};
      return;
    }
    for (int g = 0; g < kWidth; ++g) {
      const int begin = first + count * g / kWidth, end = first + count * (g + 1) / kWidth;
      if (end - begin == 1) {
        slots[used++] = {-1, begin};
      } else if (end > begin) {
        // A binary leaf node made up for the group.
        Node leaf{};
        RayIndexBox b = RayIndexBox::Empty();
        for (int k = begin; k < end; ++k) b.Extend(boxes[k]);
        for (int a = 0; a < 3; ++a) leaf.min[a] = b.min[a], leaf.max[a] = b.max[a];
        leaf.first = begin;
        leaf.count = end - begin;
        nodes_.push_back(leaf);
        slots[used++] = {int(nodes_.size()) - 1, -1};
      }
    }
  };
  // The binary node n in up to i slots, as planned.
  auto open = [&](auto& self, int n, int i) -> void {
    const int first = nodes_[size_t(n)].first, count = nodes_[size_t(n)].count;
    const int how = plan[size_t(n)].open[i];
    if (how < 0) {
      itemSlots(first, count);
    } else if (how == 0) {
      slots[used++] = {n, -1};
    } else {
      self(self, first, how);
      self(self, first + 1, i - how);
    }
  };
  if (top.count > 0) {
    itemSlots(top.first, top.count);
  } else {
    const int share = plan[size_t(binaryNode)].inner;
    open(open, top.first, share);
    open(open, top.first + 1, kWidth - share);
  }
  const int index = int(wide_.size());
  wide_.push_back({});
  {
    WideNode& w = wide_[index];
    for (int c = 0; c < kWidth; ++c) {
      // An unused slot's box is empty (min above max), so no line meets it
      // and the AVX-512 walk tests the slots without the used mask.
      w.minX[c] = w.minY[c] = w.minZ[c] = std::numeric_limits<float>::infinity();
      w.maxX[c] = w.maxY[c] = w.maxZ[c] = -std::numeric_limits<float>::infinity();
      w.child[c] = 0;
    }
    w.used = (1 << used) - 1;
    w.items = 0;
    for (int32_t& p : w.pad) p = 0;
  }
  for (int c = 0; c < used; ++c) {
    float lo[3], hi[3];
    int child;
    if (slots[c].node < 0) {
      const RayIndexBox& b = boxes[slots[c].item];
      for (int a = 0; a < 3; ++a) lo[a] = b.min[a], hi[a] = b.max[a];
      child = -slots[c].item - 1;
    } else {
      const Node n = nodes_[slots[c].node];
      for (int a = 0; a < 3; ++a) lo[a] = n.min[a], hi[a] = n.max[a];
      child = Collapse(slots[c].node, boxes, plan);  // may move wide_ and nodes_
    }
    WideNode& w = wide_[index];
    w.minX[c] = lo[0], w.minY[c] = lo[1], w.minZ[c] = lo[2];
    w.maxX[c] = hi[0], w.maxY[c] = hi[1], w.maxZ[c] = hi[2];
    w.child[c] = child;
    if (child < 0) w.items |= 1 << c;
  }
  return index;
}

// Builds the tree below node 0 for the items [first, first + count), depth
// first with an explicit stack; children are allocated in pairs.
void RayIndex::BuildRange(int first, int count, std::vector<RayIndexBox>& boxes,
                         std::vector<Vector3D>& centres) {
  struct Task {
    int node, first, count;
  };
  std::vector<Task> stack{{0, first, count}};
  while (!stack.empty()) {
    const Task t = stack.back();
    stack.pop_back();
    RayIndexBox bounds = RayIndexBox::Empty();
    RayIndexBox centreBounds = RayIndexBox::Empty();
    for (int i = t.first; i < t.first + t.count; ++i) {
      bounds.Extend(boxes[i]);
      centreBounds.Extend(centres[i]);
    }
    Node& node = nodes_[t.node];
    for (int a = 0; a < 3; ++a) {
      node.min[a] = bounds.min[a];
      node.max[a] = bounds.max[a];
    }
    node.first = t.first;
    node.count = t.count;
    if (t.count <= kLeafSize) continue;

    // Binned surface-area heuristic over the three axes.
    int bestAxis = -1, bestSplit = 0;
    float bestCost = SurfaceArea(bounds) * float(t.count);
    for (int axis = 0; axis < 3; ++axis) {
      const float lo = centreBounds.min[axis], hi = centreBounds.max[axis];
      if (!(hi > lo)) continue;
      const float scale = float(kBins) / (hi - lo);
      RayIndexBox binBox[kBins];
      int binCount[kBins] = {};
      for (auto& b : binBox) b = RayIndexBox::Empty();
      for (int i = t.first; i < t.first + t.count; ++i) {
        int b = int((Coord(centres[i], axis) - lo) * scale);
        b = std::clamp(b, 0, kBins - 1);
        binCount[b]++;
        binBox[b].Extend(boxes[i]);
      }
      float rightArea[kBins];
      int rightCount[kBins];
      RayIndexBox acc = RayIndexBox::Empty();
      int accCount = 0;
      for (int b = kBins - 1; b > 0; --b) {
        acc.Extend(binBox[b]);
        accCount += binCount[b];
        rightArea[b] = SurfaceArea(acc);
        rightCount[b] = accCount;
      }
      acc = RayIndexBox::Empty();
      accCount = 0;
      for (int b = 0; b < kBins - 1; ++b) {
        acc.Extend(binBox[b]);
        accCount += binCount[b];
        if (accCount == 0 || rightCount[b + 1] == 0) continue;
        const float cost = SurfaceArea(acc) * float(accCount) + rightArea[b + 1] * float(rightCount[b + 1]);
        if (cost < bestCost) {
          bestCost = cost;
          bestAxis = axis;
          bestSplit = b + 1;
        }
      }
    }

    int mid;
    if (bestAxis < 0) {
      // All centres coincide or no split pays: split the range in halves so
      // that leaves stay small.
      int axis = 0;
      float extent = -1.0f;
      for (int a = 0; a < 3; ++a) {
        if (bounds.max[a] - bounds.min[a] > extent) {
          extent = bounds.max[a] - bounds.min[a];
          axis = a;
        }
      }
      if (centreBounds.max[axis] - centreBounds.min[axis] <= 0.0f && t.count <= 4 * kLeafSize) continue;
      mid = t.first + t.count / 2;
      std::vector<int> order(t.count);
      std::iota(order.begin(), order.end(), t.first);
      std::nth_element(order.begin(), order.begin() + (mid - t.first), order.end(),
                       [&](int a, int b) { return Coord(centres[a], axis) < Coord(centres[b], axis); });
      std::vector<int> idsCopy(t.count);
      std::vector<RayIndexBox> boxCopy(t.count);
      std::vector<Vector3D> centreCopy(t.count);
      for (int i = 0; i < t.count; ++i) {
        idsCopy[i] = ids_[order[i]];
        boxCopy[i] = boxes[order[i]];
        centreCopy[i] = centres[order[i]];
      }
      std::copy(idsCopy.begin(), idsCopy.end(), ids_.begin() + t.first);
      std::copy(boxCopy.begin(), boxCopy.end(), boxes.begin() + t.first);
      std::copy(centreCopy.begin(), centreCopy.end(), centres.begin() + t.first);
    } else {
      const float lo = centreBounds.min[bestAxis];
      const float scale = float(kBins) / (centreBounds.max[bestAxis] - lo);
      int i = t.first, j = t.first + t.count - 1;
      auto binOf = [&](int k) { return std::clamp(int((Coord(centres[k], bestAxis) - lo) * scale), 0, kBins - 1); };
      while (i <= j) {
        if (binOf(i) < bestSplit) {
          ++i;
        } else {
          std::swap(ids_[i], ids_[j]);
          std::swap(boxes[i], boxes[j]);
          std::swap(centres[i], centres[j]);
          --j;
        }
      }
      mid = i;
      if (mid == t.first || mid == t.first + t.count) mid = t.first + t.count / 2;
    }

    const int left = int(nodes_.size());
    nodes_.push_back({});
    nodes_.push_back({});
    nodes_[t.node].first = left;
    nodes_[t.node].count = 0;
    stack.push_back({left + 1, mid, t.first + t.count - mid});
    stack.push_back({left, t.first, mid - t.first});
  }
}

namespace {

bool PushId(void* context, int id, const Vector3D*, bool) {
  static_cast<std::vector<int>*>(context)->push_back(id);
  return false;
}

struct HitList {
  std::vector<RayIndex::Hit>* out;
  Vector3D fallback;
};

bool PushHit(void* context, int id, const Vector3D* point, bool inside) {
  auto* list = static_cast<HitList*>(context);
  list->out->push_back({id, point ? *point : list->fallback, inside});
  return false;
}

}  // namespace

namespace {

// x, y and z in the first three lanes, 0 in the fourth. x and y are copied
// as one 8-byte value (a vector is only 4-byte aligned; the copy compiles to
// the same single load).
__attribute__((always_inline)) inline __m128 Lanes(const Vector3D& v) {
  double pair;
  std::memcpy(&pair, &v.x, sizeof pair);
  const __m128 xy = _mm_castpd_ps(_mm_set_sd(pair));
  return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}

// The largest of the first three lanes, in the first.
__attribute__((always_inline)) inline __m128 LargestLane(__m128 v) {
  v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 1)));
  return _mm_max_ss(v, _mm_movehl_ps(v, v));
}

// Whether the crossing test (RayIndex::MeetsWithin) may run on the line
// origin + t dir, searched for the points where the line from a to b meets
// the planes, and with what margin and least steepness.
//
// Why it is safe. The test evaluates f = n . (origin + t dir) + d in float at
// the ends lo and hi of the part of [t0, t1] inside an item's box, and drops
// the item when both values lie beyond the margin on one side and the plane
// is steep to the line (|n . dir| >= 1e-3 |n|max |dir|inf). It runs only on
// the lines the callers form from a and b: dir = b - a in float and origin
// a, b or their midpoint (within 2e-7 of the largest |coordinate| of a and
// b, A), so the two lines part by rounding alone, and only where |b - a|inf
// >= 1e-4 A. Take the point x that LinePlanePoint (IntersectLineWithPlane)
// gives for an item, inside its box and at a parameter inside [t0, t1]. f is
// linear along the line, so between its values at lo and hi it takes its
// value at the searched line's point nearest x, which lies at most the sum
// of these from 0:
// - n . x + d: the quotient's parts num = -(n . a + d) and den = n . (b - a)
//   are each off by 6e-8 of themselves plus the double sums' 4e-16 |n| A,
//   the quotient and x's coordinates by 6e-8; steepness keeps |den| above
//   5.7e-4 |n| |b - a|, and with |b - a| >= 1e-4 A this comes to at most
//   5.1e-7 P, P = |n| A sqrt 3 + |d|, plus 2.1e-7 |n| reach (x rounded);
// - the lines' parting near the boxes (an angle of 1e-7, origin's offset):
//   7e-7 |n| (A + reach);
// - the float evaluation of f (three sums each of n . origin + d and n .
//   dir, then t times the one plus the other, fused or not): 1.2e-6 (1.8 |n|
//   (A + reach) + |d|);
// - the caller's own tests of the range's ends (which side of a plane, which
//   end is nearer): 1e-6 (P + |n| reach sqrt 3).
// With reach the largest |coordinate| of a box, |n| and |d| the largest of
// the planes', the margin (6e-6 |n| A plus the index's base, 5e-6 |n| reach
// + 2.8e-6 |d|) is at least their sum taken 1.01 times.
__attribute__((always_inline)) inline bool CrossingMarginOf(const Vector3D& origin, const Vector3D& dir,
                                                            const Vector3D& a, const Vector3D& b, float norm,
                                                            float base, float& margin, float& steep) {
  // Without branches: the lines' forms vary from call to call.
  const __m128 va = Lanes(a), vb = Lanes(b), vo = Lanes(origin), span = _mm_sub_ps(vb, va);
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 ends = LargestLane(_mm_max_ps(_mm_andnot_ps(sign, va), _mm_andnot_ps(sign, vb)));
  const __m128 spanInf = LargestLane(_mm_andnot_ps(sign, span));
  // Near the midpoint: |2 origin - (a + b)| <= 2.5e-7 of the largest
  // coordinate holds for MidPoint (a, b) and puts origin within 2e-7 of it.
  const __m128 off = _mm_andnot_ps(sign, _mm_sub_ps(_mm_add_ps(vo, vo), _mm_add_ps(va, vb)));
  const __m128 near = _mm_mul_ss(ends, _mm_set_ss(2.5e-7f));
  const __m128 at = _mm_or_ps(_mm_or_ps(_mm_cmpeq_ps(vo, va), _mm_cmpeq_ps(vo, vb)),
                              _mm_cmple_ps(off, _mm_shuffle_ps(near, near, 0)));
  // Undefined or vast coordinates, and lines too short for their place, get
  // no test (NaN fails every comparison): the line's form in lanes 0-2, the
  // sizes' verdict spread over them.
  const __m128 sizes =
      _mm_and_ps(_mm_and_ps(_mm_cmple_ss(ends, _mm_set_ss(1e15f)), _mm_cmpge_ss(spanInf, _mm_set_ss(1e-20f))),
                 _mm_cmpge_ss(spanInf, _mm_mul_ss(ends, _mm_set_ss(1e-4f))));
  const __m128 form = _mm_and_ps(_mm_cmpeq_ps(Lanes(dir), span), at);
  const int ok = _mm_movemask_ps(_mm_and_ps(form, _mm_shuffle_ps(sizes, sizes, 0)));
  margin = base + 6e-6f * norm * _mm_cvtss_f32(ends);
  steep = 1e-3f * norm * _mm_cvtss_f32(spanInf);
  return (ok & 7) == 7;
}

bool CrossingMargin(const Vector3D& origin, const Vector3D& dir, const Vector3D& a, const Vector3D& b, float norm,
                    float base, float& margin, float& steep) {
  return CrossingMarginOf(origin, dir, a, b, norm, base, margin, steep);
}

// The same in the shorter AVX encodings.
__attribute__((target("avx"))) bool CrossingMarginAvx(const Vector3D& origin, const Vector3D& dir, const Vector3D& a,
                                                      const Vector3D& b, float norm, float base, float& margin,
                                                      float& steep) {
  return CrossingMarginOf(origin, dir, a, b, norm, base, margin, steep);
}

}  // namespace

__attribute__((always_inline)) inline RayIndex::LineFilter RayIndex::MakeFilter(const Vector3D& origin,
                                                                                const Vector3D& dir, const Vector3D* a,
                                                                                const Vector3D* b, Visitor visit,
                                                                                void* context, bool mayStop) const {
  LineFilter filter{a, b, visit, context, {0.0, 0.0, 0.0}, mayStop, false, {}, {}, 0.0f, 0.0f};
  if (a != nullptr && b != nullptr) {
    filter.span[0] = double(b->x) - a->x;
    filter.span[1] = double(b->y) - a->y;
    filter.span[2] = double(b->z) - a->z;
    filter.crossing =
        crossingTest_ &&
        (processor.avx
             ? CrossingMarginAvx(origin, dir, *a, *b, crossingNorm_, crossingBase_, filter.margin, filter.steep)
             : CrossingMargin(origin, dir, *a, *b, crossingNorm_, crossingBase_, filter.margin, filter.steep));
    filter.origin[0] = origin.x, filter.origin[1] = origin.y, filter.origin[2] = origin.z;
    filter.dir[0] = dir.x, filter.dir[1] = dir.y, filter.dir[2] = dir.z;
  }
  return filter;
}

void RayIndex::QueryLine(const Vector3D& origin, const Vector3D& dir, float t0, float t1,
                         std::vector<int>& out, const Vector3D* lineA, const Vector3D* lineB) const {
  const bool filtered = withPlanes_ && lineA != nullptr && lineB != nullptr;
  const LineFilter filter =
      MakeFilter(origin, dir, filtered ? lineA : nullptr, filtered ? lineB : nullptr, PushId, &out, false);
  Walk(origin, dir, t0, t1, filter);
}

void RayIndex::QueryLineHits(const Vector3D& origin, const Vector3D& dir, float t0, float t1,
                             const Vector3D& lineA, const Vector3D& lineB, std::vector<Hit>& out) const {
  HitList list{&out, lineA};
  const LineFilter filter =
      MakeFilter(origin, dir, withPlanes_ ? &lineA : nullptr, withPlanes_ ? &lineB : nullptr, PushHit, &list, false);
  Walk(origin, dir, t0, t1, filter);
}

bool RayIndex::VisitLine(const Vector3D& origin, const Vector3D& dir, float t0, float t1, const Vector3D& lineA,
                         const Vector3D& lineB, Visitor visit, void* context) const {
  const LineFilter filter =
      MakeFilter(origin, dir, withPlanes_ ? &lineA : nullptr, withPlanes_ ? &lineB : nullptr, visit, context, true);
  return Walk(origin, dir, t0, t1, filter);
}

bool RayIndex::MeetsWithin(const ItemRecord& item, float lo, float hi, const LineFilter& filter) {
  // The eight-slot walk's sums one by one, unfused.
  const float* o = filter.origin;
  const float* d = filter.dir;
  const float across = ((item.a * o[0] + item.b * o[1]) + item.c * o[2]) + item.d;
  const float slope = (item.a * d[0] + item.b * d[1]) + item.c * d[2];
  const float first = lo * slope + across, last = hi * slope + across;
  const float e = filter.margin;
  const bool away = (first > e && last > e) || (first < -e && last < -e);
  return !(away && std::fabs(slope) >= filter.steep);
}

bool RayIndex::Walk(const Vector3D& origin, const Vector3D& dir, float t0, float t1,
                    const LineFilter& filter) const {
  if (wide_.empty()) return false;
  // A zero direction component gets a huge inverse: the slab test then
  // accepts exactly the boxes that hold the origin's coordinate (or, at worst,
  // a few more, which the exact tests reject). So does a component too small
  // to move the line by a micrometre over the longest search: its inverse
  // would overflow, and a box face at the origin's coordinate would then give
  // 0 times infinity, which no comparison accepts.
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {dir.x, dir.y, dir.z};
  float inv[3];
  for (int a = 0; a < 3; ++a) inv[a] = std::fabs(d[a]) >= 1e-30f ? 1.0f / d[a] : 1e30f;
  if (!(t1 <= 1e25f)) t1 = 1e25f;
  if (processor.avx && avxAllowed.load(std::memory_order_relaxed)) {
    if (UsesAvx512()) {
      return QueryWideFromAvx512(0, o, inv, t0, t1, filter);
    }
    return QueryWideFromAvx(0, o, inv, t0, t1, filter);
  }
  return QueryWideFrom(0, o, inv, t0, t1, filter);
}

bool RayIndex::QueryWideFrom(int root, const float o[3], const float inv[3], float t0, float t1,
                             const LineFilter& filter) const {
  const __m128 ox = _mm_set1_ps(o[0]), oy = _mm_set1_ps(o[1]), oz = _mm_set1_ps(o[2]);
  const __m128 ix = _mm_set1_ps(inv[0]), iy = _mm_set1_ps(inv[1]), iz = _mm_set1_ps(inv[2]);
  const __m128 lo0 = _mm_set1_ps(t0), hi0 = _mm_set1_ps(t1);
  // Nodes wait in a queue, first in first out: the order does not matter to
  // the result, and a node fetched when it was queued has arrived by the
  // time it comes out.
  constexpr unsigned kQueue = 256;
  int queue[kQueue];
  unsigned head = 0, tail = 0;
  queue[tail++ % kQueue] = root;
  while (head != tail) {
    const WideNode& q = wide_[queue[head++ % kQueue]];
    // The eight slots as two groups of four.
    unsigned mask = 0;
    alignas(16) float enter[kWidth], leave[kWidth];
    for (int h = 0; h < kWidth; h += 4) {
      const __m128 ax = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(q.minX + h), ox), ix);
      const __m128 bx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(q.maxX + h), ox), ix);
      const __m128 ay = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(q.minY + h), oy), iy);
      const __m128 by = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(q.maxY + h), oy), iy);
      const __m128 az = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(q.minZ + h), oz), iz);
      const __m128 bz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(q.maxZ + h), oz), iz);
      __m128 lo = _mm_max_ps(lo0, _mm_min_ps(ax, bx));
      lo = _mm_max_ps(lo, _mm_min_ps(ay, by));
      lo = _mm_max_ps(lo, _mm_min_ps(az, bz));
      __m128 hi = _mm_min_ps(hi0, _mm_max_ps(ax, bx));
      hi = _mm_min_ps(hi, _mm_max_ps(ay, by));
      hi = _mm_min_ps(hi, _mm_max_ps(az, bz));
      mask |= unsigned(_mm_movemask_ps(_mm_cmple_ps(lo, hi))) << h;
      _mm_store_ps(enter + h, lo);
      _mm_store_ps(leave + h, hi);
    }
    mask &= unsigned(q.used);
    // Inner nodes into the queue (fetched while the items are tested), then
    // the items.
    for (unsigned inner = mask & ~unsigned(q.items); inner != 0; inner &= inner - 1) {
      const int child = q.child[__builtin_ctz(inner)];
      if (tail - head < kQueue) {
        const char* line = reinterpret_cast<const char*>(&wide_[child]);
        for (int l = 0; l < 4; ++l) _mm_prefetch(line + 64 * l, _MM_HINT_T0);
        queue[tail++ % kQueue] = child;
      } else if (QueryWideFrom(child, o, inv, t0, t1, filter)) {
        // A full queue (a line through very many boxes): on below this node
        // by recursion.
        return true;
      }
    }
    for (unsigned items = mask & unsigned(q.items); items != 0; items &= items - 1) {
      const int c = __builtin_ctz(items);
      if (VisitItem(-q.child[c] - 1, q, c, enter[c], leave[c], filter)) return true;
    }
  }
  return false;
}

__attribute__((target("avx"))) bool RayIndex::QueryWideFromAvx(int root, const float o[3], const float inv[3],
                                                                float t0, float t1,
                                                                const LineFilter& filter) const {
  const __m256 ox = _mm256_set1_ps(o[0]), oy = _mm256_set1_ps(o[1]), oz = _mm256_set1_ps(o[2]);
  const __m256 ix = _mm256_set1_ps(inv[0]), iy = _mm256_set1_ps(inv[1]), iz = _mm256_set1_ps(inv[2]);
  const __m256 lo0 = _mm256_set1_ps(t0), hi0 = _mm256_set1_ps(t1);
  // Nodes wait in a queue, first in first out: the order does not matter to
  // the result, and a node fetched when it was queued has arrived by the
  // time it comes out.
  constexpr unsigned kQueue = 256;
  int queue[kQueue];
  unsigned head = 0, tail = 0;
  queue[tail++ % kQueue] = root;
  while (head != tail) {
    const WideNode& q = wide_[queue[head++ % kQueue]];
    // The same arithmetic per slot as the four-wide test, lane by lane.
    const __m256 ax = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(q.minX), ox), ix);
    const __m256 bx = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(q.maxX), ox), ix);
    const __m256 ay = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(q.minY), oy), iy);
    const __m256 by = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(q.maxY), oy), iy);
    const __m256 az = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(q.minZ), oz), iz);
    const __m256 bz = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(q.maxZ), oz), iz);
    __m256 lo = _mm256_max_ps(lo0, _mm256_min_ps(ax, bx));
    lo = _mm256_max_ps(lo, _mm256_min_ps(ay, by));
    lo = _mm256_max_ps(lo, _mm256_min_ps(az, bz));
    __m256 hi = _mm256_min_ps(hi0, _mm256_max_ps(ax, bx));
    hi = _mm256_min_ps(hi, _mm256_max_ps(ay, by));
    hi = _mm256_min_ps(hi, _mm256_max_ps(az, bz));
    const unsigned mask = unsigned(_mm256_movemask_ps(_mm256_cmp_ps(lo, hi, _CMP_LE_OS))) & unsigned(q.used);
    alignas(32) float enter[kWidth], leave[kWidth];
    _mm256_store_ps(enter, lo);
    _mm256_store_ps(leave, hi);
    for (unsigned inner = mask & ~unsigned(q.items); inner != 0; inner &= inner - 1) {
      const int child = q.child[__builtin_ctz(inner)];
      if (tail - head < kQueue) {
        const char* line = reinterpret_cast<const char*>(&wide_[child]);
        for (int l = 0; l < 4; ++l) _mm_prefetch(line + 64 * l, _MM_HINT_T0);
        queue[tail++ % kQueue] = child;
      } else if (QueryWideFromAvx(child, o, inv, t0, t1, filter)) {
        return true;
      }
    }
    for (unsigned items = mask & unsigned(q.items); items != 0; items &= items - 1) {
      const int c = __builtin_ctz(items);
      if (VisitItem(-q.child[c] - 1, q, c, enter[c], leave[c], filter)) return true;
    }
  }
  return false;
}

namespace {

// The sixteen-lane minimum and maximum through their masked forms, whose
// lanes are all defined (the plain forms leave GCC 12 warning of an
// undefined pass-through operand).
__attribute__((target("avx512f"), always_inline)) inline __m512 Max16(__m512 a, __m512 b) {
  return _mm512_mask_max_ps(a, __mmask16(0xFFFF), a, b);
}
__attribute__((target("avx512f"), always_inline)) inline __m512 Min16(__m512 a, __m512 b) {
  return _mm512_mask_min_ps(a, __mmask16(0xFFFF), a, b);
}

}  // namespace

// The AVX walk with AVX-512's compress: the inner children hit go into the
// queue with one store instead of a loop whose length the processor cannot
// foresee. Each axis's near and far planes are chosen once per line by the
// sign of its direction, so a slot takes three multiply-subtracts each way,
// not six subtractions and multiplies and their minima and maxima; the fused
// form rounds once where the plain one rounds twice, so a box face that the
// line only grazes may go either way (the boxes are widened well beyond what
// can be hit). In a tree too big for the caches nodes are fetched when
// queued (the first two) and a few places ahead of the queue's head. A
// search from the root starts from the list of its grandchildren where the
// index has one: the nodes a line enters there are queued without waiting on
// the root's test and the tests of the nodes between.
__attribute__((target("avx2,fma,avx512f,avx512vl,avx512dq,popcnt,bmi"))) bool RayIndex::QueryWideFromAvx512(
    int root, const float o[3], const float inv[3], float t0, float t1, const LineFilter& filter) const {
  const bool fetchAhead = wide_.size() * sizeof(WideNode) > kCacheable;
  const __m256 ox = _mm256_set1_ps(o[0]), oy = _mm256_set1_ps(o[1]), oz = _mm256_set1_ps(o[2]);
  const __m256 ix = _mm256_set1_ps(inv[0]), iy = _mm256_set1_ps(inv[1]), iz = _mm256_set1_ps(inv[2]);
  const __m256 lo0 = _mm256_set1_ps(t0), hi0 = _mm256_set1_ps(t1);
  const __m256 oix = _mm256_mul_ps(ox, ix), oiy = _mm256_mul_ps(oy, iy), oiz = _mm256_mul_ps(oz, iz);
  // The crossing test's line and bounds (MeetsWithin).
  const __m256 dx = _mm256_set1_ps(filter.dir[0]), dy = _mm256_set1_ps(filter.dir[1]),
               dz = _mm256_set1_ps(filter.dir[2]);
  const __m256 margin = _mm256_set1_ps(filter.margin), below = _mm256_set1_ps(-filter.margin),
               steep = _mm256_set1_ps(filter.steep);
  // Offsets (in floats) of the near planes of x, y and z in a node; the far
  // ones lie three arrays further or nearer.
  constexpr int kPlanes = 3 * kWidth;
  const int nearX = inv[0] >= 0.0f ? 0 : kPlanes, nearY = (inv[1] >= 0.0f ? 0 : kPlanes) + kWidth,
            nearZ = (inv[2] >= 0.0f ? 0 : kPlanes) + 2 * kWidth;
  const int farX = nearX ^ kPlanes, farY = ((nearY - kWidth) ^ kPlanes) + kWidth,
            farZ = ((nearZ - 2 * kWidth) ^ kPlanes) + 2 * kWidth;
  constexpr int kQueue = 512;
  constexpr int kAhead = 4;
  alignas(32) int queue[kQueue + kWidth];
  int head = 0, tail = 0;
  if (root == 0 && top_.groups > 0) {
    // The root's grandchildren that the line enters, sixteen slots at a
    // time, straight into the queue.
    constexpr int kTopPlanes = 3 * kTopSlots;
    const int topX = inv[0] >= 0.0f ? 0 : kTopPlanes, topY = (inv[1] >= 0.0f ? 0 : kTopPlanes) + kTopSlots,
              topZ = (inv[2] >= 0.0f ? 0 : kTopPlanes) + 2 * kTopSlots;
    const int farTopX = topX ^ kTopPlanes, farTopY = ((topY - kTopSlots) ^ kTopPlanes) + kTopSlots,
              farTopZ = ((topZ - 2 * kTopSlots) ^ kTopPlanes) + 2 * kTopSlots;
    const __m512 ix16 = _mm512_set1_ps(inv[0]), iy16 = _mm512_set1_ps(inv[1]), iz16 = _mm512_set1_ps(inv[2]);
    const __m512 oix16 = _mm512_set1_ps(o[0] * inv[0]), oiy16 = _mm512_set1_ps(o[1] * inv[1]),
                 oiz16 = _mm512_set1_ps(o[2] * inv[2]);
    for (int g = 0; g < top_.groups; ++g) {
      const float* planes = top_.minX + 16 * g;
      const __m512 nx = _mm512_fmsub_ps(_mm512_load_ps(planes + topX), ix16, oix16);
      const __m512 fx = _mm512_fmsub_ps(_mm512_load_ps(planes + farTopX), ix16, oix16);
      const __m512 ny = _mm512_fmsub_ps(_mm512_load_ps(planes + topY), iy16, oiy16);
      const __m512 fy = _mm512_fmsub_ps(_mm512_load_ps(planes + farTopY), iy16, oiy16);
      const __m512 nz = _mm512_fmsub_ps(_mm512_load_ps(planes + topZ), iz16, oiz16);
      const __m512 fz = _mm512_fmsub_ps(_mm512_load_ps(planes + farTopZ), iz16, oiz16);
      const __m512 lo = Max16(Max16(_mm512_set1_ps(t0), nx), Max16(ny, nz));
      const __m512 hi = Min16(Min16(_mm512_set1_ps(t1), fx), Min16(fy, fz));
      const __mmask16 hit = _mm512_cmp_ps_mask(lo, hi, _CMP_LE_OS);
      _mm512_storeu_si512(queue + tail, _mm512_maskz_compress_epi32(hit, _mm512_load_si512(top_.child + 16 * g)));
      tail += __builtin_popcount(unsigned(hit));
    }
  } else {
    queue[tail++] = root;
  }
  const char* base = reinterpret_cast<const char*>(wide_.data());
  // The items inside their boxes are noted and tested later, so that the
  // walk never waits on an outcome it cannot foresee: when the walk is done,
  // or, where the visitor may stop the search, one node later (by then
  // their points are long computed).
  FoundItems noted;
  while (head != tail) {
    if (fetchAhead) {
      // The node kAhead places on (or the last waiting) on its way.
      const char* ahead = base + size_t(queue[std::min(head + kAhead, tail - 1)]) * sizeof(WideNode);
      for (int l = 0; l < 4; ++l) _mm_prefetch(ahead + 64 * l, _MM_HINT_T0);
    }
    const WideNode& q = wide_[queue[head++]];
    const float* planes = q.minX;
    const __m256 nx = _mm256_fmsub_ps(_mm256_load_ps(planes + nearX), ix, oix);
    const __m256 fx = _mm256_fmsub_ps(_mm256_load_ps(planes + farX), ix, oix);
    const __m256 ny = _mm256_fmsub_ps(_mm256_load_ps(planes + nearY), iy, oiy);
    const __m256 fy = _mm256_fmsub_ps(_mm256_load_ps(planes + farY), iy, oiy);
    const __m256 nz = _mm256_fmsub_ps(_mm256_load_ps(planes + nearZ), iz, oiz);
    const __m256 fz = _mm256_fmsub_ps(_mm256_load_ps(planes + farZ), iz, oiz);
    const __m256 lo = _mm256_max_ps(_mm256_max_ps(lo0, nx), _mm256_max_ps(ny, nz));
    const __m256 hi = _mm256_min_ps(_mm256_min_ps(hi0, fx), _mm256_min_ps(fy, fz));
    const __mmask8 hit = _mm256_cmp_ps_mask(lo, hi, _CMP_LE_OS);
    const unsigned mask = unsigned(hit);
    const unsigned inner = mask & ~unsigned(q.items);
    if (tail + kWidth > kQueue) {
      // The queue's end reached: what waits moves to its start.
      std::copy(queue + head, queue + tail, queue);
      tail -= head;
      head = 0;
    }
    if (tail + kWidth <= kQueue) {
      const __m256i all = _mm256_load_si256(reinterpret_cast<const __m256i*>(q.child));
      const __m256i children = _mm256_maskz_compress_epi32(_kandn_mask8(__mmask8(q.items), hit), all);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(queue + tail), children);
      if (fetchAhead) {
        // The first two children on their way at once (the lanes beyond the
        // ones found hold 0, the root: a harmless fetch); the others when
        // they come near the queue's head.
        for (int k = 0; k < 2; ++k) {
          const char* line = base + size_t(queue[tail + k]) * sizeof(WideNode);
          for (int l = 0; l < 4; ++l) _mm_prefetch(line + 64 * l, _MM_HINT_T0);
        }
      }
      tail += __builtin_popcount(inner);
    } else {
      // A full queue (a line through very many boxes): on below these
      // nodes by recursion.
      for (unsigned rest = inner; rest != 0; rest &= rest - 1) {
        if (QueryWideFromAvx512(q.child[__builtin_ctz(rest)], o, inv, t0, t1, filter)) return true;
      }
    }
    unsigned items = mask & unsigned(q.items);
    if (filter.crossing) {
      // MeetsWithin for the eight slots: the items whose planes the line
      // surely meets outside the part of the range in their boxes go before
      // they cost a branch and a point each.
      const SlotPlanes& p = slotPlanes_[size_t(&q - wide_.data())];
      const __m256 pa = _mm256_load_ps(p.a), pb = _mm256_load_ps(p.b), pc = _mm256_load_ps(p.c);
      const __m256 across =
          _mm256_fmadd_ps(pc, oz, _mm256_fmadd_ps(pb, oy, _mm256_fmadd_ps(pa, ox, _mm256_load_ps(p.d))));
      const __m256 slope = _mm256_fmadd_ps(pc, dz, _mm256_fmadd_ps(pb, dy, _mm256_mul_ps(pa, dx)));
      const __m256 first = _mm256_fmadd_ps(lo, slope, across), last = _mm256_fmadd_ps(hi, slope, across);
      const __mmask8 steeply = _mm256_cmp_ps_mask(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), slope), steep, _CMP_GE_OQ);
      const __mmask8 above = _mm256_mask_cmp_ps_mask(steeply, first, margin, _CMP_GT_OQ);
      const __mmask8 under = _mm256_mask_cmp_ps_mask(steeply, first, below, _CMP_LT_OQ);
      const __mmask8 away = _mm256_mask_cmp_ps_mask(above, last, margin, _CMP_GT_OQ) |
                            _mm256_mask_cmp_ps_mask(under, last, below, _CMP_LT_OQ);
      items &= ~unsigned(away);
    }
    // The items noted at the nodes before, once this node's loads and tests
    // are under way.
    if (filter.mayStop && noted.count > 0 && VisitFound(noted, filter)) return true;
  if (items != 0 && NoteItemsAvx512(items, q, filter, noted)) return true;
  }
  return VisitFound(noted, filter);
}

bool RayIndex::VisitFound(FoundItems& found, const LineFilter& filter) const {
  const int count = found.count;
  found.count = 0;
  for (int k = 0; k < count; ++k) {
    if (filter.a == nullptr) {
      if (HandOver(found.position[k], nullptr, filter)) return true;
      continue;
    }
    const Vector3D point(found.x[k], found.y[k], found.z[k]);
    if (HandOver(found.position[k], &point, filter)) return true;
  }
  return false;
}

// Notes the items in the slots of a wide node that the line's box test
// found: with the line, only those whose plane the line meets inside their
// box, with those points, to the same bits as VisitItem's (this file is built
// without fused multiply-adds; the only fused ones below round as the plain
// forms do). A lone item is met by itself, several all at once. Nothing here
// branches on whether an item is kept; the outline test and the visitor come
// later (VisitFound). False unless a full list had to be handed over and the
// visitor stopped the search.
__attribute__((target("avx2,fma,avx512f,avx512vl,avx512dq,popcnt,bmi"), always_inline)) inline bool
RayIndex::NoteItemsAvx512(unsigned items, const WideNode& q, const LineFilter& filter, FoundItems& found) const {
  if (found.count + kWidth > FoundItems::kSize && VisitFound(found, filter)) return true;
  const __m256i positions =
      _mm256_sub_epi32(_mm256_set1_epi32(-1), _mm256_load_si256(reinterpret_cast<const __m256i*>(q.child)));
  const int at = found.count;
  if (filter.a == nullptr) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(found.position + at),
                        _mm256_maskz_compress_epi32(__mmask8(items), positions));
    found.count = at + __builtin_popcount(items);
    return false;
  }
  // The records of the items on their way while their planes are met.
  for (unsigned rest = items; rest != 0; rest &= rest - 1) {
    const char* record = reinterpret_cast<const char*>(&items_[size_t(-q.child[__builtin_ctz(rest)] - 1)]);
    _mm_prefetch(record, _MM_HINT_T0);
    _mm_prefetch(record + 64, _MM_HINT_T0);
  }
  const SlotPlanes& p = slotPlanes_[size_t(&q - wide_.data())];
  const Vector3D& a = *filter.a;
  const Vector3D& b = *filter.b;
  if ((items & (items - 1)) == 0) {
    // One item (most often): its point alone, not eight lanes of it.
    const int c = __builtin_ctz(items);
    const Vector3D x = LinePlanePoint(p.a[c], p.b[c], p.c[c], p.d[c], a, b, filter.span);
    found.position[at] = -q.child[c] - 1;
    found.x[at] = x.x, found.y[at] = x.y, found.z[at] = x.z;
    found.count = at + int(InSlotBox(q, c, x));
    return false;
  }
  const __m512d pa = _mm512_maskz_cvtps_pd(0xFF, _mm256_load_ps(p.a));
  const __m512d pb = _mm512_maskz_cvtps_pd(0xFF, _mm256_load_ps(p.b));
  const __m512d pc = _mm512_maskz_cvtps_pd(0xFF, _mm256_load_ps(p.c));
  const __m512d pd = _mm512_maskz_cvtps_pd(0xFF, _mm256_load_ps(p.d));
  // A float times a float is exact in double, so adding each product with
  // one rounding (fused) gives the bits of the plain product and sum.
  const __m512d n1 = _mm512_fmadd_pd(
      pc, _mm512_set1_pd(a.z), _mm512_fmadd_pd(pb, _mm512_set1_pd(a.y), _mm512_mul_pd(pa, _mm512_set1_pd(a.x))));
  const __m512d n2 = _mm512_fmadd_pd(
      pc, _mm512_set1_pd(b.z), _mm512_fmadd_pd(pb, _mm512_set1_pd(b.y), _mm512_mul_pd(pa, _mm512_set1_pd(b.x))));
  const __m512d negated =
      _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(n1), _mm512_set1_epi64(int64_t(1) << 63)));
  const __m256 num = _mm512_maskz_cvtpd_ps(0xFF, _mm512_sub_pd(negated, pd));
  const __m256 den = _mm512_maskz_cvtpd_ps(0xFF, _mm512_sub_pd(n2, n1));
  // t = 0 where the line runs along the plane.
  const __m256 t = _mm256_andnot_ps(_mm256_cmp_ps(den, _mm256_setzero_ps(), _CMP_EQ_OQ), _mm256_div_ps(num, den));
  const __m512d td = _mm512_maskz_cvtps_pd(0xFF, t);
  const __m256 xx =
      _mm512_maskz_cvtpd_ps(0xFF, _mm512_add_pd(_mm512_set1_pd(a.x), _mm512_mul_pd(td, _mm512_set1_pd(filter.span[0]))));
  const __m256 xy =
      _mm512_maskz_cvtpd_ps(0xFF, _mm512_add_pd(_mm512_set1_pd(a.y), _mm512_mul_pd(td, _mm512_set1_pd(filter.span[1]))));
  const __m256 xz =
      _mm512_maskz_cvtpd_ps(0xFF, _mm512_add_pd(_mm512_set1_pd(a.z), _mm512_mul_pd(td, _mm512_set1_pd(filter.span[2]))));
  const __mmask8 keep = __mmask8(items) & _mm256_cmp_ps_mask(xx, _mm256_load_ps(q.minX), _CMP_GE_OQ) &
                        _mm256_cmp_ps_mask(xx, _mm256_load_ps(q.maxX), _CMP_LE_OQ) &
                        _mm256_cmp_ps_mask(xy, _mm256_load_ps(q.minY), _CMP_GE_OQ) &
                        _mm256_cmp_ps_mask(xy, _mm256_load_ps(q.maxY), _CMP_LE_OQ) &
                        _mm256_cmp_ps_mask(xz, _mm256_load_ps(q.minZ), _CMP_GE_OQ) &
                        _mm256_cmp_ps_mask(xz, _mm256_load_ps(q.maxZ), _CMP_LE_OQ);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(found.position + at), _mm256_maskz_compress_epi32(keep, positions));
  _mm256_storeu_ps(found.x + at, _mm256_maskz_compress_ps(keep, xx));
  _mm256_storeu_ps(found.y + at, _mm256_maskz_compress_ps(keep, xy));
  _mm256_storeu_ps(found.z + at, _mm256_maskz_compress_ps(keep, xz));
  found.count = at + __builtin_popcount(unsigned(keep));
  return false;
}

// The item found in a slot: with the line, dropped unless the line meets its
// plane inside its box (and, with the crossing test, not surely outside the
// searched range) and the point is not surely outside its outline. The point
// is LinePlanePoint's, as for the AVX-512 walk's lone items.
__attribute__((noinline)) bool RayIndex::VisitItem(int position, const WideNode& q, int c, float lo, float hi,
                                                   const LineFilter& filter) const {
  const ItemRecord& item = items_[size_t(position)];
  if (filter.a == nullptr) return HandOver(position, nullptr, filter);
  if (filter.crossing && !MeetsWithin(item, lo, hi, filter)) return false;
  const Vector3D x = LinePlanePoint(item.a, item.b, item.c, item.d, *filter.a, *filter.b, filter.span);
  if (!InSlotBox(q, c, x)) return false;
  return HandOver(position, &x, filter);
}

bool RayIndex::HandOver(int position, const Vector3D* point, const LineFilter& filter) const {
  const ItemRecord& item = items_[size_t(position)];
  const int side = point != nullptr && item.edgeCount > 0 ? OutlineSide(item, *point) : 0;
  if (side < 0) return false;
  return filter.visit(filter.context, item.id, point, side > 0);
}

int RayIndex::PositionOf(int id) const {
  for (size_t k = 0; k < items_.size(); ++k) {
    if (items_[k].id == id) return int(k);
  }
  return -1;
}

// Why the reject is safe. The outline belongs to a convex polygon of n <= 8
// nodes (convex seen along its plane's normal N). Take an edge plane with
// s = m . x + d > 0: every node, so every point of every edge, lies on the
// other side, at least s / |m| away from x (|m| is 1 within rounding), so
// none lies within 2 of x. Seen from x, each node V lies in the direction u
// = (V - x) / |V - x| with m . u <= -s / R, R the farthest node's distance:
// in longitude about N the directions span at most pi - 2a, sin a = s / R,
// and in latitude at most b, sin b <= (off-plane of x + flatness) / s. The
// polygon being convex and x outside it, the longitude runs once up and
// once down along the outline, so the angles that the edges subtend at x add
// up to at most 2 (pi - 2a) + 2 n b, and none is more than pi - 2a + 2b.
// The off-plane part is taken in double (without the float rounding that
// grows with the coordinates) and held to 0.001 s, so with the normal's
// length within 1% b is at most 1.03 of its share of s. The angle-sum
// test's cosine is off by at most about 6e-7 (the float differences,
// products and quotient), which moves an angle by at most 1.1e-3 (near a
// zero angle, where the arc cosine is steepest): with 4a >= 0.005 + n (2b +
// 1.1e-3), the measured angles add up to at most 2 pi - 0.005, while the
// test needs 2 pi within 0.001 to find x inside. Each angle stays below pi
// - 2a + 2b <= pi - 0.0025 - b (n >= 3), where an error of 6e-7 moves the
// arc cosine by under 3e-4: the test cannot find x on an edge (pi within
// 0.001) either, whatever the signs it gives the angles. a >= sin a = s / R,
// and R^2 <= (|x - centre| + reach)^2 <= 2 (|x - centre|^2 + reach^2).
bool RayIndex::IsSurelyOutside(int position, const Vector3D& x) const {
  if (position < 0 || position >= int(items_.size())) return false;
  return OutlineSide(items_[size_t(position)], x) < 0;
}

bool RayIndex::IsSurelyInside(int position, const Vector3D& x) const {
  if (position < 0 || position >= int(items_.size())) return false;
  return OutlineSide(items_[size_t(position)], x) > 0;
}

// Surely inside: the quick accept of the angle-sum test takes the point when
// the point is at least 10 from every node, the sines of the angles that
// the edges subtend at it are large enough against the cosine's error and
// the off-plane distances, and the bounds on the angles' errors, edge by
// edge, add up to at most 8e-4 (AnglesSurelyMakeAFullTurn, whose bounds all
// grow as the sines and the nearest node's distance shrink, so a lower
// bound on each suffices). Let t be the point's least distance from the
// edges' lines, seen along the normal N: no node is nearer than t. The cross
// product the test weighs for edge e from node a to node b is
// N . ((a - x) x (b - x)) = |e x N| (distance of x from e's line), so its
// sine is at least |e x N|min t / R^2, R the farthest node's distance (R^2
// at most 2 (|x - centre|^2 + reach^2), as for the reject); the test
// measures it against the normal as stored (within 1% of unit length, as is
// |e x N| against |e|) and takes 0.99 of it, so 0.96 of the bound is what it
// weighs at least. The edge planes are the lines moved out to the farthest
// node and rounded outwards, so -max(m . x + d) less the float rounding of
// the values (1e-5 of the largest coordinate, as for the reject) is at most
// t.
int RayIndex::OutlineSide(const ItemRecord& item, const Vector3D& x) const {
  if (item.edgeCount <= 0) return 0;
  // The first four edges at once, each with the same operations in the same
  // order as the further ones one by one.
  const __m128 values = _mm_add_ps(
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(item.edgeX), _mm_set1_ps(x.x)),
                            _mm_mul_ps(_mm_load_ps(item.edgeY), _mm_set1_ps(x.y))),
                 _mm_mul_ps(_mm_load_ps(item.edgeZ), _mm_set1_ps(x.z))),
      _mm_load_ps(item.edgeD));
  const __m128 pairs = _mm_max_ps(values, _mm_movehl_ps(values, values));
  float s = _mm_cvtss_f32(_mm_max_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
  for (int k = kInlineEdges; k < item.edgeCount; ++k) {
    const EdgePlane& e = edges_[size_t(item.edgeFirst + k - kInlineEdges)];
    s = std::max(s, e.x * x.x + e.y * x.y + e.z * x.z + e.d);
  }
  const float largest = std::max({item.largest, std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)});
  // The rounding of s in float.
  const float rounding = 1e-5f * largest;
  const float dx = x.x - item.centre[0], dy = x.y - item.centre[1], dz = x.z - item.centre[2];
  const float spread = dx * dx + dy * dy + dz * dz + item.reach2;
  const double off = std::fabs(double(item.a) * x.x + double(item.b) * x.y + double(item.c) * x.z + item.d);
  const double wobble = off + item.flatness;
  const int n = item.edgeCount;
  // Both rules below multiplied out, so that no division waits in the way.
  const double outside = double(s) - rounding;
  if (outside >= 3.0 && outside >= 1e-4f * largest) {
    if (!(wobble <= 1e-3 * outside)) return 0;
    // 4 a outside, at least what it must be.
    const double turn = 0.005 * outside + n * (2.06 * wobble + 1.1e-3 * outside);
    const double outside2 = outside * outside;
    return 16.0 * outside2 * outside2 >= 2.002 * turn * turn * spread ? -1 : 0;
  }
  const double inside = -double(s) - rounding;
  if (!(inside >= 10.0 && largest <= 1e5f * inside && spread < 1e29f && wobble <= 1e-3 * inside)) return 0;
  // The sines are at least sine / reach2, the cosine's error at most error /
  // inside2 (r = wobble / inside).
  const double inside2 = inside * inside, reach2 = 2.0 * spread;
  const double sine = 0.96 * item.shortestEdge * inside;
  const double error = 4.2e-7 * inside2 + 2.4 * wobble * wobble;
  if (!(sine >= 0.003 * reach2 && sine * sine * inside2 >= 8.0 * error * reach2 * reach2 &&
        sine * inside2 >= (4.0 * (off + 1e-7 * largest) + 1e-6 * inside2) * reach2)) {
    return 0;
  }
  return 1.2 * n * error * reach2 <= (8e-4 - 1.2e-7 * n) * sine * inside2 ? 1 : 0;
}

void RayIndex::QueryPoint(const Vector3D& p, std::vector<int>& out) const {
  if (nodes_.empty()) return;
  const float c[3] = {p.x, p.y, p.z};
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const Node& node = nodes_[stack.back()];
    stack.pop_back();
    bool inside = true;
    for (int a = 0; a < 3 && inside; ++a) inside = c[a] >= node.min[a] && c[a] <= node.max[a];
    if (!inside) continue;
    if (node.count > 0) {
      out.insert(out.end(), ids_.begin() + node.first, ids_.begin() + node.first + node.count);
    } else {
      stack.push_back(node.first);
      stack.push_back(node.first + 1);
    }
  }
}
