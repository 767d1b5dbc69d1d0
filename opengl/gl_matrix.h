#pragma once
// 4 x 4 matrices in OpenGL's column-major order, in double precision: the
// perspective projection and look-at transform of the view, and the
// projection of points to the window and back (as GLU computes them), so
// that the camera and the picking can be worked out without a context.
#include "common/vector3d.h"

namespace glmath {

struct Point3 {
  double x = 0.0, y = 0.0, z = 0.0;
};

void Identity(double m[16]);
// out = a x b (out may be a or b).
void Multiply(const double a[16], const double b[16], double out[16]);
// False (out untouched) when the matrix cannot be inverted.
bool Invert(const double m[16], double out[16]);
// The projection of gluPerspective (vertical field of view in degrees).
void Perspective(double fovY, double aspect, double zNear, double zFar, double out[16]);
// The transform of gluLookAt; a degenerate up (parallel to the line of
// sight) or an eye on the target falls back to a usable basis.
void LookAt(const Point3& eye, const Point3& centre, const Point3& up, double out[16]);
// Model point to window coordinates (x, y in pixels from the bottom left,
// z the depth 0..1); false when the point lies in the eye's plane.
bool Project(const Point3& p, const double modelView[16], const double projection[16], const int viewport[4],
             Point3& out);
// Window coordinates back to a model point (gluUnProject).
bool Unproject(const Point3& win, const double modelView[16], const double projection[16], const int viewport[4],
               Point3& out);

inline Point3 ToPoint3(const Vector3D& v) { return {v.x, v.y, v.z}; }
inline Vector3D ToVector(const Point3& p) { return {float(p.x), float(p.y), float(p.z)}; }

}  // namespace glmath
