#pragma once
// The adjacency test of one surface: which surfaces of other zones (or the
// ground) it touches and over how much of its area. The candidates are the
// surfaces coplanar with it and near it; each covers the part of the
// surface (its openings left out) that its own polygon, projected along the
// surface's normal, overlaps and that no candidate before it in object order
// covered; what lies below the ground touches the ground. The parts are cut
// exactly from the polygons, so a fully shared wall is adjacent over all of
// its area and only geometry that is exposed stays exposed. The test reads
// the model only, so surfaces are tested in parallel; the engine
// (ThermalAnalysisClass::CalcInterZonalAdjacencies) applies the outcomes in
// object order.
//
// Candidates come from a box index over the surfaces; the walk over every
// pair of objects stays as the reference and gives the same candidates, so
// the same "adj" bytes.
//
// The simulator files take the same cut of the whole polygons (openings
// included, as those programs want them): Partition.
#include <atomic>
#include <functional>
#include <vector>

#include "analysis/thermal/adjacency_file.h"
#include "model/box_index.h"
#include "model/analysis.h"
#include "model/plane_region.h"

class LibraryClass;
class Model3DClass;

// A numbered modelling warning of the error log: code and its two numbers.
struct ModellingWarning {
  int code = 0;
  int a = 0;
  int b = 0;
  bool operator==(const ModellingWarning&) const = default;
};

// Warning codes of the adjacency calculation.
enum AdjacencyWarningCode : int {
  kWarnOverlapSameType = 1010,  // + element type: 1012 floors, 1013 ceilings
  kWarnWindowOverlapsOpaque = 1030,
  kWarnUnlinkedOverlap = 1040,
  kWarnAlternateMaterials = 1045,
  kWarnAreaTooLow = 1050,
  kWarnZeroVolume = 1051,
  kWarnZoneOpen = 1052,  // its surfaces leave it open: its volume is estimated
  kWarnPrimaryCross = 1100,
  kWarnAlternateCross = 1101,
  kWarnWindowPrimary = 1102,
  kWarnWindowMaterial = 1103,
  kWarnWindowAlternate = 1104,
};

// No adjacent object yet (before the test).
inline constexpr int kNoAdjacentObject = -999;

// What the test found for one surface.
struct SurfaceAdjacency {
  int object = -1;
  bool skipped = false;  // a partition or an opening in one: no records, no exposure
  float area = 0.0f;
  float exposed = 0.0f;
  float underground = 0.0f;
  float panel = 0.0f;
  int adjacent = kNoAdjacentObject;  // largest share: an object, -1 the ground
  bool recorded = false;             // touches another object
  bool tested = false;               // had candidates or lies near the ground
  bool stopped = false;              // a stop request cut it short
  std::vector<AdjacencyRecord> records;  // its surface record and contacts
  std::vector<ModellingWarning> warnings;
};

class SurfaceAdjacencyTest {
 public:
  // The model must not change while the test lives. With a ray engine
  // whose index is current, its quick accept of points surely inside a
  // convex polygon spares most angle sums (the answers are the same).
  SurfaceAdjacencyTest(const Model3DClass& model, const LibraryClass* elements, CandidateSearch search,
                       const AnalysisClass* engine = nullptr);

  // Tests the surface; `stop` (may be null) is read now and then.
  SurfaceAdjacency Run(int object, const std::atomic<int>* stop = nullptr) const;
  // The tolerance of the surface's test: the model's adjacency tolerance,
  // or the thickness of its alternate material when the model asks for it.
  float Tolerance(int object) const;
  // The candidates of a surface in object order, and whether each is
  // coplanar with it within 1 (exact).
  void Candidates(int object, float tolerance, std::vector<int>& out, std::vector<char>& exact) const;
  // The point inside the surface's polygon and outside its openings.
  bool IsInsideSurface(int object, const Vector3D& p) const;

  // The surfaces of other active thermal zones that face a wall, floor,
  // ceiling or roof of an active thermal zone: its candidates of those
  // kinds (openings, partitions and overlaps of one kind left out).
  std::vector<int> FacingSurfaces(int object) const;
  // By object: the facing surfaces of every object for which `base` holds,
  // made mutual (a surface faces each that faces it) and in object order.
  std::vector<std::vector<int>> FacingPairs(const std::function<bool(int)>& base) const;
  // What two surfaces share, cut on the plane of the lower index: the first's
  // whole polygon where the second's, projected onto it, overlaps it; empty
  // for a sliver or a share of at most `share` of the smaller of the two.
  // The same polygons from either side, in the same order, at most four
  // corners each.
  std::vector<std::vector<Vector3D>> SharedPolygons(int a, int b, float share) const;

  // One part of a surface by what lies beyond it.
  struct Part {
    enum Kind { kGround, kOtherZone, kExterior } kind = kExterior;
    int other = -1;  // the facing surface of kOtherZone
    std::vector<std::vector<Vector3D>> polygons;  // on the surface's plane, at most four corners each
    double area = 0.0;                            // m2
  };
  // The whole polygon of a surface (its openings in it) in parts: the
  // shares of the facing surfaces given (SharedPolygons of each pair, in
  // the order given), the part below the ground or on the outside zone's
  // surfaces, and the exterior rest. A ground or exterior part of at most
  // `share` of the surface joins the other of the two. `overlapping` tells
  // that two facing surfaces cover the same part (the later one then takes
  // only what is left, and its polygons no longer match its side's).
  std::vector<Part> Partition(int object, const std::vector<int>& facing, float share, bool& overlapping) const;

 private:
  bool IsLinkedOpening(int object) const;
  int ZoneOf(int object) const;
  bool NodesInBox(int object, const float min[3], const float max[3], float widen) const;
  PlaneFrame FrameOf(int object) const;
  // The object's polygon projected onto the frame, its openings cut out
  // unless `gross`.
  PlaneRegion RegionOf(int object, const PlaneFrame& frame, bool gross) const;
  // The frame's half-plane below the ground level of the object.
  PlaneRegion BelowGround(int object, const PlaneRegion& region, const PlaneFrame& frame) const;

  const Model3DClass& model_;
  const LibraryClass* elements_;
  CandidateSearch search_;
  const AnalysisClass* engine_;
  BoxIndex index_;
  std::vector<std::vector<int>> openings_;  // by parent object
};

