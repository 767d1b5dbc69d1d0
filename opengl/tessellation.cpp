#include "opengl/tessellation.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <limits>
#include <new>

#include "opengl/gl_sink.h"

namespace {

// What the callbacks of one Render reach: the sink, the points the
// tessellator makes where contours cross, and the error it reported.
struct RenderContext {
  GLSink* sink = nullptr;
  std::deque<std::array<double, 3>> made;
  int error = 0;
};

void CallBegin(GLenum type, void* data) { static_cast<RenderContext*>(data)->sink->Begin(type); }
void CallVertex(void* vertex, void* data) {
  const double* c = static_cast<const double*>(vertex);
  static_cast<RenderContext*>(data)->sink->Vertex(c[0], c[1], c[2]);
}
void CallEnd(void* data) { static_cast<RenderContext*>(data)->sink->End(); }
void CallError(GLenum error, void* data) { static_cast<RenderContext*>(data)->error = int(error); }
// Crossing contours: a new vertex where they meet, so that the polygon is
// still drawn rather than dropped.
void CallCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** out, void* data) {
  auto* ctx = static_cast<RenderContext*>(data);
  ctx->made.push_back({coords[0], coords[1], coords[2]});
  *out = ctx->made.back().data();
}

// Which contours go to the tessellator. A contour given again vertex for
// vertex changes no point's parity under the odd winding rule, so equal
// contours cancel in pairs (one is kept of an odd number). A window
// duplicated in place thousands of times would otherwise hand the sweep as
// many coincident edges, which takes it many minutes with no way to break
// off: GLU has no abort and a callback cannot leave it safely.
struct ContourSpan {
  int first = 0, end = 0;
};
std::vector<bool> KeptContours(const std::vector<TessVertex>& v, const std::vector<ContourSpan>& spans) {
  std::vector<bool> kept(spans.size(), true);
  if (spans.size() < 3) return kept;  // an outline and one hole at most: nothing can cancel
  // Bit patterns order every coordinate, a NaN included.
  const auto bits = [&](int i, int k) {
    const TessVertex& t = v[std::size_t(i)];
    return std::bit_cast<std::uint64_t>(k == 0 ? t.x : k == 1 ? t.y : t.z);
  };
  const auto less = [&](int a, int b) {
    const ContourSpan &p = spans[std::size_t(a)], &q = spans[std::size_t(b)];
    if (p.end - p.first != q.end - q.first) return p.end - p.first < q.end - q.first;
    for (int i = 0; i < p.end - p.first; ++i)
      for (int k = 0; k < 3; ++k)
        if (bits(p.first + i, k) != bits(q.first + i, k)) return bits(p.first + i, k) < bits(q.first + i, k);
    return false;
  };
  std::vector<int> order(spans.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::stable_sort(order.begin(), order.end(), less);
  for (std::size_t g = 0; g < order.size();) {
    std::size_t e = g + 1;
    while (e < order.size() && !less(order[g], order[e])) ++e;
    // Of a run of equal contours the first given stays when the run is odd.
    for (std::size_t i = g; i < e; ++i) kept[std::size_t(order[i])] = i == g && (e - g) % 2 == 1;
    g = e;
  }
  return kept;
}

double PlaneValueD(const PlaneEquation& p, double x, double y, double z) {
  return double(p.a) * x + double(p.b) * y + double(p.c) * z + double(p.d);
}

}  // namespace

TessPolyClass& TheTessellator() {
  static TessPolyClass tessellator;
  return tessellator;
}

int TessPolyClass::Begin() {
  DeleteTessellator();
  auto* tess = gluNewTess();
  tess_ = tess;
  count_ = 0;
  dropped_ = false;
  if (!tess) return 0;
  using Callback = _GLUfuncptr;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&CallBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&CallVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&CallEnd));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&CallError));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&CallCombine));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  return 1;
}

void TessPolyClass::DeleteTessellator() {
  if (tess_) gluDeleteTess(static_cast<GLUtesselator*>(tess_));
  tess_ = nullptr;
}

int TessPolyClass::Allocate(int capacity) {
  Free();
  return Grow(capacity);
}

int TessPolyClass::Grow(int capacity) {
  if (capacity <= Capacity()) return 1;
  try {
    vertices_.resize(std::size_t(capacity));  // new records zeroed, contents kept
  } catch (const std::bad_alloc&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
  return 1;
}

void TessPolyClass::Free() {
  std::vector<TessVertex>().swap(vertices_);
  count_ = 0;
}

bool TessPolyClass::MakeRoom(long long needed) {
  if (dropped_) return false;
  // A count past what an int holds is a buffer that cannot be had either.
  if (needed < 0 || needed > std::numeric_limits<int>::max() || (needed > Capacity() && !Grow(int(needed)))) {
    dropped_ = true;  // out of memory: the polygon is dropped, nothing written past the buffer
    return false;
  }
  return true;
}

void TessPolyClass::Append(double x, double y, double z, bool start) {
  if (count_ >= Capacity() && !MakeRoom(static_cast<long long>(count_) + 4)) return;
  if (dropped_) return;
  TessVertex& v = vertices_[std::size_t(count_++)];
  if (start) v.contourStart = 1;
  v.x = x;
  v.y = y;
  v.z = z;
}

void TessPolyClass::AddVertex(double x, double y, double z) { Append(x, y, z, false); }

void TessPolyClass::AddContour(const NodeData* nodes, int count, int reverse) {
  if (!nodes || count <= 0 || !MakeRoom(static_cast<long long>(count_) + count + 1)) return;
  for (int i = 0; i < count; ++i) {
    const Vector3D& p = nodes[reverse > 0 ? count - 1 - i : i].position;
    Append(p.x, p.y, p.z, i == 0);
  }
}

void TessPolyClass::AddContour(const Vector3D* points, int count, int reverse) {
  if (!points || count <= 0 || !MakeRoom(static_cast<long long>(count_) + count + 1)) return;
  for (int i = 0; i < count; ++i) {
    const Vector3D& p = points[reverse > 0 ? count - 1 - i : i];
    Append(p.x, p.y, p.z, i == 0);
  }
}

void TessPolyClass::AddShadowContour(int pass, const Vector3D* points, int count, int reverse,
                                     const ShadowCapPlanes& planes, const ShadowProjector& sun) {
  if (!points || count <= 0 || !MakeRoom(static_cast<long long>(count_) + count + 1)) return;
  ShadowProjector onPlane = sun;
  onPlane.plane = pass == 1 ? planes.first : planes.section;
  bool backwards = reverse >= 1;
  if (pass == 1 ? !planes.eyeOnSunSide : planes.sunOnPositiveSide) backwards = !backwards;
  const PlaneEquation& plane = onPlane.plane;
  auto crossing = [&](const Vector3D& a, const Vector3D& b) {
    const double fa = PlaneValueD(plane, a.x, a.y, a.z), fb = PlaneValueD(plane, b.x, b.y, b.z);
    const double t = fa == fb ? 0.0 : fa / (fa - fb);
    Append(a.x + t * (double(b.x) - a.x), a.y + t * (double(b.y) - a.y), a.z + t * (double(b.z) - a.z), false);
  };
  const int first = count_;
  auto shadow = [&](const Vector3D& p) {
    const Vector3D s = onPlane.Project(p);
    Append(s.x, s.y, s.z, false);
  };
  const int start = backwards ? count - 1 : 0;
  int previous = start;
  for (int step = 0; step <= count; ++step) {
    const int index = ((backwards ? start - step : start + step) % count + count) % count;
    const Vector3D& now = points[index];
    const Vector3D& before = points[previous];
    const bool nowSunward = onPlane.OnSunSide(now), beforeSunward = onPlane.OnSunSide(before);
    if (nowSunward && beforeSunward) {
      shadow(now);
    } else if (beforeSunward) {
      crossing(before, now);
    } else if (nowSunward) {
      crossing(before, now);
      shadow(now);
    }
    previous = index;
  }
  if (count_ > first && !dropped_) vertices_[std::size_t(first)].contourStart = 1;
}

int TessPolyClass::Render(GLSink& sink) {
  auto* tess = static_cast<GLUtesselator*>(tess_);
  if (!tess) {
    count_ = 0;
    return 0;
  }
  RenderContext ctx;
  ctx.sink = &sink;
  if (dropped_) count_ = 0;
  std::vector<ContourSpan> spans;
  for (int i = 0; i < count_; ++i)
    if (i == 0 || vertices_[std::size_t(i)].contourStart) spans.push_back({i, i});
  for (std::size_t c = 0; c < spans.size(); ++c) spans[c].end = c + 1 < spans.size() ? spans[c + 1].first : count_;
  const std::vector<bool> kept = KeptContours(vertices_, spans);
  gluTessBeginPolygon(tess, &ctx);
  for (std::size_t c = 0; c < spans.size(); ++c) {
    if (!kept[c]) continue;
    gluTessBeginContour(tess);
    for (int i = spans[c].first; i < spans[c].end; ++i) {
      TessVertex& v = vertices_[std::size_t(i)];
      gluTessVertex(tess, &v.x, &v.x);
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  for (int i = 0; i < count_; ++i) vertices_[std::size_t(i)].contourStart = 0;
  DeleteTessellator();
  count_ = 0;
  lastError = ctx.error;
  return 1;
}
