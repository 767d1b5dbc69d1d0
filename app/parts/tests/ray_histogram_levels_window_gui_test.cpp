// The existing rays' histogram in the real results window: its 24 level
// bins are drawn over the graph's level range (floor to 0 dB), so they must
// be binned over that range too. At 250 Hz with absolute levels the hall's
// rays lose little (their lowest level lies near -10 dB) while the graph
// keeps its floor at -60 dB: binned over -20 dB and drawn over -60 dB, the
// cells stood three times too low.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "analysis/acoustics/acoustic_response.h"
#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/draw3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct RayHistogramLevelsWindow : MainWindowTest {};

// The hall's rays (Rays page, Generate Rays), Calculate > Acoustic
// Response, "Existing Rays/Particles", "Show Absolute Sound Levels",
// "250 Hz", Recalculate.
TEST_F(RayHistogramLevelsWindow, TheBinsFollowTheGraphsLevelAxis) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "histogram-levels.olx");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  RayManagementClass& rays = TheRayStore();
  ASSERT_GT(rays.GetCount(), 100);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.ComboBoxResponseMethod->setCurrentIndex(1);
  page.ComboBoxResponseAbsolute->setCurrentIndex(0);
  page.ComboBoxFrequency->setCurrentIndex(2);
  page.ButtonAcousticResponse->click();
  ResultsGraph& g = window->Part<ResultsParts>()->Graph();
  ASSERT_EQ(g.engine.graphCode, 45);
  const double floor = g.drawing.view.modelMin.y, range = g.drawing.view.modelMax.x;
  ASSERT_EQ(floor, -60.0);
  // The quietest and the loudest level a particle can have: the nodes'.
  double lowest = 0.0;
  for (const RayRecord& r : rays.Rays())
    for (int n = r.firstNode; n < r.endNode; ++n)
      lowest = std::min({lowest, double(rays.Node(n).GetIncidentLevel()), double(rays.Node(n).GetReflectedLevel())});
  ASSERT_GT(lowest, -30.0) << "a case where the rays lose little";
  // Bin j is drawn from floor + j (-floor / 24) up: nothing may be drawn
  // more than a bin below the quietest level.
  const double bin = -floor / 24.0;
  for (int j = 0; j < 24; ++j) {
    if (floor + (j + 1) * bin >= lowest - bin) continue;
    for (int t = 0; t < 100; ++t) EXPECT_EQ(page.histogram.Cell(t, j), 0.0f) << "time bin " << t << ", level bin " << j;
  }
  // Each ray's last sample (its last node's time and reflected level) is
  // in the cell that holds that time and level on the graph's axes.
  int checked = 0;
  for (const RayRecord& r : rays.Rays()) {
    if (r.lastNode < 1 || checked >= 50) continue;
    const RayNode& end = rays.Node(r.firstNode + r.lastNode);
    const int t = int(std::trunc(end.time / (range * 0.01) + 0.5));
    const int l = 24 - int(std::trunc(end.GetReflectedLevel() / (floor / 24.0) + 0.5));
    if (t < 0 || t >= 100 || l < 0 || l >= 24) continue;
    EXPECT_GT(page.histogram.Cell(t, l), 0.0f) << "ray end at " << end.time << " ms, " << end.GetReflectedLevel() << " dB";
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

}  // namespace
