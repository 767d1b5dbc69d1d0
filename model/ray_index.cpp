#include "model/ray_index.h"

#include "common/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include <immintrin.h>

namespace {

constexpr int kLeafSize = 4;
constexpr int kBins = 16;

float SurfaceArea(const RayIndexBox& b) {
  const float dx = b.max[0] - b.min[0], dy = b.max[1] - b.min[1], dz = b.max[2] - b.min[2];
  if (dx < 0.0f || dy < 0.0f || dz < 0.0f) return 0.0f;
  return dx * dy + dy * dz + dz * dx;
}

float Coord(const Vector3D& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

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

void RayIndex::Clear() {
  nodes_.clear();
  quads_.clear();
  ids_.clear();
}

void RayIndex::Build(const std::vector<int>& ids, const std::vector<RayIndexBox>& boxesIn,
                     const std::vector<PlaneEquation>& planes) {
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
  if (nodes_[0].count > 0) {
    // A single leaf: one quad node with it in its first slot.
    quads_.push_back({});
    QuadNode& q = quads_.back();
    const Node& leaf = nodes_[0];
    for (int c = 0; c < 4; ++c) q.count[c] = -1;
    q.minX[0] = leaf.min[0], q.minY[0] = leaf.min[1], q.minZ[0] = leaf.min[2];
    q.maxX[0] = leaf.max[0], q.maxY[0] = leaf.max[1], q.maxZ[0] = leaf.max[2];
    q.child[0] = leaf.first;
    q.count[0] = leaf.count;
  } else {
    Fold(0);
  }
  itemBoxes_.resize(n);
  const bool withPlanes = int(planes.size()) >= n;
  if (withPlanes) itemPlanes_.resize(n);
  for (int k = 0; k < n; ++k) {
    const int position = ids_[k];
    itemBoxes_[k] = boxesIn[position];
    if (withPlanes) itemPlanes_[k] = planes[position];
    ids_[k] = ids[position];
  }
}

// The quad node of an inner binary node: its slots are its children, or
// their children where those are inner nodes. Returns the quad index.
int RayIndex::Fold(int binaryNode) {
  const int index = int(quads_.size());
  quads_.push_back({});
  int slots[4];
  int used = 0;
  const int left = nodes_[binaryNode].first;
  for (int c = left; c < left + 2; ++c) {
    if (nodes_[c].count > 0) {
      slots[used++] = c;
    } else {
      slots[used++] = nodes_[c].first;
      slots[used++] = nodes_[c].first + 1;
    }
  }
  for (int k = 0; k < 4; ++k) {
    QuadNode& q = quads_[index];
    if (k >= used) {
      q.minX[k] = q.minY[k] = q.minZ[k] = q.maxX[k] = q.maxY[k] = q.maxZ[k] = 0.0f;
      q.child[k] = 0;
      q.count[k] = -1;
      continue;
    }
    const Node& n = nodes_[slots[k]];
    q.minX[k] = n.min[0], q.minY[k] = n.min[1], q.minZ[k] = n.min[2];
    q.maxX[k] = n.max[0], q.maxY[k] = n.max[1], q.maxZ[k] = n.max[2];
    if (n.count > 0) {
      q.child[k] = n.first;
      q.count[k] = n.count;
    } else {
      q.count[k] = 0;
      const int child = Fold(slots[k]);  // may move quads_
      quads_[index].child[k] = child;
    }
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

void RayIndex::QueryLine(const Vector3D& origin, const Vector3D& dir, float t0, float t1,
                         std::vector<int>& out, const Vector3D* lineA, const Vector3D* lineB) const {
  if (quads_.empty()) return;
  // A zero direction component gets a huge inverse: the slab test then
  // accepts exactly the boxes that hold the origin's coordinate (or, at worst,
  // a few more, which the exact tests reject).
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {dir.x, dir.y, dir.z};
  float inv[3];
  for (int a = 0; a < 3; ++a) inv[a] = d[a] != 0.0f ? 1.0f / d[a] : 1e30f;
  if (!(t1 <= 1e25f)) t1 = 1e25f;
  const LineFilter filter{itemPlanes_.empty() ? nullptr : lineA, itemPlanes_.empty() ? nullptr : lineB, o, inv, t0,
                          t1};
  QueryQuadFrom(0, o, inv, t0, t1, out, filter);
}

void RayIndex::EmitLeaf(int first, int count, std::vector<int>& out, const LineFilter& filter) const {
  for (int k = first; k < first + count; ++k) {
    if (count > 1) {
      // The item's own box: the leaf's box holds several.
      const RayIndexBox& b = itemBoxes_[k];
      float lo = filter.t0, hi = filter.t1;
      for (int a = 0; a < 3; ++a) {
        const float ta = (b.min[a] - filter.o[a]) * filter.inv[a];
        const float tb = (b.max[a] - filter.o[a]) * filter.inv[a];
        lo = std::max(lo, std::min(ta, tb));
        hi = std::min(hi, std::max(ta, tb));
      }
      if (lo > hi) continue;
    }
    if (filter.a != nullptr && filter.b != nullptr) {
      const Vector3D x = IntersectLineWithPlane(itemPlanes_[k], *filter.a, *filter.b);
      const RayIndexBox& b = itemBoxes_[k];
      if (!(x.x >= b.min[0] && x.x <= b.max[0] && x.y >= b.min[1] && x.y <= b.max[1] && x.z >= b.min[2] &&
            x.z <= b.max[2])) {
        continue;
      }
    }
    out.push_back(ids_[k]);
  }
}

void RayIndex::QueryQuadFrom(int root, const float o[3], const float inv[3], float t0, float t1,
                             std::vector<int>& out, const LineFilter& filter) const {
  const __m128 ox = _mm_set1_ps(o[0]), oy = _mm_set1_ps(o[1]), oz = _mm_set1_ps(o[2]);
  const __m128 ix = _mm_set1_ps(inv[0]), iy = _mm_set1_ps(inv[1]), iz = _mm_set1_ps(inv[2]);
  const __m128 lo0 = _mm_set1_ps(t0), hi0 = _mm_set1_ps(t1);
  constexpr int kStack = 128;
  int stack[kStack];
  int top = 0;
  stack[top++] = root;
  while (top > 0) {
    const QuadNode& q = quads_[stack[--top]];
    const __m128 ax = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(q.minX), ox), ix);
    const __m128 bx = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(q.maxX), ox), ix);
    const __m128 ay = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(q.minY), oy), iy);
    const __m128 by = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(q.maxY), oy), iy);
    const __m128 az = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(q.minZ), oz), iz);
    const __m128 bz = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(q.maxZ), oz), iz);
    __m128 lo = _mm_max_ps(lo0, _mm_min_ps(ax, bx));
    lo = _mm_max_ps(lo, _mm_min_ps(ay, by));
    lo = _mm_max_ps(lo, _mm_min_ps(az, bz));
    __m128 hi = _mm_min_ps(hi0, _mm_max_ps(ax, bx));
    hi = _mm_min_ps(hi, _mm_max_ps(ay, by));
    hi = _mm_min_ps(hi, _mm_max_ps(az, bz));
    int mask = _mm_movemask_ps(_mm_cmple_ps(lo, hi));
    for (int c = 0; c < 4; ++c) {
      if (!(mask & (1 << c)) || q.count[c] < 0) continue;
      if (q.count[c] > 0) {
        EmitLeaf(q.child[c], q.count[c], out, filter);
      } else if (top < kStack) {
        stack[top++] = q.child[c];
      } else {
        // A very deep (lopsided) tree: go on below this node by recursion.
        QueryQuadFrom(q.child[c], o, inv, t0, t1, out, filter);
      }
    }
  }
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
