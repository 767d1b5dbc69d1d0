/*
 * Turns model points into whole pixel positions for one view. The constructor works out the eye's
 * share of the plane equation once, and Project then picks the arithmetic by view kind: plan and
 * elevations scale two coordinates directly, while the other views first turn the point about the
 * target. The view is held by reference but the height and eye term are copies, so a projector
 * must not outlive its Draw3DClass and has to be built again after the eye, picture plane or
 * height changes.
 */
#pragma once
// The view's model-to-pixel projection unrolled for loops over every node
// (picking on each mouse move): the same arithmetic as
// Draw3DClass::ModelToScreen, step for step, so that the pixels agree
// exactly, with the per-view constants taken once and nothing called per
// point.

#include "common/draw3d.h"

class ScreenProjector {
 public:
  explicit ScreenProjector(const Draw3DClass& d) : v_(d.view), height_(float(d.height)) {
    const Vector3D n = v_.picturePlane.Normal();
    eyeDot_ = double(n.x) * v_.eye.x + double(n.y) * v_.eye.y + double(n.z) * v_.eye.z;
  }

  void Project(float out[2], const Vector3D& p) const {
    float u = 0.0f, w = 0.0f;
    switch (v_.kind) {
      case kPlan:
        u = (p.x - v_.modelMin.x) * v_.scale.x + v_.origin.x;
        w = (p.y - v_.modelMin.y) * v_.scale.y + v_.origin.y;
        break;
      case kSideElevation:
        u = (p.y - v_.modelMin.y) * v_.scale.x + v_.origin.x;
        w = (p.z - v_.modelMin.z) * v_.scale.y + v_.origin.y;
        break;
      case kFrontElevation:
        u = (p.x - v_.modelMin.x) * v_.scale.x + v_.origin.x;
        w = (p.z - v_.modelMin.z) * v_.scale.y + v_.origin.y;
        break;
      case kAxonometric: {
        const Vector3D r = Rotate(p);
        u = (r.x - v_.viewMin.x) * v_.scale.x + v_.origin.x;
        w = ((r.y + r.z) - v_.viewMin.y) * v_.scale.y + v_.origin.y;
        break;
      }
      default: {
        const Vector3D q = OnPicturePlane(Rotate(p));
        u = (q.y - v_.viewMin.y) * v_.scale.x + v_.origin.x;
        w = (q.z - v_.viewMin.z) * v_.scale.y + v_.origin.y;
        break;
      }
    }
    out[0] = float(Trunc(u));
    // Truncated before and after the flip: with height 600, a w of 100.7 gives 500, where a single
    // truncation of 499.3 would give 499.
    out[1] = float(Trunc(height_ - float(Trunc(w))));
  }

 private:
  static int Trunc(double value) { return TruncPixel(value); }
  // ViewRotation::RotatePointReversed about the target.
  Vector3D Rotate(const Vector3D& p) const {
    const ViewRotation& m = v_.rotation;
    const Vector3D& c = v_.target;
    const float x1 = float(c.x + (p.x - c.x) * m.cosA - (p.y - c.y) * m.sinA);
    const float y1 = float(c.y + (p.y - c.y) * m.cosA + (p.x - c.x) * m.sinA);
    const float x2 = float(c.x + (x1 - c.x) * m.cosB - (p.z - c.z) * m.sinB);
    const float z2 = float(c.z + (p.z - c.z) * m.cosB + (x1 - c.x) * m.sinB);
    return {x2, y1, z2};
  }
  // IntersectLineWithPlane (picture plane, r, eye).
  Vector3D OnPicturePlane(const Vector3D& r) const {
    const PlaneEquation& e = v_.picturePlane;
    const double n1 = double(e.a) * r.x + double(e.b) * r.y + double(e.c) * r.z;
    const float den = float(eyeDot_ - n1);
    // Solves for the plane along the line from r (t = 0) to the eye (t = 1). For the plane x = 10,
    // eye at x = 0 and r at x = 20, t is -10 / -20 = 0.5, which gives x = 10. A line parallel to
    // the plane leaves r where it is.
    const float t = den == 0.0f ? 0.0f : float(-n1 - e.d) / den;
    const Vector3D& q = v_.eye;
    return {float(r.x + double(t) * (double(q.x) - r.x)), float(r.y + double(t) * (double(q.y) - r.y)),
            float(r.z + double(t) * (double(q.z) - r.z))};
  }

  const ViewRecord& v_;
  float height_;
  double eyeDot_ = 0.0;
};
