// The results window on a real screen: Material Costs recalculated, whose
// pie reaches the graph's lower edge, then the Resource Consumption tab,
// whose taller page shortens the graph. The row of the graph's panel below
// the shorter drawing shows the window's colour, not a row of the pie.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <string>

#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/widgets/drawing_panel.h"

namespace olx::app {
namespace {

struct ResultsGraphFrameTest : test_support::MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    boxes.answer = kResultOk;
  }
  TFormGraph& Form() { return window->Part<ResultsParts>()->Window(); }
  // The panel's lowest row as the screen shows it: the pixels that differ
  // from the window's colour.
  int OddPixelsInTheLowestRow() {
    QWidget* panel = Form().PanelGraph;
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(Form().winId()).toImage();
    const QPoint at = panel->mapTo(&Form(), QPoint(0, panel->height() - 1));
    const QRgb window = panel->palette().window().color().rgb();
    int odd = 0;
    for (int x = at.x(); x < at.x() + panel->width() && x < screen.width(); ++x)
      odd += at.y() < screen.height() && (screen.pixel(x, at.y()) & 0xffffff) != (window & 0xffffff);
    return odd;
  }
};

TEST_F(ResultsGraphFrameTest, NoRowOfThePieStaysBelowTheShorterResourceGraph) {
  ASSERT_EQ(Do(cmd::kMaterialsReport), 1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form(), 10000));
  ASSERT_EQ(Form().PageControlGraph->currentIndex(), kPageCosts);
  QTest::mouseClick(window->Part<ResultsParts>()->Costs().ButtonCostCalculate, Qt::LeftButton);
  // The pie is on the screen: across the drawing's middle row.
  QWidget* image = Form().ImageGraph;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(Form().winId()).toImage();
        const QPoint at = image->mapTo(&Form(), QPoint(0, image->height() / 2));
        int coloured = 0;
        for (int x = at.x(); x < at.x() + image->width() && x < screen.width(); ++x)
          coloured += at.y() < screen.height() && (screen.pixel(x, at.y()) & 0xffffff) != 0;
        return coloured > 100;
      },
      10000))
      << "no pie on the screen";
  const int before = image->height();
  QTabBar* tabs = Form().PageControlGraph->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kPageResources).center());
  ASSERT_EQ(Form().PageControlGraph->currentIndex(), kPageResources);
  ASSERT_LT(image->height(), before) << "the taller page shortens the graph";
  EXPECT_TRUE(QTest::qWaitFor([&] { return OddPixelsInTheLowestRow() == 0; }, 10000))
      << OddPixelsInTheLowestRow() << " pixels of the panel's lowest row are not the window's colour";
}

}  // namespace
}  // namespace olx::app
