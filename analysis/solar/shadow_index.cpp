/*
 * Reduces points and boxes to two coordinates across the sun's rays and finds which of many boxes
 * overlap a given one. A SunFrame turns model points into these coordinates and a SunBox gathers
 * them. SunBoxTree::Build takes the finished boxes, after which Query answers with positions in
 * the vector that was built. CanvasPreimage starts from the screen instead: its constructor
 * samples the view once, and PlaneBox turns a canvas rectangle into a box that can be given to
 * Query. Boxes compare only when they come from the same SunFrame, and a changed view needs a new
 * CanvasPreimage.
 */
#include "analysis/solar/shadow_index.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/draw3d.h"

void SunBox::Add(double u, double v) {
  lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u);
  lo[1] = std::min(lo[1], v), hi[1] = std::max(hi[1], v);
}

// An empty box holds 1e300 as its low and -1e300 as its high corner, so adding those corners would
// stretch this box over everything.
void SunBox::Add(const SunBox& b) {
  if (b.Empty()) return;
  Add(b.lo[0], b.lo[1]);
  Add(b.hi[0], b.hi[1]);
}

// A box of 10 by 4 with margin 0.5 and share 0.1 grows by 0.5 + 0.1 x 10 = 1.5 on all four sides.
SunBox SunBox::Widened(double margin, double share) const {
  if (Empty()) return *this;
  const double m = margin + share * std::max(hi[0] - lo[0], hi[1] - lo[1]);
  SunBox b = *this;
  for (int a = 0; a < 2; ++a) b.lo[a] -= m, b.hi[a] += m;
  return b;
}

SunFrame::SunFrame(const Vector3D& towardsSun) {
  double s[3] = {towardsSun.x, towardsSun.y, towardsSun.z};
  const double length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  // The negated test also catches a length that is not a number; both cases fall back to a sun
  // straight overhead.
  if (!(length > 0.0)) s[0] = 0.0, s[1] = 0.0, s[2] = 1.0;
  else
    for (double& c : s) c /= length;
  // Any axis well away from the sun's rays gives the first axis across them.
  const double a[3] = {std::fabs(s[2]) < 0.9 ? 0.0 : 1.0, 0.0, std::fabs(s[2]) < 0.9 ? 1.0 : 0.0};
  // The cross product a x s. Its length cannot come near zero because a is at least about 25
  // degrees off the rays. For a sun overhead, s = (0, 0, 1) and a = (1, 0, 0) give u = (0, -1, 0)
  // and then v = (1, 0, 0).
  double u[3] = {a[1] * s[2] - a[2] * s[1], a[2] * s[0] - a[0] * s[2], a[0] * s[1] - a[1] * s[0]};
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (int i = 0; i < 3; ++i) u_[i] = u[i] / ul;
  // s and u_ are perpendicular unit vectors, so their cross product already has length one.
  v_[0] = s[1] * u_[2] - s[2] * u_[1];
  v_[1] = s[2] * u_[0] - s[0] * u_[2];
  v_[2] = s[0] * u_[1] - s[1] * u_[0];
}

void SunFrame::At(const Vector3D& p, double& u, double& v) const {
  u = u_[0] * p.x + u_[1] * p.y + u_[2] * p.z;
  v = v_[0] * p.x + v_[1] * p.y + v_[2] * p.z;
}

void SunFrame::Add(SunBox& box, const Vector3D& p) const {
  double u, v;
  At(p, u, v);
  box.Add(u, v);
}

// ---------------------------------------------------------------- the tree

namespace {
// Only nodes of five items or more are split, five into two and three, so the node count never
// exceeds the item count reserved in Build.
constexpr int kLeafItems = 4;
}

void SunBoxTree::Build(std::vector<SunBox> boxes) {
  boxes_ = std::move(boxes);
  items_.resize(boxes_.size());
  std::iota(items_.begin(), items_.end(), 0);
  nodes_.clear();
  nodes_.reserve(boxes_.size());  // leaves hold two items or more
  if (!boxes_.empty()) BuildNode(0, int(items_.size()));
}

// Reorders items_ in place so that a node owns one contiguous run. The node is reached by index,
// not by reference, because the recursive calls append to the same vector. An item with an empty
// box adds nothing to the node's box, and Query does not return it.
int SunBoxTree::BuildNode(int first, int count) {
  const int index = int(nodes_.size());
  nodes_.emplace_back();
  SunBox box, centres;
  for (int k = first; k < first + count; ++k) {
    const SunBox& b = boxes_[size_t(items_[size_t(k)])];
    box.Add(b);
    centres.Add(0.5 * (b.lo[0] + b.hi[0]), 0.5 * (b.lo[1] + b.hi[1]));
  }
  nodes_[size_t(index)].box = box;
  if (count <= kLeafItems) {
    nodes_[size_t(index)].first = first;
    nodes_[size_t(index)].count = count;
    return index;
  }
  // Split at the median of the centres along the longer side.
  const int axis = centres.hi[0] - centres.lo[0] >= centres.hi[1] - centres.lo[1] ? 0 : 1;
  const int half = count / 2;
  // Twice the centre, which sorts the same as the centre itself.
  auto centre = [&](int item) { return boxes_[size_t(item)].lo[axis] + boxes_[size_t(item)].hi[axis]; };
  // Only the division into halves matters, not the order inside them. Ties go by item number, and
  // since the split is by count, boxes with identical centres still divide and the recursion ends.
  std::nth_element(items_.begin() + first, items_.begin() + first + half, items_.begin() + first + count,
                   [&](int a, int b) { return centre(a) < centre(b) || (centre(a) == centre(b) && a < b); });
  const int left = BuildNode(first, half);
  const int right = BuildNode(first + half, count - half);
  nodes_[size_t(index)].left = left;
  nodes_[size_t(index)].right = right;
  return index;
}

void SunBoxTree::Query(const SunBox& box, std::vector<int>& items) const {
  items.clear();
  if (nodes_.empty() || box.Empty()) return;
  // Each level leaves at most one sibling waiting, and halving an int count gives about thirty
  // levels, well under 128 entries.
  int stack[128];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& n = nodes_[size_t(stack[--top])];
    if (!n.box.Overlaps(box)) continue;
    if (n.left < 0) {
      for (int k = n.first; k < n.first + n.count; ++k) {
        const int item = items_[size_t(k)];
        if (boxes_[size_t(item)].Overlaps(box)) items.push_back(item);
      }
      continue;
    }
    stack[top++] = n.left;
    stack[top++] = n.right;
  }
  // The walk meets items in leaf order; sorting by number brings back the order in which the boxes
  // were given to Build.
  std::sort(items.begin(), items.end());
}

// ---------------------------------------------------------------- the canvas

CanvasPreimage::CanvasPreimage(Draw3DClass& view) {
  if (view.view.kind == kPerspective) return;
  const double scale = std::max(std::fabs(double(view.view.scale.x)), std::fabs(double(view.view.scale.y)));
  if (!(scale > 0.0) || !std::isfinite(scale)) return;
  // Points 100,000 pixels apart: the screen's whole pixels cost the map
  // only a few parts in a hundred thousand.
  const double step = 1.0e5 / scale;
  const Vector3D& lo = view.view.modelMin;
  const Vector3D& hi = view.view.modelMax;
  const Vector3D c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
  float s0[2];
  view.ModelToScreen(s0, c.x, c.y, c.z);
  for (int i = 0; i < 3; ++i) {
    Vector3D p = c;
    (i == 0 ? p.x : i == 1 ? p.y : p.z) += float(step);
    // Single precision rounds the moved coordinate, so the slope is divided by the distance really
    // moved. If the step is lost entirely in rounding, the map stays unavailable.
    const double moved = i == 0 ? double(p.x) - c.x : i == 1 ? double(p.y) - c.y : double(p.z) - c.z;
    if (!(moved > 0.0)) return;
    float s[2];
    view.ModelToScreen(s, p.x, p.y, p.z);
    for (int r = 0; r < 2; ++r) m_[r][i] = (double(s[r]) - s0[r]) / moved;
  }
  // The offset makes the map give s0 exactly at the centre c.
  for (int r = 0; r < 2; ++r) b_[r] = s0[r] - (m_[r][0] * c.x + m_[r][1] * c.y + m_[r][2] * c.z);
  available_ = true;
}

bool CanvasPreimage::PlaneBox(const PlaneEquation& plane, const QRectF& rect, const SunFrame& frame,
                              SunBox& box) const {
  if (!available_) return false;
  const double n[3] = {plane.a, plane.b, plane.c};
  const double* r0 = m_[0];
  const double* r1 = m_[1];
  // The line of sight runs along r0 x r1; the plane along it shows as a line.
  const double sight[3] = {r0[1] * r1[2] - r0[2] * r1[1], r0[2] * r1[0] - r0[0] * r1[2],
                           r0[0] * r1[1] - r0[1] * r1[0]};
  const double det = n[0] * sight[0] + n[1] * sight[1] + n[2] * sight[2];
  const double norms = std::sqrt(sight[0] * sight[0] + sight[1] * sight[1] + sight[2] * sight[2]) *
                       std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // The ratio of det to norms is the sine of the angle between the line of sight and the plane. A
  // zero normal fails here too, as 0 > 0 is false.
  if (!(std::fabs(det) > 1.0e-6 * norms)) return false;
  // The point p of the plane at screen point (x, y): rows r0, r1, n times p
  // give x - b0, y - b1 and -d (Cramer's rule).
  auto solve = [&](double x, double y) {
    const double k[3] = {x - b_[0], y - b_[1], -double(plane.d)};
    // The determinant of the three rows with column c replaced by k; divided by det it gives
    // coordinate c of the point.
    auto column = [&](int c) {
      double m[3][3] = {{r0[0], r0[1], r0[2]}, {r1[0], r1[1], r1[2]}, {n[0], n[1], n[2]}};
      for (int row = 0; row < 3; ++row) m[row][c] = k[row];
      return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
             m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    return Vector3D(float(column(0) / det), float(column(1) / det), float(column(2) / det));
  };
  // Canvas to plane to sun space is affine all the way, so the rectangle becomes a parallelogram
  // and its four corners bound everything inside it.
  box = SunBox{};
  for (const QPointF& corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
    frame.Add(box, solve(corner.x(), corner.y()));
  return !box.Empty();
}
