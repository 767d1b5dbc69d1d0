// The Radiance export's runs through the real main window with the real
// Radiance programs: "Final Render" writes the sh script that deletes the
// old octree and the views' old pictures, runs rad on the run file and hands
// each view's picture (".hdr" as today's rad names it) to the stored viewer; the octree export (File > Export, "Radiance
// Octree" filter) writes the scene, compiles it with oconv and leaves no
// script behind. Skipped where Radiance is not built.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "analysis/grid/base_grid.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "exchange/radiance_settings.h"
#include "exchange/tests/support/radiance_programs.h"
#include "exchange/widgets/radiance_export_dialog.h"
#include "model/model3d.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace radiance_runs_window {

namespace fs = std::filesystem;

// The folder holding Radiance's bin and lib as the project's build script
// made it, or "" when it has not been built on this machine.
std::string BuiltRadianceFolder() {
  const std::string bin = olx::exchange::testing::RadianceBin();
  if (bin.empty() || !fs::exists(bin + "/oconv") || !fs::exists(bin + "/rad")) return "";
  return fs::path(bin).parent_path().string();
}

struct RadianceRunsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    radiance = BuiltRadianceFolder();
    if (radiance.empty()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
    ShowWindow(1000, 700);
    saved = TheRadianceSettings();
    WriteSetting(orielux_settings::kRadianceFolder, radiance);
    // A viewer that notes each picture it is given.
    viewed = olx::testing::TestFolder() + "/viewed";
    const std::string viewer = olx::testing::TestFolder() + "/viewer.sh";
    olx::testing::WriteText(viewer, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + viewed + "'\n");
    ::chmod(viewer.c_str(), 0755);
    WriteSetting(orielux_settings::kRadianceViewer, viewer);
  }
  void TearDown() override {
    SetFileDialogFunction({});
    if (!radiance.empty()) TheRadianceSettings() = saved;
    MainWindowTest::TearDown();
  }
  // File > Export with the filter whose patterns are `pattern` to `path`;
  // the Radiance options dialog set by `set` and OK'd (none: no dialog).
  void Export(const std::string& pattern, const std::string& path,
              const std::function<void(RadianceExportDialog&)>& set) {
    SetFileDialogFunction([pattern, path](const FileDialogRequest& q) {
      for (std::size_t i = 0; i < q.filters.size(); ++i)
        if (q.filters[i].second == pattern) return FileDialogAnswer{int(i) + 1, path};
      ADD_FAILURE() << "no filter " << pattern;
      return FileDialogAnswer{};
    });
    // (Armed only where the dialog comes: a watcher left waiting would take
    // a later test's dialog.)
    if (set)
      WhenShown<RadianceExportDialog>([set](RadianceExportDialog* d) {
        set(*d);
        d->StoreControls();
        d->accept();
      });
    program.Dispatcher().DoCommand(cmd::kExport, 0);
  }
  std::string radiance, viewed;
  RadianceExportSettings saved;
};

TEST_F(RadianceRunsWindowTest, AFinalRenderRunsRadAndHandsEachViewsPictureToTheViewer) {
  OpenSample("small_house");
  const std::string folder = olx::testing::TestFolder() + "/render";
  fs::create_directories(folder);
  // What the script must clear first: an old octree and the old picture of
  // the view; pictures of other runs whose names begin alike stay.
  for (const char* name : {"house.oct", "house_c1.hdr", "house_old.pic", "houseboat_c1.hdr"})
    olx::testing::WriteText(folder + "/" + name, "old");
  Export("*.rad", folder + "/house.rad", [](RadianceExportDialog& d) {
    d.List("ComboBoxRadAction")->setCurrentIndex(kRadFinalRender);
    d.Box(kRadRunFile)->setChecked(true);
  });
  ASSERT_TRUE(fs::exists(folder + "/house.sh"));
  const std::string script = olx::testing::ReadText(folder + "/house.sh");
  EXPECT_NE(script.find("echo 'OLX2RAD: DELETING AMBIENT AND OCTREE FILES...'\n"), std::string::npos) << script;
  EXPECT_NE(script.find("\nrad 'house.rif'\n"), std::string::npos) << script;
  EXPECT_NE(script.find("echo 'OLX2RAD: LAUNCHING IMAGE FILE VIEWER...'\n"), std::string::npos);
  EXPECT_NE(script.find("echo 'OLX2RAD: DONE!'\n"), std::string::npos);
  // The script runs on its own: the viewer is the last thing it starts.
  ASSERT_EVENTUALLY_WITHIN(fs::exists(viewed), 60000);
  const std::string pictures = olx::testing::ReadText(viewed);
  EXPECT_EQ(olx::testing::ReadText(folder + "/house_old.pic"), "old");
  EXPECT_EQ(olx::testing::ReadText(folder + "/houseboat_c1.hdr"), "old");
  EXPECT_NE(olx::testing::ReadText(folder + "/house.oct"), "old");
  EXPECT_GT(fs::file_size(folder + "/house.oct"), 1000u);
  // Each picture handed over is one rad rendered from the run file.
  std::size_t at = 0;
  int count = 0;
  while (at < pictures.size()) {
    const std::size_t end = pictures.find('\n', at);
    const std::string name = pictures.substr(at, end - at);
    at = end == std::string::npos ? pictures.size() : end + 1;
    SCOPED_TRACE(name);
    EXPECT_EQ(name.rfind("house_", 0), 0u);
    ASSERT_TRUE(fs::exists(folder + "/" + name));
    EXPECT_EQ(olx::testing::ReadText(folder + "/" + name).rfind("#?RADIANCE", 0), 0u);
    ++count;
  }
  EXPECT_GE(count, 1) << script;
}

// "GridPt Illuminance" runs rtrace on the grid's points after rad has made
// the octree: the script's rtrace line must be one today's rtrace accepts,
// or the results file stays empty (it refused the old "-sj" option).
TEST_F(RadianceRunsWindowTest, GridPointIlluminanceLeavesOneResultPerGridPoint) {
  StartWithSampleCopy("community_hall", "hall.olx");
  const std::string folder = olx::testing::TestFolder() + "/grid";
  fs::create_directories(folder);
  // A small picture and a grid of 4 x 3 points keep rad and rtrace short.
  TheRadianceSettings().imageWidth = 32;
  TheRadianceSettings().imageHeight = 24;
  ASSERT_TRUE(TheGrid.HasNodes());
  ASSERT_EQ(TheGrid.Resize(4, 3, 0), 1);
  Export("*.rad", folder + "/hall.rad", [](RadianceExportDialog& d) {
    d.List("ComboBoxRadAction")->setCurrentIndex(kRadGridPoints);
    d.Box(kRadRunFile)->setChecked(true);
    d.Box(kRadMaterials)->setChecked(true);
  });
  ASSERT_TRUE(fs::exists(folder + "/hall.sh"));
  const std::string points = olx::testing::ReadText(folder + "/hall.pts");
  const long pointCount = std::count(points.begin(), points.end(), '\n');
  ASSERT_EQ(pointCount, 12);
  // The script ends by handing this run's picture to the viewer.
  ASSERT_EVENTUALLY_WITHIN(fs::exists(viewed) && olx::testing::ReadText(viewed).find("hall_") != std::string::npos,
                           120000);
  // rtrace -I -h writes one line of three irradiances per point it read.
  std::istringstream results(olx::testing::ReadText(folder + "/hall.dat"));
  std::string line;
  long lines = 0, lit = 0;
  while (std::getline(results, line)) {
    std::istringstream values(line);
    double r = -1, g = -1, b = -1;
    ASSERT_TRUE(values >> r >> g >> b) << line;
    EXPECT_GE(std::min({r, g, b}), 0.0) << line;
    if (r > 0.0) ++lit;
    ++lines;
  }
  EXPECT_EQ(lines, pointCount) << olx::testing::ReadText(folder + "/hall.sh");
  EXPECT_GT(lit, 0);
}

TEST_F(RadianceRunsWindowTest, TheOctreeExportCompilesTheSceneAndTheScriptRemovesItself) {
  OpenSample("small_house");
  const std::string folder = olx::testing::TestFolder() + "/octree";
  fs::create_directories(folder);
  Export("*.oct", folder + "/house.oct", nullptr);
  ASSERT_TRUE(fs::exists(folder + "/house.rad"));
  ASSERT_EVENTUALLY_WITHIN(fs::exists(folder + "/house.oct") && fs::file_size(folder + "/house.oct") > 1000u &&
                               !fs::exists(folder + "/house.sh"),
                           30000);
  // The octree is one oconv can read back: getinfo names its maker.
  QProcess info;
  info.start(QString::fromStdString(radiance + "/bin/getinfo"), {QString::fromStdString(folder + "/house.oct")});
  ASSERT_TRUE(info.waitForFinished(10000));
  EXPECT_NE(info.readAllStandardOutput().toStdString().find("oconv"), std::string::npos);
}

}  // namespace radiance_runs_window
