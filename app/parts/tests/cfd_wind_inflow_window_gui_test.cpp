// The CFD solver files of the small house with a wind, written by the
// quick CFD export in the real main window: each inflow cell of the face
// the wind blows onto carries the flow of the wind's height profile worked
// out by hand, the leeward face lets the same out, and the flow check on
// the status bar says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_settings.h"
#include "analysis/grid/ui/cfd_dialog.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct CfdWindInflow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    saved = TheCfdSettings();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    TheCfdSettings() = saved;
    TheGrid.Free3DData();
    TheGrid.header.shownInViews = shownBefore;
    MainWindowTest::TearDown();
  }
  // The small house's cells found (Covered in Z) over a grid around it,
  // then its solver files written by the quick CFD export with a wind of
  // `speed` m/s from `direction` degrees; the GEOMETRY file's text.
  // `prepare` changes the opened model first.
  std::string WindyFiles(const std::string& name, float speed, float direction,
                         const std::function<void()>& prepare = {}) {
    OpenSample("small_house");
    if (prepare) prepare();
    CellGridOverTheModel();
    if (HasFatalFailure()) return "";  // the caller stops at the empty text
    TheGrid.header.shownInViews = 1;
    WhenShown<CfdDialog>([](CfdDialog* d) {
      d->Fill(3)->setChecked(true);
      d->StoreControls(false);
      d->accept();
    });
    program.Dispatcher().DoCommand(cmd::kCfdGrid, 0);
    const std::string base = olx::testing::TestFolder() + "/" + name;
    SetFileDialogFunction([base](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".geo"}; });
    TheCfdSettings().options &= ~kCfdRunSolver;
    WhenShown<CfdDialog>([speed, direction](CfdDialog* d) {
      d->StoreControls(false);
      TheCfdSettings().windSpeed = speed;
      TheCfdSettings().windDir = direction;
      d->accept();
    });
    program.Dispatcher().DoCommand(cmd::kQuickCfd, 0);
    return olx::testing::ReadText(base + ".geo");
  }
  // One row of the solver file's inflow section, and its text.
  struct InflowRow {
    int i1, i2, j1, j2, k1, k2;
    double flow, u, v, w, t;
    std::string line;
  };
  // The rows of the inflow section of `geo`, up to its closing row of
  // zeros; a row that is not eleven numbers fails the test.
  void ReadInflowRows(const std::string& geo, std::vector<InflowRow>& rows) {
    std::istringstream in(geo.substr(geo.find("-------------------- inflow")));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind("0, 0, 0", 0) != 0) {
      InflowRow r;
      r.line = line;
      ASSERT_EQ(std::sscanf(line.c_str(), "%d, %d, %d, %d, %d, %d, %lf, %lf, %lf, %lf, %lf", &r.i1, &r.i2, &r.j1, &r.j2,
                            &r.k1, &r.k2, &r.flow, &r.u, &r.v, &r.w, &r.t),
                11)
          << line;
      rows.push_back(r);
    }
  }
  QString Status() {
    auto* label = window->findChild<QLabel*>("StatusPanel2");
    return label ? label->text() : QString("?");
  }
  CFDSettings saved;
  int32_t shownBefore = TheGrid.header.shownInViews;
};

// A wind of 5 m/s from due south (0 degrees: blowing towards +y) enters
// through the first row of cells (j = 1 in the file): cell (i, k) takes
// (h / H)^p x 5 m/s x its 1.0 x 0.5 m face, h the height of its middle and
// H, p the profile of the model's terrain class (275 m and 0.16, 400 m and
// 0.28, 500 m and 0.40), with u = 0 and v = (h / H)^p x 5.
TEST_F(CfdWindInflow, TheWindsInflowFollowsItsHeightProfileAndTheFlowsBalance) {
  const std::string geo = WindyFiles("windy", 5.0f, 0.0f);
  ASSERT_FALSE(geo.empty());
  const int terrain = M().terrainClass;
  const double H = terrain == 2 ? 400000.0 : terrain == 3 ? 500000.0 : 275000.0;
  const double p = terrain == 2 ? 0.28 : terrain == 3 ? 0.40 : 0.16;
  const auto& z = TheGrid.Lines(2);
  std::vector<InflowRow> inflows;
  ASSERT_NO_FATAL_FAILURE(ReadInflowRows(geo, inflows));
  std::string line;
  int rows = 0;
  double inflow = 0.0;
  for (const InflowRow& r : inflows) {
    const int j1 = r.j1, k1 = r.k1;
    const double flow = r.flow, u = r.u, v = r.v, t = r.t;
    line = r.line;
    EXPECT_EQ(j1, 1) << line;  // the first row: the wind comes from -y
    const int k = k1 - 1;
    const double h = std::fabs((z[size_t(k)].position + z[size_t(k + 1)].position) / 2.0);
    const double f = std::pow(h / H, p);
    const double a = 1.0 * ((z[size_t(k + 1)].position - z[size_t(k)].position) * 0.001);
    EXPECT_NEAR(flow, f * 5.0 * a, 1e-4 * f * 5.0 * a) << line;
    EXPECT_NEAR(u, 0.0, 1e-9) << line;
    EXPECT_NEAR(v, f * 5.0, 1e-4 * f * 5.0) << line;
    EXPECT_EQ(t, double(TheCfdSettings().extTemp)) << line;
    inflow += flow;
    ++rows;
  }
  // Every cell of the row but the first and the last two across, and the
  // bottom and top ones up.
  const int nx = int(TheGrid.Lines(0).size()), nz = int(z.size());
  EXPECT_EQ(rows, (nx - 3) * (nz - 2)) << geo;
  // The leeward row lets out what came in.
  std::istringstream out(geo.substr(geo.find("-------------------- outflow")));
  std::getline(out, line);
  double outflow = 0.0;
  while (std::getline(out, line) && line.rfind("0, 0, 0", 0) != 0) {
    int i1, i2, j1, j2, k1, k2;
    double flow;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d, %d, %d, %d, %d, %d, %lf", &i1, &i2, &j1, &j2, &k1, &k2, &flow), 7);
    EXPECT_EQ(j1, int(TheGrid.Lines(1).size()) - 1) << line;
    outflow -= flow;
  }
  EXPECT_NEAR(outflow, inflow, 1e-3);
  EXPECT_EQ(Status(), "Done...");
}

// A wind "from" 200 degrees is kept as -160 and blows towards -x and -y: it
// enters through the last row (j = ny - 2, ny - 1 in the file) and the last
// column of cells, each face taking the share of the wind across it (cos of
// the angle between the face and the wind: sin 70 deg on the row, cos 70 deg
// on the column), and leaves through the first row and column.
TEST_F(CfdWindInflow, AWindFromTwoHundredDegreesEntersTheLastRowAndColumnAndLeavesTheFirst) {
  const std::string geo = WindyFiles("oblique", 4.0f, 200.0f);
  EXPECT_FLOAT_EQ(TheCfdSettings().windDir, -160.0f);
  ASSERT_FALSE(geo.empty());
  const int terrain = M().terrainClass;
  const double H = terrain == 2 ? 400000.0 : terrain == 3 ? 500000.0 : 275000.0;
  const double p = terrain == 2 ? 0.28 : terrain == 3 ? 0.40 : 0.16;
  const auto& x = TheGrid.Lines(0);
  const auto& y = TheGrid.Lines(1);
  const auto& z = TheGrid.Lines(2);
  const int nx = int(x.size()), ny = int(y.size()), nz = int(z.size());
  // The wind towards 250 deg from the x axis: (cos 250, sin 250) x 4 m/s.
  const double pi = std::acos(-1.0);
  const double wx = 4.0 * std::cos(250.0 * pi / 180.0), wy = 4.0 * std::sin(250.0 * pi / 180.0);
  const double rowShare = std::sin(70.0 * pi / 180.0), columnShare = std::cos(70.0 * pi / 180.0);
  std::vector<InflowRow> inflows;
  ASSERT_NO_FATAL_FAILURE(ReadInflowRows(geo, inflows));
  std::string line;
  int rowCells = 0, columnCells = 0;
  double inflow = 0.0;
  for (const InflowRow& r : inflows) {
    const int i1 = r.i1, j1 = r.j1, k1 = r.k1;
    const double flow = r.flow, u = r.u, v = r.v, w = r.w;
    line = r.line;
    const int i = i1 - 1, j = j1 - 1, k = k1 - 1;
    const double h = std::fabs((z[size_t(k)].position + z[size_t(k + 1)].position) / 2.0);
    const double f = std::pow(h / H, p);
    const double dz = (z[size_t(k + 1)].position - z[size_t(k)].position) * 0.001;
    double expected = 0.0;
    if (j == ny - 2 && i <= nx - 3) {
      ++rowCells;
      expected = f * 4.0 * rowShare * (x[size_t(i + 1)].position - x[size_t(i)].position) * 0.001 * dz;
    } else if (i == nx - 2 && j <= ny - 3) {
      ++columnCells;
      expected = f * 4.0 * columnShare * (y[size_t(j + 1)].position - y[size_t(j)].position) * 0.001 * dz;
    } else {
      ADD_FAILURE() << "an inflow off the windward faces: " << line;
    }
    EXPECT_NEAR(flow, expected, 1e-4 * expected) << line;
    EXPECT_NEAR(u, f * wx, 1e-4 * std::fabs(f * wx)) << line;
    EXPECT_NEAR(v, f * wy, 1e-4 * std::fabs(f * wy)) << line;
    EXPECT_EQ(w, 0.0) << line;
    inflow += flow;
  }
  // Every free cell of the faces (the house's own cells take no wind).
  auto freeCells = [&](bool row) {
    int n = 0;
    for (int a = 1; a <= (row ? nx : ny) - 3; ++a)
      for (int k = 1; k <= nz - 2; ++k) {
        const int cell = row ? TheGrid.Cell3DIndex(a, ny - 2, k) : TheGrid.Cell3DIndex(nx - 2, a, k);
        n += TheGrid.cells[size_t(cell)].cellFlags == 0;
      }
    return n;
  };
  EXPECT_EQ(rowCells, freeCells(true)) << geo;
  EXPECT_EQ(columnCells, freeCells(false)) << geo;
  EXPECT_GT(columnCells, (ny - 3) * (nz - 2) / 3);
  // The first row and column let out what came in.
  std::istringstream out(geo.substr(geo.find("-------------------- outflow")));
  std::getline(out, line);
  double outflow = 0.0;
  int outCells = 0;
  while (std::getline(out, line) && line.rfind("0, 0, 0", 0) != 0) {
    int i1, i2, j1, j2, k1, k2;
    double flow;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d, %d, %d, %d, %d, %d, %lf", &i1, &i2, &j1, &j2, &k1, &k2, &flow), 7);
    EXPECT_TRUE(j1 == 1 || i1 == 1) << line;
    EXPECT_LT(flow, 0.0) << line;
    outflow -= flow;
    ++outCells;
  }
  EXPECT_EQ(outCells, rowCells + columnCells);
  EXPECT_NEAR(outflow, inflow, 1e-3);
  EXPECT_EQ(Status(), "Done...");
}

// Air let in with nowhere to go: the roof made Void, its material given an
// inflow of 0.05 m3/s and no material an outflow, without wind. Each inflow cell lets
// in 0.05 m3/s, nothing goes out, and the status bar says the flows do not
// match with the sum worked out from the cells.
TEST_F(CfdWindInflow, InflowWithNoOutflowIsReportedOnTheStatusBar) {
  const std::string geo = WindyFiles("unbalanced", 0.0f, 0.0f, [this] {
    int roofMaterial = -1;
    for (int o = 0; o < M().objects.Count() && roofMaterial < 0; ++o)
      if (M().objects[o].type == kRoof) roofMaterial = M().objects[o].material;
    ASSERT_GE(roofMaterial, 0);
    for (int e = 0; e < program.Library().GetCount(); ++e) {
      program.Library().GetElement(e)->properties[kCfdInflowRate] = 0.0f;
      program.Library().GetElement(e)->properties[kCfdOutflowRate] = 0.0f;
    }
    program.Library().GetElement(roofMaterial)->properties[kCfdInflowRate] = 0.05f;
    // A solid roof's cells are blockages; made Void its cells let the air in.
    for (int o = 0; o < M().objects.Count(); ++o)
      if (M().objects[o].type == kRoof) M().objects[o].type = kVoid;
  });
  ASSERT_FALSE(geo.empty());
  std::istringstream in(geo.substr(geo.find("-------------------- inflow")));
  std::string line;
  std::getline(in, line);
  int cells = 0;
  while (std::getline(in, line) && line.rfind("0, 0, 0", 0) != 0) {
    double flow = 0.0;
    int i1, i2, j1, j2, k1, k2;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d, %d, %d, %d, %d, %d, %lf", &i1, &i2, &j1, &j2, &k1, &k2, &flow), 7);
    EXPECT_NEAR(flow, 0.05, 1e-6) << line;
    ++cells;
  }
  ASSERT_GT(cells, 0);
  const double inflow = 0.05 * cells;
  char expected[160];
  std::snprintf(expected, sizeof expected, "WARNING: Flows do not match - Inflow = %g, Outflow = %g (Dif = %g)", inflow, 0.0,
                inflow);
  EXPECT_EQ(Status().toStdString(), expected);
}

}  // namespace
