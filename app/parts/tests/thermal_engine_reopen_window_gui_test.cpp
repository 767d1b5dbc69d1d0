// The thermal engine's settings in the real main window: a new program
// starts from the engine's initial values (the fuel and electricity prices,
// the period, the comfort model and the Part L options) and a model saved and opened again brings back what the model
// file keeps: the prices but the coal price, the currency, the weather file,
// the overshadowing precision, the comfort model and the thermal options.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace thermal_engine_reopen {

struct ThermalEngineReopenTest : MainWindowTest {
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  void Through(int command, const std::string& path) {
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    Do(command);
    SetFileDialogFunction({});
  }
};

TEST_F(ThermalEngineReopenTest, ANewProgramStartsFromTheInitialValuesAndAReopenedModelBringsBackItsOwn) {
  // The program's engine is made once a run (earlier tests of this process
  // may have opened models into it): its initial values, as a new engine.
  const ThermalAnalysisClass fresh;
  const ThermalAnalysisClass& e0 = fresh;
  const float prices[4] = {0.763f, 0.012f, 0.014f, 0.014f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(e0.fuelPrices[i], prices[i]) << i;
  EXPECT_FLOAT_EQ(e0.coalPrice, 0.010f);
  EXPECT_FLOAT_EQ(e0.electricityBaseRate, 0.071f);
  EXPECT_FLOAT_EQ(e0.electricityBuyBackRate, 0.065f);
  EXPECT_EQ(e0.buyBackSchedule, -1);
  EXPECT_EQ(e0.baseRateSchedule, -1);
  EXPECT_EQ(e0.startDay, 0);
  EXPECT_EQ(e0.endDay, 364);
  EXPECT_EQ(e0.comfortModel, 0);
  EXPECT_EQ(e0.thermalOptions, 0);
  EXPECT_EQ(e0.partLOptions, 831);
  EXPECT_EQ(e0.storedGraphCode, -1);
  EXPECT_EQ(e0.currency, "$");

  ThermalAnalysisClass& e = Engine();
  OpenSample("small_house");
  const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  e.fuelPrices[0] = 1.25f;
  e.fuelPrices[2] = 0.5f;
  e.coalPrice = 0.3f;
  e.electricityBaseRate = 0.2f;
  e.electricityBuyBackRate = 0.1f;
  e.currency = "EUR";
  boxes.answers = {kResultYes};  // the site moves to the weather file's place
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  e.OvershadowingPrecision() = 0.5f;  // "High (10x10)"
  e.comfortModel = 3;                 // "Adaptive: Average"
  e.thermalOptions = 3;               // "Percentage of Time"
  const std::string path = olx::testing::TestFolder() + "/kept.olx";
  Through(cmd::kSaveAs, path);
  ASSERT_TRUE(std::filesystem::exists(path));
  // Other values in the engine, then the model again.
  e.fuelPrices[0] = e.fuelPrices[2] = e.electricityBaseRate = e.electricityBuyBackRate = 9.0f;
  e.coalPrice = 0.7f;
  e.currency = "?";
  e.weatherFile.clear();
  e.OvershadowingPrecision() = 1.0f;
  e.comfortModel = 1;
  e.thermalOptions = 0;
  Through(cmd::kOpen, path);
  ASSERT_EQ(program.CurrentFile(), path);
  ThermalAnalysisClass& again = Engine();
  EXPECT_FLOAT_EQ(again.fuelPrices[0], 1.25f);
  EXPECT_FLOAT_EQ(again.fuelPrices[2], 0.5f);
  EXPECT_FLOAT_EQ(again.electricityBaseRate, 0.2f);
  EXPECT_FLOAT_EQ(again.electricityBuyBackRate, 0.1f);
  EXPECT_FLOAT_EQ(again.coalPrice, 0.7f) << "the model file does not hold the coal price";
  EXPECT_EQ(again.currency, "EUR");
  EXPECT_EQ(again.weatherFile, weather);
  EXPECT_FLOAT_EQ(again.OvershadowingPrecision(), 0.5f);
  EXPECT_EQ(again.comfortModel, 3);
  EXPECT_EQ(again.thermalOptions, 3);
}

// The engine lives as long as the process: the results view one test leaves
// in it (an adaptive comfort model, a locked scale, a graph shown) is not
// the next test's start, which is the program's own.
TEST_F(ThermalEngineReopenTest, TheNextTestStartsFromTheProgramsResultsViewNotTheOneLeftBehind) {
  ThermalAnalysisClass& e = Engine();
  OpenSample("small_house");
  e.gainsDisplay = 1;
  e.comfortModel = 3;
  e.thermalOptions = 3;
  e.graphCode = kGraphCosts;
  e.storedGraphCode = kGraphMonthlyLoads;
  e.storedDiscomfort = 1;
  e.resultState = 1;
  e.scaleLock = 1;
  e.graphMaximum = 250.0f;
  e.graphMinimum = -40.0f;
  e.selectedZone = 2;
  e.startDay = 31;
  e.endDay = 58;
  e.resourceLabel = "Water Use";
  e.resourceIndex = 5;
  e.resourceIsElectricity = true;
  e.graph->rows[10][12] = 7.5f;

  const AsAFreshProcess nextTest;
  EXPECT_EQ(e.gainsDisplay, 0) << "Show As Loads";
  EXPECT_EQ(e.comfortModel, 0) << "Flat Comfort Bands";
  EXPECT_EQ(e.thermalOptions, 0) << "Degree Hours";
  EXPECT_EQ(e.graphCode, kGraphNone);
  EXPECT_EQ(e.storedGraphCode, -1);
  EXPECT_EQ(e.storedDiscomfort, 0);
  EXPECT_EQ(e.resultState, 0);
  EXPECT_EQ(e.scaleLock, 0);
  EXPECT_FLOAT_EQ(e.graphMaximum, 1.0f);
  EXPECT_FLOAT_EQ(e.graphMinimum, 0.0f);
  EXPECT_EQ(e.selectedZone, 0);
  EXPECT_EQ(e.startDay, 0);
  EXPECT_EQ(e.endDay, 364);
  EXPECT_EQ(e.resourceLabel, "");
  EXPECT_EQ(e.resourceIndex, 0);
  EXPECT_FALSE(e.resourceIsElectricity);
  EXPECT_FLOAT_EQ(e.graph->rows[10][12], 0.0f) << "no graph left behind";
}

}  // namespace thermal_engine_reopen
