// Light at one point at Full precision (16,640 rays) among N random
// surfaces, on the spatial index and by the walk over every surface; a
// 20 x 16 grid at Full precision in a 500-surface model on all cores and on
// one, and held to 1 and to 8 threads; daylight autonomy of 320 nodes over a whole year.
#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <memory>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/lighting/lighting.h"
#include "common/sun_position.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {

// Members are destroyed in reverse order, so the engine goes before the model it points to, and
// the model before the test elements. The flag is declared ahead of the feedback that takes it.
// Model and index are built in the constructor, outside the timed loops.
struct Scene {
  explicit Scene(int n) : feedback(flag) {
    raytest::BuildRandomModel(model, n, 4242, 100000.0f);
    engine = std::make_unique<AnalysisClass>(&model);
    // Grid runs read this index from the settings: 0 becomes exponent 6, so n = 64 and 4 * 64 * 65
    // = 16,640 rays a node.
    engine->settings.lightPrecision = 0;  // Full
    engine->RebuildRayIndex();
  }
  raytest::ScopedTestElements elements;
  Model3DClass model;
  std::unique_ptr<AnalysisClass> engine;
  std::atomic<int> flag{0};
  WorkFeedback feedback;
};

// Times Calc alone, since Prepare runs before the loop. The engine gets no library, so reflectance
// and transparency come from the element properties, and electric light stays off by default.
void RunPoint(benchmark::State& state, CandidateSearch search) {
  Scene scene(int(state.range(0)));
  LightingEngine light(scene.model, *scene.engine, nullptr);
  LightingOptions o;
  o.precision = PrecisionOfIndex(0);
  o.search = search;
  light.Prepare(o);
  for (auto _ : state) {
    // A fresh generator with the same seed makes every iteration trace the same jittered rays.
    Random15 random(MixSeed(kLightingSeed, 0, 0));
    LightingResults r;
    Vector3D v;
    float irc = 0;
    benchmark::DoNotOptimize(light.Calc({0, 0, 850}, random, r, v, irc));
  }
  state.counters["surfaces"] = double(state.range(0));
  state.counters["rays"] = double(LightingRayCount(o.precision));
}

void BM_LightAtPoint(benchmark::State& state) { RunPoint(state, CandidateSearch::kIndexed); }
void BM_LightAtPoint_BruteForce(benchmark::State& state) { RunPoint(state, CandidateSearch::kBruteForce); }

// Times a whole CalcLightLevels run, including the lighting engine's Prepare, over 20 x 16 = 320
// nodes.
void RunGrid(benchmark::State& state, bool parallel) {
  Scene scene(int(state.range(0)));
  BaseGridClass grid;
  LegendClass legend;
  grid.legend = &legend;
  grid.SetExtents(-10000, -8000, 0, 10000, 8000, 3000);
  grid.Resize(20, 16, 4);
  // Without this CalcLightLevels would take the model's point objects instead of the grid.
  grid.header.shownInViews = 1;
  LightingContext c;
  c.model = &scene.model;
  c.engine = scene.engine.get();
  c.grid = &grid;
  c.legend = &legend;
  c.feedback = &scene.feedback;
  c.parallel = parallel;
  for (auto _ : state) benchmark::DoNotOptimize(CalcLightLevels(c, 0, 0));
  state.counters["surfaces"] = double(state.range(0));
  state.counters["nodes"] = double(grid.NodeCount());
}

void BM_LightingGrid(benchmark::State& state) { RunGrid(state, true); }
void BM_LightingGrid_OneThread(benchmark::State& state) { RunGrid(state, false); }
// The parallel run held to a number of threads (the second argument): 8
// against 1 gives the speed-up of the parallel code itself.
void BM_LightingGrid_Threads(benchmark::State& state) {
  // The limit holds for as long as this object lives, so it must stay in scope until RunGrid
  // returns.
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(state.range(1)));
  RunGrid(state, true);
  state.counters["threads"] = double(state.range(1));
}

// No rays are traced here: the model is empty and channel 0 is filled by hand with daylight
// factors, from 0.5 % at the first node up to 0.5 + 0.3 * (19 + 15) = 10.7 % at the last.
void BM_DaylightAutonomy(benchmark::State& state) {
  BaseGridClass grid;
  LegendClass legend;
  grid.legend = &legend;
  grid.Resize(20, int(state.range(0)) / 20, 4);
  grid.header.shownInViews = 1;
  // CalcDaylightAutonomy passes over a grid without this mark.
  grid.SetDisplayFlag(kGridLightingResults);
  for (int r = 0; r < grid.header.rows; ++r)
    for (int col = 0; col < grid.header.cols; ++col) grid.SetValue(col, r, 0.5f + 0.3f * float(col + r), 0);
  Model3DClass model;
  AnalysisClass engine(&model);
  std::atomic<int> flag{0};
  WorkFeedback feedback(flag);
  LightingContext c;
  c.model = &model;
  c.engine = &engine;
  c.grid = &grid;
  c.legend = &legend;
  c.feedback = &feedback;
  AutonomySettings a;
  a.startDay = 0;
  a.stopDay = 364;
  a.startHour = 0;
  a.stopHour = 23;
  SunPositionClass site;
  for (auto _ : state) {
    // The refill is timed too. The calculation reads channel 0 and writes channel 1.
    for (int r = 0; r < grid.header.rows; ++r)
      for (int col = 0; col < grid.header.cols; ++col) grid.SetValue(col, r, 0.5f + 0.3f * float(col + r), 0);
    benchmark::DoNotOptimize(CalcDaylightAutonomy(c, a, site));
  }
  state.counters["nodes"] = double(grid.NodeCount());
}

}  // namespace

BENCHMARK(BM_LightAtPoint)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LightAtPoint_BruteForce)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
// Real time, because by default the library measures the CPU time of the calling thread, which
// misses work done on the others.
BENCHMARK(BM_LightingGrid)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LightingGrid_OneThread)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LightingGrid_Threads)
    ->Args({500, 1})
    ->Args({500, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_DaylightAutonomy)->Arg(320)->Unit(benchmark::kMillisecond);
