// The Cursor Input boxes on the real main window: a move typed into EditX
// and applied with Enter, a rotation typed while the tool is armed, the
// captions, and undo of the typed move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "commands/command_ids.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "common/program_paths.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Puts one selected wall into a shown main window, so that a test can give a tool command, type
// into the panel's boxes and read the outcome from the model's nodes. SetUp runs the base set-up
// first, since the window and the program are used right after it, then builds, selects and
// commits the wall. The tests share just the wall's index and look its nodes up again after a
// command. The wall stands upright in the plane y = 1000, 2000 long and 2000 high.
struct CursorInputWindowTest : MainWindowTest {
  int wall = -1;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    Model3DClass& m = program.Model();
    wall = m.AddObject(kWall, kObjSurface | kObjClosed);
    const Vector3D corners[] = {{1000, 1000, 0}, {3000, 1000, 0}, {3000, 1000, 2000}, {1000, 1000, 2000}};
    // The corner order matters: nodes 0 and 1 form the bottom edge along x, which the rotation
    // test measures.
    for (int k = 0; k < 4; ++k) m.AddObjectNode(wall, k, corners[k].x, corners[k].y, corners[k].z);
    m.UpdateObjectGeometry(wall);
    m.SelectObject(wall, 0);
    window->Editing().CommitSelection(0);
  }
  CursorInputPanel* Panel() { return window->findChild<CursorInputPanel*>("PanelCursor"); }
  // Returns a copy, so a position read before a command can still be compared after the nodes have
  // moved.
  Vector3D FirstNode() { return program.Model().nodes[program.Model().objects[wall].firstNode].position; }
};

TEST_F(CursorInputWindowTest, AMoveTypedIntoTheXBoxIsAppliedWithEnterAndUndone) {
  CursorInputPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kTransformTool, 0), 1);
  ASSERT_EQ(window->Editing().GetToolMode(), kToolTransform);
  EXPECT_EQ(panel->labels[0]->text(), "dX");
  EXPECT_EQ(panel->edits[1]->text(), "0.0") << "the boxes start from nothing";
  const Vector3D before = FirstNode();
  panel->edits[0]->setFocus();
  // With the old text selected, the typed keys replace "0.0" instead of being added to it.
  panel->edits[0]->selectAll();
  // The box has to work out the product: 250 * 2 = 500, the distance checked below.
  QTest::keyClicks(panel->edits[0], "250*2");
  EXPECT_EQ(panel->locks[0]->checkState(), Qt::PartiallyChecked) << "a typed value holds for this drag";
  QTest::keyClick(panel->edits[0], Qt::Key_Return);
  const Vector3D after = FirstNode();
  EXPECT_NEAR(after.x - before.x, 500.0f, 0.01f);
  EXPECT_NEAR(after.y, before.y, 0.01f);
  EXPECT_NEAR(after.z, before.z, 0.01f);
  EXPECT_EQ(panel->locks[0]->checkState(), Qt::Unchecked) << "used up by Enter";
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kUndo, 0), 1);
  EXPECT_NEAR(FirstNode().x, before.x, 0.01f);
}

TEST_F(CursorInputWindowTest, ARotationTypedWhileArmedTurnsTheSelection) {
  CursorInputPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kTransformTool + 1, 0), 1);
  EXPECT_EQ(panel->labels[2]->text(), "rZ");
  panel->edits[2]->setFocus();
  panel->edits[2]->selectAll();
  QTest::keyClicks(panel->edits[2], "90");
  QTest::keyClick(panel->edits[2], Qt::Key_Return);
  // Turned a quarter in plan: the wall's bottom edge runs along y now.
  const Model3DClass& m = program.Model();
  const int first = m.objects[wall].firstNode;
  // The difference of two nodes leaves out the centre of rotation. The edge starts as (2000, 0,
  // 0), and a positive quarter turn makes it (0, 2000, 0); a turn the other way would give -2000
  // in y.
  const Vector3D edge = m.nodes[first + 1].position - m.nodes[first].position;
  EXPECT_NEAR(edge.x, 0.0f, 0.5f);
  EXPECT_NEAR(edge.y, 2000.0f, 0.5f);
  EXPECT_NEAR(edge.z, 0.0f, 0.5f);
}

TEST_F(CursorInputWindowTest, PolarCoordinatesChangeTheCaptions) {
  CursorInputPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kPolarCoordinates, 0), 1);
  EXPECT_EQ(panel->labels[0]->text(), "Dis");
  EXPECT_EQ(panel->labels[1]->text(), "Azi");
  // The same command switches back, so the test leaves the setting as it found it.
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kPolarCoordinates, 0), 1);
  EXPECT_EQ(panel->labels[0]->text(), "dX");
}

}  // namespace
