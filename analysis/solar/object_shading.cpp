/*
 * Works out how much of the sun or sky is hidden from an object or a point by casting rays from
 * sample points and multiplying what each surface on the way lets through. A preparation step
 * first records, per object, its transmission (negative for no target) and its top height; the
 * sampling then reads these shared arrays, from several threads at once, so they must not change
 * meanwhile. The results are signed percents that fill shading tables or the diagram's sky grid.
 * The daily solar calculation casts no rays and reads finished tables together with the climate's
 * radiation.
 */
#include "analysis/solar/object_shading.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/grid/grid_batches.h"
#include "analysis/solar/sun_path_diagram.h"
#include "common/work_feedback.h"
#include "common/geometry.h"
#include "common/location_data.h"
#include "common/random15.h"
#include "common/sun_position.h"
#include "libraries/building_physics.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

// Element properties of the primary material.
constexpr int kPropShadingCoefficient = 2;
// Sample rows and columns of a surface at most (25 at full density).
constexpr int kMaxSteps = 64;

float Fraction(Random15& r) { return r.NextFraction(); }

}  // namespace

int AccuracyItem(float density) {
  if (density >= 0.6f) return 0;
  if (density >= 0.3f) return 1;
  if (density >= 0.0f) return 2;
  return 3;
}

// Item 0 and any number outside 1..3 mean full accuracy.
float AccuracyOfItem(int item) {
  switch (item) {
    case 1: return kAccuracyHigh;
    case 2: return kAccuracyMedium;
    case 3: return kAccuracyLow;
    default: return kAccuracyFull;
  }
}

// A view on one of the transmission arrays plus a list of objects to leave out. The array is not
// copied, so it must neither be reassigned nor resized while a Targets points at it, and Is()
// needs an index inside it. The binary search relies on `excluded` being sorted; an empty list is
// right when the exclusions are already written into the array as negative values.
struct ObjectShading::Targets {
  const std::vector<float>* transmission = nullptr;  // by object, < 0 not a target
  std::vector<int> excluded;                         // sorted
  bool Is(int k) const {
    return (*transmission)[std::size_t(k)] >= 0.0f && !std::binary_search(excluded.begin(), excluded.end(), k);
  }
};

// Both callbacks capture this object, so they must not be called after it is gone.
ObjectShading::ObjectShading(Model3DClass& model, AnalysisClass& engine) : model_(model), engine_(engine) {
  // The engine's feedback unless the caller gives its own.
  abortPoll_ = [this] { return engine_.Feedback().Cancelled() ? 1 : 0; };
  progress_ = [this](float f) { engine_.Feedback().Progress(f); };
}

// Factor on the transmission of windows; a cleanliness other than 1 or 2 leaves the glass at its
// full value.
float ObjectShading::CleanlinessFactor(int cleanliness) {
  return cleanliness == 1 ? 0.95f : (cleanliness == 2 ? 0.75f : 1.0f);
}

bool ObjectShading::Aborted() { return abortPoll_ && abortPoll_() != 0; }

// Angles in degrees, result 100 long. Azimuth 0 points along +y and 90 along -x: a = 90, h = 0
// gives (-100, 0, 0), and h = 90 points straight up.
Vector3D ObjectShading::SunVector(float a, float h) {
  const float ar = a * kRadiansPerDegreeF, hr = h * kRadiansPerDegreeF;
  return {-100.0f * std::cos(hr) * std::sin(ar), 100.0f * std::cos(hr) * std::cos(ar), 100.0f * std::sin(hr)};
}

// Every closed surface of a zone that is on, with what it lets through.
static std::vector<float> BaseTransmissions(const Model3DClass& m) {
  std::vector<float> t(std::size_t(m.GetObjectCount()), -1.0f);
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    const ObjectData& o = m.objects[k];
    if (!(o.flags & kObjSurface) || !(o.flags & kObjClosed) || IsObjectOnZoneOff(m, k)) continue;
    float v = ElementPropertyOf(o.material, kPropTransparency);
    if (o.type == kWindow) v *= ElementPropertyOf(o.material, kPropShadingCoefficient);
    // Zero is an opaque target and a negative value means no target, so a negative property must
    // be lifted to 0 here. A window of transparency 0.8 and coefficient 0.5 lets 0.4 through.
    t[std::size_t(k)] = std::max(0.0f, v);
  }
  return t;
}

// Per object: the height of its highest node. A hit above a sample can only
// lie on a surface that rises above the sample; one whose top is at or below
// it (the walls under a flat roof's edges) is met only by the rounding of
// the in-polygon test along its top edge, and shades nothing.
static std::vector<float> TopHeights(const Model3DClass& m) {
  // An object without a valid node stays at minus infinity, is never above a sample and so never
  // shades.
  std::vector<float> top(std::size_t(m.GetObjectCount()), -std::numeric_limits<float>::infinity());
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    const ObjectData& o = m.objects[k];
    for (int n = o.firstNode; n < o.lastNode; ++n)
      if (m.IsValidNode(n)) top[std::size_t(k)] = std::max(top[std::size_t(k)], m.nodes[n].position.z);
  }
  return top;
}

// Leaves out the object itself, surfaces in its plane and openings related to it either way, which
// would otherwise shade samples lying on them. It reads the model and targetTransmission_ without
// changing them, so CalcShadingTables can call it from several threads.
ObjectShading::Targets ObjectShading::CollectTargets(int object) const {
  Targets targets;
  targets.transmission = &targetTransmission_;
  targets.excluded.push_back(object);
  for (int k = 0; k < model_.GetObjectCount(); ++k) {
    if (k == object || targetTransmission_[std::size_t(k)] < 0.0f) continue;
    if (model_.AreObjectsCoplanar(k, object, 1.0f) || model_.IsChildOpening(k, object) ||
        model_.IsChildOpening(object, k))
      targets.excluded.push_back(k);
  }
  std::sort(targets.excluded.begin(), targets.excluded.end());
  return targets;
}

// Prepares the rays for one object and returns the number of targets. The exclusions are written
// into targetTransmission_ as -1, so callers can afterwards use a Targets with an empty list. This
// holds for this object alone: another object needs a new call.
int ObjectShading::MarkRayTargets(int object) {
  targetTransmission_ = BaseTransmissions(model_);
  targetTop_ = TopHeights(model_);
  const Targets targets = CollectTargets(object);
  int marked = 0;
  // The same surfaces stand between a reflector and the object: occluders
  // of the reflected paths (AnalysisClass::CalcPathTransmission).
  for (int k = 0; k < model_.GetObjectCount(); ++k) {
    // `targets` looks at the array changed below, which is harmless because entry k is read before
    // it is overwritten and is not asked for again.
    if (targets.Is(k)) {
      model_.objects[k].tags |= kTagRayTarget | kTagOccluder;
      ++marked;
    } else {
      model_.objects[k].tags &= ~(kTagRayTarget | kTagOccluder);
      targetTransmission_[std::size_t(k)] = -1.0f;
    }
  }
  engine_.PrepareRayIndex();
  return marked;
}

ObjectShading::SampleGrid ObjectShading::MakeSampleGrid(int object, float density) const {
  SampleGrid g;
  g.centre = model_.GetObjectCentre(object);
  const ObjectData& o = model_.objects[object];
  if (density < 0.0f || !(o.flags & kObjSurface) || !(o.flags & kObjClosed)) {
    g.centreOnly = true;
    return g;
  }
  float mn[3], mx[3];
  model_.GetObjectExtents(object, mn, mx, 0);
  const float d = density < 0.1f ? 0.1f : density;
  // The longest extent is divided into 25 steps at density 1: 5000 gives a spacing of 200.
  // Densities from 0 to 0.1 count as 0.1, which gives 2000.
  g.spacing = std::max({mx[0] - mn[0], mx[1] - mn[1], mx[2] - mn[2]}) / (d * 25.0f);
  // The grid spans u and v; w is the axis along which each grid point is later projected onto the
  // surface. A surface facing along x is therefore walked in y and z.
  switch (o.plane.axis) {
    case 1: g.uAxis = 1, g.vAxis = 2, g.wAxis = 0; break;
    case 2: g.uAxis = 0, g.vAxis = 2, g.wAxis = 1; break;
    default: break;
  }
  g.u0 = mn[g.uAxis];
  g.v0 = mn[g.vAxis];
  g.uEnd = mx[g.uAxis];
  g.vEnd = mx[g.vAxis];
  g.base = mn[g.wAxis];
  // An object without extent would give a zero spacing and a division by zero in the walk, so its
  // centre stands for it.
  if (!(g.spacing > 0.0f)) g.centreOnly = true;
  return g;
}

// Product of what the surfaces met by the ray let through: 0.5 and 0.4 leave 0.2. `hit` tells a
// clear path from one through fully transparent surfaces, as both return 1. windowFactor applies
// to windows only.
float ObjectShading::Transmission(const Vector3D& s, const Vector3D& v, const Targets& targets, float windowFactor,
                                  bool& hit) const {
  hit = false;
  // Only hits above the sample count: a sun at or below its height meets nothing.
  if (!(v.z > 0.0f)) return 1.0f;
  const Vector3D t = s + v;
  float transmission = 1.0f;
  auto test = [&](int k) {
    if (!targets.Is(k)) return;
    if (std::size_t(k) < targetTop_.size() && !(targetTop_[std::size_t(k)] > s.z)) return;
    const Vector3D x = model_.IntersectObjectPlane(k, s, t);
    // The ray rises, so a point higher than the sample lies ahead of it; points behind or on the
    // sample's level are dropped.
    if (!(x.z > s.z)) return;
    if (search_ == CandidateSearch::kIndexed && !engine_.MayBeOnSurface(k, x)) return;
    if (!engine_.IsInsideSurface(k, x, search_)) return;
    float tk = (*targets.transmission)[std::size_t(k)];
    if (model_.objects[k].type == kWindow) tk *= windowFactor;
    transmission *= tk;
    hit = true;
  };
  if (search_ == CandidateSearch::kBruteForce) {
    for (int k = 0; k < model_.GetObjectCount(); ++k) test(k);
    return transmission;
  }
  // Kept per thread, because samples are traced in parallel, and reused so that a ray does not
  // allocate a new list each time.
  thread_local std::vector<int> candidates;
  candidates.clear();
  const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  // Lets the query start a little behind the sample so that rounding cannot lose a near surface.
  // With vectors 100 long this is one unit plus a hundred-thousandth of the largest coordinate: at
  // 100000 it is 0.02, or two units. The exact tests above still decide what counts.
  const float slack = (1.0f + 1e-5f * scale) / 100.0f;
  engine_.Index().QueryLine(s, v, -slack, std::numeric_limits<float>::infinity(), candidates, &s, &t);
  // Object order: the product repeats the walk's exactly.
  std::sort(candidates.begin(), candidates.end());
  for (int k : candidates)
    if (k >= 0 && k < model_.GetObjectCount()) test(k);
  return transmission;
}

// Percent shaded, averaged over the samples that fall on the object. One opaque hit in four
// samples gives 25, or -25 when the sun is behind the surface and both sides count. When they do
// not, a sun behind returns 100 at once and `reflected` stays 0.
int ObjectShading::ShadeSamples(int object, const SampleGrid& g, const Vector3D& v, std::uint32_t cell,
                                const Targets& targets, float* reflected) const {
  if (reflected) *reflected = 0.0f;
  const ObjectData& o = model_.objects[object];
  float sign = 1.0f;
  if (o.flags & kObjSurface) {
    const Vector3D n = FrontNormal(o) * 100.0f;
    if (AngleAtVertex(Vector3D(0, 0, 0), n, v) > kPiF / 2.0f) {
      if (!(model_.options2 & kOption2BothSides)) return 100;
      sign = -1.0f;
    }
  }
  int count = 0;
  double shaded = 0.0, reflectedSum = 0.0;
  auto sample = [&](const Vector3D& s) {
    ++count;
    // The light a reflector sends along the sun's direction to the sample
    // (the surface itself left out), only when the caller asks for it.
    if (reflected) reflectedSum += engine_.CalcReflectedTransmission(s, s + v, object, -1);
    bool hit = false;
    const float transmission = Transmission(s, v, targets, 1.0f, hit);
    if (hit) shaded += 1.0 - transmission;
  };
  if (g.centreOnly) {
    sample(g.centre);
  } else {
    // Seeded by object and cell, so the samples are the same whatever thread or order the cells
    // are worked in.
    Random15 random(MixSeed(seed_, std::uint32_t(object), cell));
    // Whole steps, so that huge coordinates never stall the walk.
    const int nu = std::min(kMaxSteps, int((g.uEnd - g.u0) / g.spacing) + 1);
    const int nv = std::min(kMaxSteps, int((g.vEnd - g.v0) / g.spacing) + 1);
    for (int iv = 0; iv < nv; ++iv) {
      const float vv = g.v0 + float(iv) * g.spacing;
      for (int iu = 0; iu < nu; ++iu) {
        const float u = g.u0 + float(iu) * g.spacing;
        // Each grid point is shifted at random by up to one spacing in both directions. The two
        // numbers are drawn even for points that miss the surface, so the later points do not
        // depend on the outline test.
        const float ju = Fraction(random) * g.spacing, jv = Fraction(random) * g.spacing;
        float c1[3], c2[3];
        c1[g.uAxis] = c2[g.uAxis] = u + ju;
        c1[g.vAxis] = c2[g.vAxis] = vv + jv;
        c1[g.wAxis] = g.base + 1000.0f;
        c2[g.wAxis] = g.base - 1000.0f;
        // Brings the grid point onto the object's plane along w, which is how tilted surfaces get
        // samples at their true height. Points outside the outline are not counted in the mean.
        const Vector3D x = model_.IntersectObjectPlane(object, {c1[0], c1[1], c1[2]}, {c2[0], c2[1], c2[2]});
        if (engine_.IsInsideSurface(object, x, search_)) sample(x);
      }
    }
  }
  // No sample landed on the surface: it counts as unshaded, and the division below is avoided.
  if (count == 0) return 0;
  if (reflected) *reflected = float(reflectedSum / count);
  const double mean = shaded / count;
  if (mean > 1.0) return int(sign * 100.0f);
  // Truncated, after a nudge of a millionth: float products such as 0.8 x
  // 0.5 land a hair below their decimal value and would lose a whole percent.
  return int(sign * (mean * 100.0 + 1e-4));
}

// MarkRayTargets must have run for this object: the empty exclusion list relies on it. The size
// test catches only a changed object count, answering 0. When `reflected` is given, the mean is
// also stored in the shared engine, so such calls must not run in parallel.
int ObjectShading::CalcSunShading(int object, const Vector3D& v, float density, std::uint32_t cell,
                                  float* reflected) const {
  if (reflected) *reflected = 0.0f;
  if (!model_.IsValidObject(object) || targetTransmission_.size() != std::size_t(model_.GetObjectCount())) return 0;
  Targets targets;
  targets.transmission = &targetTransmission_;
  const int shaded = ShadeSamples(object, MakeSampleGrid(object, density), v, cell, targets, reflected);
  if (reflected) engine_.reflectedSum = *reflected;
  return shaded;
}

int ObjectShading::TableCell(int object, const SampleGrid& grid, int cell, const Targets& targets) const {
  const int j = cell / kShadingColumns, k = cell % kShadingColumns;
  // The seed is altered so that this sequence differs from the one ShadeSamples starts for the
  // same object and cell.
  Random15 random(MixSeed(seed_ ^ 0x5bd1e995u, std::uint32_t(object), std::uint32_t(cell)));
  // One random direction stands for the whole 10-degree cell. Cell 40 is row 1, column 4: azimuth
  // 40 to 50, altitude 10 to 20. The cap at 88 keeps the top row away from the zenith.
  const float a = Fraction(random) * 10.0f + 10.0f * float(k);
  const float h = std::min(88.0f, Fraction(random) * 10.0f + 10.0f * float(j));
  return ShadeSamples(object, grid, SunVector(a, h), std::uint32_t(cell), targets);
}

// Expects kShadingCells values within -100..100, which fit the signed byte. In the plain mean a
// negative cell adds no visible share but still counts in the divisor; 25 in all cells gives a
// summary of 75.
void ObjectShading::FinishTable(const int* cells, int object, const Vector3D* normal, ShadingTable& table) {
  table = ShadingTable{};
  table.owner = object;
  int visible = 0;
  for (int c = 0; c < kShadingCells; ++c) {
    table.cells[c] = std::int8_t(cells[c]);
    if (cells[c] >= 0) visible += 100 - cells[c];
  }
  // A surface's summary weighs each cell by the light it sends onto the
  // surface (the diffuse light of the surface takes it); other objects keep
  // the plain mean of the cells.
  table.summary = normal ? std::int8_t(TableSkySummary(table.cells, *normal))
                         : std::int8_t(int(double(visible) / (100.0 * kShadingCells) * 100.0));
}

// Runs its cells one after another, as CalcShadingTables already spreads the objects over threads,
// and writes nothing but `table`.
void ObjectShading::TableFor(int object, float density, ShadingTable& table, const Targets& targets) const {
  const SampleGrid grid = MakeSampleGrid(object, density);
  int cells[kShadingCells];
  for (int cell = 0; cell < kShadingCells; ++cell) cells[cell] = TableCell(object, grid, cell, targets);
  const ObjectData& o = model_.objects[object];
  const bool surface = (o.flags & kObjSurface) && (o.flags & kObjClosed);
  const Vector3D normal = surface ? FrontNormal(o) : Vector3D();
  FinishTable(cells, object, surface ? &normal : nullptr, table);
}

// An object that is no closed surface loses its table reference and counts as done. For the others
// 0 means an invalid object, a cancelled run or no table to be had. The table is stored after the
// last row, so cancelling leaves the old one in place.
int ObjectShading::CalcObjectShadingTable(int object, ShadingTableSet& tables, float density) {
  if (!model_.IsValidObject(object)) return 0;
  ObjectData& o = model_.objects[object];
  if (!(o.flags & kObjSurface) || !(o.flags & kObjClosed)) {
    o.shadingMask = -1;
    return 1;
  }
  MarkRayTargets(object);
  engine_.PrepareRayIndex();
  Targets targets;
  targets.transmission = &targetTransmission_;
  const SampleGrid grid = MakeSampleGrid(object, density);
  std::vector<int> cells(kShadingCells);
  // One altitude row per batch; Esc between rows.
  for (int j = 0; j < kShadingRows; ++j) {
    ForEachIndex(parallel_, 0, kShadingColumns, [&](int k) {
      const int cell = j * kShadingColumns + k;
      cells[std::size_t(cell)] = TableCell(object, grid, cell, targets);
    });
    if (Aborted()) return 0;
  }
  ShadingTable table;
  // Only closed surfaces reach here.
  const Vector3D normal = FrontNormal(model_.objects[object]);
  FinishTable(cells.data(), object, &normal, table);
  const int index = tables.AddTable(object);
  if (index < 0) return 0;
  *tables.Table(index) = table;
  o.shadingMask = index;
  model_.SetModified(1);
  return 1;
}

// Keeps the base transmissions unchanged for all objects and gives each its own exclusion list
// instead of marking the model, which lets the objects run in parallel. CalcSunShading needs a new
// MarkRayTargets afterwards.
int ObjectShading::CalcShadingTables(const std::vector<int>& objects, ShadingTableSet& tables, float density) {
  targetTransmission_ = BaseTransmissions(model_);
  targetTop_ = TopHeights(model_);
  engine_.PrepareRayIndex();
  std::vector<ShadingTable> computed(objects.size());
  // Chars rather than bools, because vector<bool> packs its elements into shared bytes and threads
  // setting neighbours would collide.
  std::vector<char> made(objects.size(), 0);
  const int batch = 32;
  // Progress and cancelling are handled between batches: 70 objects run as 32, 32 and 6.
  for (std::size_t first = 0; first < objects.size(); first += batch) {
    const int n = int(std::min<std::size_t>(batch, objects.size() - first));
    ForEachIndex(parallel_, 0, n, [&](int i) {
      const int object = objects[first + std::size_t(i)];
      if (!model_.IsValidObject(object)) return;
      const ObjectData& o = model_.objects[object];
      if (!(o.flags & kObjSurface) || !(o.flags & kObjClosed)) return;
      const Targets targets = CollectTargets(object);
      TableFor(object, density, computed[first + std::size_t(i)], targets);
      made[first + std::size_t(i)] = 1;
    });
    if (progress_) progress_(float(first + std::size_t(n)) / float(objects.size()));
    if (Aborted()) return 0;
  }
  // Tables are handed out on one thread after all the tracing, so a cancelled run has changed
  // neither the table set nor the references to it.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const int object = objects[i];
    if (!model_.IsValidObject(object)) continue;
    if (!made[i]) {
      model_.objects[object].shadingMask = -1;
      continue;
    }
    const int index = tables.AddTable(object);
    if (index < 0) return 0;
    *tables.Table(index) = computed[i];
    model_.objects[object].shadingMask = index;
  }
  model_.SetModified(1);
  return 1;
}

// Keeps just the objects already tagged as ray targets, so the tags must be set before this call.
// No object is left out for its relation to the point.
void ObjectShading::PreparePointTargets() {
  pointTransmission_ = BaseTransmissions(model_);
  targetTop_ = TopHeights(model_);
  for (int k = 0; k < model_.GetObjectCount(); ++k)
    if (!(model_.objects[k].tags & kTagRayTarget)) pointTransmission_[std::size_t(k)] = -1.0f;
  engine_.PrepareRayIndex();
}

// Reads the arrays PreparePointTargets filled. The percent is truncated and never negative, as a
// point has no back: a transmission of 0.75 gives 25.
int ObjectShading::PointShading(const Vector3D& point, const Vector3D& v, float windowFactor) const {
  Targets targets;
  targets.transmission = &pointTransmission_;
  bool hit = false;
  return int((1.0f - Transmission(point, v, targets, windowFactor, hit)) * 100.0f);
}

// Fills the sky grid for a free point. The calculated flag stays off and gridObject stays -1 even
// on success, so the grid is not taken for an object's shading.
int ObjectShading::CalcPointSkyShading(const Vector3D& point, SunPathDiagram& diagram, int cleanliness) {
  diagram.gridObject = -1;
  diagram.flags &= ~kSunPathCalculated;
  const int rows = std::clamp(int(diagram.rows), 1, kSkyGridRows);
  const int columns = std::clamp(int(diagram.columns), 1, kSkyGridColumns);
  PreparePointTargets();
  const float azimuthStep = 360.0f / float(columns), altitudeStep = 90.0f / float(rows);
  const float window = CleanlinessFactor(cleanliness);
  for (int i = 0; i < rows; ++i) {
    ForEachIndex(parallel_, 0, columns, [&](int j) {
      // Directions go through the middle of each grid cell: with 72 columns the first is at 2.5
      // degrees.
      const Vector3D v = SunVector((float(j) + 0.5f) * azimuthStep, (float(i) + 0.5f) * altitudeStep);
      diagram.skyGrid[i][j] = PointShading(point, v, window);
    });
    if (Aborted()) return 0;
  }
  return 1;
}

int ObjectShading::CalcObjectSkyShading(int object, SunPathDiagram& diagram, ShadingTableSet& tables, float density,
                                        bool showProgress) {
  if (!model_.IsValidObject(object)) return 0;
  // The grid is disowned before it is overwritten and claimed again at the very end, so a
  // cancelled, half-filled grid does not pass as calculated.
  diagram.gridObject = -1;
  diagram.flags &= ~kSunPathCalculated;
  const int rows = std::clamp(int(diagram.rows), 1, kSkyGridRows);
  const int columns = std::clamp(int(diagram.columns), 1, kSkyGridColumns);
  MarkRayTargets(object);
  engine_.PrepareRayIndex();
  Targets targets;
  targets.transmission = &targetTransmission_;
  const SampleGrid grid = MakeSampleGrid(object, density);
  const float azimuthStep = 360.0f / float(columns), altitudeStep = 90.0f / float(rows);
  for (int r = 0; r < rows; ++r) {
    ForEachIndex(parallel_, 0, columns, [&](int s) {
      const Vector3D v = SunVector((float(s) + 0.5f) * azimuthStep, (float(r) + 0.5f) * altitudeStep);
      // The cell number uses the full grid width, so each row and column keeps its own seed
      // whatever number of columns is in use.
      diagram.skyGrid[r][s] = ShadeSamples(object, grid, v, std::uint32_t(r * kSkyGridColumns + s), targets);
    });
    if (showProgress && progress_) progress_(float((r + 1) * columns) / float(rows * columns));
    if (Aborted()) return 0;
  }
  ShadingTable* table = tables.Table(model_.objects[object].shadingMask);
  // A grid finer than the table in both directions is also averaged into the object's existing
  // table. At 5-degree steps, column 3 has its middle at 17.5 degrees and falls in table column 1.
  if (table != nullptr && rows > kShadingRows && columns > kShadingColumns) {
    int sum[kShadingCells] = {}, n[kShadingCells] = {};
    for (int r = 0; r < rows; ++r)
      for (int s = 0; s < columns; ++s) {
        const int k = int((float(s) * azimuthStep + azimuthStep / 2.0f) / 10.0f);
        const int j = int((float(r) * altitudeStep + altitudeStep / 2.0f) / 10.0f);
        if (k < 0 || k >= kShadingColumns || j < 0 || j >= kShadingRows) continue;
        sum[j * kShadingColumns + k] += diagram.skyGrid[r][s];
        ++n[j * kShadingColumns + k];
      }
    for (int c = 0; c < kShadingCells; ++c) table->cells[c] = std::int8_t(n[c] > 1 ? sum[c] / n[c] : sum[c]);
  }
  diagram.gridObject = object;
  diagram.flags |= kSunPathCalculated;
  return 1;
}

// Fills the radiation on the object for each hour and returns the day's sum, truncated. An invalid
// object returns 0 with all hours 0. Shading comes from the object's table, so that has to be
// calculated beforehand.
int ObjectShading::CalcDailyIncidentSolar(int object, int dayOfMonth, int month, const SunPositionClass& site,
                                          const LocationData& climate, const ShadingTableSet& tables,
                                          float hourly[24]) {
  for (int h = 0; h < 24; ++h) hourly[h] = 0.0f;
  if (!model_.IsValidObject(object)) return 0;
  int dom = dayOfMonth, mon = month;
  const int dayOfYear = SunPositionClass::DateToDayOfYear(&dom, &mon);
  // A local sun is moved through the day, which leaves the hour of `site` as it was.
  SunPositionClass sun;
  sun.CopyFrom(site, dayOfYear);
  const int d = sun.dayOfYear - 1;
  const ObjectData& o = model_.objects[object];
  const Vector3D centre = model_.GetObjectCentre(object);
  const bool closedSurface = (o.flags & kObjSurface) && (o.flags & kObjClosed);
  const Vector3D normal = closedSurface ? FrontNormal(o) : Vector3D(0.0f, 1.0f, 0.0f);
  const float sinE = std::clamp(normal.z, -1.0f, 1.0f);
  // Shares of sky and ground seen by the tilted surface: 1 and 0 facing up, 0.5 and 0.5 when
  // vertical.
  const float skyFactor = (1.0f + sinE) / 2.0f, groundFactor = (1.0f - sinE) / 2.0f;
  const int table = o.shadingMask;
  // A table's summary is the share of the sky's light on the surface, its
  // tilt included; the terms below take the tilt themselves, so the share
  // is taken relative to the open sky the surface faces.
  const float skyShare = tables.IsValidTable(table) ? tables.GetTableMeanVisible(table) * 0.01f : 1.0f;
  // A vertical surface with a summary of 25 % sees 0.25 / 0.5 = half of its open sky. The limit
  // avoids dividing by almost nothing for surfaces facing down.
  const float visible = skyFactor > 1e-3f ? std::min(1.0f, skyShare / skyFactor) : 1.0f;
  const bool window = o.type == kWindow;
  const float refractive = window ? ElementPropertyOf(o.material, kPropRefractiveIndex) : 0.0f;
  double total = 0.0;
  const int last = int(sun.sunset + 0.5f);
  // Sunrise and sunset are rounded to whole hours: 6.4 and 18.6 give hours 6 to 18. The bounds
  // keep the index inside hourly[24].
  for (int h = int(sun.sunrise + 0.5f); h < last && h < 24; ++h) {
    if (h < 0) continue;
    // The sun in the middle of the climate's hour; the ground reflects 0.2
    // of the global horizontal radiation.
    sun.SetHour(float(h) + 0.5f);
    const float direct = climate.GetDirectRadiation(d, h), diffuse = climate.GetDiffuseRadiation(d, h);
    const float ground = (diffuse + direct * std::max(0.0f, std::sin(sun.altitude))) * 0.2f * groundFactor;
    const float sky = diffuse * skyFactor;
    const float s = tables.GetShading(table, sun.azimuth, sun.altitude, sun.northAngle) * 0.01f;
    // A negative percent marks the sun behind the surface, which therefore gets no beam.
    const float unshaded = s >= 0.0f ? 1.0f - s : 0.0f;
    Vector3D towards;
    sun.PointTowardsSun(&towards, centre.x, centre.y, centre.z, 1000000.0f);
    const float angle = AngleAtVertex(centre, centre + normal * 1000.0f, towards);
    float beam = direct * std::max(0.0f, std::cos(angle));
    // Glass also loses what it reflects at this angle of incidence; the test for a positive beam
    // keeps angles of 90 degrees and more out.
    if (window && beam > 0.0f) beam *= 1.0f - CalcFresnelReflectance(angle, refractive);
    const float value = (sky + ground) * visible + unshaded * beam;
    hourly[h] = value > 0.0f ? value : 0.0f;
    total += hourly[h];
  }
  // More than any surface can receive in a day (or below nothing): the
  // climate is not believed and the day counts as nothing; the hours keep
  // their values.
  if (total < 0.0 || total > 20000.0) total = 0.0;
  return int(total);
}
