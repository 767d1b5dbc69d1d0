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
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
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

// Worked through the wizard's own buttons as a user does: daylight needs no
// period, so Next goes from the analysis page straight to the targets and
// Back returns; the sky buttons and the summary's sky list are offered for
// daylight only. The sky-segment bar names its level and writes the two
// increments; typed increments put the bar back on the level they fall in.
TEST_F(SpatialAnalysisWindowTest, DaylightSkipsThePeriodPageAndTheSkyBarWritesItsIncrements) {
  // A radio button takes the click on its circle and text, not the widget's centre.
  const auto Click = [](QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); };
  EXPECT_EQ(OpenWizard([&](SpatialAnalysisWizard& w) {
              EXPECT_FALSE(w.ExpertMode());
              EXPECT_EQ(w.pages->currentWidget(), w.typePage);
              Click(w.analysis[0]);
              EXPECT_FALSE(w.skies[0]->isEnabled());
              QTest::mouseClick(w.next, Qt::LeftButton);
              EXPECT_EQ(w.pages->currentWidget(), w.datePage);
              QTest::mouseClick(w.back, Qt::LeftButton);
              EXPECT_EQ(w.pages->currentWidget(), w.typePage);
              Click(w.analysis[3]);
              EXPECT_TRUE(w.skies[0]->isEnabled());
              Click(w.skies[2]);
              EXPECT_EQ(w.summarySky->currentText(), "Uniform");
              QTest::mouseClick(w.next, Qt::LeftButton);
              EXPECT_EQ(w.pages->currentWidget(), w.forPage);
              QTest::mouseClick(w.back, Qt::LeftButton);
              EXPECT_EQ(w.pages->currentWidget(), w.typePage);
              QTest::mouseClick(w.next, Qt::LeftButton);
              QTest::mouseClick(w.next, Qt::LeftButton);
              EXPECT_EQ(w.pages->currentWidget(), w.masksPage);
              EXPECT_FALSE(w.maskSky->isEnabled());  // existing masks: nothing to set
              Click(w.detailedMasks);
              EXPECT_TRUE(w.maskSky->isEnabled());
              const struct {
                int level;
                const char* label;
                const char* azimuth;
                const char* altitude;
              } levels[] = {{0, "Lowest: 15° x 15°", "15.0", "15.0"}, {1, "Low: 10° x 10°", "10.0", "10.0"},
                            {2, "Medium: 5° x 5°", "5.0", "5.0"},     {3, "High: 4° x 3°", "4.0", "3.0"},
                            {4, "Highest: 2° x 2°", "2.0", "2.0"}};
              w.maskSky->setFocus();
              w.maskSky->setValue(4);
              for (const auto& l : levels) {
                QTest::keyClick(w.maskSky, Qt::Key_Home);
                for (int i = 0; i < l.level; ++i) QTest::keyClick(w.maskSky, Qt::Key_Right);
                EXPECT_EQ(w.maskSky->value(), l.level);
                EXPECT_EQ(w.maskSkyLabel->text(), QString::fromUtf8(l.label)) << l.level;
                EXPECT_EQ(w.azimuthStep->text().toStdString(), l.azimuth) << l.level;
                EXPECT_EQ(w.altitudeStep->text().toStdString(), l.altitude) << l.level;
              }
              QTest::mouseClick(w.next, Qt::LeftButton);
              EXPECT_EQ(w.pages->currentWidget(), w.summaryPage);
              EXPECT_TRUE(w.summarySky->isVisible());
              EXPECT_EQ(w.summaryAnalysis->currentText(), "Daylight Availability");
              // Expert mode: a typed azimuth of 4.5 is the "High" level when back in the wizard.
              QTest::mouseClick(w.modeButton, Qt::LeftButton);
              EXPECT_TRUE(w.ExpertMode());
              w.azimuthStep->setText("4.5");
              QTest::mouseClick(w.modeButton, Qt::LeftButton);
              EXPECT_FALSE(w.ExpertMode());
              EXPECT_EQ(w.maskSky->value(), 3);
              EXPECT_FALSE(w.pages->isTabVisible(w.pages->indexOf(w.datePage)));
              // Any other analysis brings the period page back and hides the sky list.
              Click(w.analysis[2]);
              EXPECT_FALSE(w.skies[0]->isEnabled());
              QTest::mouseClick(w.next, Qt::LeftButton);
              EXPECT_EQ(w.pages->currentWidget(), w.datePage);
              EXPECT_FALSE(w.summarySky->isVisibleTo(w.summaryPage));
              return false;
            }),
            0);
}
