// The word tables' look-ups: a row matches any text that begins with its
// name (case ignored), rows in order so shadowed rows stay shadowed, a
// one-letter or letterless word reads as a number, and menu paths give the
// command with the row's argument or the caller's.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/command_table.h"
#include "scripting/command_words.h"
#include "scripting/word_tables.h"

namespace olx::scripting {
namespace {

TEST(WordTables, KeywordsMatchByBeginningInTableOrderOrReadAsNumbers) {
  const struct {
    const char* text;
    KeywordTable table;
    int value;
  } cases[] = {
      {"TRUE", words::kTruthWords, 1},
      {"truth", words::kTruthWords, 1},
      {"yes", words::kTruthWords, -1},
      {"7", words::kTruthWords, 7},
      {"x", words::kTruthWords, 0},          // one character: a number, and none
      {"-12", words::kTruthWords, -12},      // letterless: a number
      {"-12abc", words::kTruthWords, -1},    // a word with letters is looked up
      {" tru", words::kTruthWords, -1},      // a leading blank prevents a match
      {"", words::kTruthWords, -1},
      {"zoomin", words::kViewKeys, 10},
      {"plan", words::kViewKeys, 0},
      {"reset", words::kViewKeys, -99},
      {"column", words::kElementTypes, 14},
      {"solar", words::kElementTypes, 14},
      {"interzonal", words::kZoneProperties, 13},  // "interz" before "int"
      {"internal", words::kZoneProperties, 14},
      {"length", words::kMaterialValues, 6},  // the first "len"; the second is never reached
      {"reverse", words::kTransformKinds, -2},
      {"revolve", words::kTransformKinds, 7},
      {"ADL2", words::kPartLOptions, 2},
      {"3d", words::kGridDisplayFlags, 16384},
      {"125", words::kOctaveBands, 125},  // letterless: the number itself
      {"leftdblclick", words::kMouseActions, 515},
      {"99999999999", words::kTruthWords, 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupKeyword(c.text, c.table), c.value) << c.text;
  EXPECT_EQ(LookupKeyword("tru", {}), -1);
}

TEST(WordTables, TruthValuesFallBackToTheDefault) {
  const struct {
    const char* text;
    int fallback, value;
  } cases[] = {{"none", 1, 1}, {"false", 1, 0}, {"", 0, 0}, {"", 1, 1}, {"2", 0, 2}, {"0", 1, 0},
               {"-3", 1, 1}, {"maybe", 0, 0}, {"True", 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(ParseFlag(c.text, c.fallback), c.value) << c.text;
}

TEST(WordTables, MenuPathsGiveTheirCommandAndArgument) {
  const struct {
    const char* text;
    int argumentIn, command, argumentOut;
  } cases[] = {
      {"snap.grid", 0, 4060, 1},
      {"snap.grid", 7, 4060, 1},  // the row's argument wins
      {"file.open", 5, 1010, 5},  // a row without one keeps the caller's
      {"1230", 3, 1230, 3},
      {"FILE.OPEN", 0, 1010, 0},
      {"file.saveas", 0, 1012, 0},  // the longest row: Save As, not Save
      {"file.save", 0, 1011, 0},
      {"file.savex", 0, 1011, 0},  // what follows a row's name is ignored
      {"file.new.window", 0, 1001, 0},  // not New
      {"file.new", 0, 1000, 0},
      {"modify.xform.mirror", 0, 5014, 0},  // Mirror, not Scale
      {"modify.xform.scale", 0, 5013, 0},
      {"modify.zone.on", 0, 5053, -16},
      {"help.menu", 0, 11000, 0},
      {"help", 0, -1, 0},  // a path shorter than every row's
      {"nonsense", 2, -1, 2},
      {"", 0, -1, 0},
      {"7", 0, 7, 0},  // one character: its number
  };
  for (const auto& c : cases) {
    int argument = c.argumentIn;
    EXPECT_EQ(LookupMenuCommand(c.text, argument), c.command) << c.text;
    EXPECT_EQ(argument, c.argumentOut) << c.text;
  }
}

// Every row of the menu table names a command the program lists or a
// number the table alone gives; every row is a dotted path.
TEST(WordTables, EveryMenuRowIsADottedPathToANumberedCommand) {
  std::set<std::string> names;
  for (const MenuCommandEntry& r : MenuCommandTable()) {
    EXPECT_NE(std::string(r.name).find('.'), std::string::npos) << r.name;
    EXPECT_GT(r.command, 999) << r.name;
    EXPECT_TRUE(names.insert(r.name).second) << r.name << " twice";
    EXPECT_TRUE(IsMenuTableCommand(r.command));
  }
  EXPECT_FALSE(IsMenuTableCommand(99999));
}

// The words of every family: each is found by its own spelling (or hidden by
// an earlier word that takes it), and a word longer than its letters compared
// matches on those letters alone.
TEST(CommandWords, EveryWordIsFoundByItsSpellingOrAnEarlierWord) {
  for (const FamilyReference& f : FamilyReferences())
    for (const WordGroup& g : f.groups)
      for (const CommandWord& w : g.words) {
        const CommandWord* found = FindCommandWord(g.words, w.word);
        ASSERT_NE(found, nullptr) << w.word;
        if (found != &w) {
          EXPECT_LT(found, &w) << w.word;
        }
      }
  // "randomcolo" matches on "rand"; "test" on "tes"; "paused" reaches "paus".
  EXPECT_EQ(FindCommandWord(words::ZoneKeys(), "random")->id, int(ZoneKey::kRandomColour));
  EXPECT_EQ(FindCommandWord(words::ControlWords(), "tes")->id, int(ControlWord::kTest));
  EXPECT_EQ(FindCommandWord(words::ControlWords(), "PAUSED")->id, int(ControlWord::kPause));
  EXPECT_EQ(FindCommandWord(words::ControlWords(), "endless")->id, int(ControlWord::kEnd));
  EXPECT_EQ(FindCommandWord(words::ControlWords(), " end"), nullptr);
  EXPECT_EQ(FindCommandWord(words::SetSubjects(), "zone.colour")->id, int(SetSubject::kZone));
  EXPECT_EQ(FindCommandWord(words::ObjectVerbs(), "rotaterev 3")->id, int(ObjectVerb::kRotateReverse));
  EXPECT_EQ(FindCommandWord(words::ObjectVerbs(), "rotate 3")->id, int(ObjectVerb::kRotate));
  EXPECT_EQ(FindCommandWord(words::CalcSubjects(), "thermal.intern")->id, int(CalcSubject::kThermal));
  EXPECT_EQ(FindCommandWord(words::ThermalKinds(), "internal")->id, int(ThermalKind::kInternal));
  EXPECT_EQ(FindCommandWord(words::ThermalKinds(), "inter")->id, int(ThermalKind::kInterZonal));
}

// The families in the order they are tried: the location words before the
// other set. subjects, "selection." not caught by "select.".
TEST(CommandWords, FamiliesAreTriedInTheirOrder) {
  const struct {
    const char* text;
    Family family;
  } cases[] = {
      {"setlocname Perth", Family::kSiteName},     {"set.locname X", Family::kSiteName},
      {"setlocation 1 2 3 1", Family::kSitePosition}, {"set.position 1 2", Family::kSitePosition},
      {"set.location 1 2", Family::kSitePosition}, {"set.zone.name 1 X", Family::kSet},
      {"selection.delete", Family::kSelection},    {"select.all", Family::kSelect},
      {"grid3d.show", Family::kGrid3D},           {"rays.reset", Family::kRays},
      {"REDRAW", Family::kRedraw},                 {"calc.vol", Family::kCalc},
  };
  for (const auto& c : cases) {
    const CommandWord* w = FindCommandWord(words::Families(), c.text);
    ASSERT_NE(w, nullptr) << c.text;
    EXPECT_EQ(w->id, int(c.family)) << c.text;
  }
  EXPECT_EQ(FindCommandWord(words::Families(), "hello"), nullptr);
}

}  // namespace
}  // namespace olx::scripting
