// The sun-path diagram's keys in the real main window step the date and time
// as the program's own step commands do (a week, a quarter hour, within the
// day's sunrise and sunset), and the main window's date and time follow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <string>

#include "analysis/solar/ui/overshadowing_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/sun_position.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SunPathKeysTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  OvershadowingWindow* diagram = nullptr;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Do(cmd::kSunPathDiagram), 1);
    diagram = window->findChild<OvershadowingWindow*>("StereoForm");
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(diagram->isVisible());
  }
  void TearDown() override {
    if (diagram) diagram->close();
    MainWindowTest::TearDown();
    SunPosition = keptSun;
  }
  // The main window's time and day-of-month edits, as the user reads them.
  std::string Shown(const char* name) {
    auto* e = window->findChild<QLineEdit*>(name);
    return e ? e->text().toStdString() : std::string("(none)");
  }
};

}  // namespace

TEST_F(SunPathKeysTest, TheKeysStepAWeekOrAQuarterHourAndTheMainWindowFollows) {
  SunPosition.SetDayAndHour(172, 12.0f);  // 21 June, noon
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int day;      // day of the year after the key
    float hour;   // clock hour after the key
  } steps[] = {
      {Qt::Key_Up, Qt::NoModifier, 179, 12.0f},         // a week later
      {Qt::Key_Down, Qt::NoModifier, 172, 12.0f},       // and back
      {Qt::Key_PageDown, Qt::ShiftModifier, 179, 12.0f},
      {Qt::Key_PageUp, Qt::ShiftModifier, 172, 12.0f},
      {Qt::Key_Left, Qt::NoModifier, 172, 12.25f},      // a quarter hour on
      {Qt::Key_PageDown, Qt::NoModifier, 172, 12.5f},
      {Qt::Key_Right, Qt::NoModifier, 172, 12.25f},     // and back
      {Qt::Key_PageUp, Qt::NoModifier, 172, 12.0f},
  };
  for (const Step& s : steps) {
    QTest::keyClick(diagram, s.key, s.modifiers);
    QApplication::processEvents();
    EXPECT_EQ(SunPosition.dayOfYear, s.day) << s.key;
    EXPECT_NEAR(SunPosition.hour, s.hour, 1e-3) << s.key;
  }
  // The main window shows where the keys left the sun: 21st June, 12:00.
  QTest::keyClick(diagram, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(SunPosition.dayOfYear, 179);
  EXPECT_EQ(Shown("EditDate"), "28th");
  QTest::keyClick(diagram, Qt::Key_Left);
  QApplication::processEvents();
  EXPECT_EQ(Shown("EditTime"), "12:15");
}

TEST_F(SunPathKeysTest, TheTimeKeysStopAtSunset) {
  SunPosition.SetDayAndHour(172, 12.0f);
  SunPosition.SetHour(SunPosition.sunset + 0.1f);
  const float after = SunPosition.hour;
  QTest::keyClick(diagram, Qt::Key_PageDown);
  QApplication::processEvents();
  EXPECT_NEAR(SunPosition.hour, after, 1e-3) << "past sunset the time does not step on";
}
