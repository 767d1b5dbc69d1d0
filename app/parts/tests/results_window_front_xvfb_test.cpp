// The results window under a window manager (openbox on the tests' own X
// server): a page's Recalculate asks "Look for some now?", opens the weather
// file dialog and asks "Update global position to match climate file?". The
// boxes and the dialog are the main window's, so the window manager brings
// the main window forward with each; once the run goes on, the results
// window the user pressed Recalculate in is the active window again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <functional>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/real_boxes_window_manager.h"
#include "app/window/tests/main_window_fixture.h"
#include "model/model3d.h"
#include "commands/command_ids.h"

namespace olx::app {
namespace {

struct ResultsWindowFrontTest : test_support::RealBoxesUnderWindowManager {
  ResultsWindowFrontTest() : RealBoxesUnderWindowManager("front.olx") {}
  // With no climate and the results window active, a page's Recalculate:
  // its questions are answered, the climate loads, and the results window
  // is the active one again.
  void RecalculateFromTheResultsWindow(const std::function<void()>& recalculate) {
    ASSERT_FALSE(Engine().Climate().IsLoaded());
    TFormGraph& form = Results().Window();
    form.raise();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
    answered.clear();
    recalculate();
    EXPECT_GE(answered.size(), 2u) << "the climate question and the place question";
    EXPECT_TRUE(Engine().Climate().IsLoaded());
    EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 3000))
        << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
  }
};

TEST_F(ResultsWindowFrontTest, TheResultsWindowIsInFrontAfterTheClimateQuestionsOfARecalculate) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);  // its adjacency question is answered OK
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  RecalculateFromTheResultsWindow([&page] { page.Recalculate(); });
}

// The same sequence from the Solar Exposure page: the exposed-area warning,
// the climate question, the weather file dialog and the place question.
TEST_F(ResultsWindowFrontTest, TheResultsWindowIsInFrontAfterTheQuestionsOfASolarRecalculate) {
  int wall = -1;
  for (int k = 0; k < M().GetObjectCount() && wall < 0; ++k)
    if (M().objects[k].type == kWall) wall = k;
  ASSERT_GE(wall, 0);
  SelectOnly(wall);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& page = Results().Solar();
  page.ComboBoxSolarPeriod->setCurrentIndex(0);
  RecalculateFromTheResultsWindow([&page] { page.Recalculate(); });
}

}  // namespace
}  // namespace olx::app
