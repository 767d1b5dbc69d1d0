// A model's side files (adjacencies, shading tables) saved with it under a
// new name through the real main window, by File > Save As... and by the
// command word model.savea: onto a disk with room for the model but not for
// all of its side files the save stops with a message and replaces nothing;
// a link planted under a side file's new name is replaced by the copy, never
// written through; and a save that succeeds copies the side files whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_records.h"
#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/atomic_file.h"
#include "common/file_dialog.h"
#include "testing/file_contents.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

namespace fs = std::filesystem;
using olx::testing::ReadBytes;

struct SideFilesSaveTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    path = StartWithSampleCopy("small_house");
    // The adjacencies with the overshadowing tables: both side files.
    M().options2 |= kOpt2Overshadowing;
    boxes.answer = kResultOk;
    EXPECT_EQ(WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); }), 1);
    boxes.answer = -1;
    Do(cmd::kSave);
    for (const char* ext : kSideExtensions) {
      const std::string file = Beside(path, ext);
      ASSERT_TRUE(fs::is_regular_file(file)) << file;
      saved.push_back(ReadBytes(file));
    }
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  static std::string Beside(const std::string& model, const char* ext) {
    return fs::path(model).replace_extension(ext).string();
  }
  // File > Save As... under the given path.
  void SaveAs(const std::string& target) {
    SetFileDialogFunction([target](const FileDialogRequest&) { return FileDialogAnswer{1, target}; });
    Do(cmd::kSaveAs);
    SetFileDialogFunction({});
  }
  int Run(const std::string& command) { return program.CommandLanguage().ExecuteRemote(command); }
  std::string Log() { return window->ErrorLogView()->Text().toStdString(); }
  // The names in a folder.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Save As... and model.savea onto `target` both refuse, saying `words`
  // (after `fault` is injected into each save); the open model, its name
  // and its files stay as they were.
  void ExpectNothingSaved(const std::string& target, const std::string& words, SaveFault fault = SaveFault::kNone) {
    M().modified = 1;
    boxes.shown.clear();
    InjectSaveFault(fault);
    SaveAs(target);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find(target), std::string::npos) << boxes.shown[0];
    EXPECT_NE(boxes.shown[0].find(words), std::string::npos) << boxes.shown[0];
    EXPECT_EQ(program.CurrentFile(), path);
    EXPECT_EQ(M().modified, 1);

    window->ErrorLogView()->Reset();
    InjectSaveFault(fault);
    EXPECT_EQ(Run("model.savea " + target), -1);
    EXPECT_NE(Log().find(words), std::string::npos) << Log();
    EXPECT_EQ(program.CurrentFile(), path);
    InjectSaveFault(SaveFault::kNone);

    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(Beside(target, "adj")));
    EXPECT_FALSE(fs::exists(Beside(target, "shd")));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(ReadBytes(Beside(path, kSideExtensions[k])) == saved[std::size_t(k)]);
  }
  // Save As... onto `target` saves the model and both side files whole.
  void ExpectSavedWhole(const std::string& target) {
    boxes.shown.clear();
    SaveAs(target);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    EXPECT_EQ(program.CurrentFile(), target);
    EXPECT_TRUE(ReadBytes(Beside(target, "adj")) == saved[1]);
    EXPECT_TRUE(ReadBytes(Beside(target, "shd")) == saved[2]);
  }

  static constexpr const char* kSideExtensions[3] = {"olx", "adj", "shd"};
  std::string path;
  std::vector<std::vector<uint8_t>> saved;  // the model, adjacency and shading files
};

// A disk that takes the side files but then has no room left for the model
// (the model of 50 kB and its shading tables of 10 kB onto 58 kB): the
// model's own message, and nothing written. The new adjacency file was left
// empty and the model saved, without a word.
TEST_F(SideFilesSaveTest, ADiskWithRoomForTheModelOnlyStopsTheSaveWithAMessage) {
  olx::testing::FullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "no disk can be mounted here";
  const std::uintmax_t model = saved[0].size(), sides = saved[1].size() + saved[2].size();
  disk.FillLeaving(model + 4096);
  ASSERT_GE(disk.Room(), model) << "room for the model";
  ASSERT_LT(disk.Room(), model + sides) << "but not for its side files too";
  ExpectNothingSaved(disk.Path("house.olx"), "Please check disk space");
  EXPECT_EQ(Names(disk.Path("")), std::vector<std::string>{"filler"}) << "nothing left half-written";

  // With room made, the same save takes the side files whole.
  fs::remove(disk.Path("filler"));
  ExpectSavedWhole(disk.Path("house.olx"));
}

// A side file whose copy the disk refuses (a write failing as on a full
// disk): the model is not saved either, and the message says which file.
TEST_F(SideFilesSaveTest, ASideFileThatCannotBeWrittenStopsTheSaveWithAMessage) {
  const std::string folder = olx::testing::TestFolder() + "/refused";
  fs::create_directories(folder);
  const std::string target = folder + "/house.olx";
  ExpectNothingSaved(target, "its adjacency file could not be copied to " + Beside(target, "adj") +
                                 ": could not write the file (No space left on device)",
                     SaveFault::kWrite);
  EXPECT_TRUE(Names(folder).empty()) << Names(folder).front();
  ExpectSavedWhole(target);
}

TEST_F(SideFilesSaveTest, ALinkUnderASideFilesNewNameIsReplacedNotWrittenThrough) {
  const std::string folder = olx::testing::TestFolder() + "/planted";
  fs::create_directories(folder);
  const std::string victim = olx::testing::TestFolder() + "/victim.txt";
  olx::testing::WriteText(victim, "not a side file");
  fs::create_symlink(victim, folder + "/copy.adj");
  fs::create_symlink(victim, folder + "/copy.shd");
  const std::string target = folder + "/copy.olx";

  boxes.shown.clear();
  EXPECT_EQ(Run("model.savea " + target), 1) << Log();
  EXPECT_TRUE(olx::testing::ReadText(victim) == "not a side file") << "written through the link";
  for (int k : {1, 2}) {
    const std::string side = Beside(target, k == 1 ? "adj" : "shd");
    EXPECT_FALSE(fs::is_symlink(side)) << side;
    EXPECT_TRUE(ReadBytes(side) == saved[std::size_t(k)]) << side;
  }
  EXPECT_EQ(program.CurrentFile(), target);
}

}  // namespace
