// A grid file saved from the real main window and read back into the shown
// grid by each load mode of the grid import: the values combined node by
// node, the channel names and units as the mode gives, the model marked
// changed, and a file of another size only after the user agrees.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/grid/base_grid.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

struct GridLoadModesTest : MainWindowTest {
  std::string path;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 650);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    path = (fs::path(olx::testing::TestFolder()) / "stored.grd").string();
    fs::remove(path);
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  // Every node's channel c holds f(node index, c).
  template <typename F>
  void Fill(F f) {
    for (size_t i = 0; i < TheGrid.nodes.size(); ++i)
      for (int c = 0; c < 5; ++c) TheGrid.nodes[i].value[c] = f(int(i), c);
  }
  int Through(int command, int mode) {
    SetFileDialogFunction([this](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    return Do(command, mode);
  }
  static std::string Name(int c) { return TheGrid.header.channelName[c]; }
  static std::string Units(int c) { return TheGrid.header.channelUnits[c]; }
};

float Stored(int i, int c) { return c == 1 ? 0.0f : float(i % 7 + 1) * float(c + 1); }
float Current(int i, int) { return float(i % 5) * 3.0f + 2.0f; }

}  // namespace

TEST_F(GridLoadModesTest, EachModeCombinesTheStoredGridNodeByNode) {
  Fill(Stored);
  std::strcpy(TheGrid.header.channelName[0], "Illuminance");
  std::strcpy(TheGrid.header.channelUnits[0], "lux");
  ASSERT_EQ(Through(cmd::kSaveGrid, 0), 1);
  ASSERT_TRUE(fs::exists(path));

  struct Case {
    int mode;
    const char* suffix;
    const char* units;  // nullptr: unchanged
  };
  for (const Case& k : {Case{kLoadSubtract, " [-]", nullptr}, Case{kLoadAdd, " [+]", nullptr},
                        Case{kLoadDivide, " [/]", "%"}, Case{kLoadPercentage, " [%]", "%"}}) {
    SCOPED_TRACE(k.mode);
    Fill(Current);
    std::strcpy(TheGrid.header.channelName[0], "Daylight");
    std::strcpy(TheGrid.header.channelUnits[0], "lux");
    program.Model().SetModified(0);
    boxes.shown.clear();
    ASSERT_EQ(Through(cmd::kImportGrid, k.mode), 1);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    EXPECT_NE(program.Model().modified, 0);
    EXPECT_EQ(TheGrid.resultsPresent, 1);
    EXPECT_EQ(Name(0), std::string("Daylight") + k.suffix);
    EXPECT_EQ(Units(0), k.units ? k.units : "lux");
    for (size_t i = 0; i < TheGrid.nodes.size(); ++i)
      for (int c = 0; c < 5; ++c) {
        const float g = Current(int(i), c), s = Stored(int(i), c);
        float want = g;
        switch (k.mode) {
          case kLoadSubtract: want = g - s; break;
          case kLoadAdd: want = g + s; break;
          case kLoadDivide: want = s != 0.0f ? g / s : g; break;
          case kLoadPercentage: want = s != 0.0f ? g / s * 100.0f : g; break;
        }
        ASSERT_NEAR(TheGrid.nodes[i].value[c], want, 1e-4f * std::max(1.0f, std::fabs(want))) << i << " " << c;
      }
  }
}

// Subtracting twice appends the mark twice, and a long name keeps at most
// 63 characters with its mark.
TEST_F(GridLoadModesTest, MarksAddUpAndLongNamesAreCut) {
  Fill(Stored);
  ASSERT_EQ(Through(cmd::kSaveGrid, 0), 1);
  std::strcpy(TheGrid.header.channelName[0], "A");
  const std::string longName(62, 'x');
  std::strcpy(TheGrid.header.channelName[1], longName.c_str());
  ASSERT_EQ(Through(cmd::kImportGrid, kLoadSubtract), 1);
  ASSERT_EQ(Through(cmd::kImportGrid, kLoadSubtract), 1);
  EXPECT_EQ(Name(0), "A [-] [-]");
  EXPECT_EQ(Name(1).size(), 63u);
  EXPECT_EQ(Name(1).substr(0, 62), longName);
}

// A stored grid of another node count is combined only after OK, node i
// with node i; Cancel leaves the grid as it was.
TEST_F(GridLoadModesTest, AnotherSizeIsCombinedOnlyAfterOk) {
  Fill(Stored);
  ASSERT_EQ(Through(cmd::kSaveGrid, 0), 1);
  const size_t stored = TheGrid.nodes.size();
  TheGrid.Resize(TheGrid.header.cols + 3, TheGrid.header.rows, TheGrid.nz);
  ASSERT_GT(TheGrid.nodes.size(), stored);
  Fill(Current);
  boxes.answers = {kResultCancel};
  EXPECT_EQ(Through(cmd::kImportGrid, kLoadAdd), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  for (size_t i = 0; i < TheGrid.nodes.size(); ++i) ASSERT_EQ(TheGrid.nodes[i].value[0], Current(int(i), 0));
  boxes.shown.clear();
  boxes.answers = {kResultOk};
  EXPECT_EQ(Through(cmd::kImportGrid, kLoadAdd), 1);
  EXPECT_EQ(boxes.shown.size(), 1u);
  for (size_t i = 0; i < TheGrid.nodes.size(); ++i) {
    const float want = Current(int(i), 0) + (i < stored ? Stored(int(i), 0) : 0.0f);
    ASSERT_FLOAT_EQ(TheGrid.nodes[i].value[0], want) << i;
  }
}

// A file that is not a grid or model file is named as such and a missing
// one as not opened; either way the grid keeps its values in every mode.
TEST_F(GridLoadModesTest, AFileOfAnotherKindOrNoneLeavesTheGridAsItWas) {
  Fill(Current);
  const std::string notGrid = (fs::path(olx::testing::TestFolder()) / "notes.grd").string();
  {
    std::FILE* f = std::fopen(notGrid.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("just some words, not a grid at all", f);
    std::fclose(f);
  }
  const std::string missing = (fs::path(olx::testing::TestFolder()) / "gone.grd").string();
  fs::remove(missing);
  for (int mode : {kLoadReplace, kLoadSubtract, kLoadPercentage}) {
    for (const std::string& file : {notGrid, missing}) {
      SCOPED_TRACE(file + " mode " + std::to_string(mode));
      path = file;
      boxes.shown.clear();
      EXPECT_EQ(Through(cmd::kImportGrid, mode), 0);
      ASSERT_EQ(boxes.shown.size(), 1u);
      const char* says = file == notGrid ? "Invalid file header" : "Load failed";
      EXPECT_NE(boxes.shown[0].find(says), std::string::npos) << boxes.shown[0];
      EXPECT_NE(boxes.shown[0].find(file), std::string::npos) << boxes.shown[0];
      ASSERT_TRUE(TheGrid.HasNodes());
      for (size_t i = 0; i < TheGrid.nodes.size(); ++i) ASSERT_EQ(TheGrid.nodes[i].value[0], Current(int(i), 0));
    }
  }
}

// Undo after a combining import brings back the values and names before it.
TEST_F(GridLoadModesTest, UndoTakesACombiningImportBack) {
  Fill(Stored);
  ASSERT_EQ(Through(cmd::kSaveGrid, 0), 1);
  Fill(Current);
  std::strcpy(TheGrid.header.channelName[0], "Daylight");
  ASSERT_EQ(Through(cmd::kImportGrid, kLoadSubtract), 1);
  ASSERT_EQ(Name(0), "Daylight [-]");
  ASSERT_EQ(program.Undo().Undo(), 1);
  EXPECT_EQ(Name(0), "Daylight");
  for (size_t i = 0; i < TheGrid.nodes.size(); ++i)
    for (int c = 0; c < 5; ++c) ASSERT_EQ(TheGrid.nodes[i].value[c], Current(int(i), c)) << i << " " << c;
}

// Undo after "&Evenly Space Node(s)" puts the lines back and keeps the
// values the grid held.
TEST_F(GridLoadModesTest, UndoOfARespacingKeepsTheValues) {
  Fill(Current);
  TheGrid.editMode = 3;
  std::vector<GridLine>& x = TheGrid.Lines(0);
  ASSERT_GE(x.size(), 6u);
  x[3].position += 0.6f * (x[4].position - x[3].position);  // uneven
  const std::vector<GridLine> before = x;
  for (int i = 1; i <= 5; ++i) x[size_t(i)].state = 1;
  ASSERT_EQ(Do(cmd::kSpaceGridLines, 0), 1);
  ASSERT_NE(TheGrid.Lines(0)[3].position, before[3].position);
  ASSERT_EQ(program.Undo().Undo(), 1);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_FLOAT_EQ(TheGrid.Lines(0)[i].position, before[i].position) << i;
  for (size_t i = 0; i < TheGrid.nodes.size(); ++i) ASSERT_EQ(TheGrid.nodes[i].value[0], Current(int(i), 0)) << i;
}

// A grid saved under a name typed without an extension is written as
// "name.grd", and the same name typed in the import finds it again.
TEST_F(GridLoadModesTest, ANameWithoutExtensionIsSavedAndFoundAsAGridFile) {
  Fill(Stored);
  std::strcpy(TheGrid.header.channelName[0], "Illuminance");
  const std::string typed = (fs::path(olx::testing::TestFolder()) / "house").string();
  fs::remove(typed);
  fs::remove(typed + ".grd");
  path = typed;
  for (int argument : {0, 999}) {  // the grid save and the dispatcher's alternative save
    SCOPED_TRACE(argument);
    fs::remove(typed + ".grd");
    ASSERT_EQ(Through(cmd::kSaveGrid, argument), 1);
    EXPECT_FALSE(fs::exists(typed));
    EXPECT_TRUE(fs::exists(typed + ".grd"));
  }
  Fill(Current);
  std::strcpy(TheGrid.header.channelName[0], "Other");
  boxes.shown.clear();
  path = typed;
  ASSERT_EQ(Through(cmd::kImportGrid, kLoadReplace), 1);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(Name(0), "Illuminance");
  for (size_t i = 0; i < TheGrid.nodes.size(); ++i)
    for (int c = 0; c < 5; ++c) ASSERT_EQ(TheGrid.nodes[i].value[c], Stored(int(i), c)) << i << " " << c;
}

// Under "All Files" a grid file keeps being a grid file: saved as one when
// its name ends in ".grd", and read as one whatever its name, while a text
// table chosen there is still read as a table.
TEST_F(GridLoadModesTest, UnderAllFilesAGridFileIsSavedAndReadAsOne) {
  const fs::path folder = olx::testing::TestFolder();
  const std::string grid = (folder / "kept.grd").string(), bare = (folder / "kept").string(),
                    table = (folder / "table.txt").string();
  Fill(Stored);
  std::strcpy(TheGrid.header.channelName[0], "Illuminance");
  // The save dialog's filters: grid file, text table, all files.
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{3, grid}; });
  ASSERT_EQ(Do(cmd::kSaveGrid, 0), 1);
  {
    std::ifstream in(grid, std::ios::binary);
    char head[17] = {};  // the signature and its NUL, then an end
    in.read(head, 16);
    EXPECT_STREQ(head, "tev_GRD_ver5.20");
  }
  fs::copy_file(grid, bare, fs::copy_options::overwrite_existing);
  {
    std::ofstream out(table);
    out << "// COLS, " << TheGrid.header.cols << "\n// ROWS, " << TheGrid.header.rows << "\n";
    for (size_t i = 0; i < TheGrid.nodes.size(); ++i) out << 7.5 << ", ";
  }
  // The import dialog's filters: grid file, model file, text table,
  // Radiance points, all files.
  for (const std::string& file : {grid, bare}) {
    SCOPED_TRACE(file);
    Fill(Current);
    std::strcpy(TheGrid.header.channelName[0], "Other");
    boxes.shown.clear();
    SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{5, file}; });
    ASSERT_EQ(Do(cmd::kImportGrid, kLoadReplace), 1);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    EXPECT_EQ(Name(0), "Illuminance");
    for (size_t i = 0; i < TheGrid.nodes.size(); ++i)
      for (int c = 0; c < 5; ++c) ASSERT_EQ(TheGrid.nodes[i].value[c], Stored(int(i), c)) << i << " " << c;
  }
  boxes.shown.clear();
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{5, table}; });
  ASSERT_EQ(Do(cmd::kImportGrid, kLoadReplace), 1);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  for (size_t i = 0; i < TheGrid.nodes.size(); ++i) ASSERT_EQ(TheGrid.nodes[i].value[0], 7.5f) << i;
}

// A model saved without an analysis grid (the shipped samples) brings no
// grid to the import: the grid keeps its values in every mode and the
// user is told the file holds no grid, not that it is corrupt.
TEST_F(GridLoadModesTest, AModelWithoutAGridLeavesTheGridAndSaysWhy) {
  Fill(Current);
  std::strcpy(TheGrid.header.channelName[0], "Daylight");
  for (int mode : {kLoadReplace, kLoadSubtract, kLoadPercentage}) {
    SCOPED_TRACE(mode);
    boxes.shown.clear();
    SetFileDialogFunction([](const FileDialogRequest&) { return FileDialogAnswer{2, SamplePath("box_room")}; });
    EXPECT_EQ(Do(cmd::kImportGrid, mode), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find("holds no analysis grid"), std::string::npos) << boxes.shown[0];
    EXPECT_NE(boxes.shown[0].find(SamplePath("box_room")), std::string::npos) << boxes.shown[0];
    EXPECT_EQ(boxes.shown[0].find("corrupt"), std::string::npos) << boxes.shown[0];
    EXPECT_EQ(Name(0), "Daylight");
    ASSERT_TRUE(TheGrid.HasNodes());
    for (size_t i = 0; i < TheGrid.nodes.size(); ++i) ASSERT_EQ(TheGrid.nodes[i].value[0], Current(int(i), 0));
  }
}
