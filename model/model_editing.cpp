// Adding, inserting, deleting, copying and reordering the records of the
// building model, keeping every index that points into a table consistent:
// object zones, node ranges, node links, object links, group keys, targets,
// the current zone, current object and cutting plane.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/geometry.h"
#include "common/undo_step_codes.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "model/selection_count.h"

int ObjectGrowthStep(int count) {
  if (count > 40000) return 4096;
  if (count > 25000) return 2048;
  if (count > 10000) return 1024;
  if (count > 1000) return 128;
  return 16;
}

int ObjectTableCapacityAfterAdding(int capacity, int count, int added) {
  for (int k = count; k < count + added; ++k)
    if (capacity - 2 < k) capacity += ObjectGrowthStep(k);
  return capacity;
}

namespace {

constexpr int kTableStep = 16;
constexpr int kEditZoneNameLength = 39;

// Shrinks a table by one step when, after a delete, it has more than 17
// spare records; a table that cannot shrink keeps its size.
template <typename T>
void ShrinkIfSpare(RecordTable<T>& table) {
  if (table.Count() < table.Capacity() - 17) table.Resize(table.Capacity() - kTableStep);
}

// Maps an object index after object `a` was removed: a itself becomes -1,
// later indices move down by one.
inline int32_t AfterRemoval(int32_t index, int a) {
  if (index == a) return -1;
  return index > a ? index - 1 : index;
}

}  // namespace

// ---------------------------------------------------------------------------
// Zones.

int Model3DClass::AddZone(std::string& name) {
  if (name.size() > kEditZoneNameLength) name.resize(kEditZoneNameLength);
  std::string copy = name;
  return AddZone(copy.data());
}

int Model3DClass::AddZone(char* name) {
  if (!zones.Exists() && !NewModel()) return -1;
  if (zones.Capacity() - 2 < zones.Count() && !zones.Grow(kTableStep)) {
    ShowErrorMessage("Cannot add new zone.", 1);
    return -1;
  }
  const int index = zones.Count();
  zones.SetCount(index + 1);
  // A reused slot still holds the zone that was last in the table: start
  // from a clean record so that no old results show in the new zone.
  zones.Zero(index, index + 1);
  ZoneData& z = zones[index];
  z.Reset(baseColour);
  if (name && std::strlen(name) > kEditZoneNameLength) name[kEditZoneNameLength] = '\0';
  if (!name || name[0] == '\0')
    std::snprintf(z.name, sizeof(z.name), "Zone %d", index);
  else
    std::strcpy(z.name, name);
  currentZone = index;
  modified = 1;
  UpdateInterface(kEventZonesChanged);
  return index;
}

int Model3DClass::DeleteZone(int zone, int notify) {
  if (zones.Count() < 2 || zone < 1 || !IsValidZone(zone)) return 0;
  for (int i = objects.Count() - 1; i >= 0; --i) {
    if (objects[i].zone == zone) DeleteObject(i);
  }
  for (int i = 0; i < objects.Count(); ++i) {
    int32_t& z = objects[i].zone;
    if (z >= zone) z = z - 1 < 0 ? 0 : z - 1;
  }
  const int count = zones.Count() - 1;
  zones.Shift(zone + 1, count + 1, -1);
  zones.Zero(count, count + 1);
  zones.SetCount(count);
  // A current (or displayed) zone after the deleted one moves down with its
  // record, so that it still names the same zone.
  auto follow = [&](int32_t& z) {
    if (z > zone) --z;
    if (z >= count) z = count - 1;
    if (z < 0) z = 0;
  };
  follow(currentZone);
  follow(displayedZone);
  ShrinkIfSpare(zones);
  if (notify) {
    UpdateInterface(kEventZonesChanged);
    ShowStatus(nullptr, "");
  }
  modified = 1;
  return 1;
}

int Model3DClass::CopyZoneRecord(int from, int to) {
  if (!IsValidZone(from) || !IsValidZone(to)) return 0;
  if (from != to) zones[to] = zones[from];
  return 1;
}

int Model3DClass::MoveZone(int from, int to) {
  if (from <= 0 || to <= 0 || zones.Count() < 2 || !IsValidZone(from) || from == to) return 0;
  const ZoneData moving = zones[from];
  int final = to;
  if (to < from) {
    zones.Shift(to, from, 1);
  } else {
    final = IsValidZone(to) ? to - 1 : zones.Count() - 1;
    zones.Shift(from + 1, final + 1, -1);
  }
  zones[final] = moving;
  auto remap = [&](int32_t& z) {
    if (z == from) {
      z = final;
    } else if (to < from) {
      if (z >= to && z < from) ++z;
    } else if (z > from && z <= final) {
      --z;
    }
  };
  for (int i = 0; i < objects.Count(); ++i) remap(objects[i].zone);
  remap(currentZone);
  remap(displayedZone);
  modified = 1;
  return 1;
}

int Model3DClass::FindZone(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < zones.Count(); ++i)
    if (std::strcmp(zones[i].name, name) == 0) return i;
  return -1;
}

int Model3DClass::FindZoneByText(char* text, int start) const {
  if (!text) return -1;
  if (start < 0 || start >= zones.Count()) start = 0;
  for (char* c = text; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  for (int i = start; i < zones.Count(); ++i) {
    char upper[sizeof(ZoneData::name)];
    std::memcpy(upper, zones[i].name, sizeof(upper));
    upper[sizeof(upper) - 1] = '\0';
    for (char* c = upper; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    if (std::strstr(upper, text)) return i;
  }
  return -1;
}

int Model3DClass::IsolateZone(int code) {
  const int count = zones.Count();
  // Hides every zone but one, deselecting what the hidden ones hold.
  auto showOnly = [&](int zone) {
    for (int i = 0; i < count; ++i) {
      if (i == zone) {
        zones[i].flags &= ~kZoneHidden;
      } else {
        zones[i].flags |= kZoneHidden;
        DeselectZoneObjects(i);
      }
    }
  };
  if (code < -3) {
    for (int i = 0; i < count; ++i) zones[i].flags &= ~kZoneHidden;
    return 1;
  }
  if (code == -3 || code == -2) {
    int shown = 0;
    for (int i = 0; i < count; ++i) shown += IsZoneShown(i);
    if (shown < 2) {
      for (int i = 0; i < count; ++i) zones[i].flags &= ~kZoneHidden;
    } else {
      showOnly(currentZone);
    }
    UpdateInterface(kEventZoneVisibility);
    return 1;
  }
  if (code >= count) code = 0;
  if (code == -1) code = count - 1;
  if (!IsValidZone(code)) return 0;
  currentZone = code;
  displayedZone = code;
  showOnly(code);
  UpdateInterface(kEventZoneVisibility);
  return 1;
}

int Model3DClass::DeselectZoneObjects(int zone) {
  int count = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    ObjectData& o = objects[i];
    if (zone >= 0 && o.zone != zone) continue;
    if (o.state == kSelected) ++count;
    o.state = kNotSelected;
  }
  if (count > 0) {
    selectedCount -= count;
    if (selectedCount < 0) selectedCount = 0;
    UpdateInterface(kEventDeselected);
  }
  return count;
}

int Model3DClass::ResetZoneCalculation(int zone) {
  if (IsValidZone(zone)) {
    zones[zone].flags &= ~(kZoneCalcDone | kZoneVolumeDone);
  } else {
    for (int i = 0; i < zones.Count(); ++i)
      if (IsZoneShown(i)) zones[i].flags &= ~(kZoneCalcDone | kZoneVolumeDone);
  }
  return 1;
}

int Model3DClass::SetSelectedZonesFlag(int flag) {
  int count = 0;
  if (flag == kZoneOff || flag == kZoneLocked || flag == kZoneHidden) {
    for (int i = 0; i < objects.Count(); ++i) {
      if (objects[i].state != kSelected) continue;
      if (IsValidZone(objects[i].zone)) zones[objects[i].zone].flags |= flag;
      ++count;
    }
    for (int z = 0; z < zones.Count(); ++z)
      if (zones[z].flags & flag) DeselectZoneObjects(z);
    modified = 1;
  } else if (flag == -kZoneOff || flag == -kZoneHidden) {
    const int32_t f = -flag;
    for (int z = 0; z < zones.Count(); ++z) zones[z].flags |= f;
    for (int i = 0; i < objects.Count(); ++i) {
      if (objects[i].state != kSelected) continue;
      if (IsValidZone(objects[i].zone)) zones[objects[i].zone].flags &= ~f;
      ++count;
    }
    for (int z = 0; z < zones.Count(); ++z)
      if (zones[z].flags & f) count += DeselectZoneObjects(z);
    modified = 1;
  }
  UpdateInterface(kEventZoneVisibility);
  return count;
}

int Model3DClass::GetSelectionZone(int firstOnMixed) const {
  int zone = -1;
  bool mixed = false;
  int first = -1;
  for (int i = 0; i < objects.Count(); ++i) {
    if (objects[i].state != kSelected) continue;
    if (first < 0) {
      first = objects[i].zone;
      zone = first;
    } else if (objects[i].zone != zone) {
      mixed = true;
    }
  }
  if (first < 0) return -1;
  if (!mixed) return zone;
  return firstOnMixed ? first : -1;
}

int Model3DClass::CopyDisplayedZone(ZoneData& out) const {
  int zone = IsValidZone(displayedZone) ? displayedZone : currentZone;
  if (!IsValidZone(zone)) return 0;
  out = zones[zone];
  return 1;
}

// ---------------------------------------------------------------------------
// Objects.

bool Model3DClass::ReserveForAdding(int objectCount, int nodeCount) {
  if (objectCount <= 0 && nodeCount <= 0) return true;
  if (!objects.Exists() || !nodes.Exists()) return false;
  const int objectCapacity =
      ObjectTableCapacityAfterAdding(objects.Capacity(), objects.Count(), std::max(0, objectCount));
  int nodeCapacity = nodes.Capacity();
  for (int c = nodes.Count(); c < nodes.Count() + std::max(0, nodeCount); ++c)
    if (nodeCapacity - 2 < c) nodeCapacity += kTableStep;
  RecordTable<ObjectData> grownObjects;
  if (objectCapacity != objects.Capacity()) {
    // Grown apart first, so that a failure leaves both tables as they were.
    grownObjects = objects;
    if (!grownObjects.Resize(objectCapacity)) return false;
  }
  if (nodeCapacity != nodes.Capacity() && !nodes.Resize(nodeCapacity)) return false;
  if (grownObjects.Exists()) objects = std::move(grownObjects);
  return true;
}

int Model3DClass::AddObject(int type, int32_t flags) {
  ChildLinksChanged();
  const int step = ObjectGrowthStep(objects.Count());
  if (!objects.Exists() && !NewModel()) return -1;
  if (objects.Capacity() - 2 < objects.Count() && !objects.Grow(step)) {
    ShowErrorMessage("Cannot add new object.", 1);
    return -1;
  }
  const int index = objects.Count();
  // A reused slot would pass on the tags (ray target, occluder, link error)
  // of the object that last held it: start from a clean record.
  objects.Zero(index, index + 1);
  ObjectData& o = objects[index];
  o.Reset();
  o.flags = flags;
  objects.SetCount(index + 1);
  const int start = index > 0 ? objects[index - 1].lastNode : 0;
  o.firstNode = o.lastNode = start;
  o.zone = currentZone;
  SetObjectType(index, type < 0 ? kLineType : type, 1);
  if (flags & kObjOwnZone) {
    char empty[1] = {'\0'};
    const int zone = AddZone(empty);
    if (zone >= 0) {
      objects[index].zone = zone;
      currentZone = zone;
    }
    SetObjectType(index, kFloor, 1);
    objects[index].flags |= kObjSurface;
  }
  if ((flags & kObjLinkedChild) && IsValidObject(currentObject) && currentObject != index) {
    objects[index].zone = objects[currentObject].zone;
    objects[index].link = currentObject;
    objects[currentObject].flags |= kObjHasChildren;
  }
  modified = 1;
  objects[index].plane.axis = -1;
  objects[index].tags |= kTagNeedsUpdate;
  currentObject = index;
  return index;
}

int Model3DClass::SetObjectType(int object, int type, int withMaterials) {
  if (!IsValidObject(object)) return 0;
  ObjectData& o = objects[object];
  if (withMaterials) {
    const int element = elements_ ? elements_->GetDefaultElement(type) : -1;
    o.material = element;
    o.alternate = element;
  }
  o.type = type;
  modified = 1;
  return 1;
}

int Model3DClass::CopyObjectRecord(int from, int to, int whole) {
  if (!IsValidObject(from) || !IsValidObject(to)) return 0;
  if (from == to) return 1;
  ChildLinksChanged();
  const int32_t first = objects[to].firstNode, last = objects[to].lastNode;
  objects[to] = objects[from];
  if (!whole) {
    objects[to].firstNode = first;
    objects[to].lastNode = last;
  }
  return 1;
}

int Model3DClass::InsertObject(int p, int type, int32_t flags, int n) {
  const int oldCount = objects.Count();
  if (p < 0 || p > oldCount || n < 0) return 0;
  const int savedCurrent = currentObject;
  if (AddObject(type, flags) < 0) return 0;
  const int f = p == oldCount ? objects[oldCount].firstNode : objects[p].firstNode;

  // Room for n more nodes, grown in the same steps as n single additions.
  int capacity = nodes.Capacity();
  for (int c = nodes.Count(); c < nodes.Count() + n; ++c)
    if (capacity - 2 < c) capacity += kTableStep;
  if (capacity != nodes.Capacity() && !nodes.Resize(capacity)) {
    ShowErrorMessage("Cannot add new node.", 1);
    objects.Zero(oldCount, oldCount + 1);  // take the new object back
    objects.SetCount(oldCount);
    currentObject = savedCurrent;
    return -1;
  }
  const int nodeCount = nodes.Count();
  for (int i = 0; i < nodeCount; ++i) {
    NodeData& node = nodes[i];
    if (node.LinksObject()) {
      if (node.link >= p) ++node.link;
    } else if (node.link >= f) {
      node.link += n;
    }
  }
  nodes.Shift(f, nodeCount, n);
  nodes.Zero(f, f + n);
  nodes.SetCount(nodeCount + n);

  objects.Shift(p, oldCount, 1);
  for (int i = 0; i <= oldCount; ++i) {
    if (i == p) continue;
    ObjectData& o = objects[i];
    if (o.link >= p) ++o.link;
    if (o.group >= p) ++o.group;
    if (o.target >= p) ++o.target;
    if (o.firstNode >= f && i > p) {
      o.firstNode += n;
      o.lastNode += n;
    }
  }
  if (cuttingPlane >= p) ++cuttingPlane;
  for (int32_t* followed : followedObjects_)
    if (*followed >= p) ++*followed;
  objects[p].firstNode = f;
  objects[p].lastNode = f + n;
  currentObject = p;
  return 1;
}

int Model3DClass::DeleteObject(int a) {
  if (!IsValidObject(a)) return 0;
  ChildLinksChanged();
  int parentAfter = -1;
  if (objects[a].flags & kObjLinkedChild) {
    const int parent = objects[a].link;
    if (IsValidObject(parent) && parent != a) {
      parentAfter = parent > a ? parent - 1 : parent;
      ObjectData& p = objects[parent];
      if ((p.flags & kObjCurved) && p.target == a) p.target = -1;
    }
  }
  if (objects[a].flags & kObjHasChildren) ReleaseChildren(a);

  int first = objects[a].firstNode;
  int last = objects[a].lastNode;
  if (first < 0 || last < first || last > nodes.Count()) first = last = 0;  // no usable range
  const int d = last - first;
  ReindexAfterObjectDelete(a, d, first, last);

  const int count = objects.Count() - 1;
  objects.SetCount(count);
  objects.Zero(count, count + 1);
  ShrinkIfSpare(objects);
  if (IsValidObject(parentAfter)) UpdateObjectGeometry(parentAfter);
  modified = 1;
  return 1;
}

void Model3DClass::ReindexAfterObjectDelete(int a, int d, int first, int last) {
  // Nodes: drop the object's range and re-point every link in one pass.
  const int nodeCount = nodes.Count();
  if (d > 0) {
    for (int i = 0; i < nodeCount; ++i) {
      if (i == first) {
        i = last - 1;  // the removed range
        continue;
      }
      NodeData& node = nodes[i];
      if (node.link < 0) {  // the common case: a free node
        if (node.type < kNodeFillet) node.type = kNodeEditable;
        continue;
      }
      if (node.LinksObject()) {
        node.link = AfterRemoval(node.link, a);
      } else if (node.link >= last) {
        node.link -= d;
      } else if (node.link >= first) {
        // Linked into the removed range: the node is free again and names
        // no node (the index would now be another object's node).
        node.type = kNodeEditable;
        node.link = -1;
      }
      if (node.link < 0 && node.type < kNodeFillet) node.type = kNodeEditable;
    }
    nodes.Shift(last, nodeCount, -d);
    nodes.Zero(nodeCount - d, nodeCount);
    nodes.SetCount(nodeCount - d);
  } else {
    for (int i = 0; i < nodeCount; ++i) {
      NodeData& node = nodes[i];
      if (!node.LinksObject()) continue;
      node.link = AfterRemoval(node.link, a);
      if (node.link < 0 && node.type < kNodeFillet) node.type = kNodeEditable;
    }
  }

  // Objects: every index that names an object follows the removal; a
  // reference to the deleted object itself is cleared.
  const int count = objects.Count();
  int newGroupKey = -1;  // the first remaining member of a's group, if a was its key
  for (int i = 0; i < count; ++i) {
    if (i == a) continue;
    ObjectData& o = objects[i];
    if (i > a) {
      o.firstNode -= d;
      o.lastNode -= d;
    }
    if (o.link < a && o.group < a && o.target < a) continue;  // names nothing at or after a
    if (o.link == a) {
      o.link = -1;
      o.flags &= ~kObjLinkedChild;
    } else if (o.link > a) {
      --o.link;
    }
    if (o.group == a) {
      if (newGroupKey < 0) newGroupKey = i > a ? i - 1 : i;
      o.group = newGroupKey;
    } else if (o.group > a) {
      --o.group;
    }
    o.target = AfterRemoval(o.target, a);
  }
  objects.Shift(a + 1, count, -1);
  cuttingPlane = AfterRemoval(cuttingPlane, a);
  currentObject = AfterRemoval(currentObject, a);
  for (int32_t* followed : followedObjects_) *followed = AfterRemoval(*followed, a);
}

void Model3DClass::FollowObjectIndex(int32_t* index) {
  if (index && std::find(followedObjects_.begin(), followedObjects_.end(), index) == followedObjects_.end())
    followedObjects_.push_back(index);
}

void Model3DClass::StopFollowingObjectIndex(int32_t* index) {
  followedObjects_.erase(std::remove(followedObjects_.begin(), followedObjects_.end(), index), followedObjects_.end());
}

void Model3DClass::RemapFollowedObjects(const std::vector<int32_t>& map) {
  for (int32_t* followed : followedObjects_)
    if (*followed >= 0) *followed = std::size_t(*followed) < map.size() ? map[std::size_t(*followed)] : -1;
}

bool Model3DClass::ReserveNode() {
  if (nodes.Capacity() - 2 < nodes.Count() && !nodes.Grow(kTableStep)) {
    ShowErrorMessage("Cannot add new node.", 1);
    return false;
  }
  return true;
}

int Model3DClass::InsertNode(int object, int k) {
  if (!IsValidObject(object)) return -1;
  {
    ObjectData& o = objects[object];
    if (o.lastNode < o.firstNode) o.lastNode = o.firstNode;
    const int count = o.lastNode - o.firstNode;
    if (k < 0) k = 0;
    if (k > count) k = count;
  }
  if (!ReserveNode()) return -1;
  ObjectData& o = objects[object];
  if (o.lastNode > o.firstNode) o.flags &= ~kObjPoint;
  const int index = o.firstNode + k;
  const int nodeCount = nodes.Count();
  if (index < nodeCount) {
    for (int i = 0; i < nodeCount; ++i) {
      NodeData& node = nodes[i];
      if (!node.LinksObject() && node.link >= index) ++node.link;
    }
    nodes.Shift(index, nodeCount, 1);
  }
  nodes.SetCount(nodeCount + 1);
  o.lastNode++;
  for (int i = object + 1; i < objects.Count(); ++i) {
    objects[i].firstNode++;
    objects[i].lastNode++;
  }
  NodeData& node = nodes[index];
  node = NodeData::Default();
  node.modifier = 1.0f;
  lastInsertedNode = index;
  if (drawNodeType > kNodeBound) {
    o.flags |= kObjCurved;
    node.type = drawNodeType;
    if (drawNodeType == kNodeFillet) node.modifier = filletRadius;
  } else if (o.flags & kObjCurved) {
    // A node put into a curve takes the kind of curve it lands in.
    if (index + 1 < o.lastNode)
      node.type = nodes[index + 1].type;
    else if (index > o.firstNode)
      node.type = nodes[index - 1].type;
  }
  // A node of an opening is held by its parent as the other nodes are.
  if ((o.flags & kObjLinkedChild) && (o.flags & (kObjHeldInside | kObjHeldInPlane)) && IsValidObject(o.link)) {
    if (o.flags & kObjHeldInside) node.flags |= kNodeInsideParent;
    if (o.flags & kObjHeldInPlane) node.flags |= kNodeOnParentPlane;
    node.link = o.link;
    node.type = kNodeConstrained;
  }
  modified = 1;
  return index;
}

int Model3DClass::AddObjectNode(int object, int k, float x, float y, float z) {
  const int node = InsertNode(object, k);
  if (node < 0) return node;
  nodes[node].position = {x, y, z};
  return node;
}

void Model3DClass::FollowSidesOfRemovedNode(int& object, int& node) {
  constexpr int32_t kCopy = kObjExtrusionParent | kObjLinkedChild;
  const int k = node - objects[object].firstNode;
  const int count = objects[object].NodeCount();
  const bool closed = (objects[object].flags & kObjClosed) != 0;
  const int first = objects[object].firstNode;
  const int before = k > 0 ? node - 1 : (closed && count > 2 ? first + count - 1 : -1);
  const int after = k + 1 < count ? node + 1 : (closed && count > 2 ? first : -1);
  if (before < 0 && after < 0) return;
  // At an end of an open outline the end edge goes with its node, and so
  // does the side standing on it (stretched to nothing it would be a sliver).
  const bool end = before < 0 || after < 0;
  const Vector3D shift = end ? Vector3D() : nodes[after].position - nodes[node].position;
  for (int c = objects.Count() - 1; c >= 0; --c) {
    if (c == object || objects[c].link != object || (objects[c].flags & kCopy) != kCopy) continue;
    // A side stands on one edge: its nodes follow two corners only (a copy
    // of the whole outline, such as a cap, just loses the node below).
    bool onBefore = false, onRemoved = false, onAfter = false, elsewhere = false;
    for (int n = objects[c].firstNode; n < objects[c].lastNode; ++n) {
      if (nodes[n].LinksObject() || nodes[n].link < 0) continue;
      const int l = nodes[n].link;
      onBefore |= l == before;
      onRemoved |= l == node;
      onAfter |= l == after;
      elsewhere |= l != before && l != node && l != after;
    }
    if (!onRemoved || elsewhere || (!end && onBefore == onAfter)) continue;
    if (!end && onBefore) {
      for (int n = objects[c].firstNode; n < objects[c].lastNode; ++n) {
        if (nodes[n].LinksObject() || nodes[n].link != node) continue;
        nodes[n].link = after;
        nodes[n].position = nodes[n].position + shift;
      }
      UpdateObjectGeometry(c);
      continue;
    }
    DeleteObject(c);
    if (c < object) --object;
    node = objects[object].firstNode + k;
    FollowSidesOfRemovedNode(object, node);  // the node indices may have moved
    return;
  }
}

int Model3DClass::DeleteObjectNode(int object, int node) {
  if (!IsValidObject(object)) return 0;
  {
    const ObjectData& o = objects[object];
    if (node < o.firstNode || node >= o.lastNode || node >= nodes.Count()) return 0;
    if (o.lastNode - o.firstNode == 1 || (o.flags & kObjPoint)) return DeleteObject(object);
  }
  // The extruded sides keep the solid closed: the side standing on the edge
  // before the removed corner stretches to the next corner, the one on the
  // edge after it goes. Sides that cannot stretch (the end of an open
  // outline) lose the nodes that followed the removed one, below.
  if (objects[object].flags & kObjExtrudeDefault) FollowSidesOfRemovedNode(object, node);
  if (objects[object].flags & kObjExtrudeDefault) {
    const int k = node - objects[object].firstNode;
    constexpr int32_t kCopy = kObjExtrusionParent | kObjLinkedChild;
    for (bool changed = true; changed;) {
      changed = false;
      for (int c = 0; c < objects.Count() && !changed; ++c) {
        if (c == object || objects[c].link != object || (objects[c].flags & kCopy) != kCopy)
          continue;
        for (int n = objects[c].firstNode; n < objects[c].lastNode; ++n) {
          if (nodes[n].LinksObject() || nodes[n].link != node) continue;
          const int before = objects.Count();
          DeleteObjectNode(c, n);
          if (objects.Count() < before && c < object) --object;
          node = objects[object].firstNode + k;
          changed = true;
          break;
        }
      }
    }
  }
  ObjectData& o = objects[object];
  if (o.lastNode - o.firstNode == 2) {
    o.flags &= ~(kObjSurface | kObjClosed);
    o.flags |= kObjPoint;
  }
  const int nodeCount = nodes.Count();
  for (int i = 0; i < nodeCount; ++i) {
    if (i == node) continue;
    NodeData& n = nodes[i];
    if (n.LinksObject()) continue;
    if (n.link == node) {
      n.type = kNodeEditable;
      n.link = -1;
    } else if (n.link > node) {
      --n.link;
    }
  }
  nodes.Shift(node + 1, nodeCount, -1);
  nodes.Zero(nodeCount - 1, nodeCount);
  nodes.SetCount(nodeCount - 1);
  o.lastNode--;
  for (int i = object + 1; i < objects.Count(); ++i) {
    objects[i].firstNode--;
    objects[i].lastNode--;
  }
  if (nodes.Capacity() - nodes.Count() > 17) nodes.Resize(nodes.Capacity() - kTableStep);
  modified = 1;
  return 1;
}

// The argument of the "Add Object(s)" step that a finished drawing records:
// the add-object tool's, whose new object already exists (the step keeps
// the object count without it), so one Undo takes the whole object with
// what finishing made (an extrusion's sides) in place of its appends.
constexpr int kFinishedDrawingArgument = 101;

int Model3DClass::FinishObject(int prompt, int undo) {
  const bool quiet = IsRemote() || prompt == 0;
  const int a = currentObject;
  if (!IsValidObject(a)) return 0;
  ObjectData* o = &objects[a];
  const int n = o->lastNode - o->firstNode;

  if ((o->flags & kObjClosed) && n < 3) {
    if ((o->flags & kObjOwnZone) && o->zone > 0)
      DeleteZone(o->zone, 1);
    else
      DeleteObject(a);
    UpdateInterface(kEventObjectChanged);
    if (!quiet && view_) view_->Redraw(1);
    return 0;
  }

  if ((o->flags & kObjPoint) || n > 1) {
    UpdateObjectGeometry(a);
    o = &objects[a];
    if ((o->flags & kObjLinkedChild) && (o->flags & kObjHeldInPlane) && childLinking == 0 &&
        IsValidObject(o->link)) {
      const int parent = o->link;
      Vector3D childTip, parentTip;
      GetObjectNormalPoint(a, childTip, 1000.0f);
      UpdateObjectGeometry(parent);
      GetObjectNormalPoint(parent, parentTip, 1000.0f);
      if (!SameSideOfObjectPlane(parent, childTip, parentTip, 1.0f))
        objects[a].flags |= kObjReversed;
    }
    if (undo >= 0) StoreUndo(kUndoAddObjects, kFinishedDrawingArgument);
    objects[a].tags &= ~kTagPending;
    if ((objects[a].flags & kObjExtrudeDefault) && std::fabs(defaultExtrusion) > 0.1f) {
      if (view_) view_->ExtrudeObject(a, 0.0f, 0.0f, defaultExtrusion);
      else ExtrudeToDefaultHeight(*this, a);
      RecountSelection(*this);  // the sides are selected with the new object
    }
    UpdateLinks(1);
    if (!quiet && view_) view_->Redraw(1);
    if (IsValidObject(a) && (objects[a].flags & kObjOwnZone) && IsValidNode(currentNode)) {
      const int zone = objects[a].zone;
      std::string name = GetZoneName(zone, 0);
      if (!quiet && messages_) {
        std::string answer = name;
        if (messages_->InputText("Rename Zone", "Enter name of just created zone:", answer))
          name = answer;
      }
      SetZoneName(zone, name);
      SetZoneFlag(zone, kZoneThermal);
      UpdateInterface(kEventZonesChanged);
    }
    UpdateInterface(kEventObjectChanged);
    return 1;
  }

  int kept = 1;
  if ((o->flags & kObjLine) && IsValidNode(currentNode)) {
    Vector3D p = nodes[currentNode].position;
    if (o->type == kLight) p.z -= 1000.0f; else p.x += 1000.0f;
    AddObjectNode(a, o->lastNode - o->firstNode, p.x, p.y, p.z);
    objects[a].tags &= ~kTagPending;
    if (undo >= 0) StoreUndo(kUndoAddObjects, kFinishedDrawingArgument);
    UpdateObjectGeometry(a);
    UpdateLinks(1);
  } else {
    DeleteObject(a);
    kept = 0;
  }
  drawNodeType = 0;
  UpdateInterface(kEventObjectChanged);
  if (!quiet && view_) view_->Redraw(1);
  return kept;
}

int Model3DClass::DeleteMaterial(int e) {
  if (!elements_) return 0;
  int r = elements_->FindNextOfType(e);
  int users = 0;
  for (int i = 0; i < objects.Count(); ++i)
    if (objects[i].material == e || objects[i].alternate == e) ++users;
  std::string question;
  if (users == 0) {
    question = " Deleting " + elements_->GetName(e) + " from model.\n\nAre you sure ?";
  } else {
    question = std::to_string(users) + " model objects currently use " + elements_->GetName(e) +
               ".  These will be assigned  " + elements_->GetName(r) +
               ",\n\nContinue anyway ?";
  }
  // A script that asks to delete an element means it.
  if (ShowMessage(question, MessageSink::kButtonsOkCancel, MessageSink::kIconQuestion, MessageSink::kResultOk) != MessageSink::kResultOk) return 0;
  if (!StoreUndo(1509, e)) return 0;
  if (!elements_->DeleteElement(e)) return 0;
  if (r > e) --r;
  for (int i = 0; i < objects.Count(); ++i) {
    ObjectData& o = objects[i];
    if (o.material == e) o.material = r; else if (o.material > e) --o.material;
    if (o.alternate == e) o.alternate = r; else if (o.alternate > e) --o.alternate;
  }
  modified = 1;
  return 1;
}

int Model3DClass::CountObjects(int32_t flagBits, int32_t tagBits, int zone) const {
  int count = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if ((flagBits > 0 && (o.flags & flagBits)) || (tagBits > 0 && (o.tags & tagBits)) ||
        (zone > 0 && o.zone == zone))
      ++count;
  }
  return count;
}

int Model3DClass::CountMaterialUsers(int element) const {
  int count = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if (IsZoneFlagSet(o.zone, kZoneOff)) continue;
    if (o.material == element || o.alternate == element) ++count;
  }
  return count;
}

int Model3DClass::FindObject(int after, int zone, int type, int32_t flagBits,
                             int32_t tagBits) const {
  for (int i = after < 0 ? 0 : after + 1; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if (IsZoneFlagSet(o.zone, kZoneOff)) continue;
    if (zone >= 0 && o.zone != zone) continue;
    if (type >= 0 && o.type != type) continue;
    if (flagBits > 0 && !(o.flags & flagBits)) continue;
    if (tagBits > 0 && !(o.tags & tagBits)) continue;
    return i;
  }
  return -1;
}

int Model3DClass::GetZoneExtents(int zone, float min[3], float max[3]) {
  if (!IsValidZone(zone)) return 0;
  Vector3D viewMin(-FLT_MAX, -FLT_MAX, -FLT_MAX), viewMax(FLT_MAX, FLT_MAX, FLT_MAX);
  if (view_) view_->GetModelExtents(viewMin, viewMax);
  min[0] = viewMax.x; min[1] = viewMax.y; min[2] = viewMax.z;
  max[0] = viewMin.x; max[1] = viewMin.y; max[2] = viewMin.z;
  for (int i = 0; i < objects.Count(); ++i) {
    if (objects[i].zone != zone || objects[i].lastNode <= objects[i].firstNode) continue;
    float omin[3], omax[3];
    GetObjectExtents(i, omin, omax, 0);
    for (int c = 0; c < 3; ++c) {
      if (omin[c] < min[c]) min[c] = omin[c];
      if (omax[c] > max[c]) max[c] = omax[c];
    }
  }
  return 1;
}

void Model3DClass::UpdateExtents() {
  Vector3D lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  bool any = false;
  auto widen = [&](const Vector3D& p) {
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    any = true;
  };
  for (int i = 0; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if (!IsZoneShown(o.zone)) continue;
    for (int n = o.firstNode; n < o.lastNode && n < nodes.Count(); ++n) widen(nodes[n].position);
  }
  if (backgroundShown && backgroundLoaded) {
    widen({backgroundPosition[0], backgroundPosition[1], 0.0f});
    widen({backgroundPosition[0] + backgroundSize[0], backgroundPosition[1] + backgroundSize[1],
           0.0f});
  }
  // An empty model leaves the view's extents as they are.
  if (any && view_) view_->SetModelExtents(lo, hi);
}

int Model3DClass::ResetOrigin(float x, float y, float z) {
  StoreUndo(5018, 0);
  ShowStatus("Reset Origin", "Please wait...");
  StepProgress(-2);
  const Vector3D p(x, y, z);
  for (int i = 0; i < nodes.Count(); ++i) nodes[i].position -= p;
  const int count = objects.Count();
  const ChildListScope children(*this);
  for (int i = 0; i < count; ++i) {
    objects[i].center -= p;
    if (i % 21 == 0) SetProgress(float(i) / float(count));
    UpdateObjectGeometry(i);
  }
  modified = 1;
  UpdateExtents();
  if (view_) view_->ViewKey(-99);
  return ShowStatus(nullptr, "");
}

void Model3DClass::CalcValueRange(int channel) {
  if (channel >= 0 && channel <= 2) valueChannel = channel;
  const int c = valueChannel >= 0 && valueChannel <= 2 ? valueChannel : 0;
  float max = 0.0f, min = 0.0f;
  bool first = true;
  for (int i = 0; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if (IsZoneFlagSet(o.zone, kZoneOff) || !(o.tags & kTagValueSet)) continue;
    const float v = o.attributes[c];
    if (first || v > max) max = v;
    if (first || v < min) min = v;
    first = false;
  }
  auto step = [](float v) { return v < 15 ? 1.0f : v < 150 ? 10.0f : v < 1500 ? 100.0f : 1000.0f; };
  const float maxStep = step(max), minStep = step(min);
  max = RoundToStep(max + maxStep / 2, maxStep);
  min = RoundToStep(min - minStep / 2, minStep);
  if (min < 0) min = 0;
  if (min + 0.000001f > max) max = min + 1;
  valueRangeMax = max;
  valueRangeMin = min;
  if (view_) view_->HideValueLegend();
}

int32_t Model3DClass::GetValueColour(float value) const {
  float fraction = 0.0f;
  if (valueRangeMin + 0.000001f < valueRangeMax)
    fraction = (value - valueRangeMin) / (valueRangeMax - valueRangeMin);
  return view_ ? view_->ValueLegendColour(fraction) : 0;
}

float DistanceToObject(Model3DClass& model, int object, float x, float y, float z) {
  const ObjectData* o = model.GetObject(object);
  if (!o) return 0.0f;
  const Vector3D p(x, y, z);
  if ((o->flags & kObjClosed) && (o->flags & kObjSurface)) {
    const PlaneEquation& pl = o->plane;
    const double len = std::sqrt(Dot(pl.Normal(), pl.Normal()));
    if (len <= 0) return 0.0f;
    return float(std::fabs(Dot(pl.Normal(), p) + pl.d) / len);
  }
  const Vector3D d = p - o->center;
  return float(std::sqrt(Dot(d, d)));
}
