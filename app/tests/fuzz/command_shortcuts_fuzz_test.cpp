// Mutations of a command shortcut file: every read ends, and every look-up
// lists only shortcuts that begin with the typed text, with a hint that is
// one of the listed command texts or "[No Match]".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "app/command_entry.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::Bytes;

// The length check must come first, because std::equal reads as many characters from entry as
// typed has. The casts matter for bytes such as \xff, since tolower is undefined for negative
// values other than EOF.
bool BeginsWith(const std::string& entry, const std::string& typed) {
  if (entry.size() < typed.size()) return false;
  return std::equal(typed.begin(), typed.end(), entry.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

TEST(CommandShortcutsFuzz, MutantsReadAndLookUpConsistently) {
  const std::string text =
      "# shortcuts\r\nw menu.3010 0\r\nwa menu.3010 1; menu.4060 8\r\n\r\nx menu.4060 1\nzz\tmenu.4061\n";
  const Bytes original(text.begin(), text.end());
  std::vector<size_t> interesting;
  // Collects the places where the format changes meaning: line ends, spaces and comment signs.
  for (size_t i = 0; i < original.size(); ++i)
    if (original[i] == '\n' || original[i] == '\r' || original[i] == ' ' || original[i] == '#') interesting.push_back(i);
  const std::string path = olx::testing::TestFolder() + "/fuzz.cmd";
  const auto counts = olx::testing::ForEachMutation(original, interesting, 4242, 100, 600, [&](const Bytes& m) -> bool {
    // Binary mode keeps the mutated bytes as they are, and the temporary stream closes before Load
    // opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(m.data()), long(m.size()));
    olx::app::CommandShortcuts s;
    // A refused file counts as not accepted and gets no look-ups.
    if (!s.Load(path)) return false;
    for (const char* typed : {"w", "W", "wa", "x", "z", "\xff", "#"}) {
      const int found = s.Find(typed);
      EXPECT_EQ(found == 1, !s.entries.empty());
      EXPECT_EQ(s.entries.size(), s.commands.size());
      for (const std::string& e : s.entries) EXPECT_TRUE(BeginsWith(e, typed)) << e;
      if (found == 1) {
        // EXPECT does not stop the test, so the range is kept in a variable and guards the
        // indexing below.
        const bool inRange = s.selected >= 0 && size_t(s.selected) < s.commands.size();
        EXPECT_TRUE(inRange);
        if (inRange) {
          EXPECT_EQ(s.hint, s.commands[size_t(s.selected)]);
        }
      } else {
        EXPECT_EQ(s.hint, olx::app::kNoMatch);
      }
    }
    return true;
  });
  // Without this floor, a reader that refused every mutant would pass with nothing looked up.
  EXPECT_GT(counts.accepted, 600);
}

}  // namespace
