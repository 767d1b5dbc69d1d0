// The date/time panel and the snap bar on the real main window: the spin
// boxes held, dragged and clicked through the window's repeat timer, the
// date and time keys, the month list, the refresh when the sun is dragged,
// the site labels, the grid-snap ladder and the snap boxes' fallbacks, and
// the panel taking turns with the Cursor Input panel.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QDockWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "commands/command_ids.h"
#include "app/frame_layout.h"
#include "app/interface_callbacks.h"
#include "app/program.h"
#include "commands/user_settings.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/date_time_panel.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/snap_bar.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "common/length_units.h"
#include "common/sun_position.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/widgets/spin_box.h"
#include "model/model3d.h"
#include "scripting/script_interpreter.h"
#include "testing/eventually.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {


// Drives the panel and the snap bar with mouse, key and timer events, then compares the boxes with
// the shared sun position, the view and the settings. The spin box handler asks functions for the
// mouse button and the cursor height; SetUp swaps these for fixed or test-controlled ones, so a
// press can be held without a real mouse. The handler and the sun position outlive a test, so both
// are saved and put back. Changes written straight to the sun position reach the panel by an
// interface event, which tests send themselves. A second, smaller fixture runs the snap bar
// without a window.
struct DateTimeWindowTest : MainWindowTest {
  SpinBoxHandler& handler = SharedSpinBoxHandler();
  std::function<bool()> savedButton;
  std::function<int()> savedY, savedHeight;
  SunPositionClass savedSun;
  // Stands for the real mouse button: the handler reads it through the function installed in
  // SetUp, so clearing it between ticks acts as a release the box did not see.
  bool buttonDown = false;

  void SetUp() override {
    // Copied before the base set-up, so whatever that does to the sun is undone in TearDown as
    // well.
    savedSun = SunPosition;
    MainWindowTest::SetUp();
    ShowWindow(1100, 700);
    // Saved after the base set-up, so TearDown restores what the handler held once the window
    // existed.
    savedButton = handler.leftButtonDown;
    savedY = handler.cursorScreenY;
    savedHeight = handler.screenHeight;
    handler.leftButtonDown = [this] { return buttonDown; };
    // The cursor is pinned to the middle of a 1000 pixel screen, so the results do not depend on
    // where the real pointer is.
    handler.cursorScreenY = [] { return 500; };
    handler.screenHeight = [] { return 1000; };
    // Angles are in radians. The zone meridian of 120 degrees is 120 / 15 = 8 hours ahead, the
    // +8.0 in the longitude label.
    SunPosition.SetLocation(-32.0f * kRadiansPerDegreeF, 116.0f * kRadiansPerDegreeF, 120.0f * kRadiansPerDegreeF);
    SunPosition.SetDaylightSaving(0);
    // Day 172 is 21 June, counting 1 January as day 1 in a year of 365 days. Many expected days
    // below start from it.
    SunPosition.SetDayAndHour(172, 12.0f);
    program.Model().UpdateInterface(olx::app::kEvSunDragged);
  }
  void TearDown() override {
    buttonDown = false;
    // The installed functions use this fixture's members, so they must leave the shared handler
    // before the fixture is destroyed.
    handler.leftButtonDown = savedButton;
    handler.cursorScreenY = savedY;
    handler.screenHeight = savedHeight;
    MainWindowTest::TearDown();
    SunPosition = savedSun;
  }
  DateTimePanel* Panel() { return window->DateTime(); }
  SnapBar* Snaps() { return window->Snaps(); }
  QTimer* Timer() { return window->findChild<QTimer*>("SpinTimer"); }
  SpinBox* Spin(const char* name) { return window->findChild<SpinBox*>(name); }
  // A point 3 pixels from the top edge hits the upper button, and one 3 pixels from the bottom the
  // lower. The button flag is set before the event, so the handler already finds the button down
  // while it deals with the press.
  void Press(SpinBox* box, bool upper) {
    buttonDown = true;
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(7, upper ? 3 : box->height() - 3));
  }
  // The flag is cleared before the event, in the same way. The release point is near the top
  // whichever half was pressed.
  void Release(SpinBox* box) {
    buttonDown = false;
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(7, 3));
  }
  void Click(SpinBox* box, bool upper) {
    Press(box, upper);
    Release(box);
  }
  void Key(QLineEdit* edit, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key(key), mods);
  }
  // Reads an edit or a label as Latin-1 bytes, so a degree sign compares equal to the one-byte
  // \xB0 in the expected strings. Another kind of widget, or null, gives an empty string.
  std::string Text(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toLatin1().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toLatin1().toStdString();
    return {};
  }
  static std::string Trimmed(const QString& s) { return s.trimmed().toLatin1().toStdString(); }
  // Sets the program's units and returns a converter in the same mode, so a test reads lengths the
  // way the boxes write them. Tests that need just the setting ignore the result.
  LengthUnits Units(int mode) {
    program.Settings().units = mode;
    LengthUnits u;
    u.SetUnitMode(mode);
    return u;
  }
};

TEST_F(DateTimeWindowTest, AHeldTimeBoxStepsAtOnceThenAfter500MsThenEvery100Ms) {
  SpinBox* box = Spin("SpinBoxTime");
  ASSERT_NE(box, nullptr);
  QTimer* timer = Timer();
  ASSERT_NE(timer, nullptr);
  ASSERT_EQ(handler.repeatTimer, timer) << "the window hands its timer to the spin boxes";
  Press(box, true);
  EXPECT_FLOAT_EQ(SunPosition.hour, 12.25f) << "the press steps once at once";
  EXPECT_EQ(Text(Panel()->time), "12:15");
  EXPECT_EQ(Panel()->time->selectedText(), Panel()->time->text()) << "the time box is selected after a step";
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 500);
  // The window's own timer fires the second step after 500 ms ...
  ASSERT_EVENTUALLY_EQ_WITHIN(SunPosition.hour, 12.5f, 3000);
  EXPECT_EQ(timer->interval(), 100) << "then every 100 ms";
  // Compared with at least, not equal: at 100 ms a tick, more than one step may pass before the
  // condition is looked at.
  ASSERT_EVENTUALLY_WITHIN(SunPosition.hour >= 12.75f, 3000);
  Release(box);
  EXPECT_FALSE(timer->isActive()) << "the release ends the repeat";
  const float held = SunPosition.hour;
  // The wait covers two of the 100 ms periods, so a repeat that was still running would have moved
  // the hour.
  QTest::qWait(250);
  EXPECT_EQ(SunPosition.hour, held);
  // The interval is back at the long first wait, so the next press does not start at the fast
  // rate.
  EXPECT_EQ(timer->interval(), 500);
  EXPECT_EQ(Text(Panel()->time), SunPosition.GetTimeText(held, 0));
}

TEST_F(DateTimeWindowTest, TicksOfTheRepeatTimerStepTheDateUntilTheButtonIsUp) {
  SpinBox* box = Spin("SpinBoxDate");
  ASSERT_NE(box, nullptr);
  Press(box, false);
  EXPECT_EQ(SunPosition.dayOfYear, 165) << "a plain date step is a week";
  // The tick is called directly instead of waiting for the timer. Each one takes another week off:
  // 165, 158, 151.
  handler.TimerTick(Timer());
  EXPECT_EQ(SunPosition.dayOfYear, 158);
  EXPECT_EQ(Timer()->interval(), 100);
  handler.TimerTick(Timer());
  EXPECT_EQ(SunPosition.dayOfYear, 151);
  // January to May have 31 + 28 + 31 + 30 + 31 = 151 days, so day 151 is 31 May. The month list
  // counts from 0, which makes May 4.
  EXPECT_EQ(Text(Panel()->date), "31st");
  EXPECT_EQ(Panel()->month->currentIndex(), 4) << "May";
  buttonDown = false;  // released outside the box: the next tick ends it
  handler.TimerTick(Timer());
  EXPECT_FALSE(Timer()->isActive());
  // The handler lets go of the box as well as stopping the timer.
  EXPECT_EQ(handler.pressedBox, nullptr);
}

TEST_F(DateTimeWindowTest, ADragOfMoreThanFivePixelsStepsOnceAndEndsTheRepeat) {
  SpinBox* box = Spin("SpinBoxTime");
  Press(box, false);
  EXPECT_FLOAT_EQ(SunPosition.hour, 11.75f);
  QTest::mouseMove(box, QPoint(7, box->height() - 3 - 4));
  EXPECT_FLOAT_EQ(SunPosition.hour, 11.75f) << "4 pixels are not a drag";
  // The press was on the lower button and took the hour from 12 to 11.75. Ten pixels up from there
  // steps the other way, back to 12, so a drag follows its direction and not the button that was
  // pressed.
  QTest::mouseEvent(QTest::MouseMove, box, Qt::NoButton, Qt::NoModifier, QPoint(7, box->height() - 3 - 10));
  EXPECT_FLOAT_EQ(SunPosition.hour, 12.0f) << "moved up: one step up";
  EXPECT_FALSE(Timer()->isActive());
  Release(box);
}

TEST_F(DateTimeWindowTest, ATimeStepPastSunriseOrSunsetChangesNothing) {
  SpinBox* box = Spin("SpinBoxTime");
  SunPosition.SetHour(SunPosition.sunset);
  // Read back after it was set, so the comparison uses the hour as stored.
  const float sunset = SunPosition.hour;
  Click(box, true);
  EXPECT_EQ(SunPosition.hour, sunset);
  SunPosition.SetHour(SunPosition.sunrise);
  const float sunrise = SunPosition.hour;
  Click(box, false);
  EXPECT_EQ(SunPosition.hour, sunrise);
  Click(box, true);
  EXPECT_GT(SunPosition.hour, sunrise) << "away from sunrise it steps";
  // The limit of 0.26 is the quarter of an hour plus 0.01, which is 36 seconds, to allow for
  // starting from the whole minute in the box.
  EXPECT_LT(SunPosition.hour, sunrise + 0.26f) << "by a quarter of an hour, from the time shown";
}

TEST_F(DateTimeWindowTest, TheTimeBoxKeys) {
  QLineEdit* time = Panel()->time;
  time->setFocus();
  // The typed time must replace the shown one, so the old text is selected first.
  time->selectAll();
  QTest::keyClicks(time, "9:30");
  Key(time, Qt::Key_Return);
  EXPECT_NEAR(SunPosition.hour, 9.5f, 0.01f);
  EXPECT_EQ(Text(time), "09:30");
  EXPECT_EQ(time->selectedText(), time->text());
  Key(time, Qt::Key_PageUp);
  EXPECT_EQ(Text(time), "09:45");
  // Two steps down from 09:45 pass the typed 09:30 and end at 09:15.
  Key(time, Qt::Key_PageDown);
  Key(time, Qt::Key_PageDown);
  EXPECT_EQ(Text(time), "09:15");
  Key(time, Qt::Key_End, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(SunPosition.hour, SunPosition.sunset);
  Key(time, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(SunPosition.hour, SunPosition.sunrise);
  EXPECT_EQ(Text(time), SunPosition.GetTimeText(SunPosition.sunrise, 0));
  time->setText("noon");
  Key(time, Qt::Key_Return);
  EXPECT_FLOAT_EQ(SunPosition.hour, SunPosition.sunrise) << "a text that is no time reads as 0:00, limited to sunrise";
}

TEST_F(DateTimeWindowTest, TheDateBoxKeys) {
  // Months count from 0 and days from 1. The 12th with month 2 is 12 March: 31 + 28 + 12 = 71. The
  // first with month 5 is 1 June: 151 + 1 = 152. For Page Up and Page Down, 172 + 7 = 179 and 172
  // - 7 = 165.
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    const char* typed;  // null: leave the box
    int month;          // -1: leave the list
    int day;
    const char* shown;
  } cases[] = {
      {Qt::Key_Return, {}, "12th", 2, 71, "12th"},
      {Qt::Key_Return, {}, "31", 1, 59, "28th"},   // clamped to February
      {Qt::Key_Return, {}, "soon", 5, 152, "1st"},  // no number: the first
      {Qt::Key_Enter, {}, "1e9", 11, 365, "31st"},
      {Qt::Key_Home, Qt::ControlModifier, nullptr, -1, 1, "1st"},
      {Qt::Key_End, Qt::ControlModifier, nullptr, -1, 365, "31st"},
      {Qt::Key_PageUp, {}, nullptr, -1, 179, "28th"},  // the date step: a week
      {Qt::Key_PageDown, {}, nullptr, -1, 165, "14th"},
      {Qt::Key_Home, {}, nullptr, -1, 172, "21st"},  // plain Home is the box's own
  };
  for (const auto& c : cases) {
    SunPosition.SetDay(172);
    // Brings the boxes back to 21 June, since the row before left its own text and month in them.
    program.Model().UpdateInterface(olx::app::kEvSunDragged);
    if (c.typed) Panel()->date->setText(c.typed);
    if (c.month >= 0) Panel()->month->setCurrentIndex(c.month);
    Key(Panel()->date, c.key, c.mods);
    EXPECT_EQ(SunPosition.dayOfYear, c.day) << c.key << " " << (c.typed ? c.typed : "");
    EXPECT_EQ(Text(Panel()->date), c.shown) << c.key;
    // The list must follow the resulting day, also in the rows that do not touch it.
    EXPECT_EQ(Panel()->month->currentIndex(), SunPosition.month) << c.key;
  }
}

// Page Up and Page Down in the date box step as its spin buttons do, with the
// modifiers of the key: Ctrl a day, Shift a month (a week in January), Alt the
// first or last day of the year.
TEST_F(DateTimeWindowTest, TheDateBoxKeysTakeTheirModifiers) {
  // The month step keeps the day of the month in the February and March rows. Up from 17 February
  // gives 48 + 28 = 76, and 76 - 59 = 17 March; down from 15 March gives 74 - 28 = 46, and 46 - 31
  // = 15 February. In January the step is 10 + 7 = 17.
  const struct {
    int from;
    int key;
    Qt::KeyboardModifiers mods;
    int day;
    const char* shown;
  } cases[] = {
      {48, Qt::Key_PageUp, Qt::ControlModifier, 49, "18th"},   // 17 Feb + a day
      {48, Qt::Key_PageDown, Qt::ControlModifier, 47, "16th"},
      {48, Qt::Key_PageUp, Qt::ShiftModifier, 76, "17th"},     // + 28 days of February: 17 Mar
      {74, Qt::Key_PageDown, Qt::ShiftModifier, 46, "15th"},   // 15 Mar - 28 days: 15 Feb
      {10, Qt::Key_PageUp, Qt::ShiftModifier, 17, "17th"},     // January: a week
      {48, Qt::Key_PageUp, Qt::AltModifier, 365, "31st"},
      {48, Qt::Key_PageDown, Qt::AltModifier, 1, "1st"},
      {48, Qt::Key_PageUp, Qt::NoModifier, 55, "24th"},
  };
  for (const auto& c : cases) {
    SunPosition.SetDay(c.from);
    program.Model().UpdateInterface(olx::app::kEvSunDragged);
    Key(Panel()->date, c.key, c.mods);
    EXPECT_EQ(SunPosition.dayOfYear, c.day) << c.from << " " << c.key << " " << int(c.mods);
    EXPECT_EQ(Text(Panel()->date), c.shown) << c.from << " " << int(c.mods);
    EXPECT_EQ(Panel()->month->currentIndex(), SunPosition.month);
  }
  // The sun-path window's date step (the same command, not from the box)
  // still takes no modifiers.
  SunPosition.SetDay(48);
  // With no modifier the step is a week: 48 + 7 = 55.
  program.Dispatcher().DoCommand(cmd::kDateStep, 1);
  EXPECT_EQ(SunPosition.dayOfYear, 55);
}

TEST_F(DateTimeWindowTest, ChoosingAnotherMonthActsAsEnterTheSameMonthChangesNothing) {
  QComboBox* month = Panel()->month;
  Panel()->date->setText("30th");
  month->setCurrentIndex(5);
  // Setting the index from code does not emit activated, which Qt sends when a user picks an
  // entry, so the test emits it. June is chosen again while the box says 30th: the day stays at
  // 172, so that text was not taken over.
  Q_EMIT month->activated(5);
  EXPECT_EQ(SunPosition.dayOfYear, 172) << "June was shown already";
  month->setCurrentIndex(1);
  Q_EMIT month->activated(1);
  // The box still holds 30th from above. February ends at 28, which gives 31 + 28 = 59.
  EXPECT_EQ(SunPosition.dayOfYear, 59) << "the 30th of February is its last day";
  EXPECT_EQ(Text(Panel()->date), "28th");
}

TEST_F(DateTimeWindowTest, TheSunDraggedToANewDateAndTimeRefreshesThePanel) {
  // Day 200 is 19 July, since the months up to June take 181 days. The panel goes on showing the
  // 21st until the event arrives.
  SunPosition.SetDayAndHour(200, 10.5f);
  EXPECT_EQ(Text(Panel()->date), "21st") << "nothing changes before the event";
  program.Model().UpdateInterface(olx::app::kEvSunDragged);
  EXPECT_EQ(Text(Panel()->date), "19th");
  EXPECT_EQ(Panel()->month->currentIndex(), 6);
  EXPECT_EQ(Text(Panel()->time), "10:30");
}

TEST_F(DateTimeWindowTest, TheSiteLabelsShowLatitudeLongitudeAndTimeZone) {
  // Longitude and zone are separate values: the site lies at 116.2 degrees, while the figure in
  // brackets comes from the 120 degree meridian.
  SunPosition.SetLocation(-32.0f * kRadiansPerDegreeF, 116.2f * kRadiansPerDegreeF, 120.0f * kRadiansPerDegreeF);
  program.Model().UpdateInterface(olx::app::kEvSunDragged);
  EXPECT_EQ(Text(Panel()->latitude), "-32.0\xB0");
  EXPECT_EQ(Text(Panel()->longitude), "116.2\xB0 (+8.0)");
  SunPosition.SetLocation(40.7f * kRadiansPerDegreeF, -74.0f * kRadiansPerDegreeF, -75.0f * kRadiansPerDegreeF);
  // A different event from the one above, so both are shown to refresh the site labels. The zone
  // is -75 / 15 = -5 hours.
  program.Model().UpdateInterface(olx::app::kEvDay);
  EXPECT_EQ(Text(Panel()->longitude), "-74.0\xB0 (-5.0)");
  EXPECT_EQ(Text(Panel()->latitude), "40.7\xB0");
}

TEST_F(DateTimeWindowTest, TheGridSnapSpinClimbsTheLadderThroughTheRealBox) {
  SpinBox* box = Spin("SpinBoxSnap");
  ASSERT_NE(box, nullptr);
  const LengthUnits mm = Units(LengthUnits::kMillimetres);
  // A value between two rungs goes to the nearest one in the direction of the step: 37 goes up to
  // 50 or down to 25. From 100.9 the step down gives 50 and not 100, so the fraction does not
  // count as being above the 100 rung. The lowest rung is 1, where 0.4 ends up in both directions.
  const struct {
    float from;
    bool up;
    float to;
  } cases[] = {{100.0f, true, 200.0f}, {100.0f, false, 50.0f}, {37.0f, true, 50.0f}, {37.0f, false, 25.0f},
               {0.4f, true, 1.0f},     {0.4f, false, 1.0f},    {100.9f, false, 50.0f}, {1.0f, false, 1.0f},
               {50.0f, true, 100.0f},  {25.0f, true, 50.0f}};
  for (const auto& c : cases) {
    // The step is written into the view and not into the box, so the click has to begin from the
    // view's value.
    window->Canvas().canvas.view.snapStep = c.from;
    Click(box, c.up);
    EXPECT_FLOAT_EQ(window->Canvas().canvas.view.snapStep, c.to) << c.from << (c.up ? " up" : " down");
    // One click must leave the view, the stored setting and the text in the box agreeing on the
    // same length.
    EXPECT_FLOAT_EQ(program.Settings().snapGrid, c.to);
    EXPECT_FLOAT_EQ(ReadControlLength(mm, Snaps()->grid), c.to);
  }
}

// Feet and inches typed into the grid-snap box as they are written by hand,
// the fraction with its inch mark: 5' 3 1/2" is (60 + 3.5) x 25.4 = 1612.9 mm
// and 1/2" is 12.7 mm, shown back in the program's own form.
TEST_F(DateTimeWindowTest, TheGridBoxReadsAFractionWithItsInchMark) {
  Units(LengthUnits::kFeetAndInches);
  const struct {
    const char* typed;
    float mm;
    const char* shown;
  } cases[] = {{"5' 3 1/2\"", 1612.9f, "5' 3\" 1/2"}, {"1/2\"", 12.7f, "0' 0\" 1/2"}, {"6' 3/4\"", 1847.85f, "6' 0\" 3/4"}};
  // In the last row 6 feet and 3/4 inch are 72 + 0.75 = 72.75 inches, and 72.75 x 25.4 = 1847.85
  // mm. With no whole inches typed, the box shows a 0 for them.
  for (const auto& c : cases) {
    QLineEdit* grid = Snaps()->grid;
    grid->setFocus();
    grid->selectAll();
    QTest::keyClicks(grid, c.typed);
    Key(grid, Qt::Key_Return);
    EXPECT_NEAR(window->Canvas().canvas.view.snapStep, c.mm, 1e-3f) << c.typed;
    EXPECT_EQ(Trimmed(grid->text()), c.shown) << c.typed;
  }
}

TEST_F(DateTimeWindowTest, TheSnapBoxesTakeTheirValueOnLeavingWithTheirFallbacks) {
  SnapBar* bar = Snaps();
  Units(LengthUnits::kMetres);
  bar->grid->setText("0");
  // The handler for leaving the box is called directly, so no focus change is needed. The box is
  // in metres and the view in millimetres, hence 0.25 becomes 250 and the fallback of 1 mm reads
  // 0.001.
  bar->GridBoxLeft();
  EXPECT_FLOAT_EQ(window->Canvas().canvas.view.snapStep, 1.0f) << "0 becomes 1 mm";
  EXPECT_EQ(Trimmed(bar->grid->text()), "0.001");
  bar->grid->setText("0.25");
  bar->GridBoxLeft();
  EXPECT_FLOAT_EQ(window->Canvas().canvas.view.snapStep, 250.0f);
  // 1e40 is larger than a float can hold, about 3.4e38, so it cannot be stored as a step.
  bar->grid->setText("1e40");
  bar->GridBoxLeft();
  EXPECT_FLOAT_EQ(window->Canvas().canvas.view.snapStep, 1.0f) << "a length past any model falls back too";
  // Zero, negative, huge and unreadable entries all give one degree, and the box is rewritten to
  // show it. A degree sign typed after the number is accepted. The cursor keeps the angle in
  // radians.
  const struct {
    const char* typed;
    float degrees;
    const char* shown;
  } angles[] = {{"0", 1.0f, "1.0\xB0"}, {"-5", 1.0f, "1.0\xB0"}, {"1e300", 1.0f, "1.0\xB0"},
                {"15", 15.0f, "15.0\xB0"}, {"7.5\xB0", 7.5f, "7.5\xB0"}, {"zz", 1.0f, "1.0\xB0"}};
  for (const auto& a : angles) {
    bar->angle->setText(QString::fromLatin1(a.typed));
    bar->AngleBoxLeft();
    EXPECT_NEAR(window->Editing().angleSnap, a.degrees * kRadiansPerDegreeF, 1e-6f) << a.typed;
    EXPECT_EQ(Text(bar->angle), a.shown) << a.typed;
  }
  // Leaving the box by Enter runs the same handler.
  bar->angle->setFocus();
  bar->angle->selectAll();
  QTest::keyClicks(bar->angle, "45");
  QTest::keyClick(bar->angle, Qt::Key_Return);
  EXPECT_NEAR(window->Editing().angleSnap, 45.0f * kRadiansPerDegreeF, 1e-6f);
  // The angle spin box steps a degree.
  Click(Spin("SpinBoxAngle"), true);
  // The step builds on the angle just entered: 45 + 1 = 46.
  EXPECT_EQ(Text(bar->angle), "46.0\xB0");
  EXPECT_NEAR(window->Editing().angleSnap, 46.0f * kRadiansPerDegreeF, 1e-6f);
}

TEST_F(DateTimeWindowTest, TheDateTimePanelShowsWithTheSelectToolTheCursorBoxesWithAnArmedTool) {
  QWidget* dateTime = window->findChild<QWidget*>("PanelDateTime");
  QWidget* cursor = window->findChild<QWidget*>("PanelCursor");
  ASSERT_NE(dateTime, nullptr);
  ASSERT_NE(cursor, nullptr);
  // Their places in the zone bar (on a narrow screen the bar may fold a
  // shown panel into its extension menu).
  auto* zone = window->findChild<QToolBar*>("PanelZone");
  ASSERT_NE(zone, nullptr);
  // Reads the visibility from the action the tool bar keeps for the panel. A panel that is not in
  // this bar also gives false, but both panels are seen to give true at some point in the test, so
  // the false results do mean hidden.
  auto shown = [zone](QWidget* panel) {
    for (QAction* a : zone->actions())
      if (zone->widgetForAction(a) == panel) return a->isVisible();
    return false;
  };
  EXPECT_TRUE(shown(dateTime));
  EXPECT_FALSE(shown(cursor));
  Model3DClass& m = program.Model();
  const int wall = m.AddObject(kWall, kObjSurface | kObjClosed);
  const Vector3D corners[] = {{0, 0, 0}, {2000, 0, 0}, {2000, 0, 2000}, {0, 0, 2000}};
  // Builds a wall and selects it, so the transform command below has something to act on.
  for (int k = 0; k < 4; ++k) m.AddObjectNode(wall, k, corners[k].x, corners[k].y, corners[k].z);
  m.UpdateObjectGeometry(wall);
  m.SelectObject(wall, 0);
  window->Editing().CommitSelection(0);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kTransformTool, 0), 1);
  EXPECT_FALSE(shown(dateTime));
  EXPECT_TRUE(shown(cursor));
  // Going back to the select tool swaps the two panels again without a command.
  window->Editing().StartTool(kToolSelect, 0, 0);
  EXPECT_TRUE(shown(dateTime));
  EXPECT_FALSE(shown(cursor));
}

TEST_F(DateTimeWindowTest, TheSnapBarSitsInThePanelSnapBarAndTheBoxesShowTheSnaps) {
  auto* bar = window->findChild<QToolBar*>("PanelSnap");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Snaps()->parentWidget(), bar);
  EXPECT_TRUE(Snaps()->grid->isVisible());
  // The user's snap angle, half a degree when none is stored.
  EXPECT_EQ(Text(Snaps()->angle), "0.5\xB0");
}

// The snap bar on its own, with the modifier keys it is given.
struct SnapBarKeys : ::testing::Test {
  // The bar reads and writes these members through the functions it is given, so a test can change
  // units, values or keys between two steps without making a new bar.
  LengthUnits units;
  float grid = 100.0f, angle = kRadiansPerDegreeF;
  SpinKeys keys;
  // Declared last because its functions refer to the members above: they are set up before the bar
  // and destroyed after it.
  SnapBar bar{SnapBarHost{[this] { return units; }, [this] { return grid; }, [this](float g) { grid = g; },
                          [this] { return angle; }, [this](float a) { angle = a; }, [this] { return keys; },
                          nullptr}};
};

TEST_F(SnapBarKeys, ModifiersOrOtherUnitsTakeTheStandardLengthStepNotTheLadder) {
  const struct {
    int mode;
    bool ctrl, shift, alt;
    float from;
    int direction;
  } cases[] = {{LengthUnits::kMillimetres, true, false, false, 23.0f, 1},
               {LengthUnits::kMillimetres, false, true, false, 23.0f, -1},
               {LengthUnits::kMillimetres, false, false, true, 23.0f, 1},
               {LengthUnits::kMetres, false, false, false, 23.0f, 1},
               {LengthUnits::kMetres, false, false, false, 23.0f, -1}};
  for (const auto& c : cases) {
    units.SetUnitMode(c.mode);
    keys = SpinKeys{c.ctrl, c.shift, c.alt};
    grid = c.from;
    // Puts the row's units and length into the box before the step is taken.
    bar.ShowSnaps();
    bar.StepGrid(c.direction);
    // The expected length comes from the same helpers the widgets have, so this checks which kind
    // of step is taken, not its size. From 23 the ladder would give 25 going up or 20 going down,
    // and the last check rules those out.
    const float expected = SnapGridFromBox(units, SpinLengthValue(units, c.from, float(c.direction), -FLT_MAX, keys));
    EXPECT_FLOAT_EQ(grid, expected) << c.mode << c.ctrl << c.shift << c.alt;
    EXPECT_NE(grid, c.direction > 0 ? 25.0f : 20.0f) << "not the ladder";
  }
}

TEST_F(SnapBarKeys, TheAngleSpinStepsADegreeATenthWithCtrlTensWithShift) {
  // Each row starts at 2 degrees. Plain steps give 3 or 1, and Ctrl gives 2.1. With Shift the step
  // up lands on 10, not on 2 + 10 = 12. Shift downwards would leave no positive angle, so it ends
  // at one degree.
  const struct {
    bool ctrl, shift;
    int direction;
    const char* shown;
  } cases[] = {{false, false, 1, "3.0\xB0"}, {true, false, 1, "2.1\xB0"}, {false, true, 1, "10.0\xB0"},
               {false, false, -1, "1.0\xB0"}, {false, true, -1, "1.0\xB0"}};  // below 0: one degree
  for (const auto& c : cases) {
    angle = 2.0f * kRadiansPerDegreeF;
    bar.ShowSnaps();
    keys = SpinKeys{c.ctrl, c.shift, false};
    bar.StepAngle(c.direction);
    EXPECT_EQ(bar.angle->text().toLatin1().toStdString(), c.shown) << c.ctrl << c.shift << c.direction;
  }
}

}  // namespace

namespace {

// Each of the five spin boxes is a button a user can hit: shown at the size
// of the others (15 x 20), the grid page's plane box beside its edit too.
TEST_F(DateTimeWindowTest, EverySpinBoxIsShownWholeWhereItStands) {
  QTabWidget* pages = window->SidePanel().Pages();
  for (const char* name : {"SpinBoxTime", "SpinBoxDate", "SpinBoxAngle", "SpinBoxSnap", "PaintBoxGridBase"}) {
    SpinBox* box = Spin(name);
    ASSERT_NE(box, nullptr) << name;
    // A box on a tab that is not current is hidden, so the page holding it is brought to the
    // front. A box outside the side panel matches no page and leaves the tabs alone.
    for (int i = 0; i < pages->count(); ++i)
      if (pages->widget(i)->isAncestorOf(box)) pages->setCurrentIndex(i);
    window->SidePanel().Dock()->show();
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); })) << name;
    // Lets pending layout work finish before the sizes are read.
    QCoreApplication::processEvents();
    // These are lower limits, so a layout may make the box larger but not squeeze it.
    EXPECT_GE(box->width(), 15) << name;
    EXPECT_GE(box->height(), 16) << name;
  }
}

// The grid panel's plane spin box repeats through the window's timer too.
TEST_F(DateTimeWindowTest, TheGridBaseSpinBoxHeldStepsAgainOnTheWindowsTimer) {
  SpinBox* box = Spin("PaintBoxGridBase");
  ASSERT_NE(box, nullptr);
  // Takes the first line edit under the box's own parent. If there is none, value(0) gives null
  // and the assertion below stops the test.
  auto* edit = qobject_cast<QLineEdit*>(box->parentWidget()->findChildren<QLineEdit*>().value(0));
  ASSERT_NE(edit, nullptr);
  edit->setText("600.0");
  Press(box, true);
  // The size of the step is left open: the test asks just that the value grows on the press and
  // grows again on the tick.
  const float once = edit->text().toFloat();
  EXPECT_GT(once, 600.0f) << "a step at once";
  EXPECT_TRUE(Timer()->isActive());
  handler.TimerTick(Timer());
  EXPECT_GT(edit->text().toFloat(), once) << "and again on the tick";
  Release(box);
  EXPECT_FALSE(Timer()->isActive());
}

}  // namespace

namespace {

TEST_F(DateTimeWindowTest, AnOpenedModelsDateTimeAndSiteAreShown) {
  OpenSample("small_house");
  // The expected texts come from the sun position as it stands after loading, so the test holds
  // whatever date and site the sample contains.
  EXPECT_EQ(Text(Panel()->date), SunPosition.GetDateText(SunPosition.dayOfYear, -1, 0, 0));
  EXPECT_EQ(Panel()->month->currentIndex(), SunPosition.month);
  EXPECT_EQ(Text(Panel()->time), SunPosition.GetTimeText(SunPosition.hour, 0));
  EXPECT_EQ(Text(Panel()->latitude), LatitudeLabel(SunPosition.latitude));
  EXPECT_EQ(Text(Panel()->longitude), LongitudeLabel(SunPosition.longitude, SunPosition.meridian));
  // Shows that the label changed: -32.0 is the site from SetUp, which a panel that was not
  // refreshed would still show.
  EXPECT_NE(Text(Panel()->latitude), "-32.0\xB0") << "the sample house is not at the start-up site";
}


// The day or the hour set by another program or a script ("set.day",
// "set.tim") redraws an open sun-path window before and after the change,
// as the date and time boxes do: the diagram went on showing the old sun.
TEST_F(DateTimeWindowTest, TheDayAndHourSetByACommandRedrawTheSunPathWindow) {
  struct SunPathRedraws : InterfaceListener {
    int redraws = 0;
    void RedrawSunPathWindow() override { ++redraws; }
  } count;
  // The listener is a local variable, so it must be removed before the test returns. The checks in
  // between are EXPECT and not ASSERT, because an early return would leave the program with a
  // pointer to a dead object.
  program.Interface().AddListener(&count);
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("set.tim 15"), 1);
  EXPECT_EQ(count.redraws, 2) << "before and after the hour changed";
  EXPECT_EQ(Text(Panel()->time), "15:00");
  // Day 100 is 10 April: 90 days to the end of March and 10 more. The second number adds no
  // redraws of its own, so the count rises by two as before.
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("set.day 100 9"), 1);
  EXPECT_EQ(count.redraws, 4) << "before and after the day changed";
  EXPECT_EQ(Text(Panel()->date), "10th");
  // Without a day the command returns 0, and the count stays at 4, so a refused command does not
  // cause even the first redraw.
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("set.day"), 0) << "no day: nothing changes";
  EXPECT_EQ(count.redraws, 4);
  program.Interface().RemoveListener(&count);
}

}  // namespace
