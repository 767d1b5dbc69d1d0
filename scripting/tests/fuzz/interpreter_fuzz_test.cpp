// Mutations of commands: every word of the tables with random and hostile
// arguments (huge, negative and non-numbers, binary bytes, long texts,
// keyword words), run one after another on a small model. Every command
// answers -1, 0, 1 or 2, and the model stays whole: node ranges inside the
// node table, zones, links and counts valid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/random15.h"
#include "scripting/command_words.h"
#include "scripting/word_tables.h"
#include "support/script_fixture.h"

namespace olx::scripting::testing {
namespace {

// The words of every table with the prefix they are sent with.
std::vector<std::string> AllWords() {
  std::vector<std::string> words;
  for (const FamilyReference& f : FamilyReferences())
    for (const WordGroup& g : f.groups)
      for (const CommandWord& w : g.words) words.push_back(std::string(g.prefix) + w.word);
  for (const MenuCommandEntry& r : MenuCommandTable()) words.push_back(std::string("menu.") + r.name);
  for (const char* w : {"select.all", "select.none", "select.invert", "select.index", "select.zone", "display.model",
                        "display.shadows", "redraw", "set.model.dir"})
    words.push_back(w);
  // Words that read or write files at random paths, or wait, stay out.
  std::erase_if(words, [](const std::string& w) {
    return w.rfind("model.", 0) == 0 || w.rfind("weather.loa", 0) == 0 || w.rfind("paus", 0) == 0 ||
           w == "set.model.dir" || w.rfind("menu.file.", 0) == 0;
  });
  return words;
}

std::vector<std::string> KeywordWords() {
  std::vector<std::string> words;
  for (const NamedKeywordTable& t : KeywordTables())
    for (const KeywordEntry& r : t.rows) words.push_back(r.name);
  return words;
}

bool ModelIsWhole(const Model3DClass& m, std::string& why) {
  const int nodes = m.GetNodeCount(), objects = m.GetObjectCount(), zones = m.GetZoneCount();
  int selected = 0;
  for (int i = 0; i < objects; ++i) {
    const ObjectData& o = m.objects[i];
    if (o.firstNode < 0 || o.lastNode < o.firstNode || o.lastNode > nodes) {
      why = "object " + std::to_string(i) + " has nodes outside the table";
      return false;
    }
    if (o.zone < 0 || o.zone >= zones) {
      why = "object " + std::to_string(i) + " in zone " + std::to_string(o.zone);
      return false;
    }
    if (o.state == kSelected) ++selected;
  }
  for (int n = 0; n < nodes; ++n) {
    const NodeData& d = m.nodes[n];
    if (d.type < 0 || d.type > 8) {
      why = "node " + std::to_string(n) + " of type " + std::to_string(d.type);
      return false;
    }
  }
  if (selected != m.selectedCount) {
    why = "selected count " + std::to_string(m.selectedCount) + " for " + std::to_string(selected);
    return false;
  }
  return true;
}

class InterpreterFuzz : public ScriptFixture {
 protected:
  void RunMutants(unsigned seed, int count);
};

TEST_F(InterpreterFuzz, MutatedCommandsAnswerInRangeAndKeepTheModelWhole) { RunMutants(5303, 6000); }

// The program without its window (the message service of a program whose
// window is not built yet): the window's words find nothing to do.
TEST_F(InterpreterFuzz, WithoutTheWindowMutatedCommandsAnswerInRange) {
  language.SetWindow({});
  RunMutants(7411, 3000);
}

void InterpreterFuzz::RunMutants(unsigned seed, int count) {
  const std::vector<std::string> words = AllWords(), keywords = KeywordWords();
  Random15 random(seed);
  auto below = [&](int n) { return int((unsigned(random.Next()) << 15 | unsigned(random.Next())) % unsigned(n)); };
  const char* hostile[] = {"-1", "0", "1", "2", "3", "4", "5", "7", "15", "16", "99", "-2147483648", "2147483647",
                           "99999999999", "1e39", "-1e39", "nan", "inf", "0x7fffffff", "FFFFFFFF", "-0", "1.5",
                           "true", "false", "none", "", " ", "\t", ";", "#", "%s%n", "..", "/", "\\"};
  for (int i = 0; i < count; ++i) {
    std::string text = words[size_t(below(int(words.size())))];
    const int arguments = below(6);
    for (int a = 0; a < arguments; ++a) {
      text += ' ';
      switch (below(5)) {
        case 0: text += hostile[below(int(std::size(hostile)))]; break;
        case 1: text += keywords[size_t(below(int(keywords.size())))]; break;
        case 2: text += std::to_string(below(40) - 5); break;
        case 3:
          for (int b = below(8); b > 0; --b) text += char(1 + below(255));
          break;
        default: text += std::string(size_t(below(700)), char('A' + below(26))); break;
      }
    }
    // Now and then the word itself is cut or changed.
    if (below(10) == 0 && !text.empty()) text.resize(size_t(below(int(text.size()))));
    if (below(10) == 0 && !text.empty()) text[size_t(below(int(text.size())))] = char(below(256));
    const int result = (i % 3 == 0) ? Remote(text) : Run(text);
    ASSERT_TRUE(result >= -1 && result <= 2) << text << " gave " << result;
    std::string why;
    ASSERT_TRUE(ModelIsWhole(model, why)) << "after \"" << text << "\": " << why;
    // Keep a model to work on.
    if (model.GetObjectCount() < 3) AddSquare(zoneA, float(i));
    if (model.GetObjectCount() > 400) {
      model.NewModel();
      std::string a = "Office", b = "Store";
      zoneA = model.AddZone(a);
      zoneB = model.AddZone(b);
      for (int k = 0; k < 6; ++k) AddSquare(k < 3 ? zoneA : zoneB, float(k) * 2000.0f);
    }
  }
  EXPECT_EQ(model.remoteCommand, 0);
}

}  // namespace
}  // namespace olx::scripting::testing
