/*
 * Works out daylight and lamp light at a single point by casting rays against the model. Prepare
 * reduces each object to a small optical record, collects the lamps, computes the ray weights and
 * readies the index. Calc then sends the directions of one octant into all eight, and TraceRay
 * adds what each ray finds to a Sums record, from which Calc forms the sky, external and internal
 * parts. Prepare must run before Calc and again after the model or options change; it writes tags
 * into the model, so it must not overlap a running Calc.
 */
#include "analysis/lighting/light_at_point.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "analysis/solar/sky_models.h"
#include "common/geometry.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

constexpr int kMaxHits = 32;

// A turn of 90 degrees about z by swapping and negating only, so four turns give back the exact
// start: (1, 0) goes to (0, 1), (-1, 0), (0, -1) and (1, 0).
Vector3D QuarterTurn(const Vector3D& d) { return {-d.y, d.x, d.z}; }

// The subdivisions of an octant's edges at a precision.
int Subdivisions(int precision) { return precision <= 0 ? 1 : (precision > 12 ? 4096 : 1 << precision); }

struct Point3 {
  double x, y, z;
};
double Dot3(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The solid angle of the flat triangle abc seen from the origin (the formula
// of Van Oosterom and Strackee).
double TriangleSolidAngle(const Point3& a, const Point3& b, const Point3& c) {
  const double la = std::sqrt(Dot3(a, a)), lb = std::sqrt(Dot3(b, b)), lc = std::sqrt(Dot3(c, c));
  const Point3 bc{b.y * c.z - b.z * c.y, b.z * c.x - b.x * c.z, b.x * c.y - b.y * c.x};
  const double triple = std::fabs(Dot3(a, bc));
  const double below = la * lb * lc + Dot3(a, b) * lc + Dot3(a, c) * lb + Dot3(b, c) * la;
  // atan2 stays right when the denominator is zero or negative. For a whole octant the corners are
  // three unit axes: triple and below are both 1, giving 2 * pi / 4 = pi / 2, an eighth of the
  // sphere.
  return 2.0 * std::atan2(triple, below);
}

}  // namespace

int LightingRayCount(int precision) {
  const int n = Subdivisions(precision);
  // Row i of an octant holds n - i directions, n (n + 1) / 2 in all, and there are eight octants.
  // Precision 2 gives n = 4 and 80 rays.
  return 4 * n * (n + 1);
}

// Spreads the solid angle of the octant's n * n small triangles over their corners, then folds the
// corners that are not traced into ones that are. Nothing is lost on the way, so the weights add
// up to n (n + 1) / 2; with n = 1 the only weight is 1.
std::vector<float> LightingRayWeights(int precision) {
  const int n = Subdivisions(precision);
  // Direction (i, j) of the octant's face U V Z before it is normalised:
  // U + (Z - U) i / n + (V - U) j / n, with U = (1, 0, 0), V = (0, -1, 0),
  // Z = (0, 0, 1); i + j <= n.
  auto at = [n](int i, int j) {
    const double t = double(i) / n, s = double(j) / n;
    return Point3{1.0 - t - s, -s, t};
  };
  const std::size_t stride = std::size_t(n) + 1;
  std::vector<double> share(stride * stride, 0.0);
  auto triangle = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
    const double third = TriangleSolidAngle(at(i0, j0), at(i1, j1), at(i2, j2)) / 3.0;
    share[std::size_t(i0) * stride + std::size_t(j0)] += third;
    share[std::size_t(i1) * stride + std::size_t(j1)] += third;
    share[std::size_t(i2) * stride + std::size_t(j2)] += third;
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n - i; ++j) {
      // The upright triangle of the cell, and after it the inverted one, which exists only where
      // its corner (i + 1, j + 1) is still on the face. For n = 2 that makes 3 + 1 = 4.
      triangle(i, j, i + 1, j, i, j + 1);
      if (i + j + 2 <= n) triangle(i + 1, j, i, j + 1, i + 1, j + 1);
    }
  auto of = [&](int i, int j) { return share[std::size_t(i) * stride + std::size_t(j)]; };
  const double scale = double(LightingRayCount(precision)) / (4.0 * double(kPiF));
  std::vector<float> weights;
  weights.reserve(std::size_t(n) * std::size_t(n + 1) / 2);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n - i; ++j) {
      double w = of(i, j);
      // On the edge towards the next octant's face, where the direction
      // (i, n - i) of that face is the same.
      if (j == 0) w += of(i, n - i);
      // The zenith (and nadir) is never traced: its share goes to the
      // direction below it in each of the four octants.
      if (i == n - 1) w += of(n, 0);
      // Calc takes the weights by a running count, so its loops must visit i and j in this same
      // order.
      weights.push_back(float(w * scale));
    }
  return weights;
}

SurfaceWithoutMaterial DefaultSurfaceOfType(int type) {
  SurfaceWithoutMaterial d;
  d.type = type;
  switch (type) {
    case kFloor: d.reflectance = 0.2f; break;
    case kCeiling:
    case kRoof: d.reflectance = 0.7f; break;
    case kWindow:
      d.reflectance = 0.08f;
      d.transparency = 0.86f;
      break;
    case kVoid:
      d.reflectance = 0.0f;
      d.transparency = 1.0f;
      break;
    default: d.reflectance = 0.5f; break;
  }
  return d;
}

namespace {
// The one test behind both the ray target tags and the list of surfaces without material, so the
// warning covers just the surfaces that get the tag.
bool IsLightTarget(const Model3DClass& model, int k) {
  const ObjectData& o = model.objects[k];
  return (o.flags & kObjSurface) && (o.flags & kObjClosed) && !IsObjectOnZoneOff(model, k);
}
}  // namespace

std::vector<SurfaceWithoutMaterial> SurfacesWithoutMaterial(const Model3DClass& model, const LibraryClass& library) {
  std::vector<SurfaceWithoutMaterial> list;
  for (int k = 0; k < model.GetObjectCount(); ++k) {
    if (!IsLightTarget(model, k) || library.IsValidIndex(model.objects[k].material)) continue;
    SurfaceWithoutMaterial d = DefaultSurfaceOfType(model.objects[k].type);
    d.object = k;
    list.push_back(d);
  }
  return list;
}

// With 15 surfaces the text lists 12 and then says that 3 more exist. snprintf cuts a line with a
// very long zone name to the buffer.
std::string SurfacesWithoutMaterialWarning(const Model3DClass& model, const std::vector<SurfaceWithoutMaterial>& list) {
  char text[256];
  std::snprintf(text, sizeof text,
                "WARNING: %d surface%s no material, so the lighting calculation takes a typical value for %s:\n\n",
                int(list.size()), list.size() == 1 ? " has" : "s have", list.size() == 1 ? "it" : "each");
  std::string out = text;
  constexpr size_t kShown = 12;
  for (size_t i = 0; i < list.size() && i < kShown; ++i) {
    const SurfaceWithoutMaterial& d = list[i];
    const ObjectData& o = model.objects[d.object];
    if (d.transparency > 0.0f)
      std::snprintf(text, sizeof text, "  %s %d in %s: %0.0f%% transmission\n", LibraryClass::GetTypeName(d.type),
                    d.object, model.GetZoneName(o.zone, 0), d.transparency * 100.0);
    else
      std::snprintf(text, sizeof text, "  %s %d in %s: %0.0f%% reflectance\n", LibraryClass::GetTypeName(d.type),
                    d.object, model.GetZoneName(o.zone, 0), d.reflectance * 100.0);
    out += text;
  }
  if (list.size() > kShown) {
    std::snprintf(text, sizeof text, "  ... and %d more\n", int(list.size() - kShown));
    out += text;
  }
  out += "\nAssign materials to these surfaces for daylight factors of the real room. Go on with the typical values?";
  return out;
}

// Running totals of one Calc call. They live on that call's stack, which helps Calc to be const
// and run on several threads at once.
struct LightingEngine::Sums {
  double sky = 0, external = 0, weight = 0;
  // Mean reflectances and obstruction elevation, each ray counted by the
  // solid angle it stands for.
  double upSum = 0, downSum = 0, allSum = 0;
  // Sums of ray weights, not numbers of rays.
  double upCount = 0, downCount = 0, allCount = 0;
  double elevationSum = 0;
  double elevationCount = 0;
  std::vector<int> firstHits;
  std::vector<Vector3D>* marks = nullptr;  // where rays stopped, when asked
};

LightingEngine::LightingEngine(Model3DClass& model, AnalysisClass& engine, const LibraryClass* library)
    : model_(model), engine_(engine), library_(library) {}

void LightingEngine::Prepare(const LightingOptions& options) {
  options_ = options;
  windowFactor_ = options.cleanliness == 1 ? 0.95f : (options.cleanliness == 2 ? 0.75f : 1.0f);
  const int count = model_.GetObjectCount();
  surfaces_.assign(std::size_t(count), Surface{});
  lights_.clear();
  const ElementProperties* props = GetElementProperties();
  for (int k = 0; k < count; ++k) {
    ObjectData& o = model_.objects[k];
    const bool target = IsLightTarget(model_, k);
    if (target) o.tags |= kTagRayTarget;
    else o.tags &= ~kTagRayTarget;
    Surface& s = surfaces_[std::size_t(k)];
    const float n = ElementPropertyOf(o.material, kPropRefractiveIndex);
    s.refractive = n > 0.0f ? n : 1.52f;
    if (library_ && !library_->IsValidIndex(o.material)) {
      const SurfaceWithoutMaterial d = DefaultSurfaceOfType(o.type);
      s.transparency = d.transparency;
      s.reflectance = d.reflectance;
    } else {
      s.transparency = ElementPropertyOf(o.material, kPropTransparency);
      s.reflectance =
          props ? props->ColourToReflectance(props->GetElementColour(o.material, 0), s.transparency) : 0.0f;
    }
    // Windows and voids are known by their element's type (a window object
    // built of a wall element is a wall); without a library element, by the
    // object's own type.
    const int elementType = library_ ? library_->GetElementType(o.material) : -1;
    const int type = elementType >= 0 ? elementType : o.type;
    s.window = type == kWindow;
    s.opening = type == kWindow || type == kVoid;
    // A material at 20 % transparency or less stops a ray as if opaque, unless it is a window or
    // void, which pass rays on whatever their figure.
    s.transmits = s.transparency > 0.2f || s.opening;
    s.area = (o.flags & kObjSurface) ? model_.GetObjectArea(k) : 0.0f;
    if (o.type == kLight && !IsObjectOnZoneOff(model_, k)) {
      Light l;
      l.object = k;
      l.element = o.material;
      if (!(o.flags & kObjLine) || !model_.GetObjectNodePoint(k, 0, l.position)) l.position = model_.GetObjectCentre(k);
      if (!model_.GetObjectNodePoint(k, 1, l.aim)) l.aim = l.position - Vector3D(0, 0, 1000.0f);
      lights_.push_back(l);
    }
  }
  weights_ = LightingRayWeights(options.precision);
  engine_.PrepareRayIndex();
}

// Follows one ray outward through glazing until an opaque surface stops it or no hits remain. An
// opaque surface met first belongs to the room and feeds the mean reflectances; one behind glazing
// adds to the external part; an upward ray that is never stopped adds to the sky part.
void LightingEngine::TraceRay(const Vector3D& p, const Vector3D& d, float weight, Random15& random, RayBuffer& buffer,
                              Sums& sums, Vector3D& vector) const {
  Vector3D end = p + d;
  // The test point goes into SetRayDirection and the far end into SetRayOrigin; the retry below
  // has to keep the same pairing.
  buffer.SetRayDirection(0, p.x, p.y, p.z);
  buffer.SetRayOrigin(0, end.x, end.y, end.z);
  buffer.SetRayObject(0, 0);
  int hits = buffer.CastRay(1);
  // The nudge draws three more random numbers, but only after a miss, so how many a point uses
  // depends on the geometry. A generator shared between points would make their results depend on
  // the order of work.
  if (hits == 0) {
    // Off an edge it may have slipped through: nudged, once more.
    end.x += (random.NextFraction() - 0.5f) * 0.1f;
    end.y += (random.NextFraction() - 0.5f) * 0.1f;
    end.z += (random.NextFraction() - 0.5f) * 0.1f;
    buffer.SetRayDirection(0, p.x, p.y, p.z);
    buffer.SetRayOrigin(0, end.x, end.y, end.z);
    buffer.SetRayObject(0, 0);
    hits = buffer.CastRay(1);
  }
  // Slot 0 carries the ray itself and hits are read from 1, so the last entry used is capacity -
  // 1.
  const int stored = std::min(hits, buffer.capacity - 1);
  const float a = AngleOfElevation(p, end);
  float w = a >= 0.0f ? 1.0f : 0.0f;
  // The light of the sky on a horizontal plane: luminance times the sine
  // of elevation times the solid angle of the ray, nothing from below the
  // horizon (a downward ray carries no sky weight under either sky, so an
  // open point sees 100%).
  const float L = a >= 0.0f ? SkyLuminanceWeight(options_.skyModel, a) * std::sin(a) * weight : 0.0f;
  // Added for blocked rays as well: this is the light of a fully open sky, by which Calc divides.
  sums.weight += L;
  float e = 0.0f;
  bool stopped = false;
  bool first = true;  // the first surface the ray meets
  for (int k = 1; k <= stored; ++k) {
    const int object = buffer.GetHitObject(k);
    if (object < 0 || object >= int(surfaces_.size())) continue;
    const Surface& s = surfaces_[std::size_t(object)];
    // A surface without area (its nodes on a point or a line) hides nothing.
    if (!(s.area > 0.0f)) continue;
    if (s.transmits) {
      float tau = s.transparency;
      if (s.window) {
        tau *= windowFactor_;
        const Vector3D n = model_.objects[object].plane.Normal();
        const float nl = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float c = nl > 0.0f ? std::fabs(n.x * d.x + n.y * d.y + n.z * d.z) / nl : 1.0f;
        tau *= 1.0f - CalcFresnelReflectance(std::acos(std::min(1.0f, c)), s.refractive);
      }
      if (first) sums.firstHits.push_back(object);
      first = false;
      // Panes multiply: 86 % glass of average cleanliness passes 0.86 * 0.95 = 0.817 before the
      // Fresnel loss, two of them 0.667.
      w *= tau;
      continue;
    }
    if (first) {
      // Only steers the illumination vector. Light from the room's own surfaces reaches the
      // daylight factor through the internal component, so it is not added to sky or external.
      e = 0.01f * s.reflectance * weight;
      sums.firstHits.push_back(object);
      if (a >= 0.0f) {
        sums.upSum += double(s.reflectance) * weight;
        sums.upCount += weight;
      } else {
        sums.downSum += double(s.reflectance) * weight;
        sums.downCount += weight;
      }
      sums.allSum += double(s.reflectance) * weight;
      sums.allCount += weight;
    } else {
      e = L * w * s.reflectance * 0.3f;
      sums.external += e;
      if (a > 0.0f) {
        sums.elevationSum += double(a) * weight;
        sums.elevationCount += weight;
      }
      sums.allSum += 0.1 * weight;
      sums.allCount += weight;
    }
    if (sums.marks) sums.marks->push_back(buffer.GetHitPoint(k));
    stopped = true;
    break;
  }
  if (!stopped) {
    if (hits == 0) w = 1.0f;
    if (a >= 0.0f) {
      e = w * L;
      sums.sky += e;
    } else {
      e = L * w * 0.2f;
      sums.external += e;
    }
  }
  // Against the ray, so the vector points the way the light travels.
  vector = vector - d * e;
}

// The outputs are reset first. When stopped early the remaining steps still run on the rays traced
// so far, so the caller must check for 0 before keeping the numbers.
int LightingEngine::Calc(const Vector3D& p, Random15& random, LightingResults& results, Vector3D& vector, float& irc,
                         const std::atomic<int>* abort, std::vector<Vector3D>* marks) const {
  results = LightingResults{};
  vector = Vector3D(0, 0, 0);
  irc = 0.0f;
  Vector3D electricVector(0, 0, 0);
  if (options_.electric) results[2] = CalcElectric(p, electricVector);

  RayBuffer buffer(engine_);
  buffer.SetMaxReflections(kMaxHits);
  buffer.SetCandidateSearch(options_.search);
  Sums sums;
  sums.marks = marks;
  const int n = Subdivisions(options_.precision);
  const Vector3D U(1, 0, 0), V(0, -1, 0), Z(0, 0, 1);
  bool aborted = false;
  std::size_t ray = 0;  // the direction's index in the octant, for its weight
  for (int i = 0; i < n && !aborted; ++i) {
    const float t = float(i) / float(n);
    const Vector3D P = U + (Z - U) * t, Q = V + (Z - V) * t;
    for (int j = 0; j < n - i; ++j) {
      if (abort && abort->load(std::memory_order_relaxed)) {
        aborted = true;
        break;
      }
      // Stepping along the shortened row lands on the same points as the i / n and j / n grid in
      // LightingRayWeights: the row from P to Q is (n - i) / n long in units of the edge, and j /
      // (n - i) of that is j / n.
      const float s = float(j) / float(n - i);
      Vector3D D = P + (Q - P) * s;
      const float len = std::sqrt(D.x * D.x + D.y * D.y + D.z * D.z);
      D = D * (1.0f / len);
      const float r = (random.NextFraction() - 0.5f) * 0.1f;
      D = Vector3D(D.x + r, D.y + r, D.z + r);
      // The jitter can push the horizon row below zero; the flip after the fourth ray would then
      // exchange the upper and lower halves.
      if (D.z < 0.0f) D.z = 0.0f;
      const float weight = ray < weights_.size() ? weights_[ray] : 1.0f;
      ++ray;
      // Four quarter turns above the horizon bring D back to its start; mirrored in z, four more
      // cover the half below.
      for (int k = 0; k < 8; ++k) {
        TraceRay(p, D, weight, random, buffer, sums, vector);
        D = QuarterTurn(D);
        if (k == 3) D.z = -D.z;
      }
    }
  }

  // Internally reflected component: window area and other surface area
  // the rays reached first.
  std::vector<int>& hit = sums.firstHits;
  std::sort(hit.begin(), hit.end());
  hit.erase(std::unique(hit.begin(), hit.end()), hit.end());
  double W = 0.0, A = 0.0;
  std::vector<int> counted;
  for (int o : hit) {
    const Surface& s = surfaces_[std::size_t(o)];
    if (s.opening) {
      W += s.area;
      counted.push_back(o);
    } else {
      A += s.area;
    }
  }
  // Rays can miss a small window in a wall they did hit. Openings belonging to the surfaces met
  // are added here, except those already counted.
  for (int o : hit)
    for (int c : engine_.OpeningsOf(o)) {
      if (c < 0 || c >= int(surfaces_.size()) || !surfaces_[std::size_t(c)].opening) continue;
      if (std::find(counted.begin(), counted.end(), c) != counted.end()) continue;
      W += surfaces_[std::size_t(c)].area;
      counted.push_back(c);
    }
  if (!(W > 0.0)) W = 0.0;
  if (A < 0.0) A = 0.0;
  auto mean = [](double sum, double count) { return std::max(1e-6, count > 0.0 ? sum / count : sum); };
  const double rUp = mean(sums.upSum, sums.upCount), rDown = mean(sums.downSum, sums.downCount);
  const double rAll = mean(sums.allSum, sums.allCount);
  const double elevation = sums.elevationCount > 0 ? sums.elevationSum / sums.elevationCount : 0.0;
  // Falls as obstructions rise: an elevation of 0 gives 45 - 5 = 40, 45 degrees gives 17.5, and
  // from 80 degrees up it is 0.
  const double theta = std::max(0.0, (kPiF / 2.0 - elevation) * (2.0 / kPiF) * 45.0 - 5.0);
  double IRC = 0.0;
  // With no opening the component stays 0, and so it does where the divisor nearly vanishes.
  // Otherwise, with W = 2, A = 98, rAll = 0.5, theta = 40, rDown = 0.2 and rUp = 0.7: 0.85 * 2 /
  // 50 * 11.5 * 0.01 = 0.0039, or 0.39 %.
  if (!(W < 1e-6 || (W + A) * (1.0 - rAll) < 1e-12))
    IRC = 0.85 * W / ((W + A) * (1.0 - rAll)) * (theta * rDown + 5.0 * rUp) * 0.01;

  double S = sums.sky, X = sums.external;
  if (sums.weight > 0.0) {
    S /= sums.weight;
    X /= sums.weight;
    vector = vector * float(1.0 / sums.weight);
  }
  const float df = float(std::min(1.0, S + X + IRC));
  results[1] = df * options_.designSky;
  if (options_.electric) {
    results[3] = results[1] + results[2];
    results[4] = results[3];
    const float len = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
    vector = (len > 0.0f ? vector * (results[4] / len) : Vector3D(0, 0, 0)) + electricVector;
  } else {
    results[2] = float(IRC * 100.0);
    results[3] = float(X * 100.0);
    results[4] = float(S * 100.0);
  }
  results[0] = df * 100.0f;
  irc = float(IRC);
  return aborted ? 0 : 1;
}

// Multiplies the transparencies of the surfaces the segment crosses; 1 when the way is clear.
// Voids count as clear, and the lamp's own object must not shade it.
float LightingEngine::SegmentTransmission(const Vector3D& p, const Vector3D& q, int lightObject) const {
  float f = 1.0f;
  auto test = [&](int o) {
    if (o == lightObject || o < 0 || o >= int(surfaces_.size())) return;
    const ObjectData& obj = model_.objects[o];
    if (!(obj.flags & kObjSurface) || obj.type == kVoid || IsObjectOnZoneOff(model_, o)) return;
    if (model_.SameSideOfObjectPlane(o, p, q, 1.0f)) return;
    const Vector3D h = model_.IntersectObjectPlane(o, p, q);
    if (model_.IsPointInObject(o, h, 1)) f *= surfaces_[std::size_t(o)].transparency;
  };
  if (options_.search == CandidateSearch::kBruteForce) {
    for (int o = 0; o < int(surfaces_.size()); ++o) test(o);
    return f;
  }
  thread_local std::vector<int> candidates;
  candidates.clear();
  const Vector3D dir = q - p;
  const float scale = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  // The query runs from 0 at p to 1 at q, so the margin is a fraction of the length: with
  // coordinates up to 100000 and a length of 4000 it is (2 + 1) / 4000 = 0.00075.
  const float slack = length > 0.0f ? (2.0f + 1e-5f * scale) / length : 0.0f;
  engine_.Index().QueryLine(p, dir, -slack, 1.0f + slack, candidates, &p, &q);
  // Object order: the product repeats the walk's exactly.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (int o : candidates) test(o);
  return f;
}

float LightingEngine::CalcElectric(const Vector3D& p, Vector3D& vector) const {
  vector = Vector3D(0, 0, 0);
  float total = 0.0f;
  for (const Light& l : lights_) {
    const Vector3D& q = l.position;
    const float d = Distance3D(p, q) * 0.001f;
    if (!(d > 0.0f)) continue;
    const float f = SegmentTransmission(p, q, l.object);
    const float angle = AngleAtVertex(q, l.aim, p);
    const float intensity = library_ ? library_->GetDistributionValue(l.element, angle) : 0.0f;
    // An intensity of 1000 at d = 2 gives 250 with a clear path; on a horizontal plane with the
    // lamp 30 degrees up, half of that, 125.
    float E = f * intensity / (d * d);
    if (options_.gridAxis == 0) {
      // A horizontal plane: the cosine of incidence, the sine of the lamp's
      // elevation seen from the point; nothing from below.
      const float b = AngleOfElevation(p, q);
      E = b > 0.0f ? E * std::sin(b) : 0.0f;
    }
    vector = vector + (p - q) * E;
    total += E;
  }
  // Keeps the summed direction but gives the vector the length of the total; lamps that cancel
  // each other out leave it zero.
  const float len = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
  vector = len > 0.0f ? vector * (total / len) : Vector3D(0, 0, 0);
  return total;
}
