// Curve geometry, sampling within the segment limits, generation of the
// target's nodes and handle smoothing.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/curves.h"
#include "common/geometry.h"
#include "support/canvas_fixture.h"

namespace {

// Exercises the curve code from the bottom up: the step taken from a segment count, single arcs
// and Bezier points, then whole node lists turned into points by SampleCurve or into canvas calls
// by DrawCurve. On top of these, UpdateCurveNodes writes the points of a curved object into a
// linked target object, and SmoothCurveNodes moves handles in place. Drawing is judged by the
// calls a recording canvas collects, so it has to be cleared between two drawings that are counted
// apart. A second group of tests does the same for the preview of object transforms.
NodeData Node(float x, float y, float z, int type = kNodeEditable, float modifier = 1.0f) {
  NodeData n = NodeData::Default();
  n.position = {x, y, z};
  n.type = type;
  n.modifier = modifier;
  return n;
}

// Compares each coordinate by itself, not the distance between the points. A tolerance of 0 asks
// for equal coordinates, which the tests use for points that must not have moved at all.
void ExpectNear(const Vector3D& a, const Vector3D& b, float tol = 0.01f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct StepCase {
  float segments;
  float step;
};
class CurveStepTest : public ::testing::TestWithParam<StepCase> {};
// The segment count is kept in panelArea as a float, and its whole part counts: 3.9 gives 3
// segments and a step of 1/3. Counts below 3 or above 1000 fall back to ten segments, a step of
// 0.1.
TEST_P(CurveStepTest, SegmentsOutsideLimitsSampleTen) {
  ObjectData o{};
  o.panelArea = GetParam().segments;
  EXPECT_FLOAT_EQ(GetCurveStep(o), GetParam().step);
}
// NaN and 1e30 must be caught while still floats, since converting either to int is undefined in
// C++.
INSTANTIATE_TEST_SUITE_P(Limits, CurveStepTest,
                         ::testing::Values(StepCase{2, 0.1f}, StepCase{0, 0.1f}, StepCase{1001, 0.1f},
                                           StepCase{-5, 0.1f}, StepCase{3, 1.0f / 3}, StepCase{3.9f, 1.0f / 3},
                                           StepCase{1000, 0.001f}, StepCase{24, 1.0f / 24},
                                           StepCase{NAN, 0.1f}, StepCase{1e30f, 0.1f}));

// Status 0 means an arc was found. PointAt runs from the first point at 0 to the last at 1, in
// proportion to the sweep, so the middle point of this half circle is met at 0.5.
TEST(CurveArcTest, ThroughThreePointsPassesThroughAll) {
  CurveArc arc;
  arc.ThroughPoints({-1000, 0, 0}, {0, 1000, 0}, {1000, 0, 0});
  ASSERT_EQ(arc.status, 0);
  ExpectNear(arc.centre, {0, 0, 0});
  EXPECT_NEAR(arc.radius, 1000.0f, 0.01f);
  ExpectNear(arc.PointAt(0.0f), {-1000, 0, 0});
  ExpectNear(arc.PointAt(0.5f), {0, 1000, 0});
  ExpectNear(arc.PointAt(1.0f), {1000, 0, 0});
  // The other way round goes back through the middle point as well.
  arc.ThroughPoints({1000, 0, 0}, {0, 1000, 0}, {-1000, 0, 0});
  ExpectNear(arc.PointAt(0.5f), {0, 1000, 0});
  // A short arc whose middle lies on the long way round.
  arc.ThroughPoints({1000, 0, 0}, {0, -1000, 0}, {0, 1000, 0});
  EXPECT_NEAR(std::fabs(arc.sweep), 4.712389f, 1e-3);
  ExpectNear(arc.PointAt(1.0f / 3.0f), {0, -1000, 0}, 0.1f);
}

// The three points lie in the plane z = y / 2, so the top of the arc, at y 1000, has to come out
// at z 500.
TEST(CurveArcTest, LiftedOntoTheSlopingPlaneOfItsPoints) {
  CurveArc arc;
  arc.ThroughPoints({-1000, 0, 0}, {0, 1000, 500}, {1000, 0, 0});
  ASSERT_EQ(arc.status, 0);
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    EXPECT_NEAR(DistanceToPlane(arc.plane, arc.PointAt(t)), 0.0f, 0.05f) << t;
  EXPECT_NEAR(arc.PointAt(0.5f).z, 500.0f, 0.1f);
}

// Both three points in a line and two points that coincide leave no circle to find, and status 1
// reports it.
TEST(CurveArcTest, CollinearPointsHaveNoArc) {
  CurveArc arc;
  arc.ThroughPoints({0, 0, 0}, {500, 0, 0}, {1000, 0, 0});
  EXPECT_EQ(arc.status, 1);
  arc.ThroughPoints({0, 0, 0}, {0, 0, 0}, {1000, 0, 0});
  EXPECT_EQ(arc.status, 1);
}

TEST(CurveArcTest, FilletTouchesBothEdgesAtItsRadius) {
  CurveArc arc;
  // The arguments are the node before, the corner, the node after and the radius. At a right angle
  // the arc touches each edge one radius from the corner: (800, 0) and (1000, 200), with the
  // centre at (800, 200).
  arc.Fillet({0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, 200.0f);
  ASSERT_EQ(arc.status, 0);
  ExpectNear(arc.centre, {800, 200, 0});
  ExpectNear(arc.PointAt(0.0f), {800, 0, 0});
  ExpectNear(arc.PointAt(1.0f), {1000, 200, 0});
  EXPECT_NEAR(Distance3D(arc.PointAt(0.5f), arc.centre), 200.0f, 0.01f);
  EXPECT_GT(arc.PointAt(0.5f).x, 800.0f) << "the arc bulges towards the corner";
  // The corner is 500 straight above the node before it. They differ in space but not in plan, so
  // that edge has no direction there and the fillet must fail.
  arc.Fillet({1000, 0, 0}, {1000, 0, 500}, {0, 0, 0}, 200.0f);
  EXPECT_EQ(arc.status, 1) << "corner on its neighbour in plan";
}

TEST(CurveArcTest, FailedArcDrawsNothing) {
  RecordingCanvas canvas;
  CurveArc arc;
  arc.Fillet({0, 0, 0}, {0, 0, 0}, {1, 1, 0}, 10.0f);
  arc.Draw(canvas);
  EXPECT_TRUE(canvas.calls.empty());
  // The same object is used again after its failure, so a successful call has to reset the status
  // or Draw would still do nothing.
  arc.ThroughPoints({-1000, 0, 0}, {0, 1000, 0}, {1000, 0, 0});
  arc.Draw(canvas);
  EXPECT_EQ(canvas.Count("LineTo3D"), 37);
}

TEST(BezierTest, EndsAndDegreesAgree) {
  const Vector3D q[3] = {{0, 0, 0}, {500, 1000, 0}, {1000, 0, 0}};
  ExpectNear(BezierPoint(q, 3, 0.0f), q[0]);
  ExpectNear(BezierPoint(q, 3, 1.0f), q[2]);
  // The quadratic at 0.5 weighs its points 1/4, 1/2 and 1/4: x is 250 + 250 = 500 and y is 1000 /
  // 2 = 500.
  ExpectNear(BezierPoint(q, 3, 0.5f), {500, 500, 0});
  const Vector3D c[4] = {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 100}};
  for (float t : {0.0f, 0.2f, 0.5f, 0.9f}) {
    // BezierPoint takes the number of points, BezierPointN the degree, which is one less: 3 points
    // go with degree 2, and 4 points with degree 3.
    ExpectNear(BezierPointN(q, 2, t), BezierPoint(q, 3, t));
    ExpectNear(BezierPointN(c, 3, t), BezierPoint(c, 4, t));
  }
  // Just short of t = 1 the end point itself is wanted. The plain formula would leave y at about 3
  // * 0.0000005 * 1000 = 0.0015, which the zero tolerance does not let pass.
  ExpectNear(BezierPointN(c, 3, 0.9999995f), c[3], 0.0f);
}

// Sampling of node lists: how many points each curve gives, and where it
// starts and ends.
struct SampleCase {
  const char* name;
  std::vector<NodeData> nodes;
  bool closed;
  float segments;
  int count;
};

class SampleCurveTest : public ::testing::TestWithParam<SampleCase> {};
// The step goes through GetCurveStep, so a segment count out of range reaches the sampler as ten
// segments. The first point must be the first node, whatever the curve.
TEST_P(SampleCurveTest, PointCount) {
  const SampleCase& c = GetParam();
  ObjectData o{};
  o.panelArea = c.segments;
  const auto pts = SampleCurve(c.nodes.data(), int(c.nodes.size()), c.closed, GetCurveStep(o));
  EXPECT_EQ(int(pts.size()), c.count);
  ASSERT_FALSE(pts.empty());
  ExpectNear(pts.front(), c.nodes.front().position);
}

const NodeData A = Node(0, 0, 0), B = Node(1000, 0, 0), C = Node(1000, 1000, 0), D = Node(0, 1000, 0);
// Changes a copy, so the shared corner nodes stay plain for the other cases.
NodeData As(const NodeData& n, int type, float modifier = 1.0f) {
  NodeData m = n;
  m.type = type;
  m.modifier = modifier;
  return m;
}

// A fillet adds both its ends: 10 segments give 11 points, plus the nodes on either side, 13.
// Arcs, Beziers and splines start on a point already there and add one point per segment. An arc
// or Bezier node on the open end has no node after it and stays a plain point, as does an arc
// through collinear points. Two Bezier nodes in a row make one cubic, and a spline run takes the
// plain node after it as its end: 1 + 4 + 1 points for five nodes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleCurveTest,
    ::testing::Values(
        SampleCase{"plain", {A, B, C}, false, 10, 3},
        SampleCase{"fillet_from_zero", {A, As(B, kNodeFillet, 200), C}, false, 10, 1 + 11 + 1},
        SampleCase{"fillet_three_segments", {A, As(B, kNodeFillet, 200), C}, false, 3, 1 + 4 + 1},
        SampleCase{"fillet_thousand", {A, As(B, kNodeFillet, 200), C}, false, 1000, 1 + 1001 + 1},
        SampleCase{"fillet_bad_count", {A, As(B, kNodeFillet, 200), C}, false, 1001, 1 + 11 + 1},
        SampleCase{"arc_consumes_next", {A, As(B, kNodeArc), C, D}, false, 10, 1 + 10 + 1},
        SampleCase{"arc_at_open_end", {A, B, As(C, kNodeArc)}, false, 10, 3},
        SampleCase{"arc_closing_through_first", {A, B, As(C, kNodeArc)}, true, 10, 2 + 10},
        SampleCase{"collinear_arc_straight", {A, As(Node(500, 0, 0), kNodeArc), B}, false, 10, 3},
        SampleCase{"quadratic", {A, As(B, kNodeBezier), C}, false, 10, 1 + 10},
        SampleCase{"cubic", {A, As(B, kNodeBezier), As(C, kNodeBezier), D}, false, 10, 1 + 10},
        SampleCase{"bezier_last_node", {A, B, As(C, kNodeBezier)}, false, 10, 3},
        SampleCase{"spline_run_to_end", {A, As(B, kNodeSpline), As(C, kNodeSpline), As(D, kNodeSpline)}, false,
                   10, 1 + 10},
        SampleCase{"spline_run_then_plain", {A, As(B, kNodeSpline), As(C, kNodeSpline), D, Node(-500, 500, 0)},
                   false, 4, 1 + 4 + 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SampleCurveEndsTest, CurvesEndOnTheirLastControlNode) {
  const std::vector<NodeData> cubic = {A, As(B, kNodeBezier), As(C, kNodeBezier), D};
  ExpectNear(SampleCurve(cubic.data(), 4, false, 0.1f).back(), D.position);
  const std::vector<NodeData> spline = {A, As(B, kNodeSpline), As(C, kNodeSpline), As(D, kNodeSpline)};
  ExpectNear(SampleCurve(spline.data(), 4, false, 0.1f).back(), D.position);
  // The arc of the last node runs from B through C to A, so a closed list can hold the first
  // position twice, at its front and at its back.
  const std::vector<NodeData> closedArc = {A, B, As(C, kNodeArc)};
  ExpectNear(SampleCurve(closedArc.data(), 3, true, 0.1f).back(), A.position);
}

TEST(DrawCurveTest, QuadraticSegmentFromNodeBeforeToNodeAfter) {
  RecordingCanvas canvas;
  const std::vector<NodeData> nodes = {A, As(B, kNodeBezier), C};
  DrawCurve(canvas, false, nodes.data(), 3, 0.1f);
  ASSERT_EQ(canvas.Count("MoveTo3D"), 1);
  const auto moves = canvas.Calls("MoveTo3D");
  ExpectNear({moves[0].args[0], moves[0].args[1], moves[0].args[2]}, A.position);
  const auto lines = canvas.Calls("LineTo3D");
  // The pen is moved to the node before, then t = 0.1 to 0.9 gives nine lines. The tenth goes to
  // the node after itself, so the curve ends there whatever rounding the summed steps carry.
  ASSERT_EQ(lines.size(), 9u + 1u) << "points at t < 1, then the node after";
  ExpectNear({lines.back().args[0], lines.back().args[1], lines.back().args[2]}, C.position);
}

// DrawCurve leaves straight edges alone; not even a pen move may be recorded for plain nodes.
TEST(DrawCurveTest, StraightPolylineDrawsNoCurve) {
  RecordingCanvas canvas;
  const std::vector<NodeData> nodes = {A, B, C, D};
  DrawCurve(canvas, true, nodes.data(), 4, 0.1f);
  EXPECT_TRUE(canvas.calls.empty());
}

// Holds a polyline with a fillet of radius 200 at its middle node, and an empty target object. The
// link is set from both sides: the target names the curve in link and carries the child flag, the
// curve names the target. Ten segments make 13 points.
class CurveTargetTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    curved = Add(kLineType, kObjCurved, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    model.nodes[model.objects[curved].firstNode + 1].type = kNodeFillet;
    model.nodes[model.objects[curved].firstNode + 1].modifier = 200.0f;
    target = Add(kLineType, 0, {});
    model.objects[target].flags |= kObjLinkedChild;
    model.objects[target].link = curved;
    model.objects[curved].target = target;
    model.objects[curved].panelArea = 10.0f;
  }
  int curved = 0, target = 0;
};

TEST_F(CurveTargetTest, GeneratesLockedPointsIntoTheTarget) {
  ASSERT_EQ(UpdateCurveNodes(model, curved), 1);
  const ObjectData& t = model.objects[target];
  // The first node, 11 points on the fillet and the last node.
  ASSERT_EQ(t.NodeCount(), 13);
  for (int k = 0; k < 13; ++k) {
    const NodeData& n = model.nodes[t.firstNode + k];
    EXPECT_EQ(n.type, kNodeLocked);
    EXPECT_TRUE(n.flags & kNodeGeneratedPoint);
    EXPECT_EQ(n.link, -1);
  }
  // Fewer segments: the surplus nodes go.
  model.objects[curved].panelArea = 4.0f;
  ASSERT_EQ(UpdateCurveNodes(model, curved), 1);
  EXPECT_EQ(model.objects[target].NodeCount(), 1 + 5 + 1);
}

// A target node that is no longer locked counts as placed by the user. Node 3, a fillet point,
// must keep its position exactly, while node 12, still locked, follows the moved end of the curve.
// Both are looked up again after the update, not through the old reference.
TEST_F(CurveTargetTest, UserPlacedNodesKeepTheirPlace) {
  ASSERT_EQ(UpdateCurveNodes(model, curved), 1);
  NodeData& moved = model.nodes[model.objects[target].firstNode + 3];
  moved.type = kNodeEditable;
  moved.position = {-1, -2, -3};
  model.nodes[model.objects[curved].firstNode + 2].position = {1000, 2000, 0};
  UpdateCurveNodes(model, curved);
  ExpectNear(model.nodes[model.objects[target].firstNode + 3].position, {-1, -2, -3}, 0.0f);
  ExpectNear(model.nodes[model.objects[target].firstNode + 12].position, {1000, 2000, 0});
}

// Breaks one condition at a time: first the target's link back to the curve, then, with the link
// restored, the curved flag. Each must give 0 and leave the target empty.
TEST_F(CurveTargetTest, OnlyForALinkedChildTarget) {
  model.objects[target].link = -1;
  EXPECT_EQ(UpdateCurveNodes(model, curved), 0);
  model.objects[target].link = curved;
  model.objects[curved].flags &= ~kObjCurved;
  EXPECT_EQ(UpdateCurveNodes(model, curved), 0);
  EXPECT_EQ(model.objects[target].NodeCount(), 0);
}

// With target 0 the curve is previewed with a dotted pen, and the pen must be solid again
// afterwards. With the linked target set back, nothing is drawn.
TEST_F(CurveTargetTest, PreviewHiddenOnceTheCurveIsRendered) {
  model.objects[curved].target = 0;
  DrawCurvePreview(model, canvas, curved, 1);
  ASSERT_GT(LineCount(), 0);
  EXPECT_EQ(canvas.Calls("LineTo3D")[0].pen.style, psDot);
  EXPECT_EQ(canvas.pen.style, psSolid) << "pen restored";
  canvas.Clear();
  model.objects[curved].target = target;
  DrawCurvePreview(model, canvas, curved, 1);
  EXPECT_TRUE(canvas.calls.empty());
}

TEST(SmoothCurveNodesTest, HandlesTurnToTheMeanDirectionKeepingLengths) {
  std::vector<NodeData> n = {Node(0, 0, 0, kNodeBezier), Node(1000, 0, 0, kNodeBezier),
                             Node(1000, 500, 0, kNodeBezier)};
  n[1].flags = kNodeSmoothHandle;
  // Lengths are taken before the call, since it moves the nodes in place.
  const float lPrev = Distance3D(n[0].position, n[1].position);
  const float lNext = Distance3D(n[2].position, n[1].position);
  SmoothCurveNodes(n.data(), 3, false);
  EXPECT_NEAR(Distance3D(n[0].position, n[1].position), lPrev, 0.01f);
  EXPECT_NEAR(Distance3D(n[2].position, n[1].position), lNext, 0.01f);
  // Collinear through node 1 now.
  const Vector3D a = n[1].position - n[0].position, b = n[2].position - n[1].position;
  // The cross product of the two handle directions was 1000 * 500 = 500000 before smoothing; near
  // 0 they lie on one line.
  EXPECT_NEAR(a.x * b.y - a.y * b.x, 0.0f, 1.0f);
}

TEST(SmoothCurveNodesTest, DraggedHandleMirroredAtEqualLengthWithShift) {
  std::vector<NodeData> n = {Node(0, 0, 0, kNodeBezier), Node(1000, 0, 0, kNodeBezier),
                             Node(1000, 500, 0, kNodeBezier)};
  n[1].flags = kNodeSmoothHandle;
  // The selected handle is the one being dragged, so it stays put. The other goes to its mirror
  // image through node 1, 2 * 1000 - 0 = 2000, and so takes the length 1000 instead of its own
  // 500.
  n[0].state = kSelected;
  SmoothCurveNodes(n.data(), 3, true);
  ExpectNear(n[2].position, {2000, 0, 0});
  ExpectNear(n[0].position, {0, 0, 0}, 0.0f);
}

// Node 2 is plain and fixes the direction, so only the handle turns. It keeps its length of about
// 1118 and lands on the line from node 2 through node 1, at x = 1000 - 1118 = -118.
TEST(SmoothCurveNodesTest, PlainNodePutsNeighbouringHandleOnTheExtension) {
  std::vector<NodeData> n = {Node(0, 500, 0, kNodeBezier), Node(1000, 0, 0), Node(2000, 0, 0)};
  n[1].flags = kNodeSmoothHandle;
  const float d1 = Distance3D(n[0].position, n[1].position);
  SmoothCurveNodes(n.data(), 3, false);
  ExpectNear(n[0].position, {1000 - d1, 0, 0});
  // End nodes are never examined for the smooth flag.
  std::vector<NodeData> m = {Node(0, 0, 0, kNodeBezier), Node(1000, 0, 0, kNodeBezier)};
  m[0].flags = m[1].flags = kNodeSmoothHandle;
  SmoothCurveNodes(m.data(), 2, false);
  ExpectNear(m[0].position, {0, 0, 0}, 0.0f);
}

}  // namespace

namespace {

// The transform given to the preview always moves by 100 in x, whatever kind is set, so a moved
// end can be told from one that stayed. The lambda holds the fixture's this and must not outlive
// it.
class TransformPreviewTest : public CanvasFixture {
 protected:
  Vector3D Shift(const Vector3D& p) { return p + Vector3D(100, 0, 0); }
  PointTransform shift = [this](const Vector3D& p) { return Shift(p); };
};

// One factor above 25 is enough to hide the whole preview, while 25 itself still draws the four
// edges.
TEST_F(TransformPreviewTest, LargeScaleShowsNothing) {
  const int o = Square();
  TransformData t;
  t.kind = 3;
  t.values[0] = t.values[1] = 1.0f;
  t.values[2] = 25.5f;
  DrawTransformPreview(model, canvas, o, t, shift, false);
  EXPECT_TRUE(canvas.calls.empty());
  t.values[2] = 25.0f;
  DrawTransformPreview(model, canvas, o, t, shift, false);
  EXPECT_EQ(LineCount(), 4);
}

// Each of the four nodes gives two lines, one up and one across to the next, so 8. With node
// editing on, a line across needs the next node selected too.
TEST_F(TransformPreviewTest, ExtrudeDrawsSidesOfMovedNodes) {
  const int o = Square();
  TransformData t;
  t.kind = 5;
  t.values[2] = 500.0f;
  DrawTransformPreview(model, canvas, o, t, shift, false);
  EXPECT_EQ(LineCount(), 8) << "up from every node and across to the next, wrapping";
  canvas.Clear();
  model.nodeEditing = 1;
  model.nodes[model.objects[o].firstNode].state = kSelected;
  DrawTransformPreview(model, canvas, o, t, shift, false);
  EXPECT_EQ(LineCount(), 1) << "only the selected node's line; its neighbour stays";
}

TEST_F(TransformPreviewTest, NodeEditingMovesOnlySelectedEnds) {
  const int o = Square();
  TransformData t;
  t.kind = 1;
  model.nodeEditing = 1;
  model.nodes[model.objects[o].firstNode + 1].state = kSelected;
  DrawTransformPreview(model, canvas, o, t, shift, false);
  const auto lines = canvas.Calls("LineTo3D");
  ASSERT_EQ(lines.size(), 4u);
  // Each edge is a move and a line of its own, so node 1 shows up twice, as the end of one edge
  // and the start of the next. Node 2 is not selected and keeps x 1000.
  EXPECT_EQ(lines[0].args[0], 1100.0f) << "edge 0-1 ends at the moved node 1";
  EXPECT_EQ(canvas.Calls("MoveTo3D")[1].args[0], 1100.0f) << "edge 1-2 starts there";
  EXPECT_EQ(lines[1].args[0], 1000.0f);
}

// One node has no edge to draw, so the cross stands in for it, at the moved place: 10 + 100 = 110.
TEST_F(TransformPreviewTest, OneNodeObjectShowsACrossWhereItGoes) {
  const int o = Add(kPointType, kObjPoint, {{10, 20, 30}});
  TransformData t;
  t.kind = 1;
  DrawTransformPreview(model, canvas, o, t, shift, false);
  ASSERT_EQ(canvas.Count("DrawAxisCross"), 1);
  EXPECT_EQ(canvas.Calls("DrawAxisCross")[0].args[0], 110.0f);
}

}  // namespace
