// How the spatial analysis wizard looks: the explanation of the chosen
// option in the text colour and the others in grey on every page, the tab
// in front drawn on the button-shadow colour, and the side picture shown in
// wizard mode only. With ORIELUX_PICTURE_DIR set the dialog's picture is kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>

#include "analysis/lighting/ui/spatial_analysis_wizard.h"

namespace {

QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

TEST(SpatialAnalysisWizardLook, OnlyTheChosenOptionsExplanationIsInTheTextColour) {
  AnalysisSettings s;
  SpatialAnalysisWizard w(s, true, 50.0f);
  const QColor text = w.palette().color(QPalette::WindowText);
  ASSERT_NE(text, SpatialAnalysisWizard::ExplanationGrey());
  // Four analyses, three periods, two targets and two masks.
  ASSERT_EQ(w.Explanations().size(), 11u);
  QRadioButton* const choices[] = {w.analysis[2], w.analysis[3], w.overDay, w.atTime, w.forGrid, w.detailedMasks};
  for (QRadioButton* chosen : choices) {
    SCOPED_TRACE(chosen->text().toStdString());
    chosen->click();
    int inText = 0;
    for (const auto& [button, label] : w.Explanations()) {
      const bool sameGroup = button->group() == chosen->group();
      if (!sameGroup) continue;
      EXPECT_EQ(TextColour(label), button == chosen ? text : SpatialAnalysisWizard::ExplanationGrey())
          << label->text().toStdString();
      inText += TextColour(label) == text;
    }
    EXPECT_EQ(inText, 1);
  }
  EXPECT_EQ(w.Explanations()[0].second->text(), "Considers only surface normals and incidence angle.");
}

TEST(SpatialAnalysisWizardLook, TheTabInFrontIsDrawnOnTheShadowColourAndThePictureShowsInWizardMode) {
  AnalysisSettings s;
  SpatialAnalysisWizard w(s, true, 50.0f);
  w.resize(640, 480);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.pages->setCurrentWidget(w.forPage);
  QApplication::processEvents();
  QTabBar* bar = w.pages->tabBar();
  const QImage tabs = bar->grab().toImage();
  const QPalette& p = bar->palette();
  for (int i = 0; i < bar->count(); ++i) {
    if (!bar->isTabVisible(i)) continue;
    const QRect r = bar->tabRect(i);
    const QRgb corner = tabs.pixel(r.left() + 2, r.top() + 2);
    EXPECT_EQ(corner, p.color(i == bar->currentIndex() ? QPalette::Dark : QPalette::Button).rgb()) << i;
  }

  QWidget* side = w.sidePanel;
  ASSERT_NE(side, nullptr);
  const QImage picture = side->grab().toImage();
  ASSERT_EQ(picture.width(), 120);
  ASSERT_GT(picture.height(), 200);
  // Sky at the top and a spread of ground colours at the foot.
  const QColor sky = picture.pixelColor(5, 5);
  EXPECT_GT(sky.blue(), sky.red() + 60);
  const int foot = picture.height() - 10;
  EXPECT_NE(picture.pixel(10, foot), picture.pixel(110, foot));
  EXPECT_TRUE(side->isVisible());
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    w.grab().save(QString::fromLocal8Bit(dir) + "/spatial-analysis-wizard.png");
  w.modeButton->click();
  EXPECT_FALSE(side->isVisible());
  w.modeButton->click();
  EXPECT_TRUE(side->isVisible());
}

}  // namespace
