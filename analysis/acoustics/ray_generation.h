#pragma once
// Ray generation: rays sent from one sound source (a speaker object) into
// the model, each followed through its reflections by the ray engine and
// stored when it hits at least one surface. Four bundles: a random spray
// (area-uniform over the azimuth and altitude ranges round the aim), an even
// spherical grid, a fan in one plane, and rays aimed at sample points of the
// surfaces tagged as acoustic reflectors.
//
// The directions are made first, from a seed, so a run repeats; the rays are
// traced on all cores in batches (each worker with its own ray buffer) and
// stored in ray order, so a parallel run stores what a serial one does.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/ray_store.h"
#include "common/vector3d.h"
#include "model/object_tags.h"

class AnalysisClass;
class Model3DClass;
class WorkFeedback;

// The element type of a speaker.
inline constexpr int kSpeakerType = 10;

inline constexpr char kNoSourceMessage[] =
    "No sound sources found.\nTo generate acoustics rays, add a visible SPEAKER objects to the model and try again.";
inline constexpr char kNoReflectorMessage[] =
    "No reflectors found.\nTo display rays, simply select and tag one or more objects as an acoustic reflector.";

// The source: `source` when set, else the first speaker on a shown zone;
// its first node becomes the source point. False when there is none.
bool FindSource(RayManagementClass& store, Model3DClass& model);
// The depth of the rays from the source: `maxReflections` kept within the
// tracer's limits and the tracer's (shared) trace depth set to it + 1, as
// the rays are traced and as the tracer's other users then find it. False,
// with the model's display out of the rays, when the tracer's buffer cannot
// take it (the tracer says so).
bool SetSourceDepth(RayManagementClass& store, AnalysisClass& analysis, Model3DClass& model);
// The source point and aim (a point 10 mm along the speaker's axis: a line
// speaker towards its second node, a plane surface along its normal, any
// other along +x). False for an invalid source.
bool GetSourceAim(RayManagementClass& store, Model3DClass& model, Vector3D& aim);

struct RayGenerationOptions {
  uint32_t seed = 0;     // 0: from the clock
  bool parallel = true;  // false: in order on this thread (the reference)
  int batch = 2048;      // rays between progress reports and Esc polls
  // Each ray as it is stored, in ray order, with its hit list (entry 0 the
  // source): the window draws it when the rays are shown as traced.
  std::function<void(std::span<const RayManagementClass::Hit> hits)> stored;
  // With each step of the progress, on the calling thread: the rays traced
  // so far that hit a surface (those the run will store).
  std::function<void(int rays)> counted;
};

// One direction of the bundle (unit vector in model space) and, for the
// reflector mode, the sample point it was aimed at.
struct RayAim {
  Vector3D direction;
};

// The bundle of the generation mode, from the source point. The reflector
// mode changes the model's sample spacing for the walk and restores it.
std::vector<RayAim> MakeRayBundle(RayManagementClass& store, Model3DClass& model, AnalysisClass& analysis,
                                  uint32_t seed, std::string& message);

// The whole run: arrays allocated, the source found, the bundle traced and
// stored, compacted, the levels and statistics calculated. 1, or 0 with the
// message (no source, no reflector, ...). Esc keeps the rays traced so far.
int GenerateRays(RayManagementClass& store, Model3DClass& model, AnalysisClass& analysis,
                 const ObjectAbsorption& absorption, WorkFeedback& feedback, const RayGenerationOptions& options,
                 std::string& message);

// Traces `aims` from `origin` (tag mask on the first bounce) with up to
// `maxHits` hits each; the hit lists (entry 0 the origin) in ray order.
// Returns false when the feedback asked to stop (paths then partial).
struct TracedPath {
  std::vector<RayManagementClass::Hit> hits;  // [0] the origin
};
bool TraceBundle(AnalysisClass& analysis, const Vector3D& origin, const std::vector<RayAim>& aims, int maxHits,
                 int tagMask, WorkFeedback& feedback, const RayGenerationOptions& options,
                 std::vector<TracedPath>& out);

// A uniform number 0..1 with 30 bits from two draws of a 15-bit generator.
class Random15;
double Fraction30(Random15& random);
// A clock seed (never 0).
uint32_t ClockSeed();
