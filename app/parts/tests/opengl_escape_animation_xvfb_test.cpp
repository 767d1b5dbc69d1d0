// Esc ends the OpenGL view's sun animation (Xvfb): "&Hourly" on the Analysis
// page, with and without the shadows shown, stops at the Esc key and puts
// the time back, as a second click does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/escape.h"
#include "common/sun_position.h"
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
  QTimer::singleShot(600, [&] {
    running = w.SunAnimating();
    hourSeen = SunPosition.hour;
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && w.isAncestorOf(focus) ? focus : static_cast<QWidget*>(&w), Qt::Key_Escape);
  });
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(hourly, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.SunAnimating() && clock.elapsed() > 700; }, 15000));
  EXPECT_TRUE(running);
  EXPECT_LT(clock.elapsed(), 5000);  // ended long before the 10 s pass
  EXPECT_NE(hourSeen, hour);
  EXPECT_FLOAT_EQ(SunPosition.hour, hour);
  EXPECT_EQ(w.StatusState(), " Idle");
  EXPECT_EQ(AbortRequested.load(), 0);  // no later work sees the Esc
  EXPECT_EQ(w.Renderer().HasDisplayFlag(kGLShadows), GetParam());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutShadows, OpenGLEscapeAnimationTest, ::testing::Bool());

}  // namespace
}  // namespace olx::app
