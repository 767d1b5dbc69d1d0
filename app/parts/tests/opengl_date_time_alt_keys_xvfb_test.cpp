// The OpenGL view's date and time boxes with Alt held (Xvfb), as the main
// window installs the view: Alt+Page Up in the time box goes to sunrise and
// Alt+Page Down to sunset (Page Up is earlier in this window); in the date
// box Alt+Page Up goes to the last day of the year and Alt+Page Down to the
// first. Without Alt they step a quarter hour and a week. Typed times and
// days are read as hours and minutes and as days of the chosen month.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/sun_position.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLDateTimeAltKeysTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

TEST_F(OpenGLDateTimeAltKeysTest, AltTakesTheTimeToSunriseOrSunsetAndTheDateToTheYearsEnds) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Pages()->setCurrentIndex(1);
  auto* time = qobject_cast<QLineEdit*>(w.Settings().Control("EditTime"));
  auto* date = qobject_cast<QLineEdit*>(w.Settings().Control("EditDate"));
  ASSERT_NE(time, nullptr);
  ASSERT_NE(date, nullptr);
  // 21st March, noon, typed into the boxes.
  auto* month = qobject_cast<QComboBox*>(w.Settings().Control("ComboBoxMonth"));
  ASSERT_NE(month, nullptr);
  month->setCurrentIndex(2);
  date->setText("21");
  QTest::keyClick(date, Qt::Key_Return);
  ASSERT_EQ(SunPosition.dayOfYear, 80);
  time->setText("12:00");
  QTest::keyClick(time, Qt::Key_Return);
  ASSERT_NEAR(SunPosition.hour, 12.0f, 1.0 / 60.0);
  const float sunrise = SunPosition.sunrise, sunset = SunPosition.sunset;
  ASSERT_LT(sunrise, 12.0f);
  ASSERT_GT(sunset, 12.0f);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    float hour;
  } times[] = {{Qt::Key_PageUp, Qt::NoModifier, 11.75f},   // a quarter hour earlier
               {Qt::Key_PageUp, Qt::AltModifier, sunrise},
               {Qt::Key_PageDown, Qt::AltModifier, sunset}};
  for (const auto& t : times) {
    QTest::keyClick(time, t.key, t.modifiers);
    EXPECT_NEAR(SunPosition.hour, t.hour, 1.0 / 60.0) << int(t.modifiers);
    EXPECT_EQ(time->text().toStdString(), std::string(SunPosition.GetTimeText(SunPosition.hour, 0)));
  }
  // From sunset Page Up steps back a quarter hour (to a whole quarter).
  QTest::keyClick(time, Qt::Key_PageUp);
  EXPECT_LT(SunPosition.hour, sunset);
  EXPECT_GE(SunPosition.hour, sunset - 0.5f);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int day;
    const char* shown;
  } days[] = {{Qt::Key_PageUp, Qt::NoModifier, 87, "28th"},  // a week on
              {Qt::Key_PageUp, Qt::AltModifier, 365, "31st"},
              {Qt::Key_PageDown, Qt::AltModifier, 1, "1st"}};
  for (const auto& d : days) {
    QTest::keyClick(date, d.key, d.modifiers);
    EXPECT_EQ(SunPosition.dayOfYear, d.day) << int(d.modifiers);
    EXPECT_EQ(date->text().toStdString(), d.shown);
  }
}

// Typed and entered: a time of more than two figures is hours and minutes run
// together ("1230" is 12:30), a shorter number is hours ("9" is 9:00), and a
// day past the month's end is the month's last day (31 in February is the
// 28th, day 59 of the year).
TEST_F(OpenGLDateTimeAltKeysTest, TypedTimesAndDaysAreReadAsTheUserMeansThem) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Pages()->setCurrentIndex(1);
  auto* time = qobject_cast<QLineEdit*>(w.Settings().Control("EditTime"));
  auto* date = qobject_cast<QLineEdit*>(w.Settings().Control("EditDate"));
  auto* month = qobject_cast<QComboBox*>(w.Settings().Control("ComboBoxMonth"));
  ASSERT_NE(time, nullptr);
  ASSERT_NE(date, nullptr);
  ASSERT_NE(month, nullptr);
  month->setCurrentIndex(1);
  date->setText("31");
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_EQ(SunPosition.dayOfYear, 31 + 28);
  EXPECT_EQ(date->text().toStdString(), "28th");
  EXPECT_EQ(month->currentIndex(), 1);
  const struct {
    const char* typed;
    float hour;
  } times[] = {{"1230", 12.5f}, {"9", 9.0f}, {"14:45", 14.75f}};
  for (const auto& t : times) {
    time->setText(t.typed);
    QTest::keyClick(time, Qt::Key_Return);
    EXPECT_NEAR(SunPosition.hour, t.hour, 1.0 / 120.0) << t.typed;
    EXPECT_EQ(time->text().toStdString(), std::string(SunPosition.GetTimeText(SunPosition.hour, 0))) << t.typed;
  }
}

}  // namespace
}  // namespace olx::app
