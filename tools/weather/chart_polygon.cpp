/*
 * Keeps a list of points and answers whether a point lies within the outline they form. Allocate
 * must come first, since AddPoint refuses points without an array. Adding a point drops the known
 * plane, and ContainsPoint then needs a normal again, either from an earlier ComputePlane or
 * worked out on a copy.
 */
#include "tools/weather/chart_polygon.h"

#include <algorithm>
#include <cmath>

#include "common/draw3d.h"
#include "common/geometry.h"

namespace {

constexpr double kFullTurn = 6.283185307179586;

}  // namespace

int Polygon3DClass::Allocate(int capacity) {
  // The array only grows here: asking for 10 after 20 keeps room for 20.
  if (capacity > Capacity()) points_.assign(std::size_t(std::max(capacity, 0)), Vector3D());
  count_ = 0;
  planeKnown_ = false;
  return points_.empty() ? 0 : 1;
}

int Polygon3DClass::AddPoint(float x, float y, float z) {
  if (points_.empty() || count_ >= Capacity() - 1) return 0;
  points_[std::size_t(count_)] = {x, y, z};
  if (count_ == 0) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
  } else {
    minX_ = std::min(minX_, x), maxX_ = std::max(maxX_, x);
    minY_ = std::min(minY_, y), maxY_ = std::max(maxY_, y);
  }
  planeKnown_ = false;
  return ++count_;
}

int Polygon3DClass::ComputePlane() {
  planeKnown_ = false;
  for (int i = 2; i < count_; ++i) {
    const Vector3D& a = points_[std::size_t(i - 2)];
    const Vector3D& b = points_[std::size_t(i - 1)];
    const Vector3D& c = points_[std::size_t(i)];
    // The factor of 1000 cancels when the normal is divided by its length.
    Vector3D n = Cross(b - a, c - b) * 1000.0f;
    const float length = float(std::sqrt(Dot(n, n)));
    // Written as a negation so that a NaN length is skipped too.
    if (!(length > 0.0f)) continue;
    normal_ = n * (1.0f / length);
    d_ = float(-Dot(normal_, a));
    planeKnown_ = true;
    return 1;
  }
  return 0;
}

int Polygon3DClass::ContainsPoint(float x, float y, float z) const {
  if (count_ < 3) return 0;
  // Outside the box in plan the angles cannot add up to a turn.
  if (x < minX_ || x > maxX_ || y < minY_ || y > maxY_) {
    // The box holds only x and y, so it may reject a point only when all corners share the point's
    // z.
    bool flat = true;
    for (int i = 0; i < count_ && flat; ++i) flat = points_[std::size_t(i)].z == z;
    if (flat) return 0;
  }
  Vector3D normal = normal_;
  if (!planeKnown_) {
    // This method is const, so the plane goes into a copy. Calling ComputePlane once before many
    // tests saves copying the points each time.
    Polygon3DClass copy = *this;
    if (!copy.ComputePlane()) return 0;
    normal = copy.normal_;
  }
  const Vector3D q{x, y, z};
  double sum = 0.0;
  double firstSense = 0.0;
  for (int i = 0; i < count_; ++i) {
    const Vector3D& a = points_[std::size_t(i)];
    const Vector3D& b = points_[std::size_t((i + 1) % count_)];
    const Vector3D da = a - q, db = b - q;
    // A point on a corner sees the edge at a right angle.
    const bool degenerate = Dot(da, da) == 0.0 || Dot(db, db) == 0.0;
    const double angle = degenerate ? 1.5707963267948966 : double(AngleAtVertex(q, a, b));
    // The side of the polygon's plane on which point + (da x db) lies.
    const double sense = Dot(normal, Cross(da, db));
    if (i == 0) firstSense = sense;
    // Senses are compared with the first edge's, so either winding works. From the centre of a
    // square, four quarter turns add up to a full one.
    sum += sense * firstSense >= -0.1 ? angle : -angle;
  }
  const double turn = std::fabs(sum);
  return turn > kFullTurn - 0.0001 && turn < kFullTurn + 0.0001 ? 1 : 0;
}

int Polygon3DClass::DrawOutline(Draw3DClass& d) const {
  if (count_ <= 2) return 0;
  for (int i = 0; i < count_; ++i) {
    const Vector3D& a = points_[std::size_t(i)];
    const Vector3D& b = points_[std::size_t((i + 1) % count_)];
    d.DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z);
  }
  return 1;
}

// After this AddPoint returns 0 until Allocate is called again.
void Polygon3DClass::Free() {
  points_.clear();
  points_.shrink_to_fit();
  count_ = 0;
  planeKnown_ = false;
}
