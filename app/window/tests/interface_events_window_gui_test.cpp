// The model's change events as the main window answers them: a node moved
// by the mouse or nudged by keys shows on the Selection page, the analysis
// grid's panel follows its channels and its state, and every event ends by
// unchecking the Cursor Input lock boxes that a typed value left grey, so
// that no grey box carries into the next tool.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <cmath>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/command_entry_box.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/date_time_panel.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/selection_editing.h"
#include "commands/command_ids.h"
#include "commands/interface_events.h"
#include "model/model3d.h"
#include "panels/value_grid.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct EventsWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    wall = AddBoxRoom(4000, 3000, 2500);
    M().UpdateInterface(kEvObjects);
  }
  CursorInputPanel* Boxes() { return window->findChild<CursorInputPanel*>("PanelCursor"); }
  // The value of a Selection page row by its caption (NaN when absent).
  double Row(const char* caption) {
    ValueGrid& g = window->SidePanel().Grid();
    for (int r = 0; r < g.RowCount(); ++r)
      if (g.GetRowCaption(r) == caption) return g.GetRowValue(r);
    return std::nan("");
  }
  // Selects the wall's first node in node mode, as a click on it does.
  int SelectFirstNode() {
    SelectOnly(wall);
    Do(cmd::kNodeMode);
    const int node = M().objects[wall].firstNode;
    M().PickNode(node, 0);
    window->Editing().CommitNodeSelection(0);
    return node;
  }
  int wall = -1;
};

// A nudge by keys in node mode (206) shows the node's new place at once.
TEST_F(EventsWindow, ANudgeShowsTheNodesNewPlace) {
  const int node = SelectFirstNode();
  ASSERT_TRUE(M().nodeEditing);
  const float before = M().nodes[node].position.x;
  EXPECT_NEAR(Row("X Position:"), before, 0.5);
  ASSERT_EQ(NudgeSelection(window->Editing(), 1), 1);
  const float after = M().nodes[node].position.x;
  ASSERT_GT(after, before);
  EXPECT_NEAR(Row("X Position:"), after, 0.5);
}

// A node moved by the mouse (204): the Selection page shows it, and the
// date/time panel comes back where the Cursor Input boxes were.
TEST_F(EventsWindow, ANodeMovedByTheMouseShowsItsPlace) {
  const int node = SelectFirstNode();
  Do(cmd::kTransformTool);  // the boxes take the place of the date/time panel
  QApplication::processEvents();
  ASSERT_TRUE(Boxes()->isVisible());
  M().nodes[node].position.x += 250.0f;  // where the drag put it
  M().UpdateInterface(kEvNodeEdit);
  QApplication::processEvents();
  EXPECT_NEAR(Row("X Position:"), M().nodes[node].position.x, 0.5);
  EXPECT_FALSE(Boxes()->isVisible());
  EXPECT_TRUE(window->DateTime()->isVisible());
}

// The analysis grid's panel: its channel list follows the channels (292),
// and its node tools are released and greyed when the grid tool ends (293).
TEST_F(EventsWindow, TheGridPanelFollowsItsChannelsAndItsTool) {
  GridPanel& panel = window->Grid().Panel();
  Do(cmd::kAnalysisGrid);
  ASSERT_TRUE(TheGrid.header.shownInViews);
  TheGrid.SetChannelName(1, "Glare Index", "", 0);
  M().UpdateInterface(kEvGridChannels);
  ASSERT_GE(panel.dataCombo->count(), 2);
  EXPECT_EQ(panel.dataCombo->itemText(1), "Glare Index");

  Do(cmd::kSelectGridNodes);
  QApplication::processEvents();
  EXPECT_TRUE(panel.nodesButton->isChecked());
  EXPECT_TRUE(panel.hideButton->isEnabled());
  window->Entry()->setFocus();
  QTest::keyClick(window->Entry(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_NE(window->Editing().GetToolMode(), kToolGridNodes);
  EXPECT_FALSE(panel.nodesButton->isChecked());
  EXPECT_FALSE(panel.hideButton->isEnabled());
  EXPECT_FALSE(panel.showNodesButton->isEnabled());
  // Hidden, the grid's node tools cannot be used.
  Do(cmd::kAnalysisGrid);
  ASSERT_FALSE(TheGrid.header.shownInViews);
  EXPECT_FALSE(panel.nodesButton->isEnabled());
  EXPECT_FALSE(panel.showButton->isChecked());
  Do(cmd::kAnalysisGrid);
  EXPECT_TRUE(panel.nodesButton->isEnabled());
}

// A value typed into a Cursor Input box greys its lock; any event that has
// no step of its own ends by unchecking it, and a tool that ends and the
// next that starts find it unchecked.
TEST_F(EventsWindow, EveryEventUnchecksAGreyLockBox) {
  SelectOnly(wall);
  for (int event : {207, int(kEvSunPath), int(kEvObjectCounts), int(kEvRays)}) {
    SCOPED_TRACE(event);
    Do(cmd::kTransformTool);
    QApplication::processEvents();
    QLineEdit* x = Boxes()->edits[0];
    x->setFocus();
    QTest::keyClicks(x, "5");
    ASSERT_EQ(Boxes()->locks[0]->checkState(), Qt::PartiallyChecked);
    M().UpdateInterface(event);
    EXPECT_EQ(Boxes()->locks[0]->checkState(), Qt::Unchecked);
  }
  QLineEdit* x = Boxes()->edits[0];
  x->setFocus();
  QTest::keyClicks(x, "7");
  ASSERT_EQ(Boxes()->locks[0]->checkState(), Qt::PartiallyChecked);
  window->Entry()->setFocus();
  QTest::keyClick(window->Entry(), Qt::Key_Escape);
  Do(cmd::kDrawLine);
  QApplication::processEvents();
  EXPECT_EQ(Boxes()->locks[0]->checkState(), Qt::Unchecked);
}

}  // namespace
