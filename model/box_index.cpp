/*
 * Builds a binary tree of bounding boxes over a flat item array and searches it for overlaps.
 * Build copies the caller's ids and boxes, then BuildNode reorders both copies together, so that
 * the items of each leaf lie side by side and a leaf needs just a start and a count. Query reads
 * that layout without changing it and skips a whole subtree once its box misses.
 */
#include "model/box_index.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
constexpr int kLeafSize = 8;

IndexBox Union(const IndexBox& a, const IndexBox& b) {
  IndexBox u;
  for (int i = 0; i < 3; ++i) {
    u.min[i] = std::min(a.min[i], b.min[i]);
    u.max[i] = std::max(a.max[i], b.max[i]);
  }
  return u;
}

// Twice the centre; 0 for a box without a finite one (never NaN, so the
// ordering below stays strict).
float Centre(const IndexBox& b, int axis) {
  const float c = b.min[axis] + b.max[axis];
  return std::isfinite(c) ? c : 0.0f;
}
}  // namespace

void BoxIndex::Build(const std::vector<int>& ids, const std::vector<IndexBox>& boxes) {
  nodes_.clear();
  ids_ = ids;
  boxes_ = boxes;
  if (ids_.empty()) return;
  // A split happens from 9 items up, so no leaf of a split tree holds fewer than 4 (9 gives 4 and
  // 5). That bounds the tree to n/4 leaves and under n/2 nodes, which this reserve covers.
  nodes_.reserve(4 * ids_.size() / kLeafSize + 2);
  nodes_.emplace_back();
  BuildNode(0, 0, int(ids_.size()));
}

// Fills node `self` over the items first..first+count-1: a leaf when few,
// else split at the median of the box centres along their widest axis into
// two children made side by side.
void BoxIndex::BuildNode(int self, int first, int count) {
  IndexBox box = boxes_[std::size_t(first)];
  for (int i = first + 1; i < first + count; ++i) box = Union(box, boxes_[std::size_t(i)]);
  nodes_[std::size_t(self)].box = box;
  if (count <= kLeafSize) {
    nodes_[std::size_t(self)].first = first;
    nodes_[std::size_t(self)].count = count;
    return;
  }
  float lo[3], hi[3];
  for (int a = 0; a < 3; ++a) lo[a] = hi[a] = Centre(boxes_[std::size_t(first)], a);
  for (int i = first; i < first + count; ++i)
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], Centre(boxes_[std::size_t(i)], a));
      hi[a] = std::max(hi[a], Centre(boxes_[std::size_t(i)], a));
    }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), first);
  const int half = count / 2;
  // Equal centres are ordered by position and the split is by count, so even items with identical
  // boxes divide evenly and the recursion ends: 20 become 10 and 10, then 5s.
  std::nth_element(order.begin(), order.begin() + half, order.end(), [&](int x, int y) {
    const float cx = Centre(boxes_[std::size_t(x)], axis), cy = Centre(boxes_[std::size_t(y)], axis);
    return cx < cy || (cx == cy && x < y);
  });
  std::vector<int> idCopy(static_cast<std::size_t>(count));
  std::vector<IndexBox> boxCopy(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    idCopy[std::size_t(i)] = ids_[std::size_t(order[std::size_t(i)])];
    boxCopy[std::size_t(i)] = boxes_[std::size_t(order[std::size_t(i)])];
  }
  std::copy(idCopy.begin(), idCopy.end(), ids_.begin() + first);
  std::copy(boxCopy.begin(), boxCopy.end(), boxes_.begin() + first);
  // Both children take their slots before either is filled; recursing in between would put the
  // left subtree's nodes where the right child must be, at left + 1.
  const int left = int(nodes_.size());
  nodes_[std::size_t(self)].first = left;
  nodes_[std::size_t(self)].count = 0;
  nodes_.emplace_back();
  nodes_.emplace_back();
  BuildNode(left, first, half);
  BuildNode(left + 1, first + half, count - half);
}

void BoxIndex::Query(const IndexBox& box, std::vector<int>& out) const {
  if (nodes_.empty()) return;
  int stack[128];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& n = nodes_[std::size_t(stack[--top])];
    if (!n.box.Overlaps(box)) continue;
    if (n.count > 0) {
      for (int i = n.first; i < n.first + n.count; ++i)
        if (boxes_[std::size_t(i)].Overlaps(box)) out.push_back(ids_[std::size_t(i)]);
    } else if (top + 2 <= 128) {
      // The right child goes on first, so the left one is visited first.
      stack[top++] = n.first + 1;
      stack[top++] = n.first;
    }
  }
}
