/*
 * Changes the shape and placement of model objects by rewriting their nodes. ApplyTransform is the
 * hub: it picks the nodes to move, maps them through TransformPoint or hands the object to the
 * extrusion and revolve routines, then refreshes the geometry and repeats the transform on linked
 * children. ExtrudeObject stands one side on each edge through ExtrudeEdge, which ties the side's
 * nodes to the base's nodes by index. PropagateInsertedNode depends on those ties to repair the
 * sides after a node has been inserted. For a curved object the extrusion works on the child that
 * RenderCurvedPolyline makes.
 */
#include "model/object_transforms.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/evaluator.h"
#include "common/geometry.h"
#include "model/object_copies.h"

namespace {


// One turn of the rotation kinds about a coordinate axis; a zero angle is
// skipped so that untouched coordinates keep their bits.
Vector3D TurnAboutAxis(const Vector3D& r, float angle, int axis) {
  // Angles are in radians. Axes 0 and 2 turn right-handed, but axis 1 turns the other way: a
  // quarter turn takes (1, 0, 0) to (0, 0, 1). Changing that sign would change what every stored y
  // rotation does.
  if (angle == 0.0f) return r;
  const double c = std::cos(double(angle)), s = std::sin(double(angle));
  switch (axis) {
    case 0: return {r.x, float(r.y * c - r.z * s), float(r.y * s + r.z * c)};
    case 1: return {float(r.x * c - r.z * s), r.y, float(r.x * s + r.z * c)};
    default: return {float(r.x * c - r.y * s), float(r.x * s + r.y * c), r.z};
  }
}

// The nodes a transform moves: every node of the object, or in node mode
// only its selected ones.
std::vector<int> MovedNodes(const Model3DClass& m, int object) {
  // lastNode is exclusive, and the range is clamped to the node list. The object index itself is
  // not checked here, so the caller must have done it. The result can be empty, for example in
  // node mode with nothing selected.
  std::vector<int> out;
  const ObjectData& o = m.objects[object];
  for (int n = std::max(0, o.firstNode); n < o.lastNode && n < m.nodes.Count(); ++n)
    if (!m.nodeEditing || m.nodes[n].state == kSelected) out.push_back(n);
  return out;
}

// The object to extrude in place of a curved object: its rendered child.
// -1 when it has none that links back to it.
int CurveTarget(const Model3DClass& m, int object) {
  // Both directions must agree: the object's target names the child and the child's link names the
  // object. A target left over from a deleted or reused index fails the second test. Index 0
  // counts as no target.
  const ObjectData& o = m.objects[object];
  const int t = o.target;
  if (t <= 0 || t == object || !m.IsValidObject(t)) return -1;
  const ObjectData& c = m.objects[t];
  return (c.flags & kObjLinkedChild) && c.link == object ? t : -1;
}

// Adds a node at the end of the side and ties it to the base node given by link. Returns the
// node's index, or -1 when the node could not be added. The call order therefore fixes the corner
// order of the side.
int AppendSideNode(Model3DClass& m, int side, const Vector3D& p, int32_t type, int32_t flags, int link) {
  const int n = m.AddObjectNode(side, m.GetObjectNodeCount(side), p.x, p.y, p.z);
  if (n < 0) return -1;
  NodeData& d = m.nodes[n];
  d.type = type;
  d.flags = flags;
  d.link = link;
  // A sliding node stands at its base node plus the vector times this modifier, so 1 puts it at
  // the full extrusion.
  d.modifier = 1.0f;
  return n;
}

}  // namespace

// Maps one point and changes nothing in the model. The meaning of values depends on the kind: a
// displacement for move and extrude, angles for the rotations, factors for scale. A kind without a
// point mapping, such as revolve, returns the point unchanged.
Vector3D TransformPoint(const TransformData& t, const Vector3D& p) {
  const Vector3D& o = t.origin;
  const Vector3D v(t.values[0], t.values[1], t.values[2]);
  switch (t.kind) {
    case kTransformMove:
    case kTransformExtrude:
      return p + v;
    case kTransformRotate: {
      Vector3D r = p - o;
      r = TurnAboutAxis(r, t.values[0], 0);
      r = TurnAboutAxis(r, t.values[1], 1);
      r = TurnAboutAxis(r, t.values[2], 2);
      return r + o;
    }
    // The same axis turns in the opposite order, z then y then x. With all three angles negated
    // this undoes a kTransformRotate about the same origin; with the same angles it does not.
    case kTransformRotateReversed: {
      Vector3D r = p - o;
      r = TurnAboutAxis(r, t.values[2], 2);
      r = TurnAboutAxis(r, t.values[1], 1);
      r = TurnAboutAxis(r, t.values[0], 0);
      return r + o;
    }
    case kTransformTurn: {
      RotationClass rotation(t.values[0], t.values[1]);
      return rotation.RotatePoint(p, o);
    }
    case -kTransformTurn: {
      RotationClass rotation(t.values[0], t.values[1]);
      return rotation.RotatePointReversed(p, o);
    }
    // Each axis has its own factor, measured from the origin: with origin x 10 and factor 2, a
    // point at x 14 goes to 18. The origin itself stays where it is.
    case kTransformScale:
      return {o.x + (p.x - o.x) * v.x, o.y + (p.y - o.y) * v.y, o.z + (p.z - o.z) * v.z};
    case kTransformMirror:
      return MirrorPointInPlane(t.plane, p);
    default:
      return p;
  }
}

// Takes t by value because the origin may be replaced per object. Returns 0 for an invalid object,
// -1 when an extrusion was cancelled and 1 otherwise, which includes a rotation that was refused
// and put back.
int ApplyTransform(Model3DClass& m, TransformData t, int object) {
  if (!m.IsValidObject(object)) return 0;
  if (t.flags & kTransformAboutEach) t.origin = m.objects[object].center;
  // In node mode just part of the object moves, so its extrusion vector stays as it is.
  const bool withVectors = m.IsOptionSet(kOptTransformVectors) && !m.nodeEditing;
  const std::vector<int> nodes = MovedNodes(m, object);
  bool cancelled = false;
  switch (t.kind) {
    case kTransformMove: {
      const Vector3D d(t.values[0], t.values[1], t.values[2]);
      for (int n : nodes) m.nodes[n].position += d;
      break;
    }
    case kTransformTurn:
    case -kTransformTurn: {
      Vector3D& v = m.objects[object].vector;
      // The vector is a direction, not a point. Transforming origin + v and taking the origin off
      // again leaves the turn alone, without any shift.
      if (withVectors) v = TransformPoint(t, t.origin + v) - t.origin;
      for (int n : nodes) m.nodes[n].position = TransformPoint(t, m.nodes[n].position);
      break;
    }
    case kTransformScale: {
      Vector3D& v = m.objects[object].vector;
      if (withVectors) v = {v.x * t.values[0], v.y * t.values[1], v.z * t.values[2]};
      for (int n : nodes) m.nodes[n].position = TransformPoint(t, m.nodes[n].position);
      break;
    }
    case kTransformMirror: {
      ObjectData& o = m.objects[object];
      if (withVectors) {
        const Vector3D c = o.center;
        // The difference of two mirrored points gives the mirrored direction; the plane's distance
        // from the coordinate origin cancels out.
        o.vector = MirrorPointInPlane(t.plane, c + o.vector) - MirrorPointInPlane(t.plane, c);
      }
      for (int n : nodes) m.nodes[n].position = MirrorPointInPlane(t.plane, m.nodes[n].position);
      // Mirroring reverses the sense in which the outline turns, so the flag is flipped along with
      // it.
      o.flags ^= kObjReversed;
      break;
    }
    case kTransformExtrude:
      if (ExtrudeObject(m, object, t.values[0], t.values[1], t.values[2]) < 0) return -1;  // nothing changed
      // ExtrudeObject leaves its base selected, and this takes that back. The index is checked
      // again because an extrusion can delete objects.
      if (m.IsValidObject(object)) m.SetObjectSelection(object, kNotSelected);
      break;
    case kTransformExtrudeNormal: {
      Vector3D tip;
      ObjectData* o = &m.objects[object];
      // The direction comes from the object's own normal, else from its parent's, else it is
      // straight up. The two fallbacks overwrite the centre as well, because the direction is
      // taken below as tip minus centre.
      if (!m.GetObjectNormalPoint(object, tip, 1000.0f)) {
        const int parent = o->link;
        if ((o->flags & kObjLinkedChild) && m.IsValidObject(parent) &&
            m.GetObjectNormalPoint(parent, tip, 1000.0f)) {
          m.objects[object].center = m.objects[parent].center;
        } else {
          tip = {0.0f, 0.0f, 1000.0f};
          m.objects[object].center = {};
        }
      }
      const Vector3D along = tip - m.objects[object].center;
      const float d = Distance3D(tip, m.objects[object].center);
      if (d != 0.0f) {
        // Scales the direction to the wanted length: with the tip 1000 away and a value of 3, the
        // factor is 0.003 and the extrusion is 3 long. A zero distance gives no direction and is
        // skipped above.
        const Vector3D e = along * (t.values[0] / d);
        if (ExtrudeObject(m, object, e.x, e.y, e.z) < 0) cancelled = true;
        else if (m.IsValidObject(object)) m.SetObjectSelection(object, kNotSelected);
      }
      break;
    }
    case kTransformRevolve:
      RevolveObject(m, object, t);
      break;
    case kTransformRotate:
    case kTransformRotateReversed: {
      // Positions kept so that a refusal puts the object back exactly.
      ObjectData& o = m.objects[object];
      const Vector3D keptVector = o.vector;
      if (withVectors) o.vector = TransformPoint(t, t.origin + o.vector) - t.origin;
      std::vector<Vector3D> kept;
      kept.reserve(nodes.size());
      for (int n : nodes) kept.push_back(m.nodes[n].position);
      size_t moved = 0;
      bool refused = false;
      for (int n : nodes) {
        const Vector3D q = TransformPoint(t, m.nodes[n].position);
        if (!m.SetNodePosition(n, object, q.x, q.y, q.z)) {
          refused = true;
          break;
        }
        ++moved;
      }
      if (refused) {
        // The node that was refused is not counted in moved, so just the nodes before it are
        // restored. The early return also keeps the children from following a rotation that did
        // not happen.
        for (size_t k = 0; k < moved; ++k) m.nodes[nodes[k]].position = kept[k];
        m.objects[object].vector = keptVector;
        return 1;
      }
      break;
    }
    default:
      break;
  }
  // An extrusion or revolve may have removed the object, so the index is tested before it is used
  // again.
  if (!m.IsValidObject(object)) return 1;
  m.UpdateObjectGeometry(object);

  // Children that are not selected follow their parent exactly: about the
  // parent's origin, never their own centre.
  if (!m.IsOptionSet(kOptLinksOff) && t.kind < kTransformExtrude &&
      (m.objects[object].flags & kObjHasChildren)) {
    // The copy keeps the origin already resolved above, which with kTransformAboutEach is the
    // parent's centre before the change. The recursion passes that same point on to grandchildren.
    // The kind test relies on the numeric order of the kinds: those from kTransformExtrude upwards
    // are not repeated on children.
    TransformData follow = t;
    follow.flags &= ~kTransformAboutEach;
    m.ForEachLinkedChild(object, [&](int c) {
      if (m.objects[c].state != kSelected) ApplyTransform(m, follow, c);
    });
  }
  ObjectData& o = m.objects[object];
  if (t.kind < kTransformExtrude) o.tags &= ~kTagValueSet;
  if ((t.kind == kTransformScale || t.kind == kTransformMirror) && o.type <= kWall)
    m.ClearZoneFlag(o.zone, 2048);
  m.modified = 1;
  return cancelled ? -1 : 1;
}

// Builds one side on the edge from node to its next node, or a two-node line when there is no edge
// to use. Returns the side's index, 0 when no object could be added and -1 when the node gives no
// side or its nodes could not be added, so callers test for a result above 0.
int ExtrudeEdge(Model3DClass& m, int object, int node, float dx, float dy, float dz, int force) {
  if (!m.IsValidObject(object)) return -1;
  const Vector3D d(dx, dy, dz);
  const int count = m.GetObjectNodeCount(object);
  const int next = m.NextObjectNode(object, node);
  const int prev = m.PreviousObjectNode(object, node);
  auto selected = [&](int n) { return m.IsValidNode(n) && m.nodes[n].state == kSelected; };
  const bool nodeMode = m.nodeEditing != 0;
  // Without a next node (the end of an open outline) there is no edge to
  // stand on: a line is all that can be made there.
  const bool line = count < 2 || !m.IsValidNode(next) || (!force && nodeMode && !selected(next) && !selected(prev));
  // In node mode a selected pair gives one side, not two. With nodes 3 and 4 selected, node 3 gets
  // the surface 3-4; node 4 has a selected previous node but an unselected next one, so it is
  // neither line nor surface and returns -1. A selected node with no selected neighbour gets a
  // line.
  const bool surface = !line && (!nodeMode || force || (selected(node) && selected(next)));
  if ((!line && !surface) || !m.IsValidNode(node)) return -1;

  // The side's nodes are built with plain corner nodes whatever the drawing
  // tool's node type.
  const int32_t keptNodeType = m.drawNodeType;
  m.drawNodeType = kNodeEditable;
  const int keptCurrent = m.currentObject;
  const Vector3D p = m.nodes[node].position;
  int side = -1;
  bool failed = false;
  if (line) {
    side = m.AddObject(kLineType, kObjExtrusionParent);
    if (side >= 0) {
      failed = AppendSideNode(m, side, p, kNodeBound, 0, node) < 0 ||
               AppendSideNode(m, side, p + d, kNodeConstrained, kNodeSlidesOnVector, node) < 0;
    }
  } else {
    side = m.AddObject(kWall, kObjExtrusionParent | kObjClosed | kObjSurface);
    if (side >= 0) {
      const Vector3D q = m.nodes[next].position;
      // The corners run up at p, across, and down at q: for p (0,0,0), q (1,0,0) and a vector of
      // (0,0,3) they are (0,0,0), (0,0,3), (1,0,3), (1,0,0). The lower two are bound to the base
      // nodes and the upper two slide along the vector above them.
      failed = AppendSideNode(m, side, p, kNodeBound, 0, node) < 0 ||
               AppendSideNode(m, side, p + d, kNodeConstrained, kNodeSlidesOnVector, node) < 0 ||
               AppendSideNode(m, side, q + d, kNodeConstrained, kNodeSlidesOnVector, next) < 0 ||
               AppendSideNode(m, side, q, kNodeBound, 0, next) < 0;
      const ObjectData& base = m.objects[object];
      // The side stays a wall when the base is a floor with its own zone; on any other base it
      // becomes a partition.
      if (!(base.type == kFloor && (base.flags & kObjOwnZone))) m.SetObjectType(side, kPartition, 1);
    }
  }
  // Restored before the failure returns, so a failed side does not leave the drawing tool with a
  // changed node type or current object.
  m.drawNodeType = keptNodeType;
  m.currentObject = keptCurrent;
  if (side < 0) return 0;
  if (failed) return -1;
  ObjectData& base = m.objects[object];
  if (m.IsOptionSet(kOptGroupExtruded)) {
    base.group = object;
    m.objects[side].group = object;
  }
  base.flags |= kObjHasChildren;
  ObjectData& s = m.objects[side];
  // These two flags together with the link are how ExtrudeObject and PropagateInsertedNode
  // recognise a side of this base.
  s.flags |= kObjLinkedChild | kObjExtrusionParent;
  s.zone = base.zone;
  s.state = kBeingSelected;
  s.link = object;
  m.UpdateObjectGeometry(side);
  return side;
}

// Call this after the node is in the outline. For an edge A-B that received X, the side on A-B is
// relinked to stand on A-X and a new side is made for X-B. Returns 1 in every case, also when an
// index is invalid.
int PropagateInsertedNode(Model3DClass& m, int object, int node) {
  if (!m.IsValidObject(object) || !m.IsValidNode(node)) return 1;
  const int p = m.PreviousObjectNode(object, node);
  const int n = m.NextObjectNode(object, node);
  const Vector3D vector = m.objects[object].vector;
  const int keptCurrent = m.currentObject;
  constexpr int32_t kSide = kObjLinkedChild | kObjExtrusionParent;
  bool found = false;
  // The reversed flag of the side that spanned p-n, else of one on p.
  int32_t sideFlags = -1, besideFlags = -1;
  for (int c = object + 1; c < m.objects.Count(); ++c) {
    if (m.objects[c].link != object || (m.objects[c].flags & kSide) != kSide) continue;
    found = true;
    int fixed = 0;
    bool afterP = false, relinked = false;
    for (int i = m.objects[c].firstNode; i < m.objects[c].lastNode; ++i) {
      NodeData& d = m.nodes[i];
      if (d.LinksObject() || d.link < 0) continue;
      const bool counted = d.type == kNodeConstrained && (d.flags & kNodeFollowsVector);
      if (d.link == p) {
        fixed += counted;
        afterP = true;
        if (besideFlags < 0) besideFlags = m.objects[c].flags & kObjReversed;
      } else if (n >= 0 && d.link == n) {
        fixed += counted;
        // A link to n moves to the new node only if a link to p came first in the same side. The
        // side on the edge after n holds links to n but none to p, so it stays as it is; the side
        // before p just lends its facing.
        if (afterP) {
          d.link = node;
          relinked = true;
        }
      }
    }
    if (!relinked) continue;
    // The side stood on the edge p-n: it now stands on p-new node.
    if (sideFlags < 0) sideFlags = m.objects[c].flags & kObjReversed;
    if (fixed == 2 && n >= 0) {
      int at = -1;
      for (int i = m.objects[c].firstNode; i < m.objects[c].lastNode && at < 0; ++i)
        if (!m.nodes[i].LinksObject() && m.nodes[i].link == node) at = i;
      const Vector3D q = at >= 0 ? m.nodes[n].position + vector : m.nodes[node].position + vector;
      const int k = at >= 0 ? at - m.objects[c].firstNode + 1 : m.GetObjectNodeCount(c);
      const int32_t keptNodeType = m.drawNodeType;
      m.drawNodeType = kNodeEditable;
      const int added = m.AddObjectNode(c, k, q.x, q.y, q.z);
      m.drawNodeType = keptNodeType;
      if (added >= 0) {
        m.nodes[added].type = kNodeConstrained;
        m.nodes[added].flags = kNodeFollowsVector;
        // Inserting a node shifts the indexes from that place on by one, so a base node at or
        // behind it is linked by its new index: with n 7 and added 5 the link becomes 8.
        m.nodes[added].link = at >= 0 ? n + (n >= added ? 1 : 0) : node + (node >= added ? 1 : 0);
        m.nodes[added].modifier = 1.0f;
      }
    }
    // The relinked nodes go where their new base node is.
    for (int i = m.objects[c].firstNode; i < m.objects[c].lastNode; ++i) {
      NodeData& d = m.nodes[i];
      if (d.LinksObject() || !m.IsValidNode(d.link)) continue;
      const Vector3D base = m.nodes[d.link].position;
      // Bound nodes sit on their base node, sliding ones keep their share of the vector, so a
      // modifier of 0.5 means half way up, and following ones take the whole vector.
      if (d.type == kNodeBound) d.position = base;
      else if (d.type == kNodeConstrained && (d.flags & kNodeSlidesOnVector)) d.position = base + vector * d.modifier;
      else if (d.type == kNodeConstrained && (d.flags & kNodeFollowsVector)) d.position = base + vector;
    }
    m.UpdateObjectGeometry(c);
  }
  if (sideFlags < 0) sideFlags = besideFlags;
  // The edge new node-n gets a side of its own, facing the way the side it
  // continues faces. A node that ends an open outline has no such edge: the
  // side goes on the edge from p to it, so that the sides still run the
  // outline's whole length.
  const int from = n >= 0 ? node : p;
  // Without an existing side the object is a plain outline and gets none. The last argument forces
  // a full surface, whatever nodes are selected in node mode.
  if (found && from >= 0) {
    const int side = ExtrudeEdge(m, object, from, vector.x, vector.y, vector.z, 1);
    if (side > 0) {
      m.objects[side].state = kNotSelected;
      if (sideFlags >= 0 && (m.objects[side].flags & kObjReversed) != sideFlags) {
        m.objects[side].flags ^= kObjReversed;
        m.UpdateObjectNormal(side);
      }
    }
  }
  m.currentObject = keptCurrent;
  m.modified = 1;
  return 1;
}

// Extrudes the object along the vector, or changes or removes an extrusion it already has. Returns
// -1 when the user cancels, 0 for an invalid object and 1 otherwise, also when the user answers No
// and nothing is made.
int ExtrudeObject(Model3DClass& m, int object, float dx, float dy, float dz) {
  if (!m.IsValidObject(object)) return 0;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);

  if ((m.objects[object].flags & kObjCurved) && CurveTarget(m, object) < 0) {
    const int answer = m.ShowMessage(
        "You are attempting to extrude a virtual polyline.\nSelect 'Yes' to generate and extrude a "
        "child object or 'No' to ignore this object and continue.",
        MessageSink::kButtonsYesNoCancel, MessageSink::kIconWarning, MessageSink::kResultNo);
    if (answer == MessageSink::kResultCancel) return -1;
    if (answer != MessageSink::kResultYes) return 1;
    RenderCurvedPolyline(m, object, 0);
    if (CurveTarget(m, object) < 0) return 1;
  }
  if (m.objects[object].flags & kObjCurved) object = CurveTarget(m, object);

  constexpr int32_t kMarks = kObjExtrusionParent | kObjExtrudeDefault | kObjHasChildren;
  // A finished extrusion sets all three marks. When they are present the sides found are kept and
  // just the vector is replaced, so repeated extrusion does not stack a second set of sides.
  if ((m.objects[object].flags & kMarks) == kMarks) {
    int remaining = 0;
    // Walking down keeps the indexes still to be visited valid while objects are deleted. Deleting
    // one below the base shifts the base too: with the base at 9 and side 4 deleted, the base
    // becomes 8.
    for (int c = m.objects.Count() - 1; c >= 0; --c) {
      const ObjectData& side = m.objects[c];
      if (c == object || side.link != object || (side.flags & (kObjLinkedChild | kObjExtrusionParent)) !=
                                                    (kObjLinkedChild | kObjExtrusionParent))
        continue;
      if (length <= 0.1f) {
        m.DeleteObject(c);
        if (c < object) --object;
      } else {
        m.objects[c].state = kNotSelected;
        ++remaining;
      }
    }
    ObjectData& o = m.objects[object];
    if (remaining > 0) {
      o.vector = {dx, dy, dz};
      m.SetObjectSelection(object, kSelected);
      m.modified = 1;
      return 1;
    }
    // The marks were there but no side is left, so they are cleared. With a usable length the code
    // goes on and builds new sides.
    o.flags &= ~(kObjExtrusionParent | kObjExtrudeDefault);
    o.vector = {};
    m.SetObjectSelection(object, kSelected);
  }

  if (length < 0.1f) {
    ObjectData& o = m.objects[object];
    o.flags &= ~(kObjExtrusionParent | kObjExtrudeDefault);
    o.vector = {};
    m.SetObjectSelection(object, kSelected);
    m.modified = 1;
    return 1;
  }

  // A base whose outline turns towards the solid faces away from it, and
  // so must its sides. The outline's own turn decides, not the normal as
  // flagged: a base reversed by an earlier extrusion (since removed) still
  // carries the flag, and judging by its flagged normal would leave the
  // new sides facing into the room.
  bool reversed = false;
  Vector3D tip;
  if (m.GetObjectNormalPoint(object, tip, 1000.0f)) {
    const float along = (tip.z - m.objects[object].center.z) * dz;
    const bool flagged = (m.objects[object].flags & kObjReversed) != 0;
    // A flagged normal is the outline's own normal turned round, so the sign test turns round with
    // it. Unflagged and pointing up with dz 3, along is 3000 and the flag is set; already flagged,
    // the same outline gives -3000 and the flag stays.
    if (flagged ? along < 0.0f : along > 0.0f) {
      m.objects[object].flags |= kObjReversed;
      m.UpdateObjectNormal(object);
      reversed = true;
    }
  }
  // As built, the sides face out of the solid when the outline turns
  // clockwise about the vector: they are turned by the sign of its area
  // along the vector, not by the base's plane, which comes from its first
  // corners (a reflex one turns it against the outline).
  bool reverseSides = reversed;
  {
    const ObjectData& o = m.objects[object];
    double nx = 0.0, ny = 0.0, nz = 0.0;
    for (int a = o.firstNode; a < o.lastNode; ++a) {
      const Vector3D& p = m.nodes[a].position;
      const Vector3D& q = m.nodes[a + 1 < o.lastNode ? a + 1 : o.firstNode].position;
      // Summed over the closed loop these terms give twice the area as a vector. A unit square
      // running counterclockwise seen from above gives nz 2, and with dz 3 along is 6, so the
      // sides are reversed. The sum holds for concave outlines as well.
      nx += (double(p.y) - q.y) * (double(p.z) + q.z);
      ny += (double(p.z) - q.z) * (double(p.x) + q.x);
      nz += (double(p.x) - q.x) * (double(p.y) + q.y);
    }
    const double along = nx * dx + ny * dy + nz * dz;
    // An open chain has no usable area, and a zero result has no sign; both keep the choice made
    // from the normal.
    if ((o.flags & kObjClosed) && (o.flags & kObjSurface) && along != 0.0) reverseSides = along > 0.0;
  }
  auto reverseSide = [&](int side) {
    if (side > 0 && reverseSides) {
      m.objects[side].flags |= kObjReversed;
      m.UpdateObjectNormal(side);
    }
  };
  const int count = m.GetObjectNodeCount(object);
  int made = 0;
  if (count < 2) {
    if (count == 1 && ExtrudeEdge(m, object, m.objects[object].firstNode, dx, dy, dz, 0) > 0) ++made;
  } else {
    for (int k = 0; k < count - 1; ++k) {
      // firstNode is read again in each pass because ExtrudeEdge adds objects and nodes. The loop
      // leaves out the closing edge, which is made below for closed outlines.
      const int n = m.objects[object].firstNode + k;
      if (m.nodeEditing && m.nodes[n].state != kSelected) continue;
      const int side = ExtrudeEdge(m, object, n, dx, dy, dz, 0);
      if (side > 0) {
        reverseSide(side);
        ++made;
      }
    }
    if (m.objects[object].flags & kObjClosed) {
      const int last = m.objects[object].lastNode - 1;
      if (!m.nodeEditing || m.nodes[last].state == kSelected) {
        const int side = ExtrudeEdge(m, object, last, dx, dy, dz, 0);
        if (side > 0) {
          reverseSide(side);
          ++made;
        }
      }
      if (dz > 0.0f) m.SetObjectType(object, kFloor, 1);
      // The cap needs at least one side fewer than there are nodes, so a square needs three of its
      // four. An extrusion of a few selected nodes therefore gets no top.
      if (m.IsOptionSet(kOptCapExtrusions) && (m.objects[object].flags & kObjSurface) && made >= count - 1) {
        // The top is a plain copy moved by the vector; the copy routine
        // records no step of its own here (the caller's step covers it).
        UndoSink* undo = m.Undo();
        m.SetUndoSink(nullptr);
        const int top = DuplicateObject(m, object, dx, dy, dz, 0);
        m.SetUndoSink(undo);
        if (top > 0) {
          if (dz > 0.0f) m.SetObjectType(top, kCeiling, 1);
          ObjectData& t = m.objects[top];
          if (m.IsOptionSet(kOptGroupExtruded)) t.group = object;
          // The top has to face away from the base it was copied from. It also sheds two of the
          // three marks, or a later extrusion of it would take it for an object that already has
          // sides.
          t.flags ^= kObjReversed;
          t.flags &= ~(kObjExtrudeDefault | kObjHasChildren);
          m.UpdateObjectNormal(top);
        }
      }
    }
  }
  ObjectData& o = m.objects[object];
  o.flags |= kMarks;
  o.vector = {dx, dy, dz};
  m.SetObjectSelection(object, kSelected);
  m.modified = 1;
  return 1;
}

int ExtrudeToDefaultHeight(Model3DClass& m, int object) {
  // A height this small returns before ExtrudeObject, which would otherwise remove an existing
  // extrusion. A negative height extrudes downwards.
  if (std::fabs(m.defaultExtrusion) < 0.1f) return 0;
  return ExtrudeObject(m, object, 0.0f, 0.0f, m.defaultExtrusion);
}

// Works in three steps about one fixed origin: turn the object back to a neutral pose, spin it
// there, then turn it to the new angles or back to its old ones. An object without an orientation,
// such as a single point, just gets the spin as a plan turn.
int ReorientObject(Model3DClass& m, int object, int useAngles, float azimuth, float altitude, float spin,
                   float northAngle) {
  if (!m.IsValidObject(object)) return 0;
  const ObjectData& o = m.objects[object];
  TransformData t;
  t.origin = o.center;
  const bool oriented = (o.flags & kObjSurface) || ((o.flags & kObjLine) && o.NodeCount() >= 2);
  if (!oriented) {
    if (spin == 0.0f) return 1;
    t.kind = kTransformTurn;
    t.values[0] = -spin;
    return ApplyTransform(m, t, object);
  }
  // Both angles are read before the first turn, which changes them; they are needed again at the
  // end when no new angles are given.
  const float az = m.GetObjectOrientation(object, 0);
  const float alt = m.GetObjectOrientation(object, 1);
  t.origin = m.objects[object].center;
  t.kind = -kTransformTurn;
  t.values[0] = -az;
  t.values[1] = -alt;
  ApplyTransform(m, t, object);
  if (spin != 0.0f) {
    // In the neutral pose the spin is a plain turn about the x axis, which is why it must come
    // between the two turns.
    t.kind = kTransformRotate;
    t.values[0] = spin;
    t.values[1] = t.values[2] = 0.0f;
    ApplyTransform(m, t, object);
  }
  m.InvalidateObjectZone(object);
  t.kind = kTransformTurn;
  if (useAngles) {
    // Converts a clockwise azimuth from north into a counterclockwise plan angle from x. With
    // north at 0, azimuth 0 gives pi/2 and pi/2 gives 0; 7pi/4 gives -5pi/4, which is brought to
    // 3pi/4. One wrap is applied, so the input should not be several turns out.
    double plan = -(double(azimuth) - kPi / 2 + double(northAngle));
    if (plan > kPi) plan -= 2 * kPi;
    else if (plan < -kPi) plan += 2 * kPi;
    t.values[0] = float(plan);
    t.values[1] = altitude;
  } else {
    t.values[0] = az;
    t.values[1] = alt;
  }
  t.values[2] = 0.0f;
  return ApplyTransform(m, t, object);
}

// Makes a child object for the points of a curved polyline and links the two. Returns 1 without
// doing anything when the object is not curved, and 0 when the input is cancelled or unusable or
// no object could be added.
int RenderCurvedPolyline(Model3DClass& m, int object, int select, bool ask) {
  if (!m.IsValidObject(object)) return 0;
  if (!(m.objects[object].flags & kObjCurved)) return 1;
  float points = m.curvePoints;
  if (!(points > 0.0f)) {
    const float own = m.objects[object].panelArea;
    // For a curved object panelArea holds the points per curve. The last count used in the model
    // comes first, then this one rounded down, so 12.7 gives 12, and 10 when it is out of range.
    points = (own >= 3.0f && own <= 1000.0f) ? std::floor(own) : 10.0f;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%g", double(points));
  std::string text = buffer;
  MessageSink* messages = m.Messages();
  if (ask && messages && !m.IsRemote() &&
      !messages->InputText("Render Curved Polyline", "Enter number of points per curve:", text))
    return 0;
  ExpressionEvaluator evaluator;
  // The text is evaluated as an expression, so 2*8 counts as 16. An error, a non-finite value or
  // fewer than 3 points ends the call before the model is changed.
  const double value = evaluator.EvaluateText(text);
  if (evaluator.GetError() != 0 || !std::isfinite(value) || value < 3.0) return 0;
  // Past the sampler's ceiling the curve would fall back to its default.
  points = float(std::min(value, 1000.0));
  m.objects[object].panelArea = points;
  m.curvePoints = points;

  const int32_t flags = m.objects[object].flags;
  const int keptCurrent = m.currentObject;
  int target = -1;
  if ((flags & (kObjSurface | kObjClosed)) == (kObjSurface | kObjClosed))
    target = m.AddObject(kFloor, kObjSurface | kObjClosed);
  else
    target = m.AddObject(kLineType, flags & kObjClosed);
  m.currentObject = keptCurrent;
  if (target < 0) return 0;
  ObjectData& t = m.objects[target];
  t.flags |= kObjLinkedChild;
  // The child's flag and link and the parent's target must all be set, or CurveTarget will not
  // accept the child. They are set before the view hook runs, since it is given just the parent's
  // index.
  t.link = object;
  ObjectData& o = m.objects[object];
  o.flags |= kObjHasChildren;
  o.target = target;
  if (ViewHooks* view = m.View()) view->UpdateCurveNodes(object);
  m.UpdateObjectGeometry(target);
  if (select) {
    m.objects[object].state = kBeingDeselected;
    m.objects[target].state = kBeingSelected;
  }
  m.modified = 1;
  return 1;
}
