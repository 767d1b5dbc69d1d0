// Obstruction and reflection between points.
#include <gtest/gtest.h>

#include "model/analysis.h"
#include "model/model3d.h"
#include "support/ray_test_models.h"

using namespace raytest;

namespace {

class ObstructionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel(m);
    zone = AddZone(m, "Z");
  }
  // A 2000 x 2000 pane in the plane x = at, centred on the y axis.
  int Pane(float at, int material = kOpaque, int32_t tags = kTagOccluder) {
    const int o = AddRectangle(m, zone, kWall, 1, at, -1000, -1000, 1000, 1000, material);
    m.objects[o].tags |= tags;
    return o;
  }
  Model3DClass m;
  ScopedTestElements elements;
  AnalysisClass analysis{&m};
  int zone = 0;
};

TEST_F(ObstructionTest, PathTransmissionThroughOccluders) {
  const Vector3D p1(0, 0, 0), p2(5000, 0, 0);
  EXPECT_FLOAT_EQ(analysis.CalcPathTransmission(p1, p2, -1, -1), 1.0f);
  const int glass = Pane(1000, kHalfGlass);
  EXPECT_FLOAT_EQ(analysis.CalcPathTransmission(p1, p2, -1, -1), 0.5f);
  EXPECT_FLOAT_EQ(analysis.CalcPathTransmission(p1, p2, glass, -1), 1.0f);  // excluded
  Pane(2000, kGlass, 0);  // not an occluder
  EXPECT_FLOAT_EQ(analysis.CalcPathTransmission(p1, p2, -1, -1), 0.5f);
  const int wall = Pane(3000);
  EXPECT_FLOAT_EQ(analysis.CalcPathTransmission(p1, p2, -1, -1), 0.0f);
  EXPECT_FLOAT_EQ(analysis.CalcPathTransmission(p1, p2, -1, wall), 0.5f);
  // A surface that P2 lies on does not count; one beyond P2 neither.
  EXPECT_FLOAT_EQ(analysis.CalcPathTransmission(p1, {3000, 0, 0}, -1, -1), 0.5f);
  EXPECT_FLOAT_EQ(analysis.CalcPathTransmission(p1, {2500, 0, 0}, -1, -1), 0.5f);
  // Past the edge of the pane.
  EXPECT_FLOAT_EQ(analysis.CalcPathTransmission({0, 1500, 0}, {5000, 1500, 0}, -1, -1), 1.0f);
}

TEST_F(ObstructionTest, CandidateObstructions) {
  const int a = AddRectangle(m, zone, kFloor, 0, 0.0f, 0, 0, 1000, 1000);  // faces up
  const int above = AddRectangle(m, zone, kWall, 1, 500.0f, 0, 10, 1000, 2000);  // nodes z 10..2000
  const int window = AddRectangle(m, zone, kWindow, 1, 600.0f, 0, 10, 1000, 2000);
  const int voids = AddRectangle(m, zone, kVoid, 1, 700.0f, 0, 10, 1000, 2000);
  const Vector3D eye(500, 500, 1000);
  EXPECT_EQ(analysis.CanObstructObject(a, above, eye), 1);
  EXPECT_EQ(analysis.CanObstructObject(a, window, eye), 0);
  EXPECT_EQ(analysis.CanObstructObject(a, voids, eye), 0);
  EXPECT_EQ(analysis.CanObstructObject(a, a, eye), 0);
  EXPECT_EQ(analysis.CanObstructObject(a, 99, eye), 0);
  // Nodes behind A's plane: only more than 25 mm counts.
  const int shallow = AddRectangle(m, zone, kWall, 1, 800.0f, 0, -25, 1000, 100);
  const int deep = AddRectangle(m, zone, kWall, 1, 900.0f, 0, -26, 1000, 100);
  EXPECT_EQ(analysis.HasNodeBehindPlane(a, shallow, eye), 0);
  EXPECT_EQ(analysis.HasNodeBehindPlane(a, deep, eye), 1);
  EXPECT_EQ(analysis.HasNodeBehindPlane(a, above, eye), 0);
  m.zones[zone].flags |= kZoneHidden;  // not shown: no candidate
  EXPECT_EQ(analysis.CanObstructObject(a, above, eye), 0);
}

// One mirror at x = 0 facing +x; P1 and P2 in front of it. The reflected
// path runs P1 -> X -> P2 with X on the mirror at the origin.
TEST_F(ObstructionTest, ReflectedTransmission) {
  const int mirror = AddRectangle(m, zone, kWall, 1, 0.0f, -3000, -3000, 3000, 3000);
  m.objects[mirror].tags |= 256;
  const Vector3D p1(1000, -1000, 0), p2(1000, 1000, 0);
  const float w = (128.0f / 255.0f) * 0.6f;  // grey, not specular
  EXPECT_NEAR(analysis.CalcReflectedTransmission(p1, p2, -1, -1), w, 1e-6f);
  EXPECT_EQ(analysis.CalcReflectedTransmission(p1, p2, -1, mirror), 0.0f);
  EXPECT_EQ(analysis.CalcReflectedTransmission({-1000, -1000, 0}, p2, -1, -1), 0.0f);  // behind it
  // An occluder behind the mirror, on the line from P1 to P2's mirror image:
  // not on the light's way.
  const int hidden = AddRectangle(m, zone, kWall, 2, 500.0f, -600, -100, -400, 100);
  m.objects[hidden].tags |= kTagOccluder;
  EXPECT_NEAR(analysis.CalcReflectedTransmission(p1, p2, -1, -1), w, 1e-6f);
  // Half glass between the mirror and P2: on the way.
  const int pane = AddRectangle(m, zone, kWall, 2, 500.0f, 400, -100, 600, 100, kHalfGlass);
  m.objects[pane].tags |= kTagOccluder;
  EXPECT_NEAR(analysis.CalcReflectedTransmission(p1, p2, -1, -1), 0.5f * w, 1e-6f);
  m.objects[pane].material = kOpaque;
  EXPECT_EQ(analysis.CalcReflectedTransmission(p1, p2, -1, -1), 0.0f);
}

}  // namespace
