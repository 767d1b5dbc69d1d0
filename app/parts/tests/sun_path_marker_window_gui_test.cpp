// The sun dragged in the sun-path diagram of the real main window: Shift
// moves the date only, Alt the time only, neither both; the main window's
// date and time follow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/solar/shading_settings.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include <QMenu>
#include "common/angles.h"
#include "common/sun_position.h"
#include "common/widgets/drawing_panel.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SunPathMarkerTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  OvershadowingWindow* diagram = nullptr;
  int southWindow = -1;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    southWindow = SelectSouthWindow();
    ASSERT_GE(southWindow, 0);
    ASSERT_EQ(Do(cmd::kSunPathDiagram), 1);
    diagram = window->findChild<OvershadowingWindow*>("StereoForm");
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(diagram->isVisible());
  }
  void TearDown() override {
    TheSunPathDiagram().highlight = 1;
    TheSunPathDiagram().kind = 0;
    if (diagram) diagram->close();
    MainWindowTest::TearDown();
    SunPosition = keptSun;
  }
  // The pixel of the sun on `day` at `hour` in the circular diagram.
  QPoint SunPixel(int day, float hour) {
    SunPositionClass s = SunPosition;
    s.SetDayAndHour(day, hour);
    SunPathDiagram& d = TheSunPathDiagram();
    d.PlaceCircle(diagram->Drawing());
    float p[2], q[2];
    d.PlotDirection(p, -s.azimuth, s.altitude, s.latitude);
    diagram->Drawing().ToScreen(q, p[0], p[1]);
    return QPoint(int(std::lround(q[0])), int(std::lround(q[1])));
  }
  void Drag(QPoint to, Qt::KeyboardModifiers mods) {
    QWidget* image = diagram->Image();
    const QPoint from = SunPixel(SunPosition.dayOfYear, SunPosition.hour);
    QTest::mousePress(image, Qt::LeftButton, mods, from);
    QMouseEvent move(QEvent::MouseMove, to, image->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, mods);
    QApplication::sendEvent(image, &move);
    QTest::mouseRelease(image, Qt::LeftButton, mods, to);
    QApplication::processEvents();
  }
  std::string Shown(const char* name) {
    auto* e = window->findChild<QLineEdit*>(name);
    return e ? e->text().toStdString() : std::string("(none)");
  }
};

}  // namespace

// Sydney, 21 December 10:30. Alt: the day stays and the time goes to the
// quarter hour nearest the mouse; Shift: the time stays and the day goes;
// neither: both, on a seventh day (1, 8, ... 99) and a half hour. The main
// window's date and time follow when the button is let go.
TEST_F(SunPathMarkerTest, TheSunDraggedWithAltShiftOrNeitherMovesTimeDateOrBoth) {
  SunPosition.SetDayAndHour(355, 10.5f);
  diagram->RedrawDiagram();
  Drag(SunPixel(355, 14.0f), Qt::AltModifier);
  EXPECT_EQ(SunPosition.dayOfYear, 355);
  EXPECT_NEAR(SunPosition.hour, 14.0f, 1e-3);
  EXPECT_EQ(Shown("EditTime"), "14:00");
  Drag(SunPixel(80, 14.0f), Qt::ShiftModifier);
  EXPECT_EQ(SunPosition.dayOfYear, 80);
  EXPECT_NEAR(SunPosition.hour, 14.0f, 1e-3);
  EXPECT_EQ(Shown("EditDate"), "21st");
  Drag(SunPixel(99, 9.0f), Qt::NoModifier);
  EXPECT_EQ(SunPosition.dayOfYear, 99);
  EXPECT_NEAR(SunPosition.hour, 9.0f, 1e-3);
  EXPECT_EQ(Shown("EditTime"), "09:00");
  EXPECT_EQ(Shown("EditDate"), "9th");
}

// With another highlight the left button does not move the sun, but letting
// it go still hands the diagram's date and time to the main window.
TEST_F(SunPathMarkerTest, WithAnotherHighlightTheDragLeavesTheSun) {
  ASSERT_EQ(Shown("EditTime"), "10:30");
  SunPosition.SetDayAndHour(355, 11.0f);  // the main window not told
  diagram->SetHighlight(2);
  ASSERT_EQ(TheSunPathDiagram().highlight, 2);
  Drag(SunPixel(355, 14.0f), Qt::AltModifier);
  EXPECT_EQ(SunPosition.dayOfYear, 355);
  EXPECT_NEAR(SunPosition.hour, 11.0f, 1e-3);
  EXPECT_EQ(Shown("EditTime"), "11:00");
}

// The date box's and the time box's steps (the commands behind their
// arrows) move the sun; the diagram, open beside the window, is drawn again
// for the new date and time at once: what it shows after the step is what a
// full redraw of the new date and time gives, not the picture before.
TEST_F(SunPathMarkerTest, TheDateAndTimeStepsRedrawTheOpenDiagram) {
  for (int command : {cmd::kDateStep, cmd::kTimeStep}) {
    SCOPED_TRACE(command);
    QApplication::processEvents();
    const QImage before = diagram->Image()->grab().toImage();
    const int day = SunPosition.dayOfYear;
    const float hour = SunPosition.hour;
    ASSERT_EQ(Do(command, 1), 1);
    ASSERT_TRUE(SunPosition.dayOfYear != day || SunPosition.hour != hour) << "the step moved the sun";
    QApplication::processEvents();
    const QImage stepped = diagram->Image()->grab().toImage();
    diagram->RedrawDiagram();
    QApplication::processEvents();
    const QImage redrawn = diagram->Image()->grab().toImage();
    ASSERT_NE(before, redrawn) << "the new date or time draws another diagram";
    EXPECT_EQ(stepped, redrawn);
  }
}

// On a chart the information block stands at the top right and is drawn
// over itself while the sun is dragged: dragged from a long date (25th
// September) to a short one (10th May), the band above the chart reads as
// a full redraw of the new date draws it, with nothing of the longer lines
// left beside the new ones.
TEST_F(SunPathMarkerTest, TheChartsInformationBlockKeepsItsPlaceWhileTheSunIsDragged) {
  diagram->SetKind(4);
  ASSERT_EQ(TheSunPathDiagram().kind, 4);
  SunPosition.SetDayAndHour(268, 10.0f);
  diagram->RedrawDiagram();
  SunPathDiagram& d = TheSunPathDiagram();
  Draw2DClass& g = diagram->Drawing();
  auto chartPixel = [&](int day, float hour) {
    SunPositionClass s = SunPosition;
    s.SetDayAndHour(day, hour);
    float p[2], q[2];
    d.MapToChart(p, s.azimuth, std::max(s.altitude, 0.0f), s.latitude);
    g.ToScreen(q, p[0], p[1]);
    return QPoint(int(std::lround(q[0])), int(std::lround(q[1])));
  };
  QWidget* image = diagram->Image();
  QTest::mousePress(image, Qt::LeftButton, Qt::ShiftModifier, chartPixel(268, 10.0f));
  const QPoint to = chartPixel(130, 10.0f);
  QMouseEvent move(QEvent::MouseMove, to, image->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(image, &move);
  QTest::mouseRelease(image, Qt::LeftButton, Qt::ShiftModifier, to);
  QApplication::processEvents();
  ASSERT_EQ(SunPosition.dayOfYear, 130);
  // The band from the top down to just above the chart's 90 degree line.
  float top[2];
  g.ToScreen(top, 0.0f, 90.0f);
  const int band = int(top[1]) - 3;
  ASSERT_GT(band, 20);
  const QImage dragged = image->grab().toImage().copy(0, 0, image->width(), band);
  diagram->RedrawDiagram();
  QApplication::processEvents();
  const QImage redrawn = image->grab().toImage().copy(0, 0, image->width(), band);
  EXPECT_EQ(dragged, redrawn);
}

// Under the midnight sun (80 N, 21st June) the day on a chart runs from
// just east of north round to just west of it. The marker's day path ends
// at the chart's edge like the year's paths: no line crosses the chart
// from the last half hour back to the sunset point. Seen as the pixels
// the marker adds: in the column of due south only those of the marker at
// the noon sun (33.4 degrees high), none down at the midnight sun's 13.4.
TEST_F(SunPathMarkerTest, TheMidnightSunsDayPathOnAChartDoesNotCrossIt) {
  SunPosition.SetLocation(80.0f * kRadiansPerDegreeF, 15.0f * kRadiansPerDegreeF, 15.0f * kRadiansPerDegreeF);
  SunPosition.SetDayAndHour(172, 12.0f);
  ASSERT_GT(SunPosition.sunset - SunPosition.sunrise, 23.5f) << "a day without night";
  diagram->SetKind(4);
  QWidget* image = diagram->Image();
  diagram->RedrawDiagram();
  QApplication::processEvents();
  ASSERT_EQ(TheSunPathDiagram().highlight, 1);
  const QImage marked = image->grab().toImage();
  diagram->SetHighlight(1);  // off: no marker
  ASSERT_EQ(TheSunPathDiagram().highlight, 0);
  QApplication::processEvents();
  const QImage plain = image->grab().toImage();
  Draw2DClass& g = diagram->Drawing();
  auto pixel = [&](float azimuthDegrees, float altitudeDegrees) {
    float q[2];
    g.ToScreen(q, azimuthDegrees, altitudeDegrees);
    return QPoint(int(std::lround(q[0])), int(std::lround(q[1])));
  };
  const int x = pixel(180.0f, 0.0f).x();
  int nearNoon = 0, low = 0;
  for (int y = pixel(180.0f, 45.0f).y(); y <= pixel(180.0f, 5.0f).y(); ++y) {
    bool changed = false;
    for (int dx = -2; dx <= 2; ++dx) changed = changed || marked.pixel(x + dx, y) != plain.pixel(x + dx, y);
    if (!changed) continue;
    if (y <= pixel(180.0f, 27.0f).y()) ++nearNoon;
    else ++low;
  }
  EXPECT_GT(nearNoon, 0) << "the marker is drawn at the noon sun";
  EXPECT_EQ(low, 0) << "nothing of the marker below 27 degrees due south";
}
