// The summary page in wizard mode: what is changed there goes back to the
// wizard's pages when the user leaves it with Back or a tab, and stays when
// the summary is shown again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "analysis/lighting/ui/spatial_analysis_wizard.h"

TEST(SpatialAnalysisWizardSummary, ChangesOnTheSummaryGoBackToTheWizardPages) {
  AnalysisSettings s;
  SpatialAnalysisWizard w(s, false, 51.5f);
  ASSERT_FALSE(w.ExpertMode());
  w.pages->setCurrentWidget(w.summaryPage);
  EXPECT_EQ(w.period->currentText(), "All Year");  // from the wizard's date page
  // On the summary: shading, the winter, the peak.
  w.summaryAnalysis->setCurrentIndex(2);
  w.period->setCurrentIndex(w.period->findText("Winter"));
  w.PeriodListChanged(w.period);
  w.value->setCurrentIndex(2);
  w.PeriodListChanged(w.value);
  w.back->click();
  EXPECT_EQ(w.pages->currentWidget(), w.masksPage);
  EXPECT_TRUE(w.analysis[2]->isChecked());
  EXPECT_TRUE(w.specified->isChecked());
  EXPECT_EQ(w.datePeriod->currentText(), "Winter");
  EXPECT_TRUE(w.values[2]->isChecked());
  EXPECT_EQ(w.dateFrom->date(), QDate(2001, 12, 1));
  EXPECT_EQ(w.dateTo->date(), QDate(2001, 2, 28));
  // Shown again, the summary keeps them.
  w.next->click();
  ASSERT_EQ(w.pages->currentWidget(), w.summaryPage);
  EXPECT_EQ(w.period->currentText(), "Winter");
  EXPECT_EQ(w.summaryAnalysis->currentIndex(), 2);
  EXPECT_EQ(w.value->currentIndex(), 2);
  w.accept();
  EXPECT_EQ(s.startDay, 334);
  EXPECT_EQ(s.stopDay, 58);
}

// "Now" chosen on the summary checks "At Current Time" on the date page,
// whose value buttons are then off.
TEST(SpatialAnalysisWizardSummary, NowOnTheSummaryChecksAtCurrentTime) {
  AnalysisSettings s;
  SpatialAnalysisWizard w(s, false, 51.5f);
  w.pages->setCurrentWidget(w.summaryPage);
  w.period->setCurrentIndex(0);
  w.PeriodListChanged(w.period);
  w.pages->setCurrentWidget(w.datePage);
  EXPECT_TRUE(w.atTime->isChecked());
  EXPECT_FALSE(w.values[0]->isEnabled());
  EXPECT_FALSE(w.datePeriod->isEnabled());
}
