/*
 * Tests how a missing file or helper program is found: at the path given, in the remembered
 * settings, beside the running program, or by asking the user. The fixture replaces the file
 * dialog with a function that counts the questions, keeps the last request and returns a prepared
 * answer, so no window opens. Each test starts with an empty settings file and an empty folder.
 * Helper programs are played by a small script that writes down the arguments it received, which
 * the tests wait for because it runs on its own.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/file_dialog.h"
#include "common/locate_file.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "testing/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Tests steer the dialog through answer before a call, and read asked and lastRequest after it.
class LocateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key must be set first, since the settings file removed next is worked out from it.
    SetSettingsKey("SOFTWARE\\Vantrel\\Orielux\\5.00");
    fs::remove(SettingsFileForKey(SettingsKey));  // nothing remembered yet
    folder = olx::testing::TestFolder() + "/locate";
    fs::remove_all(folder);
    fs::create_directories(folder);
    asked = 0;
    // The function captures this fixture, so TearDown has to take it out before the object goes
    // away.
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      ++asked;
      lastRequest = r;
      FileDialogAnswer a;
      // An empty answer leaves the dialog's reply at its defaults, which stands for the user
      // cancelling.
      if (!answer.empty()) {
        a.path = answer;
        a.filterIndex = 1;
      }
      return a;
    });
  }
  void TearDown() override {
    SetFileDialogFunction(nullptr);
    SetSettingsKey("SOFTWARE\\Vantrel\\Tools");
  }
  // Creates any parent folders in the name and replaces an existing file. The stream is a
  // temporary, so the text is written and the file closed before the path is returned.
  std::string Make(const std::string& name, const std::string& text = "x") {
    const std::string path = folder + "/" + name;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
    return path;
  }
  // A stand-in program: writes its arguments, one a line, to the file its
  // first argument names.
  std::string StubProgram() {
    // The script writes to a .tmp name and then renames it, so a waiting test never sees a
    // half-written file.
    const std::string path = Make("stub-tool", "#!/bin/sh\nout=\"$1\"\nshift\nprintf '%s\\n' \"$@\" > \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n");
    // Without the execute permission the script could not be started as a program.
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  // Polls every 10 ms for up to 20 seconds. If the file never appears the result is an empty
  // string, so the caller's comparison fails rather than hanging.
  static std::string WaitForFile(const std::string& path) {
    QElapsedTimer clock;
    clock.start();
    while (!fs::exists(path) && clock.elapsed() < 20000) QThread::msleep(10);
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string folder;
  int asked = 0;
  std::string answer;
  FileDialogRequest lastRequest;
};

TEST_F(LocateFileTest, AnExistingFileIsTakenAsItIs) {
  std::string path = Make("lib/elements.lib");
  // LocateFile writes its result into the path, so the original is kept for comparison.
  const std::string given = path;
  EXPECT_EQ(LocateFile(path, "lib", 0, Qt::NoModifier), 1);
  EXPECT_EQ(path, given);
  EXPECT_EQ(asked, 0);
  // Ctrl always asks, even for a file that exists.
  answer = Make("other/elements.lib");
  EXPECT_EQ(LocateFile(path, "lib", 0, Qt::ControlModifier), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(path, answer);
  // The title shows the whole path asked for, while the dialog's name pattern comes from the
  // extension and its start folder from the path.
  EXPECT_EQ(lastRequest.title, "Please Locate the File - " + given);
  EXPECT_EQ(lastRequest.mode, kFileDialogOpen);
  EXPECT_EQ(lastRequest.fileName, "*.lib");
  EXPECT_EQ(lastRequest.folder, folder + "/lib");
  ASSERT_EQ(lastRequest.filters.size(), 2u);
  EXPECT_EQ(lastRequest.filters[0], std::make_pair(std::string("Selected Files"), std::string("*.lib")));
  EXPECT_EQ(lastRequest.filters[1].second, "*");
}

TEST_F(LocateFileTest, TheUsersAnswerIsRememberedUnderThePathFirstGiven) {
  const std::string missing = "/old/place/My Materials.lib";
  std::string path = missing;
  answer = Make("found/My Materials.lib");
  EXPECT_EQ(LocateFile(path, "lib", 0, Qt::NoModifier), 1);
  EXPECT_EQ(path, answer);
  EXPECT_EQ(asked, 1);
  // The first call replaced the path with the answer, so it is set back; the remembered place is
  // looked up under the missing path.
  path = missing;
  EXPECT_EQ(LocateFile(path, "lib", 0, Qt::NoModifier), 1);  // no question the second time
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(path, answer);
  // The remembered file went away: asked again; cancelled keeps the path.
  fs::remove(answer);
  // From here on the dialog cancels.
  answer.clear();
  path = missing;
  EXPECT_EQ(LocateFile(path, "lib", 0, Qt::NoModifier), 0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(path, missing);
}

TEST_F(LocateFileTest, CreateAsksWithASaveDialog) {
  std::string path = folder + "/new/results.csv";
  // This file is never made: when creating, the chosen path is accepted although nothing exists
  // there yet.
  answer = folder + "/chosen.csv";
  EXPECT_EQ(LocateFile(path, "csv", 1, Qt::NoModifier), 1);
  EXPECT_EQ(lastRequest.mode, kFileDialogSave);
  EXPECT_EQ(lastRequest.title, "Please Locate and Create the File - " + folder + "/new/results.csv");
  // A save dialog proposes the file's own name, where the open dialog shows a pattern such as
  // *.lib.
  EXPECT_EQ(lastRequest.fileName, "results.csv");
  EXPECT_EQ(path, answer);
}

TEST_F(LocateFileTest, AFileBesideTheProgramIsFound) {
  // The process id keeps test runs going on at the same time from sharing a file in the program
  // folder.
  const std::string name = "olx-locate-test-" + std::to_string(::getpid()) + ".dat";
  const std::string beside = ProgramFolder() + "/" + name;
  std::ofstream(beside) << "x";
  std::string path = "/nowhere/" + name;
  EXPECT_EQ(LocateFile(path, "dat", 0, Qt::NoModifier), 1);
  EXPECT_EQ(path, beside);
  EXPECT_EQ(asked, 0);
  // A file found without asking is remembered too, under the path first given.
  EXPECT_EQ(ReadSettingText("/nowhere/" + name, ""), beside);
  // This file lies outside the test folder, so SetUp's clearing would not remove it.
  fs::remove(beside);
}

TEST_F(LocateFileTest, FileFiltersBecomeDescriptionAndPatterns) {
  // The text is pairs of description and patterns split by bars. The pattern in brackets is
  // dropped from the description, semicolons become spaces, *.* becomes *, and the closing bar
  // adds no fourth filter.
  const auto filters = ParseFileFilter("Model Files (*.OLX)|*.olx|Pictures|*.bmp;*.jpg|All Files|*.*|");
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0], std::make_pair(std::string("Model Files"), std::string("*.olx")));
  EXPECT_EQ(filters[1].second, "*.bmp *.jpg");
  EXPECT_EQ(filters[2].second, "*");
  std::string path = "/a/b/c.olx";
  // With no dialog function set, the call below behaves as if the user cancelled.
  SetFileDialogFunction(nullptr);
  EXPECT_EQ(ShowFileDialog(path, kFileDialogOpen, "X|*.x|", 1, "t"), 0);
  EXPECT_EQ(path, "c.olx");  // a cancelled dialog leaves the file name
  path = "/a/b/c.olx";
  // 7 is neither the open nor the save mode, and the call returns 0.
  EXPECT_EQ(ShowFileDialog(path, 7, "X|*.x|", 1, "t"), 0);
}

TEST_F(LocateFileTest, ProgramsStartWithAnArgumentListNeverAShell) {
  const std::string stub = StubProgram();
  // The program's path is remembered under its name, so it starts without a question.
  WriteSettingString("StubTool.exe", stub.c_str());
  const std::string out = folder + "/args.txt";
  // Double quotes keep "two words" together as one argument. A shell would expand $HOME and run
  // the touch after the semicolon; here both must arrive as plain text.
  const std::string params = "\"" + out + "\" \"two words\" $HOME ;touch " + folder + "/pwned";
  EXPECT_EQ(RunHelperProgram("StubTool.exe", params, 1, Qt::NoModifier), 1);
  // The output path itself is missing from the text because the script shifts it away. Waiting
  // here also means the script has run before the check for the pwned file.
  EXPECT_EQ(WaitForFile(out), "two words\n$HOME\n;touch\n" + folder + "/pwned\n");
  EXPECT_FALSE(fs::exists(folder + "/pwned"));
  EXPECT_EQ(asked, 0);
}

TEST_F(LocateFileTest, AProgramThatCannotStartIsLocatedAndRemembered) {
  const std::string stub = StubProgram();
  const std::string out = folder + "/located.txt";
  // Not found, and the user cancels: 0.
  EXPECT_EQ(RunHelperProgram("NoSuchTool.exe", "\"" + out + "\"", 1, Qt::NoModifier), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(lastRequest.filters[0].second, "*");
  // The user finds it: started, and remembered for next time.
  answer = stub;
  EXPECT_EQ(RunHelperProgram("NoSuchTool.exe", "\"" + out + "\" first", 1, Qt::NoModifier), 1);
  EXPECT_EQ(WaitForFile(out), "first\n");
  EXPECT_EQ(asked, 2);
  // Without this the next wait would return at once with the text of the earlier run.
  fs::remove(out);
  EXPECT_EQ(RunHelperProgram("NoSuchTool.exe", "\"" + out + "\" second", 1, Qt::NoModifier), 1);
  EXPECT_EQ(WaitForFile(out), "second\n");
  EXPECT_EQ(asked, 2);
  // Ctrl held (and honoured) makes the user locate it anew.
  answer.clear();
  // A remembered program exists by now, yet Ctrl still asks, and cancelling gives 0 instead of
  // falling back to it.
  EXPECT_EQ(RunHelperProgram("NoSuchTool.exe", "x", 1, Qt::ControlModifier), 0);
  EXPECT_EQ(asked, 3);
}

}  // namespace
