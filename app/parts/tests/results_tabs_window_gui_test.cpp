// The results window's pages chosen by their tabs, as a user does: the page
// taken comes up whole under the graph (its lowest buttons in sight and
// answering a click) at a small and a large window size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <string>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/widgets/drawing_panel.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ResultsTabsTest : MainWindowTest, ::testing::WithParamInterface<QSize> {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    boxes.answer = kResultOk;  // "Recalculate now?"
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  TFormGraph& Form() { return Results().Window(); }
  // Clicks the tab of `page` as a user does.
  void ClickTab(int page) {
    QTabBar* tabs = Form().PageControlGraph->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QApplication::processEvents();
  }
  // The part of `w` that can be seen, in its own pixels.
  static QRect Seen(QWidget* w) { return w->visibleRegion().boundingRect(); }
};

// Opened on the thermal page (the lowest page), sized, then the Resource
// Consumption tab: its "&Recalculate" stands whole in sight, and a click on
// it runs the page's calculation.
TEST_P(ResultsTabsTest, TheResourcePageTakenByItsTabShowsItsRecalculateButton) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ASSERT_TRUE(Form().isVisible());
  Form().resize(GetParam());
  QApplication::processEvents();
  ASSERT_EQ(Form().size(), GetParam());
  ClickTab(kPageResources);
  ASSERT_EQ(Form().PageControlGraph->currentIndex(), kPageResources);
  ResourcePage& page = Results().Resources();
  QPushButton* recalculate = page.ButtonResourcesCalculate;
  EXPECT_EQ(Seen(recalculate).size(), recalculate->size()) << "the button is cut or out of sight";
  // The whole button lies inside the window.
  const QRect inWindow(recalculate->mapTo(&Form(), QPoint(0, 0)), recalculate->size());
  EXPECT_TRUE(Form().rect().contains(inWindow));
  // The graph keeps its room above the page.
  EXPECT_GE(Form().ImageGraph->height(), 200);
  page.ComboBoxResource->setCurrentIndex(0);
  QTest::mouseClick(recalculate, Qt::LeftButton, {}, Seen(recalculate).center());
  QApplication::processEvents();
  EXPECT_EQ(page.MemoResources->toPlainText().toStdString().rfind("RESOURCE USAGE - Daily Energy Use", 0), 0u)
      << page.MemoResources->toPlainText().toStdString();
}

// Material Costs recalculated (its pie reaches the graph's lower edge), then
// the Resource Consumption tab, whose taller page shortens the graph: the
// graph's panel paints every pixel of its own, its one-pixel frame about the
// drawing included, so none keeps what was on the screen before.
struct ResultsPanelTest : ResultsTabsTest {};

TEST_F(ResultsPanelTest, TheGraphPanelPaintsItsFrameAfterAShorterGraph) {
  ASSERT_EQ(Do(cmd::kMaterialsReport), 1);
  ASSERT_TRUE(Form().isVisible());
  ASSERT_EQ(Form().PageControlGraph->currentIndex(), kPageCosts);
  QTest::mouseClick(Results().Costs().ButtonCostCalculate, Qt::LeftButton);
  QApplication::processEvents();
  const int before = Form().ImageGraph->height();
  ClickTab(kPageResources);
  ASSERT_EQ(Form().PageControlGraph->currentIndex(), kPageResources);
  ASSERT_LT(Form().ImageGraph->height(), before) << "the taller page shortens the graph";
  // Left over from before: what the panel does not paint keeps this colour.
  const QRgb stale = qRgb(1, 2, 3);
  QImage shown(Form().PanelGraph->size(), QImage::Format_RGB32);
  shown.fill(stale);
  Form().PanelGraph->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
  int left = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) left += shown.pixel(x, y) == stale;
  EXPECT_EQ(left, 0) << "pixels of the panel not painted, of " << shown.width() << "x" << shown.height();
}

INSTANTIATE_TEST_SUITE_P(TwoWindowSizes, ResultsTabsTest, ::testing::Values(QSize(835, 610), QSize(1300, 900)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
                           return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
                         });

}  // namespace
