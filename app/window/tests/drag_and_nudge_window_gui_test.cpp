// The selection moved on the real main window as a user moves it: the
// transform tool dragged (the preview follows the mouse on the canvas and
// the status bar tells where the cursor is and how far it went), and the
// nudge keys, which step by the snap spacing of the snaps bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "model/object_transforms.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct DragAndNudgeTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
    ASSERT_EQ(Do(cmd::kNew), 1);
    ASSERT_EQ(Do(cmd::kViewKind, 0), 1);
    floor = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {0, 4000, 0}, {6000, 4000, 0}, {6000, 0, 0}});
    ShowPlan({-2000, -2000, 0}, {14000, 10000, 0});
    SelectOnly(floor);
    QApplication::processEvents();
  }
  int floor = -1;
  ModelCanvasWidget* View() { return window->View(); }
  EditCursorClass& Cursor() { return window->Editing(); }
  Canvas3DClass& Canvas() { return window->Canvas().canvas; }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), View()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(View(), &e);
  }
  void MoveTo(QPoint at, Qt::MouseButtons held = Qt::NoButton) { Send(QEvent::MouseMove, at, Qt::NoButton, held); }
  void Click(QPoint at) {
    MoveTo(at);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  }
  // The pixels of the canvas along the line x from y0 to y1 that differ from
  // those 5 pixels beside it (drawn there), and how many were looked at.
  std::pair<int, int> DrawnAlongX(float x, float y0, float y1) {
    const QImage drawn = View()->grab().toImage();
    const QPoint a = Pixel({x, y0, 0}), b = Pixel({x, y1, 0});
    int coloured = 0, along = 0;
    for (int y = std::min(a.y(), b.y()); y <= std::max(a.y(), b.y()); ++y, ++along)
      coloured += (drawn.pixel(a.x(), y) & 0xFFFFFF) != (drawn.pixel(a.x() + 5, y) & 0xFFFFFF);
    return {coloured, along};
  }
};

// A move dragged from the floor's west edge (its middle, 0, 2000) to the
// pixel of (3000, 1000): the outline follows in the cursor colour, and the
// status bar reads the tool and where the cursor is, with the distance
// sqrt(3000^2 + 1000^2) = 3162.3 and the plan angle atan2(-1000, 3000) =
// -18.4 degrees from the press.
TEST_F(DragAndNudgeTest, TheStatusBarAndThePreviewFollowAMoveDrag) {
  ASSERT_EQ(Do(cmd::kTransformTool), 1);
  QApplication::processEvents();
  EXPECT_EQ(window->PanelText(2), "Move Selection");
  const QPoint start = Pixel({0, 2000, 0});
  Click(start);
  ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
  const QPoint to = Pixel({3000, 1000, 0});
  for (int i = 1; i <= 4; ++i) MoveTo(start + (to - start) * i / 4);
  QApplication::processEvents();
  EXPECT_EQ(window->PanelText(2), "Move Selection");
  EXPECT_EQ(window->PanelText(3), " X: 3000.0  Y: 1000.0  Z: 0.0 -  [Dist: 3162.3  Azi: -18.4\xB0  Alt: 0.0\xB0]");
  // The preview's west edge at x = 3000, from y = -500 to 2500, stands out
  // from the canvas beside it.
  const auto [coloured, along] = DrawnAlongX(3000, -500, 2500);
  EXPECT_GT(coloured, along * 3 / 4) << coloured << " of " << along;
}

// The snaps bar's "Grid:" box typed as 250 (the drawn grid is a metre
// apart): three X keys move the floor 3 x 250 = 750 along x, one Shift+Y
// 250 back along y, and the status bar shows the running total.
TEST_F(DragAndNudgeTest, NudgeKeysStepByTheSnapSpacingOfTheSnapsBar) {
  QWidget* bar = window->findChild<QWidget*>("PanelSnapBoxes");
  ASSERT_NE(bar, nullptr);
  QLineEdit* snap = bar->findChild<QLineEdit*>("EditSnapGrid");
  ASSERT_NE(snap, nullptr);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  snap->setFocus();
  snap->selectAll();
  QTest::keyClicks(snap, "250");
  QTest::keyClick(snap, Qt::Key_Return);
  ASSERT_FLOAT_EQ(Canvas().view.snapStep, 250.0f);
  ASSERT_GT(Canvas().view.gridStep.x, 250.0f) << "the drawn grid is wider than the snap spacing";
  const Vector3D before = M().nodes[M().objects[floor].firstNode].position;
  QWidget* keys = QApplication::focusWidget();
  ASSERT_NE(keys, nullptr);
  for (int i = 0; i < 3; ++i) QTest::keyClick(keys, Qt::Key_X);
  QApplication::processEvents();
  const Vector3D after = M().nodes[M().objects[floor].firstNode].position;
  EXPECT_FLOAT_EQ(after.x - before.x, 750.0f);
  EXPECT_FLOAT_EQ(after.y, before.y);
  EXPECT_EQ(window->PanelText(2), "Nudge Selection");
  EXPECT_EQ(window->PanelText(3).rfind(" X: 750.0  Y: 0.0  Z: 0.0", 0), 0u) << window->PanelText(3);
  QTest::keyClick(keys, Qt::Key_Y, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_FLOAT_EQ(M().nodes[M().objects[floor].firstNode].position.y - before.y, -250.0f);
}

// A wall moved in plan: seen edge-on, its top and bottom edges fall on the
// same pixels, and its preview is still drawn where the wall will go (the
// wall from (0, 0) to (0, 4000) moved by 3000 along x).
TEST_F(DragAndNudgeTest, AWallMovedInPlanShowsItsPreview) {
  const int wall = AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {0, 4000, 0}, {0, 4000, 2400}, {0, 0, 2400}});
  SelectOnly(wall);
  ASSERT_EQ(Do(cmd::kTransformTool), 1);
  QApplication::processEvents();
  const QPoint start = Pixel({0, 2000, 0});
  Click(start);
  ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
  const QPoint to = Pixel({3000, 1000, 0});
  for (int i = 1; i <= 4; ++i) MoveTo(start + (to - start) * i / 4);
  QApplication::processEvents();
  // The moved wall runs along x = 3000 from y = -1000 to 3000; its middle
  // part, clear of the cursor's guide line at y = 1000.
  const auto [coloured, along] = DrawnAlongX(3000, 1500, 2800);
  EXPECT_GT(coloured, along * 3 / 4) << coloured << " of " << along;
}

// A move dragged with "Apply to Copy" set leaves the floor where it was and
// the copy, made from it, selected in its place.
TEST_F(DragAndNudgeTest, ACopyDragLeavesTheCopySelected) {
  Cursor().transform.flags |= kTransformCopy;
  ASSERT_EQ(Do(cmd::kTransformTool), 1);
  QApplication::processEvents();
  const Vector3D before = M().nodes[M().objects[floor].firstNode].position;
  const int objects = M().objects.Count();
  const QPoint start = Pixel({0, 2000, 0});
  Click(start);
  ASSERT_EQ(Cursor().GetDragState(), kDragTransform);
  const QPoint to = Pixel({3000, 1000, 0});
  for (int i = 1; i <= 4; ++i) MoveTo(start + (to - start) * i / 4);
  Click(to);
  ASSERT_EQ(M().objects.Count(), objects + 1);
  EXPECT_EQ(M().nodes[M().objects[floor].firstNode].position, before) << "the original stays in place";
  EXPECT_GT(M().nodes[M().objects[objects].firstNode].position.x, before.x + 1000.0f) << "the copy moved";
  EXPECT_EQ(M().objects[floor].state, kNotSelected);
  EXPECT_EQ(M().objects[objects].state, kSelected);
  EXPECT_EQ(M().selectedCount, 1);
}

}  // namespace
