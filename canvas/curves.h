#pragma once
// Curved polylines: the node types "Fillet", "Arc", "Bezier" and "Spline"
// make the nodes of a curved object control nodes. The curve is never
// stored: it is drawn as a dotted preview over the control polygon, and when
// rendered its points are generated into a target object (a linked child of
// the curved object) whose nodes follow the curve. Arcs are solved in plan
// and lifted onto the plane of their three points.
#include <functional>
#include <vector>

#include "common/vector3d.h"
#include "model/model_records.h"

class CanvasSurface;
class Model3DClass;

// Node flags of curve generation and smoothing.
constexpr int32_t kNodeGeneratedPoint = 256;
constexpr int32_t kNodeSmoothHandle = 1024;

// Segments per curve below this or above kMaxCurveSegments fall back to
// kDefaultCurveSegments.
constexpr int kMinCurveSegments = 3;
constexpr int kMaxCurveSegments = 1000;
constexpr int kDefaultCurveSegments = 10;

inline bool IsCurveNodeType(int32_t type) { return type > kNodeBound; }

// 1 / segments, segments = the object's value 3 truncated (10 when outside
// 3..1000).
float GetCurveStep(const ObjectData& object);

// One circular arc of a curve. Angles are compass angles in plan seen from
// the centre (0 towards +y, pi/2 towards +x), each 0..2 pi.
struct CurveArc {
  int status = 1;  // 0 valid, 1 could not be built
  PlaneEquation plane;
  float startAngle = 0.0f;
  float middleAngle = 0.0f;
  float endAngle = 0.0f;
  float radius = 0.0f;
  float sweep = 0.0f;
  Vector3D centre;

  // The arc through P, Q and R (status 1 when they lie on one line in plan,
  // where no arc exists).
  void ThroughPoints(const Vector3D& p, const Vector3D& q, const Vector3D& r);
  // The fillet of the radius in the corner Q between P and R (status 1 when
  // Q coincides with a neighbour in plan).
  void Fillet(const Vector3D& p, const Vector3D& q, const Vector3D& r, float radius);
  Vector3D PointAt(float t) const;
  // Lines to 37 points along the arc from wherever the pen is.
  void Draw(CanvasSurface& canvas) const;

 private:
  void SetSweep();
  void LiftCentre();
};

// Quadratic (3 points) or cubic (4 points) Bezier point.
Vector3D BezierPoint(const Vector3D* control, int count, float t);
// Bezier point of any degree over control points P0..Pn.
Vector3D BezierPointN(const Vector3D* control, int degree, float t);

// Draws the curve segments of a node list with the current pen.
void DrawCurve(CanvasSurface& canvas, bool closed, const NodeData* nodes, int count, float step);
// The points of the rendered curve of a node list (what the target object's
// nodes become).
std::vector<Vector3D> SampleCurve(const NodeData* nodes, int count, bool closed, float step);

// The dotted preview of a curved object (mode -1 leaves out the last node);
// nothing when the object has a valid curve target or fewer than 2 nodes.
void DrawCurvePreview(Model3DClass& model, CanvasSurface& canvas, int object, int mode);

// Regenerates the target's nodes from the curve; 0 when the object has no
// valid target.
int UpdateCurveNodes(Model3DClass& model, int object);
// Moves the target's k-th node to the point when it is a generated point,
// or appends a generated node at k beyond its end.
int SetCurveTargetNode(Model3DClass& model, int target, int k, const Vector3D& p);

// Turns handles of nodes flagged smooth for tangent continuity, in place.
void SmoothCurveNodes(NodeData* nodes, int count, bool shiftHeld);

// XOR previews of a transform, drawn with the caller's pen. `transform`
// gives a point after the transform.
using PointTransform = std::function<Vector3D(const Vector3D&)>;
void DrawCurveTransformPreview(Model3DClass& model, CanvasSurface& canvas, int object,
                               const PointTransform& transform, bool shiftHeld);
void DrawTransformPreview(Model3DClass& model, CanvasSurface& canvas, int object, const TransformData& t,
                          const PointTransform& transform, bool shiftHeld);
