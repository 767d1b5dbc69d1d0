#pragma once
// A bounding-volume hierarchy over axis-aligned boxes that answers "which
// boxes overlap this one": the candidate searches of the adjacency test and
// of the zone volumes, which look for surfaces near a surface or a zone
// instead of walking every pair. Built once per calculation, read from any
// number of threads.
#include <vector>

struct IndexBox {
  float min[3] = {0.0f, 0.0f, 0.0f};
  float max[3] = {0.0f, 0.0f, 0.0f};
  bool Overlaps(const IndexBox& b) const {
    for (int a = 0; a < 3; ++a)
      if (b.max[a] < min[a] || b.min[a] > max[a]) return false;
    return true;
  }
};

class BoxIndex {
 public:
  // ids[i] names boxes[i].
  void Build(const std::vector<int>& ids, const std::vector<IndexBox>& boxes);
  // Appends the ids of every box that overlaps `box` (touching counts), in
  // no particular order.
  void Query(const IndexBox& box, std::vector<int>& out) const;
  int Size() const { return int(ids_.size()); }

 private:
  struct Node {
    IndexBox box;
    int first = 0;  // leaf: first item; inner: left child (right = left + 1)
    int count = 0;  // leaf: items; inner: 0
  };
  void BuildNode(int self, int first, int count);

  std::vector<Node> nodes_;
  std::vector<int> ids_;
  std::vector<IndexBox> boxes_;  // in leaf order
};
