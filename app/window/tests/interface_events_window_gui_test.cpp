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
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/command_entry_box.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/date_time_panel.h"
#include "app/window/preferences_dialog.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/model_sketch.h"
#include "canvas/widgets/model_canvas_widget.h"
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

// A node dragged by the mouse in plan (204): the Selection page shows its
// new place, and the date/time panel comes back where the Cursor Input
// boxes were.
TEST_F(EventsWindow, ANodeMovedByTheMouseShowsItsPlace) {
  const int node = SelectFirstNode();
  Canvas3DClass& c = window->Canvas().canvas;
  UpdateCanvasExtents(M(), c, nullptr);
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
  QApplication::processEvents();
  const Vector3D before = M().nodes[node].position;
  const QPoint at = Pixel(before), to = at + QPoint(0, 80);
  QWidget* view = window->View();
  auto send = [view](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  };
  auto click = [&send](QPoint p) {
    send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  };
  // A click on the selected node picks it up, the mouse carries it and the
  // next click puts it down.
  click(at);
  ASSERT_EQ(window->Editing().GetDragState(), kDragNode);
  for (int step = 1; step <= 4; ++step) send(QEvent::MouseMove, at + (to - at) * step / 4, Qt::NoButton, Qt::NoButton);
  click(to);
  const int current = M().currentNode >= 0 ? M().currentNode : node;
  ASSERT_GT(std::fabs(M().nodes[current].position.y - before.y), 100.0f) << "the node moved";
  EXPECT_NEAR(Row("Y Position:"), M().nodes[current].position.y, 0.5);
  EXPECT_FALSE(Boxes()->isVisible());
  EXPECT_TRUE(window->DateTime()->isVisible());
}

// The analysis grid's panel: its channel list follows the channels (292),
// and its node tools are released and greyed when the grid tool ends (293).
TEST_F(EventsWindow, TheGridPanelFollowsItsChannelsAndItsTool) {
  GridPanel& panel = window->Grid().Panel();
  // The grid is the program's one grid: an earlier test of this process
  // may have left it shown, and the command switches it.
  if (TheGrid.header.shownInViews) Do(cmd::kAnalysisGrid);
  ASSERT_FALSE(TheGrid.header.shownInViews);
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

namespace olx::app::test_support {
namespace {

// Preferences > Modelling: metres, OK; then Edit > Undo. The Selection page
// shows the chosen node's distances in the units in force again, so that a
// row committed as shown keeps its length (it read "4.000" in millimetres,
// and Enter on it moved the node to 4 mm).
TEST_F(EventsWindow, UndoingAChangeOfUnitsShowsTheSelectionInTheUnitsRestored) {
  const int node = SelectFirstNode();
  ASSERT_TRUE(M().nodeEditing);
  const ObjectData& o = M().objects[wall];
  ASSERT_GT(o.lastNode - o.firstNode, 1);
  const Vector3D a = M().nodes[node].position, b = M().nodes[node + 1].position;
  const double next = std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y) +
                                double(b.z - a.z) * (b.z - a.z));
  ASSERT_GT(next, 1000.0);  // a side of the 4 m by 3 m room
  EXPECT_NEAR(Row("To Next:"), next, 0.5);

  ChangePreferences([](PreferencesDialog& d) {
    d.findChild<QComboBox*>("ComboBoxModelDim")->setCurrentIndex(1);  // metres
  });
  EXPECT_NEAR(Row("To Next:"), next, 0.5) << "shown in metres";

  Do(cmd::kUndo);
  EXPECT_NEAR(Row("To Next:"), next, 0.5) << "shown in millimetres again";
  EXPECT_NEAR(Row("X Position:"), a.x, 0.5);
  EXPECT_NEAR(Row("Y Position:"), a.y, 0.5);
}

}  // namespace
}  // namespace olx::app::test_support
