// The 3-D volume: indexing, cell lookup, trilinear sampling, cuts, slices
// and the plane animation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/random15.h"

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

// Hooks that note where the animation stands at each Esc poll: the plane
// position, or the line shown in slice mode.
struct AnimationSteps : RecordingGridHooks {
  const BaseGridClass* grid = nullptr;
  std::vector<float> seen;
  std::vector<float> heights;  // where the plane is drawn at each step
  int CheckEscape() override {
    seen.push_back(grid->volumeMode == kVolumeSlice ? float(grid->currentSlice) : grid->planePosition);
    heights.push_back(grid->planePosition);
    return RecordingGridHooks::CheckEscape();
  }
};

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

// Sampling over unevenly spaced lines finds each point's interval and
// weights as a plain search does, bit for bit: on the lines, between them,
// at the ends and outside (the sampler guesses the interval as if the lines
// were even and walks from there).
TEST(GridVolume, SamplingOnUnevenLinesMatchesAPlainSearch) {
  TestGrid t(9, 7, 6);
  BaseGridClass& g = t.grid;
  ASSERT_EQ(g.Init3DData(9, 7, 6), 1);
  // Lines bunched towards one end of each axis.
  for (int a = 0; a < 3; ++a) {
    std::vector<GridLine>& lines = g.Lines(a);
    for (size_t i = 0; i < lines.size(); ++i) {
      const float f = float(i) / float(lines.size() - 1);
      lines[i].position = 1000.0f * float(a) + 5000.0f * f * f;
    }
  }
  for (size_t i = 0; i < g.cells.size(); ++i) g.cells[i].value[2] = float((i * 7919) % 1013) * 0.37f;
  auto interval = [](const std::vector<GridLine>& lines, float x, int& lo, int& hi, float& w) {
    if (!(x >= lines.front().position) || !(x <= lines.back().position)) return false;
    size_t h = 1;
    while (h + 1 < lines.size() && lines[h].position < x) ++h;
    hi = int(h);
    lo = int(h) - 1;
    const float gap = lines[h].position - lines[h - 1].position;
    w = gap != 0.0f ? (x - lines[h - 1].position) / gap : 0.0f;
    return true;
  };
  auto reference = [&](const float p[3], float& out) {
    int lo[3], hi[3];
    float w[3];
    out = 0.0f;
    for (int a = 0; a < 3; ++a)
      if (!interval(g.Lines(a), p[a], lo[a], hi[a], w[a])) return 0;
    auto at = [&](int i, int j, int k) { return g.cells[size_t(g.Cell3DIndex(i, j, k))].value[2]; };
    const float c00 = at(lo[0], lo[1], lo[2]) + w[0] * (at(hi[0], lo[1], lo[2]) - at(lo[0], lo[1], lo[2]));
    const float c10 = at(lo[0], hi[1], lo[2]) + w[0] * (at(hi[0], hi[1], lo[2]) - at(lo[0], hi[1], lo[2]));
    const float c01 = at(lo[0], lo[1], hi[2]) + w[0] * (at(hi[0], lo[1], hi[2]) - at(lo[0], lo[1], hi[2]));
    const float c11 = at(lo[0], hi[1], hi[2]) + w[0] * (at(hi[0], hi[1], hi[2]) - at(lo[0], hi[1], hi[2]));
    const float c0 = c00 + w[1] * (c10 - c00), c1 = c01 + w[1] * (c11 - c01);
    out = c0 + w[2] * (c1 - c0);
    return 1;
  };
  Random15 random(4242);
  int inside = 0;
  for (int i = 0; i < 4000; ++i) {
    float p[3];
    for (int a = 0; a < 3; ++a) {
      const std::vector<GridLine>& lines = g.Lines(a);
      // One coordinate in eight sits exactly on a line.
      p[a] = random.Next() % 8 == 0 ? lines[size_t(random.Next()) % lines.size()].position
                                    : 1000.0f * float(a) - 200.0f + 5400.0f * random.NextFraction();
    }
    float want = -1.0f, got = -2.0f;
    const int ok = reference(p, want);
    ASSERT_EQ(g.Sample3D(p[0], p[1], p[2], &got, 2), ok) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << p[0] << " " << p[1] << " " << p[2] << ": " << got << " " << want;
    inside += ok;
  }
  EXPECT_GT(inside, 2000);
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

// The three ways through the volume, plane positions by hand over z 0 ..
// 3600 in steps of 1000 from 0: forwards wraps to the bottom (1000, 2000,
// 3000, 0, 1000); backwards wraps to the top (3600, 2600, 1600, 600, 3600);
// back and forth turns at each end, showing the last position again (1000,
// 2000, 3000, 3000, 2000, 1000, 0, 0, 1000).
TEST(GridVolume, AnimationDirections) {
  const struct {
    int direction;
    std::vector<float> expected;
  } cases[] = {
      {0, {1000, 2000, 3000, 0, 1000}},
      {1, {3600, 2600, 1600, 600, 3600}},
      {-1, {1000, 2000, 3000, 3000, 2000, 1000, 0, 0, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    TestGrid t(2, 2, 3);  // z 0, 1800, 3600
    AnimationSteps hooks;
    hooks.grid = &t.grid;
    hooks.snapStep = 1000;
    hooks.escapeAfter = int(c.expected.size()) - 1;
    t.grid.hooks = &hooks;
    t.grid.Init3DData(2, 2, 3);
    t.grid.volumeMode = kVolumePresent;
    t.grid.header.shownInViews = 1;
    ASSERT_EQ(t.grid.AnimateSlices(0.0f, 0, 0, c.direction), 1);
    EXPECT_EQ(hooks.seen, c.expected);
  }
}

// A volume stored slice by slice (as a 3-D lighting or insolation run
// stores it) steps by grid-line index, while the callers pass the plane
// position box's length (here 1800 mm, line 1 of z 0, 1800, 3600). A frame
// series saves every line once, 0 to 2, and ends showing line 2; a plain
// animation goes on from the line after the one at the length.
TEST(GridVolume, SliceAnimationStartsFromTheLineAtTheLength) {
  for (const int saveFrames : {1, 0}) {
    SCOPED_TRACE(saveFrames);
    TestGrid t(2, 2, 3);  // z 0, 1800, 3600
    AnimationSteps hooks;
    hooks.grid = &t.grid;
    hooks.framesBase = TempPath("slices");
    if (!saveFrames) hooks.escapeAfter = 0;
    for (int s = 0; s < 3; ++s) ASSERT_EQ(t.grid.StoreSliceIn3D(s, 1), 1);
    t.grid.hooks = &hooks;
    t.grid.header.shownInViews = 1;
    ASSERT_EQ(t.grid.AnimateSlices(1800.0f, saveFrames, 0, 0), 1);
    if (saveFrames) {
      EXPECT_EQ(hooks.seen, (std::vector<float>{0, 1, 2}));
      ASSERT_EQ(hooks.frames.size(), 3u);
      EXPECT_EQ(hooks.frames[0], TempPath("slices") + "_000.bmp");
      EXPECT_EQ(hooks.frames[2], TempPath("slices") + "_002.bmp");
      EXPECT_EQ(t.grid.currentSlice, 2);
    } else {
      EXPECT_EQ(hooks.seen, (std::vector<float>{2}));
    }
  }
}

// A volume stored slice by slice (a 3-D lighting or insolation run leaves
// the plane at its last line) is shown slice by slice at each slice's own
// height: the values of the floor slice drawn at the roof looked like the
// roof's, so every saved frame was the same picture.
TEST(GridVolume, SliceAnimationDrawsEachSliceAtItsLine) {
  for (const int saveFrames : {1, 0}) {
    SCOPED_TRACE(saveFrames);
    TestGrid t(2, 2, 3);  // z 0, 1800, 3600
    AnimationSteps hooks;
    hooks.grid = &t.grid;
    hooks.framesBase = TempPath("heights");
    if (!saveFrames) hooks.escapeAfter = 2;
    for (int s = 0; s < 3; ++s) {
      t.grid.SetPlaneToGridLine(s);
      ASSERT_EQ(t.grid.StoreSliceIn3D(s, 1), 1);
    }
    ASSERT_EQ(t.grid.planePosition, 3600.0f);
    t.grid.hooks = &hooks;
    t.grid.header.shownInViews = 1;
    ASSERT_EQ(t.grid.AnimateSlices(0.0f, saveFrames, 0, 0), 1);
    ASSERT_EQ(hooks.seen.size(), hooks.heights.size());
    for (size_t i = 0; i < hooks.seen.size(); ++i) {
      EXPECT_EQ(hooks.heights[i], 1800.0f * hooks.seen[i]) << i;
    }
    if (saveFrames) {
      EXPECT_EQ(hooks.heights, (std::vector<float>{0, 1800, 3600}));
    }
  }
}
