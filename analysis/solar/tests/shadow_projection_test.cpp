// Shadow geometry: a pole's shadow length and direction for many suns, the
// clipped projection of rings that cross the receiving plane, degenerate
// suns and planes, and the painter's order as a strict weak ordering.
#include "analysis/solar/shadow_projection.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/sun_position.h"
#include "model/tests/support/ray_test_models.h"

namespace {


SunPositionClass Sun(float latitudeDeg, int day, float hour, float northDeg = 0.0f) {
  SunPositionClass sun;
  sun.SetLocation(latitudeDeg * kRadiansPerDegreeF, 0.0f, 0.0f);
  sun.northAngle = northDeg * kRadiansPerDegreeF;
  sun.SetDayAndHour(day, hour);
  return sun;
}

struct PoleCase {
  float latitude;
  int day;
  float hour;
  float north;
};

class PoleShadow : public ::testing::TestWithParam<PoleCase> {};

TEST_P(PoleShadow, IsHeightOverTanAltitudeLongAndPointsAwayFromTheSun) {
  const PoleCase c = GetParam();
  const SunPositionClass sun = Sun(c.latitude, c.day, c.hour, c.north);
  ASSERT_GT(sun.altitude, kLowestShadowAltitude);
  ShadowProjector p;
  p.ResetPlane();
  p.SetSun(sun);
  const float h = 3000.0f;
  const Vector3D pole[2] = {Vector3D(1000.0f, 2000.0f, 0.0f), Vector3D(1000.0f, 2000.0f, h)};
  std::vector<Vector3D> out;
  ASSERT_TRUE(p.ProjectOutline(pole, 2, 0, out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NEAR(out[0].x, 1000.0f, 1e-3f);  // the foot stays where it stands
  EXPECT_NEAR(out[0].y, 2000.0f, 1e-3f);
  const float dx = out[1].x - 1000.0f, dy = out[1].y - 2000.0f;
  EXPECT_NEAR(out[1].z, 0.0f, 1e-2f);
  const float expected = h / std::tan(sun.altitude);
  EXPECT_NEAR(std::hypot(dx, dy), expected, expected * 1e-4f + 0.5f);
  // Away from the sun's compass bearing, turned by the model's north angle
  // (the model's +Y is north turned clockwise by it).
  const float bearing = sun.azimuth + sun.northAngle;
  EXPECT_NEAR(dx / std::hypot(dx, dy), -std::sin(bearing), 1e-4f);
  EXPECT_NEAR(dy / std::hypot(dx, dy), -std::cos(bearing), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Suns, PoleShadow,
                         ::testing::Values(PoleCase{51.5f, 172, 9.0f, 0.0f}, PoleCase{51.5f, 172, 12.0f, 0.0f},
                                           PoleCase{51.5f, 172, 15.0f, 0.0f}, PoleCase{51.5f, 355, 12.0f, 0.0f},
                                           PoleCase{-33.9f, 172, 11.0f, 0.0f}, PoleCase{-33.9f, 355, 8.0f, 30.0f},
                                           PoleCase{0.0f, 80, 16.0f, -45.0f}, PoleCase{64.0f, 172, 20.0f, 0.0f}));

TEST(ShadowProjector, ALowSunOrAnEdgeOnPlaneProjectsNothing) {
  ShadowProjector p;
  p.ResetPlane();
  const Vector3D pole[2] = {Vector3D(0, 0, 0), Vector3D(0, 0, 1000)};
  std::vector<Vector3D> out;
  // 4 degrees: nothing; 4.3 degrees: the shadow appears.
  p.sunVector = Vector3D(std::cos(0.0698f), 0.0f, std::sin(0.0698f));
  p.sunAltitude = 0.0698f;
  EXPECT_FALSE(p.ProjectOutline(pole, 2, 0, out));
  p.sunAltitude = 0.0755f;
  p.sunVector = Vector3D(std::cos(0.0755f), 0.0f, std::sin(0.0755f));
  EXPECT_TRUE(p.ProjectOutline(pole, 2, 0, out));
  EXPECT_EQ(out.size(), 2u);
  // A vertical plane holding the sun's direction: edge-on, nothing.
  out.clear();
  PlaneEquation wall;
  wall.axis = 2;
  wall.b = 1.0f;
  p.SetPlane(wall);
  EXPECT_FALSE(p.ProjectOutline(pole, 2, 0, out));
  EXPECT_TRUE(out.empty());
  // A sun that is not a number projects nothing either.
  p.ResetPlane();
  p.sunAltitude = std::nanf("");
  EXPECT_FALSE(p.ProjectOutline(pole, 2, 0, out));
}

TEST(ShadowProjector, ARingCrossingThePlaneIsCutAtItAndTheFarSideIsTheRest) {
  ShadowProjector p;
  p.ResetPlane();
  p.sunVector = Vector3D(0.0f, 0.0f, 1.0f);
  p.sunAltitude = 1.5f;
  // A square standing half below the ground.
  const Vector3D ring[4] = {Vector3D(0, 0, -1000), Vector3D(1000, 0, -1000), Vector3D(1000, 0, 1000),
                            Vector3D(0, 0, 1000)};
  std::vector<Vector3D> above, below;
  ASSERT_TRUE(p.ProjectOutline(ring, 4, 2, above));
  ASSERT_TRUE(p.ProjectOutline(ring, 4, 2, below, true));
  // Above: the crossing at (1000, 0, 0), the two top corners, the crossing at
  // (0, 0, 0) - every point on the plane.
  ASSERT_EQ(above.size(), 4u);
  EXPECT_NEAR(above[0].x, 1000.0f, 1e-3f);
  for (const Vector3D& v : above) EXPECT_NEAR(v.z, 0.0f, 1e-3f);
  EXPECT_NEAR(above.back().x, 0.0f, 1e-3f);
  // Beyond: the two bottom corners (the first one closes the ring again).
  EXPECT_GE(below.size(), 4u);
  // A ring wholly below adds nothing when projecting the sun's side.
  const Vector3D buried[3] = {Vector3D(0, 0, -10), Vector3D(10, 0, -10), Vector3D(0, 10, -10)};
  std::vector<Vector3D> none;
  EXPECT_TRUE(p.ProjectOutline(buried, 3, 2, none));
  EXPECT_TRUE(none.empty());
  // A wall standing on the plane: its foot lies on it and counts.
  const Vector3D standing[4] = {Vector3D(0, 0, 0), Vector3D(1000, 0, 0), Vector3D(1000, 0, 500), Vector3D(0, 0, 500)};
  std::vector<Vector3D> foot;
  ASSERT_TRUE(p.ProjectOutline(standing, 4, 2, foot));
  EXPECT_EQ(foot.size(), 5u);
}

TEST(PaintersOrder, IsAStrictWeakOrdering) {
  raytest::TestRandom random(77);
  std::vector<PaintersKey> keys;
  for (int i = 0; i < 60; ++i)
    keys.push_back({random.Next() % 2 == 0, float(random.Next() % 4) * 0.25f});  // many equal keys
  for (bool flagFirst : {false, true})
    for (bool descending : {false, true}) {
      auto less = [&](const PaintersKey& a, const PaintersKey& b) { return PaintersLess(a, b, flagFirst, descending); };
      for (const auto& a : keys) {
        EXPECT_FALSE(less(a, a));
        for (const auto& b : keys) {
          if (less(a, b)) {
            EXPECT_FALSE(less(b, a));
          }
          const bool equivalentAB = !less(a, b) && !less(b, a);
          for (const auto& c : keys) {
            if (less(a, b) && less(b, c)) {
              EXPECT_TRUE(less(a, c));
            }
            const bool equivalentBC = !less(b, c) && !less(c, b);
            if (equivalentAB && equivalentBC) {
              EXPECT_TRUE(!less(a, c) && !less(c, a));
            }
          }
        }
      }
    }
}

TEST(PaintersOrder, CastersGoMostTransparentFirstAndOwnColourZonesLast) {
  raytest::ScopedTestElements elements;
  Model3DClass m;
  raytest::ResetModel(m);
  const int plain = raytest::AddZone(m, "Plain");
  const int own = raytest::AddZone(m, "Own");
  m.zones[own].flags |= kZoneHighlighted;
  const int a = raytest::AddRectangle(m, plain, kWall, 0, 0, 0, 0, 10, 10, raytest::kOpaque);
  const int b = raytest::AddRectangle(m, plain, kWall, 0, 1, 0, 0, 10, 10, raytest::kGlass);
  const int c = raytest::AddRectangle(m, own, kWall, 0, 2, 0, 0, 10, 10, raytest::kGlass);
  const int d = raytest::AddRectangle(m, plain, kWall, 0, 3, 0, 0, 10, 10, raytest::kOpaque);
  std::vector<int> list = {a, b, c, d, 999};  // an invalid index keeps its place at the front
  SortCasters(m, list, false);
  EXPECT_EQ(list, (std::vector<int>{b, a, d, 999, c}));
  SortCasters(m, list, true);
  EXPECT_EQ(list, (std::vector<int>{c, a, d, 999, b}));
}

}  // namespace
