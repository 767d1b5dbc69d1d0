#pragma once
// Large models for the ray and geometry benchmarks: random planar
// quadrilaterals in a cube, appended straight into the model's tables (the
// editing API re-indexes on every insert, which would dominate the set-up),
// then given their geometry like any edited object.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "model/model3d.h"

namespace bench {

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
  float Uniform(float lo, float hi) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return lo + (hi - lo) * float(state_ % 1000000) / 1000000.0f;
  }

 private:
  uint32_t state_;
};

inline int AppendObject(Model3DClass& m, int zone, int type, int32_t flags, const std::vector<Vector3D>& points) {
  if (m.objects.Capacity() < m.objects.Count() + 2) m.objects.Resize(std::max(16, m.objects.Capacity() * 2));
  while (m.nodes.Capacity() < m.nodes.Count() + int(points.size()) + 2) m.nodes.Resize(std::max(16, m.nodes.Capacity() * 2));
  const int index = m.objects.Count();
  ObjectData o{};
  o.Reset();
  o.type = type;
  o.flags = flags;
  o.zone = zone;
  o.firstNode = m.nodes.Count();
  o.lastNode = o.firstNode + int(points.size());
  m.objects[index] = o;
  m.objects.SetCount(index + 1);
  for (size_t k = 0; k < points.size(); ++k) {
    NodeData n = NodeData::Default();
    n.position = points[k];
    m.nodes[o.firstNode + int(k)] = n;
  }
  m.nodes.SetCount(o.lastNode);
  return index;
}

// count surfaces in a cube of side `size` mm, sized so that a ray across the
// cube meets a few of them whatever the count.
inline void BuildRandomSurfaces(Model3DClass& m, int count, uint32_t seed, float size = 100000.0f) {
  m.modified = 0;
  m.NewModel();
  std::string name = "Bench";
  const int zone = m.AddZone(name);
  Random rnd(seed);
  const float half = size * 0.5f;
  const float side = size / std::sqrt(float(std::max(count, 1))) * 1.5f;
  for (int i = 0; i < count; ++i) {
    const Vector3D c(rnd.Uniform(-half, half), rnd.Uniform(-half, half), rnd.Uniform(-half, half));
    Vector3D n(rnd.Uniform(-1, 1), rnd.Uniform(-1, 1), rnd.Uniform(-1, 1));
    if (!NormaliseVector(n)) n = {0, 0, 1};
    Vector3D u = std::fabs(n.x) < 0.9f ? Cross(n, {1, 0, 0}) : Cross(n, {0, 1, 0});
    NormaliseVector(u);
    const Vector3D v = Cross(n, u);
    const float a = rnd.Uniform(0.2f, 1.0f) * side, b = rnd.Uniform(0.2f, 1.0f) * side;
    AppendObject(m, zone, kWall, kObjSurface | kObjClosed,
                 {c - u * a - v * b, c + u * a - v * b, c + u * a + v * b, c - u * a + v * b});
  }
  for (int i = 0; i < m.objects.Count(); ++i) m.UpdateObjectGeometry(i);
}

struct BenchRay {
  Vector3D direction, start;
};

inline std::vector<BenchRay> MakeRays(int count, uint32_t seed, float size = 100000.0f) {
  Random rnd(seed);
  std::vector<BenchRay> rays;
  const float half = size * 0.5f;
  for (int i = 0; i < count; ++i) {
    const Vector3D p(rnd.Uniform(-half, half), rnd.Uniform(-half, half), rnd.Uniform(-half, half));
    Vector3D d(rnd.Uniform(-1, 1), rnd.Uniform(-1, 1), rnd.Uniform(-1, 1));
    if (!NormaliseVector(d)) d = {0, 0, 1};
    rays.push_back({p - d * 100.0f, p});
  }
  return rays;
}

}  // namespace bench
