// The command entry box's logic: shortcut completion from the shortcut file
// (missing and malformed files included), command lists and single keys.
#include <gtest/gtest.h>

#include <fstream>

#include "app/command_entry.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

// Binary mode keeps the \r\n ends and odd bytes as given. The temporary stream closes at the end
// of its statement, so the text is written out before the path is returned and loaded.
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
  // Matching ignores letter case and takes prefixes, so "w" finds w, wa and W, in file order. The
  // result is 1 however many match, hence the separate check of the size.
  EXPECT_EQ(s.Find("w"), 1);
  ASSERT_EQ(s.entries.size(), 3u);
  // The line's end leaves one trailing space on the command text.
  EXPECT_EQ(s.entries[0], "w\tmenu.3010 0 ");
  EXPECT_EQ(s.selected, 2) << "the later of two equal shortcuts";
  EXPECT_EQ(s.hint, "menu.3010 2 ");
  EXPECT_EQ(s.Find("wa"), 1);
  ASSERT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.hint, "menu.3010 1 ");
  EXPECT_EQ(s.Find("X"), 1);
  EXPECT_EQ(s.hint, "menu.4060 1; menu.4060 2 ");
  EXPECT_EQ(s.Find("q"), 0);
  EXPECT_EQ(s.hint, kNoMatch);
  EXPECT_TRUE(s.entries.empty());
  // An empty text gives -1, distinct from the 0 of a text that matches nothing, although as a
  // prefix it would fit every shortcut.
  EXPECT_EQ(s.Find(""), -1);
  EXPECT_EQ(s.Find("#"), 0) << "comments never match";
}

// The command text of a line: leading blanks gone, every run of blanks one
// space, the line's end one trailing space; the shortcut its first word.
TEST(CommandShortcuts, CommandTextsHaveTheirBlanksCollapsed) {
  // A trailing run of blanks leaves its one space only after a word: "a\r\n" gives "a ", while
  // blanks alone give an empty text.
  const struct {
    const char* text;
    const char* collapsed;
  } cases[] = {
      {"view.fit ;   end\n", "view.fit ; end "},
      {"  \t a\t\tb  ", "a b "},
      {"a", "a"},
      {"", ""},
      {"   ", ""},
      {"a\r\n", "a "},
  };
  for (const auto& c : cases) EXPECT_EQ(CollapseBlanks(c.text), c.collapsed) << c.text;

  CommandShortcuts s;
  // The blanks before "fit" must not become part of the shortcut; the 100-letter shortcut and the
  // unended last line serve the length and line-end checks below.
  ASSERT_TRUE(s.Load(WriteFile("b.cmd", "gs grid.show 1\n#gs grid.show\ngsh   grid.show 0\n  fit\tview.fit ;   end\n" +
                                            std::string(100, 'k') + " long\nlast line")));
  EXPECT_EQ(s.Find("g"), 1);
  EXPECT_EQ(s.entries.size(), 2u) << "the comment line is not a shortcut";
  // Neither gs nor gsh equals "g", so the first entry supplies the hint.
  EXPECT_EQ(s.hint, "grid.show 1 ");
  EXPECT_EQ(s.Find("gsh"), 1);
  EXPECT_EQ(s.hint, "grid.show 0 ");
  EXPECT_EQ(s.Find("fit"), 1);
  EXPECT_EQ(s.hint, "view.fit ; end ");
  EXPECT_EQ(s.Find(std::string(63, 'k')), 1) << "a shortcut keeps 63 characters";
  // Only 63 of the 100 letters are kept, so a text of 64 is longer than the stored shortcut and
  // cannot be its prefix.
  EXPECT_EQ(s.Find(std::string(64, 'k')), 0);
  EXPECT_EQ(s.Find("last"), 1);
  EXPECT_EQ(s.hint, "line") << "the file's last line has no end";
}

// The user's copy is made from the shipped file once, and then kept.
TEST(CommandShortcuts, TheUsersCopyIsMadeOnceFromTheShippedFile) {
  const std::string shipped = WriteFile("shipped.cmd", "w menu.3010 0\n");
  const std::string user = olx::testing::TestFolder() + "/settings/Vantrel/user.cmd";
  // The user's path comes first in the list but has no file yet, so the search falls through to
  // the shipped one. After PrepareUserCopy the same call returns the user's.
  EXPECT_EQ(FirstExistingFile({user, shipped}), shipped);
  std::string error;
  ASSERT_TRUE(PrepareUserCopy(user, shipped, &error)) << error;
  EXPECT_EQ(FirstExistingFile({user, shipped}), user);
  // This line is in the user's copy alone, so finding "x" later shows that the second
  // PrepareUserCopy did not write the shipped file over it.
  std::ofstream(user, std::ios::app) << "x menu.4061\n";
  ASSERT_TRUE(PrepareUserCopy(user, shipped, &error));
  CommandShortcuts s;
  ASSERT_TRUE(s.Load(user));
  EXPECT_EQ(s.Find("w"), 1);
  EXPECT_EQ(s.Find("x"), 1) << "a second edit keeps the user's changes";
  // A folder that cannot be written says why.
  EXPECT_FALSE(PrepareUserCopy("/proc/orielux/user.cmd", shipped, &error));
  EXPECT_NE(error.find("/proc/orielux/user.cmd"), std::string::npos);
  EXPECT_EQ(FirstExistingFile({}), "");
}

TEST(CommandShortcuts, MissingOrMalformedFilesMatchNothing) {
  CommandShortcuts s;
  EXPECT_FALSE(s.Load(olx::testing::TestFolder() + "/none.cmd"));
  // After a failed Load, Find still answers, with 0 and the no-match hint.
  EXPECT_EQ(s.Find("w"), 0);
  EXPECT_EQ(s.hint, kNoMatch);
  // Zero bytes, non-ASCII bytes and an overlong line come before a good one. Load still succeeds,
  // and finding "ok" shows that reading picks up again at the next line.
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
  // Three different results, so that the checks below can tell which part decided the result of
  // the whole list.
  auto run = [&](const std::string& c) {
    ran.push_back(c);
    return c == "fail" ? 0 : c == "redraw" ? 2 : 1;
  };
  EXPECT_EQ(RunCommandList("  one", run), 1);
  EXPECT_EQ(ran.back(), "  one") << "a single command is handed over unchanged";
  ran.clear();
  // A part that fails does not stop the list, and empty parts are dropped. The result is the last
  // one that is not 0: here 2, 0, 1 gives 1, and below 1, 2, 0 gives 2.
  EXPECT_EQ(RunCommandList("redraw;  fail;\n\n one ;", run), 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"redraw", "fail", "one "}));
  EXPECT_EQ(RunCommandList("one;redraw;fail", run), 2);
  // Nothing is run here: an empty part handed to run would have returned 1.
  EXPECT_EQ(RunCommandList(";;", run), 0);
}

TEST(SingleKeys, SnapLettersViewsAndNudges) {
  struct Case {
    char key;
    bool shift;
    SingleKeyAction::Kind kind;
    int value;
  };
  // The value goes by the kind: one bit for each snap letter, the digit less one for a view ('3'
  // gives 2), and a signed number for a nudge, negative for Z with Shift. 'A' without Shift checks
  // that the capital alone changes nothing.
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
