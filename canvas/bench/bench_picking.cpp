// Picking on the model canvas at 1280 x 1024: one mouse move's snapping
// against a large model (every node projected once, nothing allocated), and
// a window selection over many objects with its commit and redraws.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "canvas/bench/bench_town.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "model/model3d.h"
#include "testing/bench_main.h"

// Counts every allocation, so that a move can be shown to allocate nothing.
static std::atomic<long> allocations{0};
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Scene {
  Scene(int objects, int viewKind) {
    bench::BuildTown(model, objects, {});
    canvas.SetCanvasSize(1280, 1024);
    canvas.sketch = &sketch;
    UpdateCanvasExtents(model, canvas, nullptr);
    canvas.view.eyeDistance = 2.0f;
    canvas.view.azimuth = -0.6f;
    canvas.view.tilt = 0.45f;
    canvas.view.fillFactor = 0.95f;
    canvas.ViewKey(viewKind, 0, KeyModifiers{});
  }
  Model3DClass model;
  Canvas3DClass canvas;
  ModelSketch sketch{model, canvas.surface};
  EditHost host;
  EditCursorClass cursor{model, canvas, host};
};

// One mouse move with the default snaps, in perspective, the mouse
// sweeping across the picture. The first move in a view projects every node
// (and sizes the table of node pixels); the moves after it project only what
// moved. `NewView`: the view turns a little before every move, so that each
// move projects every node again.
void SnapToObjects(benchmark::State& state, bool newView) {
  Scene scene(int(state.range(0)) / bench::kTownNodesPerObject, kPerspective);
  scene.cursor.SnapToObjects(0, 640, 512, 0);  // the first move in this view
  int x = 0, hits = 0;
  long moves = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    if (newView) {
      state.PauseTiming();
      scene.canvas.view.azimuth += 0.0001f;
      scene.canvas.ViewKey(99, 0, KeyModifiers{});
      state.ResumeTiming();
    }
    x = (x + 7) % 1280;
    benchmark::DoNotOptimize(scene.cursor.SnapToObjects(0, x, 512, 0));
    hits += scene.cursor.objectUnderCursor >= 0;
    ++moves;
  }
  state.counters["allocs_per_move"] = moves ? double(allocations.load() - before) / double(moves) : 0.0;
  state.counters["hit_fraction"] = moves ? double(hits) / double(moves) : 0.0;
  state.counters["nodes"] = double(scene.model.GetNodeCount());
}
void BM_SnapToObjects(benchmark::State& state) { SnapToObjects(state, false); }
BENCHMARK(BM_SnapToObjects)->Arg(100000)->Unit(benchmark::kMillisecond);
void BM_SnapToObjectsNewView(benchmark::State& state) { SnapToObjects(state, true); }
BENCHMARK(BM_SnapToObjectsNewView)->Arg(100000)->Unit(benchmark::kMillisecond);

// A window rubber band over the left or right half of the plan, in turn,
// so that every pass deselects half the objects and selects the other half
// (the commit redraws both halves). The argument is the object count; the
// second the selection pen's width (wide outlines are stroked, not drawn as
// plain lines, and cost the most).
void RubberBandSelect(benchmark::State& state, int penWidth) {
  Scene scene(int(state.range(0)), kPlan);
  scene.model.highlightWidth = penWidth;
  scene.canvas.Redraw(1);
  int selected = 0, pass = 0;
  for (auto _ : state) {
    const bool left = (pass++ & 1) == 0;
    scene.canvas.rubberX1 = left ? 0 : 640;
    scene.canvas.rubberX2 = left ? 640 : 1279;
    scene.canvas.rubberY1 = 0;
    scene.canvas.rubberY2 = 1023;
    scene.cursor.UpdateSelection(-11, 0);
    selected = scene.model.selectedCount;
  }
  state.counters["selected"] = selected;
  state.counters["objects"] = double(state.range(0));
}
void BM_RubberBandSelect(benchmark::State& state) { RubberBandSelect(state, 1); }
BENCHMARK(BM_RubberBandSelect)->Arg(10000)->Unit(benchmark::kMillisecond);
void BM_RubberBandSelectWidePen(benchmark::State& state) { RubberBandSelect(state, 2); }
BENCHMARK(BM_RubberBandSelectWidePen)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QCoreApplication>(argc, argv); }
