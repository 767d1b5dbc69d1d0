// Displays that write their own title block or colour key in the corners of
// the view, shown in the real main window while the analysis grid is shown:
// Calculate > Prevailing Winds... and Display > Zone Temperatures keep their
// texts readable, the grid writing neither its title block nor its legend
// over them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "analysis/grid/base_grid.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/ui/prevailing_winds_dialog.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/sun_position.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct GridCornerTextsTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  void SetUp() override {
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // plan
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
  }
  QImage Canvas() {
    window->RedrawCanvas();
    QApplication::processEvents();
    return window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

}  // namespace

TEST_F(GridCornerTextsTest, TheGridWritesNoTitleOrLegendOverTheRoses) {
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.SetDisplayFlag(kGridShowShading);
  ASSERT_TRUE(TheGrid.header.shownInViews);
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<PrevailingWindsDialog*>(w)) d->accept();
  });
  ASSERT_EQ(Do(cmd::kPrevailingWinds, 0), 1);
  ASSERT_EQ(program.Model().displayMode, 5);
  const QImage withGrid = Canvas();
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    window->grab().save(QString::fromLocal8Bit(dir) + "/wind-rose-over-grid.png");
  TheGrid.header.shownInViews = 0;
  const QImage roseAlone = Canvas();
  TheGrid.header.shownInViews = 1;
  ASSERT_EQ(withGrid.size(), roseAlone.size());
  // The grid lies over the house in the middle of the widened view; the
  // band along the top, where the two title blocks and the legends start,
  // is the rose's alone.
  const int band = withGrid.height() / 6;
  int differing = 0;
  for (int y = 0; y < band; ++y)
    for (int x = 0; x < withGrid.width(); ++x) differing += withGrid.pixel(x, y) != roseAlone.pixel(x, y);
  EXPECT_EQ(differing, 0);
  // The grid itself is still drawn.
  EXPECT_NE(withGrid, roseAlone);
  // Back in the model display the grid has its title and legend again.
  ASSERT_EQ(Do(cmd::kDisplayMode, 0), 1);
  const QImage gridShown = Canvas();
  TheGrid.header.shownInViews = 0;
  const QImage modelAlone = Canvas();
  int titleDiffers = 0;
  for (int y = 0; y < band; ++y)
    for (int x = 0; x < gridShown.width(); ++x) titleDiffers += gridShown.pixel(x, y) != modelAlone.pixel(x, y);
  EXPECT_GT(titleDiffers, 100);
}

TEST_F(GridCornerTextsTest, TheZoneTemperatureKeyIsNotCoveredByTheGridsLegend) {
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  TheGrid.SetDisplayFlag(kGridShowShading);
  ASSERT_EQ(Do(cmd::kDisplayMode, 9), 1);
  const QImage withGrid = Canvas();
  TheGrid.header.shownInViews = 0;
  const QImage keyAlone = Canvas();
  TheGrid.header.shownInViews = 1;
  // The key's heading and first bands and the grid's title would share the
  // top of the view; the grid's cells lie lower down.
  const int band = withGrid.height() / 6;
  int differing = 0;
  for (int y = 0; y < band; ++y)
    for (int x = 0; x < withGrid.width(); ++x) differing += withGrid.pixel(x, y) != keyAlone.pixel(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_NE(withGrid, keyAlone);
}
