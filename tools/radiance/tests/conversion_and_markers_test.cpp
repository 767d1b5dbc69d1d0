// The image conversion page's script, and light markers with replmarks and
// ies2rad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/radiance/conversion.h"
#include "tools/radiance/light_markers.h"
#include "tools/radiance/lumora_commands.h"
#include "tools/radiance/tests/support/lumora_test_support.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// Flattens a plan to one text per step so that tests can compare strings. A run step shows only
// its first program, with arguments and output file but no input; other kinds use StepCaption. A
// run step must hold at least one command, since pipeline[0] is read unchecked.
std::vector<std::string> Lines(const RunPlan& plan) {
  std::vector<std::string> lines;
  for (const Step& s : plan.steps) {
    std::string line;
    if (s.kind == StepKind::kRun) {
      line = s.pipeline[0].program;
      for (const std::string& a : s.pipeline[0].arguments) line += " " + a;
      if (!s.output.empty()) line += " > " + s.output;
    } else {
      line = StepCaption(s);
    }
    lines.push_back(line);
  }
  return lines;
}

// Compares whole lines, so a changed option, blank or file name counts as missing.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

}  // namespace

// Table test: each row converts one picture and names lines that must appear in the plan. Other
// lines, such as banners, may be there too, and the order of the lines is not compared.
TEST(LumoraConversion, EachPictureGetsItsConversionOrANote) {
  ToolState s;
  s.workingFolder = "/w";
  // The daylight row depends on this value: 179 x 100 / 10000 gives its factor of 1.790000.
  s.skyIlluminance = 10000;
  struct Case {
    const char* picture;
    int type, format;
    const char* scale;
    const char* divisions;
    bool view;
    std::vector<std::string> expected;
    int failures;
  };
  // A contour conversion to another format takes two steps, first a Radiance picture with _cl in
  // its name, then that picture converted. An ignored conversion leaves a note and counts 0
  // failures, while one that cannot be done counts 1.
  const Case cases[] = {
      {"/img/room.pic", kConvertContourLines, kBmpFile, "500", "12", false,
       {"falsecolor -ip /img/room.pic -s 500 -n 12 -l cd/m2 -cl > /img/room_cl.hdr",
        "ra_bmp /img/room_cl.hdr /img/room_cl.bmp"},
       0},
      {"/img/room.hdr", kConvertNormal, kTgaFile, "1", "10", false, {"ra_t16 /img/room.hdr /img/room.tga"}, 0},
      {"/img/room.hdr", kConvertNormal, kRadiancePicture, "1", "10", false,
       {"Converting '/img/room.hdr'...", "NOTE: Conversion ignored for '/img/room.hdr' to hdr!"},
       0},
      {"/img/room.hdr", kConvertNormal, kRadiancePicture, "1", "10", true, {"show /img/room.hdr"}, 0},
      {"/img/shot.BMP", kConvertNormal, kRadiancePicture, "1", "10", false, {"ra_bmp -r /img/shot.BMP /img/shot.hdr"}, 0},
      {"/img/shot.tiff", kConvertNormal, kRadiancePicture, "1", "10", false, {"ra_tiff -r /img/shot.tiff /img/shot.hdr"}, 0},
      {"/img/shot.bmp", kConvertNormal, kGifFile, "1", "10", false,
       {"NOTE: Conversion ignored for '/img/shot.bmp' to gif!"}, 0},
      {"/img/shot.jpg", kConvertNormal, kBmpFile, "1", "10", false,
       {"FAILED: Could not convert '/img/shot.jpg' to bmp!", "pause"}, 1},
      // GIF pictures cannot become Radiance pictures.
      {"/img/shot.gif", kConvertNormal, kRadiancePicture, "1", "10", false,
       {"FAILED: Could not convert '/img/shot.gif' to hdr!"}, 1},
      {"/img/room.hdr", kConvertCustom, kRadiancePicture, "2", "10", false,
       {"falsecolor -ip /img/room.hdr -s 2 -l cd/m2 -cl -m 2.000000 > /img/room_cu.hdr"}, 0},
      {"/img/room.hdr", kConvertDaylight, kRadiancePicture, "15", "10", false,
       {"falsecolor -ip /img/room.hdr -s 15 -l DF -cl -m 1.790000 > /img/room_df.hdr"}, 0},
      {"/img/room.hdr", kConvertHumanSensitivity, kRadiancePicture, "1", "10", false,
       {"pcond -a+ -s+ /img/room.hdr > /img/room_hs.hdr"}, 0},
      {"/img/room.hdr", kConvertExposure, kRadiancePicture, "2", "10", false,
       {"pcond -e 2 /img/room.hdr > /img/room_exp.hdr"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + std::string(" ") + ConversionTypeName(c.type));
    ConversionSettings settings;
    settings.type = c.type;
    settings.format = c.format;
    settings.scaleText = c.scale;
    settings.divisionsText = c.divisions;
    settings.viewConverted = c.view;
    // No row expects -1, so a plan that never sets the count is noticed.
    int failures = -1;
    const RunPlan plan = ConversionPlan(s, settings, {c.picture}, {}, &failures);
    EXPECT_EQ(plan.name, "CNV.sh");
    const std::vector<std::string> lines = Lines(plan);
    for (const std::string& e : c.expected) EXPECT_TRUE(Has(lines, e)) << e;
    EXPECT_EQ(failures, c.failures);
  }
}

// A selection matters to ConversionPlan only when onlySelected is set; DisplayPlan takes no such
// setting and gets its selection directly.
TEST(LumoraConversion, OnlyTheSelectedPicturesWhenAskedAndViewAlwaysSelected) {
  ToolState s;
  ConversionSettings settings;
  settings.format = kBmpFile;
  const std::vector<std::string> pictures = {"/a.hdr", "/b.hdr", "/c.hdr"};
  // Index 1 is passed but onlySelected is still off, so the plan must be as long as the one
  // without a selection.
  EXPECT_EQ(Lines(ConversionPlan(s, settings, pictures, {1}, nullptr)).size(),
            Lines(ConversionPlan(s, settings, {"/a.hdr", "/b.hdr", "/c.hdr"}, {}, nullptr)).size());
  settings.onlySelected = true;
  const std::vector<std::string> lines = Lines(ConversionPlan(s, settings, pictures, {1}, nullptr));
  EXPECT_TRUE(Has(lines, "ra_bmp /b.hdr /b.bmp"));
  EXPECT_FALSE(Has(lines, "ra_bmp /a.hdr /a.bmp"));
  const std::vector<std::string> shown = Lines(DisplayPlan(s, {"/a.hdr", "/b.png"}, {0, 1}));
  EXPECT_TRUE(Has(shown, "show /a.hdr"));
  // The viewer name is empty here, so the caption ends right after "with" and its blank.
  EXPECT_TRUE(Has(shown, "show /b.png with ")) << "without a viewer program, the desktop's";
}

// The same vector goes through every call, so the names of b.rad are added after those of a.rad.
// The final comparison also shows that the missing file, which returns false, left the list alone.
TEST(LumoraMarkers, EachMarkerIsListedOnceAndBangNamesArePassedOver) {
  const std::string folder = NewFolder("markers");
  // lamp stands under two markers but may be listed once; the name starting with an exclamation
  // mark must not be listed at all.
  WriteText(folder + "/a.rad",
            "#LightMarker: \nlamp polygon z00001\n0\n0\n9 0 0 0 1 0 0 0 1 0\n"
            "#LightMarker: \nlamp polygon z00002\n0\n0\n9 0 0 0 1 0 0 0 1 0\n"
            "#lightmarker: \n!hidden polygon z00003\n");
  WriteText(folder + "/b.rad", "#LightMarker: \ndesk polygon z00004\n");
  std::vector<std::string> markers;
  EXPECT_TRUE(ListLightMarkers(folder + "/a.rad", markers));
  EXPECT_TRUE(ListLightMarkers(folder + "/b.rad", markers));
  EXPECT_FALSE(ListLightMarkers(folder + "/missing.rad", markers));
  EXPECT_EQ(markers, (std::vector<std::string>{"lamp", "desk"}));
}

// The output goes to a temporary name first, because opening a.rad for output would empty the
// scene before replmarks had read it. The rename then replaces the scene in one step.
TEST(LumoraMarkers, EachSceneIsReplacedOnlyByItsOwnCompleteOutput) {
  ToolState s;
  s.workingFolder = "/w";
  const RunPlan plan = ReplmarksPlan(s, "lamp", "light.rad", {"a.rad", "b.rad"});
  // Runs and renames are collected apart, so each list is compared in its own order, one entry per
  // scene.
  std::vector<std::string> runs, renames;
  for (const Step& step : plan.steps) {
    if (step.kind == StepKind::kRun) runs.push_back(step.pipeline[0].program + " > " + step.output);
    if (step.kind == StepKind::kRename) renames.push_back(step.file + " -> " + step.target);
  }
  EXPECT_EQ(runs, (std::vector<std::string>{"replmarks > a.rad.replmark.tmp", "replmarks > b.rad.replmark.tmp"}));
  EXPECT_EQ(renames, (std::vector<std::string>{"a.rad.replmark.tmp -> a.rad", "b.rad.replmark.tmp -> b.rad"}));
}

TEST(LumoraMarkers, WithoutReplmarksNothingIsWritten) {
  ToolState s;
  s.workingFolder = NewFolder("nomarks");
  s.radianceFolder = NewFolder("radiance");
  // This Radiance folder gets a stub of rad and nothing else, so replmarks and ies2rad are not in
  // it.
  MakeStub(s.radianceFolder, "rad", "exit 0");
  // The light file lies one level above the working folder, so a light.rad inside that folder
  // could only be a copy made by the preparation.
  WriteText(s.workingFolder + "/../light.rad", "void light x\n0\n0\n3 1 1 1\n");
  const Prepared p = PrepareReplmarks(s, "lamp", s.workingFolder + "/../light.rad", {"a.rad"});
  EXPECT_FALSE(p.ok);
  // The message has to name the program that is lacking, so the user knows what to install.
  EXPECT_NE(p.error.find("replmarks"), std::string::npos);
  // A refusal must come before any writing: neither the script nor the copied light file may be
  // left behind.
  EXPECT_FALSE(Exists(s.workingFolder + "/replmark.sh"));
  EXPECT_FALSE(Exists(s.workingFolder + "/light.rad"));
  const Prepared q = PrepareIes2rad(s, s.workingFolder + "/../light.ies");
  EXPECT_FALSE(q.ok);
  EXPECT_FALSE(Exists(s.workingFolder + "/ies2rad.sh"));
}
