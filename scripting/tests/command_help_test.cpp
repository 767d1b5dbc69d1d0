// The command language's pages of the help set are made from the word
// tables (so they cannot drift from what the interpreter reads), and every
// word of every table is on a page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "scripting/command_reference.h"
#include "scripting/command_words.h"
#include "scripting/word_tables.h"
#include "testing/test_folder.h"

namespace olx::scripting {
namespace {

namespace fs = std::filesystem;

fs::path Folder() { return fs::path(olx::testing::SourceDir()) / "data" / "help" / "commands"; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CommandHelp, PagesMatchTheWordTables) {
  const bool update = std::getenv("ORIELUX_UPDATE_HELP") != nullptr;
  if (update) fs::create_directories(Folder());
  for (const ReferencePage& page : CommandReferencePages()) {
    const fs::path path = Folder() / page.file;
    if (update) {
      std::ofstream(path, std::ios::binary) << page.html;
      continue;
    }
    EXPECT_EQ(ReadText(path), page.html) << path << " is not what the word tables give: run this test with "
                                         << "ORIELUX_UPDATE_HELP=1 to write it anew";
  }
}

TEST(CommandHelp, EveryWordIsOnAPage) {
  std::string all;
  for (const auto& entry : fs::directory_iterator(Folder())) all += ReadText(entry.path());
  ASSERT_FALSE(all.empty());
  auto onPage = [&](const std::string& word) { return all.find(ReferenceWordHtml(word)) != std::string::npos; };
  for (const FamilyReference& f : FamilyReferences())
    for (const WordGroup& g : f.groups)
      for (const CommandWord& w : g.words) EXPECT_TRUE(onPage(std::string(g.prefix) + w.word)) << g.prefix << w.word;
  for (const MenuCommandEntry& r : MenuCommandTable()) EXPECT_TRUE(onPage(std::string("menu.") + r.name)) << r.name;
  for (const NamedKeywordTable& t : KeywordTables())
    for (const KeywordEntry& r : t.rows) EXPECT_TRUE(onPage(r.name)) << t.title << ": " << r.name;
  // The words peers send most, as they send them.
  for (const char* w : {"setlocn", "setloca", "<code>end</code>", "set.zone.name"})
    EXPECT_NE(all.find(w), std::string::npos) << w;
}

// The number after grid.shade.run weighs the sun the script has just set; a
// reader of the help must not take it for an hour of the day.
TEST(CommandHelp, TheShadingRunSaysItsNumberIsTheCurrentSunsWeight) {
  const CommandWord* grid = FindCommandWord(words::Families(), "grid.shade.run");
  ASSERT_NE(grid, nullptr);
  const std::string does = grid->action;
  EXPECT_NE(does.find("grid.shade.run"), std::string::npos) << does;
  EXPECT_NE(does.find("weight given to the current sun"), std::string::npos) << does;
  EXPECT_NE(does.find("not an hour"), std::string::npos) << does;
}

}  // namespace
}  // namespace olx::scripting
