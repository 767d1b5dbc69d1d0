#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"

using namespace olx::app;

namespace {

struct ParseRun {
  std::vector<std::string> opened;
  std::vector<std::pair<int, int>> positions;
  int count = 0;
};

ParseRun Parse(const std::string& line, const std::set<std::string>& files,
          const std::set<std::string>& unreadable = {}) {
  ParseRun run;
  CommandLineActions a;
  a.fileExists = [&](const std::string& p) { return files.count(p) != 0; };
  a.openModel = [&](const std::string& p) {
    if (unreadable.count(p)) return false;
    run.opened.push_back(p);
    return true;
  };
  a.setPosition = [&](int l, int t) { run.positions.push_back({l, t}); };
  run.count = ParseCommandLine(line, a);
  return run;
}

}  // namespace

TEST(CommandLine, Cases) {
  const std::set<std::string> files = {"/m/my model.olx", "/m/a.olx", "/m/b.olx", "/m/x y z.olx"};
  const struct {
    const char* line;
    std::vector<std::string> opened;
    std::vector<std::pair<int, int>> positions;
  } cases[] = {
      {"ab", {}, {}},
      {"-POS 100 50", {}, {{100, 50}}},
      {"\"/m/my model.olx\" -pos 10 20", {"/m/my model.olx"}, {{10, 20}}},
      {"/m/x y z.olx", {"/m/x y z.olx"}, {}},          // unquoted: the whole line
      {"/m/a.olx /m/b.olx", {"/m/a.olx", "/m/b.olx"}, {}},  // the last one stays open
      {"\"/m/my model.olx", {}, {}},                    // never closed: ignored
      {"/m/a.olx -pos 5", {"/m/a.olx"}, {}},            // incomplete -pos: ignored
      {"-pos left 7", {}, {{0, 7}}},                    // not a number gives 0
      {"/m/missing.olx", {}, {}},
  };
  for (const auto& c : cases) {
    ParseRun r = Parse(c.line, files);
    EXPECT_EQ(r.opened, c.opened) << c.line;
    EXPECT_EQ(r.positions, c.positions) << c.line;
    EXPECT_EQ(r.count, int(c.opened.size())) << c.line;
  }
}

TEST(CommandLine, AFileThatFailsToOpenDoesNotCount) {
  ParseRun r = Parse("/m/a.olx", {"/m/a.olx"}, {"/m/a.olx"});
  EXPECT_EQ(r.count, 0);
}

TEST(CommandLine, LongLinesAndPathsAreNotCut) {
  std::string folder(300, 'd');
  std::string path = "/" + folder + "/with blank.olx";
  ParseRun r = Parse(JoinArguments({path, "-pos", "3", "4"}), {path});
  EXPECT_EQ(r.opened, std::vector<std::string>{path});
  EXPECT_EQ(r.positions, (std::vector<std::pair<int, int>>{{3, 4}}));
}

TEST(CommandLine, JoinQuotesArgumentsWithBlanks) {
  EXPECT_EQ(JoinArguments({"/a b/c.olx", "-pos", "1", "2"}), "\"/a b/c.olx\" -pos 1 2");
  EXPECT_EQ(JoinArguments({}), "");
}

// File > New Window starts the program with "-pos x y" alone: that start is
// a program of its own with a second main window, not a hand-off of files
// to the running one (which would only move its window). A start with
// files, or with a place and files, is handed off as before.
TEST(CommandLine, ANewWindowStartIsTold) {
  EXPECT_TRUE(IsNewWindowStart({"-pos", "116", "96"}));
  // In any letter case, as the command line reads it: "-POS 100 50" opens a
  // window of its own there rather than moving the running program's.
  EXPECT_TRUE(IsNewWindowStart({"-POS", "100", "50"}));
  EXPECT_TRUE(IsNewWindowStart({"-Pos", "100", "50"}));
  EXPECT_FALSE(IsNewWindowStart({}));
  EXPECT_FALSE(IsNewWindowStart({"/m/a.olx"}));
  EXPECT_FALSE(IsNewWindowStart({"/m/a.olx", "-pos", "1", "2"}));
  EXPECT_FALSE(IsNewWindowStart({"-pos", "1"}));
}
