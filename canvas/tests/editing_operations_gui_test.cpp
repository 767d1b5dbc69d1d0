// The editing operations over small models: the transform formula and its
// application (vectors, mirrored normals, children that follow), the node
// table's insertion and removal, extrusion, the selection commands
// (duplicate, delete, tag, align, link, group), offset, interpolation,
// simplification and the nudge.
#include <cmath>
#include "common/angles.h"
#include <functional>

#include "canvas/node_editing.h"
#include "canvas/selection_editing.h"
#include "model/modelling_operations.h"
#include "model/object_transforms.h"
#include "support/edit_fixture.h"

namespace {


// Each component is checked on its own, so one bad vector can report up to three failures. They
// are reported at these lines, not at the caller's, which is why the table tests set a trace
// first.
void ExpectNear(const Vector3D& got, const Vector3D& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// The meaning of values follows kind: an offset for 0, angles in radians for the turns, factors
// for 3. A negative kind reverses the order of the axes but not the sign of the angles.
struct PointCase {
  const char* name;
  int kind;
  Vector3D values;
  Vector3D point;
  Vector3D want;
};

// The two-angle rows tell the orders apart. With x first, (0,1,0) goes to (0,0,1) and the y
// quarter takes that to (-1,0,0). With y first, the point lies on the axis and stays, then the x
// quarter gives (0,0,1).
TEST(TransformPointTable, KindsAboutTheOrigin) {
  const PointCase cases[] = {
      {"move", 0, {10, 20, 30}, {1, 2, 3}, {11, 22, 33}},
      {"rotate x quarter", 1, {kPiF / 2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"reversed rotate x quarter", -1, {kPiF / 2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"rotate x then y", 1, {kPiF / 2, kPiF / 2, 0}, {0, 1, 0}, {-1, 0, 0}},
      {"rotate y then x", -1, {kPiF / 2, kPiF / 2, 0}, {0, 1, 0}, {0, 0, 1}},
      {"turn in plan", 2, {kPiF / 2, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"turn back reversed", -2, {-kPiF / 2, 0, 0}, {0, 1, 0}, {1, 0, 0}},
      {"scale", 3, {2, 3, 1}, {1, 1, 1}, {2, 3, 1}},
      {"extrude as a point formula", 5, {0, 0, 100}, {1, 1, 1}, {1, 1, 101}},
      {"revolve leaves the point", 7, {1, 2, 3}, {4, 5, 6}, {4, 5, 6}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No origin is set, so the wanted results hold only while a default-constructed TransformData
    // has its origin at zero.
    TransformData t;
    t.kind = c.kind;
    t.values[0] = c.values.x;
    t.values[1] = c.values.y;
    t.values[2] = c.values.z;
    ExpectNear(TransformPoint(t, c.point), c.want);
  }
}

// Scaling works on the distance from the origin: x is 100 + (200 - 100) * 2 = 300, y sits on the
// origin and stays 100, z is 0 + 50 * 2 = 100.
TEST(TransformPointTable, ScaleAndMirrorAboutAnOrigin) {
  TransformData t;
  t.kind = kTransformScale;
  t.origin = {100, 100, 0};
  t.values[0] = t.values[1] = t.values[2] = 2.0f;
  ExpectNear(TransformPoint(t, {200, 100, 50}), {300, 100, 100});
  // The origin and factors of the scale are still in t, but the mirror takes its place from the
  // plane alone: 2 * 500 - 200 = 800, with y and z unchanged.
  t.kind = kTransformMirror;
  t.plane = {0, 1.0f, 0.0f, 0.0f, -500.0f};  // x = 500
  ExpectNear(TransformPoint(t, {200, 7, 9}), {800, 7, 9});
}

// GoogleTest builds a new fixture for each test, so indices start afresh and a test may count on
// its first object being number 0.
struct EditingOps : ::testing::Test, EditBench {
  // Replaces the selection instead of adding to it. The count is taken from the states afterwards,
  // so an object listed twice counts once and the total agrees with the flags the commands read.
  void Select(std::initializer_list<int> objects) {
    model.SelectObject(-1, 0);
    cursor.CommitSelection(0);
    for (int o : objects) model.SetObjectSelection(o, kSelected);
    int n = 0;
    for (int i = 0; i < model.objects.Count(); ++i) n += model.objects[i].state == kSelected;
    model.selectedCount = n;
  }
  // Looks the node up through firstNode on each call, because insertions and deletions move the
  // ranges. k is not checked: a value past the object's last node reads a node of the next object.
  Vector3D Node(int object, int k) { return model.nodes[model.objects[object].firstNode + k].position; }
  int Line(std::vector<Vector3D> points) { return Add(kLineType, 0, points); }
};

// The vector is scaled by component, (100,200,300) by (2,2,1) giving (200,400,300). The same call
// in node mode must leave it there; if it still followed, it would become (400,800,300).
TEST_F(EditingOps, ScalingMovesTheExtrusionVectorWithTheObjectButNotInNodeMode) {
  const int a = Square(0, 0, 1000, 1000, 0, kFloor);
  model.objects[a].vector = {100, 200, 300};
  model.options |= kOptTransformVectors;
  TransformData t;
  t.kind = kTransformScale;
  t.values[0] = 2;
  t.values[1] = 2;
  t.values[2] = 1;
  ApplyTransform(model, t, a);
  ExpectNear(model.objects[a].vector, {200, 400, 300});
  ExpectNear(Node(a, 2), {2000, 2000, 0});
  model.nodeEditing = 1;
  ApplyTransform(model, t, a);
  ExpectNear(model.objects[a].vector, {200, 400, 300});
}

// A mirror turns the outline's winding round, so the reversed flag has to toggle with it. The
// first check looks at that bit alone; the second compares the whole flags word, so no other flag
// may be left changed.
TEST_F(EditingOps, MirroringTwiceKeepsTheReversedNormalFlag) {
  const int a = Square(0, 0, 1000, 1000);
  const int32_t flags = model.objects[a].flags;
  TransformData t;
  t.kind = kTransformMirror;
  t.plane = {0, 1.0f, 0.0f, 0.0f, 0.0f};
  ApplyTransform(model, t, a);
  EXPECT_NE(model.objects[a].flags & kObjReversed, flags & kObjReversed);
  ApplyTransform(model, t, a);
  EXPECT_EQ(model.objects[a].flags, flags);
  ExpectNear(Node(a, 1), {1000, 0, 0});
}

// The window is not selected and moves only through its link: 1000 + 500 = 1500. With links off
// the wall goes on to 1000 while the window stays at 1500.
TEST_F(EditingOps, UnselectedChildrenFollowTheirParentUnlessLinksAreOff) {
  const int wall = Square(0, 0, 3000, 0.0f);
  const int window = Square(1000, 0, 2000, 0.0f, 0.0f, kWindow);
  // The relation is stored on both sides: the child has its flag and the parent's index, the
  // parent has its own flag. Setting one without the other would leave the link half made.
  model.objects[window].flags |= kObjLinkedChild;
  model.objects[window].link = wall;
  model.objects[wall].flags |= kObjHasChildren;
  Select({wall});
  TransformData t;
  t.values[0] = 500;
  ASSERT_EQ(TransformSelection(cursor, t, 0), 1);
  EXPECT_FLOAT_EQ(Node(window, 0).x, 1500);
  model.options |= kOptLinksOff;
  TransformSelection(cursor, t, 0);
  EXPECT_FLOAT_EQ(Node(wall, 0).x, 1000);
  EXPECT_FLOAT_EQ(Node(window, 0).x, 1500);
}

// With a copy count of 2 the source stays and copy n lands at n times the offset, 2000 and 4000.
// The return value is still 1, so it does not tell how many objects were added.
TEST_F(EditingOps, ApplyToCopyLeavesTheObjectAndAddsTransformedCopies) {
  const int a = Square(0, 0, 1000, 1000);
  Select({a});
  TransformData t;
  t.values[0] = 2000;
  EXPECT_EQ(TransformSelection(cursor, t, 2), 1);
  ASSERT_EQ(model.objects.Count(), a + 3);
  EXPECT_FLOAT_EQ(Node(a, 0).x, 0);
  EXPECT_FLOAT_EQ(Node(a + 1, 0).x, 2000);
  EXPECT_FLOAT_EQ(Node(a + 2, 0).x, 4000);
  // Each copy takes the selection from its source: the last one has it.
  EXPECT_EQ(model.objects[a].state, kNotSelected);
  EXPECT_EQ(model.objects[a + 1].state, kNotSelected);
  EXPECT_EQ(model.objects[a + 2].state, kSelected);
}

// Three nodes could turn but the fourth refuses, so the whole move is refused and returns 0. The
// odd coordinates and the 0.3 rotation matter: turning back by the opposite angle could leave
// rounding errors.
TEST_F(EditingOps, ARefusedNodeMovePutsTheObjectBackExactly) {
  const int a = Square(0.3f, 0.7f, 1000.1f, 1000.9f);
  model.nodeEditing = 1;
  Select({a});
  const int first = model.objects[a].firstNode;
  for (int k = 0; k < 4; ++k) model.nodes[first + k].state = kSelected;
  model.nodes[first + 3].type = kNodeLocked;  // refuses
  const Vector3D kept[3] = {Node(a, 0), Node(a, 1), Node(a, 2)};
  TransformData t;
  t.kind = kTransformRotate;
  t.values[2] = 0.3f;
  EXPECT_EQ(MoveSelectedNodes(cursor, t), 0);
  for (int k = 0; k < 3; ++k) {
    // Plain equality on purpose: EXPECT_FLOAT_EQ would accept a value a few units in the last
    // place away.
    EXPECT_EQ(Node(a, k).x, kept[k].x);
    EXPECT_EQ(Node(a, k).y, kept[k].y);
  }
}

// --- The node table.

TEST_F(EditingOps, InsertingPastTheEndAppendsAndLaterRangesMove) {
  const int a = Square(0, 0, 1000, 1000);
  const int b = Square(2000, 0, 3000, 1000);
  // Position 100 is far past the end and is taken as the end: the new node becomes number 4 of the
  // table and the second square's range starts at 5 instead of 4.
  const int node = model.InsertNode(a, 100);
  EXPECT_EQ(node, model.objects[a].firstNode + 4);
  EXPECT_EQ(model.objects[a].NodeCount(), 5);
  EXPECT_EQ(model.objects[b].firstNode, 5);
  EXPECT_EQ(model.nodes[node].type, kNodeEditable);
  EXPECT_EQ(model.nodes[node].link, -1);
  EXPECT_FLOAT_EQ(model.nodes[node].modifier, 1.0f);
}

// The table starts as nodes 0-1 for the first line and 2-4 for the second. Removing node 1 cuts
// the link of old node 2, which becomes a plain editable node, and shifts the link of old node 3
// from 4 to 3, so it still names the same node.
TEST_F(EditingOps, RemovingNodesFixesLinksAndShapes) {
  const int line = Line({{0, 0, 0}, {1000, 0, 0}});
  const int b = Line({{0, 0, 0}, {0, 1000, 0}, {0, 2000, 0}});
  const int first = model.objects[b].firstNode;
  model.nodes[first].type = kNodeLinked;
  model.nodes[first].link = model.objects[line].firstNode + 1;   // into the removed node
  model.nodes[first + 1].type = kNodeBound;
  model.nodes[first + 1].link = first + 2;                       // after it: re-indexed
  // The argument is an index into the whole node table, not a position within the object. One
  // outside the object's range is refused with 0 and nothing is removed.
  EXPECT_EQ(model.DeleteObjectNode(line, model.objects[line].firstNode + 5), 0);  // outside its range
  ASSERT_EQ(model.DeleteObjectNode(line, model.objects[line].firstNode + 1), 1);
  // One node is left, which can form neither a segment nor an outline, so the object has to turn
  // into a point.
  EXPECT_TRUE(model.objects[line].flags & kObjPoint);
  EXPECT_FALSE(model.objects[line].flags & (kObjSurface | kObjClosed));
  const int f = model.objects[b].firstNode;
  EXPECT_EQ(model.nodes[f].type, kNodeEditable);
  EXPECT_EQ(model.nodes[f].link, -1);
  EXPECT_EQ(model.nodes[f + 1].link, f + 2);
  // The only node of a one-node object takes the object with it.
  const int count = model.objects.Count();
  EXPECT_EQ(model.DeleteObjectNode(line, model.objects[line].firstNode), 1);
  EXPECT_EQ(model.objects.Count(), count - 1);
}

// The model's drawing settings decide what an inserted node is. For a fillet the modifier holds
// the radius, 250, in place of the plain default of 1.
TEST_F(EditingOps, FilletNodeTypeMakesTheObjectCurved) {
  const int a = Square(0, 0, 1000, 1000);
  model.drawNodeType = kNodeFillet;
  model.filletRadius = 250.0f;
  const int node = model.InsertNode(a, 2);
  EXPECT_TRUE(model.objects[a].flags & kObjCurved);
  EXPECT_EQ(model.nodes[node].type, kNodeFillet);
  EXPECT_FLOAT_EQ(model.nodes[node].modifier, 250.0f);
}

TEST_F(EditingOps, CompactingShrinksTheNodeTableToWholeSteps) {
  // Twenty squares of four nodes make the table grow to 80 nodes before all but two squares are
  // deleted.
  for (int i = 0; i < 20; ++i) Square(float(i) * 10, 0, float(i) * 10 + 5, 5);
  while (model.objects.Count() > 2) model.DeleteObject(model.objects.Count() - 1);
  CompactNodeTable(model);
  // With 8 nodes left this is (8 / 16 + 1) * 16 = 16. The formula leaves at least one free place:
  // exactly 16 nodes would give 32.
  EXPECT_EQ(model.nodes.Capacity(), (model.nodes.Count() / 16 + 1) * 16);
}

// --- Extrusion.

struct ExtrudeCase {
  const char* name;
  int32_t flags;
  int nodes;
  float dz;
  bool cap;
  int newObjects;
  // The type wanted afterwards, and also the type to start with, except that a kFloor row starts
  // as kWall so that the retyping can be seen.
  int baseType;
};

// Sides come from segments: four for the closed outline, two for the open line of three nodes, one
// vertical line for a point. The cap option is on in all rows but adds an object for closed
// outlines only, hence 4 + 1 = 5.
TEST_F(EditingOps, ExtrusionCases) {
  const ExtrudeCase cases[] = {
      {"closed floor up with caps: four sides and a top", kObjSurface | kObjClosed, 4, 2400, true, 5, kFloor},
      {"closed outline down: no floor retyping", kObjSurface | kObjClosed, 4, -2400, true, 5, kWall},
      {"open three-node line: two sides", 0, 3, 1000, true, 2, kLineType},
      {"point: one vertical line", kObjPoint, 1, 1000, true, 1, kPointType},
  };
  for (const ExtrudeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The model is emptied for each row, so the base is object 0 and the object count less one is
    // the number of new objects.
    Model3DClass& m = model;
    while (m.objects.Count()) m.DeleteObject(m.objects.Count() - 1);
    m.options = c.cap ? (m.options | kOptCapExtrusions) : (m.options & ~kOptCapExtrusions);
    std::vector<Vector3D> pts = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};
    pts.resize(size_t(c.nodes));
    const int base = Add(c.baseType == kFloor ? kWall : c.baseType, c.flags, pts);
    ASSERT_EQ(ExtrudeObject(m, base, 0, 0, c.dz), 1);
    EXPECT_EQ(m.objects.Count() - 1, c.newObjects);
    EXPECT_EQ(m.objects[base].type, c.baseType);
    EXPECT_EQ(m.objects[base].flags & (kObjHasChildren | kObjExtrusionParent | kObjExtrudeDefault),
              kObjHasChildren | kObjExtrusionParent | kObjExtrudeDefault);
    for (int s = base + 1; s < m.objects.Count(); ++s) {
      // The top is not linked to the base, so the zone and child checks below apply to the sides.
      if (m.objects[s].link != base) continue;  // the top
      EXPECT_EQ(m.objects[s].zone, m.objects[base].zone);
      EXPECT_TRUE(m.objects[s].flags & kObjLinkedChild);
    }
  }
}

// A second extrusion of the same base must reuse the sides it has, so the object count stays. A
// zero vector undoes the relation: both parent flags go and no object may keep a link to the base.
TEST_F(EditingOps, ReExtrusionChangesOnlyTheVectorAndZeroRemovesTheSides) {
  const int base = Square(0, 0, 1000, 1000, 0, kFloor);
  ASSERT_EQ(ExtrudeObject(model, base, 0, 0, 2400), 1);
  const int count = model.objects.Count();
  ASSERT_EQ(ExtrudeObject(model, base, 0, 0, 3000), 1);
  EXPECT_EQ(model.objects.Count(), count);
  ExpectNear(model.objects[base].vector, {0, 0, 3000});
  model.UpdateLinks(0);
  EXPECT_FLOAT_EQ(Node(base + 1, 1).z, 3000);  // the side follows its vector
  ASSERT_EQ(ExtrudeObject(model, base, 0, 0, 0), 1);
  EXPECT_EQ(model.objects[base].flags & (kObjExtrusionParent | kObjExtrudeDefault), 0);
  for (int i = 0; i < model.objects.Count(); ++i) EXPECT_NE(model.objects[i].link, base) << i;
}

// The type of the sides depends on kObjOwnZone of the floor. New objects are appended, so the
// index after the floor is its first side.
TEST_F(EditingOps, SidesOfTheZoneMakingFloorAreWallsOthersPartitions) {
  const int floor = Square(0, 0, 1000, 1000, 0, kFloor);
  model.objects[floor].flags |= kObjOwnZone;
  ExtrudeObject(model, floor, 0, 0, 2400);
  EXPECT_EQ(model.objects[floor + 1].type, kWall);
  const int plain = Square(0, 0, 1000, 1000, 5000, kFloor);
  ExtrudeObject(model, plain, 0, 0, 2400);
  EXPECT_EQ(model.objects[plain + 1].type, kPartition);
}

// --- Selection commands.

TEST_F(EditingOps, AlignToGridRoundsHalvesAwayAndOptionallyZ) {
  // 149.9 is 1.499 steps and rounds to 100; 150 is 1.5 steps and rounds to 200. Z keeps its 7
  // until the last argument is 1.
  const int a = Line({{149.9f, 150.0f, 7.0f}, {0, 0, 0}});
  Select({a});
  AlignToGrid(cursor, 100.0f, 0);
  ExpectNear(Node(a, 0), {100, 200, 7});
  AlignToGrid(cursor, 100.0f, 1);
  ExpectNear(Node(a, 0), {100, 200, 0});
}

// The unselected square is tagged beforehand so that the mode without a key has something to
// clear. It is tagged again before the Shift call, which must leave it alone.
TEST_F(EditingOps, TagModesFollowTheModifier) {
  const int surface = Square(0, 0, 1000, 1000);
  const int line = Line({{0, 0, 0}, {1, 0, 0}});
  const int other = Square(0, 0, 500, 500);
  model.objects[other].tags |= kTagShaded;
  Select({surface, line});
  TagSelection(cursor, kObjSurface, kTagShaded, 0);  // no key: exactly the selection's
  EXPECT_TRUE(model.objects[surface].tags & kTagShaded);
  EXPECT_FALSE(model.objects[line].tags & kTagShaded);   // not a surface
  EXPECT_FALSE(model.objects[other].tags & kTagShaded);
  model.objects[other].tags |= kTagShaded;
  host.modifier = 16;  // Shift adds
  TagSelection(cursor, kObjSurface, kTagShaded, 0);
  EXPECT_TRUE(model.objects[other].tags & kTagShaded);
  host.modifier = 17;  // Ctrl removes from the selection only
  TagSelection(cursor, kObjSurface, kTagShaded, 0);
  EXPECT_FALSE(model.objects[surface].tags & kTagShaded);
  EXPECT_TRUE(model.objects[other].tags & kTagShaded);
  // With -1 as the last argument the tag is also taken from the unselected square, although the
  // modifier still says 17, which spared it a moment before.
  TagSelection(cursor, kObjSurface, kTagShaded, -1);
  EXPECT_FALSE(model.objects[other].tags & kTagShaded);
}

// The key of a group is the index of one of its objects, here the first. Ungrouping sets -1 but
// the old key can still be restored, and an object that had none stays at -1. Without restore all
// three join under the first one's index.
TEST_F(EditingOps, UngroupThenGroupWithRestoreGivesTheKeysBack) {
  const int a = Square(0, 0, 1, 1), b = Square(2, 0, 3, 1), c = Square(4, 0, 5, 1);
  model.objects[a].group = a;
  model.objects[b].group = a;
  model.objects[c].group = -1;
  Select({a, b, c});
  UngroupSelection(cursor);
  EXPECT_EQ(model.objects[b].group, -1);
  GroupSelection(cursor, 1);
  EXPECT_EQ(model.objects[a].group, a);
  EXPECT_EQ(model.objects[b].group, a);
  EXPECT_EQ(model.objects[c].group, -1);
  GroupSelection(cursor, 0);
  EXPECT_EQ(model.objects[c].group, a);
}

// The window has the lower index and is listed first, so neither order can be what makes the wall
// the parent. One selected object alone is refused with 0 and a message.
TEST_F(EditingOps, LinkMakesTheWallTheParentWhicheverCameFirst) {
  const int window = Square(1000, 0, 2000, 0.0f, 0.0f, kWindow);
  const int wall = Square(0, 0, 3000, 0.0f);
  Select({window, wall});
  EXPECT_EQ(LinkSelection(cursor, 384), 1);
  EXPECT_EQ(model.objects[window].link, wall);
  Select({window});
  EXPECT_EQ(LinkSelection(cursor, 384), 0);
  EXPECT_EQ(ui.messages.back(), "You must have at least two objects selected to establish a link.");
}

// The copies are appended in the order of their sources: the floor becomes object 2 and the wall
// object 3. Both go to the new zone, the last in the table, and the floor's copy keeps the flag
// that makes it the zone's own.
TEST_F(EditingOps, DuplicatingOneZoneCopiesItsPropertiesUnderANewName) {
  const int floor = Square(0, 0, 1000, 1000, 0, kFloor);
  model.objects[floor].flags |= kObjOwnZone;
  model.zones[zone].values[6] = 1.25f;
  const int wall = Square(0, 0, 1000, 0.0f);
  Select({floor, wall});
  // The fixture answers questions with this value, so it has to be set before the command that
  // asks.
  ui.answer = MessageSink::kResultYes;
  ASSERT_EQ(DuplicateSelection(cursor), 1);
  const int copyZone = model.zones.Count() - 1;
  EXPECT_STREQ(model.zones[copyZone].name, "Room-copy");
  EXPECT_FLOAT_EQ(model.zones[copyZone].values[6], 1.25f);
  ASSERT_EQ(model.objects.Count(), 4);
  EXPECT_EQ(model.objects[2].zone, copyZone);
  EXPECT_TRUE(model.objects[2].flags & kObjOwnZone);
  EXPECT_EQ(model.objects[3].zone, copyZone);
  EXPECT_FLOAT_EQ(Node(2, 0).x, 1000);  // the duplicate offset
}

TEST_F(EditingOps, ALongZoneNameGetsNoSuffix) {
  // With the suffix this name would have 39 characters. The copy keeps the plain name instead of a
  // cut one, so both zones end up with the same name.
  std::string name(34, 'z');
  model.SetZoneName(zone, name);
  const int floor = Square(0, 0, 1000, 1000, 0, kFloor);
  model.objects[floor].flags |= kObjOwnZone;
  Select({floor});
  ui.answer = MessageSink::kResultYes;
  DuplicateSelection(cursor);
  EXPECT_EQ(std::string(model.zones[model.zones.Count() - 1].name), name);
}

// Each of the two zones holds one of the objects, so deleting both empties both zones and the
// count drops by two. Zone 0 has to survive even so.
TEST_F(EditingOps, DeletingEveryObjectOfAZoneCanTakeTheZone) {
  const int a = Square(0, 0, 1000, 1000);
  std::string other = "Other";
  const int second = model.AddZone(other);
  const int b = Square(2000, 0, 3000, 1000);
  model.objects[b].zone = second;
  Select({a, b});
  ui.answer = MessageSink::kResultYes;
  const int zones = model.zones.Count();
  ASSERT_EQ(DeleteSelection(cursor), 1);
  EXPECT_EQ(model.objects.Count(), 0);
  EXPECT_EQ(model.zones.Count(), zones - 2);
  EXPECT_STREQ(model.zones[0].name, model.GetZoneName(0, 0));  // Outside stays
}

TEST_F(EditingOps, DeleteInNodeModeWithoutNodesAsksAndDeletesTheObjects) {
  const int a = Square(0, 0, 1000, 1000);
  Square(2000, 0, 3000, 1000);
  Select({a});
  model.nodeEditing = 1;
  // Clears the node states by hand, so the command finds a selected object but no selected node.
  for (int n = 0; n < model.nodes.Count(); ++n) model.nodes[n].state = kNotSelected;
  ui.answer = MessageSink::kResultCancel;
  EXPECT_EQ(DeleteSelection(cursor), 0);
  EXPECT_EQ(model.objects.Count(), 2);
  ui.answer = MessageSink::kResultOk;
  // Drops the message of the cancelled attempt, so that front() is the question of this one. The
  // text is compared whole, line break included.
  ui.messages.clear();
  EXPECT_EQ(DeleteSelection(cursor), 1);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.front(), "No nodes curently selected.\nDelete selected object(s) instead?");
  EXPECT_EQ(model.objects.Count(), 1);
}

// Returns 1 although no object is deleted, so callers cannot read the result as a sign that the
// model changed.
TEST_F(EditingOps, DeleteWhileDrawingOnlyEndsTheDrawingTool) {
  const int a = Square(0, 0, 1000, 1000);
  Select({a});
  cursor.toolMode = kToolAddObject;
  EXPECT_EQ(DeleteSelection(cursor), 1);
  EXPECT_EQ(model.objects.Count(), 1);
  EXPECT_EQ(cursor.toolMode, kToolSelect);
}

TEST_F(EditingOps, ReverseNormalsIsOneUndoStepAndFlipsTheNormal) {
  const int a = Square(0, 0, 1000, 1000);
  const Vector3D before = model.objects[a].normal;
  Select({a});
  // Cleared after the selection is made, so the list holds just what the command stores; comparing
  // the whole vector then also proves that it stored one step.
  ui.undo.clear();
  ReverseNormals(cursor);
  EXPECT_EQ(ui.undo, (std::vector<std::pair<int, int>>{{kUndoReverseNormals, 0}}));
  ExpectNear(model.objects[a].normal, before * -1.0f);
}

// The object still exists in the hidden zone but must lose its selection, or later commands would
// act on something the user cannot see.
TEST_F(EditingOps, MovingToAHiddenZoneDeselectsAndReports) {
  const int a = Square(0, 0, 1000, 1000);
  std::string name = "Store";
  const int hidden = model.AddZone(name);
  model.zones[hidden].flags |= kZoneHidden;
  Select({a});
  EXPECT_EQ(MoveSelectionToZone(cursor, hidden, 1), 1);
  EXPECT_EQ(model.objects[a].zone, hidden);
  EXPECT_EQ(model.objects[a].state, kNotSelected);
}

// Each light has two nodes: the centre of the ceiling, (500,500,2400), and a target 1000 straight
// below it at 1400. The new lights are objects 2 and 3 and share the index of the first as their
// group key.
TEST_F(EditingOps, LightsAtCentresAimStraightDown) {
  const int a = Square(0, 0, 1000, 1000, 2400.0f, kCeiling);
  const int b = Square(2000, 0, 3000, 1000, 2400.0f, kCeiling);
  Select({a, b});
  EXPECT_EQ(CreateLightsAtCentres(cursor, kLight), 2);
  ExpectNear(Node(2, 0), {500, 500, 2400});
  ExpectNear(Node(2, 1), {500, 500, 1400});
  EXPECT_EQ(model.objects[3].group, 2);
  EXPECT_EQ(model.objects[a].state, kNotSelected);
}

// --- Offset, interpolation, simplification.

TEST_F(EditingOps, OffsetOfTheSelectionSelectsTheCopiesAndMarksTheSources) {
  const int a = Square(0, 0, 1000, 1000);
  Select({a});
  // An object index of -1 means the selection. The selection passes to the copy, and the source
  // keeps a tag saying that it had been selected.
  ASSERT_EQ(OffsetObject(model, -1, 100.0f), 1);
  ASSERT_EQ(model.objects.Count(), 2);
  EXPECT_EQ(model.objects[a].state, kNotSelected);
  EXPECT_TRUE(model.objects[a].tags & kTagWasSelected);
  EXPECT_EQ(model.objects[1].state, kSelected);
  EXPECT_EQ(model.objects[1].NodeCount(), 4);
  const int point = Add(kPointType, kObjPoint, {{5, 5, 5}});
  // Given an index, the call works on that object whatever is selected. It reports success even
  // though the copy has no nodes, so code walking the objects has to accept empty ranges.
  ASSERT_EQ(OffsetObject(model, point, 100.0f), 1);
  EXPECT_EQ(model.objects[model.objects.Count() - 1].NodeCount(), 0);  // no neighbours, no nodes
}

TEST_F(EditingOps, InterpolationTakesNodesByTheIndexRule) {
  const int a = Line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  const int b = Line({{0, 10, 0}, {1, 10, 0}, {2, 10, 0}, {3, 10, 0}, {4, 10, 0}, {5, 10, 0}});
  ASSERT_EQ(InterpolateObjects(model, a, b, 0.0f), 1);
  const int c = model.objects.Count() - 1;
  ASSERT_EQ(model.objects[c].NodeCount(), 6);
  // The result has the larger node count, 6, and node k takes node k * 4 / 6 of the first line,
  // cut to a whole number: k = 4 gives 2, k = 5 gives 3. Each x equals its node's index, so the
  // list shows which nodes were used.
  const float xs[] = {0, 0, 1, 2, 2, 3};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(Node(c, k).x, xs[k]) << k;
  ASSERT_EQ(InterpolateObjects(model, a, b, 0.5f), 1);
  EXPECT_FLOAT_EQ(Node(c + 1, 5).y, 5.0f);
}

// In mode 0 a value above 1 is a step for keeping nodes, while a fraction deletes one node in 1 /
// value: 0.25 removes every fourth, starting with the first, so the line then begins at 100. Mode
// 1 compares the turn at a node with the limit.
TEST_F(EditingOps, SimplifyByCountAndByAngle) {
  std::vector<Vector3D> run;
  for (int k = 0; k < 10; ++k) run.push_back({float(k) * 100, 0, 0});
  const int a = Line(run);
  Select({a});
  SimplifyObjects(model, 0, 3.0f);  // keeps 0, 3, 6, 9
  ASSERT_EQ(model.objects[a].NodeCount(), 4);
  EXPECT_FLOAT_EQ(Node(a, 1).x, 300);
  const int b = Line(run);
  Select({b});
  SimplifyObjects(model, 0, 0.25f);  // deletes 0, 4, 8
  EXPECT_EQ(model.objects[b].NodeCount(), 7);
  EXPECT_FLOAT_EQ(Node(b, 0).x, 100);
  const int c = Line({{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
  Select({c});
  SimplifyObjects(model, 1, 5.0f);  // the straight run goes, the corner stays
  ASSERT_EQ(model.objects[c].NodeCount(), 3);
  EXPECT_FLOAT_EQ(Node(c, 1).x, 1000);
  EXPECT_FLOAT_EQ(Node(c, 1).y, 0);
}

// --- The nudge.

TEST_F(EditingOps, NudgesInARowAddUpInOneStep) {
  const int a = Square(0, 0, 1000, 1000);
  Select({a});
  canvas.view.snapStep = 250;  // the snap-grid spacing, not the drawn grid's
  // Directions are 1 to 3 for the axes, with the sign giving the way along them; 0 and 4 lie
  // outside and are refused. Three steps of 250 along x make 750, and -3 moves z down to -250.
  EXPECT_EQ(NudgeSelection(cursor, 0), 0);
  EXPECT_EQ(NudgeSelection(cursor, 4), 0);
  ui.undo.clear();
  for (int k = 0; k < 3; ++k) ASSERT_EQ(NudgeSelection(cursor, 1), 1);
  EXPECT_FLOAT_EQ(Node(a, 0).x, 750);
  EXPECT_FLOAT_EQ(canvas.cursorPoint.x, 750);  // the total shown as dX
  NudgeSelection(cursor, -3);
  EXPECT_FLOAT_EQ(Node(a, 0).z, -250);
  for (const auto& step : ui.undo) EXPECT_EQ(step.first, kUndoNudge);
}

// --- Drawing node by node.

TEST_F(EditingOps, ClickingTwiceOnOneSpotAsksAndAddsNothing) {
  NodeEditor nodes(cursor);
  model.drawType = kWall;
  cursor.toolMode = kToolAddObject;
  cursor.addFlags = 0;
  // No current node means that the next click starts a new object. Its index is kept after the
  // first click, and the third click reuses the second one's point.
  model.currentNode = -1;
  cursor.startPoint = {0, 0, 0};
  const int first = nodes.AddNodeAtCursor();
  ASSERT_GE(first, 0);
  const int object = model.currentObject;
  cursor.startPoint = {1000, 0, 0};
  ASSERT_GE(nodes.AddNodeAtCursor(), 0);
  ui.answer = MessageSink::kResultNo;
  nodes.AddNodeAtCursor();
  EXPECT_EQ(model.objects[object].NodeCount(), 2);
  EXPECT_NE(ui.messages.back().find("zero-length segment"), std::string::npos);
}

TEST_F(EditingOps, ClosingAnOpenOutlineOnItsFirstNodeMakesAClosedSurface) {
  NodeEditor nodes(cursor);
  model.drawType = kFloor;
  cursor.toolMode = kToolAddObject;
  model.currentNode = -1;
  // The fourth click repeats the first corner. Once the question is answered Yes it closes the
  // outline without adding a node, so three nodes remain, not four.
  const Vector3D corners[] = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 0, 0}};
  ui.answer = MessageSink::kResultYes;
  for (const Vector3D& p : corners) {
    cursor.startPoint = p;
    nodes.AddNodeAtCursor();
  }
  const int object = model.objects.Count() - 1;
  EXPECT_EQ(model.objects[object].NodeCount(), 3);
  EXPECT_EQ(model.objects[object].flags & (kObjSurface | kObjClosed), kObjSurface | kObjClosed);
}

// Several curved polylines with no rendered child, extruded together: the
// question comes once per object, and Cancel ends the whole extrusion
// (No skips only the object asked about).
TEST_F(EditingOps, CancelAtTheVirtualPolylineQuestionStopsTheWholeExtrusion) {
  // Both ways of extruding must treat the answer alike, so each kind runs with each answer on a
  // newly built pair of lines.
  for (const int kind : {int(kTransformExtrude), int(kTransformExtrudeNormal)})
  for (const int answer : {MessageSink::kResultCancel, MessageSink::kResultNo}) {
    SCOPED_TRACE(answer == MessageSink::kResultCancel ? "Cancel" : "No");
    SCOPED_TRACE(kind);
    while (model.objects.Count()) model.DeleteObject(model.objects.Count() - 1);
    const int a = Add(kLineType, kObjCurved, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    const int b = Add(kLineType, kObjCurved, {{0, 2000, 0}, {1000, 2000, 0}, {1000, 3000, 0}});
    Select({a, b});
    ui.answer = answer;
    ui.messages.clear();
    TransformData t;
    t.kind = kind;
    // The plain extrusion reads a vector and takes the height from its z; the one along the normal
    // takes a single distance from the first value.
    t.values[kind == kTransformExtrude ? 2 : 0] = 2400;
    TransformSelection(cursor, t, 0);
    EXPECT_EQ(ui.messages.size(), answer == MessageSink::kResultCancel ? 1u : 2u);
    EXPECT_EQ(model.objects.Count(), 2);  // nothing rendered, nothing extruded
  }
}

}  // namespace
