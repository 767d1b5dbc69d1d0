// The sun paths' hours and the pick of a date or time on a path, without a
// context: the quarter hours of the daily path, a press on the path setting
// the hour under the mouse, a drag changing only to a new hour, and with
// Shift the day of the year at the current hour.
#include <gtest/gtest.h>

#include "common/sun_position.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_sun_paths.h"

namespace {

TEST(GLSunPathsHours, QuarterHoursFromJustAfterSunriseToSunset) {
  const std::vector<float> hours = GLSunPaths::PathHours(5.9f, 18.1f);
  ASSERT_FALSE(hours.empty());
  EXPECT_FLOAT_EQ(hours.front(), 6.25f);  // 5.9 + 0.25 = 6.15, to the quarter: 6.25
  EXPECT_FLOAT_EQ(hours.back(), 18.0f);
  EXPECT_TRUE(GLSunPaths::PathHours(12.0f, 12.0f).empty());  // polar night
  EXPECT_EQ(GLSunPaths::PathHours(0.0f, 24.0f).size(), 95u);  // polar day: 0.25 to 23.75
  EXPECT_TRUE(GLSunPaths::PathHours(std::nanf(""), 18.0f).empty());
}

class GLSunPathsPick : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.view.extentsMin = {0.0f, 0.0f, 0.0f};
    gl.view.extentsMax = {10000.0f, 8000.0f, 3000.0f};
    gl.view.textSize = 100.0f;
    site.SetLocation(0.9f, 0.0f, 0.0f);
    site.SetDayAndHour(172, 10.0f);
    paths.shiftHeld = [this] { return shift; };
  }
  // A vertical ray through the path's point at that day and hour.
  void RayThrough(int day, float hour, Vector3D& a, Vector3D& b) {
    SunPositionClass s = site;
    s.SetDayAndHour(day, hour);
    const Vector3D o = paths.Centre();
    Vector3D p;
    s.PointTowardsSun(&p, o.x, o.y, o.z, paths.Radius());
    a = {p.x, p.y, p.z - 5000.0f};
    b = {p.x, p.y, p.z + 5000.0f};
  }
  DrawGLClass gl;
  GLSunPaths paths{gl};
  SunPositionClass site;
  bool shift = false;
};

TEST_F(GLSunPathsPick, APressOnThePathSetsTheHourUnderTheMouse) {
  Vector3D a, b;
  RayThrough(172, 14.5f, a, b);
  EXPECT_EQ(paths.Pick(site, a, b, -2), 1);
  EXPECT_FLOAT_EQ(site.hour, 14.5f);
  EXPECT_EQ(site.dayOfYear, 172);
  // A drag over the same hour changes nothing.
  EXPECT_EQ(paths.Pick(site, a, b, 1), 0);
  // A press far from the path picks nothing.
  const Vector3D far{a.x + 1e5f, a.y, a.z}, far2{b.x + 1e5f, b.y, b.z};
  EXPECT_EQ(paths.Pick(site, far, far2, -2), 0);
  EXPECT_FLOAT_EQ(site.hour, 14.5f);
}

TEST_F(GLSunPathsPick, WithShiftThePickSetsTheDayAtTheCurrentHour) {
  shift = true;
  Vector3D a, b;
  RayThrough(99, 10.0f, a, b);
  EXPECT_EQ(paths.Pick(site, a, b, -2), 2);
  EXPECT_EQ(site.dayOfYear, 99);
  EXPECT_FLOAT_EQ(site.hour, 10.0f);
  // The figure-of-eight shown (path state 2) picks days without Shift too.
  shift = false;
  paths.pathMode = 2;
  RayThrough(15, 10.0f, a, b);
  EXPECT_EQ(paths.Pick(site, a, b, 1), 2);
  EXPECT_EQ(site.dayOfYear, 15);
}

}  // namespace
