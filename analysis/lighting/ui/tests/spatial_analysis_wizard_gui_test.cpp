// The spatial analysis set-up: the targets it offers, the period lists by
// hemisphere, the pages Back and Next visit, the two modes, and the one
// thing OK hands on (the period's first and last day).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "analysis/lighting/ui/spatial_analysis_wizard.h"

TEST(SpatialAnalysisWizard, WithoutAGridOnlyObjectsAreOffered) {
  AnalysisSettings s;
  // The second argument says whether there is an analysis grid, the third is the site's latitude
  // in degrees, negative in the south.
  SpatialAnalysisWizard w(s, false, 50.0f);
  ASSERT_EQ(w.summaryFor->count(), 1);
  EXPECT_EQ(w.summaryFor->itemText(0), "Objects on Thermal Zones");
  EXPECT_FALSE(w.forGrid->isEnabled());
  EXPECT_TRUE(w.forObjects->isChecked());
  SpatialAnalysisWizard g(s, true, 50.0f);
  ASSERT_EQ(g.summaryFor->count(), 2);
  // The choice on the wizard page is carried to the summary page's list, where the grid is the
  // second entry.
  g.forGrid->click();
  EXPECT_EQ(g.summaryFor->currentIndex(), 1);
  EXPECT_TRUE(g.full3D->isEnabled());
  EXPECT_FALSE(g.planarOnly->isEnabled());
  EXPECT_FALSE(g.existingMasks->isEnabled());  // the grid needs detailed shading
}

TEST(SpatialAnalysisWizard, SummerAtASouthernSiteWrapsTheYearAndOkStoresTheDays) {
  AnalysisSettings s;
  SpatialAnalysisWizard w(s, false, -31.9f);
  EXPECT_EQ(w.datePeriod->currentText(), "All Year");
  EXPECT_EQ(w.dateFrom->date(), QDate(2001, 1, 1));
  EXPECT_EQ(w.dateTo->date(), QDate(2001, 12, 31));
  w.period->setCurrentIndex(w.period->findText("Summer"));
  // The handler is called by hand with the list that changed, since setCurrentIndex does not emit
  // QComboBox's activated signal.
  w.PeriodListChanged(w.period);
  EXPECT_EQ(w.dateFrom->date(), QDate(2001, 12, 1));
  // The end date comes before the start date on purpose: both pickers stay in 2001, and a period
  // over the new year is told by its order alone.
  EXPECT_EQ(w.dateTo->date(), QDate(2001, 2, 28));
  // The bars count days from 0 in a year of 365, so 1 December, the 335th day, is 334 and 28
  // February is 58.
  EXPECT_EQ(w.startBar->value(), 334);
  EXPECT_EQ(w.stopBar->value(), 58);
  w.accept();
  EXPECT_EQ(s.startDay, 334);
  EXPECT_EQ(s.stopDay, 58);
  // A month from the wizard's own list, and at a northern site the season
  // half a year on.
  SpatialAnalysisWizard n(s, false, 51.5f);
  n.datePeriod->setCurrentIndex(n.datePeriod->findText("Summer"));
  n.PeriodListChanged(n.datePeriod);
  EXPECT_EQ(n.dateFrom->date(), QDate(2001, 6, 1));
  n.datePeriod->setCurrentIndex(n.datePeriod->findText("March"));
  n.PeriodListChanged(n.datePeriod);
  EXPECT_EQ(n.dateFrom->date(), QDate(2001, 3, 1));
  EXPECT_EQ(n.dateTo->date(), QDate(2001, 3, 31));
}

TEST(SpatialAnalysisWizard, OkInExpertModeTakesThePickersNotTheTrackBars) {
  AnalysisSettings s;
  SpatialAnalysisWizard w(s, false, 50.0f);
  w.ToggleMode();
  ASSERT_TRUE(w.ExpertMode());
  EXPECT_EQ(w.pages->currentWidget(), w.summaryPage);
  EXPECT_FALSE(w.back->isVisible());
  w.startBar->setValue(100);
  // In expert mode a moved bar keeps its new value but does not reach the pickers, which accept()
  // reads below.
  w.DayTrackBarMoved(w.startBar);
  w.accept();
  EXPECT_EQ(s.startDay, 0);  // the pickers still say 1 January
  EXPECT_EQ(s.stopDay, 364);
  // Back to the wizard: the track bars now set the pickers.
  w.ToggleMode();
  EXPECT_FALSE(w.ExpertMode());
  // The bar was left at 100, the 101st day: January to March take 90 days, which leaves 11 April.
  EXPECT_EQ(w.dateFrom->date(), QDate(2001, 4, 11));
}

TEST(SpatialAnalysisWizard, DaylightLeavesTheDatePageOutOfBackAndNext) {
  AnalysisSettings s;
  SpatialAnalysisWizard w(s, true, 50.0f);
  EXPECT_EQ(w.VisiblePages().size(), 5);
  EXPECT_FALSE(w.skies[0]->isEnabled());
  // Entry 3 is the daylight analysis, which turns on the sky choices and takes the date page out
  // of the sequence.
  w.analysis[3]->click();
  EXPECT_TRUE(w.skies[0]->isEnabled());
  EXPECT_EQ(w.summaryAnalysis->currentIndex(), 3);
  const QList<QWidget*> shown = w.VisiblePages();
  EXPECT_EQ(shown.size(), 4);
  EXPECT_FALSE(shown.contains(w.datePage));
  EXPECT_EQ(w.pages->currentWidget(), w.typePage);
  EXPECT_FALSE(w.back->isEnabled());
  w.MovePage(1);
  EXPECT_EQ(w.pages->currentWidget(), w.forPage);
  // Two more steps reach the summary by way of the masks page, because the date page is passed
  // over.
  w.MovePage(1);
  w.MovePage(1);
  EXPECT_EQ(w.pages->currentWidget(), w.summaryPage);
  EXPECT_FALSE(w.next->isEnabled());
  // The dialog is never shown here, so isVisible() would be false in either case; isVisibleTo()
  // tells whether the widget itself is hidden within w.
  EXPECT_TRUE(w.summarySky->isVisibleTo(&w));  // the sky only for daylight
}

TEST(SpatialAnalysisWizard, SkySegmentsAndAccuracyTrackBars) {
  AnalysisSettings s;
  SpatialAnalysisWizard w(s, false, 50.0f);
  // Level 3 is the one with unequal steps, 4 degrees of azimuth by 3 of altitude, so the two texts
  // are checked separately.
  struct Case {
    int level;
    const char* azimuth;
    const char* altitude;
  } cases[] = {{0, "15.0", "15.0"}, {1, "10.0", "10.0"}, {2, "5.0", "5.0"}, {3, "4.0", "3.0"}, {4, "2.0", "2.0"}};
  for (const Case& c : cases) {
    w.maskSky->setValue(c.level);
    EXPECT_EQ(w.azimuthStep->text(), c.azimuth) << c.level;
    EXPECT_EQ(w.altitudeStep->text(), c.altitude) << c.level;
  }
  // The loop leaves the bar at level 4, the finest division.
  EXPECT_TRUE(w.maskSkyLabel->text().startsWith("Highest"));
  w.maskAccuracy->setValue(3);
  EXPECT_EQ(w.accuracy->currentText(), "Full: 25 x 25 grid");
  EXPECT_EQ(w.maskAccuracyLabel->text(), "Full: 25 x 25 grid");
  // From the summary back: an azimuth step of 7 is the Medium level.
  w.ToggleMode();
  // 7 lies between the 10.0 of level 1 and the 5.0 of level 2. The accuracy list runs against its
  // bar: the bar at 3 gave Full, while list index 3 brings the bar to 0.
  w.azimuthStep->setText("7");
  w.accuracy->setCurrentIndex(3);
  w.ToggleMode();
  EXPECT_EQ(w.maskSky->value(), 2);
  EXPECT_EQ(w.maskAccuracy->value(), 0);
}

TEST(SpatialAnalysisWizard, NowEmptiesTheValueListAndAPeriodGivesItBack) {
  AnalysisSettings s;
  SpatialAnalysisWizard w(s, false, 50.0f);
  // A choice other than the first, so that finding index 2 again at the end shows it was
  // remembered and not reset.
  w.value->setCurrentIndex(2);
  w.PeriodListChanged(w.value);
  w.period->setCurrentIndex(0);  // "Now"
  w.PeriodListChanged(w.period);
  EXPECT_FALSE(w.value->isEnabled());
  // Index -1 means nothing is selected, so code reading this list must allow for it while the
  // period is "Now".
  EXPECT_EQ(w.value->currentIndex(), -1);
  w.period->setCurrentIndex(w.period->findText("January"));
  w.PeriodListChanged(w.period);
  EXPECT_TRUE(w.value->isEnabled());
  EXPECT_EQ(w.value->currentIndex(), 2);
  EXPECT_EQ(w.dateTo->date(), QDate(2001, 1, 31));
}
