// The CFD grid analysis: the fill modes by table (a closed box filled
// Inside and Outside, a roof covered in z, boundaries only), the indexed ray
// engine against the walk over every surface on random scenes, recording an
// object once, point objects, a grid with one line on an axis, Esc, and the
// settings chunk read safely.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>

#include "analysis/grid/cfd_blockages.h"
#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "common/work_feedback.h"
#include "model/tests/support/ray_test_models.h"
#include "analysis/grid/tests/support/cfd_elements.h"

namespace {

using raytest::AddBox;
using raytest::AddRectangle;
using raytest::AddZone;


class CfdBlockagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetElementProperties(&elements);
    raytest::ResetModel(model);
    zone = AddZone(model, "Room");
  }
  void TearDown() override { SetElementProperties(nullptr); }
  // Lines at the given positions on each axis.
  void Lines(std::vector<float> x, std::vector<float> y, std::vector<float> z) {
    t.grid.Resize(int(x.size()), int(y.size()), int(z.size()));
    const std::vector<float>* all[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
      for (size_t i = 0; i < all[a]->size(); ++i) t.grid.Lines(a)[i].position = (*all[a])[i];
  }
  static std::vector<float> Even(float from, float step, int count) {
    std::vector<float> v;
    for (int i = 0; i < count; ++i) v.push_back(from + step * float(i));
    return v;
  }
  int Calc(CandidateSearch search = CandidateSearch::kIndexed, bool parallel = true) {
    CfdRun run;
    run.search = search;
    run.parallel = parallel;
    return CalcCFDBlockages(t.grid, model, engine, settings, feedback, run);
  }
  GridCell3D& Cell(int i, int j, int k) { return t.grid.cells[size_t(t.grid.Cell3DIndex(i, j, k))]; }
  bool Blocked(int i, int j, int k) { return Cell(i, j, k).cellFlags & kCellBlocked; }
  std::vector<int32_t> Flags() {
    std::vector<int32_t> f;
    for (const GridCell3D& c : t.grid.cells) f.push_back(c.cellFlags);
    return f;
  }

  CfdElements elements;
  Model3DClass model;
  AnalysisClass engine{&model};
  TestGrid t;
  CFDSettings settings;
  std::atomic<int> abortFlag{0};
  WorkFeedback feedback{abortFlag};
  int zone = 0;
};

// A box from 2 m to 8 m in x and y, 1 m to 4 m in z, in cells of 1 m x 1 m
// x 0.5 m from 0 to 10 m (z to 5 m). A wall on a grid line is recorded in
// the cell that starts there (the wall at x = 2 m in the cells of index 2).
TEST_F(CfdBlockagesTest, FillModesByTable) {
  AddBox(model, zone, {2000, 2000, 1000}, {8000, 8000, 4000});
  Lines(Even(0, 1000, 11), Even(0, 1000, 11), Even(0, 500, 11));
  struct Case {
    const char* name;
    int32_t fill;
    bool inside, outside;  // blocked: a cell well inside, one well outside
  };
  const Case cases[] = {
      {"Inside", kCfdFillInOut, true, false},
      {"Outside", kCfdFillInOut | kCfdFillOutside, false, true},
      {"Boundaries", 0, false, false},
  };
  for (const Case& c : cases) {
    settings.options = (settings.options & ~(kCfdFillInOut | kCfdFillOutside | kCfdFillCovered)) | c.fill;
    ASSERT_EQ(Calc(), 1) << c.name;
    EXPECT_EQ(Blocked(5, 5, 5), c.inside) << c.name;
    EXPECT_EQ(Blocked(0, 0, 0), c.outside) << c.name;
    EXPECT_EQ(Blocked(9, 5, 5), c.outside) << c.name;
    // The walls' cells are surfaces and blocked in every mode.
    EXPECT_TRUE(Cell(2, 5, 5).cellFlags & kCellSurface) << c.name;
    EXPECT_TRUE(Blocked(2, 5, 5)) << c.name;
  }
  EXPECT_EQ(settings.valid, 1);
  EXPECT_TRUE(settings.options & kCfdCalculated);
  EXPECT_EQ(t.grid.Title(), "CFD Input Data");
}

TEST_F(CfdBlockagesTest, ARoofCoversTheCellsBeneathItOnly) {
  // A roof plane over x and y 3..6 m at 3.2 m.
  AddRectangle(model, zone, kRoof, 0, 3200, 3000, 3000, 6000, 6000);
  Lines(Even(0, 1000, 11), Even(0, 1000, 11), Even(0, 500, 11));
  settings.options = (settings.options & ~(kCfdFillInOut | kCfdFillOutside)) | kCfdFillCovered;
  ASSERT_EQ(Calc(), 1);
  EXPECT_TRUE(Cell(4, 4, 6).cellFlags & kCellSurface);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(Blocked(4, 4, k)) << k;
  EXPECT_FALSE(Blocked(4, 4, 8)) << "above the roof";
  EXPECT_FALSE(Blocked(1, 1, 0)) << "beside the roof";
  EXPECT_FALSE(Blocked(7, 4, 2)) << "beside the roof";
}

TEST_F(CfdBlockagesTest, TheIndexGivesTheSameCellsAsTheWalkOverEverySurface) {
  for (uint32_t seed : {3u, 17u}) {
    raytest::ResetModel(model);
    zone = AddZone(model, "Random");
    raytest::BuildRandomModel(model, 300, seed, 20000.0f);
    Lines(Even(0, 1100, 19), Even(0, 900, 23), Even(0, 1300, 16));
    settings.options = 141;
    ASSERT_EQ(Calc(CandidateSearch::kBruteForce, false), 1);
    const std::vector<int32_t> reference = Flags();
    std::vector<float> objects;
    for (const GridCell3D& c : t.grid.cells) objects.insert(objects.end(), {c.vector[0], c.vector[1], c.vector[2]});
    ASSERT_EQ(Calc(CandidateSearch::kIndexed, true), 1);
    EXPECT_EQ(Flags(), reference) << seed;
    std::vector<float> again;
    for (const GridCell3D& c : t.grid.cells) again.insert(again.end(), {c.vector[0], c.vector[1], c.vector[2]});
    EXPECT_EQ(again, objects) << seed;
    size_t recorded = 0;
    for (float v : objects) recorded += v > 0;
    EXPECT_GT(recorded, 100u) << "the scene crosses cells";
  }
}

TEST_F(CfdBlockagesTest, AnObjectIsRecordedOnceAndObjectZeroCounts) {
  GridCell3D cell{};
  AddRectangle(model, zone, kFloor, 0, 0, 0, 0, 1000, 1000);
  EXPECT_EQ(RecordCellObject(model, cell, 0, 0), 1);
  EXPECT_EQ(CellZObject(cell), 1.0f);
  EXPECT_EQ(RecordCellObject(model, cell, 0, 2), 0) << "already held by the z pass";
  EXPECT_EQ(RecordCellObject(model, cell, 0, 1), 0);
  EXPECT_EQ(cell.cellFlags, kCellSolid | kCellSurface | kCellBlocked);
}

TEST_F(CfdBlockagesTest, APointInflowMarksOnlyAnEmptyCell) {
  elements.values[{5, kCfdInflowRate}] = 0.2f;
  Lines(Even(0, 1000, 5), Even(0, 1000, 5), Even(0, 1000, 5));
  // Point objects with an aim (flags 1 and 2), as the element editor makes them.
  const int a = raytest::AddObjectWithNodes(model, zone, kPointType, kObjLine, {{1500, 1500, 1500}, {1500, 1500, 500}}, 5);
  AddRectangle(model, zone, kFloor, 0, 2200, 2000, 2000, 3000, 3000);
  const int b = raytest::AddObjectWithNodes(model, zone, kPointType, kObjLine, {{2500, 2500, 2200}, {2500, 2500, 500}}, 5);
  model.objects[a].flags |= kObjPoint;
  model.objects[b].flags |= kObjPoint;
  settings.options &= ~(kCfdFillInOut | kCfdFillCovered);
  ASSERT_EQ(Calc(), 1);
  EXPECT_EQ(Cell(1, 1, 1).cellFlags, kCellInflow);
  EXPECT_FALSE(Cell(2, 2, 2).cellFlags & kCellInflow) << "the floor's cell keeps its own kind";
}

TEST_F(CfdBlockagesTest, OneLineOnAnAxisHasNoCellsAndEscKeepsWhatWasFound) {
  AddBox(model, zone, {2000, 2000, 1000}, {8000, 8000, 4000});
  Lines(Even(0, 1000, 11), {5000}, Even(0, 500, 11));
  EXPECT_EQ(Calc(), 1);
  for (const GridCell3D& c : t.grid.cells) EXPECT_EQ(c.vector[2], 0.0f);
  Lines(Even(0, 1000, 11), Even(0, 1000, 11), Even(0, 500, 11));
  abortFlag = 1;
  EXPECT_EQ(Calc(), 1);
  EXPECT_EQ(settings.valid, 1);
}

TEST(CfdSettingsChunk, ReadsWhatItHoldsAndKeepsValuesOutOfRange) {
  CFDSettings s;
  s.windSpeed = 4.5f;
  s.windDir = 200.0f;
  s.options = 141 | kCfdRunSolver;
  std::vector<uint8_t> bytes = CfdSettingsChunk(s);
  ASSERT_EQ(bytes.size(), 52u);
  CFDSettings back;
  back.highlightFlags = 7;
  ReadCfdSettingsChunk(bytes, back);
  EXPECT_EQ(back.windDir, 200.0f);
  EXPECT_EQ(back.options, s.options);
  EXPECT_EQ(back.valid, 1);
  EXPECT_EQ(back.highlightFlags, 7) << "not stored";
  const float nan = std::nanf("");
  std::memcpy(bytes.data() + 32, &nan, 4);
  const int32_t options = -5;
  std::memcpy(bytes.data() + 48, &options, 4);
  bytes.resize(40);  // short: the counts and options are missing
  CFDSettings r;
  std::string why;
  ReadCfdSettingsChunk(bytes, r, &why);
  EXPECT_EQ(r.windSpeed, 0.0f);
  EXPECT_EQ(r.options, 141);
  EXPECT_EQ(r.windDir, 200.0f);
  EXPECT_NE(why.find("wind speed"), std::string::npos);
}

}  // namespace
