// The tool bar's date and time spin buttons in the real main window take
// the modifier keys held at the click: the time steps a quarter hour, a
// minute with Ctrl, an hour with Shift; the date a week, a day with Ctrl, a
// month with Shift.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "app/program.h"
#include "app/window/date_time_panel.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/widgets/spin_box.h"
#include "common/sun_position.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct DateTimeSpinKeysWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  DateTimePanel& Panel() { return *window->DateTime(); }
  // A click on the upper half of the spin box with the modifiers held.
  static void ClickUp(SpinBox* box, Qt::KeyboardModifiers mods) {
    QTest::mousePress(box, Qt::LeftButton, mods, QPoint(7, 3));
    QTest::mouseRelease(box, Qt::LeftButton, mods, QPoint(7, 3));
    QApplication::processEvents();
  }
};

TEST_F(DateTimeSpinKeysWindow, TheTimeSpinStepsByTheKeysHeld) {
  const struct {
    Qt::KeyboardModifiers mods;
    const char* shown;
  } cases[] = {{Qt::NoModifier, "12:15"}, {Qt::ControlModifier, "12:01"}, {Qt::ShiftModifier, "13:00"}};
  for (const auto& c : cases) {
    SunPosition.SetDay(172);
    SunPosition.SetHour(12.0f);
    Panel().ShowAll();
    ClickUp(Panel().timeSpin, c.mods);
    EXPECT_EQ(Panel().time->text().toStdString(), c.shown) << int(c.mods);
  }
}

TEST_F(DateTimeSpinKeysWindow, TheDateSpinStepsByTheKeysHeld) {
  // From 21 June (day 172): a week, a day, or June's 30 days.
  const struct {
    Qt::KeyboardModifiers mods;
    int day;
  } cases[] = {{Qt::NoModifier, 179}, {Qt::ControlModifier, 173}, {Qt::ShiftModifier, 202}};
  for (const auto& c : cases) {
    SunPosition.SetDay(172);
    Panel().ShowAll();
    ClickUp(Panel().dateSpin, c.mods);
    EXPECT_EQ(SunPosition.dayOfYear, c.day) << int(c.mods);
  }
}

}  // namespace
