// The results window after another model is opened and after another
// page's run: each page shows its own results or none, never those of the
// model before or of the page before under its own title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <filesystem>
#include <string>

#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/program.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Graph codes: the solar exposure of one day and of a period, the response
// of traced rays.
constexpr int kSolarDayCode = 20, kSolarPeriodCode = 21, kRayResponseCode = 45;

struct ResultsPagesAfterModelChange : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house", "pages-house.olx");
    boxes.answer = kResultOk;
    boxes.answers = {kResultYes};  // the site moves to the weather file's place
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  TFormGraph& Form() { return Results().Window(); }
  std::string Memo(int page) { return Form().Memo(page)->toPlainText().toStdString(); }
  // The largest value of the graph data block in rows [first, last).
  float Largest(int first, int last) {
    float top = 0.0f;
    for (int r = first; r < last; ++r)
      for (float v : Engine().graph->rows[r]) top = std::max(top, std::abs(v));
    return top;
  }
  // The user clicks the page's tab.
  void ClickTab(int page) {
    Form().PageControlGraph->setCurrentIndex(page);
    QApplication::processEvents();
  }
};

// Solar Exposure, "Total Monthly", on the house's south window; then the
// community hall (no weather file) opened with the window open on that page:
// the page shows the one-day graph without results (only the climate would
// be drawn, and the hall has none) and no table. Rays generated in the hall
// and Acoustic Response shown: the graph data block holds the response's
// histogram, its fullest cell 100, and nothing of the house. The Solar
// Exposure tab again: still nothing of the house. (It used to keep the
// house's monthly table and graph, code 21, its cells up to 13,421 Wh/m²,
// under the hall's title, and put them back after the acoustic page.)
TEST_F(ResultsPagesAfterModelChange, PagesShowNothingOfTheModelBefore) {
  ASSERT_GE(SelectSouthWindow(), 0);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& solar = Results().Solar();
  solar.ComboBoxSolarPeriod->setCurrentIndex(2);   // "Total Monthly"
  solar.ComboBoxOvershadowing->setCurrentIndex(4);  // None
  solar.Recalculate();
  ASSERT_EQ(Memo(kPageSolar).rfind("TOTAL MONTHLY SOLAR EXPOSURE", 0), 0u) << Memo(kPageSolar);
  ASSERT_EQ(Engine().graphCode, kSolarPeriodCode);
  ASSERT_GT(Largest(0, 12), 1000.0f);

  const std::string hall = olx::testing::TestFolder() + "/pages-hall.olx";
  std::filesystem::copy_file(SamplePath("community_hall"), hall);
  M().modified = 0;
  ASSERT_TRUE(program.OpenModelFile(hall));
  QApplication::processEvents();
  ASSERT_TRUE(Form().isVisible());
  ASSERT_EQ(Form().ActivePage(), kPageSolar);
  ASSERT_FALSE(Engine().Climate().IsLoaded());
  EXPECT_EQ(Memo(kPageSolar), "");
  EXPECT_EQ(Engine().graphCode, kSolarDayCode);
  EXPECT_EQ(Engine().resultState, 0);
  EXPECT_EQ(Largest(0, 365), 0.0f);

  window->Part<AcousticsParts>()->RaysPanel()->AngleEdit()->setText("400");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  QApplication::processEvents();
  ASSERT_EQ(Form().ActivePage(), kPageAcoustic);
  EXPECT_EQ(Engine().graphCode, kRayResponseCode);
  EXPECT_EQ(Memo(kPageAcoustic).rfind("STATISTICAL RESPONSE - ", 0), 0u) << Memo(kPageAcoustic);
  // 100 time bins by 24 level bins, scaled so that the fullest is 100.
  EXPECT_FLOAT_EQ(Largest(0, 100), 100.0f);
  EXPECT_EQ(Largest(100, 365), 0.0f);
  const ResponseHistogram& shown = window->Part<AcousticPages>()->Response().histogram;
  int differ = 0;
  for (int t = 0; t < 100; ++t)
    for (int l = 0; l < 24; ++l) differ += Engine().graph->rows[t][l] != shown.Cell(t, l);
  EXPECT_EQ(differ, 0) << "the block holds the histogram drawn";

  ClickTab(kPageSolar);
  EXPECT_EQ(Memo(kPageSolar), "");
  EXPECT_EQ(Engine().graphCode, kSolarDayCode);
  EXPECT_EQ(Engine().resultState, 0);
  EXPECT_EQ(Largest(0, 365), 0.0f);
}

// In one model, a page shown for the first time after another page's run
// starts empty: Solar Exposure after the reverberation times of the house's
// living room shows its one-day graph without results (it used to take the
// reverberation page's result state, so that its painter drew a "Received"
// curve of no run of its own). Once the solar page has run, going to the
// reverberation page and back brings its own graph and table back.
TEST_F(ResultsPagesAfterModelChange, AFirstShownPageStartsEmptyAndKeepsItsOwnRun) {
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ASSERT_NE(Engine().resultState, 0);
  ClickTab(kPageSolar);
  EXPECT_EQ(Engine().graphCode, kSolarDayCode);
  EXPECT_EQ(Engine().resultState, 0);
  EXPECT_EQ(Largest(0, 365), 0.0f);
  EXPECT_EQ(Memo(kPageSolar), "");

  ASSERT_GE(SelectSouthWindow(), 0);
  SolarPage& solar = Results().Solar();
  solar.ComboBoxSolarPeriod->setCurrentIndex(2);
  solar.ComboBoxOvershadowing->setCurrentIndex(4);
  solar.Recalculate();
  const std::string table = Memo(kPageSolar);
  const float top = Largest(0, 12);
  ASSERT_GT(top, 1000.0f);
  ClickTab(kPageReverberation);
  EXPECT_EQ(Engine().graphCode, 40);
  ClickTab(kPageSolar);
  EXPECT_EQ(Engine().graphCode, kSolarPeriodCode);
  EXPECT_NE(Engine().resultState, 0);
  EXPECT_EQ(Largest(0, 12), top);
  EXPECT_EQ(Memo(kPageSolar), table);
}

}  // namespace
