// The hourly temperature graph of the results window (Calculate > Thermal
// Analysis...) at several window widths: the unit caption of its right axis,
// " W/m²", is drawn whole inside the picture, its "²" included, to the right
// of the plot's frame and its ticks.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cstdlib>

#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "common/widgets/drawing_panel.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct TemperatureCaptionTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;  // "Recalculate now?"
  }
  TFormGraph& Form() { return window->Part<ResultsParts>()->Window(); }
};

TEST_F(TemperatureCaptionTest, TheRightAxisUnitIsDrawnWholeAtEveryWidth) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ASSERT_EQ(window->Part<ThermalParts>()->Engine().graphCode, kGraphTemperatures);
  for (const int width : {960, 700, 1280, 1600}) {
    SCOPED_TRACE("window width " + std::to_string(width));
    Form().resize(width, 680);
    QTest::qWait(50);
    Form().Redraw();
    Graph3DClass& d = Form().Graph().drawing;
    const QImage image = Form().ImageGraph->Canvas().Image()->convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(image.width(), 100);
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString("%1/temperature_%2.png").arg(dir).arg(width));
    // The plot's top right corner in pixels; the caption stands beside it,
    // right of the 4-pixel tick.
    float corner[2];
    d.ModelToScreen(corner, d.view.modelMax.x, d.view.modelMax.y, 0.0f);
    const int right = int(corner[0]), top = int(corner[1]);
    const int half = int(d.GetTextHeight("W")) / 2 + 1;
    const QRgb background = image.pixel(image.width() - 1, image.height() / 2);
    int first = -1, last = -1;
    for (int x = right + 5; x < image.width(); ++x)
      for (int y = std::max(0, top - half); y <= std::min(image.height() - 1, top + half); ++y)
        if (image.pixel(x, y) != background) {
          if (first < 0) first = x;
          last = x;
        }
    ASSERT_GE(first, 0) << "no caption beside the plot";
    // "W/m²" from its first stroke: the whole advance fits in the picture.
    const float advance = d.GetTextWidth(QString::fromUtf8("W/m\u00B2"));
    EXPECT_LE(float(first) + advance, float(image.width()) + 1.0f)
        << "caption starts at " << first << ", needs " << advance << " of " << image.width();
    // Its last stroke (the "²") is drawn as far out as the advance reaches.
    EXPECT_GE(float(last), float(first) + advance - 3.0f) << "the caption ends at " << last;
  }
}

}  // namespace
