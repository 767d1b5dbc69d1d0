// The linear array: a selection of ten four-node walls copied to every
// lattice position; the argument is the number of copies of the selection.
#include <benchmark/benchmark.h>

#include "model/linear_array.h"
#include "model/model3d.h"

namespace {

// The ten walls are 500 wide at a pitch of 600, so the selection runs from x = 0 to 5900.
void BuildSelection(Model3DClass& model) {
  model.NewModel();
  std::string name = "Room";
  model.currentZone = model.AddZone(name);
  for (int i = 0; i < 10; ++i) {
    const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
    const float x = float(i) * 600.0f;
    model.AddObjectNode(o, 0, x, 0, 0);
    model.AddObjectNode(o, 1, x + 500, 0, 0);
    model.AddObjectNode(o, 2, x + 500, 0, 3000);
    model.AddObjectNode(o, 3, x, 0, 3000);
    model.UpdateObjectGeometry(o);
    model.objects[o].state = kSelected;
  }
}

void BM_LinearArray(benchmark::State& state) {
  const int copies = int(state.range(0));
  int made = 0;
  for (auto _ : state) {
    // Each iteration needs a fresh model, since the run adds its copies to it; building it is kept
    // out of the timing.
    state.PauseTiming();
    Model3DClass model;
    BuildSelection(model);
    state.ResumeTiming();
    LinearArrayRequest r;
    r.counts[0] = 100;
    // The second count is rounded up to cover a remainder: 1000 gives 100 x 10 x 1, while 250
    // would give 100 x 3 x 1.
    r.counts[1] = copies / 100 + (copies % 100 ? 1 : 0);
    r.counts[2] = 1;
    // The x offset of 7000 exceeds the selection's width of 5900.
    r.offset = Vector3D(7000.0f, 1000.0f, 0.0f);
    r.group = true;
    made = RunLinearArray(model, r).copies;
    benchmark::DoNotOptimize(made);
  }
  state.counters["objects made"] = made;
}
BENCHMARK(BM_LinearArray)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
