// The level labels of the acoustic graphs in a short graph window: with the
// splitter of the results window dragged up, the grid lines of the traced
// rays' histogram (and of the reverberation times) stand closer than a line
// of text, and a label on every line ran the labels into one unreadable
// column. The picture is read back: left of the plot each label must stand
// clear of the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QSplitter>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/draw3d.h"
#include "common/widgets/drawing_panel.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct AcousticGraphLabelsWindow : MainWindowTest {
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  // The graph given the height a drag of the splitter leaves it.
  void ShortenGraph(int height) {
    TFormGraph& form = Results().Window();
    const QList<int> sizes = form.SplitterGraph->sizes();
    form.SplitterGraph->setSizes({height, sizes[0] + sizes[1] - height});
    QApplication::processEvents();
    Results().Graph().Redraw();
    QApplication::processEvents();
  }
  QPointF Screen(float x, float y) {
    Graph3DClass& d = Results().Graph().drawing;
    float a[2];
    d.ModelToScreen(a, x, y, 0.0f);
    return {a[0], a[1]};
  }
  QImage Picture(const char* name) {
    QImage image = Results().Window().ImageGraph->Canvas().Image()->copy();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) image.save(QString(dir) + "/" + name + ".png");
    return image;
  }
  // The bands of rows holding ink in a strip left of the plot, from the
  // top of the plot to its bottom: one band a label (or labels run
  // together).
  static std::vector<int> InkRuns(const QImage& image, int left, int right, int top, int bottom) {
    std::vector<int> runs;
    int run = 0;
    for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y) {
      bool ink = false;
      for (int x = std::max(0, left); x <= std::min(image.width() - 1, right) && !ink; ++x)
        ink = qGray(image.pixel(x, y)) > 90;
      if (ink) {
        ++run;
      } else if (run > 0) {
        runs.push_back(run);
        run = 0;
      }
    }
    if (run > 0) runs.push_back(run);
    return runs;
  }
  static QFont LabelFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(7.0);
    return font;
  }
  static double TextHeight() { return QFontMetricsF(LabelFont()).height(); }
  // The ink of one label, top to bottom: its tallest glyphs.
  static int LabelInk() {
    return int(std::ceil(QFontMetricsF(LabelFont()).tightBoundingRect("dBms-0123456789").height()));
  }
  // Labels left of the plot, each no taller than one label's ink, none run
  // into the next; at least `least` of them.
  void ExpectLabelsApart(const QImage& image, size_t least, const char* what) {
    Graph3DClass& d = Results().Graph().drawing;
    const QPointF topLeft = Screen(d.view.modelMin.x, d.view.modelMax.y);
    const QPointF bottomLeft = Screen(d.view.modelMin.x, d.view.modelMin.y);
    const int x = int(topLeft.x());
    // Above the time labels, which start just below the plot.
    const std::vector<int> runs =
        InkRuns(image, x - 45, x - 10, int(topLeft.y() - TextHeight()), int(bottomLeft.y()) + 3);
    EXPECT_GE(runs.size(), least) << what;
    for (int r : runs) EXPECT_LE(r, LabelInk() + 1) << what << ": labels run together";
  }
};

// The hall's rays, Calculate > Acoustic Response, "Existing Rays/Particles"
// and Recalculate; the graph then dragged down to 150 pixels, and at a
// height where every line has its label.
TEST_F(AcousticGraphLabelsWindow, HistogramLabelsStandApartInAShortGraph) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "graph-labels.olx");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_GT(TheRayStore().GetCount(), 100);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.ComboBoxResponseMethod->setCurrentIndex(1);
  page.ButtonAcousticResponse->click();
  ASSERT_EQ(Results().Graph().engine.graphCode, 45);
  ASSERT_LE(Results().Graph().drawing.view.modelMin.y, -60.0f);
  ShortenGraph(150);
  ExpectLabelsApart(Picture("graph-labels-histogram-short"), 2, "histogram, short");
  ShortenGraph(420);
  // Tall enough for all: one label a grid line, -60 .. -6 and "dB".
  const QImage tall = Picture("graph-labels-histogram-tall");
  ExpectLabelsApart(tall, 11, "histogram, tall");
}

// The hall's reverberation times (Calculate > Statistical Reverberation),
// the graph dragged down to 100 pixels.
TEST_F(AcousticGraphLabelsWindow, ReverberationLabelsStandApartInAShortGraph) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "graph-labels-rt.olx");
  boxes.answer = kResultOk;  // "Recalculate now?" of the adjacency check
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ASSERT_EQ(Results().Graph().engine.graphCode, 40);
  ShortenGraph(100);
  ExpectLabelsApart(Picture("graph-labels-reverberation-short"), 2, "reverberation times, short");
}

}  // namespace
