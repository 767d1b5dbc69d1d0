#pragma once
// The adjacency test of one surface: which surfaces of other zones (or the
// ground) it touches and over how much of its area, found by sampling the
// surface at the model's sample spacing against the candidate surfaces
// coplanar with it and near it. The test reads the model only, so surfaces
// are tested in parallel; the engine (ThermalAnalysisClass::
// CalcInterZonalAdjacencies) applies the outcomes in object order.
//
// Candidates come from a box index over the surfaces; the walk over every
// pair of objects stays as the reference and gives the same candidates, so
// the same "adj" bytes.
#include <atomic>
#include <vector>

#include "analysis/thermal/adjacency_file.h"
#include "analysis/thermal/box_index.h"
#include "model/analysis.h"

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
  int samples = 0;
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

 private:
  bool IsLinkedOpening(int object) const;
  int ZoneOf(int object) const;
  bool NodesInBox(int object, const float min[3], const float max[3], float widen) const;

  const Model3DClass& model_;
  const LibraryClass* elements_;
  CandidateSearch search_;
  const AnalysisClass* engine_;
  BoxIndex index_;
  std::vector<std::vector<int>> openings_;  // by parent object
};

// The sample grid of a surface at a spacing: the grid of the model's sample
// iterator (rows across the surface's box on its two in-plane axes, one
// point past each row's end, projected onto its plane); the caller drops the
// points outside the polygon. A spacing that is not positive gives the
// surface's centre; a spacing so fine that a surface would take more than
// about a million points is widened to that many.
std::vector<Vector3D> SurfaceGridPoints(const Model3DClass& model, int object, float spacing);
