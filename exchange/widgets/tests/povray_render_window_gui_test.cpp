// "Render Image" with a screen: povray is asked to show the picture in its
// own window and keep it until a key or a click (the picture also goes
// beside the scene); without a screen it only writes the picture, since it
// would otherwise wait for that key for ever.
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

TEST(PovRayRenderRun, WithAScreenThePictureIsShownUntilAKeyWithoutOneOnlyWritten) {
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
  for (bool screen : {true, false}) {
    SCOPED_TRACE(screen ? "a screen" : "no screen");
    hooks.showPicture = screen;
    ASSERT_EQ(RunPovRayExport(io, model, settings, hooks, path, feedback), 1);
    std::vector<std::string> expected = {"+W640", "+H480", "+I" + path + ".pov"};
    if (screen) expected.insert(expected.end(), {"+D", "+P"});
    EXPECT_EQ(started, expected);
  }
}

}  // namespace
}  // namespace olx::exchange
