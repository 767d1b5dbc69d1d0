// The insolation, shading-design and acoustic analyses started through
// their menu words by another program or by a script, through the real
// main window: each options dialog is passed over with the stored settings
// (the error log names it), none is closed as cancelled and none waits on
// a person, and the analysis leaves its results.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/solar/climate.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/error_log_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_frame.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "scripting/script_host.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PeerAnalysesTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    kept = SunPosition;
    StartWithSampleCopy("small_house");
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
    TheGrid.Resize(8, 6, TheGrid.nz);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  // Selects the window of the house that faces the sun's side best (the
  // shading design's subject).
  int SelectAWindow() {
    Model3DClass& m = M();
    int best = -1;
    float bestAngle = 10.0f;
    for (int i = 0; i < m.GetObjectCount(); ++i) {
      m.SetObjectSelection(i, kNotSelected);
      if (m.GetObjectType(i) != kWindow || !m.IsObjectFlagSet(i, kObjSurface)) continue;
      const float facing = m.GetObjectSunAngle(i, SunPosition, 3);
      const float off = SunPosition.IsSouthern() ? std::fabs(facing) : float(M_PI) - std::fabs(facing);
      if (off < bestAngle) {
        bestAngle = off;
        best = i;
      }
    }
    if (best < 0) return -1;
    m.SetObjectSelection(best, kSelected);
    m.currentObject = best;
    m.selectedCount = 1;
    return best;
  }
  std::string Log() { return window->ErrorLogView()->Text().toStdString(); }
  SunPositionClass kept;
};

}  // namespace

// Another program's words: none of the three subsystems' analyses has a
// dialog closed as cancelled or shown.
TEST_F(PeerAnalysesTest, APeersAnalysisWordsNeverHaveTheirDialogClosedAsCancelled) {
  ASSERT_GE(SelectAWindow(), 0);
  ASSERT_TRUE(ConnectPeer(program));
  for (const char* word : {"menu.calculate.solar.grid", "menu.calculate.comfort", "menu.calculate.solar.rays",
                           "menu.calculate.shading", "menu.calculate.solar.profile", "menu.calculate.winds",
                           "menu.calculate.sprayrays", "menu.calculate.reverbtime", "menu.calculate.response",
                           "menu.rays.generate", "menu.rays.imagemethod"}) {
    SCOPED_TRACE(word);
    SelectAWindow();
    window->ErrorLogView()->Reset();
    ModalDialogsSeen dialogs;
    PeerExecute(program, word);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
    EXPECT_EQ(Log().find("closed as cancelled"), std::string::npos) << Log();
    EXPECT_EQ(M().remoteCommand, 0);
  }
}

// A script's words run insolation and the wind rose as a user's OK would:
// the grid holds insolation results, the view shows the winds, and the
// error log names each dialog passed over.
TEST_F(PeerAnalysesTest, AScriptRunsInsolationAndTheWindRoseWithTheStoredSettings) {
  const std::string script = olx::testing::TestFolder() + "/analyses.scr";
  olx::testing::WriteText(script, "cmd('menu.calculate.solar.grid')\ncmd('menu.calculate.winds')\n");
  ModalDialogsSeen dialogs;
  olx::scripting::RunDroppedScript(script);
  QApplication::processEvents();
  EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
  EXPECT_EQ(TheGrid.Title(), "Insolation Analysis");
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  EXPECT_EQ(M().displayMode, 5) << "the wind rose\n" << Log();
  EXPECT_NE(Log().find("\"Culmulative Insolation\" was not shown"), std::string::npos) << Log();
  EXPECT_NE(Log().find("\"Prevailing Winds\" was not shown"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("closed as cancelled"), std::string::npos) << Log();
}

// Daylight autonomy and the Part L report from another program: their
// options dialogs are passed over with the stored settings too, the error
// log naming each.
TEST_F(PeerAnalysesTest, DaylightAutonomyAndThePartLReportTakeTheStoredSettings) {
  ASSERT_TRUE(ConnectPeer(program));
  const struct {
    const char* word;
    const char* title;
  } rows[] = {{"menu.calculate.autonomy", "Daylight Autonomy"}, {"menu.calculate.part.l", "UK Part-L Analysis"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.word);
    window->ErrorLogView()->Reset();
    ModalDialogsSeen dialogs;
    PeerExecute(program, r.word);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.titles.empty()) << dialogs.titles.front();
    EXPECT_NE(Log().find(std::string("\"") + r.title + "\" was not shown"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("closed as cancelled"), std::string::npos) << Log();
  }
}
