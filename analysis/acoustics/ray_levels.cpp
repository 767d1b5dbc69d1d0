#include "analysis/acoustics/ray_levels.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "common/geometry.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/surface_materials.h"

namespace {

constexpr double kFourPi = 12.566370614359172;

// 6 rows by 16 columns: D U U U U B B E..., stored as the class numbers.
constexpr char kClassTable[6][17] = {
    "DUUUUBBEEEEEEEEE", "DUUUUUBBEEEEEEEE", "DRUUUUUBBBBBEEEE",
    "DRRRRRRRRRRBBBBE", "MMRRRRRRRRRRRRBB", "MMMMMMMMMMRRRRRR",
};

int ClassOfLetter(char c) {
  switch (c) {
    case 'D': return kClassDirect;
    case 'U': return kClassUseful;
    case 'R': return kClassReverb;
    case 'B': return kClassBorder;
    case 'E': return kClassEcho;
    default: return kClassMasked;
  }
}

double EnergyDecibels(double ratio) { return 10.0 * SafeLog10(ratio); }

}  // namespace

ObjectAbsorption::ObjectAbsorption(const Model3DClass& model, const LibraryClass& library) {
  table_.resize(size_t(model.GetObjectCount()));
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    // The face the rays meet: the primary element, or the alternate of a
    // surface that has only that.
    const int material = model.IsValidObject(o) ? ExposedMaterial(library, model.objects[o]) : -1;
    for (int b = 0; b < kOctaveBands; ++b) table_[size_t(o)][size_t(b)] = library.GetAbsorption(material, b);
  }
}

ObjectAbsorption ObjectAbsorption::Uniform(int objects, float alpha) {
  ObjectAbsorption a;
  a.table_.assign(size_t(std::max(objects, 0)), {});
  for (auto& row : a.table_) row.fill(alpha);
  return a;
}

void ObjectAbsorption::Set(int object, int band, float alpha) {
  if (object < 0 || band < 0 || band >= kOctaveBands) return;
  if (size_t(object) >= table_.size()) {
    std::array<float, kOctaveBands> half;
    half.fill(0.5f);
    table_.resize(size_t(object) + 1, half);
  }
  table_[size_t(object)][size_t(band)] = alpha;
}

int RayClassAt(int row, int column) {
  if (row < 0 || row > 5) return kClassMasked;
  if (column < 0 || column > 15) column = 15;
  return ClassOfLetter(kClassTable[row][column]);
}

int RayClassOf(float level, float time) {
  const double r = std::trunc(-double(level) * 0.2), c = std::trunc(double(time) * 0.1);
  const int row = r < -1.0 || r > 6.0 || std::isnan(r) ? -1 : int(r);
  const int column = c < 0.0 || c > 15.0 || std::isnan(c) ? 15 : int(c);
  return RayClassAt(row, column);
}

const char* RayClassName(int rayClass) {
  static const char* const kNames[6] = {"Direct", "Useful", "Reverb", "Masked", "Border", "Echo"};
  return rayClass >= 0 && rayClass < 6 ? kNames[rayClass] : "Masked";
}

namespace {

struct RayLevelSums {
  double freePath = 0.0;
  double alpha = 0.0;
};

// One ray's share of the statistics, gathered while its levels are set.
struct RayLevelTally {
  double freePath = 0.0, alpha = 0.0;
  int segments = 0, reflections = 0;
  float minLevel = 0.0f, maxLevel = 0.0f;
};

// The levels of one ray's nodes and its particle. Touches that ray's record
// and nodes only, so rays can be done on several threads; each reflection's
// weighted energy goes to `energy[node]` (-1 where the node reflects
// nothing) for the hit counts, which are summed afterwards in ray order.
RayLevelTally SetRayLevels(RayManagementClass& store, int ray, const ObjectAbsorption& absorption, float* energy) {
  RayLevelTally tally;
  const RayResults& res = store.results;
  RayRecord& r = store.Ray(ray);
  const Vector3D s = res.sourcePoint;
  const int band = std::clamp(res.band, 0, kOctaveBands - 1);
  const double c = res.speedOfSound > 0.0f ? res.speedOfSound : 343.7;
  const bool relative = res.levelReference != 0;
  const double air = GetAirAbsorption(band);  // dB per metre
  double m = 1.0, path = 0.0;
  Vector3D q = s;
  for (int i = 0; i <= r.lastNode; ++i) {
    const int k = r.firstNode + i;
    RayNode& n = store.Node(k);
    const Vector3D p = n.Position();
    double direct = Distance3D(p, s);
    const double d = Distance3D(p, q);
    tally.freePath += d;
    ++tally.segments;
    path += d;
    n.time = float((relative ? path - direct : path) / c);
    if (energy) energy[k] = -1.0f;
    if (path > 0.0) {
      double spreading = 1.0, airLoss = air * path * 0.001;
      if (relative) {
        direct = std::max(direct, 1e-6);
        spreading = (direct * direct) / (path * path);  // (1 / 4 pi path^2) / (1 / 4 pi R^2)
        airLoss = air * (path - direct) * 0.001;
      }
      n.SetIncidentLevel(EnergyDecibels(m * spreading) - airLoss);
      double alpha = absorption.Get(n.object, band);
      tally.alpha += alpha;
      ++tally.reflections;
      alpha = std::min(alpha, 0.999);
      m *= 1.0 - alpha;
      const double reflected = EnergyDecibels(m * spreading) - airLoss;
      tally.minLevel = std::min(tally.minLevel, float(reflected));
      tally.maxLevel = std::max(tally.maxLevel, float(reflected));
      n.SetReflectedLevel(reflected);
      if (energy) energy[k] = float(m * spreading);
    }
    q = p;
  }
  r.pathLength = float(std::max(path, 1e-6));
  // The particle on its segment.
  if (r.lastNode < 0) return tally;
  const int k = std::clamp(r.segment, 0, r.lastNode);
  const Vector3D from = k < 1 ? s : store.Node(r.firstNode + k - 1).Position();
  const RayNode& to = store.Node(r.firstNode + k);
  const double e = Distance3D(to.Position(), from);
  const double f = e > 0.0 ? Distance3D(r.Particle(), from) / e : 0.0;
  const double l0 = k < 1 ? 0.0 : store.Node(r.firstNode + k - 1).GetReflectedLevel();
  const double t0 = k < 1 ? 0.0 : store.Node(r.firstNode + k - 1).time;
  r.level = float(l0 + (to.GetIncidentLevel() - l0) * f);
  r.time = float(t0 + (to.time - t0) * f);
  return tally;
}

void AddTally(RayManagementClass& store, const RayLevelTally& t, RayLevelSums& sums) {
  sums.freePath += t.freePath;
  sums.alpha += t.alpha;
  store.segmentCount += t.segments;
  store.reflectionCount += t.reflections;
  store.results.minLevel = std::min(store.results.minLevel, t.minLevel);
  store.results.maxLevel = std::max(store.results.maxLevel, t.maxLevel);
}

}  // namespace

int CalcRayLevels(RayManagementClass& store, const ObjectAbsorption& absorption, Model3DClass* model, bool parallel) {
  RayResults& res = store.results;
  const int band = std::clamp(res.band, 0, kOctaveBands - 1);
  res.minLevel = res.maxLevel = 0.0f;
  res.meanAbsorption[band] = 0.0f;
  store.reflectionCount = store.segmentCount = 0;
  RayLevelSums sums;
  if (model) {
    for (int o = 0; o < model->GetObjectCount(); ++o) {
      for (int v = 4; v <= 6; ++v) model->SetObjectValue(o, v, 0.0f);
      model->ClearObjectState(o, kTagValueSet);
    }
  }
  // The rays' levels on all cores; their sums and hit counts are then
  // gathered in ray order, so the figures are those of a run in order.
  const int rays = store.GetCount();
  std::vector<RayLevelTally> tallies(size_t(std::max(rays, 0)));
  std::vector<float> energy(model ? size_t(store.GetNodeCount()) : 0);
  float* e = model ? energy.data() : nullptr;
  auto levels = [&](int begin, int end) {
    for (int r = begin; r < end; ++r) tallies[size_t(r)] = SetRayLevels(store, r, absorption, e);
  };
  // Rays share no nodes when their ranges follow one another (as generated);
  // a loaded store whose ranges overlap is done in order.
  bool apart = true;
  for (int r = 1; r < rays && apart; ++r)
    apart = store.Ray(r).firstNode > store.Ray(r - 1).firstNode + store.Ray(r - 1).lastNode;
  if (parallel && apart && rays > 256)
    tbb::parallel_for(tbb::blocked_range<int>(0, rays, 64),
                      [&](const tbb::blocked_range<int>& b) { levels(b.begin(), b.end()); });
  else
    levels(0, rays);
  // The hit counts per object in the same order of addition as one by one.
  if (model) {
    const int objects = model->GetObjectCount();
    std::vector<std::array<float, 3>> hits(size_t(std::max(objects, 0)), {0.0f, 0.0f, 0.0f});
    std::vector<char> hit(hits.size(), 0);
    for (int r = 0; r < rays; ++r) {
      const RayRecord& ray = store.Ray(r);
      for (int i = 0; i <= ray.lastNode; ++i) {
        const int k = ray.firstNode + i;
        const int o = store.Node(k).object;
        if (e[k] < 0.0f || o < 0 || o >= objects) continue;
        std::array<float, 3>& h = hits[size_t(o)];
        h[0] += 1.0f, h[1] += 1.0f, h[2] += e[k];
        hit[size_t(o)] = 1;
      }
    }
    for (int o = 0; o < objects; ++o) {
      if (!hit[size_t(o)]) continue;
      for (int v = 0; v < 3; ++v) model->SetObjectValue(o, 4 + v, hits[size_t(o)][size_t(v)]);
      model->SetObjectState(o, kTagValueSet);
    }
  }
  for (int r = 0; r < rays; ++r) AddTally(store, tallies[size_t(r)], sums);
  if (store.reflectionCount > 0) {
    res.meanAbsorption[band] = float(sums.alpha / store.reflectionCount);
    if (model) {
      for (int o = 0; o < model->GetObjectCount(); ++o)
        if (model->IsObjectStateSet(o, kTagValueSet))
          model->SetObjectValue(o, 4, model->GetObjectValue(o, 4) / float(store.reflectionCount) * 100.0f);
    }
  }
  if (store.segmentCount > 0) res.meanFreePath = float(sums.freePath / store.segmentCount);
  if (model) {
    // The model shows the values as hit share, hit count and weighted level;
    // the range is taken once the shares are percentages, so that channel 0
    // is scaled to what it shows.
    model->valueChannelCodes[0] = kValueCodeRayShare;
    model->valueChannelCodes[1] = kValueCodeRayCount;
    model->valueChannelCodes[2] = kValueCodeRayWeight;
    model->CalcValueRange(model->valueChannel);
  }
  FitDecay(store);
  return 1;
}

int FitDecay(RayManagementClass& store) {
  RayResults& res = store.results;
  if (res.fitStart == res.fitEnd && res.speedOfSound > 0.0f) res.fitEnd = res.longestPath / res.speedOfSound;
  struct Sums {
    double n = 0, t = 0, tt = 0, tl = 0, l = 0;
    void Add(double time, double level) { n += 1, t += time, tt += time * time, tl += time * level, l += level; }
  } early, late;
  std::vector<std::pair<double, double>> arrivals;  // (time, energy) of the nodes in the window
  for (const RayNode& node : store.Nodes()) {
    const double t = node.time, l = node.GetReflectedLevel();
    if (t < res.fitStart || t > res.fitEnd) continue;
    if (l > -60.0) late.Add(t, l);
    arrivals.emplace_back(t, std::pow(10.0, l * 0.1));
  }
  // The early decay as a room's is measured: the energy of the reflections
  // summed backwards from the last one, and the line through that curve from
  // 0 down to -10 dB. Fitting the nodes above -10 dB themselves would take
  // only the few rays that still keep their energy late (those skimming the
  // hard surfaces) and give a decay many times slower than the room's.
  std::stable_sort(arrivals.begin(), arrivals.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<double> remaining(arrivals.size() + 1, 0.0);
  for (size_t i = arrivals.size(); i-- > 0;) remaining[i] = remaining[i + 1] + arrivals[i].second;
  for (size_t i = 0, g = 0; i < arrivals.size() && remaining[0] > 0.0; ++i) {
    if (arrivals[i].first != arrivals[g].first) g = i;  // arrivals at one time share the energy from then on
    const double level = 10.0 * std::log10(remaining[g] / remaining[0]);
    if (level > -10.0) early.Add(arrivals[i].first, level);
  }
  res.earlyDecayTime = res.reverbTime = 999.0f;
  int result = 1;
  auto fit = [&](const Sums& s, float& slope, float& intercept, float& time) {
    if (s.n <= 1e-6) return;
    const double sxx = s.tt - s.t * s.t / s.n;
    if (sxx <= 1e-6) return;
    const double b = (s.tl - s.t * s.l / s.n) / sxx;
    const double a = s.l / s.n - (s.t / s.n) * b;
    slope = float(b);
    intercept = float(a);
    if (b < -1e-6)
      time = float((-a - 60.0) / b * 0.001);
    else
      result = 0;
  };
  fit(early, res.edtSlope, res.edtIntercept, res.earlyDecayTime);
  // Six times the time the curve takes to fall its first 10 dB.
  if (res.earlyDecayTime != 999.0f) res.earlyDecayTime = float(-60.0 / res.edtSlope * 0.001);
  fit(late, res.rtSlope, res.rtIntercept, res.reverbTime);
  return result;
}

int PickRayAt(const RayManagementClass& store, float time, float level, float tolerance) {
  int best = -1;
  double bar = tolerance;
  for (int i = 0; i < store.GetNodeCount(); ++i) {
    const RayNode& n = store.Node(i);
    const double d = std::hypot(double(n.time) - time, double(n.GetReflectedLevel()) - level);
    if (d < bar) bar = d, best = i;
  }
  if (best < 0) return -1;
  for (int r = 0; r < store.GetCount(); ++r)
    if (store.Ray(r).firstNode <= best && best < store.Ray(r).endNode) return r;
  return -1;
}
