// The sun animations keep their pass length whatever the frame time: a
// pass through the hours lasts the speed x 2.5 seconds and one through the
// days the speed x 1 second, with quick frames and with slow ones; a stop
// ends the pass; the time or date is put back; speeds out of range are held.
#include <gtest/gtest.h>

#include "common/sun_position.h"
#include "opengl/gl_sun_animation.h"

namespace {

struct Pass {
  double clock = 0.0;
  double frameTime = 0.05;
  double showTime = 0.0;  // the events between frames (the frame put on the screen)
  int stopAfter = -1;
  GLSunAnimation a;
  Pass() {
    a.clock = [this] { return clock; };
    a.redraw = [this] { clock += frameTime; };
    a.stop = [this] {
      clock += showTime;
      return stopAfter >= 0 && a.frames >= stopAfter;
    };
  }
};

TEST(GLAnimationSun, AnHourlyPassLastsTheSpeedTimesTwoAndAHalfSeconds) {
  for (double frame : {0.01, 0.05, 0.4}) {
    for (int speed : {1, 4}) {
      SunPositionClass site;
      site.SetLocation(0.9f, 0.0f, 0.0f);
      site.SetDayAndHour(172, 9.5f);
      Pass r;
      r.frameTime = frame;
      EXPECT_EQ(r.a.Hourly(site, speed), 1);
      const double expected = speed * 2.5;
      EXPECT_NEAR(r.clock, expected, frame + 0.03 * expected) << "frame " << frame << " speed " << speed;
      EXPECT_FLOAT_EQ(site.hour, 9.5f);  // put back
    }
  }
}

TEST(GLAnimationSun, AnAnnualPassLastsTheSpeedInSeconds) {
  for (double frame : {0.005, 0.02, 0.3}) {
    SunPositionClass site;
    site.SetDayAndHour(200, 12.0f);
    Pass r;
    r.frameTime = frame;
    EXPECT_EQ(r.a.Annual(site, 3), 1);
    // Within a frame of 3 s.
    EXPECT_NEAR(r.clock, 3.0, frame + 0.1) << frame;
    EXPECT_EQ(site.dayOfYear, 200);
  }
}

// Showing a frame (the window's events between frames) can cost more than
// drawing it, as under a software renderer: the passes keep their length.
TEST(GLAnimationSun, ThePassesKeepTheirLengthWhenShowingAFrameCostsMoreThanDrawingIt) {
  for (int speed : {1, 12}) {
    SunPositionClass site;
    site.SetLocation(0.9f, 0.0f, 0.0f);
    site.SetDayAndHour(172, 9.5f);
    Pass r;
    r.frameTime = 0.01;
    r.showTime = 0.03;
    EXPECT_EQ(r.a.Hourly(site, speed), 1);
    EXPECT_NEAR(r.clock, speed * 2.5, 0.04 + 0.03 * speed * 2.5) << speed;
    Pass d;
    d.frameTime = 0.01;
    d.showTime = 0.03;
    EXPECT_EQ(d.a.Annual(site, speed), 1);
    EXPECT_NEAR(d.clock, speed * 1.0, 0.04 + 0.1) << speed;
  }
}

TEST(GLAnimationSun, AStopEndsThePassAndPutsTheTimeBack) {
  SunPositionClass site;
  site.SetDayAndHour(100, 14.0f);
  Pass r;
  r.stopAfter = 3;
  EXPECT_EQ(r.a.Hourly(site, 4), 0);
  EXPECT_EQ(r.a.frames, 3);
  EXPECT_FLOAT_EQ(site.hour, 14.0f);
  Pass d;
  d.stopAfter = 2;
  EXPECT_EQ(d.a.Annual(site, 40), 0);  // a speed out of range is held to 12
  EXPECT_EQ(site.dayOfYear, 100);
}

TEST(GLAnimationSun, PolarNightStillEnds) {
  SunPositionClass site;
  site.SetLocation(1.5f, 0.0f, 0.0f);
  site.SetDayAndHour(355, 12.0f);
  Pass r;
  EXPECT_EQ(r.a.Hourly(site, 1), 1);
  EXPECT_LT(r.a.frames, 100000);
}

}  // namespace
