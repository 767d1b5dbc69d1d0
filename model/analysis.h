#pragma once
// The ray engine that every analysis shares: a buffer of ray hits, casting
// (every surface crossed, by distance), specular tracing and tracing through
// glazing; the analysis settings stored in the model file ("ANLv52b"); the
// zone volumes and the obstruction tests between points.
//
// A ray in flight lives in a RayBuffer. The global AnalysisClass owns one for
// the program's single-ray operations; parallel calculations give every task
// its own RayBuffer (see RayBuffer) while the model is read-only. Candidate
// surfaces come from a spatial index over the model, rebuilt whenever the
// model's geometry changed; the walk over all objects stays available as the
// reference (CandidateSearch::kBruteForce) and gives the same hits in the same
// order.
#include <xmmintrin.h>  // the SSE square-root estimate only; <immintrin.h> costs every includer 50,000 lines

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "common/vector3d.h"
#include "common/work_feedback.h"
#include "model/model3d.h"
#include "model/object_geometry.h"
#include "model/ray_index.h"

class AnalysisClass;
class Draw3DClass;

// --- Analysis settings and the "ANLv52b" payload (little-endian, 140 bytes).

struct AnalysisSettings {
  int32_t flags = 0;
  float sampleGrid = 250.0f;
  float autonomyLux = 300.0f;
  int32_t spare = 1;
  int32_t insolationPeriod = -5;
  int32_t lightPrecision = 2;
  int32_t windowCleanliness = 1;
  int32_t followRays = 0;
  int32_t intensityData = 0;
  int32_t designSky = 8500;
  int32_t skyModel = 0;
  int32_t lightType = 1;
  float startHour = 9.0f;
  float stopHour = 17.0f;
  float timeStep = 1.0f;
  int32_t startDay = 0;
  int32_t stopDay = 364;
  int32_t dateStep = 14;
};
static_assert(sizeof(AnalysisSettings) == 72);
static_assert(offsetof(AnalysisSettings, sampleGrid) == 4);
static_assert(offsetof(AnalysisSettings, spare) == 12);
static_assert(offsetof(AnalysisSettings, insolationPeriod) == 16);
static_assert(offsetof(AnalysisSettings, followRays) == 28);
static_assert(offsetof(AnalysisSettings, designSky) == 36);
static_assert(offsetof(AnalysisSettings, lightType) == 44);
static_assert(offsetof(AnalysisSettings, startHour) == 48);
static_assert(offsetof(AnalysisSettings, timeStep) == 56);
static_assert(offsetof(AnalysisSettings, startDay) == 60);
static_assert(offsetof(AnalysisSettings, dateStep) == 68);

// A locked display scale of one value channel of the analysis grid.
struct GridScaleRecord {
  float minimum = 0.0f;
  float maximum = 0.0f;
  float step = 0.0f;
};
static_assert(sizeof(GridScaleRecord) == 12);

struct AnalysisChunkPayload {
  AnalysisSettings settings;
  GridScaleRecord scales[4];
  int32_t scaleLock = 0;
  uint8_t reserved[16] = {};
};
static_assert(sizeof(AnalysisChunkPayload) == 140);
static_assert(offsetof(AnalysisChunkPayload, scales) == 72);
static_assert(offsetof(AnalysisChunkPayload, scaleLock) == 120);
static_assert(offsetof(AnalysisChunkPayload, reserved) == 124);

inline constexpr char kAnalysisChunkTag[] = "ANLv52b";
inline constexpr size_t kAnalysisPayloadSize = 140;
// The analysis period's days are held 0..364 and stored 1..365; the first
// reserved word (offset 124) holds 1 to say so. Files of older writers of
// this program hold 0 there and their days 0..364.
inline constexpr size_t kAnalysisDaysFromOffset = 124;

// Reads the payload from bytes; false (out unchanged) when fewer than 140
// bytes are given. Bytes beyond 140 are not read. The period's days come
// back 0..364 whichever way the file counted them.
bool ReadAnalysisPayload(const uint8_t* data, size_t size, AnalysisChunkPayload& out);
// The 140 payload bytes: the period's days 1..365 and the day-count mark;
// the other reserved bytes written as zeros.
std::vector<uint8_t> WriteAnalysisPayload(const AnalysisChunkPayload& payload);

// --- The ray buffer.

// Slack, in units of the line parameter along span, that keeps the interval
// of a line query wide enough for points computed in float near its ends: at
// least (1 + 1e-5 x the largest |coordinate| of origin) / |span|, and at most
// 0.2% more; 0 for a zero span.
//
// A wider interval only brings more candidates to the exact tests, so the
// length comes from the processor's reciprocal square root (within 1.5 x
// 2^-12 of 1/sqrt) and 0.1% more, off the path of the sqrt and the division
// that the walk would otherwise wait for at every query.
inline float ParamSlack(const Vector3D& origin, const Vector3D& span) {
  const float numerator = 1.0f + 1e-5f * std::max({std::fabs(origin.x), std::fabs(origin.y), std::fabs(origin.z)});
  const float length2 = span.x * span.x + span.y * span.y + span.z * span.z;
  if (length2 >= 1e-30f && length2 <= 1e30f) {
    return numerator * _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(length2))) * 1.001f;
  }
  const float length = Distance3D(ZeroVector, span);
  return length > 0.0f ? numerator / length : 0.0f;
}

struct RayHitRecord {
  int32_t object = 0;
  Vector3D directionPoint;
  Vector3D point;
};
static_assert(sizeof(RayHitRecord) == 28);

enum class CandidateSearch {
  kIndexed,     // candidates from the spatial index (default)
  kBruteForce,  // every surface in object order (the reference)
};

// Where transmission counting of glazing stands for one path (see
// TraceRayThroughGlazing).
class RayBuffer {
 public:
  explicit RayBuffer(AnalysisClass& engine);

  int AllocRayBuffer(int hits);
  static int ClampReflections(int count);
  int SetMaxReflections(int count);
  int GetMaxReflections() const { return maxReflections; }
  void SetRayOrigin(int entry, float x, float y, float z);
  void SetRayDirection(int entry, float x, float y, float z);
  void SetRayObject(int entry, int object);
  int SetRayPoint(int index, float x, float y, float z, int object);
  int GetHitObject(int k) const;
  Vector3D GetHitPoint(int k) const;
  const RayHitRecord* Entry(int k) const;
  int InsertHit(int index, float x, float y, float z, int object);

  int CastRay(int onlyTargets);
  int TraceRay(int tagMask);
  int TraceRayThroughGlazing(int tagMask);

  void SetCandidateSearch(CandidateSearch search) { search_ = search; }
  CandidateSearch GetCandidateSearch() const { return search_; }

  // The fields of the one path in flight.
  int32_t capacity = 0;
  std::vector<RayHitRecord> entries;
  int32_t maxReflections = 2;
  Vector3D currentPoint;
  int32_t pathLength = 0;
  float transmission = 1.0f;

 private:
  int TraceStep(int tagMask, bool glazing);
  bool IsHitBehind(int k) const;
  bool IsPathBlocked(int k, int s, bool glazing);
  bool IsValidNextHit(int k, int s, bool glazing);
  bool IsGlazing(int s) const;
  // inPolygon: the index found x surely inside s's polygon.
  bool IsInsideWithOpenings(int s, const Vector3D& x, bool inPolygon = false) const;
  // The same for a traced path's hits and blockers: the angle-sum test
  // reaches out past a long edge (0.00025 of its length), which lets a
  // surface beyond a wall that it meets reach through that wall; here a
  // point must lie within the polygon or off it by no more than rounding.
  // rounding: how far off a computed point may be.
  bool IsInsideForTrace(int s, const Vector3D& x, bool inPolygon, double rounding) const;
  // Whether an opening takes x from its surface in a trace: inside its own
  // polygon by both tests (without the rounding margin) and not in one of
  // its own openings.
  bool IsInOpeningForTrace(int k, const Vector3D& x) const;
  // Candidate surfaces (object order) whose box the line from origin along
  // dir meets for t in [t0, t1]; all surfaces with the brute-force search.
  // With the index only the surfaces whose plane the line (lineA, lineB)
  // meets inside their box, and not surely outside them, come back, with
  // those points: then true.
  bool Candidates(const Vector3D& origin, const Vector3D& dir, float t0, float t1,
                  std::vector<RayIndex::Hit>& out, const Vector3D& lineA, const Vector3D& lineB);

  AnalysisClass& engine_;
  CandidateSearch search_ = CandidateSearch::kIndexed;
  std::vector<RayIndex::Hit> candidates_;
  std::vector<RayIndex::Hit> segment_;
  std::vector<int> blockers_;
  std::vector<int> panesCounted_;  // glazing already multiplied into transmission
};

// --- The engine.

class AnalysisClass {
 public:
  explicit AnalysisClass(Model3DClass* model = nullptr);
  ~AnalysisClass();
  AnalysisClass(const AnalysisClass&) = delete;
  AnalysisClass& operator=(const AnalysisClass&) = delete;

  void SetModel(Model3DClass* model);
  Model3DClass* GetModel() const { return model_; }

  // The single-path interface on the engine's own buffer.
  int AllocRayBuffer(int hits) { return main_.AllocRayBuffer(hits); }
  static int ClampReflections(int count) { return RayBuffer::ClampReflections(count); }
  int SetMaxReflections(int count) { return main_.SetMaxReflections(count); }
  int GetMaxReflections() const { return main_.GetMaxReflections(); }
  void SetRayOrigin(int e, float x, float y, float z) { main_.SetRayOrigin(e, x, y, z); }
  void SetRayDirection(int e, float x, float y, float z) { main_.SetRayDirection(e, x, y, z); }
  void SetRayObject(int e, int object) { main_.SetRayObject(e, object); }
  int SetRayPoint(int i, float x, float y, float z, int o) { return main_.SetRayPoint(i, x, y, z, o); }
  int GetHitObject(int k) const { return main_.GetHitObject(k); }
  Vector3D GetHitPoint(int k) const { return main_.GetHitPoint(k); }
  int InsertHit(int i, float x, float y, float z, int o) { return main_.InsertHit(i, x, y, z, o); }
  int CastRay(int onlyTargets) { return main_.CastRay(onlyTargets); }
  int TraceRay(int tagMask) { return main_.TraceRay(tagMask); }
  int TraceRayThroughGlazing(int tagMask) { return main_.TraceRayThroughGlazing(tagMask); }
  RayBuffer& Buffer() { return main_; }
  int& pathLength() { return main_.pathLength; }
  Vector3D& currentPoint() { return main_.currentPoint; }
  float& transmission() { return main_.transmission; }

  // Drawing of the path in the buffer on the model canvas (not owned; none:
  // nothing is drawn).
  void SetCanvas(Draw3DClass* canvas) { canvas_ = canvas; }
  Draw3DClass* GetCanvas() const { return canvas_; }
  // A screen-space "+" of 2 pixels at entry index's point; 1.
  int DrawRayPoint(int index);
  // The segments between entries 0..n-1 as lines and the last one, from
  // entry n-1 to entry n, as a dimension line; red, or the model's
  // highlight colour.
  void DrawRayPath(int n, int red);

  // Settings and the model file chunk. ReadAnalysisChunk takes the payload
  // bytes (the chunk frame already read); 0 with nothing changed when the
  // payload is shorter than 140 bytes.
  int ReadAnalysisChunk(const uint8_t* payload, size_t size);
  std::vector<uint8_t> WriteAnalysisChunk() const;
  AnalysisSettings settings;
  // The analysis grid's locked display scales and their lock flag, read and
  // written with the analysis chunk of the model file.
  GridScaleRecord gridScales[4];
  int32_t gridScaleLock = 0;
  float reflectedSum = 0.0f;

  // Zone volumes (zone_volume.cpp).
  int CalcZoneVolume(int draw, int zone, int precision, int axis);
  int CalcZoneVolumes(int draw);

  // Obstruction and reflection between points (obstruction.cpp).
  int CanObstructObject(int a, int b, const Vector3D& p) const;
  int HasNodeBehindPlane(int a, int b, const Vector3D& p) const;
  float CalcPathTransmission(const Vector3D& p1, const Vector3D& p2, int e1, int e2);
  float CalcReflectedTransmission(const Vector3D& p1, const Vector3D& p2, int e1, int e2);

  // Whether a surface lies across the way from p1 to p2: a candidate surface
  // other than e1 and e2 (-1: none), not a Void, whose plane separates the
  // points (tolerance 1) and which the line crosses inside its polygon (not
  // in an opening) more than 1 from either end. The blocking test of the
  // traces, for any two points; it stops at the first blocker. Thread-safe
  // once the index is prepared.
  int IsPathBlocked(const Vector3D& p1, const Vector3D& p2, int e1, int e2);

  // The spatial index over the boxes and planes of the objects. "Changed"
  // means an object's geometry was recomputed (UpdateObjectGeometry, which
  // every edit that moves nodes calls) or the object or node count differs.
  // PrepareRayIndex rebuilds it when the model changed since it was built;
  // casts call it themselves, so serial code needs nothing. A calculation
  // that casts from several threads calls it (or RebuildRayIndex, which
  // always rebuilds) once before it starts, and keeps the model unchanged
  // while its threads run.
  void PrepareRayIndex() {
    if (!IndexIsCurrent()) RebuildRayIndex();
  }
  void RebuildRayIndex();
  const RayIndex& Index() const { return index_; }
  // The openings of a surface in object order (from the index).
  const std::vector<int>& OpeningsOf(int object) const;
  // Whether a point can be a hit on the surface at all: it lies in the
  // surface's widened box, outside of which the hit tests never pass. A
  // cheap test that spares the exact ones for most candidates.
  bool MayBeOnSurface(int object, const Vector3D& x) const;

  // The search of the path tests (CalcPathTransmission) and of the engine's
  // own buffer.
  void SetCandidateSearch(CandidateSearch search) {
    search_ = search;
    main_.SetCandidateSearch(search);
  }
  // The hit test of a candidate: the point inside the surface's polygon and
  // not inside one of its openings (Model3DClass::IsPointInObject (s, x, 1)).
  // inPolygon: the index found the point surely inside the polygon
  // (RayIndex::IsSurelyInside), so only the openings are left to test.
  // surely: set when x was found surely inside the polygon (not near an
  // edge), so that the tracer's tighter edge test can be skipped.
  bool IsInsideSurface(int s, const Vector3D& x, CandidateSearch search, bool inPolygon = false,
                       bool* surely = nullptr) const;
  // The same test of the surface's own polygon, its openings left out.
  bool IsInsidePolygon(int s, const Vector3D& x, CandidateSearch search, bool inPolygon = false,
                       bool* surely = nullptr) const;
  // Whether test (k) holds for one of the surface's openings k: those of the
  // index, or with the brute-force search those a walk over the surface's
  // linked children finds.
  template <typename Test>
  bool AnyOpening(int s, CandidateSearch search, Test test) const {
    const Model3DClass& m = *model_;
    if (!m.IsValidObject(s) || !(m.objects[s].flags & kObjHasChildren)) return false;
    if (search == CandidateSearch::kBruteForce) {
      bool found = false;
      m.ForEachLinkedChild(s, [&](int k) { found = found || (m.IsChildOpening(k, s) && test(k)); });
      return found;
    }
    for (int k : OpeningsOf(s))
      if (m.IsChildOpening(k, s) && test(k)) return true;
    return false;
  }
  // Whether the angle-sum test of the polygon (IsPointInPolygon) is sure to
  // find the point inside: inside a convex surface, near its plane, where no
  // edge subtends a nearly straight or nearly zero angle. The quick accept
  // that IsInsideSurface tries first.
  bool IsSurelyInsidePolygon(int s, const Vector3D& x) const;

  // The feedback the calculations poll and report through (the program's
  // abort flag and Esc poll unless another is set; null puts that back).
  // The feedback must outlive its use here.
  WorkFeedback& Feedback() { return *feedback_; }
  void SetFeedback(WorkFeedback* feedback) { feedback_ = feedback ? feedback : &programFeedback_; }
  // The flag of the feedback, which the workers of a parallel loop read.
  std::atomic<int>& AbortFlag() { return feedback_->Flag(); }

 private:
  friend class RayBuffer;
  bool IndexIsCurrent() const {
    return model_ != nullptr && indexModel_ == model_ && indexRevision_.load() == GeometryRevision() &&
           indexObjects_ == model_->objects.Count() && indexNodes_ == model_->nodes.Count();
  }
  // A convex surface (a plain convex polygon of up to eight nodes, seen
  // along its normal): the orientation of its nodes about the normal (+1 or
  // -1; 0 when the surface is not one) and how far its nodes lie off its
  // plane at most.
  // Copies of what the "surely inside" test reads (the plane and the nodes),
  // in one record so that the test touches one place instead of the object
  // record and the node table.
  struct alignas(64) ConvexSurface {
    int8_t sign = 0;
    int8_t count = 0;  // nodes
    float flatness = 0.0f;
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;  // the object's plane
    float largest = 0.0f;  // the largest |coordinate| of a node
    float x[8] = {}, y[8] = {}, z[8] = {};  // the nodes
  };
  static_assert(sizeof(ConvexSurface) == 128);
  // The quick accept of IsSurelyInsidePolygon, one edge at a time or all
  // edges at once (processors with AVX-512): the same tests.
  static bool IsSurelyInsideScalar(const ConvexSurface& o, const Vector3D& x);
  static bool IsSurelyInsideAvx512(const ConvexSurface& o, const Vector3D& x);

  Model3DClass* model_ = nullptr;
  Draw3DClass* canvas_ = nullptr;
  CandidateSearch search_ = CandidateSearch::kIndexed;
  RayBuffer main_;
  WorkFeedback programFeedback_;
  WorkFeedback* feedback_ = &programFeedback_;

  std::mutex indexMutex_;
  RayIndex index_;
  std::vector<std::vector<int>> openings_;
  std::vector<RayIndexBox> boxes_;  // widened box of every object, by index
  std::vector<ConvexSurface> convex_;  // by object
  std::atomic<uint64_t> indexRevision_{0};
  const Model3DClass* indexModel_ = nullptr;
  int indexObjects_ = -1;
  int indexNodes_ = -1;
};

