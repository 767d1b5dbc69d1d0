// On a display that offers no OpenGL (here Qt's offscreen platform), the
// OpenGL view is refused with the program's own message instead of the
// window being shown, which ended the program and lost the open model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "model/model3d.h"
#include "opengl/widgets/opengl_window.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct OpenGLUnavailableTest : MainWindowTest {
  QAction* DisplayItem(const QString& item) {
    for (QAction* a : window->menuBar()->actions()) {
      if (a->text().remove('&') != "Display" || !a->menu()) continue;
      for (QAction* i : a->menu()->actions())
        if (i->text().remove('&') == item) return i;
    }
    return nullptr;
  }
  static int OpenGLWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<OpenGLWindow*>(w) != nullptr;
    return n;
  }
};

}  // namespace

TEST_F(OpenGLUnavailableTest, TheMenuItemSaysSoAndTheModelStaysOpen) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house");
  ASSERT_FALSE(HasFailure());
  const int objects = M().GetObjectCount();
  ASSERT_GT(objects, 0);
  QAction* item = DisplayItem("OpenGL (Experimental)...");
  ASSERT_NE(item, nullptr);
  boxes.answer = 1;
  item->trigger();
  QApplication::processEvents();
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown.back().find("No OpenGL context could be created for the view"), std::string::npos)
      << boxes.shown.back();
  EXPECT_EQ(OpenGLWindows(), 0);
  EXPECT_EQ(M().GetObjectCount(), objects);
  EXPECT_TRUE(window->isVisible());
}
