// Zone volumes of every zone of a town of box rooms against the number of
// polygons (six a room): 1,000, 10,000 and 100,000. One run indexes the
// model once, so the time grows with the polygons (10x the polygons at most
// 12x the time); each zone casts its 30 x 30 rays. And the rooms as one
// zone.
#include <benchmark/benchmark.h>

#include "model/analysis.h"
#include "model/bench/bench_town.h"
#include "model/model3d.h"

namespace {

void BM_ZoneVolumes(benchmark::State& state) {
  Model3DClass model;
  const int rooms = bench::BuildTown(model, int(state.range(0)));
  AnalysisClass analysis(&model);
  for (auto _ : state) {
    if (analysis.CalcZoneVolumes(0) != 1) state.SkipWithError("the run failed");
  }
  if (std::fabs(model.zones[1].values[0] - 60.0f) > 0.01f) state.SkipWithError("a room's volume is wrong");
  state.counters["polygons"] = double(model.GetObjectCount());
  state.counters["zones"] = double(rooms);
  state.counters["us_per_polygon"] =
      benchmark::Counter(double(model.GetObjectCount()), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// The same rooms as one zone (a hall of many faces, as a model read from a
// drawing may be): the zone's open edges are found through a box index, so
// the time still grows with the polygons rather than with their square.
void BM_OneZoneOfManyFaces(benchmark::State& state) {
  Model3DClass model;
  bench::BuildTown(model, int(state.range(0)));
  for (int i = 0; i < model.GetObjectCount(); ++i) model.objects[i].zone = 1;
  AnalysisClass analysis(&model);
  for (auto _ : state) {
    if (analysis.CalcZoneVolumes(0) != 1) state.SkipWithError("the run failed");
  }
  state.counters["polygons"] = double(model.GetObjectCount());
}

}  // namespace

BENCHMARK(BM_OneZoneOfManyFaces)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoneVolumes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
