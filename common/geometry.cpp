/*
 * Works out the lengths, angles, planes, rotations and crossings that model code needs from float
 * coordinates. Most sums run in double and are narrowed to float at the end, and a zero divisor or
 * zero length is given a fixed answer instead of an infinity or NaN. Planes are built first, by
 * CalcPlaneFromPoints or CalcPlaneFromNormal, and then measured, mirrored or cut by the plane
 * functions. CalcPlaneFromPoints takes its side lengths from GeometryScratch, and
 * IntersectSegments3D builds two such planes, so both overwrite that shared value. A RotationClass
 * keeps the sines and cosines of its angles for use on many points.
 */
#include "common/geometry.h"
#include "common/angles.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

const Vector3D ZeroVector;
// CalcPlaneFromPoints and IntersectSegments3D change this too, through their distance call, so
// copy it before calling either.
thread_local Vector3D GeometryScratch;

namespace {


// Shared rule of the direction angles: atan2 with an exact answer on the
// vertical, where u is zero.
float DirectionAngle(double u, double v) {
  // A u of -0.0 also lands here; atan2 would answer pi for (0, -0.0), while coinciding points must
  // give 0.
  if (u == 0.0) {
    if (v == 0.0) return 0.0f;
    return v < 0.0 ? -kHalfPiF : kHalfPiF;
  }
  return float(std::atan2(v, u));
}

// Rounding can leave a cosine just past 1, such as 1.0000001, where acos would return NaN; the
// ends are therefore answered directly.
float AngleFromCosine(double k) {
  if (k >= 1.0) return 0.0f;
  if (k <= -1.0) return float(kPi);
  return float(std::acos(k));
}

// 1 when |a| is the largest normal component, 2 when |b| is, 0 when |c| is;
// ties go to the earlier axis.
int AxisCode(float a, float b, float c) {
  // (0.6, 0.6, 0.5) gives 1 by the tie rule, and so does a zero normal.
  float fa = std::fabs(a), fb = std::fabs(b), fc = std::fabs(c);
  int axis = 1;
  if (fb > fa) axis = 2;
  if (fc > std::max(fa, fb)) axis = 0;
  return axis;
}

}  // namespace

// Half a step is added away from zero and the quotient cut: 7.5 with step 5 becomes (7.5 + 2.5) /
// 5 = 2, so 10, and -7.5 becomes -10. A zero, tiny or negative step returns the value as it is.
float RoundToStep(float value, float step) {
  if (step < 1e-12f) return value;
  double h = double(step) / 2.0;
  double q = value < -h ? (value - h) / step : (value + h) / step;
  return float(double(step) * std::trunc(q));
}

float RoundToDecimals(float value, int decimals) {
  // Scale by an exact power of ten (dividing for negative decimals, whose
  // powers have no exact binary form), then round halves away from zero on
  // both sides of zero.
  double power = std::pow(10.0, double(std::abs(decimals)));
  // Beyond about 308 decimals the power is infinite and the scaling would end in NaN.
  if (!std::isfinite(power)) return value;
  double scaled = decimals >= 0 ? value * power : value / power;
  // Working on the absolute value makes both signs round alike: 1250 to -2 decimals scales to
  // 12.5, rounds to 13 and returns 1300.
  double rounded = std::trunc(std::fabs(scaled) + 0.5);
  if (scaled < 0.0) rounded = -rounded;
  return float(decimals >= 0 ? rounded / power : rounded * power);
}

float InterpolateLinear(float x, float x0, float x1, float y0, float y1) {
  // With no x span there is no slope, so the mean of the two y values is used. Otherwise x is not
  // limited to x0..x1: x = 15 on 0..10 with values 0..100 gives 150.
  if (x1 == x0) return float((double(y0) + y1) * 0.5);
  return float(y0 + (double(x) - x0) / (double(x1) - x0) * (double(y1) - y0));
}

float DivideOrZero(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

int IsWithinTolerance(float value, float target, float tolerance) {
  // Both ends count as inside, so a tolerance of 0 accepts equal values. A NaN fails both
  // comparisons and gives 0.
  return double(target) - tolerance <= value && value <= double(target) + tolerance ? 1 : 0;
}

int IsValueBetween(float value, float bound1, float bound2, float tolerance) {
  double lo = std::min(bound1, bound2), hi = std::max(bound1, bound2);
  // The limits are strict here, unlike IsWithinTolerance: with tolerance 0 a value equal to a
  // bound is not between.
  return lo - tolerance < value && value < hi + tolerance ? 1 : 0;
}

int PointsCoincide(const Vector3D& p1, const Vector3D& p2, float tolerance) {
  // Each axis is tested alone, so the test region is a box, not a sphere: points 0.9 apart on all
  // three axes coincide at tolerance 1 although they are 1.56 apart.
  return IsWithinTolerance(p1.x, p2.x, tolerance) && IsWithinTolerance(p1.y, p2.y, tolerance) &&
                 IsWithinTolerance(p1.z, p2.z, tolerance)
             ? 1
             : 0;
}

int IsPointInBounds(const Vector3D& p, const Vector3D& a, const Vector3D& b, float tolerance) {
  // The corners may come in any order, since each axis sorts its own pair of ends.
  auto inside = [tolerance](float v, float e1, float e2) {
    return double(std::min(e1, e2)) - tolerance <= v && v <= double(std::max(e1, e2)) + tolerance;
  };
  return inside(p.x, a.x, b.x) && inside(p.y, a.y, b.y) && inside(p.z, a.z, b.z) ? 1 : 0;
}

int IsPointNearSegment2D(float x, float y, float x1, float y1, float x2, float y2) {
  float length = Distance2D(x1, y1, x2, y2);
  // The point must lie within one segment length of both ends, which is a lens around the segment,
  // not a narrow strip: beside the middle of a segment of length 10, a point 8 away passes, being
  // 9.43 from each end.
  return Distance2D(x, y, x1, y1) <= length && Distance2D(x, y, x2, y2) <= length ? 1 : 0;
}

float Distance2D(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1, dy = y2 - y1;
  if (dx > 1e12f || dy > 1e12f) return FLT_MAX;
  double s = double(dx) * dx + double(dy) * dy;
  // A NaN sum fails the comparison and gives 0, as in Distance3D.
  return s > 0.0 ? float(std::sqrt(s)) : 0.0f;
}

float DistancePointToLine2D(float px, float py, float x1, float y1, float x2, float y2) {
  // Lines whose ends differ by at most 1 in x count as vertical, which keeps the slope below from
  // being divided by a tiny run; the next test does the same for level lines.
  if (IsWithinTolerance(x1, x2, 1.0f)) return std::fabs(px - x1);
  if (IsWithinTolerance(y1, y2, 1.0f)) return std::fabs(py - y1);
  float m = DivideOrZero(y2 - y1, x2 - x1);
  float c = y1 - m * x1;
  // The line is endless here, not cut at its ends. From (0, 10) to the line (0, 0)-(10, 10), m is
  // 1 and c is 0, giving 10 / 1.414 = 7.07.
  return std::fabs(DivideOrZero(m * px - py + c, float(std::sqrt(double(m) * m + 1.0))));
}

float DistancePointToSegment3D(const Vector3D& p, const Vector3D& a, const Vector3D& b) {
  float s0 = Distance3D(a, p), s1 = Distance3D(b, p), s2 = Distance3D(a, b);
  // Stored before any return, because CalcPlaneFromPoints needs the three lengths even when A and
  // B coincide.
  GeometryScratch = Vector3D(s0, s1, s2);
  if (s2 == 0.0f) return s0;
  // The foot of the perpendicular at parameter t along A->B; outside the
  // segment the nearer end is the closest point.
  double t = Dot(p - a, b - a) / (double(s2) * s2);
  if (t <= 0.0) return s0;
  // For A (0,0,0), B (10,0,0) and P (12,0,0), t is 1.2, so the answer is the distance 2 from B.
  if (t >= 1.0) return s1;
  double fx = a.x + t * (double(b.x) - a.x) - p.x;
  double fy = a.y + t * (double(b.y) - a.y) - p.y;
  double fz = a.z + t * (double(b.z) - a.z) - p.z;
  return float(std::sqrt(fx * fx + fy * fy + fz * fz));
}

float DistanceToPlane(const PlaneEquation& plane, const Vector3D& p) {
  double n = std::sqrt(Dot(plane.Normal(), plane.Normal()));
  // Dividing by the normal's length makes the result a true distance for planes whose normal is
  // not of unit length; a zero normal gives 0.
  return std::fabs(DivideOrZero(float(PlaneValue(plane, p)), float(n)));
}

float AngleOfLine2D(float x1, float y1, float x2, float y2) {
  return DirectionAngle(double(x2) - x1, double(y2) - y1);
}

float AngleInPlan(const Vector3D& p1, const Vector3D& p2) {
  return DirectionAngle(double(p2.x) - p1.x, double(p2.y) - p1.y);
}

float AngleInViewPlane(const Vector3D& p1, const Vector3D& p2, int plane) {
  // Plane 1 measures in y-z, plane 2 in x-z and any other value in x-y.
  double u = plane == 1 ? double(p2.y) - p1.y : double(p2.x) - p1.x;
  double v = plane == 1 || plane == 2 ? double(p2.z) - p1.z : double(p2.y) - p1.y;
  return DirectionAngle(u, v);
}

float AngleOfElevation(const Vector3D& p1, const Vector3D& p2) {
  double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
  double v = double(p2.z) - p1.z;
  if (v == 0.0) return 0.0f;
  // The horizontal run is never negative, so the result stays within -pi/2 to pi/2; a point
  // straight above gives exactly pi/2.
  return DirectionAngle(std::sqrt(dx * dx + dy * dy), v);
}

float AngleAtVertex(const Vector3D& v, const Vector3D& a, const Vector3D& b) {
  Vector3D va = a - v, vb = b - v;
  double dot = Dot(va, vb);
  double p = double(Distance3D(v, a)) * Distance3D(v, b);
  // A product this large could overflow a float, so the cosine is taken as 0. A point lying on the
  // vertex also gives cosine 0, hence pi/2.
  double k = p >= 1e38 ? 0.0 : DivideOrZero(float(dot), float(p));
  GeometryScratch = v + Cross(va, vb);
  return AngleFromCosine(k);
}

int NormaliseVector(Vector3D& v) {
  float length = Distance3D(ZeroVector, v);
  // Distance3D returns 0 for NaN components, so those are refused here as well; v is then left
  // unchanged.
  if (!(length > 0.0f)) return 0;
  v = Vector3D(v.x / length, v.y / length, v.z / length);
  return 1;
}

void NormaliseVectorInPlace(Vector3D& v) {
  double s = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
  if (s == 0.0) return;
  double f = 1.0 / std::sqrt(s);
  v = Vector3D(float(v.x * f), float(v.y * f), float(v.z * f));
}

int NormaliseVectorComponents(float& x, float& y, float& z) {
  double s = double(x) * x + double(y) * y + double(z) * z;
  // Written as a negated test so that NaN fails too. The components stay untouched, and each
  // caller picks its own fallback.
  if (!(s > 0.0)) return 0;
  double length = std::sqrt(s);
  x = float(x / length);
  y = float(y / length);
  z = float(z / length);
  return 1;
}

int PointOnLine(const Vector3D& p1, const Vector3D& p2, float t, Vector3D& out) {
  // The whole vector is built before it is assigned, so out may be p1 or p2 itself. A t outside
  // 0..1 runs past the ends.
  out = Vector3D(float(p1.x + double(t) * (double(p2.x) - p1.x)),
                 float(p1.y + double(t) * (double(p2.y) - p1.y)),
                 float(p1.z + double(t) * (double(p2.z) - p1.z)));
  return 1;
}

int ExtendLine(const Vector3D& p1, const Vector3D& p2, float distance, Vector3D& out) {
  Vector3D direction = p2 - p1;
  NormaliseVector(direction);  // stays zero when the points coincide
  // The distance counts from p2 away from p1; a negative one goes back towards p1, and coinciding
  // points give p2.
  out = p2 + direction * distance;
  return 1;
}

void RotatePoint2D(float& outX, float& outY, float x, float y, float cx, float cy, float angle) {
  double s = std::sin(double(angle)), c = std::cos(double(angle));
  // The inputs are copies, so outX and outY may be the variables passed as x and y. A positive
  // angle turns x towards y: (1, 0) by pi/2 becomes (0, 1).
  double dx = double(x) - cx, dy = double(y) - cy;
  outX = float(cx + dx * c - dy * s);
  outY = float(cy + dy * c + dx * s);
}

Vector3D RotatePointAboutAxis(const Vector3D& p, const Vector3D& centre, float angle, int axis) {
  double s = std::sin(double(angle)), c = std::cos(double(angle));
  double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y, dz = double(p.z) - centre.z;
  // Axis 1 turns y towards z, axis 2 turns x towards z, and any other value turns x towards y; the
  // coordinate along the axis is passed through unchanged.
  switch (axis) {
    case 1:
      return Vector3D(p.x, float(centre.y + dy * c - dz * s), float(centre.z + dz * c + dy * s));
    case 2:
      return Vector3D(float(centre.x + dx * c - dz * s), p.y, float(centre.z + dz * c + dx * s));
    default:
      return Vector3D(float(centre.x + dx * c - dy * s), float(centre.y + dy * c + dx * s), p.z);
  }
}

Vector3D PointOnSphereOctant(const Vector3D& centre, float radius, float u, float v) {
  const Vector3D X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  // u moves both edge points up to the pole Z and v goes from the X edge to the Y edge, so at u =
  // 1 every v gives the pole. The flat point is then pushed out to the sphere by normalising.
  Vector3D p = X + (Z - X) * u;
  Vector3D q = Y + (Z - Y) * u;
  Vector3D r = p + (q - p) * v;
  NormaliseVectorInPlace(r);
  return centre + r * radius;
}

Vector3D PointOnSphere(const Vector3D& centre, float radius, float angleA, float angleB) {
  RotationClass rotation(angleA, angleB);
  // The start point lies on +x; angleB lifts it towards z first and angleA then swings it in plan,
  // so angles (0, pi/2) give the top of the sphere.
  return rotation.RotatePoint(Vector3D(centre.x + radius, centre.y, centre.z), centre);
}

int IntersectSegments3D(const Vector3D& a1, const Vector3D& a2, const Vector3D& b1,
                        const Vector3D& b2, Vector3D& out) {
  PlaneEquation e;
  // A's second end is tried because its first may lie on B's line, where no plane is spanned. If
  // both do, the segments are collinear and count as not crossing.
  if (!CalcPlaneFromPoints(e, b1, b2, a1) && !CalcPlaneFromPoints(e, b1, b2, a2)) return 0;
  // A plane through B perpendicular to E: A's line crosses B's line there.
  Vector3D q = b2 + e.Normal() * 1000.0f;
  PlaneEquation f;
  if (!CalcPlaneFromPoints(f, b1, b2, q)) return 0;
  Vector3D x = IntersectLineWithPlane(f, a1, a2);
  // The cut was made with A's endless line, so these tests bring back the segment ends, with 1
  // unit of slack per axis. Out is written only on success.
  if (IsPointInBounds(x, b1, b2, 1.0f) && IsPointInBounds(x, a1, a2, 1.0f)) {
    out = x;
    return 1;
  }
  return 0;
}

int CalcPlaneFromPoints(PlaneEquation& plane, const Vector3D& p1, const Vector3D& p2,
                        const Vector3D& p3) {
  // Called for the side lengths it leaves in GeometryScratch; its own result is dropped because it
  // measures to the segment, not the line.
  DistancePointToSegment3D(p2, p1, p3);
  const Vector3D sides = GeometryScratch;  // |P2-P1|, |P2-P3|, |P3-P1|
  // P2's distance from the line through P1 and P3 (not just the segment), so
  // that collinear points beyond either end count as spanning no plane too.
  double lineDistance = sides.x;
  if (sides.z > 0.0f) {
    double ux = double(p2.x) - p1.x, uy = double(p2.y) - p1.y, uz = double(p2.z) - p1.z;
    double wx = double(p3.x) - p1.x, wy = double(p3.y) - p1.y, wz = double(p3.z) - p1.z;
    double cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
    // The cross product's length is base times height, so dividing by the base P1-P3 leaves P2's
    // height above it.
    lineDistance = std::sqrt(cx * cx + cy * cy + cz * cz) / sides.z;
  }
  bool degenerate = lineDistance < 0.0001 || (sides.x < 0.0001f && sides.y < 0.0001f);

  float a = 0, b = 0, c = 0;
  if (!degenerate) {
    // These are the components of (P2 - P1) x (P3 - P1): the points (0,0,0), (1,0,0), (0,1,0) give
    // a normal along +z, and swapping two points flips it.
    a = float((double(p2.z) - p3.z) * p1.y + (double(p3.z) - p1.z) * p2.y +
              (double(p1.z) - p2.z) * p3.y);
    b = float((double(p2.x) - p3.x) * p1.z + (double(p3.x) - p1.x) * p2.z +
              (double(p1.x) - p2.x) * p3.z);
    c = float((double(p2.y) - p3.y) * p1.x + (double(p3.y) - p1.y) * p2.x +
              (double(p1.y) - p2.y) * p3.x);
    // Catches P1 and P3 coinciding, which passes the height test when P2 is elsewhere but yields a
    // zero normal.
    degenerate = !NormaliseVectorComponents(a, b, c);
  }
  if (degenerate) {
    plane.a = 0.0f;
    plane.b = 0.0f;
    plane.c = 1.0f;
    plane.d = -p2.z;
    plane.axis = 0;
    return 0;
  }
  plane.a = a;
  plane.b = b;
  plane.c = c;
  // Chosen so that PlaneValue is 0 at P1.
  plane.d = float(-(double(a) * p1.x + double(b) * p1.y + double(c) * p1.z));
  plane.axis = AxisCode(a, b, c);
  return 1;
}

int CalcPlaneFromNormal(PlaneEquation& plane, const Vector3D& p1, const Vector3D& p2) {
  float a = p2.x - p1.x, b = p2.y - p1.y, c = p2.z - p1.z;
  // Coinciding points give a zero normal and still return 1; PlaneValue is then 0 at every point.
  if (!NormaliseVectorComponents(a, b, c)) a = b = c = 0.0f;
  plane.a = a;
  plane.b = b;
  plane.c = c;
  plane.d = float(-(double(a) * p1.x + double(b) * p1.y + double(c) * p1.z));
  plane.axis = AxisCode(a, b, c);
  return 1;
}

int IsPointOnPlane(const PlaneEquation& plane, const Vector3D& p, float tolerance) {
  // The plane's value is a distance only while its normal has unit length, as the two Calc
  // functions make it when they find a direction.
  return IsWithinTolerance(float(PlaneValue(plane, p)), 0.0f, tolerance);
}

float AngleBetweenPlanes(const PlaneEquation& plane, const PlaneEquation& other) {
  Vector3D n1 = plane.Normal(), n2 = other.Normal();
  double lengths = std::sqrt(Dot(n1, n1)) * std::sqrt(Dot(n2, n2));
  double k = lengths >= 1e38 ? 0.0 : DivideOrZero(float(Dot(n1, n2)), float(lengths));
  return AngleFromCosine(k);
}

int PlanesCoincide(const PlaneEquation& plane, const PlaneEquation& other, float tolerance) {
  double angle = AngleBetweenPlanes(plane, other);
  bool wide = tolerance > 25.0f;
  double parallel = wide ? 0.03490658501 : 0.01745329252;
  // The opposite limits are pi less the parallel ones. For z = 100 written as (0,0,1,-100) and
  // (0,0,-1,100) the angle is pi, and the negated constant -100 matches.
  double opposite = wide ? 3.1066860685797932 : 3.124139361069793;
  float otherD;
  if (angle < parallel) {
    otherD = other.d;
  } else if (angle > opposite) {
    otherD = -other.d;  // the same plane written with the flipped normal
  } else {
    return 0;
  }
  return IsWithinTolerance(plane.d, otherD, tolerance);
}

Vector3D MirrorPointInPlane(const PlaneEquation& plane, const Vector3D& p) {
  double n2 = double(plane.a) * plane.a + double(plane.b) * plane.b + double(plane.c) * plane.c;
  // t steps along the normal reach the plane and twice that the mirror image: for the plane z = 10
  // and a point at z = 3, t is 7 and the image is at 17.
  float t = DivideOrZero(float(-PlaneValue(plane, p)), float(n2));
  return Vector3D(float(p.x + 2.0 * t * plane.a), float(p.y + 2.0 * t * plane.b),
                  float(p.z + 2.0 * t * plane.c));
}

Vector3D IntersectLineWithPlane(const PlaneEquation& plane, const Vector3D& p1,
                                const Vector3D& p2) {
  Vector3D n = plane.Normal();
  double n1 = Dot(n, p1), n2 = Dot(n, p2);
  // Solves for where the value reaches zero: for the plane z = 10 and a line from z = 0 to 40, t =
  // 10 / 40 = 0.25. A line parallel to the plane gets t = 0 and so returns p1; t may also fall
  // outside 0..1.
  float t = DivideOrZero(float(-n1 - plane.d), float(n2 - n1));
  return Vector3D(float(p1.x + double(t) * (double(p2.x) - p1.x)),
                  float(p1.y + double(t) * (double(p2.y) - p1.y)),
                  float(p1.z + double(t) * (double(p2.z) - p1.z)));
}

Vector3D OffsetPointFromPlane(const PlaneEquation& plane, const Vector3D& p, float distance,
                              int alongNormal) {
  // This moves against the normal, while the other branch adds to the dominant coordinate whatever
  // the normal's sign: with normal (0,0,1) and distance 50, z drops by 50 here and rises by 50
  // there.
  if (alongNormal) return p - plane.Normal() * distance;
  Vector3D out = p;
  switch (plane.axis) {
    case 1: out.x += distance; break;
    case 2: out.y += distance; break;
    default: out.z += distance; break;
  }
  return out;
}

void RotationClass::SetAngles(float angleA, float angleB) {
  sinA = std::sin(double(angleA));
  cosA = std::cos(double(angleA));
  sinB = std::sin(double(angleB));
  cosB = std::cos(double(angleB));
}

Vector3D RotationClass::RotateXZ(const Vector3D& p, const Vector3D& centre) {
  double dx = double(p.x) - centre.x, dz = double(p.z) - centre.z;
  // The result is also kept in the object, so one RotationClass must not be used by two threads at
  // once.
  lastXZ = Vector3D(float(centre.x + dx * cosB - dz * sinB), p.y,
                    float(centre.z + dz * cosB + dx * sinB));
  return lastXZ;
}

Vector3D RotationClass::RotateXY(const Vector3D& p, const Vector3D& centre) {
  double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y;
  lastXY = Vector3D(float(centre.x + dx * cosA - dy * sinA),
                    float(centre.y + dy * cosA + dx * sinA), p.z);
  return lastXY;
}

Vector3D RotationClass::RotatePoint(const Vector3D& p, const Vector3D& centre) {
  // The x-z turn comes first; the order matters because the two turns do not commute. Afterwards
  // lastXZ holds the halfway point and lastXY the result.
  return RotateXY(RotateXZ(p, centre), centre);
}

Vector3D RotationClass::RotatePointReversed(const Vector3D& p, const Vector3D& centre) {
  // The order is reversed but the angles keep their signs, so this undoes RotatePoint only on an
  // object set to the negated angles.
  return RotateXZ(RotateXY(p, centre), centre);
}
