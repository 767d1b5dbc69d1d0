/*
 * Marks a model's objects and nodes as selected and edits the selected ones together. Picks leave
 * being-selected or being-deselected marks; SetNodeMode settles those on nodes, while the gather,
 * apply and count passes heed only kSelected, so pending marks must be settled before them. A
 * gather pass takes its values from the first selected object or node and collects in masks where
 * later ones differ. An apply pass reads the same masks as the fields to write, so a gathered set
 * passed on unchanged puts the first one's values over the differing fields.
 */
#include "model/selection.h"
#include "model/selection_count.h"

#include <algorithm>
#include <cmath>

#include "model/model3d.h"

// Stores the state as given, settled or pending, and leaves selectedNodeCount alone. The result is
// the state itself, or -1 for an invalid node.
int Model3DClass::SetNodeSelection(int node, int state) {
  if (!IsValidNode(node)) return -1;
  nodes[node].state = uint8_t(state);
  return state;
}

int Model3DClass::SetNodeType(int node, int type) {
  if (!IsValidNode(node)) return 0;
  nodes[node].type = int8_t(type);  // the type field holds a signed byte
  modified = 1;
  return 1;
}

int Model3DClass::GetObjectPlaneAxis(int object) const {
  const ObjectData* o = GetObject(object);
  return o ? o->plane.axis : -1;
}

// Settles the pending marks left by picks, but only on nodes of selected objects; nodes elsewhere
// keep theirs. Runs the same whether the mode goes on or off.
int Model3DClass::SetNodeMode(int on, int repaint) {
  int count = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if (o.state != kSelected) continue;
    for (int n = o.firstNode; n < o.lastNode && n < nodes.Count(); ++n) {
      NodeData& node = nodes[n];
      if (node.state == kBeingSelected) node.state = kSelected;
      else if (node.state == kBeingDeselected) node.state = kNotSelected;
      // Counted after the settling above, so a node just picked is included and one just dropped
      // is not.
      if (node.state == kSelected) ++count;
      if (repaint && view_) view_->DrawNodeHandle(n, on);
    }
  }
  selectedNodeCount = count;
  nodeEditing = on ? 1 : 0;
  return 1;
}

// An object on its way out takes its selected nodes with it: they become being-deselected, not
// unselected, so the next settling pass still finds them. Selecting an object leaves its nodes as
// they are.
int Model3DClass::SetObjectSelection(int object, int state) {
  if (!IsValidObject(object)) return -1;
  ObjectData& o = objects[object];
  if (state == kNotSelected || state == kBeingDeselected) {
    for (int n = o.firstNode; n < o.lastNode && n < nodes.Count(); ++n)
      if (nodes[n].state == kSelected) nodes[n].state = kBeingDeselected;
  }
  o.state = uint8_t(state);
  return state;
}

// Code 0 replaces the selection, 17 takes a selected object out, and other codes add to it. With
// object 1 selected, a code 0 pick of object 3 tags 1 and marks it being-deselected, then marks 3
// being-selected.
int Model3DClass::SelectObject(int object, int code) {
  if (code == 0) {
    for (int i = 0; i < objects.Count(); ++i) {
      if (i == object) continue;
      if (objects[i].state == kSelected) {
        // The tag records that the object was selected when this pick began; the other branch
        // clears it, so tags of earlier picks do not linger.
        objects[i].tags |= kTagWasSelected;
        SetObjectSelection(i, kBeingDeselected);
      } else {
        objects[i].tags &= ~kTagWasSelected;
        // An object that was not settled as selected drops straight to unselected, which also
        // cancels a pending selection.
        objects[i].state = kNotSelected;
      }
    }
  }
  // Tested after the clearing above, so a code 0 pick with an invalid index or in a zone that is
  // not editable still clears the rest.
  if (!IsValidObject(object) || !IsZoneEditable(objects[object].zone)) return 1;
  // Alt-click takes a single member of a group.
  const int key = objects[object].group;
  // A group key is itself an object index; a key that is no valid index means the object stands
  // alone.
  const bool wholeGroup = IsValidObject(key) && !(view_ && view_->IsAltHeld());
  int state = -1;
  if (objects[object].state == kSelected) {
    if (code == 17) state = kBeingDeselected;
  } else if (code != 17) {
    state = kBeingSelected;
  }
  // Still -1 when there is nothing to change: a selected object picked without 17, or an
  // unselected one picked with it.
  if (state < 0) return 1;
  SetObjectSelection(object, state);
  if (wholeGroup) {
    for (int i = 0; i < objects.Count(); ++i)
      if (i != object && objects[i].group == key) SetObjectSelection(i, state);
  }
  return 1;
}

// Returns 0 without touching anything when the key names no group or Alt is held, and 1 once the
// members are marked.
int Model3DClass::SetGroupSelection(int key, int state) {
  if (!IsValidObject(key) || (view_ && view_->IsAltHeld())) return 0;
  for (int i = 0; i < objects.Count(); ++i)
    if (objects[i].group == key) SetObjectSelection(i, state);
  return 1;
}

int Model3DClass::PickNode(int node, int code) {
  if (code == 0) {
    // The picked node is swept along too. If it was selected it becomes being-deselected here, so
    // the test below no longer sees kSelected and marks it being-selected: it stays in the
    // selection.
    for (int i = 0; i < nodes.Count(); ++i)
      nodes[i].state = nodes[i].state == kSelected ? kBeingDeselected : kNotSelected;
  }
  if (!IsValidNode(node) || (nodes[node].flags & kNodeNotSelectable)) return 1;
  NodeData& n = nodes[node];
  if (n.state == kSelected) {
    if (code == 17) n.state = kBeingDeselected;
  } else if (code != 17) {
    n.state = kBeingSelected;
  }
  return 1;
}

// Carries the state of one node over to the nodes of selected objects that lie on the same spot of
// the screen, whatever their depth. The node's own state must be set first, since it decides
// between selecting and deselecting.
int Model3DClass::SelectCoincidentNodes(int node) {
  if (!IsValidNode(node)) return 0;
  // Without a view the model's x and y stand in for the screen, so the one-unit limit below is
  // then in model units.
  auto project = [this](const Vector3D& p) { return view_ ? view_->ModelToScreen(p) : Point2D{p.x, p.y}; };
  const Point2D s = project(nodes[node].position);
  const bool picked = nodes[node].state == kSelected || nodes[node].state == kBeingSelected;
  for (int i = 0; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if (o.state != kSelected) continue;
    for (int m = o.firstNode; m < o.lastNode && m < nodes.Count(); ++m) {
      if (m == node) continue;
      const Point2D t = project(nodes[m].position);
      // Both axes must differ by less than one: with s.x at 10.0, a node at 10.75 matches and one
      // at 11.0 does not.
      if (std::fabs(t.x - s.x) >= 1.0f || std::fabs(t.y - s.y) >= 1.0f) continue;
      if (picked) {
        // A node already settled as selected is not put back to pending.
        if (nodes[m].state != kSelected) nodes[m].state = kBeingSelected;
      } else if (nodes[m].state == kSelected) {
        nodes[m].state = kBeingDeselected;
      }
    }
  }
  return 1;
}

namespace {

// What an object's first four values measure: a surface's areas, a point's
// size, or a line's length (its "exposed" value is that length in
// millimetres, no area).
int GeometryKind(const ObjectData& o) {
  // The point flag is weighed first, so an object with both flags counts as a point; 0 is what
  // remains, lines included.
  return (o.flags & kObjPoint) ? 1 : (o.flags & kObjSurface) ? 2 : 0;
}

}  // namespace

// With start at 0 or above the search begins there, and if that very object is selected it alone
// is gathered. Otherwise the selected objects from there on are merged. Returns how many were
// taken; at 0 the set is reset and holds no values.
int Model3DClass::GatherObjectProperties(SelectionPropertySet& set, int start) {
  set.fieldMask = set.flagMask = set.tagMask = 0;
  ObjectData& s = set.object;
  s.Reset();
  int count = 0;
  for (int i = start < 0 ? 0 : start; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if (o.state != kSelected) continue;
    const int nodeCount = o.lastNode - o.firstNode;
    if (count++ == 0) {
      s.type = o.type;
      s.zone = o.zone;
      s.material = o.material;
      s.alternate = o.alternate;
      s.group = o.group;
      s.link = o.link;
      s.startTime = o.startTime;
      s.schedule = o.schedule;
      s.stopTime = o.stopTime;
      s.vector = o.vector;
      s.center = o.center;
      s.normal = o.normal;
      s.plane = o.plane;
      s.flags = o.flags;
      s.tags = o.tags;
      // The node range is reused in the set: firstNode holds the index of the first object and
      // lastNode the number of nodes, summed over the selection below.
      s.firstNode = i;
      s.lastNode = nodeCount;
      s.Value(0) = o.area - o.panelArea;
      for (int v = 1; v < 8; ++v) s.Value(v) = o.Value(v);
      if (i == start) return 1;
      continue;
    }
    if (o.type != s.type) set.fieldMask |= kFieldType;
    if (o.zone != s.zone) set.fieldMask |= kFieldZone;
    if (o.material != s.material) set.fieldMask |= kFieldMaterial;
    if (o.alternate != s.alternate) set.fieldMask |= kFieldAlternate;
    if (o.schedule != s.schedule) set.fieldMask |= kFieldSchedule;
    if (o.group != s.group) set.fieldMask |= kFieldGroup;
    if (o.link != s.link) set.fieldMask |= kFieldLink;
    // Differences are measured from the first object, not between neighbours: x values of 1.00,
    // 1.08 and 0.92 count as equal although the last two are 0.16 apart.
    if (std::fabs(o.vector.x - s.vector.x) > 0.1f) set.fieldMask |= kFieldVectorX;
    if (std::fabs(o.vector.y - s.vector.y) > 0.1f) set.fieldMask |= kFieldVectorY;
    if (std::fabs(o.vector.z - s.vector.z) > 0.1f) set.fieldMask |= kFieldVectorZ;
    if (std::fabs(o.Value(7) - s.Value(7)) > 0.01f) set.fieldMask |= kFieldLastAttribute;
    // Once 255, the value stays: a later object either differs and sets it again or holds 255
    // itself.
    if (o.startTime != s.startTime) s.startTime = 255;
    if (o.stopTime != s.stopTime) s.stopTime = 255;
    // The geometry sums add only objects measured as the first one is: the
    // lines of a selection led by a surface add no area, and its surfaces
    // no length to a selection led by a line.
    if (GeometryKind(o) == GeometryKind(s)) {
      s.Value(0) += o.area - o.panelArea;
      for (int v = 1; v < 4; ++v) s.Value(v) += o.Value(v);
    }
    for (int v = 4; v < 7; ++v) s.Value(v) += o.Value(v);
    s.lastNode += nodeCount;
    // The exclusive or leaves the bits in which this object differs from the first: flags 5
    // against 4 add bit 1. It needs s.flags to stay the first object's, as does GeometryKind
    // above.
    set.flagMask |= (o.flags ^ s.flags) & 0xFFFF;
    set.tagMask |= (o.tags ^ s.tags) & 0xFFFF;
  }
  return count;
}

int Model3DClass::ApplyObjectProperties(SelectionPropertySet& set) {
  StoreUndo(511, 0);
  const ObjectData& s = set.object;
  const int32_t field = set.fieldMask;
  const int32_t flagBits = set.flagMask & 0xFFFF;
  const int32_t tagBits = set.tagMask & 0xFFFF;
  int count = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    ObjectData& o = objects[i];
    if (o.state != kSelected) continue;
    // Must come before the zone is overwritten, since it compares the old one; an object already
    // in the target zone keeps its flag.
    if ((field & kFieldZone) && o.zone != s.zone) o.flags &= ~kObjOwnZone;
    if (field & kFieldType) o.type = s.type;
    if (field & kFieldZone) o.zone = s.zone;
    if (field & kFieldMaterial) o.material = s.material;
    if (field & kFieldAlternate) o.alternate = s.alternate;
    if (field & kFieldSchedule) o.schedule = s.schedule;
    if (field & kFieldGroup) o.group = s.group;
    if (field & kFieldLink) {
      o.link = s.link;
      ChildLinksChanged();
    }
    // GatherObjectProperties never sets these three bits, so these attributes change only when the
    // caller asks for it.
    if (field & kFieldAttribute0) o.attributes[0] = s.attributes[0];
    if (field & kFieldAttribute1) o.attributes[1] = s.attributes[1];
    if (field & kFieldAttribute2) o.attributes[2] = s.attributes[2];
    if (field & kFieldLastAttribute) o.attributes[3] = s.attributes[3];
    // 255 marks a time that differs between the objects: left as it is.
    if (int8_t(s.startTime) >= 0) o.startTime = s.startTime;
    if (int8_t(s.stopTime) >= 0) o.stopTime = s.stopTime;
    const bool wasSurface = (o.flags & kObjSurface) != 0;
    // Masked bits come from the set, the others stay: flags 1100 with mask 0110 and set flags 0010
    // give 1010 in binary.
    o.flags = (o.flags & ~flagBits) | (s.flags & flagBits);
    // A chain keeps its length (mm) where a surface keeps its exposed area:
    // a new surface has none until the thermal calculation measures it.
    if (!wasSurface && (o.flags & kObjSurface)) o.exposed = 0.0f;
    o.tags = (o.tags & ~tagBits) | (s.tags & tagBits);
    o.tags |= kTagNeedsUpdate;
    modified = 1;
    ++count;
  }
  // Without a vector component to write, no node moves and nothing is extruded.
  if (!(field & (kFieldVectorX | kFieldVectorY | kFieldVectorZ))) {
    UpdateLinks(1);
    return count;
  }
  StoreUndo(515, 0);
  const int objectCount = objects.Count();  // extrusions add objects after these
  for (int i = 0; i < objectCount; ++i) {
    if (objects[i].state != kSelected) continue;
    Vector3D& v = objects[i].vector;
    if (field & kFieldVectorX) v.x = s.vector.x;
    if (field & kFieldVectorY) v.y = s.vector.y;
    if (field & kFieldVectorZ) v.z = s.vector.z;
    const ObjectData& o = objects[i];
    if ((o.flags & kObjLine) && o.lastNode - o.firstNode > 1) {
      // The first node stays and the second moves to the end of the vector, whose unmasked
      // components are still the object's own.
      nodes[o.firstNode + 1].position = nodes[o.firstNode].position + o.vector;
    } else if (!(o.flags & kObjPoint)) {
      // Vector and flags are copied because extruding adds objects, after which the reference o
      // may no longer be valid, and because the second extrusion must be decided on the flags from
      // before the first.
      const Vector3D e = o.vector;
      const int32_t f = o.flags;
      // Compared in the vector's own precision: a typed 0.1 is stored as a
      // float a hair above 0.1 and must not extrude.
      if (float(std::sqrt(Dot(e, e))) > 0.1f && view_) {
        view_->ExtrudeObject(i, e.x, e.y, e.z);
        const int32_t all = kObjExtrusionParent | kObjExtrudeDefault | kObjHasChildren;
        if ((f & all) == all) view_->ExtrudeObject(i, e.x, e.y, e.z);
      }
    }
  }
  RecountSelection(*this);  // the new sides are selected with their bases
  UpdateLinks(1);
  return count;
}

// Looks at selected nodes of selected objects only. When it returns 0 the node values in the set
// are left as they were, so the caller must check the count before using them.
int Model3DClass::GatherNodeProperties(SelectionPropertySet& set) {
  set.fieldMask = 0;
  set.flagMask = 0;
  int count = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if (o.state != kSelected) continue;
    for (int n = o.firstNode; n < o.lastNode && n < nodes.Count(); ++n) {
      const NodeData& node = nodes[n];
      if (node.state != kSelected) continue;
      if (count++ == 0) {
        set.nodeType = node.type;
        set.nodeModifier = node.modifier;
        set.nodePosition = node.position;
        set.nodeFlags = node.flags & kSharedNodeFlags;
      }
      if (node.type != set.nodeType) set.fieldMask |= kFieldNodeType;
      if (std::fabs(node.position.x - set.nodePosition.x) > 0.1f) set.fieldMask |= kFieldNodeX;
      if (std::fabs(node.position.y - set.nodePosition.y) > 0.1f) set.fieldMask |= kFieldNodeY;
      if (std::fabs(node.position.z - set.nodePosition.z) > 0.1f) set.fieldMask |= kFieldNodeZ;
      if (node.modifier != set.nodeModifier) set.fieldMask |= kFieldNodeModifier;
      set.flagMask |= (node.flags ^ set.nodeFlags) & kSharedNodeFlags;
    }
  }
  return count;
}

// Returns 1 when a type change involves a type above kNodeBound or when an object's curved flag
// flips, otherwise 0.
int Model3DClass::ApplyNodeProperties(SelectionPropertySet& set) {
  int result = 0;
  const int32_t field = set.fieldMask;
  const int32_t flagBits = set.flagMask & kSharedNodeFlags;
  for (int i = 0; i < objects.Count(); ++i) {
    if (objects[i].state != kSelected) continue;
    for (int n = objects[i].firstNode; n < objects[i].lastNode && n < nodes.Count(); ++n) {
      if (nodes[n].state != kSelected) continue;
      NodeData& node = nodes[n];
      if (field & kFieldNodeType) {
        if (node.type != set.nodeType && (node.type > kNodeBound || set.nodeType > kNodeBound))
          result = 1;
        node.type = set.nodeType;
      }
      // Starts from the present position so that axes outside the mask keep their own value for
      // each node.
      Vector3D p = node.position;
      const bool moved = field & (kFieldNodeX | kFieldNodeY | kFieldNodeZ);
      if (field & kFieldNodeX) p.x = set.nodePosition.x;
      if (field & kFieldNodeY) p.y = set.nodePosition.y;
      if (field & kFieldNodeZ) p.z = set.nodePosition.z;
      if (field & kFieldNodeModifier) node.modifier = set.nodeModifier;
      node.flags = (node.flags & ~flagBits) | (set.nodeFlags & flagBits);
      if (moved) SetNodePosition(n, i, p.x, p.y, p.z);
      modified = 1;
    }
    ObjectData& o = objects[i];
    bool curved = false;
    // Goes over all the object's nodes, not just the selected ones: one unselected node above
    // kNodeBound is enough to keep the object curved.
    for (int n = o.firstNode; n < o.lastNode && n < nodes.Count(); ++n)
      curved = curved || nodes[n].type > kNodeBound;
    if (curved != ((o.flags & kObjCurved) != 0)) {
      if (curved) o.flags |= kObjCurved; else o.flags &= ~kObjCurved;
      result = 1;
    }
  }
  UpdateLinks(1);
  return result;
}

// same[0] speaks for the azimuth and same[1] for the altitude; each stays 1 while all selected
// objects agree with the first within 1e-4. With nothing selected it returns 0, both are 0, and
// the angles are not written.
int Model3DClass::GatherSelectionOrientation(int same[2], float& azimuth, float& altitude) {
  same[0] = same[1] = 0;
  bool first = true;
  for (int i = 0; i < objects.Count(); ++i) {
    if (objects[i].state != kSelected) continue;
    const float az = GetObjectOrientation(i, 3);
    const float alt = GetObjectOrientation(i, 1);
    if (first) {
      azimuth = az;
      altitude = alt;
      same[0] = same[1] = 1;
      first = false;
      continue;
    }
    if (std::fabs(az - azimuth) > 1e-4f) same[0] = 0;
    if (std::fabs(alt - altitude) > 1e-4f) same[1] = 0;
  }
  return first ? 0 : 1;
}

// Rebuilds both counts from the states. Pending marks do not count, nor do selected nodes of
// objects that are not selected themselves.
void RecountSelection(Model3DClass& m) {
  int objectCount = 0, nodeCount = 0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    const ObjectData& o = m.objects[i];
    if (o.state != kSelected) continue;
    ++objectCount;
    // The lower bound keeps a negative firstNode from indexing before the list.
    for (int n = std::max(o.firstNode, 0); n < o.lastNode && n < m.nodes.Count(); ++n)
      if (m.nodes[n].state == kSelected) ++nodeCount;
  }
  m.selectedCount = objectCount;
  m.selectedNodeCount = nodeCount;
}
