// The panorama's slices and the sky test's files and sky line.
#include <gtest/gtest.h>

#include <string>

#include "common/numeric_edit.h"
#include "tools/radiance/lumora_commands.h"
#include "tools/radiance/sky_runs.h"
#include "tools/radiance/tests/support/lumora_test_support.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// Joins position and direction into one text, so a single comparison covers all six numbers. %g
// drops trailing zeros but prints the sign of a negative zero.
std::string Words(const SliceView& v) {
  return FormatInCLocale("%g %g %g / %g %g %g", v.vp[0], v.vp[1], v.vp[2], v.vd[0], v.vd[1], v.vd[2]);
}

}  // namespace

TEST(LumoraPanorama, SlicesLookOutFromTheCentreOrInAtIt) {
  PanoramaSettings p;
  p.z = "1.5";
  EXPECT_EQ(Words(PanoramaSlice(p, 0)), "0 0 1.5 / 1 0 0");
  p.type = 1;
  p.radius = "10";
  // Type 1 puts the eye out at the radius and turns the direction round. Negating the zero
  // components gives -0, so the expected text depends on the sign of those zeros.
  EXPECT_EQ(Words(PanoramaSlice(p, 0)), "10 0 1.5 / -1 -0 -0");
  p.type = 0;
  p.tilt = "30";
  // A tilt of 30 degrees lifts a unit direction by sin 30 = 0.5, whatever way the slice faces.
  for (int angle : {0, 90, 180, 358}) EXPECT_NEAR(PanoramaSlice(p, angle).vd[2], 0.5, 1e-9) << angle;
}

TEST(LumoraPanorama, The180SlicesAreRenderedAndJoinedNewestLeft) {
  ToolState s;
  s.runName = "LUM";
  s.scenes = {"room.rad"};
  const RunPlan plan = PanoramaPlan(s);
  int slices = 0;
  std::string last;
  const Step* join = nullptr;
  for (const Step& step : plan.steps) {
    if (step.kind != StepKind::kRun) continue;
    const Command& c = step.pipeline[0];
    if (c.program == "rpict") {
      // Slices stand 2 degrees apart: the third (slices = 2) is panslice_004.hdr and the last is
      // panslice_358.hdr.
      EXPECT_EQ(step.output, FormatInCLocale("panslice_%03d.hdr", 2 * slices));
      // The 2 degree width of each picture equals the step between slices, so neighbours meet
      // without a gap or overlap.
      EXPECT_EQ(c.arguments[0] + c.arguments[1], "-vh2");
      // rpict takes its octree last, so the options file has to come just before that place.
      EXPECT_EQ(c.arguments[c.arguments.size() - 2], "@LUM.opt");
      ++slices;
    }
    // Points into plan.steps, which stays unchanged for the rest of the test; it remains null if
    // no step starts with pcompos.
    if (c.program == "pcompos") join = &step;
    last = c.program;
  }
  EXPECT_EQ(slices, 180);
  ASSERT_NE(join, nullptr);
  // All 180 pictures go into one row. pcompos fills a row from left to right, so the highest angle
  // is named first and 000 ends at the right.
  EXPECT_EQ(join->pipeline[0].arguments[1], "180");
  EXPECT_EQ(join->pipeline[0].arguments[2], "panslice_358.hdr");
  EXPECT_EQ(join->pipeline[0].arguments.back(), "panslice_000.hdr");
  EXPECT_EQ(last, "pfilt");
}

TEST(LumoraSkyTest, TheSkyLineOfTheScenesIsFoundAndItsPipeCutOff) {
  const std::string folder = NewFolder("scenes");
  WriteText(folder + "/sky.rad",
            "# Sky definition.\n!gensky 12 21 12.00 +s -a -33.9 -o -151.2 -m -150 | xform -rz 15\n\nskyfunc glow x\n");
  WriteText(folder + "/old.rad", "#gensky 3 21 9.00 -c -B 55.866\n");
  WriteText(folder + "/room.rad", "void plastic wall\n0\n0\n5 .5 .5 .5 0 0\n");
  EXPECT_EQ(ReadGenskyArguments(folder + "/sky.rad"), "12 21 12.00 +s -a -33.9 -o -151.2 -m -150");
  // This reader keeps the pipe, where the xform rotation is held; the one above stops before it
  // and also drops the blank in front.
  EXPECT_EQ(ReadGenskyLine(folder + "/sky.rad"), "12 21 12.00 +s -a -33.9 -o -151.2 -m -150 | xform -rz 15");
  // A line commented out by a batch run counts too; the last one found wins.
  EXPECT_EQ(SceneGenskyArguments({"sky.rad", "room.rad", "old.rad", "missing.rad"}, folder), "3 21 9.00 -c -B 55.866");
  EXPECT_EQ(SceneGenskyArguments({"room.rad"}, folder), "");
}

TEST(LumoraSkyTest, ItsFilesNeverReplaceTheUsersRun) {
  ToolState s;
  s.runName = "R";
  s.workingFolder = NewFolder("user");
  s.scenes = {"sky.rad"};
  WriteText(s.workingFolder + "/sky.rad", "!gensky -c -B 55.866\n");
  // These two carry the names a normal run "R" would write, so their text shows whether the sky
  // test touched them. Its own files add "_skytest" to the run name.
  WriteText(s.workingFolder + "/R.rad", "the user's scene");
  WriteText(s.workingFolder + "/R.rif", "the user's run");
  const Prepared p = PrepareSkyTest(s);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(ReadText(s.workingFolder + "/R.rad"), "the user's scene");
  EXPECT_EQ(ReadText(s.workingFolder + "/R.rif"), "the user's run");
  EXPECT_FALSE(Exists(s.workingFolder + "/R.sh"));
  EXPECT_EQ(p.plan.name, "R_skytest.sh");
  EXPECT_TRUE(Exists(s.workingFolder + "/R_skytest.rad"));
  EXPECT_NE(ReadText(s.workingFolder + "/R_skytest.rif").find("scene= R_skytest.sky R_skytest.rad"), std::string::npos);
  bool gensky = false;
  for (const Step& step : p.plan.steps)
    if (step.kind == StepKind::kRun && step.pipeline[0].program == "gensky") {
      gensky = true;
      // The line's arguments reach gensky split at the blanks and otherwise unchanged, without the
      // "!".
      EXPECT_EQ(step.pipeline[0].arguments, (std::vector<std::string>{"-c", "-B", "55.866"}));
      EXPECT_EQ(step.output, "R_skytest.sky");
    }
  EXPECT_TRUE(gensky);
  // Without a sky line there is nothing to test.
  s.scenes = {"R.rad"};
  // R.rad holds only the text written above, with no gensky line in it, so preparing has to fail
  // and name what it looked for.
  const Prepared none = PrepareSkyTest(s);
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.error.find("gensky"), std::string::npos);
}

TEST(LumoraSkyTest, TheLuxOfRtracesLineIsItsWeightedSum) {
  double lux = 0;
  ASSERT_TRUE(SkyIlluminanceFromTrace("55.866 55.866 55.866\n", lux));
  // For equal channels the weights add up to 1, leaving 179 * 55.866 = 10000.01.
  EXPECT_NEAR(lux, 10000.0, 0.5);
  ASSERT_TRUE(SkyIlluminanceFromTrace("1\t0\t0\n2 2 2\n", lux));
  // Only the first line counts, and tabs separate as well as blanks: red alone gives 179 * 0.265 =
  // 47.435.
  EXPECT_NEAR(lux, 179 * 0.265, 1e-9);
  // No numbers, too few numbers and a message in place of numbers each give false, not a lux of 0.
  EXPECT_FALSE(SkyIlluminanceFromTrace("", lux));
  EXPECT_FALSE(SkyIlluminanceFromTrace("1 2\n", lux));
  EXPECT_FALSE(SkyIlluminanceFromTrace("rtrace: fatal error\n", lux));
}
