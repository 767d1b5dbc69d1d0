// The colour key of the sun-path charts in the real main window: after the
// shading of the sample house's south window the Orthographic chart shows a
// strip of eleven grey cells with each value written across its cell's right
// edge, whole (the last one's right half on its cell's colour carried on
// beyond the strip), and the units before the strip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/solar/shading_settings.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/widgets/drawing_panel.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SunPathChartLegendTest : MainWindowTest {
  OvershadowingWindow* diagram = nullptr;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_GE(SelectSouthWindow(), 0);
    ASSERT_EQ(Do(cmd::kSunPathDiagram), 1);
    diagram = window->findChild<OvershadowingWindow*>("StereoForm");
    ASSERT_NE(diagram, nullptr);
  }
  void TearDown() override {
    if (diagram) {
      diagram->SetKind(0);
      diagram->close();
    }
    MainWindowTest::TearDown();
  }
};

bool IsGrey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); }

}  // namespace

TEST_F(SunPathChartLegendTest, EveryValueOfTheChartsKeyIsWrittenWhole) {
  ShadingMaskAccuracy() = -1.0f;
  ASSERT_EQ(diagram->CalculateShading(false), 1);
  for (const int width : {800, 1100}) {
    diagram->resize(width, 640);
    diagram->SetKind(4);  // "&Orthographic Projection"
    diagram->RedrawDiagram();
    QApplication::processEvents();
    const QImage image = diagram->Image()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The strip stands on the line half a degree above the chart's top.
    const Draw2DClass& g = diagram->Drawing();
    float p[2];
    g.ToScreen(p, g.dataMax.x, g.dataMax.y + 0.5f);
    const int bottom = int(p[1]) - 1, right = int(p[0]);
    // Along the strip's lowest row (below the digits) the cells are found by
    // their greys, from black (0 %) to white (100 %).
    std::vector<int> edges;  // x where one cell's grey gives way to the next
    int x = right - 1;
    while (x > 0 && !(IsGrey(image.pixel(x, bottom)) && qRed(image.pixel(x, bottom)) > 200)) --x;
    int last = qRed(image.pixel(x, bottom));
    for (; x > 0 && IsGrey(image.pixel(x, bottom)); --x) {
      const int grey = qRed(image.pixel(x, bottom));
      if (grey < last - 10) edges.push_back(x + 1);
      last = grey;
    }
    ASSERT_GE(edges.size(), 10u) << width;
    // Right of every edge but the strip's last lies the right half of the
    // value of the cell before it: some pixel differs from the fill there.
    for (std::size_t i = 0; i + 1 < edges.size() && i < 10; ++i) {
      const int edge = edges[i], next = edges[i] - edges[i + 1];
      ASSERT_GT(next, 6) << width;
      const QRgb fill = image.pixel(edge + 1, bottom);
      int ink = 0;
      for (int y = bottom - 9; y < bottom; ++y)
        for (int xx = edge + 1; xx < edge + next / 2 - 1; ++xx) ink += image.pixel(xx, y) != fill;
      EXPECT_GT(ink, 0) << "the value left of x " << edge << " is cut at its cell's edge (window " << width << ")";
    }
    // The last value (100) stands half beyond the strip: its right half is
    // written on its cell's white carried on under it, not black on the
    // black canvas (where "100" read as "10").
    const QRgb lastFill = image.pixel(right - 2, bottom);
    const int half = (edges[0] - edges[1]) / 2;
    int backed = 0, ink = 0;
    for (int y = bottom - 9; y < bottom; ++y)
      for (int xx = right + 1; xx < std::min(right + half - 1, image.width()); ++xx)
        (image.pixel(xx, y) == lastFill ? backed : ink) += 1;
    EXPECT_GT(backed, ink) << "the last cell's colour does not go on beyond the strip (window " << width << ")";
    EXPECT_GT(ink, 0) << "no ink of the last value beyond the strip (window " << width << ")";
  }
}
