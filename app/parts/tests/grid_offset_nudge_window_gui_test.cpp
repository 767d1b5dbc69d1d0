// A form-fitted grid in the real main window: with the node tool on, the Z
// key lifts the selected nodes' offsets by the snap step, and the status line
// says "Resize Grid" with the cursor's position, as a drag of the grid does.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "canvas/edit_cursor.h"
#include "commands/status_progress.h"
#include "model/object_tags.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Drives the global grid through the real window and reads the result back from the grid and the
// status panels. Set-up shows the grid over the sample house and lays it in the XY plane, so that
// its offsets run along Z. The test then form-fits it to two added floors, marks one node and
// sends the key to the focused widget.
struct GridOffsetNudgeTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    // A fatal failure inside a called helper ends only that helper, so it has to be checked for
    // here.
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    TheGrid.header.planeAxis = kPlaneXY;
    ASSERT_EQ(TheGrid.Resize(20, 12, 2), 1);
    QApplication::processEvents();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    // The grid is a global that outlives the fixture; without this its offsets and edit mode would
    // reach the next test.
    TheGrid = BaseGridClass();
  }
  // Every status panel's text, joined.
  std::string StatusTexts() {
    std::string all;
    // The separator keeps a search from matching across two panels.
    for (int p = 0; p < 6; ++p) all += program.Status().PanelText(p) + "|";
    return all;
  }
};

}  // namespace

TEST_F(GridOffsetNudgeTest, TheZKeyLiftsTheSelectedNodesAndTheStatusShowsTheCursor) {
  // Form fit over two floors a metre apart.
  const int low = AddObject(kFloor, kObjSurface | kObjClosed,
                            {{30000, 40000, 0}, {35000, 40000, 0}, {35000, 46000, 0}, {30000, 46000, 0}});
  const int high = AddObject(kFloor, kObjSurface | kObjClosed,
                             {{35000, 40000, 1000}, {40000, 40000, 1000}, {40000, 46000, 1000}, {35000, 46000, 1000}});
  M().SelectObject(-1, 0);
  window->Editing().CommitSelection(0);
  M().SelectObject(low, 0);
  window->Editing().CommitSelection(0);
  M().SelectObject(high, 1);
  window->Editing().CommitSelection(0);
  GridPanel& panel = window->Grid().Panel();
  panel.fitButton->click();
  QApplication::processEvents();
  QAction* formFit = nullptr;
  for (QAction* a : panel.fitMenu->actions())
    if (a->text() == "&Form Fit in Current Axis (2D)") formFit = a;
  // Stays null if the item's label changes, and stops the test before the pointer is used.
  ASSERT_NE(formFit, nullptr);
  panel.fitMenu->hide();
  formFit->trigger();
  QApplication::processEvents();
  ASSERT_EQ(TheGrid.offsetsOn, 1);
  // Form fit may leave offsets that are not zero, so the key's effect is measured from these
  // values.
  const float before0 = TheGrid.offsets[0], before1 = TheGrid.offsets[1];

  panel.nodesButton->click();
  QApplication::processEvents();
  ASSERT_EQ(TheGrid.editMode, 1);
  // Only node 0 is marked; node 1 must keep its offset exactly.
  TheGrid.nodes[0].state = kNodeSelected;
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QWidget* keys = QApplication::focusWidget();
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_Z);
  QApplication::processEvents();
  // A snap setting of zero or less counts as 100, so an offset of 1000 would become 1100.
  const float snap = program.Settings().snapGrid > 0 ? program.Settings().snapGrid : 100.0f;
  EXPECT_NEAR(TheGrid.offsets[0], before0 + snap, 0.01f);
  EXPECT_EQ(TheGrid.offsets[1], before1);
  const std::string cursor = window->Editing().GetCursorPositionText();
  // An empty text would be found in any status, making the last check pass for nothing.
  ASSERT_FALSE(cursor.empty());
  const std::string status = StatusTexts();
  EXPECT_NE(status.find("Resize Grid"), std::string::npos) << status;
  EXPECT_NE(status.find(cursor), std::string::npos) << status << " / cursor: " << cursor;
}
