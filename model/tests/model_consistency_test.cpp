// Thousands of random edits of zones, objects and nodes, each followed by a
// check that every index in the model still names what it named before (or
// nothing, when that record went): node ranges, node links, object links,
// group keys, targets, the cutting plane, current object and current zone.
// Records carry an identity the model never touches: objects in their
// uninterpreted word `spare2`, nodes in `modifier`.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "common/random15.h"

namespace {

// Applies 6000 random edits to a model and mirrors each one in Reference, which names zones,
// objects and nodes by lasting ids where the model uses shifting indices. The fixture's edit
// methods change both sides, and Check then walks the model's tables, turns indices into ids and
// compares them with the mirror. The rules for what a deletion does to links, groups and targets
// are therefore written out a second time in Reference. The seed is fixed, so a failing step
// number can be reached again by running the test again.
struct RefNode {
  int id;
  int link;          // id of the linked node or object, -1 none
  bool linksObject;  // `link` names an object
};

struct RefObject {
  int id = 0;
  int zone = 0;  // zone id
  // Group and target may name the object itself; link cannot, since AddReference turns that pair
  // away.
  int link = -1, group = -1, target = -1;  // object ids
  bool point = false;
  std::vector<RefNode> nodes;
};

// What the model should hold, by identity.
struct Reference {
  std::vector<int> zones{0};  // zone ids by index; id 0 is "Outside"
  std::vector<RefObject> objects;
  // All three are ids, not indices, so inserting, deleting or moving other records leaves them
  // unchanged here while the model has to shift its own values.
  int cuttingPlane = -1, currentObject = -1, currentZone = 0;

  int IndexOfObject(int id) const {
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i].id == id) return int(i);
    return -1;
  }

  // Clears links and targets that named the object, and passes a group whose key it was to the
  // first remaining member in table order. With ids 5, 6, 7 all in group 5, deleting 5 leaves 6
  // and 7 in group 6.
  void DeleteObject(int index) {
    const int id = objects[index].id;
    // The node ids are gathered before the erase, which destroys the node list; links from other
    // objects to these nodes must be cleared as well.
    std::vector<int> goneNodes;
    for (const RefNode& n : objects[index].nodes) goneNodes.push_back(n.id);
    // Erased before the loop, so the deleted object cannot be chosen as the new key of its own
    // group.
    objects.erase(objects.begin() + index);
    int newKey = -1;
    for (RefObject& o : objects) {
      if (o.link == id) o.link = -1;
      if (o.target == id) o.target = -1;
      if (o.group == id) {
        if (newKey < 0) newKey = o.id;
        o.group = newKey;
      }
      for (RefNode& n : o.nodes) {
        if (n.link < 0) continue;
        if (n.linksObject ? n.link == id
                          : std::find(goneNodes.begin(), goneNodes.end(), n.link) != goneNodes.end())
          n.link = -1;
      }
    }
    if (cuttingPlane == id) cuttingPlane = -1;
    if (currentObject == id) currentObject = -1;
  }

  // Deleting the only node, or a node of a point object, takes the whole object. The return there
  // is needed: after DeleteObject, the reference o no longer names the object.
  void DeleteNode(int object, int k) {
    RefObject& o = objects[object];
    if (o.nodes.size() == 1 || o.point) {
      DeleteObject(object);
      return;
    }
    // The size is still the one before the erase, so two nodes here means one will be left, and
    // the object becomes a point.
    if (o.nodes.size() == 2) o.point = true;
    const int id = o.nodes[k].id;
    o.nodes.erase(o.nodes.begin() + k);
    // The object itself is included, because one of its nodes may be bound to another of its own.
    for (RefObject& other : objects)
      for (RefNode& n : other.nodes)
        if (!n.linksObject && n.link == id) n.link = -1;
  }
};

class ModelConsistency : public ::testing::Test, public ModelFixtureParts {
 protected:
  Reference ref;
  // All choices come from this one sequence, so adding or removing a single draw changes every
  // edit after it.
  Random15 random{20261213};
  // Gives 0 to n - 1; n must not be zero, so callers first make sure that there is something to
  // choose from.
  int Below(int n) { return random.Next() % n; }
  // One counter serves zones, objects and nodes, so no two records share an id; it starts at 1
  // because 0 is the zone "Outside".
  int nextId = 1;

  // An index outside the table reads as -1, the same as no reference. Check therefore tests a
  // link's range separately, or a stale index could pass for a cleared one.
  int ObjectId(int index) const {
    return model.IsValidObject(index) ? model.GetObject(index)->spare2 : -1;
  }

  // A new object's own identity and a clean set of references.
  void Mark(int index, int zoneId) {
    ObjectData& o = *model.GetObject(index);
    o.spare2 = nextId;
    o.target = -1;
    RefObject r;
    r.id = nextId++;
    r.zone = zoneId;
    // Inserted at the model's own index, so both lists keep the same order; call it only after the
    // model has the object.
    ref.objects.insert(ref.objects.begin() + index, r);
  }

  int NewNodeId() { return nextId++; }

  // A failed ASSERT leaves only this method, so the caller has to ask HasFatalFailure before going
  // on.
  void Check(const std::string& step) {
    SCOPED_TRACE(step);
    // Tables within their capacities, with the growth and shrink rules.
    ASSERT_LT(model.GetZoneCount(), model.GetZoneCapacity());
    ASSERT_LT(model.GetObjectCount(), model.GetObjectCapacity());
    ASSERT_LT(model.GetNodeCount(), model.GetNodeCapacity());
    // No more than 18 free slots may remain in the zone and object tables, so capacity must also
    // fall after deletions. For nodes only the lower bound, count below capacity, is checked.
    ASSERT_LE(model.GetZoneCapacity() - model.GetZoneCount(), 18);
    ASSERT_LE(model.GetObjectCapacity() - model.GetObjectCount(), 18);
    // Zones.
    ASSERT_EQ(model.GetZoneCount(), int(ref.zones.size()));
    for (size_t z = 0; z < ref.zones.size(); ++z) {
      const std::string name = z == 0 ? "Outside" : "Z" + std::to_string(ref.zones[z]);
      ASSERT_STREQ(model.GetZoneName(int(z), 0), name.c_str());
    }
    ASSERT_TRUE(model.IsValidZone(model.currentZone));
    ASSERT_EQ(ref.zones[model.currentZone], ref.currentZone);
    // Objects and the node table as the concatenation of their ranges.
    ASSERT_EQ(model.GetObjectCount(), int(ref.objects.size()));
    // Each range must start where the one before ended, so gaps and overlaps both fail; an object
    // without nodes has equal ends. The final value must be the node count.
    int expectedFirst = 0;
    for (size_t i = 0; i < ref.objects.size(); ++i) {
      const ObjectData& o = *model.GetObject(int(i));
      const RefObject& r = ref.objects[i];
      ASSERT_EQ(o.spare2, r.id) << "object " << i;
      ASSERT_TRUE(model.IsValidZone(o.zone));
      ASSERT_EQ(ref.zones[o.zone], r.zone) << "object " << i;
      ASSERT_EQ(o.firstNode, expectedFirst) << "object " << i;
      ASSERT_EQ(o.lastNode - o.firstNode, int(r.nodes.size())) << "object " << i;
      expectedFirst = o.lastNode;
      ASSERT_EQ(ObjectId(o.link), r.link) << "link of object " << i;
      ASSERT_EQ(ObjectId(o.group), r.group) << "group of object " << i;
      ASSERT_EQ(ObjectId(o.target), r.target) << "target of object " << i;
      ASSERT_EQ((o.flags & kObjPoint) != 0, r.point) << "object " << i;
      if (o.link >= 0) {
        ASSERT_TRUE(model.IsValidObject(o.link));
      }
      for (size_t k = 0; k < r.nodes.size(); ++k) {
        const NodeData& n = *model.GetNode(o.firstNode + int(k));
        const RefNode& rn = r.nodes[k];
        ASSERT_EQ(int(n.modifier), rn.id) << "node " << k << " of object " << i;
        ASSERT_EQ(n.LinksObject(), rn.linksObject);
        if (rn.link < 0) {
          ASSERT_EQ(n.link, -1) << "node " << rn.id;
          // Clearing a link must also undo the type that AddReference gave the node, not just its
          // index.
          ASSERT_EQ(n.type, kNodeEditable) << "node " << rn.id;
        } else if (rn.linksObject) {
          ASSERT_EQ(ObjectId(n.link), rn.link) << "node " << rn.id;
        } else {
          // Tested before the next line follows the index into the node table.
          ASSERT_TRUE(model.IsValidNode(n.link)) << "node " << rn.id;
          ASSERT_EQ(int(model.GetNode(n.link)->modifier), rn.link) << "node " << rn.id;
        }
      }
    }
    ASSERT_EQ(model.GetNodeCount(), expectedFirst);
    ASSERT_EQ(ObjectId(model.cuttingPlane), ref.cuttingPlane);
    ASSERT_EQ(ObjectId(model.currentObject), ref.currentObject);
  }

  int PickObject() { return Below(int(ref.objects.size())); }

  void AddZone() {
    const int id = nextId++;
    std::string name = "Z" + std::to_string(id);
    ASSERT_EQ(model.AddZone(name), int(ref.zones.size()));
    ref.zones.push_back(id);
    ref.currentZone = id;
  }

  void DeleteZone() {
    if (ref.zones.size() < 2) return;
    const int z = 1 + Below(int(ref.zones.size()) - 1);
    const int zoneId = ref.zones[z];
    // Runs from the end, so an erase does not shift the objects still to be visited.
    for (int i = int(ref.objects.size()) - 1; i >= 0; --i)
      if (ref.objects[i].zone == zoneId) ref.DeleteObject(i);
    // Read before the model deletes the zone, because that call can change it.
    int current = model.currentZone;
    // The second argument is drawn at random, and the mirror expects the same result for either
    // value.
    ASSERT_EQ(model.DeleteZone(z, Below(2)), 1);
    ref.zones.erase(ref.zones.begin() + z);
    // When the current zone goes, its index stays and names the zone that moved up, or steps back
    // to the last one. With four zones and current index 3, deleting zone 3 makes index 2 current.
    if (ref.currentZone == zoneId) {
      if (current >= int(ref.zones.size())) current = int(ref.zones.size()) - 1;
      ref.currentZone = ref.zones[current];
    }
  }

  void MoveZone() {
    if (ref.zones.size() < 3) return;
    const int from = 1 + Below(int(ref.zones.size()) - 1);
    // Ranges from 1 to the zone count plus 1, so targets at and beyond the end are tried too; zone
    // 0 is never moved or displaced.
    const int to = 1 + Below(int(ref.zones.size()) + 1);
    if (from == to) return;
    ASSERT_EQ(model.MoveZone(from, to), 1);
    const int id = ref.zones[from];
    ref.zones.erase(ref.zones.begin() + from);
    // The target counts places before the zone is taken out, so a move upward lands one lower.
    // With five zones, from 1 to 3 ends at 2, from 3 to 1 ends at 1, and from 1 to 5 or 6 ends at
    // 4, the last place.
    const int final = to < from ? to : (to < int(ref.zones.size()) + 1 ? to - 1 : int(ref.zones.size()));
    ref.zones.insert(ref.zones.begin() + final, id);
  }

  void AddObject() {
    const int index = model.AddObject(kWall + Below(4), Below(4) == 0 ? kObjPoint : 0);
    ASSERT_EQ(index, int(ref.objects.size()));
    Mark(index, ref.currentZone);
    // Taken from the model's flags after the call, so the mirror starts from what the model
    // stored.
    ref.objects[index].point = model.GetObject(index)->flags & kObjPoint;
    ref.currentObject = ref.objects[index].id;
    const int nodes = Below(5);
    for (int k = 0; k < nodes; ++k) AddNode(index, k);
  }

  void AddNode(int object, int k) {
    const int count = int(ref.objects[object].nodes.size());
    const int node = model.AddObjectNode(object, k, 0, 0, 0);
    ASSERT_GE(node, 0);
    // A position outside the list is brought to its nearest end: with two nodes, -1 inserts at 0
    // and 4 inserts at 2.
    const int at = std::clamp(k, 0, count);
    const int id = NewNodeId();
    // The id is kept in a float, which holds whole numbers exactly up to 16777216, far more than
    // 6000 steps can hand out.
    model.GetNode(node)->modifier = float(id);
    RefObject& r = ref.objects[object];
    // The first node leaves a point object a point; a second one ends that.
    if (count > 0) r.point = false;
    r.nodes.insert(r.nodes.begin() + at, RefNode{id, -1, false});
  }

  void InsertObject() {
    const int p = Below(int(ref.objects.size()) + 1);
    const int n = Below(4);
    ASSERT_EQ(model.InsertObject(p, kWall, 0, n), 1);
    ObjectData& o = *model.GetObject(p);
    // The node range is carried across Reset, so the object keeps the nodes that InsertObject made
    // room for.
    const int first = o.firstNode, last = o.lastNode;
    o.Reset();
    o.firstNode = first;
    o.lastNode = last;
    o.zone = model.currentZone;
    Mark(p, ref.currentZone);
    ref.currentObject = ref.objects[p].id;
    for (int k = 0; k < n; ++k) {
      NodeData& node = *model.GetNode(first + k);
      // The new nodes are given default values before they are compared, so Check does not depend
      // on what the slots held.
      node = NodeData::Default();
      const int id = NewNodeId();
      node.modifier = float(id);
      ref.objects[p].nodes.push_back(RefNode{id, -1, false});
    }
  }

  void DeleteObject() {
    const int a = PickObject();
    ref.DeleteObject(a);
    ASSERT_EQ(model.DeleteObject(a), 1);
  }

  void DeleteNode() {
    const int a = PickObject();
    if (ref.objects[a].nodes.empty()) return;
    const int k = Below(int(ref.objects[a].nodes.size()));
    ref.DeleteNode(a, k);
    // The model takes the node's index in the whole table, the mirror its place within the object.
    ASSERT_EQ(model.DeleteObjectNode(a, model.GetObject(a)->firstNode + k), 1);
  }

  // Writes references straight into the records, so it tests no edit itself but gives later
  // insertions, deletions and moves something to keep right. An early return leaves both sides
  // unchanged.
  void AddReference() {
    const int a = PickObject();
    const int b = PickObject();
    ObjectData& o = *model.GetObject(a);
    RefObject& r = ref.objects[a];
    switch (Below(5)) {
      case 0:
        if (a == b) return;
        o.link = b;
        o.flags |= kObjLinkedChild;
        model.GetObject(b)->flags |= kObjHasChildren;
        r.link = ref.objects[b].id;
        break;
      case 1:
        o.group = b;
        r.group = ref.objects[b].id;
        break;
      case 2:
        o.target = b;
        r.target = ref.objects[b].id;
        break;
      case 3:
        model.cuttingPlane = a;
        ref.cuttingPlane = r.id;
        break;
      default: {
        // A node bound to another node, or held on an object's plane.
        if (r.nodes.empty()) return;
        const int k = Below(int(r.nodes.size()));
        NodeData& n = *model.GetNode(o.firstNode + k);
        if (Below(2) == 0) {
          // Drawn from the whole node table, so a node can be bound to one in the same object,
          // even to itself.
          const int other = Below(model.GetNodeCount());
          n.type = kNodeBound;
          // Cleared because an earlier constraint may have left its flag, which would not fit a
          // link to a node.
          n.flags = 0;
          n.link = other;
          r.nodes[k].link = int(model.GetNode(other)->modifier);
          r.nodes[k].linksObject = false;
        } else {
          n.type = kNodeConstrained;
          n.flags = kNodeOnParentPlane;
          n.link = b;
          r.nodes[k].link = ref.objects[b].id;
          r.nodes[k].linksObject = true;
        }
      }
    }
  }
};

TEST_F(ModelConsistency, RandomEditsKeepEveryIndexConsistent) {
  Check("start");
  int steps = 0;
  // Of 100 draws, 16 concern zones, 40 add, insert or delete objects, 20 add or delete nodes and
  // 24 set references; indices shift often while many references are in place.
  for (int i = 0; i < 6000; ++i) {
    const int op = Below(100);
    std::string name;
    if (op < 5) {
      name = "add zone";
      AddZone();
    } else if (op < 8) {
      name = "delete zone";
      DeleteZone();
    } else if (op < 11) {
      name = "move zone";
      MoveZone();
    } else if (op < 16) {
      model.currentZone = Below(model.GetZoneCount());
      ref.currentZone = ref.zones[model.currentZone];
      name = "set current zone";
    } else if (op < 34 || ref.objects.empty()) {
      name = "add object";
      AddObject();
    } else if (op < 44) {
      name = "insert object";
      InsertObject();
    } else if (op < 56) {
      name = "delete object";
      DeleteObject();
    } else if (op < 66) {
      name = "add node";
      const int a = PickObject();
      AddNode(a, Below(6) - 1);
    } else if (op < 76) {
      name = "delete node";
      DeleteNode();
    } else {
      name = "reference";
      AddReference();
    }
    // A failed ASSERT inside an edit method returns only from that method, so the loop has to stop
    // here itself, before Check runs on two sides that no longer match.
    if (HasFatalFailure()) FAIL() << "step " << i << " (" << name << ")";
    Check("step " + std::to_string(i) + " (" + name + ")");
    if (HasFatalFailure()) return;
    ++steps;
  }
  EXPECT_EQ(steps, 6000);
  // Without a fair number of objects and zones at the end, the steps could have passed on a nearly
  // empty model.
  EXPECT_GT(model.GetObjectCount(), 20);
  EXPECT_GT(model.GetZoneCount(), 3);
}

}  // namespace
