/*
 * Builds new objects out of an existing one and works out offset corners. Duplication runs through
 * DuplicateOne, which settles a link conflict with the user and stores the undo step before it
 * hands over to LinkedCopy or PlainCopy. PlainCopy calls back into it for selected children,
 * without undo, so the whole operation stays one step. RevolveObject sweeps the outline into
 * triangles, or a single point into a line of nodes. Since objects and nodes are added along the
 * way, records are looked up again by index after an addition instead of being held by reference
 * across it.
 */
#include "model/object_copies.h"

#include <climits>
#include <cmath>
#include <vector>

#include "common/geometry.h"

namespace {

// The object must be valid. The positions are copied out, so adding nodes afterwards cannot
// disturb them.
std::vector<Vector3D> NodePositions(const Model3DClass& model, int object) {
  std::vector<Vector3D> out;
  const ObjectData& o = *model.GetObject(object);
  for (int n = o.firstNode; n < o.lastNode; ++n) out.push_back(model.GetNodePosition(n));
  return out;
}

// Appends a node to an object as a plain editable node, whatever kind of node
// the drawing tools would add now; the object's flags stay as they were.
int AppendNode(Model3DClass& model, int object, const Vector3D& p) {
  const int32_t flags = model.objects[object].flags;
  // The present node count as position puts the new node after the last one.
  const int k = model.objects[object].NodeCount();
  const int node = model.AddObjectNode(object, k, p.x, p.y, p.z);
  if (node < 0) return node;
  model.objects[object].flags = flags;
  NodeData& n = model.nodes[node];
  n.type = kNodeEditable;
  n.modifier = 1.0f;
  n.flags = 0;
  n.link = -1;
  return node;
}

// A generated object: pending selection, a linked child of `parent` in its
// group and zone, with the type's default elements.
void MakeChildOf(Model3DClass& model, int object, int parent, int type) {
  model.SetObjectType(object, type, 1);
  ObjectData& o = model.objects[object];
  o.state = kBeingSelected;
  // Child lists kept by the model no longer hold once the link and the linked-child flag are
  // written directly below.
  model.ChildLinksChanged();
  o.link = parent;
  o.group = parent;
  o.zone = model.objects[parent].zone;
  o.flags |= kObjLinkedChild;
}

// Declared ahead because PlainCopy and DuplicateOne call each other.
int DuplicateOne(Model3DClass& model, int a, const Vector3D& d, int link, bool recordUndo);

// Stores d as the source's vector and ties copy node k to source node k as a constrained node.
// With a source node at (1, 2, 0) and d = (0, 0, 3), the copy's node starts at (1, 2, 3).
int LinkedCopy(Model3DClass& model, int a, const Vector3D& d) {
  const int32_t f = model.objects[a].flags;
  const int c = model.AddObject(kVoid, f & ~(kObjOwnZone | kObjLinkedChild));
  if (c < 0) return -1;
  model.CopyObjectRecord(a, c, 0);
  {
    ObjectData& copy = model.objects[c];
    copy.flags |= kObjLinkedChild | kObjExtrusionParent;
    copy.flags &= ~kObjOwnZone;
    copy.link = a;
  }
  model.objects[a].vector = d;
  // f was read from the source beforehand, so the test still sees the own-zone bit that the copy
  // has already lost.
  if (f & kObjOwnZone) model.SetObjectType(c, kCeiling, 1);

  // Adding nodes may alter the object's flags, so they are saved here and put back after the loop.
  const int32_t copyFlags = model.objects[c].flags;
  // Read once for the whole loop, which relies on insertions into c leaving the node range of a
  // where it is.
  const int first = model.objects[a].firstNode;
  const int count = model.objects[a].NodeCount();
  for (int k = 0; k < count; ++k) {
    const Vector3D p = model.nodes[first + k].position + d;
    const int node = model.AddObjectNode(c, k, p.x, p.y, p.z);
    if (node < 0) return -1;
    NodeData& n = model.nodes[node];
    n.type = kNodeConstrained;
    n.modifier = 1.0f;
    n.link = first + k;
    n.flags |= kNodeFollowsVector;
  }
  model.objects[c].flags = copyFlags;
  model.objects[c].state = kBeingSelected;
  model.objects[a].state = kNotSelected;
  model.UpdateObjectGeometry(c);
  return c;
}

int PlainCopy(Model3DClass& model, int a, const Vector3D& d) {
  const int32_t f = model.objects[a].flags;
  // The linked-child bit is left out here so that adding the object does not
  // link it to whatever object is current; the record copy brings a's own.
  const int c = model.AddObject(kVoid, f & ~(kObjOwnZone | kObjLinkedChild));
  if (c < 0) return -1;
  model.CopyObjectRecord(a, c, 0);
  model.objects[c].flags &= ~kObjOwnZone;
  // The parent link that came with the record is kept only if IsChildOpening accepts the copy for
  // that parent.
  if (!model.IsChildOpening(c, model.objects[a].link)) model.objects[c].link = -1;

  const int32_t copyFlags = model.objects[c].flags;
  const int first = model.objects[a].firstNode;
  const int count = model.objects[a].NodeCount();
  for (int k = 0; k < count; ++k) {
    // Taken by value, because AddObjectNode changes the node table before these fields are used.
    const NodeData from = model.nodes[first + k];
    const Vector3D p = from.position + d;
    const int node = model.AddObjectNode(c, k, p.x, p.y, p.z);
    if (node < 0) return -1;
    NodeData& n = model.nodes[node];
    n.type = from.type;
    n.modifier = from.modifier;
    n.flags = from.flags;
    n.link = -1;
  }
  model.objects[c].flags = copyFlags;

  // The selected linked children of a go along, re-linked to the copy.
  if (!model.IsOptionSet(kOptLinksOff) && (model.objects[a].flags & kObjHasChildren)) {
    // Fixed before the loop, so copies added inside it are not visited themselves.
    const int objectCount = model.GetObjectCount();
    for (int i = 0; i < objectCount; ++i) {
      if (i == a || i == c) continue;
      if (model.objects[i].state != kSelected || !model.IsChildOf(i, a)) continue;
      const int childGroup = model.objects[i].group;
      // The recursive call makes a plain copy and takes the child's own selected children along.
      // It also deselects the child.
      const int ci = DuplicateOne(model, i, d, 0, false);
      // A child that cannot be copied is left out, and the copy of a still stands.
      if (ci < 0) continue;
      if (childGroup == a) {
        model.objects[ci].group = c;
        model.objects[c].group = c;
      }
      model.objects[ci].zone = model.objects[c].zone;
      model.objects[ci].link = c;
      // Worked out anew for each child. If the nodes of a start at 10 and those of c at 40, the
      // shift is 30 and a link to node 12 becomes a link to node 42.
      const int shift = model.objects[c].firstNode - model.objects[a].firstNode;
      const int childFirst = model.objects[i].firstNode;
      const int copyFirst = model.objects[ci].firstNode;
      const int nodeCount = model.objects[i].NodeCount();
      for (int k = 0; k < nodeCount; ++k) {
        const NodeData& from = model.nodes[childFirst + k];
        // The child's copy was made with its node links cleared, so an unlinked node needs nothing
        // more.
        if (from.link == -1) continue;
        // A link that names a's node moves to the copy's node; one that
        // names the parent object itself names the copy.
        model.nodes[copyFirst + k].link = from.LinksObject() ? c : from.link + shift;
      }
    }
  }

  model.objects[c].state = kBeingSelected;
  model.objects[a].state = kNotSelected;
  // Runs after the children are linked, so the copy's geometry is worked out with its openings in
  // place.
  model.UpdateObjectGeometry(c);
  return c;
}

int DuplicateOne(Model3DClass& model, int a, const Vector3D& d, int link, bool recordUndo) {
  if (!model.IsValidObject(a)) return -1;
  const int32_t f = model.objects[a].flags;
  const bool linksOn = !model.IsOptionSet(kOptLinksOff);
  const int32_t extrusionParent = kObjExtrusionParent | kObjExtrudeDefault | kObjHasChildren;
  bool release = false;
  // Only an object with all three bits set conflicts. The question comes before the undo step, so
  // cancelling leaves neither a change nor a step behind.
  if (link && linksOn && (f & extrusionParent) == extrusionParent) {
    const int answer = model.ShowMessage(
        "Linking duplicates conflicts with this object's extrusion vector.  Select 'Yes' to "
        "unlink the extruded object first or 'No' to duplicate it without creating a new link.",
        MessageSink::kButtonsYesNoCancel, MessageSink::kIconWarning, MessageSink::kResultNo);
    if (answer == MessageSink::kResultCancel) return -1;
    if (answer == MessageSink::kResultYes) release = true;
    else link = 0;
  }
  if (recordUndo) model.StoreUndo(kUndoDuplicate, 0);
  // Released after the undo step is stored, so that the step holds the links as they were.
  if (release) model.ReleaseChildren(a);
  return link && linksOn ? LinkedCopy(model, a, d) : PlainCopy(model, a, d);
}

}  // namespace

int RevolveObject(Model3DClass& model, int object, const TransformData& t) {
  if (!model.IsValidObject(object)) return 0;
  const double segments = std::round(double(t.values[2]));
  // Tested as a double, because converting a value that int cannot hold is undefined. The negated
  // comparison is what rejects NaN.
  if (!(segments >= 1.0) || segments > double(INT_MAX)) return 0;  // NaN too
  const int n = int(segments);
  // A full turn of 6.2832 in 8 segments gives a step of 0.7854.
  const float step = float(double(t.values[1]) / n);
  const double axisCode = std::round(double(t.values[0]));
  const int axis = axisCode == 1.0 ? 1 : axisCode == 2.0 ? 2 : 3;
  model.StoreUndo(kUndoRevolve, 0);

  auto turned = [&](const Vector3D& p, float angle) {
    return RotatePointAboutAxis(p, t.origin, angle, axis);
  };
  const std::vector<Vector3D> points = NodePositions(model, object);
  const bool closed = (model.objects[object].flags & kObjClosed) != 0;

  if (points.size() == 1) {
    // A point sweeps an arc: one node at the start of every segment.
    const int line = model.AddObject(kWall, 0);
    if (line < 0) return 0;
    // Four segments over a full turn put nodes at 0, 90, 180 and 270 degrees; the end angle gets
    // no node.
    for (int j = 0; j < n; ++j)
      if (AppendNode(model, line, turned(points[0], float(j) * step)) < 0) return 0;
    MakeChildOf(model, line, object, kLineType);
    model.UpdateObjectGeometry(line);
  } else {
    // A closed outline of 4 points in 8 segments gives 4 x 8 x 2 = 64 triangles; an open one has 3
    // edges and gives 48.
    const int count = int(points.size());
    for (int j = 0; j < n; ++j) {
      // a1 is computed just as the next segment computes its a0, so neighbouring triangles meet in
      // identical corners.
      const float a0 = float(j) * step, a1 = float(j + 1) * step;
      for (int p = 0; p < count; ++p) {
        int q = p + 1;
        if (q == count) {
          if (!closed) continue;
          q = 0;
        }
        // The four-cornered patch swept by edge p-q is split along the diagonal from p at a1 to q
        // at a0. Both triangles run round it in the same sense, so they face the same way.
        const Vector3D corners[2][3] = {
            {turned(points[p], a0), turned(points[p], a1), turned(points[q], a0)},
            {turned(points[p], a1), turned(points[q], a1), turned(points[q], a0)},
        };
        for (const auto& triangle : corners) {
          const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
          if (o < 0) return 0;
          for (const Vector3D& corner : triangle)
            if (AppendNode(model, o, corner) < 0) return 0;
          MakeChildOf(model, o, object, kWall);
          model.UpdateObjectGeometry(o);
        }
      }
    }
  }
  ObjectData& o = model.objects[object];
  o.state = kNotSelected;
  o.flags |= kObjHasChildren;
  model.modified = 1;
  return 1;
}

int DuplicateObject(Model3DClass& model, int object, float dx, float dy, float dz, int link) {
  return DuplicateOne(model, object, Vector3D(dx, dy, dz), link, true);
}

int CalcOffsetNode(const Model3DClass& model, int object, int node, float distance, float rx,
                   float ry, float rz, Vector3D& out) {
  const ObjectData* o = model.GetObject(object);
  if (!o || node < o->firstNode || node >= o->lastNode || !model.IsValidNode(node)) return 0;
  const Vector3D k = model.GetNodePosition(node);
  const Vector3D b = Vector3D(rx, ry, rz) - o->center;
  // kb lies straight off the node along the reference direction. A plane through an edge and kb
  // therefore stands on that edge, and its normal is the direction in which the edge is moved.
  const Vector3D kb = k + b;
  const int next = model.NextObjectNode(object, node);
  const int previous = model.PreviousObjectNode(object, node);

  auto unitNormal = [](const Vector3D& p1, const Vector3D& p2, const Vector3D& p3) {
    PlaneEquation plane;
    CalcPlaneFromPoints(plane, p1, p2, p3);
    Vector3D n = plane.Normal();
    NormaliseVector(n);
    return n;
  };
  if (next >= 0 && previous >= 0) {
    const Vector3D N = model.GetNodePosition(next), P = model.GetNodePosition(previous);
    // The point orders here and for w put both normals on the same side of the outline as it is
    // walked. At a right-angled corner a distance of 100 moves the node 141.4 along the diagonal.
    const Vector3D u = unitNormal(kb, k, N) * distance;
    const Vector3D w = unitNormal(P, k, kb) * distance;
    // The edge k-N moved along u spans a plane; the edge P-k moved along w
    // meets it at the offset corner.
    PlaneEquation moved;
    CalcPlaneFromPoints(moved, kb + u, k + u, N + u);
    out = IntersectLineWithPlane(moved, k + w, P + w);
    return 1;
  }
  // The end of an open outline has a single edge, so the node moves square to that edge.
  if (next >= 0) {
    out = k + unitNormal(kb, k, model.GetNodePosition(next)) * distance;
    return 1;
  }
  if (previous >= 0) {
    out = k + unitNormal(model.GetNodePosition(previous), k, kb) * distance;
    return 1;
  }
  return 0;
}
