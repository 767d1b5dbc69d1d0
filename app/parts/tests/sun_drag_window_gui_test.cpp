// The sun dragged along its day path in the model view of the real main
// window: when the button is let go the shadows are those of the new time,
// drawn as a fresh drawing of the view would draw them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "analysis/solar/shadow_display.h"
#include "app/window/command_entry_box.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/geometry.h"
#include "common/sun_position.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SunDragTest : MainWindowTest {
  ShadowSettings keptShadows = TheShadowSettings();
  SunPositionClass keptSun = SunPosition;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheShadowSettings() = keptShadows;
    SunPosition = keptSun;
  }
  QImage Canvas() {
    QApplication::processEvents();
    return window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Where the view draws the sun at `hour` of the current day: on the day
  // path's circle round the view's target.
  QPoint SunOnCanvas(float hour) {
    Canvas3DClass& c = window->Canvas().canvas;
    SunPositionClass at = SunPosition;
    at.SetHour(hour);
    const float r = 0.75f * Distance3D(c.view.modelMin, c.view.modelMax);
    Vector3D p;
    at.PointTowardsSun(&p, c.view.target.x, c.view.target.y, 0.0f, r);
    float s[2];
    c.ModelToScreen(s, p.x, p.y, p.z);
    return QPoint(int(s[0] + 0.5f), int(s[1] + 0.5f));
  }
};

}  // namespace

TEST_F(SunDragTest, AfterTheDragTheShadowsAreThoseOfTheNewTime) {
  SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
  SunPosition.SetDayAndHour(172, 10.5f);
  TheShadowSettings().displayFlags = kShadeDaySunPath;
  TheShadowSettings().displayFlags2 = 0;
  ASSERT_EQ(Do(cmd::kDisplayMode, 1), 1);
  QWidget* view = window->View();
  const QPoint from = SunOnCanvas(10.5f), to = SunOnCanvas(13.0f);
  ASSERT_TRUE(view->rect().contains(from)) << from.x() << "," << from.y();
  ASSERT_TRUE(view->rect().contains(to)) << to.x() << "," << to.y();
  const QImage before = Canvas();

  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  // The press on the shown sun starts the sun tool, which names itself.
  EXPECT_EQ(window->Editing().GetToolMode(), kToolSun);
  EXPECT_EQ(window->PanelText(2), "Dragging Sun");
  QTest::mouseMove(view, (from + to) / 2);
  QTest::mouseMove(view, to);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(window->Editing().GetToolMode(), kToolSelect);
  EXPECT_FLOAT_EQ(SunPosition.hour, 13.0f);
  const QImage dragged = Canvas();
  EXPECT_NE(dragged, before);

  // A fresh drawing at the new time looks the same: no shadow of 10:30 and
  // no sun left behind.
  window->RedrawCanvas();
  const QImage fresh = Canvas();
  int differing = 0;
  for (int y = 0; y < fresh.height(); ++y)
    for (int x = 0; x < fresh.width(); ++x) differing += dragged.pixel(x, y) != fresh.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

// Over the shown sun the mouse cursor says it can be dragged.
TEST_F(SunDragTest, OverTheShownSunTheCursorIsTheMoveCursor) {
  SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
  SunPosition.SetDayAndHour(172, 10.5f);
  TheShadowSettings().displayFlags = kShadeDaySunPath;
  TheShadowSettings().displayFlags2 = 0;
  ASSERT_EQ(Do(cmd::kDisplayMode, 1), 1);
  QWidget* view = window->View();
  Canvas();
  const QPoint sun = SunOnCanvas(10.5f);
  ASSERT_TRUE(view->rect().contains(sun)) << sun.x() << "," << sun.y();
  QTest::mouseMove(view, sun + QPoint(1, 0));
  QTest::mouseMove(view, sun);
  QApplication::processEvents();
  EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor);
}

// With Shift held the year's loop of sun positions at the current hour shows
// in the view; dragging the sun along it changes the date by whole weeks
// (days 1, 8, 15, ...) and keeps the time. Let go of Shift, the loop goes.
TEST_F(SunDragTest, AlongTheAnnualLoopShownWithShiftTheDragChangesTheDateOnly) {
  SunPosition.SetLocation(51.5f * 0.017453292f, -0.1f * 0.017453292f, 0.0f);
  SunPosition.SetDayAndHour(172, 10.5f);
  TheShadowSettings().displayFlags = kShadeDaySunPath;
  TheShadowSettings().displayFlags2 = 0;
  ASSERT_EQ(Do(cmd::kDisplayMode, 1), 1);
  QWidget* view = window->View();
  Canvas();
  window->FocusCommandEntry();
  QTest::keyPress(window->Entry(), Qt::Key_Shift);
  ASSERT_TRUE(TheShadowSettings().displayFlags & kShadeAnnualLoopShown);
  // Day 85 (1 + 7 x 12) at 10:30, a point of the loop.
  SunPositionClass target = SunPosition;
  target.SetDayAndHour(85, 10.5f);
  Canvas3DClass& c = window->Canvas().canvas;
  const float r = 0.75f * Distance3D(c.view.modelMin, c.view.modelMax);
  Vector3D p;
  target.PointTowardsSun(&p, c.view.target.x, c.view.target.y, 0.0f, r);
  float s[2];
  c.ModelToScreen(s, p.x, p.y, p.z);
  const QPoint from = SunOnCanvas(10.5f), to(int(s[0] + 0.5f), int(s[1] + 0.5f));
  ASSERT_TRUE(view->rect().contains(from));
  ASSERT_TRUE(view->rect().contains(to));
  QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, from);
  QTest::mouseMove(view, (from + to) / 2);
  QTest::mouseMove(view, to);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, to);
  EXPECT_EQ(SunPosition.dayOfYear, 85);
  EXPECT_FLOAT_EQ(SunPosition.hour, 10.5f);
  QTest::keyRelease(window->Entry(), Qt::Key_Shift);
  EXPECT_FALSE(TheShadowSettings().displayFlags & kShadeAnnualLoopShown);
}
