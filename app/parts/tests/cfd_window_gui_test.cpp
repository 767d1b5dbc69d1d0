// The CFD grid analysis through the real main window: 9055 opens its
// dialog, OK computes the blockages over the grid's volume; the quick CFD
// export writes the solver's geometry and control files and reports the
// flow check; a solver that is not installed is said so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/cfd_settings.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/cfd_dialog.h"
#include "analysis/grid/ui/cfd_parts.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/chunk_file.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct CfdWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    saved = TheCfdSettings();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    TheCfdSettings() = saved;
    // The analysis leaves the program's grid showing its cells: they go.
    TheGrid.Free3DData();
    MainWindowTest::TearDown();
  }
  CFDSettings saved;
};

// File > Export answered with `path` under the solver files' filter.
void ExportAsSolverFiles(OrieluxProgram& program, const std::string& path) {
  SetFileDialogFunction([path](const FileDialogRequest& q) {
    for (std::size_t i = 0; i < q.filters.size(); ++i)
      if (q.filters[i].second.find("*.geo") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    ADD_FAILURE() << "no solver file filter";
    return FileDialogAnswer{};
  });
  program.Dispatcher().DoCommand(cmd::kExport, 0);
}

TEST_F(CfdWindowTest, TheDialogComputesTheCellsAndTheQuickExportWritesTheSolverFiles) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  bool asked = false;
  WhenShown<CfdDialog>([&asked](CfdDialog* d) {
    asked = true;
    EXPECT_FALSE(d->IsFull());
    d->Fill(3)->setChecked(true);
    d->StoreControls(false);
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kCfdGrid, 0);
  ASSERT_TRUE(asked);
  EXPECT_EQ(TheCfdSettings().valid, 1);
  size_t blocked = 0;
  for (const GridCell3D& c : TheGrid.cells) blocked += (c.cellFlags & kCellBlocked) != 0;
  EXPECT_GT(blocked, 20u) << "the house blocks cells";
  // Every cell that took an object showed a cross on the model view while the
  // passes ran (a cell met by two passes shows two).
  size_t recorded = 0;
  for (GridCell3D& c : TheGrid.cells) recorded += (CellXObject(c) > 0 || CellYObject(c) > 0 || CellZObject(c) > 0);
  EXPECT_GT(recorded, 0u);
  EXPECT_GE(size_t(window->Part<CfdParts>()->markersDrawn), recorded);
  EXPECT_LE(size_t(window->Part<CfdParts>()->markersDrawn), 3 * recorded);
  // The quick export: the full form (nothing changed: the cells stand), then the files.
  const std::string base = olx::testing::TestFolder() + "/house";
  SetFileDialogFunction([base](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".geo"}; });
  TheCfdSettings().options |= kCfdRunSolver;
  WhenShown<CfdDialog>([](CfdDialog* d) {
    EXPECT_TRUE(d->IsFull());
    d->StoreControls(false);
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kQuickCfd, 0);
  ASSERT_TRUE(std::filesystem::exists(base + ".geo"));
  ASSERT_TRUE(std::filesystem::exists(base + ".con"));
  const std::string geo = olx::testing::ReadText(base + ".geo");
  EXPECT_EQ(geo.rfind("ORIELUX: > Ventara(GEOMETRY)", 0), 0u);
  EXPECT_NE(geo.find("--------------- grid blockages"), std::string::npos);
  EXPECT_TRUE(boxes.Saw("Ventara")) << "the solver is not installed here: said so";
}

// The shown grid, drawn once as plain "Analysis Grid", is retitled by the
// blockage calculation: the heading on the model view and the panel's data
// list follow at once.
TEST_F(CfdWindowTest, TheShownGridsHeadingAndDataListFollowTheBlockageCalculation) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  TheGrid.header.shownInViews = 1;
  window->RedrawCanvas();
  QApplication::processEvents();
  TheGrid.SetUpLegend();  // as the view's drawing does
  ASSERT_EQ(TextOfField(TheModelLegend.titleLine[0], 64), "Analysis Grid");
  WhenShown<CfdDialog>([](CfdDialog* d) {
    d->Fill(3)->setChecked(true);
    d->StoreControls(false);
    d->accept();
  });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kCfdGrid, 0), 1);
  QApplication::processEvents();
  TheGrid.SetUpLegend();  // the next drawing
  EXPECT_EQ(TextOfField(TheModelLegend.titleLine[0], 64), "CFD Input Data");
  QComboBox* data = window->Part<GridParts>()->Panel().dataCombo;
  ASSERT_NE(data, nullptr);
  QStringList items;
  for (int i = 0; i < data->count(); ++i) items << data->itemText(i);
  EXPECT_TRUE(items.contains("Surface Temp")) << items.join(", ").toStdString();
  EXPECT_TRUE(items.contains("Outflow")) << items.join(", ").toStdString();
  EXPECT_TRUE(items.contains("Inflow")) << items.join(", ").toStdString();
}

// A solver file that cannot be created is an error with the advice every
// unwritable file gets; nothing is written.
TEST_F(CfdWindowTest, ASolverFileThatCannotBeCreatedIsAnErrorWithItsAdvice) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  const std::string base = olx::testing::TestFolder() + "/no such folder/house";
  SetFileDialogFunction([base](const FileDialogRequest&) { return FileDialogAnswer{1, base + ".geo"}; });
  WhenShown<CfdDialog>([](CfdDialog* d) {
    d->StoreControls(false);
    d->accept();
  });
  program.Dispatcher().DoCommand(cmd::kQuickCfd, 0);
  EXPECT_TRUE(boxes.Saw("Could not create file: " + base + ".geo"));
  EXPECT_TRUE(boxes.Saw("Please check disk space and access privileges before trying again."));
  EXPECT_FALSE(std::filesystem::exists(base + ".geo"));
}

// The settings live for one run: the wind typed into the full form and
// confirmed stays for the rest of that run, and the next start begins from
// the defaults (a model's own settings come back with the model).
TEST_F(CfdWindowTest, TheSettingsOfOneRunAreNotTheNextStartsDefaults) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  WhenShown<CfdDialog>([](CfdDialog* d) {
    d->Edit("EditWindSpeed")->setText("4");
    d->Edit("EditExtTemp")->setText("30");
    auto* ok = d->findChild<QPushButton*>("ButtonOK");
    ASSERT_NE(ok, nullptr);
    ok->click();
  });
  ASSERT_EQ(Do(cmd::kCfdGrid, 1), 1);
  EXPECT_EQ(TheCfdSettings().windSpeed, 4.0f);
  EXPECT_EQ(TheCfdSettings().extTemp, 30.0f);
  window->close();
  window.reset();
  TheCfdSettings() = CFDSettings();  // a new process
  StartupSettings startup = program.Start(false);
  window = std::make_unique<MainWindow>(program, startup);
  program.Messages().SetPresenter(&boxes);
  EXPECT_EQ(TheCfdSettings().windSpeed, 0.0f);
  EXPECT_EQ(TheCfdSettings().extTemp, 16.0f);
  EXPECT_EQ(TheCfdSettings().valid, 0);
}

// "Run Ventara" with the solver nowhere on the search path: the user is asked
// to locate it, and the program found is started with the solver's
// arguments (the folder, the two files, iterations, save interval and, with
// AutoStart, -G), a folder with a blank in its name kept whole.
TEST_F(CfdWindowTest, TheSolverIsLocatedWhenNotFoundAndStartedWithItsArguments) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  const std::string folder = olx::testing::TestFolder() + "/solver files";
  std::filesystem::create_directories(folder);
  const std::string marker = olx::testing::TestFolder() + "/solver-args.txt";
  const std::string solver = olx::testing::TestFolder() + "/my-ventara";
  olx::testing::WriteText(solver, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + marker + "'\n");
  std::filesystem::permissions(solver, std::filesystem::perms::owner_all);
  std::vector<std::string> titles;
  SetFileDialogFunction([&](const FileDialogRequest& q) {
    titles.push_back(q.title);
    if (q.title.find("Ventara") != std::string::npos) return FileDialogAnswer{1, solver};
    return FileDialogAnswer{1, folder + "/house.geo"};
  });
  TheCfdSettings().options |= kCfdRunSolver | kCfdAutoStart;
  TheCfdSettings().iterations = 300;
  TheCfdSettings().saveInterval = 50;
  WhenShown<CfdDialog>([](CfdDialog* d) { d->accept(); });
  program.Dispatcher().DoCommand(cmd::kQuickCfd, 0);
  ASSERT_TRUE(std::filesystem::exists(folder + "/house.con"));
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Please Locate the File - Ventara"), titles.end());
  ASSERT_EVENTUALLY_WITHIN(std::filesystem::exists(marker) && !olx::testing::ReadText(marker).empty(), 30000);
  EXPECT_EQ(olx::testing::ReadText(marker),
            "[-D][" + folder + "][-I][house.geo][-C][house.con][-N][300][-S][50][-G]");
  EXPECT_FALSE(boxes.Saw("could not be started"));
}

// A 3-D lighting calculation stored its volume on the grid: the solver files
// are refused, and the message names what the grid holds.
TEST_F(CfdWindowTest, SolverFilesAreRefusedOverAVolumeOfOtherResultsNamingThem) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  const int lines = TheGrid.LineCount(TheGrid.NormalAxis());
  ASSERT_GT(lines, 0);
  for (int slice = 0; slice < lines; ++slice) ASSERT_EQ(TheGrid.StoreSliceIn3D(slice, 1), 1);
  TheGrid.SetTitle("Lighting Analysis");
  const std::string path = olx::testing::TestFolder() + "/lit.geo";
  ExportAsSolverFiles(program, path);
  EXPECT_TRUE(boxes.Saw("The analysis grid holds Lighting Analysis results, not the CFD cell grid"));
  EXPECT_FALSE(boxes.Saw("CFD results"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The order of a CFD study: blockages, the solver files, the solver's results
// loaded onto the grid, then the solver files again with nothing changed in
// the dialog. The results (flow vectors in every cell) are not blockages:
// the cells are worked out again and the geometry written is the first one.
TEST_F(CfdWindowTest, SolverFilesAfterLoadingResultsDescribeTheModelNotTheFlow) {
  OpenSample("small_house");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  TheGrid.header.shownInViews = 1;
  const std::string folder = olx::testing::TestFolder();
  std::string answer = folder + "/first.geo";
  SetFileDialogFunction([&answer](const FileDialogRequest&) { return FileDialogAnswer{1, answer}; });
  auto unchanged = [](CfdDialog* d) {
    d->StoreControls(false);
    d->accept();
  };
  WhenShown<CfdDialog>(unchanged);
  program.Dispatcher().DoCommand(cmd::kQuickCfd, 0);
  const std::string first = olx::testing::ReadText(folder + "/first.geo");
  ASSERT_NE(first.find("--------------- grid blockages"), std::string::npos);
  // A results file of the solver's newer layout for this grid: every cell
  // flows at 3, 2 and 1 m/s, 0 Pa, 20 'C.
  const int nx = TheGrid.LineCount(0), ny = TheGrid.LineCount(1), nz = TheGrid.LineCount(2);
  const int n = nx * ny * nz;
  std::string text = std::to_string(nx) + " " + std::to_string(ny) + " " + std::to_string(nz) + "\n";
  auto section = [&text](const std::vector<double>& v) {
    char field[32];
    for (size_t i = 0; i < v.size(); ++i) {
      std::snprintf(field, sizeof field, "%13.4f", v[i]);
      text += field;
      if (i % 6 == 5 || i + 1 == v.size()) text += "\n";
    }
  };
  std::vector<double> pairs;
  for (int i = 0; i < n; ++i) pairs.push_back(0.0), pairs.push_back(293.0);
  section(std::vector<double>(size_t(n), 3.0));
  section(std::vector<double>(size_t(n), 2.0));
  section(std::vector<double>(size_t(n), 1.0));
  section(pairs);
  section(std::vector<double>(size_t(n), 0.0));
  section(std::vector<double>(size_t(n), 0.0));
  std::vector<double> lines[3];
  for (int a = 0; a < 3; ++a) {
    for (const GridLine& l : TheGrid.Lines(a)) lines[a].push_back((l.position - TheGrid.header.minExtent[a]) / 1000.0);
    lines[a].push_back(lines[a].back());
    section(lines[a]);
  }
  const std::string results = folder + "/flow.txt";
  std::ofstream(results) << text;
  // Grid panel: "Load CDF Data", the layout question answered "&New".
  GridPanel& panel = window->Part<GridParts>()->Panel();
  panel.chooseCfdFile = [results] { return results; };
  panel.calcKind[4]->setChecked(true);
  boxes.answers = {6};
  panel.Calculate();
  ASSERT_EQ(TheGrid.Title(), "CFD Analysis");
  ASSERT_EQ(TheGrid.cells.size(), size_t(n));
  // File > Export as solver files straight away: refused, nothing written.
  const std::string straight = folder + "/straight.geo";
  ExportAsSolverFiles(program, straight);
  EXPECT_TRUE(boxes.Saw("holds CFD results"));
  EXPECT_FALSE(std::filesystem::exists(straight));
  SetFileDialogFunction([&answer](const FileDialogRequest&) { return FileDialogAnswer{1, answer}; });
  answer = folder + "/again.geo";
  WhenShown<CfdDialog>(unchanged);
  program.Dispatcher().DoCommand(cmd::kQuickCfd, 0);
  const std::string again = olx::testing::ReadText(folder + "/again.geo");
  // From the blockages on (the grid lines went through the results file's
  // metres and may differ in the last digit of their spacing).
  auto geometry = [](const std::string& t) {
    const size_t from = t.find("--------------- grid blockages");
    return from == std::string::npos ? std::string() : t.substr(from);
  };
  EXPECT_FALSE(geometry(again).empty());
  EXPECT_TRUE(geometry(again) == geometry(first)) << "the geometry written after the results were loaded differs";
}

}  // namespace

namespace {

// A floor slab with a wall standing on it, the grid fitted to them and its
// cells found; the wall is moved along the slab and the grid fitted again
// (the same extents, so the same number of cells). The CFD grid dialog's
// full form, confirmed with OK, finds the cells again: the blocked cells
// follow the wall instead of standing where it was.
TEST_F(CfdWindowTest, TheFullFormAfterAGridFitFindsTheCellsAgain) {
  M().NewModel();
  std::string name = "Room";
  M().currentZone = M().AddZone(name);
  AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {6000, 0, 0}, {6000, 4000, 0}, {0, 4000, 0}});
  const int wall = AddObject(kWall, kObjSurface | kObjClosed,
                                  {{2000, 0, 0}, {2000, 4000, 0}, {2000, 4000, 3000}, {2000, 0, 3000}});
  auto selectAll = [this] {
    for (int i = 0; i < M().objects.Count(); ++i) M().SetObjectSelection(i, 1);
    M().selectedCount = M().objects.Count();
  };
  auto confirm = [] {
    WhenShown<CfdDialog>([](CfdDialog* d) {
      auto* ok = d->findChild<QPushButton*>("ButtonOK");
      ASSERT_NE(ok, nullptr);
      ok->click();
    });
  };
  auto blocked = [] {
    std::vector<size_t> out;
    for (size_t i = 0; i < TheGrid.cells.size(); ++i)
      if (TheGrid.cells[i].cellFlags & kCellBlocked) out.push_back(i);
    return out;
  };
  boxes.answer = kResultNo;  // keep the grid's values when it is fitted again
  selectAll();
  ASSERT_EQ(Do(cmd::kFitGridToSelection, -1), 1);
  confirm();
  ASSERT_EQ(Do(cmd::kCfdGrid, 0), 1);
  const std::vector<size_t> before = blocked();
  const size_t cells = TheGrid.cells.size();
  ASSERT_FALSE(before.empty());

  for (int n = M().objects[wall].firstNode; n < M().objects[wall].lastNode; ++n)
    M().nodes[n].position.x = 4000.0f;
  M().UpdateObjectGeometry(wall);
  selectAll();
  ASSERT_EQ(Do(cmd::kFitGridToSelection, -1), 1);
  ASSERT_EQ(TheGrid.cells.size(), cells) << "the same extents: the same cells";
  confirm();
  ASSERT_EQ(Do(cmd::kCfdGrid, 1), 1);
  const std::vector<size_t> after = blocked();
  EXPECT_FALSE(after.empty());
  EXPECT_NE(after, before) << "the cells were found again for the moved wall";
}

// A room inside a hall, fill Inside: without Ctrl at OK every scan stops at
// the hall's walls, so the hall and the room in it are blocked whole; with
// Ctrl held at OK each scan flips at every wall it meets, so the space
// between the walls is blocked and the room inside is left free again. The
// grid's cell centres keep clear of every wall, so each line across a wall
// meets it in one cell.
TEST_F(CfdWindowTest, CtrlAtOkFlipsTheInsideFillAtEveryWallItMeets) {
  auto box = [this](float x0, float x1, float z0, float z1) {
    AddObject(kFloor, kObjSurface | kObjClosed, {{x0, x0, z0}, {x0, x1, z0}, {x1, x1, z0}, {x1, x0, z0}});
    AddObject(kRoof, kObjSurface | kObjClosed, {{x0, x0, z1}, {x1, x0, z1}, {x1, x1, z1}, {x0, x1, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x0, x0, z0}, {x1, x0, z0}, {x1, x0, z1}, {x0, x0, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x1, x1, z0}, {x0, x1, z0}, {x0, x1, z1}, {x1, x1, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x0, x1, z0}, {x0, x0, z0}, {x0, x0, z1}, {x0, x1, z1}});
    AddObject(kWall, kObjSurface | kObjClosed, {{x1, x0, z0}, {x1, x1, z0}, {x1, x1, z1}, {x1, x0, z1}});
  };
  box(0, 8000, 0, 4000);        // the hall
  box(2000, 6000, 1000, 3000);  // the room in it
  ASSERT_EQ(TheGrid.Resize(11, 11, 10), 1);
  for (int i = 0; i < 11; ++i) TheGrid.Lines(0)[size_t(i)].position = TheGrid.Lines(1)[size_t(i)].position = -1250.0f + 1000.0f * i;
  for (int k = 0; k < 10; ++k) TheGrid.Lines(2)[size_t(k)].position = -375.0f + 500.0f * k;
  auto inside = [](float c, float lo, float hi) { return c > lo && c < hi; };
  // The vertical scans come last; a column holding a wall's cells (x or y
  // at 0, 2000, 6000 or 8000 mm) flips at each of them, so only the other
  // columns are judged.
  auto wallColumn = [](int i) { return i == 1 || i == 3 || i == 7 || i == 9; };
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl at OK" : "OK");
    WhenShown<CfdDialog>([ctrl](CfdDialog* d) {
      d->Fill(1)->setChecked(true);
      d->StoreControls(ctrl);  // what OK does with Ctrl held or not
      d->accept();
    });
    program.Dispatcher().DoCommand(cmd::kCfdGrid, 0);
    EXPECT_EQ((TheCfdSettings().options & kCfdFillToggle) != 0, ctrl);
    int hall = 0, room = 0, wrong = 0;
    for (int k = 0; k < 9; ++k)
      for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
          const GridCell3D& c = TheGrid.cells[size_t(TheGrid.Cell3DIndex(i, j, k))];
          if (c.cellFlags & kCellSurface) continue;
          if (wallColumn(i) || wallColumn(j)) continue;
          const float x = -750.0f + 1000.0f * i, y = -750.0f + 1000.0f * j, z = -125.0f + 500.0f * k;
          const bool inHall = inside(x, 0, 8000) && inside(y, 0, 8000) && inside(z, 0, 4000);
          const bool inRoom = inside(x, 2000, 6000) && inside(y, 2000, 6000) && inside(z, 1000, 3000);
          const bool blocked = (c.cellFlags & kCellBlocked) != 0;
          hall += inHall && !inRoom;
          room += inRoom;
          wrong += blocked != (inHall && (!ctrl || !inRoom));
        }
    EXPECT_GT(hall, 50);
    EXPECT_EQ(room, 3 * 3 * 3);
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace

// The shipped box room (5 x 4 x 3 m) on cells of 1 m x 1 m x 0.5 m whose
// lines start 1.5 m west and south of it and 0.25 m below it: its walls lie
// in cells 1 and 6 across x, 1 and 5 across y, its floor and roof in layers
// 0 and 6. Inside blocks the 6 x 5 x 7 = 210 cells of the room and its
// shell; Outside frees the 4 x 3 x 5 = 60 cells within the shell and blocks
// the other 504 - 60 = 444.
TEST_F(CfdWindowTest, InsideAndOutsideFillsBlockTheCellsCountedByHand) {
  OpenSample("box_room");
  ASSERT_NO_FATAL_FAILURE(CellGridOverTheModel());
  ASSERT_EQ(TheGrid.LineCount(0), 9);
  ASSERT_EQ(TheGrid.LineCount(1), 8);
  ASSERT_EQ(TheGrid.LineCount(2), 10);
  for (const auto& [fill, blocked] : {std::pair{1, 210u}, std::pair{2, 444u}}) {
    WhenShown<CfdDialog>([fill = fill](CfdDialog* d) {
      d->Fill(fill)->setChecked(true);
      d->StoreControls(false);
      d->accept();
    });
    program.Dispatcher().DoCommand(cmd::kCfdGrid, 0);
    size_t count = 0;
    for (int k = 0; k < 9; ++k)
      for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 8; ++i)
          count += (TheGrid.cells[size_t(TheGrid.Cell3DIndex(i, j, k))].cellFlags & kCellBlocked) != 0;
    EXPECT_EQ(count, blocked) << "fill " << fill;
    // A cell in the middle of the room: blocked Inside, free Outside.
    const GridCell3D& middle = TheGrid.cells[size_t(TheGrid.Cell3DIndex(3, 3, 3))];
    EXPECT_EQ((middle.cellFlags & kCellBlocked) != 0, fill == 1) << "fill " << fill;
  }
}
