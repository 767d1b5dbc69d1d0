// Insolation on a 20 x 20 grid over a whole year among N random surfaces on
// all cores: on the ray engine's spatial index and by the walk over every
// surface.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/insolation/insolation.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {

// A year of made-up weather: direct and diffuse in every daylight hour.
std::unique_ptr<LocationData> Climate() {
  auto c = std::make_unique<LocationData>();
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 6; h < 19; ++h) {
      c->Hour(d, h)->slot[kSlotDirect] = std::int16_t(200 + (d * 7 + h * 13) % 500);
      c->Hour(d, h)->slot[kSlotDiffuse] = std::int16_t(60 + (d + h) % 90);
    }
  return c;
}

void RunGrid(benchmark::State& state, CandidateSearch search) {
  raytest::ScopedTestElements elements;
  Model3DClass model;
  raytest::BuildRandomModel(model, int(state.range(0)), 4242, 100000.0f);
  AnalysisClass engine(&model);
  engine.RebuildRayIndex();
  engine.settings.startDay = 0;
  engine.settings.stopDay = 364;
  BaseGridClass grid;
  LegendClass legend;
  grid.legend = &legend;
  grid.SetExtents(-40000, -40000, 0, 40000, 40000, 3000);
  grid.Resize(20, 20, 2);
  grid.SetPlanePosition(850);
  grid.header.shownInViews = 1;
  const std::unique_ptr<LocationData> climate = Climate();
  SunPositionClass site;
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  InsolationContext c;
  c.model = &model;
  c.engine = &engine;
  c.grid = &grid;
  c.legend = &legend;
  c.site = &site;
  c.climate = climate.get();
  c.feedback = &feedback;
  c.search = search;
  for (auto _ : state) benchmark::DoNotOptimize(CalcInsolation(c, kPeriodFullYear));
  state.counters["surfaces"] = double(state.range(0));
  state.counters["nodes"] = double(grid.NodeCount());
}

void BM_InsolationGrid(benchmark::State& state) { RunGrid(state, CandidateSearch::kIndexed); }
void BM_InsolationGrid_BruteForce(benchmark::State& state) { RunGrid(state, CandidateSearch::kBruteForce); }

}  // namespace

BENCHMARK(BM_InsolationGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_InsolationGrid_BruteForce)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
