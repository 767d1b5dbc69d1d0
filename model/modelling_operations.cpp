/*
 * Builds and edits whole objects in the model: offset copies, blends of two objects, node
 * thinning, trimming the node table and moving an object tree to another zone. The routines work
 * on the tables through Model3DClass and often set selection bytes directly, so RecountSelected
 * has to follow before the count is used again. Where a routine adds or deletes nodes,
 * UpdateObjectGeometry comes after the last node change.
 */
#include "model/modelling_operations.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "model/model_interface.h"
#include "model/object_copies.h"

namespace {

// A model without a view never reports Esc, so its long loops run to the end.
bool EscapePressed(Model3DClass& m) { return m.View() && m.View()->CheckForEscape(); }

// A new object like `from`: its type and flags, but never a new zone and
// never a link to whatever object happens to be current.
int AddObjectLike(Model3DClass& m, int from) {
  const ObjectData& o = m.objects[from];
  return m.AddObject(o.type, o.flags & ~(kObjOwnZone | kObjLinkedChild));
}

// The selection count after selection bytes were set directly.
void RecountSelected(Model3DClass& m) {
  // Only kSelected counts; the pending states 2 and 255 do not.
  int n = 0;
  for (int i = 0; i < m.objects.Count(); ++i) n += m.objects[i].state == kSelected;
  m.selectedCount = n;
}

// The offset copy of one object, selected; -1 when it cannot be created. The
// selection count is left as it was: over the whole selection each copy takes
// its source's place, so the count the progress bar divides by stays.
int OffsetOne(Model3DClass& m, int object, float distance, int viewKind);

}  // namespace

// An index that names no object means the whole selection. That path returns 1 even when Esc or a
// failed copy ends it early, while a single object that cannot be copied gives -1.
int OffsetObject(Model3DClass& m, int object, float distance, int viewKind) {
  if (!m.IsValidObject(object)) {
    m.StoreUndo(kUndoOffset, 0);
    m.ShowStatus("Offseting Objects", "Please wait...");
    m.StepProgress(-2);
    // The start index is fixed before the first copy is made, so copies appended beyond it are not
    // offset in their turn.
    for (int i = m.objects.Count() - 1; i >= 0; --i) {
      m.objects[i].tags &= ~kTagWasSelected;
      if (m.objects[i].state != kSelected) continue;
      m.StepProgress(1);
      if (OffsetOne(m, i, distance, viewKind) < 0) break;
      // The tag marks a source whose copy was made, and the copy now holds the selection in its
      // place.
      m.objects[i].tags |= kTagWasSelected;
      m.SetObjectSelection(i, kNotSelected);
      if (EscapePressed(m)) break;
    }
    m.StepProgress(0);
    m.ShowStatus(nullptr, "");
    RecountSelected(m);
    m.UpdateLinks(1);
    return 1;
  }
  if (OffsetOne(m, object, distance, viewKind) < 0) return -1;
  RecountSelected(m);
  return 1;
}

namespace {

int OffsetOne(Model3DClass& m, int object, float distance, int viewKind) {
  const int copy = AddObjectLike(m, object);
  if (copy < 1) return -1;
  Vector3D reference;
  // The reference point tells CalcOffsetNode which way the object faces. Without a normal point,
  // the centre is moved 1000 along y for view kind 2, x for kind 1, otherwise z.
  if (!m.GetObjectNormalPoint(object, reference, 1000.0f)) {
    reference = m.objects[object].center;
    if (viewKind == 2) reference.y += 1000.0f;
    else if (viewKind == 1) reference.x += 1000.0f;
    else reference.z += 1000.0f;
  }
  const int first = m.objects[object].firstNode, count = m.objects[object].NodeCount();
  for (int k = 0; k < count; ++k) {
    Vector3D p;
    // A node without an offset position is skipped. The next one is added at the copy's current
    // node count, not at k, so no gap arises.
    if (!CalcOffsetNode(m, object, first + k, distance, reference.x, reference.y, reference.z, p)) continue;
    const int32_t flags = m.objects[copy].flags;
    const int32_t keptType = m.drawNodeType;
    m.drawNodeType = kNodeEditable;
    m.AddObjectNode(copy, m.GetObjectNodeCount(copy), p.x, p.y, p.z);
    m.drawNodeType = keptType;
    m.objects[copy].flags = flags;
  }
  m.UpdateObjectGeometry(copy);
  m.objects[copy].state = kSelected;
  return 1;
}

}  // namespace

// At t = 0 the new object has the shape of a, at t = 1 that of b. Type and record come from a, and
// only the new object ends selected.
int InterpolateObjects(Model3DClass& m, int a, int b, float t) {
  if (!m.IsValidObject(a) || !m.IsValidObject(b)) return 0;
  const int countA = m.objects[a].NodeCount(), countB = m.objects[b].NodeCount();
  const int n = std::max(countA, countB);
  m.StoreUndo(kUndoInterpolate, 0);  // before anything changes, the deselection too
  m.objects[a].state = kNotSelected;
  m.objects[b].state = kNotSelected;
  const int c = AddObjectLike(m, a);
  if (c < 0) {
    m.ShowStatus(nullptr, "");
    return 0;
  }
  m.CopyObjectRecord(a, c, 0);
  // CopyObjectRecord brought back the flags AddObjectLike had left out, and the new object has no
  // children of its own.
  m.objects[c].flags &= ~(kObjOwnZone | kObjLinkedChild | kObjHasChildren | kObjExtrusionParent);
  m.objects[c].link = -1;
  m.objects[c].state = kNotSelected;
  const int32_t flags = m.objects[c].flags;
  const int32_t keptType = m.drawNodeType;
  m.drawNodeType = kNodeEditable;
  for (int k = 0; k < n && countA > 0 && countB > 0; ++k) {
    // Spreads the shorter node list over the longer: with 4 nodes against 8, k = 0..7 reads nodes
    // 0,0,1,1,2,2,3,3. Since k stays below n, the index never passes the last node.
    const int na = m.objects[a].firstNode + int(int64_t(countA) * k / n);
    const int nb = m.objects[b].firstNode + int(int64_t(countB) * k / n);
    // Taken by value and with firstNode read afresh on each pass, because AddObjectNode changes
    // the node table.
    const Vector3D pa = m.nodes[na].position, pb = m.nodes[nb].position;
    const float va = m.nodes[na].modifier, vb = m.nodes[nb].modifier;
    const Vector3D p = pa + (pb - pa) * t;
    const int node = m.AddObjectNode(c, k, p.x, p.y, p.z);
    if (node < 0) break;
    m.nodes[node].modifier = va + t * (vb - va);
  }
  m.drawNodeType = keptType;
  m.objects[c].flags = flags;
  m.objects[c].state = kSelected;
  RecountSelected(m);
  m.UpdateObjectGeometry(c);
  m.ShowStatus(nullptr, "");
  return 1;
}

// Below mode 1 nodes are thinned by count, otherwise by how nearly straight the line runs through
// them. Returns 0 when Esc stopped it; nodes deleted by then stay deleted.
int SimplifyObjects(Model3DClass& m, int mode, float value) {
  int n = std::isfinite(value) && std::fabs(value) < 1e9f ? int(value) : 0;
  // A fraction gives the interval of deletion: 0.25 gives n = 4, so every fourth node goes.
  if (mode < 1 && value > 1e-6f && value < 1.0f) n = int(1.0f / value + 0.5f);
  // With n = 1 every node would be a multiple, and a fraction would delete them all.
  if (n < 2) n = 2;
  m.StepProgress(-2);
  int counted = 0;
  if (m.nodeEditing) {
    m.ShowStatus("Counting Selected Nodes", "");
    for (int i = 0; i < m.objects.Count(); ++i) {
      const ObjectData& o = m.objects[i];
      if (o.state != kSelected) continue;
      for (int k = o.firstNode; k < o.lastNode; ++k) counted += m.nodes[k].state == kSelected;
      // Nothing has changed and no undo step is stored yet, so this exit needs no clean-up.
      if (EscapePressed(m)) {
        m.StepProgress(0);
        return 0;
      }
    }
  }
  m.ShowStatus("Simplifying Objects", "");
  m.StoreUndo(kUndoSimplify, 0);
  int deleted = 0;
  bool stopped = false;
  for (int i = 0; i < m.objects.Count() && !stopped; ++i) {
    if (m.objects[i].state != kSelected) continue;
    m.StepProgress(1);
    const int first = m.objects[i].firstNode, count = m.objects[i].NodeCount();
    const bool closed = (m.objects[i].flags & kObjClosed) != 0;
    std::vector<char> marked(size_t(count), 0);
    // With no node selected, all nodes of the selected objects are considered.
    auto considered = [&](int k) { return counted == 0 || m.nodes[first + k].state == kSelected; };
    if (mode < 1) {
      int c = 0;
      for (int k = 0; k < count; ++k) {
        if (!considered(k)) continue;
        const bool multiple = c % n == 0;
        // A value of 3 keeps nodes 0, 3, 6 and deletes the rest; 0.25 deletes 0, 4, 8 and keeps
        // the rest.
        marked[size_t(k)] = value >= 1.0f ? !multiple : multiple;
        ++c;
      }
    } else {
      // A straight run measures 180 degrees at the node, so a value of 5 deletes nodes whose angle
      // exceeds 175.
      const double limit = 180.0 - double(value);
      // The -1 here and in next protects the two end nodes of an open object.
      int previous = closed && count > 0 ? count - 1 : -1;
      for (int k = 0; k < count; ++k) {
        if (considered(k)) {
          const int next = k + 1 < count ? k + 1 : (closed ? 0 : -1);
          if (next >= 0 && previous >= 0 && next != k && previous != k) {
            const Vector3D& p = m.nodes[first + k].position;
            const Vector3D& a = m.nodes[first + previous].position;
            const Vector3D& b = m.nodes[first + next].position;
            const double angle = double(AngleAtVertex(p, a, b)) * 180.0 / 3.14159265358979323846;
            if (angle > limit || Distance3D(p, a) < 0.001f) marked[size_t(k)] = 1;
          }
        }
        // Angles are measured from the last node kept, so a gentle curve cannot be flattened away
        // one small bend at a time.
        if (!marked[size_t(k)]) previous = k;
      }
    }
    bool removed = false, gone = false;
    // Deleting from the end keeps the lower marked offsets valid.
    for (int k = count - 1; k >= 0; --k) {
      if (!marked[size_t(k)]) continue;
      const int before = m.objects.Count();
      if (!m.DeleteObjectNode(i, m.objects[i].firstNode + k)) break;
      ++deleted;
      removed = true;
      if (m.objects.Count() < before) {  // the object went with its last node
        // The following object has moved into this index, so the loop must visit it again.
        --i;
        gone = true;
        break;
      }
      // Esc takes effect after this object: its remaining marked nodes still go, and no further
      // object is started.
      if (EscapePressed(m)) stopped = true;
    }
    // Its length or area, centre and plane are those of the nodes it kept.
    if (removed && !gone) m.UpdateObjectGeometry(i);
  }
  // Nodes left marked in node mode end deselected.
  if (m.nodeEditing) {
    for (int k = 0; k < m.nodes.Count(); ++k) m.nodes[k].state = kNotSelected;
    m.selectedNodeCount = 0;
  }
  RecountSelected(m);  // objects left with one node went
  m.StepProgress(0);
  m.UpdateLinks(1);
  m.UpdateInterface(kEventSelectionChanged);  // the panels show the node counts left
  if (m.View()) m.View()->Redraw(1);
  const std::string detail = " " + std::to_string(deleted) + " nodes deleted.";
  m.ShowStatus(nullptr, detail.c_str());
  return stopped ? 0 : 1;
}

int CompactNodeTable(Model3DClass& m) {
  const int count = m.nodes.Count();
  // Rounds up to a multiple of 16 with at least one free place: 40 nodes in a table of 64 give 48.
  // The test above ensures the new size is always smaller.
  if (count < m.nodes.Capacity() - 17) m.nodes.Resize((count / 16 + 1) * 16);
  return 1;
}

int SetObjectZone(Model3DClass& m, int object, int zone) {
  if (!m.IsValidObject(object) || !m.IsValidZone(zone)) return 0;
  // Iterative over the link tree; a link cycle in a damaged model stops at
  // objects already moved.
  std::vector<int> pending{object};
  std::vector<char> seen(size_t(m.objects.Count()), 0);
  while (!pending.empty()) {
    const int o = pending.back();
    pending.pop_back();
    if (seen[size_t(o)]) continue;
    seen[size_t(o)] = 1;
    ObjectData& d = m.objects[o];
    // An object that leaves the zone it created must lose the flag, or deleting it would take that
    // zone along.
    if ((d.flags & kObjOwnZone) && d.zone != zone) d.flags &= ~kObjOwnZone;
    d.zone = zone;
    if (!(d.flags & kObjHasChildren)) continue;
    for (int c = 0; c < m.objects.Count(); ++c)
      if (c != o && m.objects[c].link == o && (m.objects[c].flags & kObjLinkedChild)) pending.push_back(c);
  }
  m.modified = 1;
  return 1;
}
