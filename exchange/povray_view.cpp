#include "exchange/povray_view.h"

#include <algorithm>
#include <cmath>

#include "common/angles.h"
#include "common/draw3d.h"
#include "common/geometry.h"
#include "exchange/povray_export.h"

namespace olx::exchange {

namespace {

// A direction of the view's own frame turned back into the model's axes
// (the view turns the model by azimuth and tilt about its target).
Vector3D ToModelDirection(const ViewRotation& back, const Vector3D& d) { return back.RotatePoint(d, {0, 0, 0}); }

bool Finite(const Vector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Fill(const Draw3DClass& drawing, PovRayExportInputs& in) {
  const ViewRecord& v = drawing.view;
  const float w = float(std::max(drawing.width, 1)), h = float(std::max(drawing.height, 1));
  const float sx = v.scale.x > 0.0f ? v.scale.x : 1.0f, sy = v.scale.y > 0.0f ? v.scale.y : 1.0f;
  // The window's centre in the view's drawing units (ModelToScreen turned
  // round: pixels from the origin, over the scale, from the view's minimum).
  const float cu = (w / 2.0f - v.origin.x) / sx, cv = (h / 2.0f - v.origin.y) / sy;
  const float depth = 2.0f * Distance3D(v.modelMin, v.modelMax) + 1000.0f;
  in.viewParallel = true;
  in.viewWidth = w / sx;
  in.viewHeight = h / sy;
  in.viewAspect = w / h;
  in.viewDepth = depth;
  in.viewUp = {0, 0, 1};
  switch (v.kind) {
    case kPlan:
      in.viewTarget = {v.modelMin.x + cu, v.modelMin.y + cv, v.modelMax.z};
      in.viewDirection = {0, 0, -1};
      in.viewRight = {1, 0, 0};
      in.viewUp = {0, 1, 0};
      return;
    case kSideElevation:
      in.viewTarget = {v.modelMax.x, v.modelMin.y + cu, v.modelMin.z + cv};
      in.viewDirection = {-1, 0, 0};
      in.viewRight = {0, 1, 0};
      return;
    case kFrontElevation:
      in.viewTarget = {v.modelMin.x + cu, v.modelMin.y, v.modelMin.z + cv};
      in.viewDirection = {0, 1, 0};
      in.viewRight = {1, 0, 0};
      return;
    case kAxonometric: {
      // The view draws (r.x, r.y + r.z) of each point r turned about the
      // target: every point along (0, 1, -1) lands on the same pixel, and
      // the picture's up is r.z (r.y held).
      ViewRotation back;
      back.SetAngles(-(v.azimuth - drawmath::kHalfPi), 0.0f);
      const float sxc = v.viewMin.x + cu, syc = v.viewMin.y + cv;
      const Vector3D centre{sxc, syc - v.target.z, v.target.z};
      in.viewTarget = back.RotatePoint(centre, v.target);
      in.viewDirection = ToModelDirection(back, {0, 1, -1});
      in.viewRight = ToModelDirection(back, {1, 0, 0});
      return;
    }
    default:
      break;
  }
  // A perspective: the view's frame has the eye at v.eye looking along -x
  // onto the picture plane x = -d (right is +y, up +z); the window's centre
  // lies on that plane.
  in.viewParallel = false;
  ViewRotation back;
  back.SetAngles(-v.azimuth, -v.tilt);
  const float planeX = v.picturePlane.a != 0.0f ? -v.picturePlane.d / v.picturePlane.a : v.target.x;
  const Vector3D centre{planeX, v.viewMin.y + cu, v.viewMin.z + cv};
  const float f = std::fabs(v.eye.x - planeX);
  in.viewEye = back.RotatePoint(v.eye, v.target);
  in.viewTarget = back.RotatePoint(centre, v.target);
  in.viewUp = ToModelDirection(back, {0, 0, 1});
  if (f > 1e-6f && std::isfinite(f)) {
    in.viewAngle = float(2.0 * std::atan(double(w) / 2.0 / sx / f) * kDegreesPerRadian);
    in.viewUpAngle = float(2.0 * std::atan(double(h) / 2.0 / sy / f) * kDegreesPerRadian);
  }
}

}  // namespace

void SetPovRayViewFromDrawing(const Draw3DClass& drawing, PovRayExportInputs& inputs) {
  // A view read from a damaged file may hold values that are not numbers:
  // the camera then stays as it was rather than write "nan" for POV-Ray.
  PovRayExportInputs in = inputs;
  Fill(drawing, in);
  const bool ok = Finite(in.viewEye) && Finite(in.viewTarget) && Finite(in.viewUp) && Finite(in.viewDirection) &&
                  Finite(in.viewRight) && std::isfinite(in.viewAngle) && std::isfinite(in.viewUpAngle) &&
                  std::isfinite(in.viewWidth) && std::isfinite(in.viewHeight) && std::isfinite(in.viewDepth);
  if (ok) inputs = in;
}

}  // namespace olx::exchange
