// Editing commands on the real main window: rendering a curved outline and
// smoothing nodes (each one undo step), resetting the world origin to the
// transform origin, the numeric transform page, drawing the last kind of
// child object, and Page Up and Page Down in the cursor input boxes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "commands/command_ids.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/curves.h"
#include "canvas/edit_cursor.h"
#include "model/model3d.h"
#include "model/undo_store.h"
#include "panels/widgets/transform_page.h"

using namespace olx::app;

namespace {

// Runs commands through the window and checks their effect on the model, the edit cursor or the
// panels, then in several tests sends undo to see what one step takes back. SetUp arranges for
// prompts to be answered before the window is shown, so a command that asks something does not
// wait for a user. Tests steer those answers through the fixture's typed text and message box
// answer, which stay in force until they are changed.
struct EditingCommandsWindowTest : test_support::MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    AnswerPrompts(true);
    ShowWindow(1000, 700);
  }
  // Selects in the model first and then commits through the edit cursor, the same two steps for
  // the tests that need a selected object.
  void Select(int object) {
    Model3DClass& m = program.Model();
    m.SelectObject(object, 0);
    window->Editing().CommitSelection(0);
  }
};

TEST_F(EditingCommandsWindowTest, RenderPolylineMakesTheCurvesChildAsOneUndoStep) {
  Model3DClass& m = program.Model();
  const int o = AddObject(kFloor, kObjSurface | kObjClosed | kObjCurved,
                        {{0, 0, 0}, {2000, 0, 0}, {2000, 2000, 0}, {0, 2000, 0}});
  for (int n = m.objects[o].firstNode; n < m.objects[o].lastNode; ++n) m.nodes[n].type = kNodeSpline;
  Select(o);
  // Counted before the first run, so the cancelled run, the real run and the undo are all measured
  // against the same number.
  const int count = m.objects.Count();
  typed = "";
  Do(cmd::kRenderPolyline);
  EXPECT_EQ(m.objects.Count(), count) << "cancelled: nothing made";
  typed = "16";
  Do(cmd::kRenderPolyline);
  ASSERT_EQ(m.objects.Count(), count + 1);
  // Parent and child refer to each other: the parent's target is the child's index and the child's
  // link is the parent's. More than four nodes in the child shows that the curve was divided up,
  // not just its corners copied.
  const int child = m.objects[o].target;
  EXPECT_EQ(m.objects[child].link, o);
  EXPECT_GT(m.objects[child].NodeCount(), 4);
  // Rendered already: a second run asks nothing and makes nothing.
  Do(cmd::kRenderPolyline);
  EXPECT_EQ(m.objects.Count(), count + 1);
  // One undo must remove the child. If the run that made nothing had left a step of its own, this
  // undo would be spent on it and the count would stay one too high.
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(m.objects.Count(), count);
  EXPECT_FALSE(m.objects[o].flags & kObjHasChildren);
}

TEST_F(EditingCommandsWindowTest, SmoothTogglesTheSelectedNodesAndUndoGivesThemBack) {
  Model3DClass& m = program.Model();
  const int o = AddObject(kLineType, kObjCurved, {{0, 0, 0}, {1000, 1000, 0}, {2000, 0, 0}});
  Select(o);
  m.SetNodeDisplay(1);
  const int middle = m.objects[o].firstNode + 1;
  // The node is selected by hand, so the node's state, the count of selected nodes and the
  // object's state are set together to agree with each other.
  m.nodes[middle].state = kSelected;
  m.selectedNodeCount = 1;
  m.objects[o].state = kSelected;
  Do(cmd::kSmoothNodes);
  EXPECT_TRUE(m.nodes[middle].flags & kNodeSmoothHandle);
  EXPECT_FALSE(m.nodes[middle - 1].flags & kNodeSmoothHandle) << "only the selected node";
  Do(cmd::kSmoothNodes);
  EXPECT_FALSE(m.nodes[middle].flags & kNodeSmoothHandle) << "smooth already: turned off";
  // Undo takes back the second toggle alone, so the handle flag returns; the first toggle remains
  // as a separate step.
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_TRUE(m.nodes[middle].flags & kNodeSmoothHandle);
}

TEST_F(EditingCommandsWindowTest, NodeTypesAreUndone) {
  Model3DClass& m = program.Model();
  const int o = AddObject(kLineType, 0, {{0, 0, 0}, {1000, 1000, 0}, {2000, 0, 0}});
  Select(o);
  m.SetNodeDisplay(1);
  const int middle = m.objects[o].firstNode + 1;
  m.nodes[middle].state = kSelected;
  m.selectedNodeCount = 1;
  m.objects[o].state = kSelected;
  // The line was made without the curved flag. Changing one node to Bezier sets it on the whole
  // object, so undo has two things to restore: the node's type and the object's flag.
  Do(cmd::kNodeType, kNodeBezier);
  ASSERT_EQ(m.nodes[middle].type, kNodeBezier);
  ASSERT_TRUE(m.objects[o].flags & kObjCurved);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(m.nodes[middle].type, kNodeEditable);
  EXPECT_FALSE(m.objects[o].flags & kObjCurved);
}

TEST_F(EditingCommandsWindowTest, ResetWorldOriginMovesTheModelWhenConfirmed) {
  Model3DClass& m = program.Model();
  const int o = AddObject(kWall, kObjSurface | kObjClosed,
                        {{1000, 1000, 0}, {3000, 1000, 0}, {3000, 1000, 2000}, {1000, 1000, 2000}});
  EditCursorClass& c = window->Editing();
  // The marker is put on the wall's first corner, so after the reset that corner must read 1000 -
  // 1000 = 0 in x and y.
  c.SetOriginMarker(1000, 1000, 0);
  boxes.answer = -1;  // Cancel
  Do(cmd::kResetWorldOrigin);
  EXPECT_FLOAT_EQ(m.nodes[m.objects[o].firstNode].position.x, 1000);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(), "Reset world origin to the current transformation origin?");
  boxes.answer = MessageSink::kResultOk;
  Do(cmd::kResetWorldOrigin);
  const Vector3D p = m.nodes[m.objects[o].firstNode].position;
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 0);
  // The transform origin shifts with the model, so it stays on the same corner.
  EXPECT_FLOAT_EQ(c.transform.origin.x, 0);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_FLOAT_EQ(m.nodes[m.objects[o].firstNode].position.x, 1000);
}

TEST_F(EditingCommandsWindowTest, NumericShowsTheTransformPage) {
  QTabWidget* pages = window->SidePanel().Pages();
  // Starts from a known tab, whatever page the window opened with.
  pages->setCurrentIndex(0);
  Do(cmd::kNumericTransform);
  // The page sits in its tab, inside a scroll area.
  QWidget* shown = pages->currentWidget();
  ASSERT_NE(shown, nullptr);
  QWidget* transform = &window->SidePanel().Transform();
  EXPECT_TRUE(shown == transform || shown->isAncestorOf(transform));
}

TEST_F(EditingCommandsWindowTest, TheChildToolDrawsTheLastKindOfChild) {
  Model3DClass& m = program.Model();
  EditCursorClass& c = window->Editing();
  EXPECT_EQ(Do(cmd::kDrawChild), 0) << "no child kind chosen yet";
  EXPECT_NE(c.GetToolMode(), kToolAddObject);
  Do(cmd::kDrawWindow);
  Do(cmd::kDrawVoid);
  c.StartTool(kToolSelect, 0, 0);
  // The draw type is overwritten with a wall, so the void found afterwards must come from the
  // remembered child kind. Void was chosen after window, hence the later choice counts.
  m.drawType = kWall;
  Do(cmd::kDrawChild);
  EXPECT_EQ(m.drawType, kVoid);
  EXPECT_EQ(c.GetToolMode(), kToolAddObject);
}

TEST_F(EditingCommandsWindowTest, PageUpInTheRotationBoxStepsADegreeAndLocksIt) {
  Model3DClass& m = program.Model();
  const int wall = AddObject(kWall, kObjSurface | kObjClosed,
                           {{1000, 1000, 0}, {3000, 1000, 0}, {3000, 1000, 2000}, {1000, 1000, 2000}});
  Select(wall);
  CursorInputPanel* panel = window->findChild<CursorInputPanel*>("PanelCursor");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(Do(cmd::kTransformTool + 1), 1);
  QLineEdit* z = panel->edits[2];
  z->setFocus();
  // Three steps up and one down from 0 leave 3 - 1 = 2 degrees.
  for (int k = 0; k < 3; ++k) QTest::keyClick(z, Qt::Key_PageUp);
  QTest::keyClick(z, Qt::Key_PageDown);
  // The degree sign is the single Latin-1 byte B0, so the expected text has to be converted from
  // Latin-1.
  EXPECT_EQ(z->text(), QString::fromLatin1("2.0\xB0"));
  EXPECT_EQ(panel->locks[2]->checkState(), Qt::PartiallyChecked);
  QTest::keyClick(z, Qt::Key_Return);
  const int first = m.objects[wall].firstNode;
  const Vector3D edge = m.nodes[first + 1].position - m.nodes[first].position;
  // The bottom edge began along x, so its angle in plan is the rotation itself: 2 degrees, about
  // 0.0349 radians, checked to 0.001.
  EXPECT_NEAR(std::atan2(edge.y, edge.x), 2.0 * 3.14159265 / 180.0, 1e-3);
}

}  // namespace
