// Redraw of a large model on the model canvas at 1280 x 1024: the full
// redraw, and a quick redraw frame while the view is dragged (it gives up
// once input is waiting, as the canvas widget reports it after 25 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdlib>

#include "canvas/canvas3d.h"
#include "model/model3d.h"

namespace {

constexpr int kNodesPerObject = 10;

// A town of `count` closed ten-sided surfaces on a square grid, in 16 zones
// of different colours, heights varying so that the views overlap them.
void BuildModel(Model3DClass& model, int count) {
  model.NewModel();
  for (int z = 1; z <= 16; ++z) {
    std::string name = "Zone " + std::to_string(z);
    const int zone = model.AddZone(name);
    model.zones[zone].color = int32_t(0x404040 + z * 0x0B0D07);
  }
  const int nodes = count * kNodesPerObject;
  model.nodes.Resize(nodes + 16);
  model.nodes.SetCount(nodes);
  model.objects.Resize(count + 16);
  model.objects.SetCount(count);
  const int side = int(std::ceil(std::sqrt(double(count))));
  for (int i = 0; i < count; ++i) {
    ObjectData& o = model.objects[i];
    o.Reset();
    o.type = kWall;
    o.flags = kObjSurface | kObjClosed;
    o.zone = 1 + i % 16;
    o.firstNode = i * kNodesPerObject;
    o.lastNode = o.firstNode + kNodesPerObject;
    const float cx = float(i % side) * 1500.0f, cy = float(i / side) * 1500.0f;
    const float h = float((i * 37) % 11) * 300.0f;
    for (int k = 0; k < kNodesPerObject; ++k) {
      NodeData& n = model.nodes[o.firstNode + k];
      n = NodeData::Default();
      const float a = float(k) * 6.2831853f / kNodesPerObject;
      n.position = {cx + 1200.0f * std::cos(a), cy + 1200.0f * std::sin(a), h + 1500.0f * std::sin(a)};
    }
    o.center = {cx, cy, h};
    o.normal = {0.0f, 0.0f, 1.0f};
  }
  if (count > 0) model.objects[count / 2].state = kSelected;
}

struct Scene {
  explicit Scene(int count) {
    BuildModel(model, count);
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

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
