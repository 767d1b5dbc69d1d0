#include <tbb/parallel_for.h>

#include "model/hidden_line.h"

#include <cmath>

#include "common/geometry.h"
#include "model/model3d.h"

namespace {

// The axonometric view looks down at 45 degrees.
constexpr float kAxonometricTilt = 0.7853982f;
// From this many objects the occluder marks are set in parallel.
constexpr int kParallelMarking = 2048;

}  // namespace

Vector3D GetPerspectiveEye(const Draw3DClass& d) {
  ViewRotation r;
  r.SetAngles(-d.view.azimuth, -d.view.tilt);
  return r.RotatePoint(d.view.eye, d.view.target);
}

int IsOnCanvas(const Draw3DClass& d, float x, float y) {
  return x >= 0.0f && x <= float(d.width) && y >= 0.0f && y <= float(d.height) ? 1 : 0;
}

float HiddenLineStepFor(const ViewRecord& view, int sketchMode) {
  const float step = Distance3D(view.modelMin, view.modelMax) / float(sketchMode * 100 + 50);
  return step >= 0.000001f ? step : 0.000001f;
}

// The same arithmetic as Draw3DClass::GetEyePosition, so the eyes agree to
// the bit; only the sines and cosines are taken once.
ViewEye::ViewEye(const Draw3DClass& d)
    : kind_(d.view.kind), diagonal_(Distance3D(d.view.modelMin, d.view.modelMax)) {
  axonometric_.SetAngles(-d.view.azimuth, kAxonometricTilt);
  perspective_ = GetPerspectiveEye(d);
}

Vector3D ViewEye::At(const Vector3D& q) const {
  const float x = q.x, y = q.y, z = q.z, d = diagonal_;
  switch (kind_) {
    case kPlan: return {x, y, z + d};
    case kSideElevation: return {x + d, y, z};
    case kFrontElevation: return {x, y - d, z};
    case kAxonometric: return axonometric_.RotatePoint({x + d, y, z}, {x, y, z});
    default: return perspective_;
  }
}

HiddenLineDrawing::HiddenLineDrawing(Model3DClass& model, Draw3DClass& view, AnalysisClass* engine)
    : model_(model),
      view_(view),
      engine_(engine),
      search_(engine != nullptr ? CandidateSearch::kIndexed : CandidateSearch::kBruteForce) {}

int HiddenLineDrawing::CanObjectOcclude(int a, int b) {
  if (!model_.IsValidObject(a) || !model_.IsValidObject(b) || a == b) return 0;
  const ObjectData& o = model_.objects[b];
  if (!(o.flags & kObjSurface) || !model_.IsZoneShown(o.zone)) return 0;
  if (o.type == kWindow || o.type == kVoid) return 0;
  const ViewEye eye(view_);
  for (int k = o.firstNode; k < o.lastNode; ++k) {
    const Vector3D& p = model_.nodes[k].position;
    if (model_.SameSideOfObjectPlane(a, p, eye.At(p), 1.0f)) return 1;
  }
  return 0;
}

bool HiddenLineDrawing::Occludes(int object, int c, const ViewEye& eye) const {
  const ObjectData& o = model_.objects[c];
  if (!model_.IsValidObject(object) || c == object || !(o.flags & kObjSurface) || !model_.IsZoneShown(o.zone) ||
      o.type == kWindow || o.type == kVoid)
    return false;
  for (int k = o.firstNode; k < o.lastNode; ++k) {
    const Vector3D& p = model_.nodes[k].position;
    if (model_.SameSideOfObjectPlane(object, p, eye.At(p), 1.0f)) return true;
  }
  return false;
}

bool HiddenLineDrawing::IsOccluder(int c) const {
  if (!lazyMarks_) return (model_.objects[c].tags & kHiddenLineOccluder) != 0;
  if (markStamp_.size() != size_t(model_.objects.Count())) {
    markStamp_.assign(size_t(model_.objects.Count()), 0);
    markValue_.assign(size_t(model_.objects.Count()), 0);
  }
  if (markStamp_[size_t(c)] != stamp_) {
    markStamp_[size_t(c)] = stamp_;
    markValue_[size_t(c)] = Occludes(markedFor_, c, *markEye_) ? 1 : 0;
  }
  return markValue_[size_t(c)] != 0;
}

void HiddenLineDrawing::MarkLazily(int object) {
  lazyMarks_ = true;
  markedFor_ = object;
  markEye_.emplace(view_);
  if (++stamp_ == 0) {
    markStamp_.assign(markStamp_.size(), 0);
    stamp_ = 1;
  }
}

void HiddenLineDrawing::SettleMarks() {
  if (lazyMarks_) MarkOccluders(markedFor_);
}

void HiddenLineDrawing::MarkOccluders(int object) {
  // CanObjectOcclude for every object, with the view's eye set up once. Each
  // object's mark depends on that object alone, so large models mark in
  // parallel with the same result.
  lazyMarks_ = false;
  const ViewEye eye(view_);
  const int count = model_.objects.Count();
  auto mark = [&](int c) {
    ObjectData& o = model_.objects[c];
    if (Occludes(object, c, eye)) {
      o.tags |= kHiddenLineOccluder;
    } else {
      o.tags &= ~kHiddenLineOccluder;
    }
  };
  if (count < kParallelMarking) {
    for (int c = 0; c < count; ++c) mark(c);
    return;
  }
  tbb::parallel_for(tbb::blocked_range<int>(0, count, 512), [&](const tbb::blocked_range<int>& range) {
    for (int c = range.begin(); c != range.end(); ++c) mark(c);
  });
}

bool HiddenLineDrawing::IsBlocker(int b, const Vector3D& e, const Vector3D& q, float limit, int x1, int x2,
                                  bool indexed, const Vector3D* point, bool inPolygon) const {
  if (b == x1 || b == x2) return false;
  const ObjectData& o = model_.objects[b];
  // The surfaces that the walk in object order visits.
  if (!(o.flags & kObjSurface) || !IsOccluder(b)) return false;
  if (model_.IsZoneFlagSet(o.zone, kZoneOff)) return false;
  if (model_.IsObjectTransparent(b)) return false;
  if (model_.SameSideOfObjectPlane(b, e, q, 1.0f)) return false;
  const Vector3D y = point ? *point : model_.IntersectObjectPlane(b, e, q);
  if (!(Distance3D(e, y) < limit)) return false;
  if (!indexed) return model_.IsPointInObject(b, y, 1) != 0;
  return engine_->MayBeOnSurface(b, y) &&
         engine_->IsInsideSurface(b, y, CandidateSearch::kIndexed, point != nullptr && inPolygon);
}

int HiddenLineDrawing::IsPointVisible(const Vector3D& e, const Vector3D& q, int x1, int x2) {
  const float limit = Distance3D(e, q) * 0.999999f;
  const bool indexed =
      search_ == CandidateSearch::kIndexed && engine_ != nullptr && engine_->GetModel() == &model_;
  if (!indexed) {
    for (int b = model_.FindObject(-1, -1, -1, kObjSurface, kHiddenLineOccluder); b >= 0;
         b = model_.FindObject(b, -1, -1, kObjSurface, kHiddenLineOccluder)) {
      if (IsBlocker(b, e, q, limit, x1, x2, false)) return 0;
    }
    return 1;
  }
  // A blocker's crossing lies between the eye and the point (they are on
  // opposite sides of its plane) and inside its box: the index hands over
  // every surface whose plane the line of sight meets inside its box, with
  // that point. Any one blocker decides, so the search stops there and the
  // order of the candidates does not matter.
  engine_->PrepareRayIndex();
  struct Sight {
    const HiddenLineDrawing* drawing;
    const Vector3D& e;
    const Vector3D& q;
    float limit;
    int x1, x2;
  } sight{this, e, q, limit, x1, x2};
  const bool blocked = engine_->Index().VisitLine(
      e, q - e, -0.001f, 1.001f, e, q,
      [](void* context, int b, const Vector3D* point, bool inPolygon) {
        const Sight& s = *static_cast<const Sight*>(context);
        return s.drawing->IsBlocker(b, s.e, s.q, s.limit, s.x1, s.x2, true, point, inPolygon);
      },
      &sight);
  return blocked ? 0 : 1;
}

HiddenLineDrawing::Sample HiddenLineDrawing::SampleAt(const ViewEye& eye, int object, const Vector3D& p1,
                                                      const Vector3D& d, double t) {
  Sample s;
  const Vector3D q = p1 + d * float(t);
  view_.ModelToScreen(s.s, q.x, q.y, q.z);
  s.seen = IsOnCanvas(view_, s.s[0], s.s[1]) && IsPointVisible(eye.At(q), q, object, -1);
  return s;
}

void HiddenLineDrawing::PenMove(const float s[2]) {
  pen_ = {s[0], s[1]};
  view_.MoveTo(s[0], s[1]);
}

void HiddenLineDrawing::PenLine(const float s[2]) {
  if (lineLog != nullptr) lineLog->push_back({pen_, Point2D{s[0], s[1]}});
  pen_ = {s[0], s[1]};
  view_.LineTo(s[0], s[1]);
}

int HiddenLineDrawing::Aborted() {
  return feedback.Cancelled() ? 1 : 0;
}

int HiddenLineDrawing::DrawSegmentHidden(int object, const Vector3D& p1, const Vector3D& p2) {
  const float length = Distance3D(p1, p2);
  double e = length > hiddenLineStep ? double(hiddenLineStep) / double(length) : 0.5;
  // Bounded below (a zero, negative or tiny step would sample for ever) and
  // sample positions counted, not summed, so that t always reaches 1.
  constexpr double kLeast = 1.0 / kMaxSamplesPerEdge;
  if (!(e >= kLeast)) e = kLeast;
  const Vector3D d = p2 - p1;
  const ViewEye eye(view_);

  // The run begins half a step before P1.
  Sample s = SampleAt(eye, object, p1, d, -e / 2.0);
  bool seen = s.seen;
  PenMove(s.s);
  for (int i = 0;; ++i) {
    const double t = double(i) * e;
    if (t > 1.0 + 1e-9) break;
    s = SampleAt(eye, object, p1, d, t);
    if (s.seen) {
      if (!seen) PenMove(s.s);
      seen = true;
    } else {
      if (seen) PenLine(s.s);
      PenMove(s.s);
      seen = false;
    }
  }
  // ... and ends half a step after P2.
  s = SampleAt(eye, object, p1, d, 1.0 + e / 2.0);
  if (seen || s.seen) PenLine(s.s);
  return Aborted() ? 0 : 1;
}

int HiddenLineDrawing::DrawObjectHidden(int object) {
  if (object < 0 || !model_.IsValidObject(object)) return 1;
  // The marks are left as the walk over every object leaves them: those
  // for the last object drawn, once the last object of the model was
  // reached or the drawing stopped (the obstruction rays read them).
  const bool last = object == model_.objects.Count() - 1;
  auto done = [&](int result) {
    if (last || result == 0) SettleMarks();
    return result;
  };
  if (!model_.IsZoneShown(model_.objects[object].zone)) return done(1);
  // Through the index only the few surfaces near each line of sight are
  // asked whether they can hide this object, not every surface.
  if (search_ == CandidateSearch::kIndexed && engine_ != nullptr && engine_->GetModel() == &model_)
    MarkLazily(object);
  else
    MarkOccluders(object);
  const ObjectData o = model_.objects[object];
  const int first = o.firstNode, count = o.lastNode - o.firstNode;
  if (count <= 0 || first < 0 || o.lastNode > model_.nodes.Count()) return done(1);
  auto node = [&](int k) { return model_.nodes[first + k].position; };
  if (o.flags & (kObjPoint | kObjLine)) {
    const Vector3D p = node(0);
    if (IsPointVisible(ViewEye(view_).At(p), p, object, -1)) view_.DrawAxisCross(p.x, p.y, p.z, 2.0f);
    return done(1);
  }
  for (int k = 0; k + 1 < count; ++k) {
    if (!DrawSegmentHidden(object, node(k), node(k + 1))) return done(0);
  }
  // An Esc taken during the closing edge stops the drawing too: the request
  // is consumed by the poll and would otherwise be lost.
  if ((o.flags & kObjClosed) && count > 1 && !DrawSegmentHidden(object, node(count - 1), node(0))) return done(0);
  return done(1);
}

int HiddenLineDrawing::DrawGridOutlineHidden() {
  if (model_.options2 & kOpt2NoGroundOutline) return 1;
  // Every object is marked: what was pending is overwritten anyway.
  lazyMarks_ = false;
  for (int c = 0; c < model_.objects.Count(); ++c) model_.objects[c].tags |= kHiddenLineOccluder;
  const Vector3D& lo = view_.view.modelMin;
  const Vector3D& hi = view_.view.modelMax;
  const Vector3D corner[4] = {{lo.x, lo.y, 0.0f}, {hi.x, lo.y, 0.0f}, {hi.x, hi.y, 0.0f}, {lo.x, hi.y, 0.0f}};
  for (int k = 0; k < 4; ++k) {
    if (!DrawSegmentHidden(-1, corner[k], corner[(k + 1) % 4])) return 0;
  }
  return 1;
}
