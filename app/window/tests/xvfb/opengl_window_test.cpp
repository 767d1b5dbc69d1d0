// The OpenGL window as the real main window opens it (a real OpenGL context,
// under Xvfb): "Create New Camera..." asks for the camera's name through the
// program's prompt, and the camera takes the typed name; Ctrl+Tab in the
// main window brings the shown OpenGL window forward.
#include <gtest/gtest.h>

#include <QAction>
#include <QTabWidget>
#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <cstdlib>

#include "app/window/command_entry_box.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_parts.h"
#include "opengl/widgets/opengl_view.h"
#include "opengl/widgets/opengl_window.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct OpenGLWindowOfTheMainWindow : MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);  // Mesa's renderer on two threads: tests run side by side
    GLPanel::RequireVersion(2, 1);
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
    OpenSample("small_house");
  }
};

TEST_F(OpenGLWindowOfTheMainWindow, ANewCameraIsNamedAsTyped) {
  ASSERT_EQ(Do(cmd::kOpenGLView, 4), 1);
  OpenGLWindow* gl = window->Part<OpenGLParts>()->View().Window();
  ASSERT_NE(gl, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
  const int tabs = gl->CameraTabs()->count();
  QAction* create = nullptr;
  for (QAction* a : gl->findChildren<QAction*>())
    if (a->text() == "&Create New Camera...") create = a;
  ASSERT_NE(create, nullptr);
  AnswerPrompts();
  typed = "Porch";
  create->trigger();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].substr(0, prompts[0].rfind('|')), "Create New Camera|Enter camera material name:");
  ASSERT_EQ(gl->CameraTabs()->count(), tabs + 1);
  EXPECT_EQ(gl->CameraTabs()->tabText(tabs).toStdString(), "Porch");
  gl->hide();
}

TEST_F(OpenGLWindowOfTheMainWindow, CtrlTabBringsItForward) {
  ASSERT_EQ(Do(cmd::kOpenGLView, 4), 1);
  OpenGLWindow* gl = window->Part<OpenGLParts>()->View().Window();
  ASSERT_NE(gl, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const int page = window->SidePanel().Pages()->currentIndex();
  window->Entry()->setFocus();
  QTest::keyClick(window->Entry(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitForWindowActive(gl));
  EXPECT_EQ(window->SidePanel().Pages()->currentIndex(), page) << "the side panel keeps its page";
  gl->hide();
}

}  // namespace
