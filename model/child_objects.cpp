/*
 * Inserts rectangular openings into the selected surfaces, or one free-standing rectangle when
 * nothing is selected or the current object is no surface. CreateChildObject checks its input
 * before the undo step is stored, so a refused call leaves no step behind. AddOpening then handles
 * one parent at a time, moving the selection from the parent to its new child. At the end the
 * selected count, current object and links are brought into line with the result.
 */
#include "model/child_objects.h"

#include <cmath>

#include "common/geometry.h"
#include "model/object_links.h"

namespace {

constexpr int32_t kChildFlags = kObjSurface | kObjClosed | kObjHeldInPlane | kObjHeldInside | kObjLinkedChild;

bool IsChildType(int type) { return type == kVoid || type == kWindow || type == kPanel || type == kDoor; }

// The insertion's undo step, named after the kind ("Insert Window"...). It
// keeps the whole model: the parents gain their children flag and state tag
// and the selection moves, all of which undo must give back.
int InsertStep(int type) {
  switch (type) {
    case kVoid: return 6021;
    case kPanel: return 6022;
    case kDoor: return 6023;
    default: return 6020;
  }
}

bool IsSurface(const Model3DClass& m, int object) {
  return m.IsValidObject(object) && (m.objects[object].flags & kObjSurface) != 0;
}

// The opening in surface `parent`: centred on q in the vertical plane facing
// +x, turned to the surface's orientation about q.
int AddOpening(Model3DClass& m, int type, const ChildObjectSettings& s, int parent, Vector3D q) {
  const float a = m.GetObjectOrientation(parent, 0), b = m.GetObjectOrientation(parent, 1);
  float lowest[3], highest[3];
  m.GetObjectExtents(parent, lowest, highest, 0);
  m.SetObjectState(parent, kTagWasSelected);
  m.SetObjectSelection(parent, kNotSelected);
  RotationClass turn(a, b);

  m.currentObject = parent;
  const int child = m.AddObject(type, kChildFlags);
  if (child < 0) return child;
  // The opening is centred on q unless a door or a window sill sets its bottom: with q.z 1500 and
  // height 1000 it starts at 1000, but a window sill of 900 over a lowest point of 0 starts it at
  // 900. The height stays 1000 in each case.
  float bottom = q.z - s.height / 2.0f;
  if (type == kDoor) bottom = lowest[2] + 10.0f;
  else if (type == kWindow && s.sill > 0.0f) bottom = lowest[2] + s.sill;
  const float w = s.width / 2.0f;
  // The width runs along y and the height along z; going round in this order is what makes the
  // normal point along +x before the turn.
  const Vector3D corners[4] = {{q.x, q.y + w, bottom}, {q.x, q.y + w, bottom + s.height},
                               {q.x, q.y - w, bottom + s.height}, {q.x, q.y - w, bottom}};
  for (const Vector3D& c : corners) {
    const Vector3D at = turn.RotatePoint(c, q);
    m.AddObjectNode(child, m.GetObjectNodeCount(child), at.x, at.y, at.z);
  }
  NodeData& first = m.nodes[m.objects[child].firstNode];
  first.flags |= kNodeOnParentPlane | kNodeInsideParent;
  first.type = kNodeConstrained;
  first.link = parent;
  m.objects[child].link = parent;
  m.SetObjectSelection(child, kSelected);
  m.SetObjectType(child, type, 1);
  m.UpdateObjectGeometry(child);
  m.LinkObjects(parent, child, kLinkInPlane | kLinkInside);
  m.UpdateObjectGeometry(parent);
  return child;
}

}  // namespace

int CreateChildObject(Model3DClass& m, int type, const ChildObjectSettings& s) {
  if (!IsChildType(type)) {
    m.ShowMessage("Only voids, windows, panels and doors can be inserted as child objects.",
                  MessageSink::kButtonsOk, MessageSink::kIconWarning);
    return 0;
  }
  m.drawType = type;
  const float values[7] = {s.height, s.width, s.sill, s.spare, s.x, s.y, s.z};
  // The spare value is checked like the rest. The limit is 1e8 either way, and infinities and NaN
  // are refused.
  for (float v : values) {
    if (!std::isfinite(v) || std::fabs(v) > 1.0e8f) {
      m.ShowMessage("The child object's sizes and position must be numbers of a sensible size.",
                    MessageSink::kButtonsOk, MessageSink::kIconWarning);
      return 0;
    }
  }
  // An opening needs both a height and a width: one of them about zero
  // would make a degenerate object.
  if (!(s.height > 0.001f) || !(s.width > 0.001f)) {
    m.ShowMessage("The child object needs a height and a width above zero.", MessageSink::kButtonsOk,
                  MessageSink::kIconWarning);
    return 0;
  }

  int last = -1;
  int result = 1;
  if (m.selectedCount > 0 && IsSurface(m, m.currentObject)) {
    m.StoreUndo(InsertStep(type), -1);
    // Fixed before the loop: the new children are selected surfaces themselves, and a loop that
    // ran on to the growing count would give them openings too.
    const int count = m.objects.Count();
    // Counted up front because AddOpening deselects each parent as it goes. A single selected
    // object takes the given point; with two or more, each surface uses its own centre. Selected
    // objects that are not surfaces count towards this number as well.
    int selected = 0;
    for (int i = 0; i < count; ++i) selected += m.objects[i].state == kSelected;
    for (int i = 0; i < count; ++i) {
      if (m.objects[i].state != kSelected || !IsSurface(m, i)) {
        m.SetObjectSelection(i, kNotSelected);
        continue;
      }
      const Vector3D q = selected > 1 ? m.GetObjectCentre(i) : Vector3D(s.x, s.y, s.z);
      const int child = AddOpening(m, type, s, i, q);
      if (child < 0) {
        result = 0;
        break;
      }
      last = child;
    }
  } else {
    m.StoreUndo(InsertStep(type), -1);
    const int o = m.AddObject(type, kObjSurface | kObjClosed);
    if (o < 0) {
      result = 0;
    } else {
      // The given point is the lower corner here: from 0, 0, 0 a width of 1200 and a height of 900
      // reach 1200, 0, 900, in a plane of constant y.
      const Vector3D corners[4] = {
          {s.x, s.y, s.z}, {s.x + s.width, s.y, s.z}, {s.x + s.width, s.y, s.z + s.height}, {s.x, s.y, s.z + s.height}};
      for (const Vector3D& c : corners) m.AddObjectNode(o, m.GetObjectNodeCount(o), c.x, c.y, c.z);
      for (int i = 0; i < m.objects.Count(); ++i)
        if (i != o && m.objects[i].state == kSelected) m.SetObjectSelection(i, kNotSelected);
      m.SetObjectSelection(o, kSelected);
      m.SetObjectType(o, type, 1);
      m.UpdateObjectGeometry(o);
      last = o;
    }
  }
  int selectedNow = 0;
  for (int i = 0; i < m.objects.Count(); ++i) selectedNow += m.objects[i].state == kSelected;
  m.selectedCount = selectedNow;
  if (last >= 0) {
    m.currentObject = last;
    m.UpdateInterface(kEventObjectChanged);
    m.InvalidateObjectZone(last);
  }
  m.UpdateLinks(1);
  return last >= 0 ? result : 0;
}
