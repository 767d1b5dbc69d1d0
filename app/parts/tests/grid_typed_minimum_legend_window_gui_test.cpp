// The grid's colour key after the user types a new minimum into the Grid
// page's range boxes: the key takes the typed range and splits it into its
// ten bands (band width = range / 10), whatever the contour step in the
// step box; the text block reports the range and that step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

using Rgb = std::tuple<int, int, int>;

// The default scale: blue through magenta to red and on to yellow (x 2.1).
Rgb DefaultRamp(double f) {
  int a = int(f * 255.0 * 2.1), b = 0;
  if (a > 255) b = a - 255, a = 255;
  b = std::clamp(b, 0, 255);
  a = std::max(a, 0);
  return {a, b, 255 - a};
}

struct GridTypedMinimumTest : MainWindowTest {
  ColourScaleSettings keptScale = TheColourScale;
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
  }
  void TearDown() override {
    TheColourScale = keptScale;
    MainWindowTest::TearDown();
  }
  static void Type(QLineEdit* edit, const char* text, bool enter) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (enter) QTest::keyClick(edit, Qt::Key_Return);
  }
};

}  // namespace

TEST_F(GridTypedMinimumTest, TheKeySplitsTheTypedRangeIntoTenBands) {
  ShowWindow(1000, 700);
  TheColourScale.kind = 0;
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  // Values 0 .. 2650 over the nodes, as a calculation would leave them.
  for (int r = 0; r < TheGrid.header.rows; ++r)
    for (int c = 0; c < TheGrid.header.cols; ++c) TheGrid.SetValue(c, r, 100.0f * c + 50.0f * r, 0);
  TheGrid.SetDisplayFlag(kGridShowShading);
  GridPanel& panel = window->Grid().Panel();
  Type(panel.editMax, "2700", false);
  Type(panel.editInc, "270", false);
  Type(panel.editMin, "1000", true);
  QApplication::processEvents();
  window->View()->repaint();
  QApplication::processEvents();

  EXPECT_EQ(panel.editMin->text(), "1000.00");
  EXPECT_EQ(panel.editMax->text(), "2700.00");
  EXPECT_EQ(panel.editInc->text(), "270.00");
  // The key drawn with the typed range: 1000 .. 2700 in ten bands of 170
  // (the step box's 270 is the contour step of the text block).
  EXPECT_EQ(TheModelLegend.isSet, 1);
  EXPECT_FLOAT_EQ(TheModelLegend.minimum, 1000.0f);
  EXPECT_FLOAT_EQ(TheModelLegend.maximum, 2700.0f);
  EXPECT_FLOAT_EQ(TheModelLegend.step, 270.0f);
  EXPECT_EQ(TheModelLegend.bandCount, 10);

  const QImage image = window->View()->grab().toImage();
  if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR"))
    image.save(QString::fromLocal8Bit(keep) + "/grid_typed_minimum.png");
  std::set<Rgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = image.width() - 140; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      seen.insert({c.red(), c.green(), c.blue()});
    }
  // Row i holds 2700 - 170 i: fraction 1 - i / 10 of the typed range.
  for (int i = 0; i <= 10; ++i) {
    const double v = 2700.0 - 170.0 * i;
    const Rgb want = DefaultRamp((v - 1000.0) / 1700.0);
    EXPECT_TRUE(seen.count(want)) << "row " << i << " (" << v << "): " << std::get<0>(want) << ","
                                  << std::get<1>(want) << "," << std::get<2>(want);
  }
}
