// Modify > Trim Selection and Extend Selection from the main window against
// an assigned cutting plane: a line drawn in plan cuts like a vertical wall
// through it (its reversed flag swaps the side cut away), nodes within 0.1
// of the plane are kept and not split again, the profile of four walls cut
// by a level plane is one grouped, selected segment per wall, and Extend
// moves a line end onto the plane only when its end segment is within 45
// degrees of the plane's normal.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PlaneTrim : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    M().NewModel();
  }
  void Select(std::initializer_list<int> objects) {
    for (int i = 0; i < M().objects.Count(); ++i) M().objects[i].state = kNotSelected;
    for (int o : objects) M().objects[o].state = kSelected;
    M().selectedCount = int(objects.size());
  }
  Vector3D NodeAt(int object, int k) { return M().nodes[M().objects[object].firstNode + k].position; }
};

TEST_F(PlaneTrim, APlanLineCutsAFloorOnOneSideAndReversedOnTheOther) {
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 2000, 0}, {0, 2000, 0}});
  const int cutter = AddObject(kLineType, kObjLine, {{1000, -500, 0}, {1000, 2500, 0}});
  M().cuttingPlane = cutter;
  Select({floor, cutter});  // the plane object itself is never cut
  boxes.answers = {MessageService::kResultYes};  // "&Trim"
  ASSERT_EQ(Do(cmd::kTrimSelection), 1);
  ASSERT_EQ(M().objects[floor].NodeCount(), 4);
  const float first = M().objects[floor].area;
  EXPECT_TRUE(std::fabs(first - 2.0f) < 1e-3f || std::fabs(first - 6.0f) < 1e-3f) << first;
  for (int k = 0; k < 4; ++k) {
    const float x = NodeAt(floor, k).x;
    EXPECT_TRUE(first < 4.0f ? x <= 1000.0f : x >= 1000.0f) << k << " " << x;
  }
  EXPECT_EQ(M().objects[cutter].NodeCount(), 2);
  EXPECT_FLOAT_EQ(NodeAt(cutter, 0).y, -500.0f);

  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_NEAR(M().objects[floor].area, 8.0f, 1e-3f);
  M().objects[cutter].flags |= kObjReversed;
  Select({floor});
  boxes.answers = {MessageService::kResultYes};
  ASSERT_EQ(Do(cmd::kTrimSelection), 1);
  EXPECT_NEAR(M().objects[floor].area, 8.0f - first, 1e-3f);
}

TEST_F(PlaneTrim, ANodeWithinATenthOfThePlaneStaysAndIsNotSplit) {
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed,
                              {{0, 0, 0}, {1000.05f, 0, 0}, {4000, 0, 0}, {4000, 2000, 0}, {0, 2000, 0}});
  const int cutter = AddObject(kLineType, kObjLine, {{1000, -500, 0}, {1000, 2500, 0}});
  M().cuttingPlane = cutter;
  Select({floor});
  boxes.answers = {MessageService::kResultYes};
  ASSERT_EQ(Do(cmd::kTrimSelection), 1);
  ASSERT_EQ(M().objects[floor].NodeCount(), 4);
  int near = 0, onCut = 0;
  for (int k = 0; k < 4; ++k) {
    const Vector3D p = NodeAt(floor, k);
    if (p.x == 1000.05f && p.y == 0.0f) ++near;
    if (std::fabs(p.x - 1000.0f) < 1e-3f && std::fabs(p.y - 2000.0f) < 1e-3f) ++onCut;
  }
  EXPECT_EQ(near, 1);
  EXPECT_EQ(onCut, 1);
}

TEST_F(PlaneTrim, TheProfileOfFourWallsIsOneGroupedSegmentPerWall) {
  AddBoxRoom(4000, 3000, 2400);  // floor 0, roof 1, walls 2..5
  const int level =
      AddObject(kFloor, kObjSurface | kObjClosed, {{-1000, -1000, 1200}, {5000, -1000, 1200}, {5000, 4000, 1200}, {-1000, 4000, 1200}});
  M().cuttingPlane = level;
  Select({2, 3, 4, 5});
  const int before = M().objects.Count();
  boxes.answers = {MessageService::kResultNo};  // "&Profile"
  ASSERT_EQ(Do(cmd::kTrimSelection), 1);
  ASSERT_EQ(M().objects.Count(), before + 4);
  for (int w = 2; w <= 5; ++w) {
    EXPECT_EQ(M().objects[w].NodeCount(), 4) << w;
    EXPECT_NE(M().objects[w].state, kSelected) << w;
  }
  float length = 0;
  for (int s = before; s < before + 4; ++s) {
    const ObjectData& o = M().objects[s];
    EXPECT_EQ(o.type, kLineType);
    ASSERT_EQ(o.NodeCount(), 2);
    EXPECT_EQ(o.state, kSelected);
    EXPECT_EQ(o.group, before);
    const Vector3D a = NodeAt(s, 0), b = NodeAt(s, 1);
    EXPECT_NEAR(a.z, 1200.0f, 1e-2f);
    EXPECT_NEAR(b.z, 1200.0f, 1e-2f);
    length += std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
  }
  EXPECT_NEAR(length, 14000.0f, 1.0f);  // the box's perimeter
}

TEST_F(PlaneTrim, ExtendMovesOnlySteepEndsOntoThePlane) {
  const float c30 = std::cos(0.52359878f), s30 = std::sin(0.52359878f);
  const int cutter = AddObject(kLineType, kObjLine, {{1000, -5000, 0}, {1000, 9000, 0}});
  const int at30 = AddObject(kLineType, kObjLine, {{0, 0, 0}, {400 * c30, 400 * s30, 0}});
  const int at60 = AddObject(kLineType, kObjLine, {{0, 2000, 0}, {400 * s30, 2000 + 400 * c30, 0}});
  const int firstNearer = AddObject(kLineType, kObjLine, {{800, 4000, 0}, {0, 4000, 0}});
  M().cuttingPlane = cutter;
  Select({cutter, at30, at60, firstNearer});
  ASSERT_EQ(Do(cmd::kExtendSelection), 1);
  EXPECT_NEAR(NodeAt(at30, 1).x, 1000.0f, 0.05f);
  EXPECT_NEAR(NodeAt(at30, 1).y, 1000.0f * std::tan(0.52359878f), 0.05f);
  EXPECT_FLOAT_EQ(NodeAt(at30, 0).x, 0.0f);
  EXPECT_NEAR(NodeAt(at60, 1).x, 400 * s30, 1e-3f);
  EXPECT_NEAR(NodeAt(firstNearer, 0).x, 1000.0f, 0.05f);
  EXPECT_FLOAT_EQ(NodeAt(firstNearer, 1).x, 0.0f);
  EXPECT_FLOAT_EQ(NodeAt(cutter, 0).y, -5000.0f);

  Select({});
  EXPECT_EQ(Do(cmd::kExtendSelection), 0);
  EXPECT_NE(boxes.shown.back().find("Please select the object(s) you wish to extend"), std::string::npos);
}

}  // namespace
