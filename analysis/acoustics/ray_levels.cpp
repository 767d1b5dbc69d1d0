#include "analysis/acoustics/ray_levels.h"

#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "libraries/building_physics.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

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
    const int material = model.GetObjectMaterial(o);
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

void CalcRayNodeLevels(RayManagementClass& store, int ray, const ObjectAbsorption& absorption, RayLevelSums& sums,
                       Model3DClass* model) {
  RayResults& res = store.results;
  RayRecord& r = store.Ray(ray);
  const Vector3D s = res.sourcePoint;
  const int band = std::clamp(res.band, 0, kOctaveBands - 1);
  const double c = res.speedOfSound > 0.0f ? res.speedOfSound : 343.7;
  const bool relative = res.levelReference != 0;
  const double air = GetAirAbsorption(band);  // dB per metre
  double m = 1.0, path = 0.0;
  Vector3D q = s;
  for (int i = 0; i <= r.lastNode; ++i) {
    RayNode& n = store.Node(r.firstNode + i);
    const Vector3D p = n.Position();
    double direct = Distance3D(p, s);
    const double d = Distance3D(p, q);
    sums.freePath += d;
    ++store.segmentCount;
    path += d;
    n.time = float((relative ? path - direct : path) / c);
    if (path > 0.0) {
      double spreading = 1.0, airLoss = air * path * 0.001;
      if (relative) {
        direct = std::max(direct, 1e-6);
        spreading = (direct * direct) / (path * path);  // (1 / 4 pi path^2) / (1 / 4 pi R^2)
        airLoss = air * (path - direct) * 0.001;
      }
      n.SetIncidentLevel(EnergyDecibels(m * spreading) - airLoss);
      double alpha = absorption.Get(n.object, band);
      sums.alpha += alpha;
      ++store.reflectionCount;
      alpha = std::min(alpha, 0.999);
      m *= 1.0 - alpha;
      const double reflected = EnergyDecibels(m * spreading) - airLoss;
      res.minLevel = std::min(res.minLevel, float(reflected));
      res.maxLevel = std::max(res.maxLevel, float(reflected));
      n.SetReflectedLevel(reflected);
      if (model && model->IsValidObject(n.object)) {
        model->SetObjectValue(n.object, 4, model->GetObjectValue(n.object, 4) + 1.0f);
        model->SetObjectValue(n.object, 5, model->GetObjectValue(n.object, 5) + 1.0f);
        model->SetObjectValue(n.object, 6, model->GetObjectValue(n.object, 6) + float(m * spreading));
        model->SetObjectState(n.object, kTagValueSet);
      }
    }
    q = p;
  }
  r.pathLength = float(std::max(path, 1e-6));
  // The particle on its segment.
  if (r.lastNode < 0) return;
  const int k = std::clamp(r.segment, 0, r.lastNode);
  const Vector3D from = k < 1 ? s : store.Node(r.firstNode + k - 1).Position();
  const RayNode& to = store.Node(r.firstNode + k);
  const double e = Distance3D(to.Position(), from);
  const double f = e > 0.0 ? Distance3D(r.Particle(), from) / e : 0.0;
  const double l0 = k < 1 ? 0.0 : store.Node(r.firstNode + k - 1).GetReflectedLevel();
  const double t0 = k < 1 ? 0.0 : store.Node(r.firstNode + k - 1).time;
  r.level = float(l0 + (to.GetIncidentLevel() - l0) * f);
  r.time = float(t0 + (to.time - t0) * f);
}

int CalcRayLevels(RayManagementClass& store, const ObjectAbsorption& absorption, Model3DClass* model) {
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
  for (int r = 0; r < store.GetCount(); ++r) CalcRayNodeLevels(store, r, absorption, sums, model);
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
  for (const RayNode& node : store.Nodes()) {
    const double t = node.time, l = node.GetReflectedLevel();
    if (t < res.fitStart || t > res.fitEnd) continue;
    if (l > -10.0) early.Add(t, l);
    if (l > -60.0) late.Add(t, l);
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
