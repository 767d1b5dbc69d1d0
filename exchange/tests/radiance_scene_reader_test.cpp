// The Radiance scene reader: Radiance's free-form text (several primitives
// on a line, one over many lines, comments between them) read as Radiance
// reads it, compared with xform and oconv; command lines run through the
// vetted Radiance programs when Radiance's folder is known, named as not
// run otherwise, and never handed to a shell; damaged scenes refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "exchange/radiance_scene_commands.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "exchange/tests/support/radiance_programs.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

namespace fs = std::filesystem;

// Eleven polygons laid out every way Radiance allows: before, the reader
// found three of them (a polygon on one line was lost and swallowed the
// next primitive).
const char* const kFreeForm =
    "# A hand-written scene.\n"
    "void plastic wall_paint 0 0 5 .7 .7 .7 0 0   # a material on one line, a comment after it\n"
    "void plastic floor_paint\n0\n0\n5 .3 .2 .1 0 0\n"
    "wall_paint polygon w1 0 0 12 0 0 0  4 0 0  4 0 3  0 0 3\n"
    "wall_paint polygon w2 0 0 12 4 0 0 4 5 0 4 5 3 4 0 3 wall_paint polygon w3 0 0 12 4 5 0 0 5 0 0 5 3 4 5 3\n"
    "wall_paint\n  polygon\n    w4\n  0\n  0\n  12\n  0 5 0\n  0 0 0\n\n  0 0 3\n  0 5 3\n"
    "# between primitives\n"
    "floor_paint polygon \"floor 1\" 0 0 12 0 0 0 0 5 0 4 5 0 4 0 0\n"
    "floor_paint polygon ceiling 0 0 12 0 0 3 4 0 3 4 5 3 0 5 3\n"
    "\twall_paint\tpolygon\tp7\t0\t0\t9\t1 1 1\t2 1 1\t2 2 1\r\n"
    "wall_paint polygon p8 0 0 9 1 1 2 2 1 2 2 2 2 wall_paint polygon p9 0 0 9 1 1 2.5 2 1 2.5 2 2 2.5 ## two\n"
    "wall_paint polygon p10 0 0 9\n 3 3 0.5 3.5 3 0.5\n 3.5 3.5 0.5 wall_paint polygon p11\n"
    "0 0 9 3 3 1 3.5 3 1 3.5 3.5 1\n"
    "void glass pane 0 0 3 .9 .9 .9 wall_paint sphere ball 0 0 4 1 2 2 .2\n"
    "wall_paint ring disc 0 0 8 1 1 0 0 0 1 0 .5\n";

// The polygons of a scene text as Radiance writes it (xform's output): each
// a list of vertices in metres, in file order.
std::vector<std::vector<Vector3D>> RadiancePolygons(const std::string& text) {
  // Words are gathered first and primitives cut from them afterwards, because a primitive may
  // start or end anywhere on a line and only its counts say where it stops.
  std::vector<std::string> w;
  std::string word;
  // Holds the quote character that opened the quoted part, or 0 outside quotes. An apostrophe
  // inside double quotes is therefore an ordinary character.
  int quote = 0;
  // Tells an open word from no word, which an empty `word` could not: a quoted empty name sets it
  // and is still pushed, so the words after it keep their places.
  bool in = false;
  // Runs one step past the end, with a blank standing in for the missing character, so a last word
  // without a newline after it is pushed too.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    // A '#' starts a comment only between words; inside a word or quotes it is kept. No word is
    // open here, so skipping the newline as well loses nothing.
    if (c == '#' && !in && !quote) {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    // Quotes are dropped but do not end a word, only a blank outside them does: "floor 1" in
    // quotes becomes the single word floor 1, and the name stays one word.
    if (quote ? c == quote : (c == '"' || c == '\'')) {
      quote = quote ? 0 : c;
      in = true;
    } else if (!quote && std::isspace(static_cast<unsigned char>(c))) {
      if (in) w.push_back(word);
      word.clear();
      in = false;
    } else {
      word += c;
      in = true;
    }
  }
  std::vector<std::vector<Vector3D>> polygons;
  // A primitive is modifier, type, name, then three lists, each led by its count. For "m polygon p
  // 0 0 9 ..." the first count is at i + 3. The text has to be primitives of this form: std::stoul
  // throws where a count is not a number.
  for (size_t i = 0; i + 3 < w.size();) {
    const std::string type = w[i + 1];
    size_t k = i + 3;
    // Steps over the string list: its count word plus that many words. The next line does the same
    // for the integers, which leaves k on the count of the real numbers.
    k += 1 + std::stoul(w[k]);
    k += 1 + std::stoul(w[k]);
    const size_t n = std::stoul(w[k]);
    if (type == "polygon") {
      std::vector<Vector3D> p;
      // Takes whole triples only: 9 numbers give three vertices, and with 10 the last number would
      // be ignored.
      for (size_t v = 0; v + 2 < n; v += 3)
        p.push_back({std::stof(w[k + 1 + v]), std::stof(w[k + 2 + v]), std::stof(w[k + 3 + v])});
      polygons.push_back(p);
    }
    // Other types are stepped over by their counts as well, so a sphere or a material between
    // polygons does not shift the reading.
    i = k + 1 + n;
  }
  return polygons;
}

// Fixture for scenes that may hold command lines. A test starts without a Radiance folder set, so
// lines run only after UseRadiance has succeeded.
class RadianceScene : public ExchangeTest {
 protected:
  // Clears what UseRadiance wrote. The test that expects command lines to stay unrun depends on
  // the folder being empty.
  void TearDown() override { WriteSetting(orielux_settings::kRadianceFolder, ""); }
  // The walls the import made, as vertex lists in metres.
  std::vector<std::vector<Vector3D>> Walls() const {
    std::vector<std::vector<Vector3D>> out;
    for (int i = 0; i < model.GetObjectCount(); ++i) {
      // Spheres are objects too but have another type; leaving them out keeps the list comparable
      // with RadiancePolygons, which takes polygons alone.
      if (model.GetObjectType(i) != kWall) continue;
      std::vector<Vector3D> p;
      // The model holds millimetres and the scene metres, so a node at 4000 comes back as 4.
      for (const Vector3D& v : Nodes(i)) p.push_back(v * 0.001f);
      out.push_back(p);
    }
    return out;
  }
  // Compares polygon by polygon in file order and vertex by vertex from the same first one, so a
  // changed order or a turned start fails as well. The tolerance of 1e-4 m is a tenth of a
  // millimetre.
  static void ExpectSame(const std::vector<std::vector<Vector3D>>& ours,
                         const std::vector<std::vector<Vector3D>>& theirs) {
    // A failed ASSERT leaves this helper only, not the test that called it. It is needed here
    // because the loops index both lists by the size of ours.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(ours[i].size(), theirs[i].size()) << "polygon " << i;
      for (size_t k = 0; k < ours[i].size(); ++k) {
        EXPECT_NEAR(ours[i][k].x, theirs[i][k].x, 1e-4) << "polygon " << i << " vertex " << k;
        EXPECT_NEAR(ours[i][k].y, theirs[i][k].y, 1e-4) << "polygon " << i << " vertex " << k;
        EXPECT_NEAR(ours[i][k].z, theirs[i][k].z, 1e-4) << "polygon " << i << " vertex " << k;
      }
    }
  }
  // Radiance's folder known to the program, as after an export located it.
  bool UseRadiance() {
    // Sets the member as a side effect: tests that go on to call RunRadianceProgram with bin need
    // this call first.
    bin = RadianceBin();
    if (bin.empty()) return false;
    // The setting takes the folder above bin, not bin itself. The result is read back through
    // ConfiguredRadianceFolder, so a folder the program does not accept counts as no Radiance, and
    // the test is skipped.
    WriteSetting(orielux_settings::kRadianceFolder, fs::path(bin).parent_path().string());
    return !ConfiguredRadianceFolder().empty();
  }
  std::string Folder(const std::string& name) {
    const std::string f = olx::testing::TestFolder() + "/" + name;
    fs::create_directories(f);
    return f;
  }
  // Folder of Radiance's programs, empty until UseRadiance or the test itself fills it.
  std::string bin;
};

TEST_F(RadianceScene, FreeFormTextReadsEveryPolygon) {
  // No Radiance is needed for this test: the scene has no command lines, and the expected numbers
  // are written out below.
  ASSERT_EQ(ImportText(ForeignFormat::kRadiance, "free.rad", kFreeForm), 1) << LastMessage();
  const auto walls = Walls();
  ASSERT_EQ(walls.size(), 11u);
  // Objects keep the order of the file, so index 0 is w1. Index 3 is w4, the polygon spread over
  // many lines with a blank one among its vertices.
  EXPECT_EQ(Nodes(0), (std::vector<Vector3D>{{0, 0, 0}, {4000, 0, 0}, {4000, 0, 3000}, {0, 0, 3000}}));
  EXPECT_EQ(Nodes(3), (std::vector<Vector3D>{{0, 5000, 0}, {0, 0, 0}, {0, 0, 3000}, {0, 5000, 3000}}));
  const int paint = library.FindElement("wall_paint");
  // A missing element gives a negative index; checked first, so that the material comparison below
  // cannot pass on two such values.
  ASSERT_GE(paint, 0);
  EXPECT_EQ(model.GetObjectMaterial(0), paint);
  // Index 4 is the polygon with the quoted name "floor 1", the first to use the material whose
  // definition spans several lines.
  EXPECT_EQ(model.GetObjectMaterial(4), library.FindElement("floor_paint"));
  // No object uses this glass, and its definition shares a line with the sphere, yet it must reach
  // the library.
  EXPECT_GE(library.FindElement("pane"), 0);
  EXPECT_EQ(model.GetObjectCount(), 12) << "the eleven walls and the sphere";
  EXPECT_NE(LastMessage().find("1 ring was left out"), std::string::npos) << LastMessage();
}

TEST_F(RadianceScene, PolygonsAreThoseRadianceReads) {
  bin = RadianceBin();
  if (bin.empty()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
  const std::string folder = Folder("free");
  const std::string scene = folder + "/free.rad";
  olx::testing::WriteText(scene, kFreeForm);
  std::string out, err;
  // oconv comes first to show that Radiance itself accepts the sample; otherwise a difference
  // below might only mean a faulty scene.
  ASSERT_EQ(RunRadianceProgram(bin, folder, "oconv", {"free.rad"}, out, err), 0) << err;
  EXPECT_EQ(err, "") << "oconv takes the scene as it is";
  ASSERT_EQ(RunRadianceProgram(bin, folder, "xform", {"-e", "free.rad"}, out, err), 0) << err;
  const auto theirs = RadiancePolygons(out);
  // The count is pinned before the comparison, so that two empty lists cannot pass as equal.
  ASSERT_EQ(theirs.size(), 11u) << out;
  ASSERT_EQ(Import(ForeignFormat::kRadiance, scene), 1) << LastMessage();
  ExpectSame(Walls(), theirs);
}

// Command lines: the generators run (without a shell), xform's own commands
// come back through the same vetting, a line continues after a backslash;
// the polygons are those Radiance's own expansion gives.
const char* const kCommands =
    "void plastic grey 0 0 5 .5 .5 .5 0 0\n"
    "grey polygon base 0 0 9 0 0 0 9 0 0 0 9 0\n"
    "!genbox grey box 1 2 3\n"
    "!xform -rz 90 -t 5 0 0 part.rad\n"
    "!gensky 3 21 12 -a 40 | xform -rz 30\n"
    "# a command continued on a second line\n"
    "!xform -e -t 0 0 10 \\\n    part.rad\n";
// Gives seven polygons, the triangle and the six sides of the box. Its own command line sits in
// the file xform reads, so the nested command has to be run as well for all seven to arrive.
const char* const kPart = "grey polygon tri 0 0 9 0 0 0 1 0 0 0 1 0\n!genbox grey small .1 .2 .3\n";

TEST_F(RadianceScene, CommandLinesRunThroughRadiancesProgramsAsItsOwnExpansion) {
  if (!UseRadiance()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
  const std::string folder = Folder("commands");
  olx::testing::WriteText(folder + "/scene.rad", kCommands);
  olx::testing::WriteText(folder + "/part.rad", kPart);
  std::string out, err;
  ASSERT_EQ(RunRadianceProgram(bin, folder, "xform", {"-e", "scene.rad"}, out, err), 0) << err;
  const auto theirs = RadiancePolygons(out);
  EXPECT_EQ(theirs.size(), 1u + 6u + 7u + 7u) << out;
  ASSERT_EQ(Import(ForeignFormat::kRadiance, folder + "/scene.rad"), 1) << LastMessage();
  ExpectSame(Walls(), theirs);
  EXPECT_EQ(LastMessage(), "") << "nothing was left out";
}

TEST_F(RadianceScene, WithoutRadianceTheCommandLinesAreNamedAsNotRun) {
  const std::string folder = Folder("unrun");
  olx::testing::WriteText(folder + "/scene.rad", kCommands);
  // UseRadiance is not called, so no folder is set. The import still succeeds with the one polygon
  // that is written out in the scene.
  ASSERT_EQ(Import(ForeignFormat::kRadiance, folder + "/scene.rad"), 1) << LastMessage();
  EXPECT_EQ(Walls().size(), 1u);
  const std::string said = LastMessage();
  EXPECT_NE(said.find("4 command lines were not run"), std::string::npos) << said;
  EXPECT_NE(said.find("where Radiance is"), std::string::npos) << said;
  EXPECT_NE(said.find("line 3: !genbox grey box 1 2 3"), std::string::npos) << said;
  EXPECT_NE(said.find("line 7: !xform -e -t 0 0 10"), std::string::npos) << said;
}

// What a shell would do is never done: such lines are named, with why.
TEST_F(RadianceScene, LinesThatNeedAShellOrOtherProgramsNeverRun) {
  // Radiance has to be set here, or the lines would be left unrun merely for want of its folder
  // and the reasons checked below would not appear.
  if (!UseRadiance()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
  const std::string folder = Folder("unsafe");
  olx::testing::WriteText(folder + "/part.rad", kPart);
  // The argument file exists and is usable, so the -f line is turned down for the option itself
  // and not for a missing file.
  olx::testing::WriteText(folder + "/args.txt", "-t 1 0 0 part.rad\n");
  const std::string canary = folder + "/canary";
  const std::string text = "void plastic grey 0 0 5 .5 .5 .5 0 0\ngrey polygon base 0 0 9 0 0 0 9 0 0 0 9 0\n"
                           "!touch canary\n"
                           "!xform part.rad > canary\n"
                           "!xform part.rad; touch canary\n"
                           "!xform `touch canary` part.rad\n"
                           "!xform $(touch canary) part.rad\n"
                           "!/usr/bin/touch canary\n"
                           "!xform -f args.txt\n"
                           "!gensky 3 21 12 | sh -c 'touch canary'\n";
  olx::testing::WriteText(folder + "/scene.rad", text);
  ASSERT_EQ(Import(ForeignFormat::kRadiance, folder + "/scene.rad"), 1) << LastMessage();
  EXPECT_FALSE(fs::exists(canary)) << "a command ran through a shell";
  const std::string said = LastMessage();
  EXPECT_NE(said.find("8 command lines were not run"), std::string::npos) << said;
  // One reason for each of the eight lines, in their order, so a line refused on some other ground
  // fails the test even though the total is right.
  for (const char* why : {"\"touch\", which is not one of Radiance's scene generators", "'>'", "';'", "'`'", "'$'",
                          "by a path", "argument file (-f)", "\"sh\""})
    EXPECT_NE(said.find(why), std::string::npos) << why << "\n" << said;
  EXPECT_EQ(Walls().size(), 1u);
}

// Only the parser is called here, so no fixture and no Radiance are needed and not one of these
// commands is run.
TEST(RadianceSceneCommands, LinesAreSplitAsShWordsAndXformNeverExpands) {
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> stages;  // program then arguments
  };
  // In the xform stages -e is dropped and -c put in, also where no -e was given. It goes after -n,
  // -m and -I with their values and before the first transform or file: "-n pre -e -m mat -I -rz
  // 90" becomes "-n pre -m mat -I -c -rz 90". Arguments of the generators pass unchanged.
  const Case runs[] = {
      {"xform -e -rz 90 part.rad", {{"xform", "-c", "-rz", "90", "part.rad"}}},
      {"xform -n pre -e -m mat -I -rz 90 a.rad", {{"xform", "-n", "pre", "-m", "mat", "-I", "-c", "-rz", "90", "a.rad"}}},
      {"gensky 3 21 12 | xform -rz 30", {{"gensky", "3", "21", "12"}, {"xform", "-c", "-rz", "30"}}},
      {"xform 'my file.rad'", {{"xform", "-c", "my file.rad"}}},
      {"xform \"a \\\"b\\\".rad\"", {{"xform", "-c", "a \"b\".rad"}}},
      {"xform -t 0 0 10 \\\n part.rad", {{"xform", "-c", "-t", "0", "0", "10", "part.rad"}}},
      {"genbox m b 1 2 3 # the box", {{"genbox", "m", "b", "1", "2", "3"}}},
      {"xform my\\ file.rad", {{"xform", "-c", "my file.rad"}}},
  };
  for (const Case& c : runs) {
    SCOPED_TRACE(c.text);
    const RadianceCommand r = ParseRadianceCommand(c.text);
    EXPECT_EQ(r.refused, "");
    EXPECT_FALSE(r.unterminated);
    // Program and arguments are joined into one list per stage, the form in which the cases are
    // written.
    std::vector<std::vector<std::string>> got;
    for (const RadianceCommandStage& s : r.stages) {
      got.push_back({s.program});
      got.back().insert(got.back().end(), s.args.begin(), s.args.end());
    }
    EXPECT_EQ(got, c.stages);
  }
  // Each case pairs a line with a part of the reason it must give. '$' is refused inside double
  // quotes too, since sh expands it there, and "||" is read as two pipes with an empty stage
  // between them.
  const std::pair<const char*, const char*> refused[] = {
      {"xform a.rad > b.rad", "'>'"},          {"xform a.rad < b.rad", "'<'"},
      {"xform a.rad & ", "'&'"},               {"xform *.rad", "'*'"},
      {"xform ~/a.rad", "'~'"},                {"xform \"$HOME/a.rad\"", "'$'"},
      {"rm -rf /", "\"rm\""},                  {"./xform a.rad", "by a path"},
      {"xform -f list", "argument file"},      {"| xform", "empty"},
      {"xform a.rad |", "ends with '|'"},      {"", "no program"},
      {"gensky 3 21 12 || xform", "empty"},    {"replmarks -e -x a.rad m b.rad", "\"replmarks\""},
  };
  for (const auto& [text, why] : refused) {
    SCOPED_TRACE(text);
    const RadianceCommand r = ParseRadianceCommand(text);
    EXPECT_NE(r.refused.find(why), std::string::npos) << r.refused;
    // A refused line yields no stages at all, even if its first one was good, as in "gensky 3 21
    // 12 || xform". A caller cannot run half of it by mistake.
    EXPECT_TRUE(r.stages.empty());
  }
  // xform names itself by its path in the commands it writes out.
  const RadianceCommand own = ParseRadianceCommand("genbox m b 1 1 1 | /opt/rad/bin/xform -e -rz 30", "/opt/rad");
  ASSERT_EQ(own.refused, "");
  ASSERT_EQ(own.stages.size(), 2u);
  // The path is accepted because it lies in the bin of the folder passed as second argument, and
  // only the bare name is kept. The same program under /opt/other is refused below.
  EXPECT_EQ(own.stages[1].program, "xform");
  EXPECT_NE(ParseRadianceCommand("/opt/other/bin/xform a.rad", "/opt/rad").refused.find("by a path"), std::string::npos);
  // An open quote is reported by its own flag. In the third text the backslash escapes the last
  // quote, so that quote does not close the word.
  for (const char* text : {"xform 'a.rad", "xform \"a.rad", "xform \"a\\\""}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ParseRadianceCommand(text).unterminated);
  }
}

// Damaged scenes and types Radiance does not know: a message that says
// where, nothing imported, the open model and library as they were.
TEST_F(RadianceScene, DamagedScenesAreRefusedWholeAndTheModelKept) {
  // Each case starts with this sound material and polygon, so a reader that kept what it had read
  // before the damage would be caught by the counts below.
  const std::string good = "void plastic red 0 0 5 1 0 0 0 0\nred polygon ok 0 0 9 0 0 0 1 0 0 0 1 0\n";
  // Counts decide what is expected next. With 12 announced and six given, the following "red"
  // stands where a number belongs; with nothing following, the scene is cut short. The last two
  // cases are refused although no Radiance folder is set, because the command line itself has no
  // end.
  const std::pair<std::string, const char*> cases[] = {
      {good + "red polygone w 0 0 9 0 0 0 1 0 0 0 1 0\n", "\"polygone\" after the modifier \"red\" is not a type"},
      {good + "red polygon w\n0\n0\n12\n", "cut short"},
      {good + "red polygon w 0 0 12 0 0 0 1 0 0 1 1", "cut short"},
      {good + "red polygon w 0 0 12 0 0 0 1 0 0 red polygon v 0 0 9 0 0 0 1 0 0 0 1 0\n", "\"red\" stands where"},
      {good + "red polygon w 0 1 5 0 9 0 0 0 1 0 0 0 1 0\n", "\"1\" stands where"},
      {good + "red polygon w 0 0 -9 0 0 0\n", "\"-9\" stands where"},
      {good + "red polygon w 0 0 3 0 0 nan\n", "\"nan\" stands where"},
      {good + "red polygon\n", "cut short"},
      {good + "!xform -rz 90 part.rad \\", "never ended"},
      {good + "!xform 'part.rad\n", "never closed"},
  };
  const int zones = model.GetZoneCount();
  // Object returns the index of the wall it adds, hence the expected count of before + 1. The wall
  // gives the model something that a failed import could lose.
  const int before = Object(kWall, kObjSurface | kObjClosed, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const int elements = library.GetCount();
  for (const auto& [text, says] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ImportText(ForeignFormat::kRadiance, "bad.rad", text), 0);
    EXPECT_NE(LastMessage().find(says), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("Nothing was imported"), std::string::npos) << LastMessage();
    EXPECT_EQ(model.GetObjectCount(), before + 1);
    EXPECT_EQ(model.GetZoneCount(), zones);
    // The material "red" from the sound part must not stay behind in the library either.
    EXPECT_EQ(library.GetCount(), elements);
  }
}

// A command line that has a generator read a file that is no scene (here a
// file of the user's own elsewhere, and the system's user list) is refused
// with the file and, where the program gives it, the line it stopped at;
// not a word of the file shows, and the open model is kept. The lines are
// those the notes file holds as written here: its line 2 is the first that
// is no calculation (gensurf -f), its first word no number (a data file).
class RadianceSceneFailures : public RadianceScene {};

TEST_F(RadianceSceneFailures, AFileThatIsNoSceneIsNamedWithItsLineAndNeverQuoted) {
  if (!UseRadiance()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
  const std::string elsewhere = Folder("elsewhere");
  const std::string notes = elsewhere + "/notes.txt";
  // The marker words are spread over the second and third lines, so a quotation from either one
  // would show up in the message.
  olx::testing::WriteText(notes, "a = 1;\nowner:x:1000:secret-canary-word\n(alpha) beta: gamma-canary\n");
  const std::string folder = Folder("scene");
  const struct {
    std::string line;
    std::string says;
  } cases[] = {
      {"!xform " + notes, "xform stopped (exit code 1) on what it read from the file \"" + notes + "\""},
      {"!xform -rz 90 " + notes + " | xform -t 1 0 0",
       "xform stopped (exit code 1) on what it read from the file \"" + notes + "\""},
      {"!gensurf grey s 1 1 1 2 2 -f " + notes,
       "gensurf stopped (exit code 1) on what it read at line 2 of the file \"" + notes + "\""},
      {"!gensurf grey s 0 0 " + notes + " 2 2",
       "gensurf stopped (exit code 1) on what it read from the file \"" + notes + "\""},
      {"!xform /etc/passwd", "xform stopped (exit code 1) on what it read from the file \"/etc/passwd\""},
      {"!gensurf grey s 1 1 1 2 2 -f /etc/passwd",
       "gensurf stopped (exit code 1) on what it read at line 1 of the file \"/etc/passwd\""},
      {"!xform missing.rad", "xform stopped (exit code 1): it cannot open the file \"missing.rad\""},
      {"!gensky 3 21", "gensky stopped (exit code 1): its arguments are not those it takes"},
  };
  std::string passwd;
  // Read so that the messages can be searched for its lines. If it cannot be opened the text stays
  // empty and that search does nothing.
  if (FILE* f = std::fopen("/etc/passwd", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) passwd += line;
    std::fclose(f);
  }
  const int before = Object(kWall, kObjSurface | kObjClosed, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const int zones = model.GetZoneCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string scene = folder + "/scene.rad";
    olx::testing::WriteText(scene,
                            "void plastic grey 0 0 5 .5 .5 .5 0 0\n"
                            "grey polygon base 0 0 9 0 0 0 9 0 0 0 9 0\n" +
                                c.line + "\n");
    // Messages of the case before are dropped, so LastMessage cannot satisfy this case with an old
    // text.
    messages.shown.clear();
    EXPECT_EQ(Import(ForeignFormat::kRadiance, scene), 0);
    const std::string said = LastMessage();
    EXPECT_NE(said.find("The command at line 3 of the Radiance scene, " + c.line.substr(0, 61)), std::string::npos)
        << said;
    EXPECT_NE(said.find(", it failed: " + c.says + "."), std::string::npos) << said;
    EXPECT_NE(said.find("Nothing was imported"), std::string::npos) << said;
    // Words of the notes file come first; the rest would betray the user list or a program's own
    // complaint passed on as it was printed.
    for (const char* word : {"canary", "owner", "alpha", "gamma", "expected", "unknown", "garbled", "root:", "Usage"})
      EXPECT_EQ(said.find(word), std::string::npos) << word << " shows in:\n" << said;
    // No line of the user list shows either.
    for (size_t at = 0, end; at < passwd.size(); at = end + 1) {
      end = passwd.find('\n', at);
      // A last line without a newline ends with the text; the loop then steps past the end and
      // stops.
      if (end == std::string::npos) end = passwd.size();
      const std::string line = passwd.substr(at, end - at);
      // The first eight characters stand for the line. Lines of eight or fewer are passed over, as
      // such short text could turn up in a message by chance.
      if (line.size() > 8) {
        EXPECT_EQ(said.find(line.substr(0, 8)), std::string::npos) << line;
      }
    }
    EXPECT_EQ(model.GetObjectCount(), before + 1);
    EXPECT_EQ(model.GetZoneCount(), zones);
  }
}

// A polygon of too few numbers is left out and counted, never kept as an
// object without nodes.
TEST_F(RadianceScene, EmptyAndShortPolygonsAreLeftOutAndCounted) {
  // These counts agree with the numbers that follow, so the scene is not damaged and the import
  // goes on. The three left out have no numbers, two vertices, and ten numbers, which is no
  // multiple of three; the last is not trimmed to three vertices.
  ASSERT_EQ(ImportText(ForeignFormat::kRadiance, "short.rad",
                       "void plastic red 0 0 5 1 0 0 0 0\nred polygon ok 0 0 9 0 0 0 1 0 0 0 1 0\n"
                       "red polygon none 0 0 0\nred polygon two 0 0 6 0 0 0 1 1 1\nred polygon odd 0 0 10 "
                       "0 0 0 1 0 0 0 1 0 5\n"),
            1);
  ASSERT_EQ(model.GetObjectCount(), 1);
  EXPECT_EQ(Nodes(0).size(), 3u);
  EXPECT_NE(LastMessage().find("3 polygons were left out"), std::string::npos) << LastMessage();
  // A material alone is not enough for an import to succeed. The one object still counted below is
  // the triangle of the first import.
  EXPECT_EQ(ImportText(ForeignFormat::kRadiance, "none.rad", "void plastic red 0 0 5 1 0 0 0 0\nred polygon none 0 0 0\n"),
            0);
  EXPECT_NE(LastMessage().find("No objects were found"), std::string::npos) << LastMessage();
  EXPECT_EQ(model.GetObjectCount(), 1);
}

}  // namespace
}  // namespace olx::exchange::testing
