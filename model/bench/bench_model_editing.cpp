// Deleting objects one by one from a large model: every delete moves the
// later records and re-points every index once, so the cost grows with the
// model's size, not with the square of it.
#include <benchmark/benchmark.h>

#include "model/model3d.h"

namespace {

// A model of `count` four-node walls; every tenth wall is a window linked
// to the wall before it, every node of a wall's copy is bound to a node.
void BuildModel(Model3DClass& model, int count) {
  model.NewModel();
  for (int i = 0; i < count; ++i) {
    const bool window = i % 10 == 9;
    const int o = model.AddObject(window ? kWindow : kWall, kObjSurface | kObjClosed);
    const float x = float(i) * 100.0f;
    model.AddObjectNode(o, 0, x, 0, 0);
    model.AddObjectNode(o, 1, x + 90, 0, 0);
    model.AddObjectNode(o, 2, x + 90, 0, 90);
    model.AddObjectNode(o, 3, x, 0, 90);
    ObjectData* obj = model.GetObject(o);
    obj->group = o - o % 5;
    if (window) {
      obj->link = o - 1;
      obj->flags |= kObjLinkedChild | kObjHeldInPlane;
      model.GetObject(o - 1)->flags |= kObjHasChildren;
      for (int n = obj->firstNode; n < obj->lastNode; ++n) {
        model.GetNode(n)->type = kNodeConstrained;
        model.GetNode(n)->flags = kNodeOnParentPlane;
        model.GetNode(n)->link = o - 1;
      }
    } else if (i % 10 == 5) {
      for (int n = obj->firstNode; n < obj->lastNode; ++n) {
        model.GetNode(n)->type = kNodeBound;
        model.GetNode(n)->link = n - 4;
      }
    }
  }
}

// Deletes `deletes` objects, spread evenly over a model of `count` objects.
void BM_DeleteObjects(benchmark::State& state) {
  const int count = int(state.range(0));
  const int deletes = int(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    Model3DClass model;
    BuildModel(model, count);
    state.ResumeTiming();
    for (int i = 0; i < deletes; ++i) model.DeleteObject((i * 7919) % model.GetObjectCount());
    benchmark::DoNotOptimize(model.GetObjectCount());
  }
  state.counters["objects"] = count;
  state.counters["deletes"] = deletes;
}
BENCHMARK(BM_DeleteObjects)
    ->Args({2500, 1000})
    ->Args({5000, 1000})
    ->Args({10000, 1000})
    ->Args({20000, 1000})
    ->Unit(benchmark::kMillisecond);

// Building the model node by node.
void BM_BuildModel(benchmark::State& state) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    Model3DClass model;
    BuildModel(model, count);
    benchmark::DoNotOptimize(model.GetNodeCount());
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_BuildModel)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
