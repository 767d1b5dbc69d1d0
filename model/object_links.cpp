// Links between objects: openings held in (and inside) their parent's
// polygon, extrusion copies whose nodes follow the parent's, and the node
// constraints that go with them. Everything here is switched off while the
// links-off option is set.
#include <cmath>
#include "common/angles.h"

#include "common/geometry.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "model/object_links.h"

namespace {

// Keeps linked children in step with their parents and limits how their nodes may be edited.
// LinkObjects marks the child and its nodes and flattens it into place; UpdateLinks later sweeps
// the model, moving dependent nodes, refitting openings and tagging objects that fail their
// checks. During editing, TryTransformObject and SetNodePosition pass each proposed point through
// ConstrainNodePosition first. A node's link is read in two ways: for a node held on or inside a
// parent it is an object index, while for nodes that follow, slide, are bound or are linked it is
// a node index.
constexpr const char* kLinkerErrorMessage = "Linker Error";
constexpr const char* kLinkerErrorDetail = "To fix highlighted objects, select them and press Ctrl+L...";

}  // namespace

// Returns 0 only for invalid indices or an object linked to itself. Hold bits are only ever added,
// so linking again with fewer `flags` leaves earlier holds in place.
int Model3DClass::LinkObjects(int parent, int child, int32_t flags) {
  if (!IsValidObject(parent) || !IsValidObject(child) || parent == child) return 0;
  ChildLinksChanged();
  // Both zones lose their finished calculation, and this has to happen before the child's zone is
  // overwritten below, or its former zone would not be marked.
  if (objects[child].link != parent) {
    ClearZoneFlag(objects[parent].zone, kZoneCalcDone);
    ClearZoneFlag(objects[child].zone, kZoneCalcDone);
  }
  ObjectData& h = objects[child];
  ObjectData& p = objects[parent];
  h.flags |= kObjLinkedChild;
  p.flags |= kObjHasChildren;
  h.link = parent;
  h.zone = p.zone;
  h.flags &= ~kObjOwnZone;
  // The child's own linked children move to the new parent's zone with it.
  ForEachLinkedChild(child, [&](int i) {
    objects[i].zone = objects[parent].zone;
    objects[i].flags &= ~kObjOwnZone;
  });
  if (IsOpeningType(h.type)) {
    Vector3D childTip, parentTip;
    GetObjectNormalPoint(child, childTip, 1000.0f);
    GetObjectNormalPoint(parent, parentTip, 1000.0f);
    // The two points lie 1000 out on each object's front side. If the parent's plane separates
    // them, the child faces the other way and its reversed flag is toggled, so that both fronts
    // agree.
    if (!SameSideOfObjectPlane(parent, childTip, parentTip, 1.0f))
      objects[child].flags ^= kObjReversed;
    ObjectData& c = objects[child];
    if (flags & kLinkInPlane) c.flags |= kObjHeldInPlane;
    if (flags & kLinkInside) c.flags |= kObjHeldInside;
    for (int n = c.firstNode; n < c.lastNode; ++n) {
      NodeData& node = nodes[n];
      if (c.flags & kObjHeldInside) node.flags |= kNodeInsideParent;
      if (c.flags & kObjHeldInPlane) node.flags |= kNodeOnParentPlane;
      node.link = parent;
      node.type = kNodeConstrained;
    }
    // Comes last because FlattenObject fits the child to its parent only when the link and the
    // in-plane hold are already set.
    FlattenObject(child);
  }
  modified = 1;
  return 1;
}

// The parent keeps its has-children flag, since it may have others; ReleaseChildren clears it
// after letting all of them go. The child keeps the zone it took from the parent.
int Model3DClass::UnlinkObject(int child) {
  if (!IsValidObject(child)) return 0;
  const int parent = objects[child].link;
  // A curved parent must not go on naming a child that is no longer linked to it.
  if (IsValidObject(parent) && (objects[parent].flags & kObjCurved) &&
      objects[parent].target == child)
    objects[parent].target = -1;
  for (int n = objects[child].firstNode; n < objects[child].lastNode; ++n) ResetNodeConstraint(n);
  objects[child].link = -1;
  objects[child].flags &= ~kObjLinkedChild;
  modified = 1;
  return 1;
}

int Model3DClass::ReleaseChildren(int parent) {
  if (!IsValidObject(parent)) return 0;
  if (objects[parent].flags & kObjHasChildren) ForEachLinkedChild(parent, [&](int i) { UnlinkObject(i); });
  objects[parent].flags &= ~kObjHasChildren;
  modified = 1;
  return 1;
}

// Loosens the holds but keeps the object's link and its linked flag, unlike UnlinkObject.
int Model3DClass::RemoveObjectConstraint(int child, int bits) {
  if (!IsValidObject(child)) return 0;
  const int parent = objects[child].link;
  if (IsValidObject(parent) && (objects[parent].flags & kObjCurved) &&
      objects[parent].target == child)
    objects[parent].target = -1;
  for (int n = objects[child].firstNode; n < objects[child].lastNode; ++n) {
    if (bits & kLinkInside) nodes[n].flags &= ~kNodeInsideParent;
    if (bits & kLinkInPlane) nodes[n].flags &= ~kNodeOnParentPlane;
    // This is an equality test, not a mask: dropping a single hold leaves the nodes constrained
    // with their link intact, and only kLinkAll makes them editable again.
    if (bits == kLinkAll) ResetNodeConstraint(n);
  }
  if (bits & kLinkInside) objects[child].flags &= ~kObjHeldInside;
  if (bits & kLinkInPlane) objects[child].flags &= ~kObjHeldInPlane;
  modified = 1;
  return 1;
}

int Model3DClass::ResetNodeConstraint(int node) {
  if (!IsValidNode(node)) return 0;
  NodeData& n = nodes[node];
  // Has to be asked before the type and flags change, because the answer can change with them. The
  // link is dropped only if it named an object before and no longer does.
  const bool namedObject = n.LinksObject();
  n.type = kNodeEditable;
  n.flags &= ~(kNodeFollowsVector | kNodeSlidesOnVector);
  // A free node keeps no parent index that could later be read as a node.
  if (namedObject && !n.LinksObject()) n.link = -1;
  modified = 1;
  return 1;
}

// Returns 0 only when links are switched off; link errors and a cancelled run still return 1.
// UpdateObjectLinks does not test the option itself, so calling it directly works regardless.
int Model3DClass::UpdateLinks(int showProgress) {
  if (options & kOptLinksOff) return 0;
  const bool progress = remoteCommand == 0 && showProgress;
  if (progress) {
    ShowStatus("Updating Links", "Please wait...");
    StepProgress(-2);
  }
  int errors = 0;
  // Parents find their children through the lists: one pass over the model.
  const ChildListScope children(*this);
  for (int i = 0; i < objects.Count(); ++i) {
    // The order matters: UpdateObjectLinks sets or clears the error tag, the fit may then clear it
    // by bringing the opening inside, and only what remains is counted. The count is of objects,
    // not of failing nodes.
    UpdateObjectLinks(i);
    if (IsChildOpening(i, -1)) FitOpeningToParent(i);
    if (objects[i].tags & kTagLinkError) ++errors;
    if (progress) StepProgress(1);
    // Cancelling keeps the changes made so far and leaves the remaining objects as they were.
    if (feedback_.Cancelled()) break;
  }
  if (remoteCommand != 0 || !showProgress) return 1;
  if (errors > 0)
    ShowStatus(kLinkerErrorMessage, kLinkerErrorDetail);
  else
    ShowStatus(nullptr, "");
  return 1;
}

// Reads the tags left by earlier updates and checks no geometry itself. One tagged object is
// enough for the message, and the result says whether it was shown.
bool ShowLinkErrorStatus(Model3DClass& model) {
  if (model.options & kOptLinksOff) return false;
  for (int i = 0; i < model.objects.Count(); ++i) {
    if (!(model.objects[i].tags & kTagLinkError)) continue;
    model.ShowStatus(kLinkerErrorMessage, kLinkerErrorDetail);
    return true;
  }
  return false;
}

// Moves dependent nodes to where their links put them, then checks the result. The return value
// says whether a node moved; failed checks appear only as the link error tag.
int Model3DClass::UpdateObjectLinks(int object) {
  if (!IsValidObject(object)) return 0;
  int moved = 0;
  int errors = 0;
  if (objects[object].flags & kObjLinkedChild) {
    const int parent = objects[object].link;
    // With no usable parent the nodes are set free rather than reported as errors.
    if (!IsValidObject(parent) || parent == object) {
      RemoveObjectConstraint(object, kLinkAll);
    } else {
      const Vector3D vector = objects[parent].vector;
      const ObjectData& a = objects[object];
      for (int n = a.firstNode; n < a.lastNode; ++n) {
        NodeData& node = nodes[n];
        if (node.type == kNodeConstrained &&
            (node.flags & (kNodeFollowsVector | kNodeSlidesOnVector))) {
          if (!IsValidNode(node.link)) continue;
          const Vector3D base = nodes[node.link].position;
          // A following node sits one full vector from its base, a sliding one a fraction of it:
          // with vector (0, 0, 3000) and modifier 0.5 it lies 1500 above the base.
          const Vector3D target = (node.flags & kNodeFollowsVector)
                                      ? base + vector
                                      : base + vector * node.modifier;
          // The small tolerance stops rounding differences from counting as a move and causing a
          // needless geometry update.
          if (!PointsCoincide(node.position, target, 0.01f)) {
            node.position = target;
            moved = 1;
          }
        } else if (node.type == kNodeConstrained) {
          // Here the link is the parent object. Held nodes are only checked, not corrected;
          // FitOpeningToParent does the moving. One node can add two errors, for being off the
          // plane and outside the outline.
          if ((a.flags & kObjHeldInPlane) && (node.flags & kNodeOnParentPlane)) {
            const Vector3D p = node.position;
            if (!IsPointOnObjectPlane(node.link, p.x, p.y, p.z, 1.0f)) ++errors;
            if ((a.flags & kObjHeldInside) && !IsPointInObject(node.link, p, 0)) ++errors;
          }
        } else if (node.type == kNodeBound && IsValidNode(node.link)) {
          const Vector3D target = nodes[node.link].position;
          if (!PointsCoincide(node.position, target, 0.01f)) {
            node.position = target;
            moved = 1;
          }
        }
      }
    }
  }
  // Must come before the plane check below, which would otherwise compare moved nodes with the old
  // plane.
  if (moved) UpdateObjectGeometry(object);
  // The stored handles are smoothed as the preview showed them, and the
  // rendered curve is generated from them.
  if ((objects[object].flags & kObjCurved) && view_) {
    view_->SmoothCurveNodes(object);
    view_->UpdateCurveNodes(object);
  }
  const ObjectData& a = objects[object];
  // A surface's own plane is checked only once it has been computed.
  if ((a.flags & kObjSurface) && a.plane.axis >= 0) {
    for (int n = a.firstNode; n < a.lastNode; ++n) {
      const Vector3D p = nodes[n].position;
      if (!IsPointOnObjectPlane(object, p.x, p.y, p.z, 1.0f)) ++errors;
    }
  }
  if (a.flags & kObjHasChildren) {
    ForEachLinkedChild(object, [&](int i) {
      // Openings are only tagged here, not updated. Selected ones are passed over.
      if (objects[i].state != kSelected && IsChildOpening(i, object)) objects[i].tags |= kTagNeedsUpdate;
    });
  }
  ObjectData& o = objects[object];
  o.tags &= ~kTagNeedsUpdate;
  if (errors > 0) o.tags |= kTagLinkError; else o.tags &= ~kTagLinkError;
  return moved;
}

// Moves a point onto an object's plane: along the plane's normal, or along
// its dominant axis.
static Vector3D OntoPlane(const Model3DClass& model, int object, const Vector3D& p) {
  const PlaneEquation& plane = model.GetObject(object)->plane;
  const int alongNormal = model.IsOptionSet(kOptMoveAlongNormal);
  // The second point only gives a direction, since the intersection extends the line both ways. A
  // point 5 above the plane with its offset point 1005 above gives t = 5 / -1000 and moves back by
  // 5.
  return model.IntersectObjectPlane(object, p, OffsetPointFromPlane(plane, p, 1000.0f, alongNormal));
}

// Turns an opening to face as its parent does and then drops each node onto the parent's plane.
// Returns 1 when all nodes end inside the parent's outline and 0 when one is outside or the object
// is not a linked, in-plane surface.
int Model3DClass::FitOpeningToParent(int child) {
  if (!IsValidObject(child)) return 0;
  constexpr int32_t kRequired = kObjLinkedChild | kObjHeldInPlane | kObjSurface;
  if ((objects[child].flags & kRequired) != kRequired) return 0;
  const int parent = objects[child].link;
  // Without a usable parent the opening becomes free, and the result 1 keeps FlattenObject from
  // taking it for one that lies outside.
  if (!IsValidObject(parent) || parent == child) {
    ObjectData& h = objects[child];
    for (int n = h.firstNode; n < h.lastNode; ++n) {
      nodes[n].type = kNodeEditable;
      nodes[n].flags &= ~(kNodeOnParentPlane | kNodeInsideParent);
      nodes[n].link = -1;
    }
    h.flags &= ~(kObjHeldInPlane | kObjHeldInside);
    h.link = -1;
    modified = 1;
    return 1;
  }
  // Other code here looks for openings only when this flag is set, so it is restored in case it
  // was missing.
  objects[parent].flags |= kObjHasChildren;
  const Vector3D k = GetObjectCentre(parent);
  const PlaneEquation parentPlane = objects[parent].plane;
  const PlaneEquation childPlane = objects[child].plane;
  const float parentDist = (objects[parent].flags & kObjReversed) ? -1000.0f : 1000.0f;
  float childDist = (objects[child].flags & kObjReversed) ? -1000.0f : 1000.0f;
  // Both offset points start from the parent's centre, so the angles compare only the directions
  // the two fronts face, not where the objects stand.
  const Vector3D tp = OffsetPointFromPlane(parentPlane, k, parentDist, 1);
  Vector3D tc = OffsetPointFromPlane(childPlane, k, childDist, 1);
  const float de = AngleOfElevation(k, tp) - AngleOfElevation(k, tc);
  float dp = AngleInPlan(k, tp) - AngleInPlan(k, tc);
  // Fronts half a turn apart in plan are matched by toggling the reversed flag, which keeps the
  // nodes in place; a rotation would swing the opening to the other side of the parent's centre.
  // Parent at 0 and child at pi give dp = -pi, and 0 after the toggle.
  if (std::fabs(std::fabs(dp) - kPiF) <= 0.001f) {
    objects[child].flags ^= kObjReversed;
    childDist = -childDist;
    tc = OffsetPointFromPlane(childPlane, k, childDist, 1);
    dp = AngleInPlan(k, tp) - AngleInPlan(k, tc);
  }
  bool moved = false;
  ObjectData& h = objects[child];
  // Differences up to 0.001 radian are ignored, so repeated updates do not keep turning an opening
  // that already fits. The rotation is about the parent's centre, not the opening's own.
  if (std::fabs(dp) > 0.001f || std::fabs(de) > 0.001f) {
    RotationClass rotation;
    rotation.SetAngles(dp, de);
    for (int n = h.firstNode; n < h.lastNode; ++n)
      nodes[n].position = rotation.RotatePoint(nodes[n].position, k);
    moved = true;
  }
  int inside = 1;
  for (int n = h.firstNode; n < h.lastNode; ++n) {
    NodeData& node = nodes[n];
    node.flags |= kNodeOnParentPlane;
    node.link = parent;
    const Vector3D p = node.position;
    if (!IsPointOnObjectPlane(parent, p.x, p.y, p.z, 1.0f)) {
      node.position = OntoPlane(*this, parent, p);
      moved = true;
    }
    // Tests the node after it was moved onto the plane, not the earlier copy `p`.
    if (!IsPointInObject(parent, node.position, 0)) inside = 0;
  }
  if (moved) UpdateObjectGeometry(child);
  // The tag is only ever cleared here; an opening left outside keeps whatever tag it had.
  if (inside) objects[child].tags &= ~kTagLinkError;
  modified = 1;
  return inside;
}

// Makes a surface flat on its own plane first and then, if it is held in a parent's plane, fits it
// there. The link error tag is cleared at the end whatever the fit gave; UpdateObjectLinks sets it
// again if a check fails.
int Model3DClass::FlattenObject(int object) {
  if (!IsValidObject(object)) return 0;
  if (objects[object].flags & kObjSurface) {
    bool planeFromNodes = false;
    // While editing nodes, the first three selected nodes in index order may define the plane;
    // further ones are ignored. With fewer than three, or when no plane can be made from them, the
    // plane comes from the whole outline.
    if (nodeEditing && !(options & kOptNoPlaneFromNodes)) {
      ObjectData& a = objects[object];
      int picked[3];
      int count = 0;
      for (int n = a.firstNode; n < a.lastNode; ++n) {
        nodes[n].flags &= ~kNodePlaneNode;
        if (nodes[n].state == kSelected && count < 3) picked[count++] = n;
      }
      if (count == 3 && CalcPlaneFromPoints(a.plane, nodes[picked[0]].position,
                                            nodes[picked[1]].position, nodes[picked[2]].position)) {
        a.flags |= kObjPlaneFromNodes;
        for (int i = 0; i < 3; ++i) nodes[picked[i]].flags |= kNodePlaneNode;
        planeFromNodes = true;
      } else {
        a.flags &= ~kObjPlaneFromNodes;
      }
    }
    // An update recomputes the plane from all nodes and would overwrite the one just taken from
    // the picked nodes, so it is skipped in that case, here and after the nodes have moved.
    if (!planeFromNodes) UpdateObjectGeometry(object);
    bool moved = false;
    const ObjectData& a = objects[object];
    for (int n = a.firstNode; n < a.lastNode; ++n) {
      const Vector3D p = nodes[n].position;
      if (!IsPointOnObjectPlane(object, p.x, p.y, p.z, 1.0f)) {
        nodes[n].position = OntoPlane(*this, object, p);
        moved = true;
      }
    }
    if (moved && !planeFromNodes) UpdateObjectGeometry(object);
  }
  if ((objects[object].flags & kObjLinkedChild) && (objects[object].flags & kObjHeldInPlane)) {
    const int inside = FitOpeningToParent(object);
    // Read after the fit, which resets the link to -1 when the parent is unusable.
    const int parent = objects[object].link;
    if (IsValidObject(parent) && parent != object) {
      // An opening that ends outside is shifted as a whole until its centre meets the parent's,
      // unless the option forbids it. Its shape is unchanged, and it is not tested against the
      // outline again.
      if (!inside && !(options & kOptNoRecentre)) {
        const Vector3D shift = GetObjectCentre(parent) - GetObjectCentre(object);
        for (int n = objects[object].firstNode; n < objects[object].lastNode; ++n)
          nodes[n].position += shift;
        UpdateObjectGeometry(object);
      }
      objects[object].zone = objects[parent].zone;
    }
    objects[object].flags &= ~kObjOwnZone;
    modified = 1;
  }
  objects[object].tags &= ~(kTagPending | kTagLinkError);
  return 1;
}

// An invalid object answers 1, so a missing plane raises no link error. The distance must be
// strictly below the tolerance.
int Model3DClass::IsPointOnObjectPlane(int object, float x, float y, float z,
                                       float tolerance) const {
  if (!IsValidObject(object)) return 1;
  const PlaneEquation& p = objects[object].plane;
  const double v = double(p.a) * x + double(p.b) * y + double(p.c) * z + p.d;
  return std::fabs(v) < tolerance ? 1 : 0;
}

// Returns 1 if the node may go to `point`, which may have been adjusted, and 0 if the move is
// refused. Even a refusal can rewrite `point`, so callers must not use it as the requested
// position afterwards.
int Model3DClass::ConstrainNodePosition(int node, int object, Vector3D* point) {
  if ((options & kOptLinksOff) || !IsValidNode(node) || !point) return 1;
  NodeData& n = nodes[node];
  if (n.type == kNodeEditable) return 1;
  if (n.type == kNodeConstrained && !(n.flags & kNodeFollowsVector)) {
    if (n.flags & kNodeInsideParent) {
      const int holder = n.link;
      auto within = [&](const Vector3D& p) {
        // Up to 2 units outside the outline still counts as within, so a node can be dragged along
        // the edge.
        return IsPointInObject(holder, p, 0) || IsPointNearObjectEdge(holder, p, 2.0f);
      };
      // A node already outside is not held.
      if (within(n.position) && !within(*point)) return 0;
    }
    if (!(n.flags & kNodeSlidesOnVector)) return 1;
    const int parent = IsValidObject(object) ? objects[object].link : -1;
    if (!IsValidObject(parent) || !IsValidNode(n.link)) return 1;
    const NodeData& base = nodes[n.link];
    const int tool = view_ ? view_->GetToolMode() : 0;
    // In this tool mode, or when the base node is itself selected for editing, the point passes
    // unchanged and the stored ratio stays as it was.
    if (tool == 102 || (nodeEditing && base.state == kSelected)) return 1;
    const Vector3D vector = objects[parent].vector;
    const double length = std::sqrt(Dot(vector, vector));
    float r = 1.0f;
    // The ratio is the distance from the base over the vector's length: a point 1500 away on a
    // vector of 3000 gives 0.5. It is kept in the node, where UpdateObjectLinks reads it, and the
    // point snaps onto the vector's line.
    if (length > 0.0) r = float(Distance3D(base.position, *point) / length);
    n.modifier = r;
    *point = base.position + vector * r;
    return 1;
  }
  // Following and locked nodes stay where they are; a following node moves only through
  // UpdateObjectLinks.
  if (n.type == kNodeConstrained || n.type == kNodeLocked) {
    *point = n.position;
    return 0;
  }
  if (n.type == kNodeBound) {
    if (IsValidNode(n.link)) *point = nodes[n.link].position;
    return 0;
  }
  return 1;
}

// Stores the constrained point, which may differ from x, y, z; if the move is refused, nothing is
// written. Geometry is not recomputed here, the object is only tagged as needing an update.
int Model3DClass::SetNodePosition(int node, int object, float x, float y, float z) {
  if (!IsValidNode(node)) return 0;
  Vector3D q(x, y, z);
  if (!ConstrainNodePosition(node, object, &q)) return 0;
  NodeData& n = nodes[node];
  // A linked node carries its partner to the same position.
  if (n.type == kNodeLinked && IsValidNode(n.link)) nodes[n.link].position = q;
  if (IsValidObject(object)) objects[object].tags |= kTagNeedsUpdate;
  n.position = q;
  modified = 1;
  return 1;
}

// Tries a transform without moving nodes: a single refused node returns 0 before a preview is
// drawn.
int Model3DClass::TryTransformObject(int object, const TransformData& t) {
  if (!IsValidObject(object)) return 1;
  const ObjectData& a = objects[object];
  const int parent = a.link;
  // A child whose parent is selected too is not tested, because its parent is part of the same
  // selection.
  if ((a.flags & kObjLinkedChild) && !(IsValidObject(parent) && objects[parent].state == kSelected)) {
    for (int n = a.firstNode; n < a.lastNode; ++n) {
      if (nodeEditing && nodes[n].state != kSelected) continue;
      const Vector3D p = nodes[n].position;
      Vector3D q = view_ ? view_->TransformPoint(t, p) : ::TransformPoint(t, p);
      if (!ConstrainNodePosition(n, object, &q)) return 0;
    }
  }
  if (view_) view_->DrawTransformPreview(object, t);
  return 1;
}
