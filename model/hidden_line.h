#pragma once
// Hidden-line drawing of the model's objects: every edge is sampled along its
// length and each sample is drawn only when no opaque surface marked as an
// occluder lies on the line of sight from the viewer's eye to it. The lines
// of sight run through the ray engine's spatial index, so a sample costs the
// few surfaces near its line instead of every surface of the model; the walk
// over all surfaces in object order stays as the reference.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/draw3d.h"
#include "common/vector3d.h"
#include "common/work_feedback.h"
#include "model/analysis.h"

class Model3DClass;

// The occluder mark in the objects' tags.
constexpr int32_t kHiddenLineOccluder = 2048;
// Option bit of the model's `options2`: no ground outline in the sketch.
constexpr int32_t kOpt2NoGroundOutline = 0x8000;

// The eye of the perspective view in model coordinates: the view's eye point
// turned about its target by -azimuth and -tilt.
Vector3D GetPerspectiveEye(const Draw3DClass& d);
// 1 when the screen point lies on the drawing (edges included).
int IsOnCanvas(const Draw3DClass& d, float x, float y);

// The sampling step of the sketch drawing: the diagonal of the view's model
// extents divided by (sketchMode x 100 + 50), at least 0.000001.
float HiddenLineStepFor(const ViewRecord& view, int sketchMode);

// The eye of a view for any model point, as Draw3DClass::GetEyePosition gives
// it, with the view's turn computed once instead of for every point.
class ViewEye {
 public:
  explicit ViewEye(const Draw3DClass& d);
  Vector3D At(const Vector3D& q) const;

 private:
  int kind_;
  float diagonal_;
  ViewRotation axonometric_;
  Vector3D perspective_;
};

// The hidden-line drawing of one model on one view. The sketch drawing sets
// `hiddenLineStep`, calls DrawGridOutlineHidden once and DrawObjectHidden for
// every object; lines go to the view with its current pen.
class HiddenLineDrawing {
 public:
  // engine: the ray engine whose index serves the lines of sight (not owned;
  // null: the walk over every surface).
  HiddenLineDrawing(Model3DClass& model, Draw3DClass& view, AnalysisClass* engine = nullptr);

  // The sampling step along each edge (model units).
  float hiddenLineStep = 100.0f;
  void SetStepFromView(int sketchMode) { hiddenLineStep = HiddenLineStepFor(view_.view, sketchMode); }

  // Candidates for the lines of sight: the index (default when an engine is
  // given) or every surface in object order.
  void SetCandidateSearch(CandidateSearch search) { search_ = search; }
  CandidateSearch GetCandidateSearch() const { return search_; }

  // One object's edges with hidden parts left out; 0 when aborted, else 1.
  int DrawObjectHidden(int object);
  // The ground rectangle at z = 0 over the view's model extents, every
  // object marked as occluder; 1 without drawing when the model's options2
  // has kOpt2NoGroundOutline; 0 when an edge reports an abort.
  int DrawGridOutlineHidden();
  // The visible parts of the segment P1-P2; object is left out of the
  // occluders (-1: none). 0 when Esc was pressed or an abort is requested.
  int DrawSegmentHidden(int object, const Vector3D& p1, const Vector3D& p2);
  // 1 when no marked occluder hides Q from the eye E; surfaces x1 and x2
  // are never occluders.
  int IsPointVisible(const Vector3D& e, const Vector3D& q, int x1, int x2);
  // 1 when surface b can hide part of object a from the viewer.
  int CanObjectOcclude(int a, int b);
  // Sets the occluder mark on exactly the objects that can hide part of
  // the object (DrawObjectHidden does this first).
  void MarkOccluders(int object);

  // Polled once per edge for Esc and the abort flag (the program's own by
  // default).
  WorkFeedback feedback;
  // When set, every line drawn is also appended here as screen points
  // (from, to): the tests read the drawing without decoding pixels.
  std::vector<std::pair<Point2D, Point2D>>* lineLog = nullptr;

  // The most samples along one edge: a step too small for the edge (a zero
  // or tiny step, a huge model) would never finish otherwise.
  static constexpr int kMaxSamplesPerEdge = 10000;

 private:
  struct Sample {
    float s[2];
    bool seen;
  };
  Sample SampleAt(const ViewEye& eye, int object, const Vector3D& p1, const Vector3D& d, double t);
  void PenMove(const float s[2]);
  void PenLine(const float s[2]);
  // point: where the line of sight meets b's plane inside b's box, from the
  // index (computed here when null); inPolygon: the index found it surely
  // inside b's polygon.
  bool IsBlocker(int b, const Vector3D& e, const Vector3D& q, float limit, int x1, int x2, bool indexed,
                 const Vector3D* point = nullptr, bool inPolygon = false) const;
  int Aborted();
  // Whether surface c can hide part of `object` (CanObjectOcclude with the
  // eye given).
  bool Occludes(int object, int c, const ViewEye& eye) const;
  // The occluder mark of surface c: the tag, or while the marks are lazy
  // the answer for the object being drawn, worked out when first asked.
  bool IsOccluder(int c) const;
  void MarkLazily(int object);
  // Sets the tags that lazy marks stand for.
  void SettleMarks();

  Model3DClass& model_;
  Draw3DClass& view_;
  AnalysisClass* engine_;
  CandidateSearch search_;
  Point2D pen_;
  bool lazyMarks_ = false;
  int markedFor_ = -1;
  std::optional<ViewEye> markEye_;
  std::uint32_t stamp_ = 0;
  mutable std::vector<std::uint32_t> markStamp_;
  mutable std::vector<char> markValue_;
};
