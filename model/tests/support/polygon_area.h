#pragma once
// A polygon's area from its nodes, worked out apart from the model's own
// geometry: half the length of the vector sum of its edges' cross products
// (the Newell sum), in m² from node coordinates in mm.
#include <cmath>

#include "model/model3d.h"

namespace testref {

inline double PolygonArea(const Model3DClass& m, int object) {
  const ObjectData& o = m.objects[object];
  double x = 0, y = 0, z = 0;
  for (int i = o.firstNode; i < o.lastNode; ++i) {
    const Vector3D& a = m.nodes[i].position;
    const Vector3D& b = m.nodes[i + 1 < o.lastNode ? i + 1 : o.firstNode].position;
    x += double(a.y) * b.z - double(a.z) * b.y;
    y += double(a.z) * b.x - double(a.x) * b.z;
    z += double(a.x) * b.y - double(a.y) * b.x;
  }
  return 0.5 * std::sqrt(x * x + y * y + z * z) * 1e-6;
}

}  // namespace testref
