#pragma once
// Which casters can throw a shadow that shows on a receiver. Seen along the
// sun's rays, a shadow covers the same ground as its caster: every point of
// it lies on a ray through a point of the caster, so in coordinates across
// the sun's rays ("sun space") the shadow on any plane lies inside the
// caster's box. A receiver shows what falls inside its outline on the
// canvas, and the part of its plane that the canvas can show of it has a
// box in sun space too. The casters' boxes go into a tree once per redraw;
// each receiver then meets only the casters whose boxes overlap its own,
// in the painter's order, at a cost that grows as n log n.
#include <vector>

#include <QRectF>

#include "common/vector3d.h"

class Draw3DClass;

// A box in sun space.
struct SunBox {
  double lo[2] = {1e300, 1e300};
  double hi[2] = {-1e300, -1e300};
  bool Empty() const { return lo[0] > hi[0] || lo[1] > hi[1]; }
  void Add(double u, double v);
  void Add(const SunBox& b);
  bool Overlaps(const SunBox& b) const {
    return lo[0] <= b.hi[0] && b.lo[0] <= hi[0] && lo[1] <= b.hi[1] && b.lo[1] <= hi[1];
  }
  // Widened on every side by `margin` and by `share` of its larger side.
  SunBox Widened(double margin, double share) const;
};

// Two axes across the sun's rays.
class SunFrame {
 public:
  explicit SunFrame(const Vector3D& towardsSun);
  void At(const Vector3D& p, double& u, double& v) const;
  void Add(SunBox& box, const Vector3D& p) const;

 private:
  double u_[3], v_[3];
};

// A tree of boxes, each with its item number (the caster's place in the
// painter's order).
class SunBoxTree {
 public:
  void Build(std::vector<SunBox> boxes);
  // The items whose boxes overlap `box`, in ascending order.
  void Query(const SunBox& box, std::vector<int>& items) const;
  int Size() const { return int(boxes_.size()); }

 private:
  struct Node {
    SunBox box;
    int first = 0, count = 0;  // a leaf: items_[first .. first + count)
    int left = -1, right = -1;
  };
  int BuildNode(int first, int count);
  std::vector<SunBox> boxes_;
  std::vector<int> items_;
  std::vector<Node> nodes_;
};

// The points of a plane that a rectangle of the canvas shows, for the flat
// and axonometric views, whose screen position is an affine function of the
// model point (worked out once from the view itself). Not available in the
// perspective view.
class CanvasPreimage {
 public:
  explicit CanvasPreimage(Draw3DClass& view);
  bool Available() const { return available_; }
  // The sun-space box of the part of the plane (a x + b y + c z + d = 0)
  // that shows in the rectangle; false when that part is unbounded (the
  // plane runs along the line of sight) or the view is not affine.
  bool PlaneBox(const PlaneEquation& plane, const QRectF& rect, const SunFrame& frame, SunBox& box) const;

 private:
  bool available_ = false;
  double m_[2][3] = {};  // screen = m_ * p + b_
  double b_[2] = {};
};
