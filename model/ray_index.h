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
  // Builds the hierarchy over the given items; ids[i] names boxes[i] and,
  // when planes are given, planes[i] is the plane of that item.
  void Build(const std::vector<int>& ids, const std::vector<RayIndexBox>& boxes,
             const std::vector<PlaneEquation>& planes = {});
  void Clear();
  bool IsEmpty() const { return nodes_.empty(); }
  int ItemCount() const { return int(ids_.size()); }
  int NodeCount() const { return int(nodes_.size()); }

  // Appends to out the ids of every item whose box the line origin + t dir
  // touches for some t in [t0, t1] (t1 may be infinite). Order unspecified.
  // With a line (lineA, lineB) and planes: only the items whose plane the
  // line meets (IntersectLineWithPlane (plane, lineA, lineB), the point the
  // caller's own tests compute) inside the item's box.
  void QueryLine(const Vector3D& origin, const Vector3D& dir, float t0, float t1,
                 std::vector<int>& out, const Vector3D* lineA = nullptr,
                 const Vector3D* lineB = nullptr) const;

  // Whether searches may test eight boxes at once with AVX where the
  // processor has it (the default); off, they test two groups of four. The
  // results are the same: for tests and benchmarks of the two ways.
  static void AllowAvx(bool allow);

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

  // The tree as searched: each node holds the boxes of up to eight slots,
  // tested together; a slot is an inner node or one item (the binary tree
  // collapsed, leaves opened into their items). Items in slots keep the
  // search to one box test per item.
  static constexpr int kWidth = 8;
  struct alignas(64) WideNode {
    float minX[kWidth], minY[kWidth], minZ[kWidth];
    float maxX[kWidth], maxY[kWidth], maxZ[kWidth];
    int32_t child[kWidth];  // >= 0: wide node index; < 0: item position -child - 1
    int32_t used;           // bit c: slot c holds something
    int32_t pad[7];
  };
  static_assert(sizeof(WideNode) == 256);
  // What the line filter needs of an item: its plane and its id.
  struct ItemPlane {
    float a, b, c, d;
    int32_t id;
  };
  struct LineFilter {
    const Vector3D* a;
    const Vector3D* b;
  };
  int Collapse(int binaryNode, const std::vector<RayIndexBox>& boxes);
  void QueryWideFrom(int root, const float o[3], const float inv[3], float t0, float t1, std::vector<int>& out,
                     const LineFilter& filter) const;
  // The same walk testing eight slots at once (processors with AVX).
  void QueryWideFromAvx(int root, const float o[3], const float inv[3], float t0, float t1, std::vector<int>& out,
                        const LineFilter& filter) const;
  void FilterItems(const int64_t* pending, int& count, std::vector<int>& out, const LineFilter& filter) const;

  std::vector<Node> nodes_;
  std::vector<WideNode> wide_;
  std::vector<int> ids_;               // in leaf order
  std::vector<ItemPlane> itemPlanes_;  // in leaf order; planes zero when built without
  bool withPlanes_ = false;
};
