// "Adjust Grid Extents" on the Analysis Grid page of the real main window
// while the grid holds results: the question whether to reset the grid, and
// what each answer leaves on the grid and in the view's legend.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "testing/serve_while.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr const char* kResetQuestion =
    "Changing the grid will likely invalidate your current analysis results.  You should really reset grid "
    "values.\n\nWould you like to reset the grid ?";

std::vector<int32_t> SendResetTexts(const std::vector<std::string>& texts) {
  std::vector<int32_t> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
    for (const std::string& t : texts) answers.push_back(c.Execute(QByteArray::fromStdString(t), 20000));
    c.Disconnect(2000);
  });
  QApplication::processEvents();
  return answers;
}

struct GridResetQuestionTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    // Results: the lighting calculation over the shown grid, then a ramp in
    // channel 0 named and given units by the peer.
    ASSERT_EQ(SendResetTexts({"grid.show 1", "menu.calculate.lighting"}).size(), 2u);
    ASSERT_TRUE(TheGrid.resultsPresent);
    std::vector<std::string> texts = {"set.grid.data 0", "set.grid.desc 0 Daylight Level", "set.grid.unit 0 lux"};
    for (int c = 0; c < 3; ++c) texts.push_back("set.grid.cell " + std::to_string(c) + " 0 " + std::to_string(100 * (c + 1)) + " 0");
    ASSERT_EQ(SendResetTexts(texts).size(), texts.size());
    QApplication::processEvents();
    ASSERT_EQ(std::string(TheModelLegend.titleLine[1]), "Daylight Level");
  }
  void ClickAdjustExtents() {
    window->Grid().Panel().extentsButton->click();
    QApplication::processEvents();
    QApplication::processEvents();
  }
};

}  // namespace

// Yes: every value goes to zero and the titles go back to the grid's own; the
// view's legend shows them at once, not the names of the results just reset.
TEST_F(GridResetQuestionTest, YesResetsTheValuesAndTheLegendShowsTheGridsOwnTitles) {
  boxes.answers = {kResultYes};
  ClickAdjustExtents();
  EXPECT_TRUE(boxes.Saw(kResetQuestion));
  EXPECT_FLOAT_EQ(TheGrid.GetValue(2, 0, 0), 0.0f);
  EXPECT_EQ(TheGrid.ChannelName(0), "[No Data Available]");
  EXPECT_EQ(TheGrid.Title(), "Analysis Grid");
  EXPECT_FALSE(TheGrid.resultsPresent);
  EXPECT_EQ(TheGrid.editMode, 2) << "the extents tool starts";
  EXPECT_EQ(std::string(TheModelLegend.titleLine[0]), "Analysis Grid");
  EXPECT_EQ(std::string(TheModelLegend.titleLine[1]), "[No Data Available]");
  EXPECT_NE(std::string(TheModelLegend.units), "lux");
}

// No keeps the values and titles and starts the tool; Cancel keeps them and
// starts nothing.
TEST_F(GridResetQuestionTest, NoKeepsTheResultsAndCancelAlsoLeavesTheTool) {
  boxes.answers = {kResultNo};
  ClickAdjustExtents();
  EXPECT_TRUE(boxes.Saw(kResetQuestion));
  EXPECT_FLOAT_EQ(TheGrid.GetValue(2, 0, 0), 300.0f);
  EXPECT_EQ(TheGrid.ChannelName(0), "Daylight Level");
  EXPECT_EQ(TheGrid.editMode, 2);
  ClickAdjustExtents();  // the button again ends the tool
  ASSERT_EQ(TheGrid.editMode, 0);
  boxes.asked.clear();
  boxes.answers = {kResultCancel};
  ClickAdjustExtents();
  EXPECT_EQ(boxes.asked.size(), 1u);
  EXPECT_FLOAT_EQ(TheGrid.GetValue(2, 0, 0), 300.0f);
  EXPECT_EQ(TheGrid.editMode, 0);
  EXPECT_EQ(std::string(TheModelLegend.titleLine[1]), "Daylight Level");
}
