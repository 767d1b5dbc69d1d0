// Finding and starting the suite's programs: beside the running program,
// then in the build tree, then the remembered place; paths are refused when
// they cannot run, and nothing found says so.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/file_dialog.h"
#include "common/settings.h"
#include "common/suite_programs.h"
#include "testing/test_folder.h"

namespace fs = std::filesystem;
using olx::FindSuiteProgram;
using olx::StartSuiteProgram;

namespace {

TEST(SuitePrograms, AreFoundBesideTheProgramOrInTheBuildTree) {
  const std::string root = olx::testing::TestFolder() + "/tree";
  fs::create_directories(root + "/app/window");
  fs::create_directories(root + "/tools/weather/ui");
  for (const char* p : {"/app/window/Beside", "/tools/weather/ui/Skyvane"}) {
    std::ofstream(root + p) << "#!/bin/sh\n";
    fs::permissions(root + p, fs::perms::owner_all);
  }
  std::ofstream(root + "/tools/weather/ui/Plain") << "not a program";
  EXPECT_EQ(FindSuiteProgram("Beside", root + "/app/window"), root + "/app/window/Beside");
  EXPECT_EQ(FindSuiteProgram("Skyvane.exe", root + "/app/window"), root + "/tools/weather/ui/Skyvane");
  EXPECT_EQ(FindSuiteProgram("Plain", root + "/app/window"), "");
  EXPECT_EQ(FindSuiteProgram("Lumora", root + "/app/window"), "");
  EXPECT_EQ(FindSuiteProgram("../x", root + "/app/window"), "");
}

// A build tree with the same program in three places, each a stub that
// writes where it was started from into the file its first argument names.
class SuiteProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsKey("SOFTWARE\\Vantrel\\Tools");
    root = olx::testing::TestFolder() + "/start";
    fs::remove_all(root);
    for (const char* place : {"/tools/location/ui", "/elsewhere"}) fs::create_directories(root + place);
    fs::create_directories(ProgramFolder());
    SetFileDialogFunction([this](const FileDialogRequest&) {
      ++located;
      return FileDialogAnswer{};
    });
  }
  void TearDown() override {
    SetFileDialogFunction(nullptr);
    WriteSettingString("Placeholder", "");
  }
  std::string ProgramFolder() const { return root + "/app/window"; }
  std::string Stub(const std::string& folder, const std::string& place) {
    const std::string path = folder + "/Placeholder";
    std::ofstream(path) << "#!/bin/sh\nprintf '%s' '" << place << "' > \"$1.tmp\"\nmv \"$1.tmp\" \"$1\"\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  // Starts the program and says which stub ran ("" when none did).
  std::string Started(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const std::string out = root + "/ran-" + std::to_string(++runs);
    const int started = StartSuiteProgram("Placeholder", "\"" + out + "\"", modifiers,
                                          [this](const std::string& m) { messages += m; }, "ORIELUX",
                                          ProgramFolder());
    if (!started) return "";
    QElapsedTimer clock;
    clock.start();
    while (!fs::exists(out) && clock.elapsed() < 20000) QThread::msleep(10);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string root;
  std::string messages;
  int runs = 0;
  int located = 0;
};

TEST_F(SuiteProgramStart, BesideThenBuildTreeThenTheRememberedPlace) {
  const std::string beside = Stub(ProgramFolder(), "beside");
  Stub(root + "/tools/location/ui", "build tree");
  WriteSettingString("Placeholder", Stub(root + "/elsewhere", "remembered").c_str());
  EXPECT_EQ(Started(), "beside");
  fs::remove(beside);
  EXPECT_EQ(Started(), "build tree");
  fs::remove(root + "/tools/location/ui/Placeholder");
  EXPECT_EQ(Started(), "remembered");
  EXPECT_EQ(located, 0);
  EXPECT_EQ(messages, "");
  Stub(ProgramFolder(), "beside");
  EXPECT_EQ(Started(Qt::ControlModifier), "") << "Ctrl passes over every known place and asks";
  EXPECT_EQ(located, 1);
}

TEST_F(SuiteProgramStart, NothingFoundAsksThenSaysWhereItLooked) {
  EXPECT_EQ(Started(), "");
  EXPECT_EQ(located, 1) << "the user is asked to locate it";
  EXPECT_EQ(messages,
            "The program \"Placeholder\" is not installed: it was not found beside ORIELUX or on the search path.");
}

TEST_F(SuiteProgramStart, APathMustBeAProgram) {
  const std::string text = root + "/elsewhere/text";
  std::ofstream(text) << "not a program";
  for (const std::string& path : {text, root + "/missing"}) {
    messages.clear();
    EXPECT_EQ(StartSuiteProgram(path, "", Qt::NoModifier, [this](const std::string& m) { messages += m; },
                                "ORIELUX", ProgramFolder()),
              0);
    EXPECT_EQ(messages, "The tool cannot be started: the program\n" + path + "\ndoes not exist or cannot be run.");
  }
  EXPECT_EQ(located, 0) << "a path is never located";
}

// A program of the suite that keeps one instance: a file goes to the
// running one; one this process started a moment ago is offered the file
// until it takes it, not started again; one that never serves is started
// again once its starting time is up.
TEST(OpenInSuiteProgram, AStartingProgramIsWaitedForAndOneThatNeverServesIsStartedAgain) {
  using olx::OpenInSuiteProgram;
  using olx::SuiteOpen;
  int offers = 0, starts = 0;
  bool serving = false;
  auto offer = [&] {
    ++offers;
    return serving;
  };
  auto start = [&] {
    ++starts;
    return 1;
  };
  EXPECT_EQ(OpenInSuiteProgram("Waited", offer, start), SuiteOpen::kStarted);
  EXPECT_EQ(starts, 1);
  // Still starting: the third offer is taken.
  offers = 0;
  auto offerUntilUp = [&] {
    ++offers;
    return offers >= 3;
  };
  EXPECT_EQ(OpenInSuiteProgram("Waited", offerUntilUp, start), SuiteOpen::kHandedOver);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(offers, 3);
  serving = true;
  EXPECT_EQ(OpenInSuiteProgram("Waited", offer, start), SuiteOpen::kHandedOver);

  // Never up: after its 300 ms it is started again, and a start that fails
  // says so.
  serving = false;
  EXPECT_EQ(OpenInSuiteProgram("Silent", offer, start, 300), SuiteOpen::kStarted);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(OpenInSuiteProgram("Silent", offer, start, 300), SuiteOpen::kStarted);
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(OpenInSuiteProgram("Failing", offer, [] { return 0; }), SuiteOpen::kFailed);
}

}  // namespace
