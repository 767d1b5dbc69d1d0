// Drawing on the real main window: a zone drawn corner by corner in plan
// (extruded to the default height when the tool ends), a window drawn into
// one of its walls in the front elevation, the window moved with the move
// tool, then undo and redo, each compared through the written model file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTest>

#include "commands/command_ids.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/program_paths.h"
#include "model/model3d.h"
#include "model/model_file.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct DrawingTest : MainWindowTest {

  void SetUp() override {
    MainWindowTest::SetUp();
    // The program's prompts (a new zone's name) keep what they offer.
    keepOffered = true;
    AnswerPrompts();
    ShowWindow(900, 700);
  }

  Model3DClass& M() { return program.Model(); }
  ModelCanvasWidget* View() { return window->View(); }
  // Shows the model from 0 to 6000 mm in every axis in the given view.
  void ShowView(int kind) {
    Canvas3DClass& c = window->Canvas().canvas;
    c.view.modelMin = {0, 0, 0};
    c.view.modelMax = {6000, 6000, 6000};
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, kind), 1);
    QApplication::processEvents();
  }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), View()->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(View(), &e);
  }
  void Click(QPoint at) {
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // A left-button drag in the view from one model point to another, by way
  // of the point halfway.
  void Drag(const Vector3D& from, const Vector3D& to) {
    Send(QEvent::MouseMove, Pixel(from), Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseButtonPress, Pixel(from), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, Pixel((from + to) * 0.5f), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, Pixel(to), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Pixel(to), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  }
  std::vector<uint8_t> File() {
    ModelProject project;
    project.model = &M();
    return ModelFileBytes(project);
  }
  int Find(int type) {
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].type == type) return i;
    return -1;
  }
};

TEST_F(DrawingTest, ZoneThenWindowInAWallThenMoveUndoRedo) {
  ShowView(0);  // plan
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kDrawZone, 0), 1);
  ASSERT_EQ(window->Editing().GetToolMode(), kToolAddObject);
  const Vector3D corners[] = {{1000, 1000, 0}, {5000, 1000, 0}, {5000, 4000, 0}, {1000, 4000, 0}};
  for (const Vector3D& p : corners) Click(Pixel(p));
  window->Editing().StartTool(kToolSelect, 0, 0);  // the tool ends: the zone is finished
  const int floor = Find(kFloor);
  ASSERT_GE(floor, 0);
  EXPECT_EQ(M().objects[floor].NodeCount(), 4);
  EXPECT_TRUE(M().objects[floor].flags & kObjOwnZone);
  int walls = 0, wall = -1;
  for (int i = 0; i < M().objects.Count(); ++i) {
    if (M().objects[i].type != kWall || M().objects[i].link != floor) continue;
    ++walls;
    const Vector3D a = M().nodes[M().objects[i].firstNode].position;
    const Vector3D b = M().nodes[M().objects[i].firstNode + 3].position;
    if (std::fabs(a.y - 1000) < 1 && std::fabs(b.y - 1000) < 1) wall = i;  // the wall along y = 1000
  }
  EXPECT_EQ(walls, 4);
  ASSERT_GE(wall, 0);

  // A window in the south wall, drawn in the front elevation.
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  M().SelectObject(wall, 0);
  M().currentObject = wall;
  window->Editing().CommitSelection(0);
  ShowView(2);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kDrawWindow, 0), 1);
  const Vector3D frame[] = {{2000, 1000, 800}, {3000, 1000, 800}, {3000, 1000, 1800}, {2000, 1000, 1800}};
  for (const Vector3D& p : frame) Click(Pixel(p));
  window->Editing().StartTool(kToolSelect, 0, 0);
  const int opening = Find(kWindow);
  ASSERT_GE(opening, 0);
  EXPECT_EQ(M().objects[opening].link, wall);
  EXPECT_EQ(M().objects[opening].NodeCount(), 4);
  for (int n = M().objects[opening].firstNode; n < M().objects[opening].lastNode; ++n)
    EXPECT_NEAR(M().nodes[n].position.y, 1000.0f, 1.0f) << "in the wall's plane";

  // Move it 500 mm along the wall with the move tool.
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  M().SelectObject(opening, 0);
  window->Editing().CommitSelection(0);
  const std::vector<uint8_t> before = File();
  const float x0 = M().nodes[M().objects[opening].firstNode].position.x;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kTransformTool, 0), 1);
  ASSERT_EQ(window->Editing().GetToolMode(), kToolTransform);
  Click(Pixel({2500, 1000, 1300}));  // the base point
  Send(QEvent::MouseMove, Pixel({2800, 1000, 1300}), Qt::NoButton, Qt::NoButton);
  Click(Pixel({3000, 1000, 1300}));  // applies
  const float moved = M().nodes[M().objects[opening].firstNode].position.x - x0;
  EXPECT_NEAR(moved, 500.0f, 60.0f);
  const std::vector<uint8_t> after = File();
  ASSERT_NE(before, after);

  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  EXPECT_TRUE(File() == before) << "undo gives the model back byte for byte";
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kRedo, 0), 1);
  EXPECT_TRUE(File() == after) << "redo gives the moved window back";
}

}  // namespace

namespace {

// A node inserted into a window's edge in the axonometric view, put down
// where the view shows a point of the wall: it lands on that point, in the
// wall's plane (the work plane is the wall's), not on a plane through the
// edge at the edge's height.
TEST_F(DrawingTest, ANodeInsertedIntoAWindowStaysInItsWallsPlane) {
  const int wall = AddObject(kWall, kObjSurface | kObjClosed,
                             {{0, 1000, 0}, {6000, 1000, 0}, {6000, 1000, 3000}, {0, 1000, 3000}});
  const int opening = AddObject(kWindow, kObjSurface | kObjClosed | kObjLinkedChild | kObjHeldInPlane,
                                {{2000, 1000, 800}, {3000, 1000, 800}, {3000, 1000, 1800}, {2000, 1000, 1800}});
  M().objects[opening].link = wall;
  M().objects[wall].flags |= kObjHasChildren;
  M().UpdateObjectGeometry(wall);
  M().UpdateObjectGeometry(opening);
  ShowView(4);
  SelectOnly(opening);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kInsertNode, 0), 1);
  Click(Pixel({2500, 1000, 800}));  // on the bottom edge
  const Vector3D target = {2500, 1000, 400};
  Send(QEvent::MouseMove, Pixel({2500, 1000, 600}), Qt::NoButton, Qt::NoButton);
  Click(Pixel(target));
  window->Editing().StartTool(kToolSelect, 0, 0);
  ASSERT_EQ(M().objects[opening].NodeCount(), 5);
  bool found = false;
  for (int n = M().objects[opening].firstNode; n < M().objects[opening].lastNode; ++n) {
    const Vector3D p = M().nodes[n].position;
    EXPECT_NEAR(p.y, 1000.0f, 1.0f) << "node " << n << " in the wall's plane";
    if (std::fabs(p.x - target.x) >= 60.0f || std::fabs(p.z - target.z) >= 60.0f) continue;
    found = true;
    // A child's new node takes its parent's constraint: held in the plane.
    const NodeData& d = M().nodes[n];
    EXPECT_EQ(d.type, kNodeConstrained);
    EXPECT_TRUE(d.flags & 4);
    EXPECT_EQ(d.link, wall);
  }
  EXPECT_TRUE(found) << "the new node where the view showed the point";
}

}  // namespace

namespace {

// The roof tool's footprint dragged with the mouse in plan: a press inside
// the rectangle moves the whole of it, a press on a corner only that corner.
TEST_F(DrawingTest, InsideTheRoofRectangleTheWholeMovesAtACornerOnlyThatCorner) {
  ShowView(0);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kPitchedRoof, 0), 1);
  EditCursorClass& cursor = window->Editing();
  ASSERT_EQ(cursor.GetToolMode(), kToolRectangle);
  auto corners = [&] {
    return std::vector<float>{cursor.rectangle[0].x, cursor.rectangle[0].y, cursor.rectangle[1].x,
                              cursor.rectangle[1].y};
  };
  const float tolerance = 60.0f;  // a pixel or two of the view, snapped to the 100 mm grid
  // The footprint drawn from (1000, 1000) to (4000, 3000).
  Drag({1000, 1000, 0}, {4000, 3000, 0});
  std::vector<float> c = corners();
  EXPECT_NEAR(c[0], 1000, tolerance);
  EXPECT_NEAR(c[3], 3000, tolerance);
  Drag({2500, 2000, 0}, {3500, 2500, 0});
  c = corners();
  EXPECT_NEAR(c[0], 2000, tolerance);
  EXPECT_NEAR(c[1], 1500, tolerance);
  EXPECT_NEAR(c[2], 5000, tolerance);
  EXPECT_NEAR(c[3], 3500, tolerance);
  Drag({5000, 3500, 0}, {5500, 4500, 0});  // corner 3 (B)
  const std::vector<float> d = corners();
  EXPECT_FLOAT_EQ(d[0], c[0]);
  EXPECT_FLOAT_EQ(d[1], c[1]);
  EXPECT_NEAR(d[2], 5500, tolerance);
  EXPECT_NEAR(d[3], 4500, tolerance);
}

}  // namespace

namespace {

// Pitched Roof from its menu row: the rectangle tool comes up with the
// Parametric Objects page, and the footprint dragged in plan fills the
// page's table: its x and y extents, its smaller corner and its height.
TEST_F(DrawingTest, TheRoofFootprintDraggedFromTheMenuRowFillsTheRoofTable) {
  ShowView(0);
  auto* kinds = window->findChild<QComboBox*>("ComboBoxObjects");
  ASSERT_NE(kinds, nullptr);
  ASSERT_GT(kinds->count(), 1);
  kinds->setCurrentIndex(1);  // another object chosen before
  QAction* row = window->ActionFor(cmd::kPitchedRoof);
  ASSERT_NE(row, nullptr);
  row->trigger();
  QApplication::processEvents();
  EditCursorClass& cursor = window->Editing();
  ASSERT_EQ(cursor.GetToolMode(), kToolRectangle);
  EXPECT_EQ(window->SidePanel().CurrentPageNumber(), 6);
  EXPECT_EQ(kinds->currentText().toStdString(), "Pitched Roof");
  Drag({4000, 3000, 0}, {1000, 1000, 0});  // from its far corner back
  const float tolerance = 60.0f;  // a pixel or two of the view, snapped to the 100 mm grid
  EXPECT_NEAR(cursor.parameters[0], 3000, tolerance);
  EXPECT_NEAR(cursor.parameters[1], 2000, tolerance);
  EXPECT_NEAR(cursor.parameters[7], 1000, tolerance);
  EXPECT_NEAR(cursor.parameters[8], 1000, tolerance);
  EXPECT_FLOAT_EQ(cursor.parameters[9], 0.0f);
  EXPECT_EQ(cursor.GetToolMode(), kToolRectangle);
}

}  // namespace
