// Fitting the grid to the selected surfaces.
#include <gtest/gtest.h>

#include <cstdlib>

#include "analysis/grid/grid_fit.h"
#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "model/tests/support/ray_test_models.h"

using namespace raytest;

namespace {

struct FitScene {
  FitScene() : t(20, 12, 2) {
    ResetModel(m);
    zone = AddZone(m, "Room");
    canvas.modelMin = Vector3D(-2000, -2000, 0);
    canvas.modelMax = Vector3D(12000, 8000, 3000);
  }
  void Select(int o) { m.GetObject(o)->state = kSelected; }
  ScopedTestElements elements;
  Model3DClass m;
  TestGrid t;
  GridFitCanvas canvas;
  int zone = 0;
};

}  // namespace

TEST(GridFit, FloorInsetByHalfACell) {
  FitScene s;
  s.Select(AddRectangle(s.m, s.zone, kFloor, 0, 0, 0, 0, 10000, 6000));
  ASSERT_EQ(FitGridToSelection(s.t.grid, s.m, s.canvas, 0), 1);
  EXPECT_FLOAT_EQ(s.t.grid.header.minExtent[0], 250.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.maxExtent[0], 9750.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.minExtent[1], 250.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.maxExtent[1], 5750.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.minExtent[2], 0.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.maxExtent[2], 3000.0f);
  EXPECT_FLOAT_EQ(s.t.grid.linesX[19].position, 9750.0f);
  for (const GridNode& n : s.t.grid.nodes) EXPECT_EQ(n.state, kNodeActive);
}

TEST(GridFit, LShapedFloorLeavesTheMissingCornerWithoutData) {
  FitScene s;
  s.Select(AddSurface(s.m, s.zone, kFloor,
                      {{0, 0, 0}, {10000, 0, 0}, {10000, 3000, 0}, {5000, 3000, 0}, {5000, 6000, 0}, {0, 6000, 0}}));
  ASSERT_EQ(FitGridToSelection(s.t.grid, s.m, s.canvas, 0), 1);
  EXPECT_EQ(s.t.grid.GetNodeFlag(19, 11), kNodeHidden);
  EXPECT_EQ(s.t.grid.GetNodeFlag(0, 11), kNodeActive);
  EXPECT_EQ(s.t.grid.GetNodeFlag(19, 0), kNodeActive);
}

TEST(GridFit, FormFitLiftsNodesOntoTheirFloors) {
  FitScene s;
  s.Select(AddRectangle(s.m, s.zone, kFloor, 0, 0, 0, 0, 5000, 6000));
  s.Select(AddRectangle(s.m, s.zone, kFloor, 0, 1000, 5000, 0, 10000, 6000));
  ASSERT_EQ(FitGridToSelection(s.t.grid, s.m, s.canvas, 1), 1);
  EXPECT_EQ(s.t.grid.offsetsOn, 1);
  Vector3D p;
  s.t.grid.GridToModelPoint(0, 0, &p);
  EXPECT_FLOAT_EQ(p.z, s.t.grid.planePosition);
  s.t.grid.GridToModelPoint(19, 0, &p);
  EXPECT_FLOAT_EQ(p.z, s.t.grid.planePosition + 1000.0f);
}

TEST(GridFit, VerticalWallFailsWithTheZeroDistanceMessage) {
  FitScene s;
  s.Select(AddRectangle(s.m, s.zone, kWall, 2, 0, 0, 0, 5000, 3000));
  EXPECT_EQ(FitGridToSelection(s.t.grid, s.m, s.canvas, 0), 0);
  ASSERT_FALSE(s.t.hooks.messages.empty());
  EXPECT_EQ(s.t.hooks.messages.back(), "Fit failed - one or more of the selected axis resulted in a zero distance.");
}

TEST(GridFit, NothingSelectedUsesTheShrunkCanvasAndEnablesEveryNode) {
  FitScene s;
  s.t.grid.SetNodeFlag(3, 3, kNodeHidden);
  ASSERT_EQ(FitGridToSelection(s.t.grid, s.m, s.canvas, 0), 1);
  // 20 % of the 14 m span to the 1 m step: 3 m in, 1000 .. 9000; then half a cell, 200, more.
  EXPECT_FLOAT_EQ(s.t.grid.header.minExtent[0], 1200.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.maxExtent[0], 8800.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.minExtent[1], 250.0f);
  EXPECT_EQ(s.t.grid.GetNodeFlag(3, 3), kNodeActive);
}

// A selection holding only a line: no selected surface gives extents, so the
// canvas's, shrunk as with nothing selected, are taken and every node is
// enabled; the unselected wall (whose y span is 0) plays no part. Before,
// the extents came from every closed surface and the wall's zero y span
// failed the fit.
TEST(GridFit, ALineOnlySelectionUsesTheShrunkCanvasAndEnablesEveryNode) {
  FitScene s;
  AddRectangle(s.m, s.zone, kWall, 2, 0, 0, 0, 5000, 3000);
  const int line = s.m.AddObject(kLineType, kObjLine);
  s.m.AddObjectNode(line, 0, 0, 5000, 0);
  s.m.AddObjectNode(line, 1, 8000, 5000, 0);
  s.m.UpdateObjectGeometry(line);
  s.Select(line);
  s.t.grid.SetNodeFlag(3, 3, kNodeHidden);
  ASSERT_EQ(FitGridToSelection(s.t.grid, s.m, s.canvas, 0), 1);
  EXPECT_TRUE(s.t.hooks.messages.empty());
  // As with nothing selected: 20 % of the 14 m span to the 1 m step, 3 m in,
  // 1000 .. 9000; then half a cell, 8000 / 40 = 200, more.
  EXPECT_FLOAT_EQ(s.t.grid.header.minExtent[0], 1200.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.maxExtent[0], 8800.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.minExtent[1], 250.0f);
  EXPECT_EQ(s.t.grid.GetNodeFlag(3, 3), kNodeActive);
}

TEST(GridFit, ThreeDFitTakesTheBoxOfTheWalls) {
  FitScene s;
  s.Select(AddRectangle(s.m, s.zone, kWall, 2, 0, 0, 0, 4000, 2500));
  s.Select(AddRectangle(s.m, s.zone, kWall, 1, 4000, 0, 0, 3000, 2500));
  ASSERT_EQ(FitGridToSelection(s.t.grid, s.m, s.canvas, -1), 1);
  EXPECT_FLOAT_EQ(s.t.grid.header.minExtent[0], 0.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.maxExtent[0], 4000.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.maxExtent[1], 3000.0f);
  EXPECT_FLOAT_EQ(s.t.grid.header.maxExtent[2], 2500.0f);
}

TEST(GridFit, DecliningTheResultsQuestionChangesNothing) {
  FitScene s;
  s.t.grid.resultsPresent = 1;
  s.t.hooks.answers = {GridHooks::kAnswerCancel};
  const float before = s.t.grid.header.minExtent[0];
  EXPECT_EQ(FitGridToSelection(s.t.grid, s.m, s.canvas, 0), 0);
  EXPECT_FLOAT_EQ(s.t.grid.header.minExtent[0], before);
}

// A form fit on a large grid in a program short of memory: the offsets
// cannot be had, so the user is told and the grid is fitted flat; nothing
// is thrown past the program. Run in a process of its own whose address
// space is held just above what it uses.
TEST(GridFitDeathTest, AFormFitWithoutMemoryForItsOffsetsSaysSoAndFitsFlat) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FitScene s;
        if (s.t.grid.Resize(1000, 1000, 2) != 1) std::exit(2);
        s.Select(AddRectangle(s.m, s.zone, kFloor, 0, 0, 0, 0, 10000, 6000));
        s.t.hooks.messages.clear();
        // The offsets want 4 MB; one more MB of address space is all there is.
        if (!LimitAddressSpaceTo(1 << 20)) std::exit(3);
        const int fitted = FitGridToSelection(s.t.grid, s.m, s.canvas, 1);
        const bool told = s.t.hooks.messages.size() == 1 &&
                          s.t.hooks.messages[0] == "ERROR: Out of memory!\n\nCould not initialise offset grid.";
        const bool flat = s.t.grid.offsetsOn == 0 && s.t.grid.offsets.empty() &&
                          s.t.grid.GetNodeFlag(0, 0) == kNodeActive;
        std::exit(fitted == 1 && told && flat ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}
