#include "analysis/thermal/export_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/model3d.h"

namespace {

Vector3D Unit(const Vector3D& v) {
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

double Cross2(const Frame& f, const Vector3D& a, const Vector3D& b, const Vector3D& c) {
  return (f.S(b) - f.S(a)) * (f.T(c) - f.T(a)) - (f.T(b) - f.T(a)) * (f.S(c) - f.S(a));
}

bool Inside(const Frame& f, const Vector3D& p, const Vector3D& a, const Vector3D& b, const Vector3D& c) {
  return Cross2(f, a, b, p) >= 0.0 && Cross2(f, b, c, p) >= 0.0 && Cross2(f, c, a, p) >= 0.0;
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
  for (int k = o->firstNode; k < o->lastNode; ++k)
    if (model.IsValidNode(k)) out.push_back(model.nodes[k].position);
  return out;
}

double PolygonArea(const std::vector<Vector3D>& polygon) {
  Vector3D sum{};
  for (std::size_t i = 0, n = polygon.size(); i < n; ++i) sum += Cross(polygon[i], polygon[(i + 1) % n]);
  return 0.5 * std::sqrt(Dot(sum, sum));
}

std::vector<std::vector<Vector3D>> SplitPolygon(const std::vector<Vector3D>& polygon, const Vector3D& normal,
                                                int maxCorners) {
  if (int(polygon.size()) <= maxCorners) return {polygon};
  const Frame f(polygon, normal);
  // Ear clipping on the corners in counter-clockwise order.
  std::vector<Vector3D> ring = polygon;
  const bool reversed = SignedArea(ring, f) < 0.0;
  if (reversed) std::reverse(ring.begin(), ring.end());
  std::vector<std::vector<Vector3D>> triangles;
  while (ring.size() > 3) {
    const std::size_t n = ring.size();
    std::size_t ear = n;
    for (std::size_t i = 0; i < n && ear == n; ++i) {
      const Vector3D& a = ring[(i + n - 1) % n];
      const Vector3D& b = ring[i];
      const Vector3D& c = ring[(i + 1) % n];
      if (Cross2(f, a, b, c) <= 0.0) continue;
      bool empty = true;
      for (std::size_t j = 0; j < n && empty; ++j)
        if (j != i && j != (i + 1) % n && j != (i + n - 1) % n && Inside(f, ring[j], a, b, c)) empty = false;
      if (empty) ear = i;
    }
    if (ear == n) ear = 0;  // degenerate: cut anyway, nothing lost but the sliver
    triangles.push_back({ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
    ring.erase(ring.begin() + std::ptrdiff_t(ear));
  }
  triangles.push_back(ring);
  // Neighbouring triangles sharing an edge become a quad when it is convex.
  std::vector<std::vector<Vector3D>> portions;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    if (maxCorners >= 4 && i + 1 < triangles.size()) {
      const auto& t0 = triangles[i];
      const auto& t1 = triangles[i + 1];
      // The next ear is cut from the ring that lost t0's middle corner, so
      // they share the edge t0[0]-t0[2] when t1 holds both.
      int shared = 0, other = -1;
      for (int k = 0; k < 3; ++k) {
        if (t1[k] == t0[0] || t1[k] == t0[2]) ++shared;
        else other = k;
      }
      if (shared == 2 && other >= 0) {
        std::vector<Vector3D> quad = {t0[0], t0[1], t0[2], t1[std::size_t(other)]};
        bool convex = true;
        for (int k = 0; k < 4; ++k)
          if (Cross2(f, quad[std::size_t(k)], quad[std::size_t((k + 1) % 4)], quad[std::size_t((k + 2) % 4)]) <= 0.0)
            convex = false;
        if (convex) {
          portions.push_back(quad);
          ++i;
          continue;
        }
      }
    }
    portions.push_back(triangles[i]);
  }
  if (reversed)
    for (auto& p : portions) std::reverse(p.begin(), p.end());
  return portions;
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
    if (d < best) {
      best = d;
      start = i;
    }
  }
  const bool forward = SignedArea(polygon, f) >= 0.0;
  std::vector<Vector3D> out;
  const std::size_t n = polygon.size();
  for (std::size_t k = 0; k < n; ++k) out.push_back(polygon[forward ? (start + k) % n : (start + n - k) % n]);
  return out;
}
