// The keys a user holds while pressing Recalculate on the Thermal Analysis
// page of the results window, on the community hall with the shipped
// weather: Ctrl animates a year's run day by day in the hourly temperature
// graph, Ctrl and Shift show the hourly gains with the admittance gains.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ThermalPageKeysTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "thermal-keys.olx");
    boxes.answer = kResultOk;
    boxes.answers = {kResultYes};
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    SetFileDialogFunction([this](const FileDialogRequest&) { return FileDialogAnswer{1, saveAs}; });
    ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  }
  void TearDown() override {
    Results().modifiers = nullptr;
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  ThermalPage& Page() { return Results().Thermal(); }
  // Each zone's rows of a saved hourly gains section: zone -> row -> 24 values.
  std::map<std::string, std::map<std::string, std::vector<double>>> SavedGains() {
    saveAs = olx::testing::TestFolder() + "/gains.csv";
    EXPECT_EQ(Do(cmd::kSaveResults), 1);
    std::ifstream in(saveAs);
    std::map<std::string, std::map<std::string, std::vector<double>>> zones;
    std::string line, zone;
    while (std::getline(in, line)) {
      std::vector<std::string> cells;
      std::istringstream split(line);
      std::string cell;
      while (std::getline(split, cell, ',')) cells.push_back(cell.substr(cell.find_first_not_of(' ') == std::string::npos ? 0 : cell.find_first_not_of(' ')));
      if (cells.size() >= 2 && cells[0] == "ZONE") zone = cells[1];
      else if (!zone.empty() && cells.size() >= 25) {
        std::vector<double> v;
        for (std::size_t k = 1; k <= 24; ++k) v.push_back(std::atof(cells[k].c_str()));
        zones[zone][cells[0]] = v;
      }
    }
    return zones;
  }
  std::string saveAs;
};

// Hourly Heat Gains/Losses of 1st January: as pressed, every path against
// the comfort band and the internal gains whole (never below 0); with Ctrl
// and Shift held, the admittance gains, whose internal gains are the swing
// about their daily mean: the 24 hours add up to 0.
TEST_F(ThermalPageKeysTest, CtrlAndShiftShowTheHourlyGainsWithTheAdmittanceGains) {
  Page().ComboBoxType->setCurrentIndex(1);
  Page().ButtonCalculate->click();
  ASSERT_EQ(Engine().graphCode, kGraphHourlyGains);
  auto plain = SavedGains();
  ASSERT_EQ(plain.count("Hall"), 1u);
  const std::vector<double> internal = plain["Hall"]["Internal"];
  ASSERT_EQ(internal.size(), 24u);
  double sum = 0.0;
  for (double v : internal) {
    EXPECT_GE(v, 0.0);
    sum += v;
  }
  EXPECT_GT(sum, 1000.0);
  Results().modifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier); };
  Page().ButtonCalculate->click();
  auto swing = SavedGains();
  ASSERT_EQ(swing["Hall"]["Internal"].size(), 24u);
  double swingSum = 0.0;
  for (double v : swing["Hall"]["Internal"]) swingSum += v;
  EXPECT_NEAR(swingSum, 0.0, 24 * 0.5 + 1.0);
  // The swing is the whole gain less its mean, hour by hour.
  for (int h = 0; h < 24; ++h)
    EXPECT_NEAR(swing["Hall"]["Internal"][std::size_t(h)], internal[std::size_t(h)] - sum / 24.0, 1.5) << h;
}

// Temperature Distribution and Monthly Loads/Discomfort with Ctrl held: each
// day, as it is done, is shown in the hourly temperature graph (graph code
// 1, the day's zone temperatures); at the end the run's own graph.
TEST_F(ThermalPageKeysTest, CtrlShowsEachDayOfAYearRunAsItIsDone) {
  struct Case {
    int type;
    int code;
  } cases[] = {{3, kGraphDistribution}, {2, kGraphMonthlyLoads}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Pressed alone first: the run shows only its own graph.
    Page().ComboBoxType->setCurrentIndex(c.type);
    Page().ButtonCalculate->click();
    ASSERT_EQ(Engine().graphCode, c.code);
    // A new day chosen: no results are held until the next run (the state a
    // move of the date leaves).
    Engine().SetGraphDay(10);
    Engine().resultState = 0;
    Results().modifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
    WorkFeedback& fb = Engine().Feedback();
    const auto shown = fb.status;
    std::vector<int> codes, days, states;
    fb.status = [&](const char* message, const char* detail) {
      if (message && std::string(message).find("June") != std::string::npos) {
        codes.push_back(Engine().graphCode);
        days.push_back(Engine().GraphDay());
        states.push_back(Engine().resultState);
      }
      if (shown) shown(message, detail);
    };
    Page().ButtonCalculate->click();
    fb.status = shown;
    Results().modifiers = nullptr;
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), kGraphTemperatures);
    EXPECT_GE(days.front(), 150);  // a day of June is the one shown
    EXPECT_NE(states.front(), 0);  // with its zones' temperatures
    EXPECT_EQ(Engine().graphCode, c.code);
    EXPECT_NE(Engine().resultState, 0);
    EXPECT_EQ(Engine().GraphDay(), 10);  // the page's day again after the run
  }
}

}  // namespace
