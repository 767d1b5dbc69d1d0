#include "model/node_float.h"

#include <cmath>
#include <limits>
#include <vector>

#include "common/geometry.h"
#include "common/undo_step_codes.h"
#include "model/object_transforms.h"
#include "model/operation_snapshot.h"

namespace {
// How near a surface's outline (mm) a probe's crossing still meets it.
constexpr float kOnOutline = 2.0f;
}  // namespace

int FloatNodes(Model3DClass& m, float distance, int mode) {
  if (!std::isfinite(distance)) return 0;
  m.StoreUndo(kUndoTransformNodes, 0);
  m.ShowStatus("Floating Nodes", "Please wait...");
  const float offset = mode == 0 ? -distance : distance;
  // The planar surfaces of shown zones, found once.
  std::vector<int> surfaces;
  for (int s = 0; s < m.objects.Count(); ++s) {
    const ObjectData& o = m.objects[s];
    if ((o.flags & kObjSurface) && o.NodeCount() >= 3 && m.IsZoneShown(o.zone)) surfaces.push_back(s);
  }
  std::vector<std::pair<int, float>> moves;  // applied at the end, so Esc leaves every node in place
  for (int i = 0; i < m.objects.Count(); ++i) {
    const ObjectData& o = m.objects[i];
    if (o.state != kSelected) continue;
    if (OperationEscaped(m)) {
      m.ShowStatus(nullptr, "");
      return 0;
    }
    for (int n = o.firstNode; n < o.lastNode; ++n) {
      if (m.nodes[n].state != kSelected) continue;
      const Vector3D p = m.nodes[n].position;
      const Vector3D probe = p + Vector3D(0.0f, 0.0f, 1000.0f);
      float best = std::numeric_limits<float>::infinity();
      bool found = false;
      float z = p.z;
      for (int s : surfaces) {
        if (s == i) continue;
        const ObjectData& so = m.objects[s];
        if (std::fabs(so.plane.c) < 1e-6f) continue;  // a vertical plane is never crossed by the probe
        const Vector3D x = m.IntersectObjectPlane(s, p, probe);
        const bool onSide = mode == 0 ? x.z > p.z : x.z < p.z;
        const float d = std::fabs(x.z - p.z);
        if (!onSide || !(d < best)) continue;
        // A crossing on the surface's outline counts as inside it: the
        // angle-sum test leaves a polygon's corners out, and a floor's
        // corners meet the corners of a ceiling of the same outline.
        if (!m.IsPointInObject(s, x, 1) && !m.IsPointNearObjectEdge(s, x, kOnOutline)) continue;
        best = d;
        z = x.z;
        found = true;
      }
      if (found) moves.emplace_back(n, z + offset);
    }
  }
  for (const auto& [n, z] : moves) m.nodes[n].position.z = z;
  if (!moves.empty()) {
    for (int i = 0; i < m.objects.Count(); ++i)
      if (m.objects[i].state == kSelected) m.UpdateObjectGeometry(i);
    m.modified = 1;
  }
  m.ShowStatus(nullptr, "");
  return int(moves.size());
}

int OrientTowardsOrigin(Model3DClass& m, const Vector3D& origin, bool keepAltitude) {
  m.StoreUndo(kUndoOrient, 2);
  for (int i = 0; i < m.objects.Count(); ++i) {
    const ObjectData& o = m.objects[i];
    if (o.state != kSelected) continue;
    const bool oriented = (o.flags & kObjSurface) || ((o.flags & kObjLine) && o.NodeCount() >= 2);
    if (!oriented) continue;
    const float az = m.GetObjectOrientation(i, 0), alt = m.GetObjectOrientation(i, 1);
    const Vector3D centre = o.center;
    TransformData t;
    t.origin = centre;
    t.kind = -kTransformTurn;  // laid flat: the normal onto +x
    t.values[0] = -az;
    t.values[1] = -alt;
    ApplyTransform(m, t, i);
    m.InvalidateObjectZone(i);
    t.kind = kTransformTurn;
    t.values[0] = AngleInPlan(centre, origin);
    t.values[1] = keepAltitude ? alt : AngleOfElevation(centre, origin);
    t.values[2] = 0.0f;
    ApplyTransform(m, t, i);
  }
  m.UpdateLinks(1);
  return 0;
}
