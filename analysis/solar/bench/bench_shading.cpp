// Shading tables by rays: one table at Medium precision on scenes of N random
// surfaces, on the spatial index and by the walk over every surface; and a
// table for every surface of a model on all cores and on one.
#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <memory>
#include <vector>

#include "analysis/solar/object_shading.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {

struct Scene {
  explicit Scene(int n) {
    raytest::BuildRandomModel(model, n, 4242, 100000.0f);
    const int zone = raytest::AddZone(model, "Test");
    // The surface under test: a 4 m square roof in the middle of the scene.
    target = raytest::AddRectangle(model, zone, kRoof, 0, 0.0f, -2000, -2000, 2000, 2000);
    engine = std::make_unique<AnalysisClass>(&model);
    shading = std::make_unique<ObjectShading>(model, *engine);
    shading->SetAbortPoll([] { return 0; });
    shading->SetProgress({});
    engine->RebuildRayIndex();
  }
  raytest::ScopedTestElements elements;
  Model3DClass model;
  int target = -1;
  std::unique_ptr<AnalysisClass> engine;
  std::unique_ptr<ObjectShading> shading;
};

void RunTable(benchmark::State& state, CandidateSearch search) {
  Scene scene(int(state.range(0)));
  scene.shading->SetCandidateSearch(search);
  for (auto _ : state) {
    ShadingTableSet tables;
    benchmark::DoNotOptimize(scene.shading->CalcObjectShadingTable(scene.target, tables, kAccuracyMedium));
  }
  state.counters["surfaces"] = double(state.range(0));
}

void BM_ShadingTable(benchmark::State& state) { RunTable(state, CandidateSearch::kIndexed); }
void BM_ShadingTable_BruteForce(benchmark::State& state) { RunTable(state, CandidateSearch::kBruteForce); }

void RunAll(benchmark::State& state, int threads) {
  std::unique_ptr<tbb::global_control> limit;
  if (threads > 0) limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, threads);
  Scene scene(int(state.range(0)));
  std::vector<int> objects;
  for (int k = 0; k < scene.model.GetObjectCount(); ++k) objects.push_back(k);
  for (auto _ : state) {
    ShadingTableSet tables;
    benchmark::DoNotOptimize(scene.shading->CalcShadingTables(objects, tables, kAccuracyMedium));
  }
  state.counters["surfaces"] = double(state.range(0));
}

void BM_AllShadingTables(benchmark::State& state) { RunAll(state, 0); }
void BM_AllShadingTables_OneThread(benchmark::State& state) { RunAll(state, 1); }

}  // namespace

BENCHMARK(BM_ShadingTable)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadingTable_BruteForce)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AllShadingTables)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_AllShadingTables_OneThread)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
