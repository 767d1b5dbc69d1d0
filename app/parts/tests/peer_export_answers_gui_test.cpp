// What another program hears back from the export words, through the real
// main window's command server: done only when the file was written, failed
// otherwise, with the reason in the error log. The octree export runs its
// script to the end for a peer (a stand-in Radiance here), the menu's
// export words take the file last chosen for the format, and the thermal
// exports say why they wrote nothing without a climate.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/energyplus_export.h"
#include "analysis/thermal/htb2_export.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/error_log_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_frame.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/sun_position.h"
#include "exchange/radiance_settings.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

namespace fs = std::filesystem;

constexpr int32_t kDone = olx::dde::kAcknowledged;
constexpr int32_t kFailed = olx::dde::kBusy;  // the command server's answer to a failed command

// A Radiance folder whose programs stand in for the real ones: `rad` is
// there (so the folder counts), `oconv` writes what `oconvBody` writes.
std::string StandInRadiance(const std::string& name, const std::string& oconvBody) {
  const std::string folder = olx::testing::TestFolder() + "/" + name;
  fs::create_directories(folder + "/bin");
  fs::create_directories(folder + "/lib");
  olx::testing::WriteText(folder + "/bin/rad", "#!/bin/sh\nexit 0\n");
  olx::testing::WriteText(folder + "/bin/oconv", "#!/bin/sh\n" + oconvBody);
  ::chmod((folder + "/bin/rad").c_str(), 0755);
  ::chmod((folder + "/bin/oconv").c_str(), 0755);
  return folder;
}

struct PeerExportAnswersTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    savedRadiance = TheRadianceSettings();
    savedEnergyPlus = TheEnergyPlusOptions().flags;
    savedHtb2 = TheHTB2ExportSettings();
    kept = SunPosition;
    StartWithSampleCopy("small_house");
    for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
    TheEnergyPlusOptions().flags &= ~kIdfAutoRun;
    TheHTB2ExportSettings().fileFlags = 0x7FFF & ~kHtb2Run;
    out = olx::testing::TestFolder() + "/out";
    fs::create_directories(out);
    ASSERT_TRUE(ConnectPeer(program));
  }
  void TearDown() override {
    TheRadianceSettings() = savedRadiance;
    TheEnergyPlusOptions().flags = savedEnergyPlus;
    TheHTB2ExportSettings() = savedHtb2;
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  void LoadClimate() {
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
  }
  void ForgetClimate() {
    TheCurrentClimate() = CurrentClimate();
    // Nor a weather file named by the model, which the engine would load.
    window->Part<ThermalParts>()->Engine().weatherFile.clear();
  }
  std::string Log() { return window->ErrorLogView()->Text().toStdString(); }

  std::string out;
  olx::app::RadianceExportSettings savedRadiance;
  int32_t savedEnergyPlus = 0;
  HTB2ExportSettings savedHtb2;
  SunPositionClass kept;
};

struct ExportCase {
  const char* what;
  std::function<void(PeerExportAnswersTest&)> prepare;
  std::string word;  // the output path is appended where it ends in a blank
  int32_t answer;
  const char* written;  // the file that must (done) or must not (failed) be there
  std::vector<std::string> logged;
};

void RunCases(PeerExportAnswersTest& t, const std::vector<ExportCase>& cases) {
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.what);
    t.window->ErrorLogView()->Reset();
    if (c.prepare) c.prepare(t);
    std::string word = c.word;
    if (!word.empty() && word.back() == ' ') word += t.out + "/" + c.written;
    t.boxes.shown.clear();
    EXPECT_EQ(PeerExecute(t.program, word.c_str()), c.answer) << word << "\n" << t.Log();
    EXPECT_TRUE(t.boxes.shown.empty()) << t.boxes.shown.front();
    const std::string file = t.out + "/" + c.written;
    std::error_code ec;
    if (c.answer == kDone)
      EXPECT_TRUE(fs::is_regular_file(file) && fs::file_size(file, ec) > 0) << file;
    else
      EXPECT_FALSE(fs::exists(file)) << file;
    for (const std::string& part : c.logged) EXPECT_NE(t.Log().find(part), std::string::npos) << part << "\n" << t.Log();
    EXPECT_EQ(t.M().remoteCommand, 0);
  }
}

}  // namespace

// The octree: without a Radiance folder nothing is made and the answer says
// so; with one, the script runs to its end before the answer, which is done
// only when the octree is there; a failing oconv is named with its words.
TEST_F(PeerExportAnswersTest, TheOctreeExportAnswersWhetherTheOctreeWasMade) {
  const std::string good = StandInRadiance("radiance", "printf '#?RADIANCE\\noconv stand-in\\n'\n");
  const std::string bad = StandInRadiance("broken radiance", "echo 'oconv: fatal - bad scene' >&2\nexit 1\n");
  auto radianceIn = [](std::string folder) {
    return [folder](PeerExportAnswersTest&) { WriteSetting(orielux_settings::kRadianceFolder, folder); };
  };
  RunCases(*this, {
      {"no Radiance folder", radianceIn(olx::testing::TestFolder() + "/no-radiance"), "model.export.oct ", kFailed,
       "none.oct",
       {"The octree " + out + "/none.oct was not made: no Radiance folder",
        "oct file " + out + "/none.oct was not written"}},
      {"a Radiance whose oconv fails", radianceIn(bad), "model.export.oct ", kFailed, "broken.oct",
       {"The octree " + out + "/broken.oct was not made: oconv failed:\noconv: fatal - bad scene"}},
      {"a working Radiance", radianceIn(good), "model.export.oct ", kDone, "scene.oct", {}},
  });
  EXPECT_EQ(olx::testing::ReadText(out + "/scene.oct"), "#?RADIANCE\noconv stand-in\n");
  EXPECT_TRUE(fs::exists(out + "/scene.rad")) << "the scene the octree holds";
  EXPECT_FALSE(fs::exists(out + "/scene.sh")) << "the script removes itself";
}

// The menu's export words: the file dialog cannot be answered, so the file
// last chosen for the format is written (the dialog's proposal); without one
// nothing is written and the answer is failed. File > Export, which can only
// ask, answers failed too.
TEST_F(PeerExportAnswersTest, TheMenusExportWordsWriteTheLastChosenFileOrAnswerFailed) {
  RunCases(*this, {
      {"no DXF file chosen yet",
       [](PeerExportAnswersTest&) { WriteSetting(orielux_settings::kLastDxfFile, ""); }, "menu.export.dxf",
       kFailed, "never.dxf", {"\"Save DXF File As...\" was not shown", "nothing was written"}},
      {"the last DXF file",
       [](PeerExportAnswersTest& t) { WriteSetting(orielux_settings::kLastDxfFile, t.out + "/last.dxf"); },
       "menu.export.dxf", kDone, "last.dxf", {"the last file it was given was taken: "}},
      {"File > Export", nullptr, "menu.file.export", kFailed, "any.dxf", {"\"Export\" was not shown"}},
  });
  EXPECT_NE(olx::testing::ReadText(out + "/last.dxf").find("ENTITIES"), std::string::npos);
}

// The thermal exports check the climate first: without one they write
// nothing, answer failed and say why; with one they write the file.
TEST_F(PeerExportAnswersTest, TheThermalExportsSayWhyTheyWroteNothingWithoutAClimate) {
  RunCases(*this, {
      {"EnergyPlus, no climate", [](PeerExportAnswersTest& t) { t.ForgetClimate(); }, "model.export.doe ", kFailed,
       "cold.idf", {"The EnergyPlus file was not written: no climate data is loaded", "doe file"}},
      {"HTB2, no climate", [](PeerExportAnswersTest& t) { t.ForgetClimate(); }, "model.export.htb ", kFailed,
       "cold.bld", {"The HTB2 files were not written: no climate data is loaded"}},
      {"EnergyPlus by the menu, no climate",
       [](PeerExportAnswersTest& t) {
         t.ForgetClimate();
         WriteSetting(orielux_settings::kLastEnergyPlusFile, t.out + "/menu.idf");
       },
       "menu.export.doe", kFailed, "menu.idf",
       {"The EnergyPlus file was not written: no climate data is loaded", "nothing was written to " + out + "/menu.idf"}},
      {"EnergyPlus with a climate", [](PeerExportAnswersTest& t) { t.LoadClimate(); }, "model.export.doe ", kDone,
       "warm.idf", {}},
      {"HTB2 by the menu with a climate",
       [](PeerExportAnswersTest& t) {
         t.LoadClimate();
         WriteSetting(orielux_settings::kLastHtb2File, t.out + "/warm.bld");
       },
       "menu.export.htb2", kDone, "warm.bld", {}},
  });
}
