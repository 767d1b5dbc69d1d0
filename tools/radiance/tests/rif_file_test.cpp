// The run file: what each line sets, what it keeps, the program's own
// comment lines, and files the reader refuses.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "testing/decimal_comma_locale.h"
#include "tools/radiance/rif_file.h"
#include "tools/radiance/tests/support/lumora_test_support.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// A state whose every setting differs from what the lines of the cases set.
ToolState Before() {
  ToolState s;
  s.viewType = 0;
  s.zoneExtents = {9, 9, 9, 9, 9, 9};
  s.resolutionX = "1";
  s.resolutionY = "2";
  s.variability = kLow;
  s.quality = kLow;
  s.detail = kLow;
  s.indirect = 5;
  s.exposure = "--";
  s.imageType = kLuminance;
  s.scenes = {"old.rad"};
  s.views = {"old -vp 0 0 0"};
  return s;
}

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : "|") + w;
  return out;
}

}  // namespace

TEST(LumoraRifFile, EachLineSetsItsSettingAndKeepsTheRest) {
  struct Case {
    const char* text;
    std::string (*what)(const ToolState&);
    const char* expected;
  };
  const Case cases[] = {
      // The "=" apart from its name, as the main program writes ZONE.
      {"ZONE = Exterior 0 10 0 8 0 3\n",
       [](const ToolState& s) {
         return std::to_string(s.viewType) + " " + std::to_string(int(s.zoneExtents[1])) + " " +
                std::to_string(int(s.zoneExtents[3])) + " " + std::to_string(int(s.zoneExtents[5]));
       },
       "1 10 8 3"},
      {"ZONE= interior 1 2 3 4 5 6\n", [](const ToolState& s) { return std::to_string(s.viewType); }, "0"},
      // Materials and scenes go into the one list, in file order.
      {"materials= mats.rad\nscene= room.rad sky.rad\n", [](const ToolState& s) { return Join(s.scenes); },
       "mats.rad|room.rad|sky.rad"},
      // A name joined to the "=" is kept (rad reads it so).
      {"scene=room.rad\n", [](const ToolState& s) { return Join(s.scenes); }, "room.rad"},
      {"RESOLUTION= 800 600\n", [](const ToolState& s) { return s.resolutionX + "x" + s.resolutionY; }, "800x600"},
      // One number is a square picture to rad: the height is never left empty
      // (it would be written back as 0, and rad would render no pixels).
      {"RESOLUTION= 800\n", [](const ToolState& s) { return s.resolutionX + "x" + s.resolutionY; }, "800x800"},
      // rad takes a name cut to its first three letters or more.
      {"RES = 1024\nQUAL = Med\nIND = 1\nVAR = Hi\nDET = Low\nEXP = +1\n",
       [](const ToolState& s) {
         return s.resolutionX + "x" + s.resolutionY + " " + LevelWord(s.quality) + " " + std::to_string(s.indirect) +
                " " + LevelWord(s.variability) + " " + LevelWord(s.detail) + " " + s.exposure;
       },
       "1024x1024 MEDIUM 1 HIGH LOW +1"},
      {"sce= a.rad\nmat= m.rad\nZON= Exterior 0 10 0 8 0 3\nren= -ab 2\nvie= v1 -vp 1 2 3\n",
       [](const ToolState& s) {
         return Join(s.scenes) + " " + std::to_string(s.viewType) + " " + s.renderOptions + " " + Join(s.views);
       },
       "a.rad|m.rad 1 -ab 2 v1 -vp 1 2 3"},
      // Two letters are too few for rad, and for the program.
      {"RE= 300\nQU= High\n",
       [](const ToolState& s) { return s.resolutionX + "x" + s.resolutionY + " " + LevelWord(s.quality); }, "1x2 LOW"},
      {"VARIABILITY= HIGH\n", [](const ToolState& s) { return std::string(LevelWord(s.variability)); }, "HIGH"},
      // rad reads the levels in any case, and so does the program.
      {"VARIABILITY= medium\n", [](const ToolState& s) { return std::string(LevelWord(s.variability)); }, "MEDIUM"},
      {"QUALITY= Low\nDETAIL= H\n",
       [](const ToolState& s) { return std::string(LevelWord(s.quality)) + LevelWord(s.detail); }, "LOWHIGH"},
      {"VARIABILITY= so-so\n", [](const ToolState& s) { return std::string(LevelWord(s.variability)); }, "LOW"},
      {"INDIRECT= 3\n", [](const ToolState& s) { return std::to_string(s.indirect); }, "3"},
      // 0 is a value of its own: the file means no indirect bounce.
      {"INDIRECT= 0\n", [](const ToolState& s) { return std::to_string(s.indirect); }, "0"},
      {"INDIRECT= lots\n", [](const ToolState& s) { return std::to_string(s.indirect); }, "5"},
      {"EXPOSURE= 1.5\n", [](const ToolState& s) { return s.exposure; }, "1.5"},
      {"render= -i -ab 2\n",
       [](const ToolState& s) { return s.renderOptions + "/" + std::to_string(s.imageType) + std::to_string(s.advanced); },
       "-ab 2/11"},
      {"render= -ab 2 -i\n", [](const ToolState& s) { return s.renderOptions + "/" + std::to_string(s.imageType); },
       "-ab 2 -i/1"},
      {"render= -i\n",
       [](const ToolState& s) { return s.renderOptions + "/" + std::to_string(s.imageType) + std::to_string(s.advanced); },
       "/10"},
      {"render= -ab  3\t-ad 512\n", [](const ToolState& s) { return s.renderOptions + "/" + std::to_string(s.imageType); },
       "-ab 3 -ad 512/0"},
      {"view= c1 -vtv -vp 1 2 1.5 -vd 0 1 0\n",
       [](const ToolState& s) { return Join(s.views) + "/" + s.panorama.x + " " + s.panorama.y + " " + s.panorama.z; },
       "c1 -vtv -vp 1 2 1.5 -vd 0 1 0/1.000 2.000 1.500"},
      // Lines rad keeps for itself change nothing here.
      {"AMBFILE= x.amb\nOCTREE= x.oct\nPICTURE= p\nREPORT= 2\n",
       [](const ToolState& s) { return Join(s.scenes) + "/" + std::to_string(s.indirect); }, "/5"},
      {"#EmbeddedLumoraData: 3 750 2 -5 ABCD 100 200 12 8\n",
       [](const ToolState& s) {
         return std::to_string(s.postType) + " " + s.scaleText + " " + std::to_string(s.finalFormat) + " " +
                std::to_string(int(s.skyIlluminance)) + " " + s.runName + " " +
                std::to_string(int(s.falsecolourScales[0])) + " " + std::to_string(int(s.falsecolourScales[2])) + " " +
                s.divisionsText;
       },
       "3 750 2 7500 ABC 100 12 8"},
      // Fields missing at the end leave their targets; the divisions read 10.
      {"#EmbeddedLumoraData: 1 300\n",
       [](const ToolState& s) { return std::to_string(s.postType) + " " + s.scaleText + " " + s.runName + " " + s.divisionsText; },
       "1 300 LUM 10"},
      {"#EmbeddedPanorama: 1 2 3 4 5 6\n",
       [](const ToolState& s) {
         return std::to_string(s.panorama.type) + " " + s.panorama.x + " " + s.panorama.radius + " " + s.panorama.tilt;
       },
       "1 2.000 5.000 6.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ToolState s = Before();
    const RifReadResult r = ReadRifText(s, c.text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(c.what(s), c.expected);
  }
}

TEST(LumoraRifFile, MoreThan29ViewsKeepTheFirst29AndSaySo) {
  std::string text = "scene= a.rad\n";
  for (int i = 1; i <= 35; ++i) text += "view= v" + std::to_string(i) + " -vp 0 0 0\n";
  ToolState s;
  const RifReadResult r = ReadRifText(s, text);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(s.views.size(), 29u);
  EXPECT_EQ(ViewName(s.views.back()), "v29");
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_NE(r.warnings[0].find("last 6"), std::string::npos) << r.warnings[0];
}

TEST(LumoraRifFile, FilesThatAreNoRunFilesAreRefusedAndChangeNothing) {
  const std::string refused[] = {
      std::string("scene= a.rad\0\x01\x02", 16),         // binary data
      "just some words\nwithout any setting\n",          // junk
      "",                                                // empty
      "# only a comment\n",
  };
  for (const std::string& text : refused) {
    ToolState s = Before();
    const RifReadResult r = ReadRifText(s, text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(Join(s.scenes), "old.rad") << "the state changed";
    EXPECT_EQ(s.views.size(), 1u);
  }
  // A view longer than a definition holds is left out, with a warning, and
  // the rest of the file is read.
  ToolState s = Before();
  const RifReadResult r = ReadRifText(s, "scene= a.rad\nview= long " + std::string(300, 'x') + "\nview= c1\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Join(s.views), "c1");
  EXPECT_FALSE(r.warnings.empty());
  // A file that cannot be opened says why.
  ToolState t = Before();
  const RifReadResult missing = ReadRifFile(t, NewFolder("rif") + "/missing.rif");
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.empty());
  EXPECT_EQ(Join(t.scenes), "old.rad");
}

TEST(LumoraRifFile, WritingAndReadingRestoresEverySetting) {
  ToolState s;
  s.runName = "AB";
  s.scenes = {"mats.rad", "room.rad"};
  s.views = {"c1 -vtv -vp 1 2 3 -vd 0 1 0", "c2 -vtl -vp 4 5 6"};
  s.viewType = 1;
  s.zoneExtents = {0, 10, 0, 8, 0, 3};
  s.resolutionX = "512";
  s.resolutionY = "384";
  s.variability = kHigh;
  s.quality = kLow;
  s.detail = kMedium;
  s.indirect = 2;
  s.exposure = "2.5";
  s.imageType = kIlluminance;
  s.advanced = true;
  s.renderOptions = "-ab 2\n-ad   512";
  s.postType = kContourBands;
  s.finalFormat = kTifFile;
  s.scaleText = "500";
  s.divisionsText = "8";
  s.skyIlluminance = 10000;
  s.falsecolourScales = {100, 200, 12, 1, 2};
  s.panorama = {1, "1.000", "2.000", "3.000", "7.000", "15.000"};
  const std::string text = RifText(s, {});
  EXPECT_NE(text.find("render= -i -ab 2 -ad 512\n"), std::string::npos) << text;
  EXPECT_NE(text.find("EXPOSURE= 2.5\n"), std::string::npos);
  EXPECT_NE(text.find("ZONE= Exterior 0.000000 10.000000"), std::string::npos);
  EXPECT_NE(text.find("# Misc. Paramaters.\n"), std::string::npos);
  EXPECT_NE(text.find("#EmbeddedLumoraData: 2 500 3 10000.00 AB 100 200 12 8\n"), std::string::npos) << text;

  ToolState r;
  ASSERT_TRUE(ReadRifText(r, text).ok);
  EXPECT_EQ(Join(r.scenes), "mats.rad|room.rad");
  EXPECT_EQ(r.views, s.views);
  EXPECT_EQ(r.viewType, 1);
  EXPECT_EQ(r.zoneExtents, s.zoneExtents);
  EXPECT_EQ(r.resolutionX + r.resolutionY, "512384");
  EXPECT_EQ(r.variability, kHigh);
  EXPECT_EQ(r.quality, kLow);
  EXPECT_EQ(r.indirect, 2);
  EXPECT_EQ(r.exposure, "2.5");
  EXPECT_EQ(r.imageType, kIlluminance);
  EXPECT_EQ(r.renderOptions, "-ab 2 -ad 512");
  EXPECT_TRUE(r.advanced);
  EXPECT_EQ(r.postType, kContourBands);
  EXPECT_EQ(r.finalFormat, kTifFile);
  EXPECT_EQ(r.scaleText, "500");
  EXPECT_EQ(r.divisionsText, "8");
  EXPECT_EQ(r.runName, "AB");
  EXPECT_FLOAT_EQ(r.skyIlluminance, 10000);
  EXPECT_FLOAT_EQ(r.falsecolourScales[2], 12);
  EXPECT_EQ(r.panorama.type, 1);
  EXPECT_EQ(r.panorama.radius, "7.000");
  EXPECT_EQ(r.panorama.tilt, "15.000");
  // The panorama's centre follows the first view's viewpoint.
  EXPECT_EQ(r.panorama.x + r.panorama.y + r.panorama.z, "1.0002.0003.000");
}

TEST(LumoraRifFile, EmptyOrBlankTextsNeverShiftTheSettingsLine) {
  // Before, an empty scale wrote "0 " and every later field moved one place.
  struct Case {
    const char* scale;
    const char* divisions;
    const char* run;
  };
  const Case cases[] = {{"", "", ""}, {"  ", "1 2", "A B"}, {"", "12", "XY"}, {"2 50", "", "Q"}};
  for (const Case& c : cases) {
    ToolState s;
    s.scenes = {"a.rad"};
    s.scaleText = c.scale;
    s.divisionsText = c.divisions;
    s.runName = c.run;
    s.finalFormat = kGifFile;
    s.skyIlluminance = 8000;
    s.falsecolourScales = {11, 22, 33, 1, 2};
    s.postType = kFalseColour;
    const std::string line = SettingsLine(s);
    EXPECT_EQ(SplitWords(line).size(), 10u) << line;
    ToolState r;
    r.runName = "OLD";
    ASSERT_TRUE(ReadRifText(r, RifText(s, {})).ok);
    EXPECT_EQ(r.postType, kFalseColour) << line;
    EXPECT_EQ(r.finalFormat, kGifFile) << line;
    EXPECT_FLOAT_EQ(r.skyIlluminance, 8000) << line;
    EXPECT_FLOAT_EQ(r.falsecolourScales[1], 22) << line;
    EXPECT_FLOAT_EQ(r.falsecolourScales[2], 33) << line;
  }
}

TEST(LumoraRifFile, TheWriterFollowsItsSwitches) {
  ToolState s;
  s.runName = "LUM";
  s.scenes = {"room.rad"};
  s.views = {"c1 -vp 0 0 0", "c2 -vp 1 1 1", "c3 -vp 2 2 2"};
  struct Case {
    const char* exposure;
    bool written;
  };
  for (const Case c : {Case{"--", false}, Case{"-1", false}, Case{"", false}, Case{"1.5", true}}) {
    s.exposure = c.exposure;
    EXPECT_EQ(RifText(s, {}).find("EXPOSURE=") != std::string::npos, c.written) << c.exposure;
  }
  RifWriteOptions selected;
  selected.selectedViewsOnly = true;
  selected.selectedViews = {1};
  std::string text = RifText(s, selected);
  EXPECT_NE(text.find("# Selected view.\nview= c2 -vp 1 1 1\n"), std::string::npos);
  EXPECT_EQ(text.find("view= c1"), std::string::npos);
  // With nothing selected every view is written.
  selected.selectedViews.clear();
  text = RifText(s, selected);
  EXPECT_NE(text.find("# View definition(s).\nview= c1"), std::string::npos);
  EXPECT_NE(text.find("view= c3"), std::string::npos);
  RifWriteOptions options;
  options.optionsFile = true;
  options.withSky = true;
  s.imageType = kIlluminance;
  text = RifText(s, options);
  EXPECT_NE(text.find("scene= LUM.sky room.rad\n"), std::string::npos);
  EXPECT_NE(text.find("OPTFILE= LUM.opt\n"), std::string::npos);
  EXPECT_EQ(text.find("render="), std::string::npos);
  s.advanced = false;
  EXPECT_NE(RifText(s, {}).find("\nrender= -i\n"), std::string::npos);
  s.imageType = kLuminance;
  EXPECT_EQ(RifText(s, {}).find("render="), std::string::npos);
}

TEST(LumoraRifFile, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  const std::string folder = NewFolder("full");
  const std::string path = folder + "/LUM.rif";
  WriteText(path, "scene= old.rad\n");
  ToolState s;
  s.scenes = {"new.rad"};
  for (SaveFault fault : {SaveFault::kWrite, SaveFault::kSync, SaveFault::kRename}) {
    InjectSaveFault(fault);
    std::string error;
    EXPECT_FALSE(WriteRifFile(s, path, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(path), "scene= old.rad\n");
  }
  std::string error;
  EXPECT_FALSE(WriteRifFile(s, folder + "/no/such/folder/LUM.rif", {}, &error));
  EXPECT_FALSE(error.empty());
}

TEST(LumoraRifFile, NumbersAreWrittenWithAPointUnderADecimalCommaLocale) {
  if (!olx::testing::SetDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale here";
  ToolState s;
  s.zoneExtents = {0.5f, 1.5f, 0, 1, 0, 1};
  s.skyIlluminance = 1234.5f;
  s.falsecolourScales = {1.5f, 2.5f, 3.5f, 1, 2};
  const std::string text = RifText(s, {});
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_NE(text.find("ZONE= Interior 0.500000 1.500000"), std::string::npos) << text;
  EXPECT_NE(text.find(" 1234.50 LUM 1.5 2.5 3.5 "), std::string::npos) << text;
}

TEST(LumoraRifFile, NumbersTooLargeToHoldAreRefusedAndNeverWrittenBack) {
  // Before, ZONE= ... 1e39 became an endless extent that the writer then
  // wrote back as "inf".
  struct Case {
    const char* line;
    const char* named;
    // The zone after: the file's extents but for the one refused, which keeps
    // its value.
    std::array<float, 6> zone;
  };
  const std::array<float, 6> nines{9, 9, 9, 9, 9, 9};
  const Case cases[] = {
      {"ZONE= Exterior 0 1e39 0 8 0 3\n", "ZONE extent 1e39", {0, 9, 0, 8, 0, 3}},
      {"ZONE= Exterior 0 10 0 8 0 -1e400\n", "ZONE extent -1e400", {0, 10, 0, 8, 0, 9}},
      {"ZONE= Exterior 0 10 inf 8 0 3\n", "ZONE extent inf", {0, 10, 9, 8, 0, 3}},
      {"#EmbeddedLumoraData: 2 - 0 1e39 RUN 11 22 33 10\n", "sky illuminance 1e39", nines},
      {"#EmbeddedLumoraData: 2 - 0 9000 RUN 11 4e38 33 10\n", "false-colour scale 4e38", nines},
      {"#EmbeddedPanorama: 1 1e39 0 0 1 0\n", "panorama value 1e39", nines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ToolState s = Before();
    s.skyIlluminance = 9000;
    s.falsecolourScales = {11, 22, 33, 1, 2};
    s.panorama.x = "4.000";
    const RifReadResult r = ReadRifText(s, std::string("scene= a.rad\n") + c.line);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(Join(r.warnings).find(c.named), std::string::npos) << Join(r.warnings);
    EXPECT_EQ(s.zoneExtents, c.zone);
    EXPECT_FLOAT_EQ(s.skyIlluminance, 9000);
    EXPECT_FLOAT_EQ(s.falsecolourScales[1], 22);
    EXPECT_EQ(s.panorama.x, "4.000");
    const std::string written = RifText(s, {});
    EXPECT_EQ(written.find("inf"), std::string::npos) << written;
  }
  // The largest a float holds still reads.
  ToolState s = Before();
  ASSERT_TRUE(ReadRifText(s, "ZONE= Exterior 0 3e38 0 8 0 3\n").ok);
  EXPECT_FLOAT_EQ(s.zoneExtents[1], 3e38f);
}

// A run file as rad's own examples are written (short names, one number for
// a square picture), read and saved again, keeps what it set.
// rad's settings the window does not hold ("UP= Z" turns a scene drawn with
// z up into y up) are written back as read, so saving a user's run file
// loses none of them; the run's file names (PICTURE, OCTREE, AMBFILE ...)
// still come from the run name, where the tool looks for what rad makes.
TEST(LumoraRifFile, SettingsTheWindowDoesNotHoldAreWrittenBackAsRead) {
  ToolState s;
  const char* const file = "scene = room.rad\n"
                           "UP = Z\n"
                           "OCONV= -f\n"
                           "objects = lamp.rad lamp.dat\n"
                           "PICT = room\n"
                           "PICTURE= other\n"
                           "ZFILE= room.zbf\n"
                           "OCTREE = room.oct\n"
                           "view = v1 -vp 1 2 1.5\n";
  ASSERT_TRUE(ReadRifText(s, file).ok);
  const std::string text = RifText(s, {});
  for (const char* line : {"UP= Z\n", "OCONV= -f\n", "objects= lamp.rad lamp.dat\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  for (const char* gone : {"room.zbf", "PICT", "other", "room.oct"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone << "\n" << text;
  // Read again and written again: the same file, nothing doubled.
  ToolState again;
  ASSERT_TRUE(ReadRifText(again, text).ok);
  EXPECT_EQ(RifText(again, {}), text);
  // Another run file read after it keeps none of the first one's.
  ASSERT_TRUE(ReadRifText(again, "scene = b.rad\n").ok);
  EXPECT_EQ(RifText(again, {}).find("UP="), std::string::npos);
}

TEST(LumoraRifFile, ARunFileWithRadsShortNamesIsSavedWithItsSettings) {
  ToolState s;
  const RifReadResult r = ReadRifText(s,
                                      "OCTREE = inst.oct\n"
                                      "materials = basic.mat\n"
                                      "scene = walls.rad\n"
                                      "ZONE = I -8 0 0 5 0 3\n"
                                      "EXP = +1\n"
                                      "RES = 1024\n"
                                      "QUAL = Med\n"
                                      "IND = 1\n"
                                      "VAR = Hi\n"
                                      "DET = Low\n"
                                      "view = def -vp 1 2 1.5\n");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string text = RifText(s, {});
  for (const char* line : {"scene= basic.mat walls.rad\n", "RESOLUTION= 1024 1024\n", "VARIABILITY= HIGH\n",
                           "QUALITY= MEDIUM\n", "DETAIL= LOW\n", "EXPOSURE= +1\n", "INDIRECT= 1\n",
                           "view= def -vp 1 2 1.5\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}
