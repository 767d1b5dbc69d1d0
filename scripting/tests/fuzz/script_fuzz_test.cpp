// Mutated sample scripts (cut short, bytes changed) run to an end: a syntax
// error, a runtime error, the memory cap or Esc after a while; never a
// crash, and the model's undo store is connected again after each.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scripting/script_host.h"
#include "support/script_fixture.h"
#include "testing/file_contents.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace olx::scripting::testing {
namespace {

struct ScriptFuzz : ScriptFixture {};

TEST_F(ScriptFuzz, MutatedScriptsEndCleanly) {
  TextOutputWindow window;
  ScriptHost host(p, language);
  host.SetWindow(&window);
  host.memoryLimit = std::size_t(32) << 20;
  host.escapePollMs = 0;
  int polls = 0;
  host.links.escapePressed = [&polls] { return ++polls % 2000 == 0 ? 1 : 0; };
  p.undo.SetFolder(olx::testing::TestFolder());
  const std::string folder = olx::testing::SourceDir() + "/data/samples/scripts/";
  const std::string path = olx::testing::TestFolder() + "/mutant.scr";
  for (const char* name : {"hello.scr", "report_table.scr", "move_objects.scr"}) {
    const std::string text = olx::testing::ReadText(folder + name);
    ASSERT_FALSE(text.empty()) << name;
    const olx::testing::Bytes original(text.begin(), text.end());
    std::vector<size_t> interesting;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '(' || text[i] == '"' || text[i] == '\'' || text[i] == '\n') interesting.push_back(i);
    const auto counts = olx::testing::ForEachMutation(original, interesting, 59, 40, 160, [&](const olx::testing::Bytes& b) {
      olx::testing::WriteBytes(path, b);
      polls = 0;
      const int r = host.RunScriptFile(path);
      EXPECT_TRUE(r == 0 || r == 1);
      EXPECT_EQ(model.Undo(), &p.undo);
      EXPECT_FALSE(host.Running());
      return r == 1;
    });
    EXPECT_GT(counts.refused, 0) << name;
  }
}

}  // namespace
}  // namespace olx::scripting::testing
