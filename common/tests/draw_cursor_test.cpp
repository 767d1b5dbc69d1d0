// Turning pixels back into model points on the work plane, snapping, the
// work-plane choices and the rubber-band crossing test.
#include <gtest/gtest.h>

#include <cmath>

#include "common/view_cursor.h"

namespace {

struct CursorFixture : ::testing::Test {
  ModelViewCursor c;
  void SetUp() override {
    c.width = 400;
    c.height = 300;
    c.view.modelMin = {0, 0, 0};
    c.view.modelMax = {8000, 6000, 3000};
    c.modifierSource = [] { return KeyModifiers{}; };
  }
};

TEST_F(CursorFixture, SnapRoundsHalvesAwayFromZeroOnThePlane) {
  c.snapToGrid = 1;
  c.SetWorkPlane(0, 0);
  Vector3D p{149.9f, -150, 0};
  c.SnapToGrid(p);
  EXPECT_FLOAT_EQ(p.x, 100);
  EXPECT_FLOAT_EQ(p.y, -200);
  EXPECT_FLOAT_EQ(p.z, 0);
  // On the plane x = 250 the in-plane y and z snap and x comes from the plane.
  c.SetWorkPlane(1, 250);
  p = {3, 151, 49};
  c.SnapToGrid(p);
  EXPECT_FLOAT_EQ(p.x, 250);
  EXPECT_FLOAT_EQ(p.y, 200);
  EXPECT_FLOAT_EQ(p.z, 0);
  // A sloping plane z = x / 2: z follows the snapped x.
  c.LockWorkPlane(0, -0.5f, 0, 1, 0);
  p = {1020, 0, 0};
  c.SnapToGrid(p);
  EXPECT_FLOAT_EQ(p.z, 500);
}

TEST_F(CursorFixture, TinySnapStepBecomesOneAndLeavesThePoint) {
  c.snapToGrid = 1;
  c.view.snapStep = 0.00005f;
  Vector3D p{12.34f, 5.67f, 0};
  c.SnapToGrid(p);
  EXPECT_FLOAT_EQ(p.x, 12.34f);
  EXPECT_EQ(c.view.snapStep, 1.0f);
  c.SnapToGrid(p);
  EXPECT_FLOAT_EQ(p.x, 12.0f);
  c.snapToGrid = 0;
  p = {12.34f, 0, 0};
  c.SnapToGrid(p);
  EXPECT_FLOAT_EQ(p.x, 12.34f);
}

TEST_F(CursorFixture, WorkPlaneThroughAPointFollowsTheViewAndTheLock) {
  struct Case {
    int kind;
    float azimuthDeg;
    int choose;
    int axis;
    float d;
    int vertical;
  };
  const Case cases[] = {
      {0, 0, 0, 0, -3, 0},  {1, 0, 0, 1, -1, 0},  {2, 0, 0, 2, -2, 0},  {3, 0, 0, 0, -3, 0},
      {3, 0, 1, 1, -1, 1},  {3, 90, 1, 2, -2, 1}, {3, 60, 1, 1, -1, 1}, {4, 75, 1, 2, -2, 1},
  };
  for (const Case& k : cases) {
    c.view.kind = k.kind;
    c.view.azimuth = k.azimuthDeg == 60 ? 1.0471976f : k.azimuthDeg * 0.017453292519943295f;
    c.cursorMode = 2;
    c.workPlaneLocked = 0;
    c.SetWorkPlane(0, 999);
    c.SetWorkPlaneThrough(1, 2, 3, k.choose);
    EXPECT_EQ(c.workPlane.axis, k.axis) << k.kind << " " << k.azimuthDeg;
    EXPECT_FLOAT_EQ(c.workPlane.d, k.d) << k.kind << " " << k.azimuthDeg;
    EXPECT_EQ(c.verticalPick, k.vertical);
  }
  // No effect while locked or in other cursor modes.
  c.view.kind = 0;
  c.LockWorkPlane(0, 0, 0, 1, -50);
  c.SetWorkPlaneThrough(1, 2, 3, 0);
  EXPECT_FLOAT_EQ(c.workPlane.d, -50);
  c.SetWorkPlane(0, 7);
  EXPECT_EQ(c.workPlaneLocked, 0);
  for (int mode : {0, 1, 3, 4, -1}) {
    c.cursorMode = mode;
    c.SetWorkPlaneThrough(1, 2, 3, 0);
    EXPECT_FLOAT_EQ(c.workPlane.d, -7) << mode;
  }
  // A negative axis takes the horizontal plane through the cursor and keeps the lock.
  c.LockWorkPlane(1, 1, 0, 0, -5);
  c.cursorPoint = {0, 0, 1200};
  c.LockWorkPlane(-1, 0, 0, 0, 0);
  EXPECT_EQ(c.workPlane.axis, 0);
  EXPECT_FLOAT_EQ(c.workPlane.d, -1200);
  EXPECT_EQ(c.workPlaneLocked, 1);
}

TEST_F(CursorFixture, FlatViewsInvertTheProjection) {
  for (int kind = 0; kind <= 2; ++kind) {
    c.ViewKey(kind, 0, {});
    Vector3D p{1234, 2345, 1456};
    float s[2];
    c.ModelToScreen(s, p.x, p.y, p.z);
    Vector3D back{-1, -1, -1};
    c.ScreenToModel(back, int(s[0]), int(s[1]));
    const float tol = 1.0f / c.view.scale.x + 1;
    // The coordinate along the view direction is left as it came in.
    const float along[3] = {back.z, back.x, back.y};
    EXPECT_EQ(along[kind], -1) << kind;
    const float got[3] = {back.x, back.y, back.z};
    const float want[3] = {p.x, p.y, p.z};
    const int skipped = kind == 0 ? 2 : kind - 1;
    for (int i = 0; i < 3; ++i) {
      if (i != skipped) {
        EXPECT_NEAR(got[i], want[i], tol) << kind << " axis " << i;
      }
    }
  }
}

TEST_F(CursorFixture, ThreeDViewsPickOnTheWorkPlane) {
  for (int kind : {3, 4}) {
    c.ViewKey(kind, 0, {});
    c.SetWorkPlane(0, 0);
    for (const Vector3D p : {Vector3D{1000, 2000, 0}, Vector3D{7000, 500, 0}, Vector3D{4000, 3000, 0}}) {
      float s[2];
      c.ModelToScreen(s, p.x, p.y, p.z);
      Vector3D back;
      c.ScreenToModel(back, int(s[0]), int(s[1]));
      const float tol = 8.0f / c.view.scale.x;  // a pixel is longer in the far distance
      EXPECT_NEAR(back.x, p.x, tol) << kind;
      EXPECT_NEAR(back.y, p.y, tol) << kind;
      EXPECT_NEAR(back.z, 0, 1e-2) << kind;
    }
    // With the vertical pick only the height changes.
    c.cursorPoint = {4000, 3000, 0};
    c.SetWorkPlane(1, 4000);
    c.verticalPick = 1;
    float s[2];
    c.ModelToScreen(s, 4000, 3000, 1500);
    Vector3D back;
    c.ScreenToModel(back, int(s[0]), int(s[1]));
    EXPECT_EQ(back.x, 4000);
    EXPECT_EQ(back.y, 3000);
    EXPECT_NEAR(back.z, 1500, 4.0f / c.view.scale.x) << kind;
    c.verticalPick = 0;
  }
}

TEST_F(CursorFixture, ExtentsLockClampsAndSnapFollows) {
  c.ViewKey(0, 0, {});
  c.extentsLock = 1;
  c.snapToGrid = 1;
  Vector3D p;
  c.ScreenToModel(p, -50, 350);  // beyond the lower-left corner
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  c.ScreenToModel(p, 1000, -1000);
  EXPECT_EQ(p.x, 8000);
  EXPECT_EQ(p.y, 6000);
  c.ExtentsChanged();
  EXPECT_EQ(c.nudgeX, 0);
  c.extentsLock = 0;
  c.ExtentsChanged();
  EXPECT_FLOAT_EQ(c.nudgeX, 800);
  EXPECT_FLOAT_EQ(c.nudgeY, 600);
}

TEST_F(CursorFixture, SetCursorModeStartsRubberBandOrAnchor) {
  c.lastMouseX = 30;
  c.lastMouseY = 40;
  c.SetCursorMode(1);
  EXPECT_EQ(c.rubberX1, 30);
  EXPECT_EQ(c.rubberY2, 40);
  c.cursorPoint = {1, 2, 3};
  c.SetCursorMode(4);
  EXPECT_EQ(c.anchor.y, 2);
  c.cursorPoint = {5, 5, 5};
  c.SetCursorMode(0);
  EXPECT_EQ(c.anchor.y, 2);
}

TEST(DrawCursorRect, SegmentCrossesTheRubberBandEdges) {
  ModelViewCursor c;
  c.rubberX1 = 10;
  c.rubberY1 = 10;
  c.rubberX2 = 50;
  c.rubberY2 = 40;
  struct Case {
    float x1, y1, x2, y2;
    int crosses;
  };
  const Case cases[] = {
      {20, 20, 30, 30, 0},   // wholly inside
      {0, 0, 5, 60, 0},      // wholly outside
      {20, 0, 20, 60, 1},    // vertical through both edges
      {20, 20, 20, 60, 1},   // vertical leaving through the bottom edge
      {60, 0, 60, 60, 0},    // vertical beside it
      {0, 25, 30, 25, 1},    // horizontal through the left edge
      {20, 25, 30, 25, 0},   // horizontal inside
      {0, 0, 60, 50, 1},     // diagonal through
      {20, 20, 70, 35, 1},   // sloping out through the right edge
      {0, 60, 60, 100, 0},   // sloping below
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.SegmentCrossesRect(k.x1, k.y1, k.x2, k.y2), k.crosses)
        << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
  }
  EXPECT_EQ(IsBetween(5, 10, 0), 1);
  EXPECT_EQ(IsBetween(10, 10, 0), 1);
  EXPECT_EQ(IsBetween(11, 10, 0), 0);
}

}  // namespace
