/*
 * Turns the control nodes of a curved object into points, which are either drawn with the caller's
 * pen or written into a linked target object. Each node type chooses how its segment is found:
 * arcs are solved in plan and lifted onto a plane, Bezier and spline segments are weighted sums of
 * the nodes around them. DrawCurve and SampleCurve walk the node list separately, so a change in
 * how many nodes a segment uses up has to be made in both. Transform previews move and smooth a
 * copy of the nodes, while UpdateCurveNodes changes the model.
 */
#include "canvas/curves.h"
#include "common/angles.h"

#include <cmath>
#include <utility>
#include <vector>

#include "canvas/canvas_surface.h"
#include "common/geometry.h"
#include "model/model3d.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// More samples than any accepted segment count gives: a guard against a
// step that makes no progress.
constexpr int kSampleGuard = kMaxCurveSegments + 2;

Vector3D Flat(const Vector3D& p) { return {p.x, p.y, 0.0f}; }

float PlanDistance(const Vector3D& a, const Vector3D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Compass angle in plan from the centre to the point, 0..2 pi.
float CompassAngle(const Vector3D& centre, const Vector3D& p) {
  // Compass angles run clockwise from +y, so the plan angle is taken from a quarter turn: a point
  // due +x gives pi/2. PointAt relies on this when it takes x from the sine and y from the cosine.
  float a = kHalfPiF - AngleInPlan(centre, p);
  if (a < 0.0f) a += kTwoPi;
  return a;
}

// The point at the distance from `from` towards `to` (from itself when they
// coincide).
Vector3D Towards(const Vector3D& from, const Vector3D& to, float distance) {
  const float d = Distance3D(from, to);
  // Written as a negated comparison so that a NaN distance also returns here, before the division.
  if (!(d > 0.0f)) return from;
  return from + (to - from) * (distance / d);
}

// Calls f(t) for t = first, first + step, ... while the condition holds.
template <typename Cond, typename F>
void ForSteps(float first, float step, Cond cond, F f) {
  // t is built up by repeated addition and may miss 1 by a rounding error. Callers therefore
  // either stop below 1 and add the end node themselves, or allow half a step of slack.
  float t = first;
  for (int guard = 0; cond(t) && guard < kSampleGuard; ++guard, t += step) f(t);
}

}  // namespace

float GetCurveStep(const ObjectData& object) {
  // For a curved object this field holds the segment count. The range is tested before the cast
  // because converting NaN or a huge float to int is undefined. A value of 24.7 gives 24 segments
  // and a step of 1/24; a value of 2 is below the minimum and gives 10 segments and a step of 0.1.
  const float v = object.panelArea;
  int segments = (v > -2.0e9f && v < 2.0e9f) ? int(v) : 0;  // NaN and huge values fall back too
  if (segments < kMinCurveSegments || segments > kMaxCurveSegments) segments = kDefaultCurveSegments;
  return 1.0f / float(segments);
}

// Chooses the way round from start to end that passes the middle angle; a positive sweep is
// clockwise in plan. With start 0.5 and end 2, a middle of 1 gives a sweep of 1.5, while a middle
// of 3 lies outside and gives 1.5 - 2 pi, about -4.78. All three angles must be set before the
// call.
void CurveArc::SetSweep() {
  sweep = endAngle - startAngle;
  if (endAngle <= startAngle) {
    // The end lies at or before the start. From 6 to 1 the plain difference is -5; a middle of 0.1
    // is not between them, so the arc crosses the zero direction and the sweep becomes about 1.28.
    if (!IsValueBetween(middleAngle, startAngle, endAngle, 0.0f)) sweep += kTwoPi;
  } else if (!IsValueBetween(middleAngle, startAngle, endAngle, 0.0f)) {
    sweep = -(kTwoPi - (endAngle - startAngle));
  }
}

void CurveArc::LiftCentre() {
  // The line runs straight up from the centre, so only z changes and the angles already measured
  // in plan stay valid. The plane must have been calculated first.
  centre = IntersectLineWithPlane(plane, centre, {centre.x, centre.y, centre.z + 1000.0f});
}

// The centre is the crossing of two perpendicular bisectors in plan: that of PQ is held as a plane
// facing Q, that of QR as the line from its midpoint to R turned a quarter turn. For (0,0), (1,1),
// (2,0) the centre is (1,0) and the radius 1; the angles are 3/2 pi, 0 and pi/2, and the sweep is
// pi.
void CurveArc::ThroughPoints(const Vector3D& p3, const Vector3D& q3, const Vector3D& r3) {
  plane = PlaneEquation{};
  centre = Vector3D{};
  CalcPlaneFromPoints(plane, p3, q3, r3);
  const Vector3D p = Flat(p3), q = Flat(q3), r = Flat(r3);
  // Three points on one line in plan have no circle through them: the
  // bisectors are parallel and any "centre" would be arbitrary.
  const double cross = double(q.x - p.x) * (r.y - q.y) - double(q.y - p.y) * (r.x - q.x);
  // The cross product divided by this scale is the sine of the turn at Q, so the limit of 1e-6
  // does not depend on the drawing's units. Coincident neighbours make the scale 0, and NaN fails
  // both comparisons, so these are refused as well.
  const double scale = double(PlanDistance(p, q)) * PlanDistance(q, r);
  if (!(std::fabs(cross) > 1e-6 * scale) || !(scale > 0.0)) {
    status = 1;
    return;
  }
  PlaneEquation bisector;
  CalcPlaneFromNormal(bisector, MidPoint(p, q), q);
  const Vector3D m = MidPoint(q, r);
  const Vector3D turned = RotatePointAboutAxis(r, m, kHalfPiF, 3);
  centre = IntersectLineWithPlane(bisector, m, turned);
  radius = PlanDistance(centre, q);
  startAngle = CompassAngle(centre, p);
  middleAngle = CompassAngle(centre, q);
  endAngle = CompassAngle(centre, r);
  SetSweep();
  LiftCentre();
  status = 0;
}

// The centre lies on the bisector of the corner at r / sin(half), and the arc touches the legs at
// that distance times cos(half). For a right-angled corner at the origin with legs along +x and +y
// and r = 2, half is pi/4, h is 2.83, the centre is (2,2) and the arc runs from (2,0) to (0,2).
void CurveArc::Fillet(const Vector3D& p3, const Vector3D& q3, const Vector3D& r3, float r) {
  plane = PlaneEquation{};
  centre = Vector3D{};
  CalcPlaneFromPoints(plane, p3, q3, r3);
  const Vector3D p = Flat(p3), q = Flat(q3), rr = Flat(r3);
  if (PlanDistance(q, p) < 1e-6f || PlanDistance(q, rr) < 1e-6f) {
    status = 1;
    return;
  }
  // Equal distances along both legs make the midpoint fall on the bisector. These points only give
  // directions; the points of contact are worked out below once h is known.
  const Vector3D p1 = Towards(q, p, r), p2 = Towards(q, rr, r);
  const Vector3D m = MidPoint(p1, p2);
  const float half = AngleAtVertex(q, p1, p2) / 2.0f;
  float h = 0.0f;
  // Legs folded onto each other have a half angle of 0, for which the division by its sine must be
  // skipped.
  if (std::fabs(half) < 1e-6f) {
    centre = q;
  } else {
    h = r / std::sin(half);
    centre = Towards(q, m, h);
  }
  const Vector3D t1 = Towards(q, p1, h * std::cos(half));
  const Vector3D t2 = Towards(q, p2, h * std::cos(half));
  startAngle = CompassAngle(centre, t1);
  // The corner lies outside the arc but in the direction of its middle, so SetSweep picks the side
  // that faces the corner.
  middleAngle = CompassAngle(centre, q);
  endAngle = CompassAngle(centre, t2);
  radius = r;
  SetSweep();
  LiftCentre();
  status = 0;
}

// t from 0 to 1 covers the sweep, and a t slightly above 1 simply runs on along the circle. The
// height comes from a vertical line cut with the plane, so on a tilted plane the curve is circular
// in plan and not within the plane.
Vector3D CurveArc::PointAt(float t) const {
  const float a = startAngle + t * sweep;
  const float x = centre.x + radius * std::sin(a);
  const float y = centre.y + radius * std::cos(a);
  return IntersectLineWithPlane(plane, {x, y, centre.z}, {x, y, centre.z + 1000.0f});
}

void CurveArc::Draw(CanvasSurface& canvas) const {
  if (status != 0) return;
  // The number of steps is fixed here; the object's own segment count affects arcs only in
  // SampleCurve. The first LineTo3D joins the pen's position to the start of the arc, which draws
  // the straight leg before a fillet.
  for (int k = 0; k <= 36; ++k) {
    const Vector3D p = PointAt(float(k) / 36.0f);
    canvas.LineTo3D(p.x, p.y, p.z);
  }
}

// The weights are the terms of (u + t) squared or cubed and so add up to 1: halfway along a
// quadratic they are 0.25, 0.5 and 0.25. Any count other than 3 reads four points.
Vector3D BezierPoint(const Vector3D* c, int count, float t) {
  const float u = 1.0f - t;
  if (count == 3) return c[0] * (u * u) + c[1] * (2.0f * t * u) + c[2] * (t * t);
  return c[0] * (u * u * u) + c[1] * (3.0f * t * u * u) + c[2] * (3.0f * t * t * u) + c[3] * (t * t * t);
}

Vector3D BezierPointN(const Vector3D* c, int n, float t) {
  // Returns the end node itself, so the curve meets it exactly. This also covers the t just above
  // 1 that SampleCurve's slack lets through, where the weights would run past the end.
  if (t > 0.999999f) return c[n];
  // Powers computed directly rather than carried by division, which the
  // same sum gives without the loss near t = 1.
  Vector3D sum;
  double binom = 1.0;
  for (int i = 0; i <= n; ++i) {
    // Each binomial coefficient follows from the one before: for n = 4 they are 1, 4, 6, 4, 1.
    if (i > 0) binom = binom * double(n - i + 1) / double(i);
    const double w = binom * std::pow(double(t), i) * std::pow(1.0 - double(t), n - i);
    sum = sum + c[i] * float(w);
  }
  return sum;
}

namespace {

// The end of a run of "Spline" nodes starting at i: the first later node of
// another type, or the last node.
int SplineRunEnd(const NodeData* nodes, int count, int i) {
  int j = i + 1;
  while (j < count && nodes[j].type == kNodeSpline) ++j;
  // A run that reaches the end of the list stops on its own last node and does not wrap to node 0,
  // even in a closed curve.
  return j < count ? j : count - 1;
}

}  // namespace

// i stands on the control node, i - 1 is where its segment starts and j where it ends; each case
// must move i past the nodes it used. For plain, Bezier, Bezier, plain, node 0 places the pen, i =
// 1 draws one cubic and i becomes 4. A list without curve nodes draws nothing.
void DrawCurve(CanvasSurface& canvas, bool closed, const NodeData* nodes, int count, float step) {
  bool started = false;
  auto lineTo = [&](const Vector3D& p) { canvas.LineTo3D(p.x, p.y, p.z); };
  int i = 0;
  for (int guard = 0; i < count && guard <= 2 * count; ++guard) {
    int j = i + 1;
    if (j >= count && closed) j = 0;
    if (!(j < count) || !(IsCurveNodeType(nodes[i].type) || IsCurveNodeType(nodes[j].type))) {
      ++i;
      continue;
    }
    if (i == 0 || !started) {
      const Vector3D& p = nodes[i].position;
      canvas.MoveTo3D(p.x, p.y, p.z);
      started = true;
    }
    // Node 0 has no predecessor in this walk, so whatever its type it only starts or ends a
    // segment and is not used as a control node.
    if (i == 0) {
      ++i;
      continue;
    }
    const Vector3D& prev = nodes[i - 1].position;
    const Vector3D& here = nodes[i].position;
    switch (nodes[i].type) {
      case kNodeFillet: {
        CurveArc arc;
        arc.Fillet(prev, here, nodes[j].position, nodes[i].modifier);
        arc.Draw(canvas);
        // A fillet on the last node stops where it touches the closing leg; no later node follows
        // to draw the rest of that leg.
        if (j == 0) lineTo(nodes[0].position);
        ++i;
        break;
      }
      case kNodeArc: {
        CurveArc arc;
        arc.ThroughPoints(prev, here, nodes[j].position);
        if (arc.status == 0) {
          arc.Draw(canvas);
        } else {
          lineTo(here);  // no arc through points on one line: straight
          lineTo(nodes[j].position);
        }
        if (j <= i) return;  // the closing arc ends the curve
        i = j + 1;
        break;
      }
      case kNodeBezier: {
        Vector3D c[4] = {prev, here, nodes[j].position, {}};
        int n = 3;
        // Two Bezier nodes in a row with another node after them form a cubic, anything else a
        // quadratic. The test of i + 2 also keeps a j that wrapped to 0 from being taken as the
        // second handle.
        if (nodes[j].type == kNodeBezier && i + 2 < count) {
          c[2] = nodes[i + 1].position;
          c[3] = nodes[i + 2].position;
          n = 4;
          j = i + 2;
        }
        ForSteps(step, step, [](float t) { return t < 1.0f; }, [&](float t) { lineTo(BezierPoint(c, n, t)); });
        lineTo(nodes[j].position);
        if (j <= i) return;
        i = j + 1;
        break;
      }
      case kNodeSpline: {
        j = SplineRunEnd(nodes, count, i);
        std::vector<Vector3D> c;
        // The control points run from the node before the run to its end node. Spline nodes 1 and
        // 2 closed by a plain node 3 give points 0 to 3 and degree 3.
        for (int k = i - 1; k <= j; ++k) c.push_back(nodes[k].position);
        const int degree = j - i + 1;
        ForSteps(step, step, [](float t) { return t < 1.0f; },
                 [&](float t) { lineTo(BezierPointN(c.data(), degree, t)); });
        lineTo(nodes[j].position);
        i = j + 1;
        break;
      }
      default:
        lineTo(here);
        ++i;
        break;
    }
  }
}

// Starts with node 0 and copies plain nodes through, so a list of plain nodes comes back
// unchanged. Each case leaves i on the last node it used, because the loop's own increment then
// moves to the next.
std::vector<Vector3D> SampleCurve(const NodeData* nodes, int n, bool closed, float step) {
  std::vector<Vector3D> out;
  if (n <= 0) return out;
  out.push_back(nodes[0].position);
  // The slack keeps the last sample when rounding has pushed t just over 1, without admitting
  // another. With 10 segments the limit is 1.05, so 1.0000001 passes and 1.1 does not.
  const auto upToEnd = [step](float t) { return t <= 1.0f + step / 2.0f; };
  for (int i = 1; i < n; ++i) {
    const NodeData& node = nodes[i];
    switch (node.type) {
      case kNodeFillet:
      case kNodeArc: {
        int j = i + 1;
        if (j == n) {
          if (!closed) {
            out.push_back(node.position);
            break;
          }
          j = 0;
        }
        CurveArc arc;
        if (node.type == kNodeFillet) arc.Fillet(nodes[i - 1].position, node.position, nodes[j].position, node.modifier);
        else arc.ThroughPoints(nodes[i - 1].position, node.position, nodes[j].position);
        if (arc.status != 0) {
          // No arc (a corner on its neighbour, or three points on a line):
          // the control node itself, the next node handled on its own.
          out.push_back(node.position);
          break;
        }
        // A fillet begins at a point of contact that is not a node, so t = 0 is included and 10
        // segments give 11 points. An arc begins on the previous node, which is already in the
        // list.
        ForSteps(node.type == kNodeFillet ? 0.0f : step, step, upToEnd, [&](float t) { out.push_back(arc.PointAt(t)); });
        if (node.type == kNodeArc) {
          // The arc wrapped round to node 0; setting i to 0 would start the whole walk again.
          if (j == 0) return out;
          i = j;  // the arc consumed node j
        }
        break;
      }
      case kNodeBezier: {
        if (i + 1 >= n) {
          out.push_back(node.position);
          break;
        }
        Vector3D c[4] = {nodes[i - 1].position, node.position, nodes[i + 1].position, {}};
        int count = 3;
        if (nodes[i + 1].type == kNodeBezier && i + 2 < n) {
          c[3] = nodes[i + 2].position;
          count = 4;
        }
        ForSteps(step, step, upToEnd, [&](float t) { out.push_back(BezierPoint(c, count, t)); });
        // With the loop's increment a quadratic moves on by 2 nodes and a cubic by 3, to the node
        // after the segment's end.
        i += count - 2;
        break;
      }
      case kNodeSpline: {
        const int j = SplineRunEnd(nodes, n, i);
        std::vector<Vector3D> c;
        for (int k = i - 1; k <= j; ++k) c.push_back(nodes[k].position);
        const int degree = j - i + 1;
        ForSteps(step, step, upToEnd, [&](float t) { out.push_back(BezierPointN(c.data(), degree, t)); });
        i = j;
        break;
      }
      default:
        out.push_back(node.position);
        break;
    }
  }
  return out;
}

void DrawCurvePreview(Model3DClass& model, CanvasSurface& canvas, int object, int mode) {
  const ObjectData* o = model.GetObject(object);
  if (!o) return;
  if (o->target != 0 && model.IsValidObject(o->target)) return;  // the generated object shows it
  int count = o->NodeCount();
  if (count < 2) return;
  if (mode == -1) --count;
  // Checks that may return early belong above this line, since the saved pen has to be restored
  // once it is replaced.
  canvas.SavePen();
  CanvasPen pen = canvas.Pen();
  pen.width = 1;
  pen.style = psDot;
  canvas.SetPen(pen);
  DrawCurve(canvas, (o->flags & kObjClosed) != 0, &model.nodes[o->firstNode], count, GetCurveStep(*o));
  canvas.RestorePen();
}

// Returns 1 for a node that was left in place too; 0 means the target is missing or the node could
// not be added. UpdateCurveNodes passes k rising by one, so new nodes are appended one after
// another.
int SetCurveTargetNode(Model3DClass& model, int target, int k, const Vector3D& p) {
  ObjectData* t = model.GetObject(target);
  if (!t) return 0;
  if (k < t->NodeCount()) {
    NodeData& node = model.nodes[t->firstNode + k];
    // Nodes the user has placed otherwise keep their place.
    if (node.type == kNodeLocked && (node.flags & kNodeGeneratedPoint)) node.position = p;
    return 1;
  }
  const int keptType = model.drawNodeType;
  model.drawNodeType = 0;  // the generated node is a plain node, whatever is being drawn
  const int n = model.AddObjectNode(target, k, p.x, p.y, p.z);
  // Restored before the result is tested, so a failed insertion does not leave the drawing type
  // changed.
  model.drawNodeType = keptType;
  if (n < 0) return 0;
  NodeData& node = model.nodes[n];
  // The flag and the type together are what the test above looks for at the next update; without
  // both the node would no longer follow the curve.
  node.flags |= kNodeGeneratedPoint;
  node.type = kNodeLocked;
  node.modifier = 0.0f;
  node.link = -1;
  return 1;
}

int UpdateCurveNodes(Model3DClass& model, int object) {
  const ObjectData* o = model.GetObject(object);
  if (!o || !(o->flags & kObjCurved)) return 0;
  const int target = o->target;
  const ObjectData* t = model.GetObject(target);
  // The link must hold both ways: the target is a linked child that names this object as its
  // source. Otherwise the nodes of an unrelated object, or the control nodes themselves, could be
  // overwritten.
  if (target == object || !t || !(t->flags & kObjLinkedChild) || t->link != object) return 0;
  // lastNode is one past the object's last node. All points are worked out before the first target
  // node is touched, because adding and deleting nodes changes the model's shared node array.
  const std::vector<NodeData> work(model.nodes.Data() + o->firstNode, model.nodes.Data() + o->lastNode);
  const std::vector<Vector3D> points =
      SampleCurve(work.data(), int(work.size()), (o->flags & kObjClosed) != 0, GetCurveStep(*o));
  int k = 0;
  for (const Vector3D& p : points) SetCurveTargetNode(model, target, k++, p);
  if (k > 1) {
    // Surplus nodes are removed at the same index, with firstNode read again each time: 14 nodes
    // for 11 points means deleting index 11 three times. A refused deletion ends the loop, which
    // would otherwise not finish.
    while (model.objects[target].NodeCount() > k) {
      if (!model.DeleteObjectNode(target, model.objects[target].firstNode + k)) break;
    }
  }
  return 1;
}

namespace {

bool IsHandle(const NodeData& n) { return n.type == kNodeBezier || n.type == kNodeSpline; }
bool IsNodeSelected(const NodeData& n) { return n.state == kSelected || n.state == kBeingSelected; }

}  // namespace

// Neighbours are moved in place from front to back, so a later node works with positions an
// earlier one has changed. The first and last nodes are not smoothed themselves, though they can
// be moved as neighbours.
void SmoothCurveNodes(NodeData* nodes, int count, bool shiftHeld) {
  for (int i = 1; i + 1 < count; ++i) {
    if (!(nodes[i].flags & kNodeSmoothHandle)) continue;
    Vector3D& prev = nodes[i - 1].position;
    Vector3D& here = nodes[i].position;
    Vector3D& next = nodes[i + 1].position;
    if (nodes[i].type < kNodeBezier) {
      if (IsHandle(nodes[i - 1])) {
        // Puts the handle on the line from the opposite neighbour through this node at its old
        // distance. With next at 4, here at 0 and the handle 2 away, the factor is 6/4 and the
        // handle lands at -2.
        const float d1 = Distance3D(prev, here), d2 = Distance3D(here, next);
        if (d2 > 0.0f) prev = next + (here - next) * ((d1 + d2) / d2);
      }
      if (IsHandle(nodes[i + 1])) {
        const float d1 = Distance3D(next, here), d2 = Distance3D(here, prev);
        if (d2 > 0.0f) next = prev + (here - prev) * ((d1 + d2) / d2);
      }
      continue;
    }
    if (!IsHandle(nodes[i - 1]) || !IsHandle(nodes[i]) || !IsHandle(nodes[i + 1])) continue;
    const bool prevSel = IsNodeSelected(nodes[i - 1]), nextSel = IsNodeSelected(nodes[i + 1]);
    if (IsNodeSelected(nodes[i]) || (!prevSel && !nextSel)) {
      // d is half the vector from next to prev. Both handles are laid along it on opposite sides
      // of the node, each scaled to its old length, so neither takes precedence.
      const Vector3D d = ((here - next) + (prev - here)) * 0.5f;
      const float l = Distance3D(Vector3D{}, d);
      const float fNext = l > 0.0f ? Distance3D(next, here) / l : 1.0f;
      const float fPrev = l > 0.0f ? Distance3D(prev, here) / l : 1.0f;
      next = here - d * fNext;
      prev = here + d * fPrev;
    } else if (prevSel) {
      const float lp = Distance3D(prev, here);
      // The selected handle leads and its partner is placed opposite, prev leading when both are
      // selected. With the leader at distance 2 and the partner at 3, f is 1.5 and the partner
      // keeps its 3; with Shift f is 1 and it moves to 2.
      const float f = shiftHeld ? 1.0f : (lp > 0.0f ? Distance3D(next, here) / lp : 0.0f);
      next = here + (here - prev) * f;
    } else {
      const float ln = Distance3D(next, here);
      const float f = shiftHeld ? 1.0f : (ln > 0.0f ? Distance3D(prev, here) / ln : 0.0f);
      prev = here + (here - next) * f;
    }
  }
}

void DrawCurveTransformPreview(Model3DClass& model, CanvasSurface& canvas, int object,
                               const PointTransform& transform, bool shiftHeld) {
  const ObjectData* o = model.GetObject(object);
  if (!o || o->NodeCount() < 1) return;
  std::vector<NodeData> work(model.nodes.Data() + o->firstNode, model.nodes.Data() + o->lastNode);
  for (NodeData& n : work)
    if (!model.nodeEditing || IsNodeSelected(n)) n.position = transform(n.position);
  // Smoothing must follow the move and precede the drawing, so that the markers and the curve show
  // handles where they would end up.
  SmoothCurveNodes(work.data(), int(work.size()), shiftHeld);
  for (const NodeData& n : work) canvas.DrawCrossMarker(n.position.x, n.position.y, n.position.z);
  DrawCurve(canvas, (o->flags & kObjClosed) != 0, work.data(), int(work.size()), GetCurveStep(*o));
}

namespace {

// The edges of one XOR preview by their end pixels. Seen edge-on (a wall in
// plan or an elevation) two edges of a surface fall on the same pixels: drawn
// twice in XOR they would cancel and the moved wall would show no preview, so
// such an edge, and one that is a single pixel, is drawn once. Drawing the
// preview again erases it all the same.
class PreviewEdges {
 public:
  explicit PreviewEdges(CanvasSurface& canvas) : canvas_(canvas) {}
  // Whether the edge from a to b is to be drawn (its pixels not drawn yet).
  bool Take(const Vector3D& a, const Vector3D& b) {
    const Pixel p = At(a), q = At(b);
    if (p == q) return false;
    // The ends are put in order so that an edge and its reverse count as the same.
    const Edge e = p < q ? Edge{p, q} : Edge{q, p};
    for (const Edge& d : drawn_)
      if (d == e) return false;
    drawn_.push_back(e);
    return true;
  }

 private:
  using Pixel = std::pair<long, long>;
  using Edge = std::pair<Pixel, Pixel>;
  Pixel At(const Vector3D& p) {
    float s[2];
    canvas_.ModelToScreen(s, p.x, p.y, p.z);
    return {std::lround(s[0]), std::lround(s[1])};
  }
  CanvasSurface& canvas_;
  // Lasts for one pass of a preview; the pass that erases it needs a new, empty list, or its edges
  // would all be refused.
  std::vector<Edge> drawn_;
};

}  // namespace

void DrawTransformPreview(Model3DClass& model, CanvasSurface& canvas, int object, const TransformData& t,
                          const PointTransform& transform, bool shiftHeld) {
  const ObjectData* o = model.GetObject(object);
  if (!o) return;
  const int count = o->NodeCount();
  if (count < 1) return;
  const bool closed = (o->flags & kObjClosed) != 0;
  if (t.kind == 3 && (t.values[0] > 25.0f || t.values[1] > 25.0f || t.values[2] > 25.0f)) return;
  auto node = [&](int k) -> const NodeData& { return model.nodes[o->firstNode + k]; };
  auto moved = [&](int k) { return !model.nodeEditing || IsNodeSelected(node(k)); };
  if (t.kind == 5) {
    // Here the values are an offset and `transform` is not used. A line runs from each moved node
    // to its shifted copy, and from there LineTo3D goes on to the next copy: a closed square gives
    // 4 uprights and 4 edges.
    const Vector3D off(t.values[0], t.values[1], t.values[2]);
    for (int k = 0; k < count; ++k) {
      if (!moved(k)) continue;
      const Vector3D p = node(k).position;
      canvas.DrawLine3D(p, p + off);
      const int next = k + 1 < count ? k + 1 : (closed ? 0 : -1);
      if (next >= 0 && next != k && moved(next)) {
        const Vector3D q = node(next).position + off;
        canvas.LineTo3D(q.x, q.y, q.z);
      }
    }
    return;
  }
  const bool curved = (o->flags & kObjCurved) != 0;
  if (!model.nodeEditing) {
    if (count == 1) {
      const Vector3D p = transform(node(0).position);
      canvas.DrawAxisCross(p.x, p.y, p.z, 2.0f);
      return;
    }
    if (curved) DrawCurveTransformPreview(model, canvas, object, transform, shiftHeld);
    PreviewEdges edges(canvas);
    Vector3D last = transform(node(0).position);
    canvas.MoveTo3D(last.x, last.y, last.z);
    auto lineTo = [&](const Vector3D& p) {
      if (edges.Take(last, p)) canvas.LineTo3D(p.x, p.y, p.z);
      else canvas.MoveTo3D(p.x, p.y, p.z);
      last = p;
    };
    for (int k = 1; k < count; ++k) lineTo(transform(node(k).position));
    // In a closed object of two nodes this edge retraces the first one and is refused, so the two
    // do not cancel.
    if (closed) lineTo(transform(node(0).position));
    return;
  }
  if (curved) DrawCurveTransformPreview(model, canvas, object, transform, shiftHeld);
  PreviewEdges edges(canvas);
  for (int k = 0; k < count; ++k) {
    const int next = k + 1 < count ? k + 1 : (closed ? 0 : -1);
    if (next < 0 || next == k) continue;
    // An edge may join a moved node to one that stays, so each end is transformed on its own and
    // the edge is drawn separately.
    const Vector3D a = moved(k) ? transform(node(k).position) : node(k).position;
    const Vector3D b = moved(next) ? transform(node(next).position) : node(next).position;
    if (edges.Take(a, b)) canvas.DrawLine3D(a, b);
  }
}
