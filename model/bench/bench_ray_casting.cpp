// Rays per second against models of 100 to 100,000 surfaces: the indexed
// search against the walk over every surface, casts, traces and blocking
// tests; beside them the same queries in Embree on the same geometry (the
// quadrilaterals split into two triangles each), as the yardstick.
#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <limits>
#include <map>
#include <memory>

#include "model/analysis.h"
#include "model/bench/bench_models.h"

namespace {

// The length of the blocking tests' segments: half the scene's side.
constexpr float kSegment = 50000.0f;

struct EmbreeScene {
  RTCDevice device = nullptr;
  RTCScene scene = nullptr;
  ~EmbreeScene() {
    if (scene) rtcReleaseScene(scene);
    if (device) rtcReleaseDevice(device);
  }
};

struct Scene {
  Model3DClass model;
  std::unique_ptr<AnalysisClass> analysis;
  std::vector<bench::BenchRay> rays;
  std::unique_ptr<EmbreeScene> embree;
};

// The scene of the given size with its index current: building another
// scene's geometry moves the geometry revision on, which would otherwise
// rebuild this index inside the first timed iteration (and, with random
// interleaving, fix the iteration count at one).
Scene& SceneOf(int surfaces) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  auto& s = scenes[surfaces];
  if (!s) {
    s = std::make_unique<Scene>();
    bench::BuildRandomSurfaces(s->model, surfaces, 12345);
    s->analysis = std::make_unique<AnalysisClass>(&s->model);
    s->rays = bench::MakeRays(4096, 777);
  }
  s->analysis->PrepareRayIndex();
  return *s;
}

// Every surface as a fan of triangles in one mesh, built with high quality.
EmbreeScene& EmbreeOf(Scene& s) {
  if (s.embree) return *s.embree;
  s.embree = std::make_unique<EmbreeScene>();
  EmbreeScene& e = *s.embree;
  // No thread count: a count makes Embree cap the whole process's TBB
  // threads at it for the device's life, which would run the all-cores
  // casts below on one thread once an Embree case had run. Its queries run
  // on the calling thread either way.
  e.device = rtcNewDevice(nullptr);
  e.scene = rtcNewScene(e.device);
  rtcSetSceneBuildQuality(e.scene, RTC_BUILD_QUALITY_HIGH);
  rtcSetSceneFlags(e.scene, RTC_SCENE_FLAG_CONTEXT_FILTER_FUNCTION);
  const Model3DClass& m = s.model;
  int triangles = 0;
  for (int i = 0; i < m.objects.Count(); ++i) triangles += std::max(0, m.objects[i].NodeCount() - 2);
  RTCGeometry g = rtcNewGeometry(e.device, RTC_GEOMETRY_TYPE_TRIANGLE);
  rtcSetGeometryBuildQuality(g, RTC_BUILD_QUALITY_HIGH);
  auto* v = static_cast<float*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), m.nodes.Count()));
  for (int k = 0; k < m.nodes.Count(); ++k) {
    v[3 * k] = m.nodes[k].position.x;
    v[3 * k + 1] = m.nodes[k].position.y;
    v[3 * k + 2] = m.nodes[k].position.z;
  }
  auto* t = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangles));
  int n = 0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    const ObjectData& o = m.objects[i];
    for (int k = o.firstNode + 1; k + 1 < o.lastNode; ++k, ++n) {
      t[3 * n] = unsigned(o.firstNode);
      t[3 * n + 1] = unsigned(k);
      t[3 * n + 2] = unsigned(k + 1);
    }
  }
  rtcCommitGeometry(g);
  rtcAttachGeometry(e.scene, g);
  rtcReleaseGeometry(g);
  rtcCommitScene(e.scene);
  return e;
}

// The hits an all-hits query records: its context carries them to the
// filter.
struct RecordingContext {
  RTCIntersectContext context;
  int count = 0;
  float t[64];
  unsigned primitive[64];
};

void RecordAndReject(const RTCFilterFunctionNArguments* args) {
  auto* c = reinterpret_cast<RecordingContext*>(args->context);
  if (c->count < 64) {
    c->t[c->count] = RTCRayN_tfar(args->ray, args->N, 0);
    c->primitive[c->count] = RTCHitN_primID(args->hit, args->N, 0);
  }
  ++c->count;
  args->valid[0] = 0;
}

// The cast's ray in Embree: from the middle of the two points on.
RTCRayHit CastRayOf(const bench::BenchRay& r) {
  const Vector3D mid = MidPoint(r.direction, r.start);
  const Vector3D dir = r.start - r.direction;
  RTCRayHit rh{};
  rh.ray.org_x = mid.x, rh.ray.org_y = mid.y, rh.ray.org_z = mid.z;
  rh.ray.dir_x = dir.x, rh.ray.dir_y = dir.y, rh.ray.dir_z = dir.z;
  rh.ray.tnear = 0.0f;
  rh.ray.tfar = std::numeric_limits<float>::infinity();
  rh.ray.mask = ~0u;
  rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  return rh;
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

// The cast in Embree: every triangle met recorded by the filter and
// rejected so that traversal goes on.
void BM_CastRay_EmbreeAllHits(benchmark::State& state) {
  Scene& scene = SceneOf(int(state.range(0)));
  EmbreeScene& e = EmbreeOf(scene);
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    RecordingContext c;
    rtcInitIntersectContext(&c.context);
    c.context.filter = RecordAndReject;
    RTCRayHit rh = CastRayOf(scene.rays[i++ & 4095]);
    rtcIntersect1(e.scene, &c.context, &rh);
    benchmark::DoNotOptimize(c.t);
    hits += c.count;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hits_per_ray"] = double(hits) / double(std::max<int64_t>(1, state.iterations()));
}

// The nearest hit alone, for reference.
void BM_CastRay_EmbreeNearest(benchmark::State& state) {
  Scene& scene = SceneOf(int(state.range(0)));
  EmbreeScene& e = EmbreeOf(scene);
  size_t i = 0;
  int64_t hits = 0;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  for (auto _ : state) {
    RTCRayHit rh = CastRayOf(scene.rays[i++ & 4095]);
    rtcIntersect1(e.scene, &context, &rh);
    hits += rh.hit.geomID != RTC_INVALID_GEOMETRY_ID;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_rays"] = double(hits) / double(std::max<int64_t>(1, state.iterations()));
}

// Whether anything lies across a segment of kSegment from each ray's start.
void BM_PathBlocked_Indexed(benchmark::State& state) {
  Scene& scene = SceneOf(int(state.range(0)));
  AnalysisClass& analysis = *scene.analysis;
  size_t i = 0;
  int64_t blocked = 0;
  for (auto _ : state) {
    const bench::BenchRay& r = scene.rays[i++ & 4095];
    const Vector3D dir = (r.start - r.direction) * (kSegment / 100.0f);
    blocked += analysis.IsPathBlocked(r.start, r.start + dir, -1, -1);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["blocked"] = double(blocked) / double(std::max<int64_t>(1, state.iterations()));
}

void BM_Occluded_Embree(benchmark::State& state) {
  Scene& scene = SceneOf(int(state.range(0)));
  EmbreeScene& e = EmbreeOf(scene);
  size_t i = 0;
  int64_t blocked = 0;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  for (auto _ : state) {
    const bench::BenchRay& r = scene.rays[i++ & 4095];
    const Vector3D dir = (r.start - r.direction) * (kSegment / 100.0f);
    RTCRay ray{};
    ray.org_x = r.start.x, ray.org_y = r.start.y, ray.org_z = r.start.z;
    ray.dir_x = dir.x, ray.dir_y = dir.y, ray.dir_z = dir.z;
    ray.tnear = 0.0f;
    ray.tfar = 1.0f;
    ray.mask = ~0u;
    rtcOccluded1(e.scene, &context, &ray);
    blocked += ray.tfar < 0.0f;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["blocked"] = double(blocked) / double(std::max<int64_t>(1, state.iterations()));
}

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

// range(1) casts per iteration on 10,000 surfaces, spread over range(0)
// threads, each task with its own buffer: compare the rate of 8 threads with
// that of one (real time). Tasks of 32 rays, as the analyses hand out a
// point's rays at a time: with tasks of hundreds, on machines whose cores do
// not all run at one speed the faster ones sat waiting at the end. A loop of
// 16,384 rays lasts about a millisecond on 8 threads, so the threads' start
// and finish weigh in; the analyses' loops (a batch of grid points with
// thousands of rays each) run far longer, as the loop of 131,072 does.
void BM_CastRay_Parallel(benchmark::State& state) {
  Scene& scene = SceneOf(10000);
  const int threads = int(state.range(0));
  tbb::task_arena arena(threads);
  const int rays = int(state.range(1));
  for (auto _ : state) {
    arena.execute([&] {
      tbb::parallel_for(tbb::blocked_range<int>(0, rays, 32), [&](const tbb::blocked_range<int>& range) {
        RayBuffer buffer(*scene.analysis);
        buffer.SetMaxReflections(32);
        int64_t hits = 0;
        for (int i = range.begin(); i != range.end(); ++i) {
          const bench::BenchRay& r = scene.rays[size_t(i) & 4095];
          buffer.SetRayDirection(0, r.direction.x, r.direction.y, r.direction.z);
          buffer.SetRayOrigin(0, r.start.x, r.start.y, r.start.z);
          hits += buffer.CastRay(0);
        }
        benchmark::DoNotOptimize(hits);
      });
    });
  }
  state.SetItemsProcessed(state.iterations() * rays);
}

void BM_BuildRayIndex(benchmark::State& state) {
  Scene& scene = SceneOf(int(state.range(0)));
  for (auto _ : state) scene.analysis->RebuildRayIndex();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["nodes"] = scene.analysis->Index().WideNodeCount();
  state.counters["slots_used"] = scene.analysis->Index().MeanSlotsUsed();
}

}  // namespace

BENCHMARK(BM_CastRay_Indexed)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CastRay_EmbreeAllHits)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CastRay_EmbreeNearest)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PathBlocked_Indexed)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Occluded_Embree)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CastRay_BruteForce)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TraceRay_Indexed)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CastRay_Parallel)
    ->ArgsProduct({{1, 8}, {16384, 131072}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRayIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
