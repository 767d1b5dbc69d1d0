/*
 * Builds complete new node and object tables in side vectors from a plan, then copies them over
 * the model's own. Two maps made on the way, from old object and node indices to new ones, drive
 * the later re-pointing of links, groups, targets, the current object and the cutting plane.
 * Growing the node table can fail, so it is tried before any record is altered. Parents that lost
 * a child are recomputed last, once all indices are final.
 */
#include "model/node_table_plan.h"

#include <cstring>

namespace {

// The tables grow and shrink by this many records, as the editing code does.
constexpr int kPlanTableStep = 16;

// An index outside the map passes through, so -1 for no link stays -1; the index of something
// removed comes back as the map's own -1.
int32_t Mapped(const std::vector<int32_t>& map, int32_t index) {
  return index >= 0 && size_t(index) < map.size() ? map[size_t(index)] : index;
}

}  // namespace

bool ApplyNodeTablePlan(Model3DClass& m, const NodeTablePlan& plan) {
  m.ChildLinksChanged();
  const int objectCount = m.objects.Count();
  const int nodeCount = m.nodes.Count();
  bool anyRemoved = false;
  for (int a = 0; a < objectCount; ++a) anyRemoved |= plan.removed[size_t(a)] != 0;

  // Object indices after the removal.
  std::vector<int32_t> objectMap(size_t(objectCount), -1);
  int kept = 0;
  // With four objects and only object 1 removed, objectMap becomes 0, -1, 1, 2 and kept ends at 3.
  for (int a = 0; a < objectCount; ++a)
    if (!plan.removed[size_t(a)]) objectMap[size_t(a)] = kept++;

  // The new node table.
  size_t newNodeCount = 0;
  for (int a = 0; a < objectCount; ++a) {
    if (plan.removed[size_t(a)]) continue;
    newNodeCount += plan.changed[size_t(a)] ? plan.sequences[size_t(a)].size() : size_t(m.objects[a].NodeCount());
  }
  // Growth goes in steps of 16 with a spare record past each added node. From 100 nodes at
  // capacity 101 to 102 nodes, c = 100 needs 102 and raises the capacity to 117, where c = 101
  // fits.
  int capacity = m.nodes.Capacity();
  for (size_t c = size_t(nodeCount); c < newNodeCount; ++c)
    if (size_t(capacity) < c + 2) capacity += kPlanTableStep;
  if (capacity != m.nodes.Capacity() && !m.nodes.Resize(capacity)) {
    m.ShowErrorMessage("Cannot add new node.", 1);
    return false;
  }

  // Children of removed objects are released first, as a single delete does.
  std::vector<int> parentsToUpdate;
  for (int a = 0; a < objectCount; ++a) {
    if (!plan.removed[size_t(a)]) continue;
    if (m.objects[a].flags & kObjHasChildren) m.ReleaseChildren(a);
    // The parent is noted by its old index and translated through objectMap at the end; a parent
    // that is removed too needs no update.
    if ((m.objects[a].flags & kObjLinkedChild) && m.IsValidObject(m.objects[a].link) &&
        !plan.removed[size_t(m.objects[a].link)])
      parentsToUpdate.push_back(m.objects[a].link);
  }

  std::vector<NodeData> nodes;
  nodes.reserve(newNodeCount);
  std::vector<int32_t> nodeMap(size_t(nodeCount), -1);
  std::vector<ObjectData> objects;
  objects.reserve(size_t(kept));
  for (int a = 0; a < objectCount; ++a) {
    if (plan.removed[size_t(a)]) continue;
    ObjectData o = m.objects[a];
    const int32_t first = int32_t(nodes.size());
    auto keep = [&](int32_t old) {
      if (old >= 0 && old < nodeCount) {
        // An old node named twice is copied twice, and links to it then follow the last copy.
        nodeMap[size_t(old)] = int32_t(nodes.size());
        nodes.push_back(m.nodes[old]);
      }
    };
    if (plan.changed[size_t(a)]) {
      for (int32_t entry : plan.sequences[size_t(a)]) {
        if (entry >= 0) {
          keep(entry);
        } else {
          NodeData d = NodeData::Default();
          d.modifier = 1.0f;
          d.position = plan.positions[size_t(-entry - 1)];
          nodes.push_back(d);
        }
      }
    } else {
      for (int n = o.firstNode; n < o.lastNode; ++n) keep(n);
    }
    // The loop above still reads the old range, so the new one is written only after the nodes are
    // copied.
    o.firstNode = first;
    o.lastNode = int32_t(nodes.size());
    objects.push_back(o);
  }

  // Links between nodes and from nodes to objects.
  for (NodeData& d : nodes) {
    if (d.link >= 0) {
      if (d.LinksObject()) {
        d.link = Mapped(objectMap, d.link);
      } else {
        d.link = Mapped(nodeMap, d.link);
        if (d.link < 0) d.type = kNodeEditable;
      }
    }
    // This also catches nodes whose linked object was removed, which the branch above leaves with
    // their old type.
    if (anyRemoved && d.link < 0 && d.type < kNodeFillet) d.type = kNodeEditable;
  }
  // Links, group keys and curve targets between objects. A removed group
  // key passes to the group's first remaining member.
  std::vector<int32_t> groupKey(size_t(objectCount), -2);
  for (ObjectData& o : objects) {
    if (o.link >= 0 && o.link < objectCount) {
      o.link = objectMap[size_t(o.link)];
      if (o.link < 0) o.flags &= ~kObjLinkedChild;
    }
    if (o.target >= 0 && o.target < objectCount) o.target = objectMap[size_t(o.target)];
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    ObjectData& o = objects[i];
    if (o.group < 0 || o.group >= objectCount) continue;
    if (plan.removed[size_t(o.group)]) {
      // The value -2 means no remaining member has been met yet. The first one, say at new index
      // 3, becomes the key, and later members get 3 as well; i is already a new index and needs no
      // mapping.
      int32_t& key = groupKey[size_t(o.group)];
      if (key == -2) key = int32_t(i);
      o.group = key;
    } else {
      o.group = objectMap[size_t(o.group)];
    }
  }

  // Write the tables back: nodes with their grown capacity, objects
  // shrinking by the single-delete rule.
  std::memcpy(static_cast<void*>(m.nodes.Data()), nodes.data(), sizeof(NodeData) * nodes.size());
  m.nodes.Zero(int(nodes.size()), m.nodes.Capacity());
  m.nodes.SetCount(int(nodes.size()));
  int objectCapacity = m.objects.Capacity();
  // One shrink test per removed object: going from 50 to 45 objects at capacity 64, only c = 46
  // lies below 47, so the capacity drops once, to 48.
  for (int c = objectCount - 1; c >= kept; --c)
    if (c < objectCapacity - 17) objectCapacity -= kPlanTableStep;
  std::memcpy(static_cast<void*>(m.objects.Data()), objects.data(), sizeof(ObjectData) * objects.size());
  m.objects.Zero(kept, m.objects.Capacity());
  m.objects.SetCount(kept);
  if (objectCapacity != m.objects.Capacity()) m.objects.Resize(objectCapacity);
  m.cuttingPlane = m.cuttingPlane >= 0 && m.cuttingPlane < objectCount ? objectMap[size_t(m.cuttingPlane)] : -1;
  m.currentObject = m.currentObject >= 0 && m.currentObject < objectCount ? objectMap[size_t(m.currentObject)] : -1;
  m.RemapFollowedObjects(objectMap);
  for (int p : parentsToUpdate) {
    const int32_t now = objectMap[size_t(p)];
    if (m.IsValidObject(now)) m.UpdateObjectGeometry(now);
  }
  m.modified = 1;
  return true;
}
