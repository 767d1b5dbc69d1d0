// View > Toolbars on the real main window: a bar hidden since the start
// (the undo history) comes back floating where it can be used, over the
// model view with its buttons showing, not over the menu bar with its
// buttons folded away.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/toolbars_menu.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct FloatingBars : MainWindowTest {};

QRect OnScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

TEST_F(FloatingBars, TheUndoBarFloatsOverTheViewWithItsButtons) {
  ShowWindow(1000, 700);
  ToolbarsMenu& bars = *window->Toolbars();
  QToolBar* undo = bars.Bar(7);
  ASSERT_NE(undo, nullptr);
  ASSERT_FALSE(undo->isVisible());
  bars.Choose(7);  // View > Toolbars > "&Undo"
  QApplication::processEvents();
  ASSERT_TRUE(undo->isVisible());
  EXPECT_TRUE(undo->isWindow()) << "it floats";
  EXPECT_FALSE(OnScreen(undo).intersects(OnScreen(window->menuBar()))) << "the menus stay reachable";
  EXPECT_TRUE(OnScreen(window->centralWidget()).contains(OnScreen(undo).topLeft()));
  for (QAction* a : undo->actions()) {
    const int command = a->property("command").toInt();
    if (command != cmd::kUndo && command != cmd::kRedo) continue;
    QWidget* button = undo->widgetForAction(a);
    ASSERT_NE(button, nullptr) << command;
    EXPECT_TRUE(button->isVisible()) << command << ": on the bar, not in its extension";
  }
  bars.Choose(7);  // and hidden again
  EXPECT_FALSE(undo->isVisible());
}

}  // namespace
