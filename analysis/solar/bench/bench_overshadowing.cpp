// The sun-path diagram at 800 x 800: the overshadowing pass of one window
// with N obstructing objects around it (outlines projected on all cores and
// drawn in order), and the redraw of the stereographic diagram with a
// calculated 45 x 180 sky grid, its legend, the annual sun path, shadow
// angle lines and sky points.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <memory>

#include "analysis/grid/legend.h"
#include "analysis/solar/overshadowing.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/tests/support/sun_path_scene.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/bench_main.h"

namespace {

struct PassScene {
  explicit PassScene(int n) : s(800), pass(model, s.diagram, s.drawing, s.sun, s.painter) {
    raytest::BuildRandomModel(model, n, 4242, 60000.0f);
    const int zone = raytest::AddZone(model, "Room");
    const int wall = raytest::AddRectangle(model, zone, kWall, 2, 0.0f, -3000.0f, 0.0f, 3000.0f, 3000.0f);
    window = raytest::AddRectangle(model, zone, kWindow, 2, 0.0f, -1000.0f, 1000.0f, 1000.0f, 2000.0f, raytest::kGlass);
    raytest::LinkOpening(model, wall, window);
    model.selectedCount = 1;
    model.currentObject = window;
    s.painter.model = &model;
    pass.tables = &tables;
    s.SetKind(0);
  }
  raytest::ScopedTestElements elements;
  Model3DClass model;
  SunPathScene s;
  ShadingTableSet tables;
  OvershadowingPass pass;
  int window = -1;
};

void BM_OvershadowingPass(benchmark::State& state) {
  PassScene t(int(state.range(0)));
  for (auto _ : state) {
    t.s.Clear();
    benchmark::DoNotOptimize(t.pass.Run());
  }
  state.counters["outlines"] = double(t.pass.drawnOutlines);
}
BENCHMARK(BM_OvershadowingPass)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_DiagramRedraw(benchmark::State& state) {
  PassScene t(0);
  SunPathDiagram& d = t.s.diagram;
  for (int r = 0; r < kSkyGridRows; ++r)
    for (int c = 0; c < kSkyGridColumns; ++c) d.skyGrid[r][c] = (r * 7 + c * 3) % 101 - (c > 90 ? 100 : 0);
  d.gridObject = t.window;
  d.flags |= kSunPathCalculated | kSunPathShadowAngles | kSunPathPointsA;
  for (auto _ : state) {
    t.s.Clear();
    t.pass.Run();
    t.s.painter.DrawBody(0);
  }
}
BENCHMARK(BM_DiagramRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QGuiApplication>(argc, argv); }
