/*
 * Works out what each surface touches: other zones' surfaces, the ground or the open air. The
 * constructor lists the openings of each surface and indexes the bounding boxes, so both describe
 * the model as it stood then. Every query first gathers nearly coplanar candidates, projects their
 * outlines onto one plane and clips them there. Run and Partition take each covered part away from
 * a shrinking remainder, so no area is given out twice and the order of candidates decides who
 * gets a contested part. Run yields areas and warnings, Partition yields polygons built on the
 * facing lists and SharedPolygons.
 */
#include "analysis/thermal/adjacency.h"

#include <algorithm>
#include <cmath>

#include "analysis/solar/shading_settings.h"
#include "common/geometry.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

// A contact with an exactly coplanar candidate narrower than this (mm) is a
// shared edge of neighbouring surfaces, not a contact.
constexpr float kExactEdgeMargin = 4.0f;
// Candidates coplanar within this distance are exact.
constexpr float kExactCoplanar = 1.0f;
// Parts without another surface below this height touch the ground (floors
// a little above, to take floors lying on z = 0).
constexpr float kFloorGroundLevel = 0.0001f;
// A surface with a node below this height is tested for ground contact even
// without candidates.
constexpr float kNearGround = 1.0f;

// Whether a region is only a sliver along an edge.
bool IsSliver(const PlaneRegion& part) {
  double box[4];
  part.Bounds(box);
  const double longest = std::max(box[2] - box[0], box[3] - box[1]);
  // Area over the longest side of the box is a mean width: a strip of 3000 by 3 mm has 9000 / 3000
  // = 3, below the margin, and is a sliver. A region without extent counts as one too.
  return !(longest > 0.0) || part.Area() / longest < kExactEdgeMargin;
}

}  // namespace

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
    // All three checks must hold before the link is used as an index into the list of openings.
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

// A negative zone number counts as zone 0, the outside zone, whose surfaces are treated like the
// ground.
int SurfaceAdjacencyTest::ZoneOf(int object) const {
  const int zone = model_.objects[object].zone;
  return zone < 0 ? 0 : zone;
}

bool SurfaceAdjacencyTest::IsLinkedOpening(int object) const { return model_.IsChildOpening(object, -1) != 0; }

bool SurfaceAdjacencyTest::IsInsideSurface(int object, const Vector3D& p) const {
  const ObjectData& o = model_.objects[object];
  if (!(o.flags & kObjSurface)) return true;
  // The engine's quick test is trusted only when it says yes; otherwise the full polygon test
  // decides.
  if (!(engine_ && engine_->IsSurelyInsidePolygon(object, p)) && !IsPointInPolygon(model_, object, p)) return false;
  // A point in an opening is not on the surface. The recursion turns this round at each level, so
  // a point in an opening's own opening is on the surface again.
  for (int c : openings_[std::size_t(object)])
    if (IsInsideSurface(c, p)) return false;
  return true;
}

// The distance within which another surface counts as touching, never below 1. With the alternate
// material option and a library at hand it is the thickness of the alternate element: 110 gives
// 110, while 0.5 or a non-finite value gives 1.
float SurfaceAdjacencyTest::Tolerance(int object) const {
  float t = std::max(1.0f, model_.adjacencyTolerance);
  if (!(model_.spareOptions & kOption3AltMaterial) || !elements_) return t;
  const ObjectData& o = model_.objects[object];
  // A linked opening goes by the element of the surface it belongs to, so both reach equally far.
  const int owner = (o.flags & kObjLinkedChild) && model_.IsValidObject(o.link) ? o.link : object;
  t = elements_->GetElementProperty(model_.objects[owner].alternate, ElementProp::kThickness);
  return t < 1.0f || !std::isfinite(t) ? 1.0f : t;
}

bool SurfaceAdjacencyTest::NodesInBox(int object, const float min[3], const float max[3], float widen) const {
  const ObjectData& o = model_.objects[object];
  // lastNode is one past the object's last node.
  for (int n = o.firstNode; n < o.lastNode; ++n) {
    const Vector3D& p = model_.nodes[n].position;
    if (p.x >= min[0] - widen && p.x <= max[0] + widen && p.y >= min[1] - widen && p.y <= max[1] + widen &&
        p.z >= min[2] - widen && p.z <= max[2] + widen)
      return true;
  }
  return false;
}

// Fills two lists of equal length: the candidates, and whether each is coplanar within the exact
// limit rather than only within t. Both searches apply the same tests and return ascending object
// numbers.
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
    // Both directions are needed: a large wall has no node in the box of a small one lying within
    // it, but the small one has nodes in the wall's box.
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
  // Restores the order of the full scan. Callers give a contested part to the first candidate, so
  // another order could change their results.
  std::sort(near.begin(), near.end());
  for (int k : near) consider(k);
}

PlaneFrame SurfaceAdjacencyTest::FrameOf(int object) const {
  const ObjectData& o = model_.objects[object];
  return PlaneFrame(model_.nodes[o.firstNode].position, o.plane.Normal());
}

// With gross set, the outline keeps its openings filled. Otherwise each opening's gross outline is
// cut out, which goes one level deep and so ends the recursion.
PlaneRegion SurfaceAdjacencyTest::RegionOf(int object, const PlaneFrame& frame, bool gross) const {
  const ObjectData& o = model_.objects[object];
  std::vector<Vector3D> polygon;
  for (int n = o.firstNode; n < o.lastNode; ++n) polygon.push_back(model_.nodes[n].position);
  PlaneRegion region = ProjectPolygon(polygon, frame);
  if (gross) return region;
  for (int c : openings_[std::size_t(object)]) region = region.Subtract(RegionOf(c, frame, true));
  return region;
}

PlaneRegion SurfaceAdjacencyTest::BelowGround(int object, const PlaneRegion& region, const PlaneFrame& frame) const {
  const ObjectData& o = model_.objects[object];
  // An opening linked to a floor gets the floor's slightly raised limit, so that both are judged
  // alike at z = 0.
  const bool floorLike = o.type == kFloor || ((o.flags & kObjLinkedChild) && model_.GetObjectType(o.link) == kFloor);
  double a, b, c;
  frame.HeightLine(floorLike ? kFloorGroundLevel : 0.0, a, b, c);
  return region.Below(a, b, c);
}

// Shares one surface's area among its contacts, in three steps: clip the candidates, turn the
// covered areas into records and warnings, then add the ground. Partitions and their openings
// return at once, marked as skipped. The stop flag is read once, before the costly part.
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
  // The first record is the surface itself with its full area; contacts follow it.
  r.records.push_back({kAdjacencySurface, o, ZoneOf(o), A});
  if (stop && stop->load(std::memory_order_relaxed)) {
    r.stopped = true;
    return r;
  }

  const float t = Tolerance(o);
  std::vector<int> candidates;
  std::vector<char> exact;
  Candidates(o, t, candidates, exact);
  bool nearGround = false;
  for (int n = O.firstNode; n < O.lastNode && !nearGround; ++n) nearGround = model_.nodes[n].position.z < kNearGround;
  // With nothing near, the surface keeps its full area as exposed and is not marked as tested.
  if ((candidates.empty() && !nearGround) || O.NodeCount() < 3 || !(O.flags & kObjSurface)) return r;

  // Each candidate takes the part of what is left that its own polygon
  // (openings cut out) covers, seen along the surface's normal.
  const PlaneFrame frame = FrameOf(o);
  PlaneRegion rest = RegionOf(o, frame, false);
  const double whole = rest.Area();
  if (!(whole > 0.0)) return r;  // no area to share
  r.tested = true;
  std::vector<double> hits(candidates.size(), 0.0);
  double ground = 0.0;
  for (std::size_t i = 0; i < candidates.size() && !rest.IsEmpty(); ++i) {
    const int k = candidates[i];
    const PlaneRegion covering = RegionOf(k, frame, false);
    const PlaneRegion part = rest.Intersect(covering);
    // A sliver is passed over without being taken from the remainder, so a later candidate or the
    // ground can still claim it.
    if (part.IsEmpty() || (exact[i] && IsSliver(part))) continue;
    const double area = part.Area();
    rest = rest.Subtract(covering);
    // Surfaces of the outside zone count as ground, not as contacts of their own.
    ZoneOf(k) != 0 ? hits[i] = area : ground += area;
  }
  // Only the remainder is tested, so a part already covered by another surface is not counted as
  // ground again.
  ground += BelowGround(o, rest, frame).Area();

  float largest = 0.0f;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!(hits[i] > 0.0)) continue;
    const int k = candidates[i];
    const ObjectData& K = model_.objects[k];
    if (K.type == O.type && (O.type == kFloor || O.type == kCeiling)) {
      // Each pair is met from both sides when both surfaces are run; o < k lets only the lower
      // number report it.
      if (o < k) r.warnings.push_back({kWarnOverlapSameType + O.type, o, k});
      continue;
    }
    if (ZoneOf(k) == ZoneOf(o) && !model_.IsChildOpening(k, o) && !model_.IsChildOpening(o, k)) {
      if (o < k) r.warnings.push_back({kWarnUnlinkedOverlap, o, k});
      continue;
    }
    if (O.type == kWindow && !IsLinkedOpening(o) && K.type != kWindow && o < k)
      r.warnings.push_back({kWarnWindowOverlapsOpaque, o, k});
    // Shares of the surface's own area, so that they add up to it exactly.
    const float share = float(double(A) * hits[i] / whole);
    if (o < k && !IsLinkedOpening(o) && !IsLinkedOpening(k) && O.alternate != K.alternate) {
      r.warnings.push_back({kWarnAlternateMaterials, o, k});
    } else if (IsLinkedOpening(k)) {
      r.panel += share;
    }
    // On equal shares the first candidate, the one with the lower number, stays the adjacent
    // object.
    if (share > largest) {
      largest = share;
      r.adjacent = k;
    }
    r.records.push_back({kAdjacencyContact, k, ZoneOf(k), share});
    r.recorded = true;
    r.exposed -= share;
  }
  if (ground > 0.0) {
    const float share = std::min(A, float(double(A) * ground / whole));
    // Object -1 in zone -1 stands for the ground, including the parts taken by outside surfaces.
    r.records.push_back({kAdjacencyContact, -1, -1, share});
    r.exposed -= share;
    r.underground = share;
    // The ground is the adjacent object when it covers the largest share.
    if (share > largest) r.adjacent = -1;
  }
  // What is left is exposed; rounding never takes it below 0 or leaves a
  // trace of a surface that is covered whole.
  if (rest.IsEmpty() || r.exposed < A * 1e-6f) r.exposed = 0.0f;
  return r;
}

// Tolerances can differ between surfaces: at 80 mm apart, one with 110 finds the other, but one
// with 50 does not find it back. Each find is therefore entered on both sides. An object that base
// refuses can still receive entries this way.
std::vector<std::vector<int>> SurfaceAdjacencyTest::FacingPairs(const std::function<bool(int)>& base) const {
  const int n = model_.GetObjectCount();
  std::vector<std::vector<int>> facing(static_cast<std::size_t>(std::max(0, n)));
  for (int o = 0; o < n; ++o)
    if (base(o)) facing[std::size_t(o)] = FacingSurfaces(o);
  for (int o = 0; o < n; ++o)
    for (int k : facing[std::size_t(o)])
      if (std::find(facing[std::size_t(k)].begin(), facing[std::size_t(k)].end(), o) == facing[std::size_t(k)].end())
        facing[std::size_t(k)].push_back(o);
  for (auto& f : facing) std::sort(f.begin(), f.end());
  return facing;
}

std::vector<int> SurfaceAdjacencyTest::FacingSurfaces(int o) const {
  std::vector<int> out;
  const ObjectData& O = model_.objects[o];
  // This range test relies on the order of the type constants between kRoof and kWall.
  auto isBase = [](int type) { return type >= kRoof && type <= kWall; };
  if (!isBase(O.type) || IsLinkedOpening(o)) return out;
  std::vector<int> candidates;
  std::vector<char> exact;
  Candidates(o, Tolerance(o), candidates, exact);
  for (int k : candidates) {
    const ObjectData& K = model_.objects[k];
    if (!isBase(K.type) || IsLinkedOpening(k) || K.zone == O.zone || !model_.IsActiveThermalZone(K.zone)) continue;
    if (K.type == O.type && (O.type == kFloor || O.type == kCeiling)) continue;
    if (!(K.flags & kObjClosed) || K.NodeCount() < 3) continue;
    out.push_back(k);
  }
  return out;
}

// The polygons where two surfaces overlap, openings included, or none if the overlap is too small.
// They are always built on the plane of the lower object number, so both sides get the same
// shapes.
std::vector<std::vector<Vector3D>> SurfaceAdjacencyTest::SharedPolygons(int a, int b, float share) const {
  const int lo = std::min(a, b), hi = std::max(a, b);
  const PlaneFrame frame = FrameOf(lo);
  const PlaneRegion mine = RegionOf(lo, frame, true);
  const PlaneRegion theirs = RegionOf(hi, frame, true);
  const PlaneRegion common = mine.Intersect(theirs);
  if (common.IsEmpty()) return {};
  if (model_.AreObjectsCoplanar(lo, hi, kExactCoplanar) && IsSliver(common)) return {};
  // The overlap must exceed the given share of the smaller surface: with 0.05 and areas of 12 and
  // 4 square metres, more than 0.2.
  if (!(common.Area() > double(share) * std::min(mine.Area(), theirs.Area()))) return {};
  return RegionPolygons(common, frame);
}

// Cuts the gross outline into ground, one part for each facing surface, and exterior, returned in
// that order. A surface that cannot be split gives an empty list.
std::vector<SurfaceAdjacencyTest::Part> SurfaceAdjacencyTest::Partition(int o, const std::vector<int>& facing,
                                                                        float share, bool& overlapping) const {
  overlapping = false;
  std::vector<Part> parts;
  const ObjectData& O = model_.objects[o];
  if (O.NodeCount() < 3 || !(O.flags & kObjSurface)) return parts;
  const PlaneFrame frame = FrameOf(o);
  PlaneRegion rest = RegionOf(o, frame, true);
  const double whole = rest.Area();
  if (!(whole > 0.0)) return parts;
  auto onPlane = [&](const std::vector<std::vector<Vector3D>>& polygons) {
    // Onto this surface's plane, along its normal.
    std::vector<std::vector<Vector3D>> out;
    for (const auto& polygon : polygons) {
      std::vector<Vector3D> q;
      for (const Vector3D& p : polygon) q.push_back(frame.Point(frame.Project(p)));
      out.push_back(std::move(q));
    }
    return out;
  };
  auto regionOf = [&](const std::vector<std::vector<Vector3D>>& polygons) {
    PlaneRegion region;
    for (const auto& polygon : polygons) region.Append(ProjectPolygon(polygon, frame));
    return region;
  };
  std::vector<Part> shared;
  for (int k : facing) {
    Part p;
    p.kind = Part::kOtherZone;
    p.other = k;
    p.polygons = SharedPolygons(o, k, share);
    if (p.polygons.empty()) continue;
    // Shared polygons lie on the lower number's plane, so the higher one moves them onto its own.
    if (o > k) p.polygons = onPlane(p.polygons);
    const PlaneRegion region = regionOf(p.polygons);
    const PlaneRegion left = rest.Intersect(region);
    // A loss beyond rounding means an earlier facing surface already holds some of this overlap.
    // The earlier one keeps it, this one gets what is left, and the caller is told through the
    // flag.
    if (left.Area() < region.Area() * (1.0 - 1e-6)) {
      overlapping = true;
      p.polygons = RegionPolygons(left, frame);
      if (p.polygons.empty()) continue;
    }
    p.area = regionOf(p.polygons).Area() * 1e-6;
    rest = rest.Subtract(region);
    shared.push_back(std::move(p));
  }
  // The outside zone's surfaces and what lies below the ground.
  PlaneRegion ground;
  std::vector<int> candidates;
  std::vector<char> exact;
  Candidates(o, Tolerance(o), candidates, exact);
  for (std::size_t i = 0; i < candidates.size() && !rest.IsEmpty(); ++i) {
    if (ZoneOf(candidates[i]) != 0) continue;
    const PlaneRegion covering = RegionOf(candidates[i], frame, false);
    const PlaneRegion part = rest.Intersect(covering);
    if (part.IsEmpty() || (exact[i] && IsSliver(part))) continue;
    ground.Append(part);
    ground.JoinPieces();
    rest = rest.Subtract(covering);
  }
  const PlaneRegion below = BelowGround(o, rest, frame);
  if (!below.IsEmpty()) {
    ground.Append(below);
    ground.JoinPieces();
    rest = rest.Subtract(below);
  }
  // A ground or exterior part of no more than this limit joins the other instead of standing
  // alone: with a share of 0.05 and 10 square metres, a ground part of 0.3 becomes exterior.
  // Ground is tested first, so if both are small the exterior remains.
  const double limit = double(share) * whole;
  if (!ground.IsEmpty() && !rest.IsEmpty()) {
    if (ground.Area() <= limit) {
      rest.Append(ground);
      rest.JoinPieces();
      ground = PlaneRegion();
    } else if (rest.Area() <= limit) {
      ground.Append(rest);
      ground.JoinPieces();
      rest = PlaneRegion();
    }
  }
  auto add = [&](Part::Kind kind, const PlaneRegion& region) {
    if (region.IsEmpty()) return;
    Part p;
    p.kind = kind;
    p.polygons = RegionPolygons(region, frame);
    // Regions are measured in square millimetres and parts in square metres.
    p.area = region.Area() * 1e-6;
    parts.push_back(std::move(p));
  };
  add(Part::kGround, ground);
  for (Part& p : shared) parts.push_back(std::move(p));
  add(Part::kExterior, rest);
  return parts;
}
