#include "model/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <immintrin.h>

#include "common/geometry.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

constexpr int kMaxDepth = 1025;
constexpr float kEdgeTolerance = 2.0f;
// Widening of every surface's box in the index: the edge tolerance of the
// hit test plus room for the rounding of computed points, and a part of the
// surface's size: the angle-sum test takes a point as lying on an edge when
// the edge subtends within 0.001 rad of a straight angle, which reaches out
// to 0.00025 x the edge's length from it.
constexpr float kIndexMargin = kEdgeTolerance + 1.0f;
constexpr float kIndexRelativeMargin = 0.0005f;

// The convexity of a surface's polygon seen along its plane's normal: the
// sign of every turn at its nodes (projected on the plane, where
// n . ((b - a) x (c - b)) is the turn's cross product) is the same and the
// turns add up to one full turn (not a star), with the nodes at most
// flatness off the plane.
constexpr int kMaxConvexNodes = 8;

struct Vec3d {
  double x, y, z;
};
Vec3d Sub(const Vector3D& a, const Vector3D& b) { return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z}; }
Vec3d CrossD(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double DotD(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

int ConvexSign(const Model3DClass& m, const ObjectData& o, float& flatness) {
  const int n = o.lastNode - o.firstNode;
  if (n < 3 || n > kMaxConvexNodes) return 0;
  const Vec3d normal{o.plane.a, o.plane.b, o.plane.c};
  const double length2 = DotD(normal, normal);
  if (!(length2 > 0.98 && length2 < 1.02)) return 0;
  const NodeData* nodes = m.nodes.Data() + o.firstNode;
  int sign = 0;
  double turning = 0.0;
  double off = 0.0;
  for (int i = 0; i < n; ++i) {
    const Vector3D& a = nodes[i].position;
    const Vector3D& b = nodes[(i + 1) % n].position;
    const Vector3D& c = nodes[(i + 2) % n].position;
    const Vec3d e1 = Sub(b, a), e2 = Sub(c, b);
    const double turn = DotD(normal, CrossD(e1, e2));
    const double lengths = std::sqrt(DotD(e1, e1) * DotD(e2, e2));
    // Clearly turning one way at every node (no straight or folded corners).
    if (!(std::fabs(turn) > 1e-3 * lengths)) return 0;
    const int s = turn > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return 0;
    sign = s;
    turning += std::atan2(std::fabs(turn) / std::sqrt(length2), DotD(e1, e2));
    off = std::max(off, std::fabs(normal.x * a.x + normal.y * a.y + normal.z * a.z + o.plane.d) / std::sqrt(length2));
  }
  if (!(std::fabs(turning - 2.0 * M_PI) < 0.5)) return 0;  // a star turns twice or more
  flatness = float(off) * 1.01f + 1e-6f;
  return sign;
}

// The edge planes of a convex surface (ConvexSign not 0): through each edge,
// along the normal, facing out, moved out to the farthest node, so that the
// whole polygon lies on their inner side in exact arithmetic on the stored
// floats.
RayIndexOutline ConvexOutline(const Model3DClass& m, const ObjectData& o, float flatness) {
  RayIndexOutline out;
  const int n = o.lastNode - o.firstNode;
  if (n < 3 || n > RayIndexOutline::kMaxEdges) return out;
  const NodeData* nodes = m.nodes.Data() + o.firstNode;
  const Vec3d normal{o.plane.a, o.plane.b, o.plane.c};
  double cx = 0, cy = 0, cz = 0, largest = 0;
  for (int i = 0; i < n; ++i) {
    const Vector3D& p = nodes[i].position;
    cx += p.x, cy += p.y, cz += p.z;
    largest = std::max({largest, double(std::fabs(p.x)), double(std::fabs(p.y)), double(std::fabs(p.z))});
  }
  const Vector3D centre(float(cx / n), float(cy / n), float(cz / n));
  double reach2 = 0;
  for (int i = 0; i < n; ++i) {
    const Vec3d v = Sub(nodes[i].position, centre);
    reach2 = std::max(reach2, DotD(v, v));
  }
  double shortest = 1e300;
  for (int i = 0; i < n; ++i) {
    const Vec3d along = Sub(nodes[i + 1 < n ? i + 1 : 0].position, nodes[i].position);
    Vec3d mo = CrossD(along, normal);
    const double length = std::sqrt(DotD(mo, mo));
    if (!(length > 0.0)) return {};
    shortest = std::min(shortest, length);
    // Facing away from the centre.
    if (DotD(mo, Sub(nodes[i].position, centre)) < 0) mo = {-mo.x, -mo.y, -mo.z};
    const float mf[3] = {float(mo.x / length), float(mo.y / length), float(mo.z / length)};
    double reach = -1e300;
    for (int k = 0; k < n; ++k) {
      const Vector3D& p = nodes[k].position;
      reach = std::max(reach, double(mf[0]) * p.x + double(mf[1]) * p.y + double(mf[2]) * p.z);
    }
    float d = float(-reach);
    if (double(d) > -reach) d = std::nextafter(d, -std::numeric_limits<float>::infinity());
    out.edge[i][0] = mf[0], out.edge[i][1] = mf[1], out.edge[i][2] = mf[2], out.edge[i][3] = d;
  }
  out.count = n;
  out.centre[0] = centre.x, out.centre[1] = centre.y, out.centre[2] = centre.z;
  out.reach2 = float(reach2) * 1.0001f;
  out.flatness = flatness;
  out.largest = float(largest) * 1.0001f;
  // Rounded down, as a lower bound.
  out.shortestEdge = float(shortest) * 0.9999f;
  return out;
}

bool IsCandidateSurface(const Model3DClass& m, int s) {
  return (m.objects[s].flags & kObjSurface) && !IsObjectOnZoneOff(m, s);
}

template <typename T>
void PutLE(uint8_t* out, const T& value) {
  static_assert(sizeof(T) == 4);
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(bits >> (8 * i));
}

template <typename T>
void GetLE(const uint8_t* in, T& value) {
  static_assert(sizeof(T) == 4);
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= uint32_t(in[i]) << (8 * i);
  std::memcpy(&value, &bits, 4);
}

// The payload as a sequence of 4-byte little-endian words (35 of them).
template <typename Fn>
void ForEachPayloadWord(AnalysisChunkPayload& p, Fn fn) {
  AnalysisSettings& s = p.settings;
  fn(s.flags);
  fn(s.sampleGrid);
  fn(s.autonomyLux);
  fn(s.spare);
  fn(s.insolationPeriod);
  fn(s.lightPrecision);
  fn(s.windowCleanliness);
  fn(s.followRays);
  fn(s.intensityData);
  fn(s.designSky);
  fn(s.skyModel);
  fn(s.lightType);
  fn(s.startHour);
  fn(s.stopHour);
  fn(s.timeStep);
  fn(s.startDay);
  fn(s.stopDay);
  fn(s.dateStep);
  for (auto& r : p.scales) {
    fn(r.minimum);
    fn(r.maximum);
    fn(r.step);
  }
  fn(p.scaleLock);
}

}  // namespace

// --- Payload ---------------------------------------------------------------

bool ReadAnalysisPayload(const uint8_t* data, size_t size, AnalysisChunkPayload& out) {
  if (data == nullptr || size < kAnalysisPayloadSize) return false;
  AnalysisChunkPayload p;
  size_t offset = 0;
  ForEachPayloadWord(p, [&](auto& field) {
    GetLE(data + offset, field);
    offset += 4;
  });
  // The period's days: 1..365 in files that say so, 0..364 (as held) in
  // those of older writers of this program.
  int32_t daysFrom = 0;
  GetLE(data + kAnalysisDaysFromOffset, daysFrom);
  if (daysFrom == 1) {
    p.settings.startDay -= 1;
    p.settings.stopDay -= 1;
  }
  std::memset(p.reserved, 0, sizeof p.reserved);  // read and ignored
  out = p;
  return true;
}

std::vector<uint8_t> WriteAnalysisPayload(const AnalysisChunkPayload& payload) {
  std::vector<uint8_t> bytes(kAnalysisPayloadSize, 0);
  AnalysisChunkPayload p = payload;
  // The file counts the period's days from 1 (1..365), as the insolation
  // period is given, and says so in the first reserved word.
  p.settings.startDay += 1;
  p.settings.stopDay += 1;
  size_t offset = 0;
  ForEachPayloadWord(p, [&](auto& field) {
    PutLE(bytes.data() + offset, field);
    offset += 4;
  });
  PutLE(bytes.data() + kAnalysisDaysFromOffset, int32_t(1));
  return bytes;
}

// --- AnalysisClass ---------------------------------------------------------

AnalysisClass::AnalysisClass(Model3DClass* model) : model_(model), main_(*this) {}

AnalysisClass::~AnalysisClass() = default;

void AnalysisClass::SetModel(Model3DClass* model) {
  std::lock_guard lock(indexMutex_);
  model_ = model;
  indexModel_ = nullptr;
  index_.Clear();
  openings_.clear();
  boxes_.clear();
  convex_.clear();
}

int AnalysisClass::ReadAnalysisChunk(const uint8_t* payload, size_t size) {
  AnalysisChunkPayload p;
  if (!ReadAnalysisPayload(payload, size, p)) return 0;
  settings = p.settings;
  std::copy(std::begin(p.scales), std::end(p.scales), std::begin(gridScales));
  gridScaleLock = p.scaleLock;
  return 1;
}

std::vector<uint8_t> AnalysisClass::WriteAnalysisChunk() const {
  AnalysisChunkPayload p;
  p.settings = settings;
  std::copy(std::begin(gridScales), std::end(gridScales), std::begin(p.scales));
  p.scaleLock = gridScaleLock;
  return WriteAnalysisPayload(p);
}

void AnalysisClass::RebuildRayIndex() {
  std::lock_guard lock(indexMutex_);
  index_.Clear();
  openings_.clear();
  indexModel_ = nullptr;
  if (model_ == nullptr) return;
  const Model3DClass& m = *model_;
  const uint64_t revision = GeometryRevision();
  const int count = m.objects.Count();
  std::vector<int> ids;
  std::vector<RayIndexBox> boxes;
  std::vector<PlaneEquation> planes;
  std::vector<RayIndexOutline> outlines;
  planes.reserve(count);
  outlines.reserve(count);
  ids.reserve(count);
  boxes.reserve(count);
  openings_.assign(count, {});
  boxes_.assign(count, RayIndexBox::Empty());
  convex_.assign(count, {});
  for (int i = 0; i < count; ++i) {
    const ObjectData& o = m.objects[i];
    if ((o.flags & kObjLinkedChild) && (o.flags & (kObjHeldInPlane | kObjHeldInside)) && (o.flags & kObjSurface) &&
        o.link >= 0 && o.link < count) {
      openings_[o.link].push_back(i);
    }
    // Every object with nodes goes in, whatever its flags now: the casts
    // test flags, tags and zones on the live records.
    if (o.lastNode <= o.firstNode || o.firstNode < 0 || o.lastNode > m.nodes.Count()) continue;
    RayIndexBox box = RayIndexBox::Empty();
    for (int k = o.firstNode; k < o.lastNode; ++k) box.Extend(m.nodes[k].position);
    const float dx = box.max[0] - box.min[0], dy = box.max[1] - box.min[1], dz = box.max[2] - box.min[2];
    box.Widen(kIndexMargin + kIndexRelativeMargin * std::sqrt(dx * dx + dy * dy + dz * dz));
    ids.push_back(i);
    boxes.push_back(box);
    planes.push_back(o.plane);
    boxes_[i] = box;
    outlines.emplace_back();
    if (o.flags & kObjSurface) {
      float flatness = 0.0f;
      const int sign = ConvexSign(m, o, flatness);
      if (sign != 0) {
        ConvexSurface& c = convex_[i];
        c.sign = int8_t(sign);
        c.flatness = flatness;
        c.a = o.plane.a, c.b = o.plane.b, c.c = o.plane.c, c.d = o.plane.d;
        c.count = int8_t(o.lastNode - o.firstNode);
        for (int k = 0; k < c.count; ++k) {
          const Vector3D& p = m.nodes[o.firstNode + k].position;
          c.x[k] = p.x, c.y[k] = p.y, c.z[k] = p.z;
          c.largest = std::max({c.largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        outlines.back() = ConvexOutline(m, o, flatness);
      }
    }
  }
  index_.Build(ids, boxes, planes, outlines);
  indexObjects_ = count;
  indexNodes_ = m.nodes.Count();
  indexRevision_.store(revision);
  indexModel_ = model_;
}

bool AnalysisClass::MayBeOnSurface(int object, const Vector3D& x) const {
  if (object < 0 || object >= int(boxes_.size())) return false;
  const RayIndexBox& b = boxes_[object];
  return x.x >= b.min[0] && x.x <= b.max[0] && x.y >= b.min[1] && x.y <= b.max[1] && x.z >= b.min[2] &&
         x.z <= b.max[2];
}

const std::vector<int>& AnalysisClass::OpeningsOf(int object) const {
  static const std::vector<int> none;
  return object >= 0 && object < int(openings_.size()) ? openings_[object] : none;
}

// --- RayBuffer -------------------------------------------------------------

RayBuffer::RayBuffer(AnalysisClass& engine) : engine_(engine) {}

int RayBuffer::AllocRayBuffer(int hits) {
  const int want = hits + 2;
  if (hits < 0 || want < 2) return entries.empty() ? 0 : -1;
  if (entries.empty()) {
    try {
      entries.assign(size_t(want), RayHitRecord{});
    } catch (const std::bad_alloc&) {
      if (Model3DClass* m = engine_.GetModel()) m->ShowErrorMessage("Could not allocate working ray buffer.", 1);
      return 0;
    }
  } else if (capacity - 2 < hits && int(entries.size()) < want) {
    try {
      entries.resize(size_t(want), RayHitRecord{});
    } catch (const std::bad_alloc&) {
      if (Model3DClass* m = engine_.GetModel()) m->ShowErrorMessage("Cannot resize working ray buffer.", 1);
      return -1;
    }
  }
  capacity = want;
  return 1;
}

int RayBuffer::ClampReflections(int count) { return std::clamp(count, 0, kMaxDepth); }

int RayBuffer::SetMaxReflections(int count) {
  const int k = ClampReflections(count);
  if (k >= capacity) {
    const int r = AllocRayBuffer(k);
    if (r <= 0) return -1;
  }
  maxReflections = k;
  return k;
}

void RayBuffer::SetRayOrigin(int e, float x, float y, float z) {
  if (e >= 0 && e < capacity) entries[e].point = {x, y, z};
}
void RayBuffer::SetRayDirection(int e, float x, float y, float z) {
  if (e >= 0 && e < capacity) entries[e].directionPoint = {x, y, z};
}
void RayBuffer::SetRayObject(int e, int object) {
  if (e >= 0 && e < capacity) entries[e].object = object;
}

int RayBuffer::SetRayPoint(int index, float x, float y, float z, int object) {
  if (index < 0 || index >= capacity - 1) return 0;
  entries[index].object = object;
  entries[index].point = {x, y, z};
  if (pathLength < index + 1) pathLength = index + 1;
  return 1;
}

int RayBuffer::GetHitObject(int k) const { return k >= 0 && k < capacity ? entries[k].object : -1; }
Vector3D RayBuffer::GetHitPoint(int k) const { return k >= 0 && k < capacity ? entries[k].point : ZeroVector; }
const RayHitRecord* RayBuffer::Entry(int k) const { return k >= 0 && k < capacity ? &entries[k] : nullptr; }

int RayBuffer::InsertHit(int index, float x, float y, float z, int object) {
  if (index < 0 || index >= capacity) return 0;
  for (int i = capacity - 1; i > index; --i) entries[i] = entries[i - 1];
  entries[index].object = object;
  entries[index].point = {x, y, z};
  return 1;
}

bool RayBuffer::Candidates(const Vector3D& origin, const Vector3D& dir, float t0, float t1,
                           std::vector<RayIndex::Hit>& out, const Vector3D& lineA, const Vector3D& lineB) {
  out.clear();
  const Model3DClass* m = engine_.GetModel();
  if (m == nullptr) return false;
  if (search_ == CandidateSearch::kBruteForce) {
    const int n = m->objects.Count();
    out.resize(n);
    for (int i = 0; i < n; ++i) out[i].id = i;
    return false;
  }
  engine_.PrepareRayIndex();
  engine_.index_.QueryLineHits(origin, dir, t0, t1, lineA, lineB, out);
  // Object order, as the walk over the model visits them: the order decides
  // ties in distance, which hits stay when the buffer is full and which
  // surface a trace takes.
  std::sort(out.begin(), out.end(), [](const RayIndex::Hit& a, const RayIndex::Hit& b) { return a.id < b.id; });
  return engine_.index_.HasPlanes();
}

bool RayBuffer::IsInsideWithOpenings(int s, const Vector3D& x, bool inPolygon) const {
  return engine_.IsInsideSurface(s, x, search_, inPolygon);
}

namespace {

// A point computed where a line meets a plane is off by a few float
// roundings (1.2e-7) of the largest coordinate of the line's points: for a
// traced path, its virtual source, which lies far out after many
// reflections.
double RoundingAt(double largest) { return 0.05 + 2e-6 * largest; }
double RoundingOf(const Vector3D& a, const Vector3D& b) {
  return RoundingAt(std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x), std::fabs(b.y),
                              std::fabs(b.z)}));
}

// Where x (on or near the surface's plane) lies against its polygon, seen
// along the plane's largest normal axis: inside by a crossing count in
// double, its squared distance from the nearest edge in space, and the
// largest coordinate of the point and the polygon's nodes.
struct PolygonPlace {
  bool inside = false;
  double nearest2 = 1e300;
  double largest = 0.0;
};
PolygonPlace PlaceInPolygon(const Model3DClass& m, int s, const Vector3D& x) {
  PolygonPlace place;
  const ObjectData& o = m.objects[s];
  const int n = o.lastNode - o.firstNode;
  if (n < 3) return place;
  const NodeData* nodes = m.nodes.Data() + o.firstNode;
  const double na = std::fabs(o.plane.a), nb = std::fabs(o.plane.b), nc = std::fabs(o.plane.c);
  const int drop = na >= nb && na >= nc ? 0 : (nb >= nc ? 1 : 2);
  auto u = [drop](const Vector3D& p) { return drop == 0 ? double(p.y) : double(p.x); };
  auto v = [drop](const Vector3D& p) { return drop == 2 ? double(p.y) : double(p.z); };
  const double px = u(x), py = v(x);
  place.largest = std::max({std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)});
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const Vector3D& a = nodes[i].position;
    const Vector3D& b = nodes[j].position;
    place.largest = std::max({place.largest, double(std::fabs(a.x)), double(std::fabs(a.y)), double(std::fabs(a.z))});
    const double ax = u(a), ay = v(a), bx = u(b), by = v(b);
    if ((ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay)) place.inside = !place.inside;
    // The distance from the edge in space.
    const Vec3d e = Sub(b, a), w = Sub(x, a);
    const double e2 = DotD(e, e);
    const double t = e2 > 0.0 ? std::clamp(DotD(w, e) / e2, 0.0, 1.0) : 0.0;
    const Vec3d off{w.x - t * e.x, w.y - t * e.y, w.z - t * e.z};
    place.nearest2 = std::min(place.nearest2, DotD(off, off));
  }
  return place;
}

// Whether x lies within the surface's polygon, or off it by no more than
// `rounding` or that of the polygon's own coordinates.
bool IsWithinPolygonOrRounding(const Model3DClass& m, int s, const Vector3D& x, double rounding) {
  const PolygonPlace place = PlaceInPolygon(m, s, x);
  if (place.inside) return true;
  const double tolerance = std::max(rounding, RoundingAt(place.largest));
  return place.nearest2 <= tolerance * tolerance;
}

}  // namespace

// A surface with openings keeps every point of its polygon that none of its
// openings takes by the stricter part of their own test, the one without the
// rounding margin. A point just outside a window, which the window's test
// still takes by that margin, is then the wall's too. The openings' looser
// angle-sum test (IsInsideSurface), which reaches out past a long edge,
// gave such points to the window where its margin did not reach them: a ray
// met neither and left the room through the seam.
bool RayBuffer::IsInsideForTrace(int s, const Vector3D& x, bool inPolygon, double rounding) const {
  const Model3DClass& m = *engine_.GetModel();
  if (!m.IsValidObject(s) || !(m.objects[s].flags & kObjSurface)) return true;
  bool surely = false;
  if (!engine_.IsInsidePolygon(s, x, search_, inPolygon, &surely)) return false;
  if (!surely && !IsWithinPolygonOrRounding(m, s, x, rounding)) return false;
  return !engine_.AnyOpening(s, search_, [&](int k) { return IsInOpeningForTrace(k, x); });
}

bool RayBuffer::IsInOpeningForTrace(int k, const Vector3D& x) const {
  const Model3DClass& m = *engine_.GetModel();
  bool surely = false;
  if (!engine_.IsInsidePolygon(k, x, search_, false, &surely)) return false;
  if (!surely && !PlaceInPolygon(m, k, x).inside) return false;
  return !engine_.AnyOpening(k, search_, [&](int j) { return IsInOpeningForTrace(j, x); });
}

bool AnalysisClass::IsInsidePolygon(int s, const Vector3D& x, CandidateSearch search, bool inPolygon,
                                    bool* surely) const {
  const Model3DClass& m = *model_;
  if (surely) *surely = false;
  if (search == CandidateSearch::kBruteForce) return m.IsPointInObject(s, x, 0) != 0;
  if (!m.IsValidObject(s) || !(m.objects[s].flags & kObjSurface)) return true;
  const bool sure = inPolygon || IsSurelyInsidePolygon(s, x);
  if (!sure && !IsPointInPolygon(m, s, x)) return false;
  if (surely) *surely = sure;
  return true;
}

bool AnalysisClass::IsInsideSurface(int s, const Vector3D& x, CandidateSearch search, bool inPolygon,
                                    bool* surely) const {
  if (search == CandidateSearch::kBruteForce) {
    if (surely) *surely = false;
    return model_->IsPointInObject(s, x, 1) != 0;
  }
  // The same test with the openings of the surface taken from the index
  // instead of a walk over every object.
  if (!IsInsidePolygon(s, x, search, inPolygon, surely)) return false;
  return !AnyOpening(s, search, [&](int k) { return IsInsideSurface(k, x, search); });
}

// The angle-sum test adds the angles that the edges subtend at the point,
// each signed by the side of the plane that the cross product of the two
// edge vectors points to, and finds the point inside when they make a full
// turn within 0.001 rad. When the point lies inside a convex surface, seen
// along its normal, every cross product points the same way and the angles
// of the point's projection add up to exactly one turn. The test's cosine of
// each angle is off by at most about 4.2e-7 (the float differences,
// distances and quotient), and the point's and the nodes' distances from the
// plane (at most r = 1e-3 of the nearest node's distance) move it by at most
// 2.4 r^2 more; near a straight or a zero angle that moves the angle by the
// cosine's error over the angle's sine (taken 1.2 times, as long as the
// error is below an eighth of the squared sine), and the angle is rounded
// to float (1.2e-7). Where every edge subtends an angle whose sine is at
// least 0.05, no angle moves by more than 7e-5 rad and eight of them stay
// within 6e-4 rad of a full turn. Nearer an edge the bound is added up edge
// by edge and must stay below 8e-4 rad. The point is far from the nodes
// against the rounding of the coordinates (r at least 10 and 1e-5 of the
// largest coordinate), and each cross product (at least sine times the
// nearest distance squared long) is held well above the point's distance
// from the plane and the rounding of the tip it marks, so all of them point
// to the same side.
namespace {

// The rule above, given the squared sines of the angles the edges subtend
// (each on the inner side of its edge).
bool AnglesSurelyMakeAFullTurn(const double* sine2, int n, double nearest, double largest, double off,
                               double flatness) {
  if (!(nearest >= 10.0 && largest <= 1e5 * nearest && off + flatness <= 1e-3 * nearest)) return false;
  double smallest = sine2[0];
  for (int i = 1; i < n; ++i) smallest = std::min(smallest, sine2[i]);
  if (smallest >= 0.0025) return true;
  const double r = (off + flatness) / nearest;
  const double cosineError = 4.2e-7 + 2.4 * r * r;
  const double signFloor = 4.0 * (off + 1e-7 * largest) / (nearest * nearest) + 1e-6;
  double turn = 0.0;
  for (int i = 0; i < n; ++i) {
    // The sine measured against the normal as stored (its length within 1%).
    const double sine = 0.99 * std::sqrt(sine2[i]);
    if (!(sine >= 0.003 && sine * sine >= 8.0 * cosineError && sine >= signFloor)) return false;
    turn += 1.2 * cosineError / sine + 1.2e-7;
  }
  return turn <= 8e-4;
}

}  // namespace

bool AnalysisClass::IsSurelyInsidePolygon(int s, const Vector3D& x) const {
  if (s < 0 || s >= int(convex_.size()) || convex_[s].sign == 0) return false;
  if (!(std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z))) return false;
  if (RayIndex::UsesAvx512()) return IsSurelyInsideAvx512(convex_[s], x);
  return IsSurelyInsideScalar(convex_[s], x);
}

bool AnalysisClass::IsSurelyInsideScalar(const ConvexSurface& o, const Vector3D& x) {
  const int n = o.count;
  if (n < 1 || n > 8) return false;
  const Vec3d normal{o.a, o.b, o.c};
  const double sign = o.sign;
  double nearest2 = 1e300, farthest2 = 0.0;
  double sine2[8];
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 < n ? i + 1 : 0;
    const Vec3d a = Sub(Vector3D(o.x[i], o.y[i], o.z[i]), x), b = Sub(Vector3D(o.x[j], o.y[j], o.z[j]), x);
    const double a2 = DotD(a, a), b2 = DotD(b, b);
    // n . (a x b) is twice the area that the edge spans with the point,
    // projected on the plane: positive (with the nodes' turn) on the inner
    // side of the edge; its square against a2 b2 the squared sine.
    const double side = sign * DotD(normal, CrossD(a, b));
    if (!(side > 0.0)) return false;
    sine2[i] = side * side / (a2 * b2);
    nearest2 = std::min(nearest2, a2);
    farthest2 = std::max(farthest2, a2);
  }
  if (!(farthest2 < 1e30)) return false;
  const double largest = std::max({double(o.largest), double(std::fabs(x.x)), double(std::fabs(x.y)), double(std::fabs(x.z))});
  const double off = std::fabs(normal.x * x.x + normal.y * x.y + normal.z * x.z + o.d);
  return AnglesSurelyMakeAFullTurn(sine2, n, std::sqrt(nearest2), largest, off, o.flatness);
}

// Lane i holds edge i, from node i to node i + 1 (the last to node 0).
__attribute__((target("avx2,fma,avx512f,avx512vl,avx512dq"))) bool AnalysisClass::IsSurelyInsideAvx512(
    const ConvexSurface& o, const Vector3D& x) {
  const int n = o.count;
  if (n < 1 || n > 8) return false;
  const __mmask8 lanes = __mmask8((1u << n) - 1);
  const __m512d ax = _mm512_sub_pd(_mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(o.x)), _mm512_set1_pd(x.x));
  const __m512d ay = _mm512_sub_pd(_mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(o.y)), _mm512_set1_pd(x.y));
  const __m512d az = _mm512_sub_pd(_mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(o.z)), _mm512_set1_pd(x.z));
  const __m512i next = _mm512_mask_mov_epi64(_mm512_set_epi64(0, 7, 6, 5, 4, 3, 2, 1), __mmask8(1u << (n - 1)),
                                             _mm512_setzero_si512());
  const __m512d bx = _mm512_maskz_permutexvar_pd(0xFF, next, ax), by = _mm512_maskz_permutexvar_pd(0xFF, next, ay);
  const __m512d bz = _mm512_maskz_permutexvar_pd(0xFF, next, az);
  const __m512d a2 = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(ax, ax), _mm512_mul_pd(ay, ay)), _mm512_mul_pd(az, az));
  const __m512d b2 = _mm512_maskz_permutexvar_pd(0xFF, next, a2);
  const __m512d cx = _mm512_sub_pd(_mm512_mul_pd(ay, bz), _mm512_mul_pd(az, by));
  const __m512d cy = _mm512_sub_pd(_mm512_mul_pd(az, bx), _mm512_mul_pd(ax, bz));
  const __m512d cz = _mm512_sub_pd(_mm512_mul_pd(ax, by), _mm512_mul_pd(ay, bx));
  const __m512d side = _mm512_mul_pd(
      _mm512_set1_pd(o.sign),
      _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(o.a), cx), _mm512_mul_pd(_mm512_set1_pd(o.b), cy)),
                    _mm512_mul_pd(_mm512_set1_pd(o.c), cz)));
  const __mmask8 positive = _mm512_mask_cmp_pd_mask(lanes, side, _mm512_setzero_pd(), _CMP_GT_OQ);
  if (positive != lanes) return false;
  double squares[8], sine2[8];
  _mm512_storeu_pd(squares, a2);
  _mm512_storeu_pd(sine2, _mm512_div_pd(_mm512_mul_pd(side, side), _mm512_mul_pd(a2, b2)));
  double nearest2 = squares[0], farthest2 = squares[0];
  for (int i = 1; i < n; ++i) {
    nearest2 = std::min(nearest2, squares[i]);
    farthest2 = std::max(farthest2, squares[i]);
  }
  if (!(farthest2 < 1e30)) return false;
  const double largest = std::max({double(o.largest), double(std::fabs(x.x)), double(std::fabs(x.y)), double(std::fabs(x.z))});
  const double off = std::fabs(double(o.a) * x.x + double(o.b) * x.y + double(o.c) * x.z + o.d);
  return AnglesSurelyMakeAFullTurn(sine2, n, std::sqrt(nearest2), largest, off, o.flatness);
}

int RayBuffer::CastRay(int onlyTargets) {
  transmission = 1.0f;
  if (entries.empty() || capacity < 1) return 0;
  Model3DClass* model = engine_.GetModel();
  entries[0].object = 0;
  pathLength = 0;
  if (model == nullptr) return 0;
  const Model3DClass& m = *model;
  const Vector3D d = entries[0].directionPoint;
  const Vector3D p = entries[0].point;
  // Hits count from the middle of the two points on (nearer to the start
  // than to the direction point).
  const Vector3D mid = MidPoint(d, p);
  const Vector3D dir = p - d;
  // With points from the index, each is IntersectObjectPlane (s, d, p), and
  // inside the surface's box.
  const bool pointsGiven = Candidates(mid, dir, -ParamSlack(mid, dir), 1e30f, candidates_, d, p);
  const bool indexed = search_ == CandidateSearch::kIndexed;
  for (const RayIndex::Hit& candidate : candidates_) {
    const int s = candidate.id;
    const ObjectData& o = m.objects[s];
    if (!IsCandidateSurface(m, s)) continue;
    if (onlyTargets && !(o.tags & kTagRayTarget)) continue;
    const Vector3D x = pointsGiven ? candidate.point : m.IntersectObjectPlane(s, d, p);
    currentPoint = x;
    // The cheap tests first (the outcome does not depend on the order).
    if (indexed && !pointsGiven && !engine_.MayBeOnSurface(s, x)) continue;
    if (IsDistanceGreater(p, x, d, x)) continue;
    if (!IsInsideWithOpenings(s, x, pointsGiven && candidate.inside) && !m.IsPointNearObjectEdge(s, x, kEdgeTolerance))
      continue;
    transmission *= ElementPropertyOf(o.material, kPropTransparency);
    const int count = ++pathLength;
    if (count >= capacity) continue;  // counted, not stored
    int at = count;
    for (int i = 1; i < count; ++i) {
      if (IsDistanceGreater(entries[i].point, d, d, x)) {
        at = i;
        break;
      }
    }
    // The hits stored so far from at on move up one (InsertHit would move
    // the whole buffer, unused entries too).
    if (at < count) std::copy_backward(entries.begin() + at, entries.begin() + count, entries.begin() + count + 1);
    entries[at].object = s;
    entries[at].point = x;
  }
  entries[0].object = pathLength;
  return pathLength;
}

bool RayBuffer::IsHitBehind(int k) const {
  const Model3DClass& m = *engine_.GetModel();
  const Vector3D& x = currentPoint;
  if (k <= 0) return Distance3D(entries[0].point, x) >= Distance3D(entries[0].directionPoint, x);
  return m.SameSideOfObjectPlane(entries[k].object, entries[k].directionPoint, x, 1.0f) != 0;
}

bool RayBuffer::IsGlazing(int s) const {
  const ObjectData& o = engine_.GetModel()->objects[s];
  return ElementPropertyOf(o.material, kPropTransparency) >= 0.2f || o.type == kWindow;
}

// Whether a surface other than the previous one and s lies across the way
// from the previous hit to currentPoint. With glazing, glazing surfaces do
// not block; the panes they put on the way are collected in blockers_.
bool RayBuffer::IsPathBlocked(int k, int s, bool glazing) {
  const Model3DClass& m = *engine_.GetModel();
  const Vector3D h = entries[k].point;
  const Vector3D x = currentPoint;
  const float length = Distance3D(h, x);
  const int previous = entries[k].object;
  if (glazing) blockers_.clear();
  // A previous hit on (or a rounding off) the plane of another surface: on
  // a wall that another zone's wall doubles, or on an edge where that
  // surface meets the one hit (a floor's edge under a wall). The way leaves
  // through that surface when it goes to the far side of it from where the
  // ray came, at a point of it.
  // h came from the line through the hit before and its virtual source; the
  // way from h to x is near the room.
  const double onPlane = k >= 1 ? RoundingOf(h, entries[k - 1].directionPoint) : 0.0;
  const double crossing = RoundingOf(h, x);
  auto leavesThrough = [&](int c) {
    const PlaneEquation& plane = m.objects[c].plane;
    if (ArePointsOnSameSide(plane, entries[k - 1].point, x, 1.0f)) return false;
    // h may lie on the edge of c, where c meets the surface hit. The way
    // leaves through c when it goes on over c once clear of the rounding
    // there, not when it turns away from c's edge: a roof of the room next
    // door that meets this wall at h lies behind a way into this room. The
    // way's step along c's plane, beyond that rounding.
    const Vector3D w = x - h;
    const double across = double(plane.a) * w.x + double(plane.b) * w.y + double(plane.c) * w.z;
    const Vec3d along{w.x - across * plane.a, w.y - across * plane.b, w.z - across * plane.c};
    const double travel = std::sqrt(DotD(along, along)), step = 4.0 * onPlane;
    if (travel > step) {
      // On c's plane: h brought onto it, moved by the step.
      const double f = step / travel, off = PlaneValue(plane, h);
      const Vector3D q(float(h.x - off * plane.a + f * along.x), float(h.y - off * plane.b + f * along.y),
                       float(h.z - off * plane.c + f * along.z));
      return IsInsideForTrace(c, q, false, onPlane);
    }
    // Where the way meets the plane ahead, or h itself when it lies past it.
    const Vector3D y = m.SameSideOfObjectPlane(c, h, x, 1.0f) ? h : m.IntersectObjectPlane(c, h, x);
    return IsInsideForTrace(c, y, false, onPlane);
  };
  // One candidate: true when it blocks; glazing passed is noted.
  // point: where the line meets c's plane inside its box, from the index.
  auto blocks = [&](int c, const Vector3D* point, bool inPolygon) {
    if (c == previous || c == s || !IsCandidateSurface(m, c) || m.objects[c].type == kVoid) return false;
    if (k >= 1 && std::fabs(PlaneValue(m.objects[c].plane, h)) <= onPlane) {
      if (!leavesThrough(c)) return false;
    } else {
      // The side test's tolerance lets x lie a rounding beyond c, as on the
      // edge where c meets s. A way that runs nearly along c, though, may
      // end that little beyond c's plane and still cross it well before x,
      // inside c: a ray skimming a wall into its corner with the roof. c is
      // then the nearer hit; passed over, the ray would go on from outside
      // the room.
      bool skimming = false;
      if (m.SameSideOfObjectPlane(c, h, x, 1.0f)) {
        const PlaneEquation& plane = m.objects[c].plane;
        if (!(PlaneValue(plane, h) * PlaneValue(plane, x) < 0.0)) return false;
        skimming = true;
      }
      const Vector3D y = point ? *point : m.IntersectObjectPlane(c, h, x);
      if (point == nullptr && search_ == CandidateSearch::kIndexed && !engine_.MayBeOnSurface(c, y)) return false;
      // A surface crossed however near the previous hit blocks: one nearer
      // than the snap radius cannot be the next hit, and the ray must not
      // go on through it.
      const float e = Distance3D(h, y);
      if (!(e > 0.0f && e + 1.0f < length)) return false;
      // Skimming, a crossing less than a shortest leg before x is taken for
      // the rounding of x; one farther back is where c takes the hit.
      if (skimming && !(double(length) - e >= m.snapRadius)) return false;
      if (!IsInsideForTrace(c, y, point != nullptr && inPolygon, crossing)) return false;
    }
    if (glazing && IsGlazing(c)) {
      blockers_.push_back(c);
      return false;
    }
    return true;
  };
  const float slack = ParamSlack(h, x - h);
  if (search_ == CandidateSearch::kIndexed) {
    // Any blocker decides (the glazing passed is sorted where it counts), so
    // the candidates are tested as the index finds them, up to the first
    // blocker.
    engine_.PrepareRayIndex();
    return engine_.index_.VisitLine(
        h, x - h, -slack, 1.0f + slack, h, x,
        [](void* context, int c, const Vector3D* point, bool inPolygon) {
          return (*static_cast<decltype(blocks)*>(context))(c, point, inPolygon);
        },
        &blocks);
  }
  Candidates(h, x - h, -slack, 1.0f + slack, segment_, h, x);
  for (const RayIndex::Hit& c : segment_) {
    if (blocks(c.id, nullptr, false)) return true;
  }
  return false;
}

bool RayBuffer::IsValidNextHit(int k, int s, bool glazing) {
  if (IsHitBehind(k)) return false;
  if (IsPathBlocked(k, s, glazing)) return false;
  return Distance3D(entries[k].point, currentPoint) >= engine_.GetModel()->snapRadius;
}

int RayBuffer::TraceRay(int tagMask) { return TraceStep(tagMask, false); }

int RayBuffer::TraceRayThroughGlazing(int tagMask) {
  if (pathLength == 0) transmission = 1.0f;
  return TraceStep(tagMask, true);
}

// One reflection per pass; the passes after the first accept any surface.
int RayBuffer::TraceStep(int tagMask, bool glazing) {
  Model3DClass* model = engine_.GetModel();
  if (model == nullptr || entries.empty()) return 0;
  const Model3DClass& m = *model;
  for (;;) {
    if (engine_.AbortFlag().load()) return 0;
    int n = pathLength;
    if (n < capacity - 1) n = n + 1;
    const int k = n - 1;
    if (k < 0) return 0;
    const int previous = entries[k].object;
    const Vector3D d = entries[k].directionPoint;
    const Vector3D h = entries[k].point;
    bool pointsGiven;
    if (k == 0) {
      const Vector3D mid = MidPoint(d, h);
      pointsGiven = Candidates(mid, h - d, -ParamSlack(mid, h - d), 1e30f, candidates_, d, h);
    } else {
      pointsGiven = Candidates(h, h - d, -ParamSlack(h, h - d), 1e30f, candidates_, d, h);
    }
    int hit = -1;
    Vector3D hitPoint;
    const double rounding = RoundingOf(h, d);
    panesCounted_.clear();
    std::vector<int> passed;  // glazing accepted on the way (glazing traces)
    for (const RayIndex::Hit& candidate : candidates_) {
      const int s = candidate.id;
      const ObjectData& o = m.objects[s];
      if (!IsCandidateSurface(m, s)) continue;
      if (tagMask && !(o.tags & tagMask)) continue;
      if (s == previous) continue;
      const Vector3D x = pointsGiven ? candidate.point : m.IntersectObjectPlane(s, d, h);
      currentPoint = x;
      if (o.type == kVoid) continue;
      if (search_ == CandidateSearch::kIndexed && !pointsGiven && !engine_.MayBeOnSurface(s, x)) continue;
      if (!IsInsideForTrace(s, x, pointsGiven && candidate.inside, rounding)) continue;
      if (!IsValidNextHit(k, s, glazing)) continue;
      if (glazing && IsGlazing(s)) {
        passed.push_back(s);
        continue;
      }
      hit = s;
      hitPoint = x;
      break;
    }
    if (glazing) {
      // Each pane crossed on this leg counts once: the glazing between the
      // previous point and the hit, or every pane passed when the ray
      // escapes. Object order keeps the product the same on every run.
      std::vector<int> panes;
      if (hit >= 0) {
        panes = blockers_;  // from the blocking test of the accepted hit
      } else {
        panes = passed;
      }
      std::sort(panes.begin(), panes.end());
      panes.erase(std::unique(panes.begin(), panes.end()), panes.end());
      for (int c : panes) transmission *= ElementPropertyOf(m.objects[c].material, kPropTransparency);
    }
    if (hit < 0) {
      pathLength = n - 1;
      return 0;
    }
    entries[n].object = hit;
    entries[n].point = hitPoint;
    currentPoint = hitPoint;
    entries[n].directionPoint = m.ReflectVector(hit, d);
    pathLength = n;
    if (!(n < maxReflections && n < capacity - 1)) return 1;
    tagMask = 0;
  }
}
