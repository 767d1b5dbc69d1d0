// Snapping and picking: every test is done in screen pixels against the
// model's snap radius, so that snapping feels the same at every zoom.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/screen_projector.h"
#include "common/geometry.h"
#include "model/model3d.h"

namespace {

inline float PixelDistance(float x, float y, const float p[2]) {
  const float dx = x - p[0], dy = y - p[1];
  return std::sqrt(dx * dx + dy * dy);
}

// Edges closer to each other than this (in pixels) are the same line to the
// eye: in plan a wall's outline lies on its floor's edge.
constexpr float kSameLinePixels = 1.5f;
// Faces closer in depth than this (millimetres) are one plane: an opening
// lies in its wall's.
constexpr float kFaceDepthTie = 10.0f;

// A surface standing upright (a wall, a partition, an opening in them): in
// plan all of it is the line the user clicks on.
bool IsUprightSurface(const ObjectData& o) {
  if (!(o.flags & kObjSurface)) return false;
  const Vector3D n = o.plane.Normal();
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // The normal may lean up to a tenth of its length out of the horizontal, about 6 degrees. A
  // normal of (3, 0, 0.2) has length 3.007 and passes, since 0.2 < 0.3007. A plane with a zero
  // normal is not upright.
  return length > 0.0f && std::fabs(n.z) < 0.1f * length;
}

}  // namespace

// Must run before NodePixelOf in a pass: it makes room for the model's present node count and,
// when the view or canvas height differs from the stored copy, raises the generation number, which
// makes the old entries stale without visiting them.
void EditCursorClass::PrepareNodePixels() {
  const size_t count = size_t(model.nodes.Count());
  // A quarter more plus 16 is reserved, so that adding nodes one by one does not resize at each
  // step: 100 nodes give 141 entries.
  if (pixels_.size() < count) pixels_.resize(count + count / 4 + 16);
  if (pixelHeight_ != canvas.height || std::memcmp(&pixelView_, &canvas.view, sizeof(ViewRecord)) != 0) {
    std::memcpy(&pixelView_, &canvas.view, sizeof(ViewRecord));
    pixelHeight_ = canvas.height;
    // When the counter comes round to 0, entries from long ago could match a reused number. They
    // are set to 0 and counting restarts at 1, so none of them passes for current.
    if (++pixelGeneration_ == 0) {
      for (NodePixel& p : pixels_) p.generation = 0;
      pixelGeneration_ = 1;
    }
  }
}

// Projects a node at its first use after a view change and returns the stored pixels after that.
// The stored model position is compared too, so a moved node is projected again without anyone
// reporting the move. The reference points into pixels_ and lasts until PrepareNodePixels resizes
// it.
const EditCursorClass::NodePixel& EditCursorClass::NodePixelOf(int node) {
  NodePixel& c = pixels_[size_t(node)];
  const Vector3D& q = model.nodes[node].position;
  if (c.generation != pixelGeneration_ || !(c.at == q)) {
    float s[2];
    ScreenProjector(canvas).Project(s, q);
    c.x = s[0];
    c.y = s[1];
    c.at = q;
    c.generation = pixelGeneration_;
  }
  return c;
}

// The point under the mouse with no snapping. It starts from the present cursorPoint, so a
// coordinate that ScreenToModel leaves unwritten keeps its old value. Handing the mouse position
// to the canvas belongs here: SnapOrthogonal, called after this, works from the canvas's last
// mouse position.
Vector3D EditCursorClass::PlainPoint(int x, int y) {
  Vector3D p = cursorPoint;
  canvas.ScreenToModel(p, x, y);
  canvas.SetMousePosition(x, y);
  return p;
}

// One pass over the objects finds the nearest node, the nearest edge and a runner-up edge of
// another object. The snap flags then choose the point, in the order centre, node, midpoint,
// crossing, line. A positive filter admits selected objects, a negative one unselected objects, 0
// both. objectUnderCursor can be set although the result is kSnapToNothing, and picking relies on
// that.
int EditCursorClass::SnapToObjects(int filter, int x, int y, int mark) {
  hitNode = objectUnderCursor = edgeNode1 = edgeNode2 = -1;
  secondEdge_ = {};
  int edgeObject = -1;
  const float r = model.GetSnapRadius();
  const float r2 = r * r;
  float bestNode = r, bestEdge = r, secondDistance = r;
  const float mx = float(x), my = float(y);
  const int objectCount = model.objects.Count();
  const int nodeCount = model.nodes.Count();
  const bool plan = canvas.view.kind == kPlan;
  PrepareNodePixels();

  for (int i = 0; i < objectCount; ++i) {
    ObjectData& o = model.objects[i];
    // Cleared before the zone and filter tests below, so that an object skipped by them does not
    // keep the mark of an earlier pick.
    if (mark) o.tags &= ~kTagPickMark;
    if (!model.IsZoneShown(o.zone)) continue;
    if (filter > 0 && o.state != kSelected) continue;
    if (filter < 0 && o.state == kSelected) continue;
    // Locked zones drop out while marking; with mark 0, as in TrackCursor, their nodes and edges
    // can still be snapped to.
    if (mark && model.IsZoneFlagSet(o.zone, kZoneLocked)) continue;
    // lastNode is one past the object's last node: first 10 and last 14 mean nodes 10 to 13.
    // Clamping keeps the indices inside the node array, and an empty range is skipped.
    const int first = std::max(0, o.firstNode), end = std::min(o.lastNode, nodeCount);
    if (first >= end) continue;
    const bool closed = (o.flags & kObjClosed) && end - first > 1;

    // Each node is projected once: the end of one edge is the start of the
    // next, and the first node's projection closes a closed object.
    float firstPixel[2], pj[2], pk[2];
    const NodePixel& f = NodePixelOf(first);
    firstPixel[0] = f.x;
    firstPixel[1] = f.y;
    pj[0] = firstPixel[0];
    pj[1] = firstPixel[1];
    for (int j = first; j < end; ++j) {
      // Squared distances first: most nodes are far off.
      const float dx = mx - pj[0], dy = my - pj[1];
      const float d2 = dx * dx + dy * dy;
      // Marking takes in every object within the radius, not just the nearest, so this test stands
      // apart from the one for the best node.
      if (d2 < r2) {
        const float d = std::sqrt(d2);
        if (mark) o.tags |= kTagPickMark;
        if (d < bestNode) {
          objectUnderCursor = i;
          hitNode = j;
          bestNode = d;
        }
      }
      int k = j + 1;
      if (k < end) {
        const NodePixel& q = NodePixelOf(k);
        pk[0] = q.x;
        pk[1] = q.y;
      } else if (closed) {
        k = first;
        pk[0] = firstPixel[0];
        pk[1] = firstPixel[1];
      } else {
        break;
      }
      // Only an edge whose box, widened by the radius, holds the mouse can
      // be within the radius and within the segment's reach.
      const bool nearBox = mx > std::min(pj[0], pk[0]) - r && mx < std::max(pj[0], pk[0]) + r &&
                           my > std::min(pj[1], pk[1]) - r && my < std::max(pj[1], pk[1]) + r;
      // Outside the box the distance is set to r itself, which fails the e < r test below and
      // spares both segment calculations.
      const float e = nearBox ? DistancePointToLine2D(mx, my, pj[0], pj[1], pk[0], pk[1]) : r;
      if (e < r && IsPointNearSegment2D(mx, my, pj[0], pj[1], pk[0], pk[1])) {
        if (mark) o.tags |= kTagPickMark;
        bool better = e < bestEdge;
        // On one line in plan the upright surface wins: a click on a wall's
        // line means the wall, not the floor or roof whose edge it shares.
        // (Between surfaces only: an extruded line keeps its click over its sides.)
        if (plan && edgeObject >= 0 && edgeObject != i && std::fabs(e - bestEdge) <= kSameLinePixels &&
            (o.flags & kObjSurface) && (model.objects[edgeObject].flags & kObjSurface)) {
          // With the floor's edge best at 3.0 pixels and a wall's at 4.2, the gap of 1.2 is within
          // 1.5 and the wall takes over although it is farther. In the other order the floor
          // cannot displace the wall. Two uprights, or two that are not, are left to plain
          // distance.
          const bool upright = IsUprightSurface(o), bestUpright = IsUprightSurface(model.objects[edgeObject]);
          if (upright != bestUpright) better = upright;
        }
        if (better) {
          // The displaced edge becomes the runner-up when it belongs to another object.
          // Neighbouring edges of one object meet at their shared node, and that corner is not
          // wanted as a crossing.
          if (edgeNode1 >= 0 && edgeObject != i) {
            secondEdge_ = {edgeNode1, edgeNode2, edgeObject};
            secondDistance = bestEdge;
          }
          edgeNode1 = j;
          edgeNode2 = k;
          edgeObject = i;
          objectUnderCursor = i;
          bestEdge = e;
        } else if (e < secondDistance && i != objectUnderCursor) {
          secondEdge_ = {j, k, i};
          secondDistance = e;
        }
      }
      pj[0] = pk[0];
      pj[1] = pk[1];
    }
  }

  if (objectUnderCursor < 0) {
    cursorPoint = PlainPoint(x, y);
    return kSnapToNothing;
  }
  // The centre is taken whatever its distance from the mouse; being near a node or edge of the
  // object is enough.
  if (snapFlags & kSnapCentre) {
    cursorPoint = model.objects[objectUnderCursor].center;
    return kSnapToCentre;
  }
  // With flags of 16 or less the object found above stays in objectUnderCursor, but the point
  // remains the plain one under the mouse.
  if (snapFlags > 16) {
    if ((snapFlags & kSnapPoints) && hitNode >= 0) {
      cursorPoint = model.nodes[hitNode].position;
      return kSnapToNode;
    }
    if (edgeNode1 >= 0) {
      const Vector3D a = model.nodes[edgeNode1].position, b = model.nodes[edgeNode2].position;
      if (snapFlags & kSnapMidPoints) {
        // Halved in the model and then projected, because in perspective the middle of an edge is
        // not the middle of its line on the screen.
        const Vector3D mid = MidPoint(a, b);
        float p[2];
        canvas.ModelToScreen(p, mid.x, mid.y, mid.z);
        if (PixelDistance(mx, my, p) < r) {
          cursorPoint = mid;
          return kSnapToMidPoint;
        }
      }
      if ((snapFlags & kSnapIntersections) && secondEdge_.node1 >= 0) {
        Vector3D crossing;
        if (IntersectSegments3D(a, b, model.nodes[secondEdge_.node1].position,
                                model.nodes[secondEdge_.node2].position, crossing)) {
          float p[2];
          canvas.ModelToScreen(p, crossing.x, crossing.y, crossing.z);
          // Both edges pass within r of the mouse, but at a shallow angle they can meet well away
          // from it, hence the wider limit: a radius of 8 pixels accepts a crossing up to 40
          // pixels off.
          if (PixelDistance(mx, my, p) < 5.0f * r) {
            cursorPoint = crossing;
            return kSnapToCrossing;
          }
        }
      }
      if (snapFlags & kSnapLines) {
        cursorPoint = PointOnScreenSegment(x, y, a, b);
        return kSnapToLine;
      }
    }
  }
  cursorPoint = PlainPoint(x, y);
  return kSnapToNothing;
}

// Measures the fraction on the screen and applies it between the model points. With ends 200
// pixels apart and the mouse 50 from the first, t is 0.25 and the point lies a quarter of the way
// along. An edge seen end on has no length on the screen and gives its first end.
Vector3D EditCursorClass::PointOnScreenSegment(int x, int y, const Vector3D& p1, const Vector3D& p2) {
  float a[2], b[2];
  canvas.ModelToScreen(a, p1.x, p1.y, p1.z);
  canvas.ModelToScreen(b, p2.x, p2.y, p2.z);
  const float length = Distance2D(a[0], a[1], b[0], b[1]);
  // The fraction is the distance from the first end along the screen
  // segment, not a perpendicular foot.
  const float t = length > 0.0f ? Distance2D(float(x), float(y), a[0], a[1]) / length : 0.0f;
  return p1 + (p2 - p1) * t;
}

int EditCursorClass::PickAtCursor(int x, int y, int mark) {
  const int modifier = host.ModifierKey();
  // Shift (16) picks among unselected objects, Ctrl (17) among selected ones; otherwise the
  // selection gets the first try and the rest follow.
  const int filter = modifier == 16 ? -1 : modifier == 17 ? 1 : 0;
  int result;
  if (filter != 0) {
    result = SnapToObjects(filter, x, y, mark);
  } else {
    // A selected object within the radius wins here even if an unselected one is nearer, which
    // keeps hold of the selection in a crowd. This try passes mark 0, so it leaves the pick marks
    // alone.
    result = SnapToObjects(1, x, y, 0);
    if (objectUnderCursor >= 0) return result;
    result = SnapToObjects(0, x, y, mark);
  }
  // In an elevation a face is seen whole: a click inside it means it, and
  // so does a click on an edge hidden behind it.
  const int kind = canvas.view.kind;
  if (kind != kSideElevation && kind != kFrontElevation) return result;
  float faceDepth = 0.0f;
  const int face = FaceUnderCursor(filter, x, y, &faceDepth);
  if (face < 0 || face == objectUnderCursor) return result;
  if (objectUnderCursor >= 0) {
    const Vector3D& c = model.objects[objectUnderCursor].center;
    // Larger depth is nearer to the viewer. The edge's object is judged by its centre, as a single
    // depth for the whole object.
    const float edgeDepth = kind == kSideElevation ? c.x : -c.y;
    // The edge keeps the click unless its object lies more than 10 behind the face. With a face at
    // depth 500, an object at 495 keeps it and one at 480 loses it.
    if (!(edgeDepth < faceDepth - kFaceDepthTie)) return result;
    // The node and edge found belong to the hidden object, so they are dropped and the point goes
    // back to the unsnapped one before the face takes its place.
    hitNode = edgeNode1 = edgeNode2 = -1;
    cursorPoint = PlainPoint(x, y);
    result = kSnapToNothing;
  }
  objectUnderCursor = face;
  if (mark) model.objects[face].tags |= kTagPickMark;
  return result;
}

// Finds the frontmost closed surface whose outline holds the mouse, by projected nodes for the
// outline and the plane equation for the depth. Returns -1 outside the two elevations or when no
// face is hit. The filter works as in SnapToObjects.
int EditCursorClass::FaceUnderCursor(int filter, int x, int y, float* depthOut) {
  const int kind = canvas.view.kind;
  if (kind != kSideElevation && kind != kFrontElevation) return -1;
  // The point under the mouse; the depth axis runs towards the viewer (+x
  // in the side elevation, -y in the front one).
  Vector3D at;
  canvas.ScreenToModel(at, x, y);
  const float mx = float(x), my = float(y);
  const int nodeCount = model.nodes.Count();
  int best = -1;
  float bestDepth = 0.0f, bestArea = 0.0f;
  PrepareNodePixels();
  for (int i = 0; i < model.objects.Count(); ++i) {
    const ObjectData& o = model.objects[i];
    if (!(o.flags & kObjSurface) || !(o.flags & kObjClosed) || !model.IsZoneShown(o.zone)) continue;
    if (filter > 0 && o.state != kSelected) continue;
    if (filter < 0 && o.state == kSelected) continue;
    const int first = std::max(0, o.firstNode), end = std::min(o.lastNode, nodeCount);
    if (end - first < 3) continue;
    const PlaneEquation& p = o.plane;
    const float across = kind == kSideElevation ? p.a : p.b;
    const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    // The normal's share along the line of sight must exceed 5 percent. This also rejects a zero
    // normal and guarantees that the divisor in the depth formulas below is not 0.
    if (!(std::fabs(across) > 0.05f * length)) continue;  // seen edge on
    // Even-odd crossing test on the node pixels.
    bool inside = false;
    // k trails j by one and starts at the last node, so the closing edge is tested as well.
    for (int j = first, k = end - 1; j < end; k = j++) {
      const NodePixel& a = NodePixelOf(j);
      const float ax = a.x, ay = a.y;
      const NodePixel& b = NodePixelOf(k);
      // The division is reached when the two ends lie on different sides of the mouse's height, so
      // b.y - ay cannot be 0.
      if ((ay > my) != (b.y > my) && mx < (b.x - ax) * (my - ay) / (b.y - ay) + ax) inside = !inside;
    }
    if (!inside) continue;
    float depth;
    // The plane equation solved for x at the mouse's y and z. With a = 1, b = c = 0 and d = -300
    // the depth is 300.
    if (kind == kSideElevation) depth = -(p.b * at.y + p.c * at.z + p.d) / p.a;
    else depth = (p.a * at.x + p.c * at.z + p.d) / p.b;  // -y on the plane
    const float area = std::fabs(o.area);
    // Beyond the tie distance the nearer face wins; within it the smaller one does. A wall at
    // depth 0 with area 12 yields to an opening at -5 with area 2, whichever comes first in the
    // list.
    if (best < 0 || depth > bestDepth + kFaceDepthTie || (depth > bestDepth - kFaceDepthTie && area < bestArea)) {
      best = i;
      bestDepth = depth;
      bestArea = area;
    }
  }
  if (depthOut) *depthOut = bestDepth;
  return best;
}

bool EditCursorClass::TransformNeedsOrigin() const {
  return originShown || (transform.kind >= 1 && transform.kind <= 4);
}

int EditCursorClass::IsOverOriginMarker(int x, int y) {
  float p[2];
  const Vector3D& o = transform.origin;
  canvas.ModelToScreen(p, o.x, o.y, o.z);
  return PixelDistance(float(x), float(y), p) < model.GetSnapRadius() ? 1 : 0;
}

// Handles a mouse move: the first snapping that applies sets cursorPoint, in the order origin
// marker, objects, alignment, orthogonal, plain. The guide and interface are updated with that
// point, and then the height-only and depth rules adjust it before the cursor is shown.
int EditCursorClass::TrackCursor(int event, int x, int y) {
  // Kept before snapping overwrites cursorPoint; the depth rule for the flat views needs the old
  // coordinate.
  const Vector3D remembered = cursorPoint;
  // Ctrl while grid lines are dragged asks for the elastic pull, not for
  // the cursor to move in height only: the line must still follow the mouse.
  const int modifier = dragState == kDragGrid ? 0 : host.ModifierKey();
  if (modifier == 17) canvas.SetWorkPlaneThrough(cursorPoint.x, cursorPoint.y, cursorPoint.z, 1);

  int result = kSnapToNothing;
  if (toolMode == kToolTransform && TransformNeedsOrigin() && IsOverOriginMarker(x, y)) {
    cursorPoint = transform.origin;
    result = kSnapToOrigin;
  } else if (snapFlags > 16) {
    result = SnapToObjects(0, x, y, 0);
  } else if (snapFlags & kSnapAlign) {
    cursorPoint = PlainPoint(x, y);
    result = SnapAlign(cursorPoint);
  } else if ((snapFlags & kSnapOrthogonal) && dragState != kDragArmed) {
    cursorPoint = PlainPoint(x, y);
    result = SnapOrthogonal(cursorPoint);
  } else {
    cursorPoint = PlainPoint(x, y);
  }
  canvas.SetMousePosition(x, y);
  canvas.ShowGuideAt(cursorPoint.x, cursorPoint.y, cursorPoint.z, result);
  model.UpdateInterface(event);

  // Ctrl moves the cursor in height only.
  if (!canvas.workPlaneLocked && modifier == 17) {
    // x and y are taken back from the canvas's cursor, so just the height of the new point
    // survives, and the work plane follows it.
    cursorPoint.x = canvas.cursorPoint.x;
    cursorPoint.y = canvas.cursorPoint.y;
    canvas.SetWorkPlaneThrough(cursorPoint.x, cursorPoint.y, cursorPoint.z, 1);
  }

  // Plan and elevations: the coordinate along the viewing direction stays.
  const int kind = canvas.view.kind;
  if (kind >= 0 && kind <= 2 && dragState != kDragArmed) {
    Vector3D along;
    if (kind == 0) along = {0.0f, 0.0f, 1000.0f};
    else if (kind == 1) along = {1000.0f, 0.0f, 0.0f};
    else along = {0.0f, 1000.0f, 0.0f};
    // In plan, a cursor at z 2700 that snaps to a node at z 0 takes the node's x and y and stays
    // at 2700. With a locked work plane the coordinate comes instead from where the line of sight
    // through the point meets that plane.
    Vector3D fixed = remembered;
    if (canvas.workPlaneLocked) fixed = IntersectLineWithPlane(canvas.workPlane, cursorPoint, cursorPoint + along);
    if (kind == 0) cursorPoint.z = fixed.z;
    else if (kind == 1) cursorPoint.x = fixed.x;
    else cursorPoint.y = fixed.y;
  }
  canvas.ShowCursorAt(cursorPoint.x, cursorPoint.y, cursorPoint.z, 0);
  host.Repaint();
  return 1;
}

// Pulls single coordinates of the point onto those of nearby nodes, so x may come from one node
// and y from another. The point is changed in place, and the result has a bit for each axis taken.
int EditCursorClass::SnapAlign(Vector3D& point) {
  const float r = model.GetSnapRadius();
  const float scale = 0.5f * (std::fabs(canvas.view.scale.x) + std::fabs(canvas.view.scale.y));
  // Turns the snap radius into model units by the mean of the two view scales: 10 pixels at a
  // scale of 0.05 give 200. A zero scale falls back to the bare radius instead of dividing.
  const float t = scale > 0.0f ? r / scale : r;
  const int kind = canvas.view.kind;
  const bool flat = kind >= 0 && kind <= 2;
  const float heightBand = r * canvas.view.markerSize;
  const int modifier = host.ModifierKey();
  float best[3] = {t, t, t};
  int candidate[3] = {-1, -1, -1};
  const int nodeCount = model.nodes.Count();
  for (int i = 0; i < model.objects.Count(); ++i) {
    const ObjectData& o = model.objects[i];
    if (!model.IsZoneShown(o.zone)) continue;
    for (int n = std::max(0, o.firstNode); n < o.lastNode && n < nodeCount; ++n) {
      const NodeData& node = model.nodes[n];
      if (node.flags & kNodeNotSelectable) continue;
      const Vector3D& p = node.position;
      const float d[3] = {std::fabs(p.x - point.x), std::fabs(p.y - point.y), std::fabs(p.z - point.z)};
      if (flat) {
        for (int a = 0; a < 3; ++a)
          if (d[a] < best[a]) {
            best[a] = d[a];
            candidate[a] = n;
          }
        continue;
      }
      // Outside plan and elevations a node must be near the point's height to count. With Shift or
      // Ctrl held it then offers its height, without them its x or y.
      if (!(d[2] < heightBand)) continue;
      if (modifier == 17 || modifier == 16) {
        if (d[2] < best[2]) {
          best[2] = d[2];
          candidate[2] = n;
        }
      } else if (d[0] < best[0]) {
        best[0] = d[0];
        candidate[0] = n;
      } else if (d[1] < best[1]) {
        best[1] = d[1];
        candidate[1] = n;
      }
    }
  }
  int result = 0;
  auto take = [&](int axis) {
    if (candidate[axis] < 0) return;
    const Vector3D& p = model.nodes[candidate[axis]].position;
    if (axis == 0) point.x = p.x;
    else if (axis == 1) point.y = p.y;
    else point.z = p.z;
    // Bit 1 stands for x, 2 for y and 4 for z, so x and z together give 5.
    result |= 1 << axis;
  };
  // The axis along the line of sight is left out: x in the side elevation, y in the front one, and
  // z in plan by the test further down.
  if (kind == 1) {
    take(1);
  } else if (kind == 2) {
    take(0);
  } else {
    take(0);
    take(1);
  }
  if (kind != 0) take(2);
  return result;
}

// Locks the point to an axis through the anchor, or through the transform's origin for kinds 1 and
// 4. Nearness is judged on the screen from the mouse position; a hit copies the anchor's
// coordinates across that axis and returns its guide, and a miss returns 0 with the point
// untouched.
int EditCursorClass::SnapOrthogonal(Vector3D& point) {
  Vector3D a = canvas.anchor;
  if (toolMode == kToolTransform && (transform.kind == 1 || transform.kind == 4)) a = transform.origin;
  const Vector3D& mn = canvas.view.modelMin;
  const Vector3D& mx = canvas.view.modelMax;
  // Half the model's diagonal gives the axes a length in proportion to the model. The band w is 4
  // percent of its height: 120 for a model from z 0 to 3000.
  const float h = 0.5f * Distance3D(mn, mx);
  const float w = 0.04f * (mx.z - mn.z);
  const float r = model.GetSnapRadius();
  const float px = float(canvas.lastMouseX), py = float(canvas.lastMouseY);
  auto near = [&](const Vector3D& along) {
    float s[2], e[2];
    canvas.ModelToScreen(s, a.x, a.y, a.z);
    const Vector3D end = a + along;
    canvas.ModelToScreen(e, end.x, end.y, end.z);
    return DistancePointToLine2D(px, py, s[0], s[1], e[0], e[1]) < r;
  };
  const Vector3D ax{h, 0.0f, 0.0f}, ay{0.0f, h, 0.0f}, az{0.0f, 0.0f, h};
  switch (canvas.view.kind) {
    case 1:
      // The vertical is tried first, so close to the anchor, where both axes are within the
      // radius, it wins.
      if (near(az)) {
        point.y = a.y;
        return kGuideAlongZ;
      }
      if (near(ay)) {
        point.z = a.z;
        return kGuideAlongY;
      }
      return 0;
    case 2:
      if (near(az)) {
        point.x = a.x;
        return kGuideAlongZ;
      }
      if (near(ax)) {
        point.z = a.z;
        return kGuideAlongX;
      }
      return 0;
    default: break;
  }
  const bool inBand = std::fabs(point.z - a.z) <= w;
  // In the other views the vertical needs a point off the anchor's level but close to it in x and
  // y. The horizontal axes need a point within the band, so the two cases exclude each other.
  if (canvas.view.kind >= 3 && !inBand && std::fabs(point.x - a.x) <= w && std::fabs(point.y - a.y) <= w &&
      near(az)) {
    point.x = a.x;
    point.y = a.y;
    return kGuideAlongZ;
  }
  if (inBand || canvas.view.kind == 0) {
    if (near(ax)) {
      point.y = a.y;
      point.z = a.z;
      return kGuideAlongX;
    }
    if (near(ay)) {
      point.x = a.x;
      point.z = a.z;
      return kGuideAlongY;
    }
  }
  return 0;
}

// Looks for the nearest node within the snap radius, in one object if a valid index is given,
// otherwise in the shown zones, where a positive filter restricts it to the selection. A miss
// returns -1 and leaves hitNode, objectUnderCursor and cursorPoint as they were, unlike
// SnapToObjects, which resets its hits first.
int EditCursorClass::PickNearestNode(int object, int filter, int x, int y) {
  const float r = model.GetSnapRadius();
  // Distances stay squared throughout, so the limit is squared as well and no root is needed.
  float best = r * r;
  int found = -1, foundObject = -1;
  const float mx = float(x), my = float(y);
  const int nodeCount = model.nodes.Count();
  PrepareNodePixels();
  auto scan = [&](int i) {
    const ObjectData& o = model.objects[i];
    for (int n = std::max(0, o.firstNode); n < o.lastNode && n < nodeCount; ++n) {
      const NodePixel& s = NodePixelOf(n);
      const float dx = mx - s.x, dy = my - s.y;
      const float d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        found = n;
        foundObject = i;
      }
    }
  };
  if (model.IsValidObject(object)) {
    // A named object must lie in an editable zone; the search over all objects asks just for a
    // shown one.
    if (model.IsZoneEditable(model.objects[object].zone)) scan(object);
  } else {
    for (int i = 0; i < model.objects.Count(); ++i) {
      const ObjectData& o = model.objects[i];
      if (!model.IsZoneShown(o.zone)) continue;
      if (filter > 0 && o.state != kSelected) continue;
      scan(i);
    }
  }
  if (found < 0) return -1;
  hitNode = found;
  objectUnderCursor = foundObject;
  cursorPoint = model.nodes[found].position;
  return found;
}
