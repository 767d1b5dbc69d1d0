// Selection states of objects and nodes, and the shared properties of a
// selection.
#include <gtest/gtest.h>

#include "model/model3d.h"
#include "model/selection.h"
#include "model/selection_count.h"
#include "model/tests/support/model_doubles.h"

namespace {

// Drives selection calls on a model of four walls and checks the states they leave on objects and
// nodes. Tests write kSelected as the settled state; a click then leaves kBeingSelected or
// kBeingDeselected, and switching to node mode settles such pending node states. The property
// tests pass a SelectionPropertySet from gathering to applying: gathering fills it and marks what
// differs, the test edits values and masks, and applying writes them back to the selection. Model,
// view, ui and undo are shared fixture members, so leftovers of one step carry into the next
// unless a test resets them.
class ModelSelection : public ::testing::Test, public ModelFixtureParts {
 protected:
  void SetUp() override {
    // Walls are 3000 long and start 4000 apart, so wall 0 spans x 0 to 3000 and wall 1 spans 4000
    // to 7000. The gaps keep their corners from coinciding.
    for (int i = 0; i < 4; ++i) objects[i] = AddWall(i * 4000.0f, i * 4000.0f + 3000, 0, 3000);
  }
  uint8_t State(int o) { return model.GetObject(o)->state; }
  int objects[4] = {};
};

// Two kinds of leftover are planted: a settled selection on one wall, with one of its nodes, and a
// stale was-selected tag on another. One plain click has to retire both.
TEST_F(ModelSelection, APlainClickReplacesTheSelection) {
  model.GetObject(objects[1])->state = kSelected;
  model.GetObject(objects[2])->tags |= kTagWasSelected;
  const int n = model.GetObject(objects[1])->firstNode;
  model.GetNode(n)->state = kSelected;
  EXPECT_EQ(model.SelectObject(objects[0], 0), 1);
  EXPECT_EQ(State(objects[0]), kBeingSelected);
  EXPECT_EQ(State(objects[1]), kBeingDeselected);
  EXPECT_TRUE(model.GetObject(objects[1])->tags & kTagWasSelected);
  EXPECT_EQ(model.GetNode(n)->state, kBeingDeselected);
  // The tag marks what this click deselected, so a mark from before it is wiped.
  EXPECT_FALSE(model.GetObject(objects[2])->tags & kTagWasSelected);
  EXPECT_EQ(model.GetObjectSelection(objects[0]), -1);  // 255 read as a signed byte
}

TEST_F(ModelSelection, CtrlClickTogglesOffAndSelectsWholeGroups) {
  // The modifier argument is 0 for a plain click, 16 for Shift and 17 for Ctrl. The call returns 1
  // even when the click changes nothing.
  EXPECT_EQ(model.SelectObject(objects[0], 17), 1);
  EXPECT_EQ(State(objects[0]), kNotSelected);  // Ctrl on an unselected object: nothing
  for (int o : {objects[1], objects[2]}) {
    model.SetObjectGroup(o, objects[1]);
    model.GetObject(o)->state = kSelected;
  }
  model.SelectObject(objects[2], 17);
  EXPECT_EQ(State(objects[1]), kBeingDeselected);
  EXPECT_EQ(State(objects[2]), kBeingDeselected);
  // Alt takes a single member.
  model.GetObject(objects[1])->state = kSelected;
  // The Ctrl click above left both members pending, so they are put back to the settled state
  // before the next click.
  model.GetObject(objects[2])->state = kSelected;
  view.altHeld = true;
  model.SelectObject(objects[2], 17);
  EXPECT_EQ(State(objects[1]), kSelected);
  EXPECT_EQ(State(objects[2]), kBeingDeselected);
  // With Alt still held the group call refuses with 0, which is why Alt is released before the
  // Shift step.
  EXPECT_EQ(model.SetGroupSelection(objects[1], kSelected), 0);
  view.altHeld = false;
  // Shift adds a group.
  model.GetObject(objects[1])->state = kNotSelected;
  model.GetObject(objects[2])->state = kNotSelected;
  model.SelectObject(objects[1], 16);
  EXPECT_EQ(State(objects[1]), kBeingSelected);
  EXPECT_EQ(State(objects[2]), kBeingSelected);
  // SetGroupSelection stores the given state as it is: the second member drops straight to
  // kNotSelected, with no pending state between.
  EXPECT_EQ(model.SetGroupSelection(objects[1], kNotSelected), 1);
  EXPECT_EQ(State(objects[2]), kNotSelected);
  EXPECT_EQ(model.SetGroupSelection(99, kSelected), 0);
}

TEST_F(ModelSelection, ClickingAnObjectOfALockedZoneOnlyDropsTheOldSelection) {
  std::string name = "Locked";
  const int z = model.AddZone(name);
  model.GetObject(objects[3])->zone = z;
  model.SetZoneFlag(z, kZoneLocked);
  model.GetObject(objects[0])->state = kSelected;
  model.SelectObject(objects[3], 0);
  EXPECT_EQ(State(objects[3]), kNotSelected);
  EXPECT_EQ(State(objects[0]), kBeingDeselected);
  // An object number outside the table gives -1 here, while SetGroupSelection answers 0 for the
  // same number.
  EXPECT_EQ(model.SetObjectSelection(99, 1), -1);
}

TEST_F(ModelSelection, PickingNodes) {
  const int a = model.GetObject(objects[0])->firstNode;
  model.GetNode(a)->state = kSelected;
  model.GetNode(a + 1)->state = kBeingSelected;
  model.PickNode(a + 2, 0);
  EXPECT_EQ(model.GetNode(a)->state, kBeingDeselected);
  // A node that was still pending drops out at once; the settled one before it has to pass through
  // kBeingDeselected.
  EXPECT_EQ(model.GetNode(a + 1)->state, kNotSelected);
  EXPECT_EQ(model.GetNode(a + 2)->state, kBeingSelected);
  model.GetNode(a + 3)->flags |= kNodeNotSelectable;
  model.PickNode(a + 3, 16);
  EXPECT_EQ(model.GetNode(a + 3)->state, kNotSelected);
  model.GetNode(a)->state = kSelected;
  model.PickNode(a, 17);
  EXPECT_EQ(model.GetNode(a)->state, kBeingDeselected);
  // The two calls report a bad node number differently: PickNode returns 1, SetNodeSelection -1.
  EXPECT_EQ(model.PickNode(-4, 0), 1);
  EXPECT_EQ(model.SetNodeSelection(-1, 1), -1);
  EXPECT_EQ(model.SetNodeSelection(a, 1), 1);
}

TEST_F(ModelSelection, NodeTypeByteAndThePlaneAxisOfAnObject) {
  const int n = model.GetObject(objects[0])->firstNode;
  model.modified = 0;
  EXPECT_EQ(model.SetNodeType(n, kNodeLocked), 1);
  EXPECT_EQ(model.GetNode(n)->type, kNodeLocked);
  EXPECT_EQ(model.modified, 1);
  EXPECT_EQ(model.SetNodeType(n, 200), 1);  // a signed byte: 200 reads back as -56
  EXPECT_EQ(model.GetNode(n)->type, -56);
  // Cleared again so that the two refused calls can be seen to leave it at 0. Valid numbers run
  // from 0 to Count() - 1.
  model.modified = 0;
  EXPECT_EQ(model.SetNodeType(-1, 1), 0);
  EXPECT_EQ(model.SetNodeType(model.nodes.Count(), 1), 0);
  EXPECT_EQ(model.modified, 0);

  // A wall in the plane y = 0 has worked out its plane; a fresh object has none.
  EXPECT_GE(model.GetObjectPlaneAxis(objects[0]), 0);
  const int fresh = model.AddObject(kWall, 0);
  ASSERT_GE(fresh, 0);
  // -1 stands both for an object without a plane and for a number outside the table, so a caller
  // can't tell them apart by the result.
  EXPECT_EQ(model.GetObjectPlaneAxis(fresh), -1);
  EXPECT_EQ(model.GetObjectPlaneAxis(-1), -1);
  EXPECT_EQ(model.GetObjectPlaneAxis(model.objects.Count()), -1);
}

TEST_F(ModelSelection, NodeModeCommitsPendingNodeStatesAndCountsThem) {
  model.GetObject(objects[0])->state = kSelected;
  const int a = model.GetObject(objects[0])->firstNode;
  model.GetNode(a)->state = kBeingSelected;
  model.GetNode(a + 1)->state = kBeingDeselected;
  model.GetNode(a + 2)->state = kSelected;
  model.SetNodeDisplay(1);
  EXPECT_EQ(model.nodeEditing, 1);
  // Nodes a and a + 2 count; a + 1 was on its way out and is dropped.
  EXPECT_EQ(model.selectedNodeCount, 2);
  EXPECT_EQ(model.GetNode(a + 1)->state, kNotSelected);
  EXPECT_EQ(view.handles.size(), 4u);  // the handles of the selected object
  model.SetNodeDisplay(1);             // no change: nothing drawn again
  EXPECT_EQ(view.handles.size(), 4u);
}

TEST_F(ModelSelection, CoincidentNodesArePickedTogether) {
  // A second wall sharing its first node with the first wall's second node.
  const int other = AddWall(3000, 6000, 0, 3000, 30.0f);
  model.GetObject(objects[0])->state = kSelected;
  model.GetObject(other)->state = kSelected;
  const int n = model.GetObject(objects[0])->firstNode + 1;  // (3000, 0, 0)
  const int m = model.GetObject(other)->firstNode;  // (3000, 30, 0): the same pixel seen from the front
  model.GetNode(n)->state = kBeingSelected;
  EXPECT_EQ(model.SelectCoincidentNodes(n), 1);
  EXPECT_EQ(model.GetNode(m)->state, kBeingSelected);
  // This corner of the second wall stands 3000 above node m, so it is not the same pixel and stays
  // as it was.
  EXPECT_EQ(model.GetNode(m + 3)->state, kNotSelected);
  model.GetNode(m)->state = kSelected;
  model.GetNode(n)->state = kNotSelected;
  model.SelectCoincidentNodes(n);
  // The neighbour follows the state of the given node, here unselected, and a settled neighbour
  // leaves through the pending state.
  EXPECT_EQ(model.GetNode(m)->state, kBeingDeselected);
  EXPECT_EQ(model.SelectCoincidentNodes(-1), 0);
}

TEST_F(ModelSelection, GatheringTwoWallsThatDifferOnlyInTheirZones) {
  std::string a = "A", b = "B";
  const int za = model.AddZone(a), zb = model.AddZone(b);
  model.GetObject(objects[1])->zone = za;
  model.GetObject(objects[2])->zone = zb;
  model.GetObject(objects[1])->panelArea = 0.5f;
  for (int o : {objects[1], objects[2]}) {
    model.GetObject(o)->state = kSelected;
    model.GetObject(o)->tags = 0;
  }
  SelectionPropertySet set;
  EXPECT_EQ(model.GatherObjectProperties(set, -1), 2);
  // After gathering, fieldMask marks the fields in which the selected objects differ. When
  // applying, the same mask names the fields to write.
  EXPECT_EQ(set.fieldMask, kFieldZone);
  EXPECT_EQ(set.flagMask, 0);
  EXPECT_EQ(set.tagMask, 0);
  EXPECT_EQ(set.object.zone, za);
  // In a gathered set these two fields are reused: firstNode holds the number of the first
  // selected object, and lastNode the node total, 4 + 4 = 8.
  EXPECT_EQ(set.object.firstNode, objects[1]);
  EXPECT_EQ(set.object.lastNode, 8);
  EXPECT_NEAR(set.object.area, 9.0f - 0.5f + 9.0f, 1e-4);  // areas less panel areas
  EXPECT_NEAR(set.object.panelArea, 0.5f, 1e-6);
  // Starting on a selected object shows that object alone.
  EXPECT_EQ(model.GatherObjectProperties(set, objects[2]), 1);
  EXPECT_EQ(set.object.zone, zb);
  // One object can't differ from itself, so the zone bit of the previous gathering must be gone
  // from the reused set.
  EXPECT_EQ(set.fieldMask, 0);
}

TEST_F(ModelSelection, GatherMarksDifferingTimesFlagsAndVectors) {
  ObjectData* a = model.GetObject(objects[0]);
  ObjectData* b = model.GetObject(objects[1]);
  a->state = b->state = kSelected;
  b->startTime = 8;
  b->flags |= kObjConcave;
  b->vector = {0, 0, 0.05f};
  b->attributes[3] = 2.0f;
  SelectionPropertySet set;
  model.GatherObjectProperties(set, -1);
  // 255 in a time byte means that the objects disagree. The stop time is shared, so its value
  // comes through.
  EXPECT_EQ(set.object.startTime, 255);
  EXPECT_EQ(set.object.stopTime, 24);
  EXPECT_EQ(set.flagMask, kObjConcave);
  EXPECT_EQ(set.fieldMask, kFieldLastAttribute);  // 0.05 is within 0.1
}

TEST_F(ModelSelection, ApplyingWritesOnlyTheMaskedFields) {
  std::string n = "Target";
  const int z = model.AddZone(n);
  ObjectData* a = model.GetObject(objects[0]);
  a->state = kSelected;
  a->flags |= kObjOwnZone | kObjConcave;
  a->startTime = 7;
  SelectionPropertySet set;
  model.GatherObjectProperties(set, -1);
  set.object.zone = z;
  // A decoy: the material changes in the set but its mask bit stays off, so the object must keep
  // its own.
  set.object.material = 12;
  set.object.flags &= ~kObjConcave;
  // Times have no mask bit in this test. 255 means leave alone, so the start stays 7, while 20 is
  // written as the stop.
  set.object.startTime = 255;
  set.object.stopTime = 20;
  set.object.attributes[1] = 4.5f;
  set.fieldMask = kFieldZone | kFieldAttribute1;
  set.flagMask = kObjConcave;
  ui.statuses.clear();
  EXPECT_EQ(model.ApplyObjectProperties(set), 1);
  a = model.GetObject(objects[0]);
  EXPECT_EQ(a->zone, z);
  EXPECT_FALSE(a->flags & kObjOwnZone);  // left its own zone
  EXPECT_FALSE(a->flags & kObjConcave);
  EXPECT_NE(a->material, 12);
  EXPECT_EQ(a->startTime, 7);
  EXPECT_EQ(a->stopTime, 20);
  EXPECT_FLOAT_EQ(a->attributes[1], 4.5f);
  EXPECT_EQ(undo.stored.front().first, 511);
  EXPECT_EQ(ui.statuses.front().first, "Updating Links");
  EXPECT_EQ(model.GetObject(objects[1])->zone, 0);  // not selected
}

TEST_F(ModelSelection, ApplyingAVectorExtrudesSurfacesAndMovesLineEnds) {
  const int line = model.AddObject(kLineType, kObjLine);
  model.AddObjectNode(line, 0, 0, 0, 0);
  model.AddObjectNode(line, 1, 100, 0, 0);
  model.GetObject(line)->state = kSelected;
  model.GetObject(objects[0])->state = kSelected;
  model.GetObject(objects[1])->state = kSelected;
  model.GetObject(objects[1])->flags |= kObjExtrusionParent | kObjExtrudeDefault | kObjHasChildren;
  SelectionPropertySet set;
  model.GatherObjectProperties(set, -1);
  set.object.vector = {0, 0, 0.05f};
  set.fieldMask = kFieldVectorZ;
  // The three objects differ in kind, so gathering may have set mask bits; clearing them leaves
  // the vector's z as the one thing to apply.
  set.flagMask = set.tagMask = 0;
  model.ApplyObjectProperties(set);
  EXPECT_TRUE(view.extrusions.empty());  // 0.05 is not above 0.1
  // The undo step is stored even though the vector was too short to extrude.
  EXPECT_EQ(undo.stored.back().first, 515);
  set.object.vector = {0, 0, 2400};
  model.ApplyObjectProperties(set);
  ASSERT_EQ(view.extrusions.size(), 3u);  // once, and twice for the extrusion parent
  // A recorded extrusion holds the object number, then the vector's x, y and z.
  EXPECT_EQ(view.extrusions[0], (std::vector<float>{float(objects[0]), 0, 0, 2400}));
  EXPECT_EQ(view.extrusions[1][0], float(objects[1]));
  EXPECT_EQ(view.extrusions[2][0], float(objects[1]));
  // A line is not extruded. Its end node goes to the start plus the vector: (0, 0, 0) + (0, 0,
  // 2400), replacing (100, 0, 0).
  EXPECT_EQ(model.GetNodePosition(model.GetObjectNode(line, 1)), Vector3D(0, 0, 2400));
}

TEST_F(ModelSelection, ApplyingAFilletNodeTypeMakesAPolylineCurved) {
  const int line = model.AddObject(kLineType, kObjLine);
  for (int k = 0; k < 3; ++k) model.AddObjectNode(line, k, k * 1000.0f, 0, 0);
  model.GetObject(line)->state = kSelected;
  const int mid = model.GetObjectNode(line, 1);
  model.GetNode(mid)->state = kSelected;
  SelectionPropertySet set;
  EXPECT_EQ(model.GatherNodeProperties(set), 1);
  set.nodeType = kNodeFillet;
  set.fieldMask = kFieldNodeType;
  EXPECT_EQ(model.ApplyNodeProperties(set), 1);
  // The flag sits on the owning object although the type was applied to a node. Applying returns 1
  // when this flag changes, in either direction.
  EXPECT_TRUE(model.GetObject(line)->flags & kObjCurved);
  EXPECT_EQ(model.GetNode(mid)->type, kNodeFillet);
  // Back to a plain node: the object is no longer curved.
  set.nodeType = kNodeEditable;
  EXPECT_EQ(model.ApplyNodeProperties(set), 1);
  EXPECT_FALSE(model.GetObject(line)->flags & kObjCurved);
  // A change between plain types reports nothing.
  set.nodeType = kNodeLocked;
  EXPECT_EQ(model.ApplyNodeProperties(set), 0);
}

TEST_F(ModelSelection, NodePropertiesGatherDifferencesAndMoveThroughConstraints) {
  model.GetObject(objects[0])->state = kSelected;
  const int a = model.GetObject(objects[0])->firstNode;
  model.GetNode(a)->state = kSelected;
  model.GetNode(a + 1)->state = kSelected;
  model.GetNode(a + 1)->flags |= kNodeOnParentPlane | kNodePlaneNode;
  SelectionPropertySet set;
  EXPECT_EQ(model.GatherNodeProperties(set), 2);
  // The nodes lie at (0, 0, 0) and (3000, 0, 0), so x alone differs; the set shows the first
  // node's position.
  EXPECT_EQ(set.fieldMask, kFieldNodeX);
  EXPECT_EQ(set.flagMask, kNodeOnParentPlane);  // the plane-node bit is not shared
  EXPECT_EQ(set.nodePosition, Vector3D(0, 0, 0));
  model.GetNode(a + 1)->type = kNodeLocked;
  set.nodePosition = {0, 0, 250};
  // Only z is masked, so the x of 0 held in the set isn't forced on the second node.
  set.fieldMask = kFieldNodeZ;
  set.flagMask = 0;
  model.ApplyNodeProperties(set);
  EXPECT_FLOAT_EQ(model.GetNodePosition(a).z, 250.0f);
  EXPECT_FLOAT_EQ(model.GetNodePosition(a + 1).z, 0.0f);  // locked
  EXPECT_FLOAT_EQ(model.GetNodePosition(a).x, 0.0f);
}

TEST_F(ModelSelection, OrientationOfTheSelection) {
  // Filled with 9 so that the zeros below prove the call writes both entries even for an empty
  // selection.
  int same[2] = {9, 9};
  float azimuth = 0, altitude = 0;
  EXPECT_EQ(model.GatherSelectionOrientation(same, azimuth, altitude), 0);
  EXPECT_EQ(same[0], 0);
  EXPECT_EQ(same[1], 0);
  model.GetObject(objects[0])->state = kSelected;
  model.GetObject(objects[1])->state = kSelected;
  EXPECT_EQ(model.GatherSelectionOrientation(same, azimuth, altitude), 1);
  EXPECT_EQ(same[0], 1);
  EXPECT_EQ(same[1], 1);
  // A horizontal triangle joins two upright walls, so the altitudes no longer agree and same[1]
  // falls to 0.
  const int roof = AddPolygon(kRoof, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
  model.GetObject(roof)->state = kSelected;
  model.GatherSelectionOrientation(same, azimuth, altitude);
  EXPECT_EQ(same[1], 0);
}

}  // namespace
