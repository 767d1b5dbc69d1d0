#include "model/ray_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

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
  pairs_.clear();
  ids_.clear();
}

void RayIndex::Build(const std::vector<int>& ids, const std::vector<RayIndexBox>& boxesIn) {
  Clear();
  const int n = int(std::min(ids.size(), boxesIn.size()));
  if (n == 0) return;
  ids_.assign(ids.begin(), ids.begin() + n);
  std::vector<RayIndexBox> boxes(boxesIn.begin(), boxesIn.begin() + n);
  std::vector<Vector3D> centres(n);
  for (int i = 0; i < n; ++i) {
    centres[i] = {0.5f * (boxes[i].min[0] + boxes[i].max[0]), 0.5f * (boxes[i].min[1] + boxes[i].max[1]),
                  0.5f * (boxes[i].min[2] + boxes[i].max[2])};
  }
  nodes_.reserve(size_t(2 * n / kLeafSize + 2) * 2);
  nodes_.push_back({});
  BuildRange(0, n, boxes, centres);
  Flatten();
}

// The pair nodes from the binary tree: pair node k holds the two children of
// inner node inner[k]; a tree that is a single leaf gets one pair node with
// that leaf and an empty slot.
void RayIndex::Flatten() {
  pairs_.clear();
  std::vector<int> pairOf(nodes_.size(), -1);
  std::vector<int> inner;
  if (nodes_[0].count > 0) {
    PairNode p{};
    const Node& leaf = nodes_[0];
    p.minX[0] = leaf.min[0], p.minY[0] = leaf.min[1], p.minZ[0] = leaf.min[2];
    p.maxX[0] = leaf.max[0], p.maxY[0] = leaf.max[1], p.maxZ[0] = leaf.max[2];
    p.child[0] = leaf.first;
    p.count[0] = leaf.count;
    p.minX[1] = p.minY[1] = p.minZ[1] = 1.0f;
    p.maxX[1] = p.maxY[1] = p.maxZ[1] = -1.0f;
    p.child[1] = 0;
    p.count[1] = -1;
    pairs_.push_back(p);
    return;
  }
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].count == 0) {
      pairOf[i] = int(inner.size());
      inner.push_back(int(i));
    }
  }
  pairs_.resize(inner.size());
  for (size_t k = 0; k < inner.size(); ++k) {
    PairNode& p = pairs_[k];
    const int left = nodes_[inner[k]].first;
    for (int c = 0; c < 2; ++c) {
      const Node& n = nodes_[left + c];
      p.minX[c] = n.min[0], p.minY[c] = n.min[1], p.minZ[c] = n.min[2];
      p.maxX[c] = n.max[0], p.maxY[c] = n.max[1], p.maxZ[c] = n.max[2];
      if (n.count > 0) {
        p.child[c] = n.first;
        p.count[c] = n.count;
      } else {
        p.child[c] = pairOf[left + c];
        p.count[c] = 0;
      }
    }
  }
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
                         std::vector<int>& out) const {
  if (pairs_.empty()) return;
  // A zero direction component gets a huge inverse: the slab test then
  // accepts exactly the boxes that hold the origin's coordinate (or, at worst,
  // a few more, which the exact tests reject).
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {dir.x, dir.y, dir.z};
  float inv[3];
  for (int a = 0; a < 3; ++a) inv[a] = d[a] != 0.0f ? 1.0f / d[a] : 1e30f;
  if (!(t1 <= 1e25f)) t1 = 1e25f;
  QueryPairFrom(0, o, inv, t0, t1, out);
}

void RayIndex::QueryPairFrom(int root, const float o[3], const float inv[3], float t0, float t1,
                             std::vector<int>& out) const {
  constexpr int kStack = 64;
  int stack[kStack];
  int top = 0;
  stack[top++] = root;
  while (top > 0) {
    const PairNode& p = pairs_[stack[--top]];
    for (int c = 0; c < 2; ++c) {
      float ax = (p.minX[c] - o[0]) * inv[0], bx = (p.maxX[c] - o[0]) * inv[0];
      float ay = (p.minY[c] - o[1]) * inv[1], by = (p.maxY[c] - o[1]) * inv[1];
      float az = (p.minZ[c] - o[2]) * inv[2], bz = (p.maxZ[c] - o[2]) * inv[2];
      const float lo = std::max({t0, std::min(ax, bx), std::min(ay, by), std::min(az, bz)});
      const float hi = std::min({t1, std::max(ax, bx), std::max(ay, by), std::max(az, bz)});
      if (lo > hi || p.count[c] < 0) continue;
      if (p.count[c] > 0) {
        out.insert(out.end(), ids_.begin() + p.child[c], ids_.begin() + p.child[c] + p.count[c]);
      } else if (top < kStack) {
        stack[top++] = p.child[c];
      } else {
        // A very deep (lopsided) tree: go on below this node by recursion.
        QueryPairFrom(p.child[c], o, inv, t0, t1, out);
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
