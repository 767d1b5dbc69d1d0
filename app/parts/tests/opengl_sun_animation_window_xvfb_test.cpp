// The OpenGL view's sun animations as the main window installs the view
// (Xvfb): "&Hourly" on the Analysis page runs through the day, with the
// status " Animating..." and the time in the status text, until a second
// click; the time is then put back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLSunAnimationWindowTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

struct OpenGLSunAnimationWindowShadowsTest : OpenGLSunAnimationWindowTest, ::testing::WithParamInterface<bool> {};

// Also with the shadows shown, whose pass polls Esc inside every frame.
TEST_P(OpenGLSunAnimationWindowShadowsTest, HourlyRunsThroughTheDayUntilASecondClick) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Pages()->setCurrentIndex(1);
  if (GetParam()) qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonShadows"))->click();
  const float hour = SunPosition.hour;
  auto* hourly = qobject_cast<QAbstractButton*>(w.Settings().Control("Button1"));
  ASSERT_NE(hourly, nullptr);
  EXPECT_EQ(hourly->text().toStdString(), "&Hourly");
  std::string state, text;
  float hourSeen = hour;
  bool clicked = false;
  std::set<float> hoursAfter;
  WorkFeedback& feedback = program.Feedback();
  const std::function<bool()> poll = feedback.escape;
  feedback.escape = [&] {
    if (clicked && w.SunAnimating()) hoursAfter.insert(SunPosition.hour);
    return poll ? poll() : false;
  };
  QTimer::singleShot(600, [&] {
    state = w.StatusState();
    text = w.StatusText();
    hourSeen = SunPosition.hour;
    hourly->click();  // the second click stops it
    clicked = true;
  });
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(hourly, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.SunAnimating() && clock.elapsed() > 700; }, 15000));
  feedback.escape = poll;
  // Stopped at the click, long before the 10 s pass: the sun moved no further.
  hoursAfter.erase(hourSeen);
  EXPECT_TRUE(hoursAfter.empty()) << hoursAfter.size() << " later hours";
  EXPECT_EQ(state, " Animating...");
  EXPECT_NE(text.find(", 21st December"), std::string::npos) << text;
  EXPECT_NE(hourSeen, hour);
  EXPECT_FLOAT_EQ(SunPosition.hour, hour);
  EXPECT_EQ(w.StatusState(), " Idle");
}

// "&Annual" with the shadows shown: the days of the year pass, the status
// holds the time and the day's date, and the day is put back.
TEST_F(OpenGLSunAnimationWindowTest, AnnualRunsThroughTheYearWithShadowsUntilASecondClick) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Pages()->setCurrentIndex(1);
  qobject_cast<QAbstractButton*>(w.Settings().Control("ButtonShadows"))->click();
  const int day = SunPosition.dayOfYear;
  auto* annual = qobject_cast<QAbstractButton*>(w.Settings().Control("Button2"));
  ASSERT_NE(annual, nullptr);
  EXPECT_EQ(annual->text().toStdString(), "&Annual");
  std::string state, text;
  int daySeen = day;
  QTimer::singleShot(600, [&] {
    state = w.StatusState();
    text = w.StatusText();
    daySeen = SunPosition.dayOfYear;
    annual->click();
  });
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(annual, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.SunAnimating() && clock.elapsed() > 700; }, 15000));
  EXPECT_EQ(state, " Animating...");
  EXPECT_NE(text.find(":"), std::string::npos) << text;   // the time
  EXPECT_NE(text.find(", "), std::string::npos) << text;  // and the day's date
  EXPECT_NE(daySeen, day);
  EXPECT_EQ(SunPosition.dayOfYear, day);
  EXPECT_EQ(w.StatusState(), " Idle");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutShadows, OpenGLSunAnimationWindowShadowsTest, ::testing::Bool());

}  // namespace
}  // namespace olx::app
