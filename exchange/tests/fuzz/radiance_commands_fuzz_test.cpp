// Mutations of a Radiance scene whose command lines run: a Radiance folder of
// small stand-in generators (xform writes the file it is given, itself
// included; genbox and gensurf write polygons), with the scene's limits on
// runs, output and time lowered so that each mutant ends quickly. Every
// import ends without a crash or a hang; a refused scene leaves the model as
// it was, an accepted one a model of valid objects at finite points.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>

#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/import_run.h"
#include "exchange/radiance_scene_commands.h"
#include "libraries/element_library.h"
#include "model/library_catalog.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "testing/file_contents.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace {

namespace fs = std::filesystem;

void StandIn(const std::string& path, const std::string& body) {
  olx::testing::WriteText(path, "#!/bin/sh\n" + body + "\n");
  fs::permissions(path, fs::perms::owner_all);
}

TEST(RadianceCommandFuzz, MutantsWithCommandLinesNeverCrashOrHang) {
  const std::string folder = olx::testing::TestFolder() + "/command-fuzz";
  const std::string radiance = folder + "/radiance";
  fs::create_directories(radiance + "/bin");
  // (its input when the last word names no file, as in a pipeline)
  StandIn(radiance + "/bin/xform", "for a in \"$@\"; do f=\"$a\"; done\n[ -f \"$f\" ] && exec cat -- \"$f\"\nexec cat");
  StandIn(radiance + "/bin/genbox", "echo \"$1 polygon $2.1 0 0 12 0 0 0 $3 0 0 $3 $4 0 0 $4 0\"");
  StandIn(radiance + "/bin/gensurf",
          "i=0\nwhile [ $i -lt 50 ]; do echo \"$1 polygon $2$i 0 0 9 0 0 $i 1 0 $i 0 1 $i\"; i=$((i+1)); done");
  WriteSetting(orielux_settings::kRadianceFolder, radiance);
  ASSERT_EQ(olx::exchange::ConfiguredRadianceFolder(), radiance);
  olx::exchange::RadianceSceneLimits& limits = olx::exchange::SceneCommandLimits();
  const olx::exchange::RadianceSceneLimits saved = limits;
  limits.runs = 40;
  limits.totalBytes = 64 * 1024;
  limits.seconds = 5;
  olx::testing::WriteText(folder + "/part.rad",
                          "void plastic blue 0 0 5 .1 .1 .8 0 0\nblue polygon p 0 0 9 0 0 0 1 0 0 0 1 0\n"
                          "!genbox blue inner 1 1 1\n");
  const std::string scene =
      "void plastic grey 0 0 5 .5 .5 .5 0 0\nvoid alias paint grey\n"
      "paint polygon base 0 0 9 0 0 0 9 0 0 0 9 0\n"
      "!genbox grey box 1 2 3\n"
      "!xform -rz 90 -t 5 0 0 part.rad\n"
      "!gensurf grey s 1 1 1 4 4 | xform -rz 30\n"
      "!xform -e -t 0 0 10 \\\n    mutant.rad\n"
      "grey sphere ball 0 0 4 1 2 3 .5\n";

  Model3DClass model;
  LibraryClass library;
  LibraryElementCatalog catalog(library);
  RecordingMessages messages;
  model.SetMessageSink(&messages);
  model.SetElementCatalog(&catalog);
  model.NewModel();
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  ImportExportClass io;
  const std::string path = folder + "/mutant.rad";
  const olx::testing::Bytes original(scene.begin(), scene.end());
  olx::testing::WriteBytes(path, original);
  // The scene runs itself once through its own xform line: within the limits.
  EXPECT_EQ(ImportForeignFile(io, model, &library, ForeignFormat::kRadiance, path, 0, feedback), 1)
      << (messages.shown.empty() ? std::string() : messages.shown.back().text)
      << (messages.logged.empty() ? std::string() : messages.logged.back());
  std::vector<size_t> interesting;
  for (size_t i = 0; i < original.size(); ++i)
    if (original[i] == '\n' || original[i] == '!' || original[i] == '|' || original[i] == '\\') interesting.push_back(i);
  const auto counts = olx::testing::ForEachMutation(original, interesting, 23, 15, 40, [&](const olx::testing::Bytes& m) {
    olx::testing::WriteBytes(path, m);
    model.NewModel();
    const int elements = library.GetCount();
    if (!ImportForeignFile(io, model, &library, ForeignFormat::kRadiance, path, 0, feedback)) {
      EXPECT_EQ(model.GetObjectCount(), 0);
      EXPECT_EQ(model.GetNodeCount(), 0);
      EXPECT_EQ(library.GetCount(), elements);
      return false;
    }
    for (int i = 0; i < model.GetObjectCount(); ++i) {
      const ObjectData& o = model.objects[i];
      EXPECT_TRUE(model.IsValidZone(o.zone));
      EXPECT_TRUE(o.firstNode >= 0 && o.firstNode <= o.lastNode && o.lastNode <= model.GetNodeCount());
      EXPECT_TRUE(o.material < library.GetCount());
    }
    for (int n = 0; n < model.GetNodeCount(); ++n) {
      const Vector3D p = model.nodes[n].position;
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    return true;
  });
  EXPECT_GT(counts.accepted, 0);
  EXPECT_GT(counts.refused, 0);
  limits = saved;
  WriteSetting(orielux_settings::kRadianceFolder, "");
}

}  // namespace
