// The CFD solver's input files: the one-cell grid, the monitoring cell, the
// spacing runs, equalised outflows and the flow check, an inflow's
// direction as its unit normal wherever the surface lies, the wind from
// 200 degrees, the solver's arguments, and an unwritable folder.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>

#include "analysis/grid/cfd_blockages.h"
#include "analysis/grid/cfd_solver_files.h"
#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"
#include "analysis/grid/tests/support/cfd_elements.h"

namespace {


// Runs the writer of the solver's input files on small hand-made grids and compares the text read
// back from disk with exact expected lines. A test lays the grid with Lines, marks vent cells with
// RecordCellObject where it needs them, and calls Write, which returns the geometry text and
// leaves the file paths in result. The writer also changes settings (monitoring cell, wind
// direction, equalising), so tests read these back afterwards, and a second Write in the same test
// starts from the changed values.
class CfdSolverFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetElementProperties(&elements);
    raytest::ResetModel(model);
    zone = raytest::AddZone(model, "Room");
    // With the fill modes off, cells are not blocked merely for lying inside, outside or beneath
    // something.
    settings.options &= ~(kCfdFillInOut | kCfdFillCovered | kCfdFillOutside);
    inputs.date = "15/12/2026 12:00";
    inputs.modelFile = "room.olx";
  }
  void TearDown() override { SetElementProperties(nullptr); }
  // Positions are in millimetres, while the files give metres. Two lines bound one cell, so n
  // lines make n - 1 cells along an axis.
  void Lines(std::vector<float> x, std::vector<float> y, std::vector<float> z) {
    t.grid.Resize(int(x.size()), int(y.size()), int(z.size()));
    const std::vector<float>* all[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
      for (size_t i = 0; i < all[a]->size(); ++i) t.grid.Lines(a)[i].position = (*all[a])[i];
    ASSERT_EQ(t.grid.Init3DData(int(x.size()), int(y.size()), int(z.size())), 1);
    // Some tests lay lines twice; clearing here keeps flags and objects of the first layout out of
    // the second.
    for (GridCell3D& c : t.grid.cells) c = GridCell3D{};
  }
  static std::vector<float> Even(float from, float step, int count) {
    std::vector<float> v;
    for (int i = 0; i < count; ++i) v.push_back(from + step * float(i));
    return v;
  }
  GridCell3D& Cell(int i, int j, int k) { return t.grid.cells[size_t(t.grid.Cell3DIndex(i, j, k))]; }
  std::string Write(const std::string& name = "room") {
    std::string error;
    // ASSERT_EQ needs a function returning void, so a failed write is only noted here and the test
    // goes on with whatever the geometry path then gives.
    EXPECT_EQ(WriteCFDInputFiles(t.grid, model, settings, inputs, olx::testing::TestFolder() + "/" + name, result,
                                 error),
              1)
        << error;
    return olx::testing::ReadText(result.geometryFile);
  }
  // The lines of one section of the geometry file (without its heading and closing line).
  static std::vector<std::string> Section(const std::string& text, const std::string& heading) {
    std::vector<std::string> out;
    size_t at = text.find(heading);
    // An absent heading gives the same empty list as a heading with no lines beneath it.
    if (at == std::string::npos) return out;
    at = text.find('\n', at) + 1;
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      // Cell numbers in the file count from 1, so a data line cannot begin with six zeros; that
      // prefix closes the section, and a new heading ends it as well.
      if (line.rfind("0, 0, 0, 0, 0, 0", 0) == 0 || line.rfind("---", 0) == 0) break;
      out.push_back(line);
      at = end + 1;
    }
    return out;
  }

  CfdElements elements;
  Model3DClass model;
  TestGrid t;
  CFDSettings settings;
  CfdFileInputs inputs;
  CfdFileResult result;
  int zone = 0;
};

TEST_F(CfdSolverFilesTest, AOneCellGridAndTheMonitoringCell) {
  Lines({0, 1000}, {0, 1000}, {0, 1000});
  const std::string text = Write();
  EXPECT_EQ(text.rfind("ORIELUX: > Ventara(GEOMETRY)\nMODEL: room.olx\nDATE: 15/12/2026 12:00\n"
                       "-------------- array sizes, ni nj nk\n1, 1, 1\n",
                       0),
            0u)
      << text;
  // A single cell leaves no run to list, so the closing zeros follow the heading directly.
  EXPECT_NE(text.find("--------------- x grid  i1 i2 distance (m)\n0, 0, 0\n"), std::string::npos);
  // Eleven lines per axis: the monitoring cell 0 becomes 5 and is kept.
  Lines(Even(0, 500, 11), Even(0, 500, 11), Even(0, 500, 11));
  settings.monitorX = settings.monitorY = settings.monitorZ = 0;
  EXPECT_NE(Write().find("--------------- monitor i,j,k\n5, 5, 5\n"), std::string::npos);
  EXPECT_EQ(settings.monitorX, 5);
  // result holds the paths of the latest Write, the one made inside the expectation above, so this
  // control file belongs to the eleven-line grid.
  const std::string con = olx::testing::ReadText(result.controlFile);
  EXPECT_EQ(con.rfind("ORIELUX: > Ventara(CONTROL)\nMODEL: room.olx\n", 0), 0u);
  EXPECT_NE(con.find("------------- time at end\n1.0\n"), std::string::npos);
}

TEST_F(CfdSolverFilesTest, SpacingRunsNameTheirLines) {
  // x lines 0, 1, 2, 3, 5, 7 m: a run of 1 m to line 4, then 2 m to line 6.
  Lines({0, 1000, 2000, 3000, 5000, 7000}, {0, 1000}, {0, 1000});
  const std::string text = Write();
  EXPECT_NE(text.find("--------------- x grid  i1 i2 distance (m)\n2, 4, 1\n5, 6, 2\n0, 0, 0\n"), std::string::npos)
      << text;
}

TEST_F(CfdSolverFilesTest, EqualisedOutflowsShareTheInflowAndTheFlowsMatch) {
  Lines(Even(0, 1000, 6), Even(0, 1000, 6), Even(0, 1000, 6));
  elements.values[{7, kCfdInflowRate}] = 0.3f;
  // The outflow's own rate of 1.0 differs from the expected share on purpose: 0.3 in, spread over
  // three cells, is 0.1 each, written as -0.1 because it leaves.
  elements.values[{8, kCfdOutflowRate}] = 1.0f;
  // Vents are void objects: their cells stay open.
  const int in = raytest::AddRectangle(model, zone, kVoid, 0, 500, 0, 0, 1000, 1000, 7);
  const int out = raytest::AddRectangle(model, zone, kVoid, 0, 500, 3000, 3000, 4000, 4000, 8);
  // The cells are marked by hand, so they need not lie where the rectangles do: the outflow lies
  // at z = 0.5 m, its cells between 3 and 4 m.
  RecordCellObject(model, Cell(0, 0, 0), in, 0);
  for (int i : {1, 2, 3}) RecordCellObject(model, Cell(i, 3, 3), out, 0);
  settings.options |= kCfdEqualise;
  const std::string text = Write();
  const auto outflows = Section(text, "-------------------- outflow");
  ASSERT_EQ(outflows.size(), 3u) << text;
  for (const std::string& line : outflows) EXPECT_EQ(line.substr(line.rfind(", ") + 2), "-0.1") << line;
  EXPECT_EQ(result.flowCheck, "Done...");
  // Without equalising each outflow cell takes its objects' rate.
  settings.options &= ~kCfdEqualise;
  std::string error;
  // ApplyCFDObjectsToCells turns equalising on again, as each calculation does.
  ASSERT_EQ(WriteCFDInputFiles(t.grid, model, settings, inputs, olx::testing::TestFolder() + "/again", result, error), 1);
  EXPECT_TRUE(settings.options & kCfdEqualise);
}

TEST_F(CfdSolverFilesTest, AnInflowBlowsAlongItsUnitNormalWhereverItLies) {
  // The y lines stand at 20, 21, 22 and 23 m, so the vent at 21.5 m falls in cell 1 of that axis,
  // written as 2.
  Lines(Even(0, 1000, 4), Even(20000, 1000, 4), Even(0, 1000, 4));
  elements.values[{7, kCfdInflowRate}] = 0.05f;
  elements.values[{7, kCfdInflowTemp}] = 18.0f;
  // A vent in the plane y = 21.5 m, far from the origin, facing +y.
  const int vent = raytest::AddRectangle(model, zone, kVoid, 2, 21500, 0, 0, 1000, 1000, 7);
  RecordCellObject(model, Cell(1, 1, 1), vent, 1);
  const std::string text = Write();
  const auto inflows = Section(text, "-------------------- inflow");
  ASSERT_EQ(inflows.size(), 1u) << text;
  // The expected direction comes from the model's own plane, turned round for a reversed object,
  // so the test does not depend on the corner order the helper uses.
  const Vector3D n = model.objects[vent].plane.Normal() * ((model.objects[vent].flags & kObjReversed) ? -1.0f : 1.0f);
  char expected[160];
  // The comparison is of text, and %g prints a negative zero as -0, so even the zero components
  // must match in sign.
  std::snprintf(expected, sizeof(expected), "2, 2, 2, 2, 2, 2, 0.05, %g, %g, %g, 18", double(n.x), double(n.y),
                double(n.z));
  EXPECT_EQ(inflows[0], expected);
  EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-6f);
}

TEST_F(CfdSolverFilesTest, AWindFrom200DegreesBlowsOntoTheFarRowAndColumn) {
  Lines(Even(0, 1000, 7), Even(0, 1000, 7), Even(0, 1000, 7));
  settings.windSpeed = 5.0f;
  settings.windDir = 200.0f;
  const std::string text = Write();
  // The writer folds the direction by a full turn, 200 - 360 = -160, and stores it back in the
  // settings.
  EXPECT_FLOAT_EQ(settings.windDir, -160.0f);
  const auto inflows = Section(text, "-------------------- inflow");
  ASSERT_FALSE(inflows.empty());
  // Cells of the row j = ny - 2 (written as 6) and the column i = nx - 2.
  bool row = false, column = false;
  for (const std::string& l : inflows) {
    int i1, i2, j1, j2;
    ASSERT_EQ(std::sscanf(l.c_str(), "%d, %d, %d, %d", &i1, &i2, &j1, &j2), 4);
    row |= j1 == 6;
    column |= i1 == 6;
    // No inflow may lie off these two faces, and the check after the loop requires that both
    // occur, so a wind entering by one face alone fails.
    EXPECT_TRUE(j1 == 6 || i1 == 6) << l;
  }
  EXPECT_TRUE(row && column);
  EXPECT_GT(result.windInflow, 0.0);
  EXPECT_FALSE(Section(text, "-------------------- outflow").empty()) << "the leeward faces let it out";
  // Wind speed 0: no wind lines.
  settings.windSpeed = 0.0f;
  EXPECT_TRUE(Section(Write(), "-------------------- inflow").empty());
}

TEST_F(CfdSolverFilesTest, TheSolverArgumentsAndAnUnwritableFolder) {
  Lines({0, 1000}, {0, 1000}, {0, 1000});
  Write("job");
  settings.options |= kCfdAutoStart;
  const std::vector<std::string> args = CfdSolverArguments(settings, result);
  const std::vector<std::string> expected = {"-D", olx::testing::TestFolder(), "-I", "job.geo", "-C", "job.con",
                                             "-N", "500", "-S", "100", "-G"};
  EXPECT_EQ(args, expected);
  std::string error;
  // Nothing can be created under /proc, even by root, whom a folder's permissions would not stop.
  EXPECT_EQ(WriteCFDInputFiles(t.grid, model, settings, inputs, "/proc/no/such/x", result, error), 0);
  EXPECT_EQ(error, "Could not create file: /proc/no/such/x.geo");
  EXPECT_TRUE(result.cannotCreate);
  // No volume: said so, nothing written.
  t.grid.Free3DData();
  // result still says cannotCreate from the failed write above, so this call must also clear it.
  EXPECT_EQ(WriteCFDInputFiles(t.grid, model, settings, inputs, olx::testing::TestFolder() + "/none", result, error), 0);
  EXPECT_FALSE(std::filesystem::exists(olx::testing::TestFolder() + "/none.geo"));
  EXPECT_FALSE(result.cannotCreate) << "no cells is not a file that cannot be created";
}

}  // namespace
