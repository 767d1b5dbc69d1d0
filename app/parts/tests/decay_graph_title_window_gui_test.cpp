// The estimated decay graph's right title in the real results window: it
// counts what the report's "Number of Points:" line counts (the reflections
// gathered, one a band, over the nine bands) and the trace depth, not the
// number of rays the estimate sent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/acoustics/acoustic_graphs.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/widgets/drawing_panel.h"
#include "model/model_records.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct DecayGraphTitleWindow : MainWindowTest {};

// The box room sample with a speaker: Calculate > Acoustic Response,
// "Estimated Reverberation", Recalculate. The memo's line
// "Number of Points: n (d Reflections)" and the graph's "Points: n (d
// Reflections)" give the same two numbers.
TEST_F(DecayGraphTitleWindow, ThePointsTitleCountsWhatTheReportCounts) {
  ShowWindow(1000, 700);
  boxes.answer = kResultOk;
  StartWithSampleCopy("box_room", "decay-title.olx");
  AddObject(kSpeaker, kObjLine, {{1200, 1700, 1400}, {1900, 1700, 1400}});
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.seed = 5;
  page.ComboBoxResponseMethod->setCurrentIndex(0);
  page.ButtonAcousticResponse->click();
  ResultsParts& results = *window->Part<ResultsParts>();
  const std::string memo = results.Window().Memo(kPageAcoustic)->toPlainText().toStdString();
  const size_t at = memo.find("Number of Points: ");
  ASSERT_NE(at, std::string::npos) << memo;
  int points = -1, depth = -1;
  ASSERT_EQ(std::sscanf(memo.c_str() + at, "Number of Points: %d (%d Reflections)", &points, &depth), 2) << memo;
  ASSERT_EQ(results.Graph().engine.graphCode, 46);
  GraphContext c = MakeGraphContext(results.Graph());
  const DecayGraphData d = page.DecayData(c);
  ASSERT_NE(d.estimate, nullptr);
  // Each ray of a closed box reflects many times: the points far outnumber
  // the rays sent.
  EXPECT_GT(points, 4 * d.estimate->rays);
  EXPECT_EQ(DecayGraphTitle(d).toStdString(),
            "Points: " + std::to_string(points) + " (" + std::to_string(depth) + " Reflections)");
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    QApplication::processEvents();
    results.Graph().Redraw();
    results.Window().ImageGraph->Canvas().Image()->save(QString(dir) + "/decay-title.png");
  }
}

}  // namespace
