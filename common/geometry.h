#pragma once
// Geometry kernel: rounding, tolerance tests, distances, angles, planes and
// intersections in model millimetres and radians.
#include <cmath>

#include "common/vector3d.h"

// A constant zero vector, returned for invalid indices across the program.
extern const Vector3D ZeroVector;
// Out-channel of AngleAtVertex (normal tip) and DistancePointToSegment3D
// (the three side lengths); read it right after the call.
extern thread_local Vector3D GeometryScratch;  // per thread: casting runs on all cores

float RoundToStep(float value, float step);
// Halves round away from zero on both sides: -1.25 to one decimal is -1.3.
float RoundToDecimals(float value, int decimals);
float InterpolateLinear(float x, float x0, float x1, float y0, float y1);
float DivideOrZero(float a, float b);

int IsWithinTolerance(float value, float target, float tolerance);
int IsValueBetween(float value, float bound1, float bound2, float tolerance);
int PointsCoincide(const Vector3D& p1, const Vector3D& p2, float tolerance);
int IsPointInBounds(const Vector3D& p, const Vector3D& a, const Vector3D& b, float tolerance);
int IsPointNearSegment2D(float x, float y, float x1, float y1, float x2, float y2);

float Distance2D(float x1, float y1, float x2, float y2);
// In double, rounded once: the same value on every processor. Inline: the
// ray tests call it for every candidate.
inline double SquaredDistance3D(const Vector3D& p1, const Vector3D& p2) {
  const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y, dz = double(p2.z) - p1.z;
  return dx * dx + dy * dy + dz * dz;
}
inline float Distance3D(const Vector3D& p1, const Vector3D& p2) {
  const double s = SquaredDistance3D(p1, p2);
  return s > 0.0 ? float(std::sqrt(s)) : 0.0f;
}
// Whether Distance3D (a1, a2) > Distance3D (b1, b2). Rounding keeps the
// order of the squares, so they decide alone unless they lie within 1e-5 of
// each other (or outside the range where the roots are plain floats); only
// then are the roots taken.
inline bool IsDistanceGreater(const Vector3D& a1, const Vector3D& a2, const Vector3D& b1, const Vector3D& b2) {
  const double a = SquaredDistance3D(a1, a2), b = SquaredDistance3D(b1, b2);
  if (a <= b) return false;
  if (b > 1e-70 && a < 1e74 && a >= b * (1.0 + 1e-5)) return true;
  return Distance3D(a1, a2) > Distance3D(b1, b2);  // also where either is NaN (a distance of 0)
}
float DistancePointToLine2D(float px, float py, float x1, float y1, float x2, float y2);
// The distance of P from the segment A-B (from the nearer end when the foot
// of the perpendicular is outside it); GeometryScratch = (|P-A|, |P-B|, |A-B|).
float DistancePointToSegment3D(const Vector3D& p, const Vector3D& a, const Vector3D& b);
float DistanceToPlane(const PlaneEquation& plane, const Vector3D& p);

float AngleOfLine2D(float x1, float y1, float x2, float y2);
float AngleInPlan(const Vector3D& p1, const Vector3D& p2);
float AngleInViewPlane(const Vector3D& p1, const Vector3D& p2, int plane);
float AngleOfElevation(const Vector3D& p1, const Vector3D& p2);
float AngleAtVertex(const Vector3D& v, const Vector3D& a, const Vector3D& b);

int NormaliseVector(Vector3D& v);
void NormaliseVectorInPlace(Vector3D& v);
int NormaliseVectorComponents(float& x, float& y, float& z);

int PointOnLine(const Vector3D& p1, const Vector3D& p2, float t, Vector3D& out);
int ExtendLine(const Vector3D& p1, const Vector3D& p2, float distance, Vector3D& out);
inline Vector3D MidPoint(const Vector3D& p1, const Vector3D& p2) {
  return Vector3D(float((double(p1.x) + p2.x) * 0.5), float((double(p1.y) + p2.y) * 0.5),
                  float((double(p1.z) + p2.z) * 0.5));
}
void RotatePoint2D(float& outX, float& outY, float x, float y, float cx, float cy, float angle);
Vector3D RotatePointAboutAxis(const Vector3D& p, const Vector3D& centre, float angle, int axis);
Vector3D PointOnSphereOctant(const Vector3D& centre, float radius, float u, float v);
Vector3D PointOnSphere(const Vector3D& centre, float radius, float angleA, float angleB);
int IntersectSegments3D(const Vector3D& a1, const Vector3D& a2, const Vector3D& b1,
                        const Vector3D& b2, Vector3D& out);

// 0, with the horizontal plane through P2, when the points are collinear or
// coincide; GeometryScratch then holds |P2-P1|, |P2-P3|, |P3-P1|.
int CalcPlaneFromPoints(PlaneEquation& plane, const Vector3D& p1, const Vector3D& p2,
                        const Vector3D& p3);
int CalcPlaneFromNormal(PlaneEquation& plane, const Vector3D& p1, const Vector3D& p2);
int IsPointOnPlane(const PlaneEquation& plane, const Vector3D& p, float tolerance);
// The plane's value at p (a x + b y + c z + d), in double.
inline double PlaneValue(const PlaneEquation& plane, const Vector3D& p) {
  return double(plane.a) * p.x + double(plane.b) * p.y + double(plane.c) * p.z + plane.d;
}
inline int ArePointsOnSameSide(const PlaneEquation& plane, const Vector3D& p1, const Vector3D& p2,
                               float tolerance) {
  const float s1 = float(PlaneValue(plane, p1)), s2 = float(PlaneValue(plane, p2));
  return double(s1) * s2 < -double(tolerance) ? 0 : 1;
}
float AngleBetweenPlanes(const PlaneEquation& plane, const PlaneEquation& other);
// Parallel or opposite normals (within 1 degree, 2 when the tolerance exceeds
// 25) and equal signed constants once the normals point the same way.
int PlanesCoincide(const PlaneEquation& plane, const PlaneEquation& other, float tolerance);
Vector3D MirrorPointInPlane(const PlaneEquation& plane, const Vector3D& p);
Vector3D IntersectLineWithPlane(const PlaneEquation& plane, const Vector3D& p1, const Vector3D& p2);
Vector3D OffsetPointFromPlane(const PlaneEquation& plane, const Vector3D& p, float distance,
                              int alongNormal);

// A rotation by two angles about a centre: angle a turns points in the x-y
// plane, angle b in the x-z plane. A default rotation maps every point onto
// the centre until SetAngles is called.
class RotationClass {
 public:
  RotationClass() = default;
  RotationClass(float angleA, float angleB) { SetAngles(angleA, angleB); }

  void SetAngles(float angleA, float angleB);
  Vector3D RotateXZ(const Vector3D& p, const Vector3D& centre);
  Vector3D RotateXY(const Vector3D& p, const Vector3D& centre);
  Vector3D RotatePoint(const Vector3D& p, const Vector3D& centre);
  Vector3D RotatePointReversed(const Vector3D& p, const Vector3D& centre);

  double sinA = 0.0, sinB = 0.0, cosA = 0.0, cosB = 0.0;
  Vector3D lastXY;
  Vector3D lastXZ;
};
