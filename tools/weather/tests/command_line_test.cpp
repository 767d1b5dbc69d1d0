/*
 * Runs lists of words through ParseSkyvaneCommandLine and checks the minimise flag, the two
 * position numbers and the files found, using real files in the test folder.
 */
#include "tools/weather/command_line.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/test_folder.h"

namespace {

// The parser leaves out a name with no file behind it, as the missing.epw case shows, so these
// files must exist before parsing.
std::string MakeFile(const std::string& name) {
  const std::string path = olx::testing::TestFolder() + "/" + name;
  std::ofstream(path) << "x";
  return path;
}

TEST(SkyvaneCommandLine, OptionsFilesAndAPathWithBlanks) {
  const std::string a = MakeFile("a.epw"), b = MakeFile("b.wea"), spaced = MakeFile("my year.epw");
  const std::string folder = olx::testing::TestFolder();
  struct Case {
    std::vector<std::string> words;
    bool minimise;
    // Empty means the number was not given, unlike the 0 from unreadable text: "-pos 30" sets left
    // and leaves top empty.
    std::optional<int> left, top;
    std::vector<std::string> files;
  } cases[] = {
      {{"-min"}, true, {}, {}, {}},
      {{"-MINIMISE", a}, true, {}, {}, {a}},  // the first four letters, any case
      {{"-pos", "100", "50"}, false, 100, 50, {}},
      {{"-POS", "x", "50", b}, false, 0, 50, {b}},  // text that is no number gives 0
      {{"-posx", a}, false, {}, {}, {a}},          // "-pos" only as a whole word
      {{"-pos", "30"}, false, 30, {}, {}},
      {{a, "missing.epw", b}, false, {}, {}, {a, b}},
      {{folder + "/my", "year.epw"}, false, {}, {}, {spaced}},  // unquoted blanks: the whole line
      {{"ab"}, false, {}, {}, {}},
      {{}, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const SkyvaneCommandLine line = ParseSkyvaneCommandLine(c.words);
    // Calling front() on an empty vector is undefined, so the case without words gets its own
    // label.
    const std::string trace = c.words.empty() ? "(none)" : c.words.front();
    EXPECT_EQ(line.minimise, c.minimise) << trace;
    EXPECT_EQ(line.left, c.left) << trace;
    EXPECT_EQ(line.top, c.top) << trace;
    EXPECT_EQ(line.files, c.files) << trace;
  }
}

}  // namespace
