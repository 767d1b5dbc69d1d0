// The cached geometry of one object (centre, normal, plane, area) and the
// geometric questions asked about one object.
#include "model/object_geometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "common/geometry.h"
#include "common/sun_position.h"
#include "model/element_properties.h"
#include "model/model3d.h"

// Raised by each geometry update of a valid object, so comparing a remembered value with the
// present one shows whether anything was recomputed since.
std::atomic<uint64_t> geometryRevision{1};

namespace {

// Borrowed, not owned: the sun object has to outlive its use here or be replaced by null. While it
// is null, the sun-related orientations read as 0.
const SunPositionClass* orientationSun = nullptr;
const ElementProperties* elementProperties = nullptr;

// An invalid index reads as the zero point. The result refers into the node table, so it must not
// be kept across a change of that table.
const Vector3D& NodeAt(const Model3DClass& m, int node) {
  return m.IsValidNode(node) ? m.nodes[node].position : ZeroVector;
}

// A linked child cuts into its parent only when it is a surface itself and is held in the parent's
// plane or inside it.
bool IsOpeningOf(const ObjectData& r, int parent) {
  return (r.flags & kObjLinkedChild) && r.link == parent && (r.flags & (kObjHeldInPlane | kObjHeldInside)) &&
         (r.flags & kObjSurface);
}

// The plane from the object's nodes: from its plane nodes when it has flag
// 0x2000 and at least three of them, else from the first node and the first
// pair of later nodes that spans a plane.
void CalcObjectPlane(Model3DClass& m, ObjectData& o) {
  const int first = o.firstNode, last = o.lastNode;
  if (o.flags & kObjPlaneFromNodes) {
    int picked[3];
    int count = 0;
    for (int i = first; i < last && count < 3; ++i) {
      if (m.nodes[i].flags & kNodePlaneNode) picked[count++] = i;
    }
    // These nodes set the facing by their own order, without the outline's turn test below. If the
    // three do not span a plane, the search over the outline takes over.
    if (count == 3 && CalcPlaneFromPoints(o.plane, m.nodes[picked[0]].position, m.nodes[picked[1]].position,
                                          m.nodes[picked[2]].position)) {
      return;
    }
  }
  for (int s = first + 2; s < last; ++s) {
    if (CalcPlaneFromPoints(o.plane, m.nodes[first].position, m.nodes[s - 1].position, m.nodes[s].position)) {
      // The corner that spans the plane may be a reflex one: the facing
      // follows the whole outline's turn.
      double turn[3] = {0.0, 0.0, 0.0};
      const Vector3D& f = m.nodes[first].position;
      // A triangle at a reflex corner may count against the others, but the total keeps the sense
      // in which the whole outline runs.
      for (int q = first + 2; q < last; ++q) AddFanCross(turn, f, m.nodes[q - 1].position, m.nodes[q].position);
      FacePlaneAlong(o.plane, turn);
      return;
    }
  }
}

}  // namespace

// Adds the cross product (a - f) x (b - f), whose length is twice the triangle's area. With f at
// the origin, a = (2, 0, 0) and b = (0, 3, 0) it adds (0, 0, 6). Widening to double before
// subtracting keeps float rounding out of the differences.
void AddFanCross(double sum[3], const Vector3D& f, const Vector3D& a, const Vector3D& b) {
  const double ux = double(a.x) - f.x, uy = double(a.y) - f.y, uz = double(a.z) - f.z;
  const double wx = double(b.x) - f.x, wy = double(b.y) - f.y, wz = double(b.z) - f.z;
  sum[0] += uy * wz - uz * wy;
  sum[1] += uz * wx - ux * wz;
  sum[2] += ux * wy - uy * wx;
}

// All four coefficients change sign together, so the plane keeps its points and only its normal
// turns: (0, 0, 1, -5) with a sum of (0, 0, -6) becomes (0, 0, -1, 5). A dot product of zero, as
// from an outline without net area, leaves the plane alone.
void FacePlaneAlong(PlaneEquation& plane, const double sum[3]) {
  if (double(plane.a) * sum[0] + double(plane.b) * sum[1] + double(plane.c) * sum[2] >= 0.0) return;
  plane.a = -plane.a;
  plane.b = -plane.b;
  plane.c = -plane.c;
  plane.d = -plane.d;
}

void SetOrientationSun(const SunPositionClass* sun) { orientationSun = sun; }

// With a north angle of 0, plan angle 0 gives 90 degrees, and plan angle -135 gives 225, which
// wraps to -135. There is a single correction each way, so the raw value must lie within -3 pi to
// 3 pi to end up between -pi and pi.
float PlanAngleToAzimuth(const SunPositionClass& sun, float planAngle) {
  float a = float(M_PI / 2) - planAngle - sun.northAngle;
  if (a < -float(M_PI)) a += float(2 * M_PI);
  if (a > float(M_PI)) a -= float(2 * M_PI);
  return a;
}

void BumpGeometryRevision() { geometryRevision.fetch_add(1, std::memory_order_acq_rel); }

void SetElementProperties(const ElementProperties* source) { elementProperties = source; }
const ElementProperties* GetElementProperties() { return elementProperties; }
// Without a source each property reads as 0, so points get no area and no object counts as
// transparent.
float ElementPropertyOf(int element, int property) {
  return elementProperties ? elementProperties->GetElementProperty(element, property) : 0.0f;
}

// The axes are indices 0 to 2 and must differ, since a later one overwrites an earlier one. Axes
// 2, 0, 1 with values 5, 1, 7 give (1, 7, 5).
Vector3D PointOnAxes(int uAxis, float u, int vAxis, float v, int wAxis, float w) {
  float c[3] = {0.0f, 0.0f, 0.0f};
  c[uAxis] = u;
  c[vAxis] = v;
  c[wAxis] = w;
  return {c[0], c[1], c[2]};
}

// Reversal is kept as a flag and the stored plane is never flipped for it, so code that needs the
// facing side has to apply the flag as done here.
Vector3D FrontNormal(const ObjectData& o) {
  const Vector3D n = o.plane.Normal();
  return (o.flags & kObjReversed) ? n * -1.0f : n;
}

// Refreshes centre, plane, area and normal from the nodes, then accounts for openings. Returns 1
// for a surface with more than two nodes and 0 for anything else.
int Model3DClass::UpdateObjectGeometry(int object) {
  if (!IsValidObject(object)) return 0;
  BumpGeometryRevision();
  ObjectData& o = objects[object];
  const int n = o.lastNode - o.firstNode;
  o.plane.axis = -1;
  CalcObjectCentre(object);
  const bool surface = n > 2 && (o.flags & kObjSurface);
  // The plane comes before the area: the area's concavity test needs the
  // plane of the nodes as they are now, not the one of the last update.
  if (surface) CalcObjectPlane(*this, o);
  CalcObjectArea(object);
  if (!surface) {
    if ((o.flags & kObjLine) && n > 1) {
      o.vector = nodes[o.firstNode + 1].position - nodes[o.firstNode].position;
      o.center = nodes[o.firstNode].position;
    }
    o.plane.axis = -1;
    return 0;
  }
  UpdateObjectNormal(object);
  // Openings are linked children, and linking marks the parent (flag 1024):
  // only parents look for their openings, through the child lists while a
  // pass over many objects keeps them, which keeps such a pass linear.
  if (!(o.flags & kObjHasChildren)) return 1;
  Vector3D parentTip;
  GetObjectNormalPoint(object, parentTip, 1000.0f);
  ForEachLinkedChild(object, [&](int r) {
    ObjectData& child = objects[r];
    if (!IsOpeningOf(child, object)) return;
    // CalcObjectArea has just set the full area afresh, so repeated updates do not subtract an
    // opening twice: a wall of 20 with an opening of 2 comes to 18 each time. The child's area is
    // used as last stored.
    objects[object].area -= child.area;
    Vector3D childTip;
    GetObjectNormalPoint(r, childTip, 1000.0f);
    // Both tips are compared against the parent's plane; an opening whose tip lies on the far side
    // gets its reversed bit toggled, so that it faces the same way as the parent.
    if (!ArePointsOnSameSide(objects[object].plane, childTip, parentTip, 0.1f)) child.flags ^= kObjReversed;
  });
  return 1;
}

void Model3DClass::UpdateAllObjectGeometry() {
  // Has to live until the loop ends, as it keeps the child lists for the whole pass.
  const ChildListScope children(*this);
  for (int i = 0; i < objects.Count(); ++i) UpdateObjectGeometry(i);
}

// The centre is the mean of the nodes, not the centre of the area. Corners (0,0), (4,0), (4,2),
// (0,2) give (2, 1), and an extra node at (2,0) pulls it to (2, 0.8). Lines use their first node
// instead.
void Model3DClass::CalcObjectCentre(int object) {
  if (!IsValidObject(object)) return;
  ObjectData& o = objects[object];
  const int count = o.lastNode - o.firstNode;
  if (o.flags & kObjLine) {
    if (count > 0) o.center = nodes[o.firstNode].position;
    return;
  }
  double x = 0.0, y = 0.0, z = 0.0;
  for (int i = o.firstNode; i < o.lastNode; ++i) {
    x += nodes[i].position.x;
    y += nodes[i].position.y;
    z += nodes[i].position.z;
  }
  if (count > 1) {
    x /= count;
    y /= count;
    z /= count;
  }
  o.center = {float(x), float(y), float(z)};
}

// Closed surfaces are cut into a fan of triangles from the first node. Triangles facing against
// the first one are subtracted, which is what makes concave outlines come out right. Other objects
// get their length as area, or a value from their radius if they are points.
float Model3DClass::CalcObjectArea(int object) {
  if (!IsValidObject(object)) return 0.0f;
  ObjectData& o = objects[object];
  o.tags &= ~kTagNegativeArea;
  o.flags &= ~kObjConcave;
  if ((o.flags & kObjSurface) && (o.flags & kObjClosed)) {
    const Vector3D f = nodes[o.firstNode].position;
    Vector3D reference;
    double sum = 0.0;
    for (int q = o.firstNode + 2; q < o.lastNode; ++q) {
      AngleAtVertex(f, nodes[q - 1].position, nodes[q].position);
      // AngleAtVertex leaves a point in GeometryScratch whose distance from f is taken as twice
      // the triangle's area, and whose side of the plane tells which way the triangle turns. It
      // must be read before another call overwrites it.
      const Vector3D tip = GeometryScratch;
      if (q == o.firstNode + 2) reference = tip;
      const double triangle = 0.5 * Distance3D(f, tip);
      if (ArePointsOnSameSide(o.plane, tip, reference, 0.1f)) {
        sum += triangle;
      } else {
        o.flags |= kObjConcave;
        sum -= triangle;
      }
    }
    // Nodes (4,0), (1,1), (0,4), (0,0) give triangles of 4 and 8 on opposite sides. The sum is 4 -
    // 8 = -4, so the tag is set, and the area is 4 before scaling.
    if (sum < 0.0) o.tags |= kTagNegativeArea;
    // A square with sides of 1000 units comes out as 1.
    o.area = float(std::fabs(sum) * 1e-6);
    return o.area;
  }
  o.area = 0.0f;
  if (o.flags & kObjPoint) {
    // Kept as the program has always stored it: (4/3) pi r^2 x 0.001.
    const float r = ElementPropertyOf(o.material, kPropRadius);
    o.area = float(double(r) * r * 4.1887902047863905);
  } else {
    double sum = 0.0;
    for (int i = o.firstNode + 1; i < o.lastNode; ++i) sum += Distance3D(nodes[i - 1].position, nodes[i].position);
    if ((o.flags & kObjClosed) && o.lastNode - o.firstNode > 1) {
      sum += Distance3D(nodes[o.lastNode - 1].position, nodes[o.firstNode].position);
    }
    o.area = float(sum);
    // exposed keeps the plain length, while area is scaled below: a length of 3000 gives an area
    // of 3.
    o.exposed = float(sum);
  }
  o.area *= 0.001f;
  return o.area;
}

int Model3DClass::UpdateObjectNormal(int object) {
  if (!IsValidObject(object)) return 0;
  CalcObjectCentre(object);
  ObjectData& o = objects[object];
  if (o.flags & kObjLine) {
    o.normal = NodeAt(*this, o.firstNode + 1) - NodeAt(*this, o.firstNode);
    // With fewer than two nodes, the node after the first may belong to another object, so the
    // difference is thrown away.
    if (o.lastNode - o.firstNode < 2) o.normal = {1.0f, 0.0f, 0.0f};
  } else if (!(o.flags & kObjSurface)) {
    o.normal = {1.0f, 0.0f, 0.0f};
    return 1;
  } else {
    o.normal = o.plane.Normal();
    if (o.flags & kObjReversed) o.normal = o.normal * -1.0f;
  }
  return NormaliseVector(o.normal);
}

// Gives the far end of the object's direction. A line answers with its second node and ignores the
// distance; a surface goes from its centre along the normal, to the other side when reversed.
// Other objects return 0 and leave out untouched. The centre is refreshed on the way, so this
// writes to the object.
int Model3DClass::GetObjectNormalPoint(int object, Vector3D& out, float distance) {
  if (!IsValidObject(object)) return 0;
  ObjectData& o = objects[object];
  if (o.flags & kObjLine) {
    out = NodeAt(*this, o.lastNode - o.firstNode > 1 ? o.firstNode + 1 : o.firstNode);
    return 1;
  }
  if (o.flags & kObjSurface) {
    CalcObjectCentre(object);
    const float s = (o.flags & kObjReversed) ? -distance : distance;
    out = o.center + o.plane.Normal() * s;
    return 1;
  }
  return 0;
}

int Model3DClass::CalcBoundingSpheres() {
  ShowStatus("Working...", "Generating bounding spheres - please wait...");
  for (int i = 0; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    float radius = 0.0f;
    if ((o.flags & kObjSurface) && (o.flags & kObjClosed)) {
      // The radius reaches from the stored centre to the farthest node. Objects that are not
      // closed surfaces are stored with radius 0.
      for (int k = o.firstNode; k < o.lastNode; ++k) radius = std::max(radius, Distance3D(o.center, nodes[k].position));
    }
    SetObjectValue(i, 7, radius);
  }
  ShowStatus(nullptr, "");
  return 1;
}

// An invalid index such as -1 asks for the mean of the selected objects' centres, in which each
// object counts once whatever its size.
Vector3D Model3DClass::GetObjectCentre(int object) const {
  if (IsValidObject(object)) return objects[object].center;
  double x = 0.0, y = 0.0, z = 0.0;
  int count = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    if (objects[i].state != kSelected) continue;
    x += objects[i].center.x;
    y += objects[i].center.y;
    z += objects[i].center.z;
    ++count;
  }
  if (count == 0) return {};
  return {float(x / count), float(y / count), float(z / count)};
}

// For a valid object, a nonzero extend widens the box passed in instead of starting a new one. An
// invalid index covers the selected objects, or all of them when none is selected, and starts
// afresh whatever extend says. With no objects the arrays stay as they were.
int Model3DClass::GetObjectExtents(int object, float min[3], float max[3], int extend) const {
  auto widen = [&](int o, bool fresh) {
    const ObjectData& r = objects[o];
    if (fresh) {
      const Vector3D p = NodeAt(*this, r.firstNode);
      min[0] = max[0] = p.x;
      min[1] = max[1] = p.y;
      min[2] = max[2] = p.z;
    }
    for (int i = r.firstNode; i < r.lastNode; ++i) {
      const Vector3D& p = nodes[i].position;
      const float c[3] = {p.x, p.y, p.z};
      for (int a = 0; a < 3; ++a) {
        min[a] = std::min(min[a], c[a]);
        max[a] = std::max(max[a], c[a]);
      }
    }
  };
  if (IsValidObject(object)) {
    widen(object, extend == 0);
    return 1;
  }
  bool anySelected = false;
  for (int i = 0; i < objects.Count() && !anySelected; ++i) anySelected = objects[i].state == kSelected;
  bool fresh = true;
  for (int i = 0; i < objects.Count(); ++i) {
    if (anySelected && objects[i].state != kSelected) continue;
    widen(i, fresh);
    fresh = false;
  }
  return 1;
}

// k counts from the object's first node. Only the bounds of the whole node table are tested, so
// callers keep k below the object's node count. Returns the node's index in the table, or -1 with
// out untouched.
int Model3DClass::GetObjectNodePoint(int object, int k, Vector3D& out) const {
  if (!IsValidObject(object)) return -1;
  const int node = objects[object].firstNode + k;
  if (!IsValidNode(node)) return -1;
  out = nodes[node].position;
  return node;
}

int Model3DClass::GetObjectParentLink(int object) const {
  return IsValidObject(object) ? objects[object].link : -1;
}

// Adds up the signed angles under which the edges are seen from p. From inside they make a full
// turn, as the four edges of a square seen from its centre give 4 x 1.5708 = 6.2832; from outside
// they cancel out. The object index must be valid.
int IsPointInPolygon(const Model3DClass& m, int object, const Vector3D& p) {
  const ObjectData& o = m.objects[object];
  // A surface without nodes has no polygon (its closing edge would name a
  // node of another object).
  if (o.lastNode <= o.firstNode) return 0;
  const NodeData* nodes = m.nodes.Data();
  double sum = 0.0;
  Vector3D reference;
  auto edge = [&](const Vector3D& a, const Vector3D& b, bool firstEdge) -> bool {
    const float theta = AngleAtVertex(p, a, b);
    // A point on an edge sees its two ends in opposite directions, an angle of pi. It counts as
    // inside at once, because such an angle has no usable sign.
    if (std::fabs(std::fabs(theta) - 3.1415927f) <= 0.001f) return true;
    const Vector3D tip = GeometryScratch;
    if (firstEdge) reference = tip;
    if (ArePointsOnSameSide(o.plane, tip, reference, 0.1f)) {
      sum += theta;
    } else {
      sum -= theta;
    }
    return false;
  };
  bool firstEdge = true;
  for (int j = o.firstNode + 1; j < o.lastNode; ++j) {
    if (edge(nodes[j - 1].position, nodes[j].position, firstEdge)) return 1;
    firstEdge = false;
  }
  if (edge(nodes[o.lastNode - 1].position, nodes[o.firstNode].position, firstEdge)) return 1;
  // The first edge sets the positive sense, so the sign of the total carries no meaning. The
  // bounds accept 2 pi give or take 0.001.
  const double s = std::fabs(sum);
  return (6.282185307179586 < s && s < 6.284185307179587) ? 1 : 0;
}

// An invalid object or one that is not a surface answers 1 and so excludes no point. Openings are
// tested by recursion, so a point in an opening of an opening belongs to the object again.
int Model3DClass::IsPointInObject(int object, const Vector3D& p, int checkOpenings) const {
  if (!IsValidObject(object) || !(objects[object].flags & kObjSurface)) return 1;
  if (!IsPointInPolygon(*this, object, p)) return 0;
  if (checkOpenings && (objects[object].flags & kObjHasChildren)) {
    bool inOpening = false;
    ForEachLinkedChild(object, [&](int k) {
      inOpening = inOpening || (IsOpeningOf(objects[k], object) && IsPointInObject(k, p, 1));
    });
    if (inOpening) return 0;
  }
  return 1;
}

// Like IsPointInObject, this answers 1 for anything that is not a valid surface.
int Model3DClass::IsPointNearObjectEdge(int object, const Vector3D& p, float tolerance) const {
  if (!IsValidObject(object) || !(objects[object].flags & kObjSurface)) return 1;
  const ObjectData& o = objects[object];
  for (int i = o.firstNode; i < o.lastNode; ++i) {
    int j = i + 1;
    if (j >= o.lastNode) {
      // The edge from the last node back to the first exists only in a closed outline.
      if (!(o.flags & kObjClosed)) break;
      j = o.firstNode;
    }
    if (DistancePointToSegment3D(p, nodes[i].position, nodes[j].position) < tolerance) return 1;
  }
  return 0;
}

int Model3DClass::AreObjectsCoplanar(int a, int b, float tolerance) const {
  if (!IsValidObject(a) || !IsValidObject(b)) return 0;
  if (!(objects[a].flags & kObjSurface) || !(objects[b].flags & kObjSurface)) return 0;
  return PlanesCoincide(objects[a].plane, objects[b].plane, tolerance) ? 1 : 0;
}

Vector3D Model3DClass::IntersectObjectPlane(int object, const Vector3D& p1, const Vector3D& p2) const {
  if (!IsValidObject(object)) return p1;
  return IntersectLineWithPlane(objects[object].plane, p1, p2);
}

// Mirrors a position in the object's plane, not a direction. An invalid object hands the point
// back unchanged.
Vector3D Model3DClass::ReflectVector(int object, const Vector3D& point) const {
  if (!IsValidObject(object)) return point;
  return MirrorPointInPlane(objects[object].plane, point);
}

int Model3DClass::IsObjectTransparent(int object) const {
  if (!IsValidObject(object)) return 0;
  return ElementPropertyOf(objects[object].material, kPropTransparency) > 0.1f ? 1 : 0;
}

namespace {

// The plan angle of the object's normal, or of its first edge when the
// normal is within 0.9 degrees of vertical.
float NormalPlanAngle(const Model3DClass& m, const ObjectData& o, const Vector3D& tip) {
  const float elevation = AngleOfElevation(o.center, tip);
  // Near vertical the tip lies almost straight over or under the centre and its plan direction
  // means little, so the first edge gives a steadier angle.
  if (std::fabs(elevation) > 1.5550883635269477f && o.lastNode - o.firstNode > 1) {
    return AngleInPlan(m.nodes[o.firstNode].position, m.nodes[o.firstNode + 1].position);
  }
  return AngleInPlan(o.center, tip);
}

// 0 means that the normal points straight at the sun, and pi / 2 that the sun only grazes the
// surface.
float AngleToSun(const ObjectData& o, const Vector3D& tip, const SunPositionClass& sun) {
  Vector3D sunPoint;
  sun.PointTowardsSun(&sunPoint, o.center.x, o.center.y, o.center.z, 1000.0f);
  return AngleAtVertex(o.center, tip, sunPoint);
}

}  // namespace

// An unknown kind, a missing sun or view and an object without a normal point all give 0, which a
// caller cannot tell from a true angle of 0.
float Model3DClass::GetObjectOrientation(int object, int kind) {
  Vector3D tip;
  if (!GetObjectNormalPoint(object, tip, 1000.0f)) return 0.0f;
  const ObjectData& o = objects[object];
  switch (kind) {
    case 0: return NormalPlanAngle(*this, o, tip);
    case 1: return AngleOfElevation(o.center, tip);
    case 2: return orientationSun ? AngleToSun(o, tip, *orientationSun) : 0.0f;
    case 3: return orientationSun ? PlanAngleToAzimuth(*orientationSun, NormalPlanAngle(*this, o, tip)) : 0.0f;
    case 4: {
      Vector3D eye;
      return View() && View()->GetEyePosition(o.center, eye) ? AngleAtVertex(o.center, tip, eye) : 0.0f;
    }
    default: return 0.0f;
  }
}

// Works with the caller's sun instead of the shared one. Kind 3 gives the azimuth, any other kind
// the angle to the sun.
float Model3DClass::GetObjectSunAngle(int object, const SunPositionClass& sun, int kind) {
  Vector3D tip;
  if (!GetObjectNormalPoint(object, tip, 1000.0f)) return 0.0f;
  const ObjectData& o = objects[object];
  if (kind == 3) return PlanAngleToAzimuth(sun, NormalPlanAngle(*this, o, tip));
  return AngleToSun(o, tip, sun);
}

float Model3DClass::GetIncidenceAngle(int object, const Vector3D& target, const Vector3D& origin) const {
  if (!IsValidObject(object)) return 0.0f;
  const Vector3D tip = origin + objects[object].plane.Normal() * 1000.0f;
  const float e = AngleAtVertex(origin, target, tip);
  // Folded so that the side from which the plane is met does not matter: 120 degrees becomes 60.
  // This is also why the reversed flag can be ignored above.
  return e > float(M_PI / 2) ? float(M_PI) - e : e;
}
