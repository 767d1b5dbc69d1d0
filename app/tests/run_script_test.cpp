// scripts/run starts the program on a copy of the sample house in the
// user's own data folder, so the files the program writes beside a model
// never land in the source tree; a copy the user saved stays, a newer
// shipped sample replaces an older copy (which is kept).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace fs = std::filesystem;

namespace {

std::string RunScriptText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A build folder whose "program" writes its arguments into a file, newer
// than every source so the script builds nothing, and a data folder.
struct RunScript : ::testing::Test {
  fs::path folder = fs::path(olx::testing::TestFolder()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::path build = folder / "build", data = folder / "data", said = folder / "arguments.txt";
  fs::path source = olx::testing::SourceDir();

  void SetUp() override {
    fs::create_directories(build / "app" / "window");
    const fs::path program = build / "app" / "window" / "Orielux";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << said.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  // Runs scripts/run with the given arguments; its exit status.
  int Run(const QStringList& arguments = {}) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORIELUX_BUILD_DIR", QString::fromStdString(build.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data.string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    run.start("bash", QStringList{QString::fromStdString((source / "scripts" / "run").string())} + arguments);
    EXPECT_TRUE(run.waitForFinished(20000));
    EXPECT_EQ(run.readAllStandardError().toStdString(), "");
    return run.exitCode();
  }
  std::set<std::string> SampleFolder() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(source / "data" / "samples")) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(RunScript, TheSampleOpensAsACopyInTheUsersDataFolder) {
  const std::set<std::string> before = SampleFolder();
  ASSERT_EQ(Run(), 0);
  const fs::path copy = data / "Orielux" / "samples" / "small_house.olx";
  EXPECT_EQ(RunScriptText(said), copy.string() + "\n");
  EXPECT_EQ(olx::testing::ReadBytes(copy.string()),
            olx::testing::ReadBytes((source / "data" / "samples" / "small_house.olx").string()));
  EXPECT_EQ(SampleFolder(), before);

  // The user's saved copy (newer than the shipped sample) is opened as it is.
  std::ofstream(copy, std::ios::binary | std::ios::app) << "saved";
  const std::string saved = RunScriptText(copy);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(RunScriptText(copy), saved);

  // A copy older than the shipped sample is made anew, the old one kept.
  fs::last_write_time(copy, fs::last_write_time(source / "data" / "samples" / "small_house.olx") - std::chrono::hours(1));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(olx::testing::ReadBytes(copy.string()),
            olx::testing::ReadBytes((source / "data" / "samples" / "small_house.olx").string()));
  EXPECT_EQ(RunScriptText(fs::path(copy.string() + ".old")), saved);
}

TEST_F(RunScript, ModelsGivenAreOpenedAsGiven) {
  ASSERT_EQ(Run({"my.olx", "-pos", "100", "50"}), 0);
  EXPECT_EQ(RunScriptText(said), "my.olx\n-pos\n100\n50\n");
  EXPECT_FALSE(fs::exists(data / "Orielux"));
}

}  // namespace
