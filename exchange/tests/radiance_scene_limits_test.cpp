// What the command lines of one Radiance scene may cost together: the runs'
// output, their number and their time are bounded with a message naming the
// limit, Esc is heard between runs and in a file of command lines alone, a
// line naming a pipe or a device never runs, and unrun lines are counted,
// only the first few named. The generators are small scripts in a Radiance
// folder of the test's own, so no Radiance build is needed. Also: objects
// whose modifier is an alias take the aliased material.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "exchange/radiance_scene_commands.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "exchange/tests/support/radiance_programs.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

namespace fs = std::filesystem;

// xform of the fake folder writes the file named last, as xform -c writes a
// scene's command lines back; the others write what the test gives them.
const char* const kFakeXform = "#!/bin/sh\nfor a in \"$@\"; do f=\"$a\"; done\nexec cat \"$f\"\n";

class RadianceSceneBounds : public ExchangeTest {
 protected:
  void SetUp() override { saved_ = SceneCommandLimits(); }
  void TearDown() override {
    SceneCommandLimits() = saved_;
    WriteSetting(orielux_settings::kRadianceFolder, "");
  }
  // A Radiance folder whose bin holds xform and the given generator script,
  // set as the program's own.
  void FakeRadiance(const std::string& generator = "", const std::string& script = "") {
    const std::string root = olx::testing::TestFolder() + "/fake-radiance";
    fs::create_directories(root + "/bin");
    Program(root + "/bin/xform", kFakeXform);
    if (!generator.empty()) Program(root + "/bin/" + generator, script);
    WriteSetting(orielux_settings::kRadianceFolder, root);
    ASSERT_EQ(ConfiguredRadianceFolder(), root);
  }
  static void Program(const std::string& path, const std::string& text) {
    olx::testing::WriteText(path, text);
    fs::permissions(path, fs::perms::owner_all);
  }
  olx::exchange::RadianceSceneLimits saved_;
};

const char* const kGrey = "void plastic grey 0 0 5 .5 .5 .5 0 0\n";

// Lines of scene text a generator writes: each a triangle, 60 bytes or so.
std::string Triangles(int count) {
  return "#!/bin/sh\ni=0\nwhile [ $i -lt " + std::to_string(count) +
         " ]; do echo \"grey polygon t$i 0 0 9 0 0 0 1 0 0 0 1 0\"; i=$((i+1)); done\n";
}

// Each run writes 48 KB; the total of 100 KB is passed by the third line,
// though each run is far below its own limit.
TEST_F(RadianceSceneBounds, TheOutputOfAllRunsTogetherIsBounded) {
  FakeRadiance("gensurf", Triangles(1000));
  SceneCommandLimits().totalBytes = 100 * 1024;
  std::string scene = kGrey;
  for (int i = 0; i < 20; ++i) scene += "!gensurf grey s 1 1 1 4 4\n";
  const int before = model.GetObjectCount();
  EXPECT_EQ(ImportText(ForeignFormat::kRadiance, "surfaces.rad", scene), 0);
  const std::string said = LastMessage();
  EXPECT_NE(said.find("write more than 100 KB in all"), std::string::npos) << said;
  EXPECT_NE(said.find("command at line 4, !gensurf"), std::string::npos) << said;
  EXPECT_NE(said.find("Nothing was imported"), std::string::npos) << said;
  EXPECT_EQ(model.GetObjectCount(), before);
  // Within the limit the same lines import whole: 2 × 1000 triangles.
  SceneCommandLimits().totalBytes = size_t(1) << 20;
  scene = std::string(kGrey) + "!gensurf grey s 1 1 1 4 4\n!gensurf grey s 1 1 1 4 4\n";
  ASSERT_EQ(ImportText(ForeignFormat::kRadiance, "two.rad", scene), 1) << LastMessage();
  EXPECT_EQ(CountObjects(), 2000);
}

// A scene that runs xform on itself six times a line: each level is run again
// by every line of the one above (6 + 36 + 216 + 1296 runs to the depth
// limit). The number of runs is bounded instead.
TEST_F(RadianceSceneBounds, TheNumberOfRunsIsBoundedWhenAFileRunsItself) {
  FakeRadiance();
  SceneCommandLimits().runs = 40;
  std::string scene;
  for (int i = 0; i < 6; ++i) scene += "!xform self.rad\n";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ImportText(ForeignFormat::kRadiance, "self.rad", scene), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  const std::string said = LastMessage();
  EXPECT_NE(said.find("start more than 40 runs of Radiance's programs"), std::string::npos) << said;
}

TEST_F(RadianceSceneBounds, TheTimeOfAllRunsTogetherIsBounded) {
  FakeRadiance("genbox", "#!/bin/sh\nsleep 0.6\necho '# a box'\n");
  SceneCommandLimits().seconds = 1;
  std::string scene;
  for (int i = 0; i < 10; ++i) scene += "!genbox grey box 1 1 1\n";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ImportText(ForeignFormat::kRadiance, "slow.rad", scene), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  const std::string said = LastMessage();
  EXPECT_NE(said.find("run for more than 1 second in all"), std::string::npos) << said;
}

// Esc between runs that are each too short to hear it, and in a file of
// command lines that are never run.
TEST_F(RadianceSceneBounds, EscStopsBetweenRunsAndAmongUnrunLines) {
  FakeRadiance();
  olx::testing::WriteText(olx::testing::TestFolder() + "/part.rad", "# nothing\n");
  int runs = 0;
  feedback.escape = [&runs] { return ++runs > 5; };
  std::string scene;
  for (int i = 0; i < 200; ++i) scene += "!xform part.rad\n";
  const auto start = std::chrono::steady_clock::now();
  ImportText(ForeignFormat::kRadiance, "many.rad", scene);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_LE(runs, 8) << "each run polls Esc once; 200 were started";

  WriteSetting(orielux_settings::kRadianceFolder, "");
  int polls = 0;
  feedback.escape = [&polls] { return ++polls > 2; };
  scene.clear();
  for (int i = 0; i < 20000; ++i) scene += "!genbox grey box 1 1 1\n";
  ImportText(ForeignFormat::kRadiance, "unrun.rad", scene);
  EXPECT_EQ(polls, 3) << "Esc was never heard";
  EXPECT_EQ(LastMessage().find("20000 command lines"), std::string::npos) << LastMessage();
}

// A generator reading a pipe waits for ever, one reading /dev/zero never ends:
// such lines are named and left unrun, the rest of the scene read.
TEST_F(RadianceSceneBounds, LinesNamingPipesOrDevicesNeverRun) {
  FakeRadiance();
  SceneCommandLimits().seconds = 3;
  std::string scene = std::string(kGrey) + "grey polygon base 0 0 9 0 0 0 9 0 0 0 9 0\n";
  const auto specials = olx::testing::SpecialFiles("scene-input");
  for (const olx::testing::SpecialFile& f : specials)
    if (f.what != "a folder") scene += "!xform -rz 90 " + f.path + "\n";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(ImportText(ForeignFormat::kRadiance, "special.rad", scene), 1) << LastMessage();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(CountObjects(), 1);
  const std::string said = LastMessage();
  EXPECT_NE(said.find("2 command lines were not run"), std::string::npos) << said;
  EXPECT_NE(said.find("which is a pipe, not a file"), std::string::npos) << said;
  EXPECT_NE(said.find("which is a device, not a file"), std::string::npos) << said;
}

// Of many unrun lines the first ten are named and the rest counted.
TEST_F(RadianceSceneBounds, UnrunLinesAreCountedAndTheFirstTenNamed) {
  std::string scene = std::string(kGrey) + "grey polygon base 0 0 9 0 0 0 9 0 0 0 9 0\n";
  for (int i = 0; i < 5000; ++i) scene += "!genbox grey b" + std::to_string(i) + " 1 1 1\n";
  ASSERT_EQ(ImportText(ForeignFormat::kRadiance, "unrun.rad", scene), 1) << LastMessage();
  const std::string said = LastMessage();
  EXPECT_NE(said.find("5000 command lines were not run"), std::string::npos) << said;
  EXPECT_NE(said.find("line 12: !genbox grey b9 1 1 1"), std::string::npos) << said;
  EXPECT_EQ(said.find("!genbox grey b10 "), std::string::npos) << said;
  EXPECT_NE(said.find("... and 4990 more."), std::string::npos) << said;
}

// "mod alias new old": objects of the alias (and of an alias of it) take the
// old material; a name defined again afterwards is a material of its own.
TEST_F(RadianceSceneBounds, ObjectsOfAnAliasTakeTheAliasedMaterial) {
  const std::string scene =
      "void plastic red 0 0 5 .8 .1 .1 0 0\n"
      "void plastic blue 0 0 5 .1 .1 .8 0 0\n"
      "void alias brick red\n"
      "void alias wall_finish brick\n"
      "inherit alias trim blue\n"
      "brick polygon a 0 0 9 0 0 0 1 0 0 0 1 0\n"
      "wall_finish polygon b 0 0 9 0 0 1 1 0 1 0 1 1\n"
      "trim polygon c 0 0 9 0 0 2 1 0 2 0 1 2\n"
      "void plastic brick 0 0 5 .5 .4 .3 0 0\n"
      "brick polygon d 0 0 9 0 0 3 1 0 3 0 1 3\n"
      "wall_finish polygon e 0 0 9 0 0 4 1 0 4 0 1 4\n";
  ASSERT_EQ(ImportText(ForeignFormat::kRadiance, "aliases.rad", scene), 1) << LastMessage();
  ASSERT_EQ(model.GetObjectCount(), 5);
  const int red = library.FindElement("red"), blue = library.FindElement("blue");
  const int brick = library.FindElement("brick");
  ASSERT_GE(red, 0);
  ASSERT_GE(blue, 0);
  ASSERT_GE(brick, 0);
  EXPECT_EQ(model.GetObjectMaterial(0), red);
  EXPECT_EQ(model.GetObjectMaterial(1), red) << "an alias of an alias";
  EXPECT_EQ(model.GetObjectMaterial(2), blue);
  EXPECT_EQ(model.GetObjectMaterial(3), brick) << "brick is a material of its own now";
  EXPECT_EQ(model.GetObjectMaterial(4), red) << "wall_finish was resolved when it was read";
  // Radiance reads the same scene without a complaint (when it is built here).
  const std::string bin = RadianceBin();
  if (bin.empty()) return;
  std::string out, err;
  EXPECT_EQ(RunRadianceProgram(bin, olx::testing::TestFolder(), "oconv", {"aliases.rad"}, out, err), 0) << err;
  EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace olx::exchange::testing
