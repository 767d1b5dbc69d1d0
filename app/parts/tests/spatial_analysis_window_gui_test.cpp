// The spatial analysis set-up opened by its command in the real main
// window: modal, titled, over the window's centre, offering the grid only
// when it has nodes; OK hands on the period's first and last day, Cancel
// nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

#include "analysis/grid/base_grid.h"
#include "analysis/lighting/ui/spatial_analysis_wizard.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "common/angles.h"
#include "common/sun_position.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SpatialAnalysisWindowTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    TheGrid = BaseGridClass();
  }
  void TearDown() override {
    TheGrid = BaseGridClass();
    SunPosition = keptSun;
    MainWindowTest::TearDown();
  }
  // Runs the command; `act` gets the wizard while it is up and says
  // whether to press OK (else Cancel).
  int OpenWizard(std::function<bool(SpatialAnalysisWizard&)> act) {
    bool seen = false;
    QTimer::singleShot(0, [&seen, act] {
      auto* w = dynamic_cast<SpatialAnalysisWizard*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      seen = true;
      if (act(*w)) w->accept();
      else w->reject();
    });
    const int result = Do(cmd::kSpatialAnalysis, 0);
    EXPECT_TRUE(seen);
    return result;
  }
};

}  // namespace

TEST_F(SpatialAnalysisWindowTest, OpensModallyOverTheWindowAndOkStoresTheSeasonsDays) {
  SunPosition.SetLocation(-33.9f * kRadiansPerDegreeF, 151.2f * kRadiansPerDegreeF, 150.0f * kRadiansPerDegreeF);
  AnalysisSettings& s = program.Analysis().settings;
  s.startDay = 10;
  s.stopDay = 20;
  int offered = -1;
  QPoint centre;
  const QPoint windowCentre = window->frameGeometry().center();
  bool titled = false, headed = false;
  EXPECT_EQ(OpenWizard([&](SpatialAnalysisWizard& w) {
              titled = w.windowTitle() == "ORIELUX - Spatial Analysis";
              for (QLabel* l : w.findChildren<QLabel*>())
                headed |= l->text() == "Calculate spatial distribution of solar attributes.";
              offered = w.summaryFor->count();
              centre = w.frameGeometry().center();
              EXPECT_FALSE(w.forGrid->isEnabled());
              // "Summer" at this southern site: 1 December to 28 February.
              w.datePeriod->setCurrentIndex(w.datePeriod->findText("Summer"));
              w.PeriodListChanged(w.datePeriod);
              return true;
            }),
            1);
  EXPECT_TRUE(titled);
  EXPECT_TRUE(headed);
  EXPECT_EQ(offered, 1);  // no grid nodes: objects only
  EXPECT_LE((centre - windowCentre).manhattanLength(), 40);
  EXPECT_EQ(s.startDay, 334);
  EXPECT_EQ(s.stopDay, 58);
}

TEST_F(SpatialAnalysisWindowTest, CancelKeepsThePeriodAndTheGridIsOfferedOnceItHasNodes) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_TRUE(TheGrid.HasNodes());
  AnalysisSettings& s = program.Analysis().settings;
  s.startDay = 10;
  s.stopDay = 20;
  int offered = -1;
  EXPECT_EQ(OpenWizard([&](SpatialAnalysisWizard& w) {
              offered = w.summaryFor->count();
              w.datePeriod->setCurrentIndex(w.datePeriod->findText("March"));
              w.PeriodListChanged(w.datePeriod);
              return false;
            }),
            0);
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(s.startDay, 10);
  EXPECT_EQ(s.stopDay, 20);
}

TEST_F(SpatialAnalysisWindowTest, TheOneWizardKeepsItsChoicesForTheNextOpeningAndLearnsOfNewGridNodes) {
  SpatialAnalysisWizard* first = nullptr;
  int offeredFirst = -1;
  EXPECT_EQ(OpenWizard([&](SpatialAnalysisWizard& w) {
              first = &w;
              offeredFirst = w.summaryFor->count();
              w.analysis[2]->setChecked(true);
              w.AnalysisClicked();
              w.ToggleMode();  // to expert mode
              return false;
            }),
            0);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_TRUE(TheGrid.HasNodes());
  SpatialAnalysisWizard* second = nullptr;
  bool expert = false, analysisKept = false;
  int offeredSecond = -1;
  EXPECT_EQ(OpenWizard([&](SpatialAnalysisWizard& w) {
              second = &w;
              expert = w.ExpertMode();
              analysisKept = w.analysis[2]->isChecked();
              offeredSecond = w.summaryFor->count();
              return false;
            }),
            0);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(expert);
  EXPECT_TRUE(analysisKept);
  EXPECT_EQ(offeredFirst, 1);
  EXPECT_EQ(offeredSecond, 2);  // the grid gained nodes between the openings
}
