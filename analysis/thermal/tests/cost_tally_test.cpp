// The material cost tally: quantities by kind of object times the cost
// properties of its element, by element type; a face shared with another
// zone counts half with each side's alternate material.
#include <gtest/gtest.h>

#include "analysis/thermal/tests/support/thermal_scene.h"
#include "model/tests/support/ray_test_models.h"

using namespace thermaltest;

namespace {

class CostTally : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace ElementProp;
    for (int e : {kFabric, kAltFabric, kGlazing, kLamp}) {
      s.elements->SetElementProperty(e, kCost, 10.0f * float(e + 1));
      s.elements->SetElementProperty(e, kGreenhouseEmission, 1.0f);
      s.elements->SetElementProperty(e, kMaintenanceCost, 0.5f);
    }
    zero = s.elements->AddElement(MakeElement(kElementWall, "Free", {}), 0);
  }
  float Row(int r, int type) const { return s.engine.graph->rows[r][type]; }
  float Tally(int element, int index) const { return s.elements->GetElementProperty(element, index); }
  ThermalScene s;
  int zero = 0;
};

TEST_F(CostTally, ASharedWallCountsHalfWithItsAlternateAndAFloorOnTheGroundItsWhole) {
  const int a = s.AddThermalZone("A"), b = s.AddThermalZone("B");
  const int firstA = s.AddBoxRoom(a, 0, 0, 0);
  s.AddBoxRoom(b, 5000, 0, 0);
  for (int k = 0; k < s.model.GetObjectCount(); ++k) s.model.objects[k].alternate = kAltFabric;
  ASSERT_EQ(s.Adjacencies(), 1);
  ASSERT_EQ(s.engine.CalcMaterialCosts(-1), 1);
  EXPECT_EQ(s.engine.graphCode, kGraphCosts);
  EXPECT_EQ(s.engine.resultState, 1);
  // Walls: exposed with the primary, each shared face half with the alternate.
  float exposedWalls = 0.0f, hiddenWalls = 0.0f, floors = 0.0f;
  for (int k = 0; k < s.model.GetObjectCount(); ++k) {
    const ObjectData& o = s.model.objects[k];
    if (o.type == kWall) {
      exposedWalls += o.exposed;
      hiddenWalls += (o.area - o.exposed) * 0.5f;
    }
    if (o.type == kFloor) floors += o.underground;
  }
  EXPECT_NEAR(hiddenWalls, 12.0f * 0.5f * 2.0f, 1.5f);
  EXPECT_NEAR(Row(0, kWall), exposedWalls * 10.0f + hiddenWalls * 70.0f, 1e-2f);
  EXPECT_NEAR(Row(5, kWall), exposedWalls + hiddenWalls, 1e-3f);
  // Floors on the ground: nothing exposed, the underground area in full with the alternate.
  EXPECT_NEAR(s.model.objects[firstA].exposed, 0.0f, 1e-6f);
  EXPECT_NEAR(Row(0, kFloor), floors * 70.0f, 1e-2f);
  EXPECT_NEAR(floors, 40.0f, 1e-3f);
  EXPECT_NEAR(Tally(kAltFabric, ElementProp::kTally3), hiddenWalls + floors, 1e-2f);
  // Column 16 sums the types.
  float sum = 0.0f;
  for (int t = 0; t < 16; ++t) sum += Row(0, t);
  EXPECT_NEAR(Row(0, 16), sum, 1e-2f);
  EXPECT_NEAR(Row(1, 16), Row(5, kWall) + Row(5, kFloor) + Row(5, kRoof), 1e-2f);
}

TEST_F(CostTally, ItemsLengthsAndWholeWindows) {
  const int zone = s.AddThermalZone("Room");
  const int first = s.AddBoxRoom(zone, 0, 0, 1000);
  const int window = raytest::AddRectangle(s.model, zone, kWindow, 2, 1000.0f, 1000, 1500, 3000, 2500, kGlazing);
  raytest::LinkOpening(s.model, first + 2, window);
  raytest::AddObjectWithNodes(s.model, zone, kLight, kObjPoint, {{1000, 1000, 3500}}, kLamp);
  raytest::AddObjectWithNodes(s.model, zone, kLight, kObjPoint, {{2000, 1000, 3500}}, kLamp);
  const int line = raytest::AddObjectWithNodes(s.model, zone, kLineType, kObjLine, {{0, 0, 0}, {3000, 0, 0}}, kFabric);
  s.model.objects[line].area = 3.0f;  // the length of a line object
  ASSERT_EQ(s.Adjacencies(), 1);
  s.model.objects[window].exposed = 0.0f;  // whole, exposed or not
  ASSERT_EQ(s.engine.CalcMaterialCosts(-1), 1);
  EXPECT_NEAR(Row(0, kWindow), 2.0f * 20.0f, 1e-3f);
  EXPECT_NEAR(Row(0, kLight), 2.0f * 60.0f, 1e-3f);
  EXPECT_EQ(Row(5, kLight), 0.0f);  // items are not area
  EXPECT_EQ(Tally(kLamp, ElementProp::kTally1), 2.0f);
  EXPECT_NEAR(Tally(kFabric, ElementProp::kTally2), 3.0f, 1e-5f);
  EXPECT_NEAR(Row(0, kLineType), 30.0f, 1e-4f);
}

TEST_F(CostTally, ZonesThatAreOffAreLeftOutAndAFreeElementStillCounts) {
  const int on = s.AddThermalZone("On"), off = s.AddThermalZone("Off");
  const int firstOn = s.AddBoxRoom(on, 0, 0, 1000);
  s.AddBoxRoom(off, 20000, 0, 1000);
  for (int k = firstOn; k < firstOn + 6; ++k) s.model.objects[k].material = zero;
  ASSERT_EQ(s.Adjacencies(), 1);
  s.model.zones[off].flags |= kZoneOff;
  ASSERT_EQ(s.engine.CalcMaterialCosts(-1), 1);
  EXPECT_EQ(Row(0, kWall), 0.0f);
  EXPECT_NEAR(Row(5, kWall), 30.0f + 24.0f, 1e-3f);
  EXPECT_NEAR(Tally(zero, ElementProp::kTally3), 94.0f, 1e-3f);
  EXPECT_EQ(Tally(kFabric, ElementProp::kTally3), 0.0f);
  // The chosen zone alone, even when it is off.
  ASSERT_EQ(s.engine.CalcMaterialCosts(off), 1);
  EXPECT_NEAR(Row(0, kWall), 54.0f * 10.0f, 1e-2f);
  EXPECT_EQ(Tally(zero, ElementProp::kTally3), 0.0f);
}

}  // namespace
