/*
 * Turns a speaker into a stored set of ray paths. GenerateRays runs the steps in a fixed order:
 * source, trace depth, bundle of directions, tracing, storing, levels. MakeRayBundle yields unit
 * vectors, and TraceBundle fills the hit list at the same index for each, so threads share no
 * output slot. The source point travels through `store.results`, where GetSourceAim sets it again
 * after FindSource, so the bundle must be made before the tracing reads it.
 */
#include "analysis/acoustics/ray_generation.h"
#include "common/angles.h"

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "analysis/grid/grid_batches.h"
#include "common/geometry.h"
#include "common/random15.h"
#include "common/work_feedback.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_sampling.h"

namespace {


bool IsSpeaker(Model3DClass& model, int object) {
  return model.GetObjectType(object) == kSpeakerType && model.IsZoneShown(model.GetObjectZone(object));
}

// The unit vector of a direction given in the speaker's own frame (its axis
// along +x), turned by the aim rotation.
struct AimFrame {
  Vector3D source;
  RotationClass rotation;
  AimFrame(const Vector3D& s, const Vector3D& aim)
      : source(s), rotation(AngleInPlan(s, aim), AngleOfElevation(s, aim)) {}
  // The rotation turns points about a centre, so the direction is laid off 1000 mm from the
  // source, turned, and the source taken away again. Dividing by the length gives a unit vector; a
  // length of 0 gives +x.
  Vector3D Turn(double x, double y, double z) {
    const Vector3D p = rotation.RotatePoint(source + Vector3D(float(x * 1000.0), float(y * 1000.0), float(z * 1000.0)),
                                            source);
    const Vector3D d = p - source;
    const double l = std::sqrt(Dot(d, d));
    return l > 0.0 ? Vector3D(float(d.x / l), float(d.y / l), float(d.z / l)) : Vector3D(1, 0, 0);
  }
};

}  // namespace

// The first draw fills the upper 15 bits and the second the lower: 16384 then 0 gives 536870912 /
// 1073741823, just above 0.5. Both 0 and 1 can come out.
double Fraction30(Random15& random) {
  const uint32_t hi = uint32_t(random.Next()), lo = uint32_t(random.Next());
  return double((hi << 15) | lo) / double((1u << 30) - 1u);
}

uint32_t ClockSeed() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  const uint32_t s = uint32_t(now) ^ uint32_t(uint64_t(now) >> 32);
  // 0 is replaced because a seed of 0 in the options asks for the clock.
  return s ? s : 1u;
}

bool FindSource(RayManagementClass& store, Model3DClass& model) {
  if (store.source < 0) {
    for (int o = 0; o < model.GetObjectCount(); ++o)
      if (IsSpeaker(model, o)) {
        store.source = o;
        break;
      }
  }
  Vector3D p;
  if (store.source < 0 || !model.GetObjectNodePoint(store.source, 0, p)) return false;
  store.results.sourcePoint = p;
  return true;
}

bool SetSourceDepth(RayManagementClass& store, AnalysisClass& analysis, Model3DClass& model) {
  // The tracer counts hits, one more than the store's reflections, so the clamp works on hits: 3
  // reflections are tested as 4, and 4 left unchanged comes back as 3.
  store.maxReflections = AnalysisClass::ClampReflections(store.maxReflections + 1) - 1;
  if (analysis.SetMaxReflections(store.maxReflections + 1) >= 0) return true;
  model.displayMode = 0;
  return false;
}

// Also writes the source point: for a speaker that is not a line it becomes the centre, in place
// of the first node that FindSource stored.
bool GetSourceAim(RayManagementClass& store, Model3DClass& model, Vector3D& aim) {
  const int s = store.source;
  if (!model.IsValidObject(s)) return false;
  const ObjectData& o = model.objects[s];
  if (o.flags & kObjLine) {
    Vector3D a, b;
    if (!model.GetObjectNodePoint(s, 0, a)) a = Vector3D();
    if (!model.GetObjectNodePoint(s, 1, b)) b = Vector3D();
    store.results.sourcePoint = a;
    const Vector3D d = b - a;
    const double l = std::sqrt(Dot(d, d));
    // Nodes 250 mm apart scale `d` by 0.04, which makes 10 mm; coinciding nodes have no direction
    // and take +x, avoiding a division by zero.
    aim = l > 0.0 ? a + d * float(10.0 / l) : a + Vector3D(10, 0, 0);
    return true;
  }
  const Vector3D c = model.GetObjectCentre(s);
  store.results.sourcePoint = c;
  Vector3D tip;
  if ((o.flags & kObjSurface) && (o.flags & kObjClosed) && model.GetObjectNormalPoint(s, tip, 10.0f))
    aim = tip;
  else
    aim = c + Vector3D(10, 0, 0);
  return true;
}

// GenerateRays takes any text in `message` as failure, while an empty bundle alone is none, so
// `message` must be empty on entry.
std::vector<RayAim> MakeRayBundle(RayManagementClass& store, Model3DClass& model, AnalysisClass& analysis,
                                  uint32_t seed, std::string& message) {
  std::vector<RayAim> aims;
  Vector3D aim;
  if (!GetSourceAim(store, model, aim)) {
    message = kNoSourceMessage;
    return aims;
  }
  const Vector3D s = store.results.sourcePoint;
  AimFrame frame(s, aim);
  switch (store.generationMode) {
    case 1: {  // area-uniform over the azimuth and altitude ranges round the aim
      const double az = std::clamp(double(store.azimuthRange), 0.0, 180.0) * kRadiansPerDegree;
      const double alt = std::clamp(double(store.altitudeRange), 0.0, 90.0) * kRadiansPerDegree;
      const int n = std::max(store.randomRays, 0);
      aims.resize(size_t(n));
      // Equal steps of sine cover equal areas of a sphere, so the sine is drawn evenly and not the
      // angle. With a range of 90 degrees, a fraction of 0.75 gives sine 0.5, thus 30 degrees and
      // not 45.
      const double lo = std::sin(-alt), hi = std::sin(alt);
      // Each ray from a generator of its own, so the rays are made on all
      // cores alike (each block turns them with its own copy of the frame).
      auto make = [&](int begin, int end) {
        AimFrame turn = frame;
        for (int i = begin; i < end; ++i) {
          Random15 random(MixSeed(seed, uint32_t(i), 0));
          const double u = (2.0 * Fraction30(random) - 1.0) * az;
          const double v = std::asin(std::clamp(lo + (hi - lo) * Fraction30(random), -1.0, 1.0));
          aims[size_t(i)] = {turn.Turn(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v))};
        }
      };
      if (n > 1024)
        tbb::parallel_for(tbb::blocked_range<int>(0, n, 256),
                          [&](const tbb::blocked_range<int>& b) { make(b.begin(), b.end()); });
      else
        make(0, n);
      break;
    }
    case 2: {  // the even grid: rows of altitude, azimuth steps widening towards the poles
      store.angularStep = std::clamp(store.angularStep, 0.01f, 90.0f);
      const double d = store.angularStep * kRadiansPerDegree;
      const double hAz = store.azimuthRange * kRadiansPerDegree, hAlt = store.altitudeRange * kRadiansPerDegree;
      for (double v = -hAlt; v <= hAlt + 1e-9; v += d) {
        // Dividing by the cosine keeps neighbours in a row about `d` apart: a step of 10 degrees
        // becomes 20 in the row at 60. Close to the poles the cosine nears 0, so a fixed 45
        // degrees is used. The floor of 0.01 rad limits a full circle to 629 rays.
        double w = std::fabs(v) > 1.5550883635269477 ? 3.14159265358979323846 / 4.0 : d / std::cos(std::fabs(v));
        if (w < 0.01) w = 0.01;
        for (double u = -hAz; u <= hAz + 1e-9; u += w)
          aims.push_back({frame.Turn(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v))});
      }
      break;
    }
    case 3: {  // a fan in the plane through the aim, tilted by the altitude setting
      store.angularStep = std::clamp(store.angularStep, 0.01f, 90.0f);
      const double t = store.altitudeRange * kRadiansPerDegree;
      // A range of 45 with a step of 15 gives 7 rays, -45 to 45; the small margin keeps the last
      // one when the float steps add up slightly high.
      for (double a = -store.azimuthRange; a <= store.azimuthRange + 1e-6; a += store.angularStep) {
        const double r = a * kRadiansPerDegree;
        aims.push_back({frame.Turn(std::cos(r), std::sin(r) * std::cos(t), std::sin(r) * std::sin(t))});
      }
      break;
    }
    default: {  // towards sample points of the tagged reflectors
      if (store.meshSpacing < 0.01f) store.meshSpacing = 0.01f;
      const float spacing = model.sampleSpacing;
      // A setting of the whole model: a return added before `spacing` is put back would leave the
      // ray mesh's spacing in force.
      model.sampleSpacing = store.meshSpacing;
      ObjectSampleIterator samples(model, analysis, false);
      int tagged = 0;
      for (int o = 0; o < model.GetObjectCount(); ++o) {
        if (!model.IsObjectStateSet(o, kTagAcousticReflector)) continue;
        ++tagged;
        // The object number starts the walk and -3 then fetches point after point until 0 comes
        // back. The point itself arrives in `analysis.currentPoint()`, so it must be read before
        // the next call.
        samples.GetSamplePoint(o);
        for (int r; (r = samples.GetSamplePoint(-3)) != 0;) {
          if (r <= 0) continue;
          const Vector3D q = analysis.currentPoint();
          const Vector3D dq = q - s;
          const double l = std::sqrt(Dot(dq, dq));
          if (l > 0.0) aims.push_back({Vector3D(float(dq.x / l), float(dq.y / l), float(dq.z / l))});
        }
      }
      model.sampleSpacing = spacing;
      // Counts tagged objects, not aims: tagged objects that yield no usable points give an empty
      // bundle without a message.
      if (tagged == 0) message = kNoReflectorMessage;
      break;
    }
  }
  return aims;
}

bool TraceBundle(AnalysisClass& analysis, const Vector3D& origin, const std::vector<RayAim>& aims, int maxHits,
                 int tagMask, WorkFeedback& feedback, const RayGenerationOptions& options,
                 std::vector<TracedPath>& out) {
  // Sized before the workers start, so each ray writes to its own entry without a lock. Rays
  // skipped after a stop keep an empty list.
  out.assign(aims.size(), {});
  analysis.PrepareRayIndex();
  const int depth = AnalysisClass::ClampReflections(maxHits);
  tbb::enumerable_thread_specific<RayBuffer> buffers([&] {
    RayBuffer b(analysis);
    b.SetMaxReflections(depth);
    return b;
  });
  const int n = int(aims.size());
  const int total = std::max(n, 1);
  std::atomic<int> hitting{0};
  return ForEachIndexPolled(
      options.parallel, 0, n, feedback,
      [&](int i) {
        if (feedback.StopRequested()) return;
        RayBuffer& b = buffers.local();
        const Vector3D d = aims[size_t(i)].direction;
        b.SetRayOrigin(0, origin.x, origin.y, origin.z);
        // The call is given a point, not a vector: the one 100 mm behind the origin, against `d`.
        b.SetRayDirection(0, origin.x - d.x * 100.0f, origin.y - d.y * 100.0f, origin.z - d.z * 100.0f);
        b.SetRayObject(0, -1);
        b.pathLength = 0;
        b.TraceRay(tagMask);
        const int hits = b.pathLength;
        if (hits > 0) hitting.fetch_add(1, std::memory_order_relaxed);
        std::vector<RayManagementClass::Hit>& path = out[size_t(i)].hits;
        path.resize(size_t(hits) + 1);
        path[0] = {-1, origin};
        for (int k = 1; k <= hits; ++k) path[size_t(k)] = {b.GetHitObject(k), b.GetHitPoint(k)};
      },
      [&](int done) {
        if (options.counted) options.counted(hitting.load(std::memory_order_relaxed));
        feedback.Progress(float(done) / float(total));
      });
}

int GenerateRays(RayManagementClass& store, Model3DClass& model, AnalysisClass& analysis,
                 const ObjectAbsorption& absorption, WorkFeedback& feedback, const RayGenerationOptions& options,
                 std::string& message) {
  if (!store.AllocateBuffers()) {
    message = store.error;
    return 0;
  }
  // The store no longer holds a point list: the rays are not drawn as
  // points on its scale but as the surface incidence of a new store.
  if (store.displayMode < 0) store.displayMode = kRaysIncidence;
  if (!FindSource(store, model)) {
    message = kNoSourceMessage;
    return 0;
  }
  if (!SetSourceDepth(store, analysis, model)) return 0;
  feedback.ClearStop();
  store.results.longestPath = 0.0f;
  feedback.Status(" Generating Ray Paths", "Please wait...");
  const uint32_t seed = options.seed ? options.seed : ClockSeed();
  std::vector<RayAim> aims = MakeRayBundle(store, model, analysis, seed, message);
  if (!message.empty()) {
    feedback.Status(nullptr, "");
    return 0;
  }
  // The tag mask applies with flag 2 and not in mode 0, whose rays are already aimed at tagged
  // surfaces.
  const int mask = store.generationMode != 0 && (store.flags & 2) ? kTagAcousticReflector : 0;
  std::vector<TracedPath> paths;
  TraceBundle(analysis, store.results.sourcePoint, aims, store.maxReflections + 1, mask, feedback, options, paths);
  // Escaped rays, and those not traced after Esc, are not stored.
  std::vector<std::span<const RayManagementClass::Hit>> kept;
  // The spans point into `paths`, which must stay unchanged until the last use of `kept`.
  kept.reserve(paths.size());
  for (const TracedPath& p : paths)
    if (p.hits.size() >= 2) kept.emplace_back(p.hits);
  if (!store.AddRays(kept, store.maxReflections + 1, options.parallel))
    message = store.error;
  else if (options.stored)
    for (const auto& hits : kept) options.stored(hits);
  feedback.Status(" Calculation Ray Levels", "Please wait...");
  store.Compact();
  store.results.fitStart = 0.0f;
  // The time the longest path takes, so it is worked out after the rays are stored; a speed of 0
  // gives 0.
  store.results.fitEnd = store.results.speedOfSound > 0.0f ? store.results.longestPath / store.results.speedOfSound : 0.0f;
  CalcRayLevels(store, absorption, &model, options.parallel);
  // An index chosen among the earlier rays could now name a different ray.
  store.selectedRay = -1;
  store.animationDistance = store.lastDrawnDistance = 0.0f;
  model.SetModified(1);
  feedback.Status(nullptr, "");
  feedback.Progress(-1.0f);
  feedback.ClearStop();
  return 1;
}
