/*
 * Edits the selected objects in two ways: wrapping a line in a tube of triangular facets whose
 * radius at each node is that node's value, and moving an object's inner nodes onto a plane
 * through its ends. The two selection functions list their targets, store a single undo step
 * before the first change and notify the interface once at the end. InflateObject and
 * FlattenObjectNodes store no undo step themselves, so a direct caller must see to that.
 */
#include "analysis/solar/shape_verbs.h"

#include <cmath>
#include <vector>

#include "common/geometry.h"
#include "common/undo_step_codes.h"
#include "model/model3d.h"

namespace {

constexpr int kRingPoints = 25;  // 24 sides, the last point repeats the first
constexpr double kRingStep = 0.2617993877991494;  // 15 degrees

// The circle is first laid out across the x axis, point 0 at p.z + r and point 6 at p.y + r, and
// the rotation then turns it about p to face along the segment.
std::vector<Vector3D> Ring(RotationClass& rotation, const Vector3D& p, float r) {
  std::vector<Vector3D> ring(kRingPoints);
  for (int j = 0; j < kRingPoints; ++j) {
    const Vector3D q(p.x, float(p.y + r * std::sin(j * kRingStep)), float(p.z + r * std::cos(j * kRingStep)));
    ring[j] = rotation.RotatePoint(q, p);
  }
  return ring;
}

std::vector<int> SelectedObjects(const Model3DClass& model) {
  std::vector<int> out;
  for (int i = 0; i < model.GetObjectCount(); ++i)
    if (model.GetObjectSelection(i) == kSelected) out.push_back(i);
  return out;
}

// The plane through the end nodes holding the vertical (mode 0) or the x
// direction; false when they span none.
bool FlattenPlane(const Model3DClass& model, int object, int mode, PlaneEquation& plane) {
  const int n = model.GetObjectNodeCount(object);
  if (n < 2) return false;
  const Vector3D A = model.GetNodePosition(model.GetObjectNode(object, 0));
  const Vector3D B = model.GetNodePosition(model.GetObjectNode(object, n - 1));
  // Offsetting the third point by the span keeps the triangle well proportioned at any size: ends
  // (0, 0, 0) and (3, 4, 0) give T = (3, 4, 5) in mode 0. Mode 0 finds no plane when one end is
  // straight above the other, the other modes when the ends lie along x.
  const float length = Distance3D(A, B);
  const Vector3D T = mode == 0 ? B + Vector3D(0.0f, 0.0f, length) : B + Vector3D(length, 0.0f, 0.0f);
  return CalcPlaneFromPoints(plane, A, B, T) != 0;
}

}  // namespace

float GetNodeValue(const Model3DClass& model, int node) {
  const NodeData* n = model.GetNode(node);
  return n ? n->modifier : 0.0f;
}

// Returns the value set, or 0 when the node does not exist, so a result of 0 does not tell the two
// apart.
float SetNodeValue(Model3DClass& model, int node, float value) {
  NodeData* n = model.GetNode(node);
  if (!n) return 0.0f;
  n->modifier = value;
  model.SetModified(1);
  return value;
}

int InflateObject(Model3DClass& model, int object) {
  const int count = model.GetObjectNodeCount(object);
  if (count < 2) return 1;
  // Positions and values first: the facets' nodes go into the same table.
  std::vector<Vector3D> points;
  std::vector<float> radii;
  for (int k = 0; k < count; ++k) {
    const int node = model.GetObjectNode(object, k);
    points.push_back(model.GetNodePosition(node));
    radii.push_back(GetNodeValue(model, node));
  }
  std::vector<Vector3D> a;
  for (int i = 1; i < count; ++i) {
    const Vector3D& p0 = points[i - 1];
    const Vector3D& p1 = points[i];
    RotationClass rotation(AngleInPlan(p0, p1), AngleOfElevation(p0, p1));
    // Only the first ring is turned to its own outgoing segment; each later one faces along the
    // segment that arrives at it.
    if (i == 1) a = Ring(rotation, p0, radii[0]);
    const std::vector<Vector3D> b = Ring(rotation, p1, radii[i]);
    for (int j = 1; j < kRingPoints; ++j) {
      // Two triangles fill the gap between neighbouring ring points, making 48 facets a segment; a
      // line of three nodes becomes 96 new objects.
      for (const auto& facet : {std::vector<Vector3D>{a[j], a[j - 1], b[j - 1]},
                                std::vector<Vector3D>{a[j], b[j - 1], b[j]}}) {
        const int f = model.AddObject(kWall, kObjSurface | kObjClosed);
        if (f < 0) return 1;
        model.SetObjectSelection(f, kNotSelected);
        for (const Vector3D& p : facet) model.AddObjectNode(f, model.GetObjectNodeCount(f), p.x, p.y, p.z);
        model.UpdateObjectGeometry(f);
      }
    }
    // The next segment starts from this same ring, so the tube stays joined at a bend.
    a = b;
  }
  return 1;
}

int FlattenObjectNodes(Model3DClass& model, int object, int mode) {
  const int n = model.GetObjectNodeCount(object);
  if (n < 2) return 1;
  PlaneEquation plane;
  // Collinear ends span no plane: the fallback horizontal plane would drop
  // the inner nodes to the ground, so the object is left as it is.
  if (!FlattenPlane(model, object, mode, plane)) return 0;
  Vector3D normal = plane.Normal();
  NormaliseVector(normal);
  // The end nodes lie on the plane by construction and stay put; with three nodes only node 1
  // moves.
  for (int k = 1; k <= n - 2; ++k) {
    const int node = model.GetObjectNode(object, k);
    const Vector3D p = model.GetNodePosition(node);
    // The line runs along the plane's normal, so the node goes to the nearest point of the plane.
    const Vector3D x = IntersectLineWithPlane(plane, p, p + normal * 1000.0f);
    model.SetNodePosition(node, object, x.x, x.y, x.z);
  }
  model.UpdateObjectGeometry(object);
  return 1;
}

int InflateSelection(Model3DClass& model) {
  // The list is taken before any change, because inflating adds objects to the model while the
  // loop runs.
  const std::vector<int> targets = SelectedObjects(model);
  int done = 0;
  for (int object : targets) {
    if (model.GetObjectNodeCount(object) < 2) continue;
    // Stored only once a target is known to qualify, so a selection with nothing to inflate leaves
    // no undo step behind.
    if (done == 0) model.StoreUndo(kUndoModelChanges, 0);
    InflateObject(model, object);
    ++done;
  }
  if (done) model.UpdateInterface(kEventObjectChanged);
  return done;
}

int FlattenSelection(Model3DClass& model, int mode) {
  const std::vector<int> targets = SelectedObjects(model);
  int done = 0, refused = 0;
  for (int object : targets) {
    // With fewer than three nodes there is no inner node to move.
    if (model.GetObjectNodeCount(object) < 3) continue;
    PlaneEquation plane;
    // The plane is tried before the undo step is stored, so a selection of refused objects alone
    // leaves the undo history as it was.
    if (!FlattenPlane(model, object, mode, plane)) {
      ++refused;
      continue;
    }
    if (done == 0) model.StoreUndo(kUndoModelChanges, 0);
    if (FlattenObjectNodes(model, object, mode)) ++done;
  }
  // One message covers all refused objects, after the others have been flattened.
  if (refused) model.ShowMessage(kFlattenRefusedMessage, MessageSink::kButtonsOk, MessageSink::kIconWarning);
  if (done) model.UpdateInterface(kEventObjectChanged);
  return done;
}
