// The model view's context menu in the real main window: "Es&cape" is the
// window's Esc, and the grid-node items come with the grid tools.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QString>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_records.h"
#include "app/window/canvas_menu.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "commands/command_ids.h"
#include "panels/canvas_menu_rules.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct CanvasMenuWindowTest : MainWindowTest {
  CanvasMenu& Popup() { return *window->ViewMenu(); }
  // What the menu shows as it opens.
  QAction* Opened(int item) {
    Q_EMIT Popup().Menu()->aboutToShow();
    return Popup().Item(item);
  }
};

// "Es&cape" ends the drawing tool as Esc does, and says so in its hint.
TEST_F(CanvasMenuWindowTest, EscapeLeavesTheToolAsEscDoes) {
  ShowWindow(1000, 700);
  EditCursorClass& cursor = window->Editing();
  ASSERT_EQ(Do(cmd::kDrawLine), 1);
  ASSERT_EQ(cursor.GetToolMode(), kToolAddObject);
  QAction* escape = Opened(kMenuEscape);
  ASSERT_NE(escape, nullptr);
  EXPECT_EQ(escape->text(), "Es&cape");
  EXPECT_EQ(escape->toolTip(), "Cancel out of current command/mode");
  EXPECT_TRUE(escape->isVisible());
  escape->trigger();
  EXPECT_EQ(cursor.GetToolMode(), 0) << "the drawing tool ended";
}

// The six grid-node items show only while the grid's line-spacing tool is
// on the shown grid; "&Elastic Mouse Drag" is checked by the grid's flag and
// its click switches it.
TEST_F(CanvasMenuWindowTest, TheGridNodeItemsComeWithTheGridsSpacingTool) {
  const int gridItems[] = {kMenuInsertGridNodes, kMenuDeleteGridNodes, kMenuElastic,
                           kMenuEvenly,          kMenuSmoothly,        kMenuSetSpacing};
  auto shown = [&](bool expected, const char* when) {
    for (int item : gridItems) EXPECT_EQ(Opened(item)->isVisible(), expected) << when << ": item " << item;
  };
  shown(false, "no grid");
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  shown(false, "the grid without its tool");
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool), 1);
  ASSERT_EQ(window->Editing().GetToolMode(), kToolGridNodes);
  ASSERT_GT(TheGrid.editMode, 2);
  shown(true, "the spacing tool");
  EXPECT_EQ(Opened(kMenuSelectAll)->isVisible(), true);
  const bool elastic = TheGrid.IsDisplayFlagSet(kGridElasticDrag) != 0;
  EXPECT_EQ(Opened(kMenuElastic)->isChecked(), elastic);
  Opened(kMenuElastic)->trigger();
  EXPECT_EQ(TheGrid.IsDisplayFlagSet(kGridElasticDrag) != 0, !elastic);
  EXPECT_EQ(Opened(kMenuElastic)->isChecked(), !elastic);
  ASSERT_EQ(Do(cmd::kGridLineSpacingTool), 1);  // again: the tool ends
  shown(false, "the tool ended");
  ASSERT_EQ(Do(cmd::kAnalysisGrid, -1), 1);
}

}  // namespace
