// Esc ends the OpenGL view's sun animation (Xvfb): "&Hourly" on the Analysis
// page, with and without the shadows shown, stops at the Esc key and puts
// the time back, as a second click does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/escape.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLEscapeAnimationTest : test_support::MainWindowTest, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

TEST_P(OpenGLEscapeAnimationTest, EscEndsTheHourlyAnimationAndPutsTheTimeBack) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Pages()->setCurrentIndex(1);
  if (GetParam()) qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonShadows"))->click();
  const float hour = SunPosition.hour;
  auto* hourly = qobject_cast<QAbstractButton*>(w.Settings().Control("Button1"));
  ASSERT_NE(hourly, nullptr);
  bool running = false;
  float hourSeen = hour;
  bool escSent = false;
  std::set<float> hoursDrawnAfter;
  WorkFeedback& feedback = program.Feedback();
  const std::function<bool()> poll = feedback.escape;
  feedback.escape = [&] {
    if (escSent && w.SunAnimating() && w.Renderer().DrawingState() != kGLIdle) hoursDrawnAfter.insert(SunPosition.hour);
    return poll ? poll() : false;
  };
  QTimer::singleShot(600, [&] {
    running = w.SunAnimating();
    hourSeen = SunPosition.hour;
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && w.isAncestorOf(focus) ? focus : static_cast<QWidget*>(&w), Qt::Key_Escape);
    escSent = true;
  });
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(hourly, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.SunAnimating() && clock.elapsed() > 700; }, 15000));
  feedback.escape = poll;
  EXPECT_TRUE(running);
  // Ended at the Esc, long before the 10 s pass: no frame of a later hour.
  hoursDrawnAfter.erase(hourSeen);
  EXPECT_TRUE(hoursDrawnAfter.empty()) << hoursDrawnAfter.size() << " later hours drawn";
  EXPECT_NE(hourSeen, hour);
  EXPECT_FLOAT_EQ(SunPosition.hour, hour);
  EXPECT_EQ(w.StatusState(), " Idle");
  EXPECT_EQ(AbortRequested.load(), 0);  // no later work sees the Esc
  EXPECT_EQ(w.Renderer().HasDisplayFlag(kGLShadows), GetParam());
}

// On a slow machine the Esc is often caught by the poll inside a frame (the
// shadow pass asks for it between its volumes) rather than between frames:
// it ends the animation as well, and the shadows stay on.
TEST_F(OpenGLEscapeAnimationTest, AnEscSeenWhileAFrameDrawsItsShadowsEndsTheAnimationAndKeepsThem) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Pages()->setCurrentIndex(1);
  qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonShadows"))->click();
  ASSERT_TRUE(w.Renderer().HasDisplayFlag(kGLShadows));
  const float hour = SunPosition.hour;
  WorkFeedback& feedback = program.Feedback();
  const std::function<bool()> poll = feedback.escape;
  int pollsSeen = 0;
  bool pressed = false;
  float hourPressed = hour;
  std::set<float> hoursDrawnAfter;
  // Esc is "pressed" at the third poll inside a frame's drawing.
  feedback.escape = [&] {
    if (w.SunAnimating() && w.Renderer().DrawingState() != kGLIdle) {
      if (pressed) hoursDrawnAfter.insert(SunPosition.hour);
      if (!pressed && ++pollsSeen >= 3) {
        pressed = true;
        hourPressed = SunPosition.hour;
        return true;
      }
    }
    return poll ? poll() : false;
  };
  auto* hourly = qobject_cast<QAbstractButton*>(w.Settings().Control("Button1"));
  ASSERT_NE(hourly, nullptr);
  QTest::mouseClick(hourly, Qt::LeftButton);
  feedback.escape = poll;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.SunAnimating(); }, 30000));
  EXPECT_TRUE(pressed);
  // No frame of a later hour is drawn once the Esc is seen.
  hoursDrawnAfter.erase(hourPressed);
  EXPECT_TRUE(hoursDrawnAfter.empty()) << hoursDrawnAfter.size() << " later hours drawn";
  EXPECT_FLOAT_EQ(SunPosition.hour, hour);
  EXPECT_TRUE(w.Renderer().HasDisplayFlag(kGLShadows));
  EXPECT_EQ(AbortRequested.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutShadows, OpenGLEscapeAnimationTest, ::testing::Bool());

}  // namespace
}  // namespace olx::app
