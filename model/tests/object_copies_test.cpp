// Revolving, duplicating and offsetting objects.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <cmath>
#include <numbers>

#include "model/object_copies.h"
#include "model/object_links.h"
#include "model/tests/support/model_doubles.h"

namespace {


::testing::AssertionResult Near(const Vector3D& got, const Vector3D& want, float tolerance = 0.05f) {
  // The tolerance is absolute and taken per axis, 0.05 units by default, which is loose enough for
  // float sines and cosines on coordinates in the thousands. A NaN coordinate fails the check,
  // because a comparison with NaN is false.
  if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance &&
      std::fabs(got.z - want.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z
                                       << ") instead of (" << want.x << ", " << want.y << ", "
                                       << want.z << ")";
}

// Packs the axis code, the sweep angle in radians and the segment count into the first three
// values. The count stays a float, so a test can hand over 0.4 or NaN.
TransformData Revolution(float axis, float angle, float segments, Vector3D origin = {}) {
  TransformData t;
  t.values[0] = axis;
  t.values[1] = angle;
  t.values[2] = segments;
  t.origin = origin;
  return t;
}

// The model and its doubles for undo, messages and elements come from the second base class. Each
// test gets a fresh fixture, so object indices start at 0 and the tests can name new objects by
// number.
class ObjectCopies : public ::testing::Test, public ModelFixtureParts {
 protected:
  void SetUp() override {
    // One element of each type, so "default elements" are visible.
    for (int type = 0; type < 16; ++type) {
      // The element index equals the type number. A material of int(kLineType) or int(kCeiling) in
      // a test therefore shows that the default element was chosen by type.
      elements.types.push_back(type);
      elements.names.push_back("E" + std::to_string(type));
    }
    std::string name = "Room";
    zone = model.AddZone(name);
    model.currentZone = zone;
  }
  // An open or closed polyline of the given points.
  int AddPolyline(std::initializer_list<Vector3D> points, bool closed) {
    const int o = model.AddObject(kLineType, kObjLine | (closed ? kObjClosed : 0));
    int k = 0;
    for (const Vector3D& p : points) model.AddObjectNode(o, k++, p.x, p.y, p.z);
    // The nodes must be in place before this call. The offset tests read the object's centre right
    // after building it and would otherwise work from a stale one.
    model.UpdateObjectGeometry(o);
    return o;
  }
  // Takes the node range as half open: lastNode is one past the last node. The positions are
  // returned as copies, so they stay valid when objects are added later.
  std::vector<Vector3D> Nodes(int object) {
    std::vector<Vector3D> out;
    const ObjectData* o = model.GetObject(object);
    for (int n = o->firstNode; n < o->lastNode; ++n) out.push_back(model.GetNodePosition(n));
    return out;
  }
  int zone = 0;
};

// ---------------------------------------------------------------------------
// Revolving.

TEST_F(ObjectCopies, ASingleNodeSweepsALineOfOneNodePerSegmentStart) {
  const int point = model.AddObject(kPointType, kObjPoint);
  model.AddObjectNode(point, 0, 1000, 0, 500);
  model.GetObject(point)->state = kSelected;
  // Drops whatever building the point stored, so that the count at the end is that of
  // RevolveObject alone.
  undo.stored.clear();

  // Axis code 3 is the z axis. A quarter turn in 4 segments gives steps of 22.5 degrees.
  ASSERT_EQ(RevolveObject(model, point, Revolution(3, kPiF / 2, 4)), 1);

  ASSERT_EQ(model.GetObjectCount(), 2);
  const int line = 1;
  const ObjectData* l = model.GetObject(line);
  EXPECT_EQ(l->type, kLineType);
  EXPECT_EQ(l->material, int(kLineType));
  EXPECT_EQ(l->link, point);
  EXPECT_EQ(l->group, point);
  EXPECT_EQ(l->zone, zone);
  EXPECT_EQ(l->state, kBeingSelected);
  // The flags are compared as a whole: the swept line carries the child flag and nothing else.
  EXPECT_EQ(l->flags, kObjLinkedChild);
  const std::vector<Vector3D> nodes = Nodes(line);
  ASSERT_EQ(nodes.size(), 4u);  // the end angle itself gets no node
  for (int j = 0; j < 4; ++j) {
    // The radius is 1000 and the height stays 500. For j = 3 the angle is 67.5 degrees, which puts
    // the node near (382.7, 923.9, 500).
    const float a = float(j) * kPiF / 8;  // 0, 22.5, 45, 67.5 degrees
    EXPECT_TRUE(Near(nodes[j], {1000 * std::cos(a), 1000 * std::sin(a), 500})) << j;
  }
  // The selection moves from the source to what was made from it: the point is deselected while
  // the line is marked as being selected.
  EXPECT_EQ(model.GetObject(point)->state, kNotSelected);
  EXPECT_TRUE(model.GetObject(point)->flags & kObjHasChildren);
  ASSERT_EQ(undo.stored.size(), 1u);
  EXPECT_EQ(undo.stored[0].first, kUndoRevolve);
}

// Three points make two edges when open and three when closed. Each edge gives two triangles in
// each of the 8 segments, so 32 and 48 new objects are expected.
TEST_F(ObjectCopies, EveryEdgeSweepsTwoTrianglesPerSegment) {
  struct Case {
    bool closed;
    int triangles;
  };
  for (const Case c : {Case{false, 2 * 2 * 8}, Case{true, 3 * 2 * 8}}) {
    SCOPED_TRACE(c.closed ? "closed triangle" : "open polyline");
    // Starting over puts the polyline back at index 0, which the object count and the loop from 1
    // below rely on.
    model.NewModel();
    // The outline keeps at least 1000 from the z axis. An edge end on the axis would not move when
    // turned, and one of its triangles would shrink to zero area and fail the area check.
    const int o = AddPolyline({{1000, 0, 0}, {2000, 0, 0}, {2000, 0, 1000}}, c.closed);
    ASSERT_EQ(RevolveObject(model, o, Revolution(3, 2 * kPiF, 8)), 1);
    ASSERT_EQ(model.GetObjectCount(), 1 + c.triangles);
    for (int i = 1; i < model.GetObjectCount(); ++i) {
      const ObjectData* t = model.GetObject(i);
      ASSERT_EQ(t->NodeCount(), 3);
      EXPECT_EQ(t->type, kWall);
      EXPECT_EQ(t->flags, kObjSurface | kObjClosed | kObjLinkedChild);
      EXPECT_EQ(t->link, o);
      EXPECT_EQ(t->group, o);
      EXPECT_EQ(t->state, kBeingSelected);
      EXPECT_GT(t->area, 0.0f) << "geometry updated";
    }
  }
}

TEST_F(ObjectCopies, TrianglesJoinTheTurnedEndsOfEachEdge) {
  const int o = AddPolyline({{1000, 0, 0}, {1000, 0, 1000}}, false);
  ASSERT_EQ(RevolveObject(model, o, Revolution(3, kPiF, 2)), 1);
  // One edge and two segments of 90 degrees give four triangles. Segment 0 owns objects 1 and 2,
  // segment 1 owns objects 3 and 4.
  ASSERT_EQ(model.GetObjectCount(), 1 + 2 * 2);
  // Segment 0 (0 to 90 degrees): p = (1000,0,0), q = (1000,0,1000).
  const Vector3D p0{1000, 0, 0}, p1{0, 1000, 0}, q0{1000, 0, 1000}, q1{0, 1000, 1000};
  // The quad p0, p1, q1, q0 is split along the diagonal from p1 to q0. Both triangles run round in
  // the same sense, so their normals agree: for this edge both point away from the axis.
  std::vector<Vector3D> first = Nodes(1), second = Nodes(2);
  EXPECT_TRUE(Near(first[0], p0));
  EXPECT_TRUE(Near(first[1], p1));
  EXPECT_TRUE(Near(first[2], q0));
  EXPECT_TRUE(Near(second[0], p1));
  EXPECT_TRUE(Near(second[1], q1));
  EXPECT_TRUE(Near(second[2], q0));
  // Segment 1 starts where segment 0 ended.
  EXPECT_TRUE(Near(Nodes(3)[0], p1));
  EXPECT_TRUE(Near(Nodes(3)[1], {-1000, 0, 0}));
}

TEST_F(ObjectCopies, AxisCodeIsRoundedAndTheAxisPassesThroughTheOrigin) {
  struct Case {
    float code;
    Vector3D expected;  // (0, 2000, 0) turned by 90 degrees about an axis through (0, 1000, 0)
  };
  const Case cases[] = {
      {1.4f, {0, 1000, 1000}},   // x axis
      {1.6f, {0, 2000, 0}},      // y axis: the point lies on it
      {2.6f, {-1000, 1000, 0}},  // z axis
      {-7.0f, {-1000, 1000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    model.NewModel();
    const int point = model.AddObject(kPointType, kObjPoint);
    model.AddObjectNode(point, 0, 0, 2000, 0);
    // A half turn in two segments puts the second node at 90 degrees. About z, the point lies (0,
    // 1000, 0) from the origin, turns to (-1000, 0, 0) and, with the origin added back, ends at
    // (-1000, 1000, 0).
    ASSERT_EQ(RevolveObject(model, point, Revolution(c.code, kPiF, 2, {0, 1000, 0})), 1);
    const std::vector<Vector3D> nodes = Nodes(1);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_TRUE(Near(nodes[0], {0, 2000, 0}));
    EXPECT_TRUE(Near(nodes[1], c.expected));
  }
}

TEST_F(ObjectCopies, NoSegmentsOrNoObjectDoesNothing) {
  const int o = AddPolyline({{1000, 0, 0}, {2000, 0, 0}}, false);
  undo.stored.clear();
  // 0.4 rounds to no segment at all. NaN needs a check of its own, since converting it to an
  // integer is undefined behaviour in C++.
  for (float segments : {0.0f, 0.4f, -3.0f, std::nanf("")}) {
    EXPECT_EQ(RevolveObject(model, o, Revolution(3, kPiF, segments)), 0) << segments;
  }
  // Only object 0 exists, so index 7 names nothing.
  EXPECT_EQ(RevolveObject(model, 7, Revolution(3, kPiF, 4)), 0);
  EXPECT_EQ(model.GetObjectCount(), 1);
  EXPECT_TRUE(undo.stored.empty());
  // A refused call must not mark the object as a parent, or it would claim children that were
  // never made.
  EXPECT_FALSE(model.GetObject(o)->flags & kObjHasChildren);
}

TEST_F(ObjectCopies, GeneratedNodesArePlainWhateverTheDrawingNodeType) {
  model.drawNodeType = kNodeFillet;
  const int point = model.AddObject(kPointType, kObjPoint);
  model.AddObjectNode(point, 0, 1000, 0, 0);
  // Set again after the point is built, so that the fillet type surely holds at the moment
  // RevolveObject runs.
  model.drawNodeType = kNodeFillet;
  ASSERT_EQ(RevolveObject(model, point, Revolution(3, kPiF, 3)), 1);
  // A fillet node among the generated ones would make the line a curved object. The swept points
  // are already the final shape and must stay plain.
  EXPECT_FALSE(model.GetObject(1)->flags & kObjCurved);
  for (int n = model.GetObject(1)->firstNode; n < model.GetObject(1)->lastNode; ++n)
    EXPECT_EQ(model.GetNode(n)->type, kNodeEditable);
}

// ---------------------------------------------------------------------------
// Duplicating.

TEST_F(ObjectCopies, PlainCopyMovesTheNodesAndKeepsTheRecord) {
  const int wall = AddWall(0, 3000, 0, 2400);
  ObjectData* w = model.GetObject(wall);
  // This object and its second node get values that a freshly added wall would not have, so the
  // checks below can tell a true copy from a record filled with defaults.
  w->flags |= kObjOwnZone;
  w->state = kSelected;
  w->group = 4;
  model.GetNode(w->firstNode + 1)->type = kNodeLocked;
  model.GetNode(w->firstNode + 1)->modifier = 2.5f;
  // A node link is an index that means something only for the original. The plain copy is expected
  // to reset it to -1 while it keeps the type and the modifier.
  model.GetNode(w->firstNode + 1)->link = 0;
  undo.stored.clear();

  // The three distances are the shift in x, y and z. The last argument asks for a plain copy with
  // 0 and for a linked one with 1.
  const int copy = DuplicateObject(model, wall, 100, 200, 3000, 0);
  ASSERT_EQ(copy, 1);
  EXPECT_EQ(model.GetZoneCount(), 2) << "no new zone for the copy";
  const ObjectData* c = model.GetObject(copy);
  // Fetched again because w was taken before an object was added, and a growing table may move its
  // records.
  w = model.GetObject(wall);
  EXPECT_EQ(c->type, kWall);
  // Two floors cannot own the same zone, so the owner flag is the one flag that the copy loses.
  EXPECT_EQ(c->flags, w->flags & ~kObjOwnZone);
  EXPECT_EQ(c->zone, w->zone);
  EXPECT_EQ(c->group, 4);
  EXPECT_EQ(c->link, -1);
  EXPECT_EQ(c->state, kBeingSelected);
  EXPECT_EQ(w->state, kNotSelected);
  ASSERT_EQ(c->NodeCount(), 4);
  for (int k = 0; k < 4; ++k) {
    const NodeData* from = model.GetNode(w->firstNode + k);
    const NodeData* to = model.GetNode(c->firstNode + k);
    EXPECT_TRUE(Near(to->position, from->position + Vector3D(100, 200, 3000)));
    EXPECT_EQ(to->type, from->type);
    EXPECT_EQ(to->modifier, from->modifier);
    EXPECT_EQ(to->link, -1);
  }
  EXPECT_TRUE(Near(c->center, w->center + Vector3D(100, 200, 3000)));
  ASSERT_EQ(undo.stored.size(), 1u);
  EXPECT_EQ(undo.stored[0].first, kUndoDuplicate);
}

TEST_F(ObjectCopies, LinkedCopyOfAnOrdinaryObjectAsksNothingAndFollowsIt) {
  const int floor = AddPolygon(kFloor, {{0, 0, 0}, {3000, 0, 0}, {3000, 2000, 0}, {0, 2000, 0}});
  const int copy = DuplicateObject(model, floor, 0, 0, 2400, 1);
  ASSERT_EQ(copy, 1);
  EXPECT_TRUE(messages.shown.empty());
  const ObjectData* c = model.GetObject(copy);
  const ObjectData* f = model.GetObject(floor);
  EXPECT_EQ(c->link, floor);
  EXPECT_EQ(c->flags & (kObjLinkedChild | kObjExtrusionParent), kObjLinkedChild | kObjExtrusionParent);
  EXPECT_EQ(c->type, kFloor);
  // The shift is stored once, in the original's vector. The copy's nodes do not hold it
  // themselves, they refer to it through kNodeFollowsVector.
  EXPECT_TRUE(f->vector == Vector3D(0, 0, 2400));
  for (int k = 0; k < 4; ++k) {
    const NodeData* n = model.GetNode(c->firstNode + k);
    EXPECT_EQ(n->type, kNodeConstrained);
    // Here a node's link is the index of a node of the original, matched one to one. This differs
    // from an opening held in a plane, whose nodes name the parent object instead.
    EXPECT_EQ(n->link, f->firstNode + k);
    EXPECT_TRUE(n->flags & kNodeFollowsVector);
    EXPECT_TRUE(Near(n->position, model.GetNodePosition(f->firstNode + k) + Vector3D(0, 0, 2400)));
  }
  // The copy's nodes follow the floor's node plus the floor's vector.
  model.GetNode(f->firstNode + 2)->position = {3500, 2500, 0};
  // Moving the original's node changes nothing in the copy until the links are updated. Then
  // (3500, 2500, 0) plus the vector (0, 0, 2400) gives the new position.
  model.UpdateObjectLinks(copy);
  EXPECT_TRUE(Near(model.GetNodePosition(model.GetObject(copy)->firstNode + 2), {3500, 2500, 2400}));
}

TEST_F(ObjectCopies, LinkedCopyOfAZoneFloorBecomesACeiling) {
  const int floor = AddPolygon(kFloor, {{0, 0, 0}, {3000, 0, 0}, {3000, 2000, 0}}, kObjOwnZone);
  // Counted after the floor is built, so a zone made along with the floor is not mistaken for one
  // made by the copy.
  const int zones = model.GetZoneCount();
  const int copy = DuplicateObject(model, floor, 0, 0, 2400, 1);
  ASSERT_GE(copy, 0);
  EXPECT_EQ(model.GetZoneCount(), zones);
  EXPECT_EQ(model.GetObject(copy)->type, kCeiling);
  // The material must change together with the type: the copy takes the default element for
  // ceilings and does not keep the floor's.
  EXPECT_EQ(model.GetObject(copy)->material, int(kCeiling));
  EXPECT_FALSE(model.GetObject(copy)->flags & kObjOwnZone);
}

// A floor that already has an extruded child and a vector. An object has one vector, so a new
// linked copy with another shift cannot exist beside the old child, and DuplicateObject has to ask
// first.
class ExtrusionParent : public ObjectCopies {
 protected:
  void SetUp() override {
    // The base setup comes first, since it adds the elements and the current zone that the
    // polygons are built with.
    ObjectCopies::SetUp();
    floor = AddPolygon(kFloor, {{0, 0, 0}, {3000, 0, 0}, {3000, 2000, 0}});
    child = AddPolygon(kWall, {{0, 0, 0}, {3000, 0, 0}, {3000, 0, 2400}});
    model.currentObject = -1;
    // The flags and the vector are set by hand, which gives the state of an extruded floor without
    // running the extrusion itself.
    model.GetObject(floor)->flags |= kObjExtrusionParent | kObjExtrudeDefault;
    model.GetObject(floor)->vector = {0, 0, 2400};
    model.LinkObjects(floor, child, 0);
    undo.stored.clear();
  }
  int floor = -1, child = -1;
};

TEST_F(ExtrusionParent, CancelLeavesTheModelAsItWas) {
  // The answer is queued before the call, because the question is asked and answered inside
  // DuplicateObject.
  messages.answers = {MessageSink::kResultCancel};
  EXPECT_EQ(DuplicateObject(model, floor, 0, 0, 3000, 1), -1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].buttons, MessageSink::kButtonsYesNoCancel);
  EXPECT_EQ(messages.shown[0].icon, MessageSink::kIconWarning);
  EXPECT_EQ(model.GetObjectCount(), 2);
  // The old height of 2400 must survive. The question therefore has to come before the vector is
  // overwritten with 3000 and before anything is stored for undo.
  EXPECT_TRUE(model.GetObject(floor)->vector == Vector3D(0, 0, 2400));
  EXPECT_EQ(model.GetObject(child)->link, floor);
  EXPECT_TRUE(undo.stored.empty());
}

TEST_F(ExtrusionParent, YesReleasesTheChildrenAndLinksTheCopy) {
  messages.answers = {MessageSink::kResultYes};
  const int copy = DuplicateObject(model, floor, 0, 0, 3000, 1);
  ASSERT_EQ(copy, 2);
  // The released child stays in the model as an independent object. It would otherwise follow the
  // new vector and jump from 2400 to 3000.
  EXPECT_FALSE(model.GetObject(child)->flags & kObjLinkedChild);
  EXPECT_EQ(model.GetObject(copy)->link, floor);
  EXPECT_TRUE(model.GetObject(floor)->vector == Vector3D(0, 0, 3000));
  // Releasing the children and making the copy count as one step, so a single undo takes back
  // both.
  EXPECT_EQ(undo.stored.size(), 1u);
}

TEST_F(ExtrusionParent, NoMakesAPlainCopy) {
  messages.answers = {MessageSink::kResultNo};
  const int copy = DuplicateObject(model, floor, 0, 0, 3000, 1);
  ASSERT_EQ(copy, 2);
  // The old child keeps its link and the floor its vector, which is why the copy must not be
  // linked.
  EXPECT_EQ(model.GetObject(child)->link, floor);
  EXPECT_EQ(model.GetObject(copy)->link, -1);
  EXPECT_TRUE(model.GetObject(floor)->vector == Vector3D(0, 0, 2400));
  EXPECT_EQ(model.GetNode(model.GetObject(copy)->firstNode)->type, kNodeEditable);
}

TEST_F(ExtrusionParent, WithLinksOffTheCopyIsPlainAndNothingIsAsked) {
  // The option outranks the last argument: a linked copy is requested below and a plain one comes
  // out, without a question.
  model.SetOption(kOptLinksOff, 1);
  const int copy = DuplicateObject(model, floor, 0, 0, 3000, 1);
  ASSERT_GE(copy, 0);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(model.GetObject(copy)->link, -1);
  EXPECT_EQ(model.GetObjectCount(), 3) << "children are not copied with links off";
}

TEST_F(ObjectCopies, SelectedChildrenAreCopiedWithTheirParent) {
  const int wall = AddWall(0, 3000, 0, 3000);
  model.currentObject = -1;
  // An extrusion copy above the wall whose nodes follow the wall's nodes...
  const int top = AddWall(0, 3000, 0, 3000, 500);
  model.LinkObjects(wall, top, 0);
  // Sets the node links up as a linked copy would have them: node k of the upper wall follows node
  // k of the wall below.
  for (int k = 0; k < 4; ++k) {
    NodeData* n = model.GetNode(model.GetObject(top)->firstNode + k);
    n->type = kNodeConstrained;
    n->flags |= kNodeFollowsVector;
    n->link = model.GetObject(wall)->firstNode + k;
  }
  model.GetObject(top)->group = wall;
  // ...a window held in the wall's plane...
  const int window = AddWall(1000, 2000, 1000, 2000, 0.0f, kWindow);
  // With these link kinds the window is held in the wall's plane and inside its outline.
  model.LinkObjects(wall, window, kLinkInPlane | kLinkInside);
  // ...and a child that is not selected.
  const int other = AddWall(0, 100, 0, 100, 0.0f);
  model.LinkObjects(wall, other, 0);
  // Selection decides which children go along. Three of the four objects are selected, so three
  // new ones are expected.
  for (int o : {wall, top, window}) model.GetObject(o)->state = kSelected;
  const int before = model.GetObjectCount();
  undo.stored.clear();

  const int copy = DuplicateObject(model, wall, 5000, 0, 0, 0);
  ASSERT_EQ(copy, before);
  ASSERT_EQ(model.GetObjectCount(), before + 3);
  EXPECT_EQ(undo.stored.size(), 1u) << "one step for the whole copy";
  const int topCopy = before + 1, windowCopy = before + 2;
  // Node links have to move by the distance between the two node blocks. If the wall starts at
  // node 0 and its copy at node 16, a link to node 2 must become a link to node 18.
  const int shift = model.GetObject(copy)->firstNode - model.GetObject(wall)->firstNode;
  EXPECT_EQ(model.GetObject(topCopy)->link, copy);
  EXPECT_EQ(model.GetObject(topCopy)->group, copy);
  // The copy heads a group of its own, so selecting by group does not mix it with the original.
  EXPECT_EQ(model.GetObject(copy)->group, copy);
  EXPECT_EQ(model.GetObject(topCopy)->zone, model.GetObject(copy)->zone);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(model.GetNode(model.GetObject(topCopy)->firstNode + k)->link,
              model.GetNode(model.GetObject(top)->firstNode + k)->link + shift);
  }
  // The window's nodes name the parent object: the copy names the wall's copy.
  EXPECT_EQ(model.GetObject(windowCopy)->link, copy);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(model.GetNode(model.GetObject(windowCopy)->firstNode + k)->link, copy);
  EXPECT_TRUE(Near(model.GetObject(windowCopy)->center, model.GetObject(window)->center + Vector3D(5000, 0, 0)));
  EXPECT_EQ(model.GetObject(other)->state, kNotSelected);
  // The child left out keeps its link to the original wall and is not drawn over to the copy.
  EXPECT_EQ(model.GetObject(other)->link, wall);
}

TEST_F(ObjectCopies, APlainCopyOfAnOpeningStaysInItsParent) {
  const int wall = AddWall(0, 3000, 0, 3000);
  const int window = AddWall(1000, 2000, 1000, 2000, 0.0f, kWindow);
  model.LinkObjects(wall, window, kLinkInPlane | kLinkInside);
  // A plain copy normally loses its link, as the copied wall above does with -1. An opening is the
  // exception, because it has to lie in some parent.
  const int copy = DuplicateObject(model, window, 0, 0, 0, 0);
  ASSERT_GE(copy, 0);
  EXPECT_EQ(model.GetObject(copy)->link, wall);
  EXPECT_TRUE(model.GetObject(copy)->flags & kObjLinkedChild);
}

TEST_F(ObjectCopies, DuplicatingNothingFails) {
  // The model is still empty here, so index 0 is as invalid as -1.
  EXPECT_EQ(DuplicateObject(model, 0, 1, 1, 1, 0), -1);
  EXPECT_EQ(DuplicateObject(model, -1, 1, 1, 1, 1), -1);
  EXPECT_TRUE(undo.stored.empty());
}

// ---------------------------------------------------------------------------
// Offsetting a node.

TEST_F(ObjectCopies, OffsetNodesOfAnOpenPolyline) {
  const int o = AddPolyline({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}, false);
  const ObjectData* p = model.GetObject(o);
  // The viewpoint decides which side a positive distance goes to. It is placed straight above the
  // centre, looking down on the outline.
  const Vector3D up = p->center + Vector3D(0, 0, 1000);
  struct Case {
    int k;
    Vector3D expected;
  };
  // The first node moves along its edge's normal only; the corner moves to
  // where both offset edges meet; the last along the last edge's normal.
  for (const Case& c : {Case{0, {0, -100, 0}}, Case{1, {1100, -100, 0}}, Case{2, {1100, 1000, 0}}}) {
    Vector3D out;
    // The first edge moves to the line y = -100 and the second to x = 1100. They meet at (1100,
    // -100), where the corner has to go.
    ASSERT_EQ(CalcOffsetNode(model, o, p->firstNode + c.k, 100, up.x, up.y, up.z, out), 1);
    EXPECT_TRUE(Near(out, c.expected)) << c.k;
  }
  // The other side of the outline.
  Vector3D out;
  const Vector3D down = p->center - Vector3D(0, 0, 1000);
  // Seen from below the sides are swapped: the edges move to y = 100 and x = 900, so the same
  // distance now leads to the inside of the corner.
  ASSERT_EQ(CalcOffsetNode(model, o, p->firstNode + 1, 100, down.x, down.y, down.z, out), 1);
  EXPECT_TRUE(Near(out, {900, 100, 0}));
}

TEST_F(ObjectCopies, OffsetCornersOfAClosedSquareAndStraightRuns) {
  const int o = AddPolygon(kFloor, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  const ObjectData* p = model.GetObject(o);
  Vector3D out;
  const Vector3D up = p->center + Vector3D(0, 0, 1000);
  // The first node of a closed outline has the last one as its neighbour. The edges x = 0 and y =
  // 0 move outwards by 50 and meet at (-50, -50).
  ASSERT_EQ(CalcOffsetNode(model, o, p->firstNode, 50, up.x, up.y, up.z, out), 1);
  EXPECT_TRUE(Near(out, {-50, -50, 0}));
  ASSERT_EQ(CalcOffsetNode(model, o, p->firstNode + 2, 50, up.x, up.y, up.z, out), 1);
  EXPECT_TRUE(Near(out, {1050, 1050, 0}));

  // A node in a straight run moves square to it.
  const int run = AddPolyline({{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}}, false);
  const ObjectData* r = model.GetObject(run);
  const Vector3D above = r->center + Vector3D(0, 0, 1000);
  // Both edges lie on one line, so their offset lines do not cross at a single point. The node is
  // simply shifted by 100 along the common normal.
  ASSERT_EQ(CalcOffsetNode(model, run, r->firstNode + 1, 100, above.x, above.y, above.z, out), 1);
  EXPECT_TRUE(Near(out, {500, -100, 0}));
}

TEST_F(ObjectCopies, OffsetNeedsANodeOfTheObjectWithANeighbour) {
  const int point = model.AddObject(kPointType, kObjPoint);
  model.AddObjectNode(point, 0, 0, 0, 0);
  const int line = AddPolyline({{0, 0, 0}, {1000, 0, 0}}, false);
  // An easily recognised value, which shows at the end that a refused call leaves the output
  // alone.
  Vector3D out{7, 7, 7};
  EXPECT_EQ(CalcOffsetNode(model, point, model.GetObject(point)->firstNode, 10, 0, 0, 1000, out), 0);
  // The node exists but belongs to the point, not to the line, and the function must notice this.
  EXPECT_EQ(CalcOffsetNode(model, line, model.GetObject(point)->firstNode, 10, 0, 0, 1000, out), 0);
  EXPECT_EQ(CalcOffsetNode(model, 99, 0, 10, 0, 0, 1000, out), 0);
  EXPECT_TRUE(out == Vector3D(7, 7, 7));
}

}  // namespace
