// The inter-zonal adjacency calculation as the user meets it on a town of
// box rooms sharing walls, floors and ceilings: 170, 1,700 and 17,000
// zones, each without its volume yet (worked out first), no overshadowing.
// The time grows at most as n log n: candidates come from a box index and
// each pair is cut exactly, whatever the sample spacing.
#include <benchmark/benchmark.h>

#include <cmath>

#include "analysis/thermal/tests/support/thermal_scene.h"
#include "model/bench/bench_town.h"

using namespace thermaltest;

namespace {

void BM_Adjacency(benchmark::State& state) {
  ThermalScene s;
  const int zones = int(state.range(0));
  bench::BuildTown(s.model, zones * 6);
  for (int k = 0; k < s.model.GetObjectCount(); ++k) s.model.objects[k].alternate = kAltFabric;
  s.model.options2 &= ~kOpt2Overshadowing;
  for (auto _ : state) {
    state.PauseTiming();
    for (int z = 1; z < s.model.GetZoneCount(); ++z) s.model.zones[z].flags &= ~(kZoneVolumeDone | kZoneCalcDone);
    state.ResumeTiming();
    if (s.engine.CalcInterZonalAdjacencies() != 1) state.SkipWithError("the calculation failed");
  }
  // A room inside the block shares four walls and, but on the top and
  // bottom storeys, its floor and ceiling.
  state.counters["zones"] = double(zones);
  state.counters["surfaces"] = double(s.model.GetObjectCount());
}

}  // namespace

BENCHMARK(BM_Adjacency)->Arg(170)->Arg(1700)->Arg(17000)->Unit(benchmark::kMillisecond)->UseRealTime();
