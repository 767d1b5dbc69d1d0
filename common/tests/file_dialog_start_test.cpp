// Where the file dialogs start: an open dialog where its caller says; a save
// dialog never inside the program's own folders nor the shipped data, nor in
// a missing folder; without a folder, the folder of the last file chosen,
// else the program's start folders in order, else the user's documents.
#include <gtest/gtest.h>


#include <filesystem>
#include <string>
#include <vector>

#include "common/file_dialog.h"
#include "common/program_paths.h"
#include "testing/test_folder.h"

namespace fs = std::filesystem;

namespace {

struct FileDialogStart : ::testing::Test {
  std::string root = olx::testing::TestFolder() + "/start";
  std::string Make(const std::string& name) {
    const std::string folder = root + "/" + name;
    fs::create_directories(folder);
    return folder;
  }
  std::vector<std::string> starts;
  std::vector<FileDialogRequest> asked;
  std::string answer;
  void SetUp() override {
    fs::remove_all(root);
    FileDialogPlaces places;
    places.programFolders = {Make("bin")};
    places.shippedData = {Make("share/orielux")};
    places.startFolders = [this] { return starts; };
    SetFileDialogPlaces(places);
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      asked.push_back(r);
      return FileDialogAnswer{answer.empty() ? 0 : 1, answer};
    });
  }
  void TearDown() override {
    SetFileDialogFunction({});
    SetFileDialogPlaces({{ProgramFolder()}, {SharedDataFolder()}, {}});
  }
};

TEST_F(FileDialogStart, TheProgramsFoldersAndForSavingItsDataArePassedOver) {
  const std::string models = Make("models"), samples = Make("share/orielux/samples");
  starts = {Make("bin/sub"), samples, models};
  struct Case {
    int mode;
    std::string proposed;
    std::string expected;
  };
  const Case cases[] = {
      {kFileDialogSave, models, models},                    // the caller's own folder
      {kFileDialogSave, "", models},                        // none: the first usable start folder
      {kFileDialogSave, root + "/missing", models},         // not there
      {kFileDialogSave, root + "/bin", models},             // the program's folder
      {kFileDialogSave, root + "/bin/sub/../sub", models},  // ... however it is spelled
      {kFileDialogSave, samples, models},                   // shipped data, for saving
      {kFileDialogOpen, samples, samples},                  // shipped data may be opened
      {kFileDialogOpen, root + "/bin", root + "/bin"},      // as asked (its executable)
      {kFileDialogOpen, "", samples},                       // the start folders: the program's passed over
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileDialogStartFolder(c.mode, c.proposed), c.expected) << c.mode << " " << c.proposed;
  // Without a usable start folder: the user's documents folder.
  starts.clear();
  EXPECT_EQ(FileDialogStartFolder(kFileDialogSave, ""), UserDocumentsFolder());
}

TEST_F(FileDialogStart, ADialogStartsWhereTheLastFileWasChosen) {
  const std::string models = Make("models"), work = Make("work");
  starts = {models};
  std::string path;
  EXPECT_EQ(ShowFileDialog(path, kFileDialogSave, "Model Files (*.olx)|*.olx|", 1, "Save"), 0);
  EXPECT_EQ(asked.back().folder, models);

  answer = work + "/house.olx";
  path = "";
  EXPECT_EQ(ShowFileDialog(path, kFileDialogSave, "Model Files (*.olx)|*.olx|", 1, "Save"), 1);
  EXPECT_EQ(path, answer);
  answer.clear();
  path = "";
  ShowFileDialog(path, kFileDialogOpen, "Model Files (*.olx)|*.olx|", 1, "Open");
  EXPECT_EQ(asked.back().folder, work);
  // A file of the shipped data chosen for opening: where the next open starts,
  // not the next save.
  answer = Make("share/orielux/samples") + "/house.olx";
  path = "";
  ShowFileDialog(path, kFileDialogOpen, "Model Files (*.olx)|*.olx|", 1, "Open");
  answer.clear();
  path = "";
  ShowFileDialog(path, kFileDialogSave, "Model Files (*.olx)|*.olx|", 1, "Save");
  EXPECT_EQ(asked.back().folder, models);
  // The proposed name stays, in the folder chosen for it.
  path = root + "/share/orielux/samples/house.olx";
  ShowFileDialog(path, kFileDialogSave, "Model Files (*.olx)|*.olx|", 1, "Save");
  EXPECT_EQ(asked.back().folder, models);
  EXPECT_EQ(asked.back().fileName, "house.olx");

  // A program's start forgets the last folder.
  SetFileDialogPlaces({{}, {}, [this] { return starts; }});
  EXPECT_EQ(FileDialogStartFolder(kFileDialogOpen, ""), models);
}

TEST(IsInsideFolder, ComparesWholeNamesOfAbsolutePaths) {
  EXPECT_TRUE(IsInsideFolder("/usr/share/orielux", "/usr/share/orielux"));
  EXPECT_TRUE(IsInsideFolder("/usr/share/orielux/samples", "/usr/share/orielux/"));
  EXPECT_FALSE(IsInsideFolder("/usr/share/orielux-data", "/usr/share/orielux"));
  EXPECT_FALSE(IsInsideFolder("/usr/share", "/usr/share/orielux"));
  EXPECT_FALSE(IsInsideFolder("", "/usr"));
  EXPECT_FALSE(IsInsideFolder("/usr", ""));
}

}  // namespace
