// Links between objects and the node constraints.
#include <gtest/gtest.h>

#include <cmath>

#include "common/escape.h"
#include "model/model3d.h"
#include "model/object_links.h"
#include "model/tests/support/model_doubles.h"

namespace {

// Checks how linked objects and constrained nodes are kept in step with their parents. The fixture
// puts a window in a wall; most tests join them with Link(), disturb nodes or flags directly, and
// then see how fitting, flattening, updating or constraining responds. NodeConstraints builds on
// it with a line and its copy, whose node constraints are written by hand instead of by
// LinkObjects. What the model reports or asks on the way is read from the ui and view doubles.
// Link() has to come first wherever a test expects the window to be held.
class ModelLinks : public ::testing::Test, public ModelFixtureParts {
 protected:
  // A 3000 x 3000 wall in the plane y = 0 and a 1000 x 1000 window in it.
  void SetUp() override {
    std::string name = "Room";
    zone = model.AddZone(name);
    wall = AddWall(0, 3000, 0, 3000);
    // Zone 0 is made current before the window is added, so that the wall's zone, expected after
    // linking, has to come from the link.
    model.currentZone = 0;
    window = AddWall(1000, 2000, 1000, 2000, 0.0f, kWindow);
    // Set by hand so that the link test can see LinkObjects clear it.
    model.GetObject(window)->flags |= kObjOwnZone;
  }
  void Link() { ASSERT_EQ(model.LinkObjects(wall, window, kLinkInPlane | kLinkInside), 1); }
  // Writes the positions directly, past the checks of SetNodePosition, so the window can be put
  // where its link forbids it. The centre and area are derived values and need the geometry update
  // afterwards. The node range is half open: lastNode is one past the end.
  void MoveWindow(float dx, float dy, float dz) {
    const ObjectData* w = model.GetObject(window);
    for (int n = w->firstNode; n < w->lastNode; ++n)
      model.GetNode(n)->position += Vector3D(dx, dy, dz);
    model.UpdateObjectGeometry(window);
  }
  bool WindowOnWallPlane() {
    const ObjectData* w = model.GetObject(window);
    for (int n = w->firstNode; n < w->lastNode; ++n) {
      const Vector3D p = model.GetNodePosition(n);
      // The tolerance of 1 absorbs rounding, while the shift of 40 used below still counts as off
      // the plane.
      if (!model.IsPointOnObjectPlane(wall, p.x, p.y, p.z, 1.0f)) return false;
    }
    return true;
  }
  int zone = 0, wall = -1, window = -1;
};

TEST_F(ModelLinks, LinkingAnOpeningHoldsItsNodesOnAndInsideTheParent) {
  // Both zones start as calculated, since linking must invalidate the one the window leaves as
  // well as the one it joins.
  model.SetZoneFlag(zone, kZoneCalcDone);
  model.SetZoneFlag(0, kZoneCalcDone);
  Link();
  const ObjectData* w = model.GetObject(window);
  EXPECT_TRUE(w->flags & kObjLinkedChild);
  EXPECT_TRUE(w->flags & kObjHeldInPlane);
  EXPECT_TRUE(w->flags & kObjHeldInside);
  EXPECT_FALSE(w->flags & kObjOwnZone);
  EXPECT_TRUE(model.GetObject(wall)->flags & kObjHasChildren);
  EXPECT_EQ(w->link, wall);
  EXPECT_EQ(w->zone, zone);
  EXPECT_FALSE(model.IsZoneFlagSet(zone, kZoneCalcDone));
  EXPECT_FALSE(model.IsZoneFlagSet(0, kZoneCalcDone));
  for (int n = w->firstNode; n < w->lastNode; ++n) {
    const NodeData* node = model.GetNode(n);
    EXPECT_EQ(node->type, kNodeConstrained);
    EXPECT_EQ(node->link, wall);
    EXPECT_EQ(node->flags & (kNodeOnParentPlane | kNodeInsideParent),
              kNodeOnParentPlane | kNodeInsideParent);
  }
  EXPECT_FALSE(model.GetObject(window)->flags & kObjReversed);
  // Index 99 names no object, and an object cannot be its own parent; both calls are refused with
  // 0.
  EXPECT_EQ(model.LinkObjects(wall, 99, 0), 0);
  EXPECT_EQ(model.LinkObjects(wall, wall, 0), 0);
}

TEST_F(ModelLinks, AWindowFacingAwayFromItsWallIsReversed) {
  // The same window with its nodes in the opposite order faces the other way.
  model.DeleteObject(window);
  window = AddPolygon(kWindow, {{1000, 0, 1000}, {1000, 0, 2000}, {2000, 0, 2000}, {2000, 0, 1000}});
  Vector3D wallTip, windowTip;
  model.GetObjectNormalPoint(wall, wallTip, 1000);
  model.GetObjectNormalPoint(window, windowTip, 1000);
  // Both objects lie in y = 0, so y alone shows the side each faces: equal distances with opposite
  // signs mean opposite normals.
  ASSERT_NEAR(wallTip.y, -windowTip.y, 1e-3);
  Link();
  EXPECT_TRUE(model.GetObject(window)->flags & kObjReversed);
  model.GetObjectNormalPoint(window, windowTip, 1000);
  EXPECT_NEAR(windowTip.y, wallTip.y, 1e-3);
  EXPECT_TRUE(WindowOnWallPlane());
}

TEST_F(ModelLinks, ATiltedOpeningIsTurnedIntoItsParentsPlane) {
  // Tilt the window out of the wall by turning its top edge outwards.
  const ObjectData* w = model.GetObject(window);
  // Moving the edge 80 out over a height of 1000 tilts the window by about 4.6 degrees. It stays
  // flat, so it only has to be turned, not reshaped.
  model.GetNode(w->firstNode + 2)->position.y = 80.0f;
  model.GetNode(w->firstNode + 3)->position.y = 80.0f;
  model.UpdateObjectGeometry(window);
  Link();
  EXPECT_TRUE(WindowOnWallPlane());
  // The result is 1 although linking has already put the window on the plane: it does not say that
  // anything moved.
  EXPECT_EQ(model.FitOpeningToParent(window), 1);
  EXPECT_FALSE(model.GetObject(window)->tags & kTagLinkError);
}

TEST_F(ModelLinks, AnOpeningOutsideItsParentIsRecentredUnlessThatIsSwitchedOff) {
  Link();
  MoveWindow(5000, 0, 0);
  // The wall ends at x = 3000 and the window's centre is now at 1500 + 5000 = 6500. With
  // recentring off, flattening leaves it there and UpdateLinks can only tag the error.
  model.SetOption(kOptNoRecentre, 1);
  model.FlattenObject(window);
  EXPECT_NEAR(model.GetObject(window)->center.x, 6500.0f, 1e-2);
  model.UpdateLinks(0);
  EXPECT_TRUE(model.GetObject(window)->tags & kTagLinkError);
  model.SetOption(kOptNoRecentre, 0);
  model.FlattenObject(window);
  const Vector3D c = model.GetObject(window)->center;
  // The wall's centre, 3000 / 2 in both directions, which is also where the window began.
  EXPECT_NEAR(c.x, 1500.0f, 1e-2);
  EXPECT_NEAR(c.z, 1500.0f, 1e-2);
  model.UpdateLinks(0);
  EXPECT_FALSE(model.GetObject(window)->tags & kTagLinkError);
}

TEST_F(ModelLinks, OpeningNodesAreMovedBackOntoThePlane) {
  Link();
  MoveWindow(0, 40, 0);
  EXPECT_FALSE(WindowOnWallPlane());
  EXPECT_EQ(model.FitOpeningToParent(window), 1);
  EXPECT_TRUE(WindowOnWallPlane());
  EXPECT_NEAR(model.GetObjectArea(window), 1.0f, 1e-3);
  EXPECT_NEAR(model.GetObjectArea(wall), 9.0f, 1e-3);  // not recomputed by the fit
  // An area is the product of the sides divided by a million, so the wall has 9 and the window 1.
  // The wall's net area, 9 - 1 = 8, appears only when its own geometry is updated; code that
  // changes an opening has to update the parent too.
  model.UpdateObjectGeometry(wall);
  EXPECT_NEAR(model.GetObjectArea(wall), 8.0f, 1e-3);
}

TEST_F(ModelLinks, FittingAnOpeningWhoseParentWentFreesIt) {
  Link();
  // No object has index 42 here. The fit has to undo the link on the object and on each of its
  // nodes, or they would stay constrained to nothing.
  model.GetObject(window)->link = 42;
  EXPECT_EQ(model.FitOpeningToParent(window), 1);
  const ObjectData* w = model.GetObject(window);
  EXPECT_EQ(w->link, -1);
  EXPECT_FALSE(w->flags & (kObjHeldInPlane | kObjHeldInside));
  for (int n = w->firstNode; n < w->lastNode; ++n) {
    EXPECT_EQ(model.GetNode(n)->type, kNodeEditable);
    EXPECT_EQ(model.GetNode(n)->link, -1);
    EXPECT_FALSE(model.GetNode(n)->flags & (kNodeOnParentPlane | kNodeInsideParent));
  }
  EXPECT_EQ(model.FitOpeningToParent(wall), 0);  // not a linked opening
}

TEST_F(ModelLinks, UnlinkingAndReleasing) {
  Link();
  model.GetObject(wall)->flags |= kObjCurved;
  // The wall refers to the window through target as well as through the window's link; unlinking
  // must drop both, or the wall would keep pointing at a freed window.
  model.GetObject(wall)->target = window;
  ASSERT_EQ(model.UnlinkObject(window), 1);
  EXPECT_EQ(model.GetObject(wall)->target, -1);
  const ObjectData* w = model.GetObject(window);
  EXPECT_EQ(w->link, -1);
  EXPECT_FALSE(w->flags & kObjLinkedChild);
  EXPECT_EQ(model.GetNode(w->firstNode)->type, kNodeEditable);
  // A parent without the children flag releases nothing.
  Link();
  model.GetObject(wall)->flags &= ~kObjHasChildren;
  // The result is 1 even though nothing is released, so only the child's link shows what happened.
  ASSERT_EQ(model.ReleaseChildren(wall), 1);
  EXPECT_EQ(model.GetObject(window)->link, wall);
  model.GetObject(wall)->flags |= kObjHasChildren;
  model.ReleaseChildren(wall);
  EXPECT_EQ(model.GetObject(window)->link, -1);
  EXPECT_FALSE(model.GetObject(wall)->flags & kObjHasChildren);
}

TEST_F(ModelLinks, RemoveObjectConstraintClearsTheChosenHolds) {
  Link();
  model.RemoveObjectConstraint(window, kLinkInside);
  const ObjectData* w = model.GetObject(window);
  EXPECT_FALSE(w->flags & kObjHeldInside);
  EXPECT_TRUE(w->flags & kObjHeldInPlane);
  EXPECT_FALSE(model.TestNodeFlag(w->firstNode, kNodeInsideParent));
  EXPECT_TRUE(model.TestNodeFlag(w->firstNode, kNodeOnParentPlane));
  model.RemoveObjectConstraint(window, kLinkAll);
  // With neither hold left, the node is no longer constrained and can be edited freely.
  EXPECT_EQ(model.GetNode(w->firstNode)->type, kNodeEditable);
  EXPECT_FALSE(w->flags & kObjHeldInPlane);
}

class NodeConstraints : public ModelLinks {
 protected:
  // An extrusion copy of a line: its nodes follow the base's nodes at the
  // base's vector (0, 0, 1000).
  void MakeCopy() {
    base = model.AddObject(kLineType, kObjLine);
    model.AddObjectNode(base, 0, 0, 0, 0);
    model.AddObjectNode(base, 1, 1000, 0, 0);
    model.GetObject(base)->vector = {0, 0, 1000};
    copy = model.AddObject(kLineType, kObjLine | kObjLinkedChild);
    model.GetObject(copy)->link = base;
    model.GetObject(base)->flags |= kObjHasChildren;
    const int b0 = model.GetObjectNode(base, 0);
    // The copy's nodes start at places that fit neither constraint, so an update has to move both.
    model.AddObjectNode(copy, 0, 5, 5, 5);
    model.AddObjectNode(copy, 1, 7, 7, 7);
    c0 = model.GetObjectNode(copy, 0);
    c1 = model.GetObjectNode(copy, 1);
    model.GetNode(c0)->type = kNodeConstrained;
    model.GetNode(c0)->flags = kNodeFollowsVector;
    // This link is a node's index, whereas the nodes of a linked opening carry the parent object's
    // index. The node's flags decide which of the two is meant.
    model.GetNode(c0)->link = b0;
    model.GetNode(c1)->type = kNodeConstrained;
    model.GetNode(c1)->flags = kNodeSlidesOnVector;
    // The share of the base's vector at which the node sits: (1000, 0, 0) + 0.5 * (0, 0, 1000) =
    // (1000, 0, 500).
    model.GetNode(c1)->modifier = 0.5f;
    model.GetNode(c1)->link = b0 + 1;
  }
  int base = -1, copy = -1, c0 = -1, c1 = -1;
};

TEST_F(NodeConstraints, FollowingAndSlidingNodesAreMovedByTheirParent) {
  MakeCopy();
  // Returns 1 when a node was moved and 0 once all are in place, so a repeated update settles.
  EXPECT_EQ(model.UpdateObjectLinks(copy), 1);
  EXPECT_EQ(model.GetNodePosition(c0), Vector3D(0, 0, 1000));
  EXPECT_EQ(model.GetNodePosition(c1), Vector3D(1000, 0, 500));
  EXPECT_EQ(model.UpdateObjectLinks(copy), 0);  // nothing left to move
  EXPECT_FALSE(model.GetObject(copy)->tags & (kTagLinkError | kTagNeedsUpdate));
}

TEST_F(NodeConstraints, BoundNodesSitOnTheirLinkedNode) {
  MakeCopy();
  model.GetNode(c0)->type = kNodeBound;
  // Without the vector flag the node takes its partner's position itself, (0, 0, 0), not the one
  // at the vector's end.
  model.GetNode(c0)->flags = 0;
  EXPECT_EQ(model.UpdateObjectLinks(copy), 1);
  EXPECT_EQ(model.GetNodePosition(c0), Vector3D(0, 0, 0));
  Vector3D q(50, 60, 70);
  EXPECT_EQ(model.ConstrainNodePosition(c0, copy, &q), 0);
  EXPECT_EQ(q, Vector3D(0, 0, 0));
}

TEST_F(NodeConstraints, AChildWhoseParentWentLosesItsConstraints) {
  MakeCopy();
  // No object has index 77. The nodes' own links still name existing nodes, yet losing the parent
  // object is enough to free them.
  model.GetObject(copy)->link = 77;
  model.UpdateObjectLinks(copy);
  EXPECT_EQ(model.GetNode(c0)->type, kNodeEditable);
  EXPECT_FALSE(model.GetNode(c1)->flags & kNodeSlidesOnVector);
}

TEST_F(NodeConstraints, ASlidingNodeLandsOnItsLineAtTheDistanceRatio) {
  MakeCopy();
  Vector3D q(300, 0, 400);  // 500 from its linked node (1000, 0, 0)? no: from b1
  const Vector3D b1 = model.GetNodePosition(model.GetObjectNode(base, 1));
  // The offset is sqrt(300^2 + 400^2) = 500 long, half of the vector's 1000, so the node lands at
  // z = 500. It is the distance that counts: projecting the point onto the line would give 400.
  q = b1 + Vector3D(300, 0, 400);
  EXPECT_EQ(model.ConstrainNodePosition(c1, copy, &q), 1);
  EXPECT_NEAR(model.GetNode(c1)->modifier, 0.5f, 1e-5);
  EXPECT_NEAR(q.x, b1.x, 1e-3);
  EXPECT_NEAR(q.z, 500.0f, 1e-3);
  // While nodes are being added the point is taken as it is.
  view.toolMode = 102;
  Vector3D free = b1 + Vector3D(1, 2, 3);
  EXPECT_EQ(model.ConstrainNodePosition(c1, copy, &free), 1);
  EXPECT_EQ(free, b1 + Vector3D(1, 2, 3));
}

TEST_F(NodeConstraints, AFollowingNodeAndALockedNodeRefuseEveryMove) {
  MakeCopy();
  const Vector3D before = model.GetNodePosition(c0);
  Vector3D q(1, 2, 3);
  EXPECT_EQ(model.ConstrainNodePosition(c0, copy, &q), 0);
  // A refused point is set back to where the node is now, (5, 5, 5), not to where its constraint
  // would put it, as no update has run yet.
  EXPECT_EQ(q, before);
  model.GetNode(c1)->type = kNodeLocked;
  q = {9, 9, 9};
  EXPECT_EQ(model.SetNodePosition(c1, copy, 9, 9, 9), 0);
  EXPECT_EQ(model.GetNodePosition(c1), Vector3D(7, 7, 7));
  // Switching links off lifts even the lock, and UpdateLinks then does nothing and returns 0.
  model.SetOption(kOptLinksOff, 1);
  EXPECT_EQ(model.ConstrainNodePosition(c1, copy, &q), 1);
  EXPECT_EQ(model.UpdateLinks(1), 0);
}

TEST_F(NodeConstraints, MovingALinkedNodeMovesItsPartner) {
  MakeCopy();
  model.GetNode(c0)->type = kNodeLinked;
  model.GetNode(c0)->flags = 0;
  const int b0 = model.GetNode(c0)->link;
  EXPECT_EQ(model.SetNodePosition(c0, copy, 10, 20, 30), 1);
  // The move runs against the usual direction: changing the child's node carries the base's node
  // along.
  EXPECT_EQ(model.GetNodePosition(b0), Vector3D(10, 20, 30));
  EXPECT_EQ(model.GetNodePosition(c0), Vector3D(10, 20, 30));
  EXPECT_TRUE(model.GetObject(copy)->tags & kTagNeedsUpdate);
  EXPECT_EQ(model.SetNodePosition(-1, copy, 0, 0, 0), 0);
}

TEST_F(ModelLinks, ANodeHeldInsideItsParentCannotLeaveIt) {
  Link();
  const int n = model.GetObject(window)->firstNode;
  // The wall spans 0 to 3000 in x and z, so x = 4000 is outside it and (2500, 0, 2500) is inside.
  Vector3D out(4000, 0, 1000);
  EXPECT_EQ(model.ConstrainNodePosition(n, window, &out), 0);
  Vector3D in(2500, 0, 2500);
  EXPECT_EQ(model.ConstrainNodePosition(n, window, &in), 1);
  // A node already outside is not held.
  model.GetNode(n)->position = {5000, 0, 0};
  EXPECT_EQ(model.ConstrainNodePosition(n, window, &out), 1);
}

TEST_F(ModelLinks, UpdateLinksReportsLinkErrorsThroughTheStatus) {
  Link();
  // Keeps the window outside the wall, so that the link error is still there when the update ends.
  model.SetOption(kOptNoRecentre, 1);
  MoveWindow(5000, 0, 0);
  ui.statuses.clear();
  EXPECT_EQ(model.UpdateLinks(1), 1);
  ASSERT_GE(ui.statuses.size(), 2u);
  EXPECT_EQ(ui.statuses.front().first, "Updating Links");
  EXPECT_EQ(ui.statuses.back().first, "Linker Error");
  EXPECT_EQ(ui.statuses.back().second, "To fix highlighted objects, select them and press Ctrl+L...");
  EXPECT_EQ(ui.steps.front(), -2);
  // A remote command shows nothing.
  ui.statuses.clear();
  ui.steps.clear();
  model.remoteCommand = kRemoteCommand;
  model.UpdateLinks(1);
  EXPECT_TRUE(ui.statuses.empty());
  EXPECT_TRUE(ui.steps.empty());
  model.remoteCommand = 0;
  // Recentring is still off, so the window has to be moved back by hand before the error can
  // clear.
  MoveWindow(-5000, 0, 0);
  model.UpdateLinks(1);
  EXPECT_EQ(ui.statuses.back().first, "<null>");
  EXPECT_FALSE(model.GetObject(window)->tags & kTagLinkError);
}

TEST_F(ModelLinks, EscEndsUpdateLinksEarly) {
  Link();
  // Set by hand as a marker: a visit to the window would clear it, so finding it still set proves
  // the loop stopped before.
  model.GetObject(window)->tags |= kTagNeedsUpdate;
  view.escapeAfter = 0;  // the first poll says Esc
  model.UpdateLinks(0);
  EXPECT_TRUE(model.GetObject(window)->tags & kTagNeedsUpdate);  // not visited
  EXPECT_FALSE(model.GetObject(wall)->tags & kTagNeedsUpdate);
}

TEST_F(ModelLinks, WithoutAViewTheProgramsEscPollIsUsed) {
  Link();
  model.SetViewHooks(nullptr);
  model.GetObject(window)->tags |= kTagNeedsUpdate;
  // This flag belongs to the whole program and outlives the test; left set, it would cut short a
  // later update.
  AbortRequested = 1;
  model.UpdateLinks(0);
  EXPECT_EQ(AbortRequested.load(), 0);  // the poll took the request
  EXPECT_TRUE(model.GetObject(window)->tags & kTagNeedsUpdate);
}

TEST_F(ModelLinks, FlattenTakesThePlaneFromThreeSelectedNodesWhileEditingNodes) {
  // The first three nodes span z = 0 and the fourth is 30 above it, so it alone has to move.
  const int roof = AddPolygon(kRoof, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 30}});
  const int first = model.GetObject(roof)->firstNode;
  for (int k = 0; k < 3; ++k) model.GetNode(first + k)->state = kSelected;
  model.nodeEditing = 1;
  ASSERT_EQ(model.FlattenObject(roof), 1);
  EXPECT_TRUE(model.GetObject(roof)->flags & kObjPlaneFromNodes);
  EXPECT_TRUE(model.TestNodeFlag(first + 2, kNodePlaneNode));
  EXPECT_FALSE(model.TestNodeFlag(first + 3, kNodePlaneNode));
  EXPECT_NEAR(model.GetNodePosition(first + 3).z, 0.0f, 1e-3);  // moved onto z = 0
  // With fewer than three selected nodes the flag goes.
  model.GetNode(first)->state = kNotSelected;
  model.FlattenObject(roof);
  EXPECT_FALSE(model.GetObject(roof)->flags & kObjPlaneFromNodes);
}

// A 4000 x 3000 roof at z = 3000 with its first node lifted to 3600 and
// the other three picked while editing nodes. With the plane taken from the
// picked nodes the lifted node comes down to z = 3000. With that switched
// off the plane is the first fan triangle's, through (0, 0, 3600),
// (4000, 0, 3000) and (4000, 3000, 3000): z = 3600 - 0.15 x, and the fourth
// node (0, 3000, 3000), 600 below it, is moved onto it: straight up to
// z = 3600 along the plane's dominant axis, or along the normal
// (0.15, 0, 1) when nodes are adjusted orthographically: by
// t = 600 / (1 + 0.15^2) = 586.797 along it, to (88.020, 3000, 3586.797).
TEST_F(ModelLinks, FlattenFollowsThePlaneAndDirectionOptions) {
  struct Case {
    int32_t options;
    int node;
    Vector3D expected;
  } const cases[] = {
      {0, 0, {0, 0, 3000}},
      {kOptMoveAlongNormal, 0, {0, 0, 3000}},
      {kOptNoPlaneFromNodes, 3, {0, 3000, 3600}},
      {kOptNoPlaneFromNodes | kOptMoveAlongNormal, 3, {88.020f, 3000, 3586.797f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const int roof = AddPolygon(kRoof, {{0, 0, 3600}, {4000, 0, 3000}, {4000, 3000, 3000}, {0, 3000, 3000}});
    const int first = model.GetObject(roof)->firstNode;
    for (int k = 1; k < 4; ++k) model.GetNode(first + k)->state = kSelected;
    model.nodeEditing = 1;
    // Both option bits are cleared before the case's own are set, so nothing carries over from the
    // case before.
    model.options = (model.options & ~(kOptNoPlaneFromNodes | kOptMoveAlongNormal)) | c.options;
    ASSERT_EQ(model.FlattenObject(roof), 1);
    EXPECT_EQ((model.GetObject(roof)->flags & kObjPlaneFromNodes) != 0, !(c.options & kOptNoPlaneFromNodes));
    const Vector3D p = model.GetNodePosition(first + c.node);
    EXPECT_NEAR(p.x, c.expected.x, 0.05f);
    EXPECT_NEAR(p.y, c.expected.y, 0.05f);
    EXPECT_NEAR(p.z, c.expected.z, 0.05f);
    // The roofs of earlier cases stay in the model; their nodes are deselected so that they cannot
    // count among the next roof's picked nodes.
    for (int k = 0; k < 4; ++k) model.GetNode(first + k)->state = kNotSelected;
  }
}

TEST_F(ModelLinks, TryTransformRefusesMovesThatBreakAConstraint) {
  Link();
  TransformData move;
  // Shifts the window to 1100 to 2100, still within the wall's 0 to 3000; the accepted move shows
  // up as one preview.
  move.values[0] = 100.0f;  // a small move along the wall
  EXPECT_EQ(model.TryTransformObject(window, move), 1);
  EXPECT_EQ(view.previews.size(), 1u);
  move.values[0] = 5000.0f;  // out of the wall
  EXPECT_EQ(model.TryTransformObject(window, move), 0);
  // The same shift of 5000 passes now, because a selected parent is taken to move along and the
  // window keeps its place in it.
  model.GetObject(wall)->state = kSelected;  // moving with its parent
  EXPECT_EQ(model.TryTransformObject(window, move), 1);
}

TEST_F(ModelLinks, ParentsMarkTheirUnselectedOpeningsForUpdating) {
  Link();
  // Linking may have left the tag set; it is cleared so that only the wall's update can set it
  // again.
  model.GetObject(window)->tags &= ~kTagNeedsUpdate;
  model.UpdateObjectLinks(wall);
  EXPECT_TRUE(model.GetObject(window)->tags & kTagNeedsUpdate);
  model.GetObject(wall)->flags |= kObjCurved;
  model.UpdateObjectLinks(wall);
  // A curved parent is also passed to the view by its index, so that its curve can be updated
  // there.
  EXPECT_EQ(view.curveUpdates.back(), wall);
}

}  // namespace
