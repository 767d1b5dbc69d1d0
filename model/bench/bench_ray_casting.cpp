// Rays per second against models of 100 to 100,000 surfaces: the indexed
// search against the walk over every surface, casts and traces.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "model/analysis.h"
#include "model/bench/bench_models.h"

namespace {

struct Scene {
  Model3DClass model;
  std::unique_ptr<AnalysisClass> analysis;
  std::vector<bench::BenchRay> rays;
};

Scene& SceneOf(int surfaces) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  auto& s = scenes[surfaces];
  if (!s) {
    s = std::make_unique<Scene>();
    bench::BuildRandomSurfaces(s->model, surfaces, 12345);
    s->analysis = std::make_unique<AnalysisClass>(&s->model);
    s->analysis->PrepareRayIndex();
    s->rays = bench::MakeRays(4096, 777);
  }
  return *s;
}

void Cast(benchmark::State& state, CandidateSearch search) {
  Scene& scene = SceneOf(int(state.range(0)));
  RayBuffer buffer(*scene.analysis);
  buffer.SetCandidateSearch(search);
  buffer.SetMaxReflections(32);
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const bench::BenchRay& r = scene.rays[i++ & 4095];
    buffer.SetRayDirection(0, r.direction.x, r.direction.y, r.direction.z);
    buffer.SetRayOrigin(0, r.start.x, r.start.y, r.start.z);
    hits += buffer.CastRay(0);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hits_per_ray"] = double(hits) / double(std::max<int64_t>(1, state.iterations()));
}

void BM_CastRay_Indexed(benchmark::State& state) { Cast(state, CandidateSearch::kIndexed); }
void BM_CastRay_BruteForce(benchmark::State& state) { Cast(state, CandidateSearch::kBruteForce); }

void BM_TraceRay_Indexed(benchmark::State& state) {
  Scene& scene = SceneOf(int(state.range(0)));
  RayBuffer buffer(*scene.analysis);
  buffer.SetMaxReflections(4);
  size_t i = 0;
  int64_t segments = 0;
  for (auto _ : state) {
    const bench::BenchRay& r = scene.rays[i++ & 4095];
    buffer.SetRayDirection(0, r.direction.x, r.direction.y, r.direction.z);
    buffer.SetRayOrigin(0, r.start.x, r.start.y, r.start.z);
    buffer.SetRayObject(0, -1);
    buffer.pathLength = 0;
    buffer.TraceRay(0);
    segments += buffer.pathLength;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hits_per_ray"] = double(segments) / double(std::max<int64_t>(1, state.iterations()));
}

void BM_BuildRayIndex(benchmark::State& state) {
  Scene& scene = SceneOf(int(state.range(0)));
  for (auto _ : state) scene.analysis->RebuildRayIndex();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_CastRay_Indexed)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CastRay_BruteForce)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TraceRay_Indexed)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BuildRayIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
