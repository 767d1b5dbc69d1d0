// The OpenGL window after a dialog it asked (Xvfb): the boxes and prompts
// belong to the main window, which a window manager brings to the front with
// them; once the dialog is answered the view is the active window again, not
// left behind the main window. (Xvfb has no window manager, so this guards
// the route; the stacking itself was looked at under openbox.)
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include <cstdlib>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLDialogsFrontTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  static QAction* Item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
};

// "&Create New Camera..." asks the camera's name; answered, the new camera
// has its tab and the view is in front again.
TEST_F(OpenGLDialogsFrontTest, TheViewIsInFrontAgainAfterItsCameraDialogs) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 2000));
  auto* tabs = w.findChild<QMenu*>("PopupMenuTabs");
  ASSERT_NE(tabs, nullptr);
  AnswerPrompts();
  typedFor["Create New Camera"] = "Corner View";
  QAction* create = Item(tabs, "&Create New Camera...");
  ASSERT_NE(create, nullptr);
  create->trigger();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], "Create New Camera|Enter camera material name:|View 1");
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 2000))
      << "the view stays behind the main window";
  auto* strip = w.findChild<QTabBar*>();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->count(), 2);
}

}  // namespace
}  // namespace olx::app
