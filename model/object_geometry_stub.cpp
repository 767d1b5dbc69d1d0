// Minimal per-object geometry so that editing and links can run and be tested
// on their own. integrate: replaced whole by the per-object geometry code
// (object_geometry.cpp); nothing else should depend on the details here.
#include <cmath>

#include "model/model3d.h"

namespace {

// Derives an object's centre, area, normal and plane from its nodes, which run from firstNode up
// to but not including lastNode, and answers point and plane questions about it.
// UpdateObjectGeometry is the main entry: it stores the centre, then the area, then a plane
// through that centre, and finally the normal taken from the plane. The plane queries further down
// read the stored plane instead of the nodes, so after nodes move the geometry must be updated
// before those answers hold.
Vector3D Lerp(const Vector3D& a, const Vector3D& b, double t) {
  return {float(a.x + (b.x - a.x) * t), float(a.y + (b.y - a.y) * t),
          float(a.z + (b.z - a.z) * t)};
}

double Length(const Vector3D& v) { return std::sqrt(Dot(v, v)); }

double PlaneValue(const PlaneEquation& p, const Vector3D& q) {
  return double(p.a) * q.x + double(p.b) * q.y + double(p.c) * q.z + p.d;
}

}  // namespace

// The centre is the plain mean of the node positions, not the centroid of the area, so extra nodes
// along one edge pull it that way. A line object uses its first node. An object without nodes
// keeps its old centre.
void Model3DClass::CalcObjectCentre(int object) {
  if (!IsValidObject(object)) return;
  ObjectData& o = objects[object];
  const int n = o.lastNode - o.firstNode;
  if (n <= 0) return;
  if (o.flags & kObjLine) {
    o.center = nodes[o.firstNode].position;
    return;
  }
  double x = 0, y = 0, z = 0;
  for (int i = o.firstNode; i < o.lastNode; ++i) {
    x += nodes[i].position.x;
    y += nodes[i].position.y;
    z += nodes[i].position.z;
  }
  o.center = {float(x / n), float(y / n), float(z / n)};
}

// Stores the gross area, without deducting openings; UpdateObjectGeometry does that afterwards. A
// closed 2000 by 3000 rectangle gives a Newell vector of length 12,000,000 and so an area of 6.0.
// For anything else the area is the outline's length times 0.001, with the unscaled length kept in
// `exposed`.
float Model3DClass::CalcObjectArea(int object) {
  if (!IsValidObject(object)) return 0.0f;
  ObjectData& o = objects[object];
  if ((o.flags & kObjSurface) && (o.flags & kObjClosed)) {
    Vector3D sum;  // Newell's vector: twice the area along the normal
    for (int i = o.firstNode; i < o.lastNode; ++i) {
      const Vector3D& p = nodes[i].position;
      const Vector3D& q = nodes[i + 1 < o.lastNode ? i + 1 : o.firstNode].position;
      sum += Cross(p, q);
    }
    o.area = float(Length(sum) * 0.5 * 1e-6);
  } else {
    double len = 0;
    for (int i = o.firstNode + 1; i < o.lastNode; ++i)
      len += Length(nodes[i].position - nodes[i - 1].position);
    if ((o.flags & kObjClosed) && o.lastNode - o.firstNode > 1)
      len += Length(nodes[o.firstNode].position - nodes[o.lastNode - 1].position);
    o.exposed = float(len);
    o.area = float(len * 0.001);
  }
  return o.area;
}

// A surface takes its normal from the stored plane, so the plane has to be current. Reversal turns
// only this normal and leaves the plane alone. A return of 0 for a valid object means the
// direction had no length and was not normalised.
int Model3DClass::UpdateObjectNormal(int object) {
  if (!IsValidObject(object)) return 0;
  CalcObjectCentre(object);
  ObjectData& o = objects[object];
  if ((o.flags & kObjLine) && o.lastNode - o.firstNode > 1) {
    o.normal = nodes[o.firstNode + 1].position - nodes[o.firstNode].position;
  } else if (!(o.flags & kObjSurface)) {
    o.normal = {1.0f, 0.0f, 0.0f};
    return 1;
  } else {
    o.normal = o.plane.Normal();
    if (o.flags & kObjReversed) o.normal = o.normal * -1.0f;
  }
  const double len = Length(o.normal);
  if (len <= 0) return 0;
  o.normal = o.normal * float(1.0 / len);
  return 1;
}

int Model3DClass::UpdateObjectGeometry(int object) {
  if (!IsValidObject(object)) return 0;
  ObjectData& o = objects[object];
  const int n = o.lastNode - o.firstNode;
  // Marks the plane as not computed until a dominant axis is found below; UpdateObjectLinks skips
  // its own-plane check while the axis is negative.
  o.plane.axis = -1;
  CalcObjectCentre(object);
  CalcObjectArea(object);
  if (n <= 2 || !(o.flags & kObjSurface)) {
    if ((o.flags & kObjLine) && n > 1) {
      o.vector = nodes[o.firstNode + 1].position - nodes[o.firstNode].position;
      o.center = nodes[o.firstNode].position;
    }
    UpdateObjectNormal(object);
    return 0;
  }
  Vector3D normal;
  for (int i = o.firstNode; i < o.lastNode; ++i) {
    const Vector3D& p = nodes[i].position;
    const Vector3D& q = nodes[i + 1 < o.lastNode ? i + 1 : o.firstNode].position;
    normal += Cross(p, q);
  }
  const double len = Length(normal);
  // An outline with no area, such as nodes all on one straight line, has no direction of its own
  // and gets a horizontal plane through its centre.
  if (len > 0) normal = normal * float(1.0 / len); else normal = {0.0f, 0.0f, 1.0f};
  o.plane.a = normal.x;
  o.plane.b = normal.y;
  o.plane.c = normal.z;
  o.plane.d = float(-Dot(normal, o.center));
  const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  // Axis 1 means x dominates the normal, 2 means y and 0 means z, which is the coding
  // IsPointInObject expects. A normal of (0.6, 0, 0.8) gives 0; ties go to x first, then to y.
  o.plane.axis = (ax >= ay && ax >= az) ? 1 : (ay >= az ? 2 : 0);
  UpdateObjectNormal(object);
  // CalcObjectArea has just reset the area to gross, so each opening is deducted once per update.
  // The openings' stored areas are used as they stand: 12.0 with one opening of 2.0 becomes 10.0.
  for (int r = 0; r < objects.Count(); ++r) {
    if (r != object && IsChildOpening(r, object)) o.area -= objects[r].area;
  }
  return 1;
}

// For a line the point is its second node and `distance` is ignored. For a surface the centre is
// refreshed first, then the point is set `distance` out on the front side. Other objects return 0
// and leave `out` untouched.
int Model3DClass::GetObjectNormalPoint(int object, Vector3D& out, float distance) {
  if (!IsValidObject(object)) return 0;
  ObjectData& o = objects[object];
  if ((o.flags & kObjLine) && o.lastNode - o.firstNode > 1) {
    out = nodes[o.firstNode + 1].position;
    return 1;
  }
  if (!(o.flags & kObjSurface)) return 0;
  CalcObjectCentre(object);
  const float s = (o.flags & kObjReversed) ? -distance : distance;
  out = o.center + o.plane.Normal() * s;
  return 1;
}

int Model3DClass::CalcBoundingSpheres() { return 1; }

// A valid index returns the stored centre without recomputing it. An invalid one asks for the mean
// of the selected objects' centres, each counting equally whatever its size.
Vector3D Model3DClass::GetObjectCentre(int object) const {
  if (IsValidObject(object)) return objects[object].center;
  Vector3D sum;
  int n = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    if (objects[i].state == kSelected) {
      sum += objects[i].center;
      ++n;
    }
  }
  return n ? sum * (1.0f / n) : Vector3D();
}

// With `extend` set, min and max must already hold a box, which is only widened. An invalid index
// covers the selected objects, or the whole model when nothing is selected, and starts a new box
// whatever `extend` says.
int Model3DClass::GetObjectExtents(int object, float min[3], float max[3], int extend) const {
  auto widen = [&](int i, bool fresh) {
    const ObjectData& o = objects[i];
    for (int k = o.firstNode; k < o.lastNode; ++k) {
      const Vector3D& p = nodes[k].position;
      const float v[3] = {p.x, p.y, p.z};
      for (int c = 0; c < 3; ++c) {
        if (fresh && k == o.firstNode) min[c] = max[c] = v[c];
        if (v[c] < min[c]) min[c] = v[c];
        if (v[c] > max[c]) max[c] = v[c];
      }
    }
  };
  if (IsValidObject(object)) {
    widen(object, !extend);
    return 1;
  }
  bool any = false;
  for (int i = 0; i < objects.Count(); ++i) any = any || objects[i].state == kSelected;
  bool first = true;
  for (int i = 0; i < objects.Count(); ++i) {
    if (any && objects[i].state != kSelected) continue;
    widen(i, first);
    first = false;
  }
  return 1;
}

// Success returns the node's index in the model, which can be 0, so callers must test for a
// negative result.
int Model3DClass::GetObjectNodePoint(int object, int k, Vector3D& out) const {
  const int node = GetObjectNode(object, k);
  if (node < 0 || k < 0) return -1;
  out = nodes[node].position;
  return node;
}

int Model3DClass::GetObjectParentLink(int object) const {
  return IsValidObject(object) ? objects[object].link : -1;
}

// An invalid object or a non-surface answers 1, so it restricts nothing. Only the edge test uses
// all three coordinates; the crossing test drops the dominant one and so ignores how far the point
// lies off the plane.
int Model3DClass::IsPointInObject(int object, const Vector3D& p, int checkOpenings) const {
  if (!IsValidObject(object) || !(objects[object].flags & kObjSurface)) return 1;
  const ObjectData& o = objects[object];
  // Crossing test in the plane's dominant projection; edges count as inside.
  const int axis = o.plane.axis < 0 ? 0 : o.plane.axis;
  auto u = [axis](const Vector3D& v) { return axis == 1 ? v.y : v.x; };
  auto w = [axis](const Vector3D& v) { return axis == 0 ? v.y : v.z; };
  bool inside = false;
  for (int i = o.firstNode; i < o.lastNode; ++i) {
    const Vector3D& a = nodes[i].position;
    const Vector3D& b = nodes[i + 1 < o.lastNode ? i + 1 : o.firstNode].position;
    const double ab = Length(b - a);
    // A point is on the edge when the detour through it is under 0.001 longer than the edge.
    // Beside the middle of an edge of length 10, an offset of 0.05 adds 0.0005 and counts; 0.1
    // adds 0.002 and does not.
    if (ab > 0 && std::fabs(Length(p - a) + Length(p - b) - ab) < 0.001) return 1;
    // The strict comparison on both ends counts a corner level with the point consistently for its
    // two edges, and skips level edges, which would divide by zero below.
    if ((w(a) > w(p)) != (w(b) > w(p))) {
      const double x = u(a) + (w(p) - w(a)) * double(u(b) - u(a)) / (w(b) - w(a));
      if (u(p) < x) inside = !inside;
    }
  }
  // Points on the object's own edge have returned already, so openings cannot exclude them. The
  // recursive call also checks openings, so a point in an opening's own opening does not count as
  // being in that opening.
  if (inside && checkOpenings && (o.flags & kObjHasChildren)) {
    for (int k = 0; k < objects.Count(); ++k)
      if (k != object && IsChildOpening(k, object) && IsPointInObject(k, p, 1) &&
          objects[k].lastNode - objects[k].firstNode > 2)
        return 0;
  }
  return inside ? 1 : 0;
}

int Model3DClass::IsPointNearObjectEdge(int object, const Vector3D& p, float tolerance) const {
  if (!IsValidObject(object) || !(objects[object].flags & kObjSurface)) return 1;
  const ObjectData& o = objects[object];
  for (int i = o.firstNode; i < o.lastNode; ++i) {
    const int j = NextObjectNode(object, i);
    if (j < 0) break;
    const Vector3D a = nodes[i].position, b = nodes[j].position, ab = b - a;
    const double len2 = Dot(ab, ab);
    double t = len2 > 0 ? Dot(p - a, ab) / len2 : 0;
    // Clamping measures to the nearest end when the foot of the perpendicular falls outside the
    // edge. For an edge from (0,0) to (10,0) and the point (13,4), t drops from 1.3 to 1 and the
    // distance is 5.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    if (Length(p - Lerp(a, b, t)) < tolerance) return 1;
  }
  return 0;
}

int Model3DClass::AreObjectsCoplanar(int a, int b, float tolerance) const {
  if (!IsValidObject(a) || !IsValidObject(b)) return 0;
  const PlaneEquation& p = objects[a].plane;
  const PlaneEquation& q = objects[b].plane;
  if (!(objects[a].flags & kObjSurface) || !(objects[b].flags & kObjSurface)) return 0;
  const double dot = Dot(p.Normal(), q.Normal());
  // Planes facing opposite ways carry constants of opposite sign: z = 3 is stored as d = -3 facing
  // up and d = 3 facing down, so the sum is compared instead. The 0.0002 below allows a tilt of
  // about 1.1 degrees.
  const double d = dot < 0 ? p.d + q.d : p.d - q.d;
  return std::fabs(std::fabs(dot) - 1.0) < 0.0002 && std::fabs(d) < tolerance ? 1 : 0;
}

int Model3DClass::SameSideOfObjectPlane(int object, const Vector3D& p1, const Vector3D& p2,
                                        float tolerance) const {
  if (!IsValidObject(object)) return 1;
  const PlaneEquation& pl = objects[object].plane;
  const double a = PlaneValue(pl, p1), b = PlaneValue(pl, p2);
  // A point within the tolerance of the plane belongs to both sides.
  if (std::fabs(a) < tolerance || std::fabs(b) < tolerance) return 1;
  return (a > 0) == (b > 0) ? 1 : 0;
}

Vector3D Model3DClass::IntersectObjectPlane(int object, const Vector3D& p1,
                                            const Vector3D& p2) const {
  if (!IsValidObject(object)) return p1;
  const PlaneEquation& pl = objects[object].plane;
  const double a = PlaneValue(pl, p1), b = PlaneValue(pl, p2);
  if (std::fabs(a - b) < 1e-12) return p1;
  // Treats p1 and p2 as an endless line, so the result may lie outside them; OntoPlane depends on
  // this. Values 4 and -12 give a quarter of the way, while 2 and 4 give -1, one full span behind
  // p1.
  return Lerp(p1, p2, a / (a - b));
}

Vector3D Model3DClass::ReflectVector(int object, const Vector3D& point) const {
  if (!IsValidObject(object)) return point;
  const PlaneEquation& pl = objects[object].plane;
  // Relies on a normal of unit length: a point 3 in front moves by 6 and ends 3 behind.
  return point - pl.Normal() * float(2.0 * PlaneValue(pl, point));
}

int Model3DClass::IsObjectTransparent(int) const { return 0; }

float Model3DClass::GetObjectOrientation(int object, int kind) {
  Vector3D tip;
  // This call refreshes a surface's centre, so the centre must be read after it. Kind 0 is then
  // the angle in plan and kind 1 the elevation, both in radians: facing along +y gives pi/2 and 0.
  if (!GetObjectNormalPoint(object, tip, 1000.0f)) return 0.0f;
  const Vector3D c = objects[object].center;
  if (kind == 0) return float(std::atan2(tip.y - c.y, tip.x - c.x));
  if (kind == 1)
    return float(std::atan2(tip.z - c.z, std::hypot(tip.x - c.x, tip.y - c.y)));
  if (kind == 3) return float(M_PI / 2 - std::atan2(tip.y - c.y, tip.x - c.x));
  return 0.0f;
}

float Model3DClass::GetIncidenceAngle(int, const Vector3D&, const Vector3D&) const { return 0.0f; }
