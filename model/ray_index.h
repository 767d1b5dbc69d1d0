#pragma once
// A bounding-volume hierarchy over the boxes of the model's surfaces. It only
// finds candidates: every surface whose (widened) box the line passes through
// is returned, and the ray caster then runs its exact tests on them. Built once
// per model change, read from any number of threads at a time.
#include <cstdint>
#include <vector>

#include "common/vector3d.h"

struct RayIndexBox {
  float min[3] = {0.0f, 0.0f, 0.0f};
  float max[3] = {0.0f, 0.0f, 0.0f};

  void Extend(const Vector3D& p);
  void Extend(const RayIndexBox& b);
  // Widens the box by margin plus a relative part of its coordinates' size so
  // that rounding of points computed on it never falls outside.
  void Widen(float margin);
  static RayIndexBox Empty();
};

class RayIndex {
 public:
  // Builds the hierarchy over the given items; ids[i] names boxes[i].
  void Build(const std::vector<int>& ids, const std::vector<RayIndexBox>& boxes);
  void Clear();
  bool IsEmpty() const { return nodes_.empty(); }
  int ItemCount() const { return int(ids_.size()); }
  int NodeCount() const { return int(nodes_.size()); }

  // Appends to out the ids of every item whose box the line origin + t dir
  // touches for some t in [t0, t1] (t1 may be infinite). Order unspecified.
  void QueryLine(const Vector3D& origin, const Vector3D& dir, float t0, float t1,
                 std::vector<int>& out) const;

  // Appends the ids of every item whose box contains the point.
  void QueryPoint(const Vector3D& p, std::vector<int>& out) const;

 private:
  struct Node {
    float min[3];
    float max[3];
    int32_t first;  // leaf: first item; inner: index of the left child (right = left + 1)
    int32_t count;  // leaf: number of items; inner: 0
  };
  static_assert(sizeof(Node) == 32);

  void BuildRange(int first, int count, std::vector<RayIndexBox>& boxes,
                  std::vector<Vector3D>& centres);

  // The tree as searched: each node holds the boxes of its two children, so
  // one visit tests both with one cache line.
  struct PairNode {
    float minX[2], minY[2], minZ[2];
    float maxX[2], maxY[2], maxZ[2];
    int32_t child[2];  // leaf: first item; inner: pair node index
    int32_t count[2];  // leaf: items (> 0); inner: 0; empty slot: -1
  };
  static_assert(sizeof(PairNode) == 64);
  void Flatten();
  void QueryPairFrom(int root, const float o[3], const float inv[3], float t0, float t1,
                     std::vector<int>& out) const;

  std::vector<Node> nodes_;
  std::vector<PairNode> pairs_;
  std::vector<int> ids_;
};
