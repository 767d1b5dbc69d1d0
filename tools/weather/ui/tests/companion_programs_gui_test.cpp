// Find... starts the place search from wherever the weather program runs:
// beside it when installed, in its own folder of a build tree otherwise.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "common/file_dialog.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"
#include "tools/weather/ui/companion_programs.h"
#include "tools/weather/ui/location_panel.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

namespace fs = std::filesystem;

// An executable file at root/relative.
std::string MakeProgram(const fs::path& root, const std::string& relative) {
  const fs::path path = root / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\nexit 0\n";
  fs::permissions(path, fs::perms::owner_all);
  return path.string();
}

TEST(CompanionPrograms, FoundBesideTheProgramOrInItsBuildTree) {
  const fs::path root = fs::path(olx::testing::TestFolder()) / "build";
  const std::string geodex = MakeProgram(root, "tools/location/ui/Geodex");
  fs::create_directories(root / "tools/weather/ui");
  EXPECT_EQ(FindCompanionProgram("Geodex", (root / "tools/weather/ui").string()), geodex);
  EXPECT_EQ(FindCompanionProgram("Geodex.exe", (root / "tools/weather/ui").string()), geodex);
  EXPECT_EQ(FindCompanionProgram("Geodex", (root / "tools/weather/ui/").string()), geodex);
  // Installed: beside the program comes first.
  const fs::path bin = fs::path(olx::testing::TestFolder()) / "prefix/bin";
  const std::string installed = MakeProgram(bin, "Geodex");
  EXPECT_EQ(FindCompanionProgram("Geodex", bin.string()), installed);
  EXPECT_EQ(FindCompanionProgram("Cartova", (root / "tools/weather/ui").string()), "");
  EXPECT_EQ(FindCompanionProgram("Geodex", ""), "");
}

QPushButton* FindButton(SkyvaneWindow& window) {
  for (QPushButton* button : window.Location()->findChildren<QPushButton*>())
    if (button->text() == "Find...") return button;
  return nullptr;
}

TEST(CompanionPrograms, FindStartsThePlaceSearchOfTheBuildTree) {
  const fs::path root = fs::path(olx::testing::TestFolder()) / "tree";
  const std::string geodex = MakeProgram(root, "tools/location/ui/Geodex");
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.programFolder = (root / "tools/weather/ui").string();
  std::vector<std::pair<std::string, std::string>> started;
  window.startTool = [&](const std::string& program, const std::string& parameters) {
    started.emplace_back(program, parameters);
    return 1;
  };
  QPushButton* find = FindButton(window);
  ASSERT_NE(find, nullptr);
  find->click();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, geodex);
  EXPECT_EQ(started[0].second, "-dde SKYVANE");
}

QPushButton* MapButton(SkyvaneWindow& window) { return window.Location()->findChild<QPushButton*>("ButtonMap"); }

// "Map..." starts the place search, whose world map is clickable, when it
// is found; without it the user is asked for the map program with the open
// dialog, and the program found is remembered and started with
// "-dde SKYVANE"; nothing found is said.
TEST(CompanionPrograms, MapStartsTheWorldMapOrAsksForItAndSaysWhenNoneIsFound) {
  const fs::path root = fs::path(olx::testing::TestFolder()) / "maps";
  const std::string geodex = MakeProgram(root, "tree/tools/location/ui/Geodex");
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  std::vector<std::pair<std::string, std::string>> started;
  window.startTool = [&](const std::string& program, const std::string& parameters) {
    started.emplace_back(program, parameters);
    return 1;
  };
  window.programFolder = (root / "tree/tools/weather/ui").string();
  ASSERT_NE(MapButton(window), nullptr);
  MapButton(window)->click();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], std::make_pair(geodex, std::string("-dde SKYVANE")));

  // No place search: the dialog asks for the map program. Cancelled, the
  // user is told.
  window.programFolder = (root / "elsewhere").string();
  std::vector<std::string> asked;
  std::string answer;
  SetFileDialogFunction([&](const FileDialogRequest& request) {
    asked.push_back(request.title);
    return answer.empty() ? FileDialogAnswer{} : FileDialogAnswer{1, answer};
  });
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    MapButton(window)->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Please Locate the File - Cartova");
    ASSERT_EQ(answers.titles.size(), 1u);
    EXPECT_EQ(answers.titles[0], "Skyvane");
  }
  // Found: started with the service's name, and remembered for next time.
  const fs::path log = root / "map-arguments.txt";
  const fs::path map = root / "bin/MapProgram";
  fs::create_directories(map.parent_path());
  std::ofstream(map) << "#!/bin/sh\necho \"$@\" >> '" << log.string() << "'\n";
  fs::permissions(map, fs::perms::owner_all);
  answer = map.string();
  MapButton(window)->click();
  EXPECT_EQ(asked.size(), 2u);
  ASSERT_EVENTUALLY(fs::exists(log) && olx::testing::ReadText(log.string()).size() >= 13);
  EXPECT_EQ(olx::testing::ReadText(log.string()), "-dde SKYVANE\n");
  MapButton(window)->click();
  EXPECT_EQ(asked.size(), 2u) << "the program found is remembered";
  ASSERT_EVENTUALLY(olx::testing::ReadText(log.string()) == "-dde SKYVANE\n-dde SKYVANE\n");
  SetFileDialogFunction(nullptr);
}

// With Ctrl held, "Map..." skips the place search and asks for the map
// program at once; cancelled, the message says only what was looked for.
TEST(CompanionPrograms, MapWithCtrlCancelledSaysOnlyTheMapProgramWasNotLocated) {
  const fs::path root = fs::path(olx::testing::TestFolder()) / "ctrl";
  MakeProgram(root, "tree/tools/location/ui/Geodex");
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  std::vector<std::string> started;
  window.startTool = [&](const std::string& program, const std::string&) {
    started.push_back(program);
    return 1;
  };
  window.programFolder = (root / "tree/tools/weather/ui").string();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  std::vector<std::string> asked;
  SetFileDialogFunction([&](const FileDialogRequest& request) {
    asked.push_back(request.title);
    return FileDialogAnswer{};
  });
  QStringList said;
  {
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) said << box->text();
      weather_test::Accept(modal);
    });
    // The key goes through the window system, which keeps the keyboard
    // state the program asks for.
    QTest::keyPress(window.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    MapButton(window)->click();
    QTest::keyRelease(window.windowHandle(), Qt::Key_Control, Qt::NoModifier);
  }
  SetFileDialogFunction(nullptr);
  EXPECT_TRUE(started.empty()) << "Geodex is skipped while Ctrl is held";
  ASSERT_EQ(asked, std::vector<std::string>{"Please Locate the File - Cartova"});
  ASSERT_EQ(said.size(), 1);
  EXPECT_FALSE(said[0].contains("neither Geodex")) << said[0].toStdString();
  EXPECT_TRUE(said[0].startsWith("No world map was started: the map program \"Cartova\" was not located"))
      << said[0].toStdString();
}

#if defined(SKYVANE_PATH) && defined(GEODEX_PATH)
// The real build: the weather program's folder finds the real place search.
TEST(CompanionPrograms, TheBuildsWeatherProgramFindsTheBuildsPlaceSearch) {
  const std::string folder = fs::path(SKYVANE_PATH).parent_path().string();
  EXPECT_EQ(fs::canonical(FindCompanionProgram("Geodex", folder)), fs::canonical(GEODEX_PATH));
}
#endif

}  // namespace
