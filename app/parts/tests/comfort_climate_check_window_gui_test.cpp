// Calculate > Spatial Comfort... without a climate: the thermal engine's
// climate check asks "No climate data has yet been loaded.\nLook for some
// now?"; a weather file chosen then is the climate of the run, which goes on
// and fills the grid (it used to stop with "No climate data are loaded."
// right after the file was loaded).
#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/insolation/grid_comfort.h"
#include "analysis/solar/climate.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ComfortClimateCheckTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  void SetUp() override {
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
  }
  void TearDown() override {
    SetFileDialogFunction(nullptr);
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
  }
};

TEST_F(ComfortClimateCheckTest, AWeatherFileChosenAtTheQuestionIsUsedByTheRun) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.Resize(6, 5, TheGrid.nz);
  SunPosition.SetDayAndHour(172, 12.5f);
  ASSERT_FALSE(TheCurrentClimate().IsLoaded());
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  SetFileDialogFunction([wea](const FileDialogRequest&) { return FileDialogAnswer{1, wea}; });
  boxes.answer = kResultOk;  // recalculate, look for a climate; the site stays (not Yes)
  boxes.shown.clear();
  EXPECT_EQ(Do(cmd::kSpatialComfort, 0), 1);
  EXPECT_TRUE(boxes.Saw("No climate data has yet been loaded."));
  EXPECT_TRUE(TheCurrentClimate().IsLoaded());
  EXPECT_FALSE(boxes.Saw("No climate data are loaded.")) << boxes.shown.back();
  EXPECT_EQ(TheGrid.Title(), kComfortTitle);
  EXPECT_EQ(M().displayMode, 9);
}

}  // namespace
