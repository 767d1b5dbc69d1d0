// A page's Recalculate without a climate asks "Look for some now?"; OK opens
// the weather file dialog there and then (the calculation that asks is
// running, so the command must not be refused as busy), and the run goes on
// with the file chosen. Driven through the real main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QPlainTextEdit>
#include <QSlider>

#include <filesystem>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "commands/file_types.h"
#include <QCheckBox>
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ClimateQuestionWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "climate-question.olx");
    weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    // The dialog is the main window's: showing it brings that window to
    // the front, as the real one does.
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      titles.push_back(r.title);
      window->Frame()->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window->Frame()));
      return FileDialogAnswer{1, weather};
    });
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  std::string weather;
  std::vector<std::string> titles;
};

TEST_F(ClimateQuestionWindow, OkOnTheSolarPagesQuestionOpensTheWeatherFileAndTheDayIsCalculated) {
  ASSERT_FALSE(Engine().Climate().IsLoaded());
  int wall = -1;
  for (int k = 0; k < M().GetObjectCount() && wall < 0; ++k)
    if (M().objects[k].type == kWall) wall = k;
  ASSERT_GE(wall, 0);
  for (int k = 0; k < M().GetObjectCount(); ++k) M().objects[k].state = kNotSelected;
  M().objects[wall].state = kSelected;
  M().selectedCount = 1;
  M().currentObject = wall;
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& page = Results().Solar();
  page.ComboBoxSolarPeriod->setCurrentIndex(0);
  // No exposed area yet: go on; no climate: look for some; the site moves.
  boxes.answers = {kResultOk, kResultOk, kResultYes};
  TFormGraph& form = Results().Window();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  page.Recalculate();
  EXPECT_TRUE(boxes.Saw("No climate data has yet been loaded.\nLook for some now?")) << ::testing::PrintToString(boxes.shown);
  EXPECT_EQ(titles.size(), 1u);
  EXPECT_TRUE(Engine().Climate().IsLoaded());
  // The weather file is the main window's: the results window the question
  // was asked over comes back in front.
  EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 1000))
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
  const std::string memo = Results().Window().Memo(kPageSolar)->toPlainText().toStdString();
  EXPECT_EQ(memo.rfind("HOURLY SOLAR EXPOSURE", 0), 0u) << memo;
}

TEST_F(ClimateQuestionWindow, OkOnTheThermalPagesQuestionOpensTheWeatherFileAndTheDayIsCalculated) {
  boxes.answer = kResultOk;  // "Recalculate now?" of the adjacencies
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  boxes.answers = {kResultOk, kResultYes};
  page.Recalculate();
  EXPECT_TRUE(boxes.Saw("No climate data has yet been loaded.\nLook for some now?")) << ::testing::PrintToString(boxes.shown);
  EXPECT_EQ(titles.size(), 1u);
  EXPECT_TRUE(Engine().Climate().IsLoaded());
  const std::string memo = Results().Window().Memo(kPageThermal)->toPlainText().toStdString();
  EXPECT_EQ(memo.rfind("HOURLY TEMPERATURES", 0), 0u) << memo;
}

// The resource page's Recalculate with the heating and cooling loads asks
// for the adjacencies not yet calculated; its "Settings..." opens the
// main window's adjacency settings over the running calculation, and once
// they are confirmed the results window the question was asked over is in
// front again.
TEST_F(ClimateQuestionWindow, TheSettingsOfTheAdjacencyQuestionLeaveTheResultsWindowInFront) {
  boxes.answers = {kResultYes};  // the site moves to the weather file's place
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  std::filesystem::remove(Engine().SidePath("adj"));  // none yet: the question is asked
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  Engine().startDay = 0, Engine().endDay = 1;
  ResourcePage& page = Results().Resources();
  page.CheckBoxHVAC->setChecked(true);
  TFormGraph& form = Results().Window();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  boxes.answers = {kResultThird};
  bool offered = false;
  WhenShown<AdjacencyDialog>([this, &offered](AdjacencyDialog* d) {
    offered = true;
    window->Frame()->activateWindow();  // the dialog's owner comes forward
    d->accept();
  });
  page.Recalculate();
  EXPECT_TRUE(boxes.Saw("Calculate them now?")) << ::testing::PrintToString(boxes.shown);
  EXPECT_TRUE(offered);
  EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 1000))
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
}

}  // namespace
