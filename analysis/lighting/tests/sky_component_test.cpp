// The sky component in a room against its closed form (see
// support/room_scene.h): a closed box lit by one unglazed rectangular
// opening in a wall, points on a horizontal plane inside, under the uniform
// and the CIE overcast sky; the closed form itself against a plain
// quadrature over the opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/lighting/lighting.h"
#include "analysis/lighting/tests/support/room_scene.h"
#include "analysis/solar/sky_models.h"

using namespace raytest;
using namespace roomtest;

namespace {

// Within 3 % of the exact value or 0.1 daylight-factor points, whichever is
// larger.
double Allowed(double exact) { return std::max(0.03 * exact, 0.1); }

}  // namespace

TEST(SkyComponentClosedForm, AgreesWithQuadratureOverTheOpening) {
  const Opening openings[] = {{1500, 900, 3500, 2100}, {-2000, 0, 500, 3000}, {2000, 1000, 6000, 1400}};
  const Vector3D points[] = {{2500, 1000, 850}, {2500, 4000, 850}, {300, 2000, 0}, {4000, 600, 1200}};
  for (const Opening& o : openings)
    for (const Vector3D& p : points)
      for (int sky : {kSkyOvercast, kSkyUniform}) {
        const double exact = ExactSkyComponent(o, p, sky), numeric = QuadratureSkyComponent(o, p, sky, 600);
        EXPECT_NEAR(exact, numeric, 1e-5 + 1e-4 * numeric) << o.x0 << " " << p.x << " " << p.y << " sky " << sky;
        EXPECT_GT(exact, 0.0);
      }
  // The unbounded corner is a quarter of the horizontal plane's sky.
  for (int sky : {kSkyOvercast, kSkyUniform}) EXPECT_NEAR(CornerSkyComponent(1e9, 1e9, 1.0, sky), 0.25, 1e-6);
}

// Full precision agrees with the closed form everywhere in the table, and
// the mean error over the table falls at every step of precision (Low,
// Medium, High, Very High, Full).
TEST(SkyComponentInARoom, ConvergesToTheClosedFormAsThePrecisionRises) {
  std::vector<double> meanError;
  for (int precision = PrecisionOfIndex(4); precision <= PrecisionOfIndex(0); ++precision) {
    double sum = 0.0;
    int count = 0;
    for (const Room& room : kRooms) {
      RoomScene scene(room);
      for (const Vector3D& f : kPoints) {
        const Vector3D p = PointIn(room, f);
        for (int sky : {kSkyOvercast, kSkyUniform}) {
          const double exact = ExactSkyComponent(room.opening, p, sky) * 100.0;
          const LightingResults r = scene.At(p, sky, precision);
          sum += std::fabs(r[4] - exact) / exact;
          ++count;
          if (precision == PrecisionOfIndex(0)) {
            EXPECT_NEAR(r[4], exact, Allowed(exact))
                << "room " << room.size.x << " point " << p.x << " " << p.y << " sky " << sky;
          }
          EXPECT_EQ(r[3], 0.0f);  // nothing outside to reflect
        }
      }
    }
    meanError.push_back(sum / count);
  }
  for (size_t k = 1; k < meanError.size(); ++k)
    EXPECT_LT(meanError[k], meanError[k - 1]) << "precision " << PrecisionOfIndex(4) + int(k);
  EXPECT_LT(meanError.back(), 0.03);
}

// The externally reflected component converges too: behind an opposite
// facade that fills the whole view through the opening, no sky is seen and
// every ray through the opening brings 0.3 of the facade's reflectance of
// the sky it hides.
TEST(SkyComponentInARoom, AnOppositeFacadeReflectsItsShareOfTheHiddenSky) {
  const Room& room = kRooms[0];
  RoomScene scene(room);
  const int facade = AddRectangle(scene.model, 1, kWall, 2, -6000.0f, -1e6f, -1e5f, 1e6f, 1e6f);
  const double reflectance = scene.Reflectance(scene.model.objects[facade].material);
  ASSERT_GT(reflectance, 0.4);
  for (const Vector3D& f : kPoints) {
    const Vector3D p = PointIn(room, f);
    for (int sky : {kSkyOvercast, kSkyUniform}) {
      const double exact = 0.3 * reflectance * ExactSkyComponent(room.opening, p, sky) * 100.0;
      const LightingResults r = scene.At(p, sky, PrecisionOfIndex(0));
      EXPECT_EQ(r[4], 0.0f);
      EXPECT_NEAR(r[3], exact, std::max(0.03 * exact, 0.01)) << "point " << p.x << " " << p.y << " sky " << sky;
    }
  }
}

// Points on the room's surfaces and openings without area: numbers, never a
// NaN. A point on the floor sees what its height gives; a surface through the
// point does not stop its rays. Openings of no area let nothing through and
// change nothing.
TEST(SkyComponentInARoom, PointsOnSurfacesAndOpeningsWithoutAreaGiveNumbers) {
  const Room& room = kRooms[0];
  RoomScene scene(room);
  const Vector3D onSurfaces[] = {{2500, 1000, 0},    {2500, 1000, 3000}, {2500, 0, 850}, {0, 1000, 850},
                                 {0, 0, 0},          {5000, 4000, 3000}, {2500, 0, 1500}};
  for (const Vector3D& p : onSurfaces)
    for (int sky : {kSkyOvercast, kSkyUniform}) {
      const LightingResults r = scene.At(p, sky, PrecisionOfIndex(1));
      for (int k = 0; k < 5; ++k) ASSERT_TRUE(std::isfinite(r[k])) << p.x << " " << p.y << " " << p.z << " " << k;
      EXPECT_GE(r[0], 0.0f);
      EXPECT_LE(r[0], 100.0f);
      EXPECT_NEAR(r[0], std::min(100.0f, r[2] + r[3] + r[4]), 1e-3f);
    }
  for (int sky : {kSkyOvercast, kSkyUniform}) {
    const double exact = ExactSkyComponent(room.opening, {2500, 1000, 0}, sky) * 100.0;
    EXPECT_NEAR(scene.At({2500, 1000, 0}, sky, PrecisionOfIndex(0))[4], exact, Allowed(exact));
  }

  const Vector3D p = PointIn(room, kPoints[0]);
  const LightingResults before = scene.At(p, kSkyOvercast, PrecisionOfIndex(1));
  const std::vector<Vector3D> degenerate[] = {
      {{1000, 0, 1000}, {1000, 0, 1000}, {1000, 0, 1000}, {1000, 0, 1000}},  // one point
      {{1000, 0, 1000}, {2000, 0, 1000}, {3000, 0, 1000}, {1500, 0, 1000}},  // along a line
      {{1000, 0, 1000}, {2000, 0, 1000}},                                    // two nodes
  };
  for (const std::vector<Vector3D>& nodes : degenerate) {
    LinkOpening(scene.model, scene.wall, AddSurface(scene.model, 1, kVoid, nodes, kOpenAir));
    LinkOpening(scene.model, scene.wall, AddSurface(scene.model, 1, kWindow, nodes, kGlass));
  }
  const LightingResults after = scene.At(p, kSkyOvercast, PrecisionOfIndex(1));
  for (int k = 0; k < 5; ++k) {
    ASSERT_TRUE(std::isfinite(after[k])) << k;
    EXPECT_NEAR(after[k], before[k], 1e-4f) << k;
  }
}
