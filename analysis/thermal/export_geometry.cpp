/*
 * Turns a surface of the model into corner lists that the exporters can write. ObjectPolygon
 * collects the node positions, SplitPolygon breaks them into pieces of limited size, and
 * IdfVertexOrder rearranges a corner list by start and direction. The ordering works in a local
 * frame of right and up axes built from the outward normal, so the normal passed in must point out
 * of the surface or left and right change places.
 */
#include "analysis/thermal/export_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/model3d.h"
#include "model/plane_region.h"

namespace {

Vector3D Unit(const Vector3D& v) {
  // A zero-length vector, such as the normal of a collapsed polygon, gives straight up instead of
  // a division by zero.
  const double l = std::sqrt(Dot(v, v));
  return l > 0.0 ? v * float(1.0 / l) : Vector3D{0.0f, 0.0f, 1.0f};
}

// The polygon in its own plane: s to the right and t up, seen from outside.
struct Frame {
  Vector3D right, up;
  Frame(const std::vector<Vector3D>& polygon, const Vector3D& normal) {
    const Vector3D n = Unit(normal);
    Vector3D u{0.0f, 0.0f, 1.0f};
    if (std::fabs(n.z) > std::sin(1.5550883635269477)) {  // within 0.9 degrees of vertical
      u = polygon.size() >= 2 ? polygon[1] - polygon[0] : Vector3D{0.0f, 1.0f, 0.0f};
    }
    // Taking away the part along n leaves an up vector lying in the surface. For a wall with
    // normal (0,-1,0) up is (0,0,1) and right is (1,0,0).
    u = Unit(u - n * float(Dot(u, n)));
    up = u;
    right = Cross(up, n);
  }
  double S(const Vector3D& p) const { return Dot(p, right); }
  double T(const Vector3D& p) const { return Dot(p, up); }
};

double SignedArea(const std::vector<Vector3D>& p, const Frame& f) {
  double a = 0.0;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const Vector3D& p0 = p[i];
    const Vector3D& p1 = p[(i + 1) % n];
    a += f.S(p0) * f.T(p1) - f.S(p1) * f.T(p0);
  }
  return a * 0.5;
}

}  // namespace

Vector3D OutwardNormal(const ObjectData& object) {
  const Vector3D n = object.plane.Normal();
  return (object.flags & kObjReversed) ? n * -1.0f : n;
}

std::vector<Vector3D> ObjectPolygon(const Model3DClass& model, int object) {
  std::vector<Vector3D> out;
  const ObjectData* o = model.GetObject(object);
  if (!o) return out;
  // lastNode is one past the end, and invalid nodes are skipped, so fewer corners than the node
  // range may come back.
  for (int k = o->firstNode; k < o->lastNode; ++k)
    if (model.IsValidNode(k)) out.push_back(model.nodes[k].position);
  return out;
}

double PolygonArea(const std::vector<Vector3D>& polygon) {
  Vector3D sum{};
  // The cross products add up to twice the area whatever the winding and wherever the origin lies.
  for (std::size_t i = 0, n = polygon.size(); i < n; ++i) sum += Cross(polygon[i], polygon[(i + 1) % n]);
  return 0.5 * std::sqrt(Dot(sum, sum));
}

std::vector<std::vector<Vector3D>> SplitPolygon(const std::vector<Vector3D>& polygon, const Vector3D& normal,
                                                int maxCorners) {
  if (int(polygon.size()) <= maxCorners) return {polygon};
  // Convex pieces of the polygon in its own plane, each fanned into pieces
  // of at most maxCorners corners.
  const PlaneFrame frame(polygon.front(), normal);
  return RegionPolygons(ProjectPolygon(polygon, frame), frame, maxCorners);
}

std::vector<std::vector<Vector3D>> SplitPolygon(const Model3DClass& model, int object, int maxCorners) {
  const ObjectData* o = model.GetObject(object);
  if (!o) return {};
  std::vector<Vector3D> polygon = ObjectPolygon(model, object);
  if (polygon.size() < 3) return {};
  return SplitPolygon(polygon, OutwardNormal(*o), maxCorners);
}

std::vector<Vector3D> IdfVertexOrder(const std::vector<Vector3D>& polygon, const Vector3D& normal) {
  if (polygon.size() < 3) return polygon;
  const Frame f(polygon, normal);
  double minS = f.S(polygon[0]), maxT = f.T(polygon[0]);
  for (const Vector3D& p : polygon) {
    minS = std::min(minS, f.S(p));
    maxT = std::max(maxT, f.T(p));
  }
  std::size_t start = 0;
  double best = 1e300;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const double ds = f.S(polygon[i]) - minS, dt = f.T(polygon[i]) - maxT;
    const double d = ds * ds + dt * dt;
    // The strict comparison lets the earliest of equally near corners win.
    if (d < best) {
      best = d;
      start = i;
    }
  }
  // A clockwise polygon is walked backwards from the same start: with four corners and start 1 the
  // order is 1, 0, 3, 2.
  const bool forward = SignedArea(polygon, f) >= 0.0;
  std::vector<Vector3D> out;
  const std::size_t n = polygon.size();
  for (std::size_t k = 0; k < n; ++k) out.push_back(polygon[forward ? (start + k) % n : (start + n - k) % n]);
  return out;
}
