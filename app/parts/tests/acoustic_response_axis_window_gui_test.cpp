// The level axis of the acoustic response graphs in the real results
// window: each level label ("-30 ", "-180 ") with its 4-pixel tick must fit
// left of the plot, at any window width, or its minus sign is cut off and
// "-12" reads "12".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <cstdlib>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/draw3d.h"
#include "common/widgets/drawing_panel.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct AcousticAxisWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    std::string name = "Hall";
    M().currentZone = M().AddZone(name);
    AddBoxRoom(12000, 8000, 5000);
    AddObject(kSpeaker, kObjLine, {{2000, 4000, 1500}, {3000, 4000, 1500}});
    M().SelectObject(-1, 0);
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  // Room left of the plot for the widest level label of a floor, in the
  // painters' 7-point font, and its tick.
  static double LabelRoom(const char* widest) {
    QFont font = QApplication::font();
    font.setPointSizeF(7.0);
    return QFontMetricsF(font).horizontalAdvance(widest) + 4.0;
  }
  double PlotLeft() {
    Graph3DClass& d = Results().Graph().drawing;
    float a[2];
    d.ModelToScreen(a, d.view.modelMin.x, d.view.modelMin.y, 0.0f);
    return a[0];
  }
  void Save(const char* name) {
    QApplication::processEvents();
    Results().Graph().Redraw();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      Results().Window().ImageGraph->Canvas().Image()->save(QString(dir) + "/" + name + ".png");
  }
};

// The estimated decay's axis (down to -60 dB) at two window widths, and the
// histogram of traced rays whose floor reaches -180 dB.
TEST_F(AcousticAxisWindow, LevelLabelsFitLeftOfThePlot) {
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  TFormGraph& form = Results().Window();
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  ASSERT_EQ(page.ComboBoxResponseMethod->currentIndex(), 0);
  for (const int width : {1000, 600}) {
    form.resize(width, 700);
    QApplication::processEvents();
    Results().Graph().SetGraphExtents();
    Save(width == 1000 ? "acoustic-axis-decay-wide" : "acoustic-axis-decay-narrow");
    EXPECT_EQ(Results().Graph().engine.graphCode, 46);
    EXPECT_GE(PlotLeft(), LabelRoom("-60 ")) << width;
  }
  // Traced rays: the histogram's floor follows the quietest ray, -180 dB
  // at most here.
  window->Part<AcousticsParts>()->RaysPanel()->AngleEdit()->setText("100");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_GT(TheRayStore().GetCount(), 0);
  page.ComboBoxResponseMethod->setCurrentIndex(1);
  page.MethodChanged();
  page.Recalculate(true);
  ASSERT_EQ(Results().Graph().engine.graphCode, 45);
  Save("acoustic-axis-histogram");
  EXPECT_GE(PlotLeft(), LabelRoom("-180 "));
}

}  // namespace
