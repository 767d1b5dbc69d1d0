// The Render menu's runs: the checks before a render, the full render's
// steps and their post-processing, daylight factors, and the advanced
// options' memo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/radiance/lumora_commands.h"
#include "tools/radiance/render_runs.h"
#include "tools/radiance/rif_file.h"
#include "tools/radiance/tests/support/lumora_test_support.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// The steps as lines: programs with their words, own steps by caption.
std::vector<std::string> RunLines(const RunPlan& plan) {
  // Arguments are joined with plain spaces and no quoting, so a plan can be compared as text, but
  // one argument holding a space looks the same as two.
  std::vector<std::string> lines;
  for (const Step& s : plan.steps) {
    std::string line;
    switch (s.kind) {
      case StepKind::kRun:
        for (std::size_t i = 0; i < s.pipeline.size(); ++i) {
          if (i) line += " | ";
          line += s.pipeline[i].program;
          for (const std::string& a : s.pipeline[i].arguments) line += " " + a;
        }
        // An output file is shown as a shell redirection after the last program of the pipeline.
        if (!s.output.empty()) line += " > " + s.output;
        break;
      case StepKind::kSection: line = "== " + s.text; break;
      default: line = StepCaption(s); break;
    }
    lines.push_back(line);
  }
  return lines;
}

// Only a whole line matches. Passing the position of an earlier hit as from lets a test prove
// order as well as presence; npos means the line does not occur from there on.
std::size_t Find(const std::vector<std::string>& lines, const std::string& line, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  return std::string::npos;
}

// The folders are only text for the tests that compare plans. A test that looks for programs or
// writes files puts a folder of its own in their place.
ToolState TwoViews() {
  ToolState s;
  s.runName = "LUM";
  s.workingFolder = "/work/proj";
  s.radianceFolder = "/usr/local/radiance";
  s.scenes = {"room.rad"};
  s.views = {"c1 -vp 0 0 0", "c2 -vp 1 1 1"};
  return s;
}

}  // namespace

TEST(LumoraRender, ContourBandsConvertedToTgaFollowTheRenderOfEachView) {
  ToolState s = TwoViews();
  s.postType = kContourBands;
  s.finalFormat = kTgaFile;
  s.scaleText = "500";
  s.divisionsText = "10";
  const std::vector<std::string> lines = RunLines(RenderPlan(s, RenderMode::kFullRender, {}));
  const std::size_t stale = Find(lines, "== DELETING STALE AMBIENT AND OCTREE FILES...");
  // The checks below index from this position, so the test has to stop here if the heading is
  // missing.
  ASSERT_NE(stale, std::string::npos);
  EXPECT_EQ(lines[stale + 1], "delete LUM.oct");
  EXPECT_EQ(lines[stale + 2], "delete LUM.amb");
  // Only the pictures the run renders again (not every LUM*.hdr).
  EXPECT_EQ(lines[stale + 3], "delete LUM_c1.unf");
  EXPECT_EQ(lines[stale + 4], "delete LUM_c1.hdr");
  EXPECT_EQ(lines[stale + 5], "delete LUM_c2.unf");
  EXPECT_EQ(lines[stale + 6], "delete LUM_c2.hdr");
  const std::size_t rad = Find(lines, "rad LUM.rif");
  ASSERT_NE(rad, std::string::npos);
  // The search starts at the rad step and moves on with each hit, so c1's post-processing must
  // come after the render and c2's after c1's.
  std::size_t at = rad;
  for (const std::string view : {"c1", "c2"}) {
    // With 10 divisions no -n is expected. The bands go to a "cb" picture of their own, and it is
    // this one, not the render, that is converted and shown.
    at = Find(lines, "falsecolor -ip LUM_" + view + ".hdr -s 500 -l cd/m2 -cb > LUM_" + view + "cb.hdr", at);
    ASSERT_NE(at, std::string::npos) << view;
    EXPECT_EQ(lines[at + 1], "== CONVERTING IMAGES FORMAT...");
    EXPECT_EQ(lines[at + 2], "ra_t16 LUM_" + view + "cb.hdr LUM_" + view + "cb.tga");
    EXPECT_EQ(lines[at + 3], "== DISPLAYING IMAGE...");
    // No viewer program set: the Radiance picture in the program's viewer.
    EXPECT_EQ(lines[at + 4], "show LUM_" + view + "cb.hdr");
  }
  EXPECT_EQ(lines.back(), "LUMORA: DONE!");
  EXPECT_EQ(lines[lines.size() - 2], "pause");
}

// The division count reaches falsecolor as -n only when it differs from 10. A count of 0 is
// expected to give the same command as 10, not "-n 0".
TEST(LumoraRender, DivisionsOtherThan10AddTheirCount) {
  ToolState s = TwoViews();
  s.postType = kContourLines;
  for (const auto& [divisions, expected] : std::vector<std::pair<std::string, std::string>>{
           {"8", "falsecolor -ip LUM_c1.hdr -s 1000 -n 8 -l cd/m2 -cl > LUM_c1cl.hdr"},
           {"10", "falsecolor -ip LUM_c1.hdr -s 1000 -l cd/m2 -cl > LUM_c1cl.hdr"},
           {"0", "falsecolor -ip LUM_c1.hdr -s 1000 -l cd/m2 -cl > LUM_c1cl.hdr"}}) {
    s.divisionsText = divisions;
    const std::vector<std::string> lines = RunLines(RenderPlan(s, RenderMode::kPostProcess, {}));
    EXPECT_NE(Find(lines, expected), std::string::npos) << divisions;
  }
}

TEST(LumoraRender, DaylightFactorsTakeTheSkysIlluminance) {
  ToolState s = TwoViews();
  s.postType = kDaylightFactor;
  s.imageType = kIlluminance;
  // The accepted value is stored in the state, so this has to come before the plan is built.
  ASSERT_TRUE(AcceptSkyIlluminance(s, "10000"));
  const std::vector<std::string> lines = RunLines(RenderPlan(s, RenderMode::kPostProcess, {}));
  // The multiplier is 179 x 100 / 10000 = 1.79: it turns the picture's values into lux and then
  // into percent of the sky's 10,000 lux.
  EXPECT_NE(Find(lines, "falsecolor -ip LUM_c1.hdr -s 1000 -l DF -cl -m 1.790000 > LUM_c1df.hdr"), std::string::npos);
  // Too little light starts nothing and the sky falls back to 7500 lux.
  for (const char* typed : {"0", "0.001", "", "dark", "-5"}) {
    // Set again for each text, so that the 7500 checked below comes from this refusal and not from
    // the one before.
    s.skyIlluminance = 10000;
    EXPECT_FALSE(AcceptSkyIlluminance(s, typed)) << typed;
    EXPECT_FLOAT_EQ(s.skyIlluminance, 7500);
  }
}

TEST(LumoraRender, NormalImagesAreConvertedAndShownWithTheViewerProgram) {
  ToolState s = TwoViews();
  s.finalFormat = kBmpFile;
  s.imageViewer = "/usr/bin/eog";
  // The views are chosen by index from 0, so {1} is c2. An empty list, as in the other tests,
  // takes both views.
  const std::vector<std::string> lines = RunLines(RenderPlan(s, RenderMode::kPostProcess, {1}));
  EXPECT_EQ(Find(lines, "ra_bmp LUM_c1.hdr LUM_c1.bmp"), std::string::npos) << "only the chosen view";
  const std::size_t at = Find(lines, "ra_bmp LUM_c2.hdr LUM_c2.bmp");
  ASSERT_NE(at, std::string::npos);
  // With a viewer program set, the converted file is shown, not the Radiance picture as when none
  // is set.
  EXPECT_EQ(lines[at + 1], "show LUM_c2.bmp with /usr/bin/eog");
  // The scripts of the two modes have names that differ only in case.
  EXPECT_EQ(RenderPlan(s, RenderMode::kPostProcess, {}).name, "lum.sh");
  EXPECT_EQ(RenderPlan(s, RenderMode::kFullRender, {}).name, "LUM.sh");
}

TEST(LumoraRender, TheChecksBeforeARenderSayWhatIsMissing) {
  const std::string folder = NewFolder("radiance");
  // The check looks for rad in the Radiance folder, so a stub is put there; the "no rad" case
  // points to a subfolder without one.
  MakeStub(folder, "rad", "exit 0");
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas captures anything. Each
    // changes one thing in a state that would otherwise be ready.
    void (*change)(ToolState&);
    // The number of views is handed to the check separately from the state: "no views" passes 0
    // although the state still lists two.
    int viewCount;
    RenderCheck expected;
  };
  const Case cases[] = {
      {"ready", [](ToolState&) {}, 2, RenderCheck::kReady},
      {"no scenes", [](ToolState& s) { s.scenes.clear(); }, 2, RenderCheck::kNoScenes},
      {"no views", [](ToolState&) {}, 0, RenderCheck::kNoViews},
      {"no rad", [](ToolState& s) { s.radianceFolder += "/missing"; }, 2, RenderCheck::kNoRad},
      {"scene a shell reads", [](ToolState& s) { s.scenes.push_back("a;rm x.rad"); }, 2, RenderCheck::kUnsafeName},
      {"scene like an option", [](ToolState& s) { s.scenes.push_back("-x.rad"); }, 2, RenderCheck::kUnsafeName},
      {"view a shell reads", [](ToolState& s) { s.views.push_back("c3 -vp $(id) 0 0"); }, 2, RenderCheck::kUnsafeName},
      {"options a shell reads",
       [](ToolState& s) {
         // The options text is tried with the advanced options switched on, as it is then part of
         // the render.
         s.advanced = true;
         s.renderOptions = "-ab 2 `id`";
       },
       2, RenderCheck::kUnsafeName},
      {"scale no number",
       [](ToolState& s) {
         // The scale is tried together with a post-processing type that uses it.
         s.postType = kFalseColour;
         s.scaleText = "lots";
       },
       2, RenderCheck::kBadScale},
  };
  for (const Case& c : cases) {
    ToolState s = TwoViews();
    s.radianceFolder = folder;
    c.change(s);
    const RenderReadiness r = CheckRenderReady(s, c.viewCount);
    EXPECT_EQ(r.check, c.expected) << c.name << ": " << r.message;
    // A message is given exactly when the render is refused.
    EXPECT_EQ(r.message.empty(), c.expected == RenderCheck::kReady) << c.name;
  }
  // The run name is repaired before a render.
  for (const auto& [typed, repaired] :
       std::vector<std::pair<std::string, std::string>>{{"", "LUM"}, {"LONGER", "LON"}, {"a b", "a_b"}}) {
    ToolState s = TwoViews();
    s.radianceFolder = folder;
    s.runName = typed;
    // The result is not needed here: the check also changes the state it is given, filling in an
    // empty run name, cutting a long one to three characters and replacing a blank with an
    // underscore.
    CheckRenderReady(s, 2);
    EXPECT_EQ(s.runName, repaired);
  }
}

TEST(LumoraRender, TheRendersWriteTheirRunFileAndScript) {
  ToolState s = TwoViews();
  s.workingFolder = NewFolder("project");
  // Preparing writes the run file and the script into the working folder at once, before anything
  // is run, so both can be read back here.
  const Prepared all = PrepareRender(s, RenderMode::kFullRender, {});
  ASSERT_TRUE(all.ok) << all.error;
  EXPECT_NE(ReadText(s.workingFolder + "/LUM.rif").find("view= c2"), std::string::npos);
  EXPECT_NE(ReadText(s.workingFolder + "/LUM.sh").find("'rad' 'LUM.rif'"), std::string::npos);
  // The same LUM.rif is written again with only the chosen view, so it has to be read anew; c1
  // from the first call must be gone.
  const Prepared one = PrepareRender(s, RenderMode::kFullRender, {1});
  ASSERT_TRUE(one.ok);
  const std::string rif = ReadText(s.workingFolder + "/LUM.rif");
  EXPECT_EQ(rif.find("view= c1"), std::string::npos);
  EXPECT_NE(rif.find("view= c2"), std::string::npos);
  // Without rvu (a build without X11) there is no interactive render.
  const Prepared interactive = PrepareRender(s, RenderMode::kInteractive, {0});
  EXPECT_FALSE(interactive.ok);
  EXPECT_NE(interactive.error.find("rvu"), std::string::npos);
  // A folder that cannot be written is reported.
  s.workingFolder = s.workingFolder + "/gone/away";
  const Prepared failed = PrepareRender(s, RenderMode::kFullRender, {});
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("Could not write"), std::string::npos) << failed.error;
}

TEST(LumoraRender, TheAdvancedOptionsShowOneOptionALine) {
  EXPECT_EQ(OptionsMemoText("-ab 2 -ad 512"), "-ab 2\n-ad 512");
  // Runs of blanks and tabs count as one separator, and a new line starts at a word with a leading
  // dash, so the three numbers of -av stay beside it.
  EXPECT_EQ(OptionsMemoText("  -ab\t2   -av 0.1 0.1 0.1 "), "-ab 2\n-av 0.1 0.1 0.1");
  // The way back joins the lines with single spaces and leaves none for the final line break.
  EXPECT_EQ(OptionsFromMemo("-ab 2\n-ad 512\n"), "-ab 2 -ad 512");
  // Text beyond the limit is cut off, not refused: 600 characters come back as kMaxRenderOptions.
  EXPECT_EQ(OptionsFromMemo(std::string(600, 'x')).size(), kMaxRenderOptions);
}
