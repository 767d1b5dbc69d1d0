// The command entry box's logic: shortcut completion from the shortcut file
// (missing and malformed files included), command lists and single keys.
#include <gtest/gtest.h>

#include <fstream>

#include "app/command_entry.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = olx::testing::TestFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(CommandShortcuts, CompletionSelectsTheLastExactMatchOrTheFirst) {
  CommandShortcuts s;
  ASSERT_TRUE(s.Load(WriteFile("a.cmd",
                               "# shortcuts\r\n"
                               "w   menu.3010 0\r\n"
                               "wa  menu.3010 1\r\n"
                               "\r\n"
                               "x   menu.4060 1; menu.4060 2\r\n"
                               "W   menu.3010 2\r\n")));
  EXPECT_EQ(s.Find("w"), 1);
  ASSERT_EQ(s.entries.size(), 3u);
  EXPECT_EQ(s.entries[0], "w\tmenu.3010 0");
  EXPECT_EQ(s.selected, 2) << "the later of two equal shortcuts";
  EXPECT_EQ(s.hint, "menu.3010 2");
  EXPECT_EQ(s.Find("wa"), 1);
  ASSERT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.hint, "menu.3010 1");
  EXPECT_EQ(s.Find("X"), 1);
  EXPECT_EQ(s.hint, "menu.4060 1; menu.4060 2");
  EXPECT_EQ(s.Find("q"), 0);
  EXPECT_EQ(s.hint, kNoMatch);
  EXPECT_TRUE(s.entries.empty());
  EXPECT_EQ(s.Find(""), -1);
  EXPECT_EQ(s.Find("#"), 0) << "comments never match";
}

TEST(CommandShortcuts, MissingOrMalformedFilesMatchNothing) {
  CommandShortcuts s;
  EXPECT_FALSE(s.Load(olx::testing::TestFolder() + "/none.cmd"));
  EXPECT_EQ(s.Find("w"), 0);
  EXPECT_EQ(s.hint, kNoMatch);
  std::string garbage(5000, '\0');
  garbage += "\xff\xfe zz menu.1\n";
  garbage += std::string(100000, 'q');  // one overlong line
  garbage += "\nok menu.3010 0\n";
  ASSERT_TRUE(s.Load(WriteFile("bad.cmd", garbage)));
  EXPECT_EQ(s.Find("q"), 0);
  EXPECT_EQ(s.Find("ok"), 1);
}

TEST(RunCommandList, PartsAndResults) {
  std::vector<std::string> ran;
  auto run = [&](const std::string& c) {
    ran.push_back(c);
    return c == "fail" ? 0 : c == "redraw" ? 2 : 1;
  };
  EXPECT_EQ(RunCommandList("  one", run), 1);
  EXPECT_EQ(ran.back(), "  one") << "a single command is handed over unchanged";
  ran.clear();
  EXPECT_EQ(RunCommandList("redraw;  fail;\n\n one ;", run), 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"redraw", "fail", "one "}));
  EXPECT_EQ(RunCommandList("one;redraw;fail", run), 2);
  EXPECT_EQ(RunCommandList(";;", run), 0);
}

TEST(SingleKeys, SnapLettersViewsAndNudges) {
  struct Case {
    char key;
    bool shift;
    SingleKeyAction::Kind kind;
    int value;
  };
  const Case cases[] = {
      {'g', false, SingleKeyAction::kToggleSnap, 1}, {'A', false, SingleKeyAction::kToggleSnap, 2},
      {'o', false, SingleKeyAction::kToggleSnap, 4}, {'c', false, SingleKeyAction::kToggleSnap, 8},
      {'p', false, SingleKeyAction::kToggleSnap, 32}, {'m', false, SingleKeyAction::kToggleSnap, 64},
      {'i', false, SingleKeyAction::kToggleSnap, 128}, {'l', false, SingleKeyAction::kToggleSnap, 256},
      {'n', false, SingleKeyAction::kSnapsOff, 0},    {'3', false, SingleKeyAction::kRecallView, 2},
      {'x', false, SingleKeyAction::kNudge, 1},       {'Z', true, SingleKeyAction::kNudge, -3},
      {'\r', false, SingleKeyAction::kEnter, 0},      {'q', false, SingleKeyAction::kNone, 0},
  };
  for (const Case& c : cases) {
    const SingleKeyAction a = SingleKey(c.key, c.shift);
    EXPECT_EQ(a.kind, c.kind) << c.key;
    EXPECT_EQ(a.value, c.value) << c.key;
  }
}

}  // namespace
}  // namespace olx::app

namespace olx::app {
namespace {

TEST(RunMenuCommand, NumbersReachTheDispatcherOtherTextsAreRefused) {
  std::vector<std::pair<int, int>> ran;
  std::vector<std::string> reports;
  auto dispatch = [&](int c, int a) {
    ran.push_back({c, a});
    return 1;
  };
  auto report = [&](const std::string& t) { reports.push_back(t); };
  EXPECT_EQ(RunMenuCommand(" menu.4060 2", dispatch, report), 1);
  EXPECT_EQ(RunMenuCommand("MENU.3010", dispatch, report), 1);
  EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{4060, 2}, {3010, 0}}));
  for (const char* bad : {"[No Match]", "menu.", "menu.file.open", "menu.-5", "menu.3010 x", "rm -rf /"})
    EXPECT_EQ(RunMenuCommand(bad, dispatch, report), 0) << bad;
  EXPECT_EQ(ran.size(), 2u);
  ASSERT_EQ(reports.size(), 6u);
  EXPECT_EQ(reports[0], "Command not recognised: [No Match]");
}

}  // namespace
}  // namespace olx::app
