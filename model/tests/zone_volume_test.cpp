// Zone volumes from parallel rays, with surface and floor areas.
#include <gtest/gtest.h>

#include "model/analysis.h"
#include "model/model3d.h"
#include "support/ray_test_models.h"

using namespace raytest;

namespace {

class ZoneVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetModel(m); }
  Model3DClass m;
  ScopedTestElements elements;
  AnalysisClass analysis{&m};
};

TEST_F(ZoneVolumeTest, BoxOfSixSurfaces) {
  const int zone = AddZone(m, "Room", kZoneThermal);
  AddBox(m, zone, {0, 0, 0}, {5000, 4000, 3000});
  for (int axis : {0, 1, 2}) {
    EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 0, axis), 1);
    EXPECT_NEAR(m.zones[zone].values[0], 60.0f, 1e-3f) << "axis " << axis;
    EXPECT_NEAR(m.zones[zone].values[1], 94.0f, 1e-4f);
    EXPECT_NEAR(m.zones[zone].values[2], 20.0f, 1e-5f);
    EXPECT_EQ(m.zones[zone].flags & (kZoneVolumeDone | 2048), kZoneVolumeDone | 2048);
  }
}

// A U-shaped plan seen along the rays: the gap between the arms is outside.
TEST_F(ZoneVolumeTest, UShapedZoneCountsOnlyWhatIsInside) {
  const int zone = AddZone(m, "U", kZoneThermal);
  // Plan: 6000 x 4000 with a 2000 x 3000 notch from the north side; rays
  // along y (axis 2) cross the arms, enter, leave, enter and leave again.
  const float h = 3000.0f;
  const std::vector<Vector3D> plan = {{0, 0, 0},       {6000, 0, 0},    {6000, 4000, 0}, {4000, 4000, 0},
                                      {4000, 1000, 0}, {2000, 1000, 0}, {2000, 4000, 0}, {0, 4000, 0}};
  std::vector<Vector3D> floor(plan.rbegin(), plan.rend());
  AddSurface(m, zone, kFloor, floor);
  std::vector<Vector3D> roof;
  for (const Vector3D& p : plan) roof.push_back({p.x, p.y, h});
  AddSurface(m, zone, kRoof, roof);
  for (size_t i = 0; i < plan.size(); ++i) {
    const Vector3D a = plan[i], b = plan[(i + 1) % plan.size()];
    AddSurface(m, zone, kWall, {a, b, {b.x, b.y, h}, {a.x, a.y, h}});
  }
  const double expected = (6000.0 * 4000.0 - 2000.0 * 3000.0) * h * 1e-9;  // 54 m3
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 3, 1), 1);  // rays along x cross the notch
  EXPECT_NEAR(m.zones[zone].values[0], expected, 0.01 * expected);
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 3, 0), 1);  // vertical rays: floor and roof only
  EXPECT_NEAR(m.zones[zone].values[0], expected, 0.01 * expected);
  EXPECT_NEAR(m.zones[zone].values[2], 18.0f, 1e-4f);
}

TEST_F(ZoneVolumeTest, PrecisionAboveThreeAndRepeatability) {
  const int zone = AddZone(m, "Room", kZoneThermal);
  // A sloped roof so that the jitter matters.
  AddSurface(m, zone, kFloor, {{0, 0, 0}, {0, 4000, 0}, {5000, 4000, 0}, {5000, 0, 0}});
  AddSurface(m, zone, kRoof, {{0, 0, 2000}, {5000, 0, 2000}, {5000, 4000, 4000}, {0, 4000, 4000}});
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 3, 0), 1);
  const float v3 = m.zones[zone].values[0];
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 7, 0), 1);
  EXPECT_EQ(m.zones[zone].values[0], v3);  // 90 divisions both, same jitter (seed 4)
  EXPECT_NEAR(v3, 60.0f, 0.1f);
  EXPECT_EQ(analysis.CalcZoneVolume(0, zone, 0, 0), 1);
  EXPECT_NE(m.zones[zone].values[0], v3);
}

TEST_F(ZoneVolumeTest, InactiveHiddenAbortedAndSkippedZones) {
  const int passive = AddZone(m, "Passive");  // shown but not a thermal zone
  AddBox(m, passive, {0, 0, 0}, {1000, 1000, 1000});
  m.zones[passive].values[0] = 5.0f;
  EXPECT_EQ(analysis.CalcZoneVolume(0, passive, 0, 0), 1);
  EXPECT_EQ(m.zones[passive].values[0], 0.0f);
  EXPECT_NEAR(m.zones[passive].values[1], 6.0f, 1e-5f);

  const int hidden = AddZone(m, "Hidden", kZoneThermal | kZoneHidden);
  AddBox(m, hidden, {0, 0, 0}, {1000, 1000, 1000});
  m.zones[hidden].values[0] = 5.0f;
  EXPECT_EQ(analysis.CalcZoneVolume(0, hidden, 0, 0), 1);
  EXPECT_EQ(m.zones[hidden].values[0], 5.0f);

  EXPECT_EQ(analysis.CalcZoneVolume(0, passive, -1, 0), 1);  // skipped

  analysis.AbortFlag() = 1;  // still set from before: nothing happens
  m.zones[passive].values[1] = 0.0f;
  EXPECT_EQ(analysis.CalcZoneVolume(0, passive, 0, 0), 0);
  EXPECT_EQ(m.zones[passive].values[1], 0.0f);
  analysis.AbortFlag() = 0;
}

TEST_F(ZoneVolumeTest, AllZones) {
  const int a = AddZone(m, "A", kZoneThermal);
  const int b = AddZone(m, "B", kZoneThermal);
  AddBox(m, a, {0, 0, 0}, {2000, 2000, 2000});
  AddBox(m, b, {2000, 0, 0}, {3000, 2000, 2000});
  m.zones[b].volumeAxis = 1;
  m.zones[b].volumePrecision = 1;
  EXPECT_EQ(analysis.CalcZoneVolumes(0), 1);
  EXPECT_NEAR(m.zones[a].values[0], 8.0f, 1e-4f);
  EXPECT_NEAR(m.zones[b].values[0], 4.0f, 1e-4f);
  // The zone calculated last keeps its objects marked as ray targets.
  EXPECT_NE(m.objects[6].tags & kTagRayTarget, 0);
  EXPECT_EQ(m.objects[0].tags & kTagRayTarget, 0);
}

}  // namespace
