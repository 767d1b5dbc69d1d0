// get.opengl.visi through the main program's request service, with the
// OpenGL window as Display > OpenGL opens it (a real context, Xvfb): -1
// before the window exists, 2 while it is visible and the active window, 1
// while visible behind another, 0 when closed.
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <string>

#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_frame.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_parts.h"

namespace olx::app {
namespace {

struct OpenGLVisibilityTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(800, 600);
    OpenSample("small_house");
    int32_t accepted = 0;
    const QByteArray opened = program.Service().DDEServerProc(olx::dde::Frame{'C', {"ORIELUX_v5", "request"}}, 73);
    ASSERT_TRUE(olx::dde::ParseAnswer(olx::dde::DecodeFrame(opened).frame, &accepted, nullptr));
    ASSERT_EQ(accepted, 1);
  }
  std::string Visibility() {
    const QByteArray frame =
        program.Service().DDEServerProc(olx::dde::Frame{'R', {"request", "get.opengl.visi"}}, 73);
    int32_t result = 0;
    QByteArray data;
    EXPECT_TRUE(olx::dde::ParseAnswer(olx::dde::DecodeFrame(frame).frame, &result, &data));
    return result == 1 ? std::string(data.constData()) : std::string();
  }
};

TEST_F(OpenGLVisibilityTest, TheAnswerFollowsTheWindowsStateUpToActive) {
  EXPECT_EQ(Visibility(), "-1");
  boxes.answers = {kResultOk};
  Do(cmd::kOpenGLView, 4);
  OpenGLWindow* w = window->Part<OpenGLParts>()->View().Window();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w, 3000)) GTEST_SKIP() << "this display does not activate windows";
  EXPECT_EQ(Visibility(), "2");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 3000));
  EXPECT_EQ(Visibility(), "1");
  w->close();
  EXPECT_EQ(Visibility(), "0");
}

}  // namespace
}  // namespace olx::app
