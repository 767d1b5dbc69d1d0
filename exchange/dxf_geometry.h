#pragma once
// The geometry a DXF drawing describes rather than lists: where an entity
// drawn in its own object coordinate system lies (the arbitrary axis
// algorithm), where a block reference puts its block, the arc of a polyline
// bulge and the curve of a B-spline, each turned into points. Doubles
// throughout; points go to the model as floats only at the end.
#include <string>
#include <vector>

#include "common/vector3d.h"

// A coordinate as the model's float, or no number when a float cannot hold
// it (so that the object is dropped rather than given an infinity).
float ModelFloat(double v);

// A point in double precision.
struct DxfPoint {
  double x = 0.0, y = 0.0, z = 0.0;
  DxfPoint() = default;
  DxfPoint(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  explicit DxfPoint(const Vector3D& v) : x(v.x), y(v.y), z(v.z) {}
  DxfPoint operator+(const DxfPoint& o) const { return {x + o.x, y + o.y, z + o.z}; }
  DxfPoint operator-(const DxfPoint& o) const { return {x - o.x, y - o.y, z - o.z}; }
  DxfPoint operator*(double s) const { return {x * s, y * s, z * s}; }
  bool operator==(const DxfPoint& o) const { return x == o.x && y == o.y && z == o.z; }
  double Length() const;
  Vector3D ToFloat() const { return {ModelFloat(x), ModelFloat(y), ModelFloat(z)}; }
};

DxfPoint CrossD(const DxfPoint& a, const DxfPoint& b);
double DotD(const DxfPoint& a, const DxfPoint& b);

// An affine map: p' = L p + t (L the 3 x 3 rows of m, t the fourth column).
struct DxfTransform {
  double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  DxfPoint Apply(const DxfPoint& p) const;
  // The linear part alone (directions and heights).
  DxfPoint ApplyLinear(const DxfPoint& v) const;
  // This map after `inner`: (this * inner)(p) = this(inner(p)).
  DxfTransform operator*(const DxfTransform& inner) const;
  bool IsIdentity() const;

  static DxfTransform Translation(const DxfPoint& t);
  static DxfTransform Scaling(double sx, double sy, double sz);
  static DxfTransform RotationZ(double radians);
  // Columns: the images of x, y and z.
  static DxfTransform FromAxes(const DxfPoint& ax, const DxfPoint& ay, const DxfPoint& az);
};

// The object coordinate system of an extrusion direction by the arbitrary
// axis algorithm: the map from OCS to world coordinates. False when the
// direction is no direction (zero, or not a number); +Z gives the identity.
bool ObjectCoordinateSystem(const DxfPoint& extrusion, DxfTransform& out);

// The number of straight segments an arc sweeping `sweep` radians is drawn
// with at the increment `step` (radians): the whole steps it holds, at least
// three.
int ArcSegmentCount(double sweep, double step);

// The points after `a` of the arc from a to b whose bulge (the tangent of a
// quarter of its angle, positive counter-clockwise) is given, in the plane
// z = a.z (the OCS of a polyline), ending with b. A bulge of 0 gives b
// alone; a bulge that is not a number gives a point that is not either,
// then b.
void AppendBulgeArc(const DxfPoint& a, const DxfPoint& b, double bulge, double step, std::vector<DxfPoint>& out);

// A SPLINE entity's definition as the file gives it.
struct DxfSpline {
  int degree = 3;
  std::vector<DxfPoint> control;
  std::vector<double> knots;
  std::vector<double> weights;
  std::vector<DxfPoint> fit;
  bool hasStartTangent = false, hasEndTangent = false;
  DxfPoint startTangent, endTangent;
};

// The points of the curve: through the control points with the knots and
// weights when there are control points (knots or weights that do not fit
// them are replaced by a clamped uniform vector and equal weights), else
// the cubic through the fit points (chord-length parameters, the end
// tangents given or estimated from the five nearest points). Each knot span
// is divided so that the curve turns by at most `step` radians per segment.
// Empty when the definition holds no curve (fewer than two distinct points,
// or a point that is not a number).
std::vector<DxfPoint> SplinePoints(const DxfSpline& spline, double step);
