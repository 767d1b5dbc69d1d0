#include "model/appended_geometry.h"

#include <cmath>
#include <cstring>

#include "common/geometry.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

// Objects whose geometry needs more than the nodes' sums: a point's size
// comes from its element, a line's vector and normal from its first nodes,
// plane nodes may be anywhere, and parents and openings change each other.
constexpr int32_t kFullUpdateOnly = kObjPoint | kObjLine | kObjPlaneFromNodes | kObjHasChildren | kObjLinkedChild;

// The length path of CalcObjectArea (lines and open surfaces): the edges,
// the closing edge of a closed object, in metres.
void SetLength(const Model3DClass& m, ObjectData& o, double edges) {
  double sum = edges;
  if ((o.flags & kObjClosed) && o.lastNode - o.firstNode > 1)
    sum += Distance3D(m.nodes[o.lastNode - 1].position, m.nodes[o.firstNode].position);
  o.area = float(sum);
  o.exposed = float(sum);
  o.area *= 0.001f;
}

}  // namespace

int AppendedGeometry::NodeAdded(Model3DClass& m, int object, int node) {
  if (!m.IsValidObject(object)) {
    Forget();
    return m.UpdateObjectGeometry(object);
  }
  int result;
  if (Continues(m, object, node)) {
    result = Extend(m, object);
    ++incremental;
  } else {
    result = m.UpdateObjectGeometry(object);
    Seed(m, object);
  }
  model_ = &m;
  object_ = object;
  left_ = m.objects[object];
  revision_ = GeometryRevision();
  return result;
}

bool AppendedGeometry::Continues(const Model3DClass& m, int object, int node) const {
  if (model_ != &m || object_ != object || revision_ != GeometryRevision()) return false;
  const ObjectData& o = m.objects[object];
  if (node != o.lastNode - 1 || left_.NodeCount() < 3) return false;
  // Everything but the one more node is as it was left.
  ObjectData expected = left_;
  ++expected.lastNode;
  if (std::memcmp(&expected, &o, sizeof(ObjectData)) != 0) return false;
  if (o.flags & kFullUpdateOnly) return false;
  // Until some three nodes span a plane the new one may give the plane.
  return !(o.flags & kObjSurface) || planeFound_;
}

int AppendedGeometry::Extend(Model3DClass& m, int object) {
  BumpGeometryRevision();
  ObjectData& o = m.objects[object];
  const int count = o.NodeCount();
  const Vector3D& p = m.nodes[o.lastNode - 1].position;
  const Vector3D& before = m.nodes[o.lastNode - 2].position;
  sum_[0] += p.x;
  sum_[1] += p.y;
  sum_[2] += p.z;
  o.center = {float(sum_[0] / count), float(sum_[1] / count), float(sum_[2] / count)};
  length_ += Distance3D(before, p);
  o.tags &= ~kTagNegativeArea;
  o.flags &= ~kObjConcave;
  if (!(o.flags & kObjSurface)) {
    SetLength(m, o, length_);
    o.plane.axis = -1;
    return 0;
  }
  // A surface: its plane stays the one its first nodes span, facing the way
  // the outline turns now.
  AddFanCross(turn_, m.nodes[o.firstNode].position, before, p);
  FacePlaneAlong(o.plane, turn_);
  if (o.flags & kObjClosed) {
    AddFanTriangle(o.plane, m.nodes[o.firstNode].position, before, p, false);
    if (concave_) o.flags |= kObjConcave;
    if (fan_ < 0.0) o.tags |= kTagNegativeArea;
    o.area = float(std::fabs(fan_) * 1e-6);
  } else {
    SetLength(m, o, length_);
  }
  o.normal = o.plane.Normal();
  if (o.flags & kObjReversed) o.normal = o.normal * -1.0f;
  NormaliseVector(o.normal);
  return 1;
}

void AppendedGeometry::Seed(const Model3DClass& m, int object) {
  const Vector3D scratch = GeometryScratch;  // as the full update left it
  const ObjectData& o = m.objects[object];
  sum_[0] = sum_[1] = sum_[2] = 0.0;
  length_ = fan_ = 0.0;
  turn_[0] = turn_[1] = turn_[2] = 0.0;
  reference_ = {};
  planeFound_ = concave_ = false;
  for (int i = o.firstNode; i < o.lastNode; ++i) {
    const Vector3D& p = m.nodes[i].position;
    sum_[0] += p.x;
    sum_[1] += p.y;
    sum_[2] += p.z;
    if (i > o.firstNode) length_ += Distance3D(m.nodes[i - 1].position, p);
  }
  if ((o.flags & kObjSurface) && !(o.flags & kFullUpdateOnly)) {
    const Vector3D& f = m.nodes[o.firstNode].position;
    PlaneEquation plane;
    for (int s = o.firstNode + 2; s < o.lastNode && !planeFound_; ++s)
      planeFound_ = CalcPlaneFromPoints(plane, f, m.nodes[s - 1].position, m.nodes[s].position) != 0;
    for (int q = o.firstNode + 2; q < o.lastNode; ++q)
      AddFanCross(turn_, f, m.nodes[q - 1].position, m.nodes[q].position);
    if (planeFound_ && (o.flags & kObjClosed)) {
      for (int q = o.firstNode + 2; q < o.lastNode; ++q)
        AddFanTriangle(o.plane, f, m.nodes[q - 1].position, m.nodes[q].position, q == o.firstNode + 2);
    }
  }
  GeometryScratch = scratch;
}

void AppendedGeometry::AddFanTriangle(const PlaneEquation& plane, const Vector3D& f, const Vector3D& a,
                                      const Vector3D& b, bool first) {
  AngleAtVertex(f, a, b);
  const Vector3D tip = GeometryScratch;
  if (first) reference_ = tip;
  const double triangle = 0.5 * Distance3D(f, tip);
  if (ArePointsOnSameSide(plane, tip, reference_, 0.1f)) {
    fan_ += triangle;
  } else {
    concave_ = true;
    fan_ -= triangle;
  }
}
