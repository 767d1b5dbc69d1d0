// Sun paths over the model view: drawn twice in XOR they leave the picture
// as it was, the annual loop's segments, dragging the sun to the nearest
// quarter hour or week, and the 3-D figure keeping the sun's date and time.
#include "analysis/solar/sun_path_view.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "analysis/solar/shadow_display.h"
#include "common/draw3d.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {

constexpr int kViewSize = 400;

struct ViewScene {
  explicit ViewScene(int kind = kAxonometric) : canvas(kViewSize, kViewSize) {
    canvas.Image()->fill(QColor(30, 60, 90));
    d.AttachImage(&canvas, nullptr);
    d.width = kViewSize;
    d.height = kViewSize;
    d.SetMinExtents(0, 0, 0);
    d.SetMaxExtents(10000, 8000, 4000);
    d.SetGridSpacing(1000);
    d.ViewKey(kind, 0, KeyModifiers{});
    sun.SetLocation(51.5f * 0.017453292f, 0.0f, 0.0f);
    sun.SetDayAndHour(172, 10.0f);
  }
  QImage Picture() {
    canvas.Flush();
    return canvas.Image()->convertToFormat(QImage::Format_RGB32);
  }
  QPoint SunPixel() {
    Vector3D p;
    const Vector3D o = view.Centre();
    sun.PointTowardsSun(&p, o.x, o.y, o.z, view.Radius());
    float s[2];
    d.ModelToScreen(s, p.x, p.y, p.z);
    return QPoint(int(s[0]), int(s[1]));
  }
  DrawCanvas canvas;
  Draw3DClass d;
  SunPositionClass sun;
  ShadowSettings settings;
  SunPathView view{d, sun, settings};
};

TEST(SunPathView, DrawnTwiceInXorThePictureIsUnchanged) {
  for (int kind : {int(kPlan), int(kAxonometric), int(kPerspective)})
    for (int quick : {0, 1})
      for (bool loop : {false, true}) {
        ViewScene s(kind);
        if (loop) s.settings.displayFlags |= kShadeAnnualLoopShown;
        const QImage before = s.Picture();
        s.view.DrawSunPathLines(quick);
        const QImage drawn = s.Picture();
        EXPECT_NE(drawn, before) << kind << quick << loop;
        s.view.DrawSunPathLines(quick);
        EXPECT_EQ(s.Picture(), before) << kind << quick << loop;
      }
}

TEST(SunPathView, TheAnnualLoopHasFiftyThreeSegmentsAndTogglesItsFlag) {
  ViewScene s;
  const QImage before = s.Picture();
  s.view.DrawAnnualSunPath(1);
  EXPECT_EQ(s.view.segments, 53);
  EXPECT_TRUE(s.settings.displayFlags & kShadeAnnualLoopShown);
  s.view.segments = 0;
  s.view.DrawAnnualSunPath(0);
  EXPECT_FALSE(s.settings.displayFlags & kShadeAnnualLoopShown);
  EXPECT_EQ(s.Picture(), before);
}

TEST(SunPathView, DraggingMovesTheSunToTheNearestQuarterHourOrWeek) {
  ViewScene s;
  const QPoint at = s.SunPixel();
  EXPECT_EQ(s.view.DragSunToPoint(at.x(), at.y(), -2), 1);
  EXPECT_EQ(s.view.DragSunToPoint(at.x() + 200, at.y() + 200, -2), 0);
  // The pixel of 14:10 takes the sun to 14:15 (the nearest quarter hour).
  SunPositionClass target = s.sun;
  target.SetHour(14.25f);
  Vector3D p;
  const Vector3D o = s.view.Centre();
  target.PointTowardsSun(&p, o.x, o.y, o.z, s.view.Radius());
  float px[2];
  s.d.ModelToScreen(px, p.x, p.y, p.z);
  const QImage before = s.Picture();
  s.view.DrawSunPathLines(1);
  ASSERT_EQ(s.view.DragSunToPoint(int(px[0]), int(px[1]), 0), 1);
  EXPECT_FLOAT_EQ(s.sun.hour, 14.25f);
  // Erased at the old time, drawn at the new: once more removes it.
  s.view.DrawSunPathLines(1);
  EXPECT_EQ(s.Picture(), before);
  // The same place again finds the current time: nothing happens.
  EXPECT_EQ(s.view.DragSunToPoint(int(px[0]), int(px[1]), 0), 0);

  // With the loop shown the drag picks a week (day 1, 8, ...).
  s.settings.displayFlags |= kShadeAnnualLoopShown;
  SunPositionClass winter = s.sun;
  winter.SetDayAndHour(351, s.sun.hour);
  winter.PointTowardsSun(&p, o.x, o.y, o.z, s.view.Radius());
  s.d.ModelToScreen(px, p.x, p.y, p.z);
  ASSERT_EQ(s.view.DragSunToPoint(int(px[0]), int(px[1]), 0), 1);
  EXPECT_EQ((s.sun.dayOfYear - 1) % 7, 0);
  EXPECT_NEAR(s.sun.dayOfYear, 351, 7);
}

TEST(SunPathView, ThePolarNightHasNoPathAndNoDrag) {
  ViewScene s;
  s.sun.SetLocation(80.0f * 0.017453292f, 0.0f, 0.0f);
  s.sun.SetDayAndHour(355, 12.0f);
  const QImage before = s.Picture();
  s.view.DrawSunPathLines(1);
  s.view.DrawSunPathLines(1);
  EXPECT_EQ(s.Picture(), before);
  EXPECT_EQ(s.view.DragSunToPoint(10, 10, 0), 0);
}

TEST(SunPathView, TheThreeDimensionalFigureKeepsTheDateAndTime) {
  ViewScene s;
  s.sun.SetDayAndHour(100, 11.5f);
  const QImage before = s.Picture();
  s.view.DrawInModelView(false, 0x808080, 0xFF0000);
  const int ground = s.view.segments;
  EXPECT_EQ(ground, 72 + 2);  // the scale's ticks and the cross
  s.view.DrawInModelView(true, 0x808080, 0xFF0000);
  EXPECT_GT(s.view.segments, ground + 12 * 8);
  EXPECT_EQ(s.sun.dayOfYear, 100);
  EXPECT_FLOAT_EQ(s.sun.hour, 11.5f);
  EXPECT_NE(s.Picture(), before);
}

// On the equator 7.5 degrees from the time meridian, noon by the clock
// falls between a quarter past and a quarter to the half hour all year (the
// equation of time moves it by at most 16 minutes) and the day lasts about
// 12 h 6 min, so sunrise and sunset stay clear of the whole and half hours
// that decide the first and last hour: every date has the same twelve whole
// hours between sunrise and sunset. Counted by hand: the
// ground figure's 72 ticks and 2 cross lines; each of the 12 first days' path
// joins sunrise, the 12 hours and sunset (13 lines); each hour's line runs
// through 36 points, 1st, 11th and 21st of every month, so 35 lines a hour.
TEST(SunPathView, EveryHourLineJoinsThirtySixPointsOfTheYear) {
  for (const float longitude : {-7.5f, 7.5f}) {
    SCOPED_TRACE(longitude);
    ViewScene s;
    s.sun.SetLocation(0.0f, longitude * 0.017453292f, 0.0f);
    s.view.DrawInModelView(true, 0x808080, 0xFF0000);
    EXPECT_EQ(s.view.segments, 72 + 2 + 12 * 13 + 12 * 35);
  }
}

}  // namespace
