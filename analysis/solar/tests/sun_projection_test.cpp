#include "analysis/solar/sun_projection.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "common/sun_position.h"
#include "common/undo_step_codes.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/published_sun.h"

namespace {


SunPositionClass London(int day) {
  SunPositionClass sun;
  sun.SetLocation(51.5f * kRadiansPerDegreeF, 0.0f, 0.0f);
  sun.SetDay(day);
  return sun;
}
SunPositionClass Perth(int day) {
  SunPositionClass sun;
  sun.SetLocation(-32.0f * kRadiansPerDegreeF, 116.0f * kRadiansPerDegreeF, 120.0f * kRadiansPerDegreeF);
  sun.SetDay(day);
  return sun;
}

TEST(FoldPeriod, FoldsAboutTheSolsticesAtBothSites) {
  struct Case {
    bool southern;
    int start, stop, a, b;
  };
  for (const Case& c : {
           Case{false, 151, 242, 172, 242},  // June to August
           Case{false, 59, 150, 59, 150},    // March to May: no rule
           Case{false, 100, 250, 172, 250},  // 78 days after the solstice against 72 before
           Case{false, 60, 250, 172, 284},   // 344 - 60
           Case{false, 300, 30, 300, 355},   // over the new year: 395 - 355 = 40 < 55
           Case{true, 300, 30, 355, 410},    // 710 - 300
           Case{true, 100, 250, 94, 172},    // 344 - 250
           Case{true, 200, 300, 200, 300},   // no rule
       }) {
    int a = 0, b = 0;
    FoldPeriodAboutSolstice(c.southern, c.start, c.stop, a, b);
    EXPECT_EQ(a, c.a) << c.southern << " " << c.start << ".." << c.stop;
    EXPECT_EQ(b, c.b) << c.southern << " " << c.start << ".." << c.stop;
  }
}

// The sun's azimuth rises through the day at northern sites and falls at
// southern ones: the search finds the east crossing in both.
TEST(FindTimeAtSunAzimuth, FindsCrossingsWhetherTheAzimuthRisesOrFalls) {
  struct Case {
    SunPositionClass design;
    int dayOfMonth, month;
  };
  for (const Case& c : {Case{London(172), 21, 5}, Case{Perth(355), 21, 11}}) {
    float altitude = -1.0f, hour = -1.0f;
    ASSERT_EQ(FindTimeAtSunAzimuth(c.dayOfMonth, c.month, float(M_PI) / 2.0f, altitude, hour, c.design), 1);
    EXPECT_GT(hour, c.design.sunrise);
    EXPECT_LT(hour, 11.0f);
    EXPECT_GT(altitude, 0.0f);
    SunPositionClass check = c.design;
    check.SetHour(hour);
    EXPECT_NEAR(check.azimuth, float(M_PI) / 2.0f, 0.03f);
    // West in the afternoon.
    ASSERT_EQ(FindTimeAtSunAzimuth(c.dayOfMonth, c.month, -float(M_PI) / 2.0f, altitude, hour, c.design), 1);
    EXPECT_GT(hour, 13.0f);
  }
}

// The times and altitudes found against the published solar position
// formulas (NOAA), London on its meridian: on 3 November the sun stands due
// south at 12:00 less the equation of time (16.37 min), 11.727 h, at 23.67
// degrees; on 21 June east at 7.365 h (30.54 degrees), south at 12.022 h
// (61.95 degrees), west at 16.680 h (30.54 degrees). Found by hand with
// those formulas in half-hour steps; the half-hour interpolation moves them
// by well under a minute.
TEST(FindTimeAtSunAzimuth, TimesAndAltitudesAgreeWithThePublishedSun) {
  struct Case {
    int dayOfMonth, month, designDay;
    float azimuth;  // 0 north, pi/2 east, -pi/2 west
    double hour, altitudeDegrees;
  };
  const double pi = M_PI;
  for (const Case& c : {Case{3, 10, 306, float(pi), 11.727, 23.67}, Case{21, 5, 171, float(pi / 2), 7.365, 30.54},
                        Case{21, 5, 171, float(pi), 12.022, 61.95}, Case{21, 5, 171, float(-pi / 2), 16.680, 30.54}}) {
    const SunPositionClass design = London(c.designDay);
    float altitude = -1.0f, hour = -1.0f;
    ASSERT_EQ(FindTimeAtSunAzimuth(c.dayOfMonth, c.month, c.azimuth, altitude, hour, design), 1)
        << c.dayOfMonth << "/" << c.month + 1 << " azimuth " << c.azimuth;
    EXPECT_NEAR(hour, c.hour, 0.04) << c.dayOfMonth << "/" << c.month + 1 << " azimuth " << c.azimuth;
    EXPECT_NEAR(altitude * 180.0 / pi, c.altitudeDegrees, 0.6) << c.dayOfMonth << "/" << c.month + 1;
    // The published sun at the hour found stands at the azimuth asked for.
    const olx::testing::PublishedSun at = olx::testing::PublishedSunPosition(51.5, c.designDay + 1, hour);
    const double bearing = c.azimuth < 0 ? c.azimuth + 2 * pi : c.azimuth;
    EXPECT_NEAR(at.azimuth, bearing, 0.02);
  }
}

TEST(FindTimeAtSunAzimuth, AnAzimuthTheSunNeverPassesGivesZero) {
  // In a London December the sun never stands in the north.
  const SunPositionClass design = London(355);
  float altitude = -1.0f, hour = -1.0f;
  EXPECT_EQ(FindTimeAtSunAzimuth(21, 11, 0.0f, altitude, hour, design), 0);
  EXPECT_EQ(altitude, 0.0f);
  EXPECT_EQ(hour, 0.0f);
}

class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    raytest::ResetModel(model);
    zone = raytest::AddZone(model, "Site");
    // A horizontal plate 1 m above the origin, 20 m square.
    plate = raytest::AddRectangle(model, zone, kPartition, 0, 1000.0f, -10000, -10000, 10000, 10000);
  }
  Model3DClass model;
  int zone = 0;
  int plate = -1;
  std::vector<Vector3D> points;
};

TEST_F(ProjectionTest, HourRangeStepsByHalfHoursAndEndsAtTheEndLimit) {
  SunPositionClass design = London(172);
  design.sunrise = 5.0f;
  design.sunset = 15.0f;
  const Vector3D p(0, 0, 0);
  EXPECT_EQ(ProjectHourRangeOnObject(model, plate, p, design, points, 9.25f, 15.0f), 13);  // 9.25 .. 14.75, 15
  // The last point is the sun at 15:00.
  SunPositionClass at = design;
  at.CopyFrom(design, 172);
  at.SetHour(15.0f);
  Vector3D x;
  ASSERT_TRUE(ProjectSunOntoObject(model, plate, p, at, 100.0f * ModelDiagonal(model), x));
  EXPECT_NEAR(points.back().x, x.x, 1.0f);
  EXPECT_NEAR(points.back().y, x.y, 1.0f);
  EXPECT_EQ(ProjectHourRangeOnObject(model, plate, p, design, points, 12.0f, 12.0f), 1);
  EXPECT_EQ(ProjectHourRangeOnObject(model, plate, p, design, points, 13.0f, 12.0f), 0);
  // Every point lies on the plate's plane.
  ProjectHourRangeOnObject(model, plate, p, design, points, 9.0f, 15.0f);
  for (const Vector3D& q : points) EXPECT_NEAR(q.z, 1000.0f, 0.5f);
}

TEST_F(ProjectionTest, APointOnThePlaneOrBehindItGivesNoPoints) {
  const SunPositionClass design = London(172);
  EXPECT_EQ(ProjectDayPathOnObject(model, plate, {0, 0, 1000.5f}, 172, design, points), 0);
  EXPECT_EQ(ProjectAnalemmaOnObject(model, plate, {0, 0, 1000.5f}, 12.0f, design, points), 0);
  EXPECT_EQ(ProjectHourRangeOnObject(model, plate, {0, 0, 1000.5f}, design, points, 9, 15), 0);
  // Above the plate the sun is on the same side all day.
  EXPECT_EQ(ProjectDayPathOnObject(model, plate, {0, 0, 2000}, 172, design, points), 0);
  EXPECT_EQ(ProjectAnalemmaOnObject(model, plate, {0, 0, 2000}, 12.0f, design, points), -1);
}

TEST_F(ProjectionTest, DayPathEndsAtSunsetAndNeverStoresMoreThanSixty) {
  const SunPositionClass site = London(172);
  const int n = ProjectDayPathOnObject(model, plate, {0, 0, 0}, 172, site, points);
  ASSERT_GT(n, 20);
  EXPECT_LE(n, kMaxProjectedPoints);
  SunPositionClass at;
  at.CopyFrom(site, 172);
  at.SetHour(at.sunset);
  Vector3D x;
  // At sunset the sun is on the horizon: the crossing is far out but the
  // last stored point is the one at sunset, if any.
  if (ProjectSunOntoObject(model, plate, {0, 0, 0}, at, 100.0f * ModelDiagonal(model), x)) {
    EXPECT_NEAR(points.back().x, x.x, std::fabs(x.x) * 1e-3f + 1.0f);
  }
  // A small plate cut by many edges still stores at most 60 points.
  const int small = raytest::AddSurface(model, zone, kPartition, [] {
    std::vector<Vector3D> star;
    for (int i = 0; i < 80; ++i) {
      const float r = (i % 2) ? 300.0f : 3000.0f;
      star.push_back({r * std::cos(i * 0.0785398f), r * std::sin(i * 0.0785398f), 1000.0f});
    }
    return star;
  }());
  EXPECT_LE(ProjectDayPathOnObject(model, small, {0, 0, 0}, 172, site, points), kMaxProjectedPoints);
}

TEST_F(ProjectionTest, AnalemmaHoldsEveryEighthDayAndTheDesignDay) {
  SunPositionClass design = London(173);
  design.sunrise = 6.0f;
  design.sunset = 18.0f;
  // Day 173: only the design day itself is used by the callers (-1 + 1
  // points stored, the result 0).
  EXPECT_EQ(ProjectAnalemmaOnObject(model, plate, {0, 0, 0}, 12.0f, design, points), 0);
  EXPECT_EQ(points.size(), 1u);
  design = London(81);
  design.sunrise = 6.0f;
  design.sunset = 18.0f;
  // 173 down to 106 in eights (8 points), then 105 down to 81 (3 and the
  // design day).
  const int n = ProjectAnalemmaOnObject(model, plate, {0, 0, 0}, 12.0f, design, points);
  EXPECT_EQ(n + 1, int(points.size()));
  EXPECT_GE(n, 9);
}

class SunPathCommandTest : public ProjectionTest {
 protected:
  void SetUp() override {
    ProjectionTest::SetUp();
    model.SetObjectSelection(plate, kNotSelected);
    // Two south-facing windows (normal -y) 2 m in front of the point.
    for (float x0 : {-1500.0f, 500.0f}) {
      const int w = raytest::AddSurface(model, zone, kWindow,
                                        {{x0, -2000, 0}, {x0 + 1000, -2000, 0}, {x0 + 1000, -2000, 1500},
                                         {x0, -2000, 1500}});
      model.SetObjectSelection(w, kSelected);
      windows.push_back(w);
    }
    model.SetUndoSink(&undo);
    sun = London(172);
    sun.SetHour(12.0f);
  }
  void TearDown() override { model.SetUndoSink(nullptr); }
  std::vector<int> windows;
  SunPositionClass sun;
  RecordingUndo undo;
  const Vector3D p{0, 0, 1000};
};

TEST_F(SunPathCommandTest, AnnualProjectionMakesOneGroupPerWindow) {
  const int before = model.GetObjectCount();
  // Seen from inside, the sun is behind the south windows: from the point
  // 2 m north of them the sun shines through them towards it.
  ASSERT_GT(ProjectSunPaths(model, sun, p, -1, 0), 0);
  ASSERT_EQ(undo.stored.size(), 1u);
  std::set<int> groups;
  for (int o = before; o < model.GetObjectCount(); ++o) {
    EXPECT_EQ(model.GetObjectType(o), kLineType);
    EXPECT_EQ(model.GetObjectSelection(o), kSelected);
    groups.insert(model.GetObjectGroup(o));
  }
  EXPECT_EQ(groups.size(), 2u);
  for (int w : windows) EXPECT_EQ(model.GetObjectSelection(w), kNotSelected);
}

TEST_F(SunPathCommandTest, HourlyCommandsMakeOneGroupAndClippedLinesStayInside) {
  // A low winter sun crosses both windows from the point in front of them.
  sun = London(355);
  sun.SetHour(12.0f);
  const int before = model.GetObjectCount();
  ASSERT_GT(ProjectSunPaths(model, sun, {0, 0, 0}, 0, 1), 0);
  ASSERT_GE(model.GetObjectCount(), before + 2);
  std::set<int> groups;
  for (int o = before; o < model.GetObjectCount(); ++o) groups.insert(model.GetObjectGroup(o));
  EXPECT_EQ(groups.size(), 1u);
  for (int o = before; o < model.GetObjectCount(); ++o) {
    EXPECT_GT(model.GetObjectNodeCount(o), 0);
    for (int k = 0; k < model.GetObjectNodeCount(o); ++k) {
      const Vector3D q = model.GetNodePosition(model.GetObjectNode(o, k));
      EXPECT_GE(q.z, -2.0f);
      EXPECT_LE(q.z, 1502.0f);
      EXPECT_TRUE((q.x >= -1502 && q.x <= -498) || (q.x >= 498 && q.x <= 1502)) << q.x;
    }
  }
}

// The 10 o'clock analemma seen through the south window from the point 2 m
// north of it: each of its 53 nodes (days 1, 8, ..., 365) lies on the line
// from the point towards the sun of that day and hour, as the published
// formulas place the sun; unclipped, the line crosses the window's plane
// on every one of those days (the sun is south of east at 10:00 in London).
TEST_F(SunPathCommandTest, TheAnalemmasNodesLieTowardsTheSunOfTheirDays) {
  const int before = model.GetObjectCount();
  int head = -1;
  ASSERT_EQ(ProjectAnalemmaLines(model, sun, windows[0], p, 10.0f, 0, head), 1);
  ASSERT_EQ(model.GetObjectCount(), before + 1);
  const int line = before;
  ASSERT_EQ(model.GetObjectNodeCount(line), 53);
  for (int i = 0; i < 53; ++i) {
    const int day = 1 + 7 * i;
    const olx::testing::PublishedSun published = olx::testing::PublishedSunPosition(51.5, day, 10.0);
    const double altitude = published.altitude, azimuth = published.azimuth;
    const Vector3D x = model.GetNodePosition(model.GetObjectNode(line, i));
    EXPECT_NEAR(x.y, -2000.0f, 0.5f) << day;
    const Vector3D d = x - p;
    const double length = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    const double degrees = 180.0 / 3.14159265358979323846;
    double seenAzimuth = std::atan2(double(d.x), double(d.y)) * degrees;
    if (seenAzimuth < 0) seenAzimuth += 360.0;
    EXPECT_NEAR(std::asin(d.z / length) * degrees, altitude * degrees, 0.3) << day;
    EXPECT_NEAR(seenAzimuth, azimuth * degrees, 0.3) << day;
  }
}

TEST_F(SunPathCommandTest, NoSelectedSurfaceMakesNothing) {
  for (int w : windows) model.SetObjectSelection(w, kNotSelected);
  const int before = model.GetObjectCount();
  EXPECT_EQ(ProjectSunPaths(model, sun, p, 0, 1), 0);
  EXPECT_EQ(model.GetObjectCount(), before);
  EXPECT_TRUE(undo.stored.empty());
}

TEST_F(SunPathCommandTest, SolarProfileFoldsThePeriodAndLeavesTheSettings) {
  AnalysisSettings settings;
  settings.startDay = 151;
  settings.stopDay = 242;
  settings.startHour = 10.0f;
  settings.stopHour = 14.0f;
  const AnalysisSettings kept = settings;
  const int before = model.GetObjectCount();
  EXPECT_EQ(CreateSolarProfile(model, sun, settings, p), 242);
  EXPECT_EQ(settings.startDay, kept.startDay);
  EXPECT_EQ(settings.stopDay, kept.stopDay);
  ASSERT_EQ(model.GetObjectCount(), before + 2);
  for (int o = before; o < before + 2; ++o) {
    EXPECT_EQ(model.GetObjectType(o), kPartition);
    EXPECT_GE(model.GetObjectNodeCount(o), 8);
    EXPECT_EQ(model.GetObjectSelection(o), kSelected);
  }
  // Over the new year the stop day is back where it was afterwards.
  settings.startDay = 300;
  settings.stopDay = 30;
  CreateSolarProfile(model, sun, settings, p);
  EXPECT_EQ(settings.stopDay, 30);
}

TEST_F(SunPathCommandTest, SolarProfileOfOneDayIsRefusedWithTheModelUnchanged) {
  RecordingMessages messages;
  model.SetMessageSink(&messages);
  AnalysisSettings settings;
  settings.startDay = settings.stopDay = 172;
  ModelProject project;
  project.model = &model;
  const auto before = ModelFileBytes(project);
  EXPECT_EQ(CreateSolarProfile(model, sun, settings, p), -1);
  EXPECT_EQ(ModelFileBytes(project), before);
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(undo.stored.empty());
  model.SetMessageSink(nullptr);
}

}  // namespace
