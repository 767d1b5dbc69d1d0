// The calc. words of the results window's pages through the real main
// window: each sets its page's controls from its arguments and presses
// Recalculate, as the user would; without numbers the controls stay.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <string>

#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "scripting/script_interpreter.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ResultsCommandsTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    boxes.answer = kResultOk;
    boxes.answers = {kResultYes};  // the site moves to the weather file's place
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  int Run(const std::string& text) { return program.CommandLanguage().ExecuteScriptCommand(text); }
};

TEST_F(ResultsCommandsTest, ThermalWordsChooseTheGraphTypeAndZoneThenRecalculate) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);  // the zone list filled
  ThermalPage& page = Results().Thermal();
  const int zone = page.ComboBoxZone->itemData(page.ComboBoxZone->count() - 1).toInt();
  ASSERT_GT(zone, 0);
  TheThermalEngine().resultState = 0;
  EXPECT_EQ(Run("calc.thermal.loads " + std::to_string(zone)), 1);
  EXPECT_EQ(page.ComboBoxType->currentIndex(), 2);
  EXPECT_EQ(page.ComboBoxZone->currentData().toInt(), zone);
  EXPECT_NE(TheThermalEngine().resultState, 0) << "recalculated";
  const struct {
    const char* text;
    int type;
  } kinds[] = {{"calc.thermal.internal", 8}, {"calc.thermal.inter", 9}, {"calc.thermal.", 0}, {"calc.thermal.gain", 1}, {"calc.thermal.nonsense", 0}};
  for (const auto& k : kinds) {
    EXPECT_EQ(Run(k.text), 1) << k.text;
    EXPECT_EQ(page.ComboBoxType->currentIndex(), k.type) << k.text;
    EXPECT_EQ(page.ComboBoxZone->currentData().toInt(), zone) << "no number keeps the zone";
  }
}

TEST_F(ResultsCommandsTest, SolarAndResourceWordsSetTheirControlsOrKeepThem) {
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& solar = Results().Solar();
  solar.ComboBoxSolarPeriod->setCurrentIndex(0);
  solar.CheckBoxGround->setChecked(true);
  solar.CheckBoxDirect->setChecked(false);
  // Nothing is selected: the controls are set and Recalculate pressed, and
  // the answer is 0, nothing to calculate.
  EXPECT_EQ(Run("calc.solar.tot"), 0);
  EXPECT_EQ(solar.ComboBoxSolarPeriod->currentIndex(), 0) << "no numbers: the controls stay";
  EXPECT_EQ(Run("calc.solar.tot 1 0 1"), 0);
  EXPECT_EQ(solar.ComboBoxSolarPeriod->currentIndex(), 2);
  EXPECT_EQ(solar.ComboBoxOvershadowing->currentIndex(), 1);
  EXPECT_FALSE(solar.CheckBoxGround->isChecked());
  EXPECT_TRUE(solar.CheckBoxDirect->isChecked());

  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  EXPECT_EQ(Run("calc.resources.wat"), 1);
  EXPECT_EQ(Results().Resources().ComboBoxResource->currentIndex(), 9);
  EXPECT_EQ(Run("calc.reverb"), 1) << "nothing to calculate";

  // The acoustic response page: method 1 (the existing rays) at band 2.
  AcousticResponsePage& acoustic = window->Part<AcousticPages>()->Response();
  EXPECT_EQ(Run("calc.acoustics 1 2"), 1);
  EXPECT_EQ(acoustic.ComboBoxResponseMethod->currentIndex(), 1);
  EXPECT_EQ(acoustic.ComboBoxFrequency->currentIndex(), 2);
  EXPECT_EQ(Run("calc.acoustics"), 1) << "no numbers: the choices stay";
  EXPECT_EQ(acoustic.ComboBoxFrequency->currentIndex(), 2);
}

}  // namespace

// Recalculate hands the keyboard to the date bar when the user pressed it; a
// script or peer driving the page leaves the keyboard where the user had it.
TEST_F(ResultsCommandsTest, OnlyTheUsersRecalculateMovesTheKeyboardToTheDateBar) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  QWidget* results = page.window();
  results->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(results));
  page.ComboBoxType->setFocus();
  ASSERT_TRUE(page.ComboBoxType->hasFocus());
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("calc.thermal.temp"), 1);
  EXPECT_EQ(page.ComboBoxType->currentIndex(), 0);
  EXPECT_TRUE(page.ComboBoxType->hasFocus()) << "the command language moved the keyboard";
  QTest::mouseClick(page.ButtonCalculate, Qt::LeftButton);
  EXPECT_TRUE(page.TrackBarDate->hasFocus());
}
