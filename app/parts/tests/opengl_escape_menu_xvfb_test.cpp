// A right click in the OpenGL view while a command of another program or a
// script runs (Xvfb): the view offers the one item "&Escape" instead of its
// display menu, and choosing it asks the running command to stop; once no
// command runs the right click brings the display menu again.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/escape.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLEscapeMenuTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  // The menu a right click (press and release in place) on the view pops up.
  static QMenu* RightClickMenu(OpenGLWindow& w) {
    GLPanel* panel = w.Panel();
    const QPoint at = panel->rect().center();
    QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, at);
    QMenu* shown = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          for (QMenu* m : w.findChildren<QMenu*>())
            if (m->isVisible()) shown = m;
          return shown != nullptr;
        },
        2000);
    return shown;
  }
};

TEST_F(OpenGLEscapeMenuTest, WhileACommandRunsTheRightClickOffersEscape) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  AbortRequested = 0;
  M().remoteCommand = kRemoteCommand;
  QMenu* menu = RightClickMenu(w);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "&Escape");
  menu->actions()[0]->trigger();
  menu->hide();
  EXPECT_EQ(AbortRequested.load(), 1);
  AbortRequested = 0;
  M().remoteCommand = 0;
  menu = RightClickMenu(w);
  ASSERT_NE(menu, nullptr);
  bool fit = false;
  for (QAction* a : menu->actions()) fit = fit || a->text() == "&Zoom to Fit";
  EXPECT_TRUE(fit) << "not the display menu";
  menu->hide();
}

}  // namespace
}  // namespace olx::app
