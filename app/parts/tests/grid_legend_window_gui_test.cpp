// The analysis grid's colour key as the real main window draws it beside the
// grid, at two window sizes: eleven bands from the maximum down, each
// filled in the colour the chosen scale gives its value, worked out here by
// hand from the scale's definition.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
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

// The default scale: blue through magenta to red and on to yellow, the
// ramp steepened by 2.1.
Rgb DefaultScale(double f) {
  int a = int(f * 255.0 * 2.1), b = 0;
  if (a > 255) b = a - 255, a = 255;
  b = std::clamp(b, 0, 255);
  a = std::max(a, 0);
  return {a, b, 255 - a};
}
// The spectrum: blue, cyan, green, yellow, red in four quarters.
Rgb Spectrum(double f) {
  f = std::clamp(f, 0.0, 1.0);
  auto ramp = [](double x) { return std::min(int(x * 1024.0), 255); };
  if (f <= 0.25) return {0, ramp(f), 255};
  if (f <= 0.5) return {0, 255, 255 - ramp(f - 0.25)};
  if (f <= 0.75) return {ramp(f - 0.5), 255, 0};
  return {255, 255 - ramp(f - 0.75), 0};
}

struct GridLegendTest : MainWindowTest {
  ColourScaleSettings keptScale = TheColourScale;
  int pictures = 0;
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
  }
  void TearDown() override {
    TheColourScale = keptScale;
    MainWindowTest::TearDown();
  }
  // The colours of the view's right-hand strip, where the key stands.
  std::set<Rgb> KeyColours() {
    const QImage image = window->View()->grab().toImage();
    if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR"))
      image.save(QString::fromLocal8Bit(keep) + QString("/grid_legend_%1.png").arg(++pictures));
    std::set<Rgb> seen;
    for (int y = 0; y < image.height(); ++y)
      for (int x = image.width() - 140; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        seen.insert({c.red(), c.green(), c.blue()});
      }
    return seen;
  }
};

}  // namespace

TEST_F(GridLegendTest, TheKeyShowsElevenBandsInTheScalesColoursAtTwoSizes) {
  struct Case {
    int kind;
    Rgb (*scale)(double);
  };
  for (const auto& [width, height] : {std::pair{1000, 700}, std::pair{700, 520}}) {
    ShowWindow(width, height);
    for (const Case& k : {Case{0, DefaultScale}, Case{1, Spectrum}}) {
      SCOPED_TRACE(testing::Message() << width << "x" << height << " kind " << k.kind);
      TheColourScale.kind = k.kind;
      ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
      for (int r = 0; r < TheGrid.header.rows; ++r)
        for (int c = 0; c < TheGrid.header.cols; ++c) TheGrid.SetValue(c, r, 37.0f, 0);
      TheGrid.header.displayMin = 0;
      TheGrid.header.displayMax = 100;
      TheGrid.header.contourStep = 10;
      TheModelLegend.Invalidate();
      TheGrid.SetDisplayFlag(kGridShowShading);
      window->Grid().Refresh();
      QApplication::processEvents();
      const std::set<Rgb> seen = KeyColours();
      // Row i holds the value 100 - 10 i.
      for (int i = 0; i <= 10; ++i) {
        const Rgb want = k.scale((100.0 - 10.0 * i) / 100.0);
        EXPECT_TRUE(seen.count(want)) << "row " << i << ": " << std::get<0>(want) << "," << std::get<1>(want) << ","
                                      << std::get<2>(want);
      }
    }
  }
}
