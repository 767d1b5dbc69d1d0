/*
 * Checks where the program finds itself, its shared data and its recorded install path. The data
 * folder test builds a small install tree, while the install path test writes to a settings file
 * it has just cleared and puts the settings key back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/program_paths.h"
#include "common/settings.h"
#include "testing/test_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(ProgramPathsTest, ProgramFolderHoldsTheRunningExecutable) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  // Callers add "/" and a name themselves.
  EXPECT_NE(folder.back(), '/');
  EXPECT_EQ(fs::path(ProgramPath()).parent_path().string(), folder);
  EXPECT_TRUE(fs::exists(ProgramPath()));
}

TEST(ProgramPathsTest, SharedDataPrefersTheInstalledShareFolder) {
  const fs::path prefix = fs::path(olx::testing::TestFolder()) / "prefix";
  fs::remove_all(prefix);
  fs::create_directories(prefix / "bin");
  // Only bin exists so far, so the second argument is returned; once share/orielux stands beside
  // bin, it wins.
  EXPECT_EQ(SharedDataFolderFor((prefix / "bin").string(), "/src/data"), "/src/data");
  fs::create_directories(prefix / "share" / "orielux");
  EXPECT_EQ(SharedDataFolderFor((prefix / "bin").string(), "/src/data"), (prefix / "share" / "orielux").string());
  // From the build tree the source data folder is used.
  EXPECT_EQ(SharedDataFolder(), ORIELUX_SOURCE_DATA_DIR);
}

TEST(ProgramPathsTest, InstallPathFallsBackToTheProgramFolder) {
  SetSettingsKey("SOFTWARE\\Vantrel\\Orielux\\5.00");
  fs::remove(SettingsFileForKey(SettingsKey));
  char buffer[512];
  // The return value tells whether a recorded path was used. On 0 the buffer is still filled, with
  // the program folder.
  EXPECT_EQ(GetAppInstallPath("ORIELUX z520", buffer, sizeof(buffer)), 0);
  EXPECT_EQ(std::string(buffer), ProgramFolder());
  // Storing succeeds, but reading treats so short a path as not set.
  ASSERT_EQ(SetAppInstallPath("ORIELUX z520", "ab"), 1);  // too short to count
  EXPECT_EQ(GetAppInstallPath("ORIELUX z520", buffer, sizeof(buffer)), 0);
  EXPECT_EQ(std::string(buffer), ProgramFolder());
  ASSERT_EQ(SetAppInstallPath("ORIELUX z520", "/opt/orielux"), 1);
  EXPECT_EQ(GetAppInstallPath("ORIELUX z520", buffer, sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "/opt/orielux");
  // Five bytes hold four characters and the closing null, so the path is cut to fit and the call
  // still returns 1.
  EXPECT_EQ(GetAppInstallPath("ORIELUX z520", buffer, 5), 1);
  EXPECT_STREQ(buffer, "/opt");
  SetSettingsKey("SOFTWARE\\Vantrel\\Tools");
}

}  // namespace
