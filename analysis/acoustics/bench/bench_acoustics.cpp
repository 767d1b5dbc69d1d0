// The acoustics' costly paths against their size: ray generation on all
// cores and on one against tracing alone, the spatial response over a grid
// of listeners, the decay estimate and the speaker fans.
#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <atomic>
#include <memory>

#include "analysis/acoustics/decay_estimate.h"
#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/spatial_response.h"
#include "analysis/acoustics/speaker_fans.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace {

// A hall of 40 x 30 x 12 m holding `surfaces` surfaces in all: its six
// faces and small random panels in its upper half, with a speaker.
struct Hall {
  // The random generator has a fixed seed, so a given size builds the same panels on every run and
  // timings can be compared. The absorption table and the ray index are made last because they
  // depend on the finished model.
  explicit Hall(int surfaces, int speakers = 1) {
    raytest::ResetModel(model);
    const int zone = raytest::AddZone(model, "Hall");
    raytest::AddBox(model, zone, {0, 0, 0}, {40000, 30000, 12000});
    raytest::TestRandom random(7);
    // Starts at 6 because the box has already supplied six faces: a size of 1,000 adds 994 panels,
    // and a size of 6 or less leaves the bare box.
    for (int i = 6; i < surfaces; ++i) {
      // These ranges keep the panels inside the walls: the largest x is 38,000 + 600 = 38,600 mm
      // of 40,000, and the highest edge 11,500 + 50 = 11,550 mm of 12,000.
      const float x = random.Uniform(1000, 38000), y = random.Uniform(1000, 28000), z = random.Uniform(6000, 11500);
      const float w = random.Uniform(100, 600), h = random.Uniform(100, 600);
      raytest::AddSurface(model, zone, kPanel, {{x, y, z}, {x + w, y, z}, {x + w, y + h, z + 50}, {x, y + h, z + 50}});
    }
    for (int s = 0; s < speakers; ++s)
      raytest::AddObjectWithNodes(model, zone, kSpeaker, kObjLine,
                                  {{5000.0f + 3000.0f * float(s), 15000, 1500}, {6000.0f + 3000.0f * float(s), 15000, 1500}});
    absorption = ObjectAbsorption::Uniform(model.GetObjectCount(), 0.05f);
    analysis.PrepareRayIndex();
  }
  Model3DClass model;
  raytest::ScopedTestElements elements;
  // Takes the model's address, as quiet below takes flag, so each must stay declared after the
  // member it refers to.
  AnalysisClass analysis{&model};
  ObjectAbsorption absorption;
  std::atomic<int> flag{0};
  WorkFeedback quiet{flag};
};

RayManagementClass RandomRays() {
  RayManagementClass s;
  s.randomRays = 10000;
  s.maxReflections = 15;  // 16 hits per ray
  s.azimuthRange = 180.0f;
  s.altitudeRange = 90.0f;
  return s;
}

// The hall is built once outside the timed loop, while the store is made anew in each iteration,
// so GenerateRays never starts from the rays of the pass before.
void Generate(benchmark::State& state, bool parallel) {
  Hall hall(int(state.range(0)));
  RayGenerationOptions o;
  o.seed = 5;
  o.parallel = parallel;
  std::string message;
  for (auto _ : state) {
    RayManagementClass s = RandomRays();
    GenerateRays(s, hall.model, hall.analysis, hall.absorption, hall.quiet, o, message);
    benchmark::DoNotOptimize(s.GetNodeCount());
  }
  // The 10,000 repeats the randomRays set in RandomRays; the two must change together or the
  // reported rays per second are wrong.
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_GenerateRays(benchmark::State& state) { Generate(state, true); }
void BM_GenerateRays_OneThread(benchmark::State& state) { Generate(state, false); }

// The same rays through AnalysisClass::TraceRay alone.
void BM_TraceOnly(benchmark::State& state) {
  Hall hall(int(state.range(0)));
  RayManagementClass s = RandomRays();
  s.source = -1;
  FindSource(s, hall.model);
  std::string message;
  const std::vector<RayAim> aims = MakeRayBundle(s, hall.model, hall.analysis, 5, message);
  const Vector3D o = s.results.sourcePoint;
  hall.analysis.SetMaxReflections(16);
  for (auto _ : state) {
    int hits = 0;
    for (const RayAim& a : aims) {
      hall.analysis.SetRayOrigin(0, o.x, o.y, o.z);
      hall.analysis.SetRayDirection(0, o.x - a.direction.x * 100, o.y - a.direction.y * 100, o.z - a.direction.z * 100);
      hall.analysis.SetRayObject(0, -1);
      // Set to zero before each trace, because its value afterwards is added to hits.
      hall.analysis.pathLength() = 0;
      hall.analysis.TraceRay(0);
      hits += hall.analysis.pathLength();
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(aims.size()));
}

// 20 x 16 listeners, 5,000 stored rays.
void BM_SpatialResponse(benchmark::State& state) {
  Hall hall(200);
  RayManagementClass s = RandomRays();
  s.randomRays = 5000;
  RayGenerationOptions o;
  o.seed = 9;
  std::string message;
  GenerateRays(s, hall.model, hall.analysis, hall.absorption, hall.quiet, o, message);
  std::vector<Vector3D> points;
  // The grid runs from 1,000 to 37,100 mm in x and from 1,000 to 28,000 mm in y, so all 320 points
  // lie inside the hall.
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 16; ++j) points.push_back({1000.0f + 1900.0f * float(i), 1000.0f + 1800.0f * float(j), 1200.0f});
  SpatialSettings st;
  st.captureRadius = 51400.0f / 50.0f;
  st.binMs = 15.0f;
  for (auto _ : state) {
    SpatialResult r = CalcSpatialResponse(s, points, st, hall.quiet);
    benchmark::DoNotOptimize(r.values.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}

// Rays of depth 32 in a 1,000-surface room; items = rays.
void BM_DecayEstimate(benchmark::State& state) {
  Hall hall(int(state.range(0)));
  DecayEstimateSettings settings;
  settings.rays = 20000;
  // With no pilots nothing raises the depth or stretches the time range, so each iteration does
  // the same work.
  settings.pilotRays = 0;
  settings.depth = 32;
  settings.seed = 3;
  settings.timeRangeMs = 1500.0;
  std::string message;
  for (auto _ : state) {
    RayManagementClass s;
    DecayEstimate d;
    EstimateDecay(s, hall.model, hall.analysis, hall.absorption, hall.quiet, settings, d, message);
    benchmark::DoNotOptimize(d.curves.data());
  }
  state.SetItemsProcessed(state.iterations() * settings.rays);
}

// Four speakers with the default fans.
void BM_SpeakerFans(benchmark::State& state) {
  Hall hall(int(state.range(0)), 4);
  for (auto _ : state) {
    LinkedRaySettings fans;
    FanResult r;
    TraceSpeakerFans(hall.model, hall.analysis, fans, hall.quiet, r);
    benchmark::DoNotOptimize(r.paths.data());
  }
  // The 4 has to follow the speaker count given to Hall above.
  state.SetItemsProcessed(state.iterations() * 4 * 360);
}

}  // namespace

// Wall-clock time is needed for the parallel runs: by default the library rates a benchmark by the
// main thread's CPU time, which leaves out the work of the other threads.
BENCHMARK(BM_GenerateRays)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenerateRays_OneThread)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TraceOnly)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
// The 320 only labels the result with the 20 x 16 listeners; the function does not read it and its
// hall always has 200 surfaces.
BENCHMARK(BM_SpatialResponse)->Arg(320)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecayEstimate)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpeakerFans)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
