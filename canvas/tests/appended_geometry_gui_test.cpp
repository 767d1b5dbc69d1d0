// Drawing an object node by node keeps its geometry from running sums
// rather than a walk over all its nodes. After every appended node of a
// table of edit sequences (appends, a node put between others by either
// node tool, a node deleted, undo and redo through the real undo store)
// every object's cached geometry must be the one a full update gives.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/node_editing.h"
#include "canvas/selection_editing.h"
#include "common/private_folder.h"
#include "model/undo_store.h"
#include "support/edit_fixture.h"

namespace appended_geometry {

std::string Describe(const ObjectData& o) {
  std::ostringstream s;
  s << "nodes " << o.NodeCount() << " flags " << o.flags << " tags " << o.tags << " centre (" << o.center.x << ", "
    << o.center.y << ", " << o.center.z << ") normal (" << o.normal.x << ", " << o.normal.y << ", " << o.normal.z
    << ") plane " << o.plane.axis << " (" << o.plane.a << ", " << o.plane.b << ", " << o.plane.c << ", "
    << o.plane.d << ") area " << o.area << " exposed " << o.exposed;
  return s.str();
}

// Every object's cached geometry against a full update of a copy of the
// tables (the model itself is left alone, so that its running sums go on).
void ExpectFullGeometry(const Model3DClass& m, const std::string& where) {
  Model3DClass full;
  full.NewModel();
  full.zones = m.zones;
  full.nodes = m.nodes;
  full.objects = m.objects;
  for (int i = 0; i < full.objects.Count(); ++i) {
    full.UpdateObjectGeometry(i);
    EXPECT_EQ(std::memcmp(&full.objects[i], &m.objects[i], sizeof(ObjectData)), 0)
        << where << ", object " << i << "\n  kept: " << Describe(m.objects[i])
        << "\n  full: " << Describe(full.objects[i]);
  }
}

struct SequenceCase {
  const char* name;
  int type;
  int32_t flags;
  // A: append the next point with the drawing tool; M: the drawing tool
  // puts the next point after the second node; I: the node tool puts it
  // there; D: the second node is deleted; U: undo; R: redo.
  const char* steps;
  Vector3D (*point)(int k);
};

Vector3D Zigzag(int k) { return {float(k) * 300.0f, float(k % 2) * 500.0f + float(k % 3) * 120.0f, 0.0f}; }
// A star whose points turn back on themselves: a concave outline whose fan
// has triangles of both signs.
Vector3D Star(int k) {
  const float a = float(k) * 0.9f, r = k % 2 ? 900.0f : 2000.0f;
  return {3000.0f + r * std::cos(a), 3000.0f + r * std::sin(a), 0.0f};
}
Vector3D Tilted(int k) {
  const Vector3D p = Star(k);
  return {p.x, p.y, 0.3f * p.x - 0.2f * p.y + 100.0f};
}
// Four points on one line before the first that leaves it.
Vector3D LineFirst(int k) {
  if (k < 4) return {float(k) * 500.0f, 0.0f, 0.0f};
  return Star(k);
}
Vector3D Curl(int k) {
  const float a = float(k) * 0.37f, r = 500.0f + 40.0f * float(k);
  return {r * std::cos(a), r * std::sin(a), float(k) * 7.0f};
}

const SequenceCase kCases[] = {
    {"polyline", kLineType, 0, "AAAAAAAAAAAA", Zigzag},
    {"closed polyline with edits", kLineType, kObjClosed, "AAAAAAIAAAMAADAAUAURAA", Zigzag},
    {"concave floor outline", kFloor, kObjSurface | kObjClosed, "AAAAAAAAIAAMAAADAAA", Star},
    {"floor outline, undo and redo", kFloor, kObjSurface | kObjClosed, "AAAAAAUAARAAUUAARAADAUAA", Star},
    {"tilted reversed surface", kWall, kObjSurface | kObjClosed | kObjReversed, "AAAAAAAAAMAAUAA", Tilted},
    {"collinear first nodes", kFloor, kObjSurface | kObjClosed, "AAAAAAAAAAIAA", LineFirst},
    {"open surface", kRoof, kObjSurface, "AAAAAAAADAAAIAA", Curl},
    {"non-planar closed surface", kWall, kObjSurface | kObjClosed, "AAAAAAAAAAAAMAA", Curl},
};

struct Drawing : EditBench {
  Drawing() : run(PrivateBaseFolder()) {
    store.SetModel(&model);
    store.SetFolder(run.path());
  }

  // Goes on drawing the object after its last node.
  void Resume() {
    cursor.toolMode = kToolAddObject;
    if (!model.IsValidObject(object)) return;
    model.currentObject = object;
    model.currentNode = cursor.previousNode = model.objects[object].lastNode - 1;
    model.objects[object].tags |= kTagPending;
  }

  void Step(char step, const SequenceCase& c) {
    ui.answer = MessageSink::kResultNo;  // no closing of the outline on its first node
    switch (step) {
      case 'A':
      case 'M':
        if (step == 'M') cursor.previousNode = model.objects[object].firstNode + 1;
        cursor.startPoint = c.point(next++);
        nodes.AddNodeAtCursor();
        model.StoreUndo(kUndoAppendNode, model.currentObject);
        if (object < 0) object = model.currentObject;
        Resume();
        break;
      case 'I':
        cursor.toolMode = kToolAddNode;
        cursor.previousNode = model.objects[object].firstNode + 1;
        cursor.startPoint = c.point(next++);
        model.StoreUndo(kUndoAddNode, object);
        nodes.AddNodeAtCursor();
        Resume();
        break;
      case 'D': {
        cursor.toolMode = kToolSelect;
        model.SelectObject(-1, 0);
        model.SetObjectSelection(object, kSelected);
        model.selectedCount = 1;
        model.nodeEditing = 1;
        for (int n = 0; n < model.nodes.Count(); ++n) model.nodes[n].state = kNotSelected;
        model.nodes[model.objects[object].firstNode + 1].state = kSelected;
        DeleteSelection(cursor);
        model.nodeEditing = 0;
        Resume();
        break;
      }
      case 'U':
        store.Undo();
        Resume();
        break;
      case 'R':
        store.StoreUndo(kUndoRestoreModel, -1);
        Resume();
        break;
      default:
        FAIL() << "no step " << step;
    }
  }

  void Start(const SequenceCase& c) {
    // A square in the model before the drawn object.
    Square(-3000, -3000, -1000, -1000);
    model.drawType = c.type;
    cursor.addFlags = c.flags;
    cursor.toolMode = kToolAddObject;
    model.currentNode = -1;
  }

  RunFolder run;
  UndoClass store;
  NodeEditor nodes{cursor};
  int object = -1;
  int next = 0;
};

TEST(AppendedGeometry, EveryAppendedNodeLeavesTheGeometryOfAFullUpdate) {
  for (const SequenceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string steps = c.steps;
    // Each prefix that ends in a node added by the drawing tool is played
    // from the start and checked there, the check leaving the model as it
    // is (a geometry update would start the sums again). The first click
    // only starts the object: its geometry comes with the second node.
    for (size_t length = 2; length <= steps.size(); ++length) {
      const char last = steps[length - 1];
      if (last != 'A' && last != 'M' && length != steps.size()) continue;
      Drawing d;
      d.Start(c);
      for (size_t s = 0; s < length; ++s) d.Step(steps[s], c);
      ExpectFullGeometry(d.model, "after " + steps.substr(0, length));
      if (length == steps.size()) {
        // The sums did the work of the plain runs of appends.
        EXPECT_GT(d.nodes.IncrementalUpdates(), 2) << steps;
        EXPECT_GT(d.model.objects[d.object].NodeCount(), 5);
      }
    }
  }
}

// The drawn object's nodes are exactly where the clicks put them, and the
// sums and a full update agree on a long outline too (a thousand nodes).
TEST(AppendedGeometry, ALongOutlineEndsAsAFullUpdateLeavesIt) {
  Drawing d;
  const SequenceCase floor{"long", kFloor, kObjSurface | kObjClosed, "", Curl};
  d.Start(floor);
  for (int k = 0; k < 1000; ++k) d.Step('A', floor);
  ASSERT_EQ(d.model.objects[d.object].NodeCount(), 1000);
  for (int k = 0; k < 1000; ++k) {
    const Vector3D want = Curl(k), got = d.model.nodes[d.model.objects[d.object].firstNode + k].position;
    ASSERT_TRUE(want == got) << k;
  }
  EXPECT_GT(d.nodes.IncrementalUpdates(), 990);
  ExpectFullGeometry(d.model, "after 1000 nodes");
}

}  // namespace appended_geometry
