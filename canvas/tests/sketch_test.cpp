// The whole-model sketch: the quick redraw cut short by waiting input, the
// selection drawn on top, the layers; the canvas's extents and virtuals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "canvas/canvas3d.h"
#include "common/geometry.h"
#include "model/tests/support/model_doubles.h"
#include "support/canvas_fixture.h"

namespace {

// Drives the whole-model sketch on a recording canvas and checks the calls it leaves there: how
// many objects, which layers, in what order and colour. Counting squares and counting input polls
// are the two tools of the quick redraw tests. Further fixtures and plain tests use a real canvas
// to check the extents taken from a model, the stored rotation, the nudge step and the drag
// rectangle. The recorded calls pile up over redraws, so a test clears them before it counts
// again.
class SketchTest : public CanvasFixture {
 protected:
  void AddSquares(int count) {
    for (int i = 0; i < count; ++i) Square(100.0f, float(i));
  }
  // Counts the predicate's calls; answers `pendingFrom` and later calls true.
  void WatchInput(int pendingFrom = 1 << 30) {
    // The default of 1 << 30 is never reached, so the predicate then only counts. The counter is
    // not reset here: a test that watches a second time must set polls to 0 first, or the old
    // calls bring the answer forward.
    sketch.inputPending = [this, pendingFrom] { return ++polls >= pendingFrom; };
  }
  // Each square starts its outline with a single MoveTo3D, so the count of these calls is the
  // count of squares. It does not hold for objects or layers that move the pen otherwise.
  int ObjectsDrawn() const { return canvas.Count("MoveTo3D"); }
  int polls = 0;
};

struct CutCase {
  int objects;
  int polls;  // with no input waiting
};
// The parameter comes in through WithParamInterface because the fixture already derives from the
// test base class.
class QuickRedrawTest : public SketchTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(QuickRedrawTest, PollsBeforeObjectsAndAfterEveryBatch) {
  AddSquares(GetParam().objects);
  WatchInput();
  sketch.DrawModel(0, 0);
  // With 250 objects the polls come before the first object, after 101 and after 202, which makes
  // 3; the last 48 fill no batch. With 100 objects there is no whole batch, and even the first
  // poll is left out.
  EXPECT_EQ(polls, GetParam().polls);
  EXPECT_EQ(ObjectsDrawn(), GetParam().objects);
  EXPECT_EQ(sketch.cutShort, 0);
  polls = 0;
  sketch.DrawModel(1, 0);
  EXPECT_EQ(polls, 0) << "a full redraw never gives up";
}
// Batch = max(count / 101, 101): one poll before the objects, then one
// after every 101 drawn.
INSTANTIATE_TEST_SUITE_P(Counts, QuickRedrawTest,
                         ::testing::Values(CutCase{0, 0}, CutCase{100, 0}, CutCase{101, 2}, CutCase{202, 3},
                                           CutCase{250, 3}));

TEST_F(SketchTest, WaitingInputCutsTheQuickRedrawShort) {
  AddSquares(300);
  // The very first poll, the one before the objects, answers true.
  WatchInput(1);
  sketch.DrawModel(0, 0);
  EXPECT_EQ(ObjectsDrawn(), 0) << "input already waiting: no object drawn";
  EXPECT_EQ(sketch.cutShort, 1);
  // The drawing mark must be taken back on the early way out too.
  EXPECT_EQ(sketch.drawing, 0);
  ASSERT_EQ(canvas.Count("DrawExtentsAxes"), 1);
  EXPECT_EQ(canvas.Calls("DrawExtentsAxes")[0].args[0], 1.0f) << "axes in XOR";
  EXPECT_EQ(canvas.Count("DrawGridDots"), 1) << "the grid is drawn before giving up";
  canvas.Clear();
  polls = 0;
  // The poll before the objects is call 1 and answers false; the poll after the first batch is
  // call 2 and answers true. So 101 of the 300 squares are drawn.
  WatchInput(2);
  sketch.DrawModel(0, 0);
  EXPECT_EQ(ObjectsDrawn(), 101) << "stopped after the first batch";
  EXPECT_EQ(sketch.cutShort, 1);
}

TEST_F(SketchTest, RepaintsEveryFiveBatchesInQuickRedraw) {
  // 1111 squares make 11 batches of 101, so the repaints fall after batches 5 and 10.
  AddSquares(101 * 11);
  WatchInput();
  sketch.DrawModel(0, 0);
  EXPECT_EQ(canvas.Count("UpdateControl"), 2);
}

// The redraw also settles selection changes that are under way: b ends as not selected, c as
// selected. The colours show that the settled states are used, since b is drawn with the zone's
// colour and c with the selection's.
TEST_F(SketchTest, SelectionCommittedAndDrawnOnTop) {
  const int a = Square(), b = Square(), c = Square(), d = Square();
  model.objects[a].state = kSelected;
  model.objects[b].state = kBeingDeselected;
  model.objects[c].state = kBeingSelected;
  model.highlightWidth = 1;
  model.zones[zone].color = 0x00AA00;
  sketch.DrawModel(1, 0);
  EXPECT_EQ(model.objects[b].state, kNotSelected);
  EXPECT_EQ(model.objects[c].state, kSelected);
  EXPECT_EQ(sketch.selectedDrawn, 2);
  // Order of outlines: b and d (unselected) first, then a and c in yellow.
  std::vector<TColor> colours;
  for (const RecordedCall& call : canvas.Calls("MoveTo3D")) colours.push_back(call.pen.colour);
  // Stops the test here if an outline is missing, as the lines below index the list.
  ASSERT_EQ(colours.size(), 4u);
  EXPECT_EQ(colours[0], 0x00AA00u);
  EXPECT_EQ(colours[1], 0x00AA00u);
  EXPECT_EQ(colours[2], clYellow);
  EXPECT_EQ(colours[3], clYellow);
  (void)d;
}

TEST_F(SketchTest, LayersByOptions) {
  Square();
  sketch.DrawModel(1, 0);
  EXPECT_EQ(canvas.Count("DrawGridDots"), 1);
  EXPECT_EQ(canvas.Count("DrawNorthArrow"), 1);
  EXPECT_EQ(canvas.Count("DrawScaleLine"), 0);
  EXPECT_EQ(canvas.Count("ClearBackground"), 1);
  // The bits work in opposite directions: the first two switch off layers that show by default,
  // the third switches on one that does not.
  model.options2 |= kOpt2GridHidden | kOpt2NorthHidden | kOpt2ScaleLine;
  canvas.Clear();
  sketch.DrawModel(1, 0);
  EXPECT_EQ(canvas.Count("DrawGridDots"), 0);
  EXPECT_EQ(canvas.Count("DrawNorthArrow"), 0);
  EXPECT_EQ(canvas.Count("DrawScaleLine"), 1);
  canvas.Clear();
  sketch.DrawModel(0, 0);
  EXPECT_EQ(canvas.Count("DrawGridDots"), 1) << "the quick redraw always shows the grid";
  EXPECT_EQ(canvas.Count("DrawScaleLine"), 0);
  sketch.layers.northAngle = [] { return 0.5f; };
  // The north arrow was hidden above. It must show again, or there is no recorded call to index
  // below.
  model.options2 &= ~kOpt2NorthHidden;
  canvas.Clear();
  sketch.DrawModel(1, 0);
  // The arrow gets the model's north angle with its sign turned, 0.5 becoming -0.5.
  EXPECT_FLOAT_EQ(canvas.Calls("DrawNorthArrow")[0].args[0], -0.5f);
}

TEST_F(SketchTest, StatusTextsOnlyForFullRedrawsWithStatus) {
  RecordingInterface ui;
  model.SetInterface(&ui);
  // One whole batch, so that the progress after a batch is reported at least once.
  AddSquares(101);
  sketch.DrawModel(0, 1);
  // The first argument -999 gives no status texts either, although status is asked for.
  sketch.DrawModel(-999, 1);
  sketch.DrawModel(1, 0);
  EXPECT_TRUE(ui.statuses.empty());
  sketch.DrawModel(1, 1);
  // One text opens the redraw and a second, with an empty second part, clears it at the end.
  ASSERT_EQ(ui.statuses.size(), 2u);
  EXPECT_EQ(ui.statuses[0].first, "Redrawing Model");
  EXPECT_EQ(ui.statuses[1].second, "");
  EXPECT_FALSE(ui.fractions.empty()) << "progress after each batch";
  model.remoteCommand = kRemoteCommand;
  ui.statuses.clear();
  sketch.DrawModel(1, 1);
  EXPECT_TRUE(ui.statuses.empty()) << "no status texts while a remote command runs";
  model.remoteCommand = 0;
  // Shadows of selected objects only: a note once two selected are drawn.
  model.objects[0].state = kSelected;
  model.objects[1].state = kSelected;
  model.displayMode = kDisplayShadows;
  // A return of 1 lets the redraw go on to the objects; 0 would stop it.
  sketch.layers.shadows = [](int) { return 1; };
  sketch.layers.selectedCastShadowsOnly = [] { return true; };
  ui.statuses.clear();
  sketch.DrawModel(1, 1);
  EXPECT_EQ(ui.statuses.back().second, "NOTE: Shadows shown for selected objects only.");
}

TEST_F(SketchTest, AbortedShadowLayerStopsBeforeObjects) {
  Square();
  model.displayMode = kDisplayShadows;
  // The shadow layer reports that it was stopped, and the redraw must then give up before the
  // first object. The same model with a return of 1 draws its square.
  sketch.layers.shadows = [](int) { return 0; };
  sketch.DrawModel(1, 1);
  EXPECT_EQ(ObjectsDrawn(), 0);
  sketch.layers.shadows = [](int) { return 1; };
  sketch.DrawModel(1, 1);
  EXPECT_EQ(ObjectsDrawn(), 1);
}

TEST_F(SketchTest, RoughSketchFallsBackToModelWhenStopped) {
  RecordingInterface ui;
  model.SetInterface(&ui);
  Square();
  Square();
  model.displayMode = kDisplayRoughSketch;
  int hidden = 0;
  // The first call returns 1 and the sketch goes on, the second returns 0 and stops it. Both
  // squares are thus asked about, and the mode falls back only after the second.
  sketch.layers.objectHidden = [&](int) { return ++hidden < 2 ? 1 : 0; };
  sketch.DrawModel(1, 1);
  EXPECT_EQ(hidden, 2);
  EXPECT_EQ(model.displayMode, kDisplayModel);
  EXPECT_EQ(canvas.Count("DrawGridDots"), 0);
  ASSERT_FALSE(ui.statuses.empty());
  EXPECT_EQ(ui.statuses.back().second, "Done.");
  // Step = extents diagonal / (accuracy x 100 + 50).
  EXPECT_NEAR(sketch.roughSketchStep, Distance3D(canvas.extentsMin, canvas.extentsMax) / 150.0f, 1e-2);
}

TEST_F(SketchTest, BackgroundOutlineOutsidePlanAndInQuickRedraw) {
  BackgroundImage image;
  image.picture = QImage(4, 4, QImage::Format_RGB32);
  sketch.background = &image;
  model.backgroundLoaded = 1;  // the picture is this model's
  model.backgroundShown = 1;
  model.backgroundPosition[0] = 100.0f;
  model.backgroundPosition[1] = 200.0f;
  sketch.DrawModel(1, 0);
  ASSERT_EQ(canvas.Count("StretchImage"), 1);
  const auto s = canvas.Calls("StretchImage")[0];
  // The picture is stretched from its position to position plus size: 100 + 10000 and 200 + 8000,
  // at height 0.
  EXPECT_EQ(s.args, (std::vector<float>{100, 200, 10100, 8200, 0}));
  canvas.Clear();
  sketch.DrawModel(0, 0);
  EXPECT_EQ(canvas.Count("StretchImage"), 0);
  // The quick redraw replaces the picture by four sides and two diagonals, which are cheap to
  // draw.
  EXPECT_EQ(canvas.Count("LineTo3D"), 6) << "rectangle and its two diagonals";
  EXPECT_EQ(canvas.Calls("LineTo3D")[0].pen.style, psDot);
  canvas.Clear();
  canvas.viewKind = 3;
  sketch.DrawModel(1, 0);
  EXPECT_EQ(canvas.Count("StretchImage"), 0);
  // Back in plan, where the picture was drawn before, so it is the zero width that suppresses it.
  model.backgroundSize[0] = 0.0f;
  canvas.Clear();
  canvas.viewKind = 0;
  sketch.DrawModel(1, 0);
  EXPECT_EQ(canvas.Count("StretchImage") + canvas.Count("LineTo3D"), 0) << "width 0 is never drawn";
}

class CanvasExtentsTest : public CanvasFixture {
 protected:
  Canvas3DClass view;
};

TEST_F(CanvasExtentsTest, NodesOfShownZonesExceptVectorObjects) {
  Add(kWall, kObjSurface | kObjClosed, {{1000, 1000, 500}, {5000, 1000, 500}, {5000, 4000, 2500}});
  // Only the first node of the light counts. Its second node lies far out in x and y and below the
  // ground, so taking it in would break the limits on x and z below.
  Add(kLight, kObjLine, {{2000, 2000, 2000}, {90000, 90000, -9000}});
  std::string name = "Hidden";
  const int hidden = model.AddZone(name);
  const int far = Add(kWall, kObjSurface, {{-50000, 0, 0}, {-40000, 0, 0}});
  model.objects[far].zone = hidden;
  model.zones[hidden].flags |= kZoneHidden;
  UpdateCanvasExtents(model, view, nullptr);
  EXPECT_LE(view.view.modelMin.x, 1000.0f);
  EXPECT_GT(view.view.modelMin.x, -1000.0f) << "hidden zones do not count";
  EXPECT_GE(view.view.modelMax.x, 5000.0f);
  EXPECT_LT(view.view.modelMax.x, 20000.0f) << "the aim node does not stretch the view";
  // The lowest counted node is at 500, yet the box reaches down to 0.
  EXPECT_EQ(view.view.modelMin.z, 0.0f) << "the ground is always in view";
  EXPECT_GE(view.view.modelMax.z, 2500.0f);
  EXPECT_FLOAT_EQ(view.nudgeX, 0.1f * (view.view.modelMax.x - view.view.modelMin.x));
}

TEST_F(CanvasExtentsTest, BackgroundOnlyWhenLoadedAndShown) {
  Add(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
  BackgroundImage image;
  model.backgroundShown = 1;
  // Far wider than the 1000 of the wall, so the upper x limit tells whether the background was
  // counted. Each step below changes one condition: picture present, loaded for this model, shown.
  model.backgroundSize[0] = 30000.0f;
  UpdateCanvasExtents(model, view, &image);
  EXPECT_LT(view.view.modelMax.x, 30000.0f) << "nothing loaded";
  image.picture = QImage(2, 2, QImage::Format_RGB32);
  UpdateCanvasExtents(model, view, &image);
  EXPECT_LT(view.view.modelMax.x, 30000.0f) << "the picture of the model before";
  model.backgroundLoaded = 1;  // loaded for this model
  UpdateCanvasExtents(model, view, &image);
  EXPECT_GE(view.view.modelMax.x, 30000.0f);
  model.backgroundShown = 0;
  UpdateCanvasExtents(model, view, &image);
  EXPECT_LT(view.view.modelMax.x, 30000.0f);
}

TEST_F(CanvasExtentsTest, EmptyModelGetsTheDefaultBox) {
  UpdateCanvasExtents(model, view, nullptr);
  EXPECT_LE(view.view.modelMin.x, 0.0f);
  EXPECT_GE(view.view.modelMax.x, 15000.0f);
  EXPECT_GE(view.view.modelMax.y, 10000.0f);
  // An upper limit on the width as well, so that the box cannot be left at some huge starting
  // value.
  EXPECT_LT(view.view.modelMax.x - view.view.modelMin.x, 20000.0f);
}

TEST(Canvas3DTest, ConstructorDefaults) {
  Canvas3DClass c;
  for (const ViewRecord& v : c.storedViews) EXPECT_EQ(v.kind, -1);
  EXPECT_EQ(c.currentStoredView, 1);
  EXPECT_EQ(c.scaleFactor, 1.0f);
  EXPECT_EQ(c.cursorMode, 0);
  EXPECT_EQ(c.cursorPoint, Vector3D());
  EXPECT_EQ(c.GetGridColor(), 0x808080u);
}

TEST(Canvas3DTest, RotationHookStoresTheInverseAngles) {
  Canvas3DClass c;
  Draw3DClass& base = c;
  // The call goes through the base class, yet the derived canvas must store the angles. The cosine
  // is the same for 0.5 and -0.5, so only the sine check shows the sign.
  base.SetRotation(-0.25f, -0.5f);
  EXPECT_NEAR(c.inverseRotation.sinA, std::sin(-0.25), 1e-6);
  EXPECT_NEAR(c.inverseRotation.cosB, std::cos(-0.5), 1e-6);
  // The view navigation passes (-azimuth, -altitude) for the perspective view.
  c.view.azimuth = 0.7f;
  c.view.tilt = 0.2f;
  c.ViewKey(3, 0, KeyModifiers{});
  EXPECT_NEAR(c.inverseRotation.sinA, std::sin(-0.7), 1e-5);
}

TEST(Canvas3DTest, NudgeStepFollowsExtentsUnlessLocked) {
  Canvas3DClass c;
  c.SetMinExtents(0, 0, 0);
  c.SetMaxExtents(20000, 5000, 3000);
  // The step is a tenth of the extents: 20000 gives 2000 in x, and 5000 gives 500 in y.
  EXPECT_FLOAT_EQ(c.nudgeX, 2000.0f);
  EXPECT_FLOAT_EQ(c.nudgeY, 500.0f);
  c.extentsLock = 1;
  c.SetMaxExtents(40000, 9000, 3000);
  // With the lock set, the new extents give a step of 0 instead of 4000 and 900.
  EXPECT_EQ(c.nudgeX, 0.0f);
  EXPECT_EQ(c.nudgeY, 0.0f);
}

TEST(Canvas3DTest, DragRectangleAnyDirectionEdgesIncluded) {
  Canvas3DClass c;
  // The corners are given forwards, backwards and with only x reversed. The rectangle is the same
  // each time, so the test must not depend on where the drag began.
  for (auto [x1, y1, x2, y2] : {std::array<int, 4>{10, 20, 50, 60}, {50, 60, 10, 20}, {50, 20, 10, 60}}) {
    c.rubberX1 = x1;
    c.rubberY1 = y1;
    c.rubberX2 = x2;
    c.rubberY2 = y2;
    EXPECT_EQ(c.InDragRectangle(10, 20), 1);
    EXPECT_EQ(c.InDragRectangle(50, 60), 1);
    EXPECT_EQ(c.InDragRectangle(30, 40), 1);
    EXPECT_EQ(c.InDragRectangle(9.9f, 40), 0);
    EXPECT_EQ(c.InDragRectangle(30, 60.1f), 0);
  }
  c.cursorPoint = {1, 2, 3};
  c.CopyCursorToAnchor();
  EXPECT_EQ(c.anchor, Vector3D(1, 2, 3));
}

}  // namespace
