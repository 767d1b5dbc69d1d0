// Items of the Display menu on the real window over the sample house:
// Display > Analysis Grid > Show Grid switches the grid and, when it comes
// on, brings the Analysis Grid page of the side panel up; the display-mode
// items switch the canvas's mode and show checked for it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "analysis/grid/base_grid.h"
#include "app/window/side_panel_parts.h"
#include "canvas/edit_cursor.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/escape.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct DisplayItemsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  QAction* Item(int command, int argument = 0) {
    QAction* a = window->ActionFor(command, argument);
    EXPECT_NE(a, nullptr) << command;
    for (QObject* m = a ? a->parent() : nullptr; m; m = m->parent())
      if (auto* q = qobject_cast<QMenu*>(m)) Q_EMIT q->aboutToShow();
    return a;
  }
};

TEST_F(DisplayItemsWindowTest, ShowGridBringsTheGridPageUpWhenTheGridComesOn) {
  SidePanelParts& side = window->SidePanel();
  side.ShowPanelPage(0);
  const bool before = TheGrid.header.shownInViews != 0;
  if (before) {
    Item(cmd::kAnalysisGrid)->trigger();
    side.ShowPanelPage(0);
  }
  QAction* show = Item(cmd::kAnalysisGrid);
  EXPECT_FALSE(show->isChecked());
  show->trigger();
  QApplication::processEvents();
  EXPECT_NE(TheGrid.header.shownInViews, 0);
  EXPECT_EQ(side.CurrentPageNumber(), 4);
  EXPECT_TRUE(Item(cmd::kAnalysisGrid)->isChecked());
  // Off again: the page stays where it is.
  side.ShowPanelPage(1);
  Item(cmd::kAnalysisGrid)->trigger();
  EXPECT_EQ(TheGrid.header.shownInViews, 0);
  EXPECT_EQ(side.CurrentPageNumber(), 1);
}

TEST_F(DisplayItemsWindowTest, TheDisplayModeItemsSetTheModeAndShowItChecked) {
  struct Case {
    int command, argument, mode;
  } const cases[] = {{cmd::kDisplayMode, 1, 1}, {cmd::kDisplayMode, 2, 2}, {cmd::kDisplayMode, 3, 3},
                     {cmd::kZoneDisplayMode, 9, 9}, {cmd::kDisplayMode, 0, 0}};
  for (const Case& c : cases) {
    Item(c.command, c.argument)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(M().displayMode, c.mode);
    EXPECT_TRUE(Item(c.command, c.argument)->isChecked()) << c.mode;
  }
}

}  // namespace

namespace {

TEST_F(DisplayItemsWindowTest, ShowTransformOriginSwitchesTheMarkerAndItsCheck) {
  const int before = window->Editing().originShown;
  Item(cmd::kTransformOrigin)->trigger();
  QApplication::processEvents();
  EXPECT_NE(window->Editing().originShown != 0, before != 0);
  EXPECT_EQ(Item(cmd::kTransformOrigin)->isChecked(), window->Editing().originShown != 0);
  Item(cmd::kTransformOrigin)->trigger();
  EXPECT_EQ(window->Editing().originShown != 0, before != 0);
  EXPECT_EQ(Item(cmd::kTransformOrigin)->isChecked(), before != 0);
}

}  // namespace

namespace {

// A calculation marks the surfaces that stand in its rays' way (tag 2048)
// and redraws the canvas between its steps; a window made larger while it
// runs redraws it too. In Rough Sketch the redraw's hidden-line walk marks
// the same tag for itself: while a calculation runs, its marks come back
// unchanged. Outside a calculation the walk leaves its own marks.
TEST_F(DisplayItemsWindowTest, ARoughSketchDuringACalculationKeepsItsOccluderMarks) {
  Item(cmd::kDisplayMode, 3)->trigger();
  QApplication::processEvents();
  ASSERT_EQ(M().displayMode, 3);
  const int count = M().GetObjectCount();
  ASSERT_GT(count, 10);
  auto marked = [this, count] {
    int n = 0;
    for (int i = 0; i < count; ++i) n += (M().objects[i].tags & 2048) != 0;
    return n;
  };
  auto markEvery = [this, count] {
    for (int i = 0; i < count; ++i) M().objects[i].tags |= 2048;
  };
  const int redraws = window->View()->FullRedraws();
  {
    CalculationGuard running;
    markEvery();
    window->resize(window->width() + 40, window->height() + 30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->View()->FullRedraws() > redraws; }, 20000));
    EXPECT_EQ(M().displayMode, 3);
    EXPECT_EQ(marked(), count) << "the calculation's marks kept";
  }
  // No calculation: the sketch's last object cannot hide itself, so the
  // walk leaves it unmarked.
  markEvery();
  const int later = window->View()->FullRedraws();
  window->resize(window->width() - 40, window->height() - 30);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->View()->FullRedraws() > later; }, 20000));
  EXPECT_EQ(M().objects[count - 1].tags & 2048, 0);
  EXPECT_LT(marked(), count);
}

}  // namespace
