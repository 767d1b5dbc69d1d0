// integrate: stand-ins for the geometry kernel functions that the per-object
// geometry and the ray caster use, until the kernel's own implementation
// (common/geometry.cpp) is merged. They are weak symbols, so the kernel's
// definitions take over as soon as they are linked; delete this file then.
#include <cmath>

#include "common/geometry.h"

// Distances, angles and plane operations, with planes held as a*x + b*y + c*z + d = 0. Degenerate
// input gets a fixed answer: DivideOrZero turns division by an exact zero into 0, and cosines
// outside -1..1 never reach acos. DistancePointToSegment3D and AngleAtVertex also leave a second
// result in the shared GeometryScratch, which CalcPlaneFromPoints reads, so it must be read before
// another call overwrites it.
#define OLX_WEAK __attribute__((weak))

OLX_WEAK float DivideOrZero(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

OLX_WEAK int IsWithinTolerance(float value, float target, float tolerance) {
  return (target - tolerance <= value && value <= target + tolerance) ? 1 : 0;
}

OLX_WEAK float Distance3D(const Vector3D& p1, const Vector3D& p2) {
  const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y, dz = double(p2.z) - p1.z;
  const double s = dx * dx + dy * dy + dz * dz;
  return s > 0.0 ? float(std::sqrt(s)) : 0.0f;
}

OLX_WEAK float DistancePointToSegment3D(const Vector3D& p, const Vector3D& a, const Vector3D& b) {
  const float s0 = Distance3D(a, p), s1 = Distance3D(b, p), s2 = Distance3D(a, b);
  // The lengths p-a, p-b and a-b stay behind for CalcPlaneFromPoints, which tests the first two.
  GeometryScratch = {s0, s1, s2};
  const double k = DivideOrZero(float(Dot(p - a, b - a)), s0 * s2);
  const double angle = k >= 1.0 ? 0.0 : k <= -1.0 ? M_PI : std::acos(k);
  if (angle > M_PI / 2) return s0;
  if (s0 > s2) return s1;
  return float(s0 * std::sin(angle));
}

// Dividing by the normal's length means the plane need not be normalised; a zero normal gives 0.
OLX_WEAK float DistanceToPlane(const PlaneEquation& pl, const Vector3D& p) {
  const double s = double(pl.a) * p.x + double(pl.b) * p.y + double(pl.c) * p.z + pl.d;
  const double n = std::sqrt(double(pl.a) * pl.a + double(pl.b) * pl.b + double(pl.c) * pl.c);
  return std::fabs(DivideOrZero(float(s), float(n)));
}

static float AngleRule(double u, double v) {
  // A zero u is settled here: straight up or down gives plus or minus a quarter turn, and two
  // zeros give 0.
  if (u == 0.0) return v == 0.0 ? 0.0f : v < 0.0 ? -1.5707964f : 1.5707964f;
  return float(std::atan2(v, u));
}

OLX_WEAK float AngleInPlan(const Vector3D& p1, const Vector3D& p2) {
  return AngleRule(double(p2.x) - p1.x, double(p2.y) - p1.y);
}

OLX_WEAK float AngleOfElevation(const Vector3D& p1, const Vector3D& p2) {
  const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
  const double v = double(p2.z) - p1.z;
  if (v == 0.0) return 0.0f;
  // The horizontal length is never negative, so the result stays within a quarter turn either way.
  return AngleRule(std::sqrt(dx * dx + dy * dy), v);
}

OLX_WEAK float AngleAtVertex(const Vector3D& v, const Vector3D& a, const Vector3D& b) {
  const Vector3D va = a - v, vb = b - v;
  const double dot = Dot(va, vb);
  const double p = double(Distance3D(v, a)) * Distance3D(v, b);
  // An arm of zero length, or a product of 1e38 or more, leaves k at 0 and so yields a right
  // angle.
  const double k = p >= 1e38 ? 0.0 : (p == 0.0 ? 0.0 : dot / p);
  // Leaves a point offset from the vertex along the normal of the two arms.
  GeometryScratch = v + Cross(va, vb);
  if (k >= 1.0) return 0.0f;
  if (k <= -1.0) return 3.1415927f;
  return float(std::acos(k));
}

OLX_WEAK int NormaliseVector(Vector3D& v) {
  const float len = Distance3D(ZeroVector, v);
  // A zero vector is left unchanged and reported with 0.
  if (!(len > 0.0f)) return 0;
  v = {v.x / len, v.y / len, v.z / len};
  return 1;
}

OLX_WEAK int NormaliseVectorComponents(float& x, float& y, float& z) {
  const double s = double(x) * x + double(y) * y + double(z) * z;
  if (!(s > 0.0)) return 0;
  const double r = std::sqrt(s);
  x = float(x / r);
  y = float(y / r);
  z = float(z / r);
  return 1;
}

OLX_WEAK int CalcPlaneFromPoints(PlaneEquation& plane, const Vector3D& p1, const Vector3D& p2,
                                 const Vector3D& p3) {
  const float dist = DistancePointToSegment3D(p2, p1, p3);
  const Vector3D sides = GeometryScratch;
  // Collinear or coinciding points define no plane: the result is then the horizontal plane
  // through p2, and 0 is returned.
  if (dist < 0.0001f || (sides.x < 0.0001f && sides.y < 0.0001f)) {
    plane.a = 0.0f;
    plane.b = 0.0f;
    plane.c = 1.0f;
    plane.d = -p2.z;
    plane.axis = 0;
    return 0;
  }
  const double x1 = p1.x, y1 = p1.y, z1 = p1.z, x2 = p2.x, y2 = p2.y, z2 = p2.z, x3 = p3.x,
               y3 = p3.y, z3 = p3.z;
  // The normal is the cross product written out: (0,0,5), (1,0,5), (0,1,5) give a = 0, b = 0, c =
  // 1, then d = -5 and axis 0.
  float a = float((z2 - z3) * y1 + (z3 - z1) * y2 + (z1 - z2) * y3);
  float b = float((x2 - x3) * z1 + (x3 - x1) * z2 + (x1 - x2) * z3);
  float c = float((y2 - y3) * x1 + (y3 - y1) * x2 + (y1 - y2) * x3);
  NormaliseVectorComponents(a, b, c);
  plane.a = a;
  plane.b = b;
  plane.c = c;
  plane.d = float(-(double(a) * x1 + double(b) * y1 + double(c) * z1));
  // The axis names the largest normal component: 1 for a, 2 for b, 0 for c. On a tie a wins over
  // b, and c must be strictly larger than both.
  plane.axis = 1;
  if (std::fabs(b) > std::fabs(a)) plane.axis = 2;
  if (std::fabs(c) > std::max(std::fabs(a), std::fabs(b))) plane.axis = 0;
  return 1;
}

OLX_WEAK int ArePointsOnSameSide(const PlaneEquation& pl, const Vector3D& p1, const Vector3D& p2,
                                 float tolerance) {
  const float s1 = float(double(pl.a) * p1.x + double(pl.b) * p1.y + double(pl.c) * p1.z + pl.d);
  const float s2 = float(double(pl.a) * p2.x + double(pl.b) * p2.y + double(pl.c) * p2.z + pl.d);
  // The tolerance applies to the product of the two plane values, not to a distance: 0.5 and -1
  // with tolerance 1 still count as the same side, 2 and -1 do not.
  return s1 * s2 < -tolerance ? 0 : 1;
}

OLX_WEAK float AngleBetweenPlanes(const PlaneEquation& p, const PlaneEquation& o) {
  const Vector3D n1 = p.Normal(), n2 = o.Normal();
  const double m = double(Distance3D(ZeroVector, n1)) * Distance3D(ZeroVector, n2);
  const double k = m >= 1e38 ? 0.0 : DivideOrZero(float(Dot(n1, n2)), float(m));
  if (k >= 1.0) return 0.0f;
  if (k <= -1.0) return float(M_PI);
  return float(std::acos(k));
}

OLX_WEAK int PlanesCoincide(const PlaneEquation& p, const PlaneEquation& o, float tolerance) {
  const float angle = AngleBetweenPlanes(p, o);
  // Above 25 the permitted tilt grows from 1 to 2 degrees; the upper bound lets opposite normals
  // match too.
  const bool wide = tolerance > 25.0f;
  const float lo = wide ? 0.03490658501f : 0.01745329252f;
  const float hi = wide ? 3.1066860685797932f : 3.124139361069793f;
  if (!(angle < lo || angle > hi)) return 0;
  return IsWithinTolerance(std::fabs(p.d), std::fabs(o.d), tolerance);
}

OLX_WEAK Vector3D MirrorPointInPlane(const PlaneEquation& pl, const Vector3D& p) {
  // t leads to the foot on the plane, so 2t gives the mirror image: for z = 0 and a point at z =
  // 3, t = -3 and the result is z = -3.
  const float t = DivideOrZero(float(-(double(pl.a) * p.x + double(pl.b) * p.y + double(pl.c) * p.z) - pl.d),
                               float(double(pl.a) * pl.a + double(pl.b) * pl.b + double(pl.c) * pl.c));
  return {p.x + 2.0f * t * pl.a, p.y + 2.0f * t * pl.b, p.z + 2.0f * t * pl.c};
}

OLX_WEAK Vector3D IntersectLineWithPlane(const PlaneEquation& pl, const Vector3D& p1, const Vector3D& p2) {
  const Vector3D n = pl.Normal();
  const double n1 = Dot(n, p1), n2 = Dot(n, p2);
  // t is not limited to 0..1, so the crossing may lie beyond either point. A line parallel to the
  // plane gives t = 0 and returns p1.
  const float t = DivideOrZero(float(-n1 - pl.d), float(n2 - n1));
  return {p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y), p1.z + t * (p2.z - p1.z)};
}
