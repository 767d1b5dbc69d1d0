// The Cursor Input boxes against the editing cursor in a plan view: typed
// values in locked boxes, the sign rules, the axis lock by proximity, polar
// entry, the focus and reset rules and the captions.
#include "app/cursor_input.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "canvas/node_editing.h"
#include "canvas/tests/support/edit_fixture.h"
#include "model/object_transforms.h"

namespace olx::app {
namespace {

struct FakeBoxes : CursorInputBoxes {
  int LockState(int axis) const override { return locks[axis]; }
  std::string Text(int axis) const override { return texts[axis]; }
  void SetText(int axis, const std::string& text) override {
    texts[axis] = text;
    ++writes[axis];
  }
  int locks[3] = {0, 0, 0};
  std::string texts[3] = {"0.0", "0.0", "0.0"};
  int writes[3] = {0, 0, 0};
};


class CursorInputTest : public ::testing::Test, public EditBench {
 protected:
  CursorInputTest() { units.SetUnitMode(LengthUnits::kMillimetres); }
  int Read(int update = 1) { return ReadCursorInput(cursor, boxes, flags, units, update); }
  void Transform(int kind, const Vector3D& origin, const Vector3D& anchor, const Vector3D& at) {
    cursor.toolMode = kToolTransform;
    cursor.dragState = kDragTransform;
    cursor.transform.kind = kind;
    cursor.transform.origin = origin;
    canvas.anchor = anchor;
    cursor.startPoint = anchor;
    cursor.cursorPoint = at;
  }

  FakeBoxes boxes;
  CursorInputFlags flags;
  LengthUnits units;
};

TEST_F(CursorInputTest, ALockedRotationTakesTheMouseSideUntilTyped) {
  cursor.angleSnap = kRadiansPerDegreeF;
  // The mouse turns clockwise (-45 degrees) in plan: the Z angle turns.
  Transform(kTransformRotate, {0, 0, 0}, {1000, 0, 0}, {1000, -1000, 0});
  boxes.locks[2] = CursorInputBoxes::kChecked;
  boxes.texts[2] = "30";
  EXPECT_EQ(Read(), kInputAngle);
  EXPECT_NEAR(cursor.pendingValues[2], -30.0f * kRadiansPerDegreeF, 1e-5f);
  EXPECT_EQ(boxes.texts[2], "-30.00\xB0");
  EXPECT_EQ(boxes.texts[0], "0.00\xB0") << "the free boxes show their values";
  // Once the user has typed, the sign typed holds.
  flags.typedValue = 1;
  boxes.texts[2] = "30";
  Read();
  EXPECT_NEAR(cursor.pendingValues[2], 30.0f * kRadiansPerDegreeF, 1e-5f);
  EXPECT_EQ(boxes.texts[2], "30");
  // Unlocked, the live angle rounded to the snap step.
  boxes.locks[2] = CursorInputBoxes::kUnchecked;
  cursor.cursorPoint = {1000, -1010, 0};
  EXPECT_EQ(Read(), 0);
  EXPECT_NEAR(cursor.pendingValues[2], -45.0f * kRadiansPerDegreeF, 1e-5f);
  EXPECT_EQ(boxes.texts[2], "-45.00\xB0");
}

TEST_F(CursorInputTest, ScaleFactorsFromTheMouseAndFromLockedBoxes) {
  // Proportional with the start point on the origin: factors of 1.
  Transform(kTransformScale, {500, 500, 0}, {500, 500, 0}, {900, 800, 0});
  cursor.transform.flags = kTransformProportional;
  EXPECT_EQ(Read(), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(boxes.texts[k], "1.00000");
  EXPECT_EQ(cursor.cursorPoint, Vector3D(500, 500, 0));
  // Per axis, with Y locked at a sign against the drag: turned over.
  Transform(kTransformScale, {0, 0, 0}, {1000, 1000, 1000}, {2000, 500, 1000});
  cursor.transform.flags = 0;
  boxes.locks[1] = CursorInputBoxes::kGrey;
  boxes.texts[1] = "-3";
  EXPECT_EQ(Read(), kInputY);
  EXPECT_EQ(boxes.texts[0], "2.00000");
  EXPECT_EQ(boxes.texts[1], "3.00000");
  EXPECT_EQ(boxes.texts[2], "1.00000");
  EXPECT_EQ(cursor.cursorPoint, Vector3D(2000, 3000, 1000));
}

// Proportional scaling in plan, the base point level with the origin in
// height: the drag's press leaves heights alone (factor 1 on Z), and the
// boxes show the factors the press applies. By hand: |(2000, 1000)| /
// |(1000, 500)| = 2 on X and Y; a typed 3 gives 3 on X and Y.
TEST_F(CursorInputTest, ProportionalBoxesShowTheFactorsThePressApplies) {
  cursor.snapFlags = 0;
  Transform(kTransformScale, {0, 0, 0}, {1000, 500, 0}, {2000, 1000, 0});
  cursor.transform.flags = kTransformProportional;
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(boxes.texts[0], "2.00000");
  EXPECT_EQ(boxes.texts[1], "2.00000");
  EXPECT_EQ(boxes.texts[2], "1.00000") << "heights are not scaled by this drag";
  TransformData applied = BuildDragTransform(cursor, cursor.cursorPoint);
  EXPECT_FLOAT_EQ(applied.values[0], 2.0f);
  EXPECT_FLOAT_EQ(applied.values[1], 2.0f);
  EXPECT_FLOAT_EQ(applied.values[2], 1.0f);
  // A factor typed into the X box.
  boxes.locks[0] = CursorInputBoxes::kChecked;
  boxes.texts[0] = "3";
  EXPECT_EQ(Read(), kInputX);
  EXPECT_EQ(boxes.texts[1], "3.00000");
  EXPECT_EQ(boxes.texts[2], "1.00000");
  EXPECT_EQ(cursor.cursorPoint, Vector3D(3000, 1500, 0));
  applied = BuildDragTransform(cursor, cursor.cursorPoint);
  EXPECT_FLOAT_EQ(applied.values[1], 3.0f);
  EXPECT_FLOAT_EQ(applied.values[2], 1.0f);
  // A base point above the origin: all three scale alike, 2 by hand again.
  boxes.locks[0] = CursorInputBoxes::kUnchecked;
  Transform(kTransformScale, {0, 0, 0}, {1000, 500, 1000}, {2000, 1000, 0});
  cursor.cursorPoint = {2000, 1000, 2000};
  Read();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(boxes.texts[k], "2.00000") << "axis " << k;
}

TEST_F(CursorInputTest, ALockedOffsetHoldsWhateverTheMouseDoes) {
  Transform(kTransformMove, {0, 0, 0}, {1000, 1000, 0}, {800, 1500, 0});
  boxes.locks[0] = CursorInputBoxes::kChecked;
  boxes.texts[0] = "500";
  // The mouse is left of the anchor: the offset turns to -500.
  EXPECT_EQ(Read(), kInputX);
  EXPECT_FLOAT_EQ(cursor.cursorPoint.x, 500.0f);
  EXPECT_FLOAT_EQ(cursor.cursorPoint.y, 1500.0f);
  EXPECT_EQ(boxes.texts[0], FormatLengthText(units, -500.0f));
  EXPECT_EQ(boxes.texts[1], FormatLengthText(units, 500.0f));
  EXPECT_EQ(cursor.pendingValues[0], 0.0f);
  // Typed by the user: the sign typed holds and the box keeps its text.
  flags.typedValue = 1;
  boxes.texts[0] = "500";
  Read();
  EXPECT_FLOAT_EQ(cursor.cursorPoint.x, 1500.0f);
  EXPECT_EQ(boxes.texts[0], "500");
  // Near the screen line of the anchor's X axis (3 px off): Y is held too.
  cursor.cursorPoint = {1600, 1030, 0};
  EXPECT_EQ(Read(), kInputX | kInputY);
  EXPECT_FLOAT_EQ(cursor.cursorPoint.y, 1000.0f);
  EXPECT_FLOAT_EQ(cursor.pendingValues[1], 0.0f);
  // A box that does not evaluate reads as 0.
  boxes.texts[0] = "abc";
  Read();
  EXPECT_FLOAT_EQ(cursor.cursorPoint.x, 1000.0f);
}

TEST_F(CursorInputTest, PolarEntryReadsEachBoxInTheUnitItIsWrittenIn) {
  units.SetUnitMode(LengthUnits::kMetres);
  Transform(kTransformMove, {0, 0, 0}, {0, 0, 0}, {500, 0, 0});
  cursor.coordinateDisplay = 1;
  boxes.locks[0] = CursorInputBoxes::kChecked;
  boxes.texts[0] = "2";  // metres
  boxes.locks[1] = CursorInputBoxes::kChecked;
  boxes.texts[1] = "90\xB0";
  EXPECT_EQ(Read(), kInputX | kInputY);
  EXPECT_NEAR(cursor.cursorPoint.x, 0.0f, 0.01f);
  EXPECT_NEAR(cursor.cursorPoint.y, 2000.0f, 0.01f);
  EXPECT_NEAR(cursor.cursorPoint.z, 0.0f, 0.01f);
  EXPECT_EQ(boxes.texts[2], "0.00\xB0");
  // The boxes written by the mouse read back as what they show.
  boxes.locks[0] = boxes.locks[1] = CursorInputBoxes::kUnchecked;
  cursor.cursorPoint = {0, 1500, 1500};
  Read();
  const Vector3D shown = cursor.cursorPoint;
  for (int k = 0; k < 3; ++k) boxes.locks[k] = CursorInputBoxes::kChecked;
  flags.typedValue = 1;
  EXPECT_EQ(Read(0), kInputX | kInputY | kInputZ);
  EXPECT_NEAR(Distance3D(cursor.cursorPoint, shown), 0.0f, 1.0f);
}

TEST_F(CursorInputTest, AnArmedTransformLeavesTheBoxesAlone) {
  Transform(kTransformMove, {0, 0, 0}, {0, 0, 0}, {700, 0, 0});
  cursor.dragState = kDragArmed;
  EXPECT_EQ(Read(1), 0);
  EXPECT_EQ(boxes.writes[0] + boxes.writes[1] + boxes.writes[2], 0);
}

TEST_F(CursorInputTest, FocusFollowsTheLargestComponent) {
  struct Case {
    int kind, view, dragState, event;
    Vector3D at;
    int lockX;
    int box;
  };
  const Case cases[] = {
      {kTransformMove, 0, kDragTransform, 202, {100, 900, 0}, 0, 1},
      {kTransformMove, 0, kDragTransform, 202, {0, 0, 900}, 0, 2},
      {kTransformMove, 0, kDragTransform, 202, {500, 500, 0}, 1, 0},   // a tie: X when locked
      {kTransformMove, 0, kDragTransform, 202, {500, 500, 0}, 0, 1},   // else Y
      {kTransformMove, 1, kDragArmed, 202, {900, 0, 0}, 0, 1},         // armed in view 1
      {kTransformRotate, 0, kDragTransform, 202, {0, 0, 0}, 0, 2},
      {kTransformRotate, 1, kDragTransform, 202, {0, 0, 0}, 0, 0},
      {kTransformRotate, 2, kDragTransform, 202, {0, 0, 0}, 0, 1},
      {kTransformScale, 0, kDragArmed, 202, {0, 0, 0}, 0, 0},
      {-1, 1, kDragTransform, 200, {900, 0, 0}, 0, 1},                 // origin move in view 1
      {kTransformRevolve, 0, kDragTransform, 202, {900, 0, 0}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " view " << c.view << " event " << c.event);
    canvas.view.kind = c.view;
    cursor.transform.kind = c.kind;
    cursor.dragState = c.dragState;
    for (int k = 0; k < 3; ++k) cursor.pendingValues[k] = k == 0 ? c.at.x : k == 1 ? c.at.y : c.at.z;
    boxes.locks[0] = c.lockX;
    EXPECT_EQ(CursorInputFocus(cursor, boxes, c.event), c.box);
  }
  canvas.view.kind = 0;
}

TEST_F(CursorInputTest, ResetPutsTheGesturesPointsOnTheOriginAndClearsUncheckedBoxes) {
  cursor.toolMode = kToolTransform;
  cursor.transform.kind = kTransformScale;
  cursor.transform.origin = {300, 200, 100};
  boxes.locks[0] = CursorInputBoxes::kChecked;
  boxes.locks[1] = CursorInputBoxes::kGrey;
  boxes.texts[0] = boxes.texts[1] = boxes.texts[2] = "7";
  ResetCursorInput(cursor, boxes, kEvArmed);
  EXPECT_EQ(cursor.startPoint, Vector3D(300, 200, 100));
  EXPECT_EQ(cursor.cursorPoint, Vector3D(300, 200, 100));
  EXPECT_EQ(canvas.anchor, Vector3D(300, 200, 100));
  EXPECT_EQ(boxes.texts[0], "7") << "a checked box keeps its value";
  EXPECT_EQ(boxes.texts[1], "1.0");
  EXPECT_EQ(boxes.texts[2], "1.0");
  cursor.transform.kind = kTransformMove;
  ResetCursorInput(cursor, boxes, kEvRectangleStarted);
  EXPECT_EQ(boxes.texts[2], "0.0");
}

TEST_F(CursorInputTest, CaptionsByKindAndEntry) {
  std::string captions[3];
  struct Case {
    int kind, polar;
    const char* first;
  };
  for (const Case& c : {Case{kTransformRotate, 1, "rX"}, Case{kTransformScale, 0, "sX"},
                        Case{kTransformMove, 1, "Dis"}, Case{kTransformMove, 0, "dX"}}) {
    cursor.transform.kind = c.kind;
    cursor.coordinateDisplay = c.polar;
    CursorInputCaptions(cursor, captions);
    EXPECT_EQ(captions[0], c.first);
  }
  EXPECT_EQ(captions[2], "dZ");
}

TEST(CursorInputBoxText, ReadsExpressionsAndIgnoresTheDegreeSign) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {{"-30.00\xB0", -30.0f}, {"45\xC2\xB0", 45.0f}, {" 2*3 ", 6.0f},
                        {"abc", 0.0f},          {"", 0.0f},             {"1/0", 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ReadBoxNumber(c.text), c.value) << c.text;
  EXPECT_EQ(AngleBoxText(-30.0f * kRadiansPerDegreeF), "-30.00\xB0");
  EXPECT_EQ(FactorBoxText(0.5f), "0.50000");
}

}  // namespace
}  // namespace olx::app
