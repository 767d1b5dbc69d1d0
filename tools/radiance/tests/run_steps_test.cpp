// The scripts written from a run's steps: every word quoted, so names that a
// shell would read run as plain names; the environment the Radiance folder
// gives; and sh reading every script the program writes.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <string>

#include "tools/radiance/render_runs.h"
#include "tools/radiance/run_steps.h"
#include "tools/radiance/tests/support/lumora_test_support.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// Runs a script with sh in its folder: the exit status.
int RunScript(const std::string& folder, const std::string& name) {
  QProcess sh;
  sh.setWorkingDirectory(QString::fromStdString(folder));
  sh.start("sh", {QString::fromStdString(name)});
  // Returns -1 when sh could not be started or had not ended within ten seconds. A process still
  // running is killed when the QProcess is destroyed.
  if (!sh.waitForFinished(10000)) return -1;
  return sh.exitCode();
}

}  // namespace

TEST(LumoraScripts, EveryWordIsQuotedSoAShellReadsNothingIntoIt) {
  const struct {
    const char* word;
    const char* quoted;
  } cases[] = {
      {"plain", "'plain'"},
      {"", "''"},
      {"two words", "'two words'"},
      {"it's", "'it'\\''s'"},
      {"$(rm -rf x)", "'$(rm -rf x)'"},
      {"`id`;x|y&z>w", "'`id`;x|y&z>w'"},
  };
  // Nothing can be escaped inside single quotes, so a quote in the word closes the string, adds \'
  // and opens it again: it's becomes 'it'\''s'. An empty word becomes '' because it would
  // otherwise vanish from the argument list.
  for (const auto& c : cases) EXPECT_EQ(ShellQuote(c.word), c.quoted);

  // Run for real: the names arrive as they were written, nothing else happens.
  const std::string folder = NewFolder("quoting");
  RunPlan plan;
  plan.name = "names.sh";
  plan.folder = folder;
  plan.radianceFolder = folder + "/radiance";
  const std::string hostile[] = {"$(touch pwned)", "a b;touch pwned", "it's `touch pwned`", "-n", "*"};
  // Each name is used twice, as an argument and as the start of an output file name, so both
  // places need quoting. printf receives a backslash and an n and turns them into the newline
  // expected below.
  for (const std::string& name : hostile) plan.steps.push_back(lumora::Run(Command{"printf", {"%s\\n", name}}, name + ".out"));
  // Matches no file; the script must still end with status 0.
  plan.steps.push_back(Delete("*.none"));
  WriteText(folder + "/names.sh", ScriptText(plan));
  ASSERT_EQ(RunScript(folder, "names.sh"), 0) << ReadText(folder + "/names.sh");
  for (const std::string& name : hostile) EXPECT_EQ(ReadText(folder + "/" + name + ".out"), name + "\n") << name;
  EXPECT_FALSE(Exists(folder + "/pwned"));
}

TEST(LumoraScripts, TheHeaderSetsTheRadianceFolderBeforeTheSearchPath) {
  const std::string folder = NewFolder("environment");
  RunPlan plan;
  plan.name = "env.sh";
  plan.folder = folder;
  // The space in the folder name would split the assignments if they were not quoted.
  plan.radianceFolder = "/opt/my radiance";
  // The variables reach the inner sh unexpanded, so the output shows what a started program
  // inherits, not just what the script itself has set.
  plan.steps.push_back(lumora::Run(Command{"sh", {"-c", "printf '%s\\n%s' \"$RAYPATH\" \"$PATH\""}}, "env.out"));
  const std::string text = ScriptText(plan);
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // prefix.
  EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0u);
  EXPECT_EQ(text.find("set -x"), std::string::npos) << "a quiet script does not echo";
  WriteText(folder + "/env.sh", text);
  ASSERT_EQ(RunScript(folder, "env.sh"), 0);
  const std::string out = ReadText(folder + "/env.out");
  EXPECT_EQ(out.substr(0, out.find('\n')), ".:/opt/my radiance/lib");
  // "/opt/my radiance/bin:" has 21 characters; the 22nd is the slash that begins the first folder
  // of the old search path.
  EXPECT_EQ(out.substr(out.find('\n') + 1, 22), "/opt/my radiance/bin:/") << "the old search path follows";
  plan.quiet = false;
  EXPECT_NE(ScriptText(plan).find("set -x"), std::string::npos);
}

TEST(LumoraScripts, AFailedProgramLeavesNoOutputAndStopsTheScript) {
  const std::string folder = NewFolder("failing");
  RunPlan plan;
  plan.name = "fail.sh";
  plan.folder = folder;
  // The second program passes "half" on to cut.out before it exits with 3. As the last in the
  // pipeline, its status is the one sh reports for the whole.
  plan.steps.push_back(Pipe({Command{"printf", {"half"}}, Command{"sh", {"-c", "cat; exit 3"}}}, "cut.out"));
  plan.steps.push_back(lumora::Run(Command{"printf", {"late"}}, "late.out"));
  WriteText(folder + "/fail.sh", ScriptText(plan));
  EXPECT_NE(RunScript(folder, "fail.sh"), 0);
  EXPECT_FALSE(Exists(folder + "/cut.out"));
  EXPECT_FALSE(Exists(folder + "/late.out"));
}

TEST(LumoraScripts, EveryScriptOfTheRenderMenuIsReadBySh) {
  ToolState s;
  s.runName = "LUM";
  s.workingFolder = NewFolder("syntax");
  s.radianceFolder = "/usr/local/radiance";
  s.scenes = {"room.rad"};
  s.views = {"c1 -vp 0 0 0", "c2 -vp 1 1 1"};
  s.imageViewer = "/usr/bin/viewer";
  s.cleanUpBatch = 1;
  // The loops step through the constants as integers, both ends included, and write a script for
  // each pairing of post type and format in three render modes.
  for (int post = kNormalImage; post <= kDaylightFactor; ++post)
    for (int format = kRadiancePicture; format <= kGifFile; ++format)
      for (RenderMode mode : {RenderMode::kFullRender, RenderMode::kPostProcess, RenderMode::kInteractive}) {
        s.postType = post;
        s.finalFormat = format;
        s.skyIlluminance = 10000;
        const RunPlan plan = RenderPlan(s, mode, {});
        WriteText(s.workingFolder + "/check.sh", ScriptText(plan));
        QProcess sh;
        // With -n sh parses the script without running it, so neither Radiance nor the scene file
        // has to exist.
        sh.start("sh", {"-n", QString::fromStdString(s.workingFolder + "/check.sh")});
        ASSERT_TRUE(sh.waitForFinished(5000));
        EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString() << ScriptText(plan);
      }
}

// A script rerun by hand whose renderer fails removes only the pictures the
// failed step made or changed: another run's pictures that share the run
// name's start (a batch picture, a panorama) stay.
TEST(LumoraScripts, AFailedStepRemovesOnlyThePicturesItMade) {
  const std::string folder = NewFolder("failing_makes");
  // Both names match LUM_*.hdr in the step's makes below, so only their being there before the
  // step can save them.
  WriteText(folder + "/LUM_batch_001.hdr", "kept");
  WriteText(folder + "/LUM_pan.hdr", "kept");
  RunPlan plan;
  plan.name = "makes.sh";
  plan.folder = folder;
  // The short sleep gives LUM_c1.hdr a later file time than anything written just before the step
  // began.
  Step rad = lumora::Run(Command{"sh", {"-c", "sleep 0.02; printf half > LUM_c1.hdr; exit 2"}});
  rad.makes = {"LUM.oct", "LUM_*.unf", "LUM_*.hdr"};
  plan.steps.push_back(rad);
  WriteText(folder + "/makes.sh", ScriptText(plan));
  EXPECT_NE(RunScript(folder, "makes.sh"), 0);
  EXPECT_FALSE(Exists(folder + "/LUM_c1.hdr")) << ReadText(folder + "/makes.sh");
  EXPECT_EQ(ReadText(folder + "/LUM_batch_001.hdr"), "kept");
  EXPECT_EQ(ReadText(folder + "/LUM_pan.hdr"), "kept");
  // The stamp goes too, and a step that succeeds leaves its files.
  int stamps = 0;
  // Compares only the start of the name, so a stamp with any ending is counted.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".lumora-stamp")) ++stamps;
  EXPECT_EQ(stamps, 0);
  // Only the command changes. The makes patterns stay and still match LUM_c2.hdr, which shows that
  // they lead to removal only when the step fails.
  plan.steps.front().pipeline.front().arguments = {"-c", "printf whole > LUM_c2.hdr"};
  WriteText(folder + "/makes.sh", ScriptText(plan));
  EXPECT_EQ(RunScript(folder, "makes.sh"), 0);
  EXPECT_EQ(ReadText(folder + "/LUM_c2.hdr"), "whole");
}
