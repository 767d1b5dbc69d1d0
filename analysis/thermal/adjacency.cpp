#include "analysis/thermal/adjacency.h"

#include <algorithm>
#include <cmath>

#include "analysis/solar/shading_settings.h"
#include "common/geometry.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

// A contact within this distance of a candidate's edge does not count for an
// exactly coplanar candidate (shared edges of neighbouring surfaces).
constexpr float kExactEdgeMargin = 4.0f;
// Candidates coplanar within this distance are tested in place, the others
// along the surface's normal.
constexpr float kExactCoplanar = 1.0f;
// The far end of the test segment lies this far along the surface's normal.
constexpr float kSegmentLength = 100.0f;
// Samples without a hit below this height touch the ground (floors a little
// above, to take floors lying on z = 0).
constexpr float kFloorGroundLevel = 0.0001f;
// A surface with a node below this height is sampled for ground contact even
// without candidates.
constexpr float kNearGround = 1.0f;
constexpr double kMostGridPoints = 1.0e6;

}  // namespace

std::vector<Vector3D> SurfaceGridPoints(const Model3DClass& model, int object, float spacing) {
  std::vector<Vector3D> points;
  if (!model.IsValidObject(object) || model.objects[object].NodeCount() <= 0) return points;
  const ObjectData& o = model.objects[object];
  float min[3], max[3];
  model.GetObjectExtents(object, min, max, 0);
  int u = 0, v = 1, w = 2;
  switch (o.plane.axis) {
    case 1: u = 1, v = 2, w = 0; break;
    case 2: u = 0, v = 2, w = 1; break;
    default: break;
  }
  if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
    points.push_back(model.GetObjectCentre(object));
    return points;
  }
  const double estimate = (double(max[u] - min[u]) / spacing + 2.0) * (double(max[v] - min[v]) / spacing + 1.0);
  if (!(estimate <= kMostGridPoints)) {
    if (!std::isfinite(estimate)) return points;
    spacing = float(spacing * std::sqrt(estimate / kMostGridPoints));
  }
  const float base = min[w];
  for (float vv = min[v]; vv <= max[v]; vv += spacing) {
    for (float uu = min[u];; uu += spacing) {
      const Vector3D p1 = PointOnAxes(u, uu, v, vv, w, base - 1000.0f);
      const Vector3D p2 = PointOnAxes(u, uu, v, vv, w, base - 900.0f);
      points.push_back(model.IntersectObjectPlane(object, p1, p2));
      if (uu > max[u]) break;  // one point past the row's end, as the model's iterator
    }
  }
  return points;
}

SurfaceAdjacencyTest::SurfaceAdjacencyTest(const Model3DClass& model, const LibraryClass* elements,
                                           CandidateSearch search, const AnalysisClass* engine)
    : model_(model),
      elements_(elements),
      search_(search),
      engine_(engine),
      openings_(std::size_t(model.GetObjectCount())) {
  std::vector<int> ids;
  std::vector<IndexBox> boxes;
  for (int k = 0; k < model.GetObjectCount(); ++k) {
    const ObjectData& o = model.objects[k];
    if ((o.flags & kObjLinkedChild) && model.IsChildOpening(k, o.link) && model.IsValidObject(o.link))
      openings_[std::size_t(o.link)].push_back(k);
    if (!(o.flags & kObjSurface) || o.NodeCount() <= 0) continue;
    IndexBox box;
    model.GetObjectExtents(k, box.min, box.max, 0);
    ids.push_back(k);
    boxes.push_back(box);
  }
  if (search_ == CandidateSearch::kIndexed) index_.Build(ids, boxes);
}

int SurfaceAdjacencyTest::ZoneOf(int object) const {
  const int zone = model_.objects[object].zone;
  return zone < 0 ? 0 : zone;
}

bool SurfaceAdjacencyTest::IsLinkedOpening(int object) const { return model_.IsChildOpening(object, -1) != 0; }

bool SurfaceAdjacencyTest::IsInsideSurface(int object, const Vector3D& p) const {
  const ObjectData& o = model_.objects[object];
  if (!(o.flags & kObjSurface)) return true;
  if (!(engine_ && engine_->IsSurelyInsidePolygon(object, p)) && !IsPointInPolygon(model_, object, p)) return false;
  for (int c : openings_[std::size_t(object)])
    if (IsInsideSurface(c, p)) return false;
  return true;
}

float SurfaceAdjacencyTest::Tolerance(int object) const {
  float t = std::max(1.0f, model_.adjacencyTolerance);
  if (!(model_.spareOptions & kOption3AltMaterial) || !elements_) return t;
  const ObjectData& o = model_.objects[object];
  const int owner = (o.flags & kObjLinkedChild) && model_.IsValidObject(o.link) ? o.link : object;
  t = elements_->GetElementProperty(model_.objects[owner].alternate, ElementProp::kThickness);
  return t < 1.0f || !std::isfinite(t) ? 1.0f : t;
}

bool SurfaceAdjacencyTest::NodesInBox(int object, const float min[3], const float max[3], float widen) const {
  const ObjectData& o = model_.objects[object];
  for (int n = o.firstNode; n < o.lastNode; ++n) {
    const Vector3D& p = model_.nodes[n].position;
    if (p.x >= min[0] - widen && p.x <= max[0] + widen && p.y >= min[1] - widen && p.y <= max[1] + widen &&
        p.z >= min[2] - widen && p.z <= max[2] + widen)
      return true;
  }
  return false;
}

void SurfaceAdjacencyTest::Candidates(int o, float t, std::vector<int>& out, std::vector<char>& exact) const {
  out.clear();
  exact.clear();
  float omin[3], omax[3];
  model_.GetObjectExtents(o, omin, omax, 0);
  auto consider = [&](int k) {
    if (k == o || IsObjectOnZoneOff(model_, k)) return;
    if (!model_.AreObjectsCoplanar(o, k, t)) return;
    float kmin[3], kmax[3];
    model_.GetObjectExtents(k, kmin, kmax, 0);
    if (!NodesInBox(k, omin, omax, t) && !NodesInBox(o, kmin, kmax, t)) return;
    out.push_back(k);
    exact.push_back(model_.AreObjectsCoplanar(o, k, kExactCoplanar) ? 1 : 0);
  };
  if (search_ == CandidateSearch::kBruteForce) {
    for (int k = 0; k < model_.GetObjectCount(); ++k) consider(k);
    return;
  }
  // A node of one within the other's box widened by t means the boxes,
  // one widened by t, overlap: the index gives a superset in any order.
  IndexBox query;
  for (int a = 0; a < 3; ++a) query.min[a] = omin[a] - t, query.max[a] = omax[a] + t;
  std::vector<int> near;
  index_.Query(query, near);
  std::sort(near.begin(), near.end());
  for (int k : near) consider(k);
}

SurfaceAdjacency SurfaceAdjacencyTest::Run(int o, const std::atomic<int>* stop) const {
  SurfaceAdjacency r;
  r.object = o;
  const ObjectData& O = model_.objects[o];
  const bool openingOfPartition = (O.flags & kObjLinkedChild) && model_.GetObjectType(O.link) == kPartition;
  if (O.type == kPartition || openingOfPartition) {
    r.skipped = true;
    return r;
  }
  const float A = O.area;
  r.area = A;
  r.exposed = A;
  r.records.push_back({kAdjacencySurface, o, ZoneOf(o), A});

  const float t = Tolerance(o);
  std::vector<int> candidates;
  std::vector<char> exact;
  Candidates(o, t, candidates, exact);
  bool nearGround = false;
  for (int n = O.firstNode; n < O.lastNode && !nearGround; ++n) nearGround = model_.nodes[n].position.z < kNearGround;

  // A point outside a candidate's box widened by the test's margins can
  // neither lie inside it nor near its edges.
  std::vector<IndexBox> reach(candidates.size());
  const float margin = std::max(kExactEdgeMargin, t * 0.5f) + 1.0f;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    model_.GetObjectExtents(candidates[i], reach[i].min, reach[i].max, 0);
    for (int a = 0; a < 3; ++a) reach[i].min[a] -= margin, reach[i].max[a] += margin;
  }
  auto within = [](const IndexBox& b, const Vector3D& x) {
    return x.x >= b.min[0] && x.x <= b.max[0] && x.y >= b.min[1] && x.y <= b.max[1] && x.z >= b.min[2] &&
           x.z <= b.max[2];
  };
  std::vector<int> hits(candidates.size(), 0);
  int ground = 0;
  if (!candidates.empty() || nearGround) {
    const Vector3D normal = O.plane.Normal();
    const bool floorLike = O.type == kFloor || ((O.flags & kObjLinkedChild) && model_.GetObjectType(O.link) == kFloor);
    const float groundLevel = floorLike ? kFloorGroundLevel : 0.0f;
    const std::vector<Vector3D> grid = SurfaceGridPoints(model_, o, model_.sampleSpacing);
    for (std::size_t g = 0; g < grid.size(); ++g) {
      if ((g & 255) == 255 && stop && stop->load(std::memory_order_relaxed)) {
        r.stopped = true;
        return r;
      }
      const Vector3D& p = grid[g];
      if (!IsInsideSurface(o, p)) continue;
      // The far end of the segment is computed for every tolerance.
      const Vector3D q = p + normal * kSegmentLength;
      bool hit = false;
      for (std::size_t i = 0; i < candidates.size() && !hit; ++i) {
        const int k = candidates[i];
        if (exact[i]) {
          hit = within(reach[i], p) && IsInsideSurface(k, p) && !model_.IsPointNearObjectEdge(k, p, kExactEdgeMargin);
        } else {
          const Vector3D x = IntersectLineWithPlane(model_.objects[k].plane, p, q);
          hit = within(reach[i], x) && (IsInsideSurface(k, x) || model_.IsPointNearObjectEdge(k, x, t * 0.5f));
        }
        if (hit) ZoneOf(k) != 0 ? ++hits[i] : ++ground;
      }
      if (!hit && p.z < groundLevel) ++ground;
      ++r.samples;
    }
  }
  if (r.samples == 0) return r;

  const float samples = float(r.samples);
  float largest = 0.0f;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (hits[i] == 0) continue;
    const int k = candidates[i];
    const ObjectData& K = model_.objects[k];
    if (K.type == O.type && (O.type == kFloor || O.type == kCeiling)) {
      if (o < k) r.warnings.push_back({kWarnOverlapSameType + O.type, o, k});
      continue;
    }
    if (ZoneOf(k) == ZoneOf(o) && !model_.IsChildOpening(k, o) && !model_.IsChildOpening(o, k)) {
      if (o < k) r.warnings.push_back({kWarnUnlinkedOverlap, o, k});
      continue;
    }
    if (O.type == kWindow && !IsLinkedOpening(o) && K.type != kWindow && o < k)
      r.warnings.push_back({kWarnWindowOverlapsOpaque, o, k});
    const float share = A * float(hits[i]) / samples;
    if (o < k && !IsLinkedOpening(o) && !IsLinkedOpening(k) && O.alternate != K.alternate) {
      r.warnings.push_back({kWarnAlternateMaterials, o, k});
    } else if (IsLinkedOpening(k)) {
      r.panel += share;
    }
    if (share > largest) {
      largest = share;
      r.adjacent = k;
    }
    r.records.push_back({kAdjacencyContact, k, ZoneOf(k), share});
    r.recorded = true;
    r.exposed -= share;
  }
  if (ground > 0) {
    const float share = A * float(ground) / samples;
    r.records.push_back({kAdjacencyContact, -1, -1, share});
    r.exposed -= share;
    r.underground = share;
    // The ground is the adjacent object when it covers the largest share.
    if (share > largest) r.adjacent = -1;
  }
  if (r.exposed < 0.0f) r.exposed = 0.0f;
  return r;
}
