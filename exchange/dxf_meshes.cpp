// DXF polygon meshes (M x N vertices) and polyface meshes (vertices and face
// records) into planar surfaces: quadrilaterals or triangles, pairs of
// triangles, or polygons joined across the mesh's invisible edges. Meshes of
// any size are built; faces that name no stored vertex are skipped.
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "exchange/dxf_reader.h"
#include "exchange/import_export.h"
#include "model/model_records.h"

namespace {

// Turns the vertices and faces gathered in the polyline record into closed model surfaces.
// StartDXFObject finishes the previous object and opens the next, then AddMeshNode adds the
// corners in outline order, so nodes may only follow a successful start. A polygon mesh goes quad
// by quad through AddDXFMeshQuad. A polyface mesh has its faces filtered first, then one of three
// routines builds them; these index the vertices unchecked and depend on that filter.
bool Distinct(const Vector3D& a, const Vector3D& b, const Vector3D& c) {
  auto same = [](const Vector3D& p, const Vector3D& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
  return !same(a, b) && !same(b, c) && !same(a, c);
}

// Closed and surface together make StartDXFObject choose a wall when the layer gives no element
// type and the construction option is off.
constexpr int32_t kMeshFlags = kObjSurface | kObjClosed;

}  // namespace

// Takes a zero-based index and checks no range; face records hold one-based numbers, so their
// users subtract one.
void DxfReader::AddMeshNode(int vertex) {
  Node(polyline.vertices[size_t(vertex)]);
}

// The corners run in order round the quad, which is split along a-c. If a equals b, only a, c, d
// is built; if a equals c, nothing is.
void DxfReader::AddDXFMeshQuad(int a, int b, int c, int d) {
  const std::vector<Vector3D>& v = polyline.vertices;
  if (Distinct(v[a], v[b], v[c])) {
    if (!StartDXFObject(kMeshFlags)) return;
    AddMeshNode(a);
    AddMeshNode(b);
    AddMeshNode(c);
    // Here d coincides with a or c, so the triangle already added is the whole face.
    if (!Distinct(v[a], v[c], v[d])) return;
    if (io.HasDXFOption(kDxfJoinPolyfaces)) {
      AddMeshNode(d);
      return;
    }
    if (!StartDXFObject(kMeshFlags)) return;
    AddMeshNode(a);
    AddMeshNode(c);
    AddMeshNode(d);
  } else if (Distinct(v[a], v[c], v[d])) {
    if (!StartDXFObject(kMeshFlags)) return;
    AddMeshNode(a);
    AddMeshNode(c);
    AddMeshNode(d);
  }
}

void DxfReader::BuildDXFPolygonMesh() {
  // 64 bits keep m * n from overflowing for any two 32-bit sizes.
  const int64_t m = polyline.ints[1], n = polyline.ints[2];
  if (m < 1 || n < 1 || m * n > int64_t(polyline.vertices.size())) {
    ++meshesIgnored_;
    return;
  }
  // Vertices lie row by row, so row i, column j is i * N + j: with N = 4, i = 1, j = 2 the quad is
  // 6, 7, 11, 10.
  const int M = int(m), N = int(n);
  for (int i = 0; i + 1 < M; ++i)
    for (int j = 0; j + 1 < N; ++j) AddDXFMeshQuad(i * N + j, i * N + j + 1, (i + 1) * N + j + 1, (i + 1) * N + j);
  const bool closedM = polyline.ints[0] & 1, closedN = polyline.ints[0] & 32;
  if (closedM)
    for (int j = 0; j + 1 < N; ++j) AddDXFMeshQuad((M - 1) * N + j, (M - 1) * N + j + 1, j + 1, j);
  if (closedN)
    for (int i = 0; i + 1 < M; ++i) AddDXFMeshQuad(i * N + N - 1, i * N, (i + 1) * N, (i + 1) * N + N - 1);
  // The one quad neither seam loop reaches: 11, 8, 0, 3 for M = 3, N = 4.
  if (closedM && closedN) AddDXFMeshQuad((M - 1) * N + N - 1, (M - 1) * N, 0, N - 1);
}

void DxfReader::BuildDXFPolyfaceMesh() {
  // Faces that name vertex 0 or one past the stored vertices refer to
  // nothing: they are left out.
  const int64_t count = int64_t(polyline.vertices.size());
  std::vector<std::array<int32_t, 3>> kept;
  kept.reserve(polyline.faces.size());
  for (const auto& f : polyline.faces) {
    bool ok = true;
    for (int32_t c : f) {
      const int64_t v = std::llabs(int64_t(c));
      if (v < 1 || v > count) ok = false;
    }
    if (ok) kept.push_back(f);
    else ++facesSkipped_;
  }
  polyline.faces.swap(kept);
  // Pairing wins when both options are set.
  if (io.HasDXFOption(kDxfPairTriangles)) PairDXFPolyfaceTriangles();
  else if (io.HasDXFOption(kDxfJoinPolyfaces)) JoinDXFPolyfaceFaces();
  else AddDXFPolyfaceTriangles();
}

void DxfReader::AddDXFPolyfaceTriangles() {
  const std::vector<Vector3D>& v = polyline.vertices;
  for (const auto& f : polyline.faces) {
    const int a = std::abs(f[0]) - 1, b = std::abs(f[1]) - 1, c = std::abs(f[2]) - 1;
    if (!Distinct(v[a], v[b], v[c])) continue;
    if (!StartDXFObject(kMeshFlags)) continue;
    AddMeshNode(a);
    AddMeshNode(b);
    AddMeshNode(c);
  }
}

// A negative corner hides the edge from it to the next corner. If the following face shares that
// edge, in either direction, its third corner goes between the two: (1, 2, -3) and (3, 4, -1)
// share 3-1, giving nodes 0, 1, 2, 3.
void DxfReader::PairDXFPolyfaceTriangles() {
  const auto& faces = polyline.faces;
  size_t k = 0;
  while (k < faces.size()) {
    bool joined = false;
    if (StartDXFObject(kMeshFlags)) {
      for (int j = 0; j < 3; ++j) {
        const int32_t c = faces[k][j], n = faces[k][(j + 1) % 3];
        AddMeshNode(std::abs(c) - 1);
        if (c < 0 && !joined && k + 1 < faces.size()) {
          const auto& g = faces[k + 1];
          const int32_t a = std::abs(c), b = std::abs(n);
          for (int e = 0; e < 3; ++e) {
            const int32_t p = std::abs(g[e]), q = std::abs(g[(e + 1) % 3]);
            if ((p == a && q == b) || (p == b && q == a)) {
              AddMeshNode(std::abs(g[(e + 2) % 3]) - 1);
              joined = true;
              break;
            }
          }
        }
      }
    }
    // A refused start leaves joined false, so the loop still advances.
    k += joined ? 2 : 1;
  }
}

void DxfReader::JoinDXFPolyfaceFaces() {
  const auto& faces = polyline.faces;
  const int count = int(faces.size());
  // The faces on each edge, in face order.
  auto key = [](int32_t a, int32_t b) {
    // Neighbouring faces may run along an edge in opposite directions, so the key ignores
    // direction.
    if (a > b) std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
  };
  std::unordered_map<uint64_t, std::vector<int>> onEdge;
  onEdge.reserve(size_t(count) * 3);
  for (int f = 0; f < count; ++f)
    for (int e = 0; e < 3; ++e) {
      std::vector<int>& list = onEdge[key(std::abs(faces[f][e]), std::abs(faces[f][(e + 1) % 3]))];
      // A face with a repeated corner can meet the same edge twice; its entries are consecutive,
      // so checking the last one is enough.
      if (list.empty() || list.back() != f) list.push_back(f);
    }
  // 1 not yet used, -1 in the polygon being built, 0 done.
  std::vector<int8_t> mark(size_t(count), 1);

  // The walk across an edge, without recursion: each frame is a face whose
  // far corner is added between the walks across its two other edges.
  struct Frame {
    int f;
    int stage;
    int32_t va, vb, vo;
    int pa, pb, o;
  };
  std::vector<Frame> stack;
  auto enter = [&](int32_t a, int32_t b, int from) {
    auto it = onEdge.find(key(a, b));
    if (it == onEdge.end()) return;
    int f = -1;
    for (int candidate : it->second)
      if (candidate != from) {
        f = candidate;
        break;
      }
    // Only the first other face on the edge is considered; if it is already used, the edge stays
    // in the outline.
    if (f < 0 || mark[size_t(f)] != 1) return;
    const auto& g = faces[size_t(f)];
    auto is = [](int32_t c, int32_t v) { return std::abs(c) == v; };
    auto edge = [&](int p, int q) {
      return (is(g[p], a) && is(g[q], b)) || (is(g[p], b) && is(g[q], a));
    };
    int o, pa;
    if (edge(0, 1)) {
      o = 2;
      pa = is(g[0], a) ? 0 : 1;
    } else if (edge(1, 2)) {
      o = 0;
      pa = is(g[2], a) ? 2 : 1;
    } else {
      o = 1;
      pa = is(g[0], a) ? 0 : 2;
    }
    // The three positions 0, 1 and 2 add up to 3.
    const int pb = 3 - o - pa;
    // Marked before its edges are walked, so a ring of faces cannot enter it again.
    mark[size_t(f)] = -1;
    stack.push_back({f, 0, g[pa], g[pb], g[o], pa, pb, o});
  };
  auto walk = [&](int32_t a, int32_t b, int from) {
    enter(a, b, from);
    while (!stack.empty()) {
      Frame& fr = stack.back();
      const int f = fr.f;
      if (fr.stage == 0) {
        // The stage is advanced before enter, whose push may reallocate the stack and leave fr
        // dangling.
        fr.stage = 1;
        if ((fr.pa < fr.o && fr.va < 0) || (fr.pa > fr.o && fr.vo < 0)) enter(std::abs(fr.va), std::abs(fr.vo), f);
      } else if (fr.stage == 1) {
        fr.stage = 2;
        AddMeshNode(std::abs(fr.vo) - 1);
        if ((fr.pb < fr.o && fr.vb < 0) || (fr.pb > fr.o && fr.vo < 0)) enter(std::abs(fr.vo), std::abs(fr.vb), f);
      } else {
        mark[size_t(f)] = 0;
        stack.pop_back();
      }
    }
  };
  for (int k = 0; k < count; ++k) {
    if (mark[size_t(k)] != 1) continue;
    // A refused face keeps its mark of 1, so a later polygon can still take it in.
    if (!StartDXFObject(kMeshFlags)) continue;
    mark[size_t(k)] = -1;
    for (int j = 0; j < 3; ++j) {
      const int32_t c = faces[size_t(k)][j], n = faces[size_t(k)][(j + 1) % 3];
      AddMeshNode(std::abs(c) - 1);
      if (c < 0) walk(std::abs(c), std::abs(n), k);
    }
    mark[size_t(k)] = 0;
  }
}
