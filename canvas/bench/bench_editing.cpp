// Editing at scale: one move of many selected objects with the link update,
// appending nodes one by one to a polyline as the drawing tool does, and one
// XOR preview frame of a large selection on a 1280 x 1024 canvas.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "canvas/canvas3d.h"
#include "canvas/canvas_view_hooks.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_sketch.h"
#include "canvas/node_editing.h"
#include "canvas/selection_editing.h"
#include "model/model3d.h"
#include "testing/bench_main.h"

namespace {

// Selected four-node squares on a grid, every tenth a window linked to the
// square before it.
struct Scene {
  explicit Scene(int objects) {
    model.NewModel();
    const int side = 100;
    for (int i = 0; i < objects; ++i) {
      // Rows hold 100 squares, and the 1500 pitch leaves 500 between squares 1000 wide: object 250
      // starts at x 75000, y 3000.
      const float x = float(i % side) * 1500.0f, y = float(i / side) * 1500.0f;
      const int o = model.AddObject(i % 10 == 9 ? kWindow : kWall, kObjSurface | kObjClosed);
      const Vector3D c[4] = {{x, y, 0}, {x + 1000, y, 0}, {x + 1000, y + 1000, 0}, {x, y + 1000, 0}};
      for (int k = 0; k < 4; ++k) model.AddObjectNode(o, k, c[k].x, c[k].y, c[k].z);
      model.UpdateObjectGeometry(o);
      // The first window comes at i = 9, so a wall has been added just before every window.
      if (i % 10 == 9) model.LinkObjects(o - 1, o, 384);
      model.objects[o].state = kSelected;
    }
    // The states above are written straight into the objects, so the count of selected objects is
    // set by hand to agree with them.
    model.selectedCount = objects;
    canvas.SetCanvasSize(1280, 1024);
    canvas.sketch = &sketch;
    UpdateCanvasExtents(model, canvas, nullptr);
    canvas.ViewKey(0, 0, KeyModifiers{});
    model.SetViewHooks(&hooks);
  }
  // The sketch, hooks and cursor are built from model and canvas, so these two are declared first:
  // members are constructed in this order and destroyed in reverse.
  Model3DClass model;
  Canvas3DClass canvas;
  ModelSketch sketch{model, canvas.surface};
  CanvasViewHooks hooks{model, canvas};
  EditHost host;
  EditCursorClass cursor{model, canvas, host};
};

void BM_TransformSelection(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  TransformData t;
  float step = 10.0f;
  for (auto _ : state) {
    t.values[0] = step;
    // The value alternates between 10 and -10, so the selection does not drift away over many
    // iterations.
    step = -step;
    benchmark::DoNotOptimize(TransformSelection(scene.cursor, t, 0));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformSelection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AppendNodes(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    // Each iteration needs a fresh, empty scene, or the polyline would go on growing from the last
    // one; building it is kept out of the timing.
    state.PauseTiming();
    Scene scene(0);
    scene.model.drawType = kLineType;
    scene.cursor.toolMode = kToolAddObject;
    scene.cursor.addFlags = 0;
    NodeEditor nodes(scene.cursor);
    state.ResumeTiming();
    for (int k = 0; k < count; ++k) {
      // y climbs from 0 to 60 and drops back every seventh node, so the line zigzags: node 6 is at
      // (60, 60), node 7 at (70, 0).
      scene.cursor.startPoint = {float(k) * 10.0f, float(k % 7) * 10.0f, 0.0f};
      benchmark::DoNotOptimize(nodes.AddNodeAtCursor());
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AppendNodes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DragPreview(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  NodeEditor nodes(scene.cursor);
  scene.cursor.transform.kind = 0;
  scene.cursor.overlayStart = 1;
  float x = 100.0f;
  for (auto _ : state) {
    // The point moves on by 25 each frame (100, 125, 150), so successive frames preview different
    // offsets.
    scene.cursor.cursorPoint = {x, 50.0f, 0.0f};
    x += 25.0f;
    benchmark::DoNotOptimize(nodes.PreviewTransform());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DragPreview)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return olx::testing::RunQtBenchmarks<QCoreApplication>(argc, argv); }
