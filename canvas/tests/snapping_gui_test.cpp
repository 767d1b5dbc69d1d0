// Snapping and picking in screen pixels against the snap radius: the
// priority of the object snaps, crossings, open and closed outlines, the
// pick marks, align and orthogonal guides, tracking and node picks.
#include "support/edit_fixture.h"

namespace {

// Puts one square into an edit bench and asks the cursor what it finds at given pixels. In the
// starting plan view a pixel covers 10 units and y runs upwards: model point (x, y) lies at pixel
// (x / 10, 300 - y / 10), so the square's corners are at (100, 200) and (200, 100). Tests build on
// this mapping to place the mouse just inside or outside the snap radius. They set the snap flags,
// call a snap, pick or tracking method, and read the cursor's point, object and node.
class Snapping : public ::testing::Test, public EditBench {
 protected:
  void SetUp() override { a = Square(1000, 1000, 2000, 2000); }
  int a = -1;
};

struct SnapCase {
  const char* name;
  int32_t flags;
  int x, y;
  int result;
  Vector3D point;
};

TEST_F(Snapping, PriorityOfTheSnaps) {
  // The square's bottom edge runs along pixel row 200, with its mid-point at (150, 200) and the
  // centre at (150, 150). In the fourth row the nearest node is about 49 pixels away and out of
  // reach, so the mid-point is taken. At (120, 200) the mid-point is 30 pixels off and the line is
  // left.
  const SnapCase cases[] = {
      {"node under the mouse", kDefaultSnapFlags, 102, 199, kSnapToNode, {1000, 1000, 0}},
      {"centre beats a nearer node", kSnapCentre | kSnapPoints, 102, 199, kSnapToCentre, {1500, 1500, 0}},
      {"centre without the other snaps", kSnapCentre, 120, 200, kSnapToCentre, {1500, 1500, 0}},
      {"node before mid-point", kSnapPoints | kSnapMidPoints, 151, 201, kSnapToMidPoint, {1500, 1000, 0}},
      {"mid-point within the radius", kSnapMidPoints | kSnapLines, 151, 201, kSnapToMidPoint, {1500, 1000, 0}},
      {"line beyond the mid-point's reach", kSnapMidPoints | kSnapLines, 120, 200, kSnapToLine, {1200, 1000, 0}},
      {"grid only: the plain point over an object", kSnapGrid, 120, 202, kSnapToNothing, {1200, 980, 0}},
      {"bit 16 alone snaps to nothing", 16, 120, 200, kSnapToNothing, {1200, 1000, 0}},
      {"nothing under the mouse", kDefaultSnapFlags | kSnapCentre, 300, 50, kSnapToNothing, {3000, 2500, 0}},
  };
  for (const SnapCase& c : cases) {
    cursor.snapFlags = c.flags;
    // Cleared so that a point left by the case before cannot pass for this one's.
    cursor.cursorPoint = {};
    const int result = cursor.SnapToObjects(0, c.x, c.y, 0);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_NEAR(cursor.cursorPoint.x, c.point.x, 0.5f) << c.name;
    EXPECT_NEAR(cursor.cursorPoint.y, c.point.y, 0.5f) << c.name;
    // The object is reported even where no snap applies. Only the case at x = 300, over empty
    // ground, expects -1.
    EXPECT_EQ(cursor.objectUnderCursor, c.result == kSnapToNothing && c.x == 300 ? -1 : a) << c.name;
  }
}

TEST_F(Snapping, PointOnTheLineComesFromTheDistanceToTheFirstEnd) {
  cursor.snapFlags = kSnapLines;
  EXPECT_EQ(cursor.SnapToObjects(0, 120, 203, 0), kSnapToLine);
  // sqrt(20^2 + 3^2) of 100 pixels along, not the perpendicular foot at 20.
  EXPECT_NEAR(cursor.cursorPoint.x, 1000.0f + 1000.0f * std::sqrt(409.0f) / 100.0f, 0.5f);
  const Vector3D p{700, 700, 0};
  // Both ends fall on the same pixel, so the edge has no length on the screen to divide by. The
  // first end is returned as it is.
  const Vector3D q = cursor.PointOnScreenSegment(10, 10, p, {700, 700, 900});  // projects to a point in plan
  EXPECT_EQ(q, p);
}

TEST_F(Snapping, CrossingOfTheNearestEdgeWithAnotherObjectsEdge) {
  cursor.snapFlags = kSnapIntersections | kSnapLines;
  // Crosses the bottom edge at (1300, 1000), which is pixel (130, 200), 3 pixels from the mouse.
  const int crossing = Add(kLineType, kObjLine, {{1300, 800, 0}, {1300, 1200, 0}});
  EXPECT_EQ(cursor.SnapToObjects(0, 133, 200, 0), kSnapToCrossing);
  EXPECT_NEAR(cursor.cursorPoint.x, 1300.0f, 0.5f);
  EXPECT_NEAR(cursor.cursorPoint.y, 1000.0f, 0.5f);
  // A parallel neighbour gives no crossing: the line snap takes over.
  model.objects[crossing].zone = -5;  // off the shown zones
  // This line lies at pixel row 198, only 2 pixels from the mouse, so it is near enough to be
  // tried.
  Add(kLineType, kObjLine, {{1000, 1020, 0}, {2000, 1020, 0}});
  EXPECT_EQ(cursor.SnapToObjects(0, 133, 200, 0), kSnapToLine);
}

TEST_F(Snapping, OnlyClosedOutlinesHaveTheClosingEdge) {
  cursor.snapFlags = kSnapLines;
  // The missing edge would run from pixel (150, 20) to (50, 50), with its middle at (100, 35). The
  // two real edges stay 15 pixels or more from there, out of reach.
  const int open = Add(kLineType, 0, {{500, 2500, 0}, {500, 2800, 0}, {1500, 2800, 0}});
  // Near the middle of the edge from the last node back to the first.
  EXPECT_EQ(cursor.SnapToObjects(0, 100, 35, 0), kSnapToNothing);
  model.objects[open].flags |= kObjClosed;
  EXPECT_EQ(cursor.SnapToObjects(0, 100, 35, 0), kSnapToLine);
  EXPECT_EQ(cursor.objectUnderCursor, open);
}

TEST_F(Snapping, MarkFlagsEveryObjectUnderTheMouseButNotOnLockedZones) {
  const int above = Square(1000, 1000, 2000, 2000, 3000.0f);
  std::string name = "Locked";
  const int locked = model.AddZone(name);
  const int third = Square(1000, 1000, 2000, 2000, 6000.0f);
  model.objects[third].zone = locked;
  model.zones[locked].flags |= kZoneLocked;
  const int away = Square(2500, 2500, 3000, 3000);
  // A mark left over from an earlier pick, on an object that is not under the mouse. The new pick
  // must remove it.
  model.objects[away].tags |= kTagPickMark;
  // The squares lie above each other and share this pixel in plan. The one on the locked zone is
  // passed over though it is hit as well.
  cursor.PickAtCursor(150, 200, 1);
  EXPECT_EQ(cursor.objectUnderCursor, a);
  EXPECT_TRUE(model.objects[a].tags & kTagPickMark);
  EXPECT_TRUE(model.objects[above].tags & kTagPickMark);
  EXPECT_FALSE(model.objects[third].tags & kTagPickMark);
  EXPECT_FALSE(model.objects[away].tags & kTagPickMark) << "old marks cleared";
  // Shift picks among the unselected objects only, Ctrl among the selected.
  model.SelectObject(a, 0);
  cursor.CommitSelection(0);
  // The square a is now selected, so with Shift the pick passes it over and takes the one above,
  // at the same pixel.
  host.modifier = 16;
  cursor.PickAtCursor(150, 200, 0);
  EXPECT_EQ(cursor.objectUnderCursor, above);
  host.modifier = 17;
  cursor.PickAtCursor(150, 200, 0);
  EXPECT_EQ(cursor.objectUnderCursor, a);
}

TEST_F(Snapping, AlignAndOrthogonalGuidesInPlan) {
  // x is 0.3 pixels from the nodes at 1000, while y is 40 pixels from the nearest ones. So x alone
  // is aligned and the result is 1; below, both are near and it is 3.
  Vector3D p{1003, 1600, 0};
  EXPECT_EQ(cursor.SnapAlign(p), 1);
  EXPECT_EQ(p.x, 1000.0f);
  EXPECT_EQ(p.y, 1600.0f);
  p = {1995, 1004, 0};
  EXPECT_EQ(cursor.SnapAlign(p), 3);
  EXPECT_EQ(p.x, 2000.0f);
  EXPECT_EQ(p.y, 1000.0f);

  canvas.anchor = {1000, 1000, 0};
  // The direction is judged in pixels from the anchor at (100, 200): 200 across and 3 down is
  // along x, so y takes the anchor's value. The next mouse position is 4 across and 100 up, along
  // y. The last is 100 by 100, a diagonal, and gives no guide.
  canvas.SetMousePosition(300, 203);
  p = {3000, 970, 0};
  EXPECT_EQ(cursor.SnapOrthogonal(p), kGuideAlongX);
  EXPECT_EQ(p.y, 1000.0f);
  canvas.SetMousePosition(104, 100);
  p = {1040, 2000, 0};
  EXPECT_EQ(cursor.SnapOrthogonal(p), kGuideAlongY);
  EXPECT_EQ(p.x, 1000.0f);
  canvas.SetMousePosition(200, 100);
  p = {2000, 2000, 0};
  EXPECT_EQ(cursor.SnapOrthogonal(p), 0);
}

TEST_F(Snapping, TrackingInPlanKeepsTheHeightAndCtrlOnlyTheHeightMoves) {
  cursor.snapFlags = 0;
  canvas.SetCursorMode(2);
  cursor.cursorPoint = {1000, 1000, 500};
  canvas.ShowCursorAt(1000, 1000, 500, 0);
  cursor.dragState = kDragTransform;
  cursor.TrackCursor(kEvCursorTracked, 250, 50);
  EXPECT_NEAR(cursor.cursorPoint.x, 2500.0f, 0.5f);
  EXPECT_NEAR(cursor.cursorPoint.y, 2500.0f, 0.5f);
  EXPECT_EQ(cursor.cursorPoint.z, 500.0f);
  EXPECT_EQ(canvas.cursorPoint, cursor.cursorPoint);
  EXPECT_TRUE(ui.Sent(kEvCursorTracked));
  // With Ctrl held, the mouse moves 50 pixels across and 30 up and the point stays put: x and y
  // are held, and in plan the height stays 500.
  host.modifier = 17;
  cursor.TrackCursor(kEvCursorTracked, 300, 20);
  EXPECT_NEAR(cursor.cursorPoint.x, 2500.0f, 0.5f);
  EXPECT_NEAR(cursor.cursorPoint.y, 2500.0f, 0.5f);
  EXPECT_EQ(cursor.cursorPoint.z, 500.0f);
}

TEST_F(Snapping, TrackingShowsTheGuideOfTheSnap) {
  cursor.snapFlags = kDefaultSnapFlags;
  canvas.SetCursorMode(2);
  cursor.TrackCursor(kEvCursorMoved, 101, 201);
  EXPECT_EQ(canvas.guideKind, kSnapToNode);
  EXPECT_EQ(cursor.cursorPoint.x, 1000.0f);
  // Over empty ground the guide must be reset, or the node guide of the last move would stay on
  // show.
  cursor.TrackCursor(kEvCursorMoved, 300, 30);
  EXPECT_EQ(canvas.guideKind, kSnapToNothing);
}

TEST_F(Snapping, OriginMarkerInTheTransformTool) {
  // The marker lies at pixel (300, 250). A distance of 5 pixels counts as over it, 9 does not.
  cursor.SetOriginMarker(3000, 500, 0);
  EXPECT_EQ(cursor.IsOverOriginMarker(305, 250), 1);
  EXPECT_EQ(cursor.IsOverOriginMarker(309, 250), 0);
  model.SelectObject(a, 0);
  cursor.CommitSelection(0);
  // The selection is made and committed before the tool starts, so that the tool has an object to
  // work on.
  cursor.StartTool(kToolTransform, 1, 0);
  canvas.SetCursorMode(2);
  cursor.TrackCursor(kEvCursorTracked, 302, 251);
  EXPECT_EQ(canvas.guideKind, kSnapToOrigin);
  EXPECT_EQ(cursor.cursorPoint.x, 3000.0f);
}

TEST_F(Snapping, MovedNodesAndANewViewAreSeenAtOnce) {
  cursor.snapFlags = kSnapPoints;
  EXPECT_EQ(cursor.SnapToObjects(0, 100, 200, 0), kSnapToNode);
  // The node moves between two mouse moves: it is found where it is now.
  model.nodes[model.objects[a].firstNode].position = {500, 500, 0};
  // The position was written straight into the model without telling the cursor, so an answer from
  // remembered pixels would be wrong here. The node now lies at pixel (50, 250).
  EXPECT_EQ(cursor.SnapToObjects(0, 100, 200, 0), kSnapToNothing);
  EXPECT_EQ(cursor.SnapToObjects(0, 50, 250, 0), kSnapToNode);
  EXPECT_EQ(cursor.hitNode, model.objects[a].firstNode);
  // The view zooms: the same node lies at another pixel.
  canvas.view.scale = {0.2f, 0.2f};
  // At scale 0.2 the node at (500, 500) moves to pixel (100, 200), since 500 x 0.2 = 100 and 300 -
  // 100 = 200.
  EXPECT_EQ(cursor.SnapToObjects(0, 50, 250, 0), kSnapToNothing);
  EXPECT_EQ(cursor.SnapToObjects(0, 100, 200, 0), kSnapToNode);
  // A new model with more nodes than before.
  for (int i = 0; i < 50; ++i) Square(3000, 100.0f * i, 3050, 100.0f * i + 50);
  // Pixel (600, 300) is now model point (3000, 0), the first corner of the first square added.
  // This also checks that nodes added after the earlier picks are found.
  EXPECT_EQ(cursor.PickNearestNode(-1, 0, 600, 300), model.objects[a + 1].firstNode);
}

TEST_F(Snapping, NearestNodeAmongSelectedObjects) {
  // Its first corner is at pixel (205, 95), 5 pixels from the mouse, while the corner of a is
  // about 2 pixels away. So b can only win where the pick is limited to selected objects.
  const int b = Square(2050, 2050, 2500, 2500);
  const int cornerA = model.objects[a].firstNode + 2;  // (2000, 2000) at pixel (200, 100)
  EXPECT_EQ(cursor.PickNearestNode(-1, 1, 201, 98), -1) << "nothing selected";
  EXPECT_EQ(cursor.PickNearestNode(-1, 0, 201, 98), cornerA);
  model.SelectObject(b, 0);
  cursor.CommitSelection(0);
  EXPECT_EQ(cursor.PickNearestNode(-1, 1, 201, 98), model.objects[b].firstNode) << "only selected objects";
  EXPECT_EQ(cursor.hitNode, model.objects[b].firstNode);
  EXPECT_EQ(cursor.objectUnderCursor, b);
  EXPECT_EQ(cursor.cursorPoint, (Vector3D{2050, 2050, 0}));
  // Naming the object a limits the pick to it, even though b is the one selected.
  EXPECT_EQ(cursor.PickNearestNode(a, 0, 201, 98), cornerA);
  EXPECT_EQ(cursor.PickNearestNode(-1, 1, 50, 50), -1);
  model.zones[zone].flags |= kZoneLocked;
  EXPECT_EQ(cursor.PickNearestNode(a, 0, 201, 98), -1) << "a locked zone is not editable";
}

}  // namespace
