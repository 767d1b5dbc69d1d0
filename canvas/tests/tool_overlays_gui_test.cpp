// The XOR feedback: each overlay drawn a second time leaves the canvas's
// pixels exactly as they were; the origin marker's show, hide and move; the
// cursor position text.
#include <QImage>

#include <functional>

#include "common/geometry.h"
#include "common/length_units.h"
#include "support/edit_fixture.h"

namespace {

class Overlays : public ::testing::Test, public EditBench {
 protected:
  void SetUp() override {
    a = Square(1000, 1000, 2000, 2000);
    Square(2500, 1000, 3500, 2000);
    sketch.DrawModel(1, 0);
  }

 public:
  QImage Picture() const { return canvas.Canvas()->Image()->copy(); }
  int a = -1;
};

TEST_F(Overlays, EachOverlayDrawnTwiceLeavesThePixels) {
  struct Case {
    const char* name;
    std::function<void(Overlays&)> arrange;
    int mode;
  };
  const Case cases[] = {
      {"measure line with its length",
       [](Overlays& t) {
         t.cursor.startPoint = {500, 500, 0};
         t.cursor.cursorPoint = {3200, 2600, 0};
         t.cursor.overlayStart = 0;
       },
       kToolMeasure},
      {"rotation indicators per object and at the origin",
       [](Overlays& t) {
         t.model.SelectObject(t.a, 0);
         t.cursor.CommitSelection(0);
         t.cursor.transform.flags = 1;
         t.cursor.StartTool(kToolTransform, 1, 0);
         t.cursor.DrawToolOverlay(kToolTransform);  // take off what StartTool drew
         t.cursor.transform.origin = {2200, 1500, 0};
       },
       kToolTransform},
      {"rectangle with a dragged corner and its side lengths",
       [](Overlays& t) {
         t.cursor.rectangle[0] = {600, 600, 0};
         t.cursor.rectangle[1] = {3400, 2400, 0};
         t.cursor.rectangleHandle = 3;
         t.cursor.overlayStart = 0;
       },
       kToolRectangle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(*this);
    const QImage before = Picture();
    cursor.DrawToolOverlay(c.mode);
    EXPECT_NE(Picture(), before) << "drawn";
    cursor.DrawToolOverlay(c.mode);
    EXPECT_EQ(Picture(), before) << "erased";
    EXPECT_EQ(canvas.Canvas()->pen.mode, pmCopy);
  }
}

TEST_F(Overlays, OriginMarkerShowHideAndMove) {
  const QImage clean = Picture();
  cursor.ShowOriginMarker(-1);  // after a repaint: a shown marker comes back
  const QImage marked = Picture();
  EXPECT_NE(marked, clean);
  cursor.ShowOriginMarker(0);
  EXPECT_EQ(Picture(), clean);
  cursor.ShowOriginMarker(-1);  // a hidden one stays hidden
  EXPECT_EQ(Picture(), clean);
  cursor.SetOriginMarker(1500, 1500, 0);  // hidden: moves, draws nothing
  EXPECT_EQ(Picture(), clean);
  EXPECT_EQ(cursor.transform.origin, (Vector3D{1500, 1500, 0}));
  cursor.ShowOriginMarker(1);
  const QImage moved = Picture();
  EXPECT_NE(moved, clean);
  EXPECT_NE(moved, marked);
  cursor.SetOriginMarker(0, 0, 0);
  EXPECT_EQ(Picture(), marked);
}

TEST_F(Overlays, MeasureToolFollowsTheMouseAndErasesOnCancel) {
  const QImage clean = Picture();
  cursor.StartTool(kToolMeasure, 0, 0);
  cursor.MouseMove(100, 200);
  cursor.MouseDown(100, 200);
  cursor.MouseMove(250, 150);
  cursor.MouseMove(300, 100);
  EXPECT_NEAR(cursor.measuredDistance, Distance3D({1000, 1000, 0}, {3000, 2000, 0}), 15.0f);
  // Esc takes the line off and ends the tool.
  QImage withLine = Picture();
  cursor.DrawToolOverlay(kToolMeasure);
  EXPECT_NE(Picture(), withLine);
  cursor.DrawToolOverlay(kToolMeasure);
  cursor.CompleteAction(1);
  EXPECT_EQ(cursor.GetToolMode(), kToolSelect);
  EXPECT_EQ(cursor.GetDragState(), kDragNone);
  EXPECT_EQ(host.redraws, 1) << "the first point's marker goes with a redraw";
  (void)clean;
}

TEST_F(Overlays, CursorTextInTheUsersUnit) {
  GlobalLengthUnits.SetUnitMode(LengthUnits::kMetres);
  canvas.anchor = {0, 0, 0};
  canvas.cursorPoint = {0, 2000, 0};
  EXPECT_EQ(cursor.GetCursorPositionText(),
            " X: 0.000  Y: 2.000  Z: 0.000 -  [Dist: 2.000  Azi: 90.0\xB0  Alt: 0.0\xB0]");
  canvas.cursorPoint = {1000, 0, 1000};
  EXPECT_EQ(cursor.GetCursorPositionText(),
            " X: 1.000  Y: 0.000  Z: 1.000 -  [Dist: 1.414  Azi: 0.0\xB0  Alt: 45.0\xB0]");
  cursor.coordinateDisplay = 1;
  canvas.anchor = {500, 0, 0};
  EXPECT_EQ(cursor.GetCursorPositionText(),
            " X: 1.000  Y: 0.000  Z: 1.000 -  [dX: 0.500  dY: 0.000  dZ: 1.000]");
  cursor.dragState = kDragMeasureFirst;
  EXPECT_EQ(cursor.GetCursorPositionText(), " X: 1.000  Y: 0.000  Z: 1.000");
  GlobalLengthUnits.SetUnitMode(LengthUnits::kMillimetres);
}

TEST_F(Overlays, NoLabelForAZeroLengthSegment) {
  const QImage before = Picture();
  cursor.DrawDistanceLabel({1000, 1000, 0}, {1000, 1000, 0});
  EXPECT_EQ(Picture(), before);
}

// Dragging a corner of the rectangle in an elevation, where it is seen edge
// on, writes the length of the side seen: along x in the front view and along
// y in the side view (2800 and 1800 here), not the corner-to-corner length.
TEST_F(Overlays, InAnElevationTheDraggedRectangleShowsTheLengthOfTheSideSeen) {
  struct Case {
    int kind;
    Vector3D from, to;
  };
  const Vector3D a{600, 600, 1500}, b{3400, 2400, 1500};
  for (const Case& c : {Case{kFrontElevation, a, {b.x, a.y, a.z}}, Case{kSideElevation, {b.x, a.y, a.z}, b}}) {
    SCOPED_TRACE(c.kind);
    canvas.view.kind = c.kind;
    cursor.rectangle[0] = a;
    cursor.rectangle[1] = b;
    cursor.rectangleHandle = 2;
    const QImage clean = Picture();
    cursor.overlayStart = 1;  // no lengths
    cursor.DrawToolOverlay(kToolRectangle);
    const QImage unlabelled = Picture();
    cursor.DrawToolOverlay(kToolRectangle);
    ASSERT_EQ(Picture(), clean);
    cursor.overlayStart = 0;
    cursor.DrawToolOverlay(kToolRectangle);
    ASSERT_NE(Picture(), unlabelled) << "a length was written";
    // The expected length written over it in XOR takes it off again.
    canvas.SetPen(clWhite, psDot, 1);
    canvas.SetPenMode(pmXor);
    cursor.DrawDistanceLabel(c.from, c.to);
    canvas.SetPenMode(pmCopy);
    EXPECT_EQ(Picture(), unlabelled) << "the length written is not that of the side seen";
    cursor.overlayStart = 1;
    cursor.DrawToolOverlay(kToolRectangle);
    EXPECT_EQ(Picture(), clean);
  }
}

}  // namespace
