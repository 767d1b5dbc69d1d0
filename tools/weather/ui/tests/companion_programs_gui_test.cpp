// Find... starts the place search from wherever the weather program runs:
// beside it when installed, in its own folder of a build tree otherwise.
#include <gtest/gtest.h>

#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "testing/test_folder.h"
#include "tools/weather/ui/companion_programs.h"
#include "tools/weather/ui/location_panel.h"
#include "tools/weather/ui/skyvane_window.h"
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

#if defined(SKYVANE_PATH) && defined(GEODEX_PATH)
// The real build: the weather program's folder finds the real place search.
TEST(CompanionPrograms, TheBuildsWeatherProgramFindsTheBuildsPlaceSearch) {
  const std::string folder = fs::path(SKYVANE_PATH).parent_path().string();
  EXPECT_EQ(fs::canonical(FindCompanionProgram("Geodex", folder)), fs::canonical(GEODEX_PATH));
}
#endif

}  // namespace
