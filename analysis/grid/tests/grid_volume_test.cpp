// The 3-D volume: indexing, cell lookup, trilinear sampling, cuts, slices
// and the plane animation.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/grid/tests/support/grid_test_hooks.h"

namespace {

// A volume whose value 0 is x + 10 y + 100 z in line indices.
void FillLinear(BaseGridClass& g) {
  for (int ix = 0; ix < g.nx; ++ix)
    for (int iy = 0; iy < g.ny; ++iy)
      for (int iz = 0; iz < g.nz; ++iz) {
        GridCell3D& c = g.cells[size_t(g.Cell3DIndex(ix, iy, iz))];
        c.value[0] = float(ix + 10 * iy + 100 * iz);
        c.value[1] = float(iz);
        c.vector[0] = 3.0f * float(iz);
        c.vector[1] = 4.0f * float(iz);
      }
}

}  // namespace

TEST(GridVolume, CellIndexIsZFastestAndClamped) {
  TestGrid t(4, 4, 4);
  ASSERT_EQ(t.grid.Init3DData(4, 4, 4), 1);
  EXPECT_EQ(t.grid.Cell3DIndex(-1, 0, 99), 3);
  EXPECT_EQ(t.grid.Cell3DIndex(1, 2, 3), 4 * (2 + 1 * 4) + 3);
  EXPECT_EQ(t.grid.cellCount, 64);
}

TEST(GridVolume, InitRefusesEmptySizes) {
  TestGrid t(2, 2, 2);
  EXPECT_EQ(t.grid.Init3DData(0, 2, 2), 0);
  EXPECT_EQ(t.hooks.messages.back(), "Invalid 3D grid size.");
  EXPECT_EQ(t.grid.Init3DData(3, 4, 5), 1);
  EXPECT_EQ(t.grid.nx, 3);
  EXPECT_EQ(t.grid.cells.size(), 60u);
}

TEST(GridVolume, FindCellIncludesTheFirstLine) {
  TestGrid t(3, 3, 3);  // x 4000, 8000, 12000
  int ix = -1, iy = -1, iz = -1;
  EXPECT_EQ(t.grid.FindCell3D(4000, 2500, 0, &ix, &iy, &iz), 1);
  EXPECT_EQ(ix, 0);
  EXPECT_EQ(t.grid.FindCell3D(3999, 2500, 0, &ix, &iy, &iz), 0);
  EXPECT_EQ(t.grid.FindCell3D(9000, 7500, 3600, &ix, &iy, &iz), 1);
  EXPECT_EQ(ix, 1);
  EXPECT_EQ(iy, 1);
  EXPECT_EQ(iz, 1);
}

TEST(GridVolume, TrilinearSampling) {
  TestGrid t(3, 3, 3);
  t.grid.Init3DData(3, 3, 3);
  FillLinear(t.grid);
  struct Case { float x, y, z, want; int ok; };
  const Case cases[] = {
      {4000, 2500, 0, 0, 1},  {6000, 2500, 0, 0.5f, 1},  {12000, 7500, 3600, 222, 1},
      {8000, 3750, 2700, 1 + 5 + 150, 1}, {3000, 2500, 0, 0, 0},  {8000, 2500, 3601, 0, 0},
  };
  for (const Case& c : cases) {
    float v = -1;
    EXPECT_EQ(t.grid.Sample3D(c.x, c.y, c.z, &v, 0), c.ok);
    EXPECT_NEAR(v, c.want, 1e-3) << c.x << " " << c.y << " " << c.z;
  }
  float v = 0;
  t.grid.header.shownChannel = 3;  // outside 0..2: the cell float of index 3, vector x
  ASSERT_EQ(t.grid.Sample3D(4000, 2500, 1800, &v, -1), 1);
  EXPECT_NEAR(v, 3.0f, 1e-4);
}

TEST(GridVolume, CutAtThePlaneInterpolatesAndExtrapolates) {
  TestGrid t(3, 3, 3);  // z lines 0, 1800, 3600
  t.grid.Init3DData(3, 3, 3);
  FillLinear(t.grid);
  t.grid.volumeMode = kVolumePresent;
  t.grid.planePosition = 900;
  ASSERT_EQ(t.grid.Update3DSlice(0, 0), 1);
  EXPECT_NEAR(t.grid.GetValue(1, 2, 0), 1 + 20 + 50, 1e-3);
  EXPECT_NEAR(t.grid.GetValue(1, 2, 3), 2.5f, 1e-4);  // |(1.5, 2)|
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 2, 3), t.grid.GetValue(1, 2, 4));
  t.grid.planePosition = 5400;  // beyond the last line: t = 2 over the last pair
  t.grid.Update3DSlice(0, 0);
  EXPECT_NEAR(t.grid.GetValue(0, 0, 0), 300, 1e-3);
}

TEST(GridVolume, SingleLineOnTheNormalAxis) {
  TestGrid t(3, 3, 1);
  t.grid.Init3DData(3, 3, 1);
  FillLinear(t.grid);
  t.grid.volumeMode = kVolumePresent;
  t.grid.planePosition = 5000;
  ASSERT_EQ(t.grid.Update3DSlice(0, 0), 1);
  EXPECT_FLOAT_EQ(t.grid.GetValue(2, 1, 0), 12.0f);
}

TEST(GridVolume, SliceModeWrapsTheIndex) {
  TestGrid t(2, 2, 3);
  t.grid.Init3DData(2, 2, 3);
  FillLinear(t.grid);
  t.grid.volumeMode = kVolumeSlice;
  t.grid.currentSlice = -1;
  t.grid.Update3DSlice(0, 0);
  EXPECT_EQ(t.grid.currentSlice, 2);
  EXPECT_FLOAT_EQ(t.grid.GetValue(0, 0, 0), 200.0f);
  t.grid.currentSlice = 3;
  t.grid.Update3DSlice(0, 0);
  EXPECT_EQ(t.grid.currentSlice, 0);
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 1, 0), 11.0f);
}

TEST(GridVolume, OffsetCutZeroesNodesOutsideTheLines) {
  TestGrid t(2, 2, 3);
  t.grid.Init3DData(2, 2, 3);
  FillLinear(t.grid);
  t.grid.volumeMode = kVolumePresent;
  t.grid.planePosition = 0;
  t.grid.AllocOffsets();
  t.grid.offsetsOn = 1;
  t.grid.SetOffset(0, 0, 2700);
  t.grid.SetOffset(1, 0, 9000);
  t.grid.SetValue(1, 0, 5.0f, 0);
  t.grid.Update3DSlice(0, 0);
  EXPECT_NEAR(t.grid.GetValue(0, 0, 0), 150.0f, 1e-3);
  EXPECT_FLOAT_EQ(t.grid.GetValue(1, 0, 0), 0.0f);
}

TEST(GridVolume, StoringSlices) {
  TestGrid t(2, 2, 4);
  t.grid.SetValue(1, 0, 9.0f, 2);
  t.grid.SetNodeVector(1, 0, 1, 2, 3);
  ASSERT_EQ(t.grid.StoreSliceIn3D(2, 1), 1);
  EXPECT_EQ(t.grid.currentSlice, 2);
  EXPECT_EQ(t.grid.volumeMode, kVolumeSlice);
  const GridCell3D& c = t.grid.cells[size_t(t.grid.Cell3DIndex(1, 0, 2))];
  EXPECT_FLOAT_EQ(c.value[2], 9.0f);
  EXPECT_FLOAT_EQ(c.vector[2], 3.0f);
  ASSERT_EQ(t.grid.StoreSliceIn3D(5, 0), 1);  // no such line: nothing written
  EXPECT_EQ(t.grid.currentSlice, 2);
  EXPECT_EQ(t.grid.volumeMode, kVolumePresent);
}

TEST(GridVolume, AnimationFramesOfOnePass) {
  TestGrid t(2, 2, 3);  // z 0, 1800, 3600
  t.grid.Init3DData(2, 2, 3);
  t.grid.volumeMode = kVolumePresent;
  t.grid.header.shownInViews = 1;
  t.hooks.snapStep = 1000;
  t.hooks.framesBase = TempPath("frames");
  ASSERT_EQ(t.grid.AnimateSlices(0, 1, 1, 0), 1);
  ASSERT_EQ(t.hooks.frames.size(), 3u);  // 1000, 2000, 3000; 4000 ends the pass unsaved
  EXPECT_EQ(t.hooks.frames[0], TempPath("frames") + "_000.bmp");
  EXPECT_EQ(t.hooks.frames[2], TempPath("frames") + "_002.bmp");
  // Without frames the animation wraps until Esc.
  t.hooks.escapeAfter = 10;
  EXPECT_EQ(t.grid.AnimateSlices(0, 0, 0, -1), 1);
  EXPECT_GE(t.hooks.escapeCalls, 10);
}
