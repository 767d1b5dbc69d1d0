// "Render Image" with a screen: povray is asked to show the picture in its
// own window and keep it until a key or a click (the picture also goes
// beside the scene); without a screen it only writes the picture, since it
// would otherwise wait for that key for ever. While a command of another
// program or a script runs, nobody is there to close that window: povray
// is told neither to show nor to wait, screen or not, and ends once the
// picture is written.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/widgets/povray_export_run.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

namespace olx::exchange {
namespace {

TEST(PovRayRenderRun, OnlyAUserAtAScreenIsShownThePictureUntilAKey) {
  Model3DClass model;
  model.NewModel();
  LibraryClass library;
  ImportExportClass io;
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  std::vector<std::string> started;
  PovRayRunHooks hooks;
  hooks.inputs = [&] {
    PovRayExportInputs in;
    in.library = &library;
    return in;
  };
  hooks.start = [&](const std::string&, const std::vector<std::string>& args, const std::string&) {
    started = args;
    return true;
  };
  PovRayExportSettings settings;
  settings.flags = kPovRun | kPovMaterials;
  const std::string path = olx::testing::TestFolder() + "/shown";
  const std::vector<std::string> render = {"+W640", "+H480", "+I" + path + ".pov"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = render;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const struct {
    const char* what;
    bool screen, unattended;
    std::vector<std::string> expected;
  } cases[] = {
      {"a user at a screen", true, false, with({"+D", "+P"})},
      {"a user without a screen", false, false, render},
      {"a peer's or script's command, with a screen", true, true, with({"-D", "-P"})},
      {"a peer's or script's command, without a screen", false, true, with({"-D", "-P"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hooks.showPicture = c.screen;
    hooks.unattended = [&c] { return c.unattended; };
    started.clear();
    ASSERT_EQ(RunPovRayExport(io, model, settings, hooks, path, feedback), 1);
    EXPECT_EQ(started, c.expected);
  }
}

}  // namespace
}  // namespace olx::exchange
