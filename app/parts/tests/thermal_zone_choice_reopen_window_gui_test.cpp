// The zone chosen on the Thermal Analysis page belongs to the model it was
// chosen in: after another model is opened the results cover all its
// visible thermal zones again.
#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <string>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ThermalZoneChoiceReopen : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "choice-hall.olx");
    boxes.answer = kResultOk;
  }
};

// The foyer (zone 2) chosen on the page, then the hall opened afresh (File
// > Open of a copy): the engine no longer holds the foyer, and the page
// shows "All Visible Thermal Zones" - before, the resource and gain runs of
// the new model went on counting zone 2 alone.
TEST_F(ThermalZoneChoiceReopen, AnotherModelOpenedStartsFromAllZones) {
  ThermalAnalysisClass& engine = window->Part<ThermalParts>()->Engine();
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = window->Part<ResultsParts>()->Thermal();
  const int foyer = page.ComboBoxZone->findData(2);
  ASSERT_GE(foyer, 0);
  page.ComboBoxZone->setCurrentIndex(foyer);
  ASSERT_EQ(engine.selectedZone, 2);
  const std::string other = olx::testing::TestFolder() + "/choice-other.olx";
  std::filesystem::copy_file(SamplePath("community_hall"), other, std::filesystem::copy_options::overwrite_existing);
  M().modified = 0;
  ASSERT_TRUE(program.OpenModelFile(other));
  EXPECT_EQ(engine.selectedZone, 0);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  EXPECT_EQ(page.ComboBoxZone->currentText().toStdString(), "All Visible Thermal Zones");
}

}  // namespace
