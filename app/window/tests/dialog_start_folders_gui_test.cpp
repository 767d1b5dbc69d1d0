// Where the file dialogs of the real main window start, as a new user meets
// them: never in the program's own folder or (saving) among the shipped
// samples, but where the user last worked, else in the default model folder
// of the preferences, which is the user's own folder.
#include <gtest/gtest.h>

#include <QAction>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/window/tests/main_window_fixture.h"
#include "app/window_settings.h"
#include "commands/command_ids.h"
#include "commands/user_settings.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/settings_keys.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

struct DialogStartFolders : MainWindowTest {
  std::vector<FileDialogRequest> asked;
  std::string answer;  // empty: the dialog is cancelled
  void SetUp() override {
    MainWindowTest::SetUp();
    AnswerDialogs();
  }
  // The file dialogs are recorded and answered here (a window built anew
  // installs the real one).
  void AnswerDialogs() {
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      asked.push_back(r);
      return FileDialogAnswer{answer.empty() ? 0 : 1, answer};
    });
  }
  // The folder the dialog of the menu command started in.
  std::string StartedIn(int command) {
    const size_t before = asked.size();
    QAction* item = window->ActionFor(command);
    EXPECT_NE(item, nullptr) << command;
    if (item) item->trigger();
    EXPECT_EQ(asked.size(), before + 1) << "no dialog for " << command;
    return asked.size() > before ? asked.back().folder : std::string();
  }
  static std::string Folder(const std::string& name) {
    const std::string folder = olx::testing::TestFolder() + "/" + name;
    fs::create_directories(folder);
    return folder;
  }
  static bool Same(const std::string& a, const std::string& b) {
    return fs::weakly_canonical(a) == fs::weakly_canonical(b);
  }
  // The window built again on a program started afresh with what is stored.
  void Restart() {
    window->close();
    window.reset();
    CurrentUserSettings() = UserSettings{};
    StartupSettings startup = program.Start(false);
    window = std::make_unique<MainWindow>(program, startup);
    program.Messages().SetPresenter(&boxes);
    AnswerDialogs();
  }
};

TEST_F(DialogStartFolders, ANewModelIsSavedIntoTheUsersOwnFolderNotBesideTheProgram) {
  // Nothing stored: the default model folder is the user's documents folder.
  EXPECT_EQ(program.Settings().modelDir, UserDocumentsFolder());
  const std::string saveAs = StartedIn(cmd::kSaveAs);
  EXPECT_TRUE(Same(saveAs, UserDocumentsFolder())) << saveAs;
  EXPECT_FALSE(IsInsideFolder(saveAs, ProgramFolder())) << saveAs;
  EXPECT_TRUE(Same(StartedIn(cmd::kOpen), UserDocumentsFolder()));
  EXPECT_TRUE(Same(StartedIn(cmd::kExport), UserDocumentsFolder()));

  // A default model folder of the user's choosing is where they start.
  const std::string models = Folder("models");
  WriteSetting(orielux_settings::kModelFolder, models);
  Restart();
  EXPECT_TRUE(Same(StartedIn(cmd::kSaveAs), models));
  EXPECT_TRUE(Same(StartedIn(cmd::kImport), models));
}

TEST_F(DialogStartFolders, AModelFolderStoredAsTheProgramsOwnIsPassedOver) {
  // What older preferences stored: the program's folder.
  WriteSetting(orielux_settings::kModelFolder, ProgramFolder());
  Restart();
  for (int command : {cmd::kOpen, cmd::kSaveAs, cmd::kExport}) {
    const std::string folder = StartedIn(command);
    EXPECT_FALSE(IsInsideFolder(folder, ProgramFolder())) << command << ": " << folder;
    EXPECT_TRUE(Same(folder, UserDocumentsFolder())) << command << ": " << folder;  // the next in line
  }
}

TEST_F(DialogStartFolders, TheDialogsStartWhereTheUserLastWorked) {
  // A model saved into a folder of the user's...
  const std::string work = Folder("work");
  answer = work + "/first.olx";
  StartedIn(cmd::kSaveAs);
  ASSERT_TRUE(fs::exists(answer));
  answer.clear();
  // ...then a new one: its Save As, Export and Import start there.
  Do(cmd::kNew);
  ASSERT_TRUE(program.CurrentFile().empty());
  EXPECT_TRUE(Same(StartedIn(cmd::kSaveAs), work));
  EXPECT_TRUE(Same(StartedIn(cmd::kExport), work));
  EXPECT_TRUE(Same(StartedIn(cmd::kImport), work));

  // The next run starts at the last model's folder.
  Restart();
  Do(cmd::kNew);
  EXPECT_TRUE(Same(StartedIn(cmd::kSaveAs), work));
}

TEST_F(DialogStartFolders, ASampleOpenedFromTheShippedFolderIsNotSavedBesideItself) {
  const std::string work = Folder("elsewhere");
  answer = work + "/other.olx";
  StartedIn(cmd::kSaveAs);  // where the user last worked
  answer.clear();
  OpenSample("small_house");
  const std::string samples = SharedDataFolder() + "/samples";
  for (int command : {cmd::kSaveAs, cmd::kExport, cmd::kSaveResults}) {
    const std::string folder =
        command == cmd::kSaveResults ? (Do(command), asked.back().folder) : StartedIn(command);
    EXPECT_FALSE(IsInsideFolder(folder, SharedDataFolder())) << command << ": " << folder;
    EXPECT_TRUE(Same(folder, work)) << command << ": " << folder;
    // The name the dialog proposes is still the model's.
    EXPECT_EQ(asked.back().fileName.rfind("small_house", 0), 0u) << asked.back().fileName;
  }
  // Opening one sample from beside another is fine: File > Open starts among them.
  EXPECT_TRUE(Same(StartedIn(cmd::kOpen), samples));
}

}  // namespace
