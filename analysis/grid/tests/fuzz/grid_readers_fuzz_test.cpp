// Mutations of grid files, grid chunks, text tables, Radiance points and
// CFD results: every reader refuses or reads them without a crash, an
// out-of-range access or an allocation the file cannot back, and a refused
// file leaves the grid as it was.
#include <gtest/gtest.h>

#include <string>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "testing/mutations.h"

using olx::testing::Bytes;
using olx::testing::ChunkOffsets;
using olx::testing::ForEachMutation;

namespace {

// Feeds damaged copies of well-formed input to the grid's readers, a fresh grid for each mutant.
// After a load, accepted or refused, ExpectConsistent compares the arrays with the sizes, then
// TouchEverything uses the grid so that a size that slipped through shows as a bad access. The
// seed built here has node values, cells and offsets, so that mutations reach all three. The value
// returned to ForEachMutation says whether the mutant was accepted.
Bytes GridFileBytes() {
  TestGrid t(4, 3, 3);
  for (int i = 0; i < t.grid.NodeCount(); ++i) t.grid.SetValue(i % 4, i / 4, float(i), 0);
  t.grid.Init3DData(4, 3, 3);
  t.grid.volumeMode = kVolumeSlice;
  t.grid.AllocOffsets();
  t.grid.offsetsOn = 1;
  const std::string path = TempPath("seed.grd");
  EXPECT_EQ(t.grid.WriteGridFile(path), 1);
  return ReadBytes(path);
}

// The grid after a load is whole: its arrays match its sizes.
void ExpectConsistent(const BaseGridClass& g) {
  // A failed ASSERT leaves only this helper, so the caller still goes on to TouchEverything.
  if (g.HasNodes()) {
    ASSERT_EQ(g.NodeCount(), g.header.cols * g.header.rows);
    ASSERT_EQ(int(g.Lines(g.ColumnAxis()).size()), g.header.cols);
    ASSERT_EQ(int(g.Lines(g.RowAxis()).size()), g.header.rows);
  }
  ASSERT_EQ(g.linesX.size(), size_t(g.nx));
  ASSERT_EQ(g.linesY.size(), size_t(g.ny));
  ASSERT_EQ(g.linesZ.size(), size_t(g.nz));
  if (!g.cells.empty()) {
    // The product is taken in size_t, so large sizes from a damaged file do not overflow int.
    ASSERT_EQ(g.cells.size(), size_t(g.nx) * g.ny * g.nz);
  }
  if (!g.offsets.empty()) {
    ASSERT_EQ(g.offsets.size(), g.nodes.size());
  }
}

void TouchEverything(BaseGridClass& g) {
  Vector3D p;
  for (int r = 0; r < g.header.rows; ++r)
    for (int c = 0; c < g.header.cols; ++c) g.GridToDisplayPoint(float(c) + 0.5f, float(r) + 0.5f, &p);
  g.AutoRange(1.0f);
  float v;
  g.Sample3D(g.header.minExtent[0], g.header.minExtent[1], g.header.minExtent[2], &v, 0);
  g.Update3DSlice(0, 0);
}

}  // namespace

TEST(GridFuzz, GridFileMutations) {
  const Bytes original = GridFileBytes();
  const std::string path = TempPath("mutant.grd");
  for (int mode : {kLoadReplace, kLoadAdd}) {
    const auto counts = ForEachMutation(original, ChunkOffsets(original), 19u + unsigned(mode), 40, 160, [&](const Bytes& b) {
      WriteBytes(path, b);
      TestGrid t(4, 3, 3);
      const int ok = t.grid.LoadFile(path, mode);
      ExpectConsistent(t.grid);
      if (!ok) {
        // The 12 nodes are the 4 x 3 of the fresh grid, which a refused file must not resize.
        EXPECT_EQ(t.grid.NodeCount(), 12);
      }
      TouchEverything(t.grid);
      return ok == 1;
    });
    EXPECT_GT(counts.refused, 0);
    // Both counts must be above zero, or a reader that refuses everything, or accepts everything,
    // would pass.
    EXPECT_GT(counts.accepted, 0);
  }
}

TEST(GridFuzz, ModelChunkAndUndoBlockMutations) {
  TestGrid seed(3, 3, 2);
  seed.grid.Init3DData(3, 3, 2);
  seed.grid.AllocOffsets();
  seed.grid.offsetsOn = 1;
  const std::vector<uint8_t> block = seed.grid.SettingsBlock();
  const auto counts = ForEachMutation(block, {0, 8, 12, 12 + 464, 12 + 468, 12 + 476}, 7u, 30, 160, [&](const Bytes& b) {
    // This grid is smaller than the 3 x 3 x 2 seed, so an accepted block has to resize the arrays,
    // and one left at its old size fails the check.
    TestGrid t(2, 2, 2);
    const int ok = t.grid.RestoreSettingsBlock(b);
    ExpectConsistent(t.grid);
    TouchEverything(t.grid);
    return ok == 1;
  });
  EXPECT_GT(counts.refused, 0);
}

TEST(GridFuzz, TextTableRadianceAndCfdMutations) {
  const std::string table = "// ORIELUX ANALYSIS GRID DATA\n// DATA, Lux\n// COLS, 3\n// ROWS, 2\n1, 2, 3, \n4, 5, 6, \n";
  const std::string points = "1 1 1\n2\n3 3 3\n4\n5\n6\n";
  std::string cfd = "2 2 2\n";
  // One block holds 2 x 2 x 2 = 8 values, six on the first line and two on the second.
  for (int s = 0; s < 6; ++s) cfd += "  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00  5.00000E+00  6.00000E+00\n"
                                     "  7.00000E+00  8.00000E+00\n";
  cfd += "  0.00000E+00  1.00000E+00  2.00000E+00\n  0.00000E+00  1.00000E+00  2.00000E+00\n"
         "  0.00000E+00  1.00000E+00  2.00000E+00\n";
  struct Seed { std::string text; int kind; };
  // The CFD text runs twice, as kinds 2 and 3, once for each column layout the hooks can answer.
  for (const Seed& s : {Seed{table, 0}, Seed{points, 1}, Seed{cfd, 2}, Seed{cfd, 3}}) {
    const Bytes original(s.text.begin(), s.text.end());
    std::vector<size_t> interesting;
    // Plain text has no chunk offsets to aim at, so every third byte is offered instead.
    for (size_t i = 0; i < original.size(); i += 3) interesting.push_back(i);
    // The counts are not looked at here: a mutant may be read or refused, as long as the grid
    // stays whole.
    ForEachMutation(original, interesting, 31u + unsigned(s.kind), 25, 100, [&](const Bytes& b) {
      const std::string path = TempPath("mutant.txt");
      WriteBytes(path, b);
      TestGrid t(3, 2, 2);
      t.hooks.answers.assign(8, GridHooks::kAnswerOk);
      t.hooks.cfdLayout = s.kind == 3 ? GridHooks::kCfdOld : GridHooks::kCfdNew;
      int ok = 0;
      if (s.kind == 0) ok = t.grid.ImportText(path, "[x]", kLoadAdd);
      else if (s.kind == 1) ok = t.grid.ImportText(path, "[x]", -3);
      else ok = t.grid.LoadCFDResults(path);
      ExpectConsistent(t.grid);
      TouchEverything(t.grid);
      return ok == 1;
    });
  }
}
