// Redraw of a large model on the model canvas at 1280 x 1024: the full
// redraw, and a quick redraw frame while the view is dragged (it gives up
// once input is waiting, as the canvas widget reports it after 25 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdlib>

#include "canvas/bench/bench_town.h"
#include "canvas/canvas3d.h"
#include "model/model3d.h"
#include "testing/bench_main.h"

namespace {

struct Scene {
  explicit Scene(int count) {
    bench::BuildTown(model, count, {.radius = 1200.0f, .rise = 1500.0f, .colouredZones = true});
    if (count > 0) model.objects[count / 2].state = kSelected;
    canvas.SetCanvasSize(1280, 1024);
    canvas.sketch = &sketch;
    UpdateCanvasExtents(model, canvas, nullptr);
    canvas.view.eyeDistance = 2.0f;
    canvas.view.azimuth = -0.6f;
    canvas.view.tilt = 0.45f;
    canvas.view.fillFactor = 0.95f;
    canvas.ViewKey(kPerspective, 0, KeyModifiers{});
  }
  Model3DClass model;
  Canvas3DClass canvas;
  ModelSketch sketch{model, canvas.surface};
};

void BM_CanvasFullRedraw(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  for (auto _ : state) {
    scene.canvas.Redraw(1);
    benchmark::DoNotOptimize(scene.canvas.canvas->Image()->constBits());
  }
  // ORIELUX_BENCH_PICTURE=<file.png> keeps the last picture to look at.
  if (const char* keep = std::getenv("ORIELUX_BENCH_PICTURE")) scene.canvas.canvas->Image()->save(keep);
  state.counters["objects"] = double(state.range(0));
  state.counters["nodes"] = double(scene.model.GetNodeCount());
}
BENCHMARK(BM_CanvasFullRedraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A frame while dragging: the view turns a little, and the quick redraw
// gives up once 25 ms have passed (mouse moves are waiting by then).
void BM_CanvasDragFrame(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  QElapsedTimer clock;
  scene.sketch.inputPending = [&clock] { return clock.elapsed() >= 25; };
  int cut = 0, frames = 0;
  for (auto _ : state) {
    scene.canvas.view.azimuth += 0.01f;
    scene.canvas.ViewKey(99, 0, KeyModifiers{});
    clock.start();
    scene.canvas.Redraw(0);
    cut += scene.sketch.cutShort;
    ++frames;
  }
  state.counters["cut_short"] = frames ? double(cut) / frames : 0.0;
}
BENCHMARK(BM_CanvasDragFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same frame with no input waiting: the whole quick redraw.
void BM_CanvasQuickRedrawNoInput(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  for (auto _ : state) scene.canvas.Redraw(0);
}
BENCHMARK(BM_CanvasQuickRedrawNoInput)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QCoreApplication>(argc, argv); }
