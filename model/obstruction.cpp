// Straight and once-reflected paths between two points: which surfaces can
// shade a surface, and how much light gets through the model's occluders
// (tag 2048) and off its reflectors (tag 256).
#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "model/analysis.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

constexpr int32_t kTagReflector = 256;

bool IsCandidateObstruction(const Model3DClass& m, int a, int b) {
  if (!m.IsValidObject(a) || !m.IsValidObject(b) || a == b) return false;
  const ObjectData& o = m.objects[b];
  return (o.flags & kObjSurface) && m.IsZoneShown(o.zone) && o.type != kWindow && o.type != kVoid;
}

// The point 1000 mm in front of a surface, as GetObjectNormalPoint gives it,
// without writing the centre back (the tests run from many threads).
Vector3D FrontTip(const Model3DClass& m, int f) {
  const ObjectData& o = m.objects[f];
  double x = 0, y = 0, z = 0;
  const int n = o.NodeCount();
  for (int i = o.firstNode; i < o.lastNode; ++i) {
    x += m.nodes[i].position.x;
    y += m.nodes[i].position.y;
    z += m.nodes[i].position.z;
  }
  if (n > 1) {
    x /= n;
    y /= n;
    z /= n;
  }
  const float s = (o.flags & kObjReversed) ? -1000.0f : 1000.0f;
  return Vector3D(float(x), float(y), float(z)) + o.plane.Normal() * s;
}

}  // namespace

int AnalysisClass::CanObstructObject(int a, int b, const Vector3D& p) const {
  if (model_ == nullptr || !IsCandidateObstruction(*model_, a, b)) return 0;
  const Model3DClass& m = *model_;
  const ObjectData& o = m.objects[b];
  for (int k = o.firstNode; k < o.lastNode; ++k) {
    if (ArePointsOnSameSide(m.objects[a].plane, m.nodes[k].position, p, 0.1f)) return 1;
  }
  return 0;
}

int AnalysisClass::HasNodeBehindPlane(int a, int b, const Vector3D& p) const {
  if (model_ == nullptr || !IsCandidateObstruction(*model_, a, b)) return 0;
  const Model3DClass& m = *model_;
  const PlaneEquation& plane = m.objects[a].plane;
  const ObjectData& o = m.objects[b];
  for (int k = o.firstNode; k < o.lastNode; ++k) {
    const Vector3D& q = m.nodes[k].position;
    if (!ArePointsOnSameSide(plane, q, p, 0.1f) && DistanceToPlane(plane, q) > 25.0f) return 1;
  }
  return 0;
}

float AnalysisClass::CalcPathTransmission(const Vector3D& p1, const Vector3D& p2, int e1, int e2) {
  if (model_ == nullptr) return 1.0f;
  const Model3DClass& m = *model_;
  const float length = Distance3D(p1, p2);
  const float limit = length * 0.999999f;
  std::vector<int> candidates;
  if (search_ == CandidateSearch::kBruteForce) {
    candidates.resize(m.objects.Count());
    for (int i = 0; i < m.objects.Count(); ++i) candidates[i] = i;
  } else {
    PrepareRayIndex();
    const float slack = ParamSlack(p1, p2 - p1);
    index_.QueryLine(p1, p2 - p1, -slack, 1.0f + slack, candidates, &p1, &p2);
    std::sort(candidates.begin(), candidates.end());  // object order: the product repeats exactly
  }
  float result = 1.0f;
  for (int f : candidates) {
    const ObjectData& o = m.objects[f];
    if (!(o.flags & kObjSurface) || IsObjectOnZoneOff(m, f)) continue;
    if (f == e1 || f == e2 || !(o.tags & kTagOccluder)) continue;
    if (m.SameSideOfObjectPlane(f, p1, p2, 1.0f)) continue;
    const Vector3D x = m.IntersectObjectPlane(f, p1, p2);
    if (Distance3D(p1, x) >= limit) continue;
    if (search_ == CandidateSearch::kIndexed && !MayBeOnSurface(f, x)) continue;
    if (!IsInsideSurface(f, x, search_)) continue;
    const float t = ElementPropertyOf(o.material, kPropTransparency);
    if (!(t > 0.01f)) return 0.0f;
    result *= t;
  }
  return result;
}

float AnalysisClass::CalcReflectedTransmission(const Vector3D& p1, const Vector3D& p2, int e1, int e2) {
  if (model_ == nullptr) return 0.0f;
  const Model3DClass& m = *model_;
  const ElementProperties* elements = GetElementProperties();
  float sum = 0.0f;
  for (int f = 0; f < m.objects.Count(); ++f) {
    const ObjectData& o = m.objects[f];
    if (!(o.flags & kObjSurface) || !(o.tags & kTagReflector) || IsObjectOnZoneOff(m, f)) continue;
    if (f == e1 || f == e2) continue;
    const Vector3D tip = FrontTip(m, f);
    if (!m.SameSideOfObjectPlane(f, tip, p1, 1.0f) || !m.SameSideOfObjectPlane(f, tip, p2, 1.0f)) continue;
    const Vector3D mirror = m.ReflectVector(f, p2);
    const Vector3D x = m.IntersectObjectPlane(f, p1, mirror);
    if (!m.IsPointInObject(f, x, 1)) continue;
    // The reflected path runs from P1 to the reflection point X and on to P2.
    const float t = CalcPathTransmission(p1, x, e1, f) * CalcPathTransmission(x, p2, e1, f);
    const float transparency = ElementPropertyOf(o.material, kPropTransparency);
    const float r = elements ? elements->ColourToReflectance(elements->GetElementColour(o.material, 1), transparency)
                             : 0.0f;
    const float w = r * (0.6f + 0.4f * ElementPropertyOf(o.material, kPropSpecularity));
    sum += t * w;
  }
  return sum;
}

namespace {

struct BlockingTest {
  const AnalysisClass* engine;
  const Model3DClass* model;
  Vector3D p1, p2;
  int e1, e2;
  CandidateSearch search;
  float length = -1.0f;  // |p2 - p1|, when first needed (most tests find no candidate)

  float Length() {
    if (length < 0.0f) length = Distance3D(p1, p2);
    return length;
  }
};

// The test of one candidate c of the blocking test; point, when given, is
// where the segment's line meets c's plane inside c's box (from the index),
// and inPolygon tells that the index found it surely inside c's polygon.
bool Blocks(BlockingTest& t, int c, const Vector3D* point, bool inPolygon = false) {
  const Model3DClass& m = *t.model;
  const ObjectData& o = m.objects[c];
  if (c == t.e1 || c == t.e2 || !(o.flags & kObjSurface) || IsObjectOnZoneOff(m, c)) return false;
  if (m.SameSideOfObjectPlane(c, t.p1, t.p2, 1.0f) || o.type == kVoid) return false;
  const Vector3D y = point ? *point : m.IntersectObjectPlane(c, t.p1, t.p2);
  if (point == nullptr && t.search == CandidateSearch::kIndexed && !t.engine->MayBeOnSurface(c, y)) return false;
  const float e = Distance3D(t.p1, y);
  if (!(e > 1.0f && e + 1.0f < t.Length())) return false;
  return t.engine->IsInsideSurface(c, y, t.search, point != nullptr && inPolygon);
}

}  // namespace

int AnalysisClass::IsPathBlocked(const Vector3D& p1, const Vector3D& p2, int e1, int e2) {
  if (model_ == nullptr) return 0;
  const Model3DClass& m = *model_;
  BlockingTest test{this, &m, p1, p2, e1, e2, search_};
  if (search_ == CandidateSearch::kBruteForce) {
    for (int c = 0; c < m.objects.Count(); ++c) {
      if (Blocks(test, c, nullptr)) return 1;
    }
    return 0;
  }
  // Any blocker decides: the index hands the candidates over as it finds
  // them and stops at the first one that blocks.
  PrepareRayIndex();
  const float slack = ParamSlack(p1, p2 - p1);
  const bool blocked = index_.VisitLine(
      p1, p2 - p1, -slack, 1.0f + slack, p1, p2,
      [](void* context, int c, const Vector3D* point, bool inPolygon) {
        return Blocks(*static_cast<BlockingTest*>(context), c, point, inPolygon);
      },
      &test);
  return blocked ? 1 : 0;
}
