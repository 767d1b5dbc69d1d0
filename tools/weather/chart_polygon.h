#pragma once
// A polygon of chart points (the comfort zone and the passive-design zones
// of the psychrometric chart) and the angle-sum test of whether a point lies
// inside it. A polygon keeps at most capacity - 1 points; points beyond that
// are refused, so an over-long zone is cut, never written past its end.
#include <vector>

#include "common/vector3d.h"

class DrawingClass;
class Draw3DClass;

class Polygon3DClass {
 public:
  // A new array of `capacity` points when there is none or a larger one is
  // asked for; the count becomes 0. 1 when an array exists.
  int Allocate(int capacity);
  void Clear() { count_ = 0; }
  // Appends a point: the new count, or 0 when there is no room (or no array).
  int AddPoint(float x, float y, float z);
  // The plane through the first three consecutive points that are not in a
  // line (unit normal); 0 with fewer than 3 points or all in a line.
  int ComputePlane();
  // 1 when the angles the edges subtend at the point, signed by the sense in
  // which each edge turns about it, add up to a full turn (within 0.0001).
  int ContainsPoint(float x, float y, float z) const;
  // Lines round the polygon, closed; nothing with two points or fewer.
  int DrawOutline(Draw3DClass& drawing) const;
  void Free();

  int Count() const { return count_; }
  int Capacity() const { return int(points_.size()); }
  const Vector3D& Point(int i) const { return points_[std::size_t(i)]; }

 private:
  std::vector<Vector3D> points_;
  int count_ = 0;
  Vector3D normal_;
  float d_ = 0.0f;
  bool planeKnown_ = false;
  // The box round the points, so that points far outside skip the angles.
  float minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};
