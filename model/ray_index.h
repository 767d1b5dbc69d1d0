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

// The outline of a convex polygon item, for the "surely outside" reject of
// the line filter (see RayIndex::QueryLine): planes through its edges, along
// its normal, that have the whole polygon on their inner side.
struct RayIndexOutline {
  static constexpr int kMaxEdges = 8;
  int count = 0;  // edges; 0: no outline, the item is never rejected
  float edge[kMaxEdges][4] = {};  // m.x, m.y, m.z, d: m . p + d <= 0 for every node
  float centre[3] = {};
  float reach2 = 0.0f;    // squared distance from the centre to the farthest node, at least
  float flatness = 0.0f;  // how far the nodes lie off the item's plane, at most
  float largest = 0.0f;   // the largest |coordinate| of a node
  float shortestEdge = 0.0f;  // |edge x normal| of the shortest edge, at most
};

class RayIndex {
 public:
  // Builds the hierarchy over the given items; ids[i] names boxes[i] and,
  // when planes are given, planes[i] is the plane of that item and, when
  // outlines are given too, outlines[i] its outline.
  void Build(const std::vector<int>& ids, const std::vector<RayIndexBox>& boxes,
             const std::vector<PlaneEquation>& planes = {}, const std::vector<RayIndexOutline>& outlines = {});
  void Clear();
  bool IsEmpty() const { return nodes_.empty(); }
  int ItemCount() const { return int(ids_.size()); }
  bool HasPlanes() const { return withPlanes_; }
  int NodeCount() const { return int(nodes_.size()); }
  // The searched tree's nodes and how many of their eight slots they use on
  // average (for benchmarks: fuller nodes, fewer visits).
  int WideNodeCount() const { return int(wide_.size()); }
  // The groups of sixteen slots in the list of the root's grandchildren that
  // the AVX-512 search starts from (0: it starts at the root). For tests.
  int TopSlotGroups() const { return top_.groups; }
  double MeanSlotsUsed() const;

  // Appends to out the ids of every item whose box the line origin + t dir
  // touches for some t in [t0, t1] (t1 may be infinite); a box that the line
  // only grazes, within rounding of one of its faces, may be left out, so
  // the boxes must be wider than what can be hit. Order unspecified.
  // With a line (lineA, lineB) and planes: only the items whose plane the
  // line meets (IntersectLineWithPlane (plane, lineA, lineB), the point the
  // caller's own tests compute) inside the item's box, and, for items with
  // an outline, not surely outside the polygon: a point that the angle-sum
  // test (IsPointInPolygon) finds outside and that lies more than 2 from
  // every edge may be dropped. So the caller's tests at that point must
  // include "inside the polygon, or within 2 of an edge". In a small index
  // (a few thousand items), an item whose plane the line surely meets outside
  // [t0, t1] (beyond the rounding of the caller's own tests of the ends) may
  // be dropped too, so the caller must keep only points within that range.
  void QueryLine(const Vector3D& origin, const Vector3D& dir, float t0, float t1,
                 std::vector<int>& out, const Vector3D* lineA = nullptr,
                 const Vector3D* lineB = nullptr) const;

  // The items with the points where the line meets their planes (built
  // with planes; without, every point is lineA). Order unspecified.
  struct Hit {
    int id;
    Vector3D point;
    bool inside = false;  // surely inside the item's polygon (IsSurelyInside)
  };
  void QueryLineHits(const Vector3D& origin, const Vector3D& dir, float t0, float t1, const Vector3D& lineA,
                     const Vector3D& lineB, std::vector<Hit>& out) const;

  // The same items one by one, with the line (required): visit(context, id,
  // point, inside) for each until it returns true (the search stops there: a
  // blocking test's first blocker). point is where the line meets the
  // item's plane, null when the index has no planes; inside tells that the
  // point is surely inside the item's polygon (IsSurelyInside). Returns
  // whether it stopped. Order unspecified.
  using Visitor = bool (*)(void* context, int id, const Vector3D* point, bool inside);
  bool VisitLine(const Vector3D& origin, const Vector3D& dir, float t0, float t1, const Vector3D& lineA,
                 const Vector3D& lineB, Visitor visit, void* context) const;

  // Whether x, a point on the item's plane, is surely outside the item's
  // outline by the rule of QueryLine (false without an outline). position
  // is the item's place in leaf order. For tests.
  bool IsSurelyOutside(int position, const Vector3D& x) const;
  // Whether x is so far inside the outline that the quick accept of the
  // angle-sum test (AnalysisClass::IsSurelyInsidePolygon) takes it: what the
  // searches tell their visitors. For tests.
  bool IsSurelyInside(int position, const Vector3D& x) const;
  // The leaf-order place of an item id; -1 when absent. For tests.
  int PositionOf(int id) const;

  // Whether searches may test eight boxes at once with AVX where the
  // processor has it (the default); off, they test two groups of four. The
  // results are the same: for tests and benchmarks of the two ways.
  static void AllowAvx(bool allow);
  // Whether the AVX searches may use AVX-512 where the processor has it
  // (the default). The same results; for tests and benchmarks.
  static void AllowAvx512(bool allow);
  // Whether the AVX-512 forms run: the processor has everything they are
  // built for and they are allowed.
  static bool UsesAvx512();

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
    // An unused slot's box is empty (+infinity to -infinity): no line meets
    // it, which the AVX-512 walk relies on in place of the used mask.
    float minX[kWidth], minY[kWidth], minZ[kWidth];
    float maxX[kWidth], maxY[kWidth], maxZ[kWidth];
    int32_t child[kWidth];  // >= 0: wide node index; < 0: item position -child - 1
    int32_t used;           // bit c: slot c holds something
    int32_t items;          // bit c: slot c holds an item
    int32_t pad[6];
  };
  static_assert(sizeof(WideNode) == 256);
  struct EdgePlane {
    float x, y, z, d;
  };
  // What the line filter needs of an item, in one record in leaf order: its
  // plane, its id and its outline (the first four edge planes here, by
  // component so that they are weighed at once, with the first repeated
  // where there are fewer; the others in edges_).
  static constexpr int kInlineEdges = 4;
  struct alignas(64) ItemRecord {
    float a, b, c, d;
    int32_t id;
    int32_t edgeFirst;  // the fifth edge plane on in edges_
    int32_t edgeCount;  // 0: no outline
    float flatness;
    float centre[3];
    float reach2;
    float largest;
    float shortestEdge;
    float pad[2];
    float edgeX[kInlineEdges], edgeY[kInlineEdges], edgeZ[kInlineEdges], edgeD[kInlineEdges];
  };
  static_assert(sizeof(ItemRecord) == 128);
  // The planes of the items in a wide node's slots (zero in the others).
  struct alignas(64) SlotPlanes {
    float a[kWidth] = {}, b[kWidth] = {}, c[kWidth] = {}, d[kWidth] = {};
  };
  // The walk's callback: the line, and where found items go.
  struct LineFilter {
    const Vector3D* a;
    const Vector3D* b;
    Visitor visit;
    void* context;
    double span[3];  // b - a in double
    bool mayStop;    // the visitor may stop the search
    // The crossing test (MeetsWithin): on, and the searched line with the
    // margin and the least steepness it weighs.
    bool crossing;
    float origin[3], dir[3];
    float margin, steep;
  };
  LineFilter MakeFilter(const Vector3D& origin, const Vector3D& dir, const Vector3D* a, const Vector3D* b,
                        Visitor visit, void* context, bool mayStop) const;
  // Whether the plane of item may meet the line between the parameters lo
  // and hi (the part of [t0, t1] inside the item's box): false only when the
  // plane is steep to the line and lies beyond the margin on one side at
  // both ends. The eight-slot walk weighs the same, eight at a time.
  static bool MeetsWithin(const ItemRecord& item, float lo, float hi, const LineFilter& filter);
  // Items a walk has found inside their boxes, waiting for the outline test
  // and the visitor.
  struct FoundItems {
    static constexpr int kSize = 256;
    int count = 0;
    int32_t position[kSize + 8];
    float x[kSize + 8], y[kSize + 8], z[kSize + 8];
  };
  // Tests and hands over the noted items and empties the list; true when the
  // visitor stopped the search.
  bool VisitFound(FoundItems& found, const LineFilter& filter) const;
  // How the collapse opens a binary node when it may take up to i slots of
  // a wide node: the least summed box area of the wide nodes it then needs
  // (each one's chance of being entered), and the way to get it.
  struct CollapsePlan {
    float cost[kWidth + 1];
    // By slots: -1 its items (a leaf), 0 a wide node of its own, j > 0 the
    // left child in up to j slots and the right in the rest.
    int8_t open[kWidth + 1];
    int8_t inner;  // its own wide node: the left child's share of the slots
  };
  void PlanCollapse(std::vector<CollapsePlan>& plan) const;
  int Collapse(int binaryNode, const std::vector<RayIndexBox>& boxes, const std::vector<CollapsePlan>& plan);
  bool QueryWideFrom(int root, const float o[3], const float inv[3], float t0, float t1,
                     const LineFilter& filter) const;
  // The same walk testing eight slots at once (processors with AVX).
  bool QueryWideFromAvx(int root, const float o[3], const float inv[3], float t0, float t1,
                        const LineFilter& filter) const;
  // The same with AVX-512's compress for the queue.
  bool QueryWideFromAvx512(int root, const float o[3], const float inv[3], float t0, float t1,
                           const LineFilter& filter) const;
  // The item in slot c of wide node q at leaf position, whose box the line
  // meets between lo and hi: filtered and handed to the visitor; true when
  // the visitor stops the search.
  bool VisitItem(int position, const WideNode& q, int c, float lo, float hi, const LineFilter& filter) const;
  // An item whose plane the line meets at point inside its box (null: no
  // line): dropped when the point is surely outside its outline, otherwise
  // handed to the visitor; true when the visitor stops the search.
  bool HandOver(int position, const Vector3D* point, const LineFilter& filter) const;
  // Where x lies against the item's outline: -1 surely outside, 1 surely
  // inside, 0 either (or no outline).
  int OutlineSide(const ItemRecord& item, const Vector3D& x) const;
  bool NoteItemsAvx512(unsigned items, const WideNode& q, const LineFilter& filter, FoundItems& found) const;
  bool Walk(const Vector3D& origin, const Vector3D& dir, float t0, float t1, const LineFilter& filter) const;

  std::vector<Node> nodes_;
  std::vector<WideNode> wide_;
  std::vector<int> ids_;              // in leaf order
  std::vector<ItemRecord> items_;     // in leaf order; planes zero when built without
  std::vector<EdgePlane> edges_;      // the outlines' further edge planes, in leaf order
  std::vector<SlotPlanes> slotPlanes_;  // by wide node
  // The slots of the nodes right below the root in one list, tested sixteen
  // at a time by the AVX-512 walk, which thus starts a level down (every
  // line enters the root, and most enter a few of the nodes below it). Built
  // when all of them hold nodes and there are few enough.
  static constexpr int kTopSlots = 64;
  struct alignas(64) TopSlots {
    float minX[kTopSlots], minY[kTopSlots], minZ[kTopSlots];
    float maxX[kTopSlots], maxY[kTopSlots], maxZ[kTopSlots];
    int32_t child[kTopSlots];
    int groups = 0;  // of sixteen slots; 0: no list, the walks start at the root
  };
  TopSlots top_;
  void BuildTop();
  bool withPlanes_ = false;
  // Whether the crossing test runs (planes, a small tree, finite sizes), the
  // largest |normal| of a plane and the part of the test's margin that is
  // the same for every line.
  bool crossingTest_ = false;
  float crossingNorm_ = 0.0f, crossingBase_ = 0.0f;
};
