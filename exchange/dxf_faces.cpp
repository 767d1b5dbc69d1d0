/*
 * Turns a surface outline into triangles that keep its winding and know which of their edges lie
 * on it. The Newell normal is the shared reference: the facing and convexity tests compare against
 * it, and triangulation uses it to orient what the tessellator returns.
 */
#include "exchange/dxf_faces.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "exchange/dxf_geometry.h"
#include "opengl/gl_batch.h"
#include "opengl/tessellation.h"

namespace {

// The outline's normal by Newell's method (its size twice the area).
DxfPoint NewellNormal(const Vector3D* p, int n) {
  // The sum needs no convex outline: a 2 by 2 square, counter-clockwise in the xy plane, gives (0,
  // 0, 8).
  DxfPoint s;
  for (int i = 0; i < n; ++i) {
    const DxfPoint a(p[i]), b(p[(i + 1) % n]);
    s.x += (a.y - b.y) * (a.z + b.z);
    s.y += (a.z - b.z) * (a.x + b.x);
    s.z += (a.x - b.x) * (a.y + b.y);
  }
  return s;
}

}  // namespace

double OutlineFacing(const Vector3D* p, int n, const Vector3D& normal) {
  return DotD(NewellNormal(p, n), DxfPoint(normal));
}

bool IsConvexOutline(const Vector3D* p, int n) {
  const DxfPoint normal = NewellNormal(p, n);
  for (int i = 0; i < n; ++i) {
    const DxfPoint a(p[i]), b(p[(i + 1) % n]), c(p[(i + 2) % n]);
    // Measured against the outline's own normal, so either winding passes; points in a straight
    // line give 0 and pass too.
    if (DotD(CrossD(b - a, c - b), normal) < 0.0) return false;
  }
  return true;
}

bool TriangulateOutline(const Vector3D* p, int n, DxfFaceMesh& out) {
  out = DxfFaceMesh();
  if (n < 3) return false;
  TessPolyClass tess;
  if (!tess.Begin()) return false;
  tess.AddContour(p, n, 0);
  RecordingGLSink sink;
  // Only the first group is read below.
  sink.oneGroup = true;
  if (!tess.Render(sink) || tess.lastError != 0 || sink.groups.empty()) return false;
  const BatchGroup& g = sink.groups.front();

  // The tessellator hands back the outline's own points (exactly, as
  // floats) and the points it made: each numbered once.
  out.vertices.assign(p, p + n);
  std::map<std::tuple<float, float, float>, int> number;
  // Runs backwards so that a repeated point ends up with its lowest number.
  for (int i = n - 1; i >= 0; --i) number[{p[i].x, p[i].y, p[i].z}] = i;
  auto index = [&](const BatchVertex& v) {
    const auto key = std::make_tuple(v.x, v.y, v.z);
    const auto it = number.find(key);
    if (it != number.end()) return it->second;
    out.vertices.push_back({v.x, v.y, v.z});
    return number[key] = int(out.vertices.size()) - 1;
  };
  const DxfPoint normal = NewellNormal(p, n);
  auto outline = [n](int a, int b) { return a < n && b < n && ((a + 1) % n == b || (b + 1) % n == a); };
  for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
    int c[3] = {index(g.vertices[g.triangles[t]]), index(g.vertices[g.triangles[t + 1]]),
                index(g.vertices[g.triangles[t + 2]])};
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
    const DxfPoint a(out.vertices[size_t(c[0])]), b(out.vertices[size_t(c[1])]), d(out.vertices[size_t(c[2])]);
    // Swapped before the edges are marked, since the marks depend on the corner order.
    if (DotD(CrossD(b - a, d - a), normal) < 0.0) std::swap(c[1], c[2]);
    std::array<int, 3> face{};
    for (int k = 0; k < 3; ++k) {
      const int from = c[k], to = c[(k + 1) % 3];
      // Numbers start at 1 so that each can carry a sign: in a square, triangle 0, 1, 2 becomes 1,
      // 2, -3, its diagonal hidden.
      face[size_t(k)] = outline(from, to) ? from + 1 : -(from + 1);
    }
    out.faces.push_back(face);
  }
  return !out.faces.empty();
}
