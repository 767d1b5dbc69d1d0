// The handles of the tool rectangle (corners, inside, a new roof's first
// press), the dimension line of a transform preview, and the rendering of a
// curved object into a child whose nodes follow the curve.
#include <QImage>

#include <string>

#include "canvas/canvas_view_hooks.h"
#include "canvas/curves.h"
#include "canvas/node_editing.h"
#include "model/object_transforms.h"
#include "support/edit_fixture.h"

namespace {

struct RectangleHandles : ::testing::Test, EditBench {
  RectangleHandles() {
    cursor.StartTool(kToolRectangle, 0, 0);
    cursor.rectangle[0] = {1000, 1000, 0};
    cursor.rectangle[1] = {3000, 2000, 0};
  }
  NodeEditor nodes{cursor};
};

TEST_F(RectangleHandles, HoverFindsTheCornerOrTheInside) {
  struct Case {
    const char* name;
    int x, y;
    int handle;
  };
  const Case cases[] = {
      {"corner 1 (A)", PX(1000), PY(1000), 1},
      {"corner 2 (B.x, A.y)", PX(3000), PY(1000), 2},
      {"corner 3 (B)", PX(3000) + 3, PY(2000) - 3, 3},
      {"corner 4 (A.x, B.y)", PX(1000) - 4, PY(2000), 4},
      {"inside", PX(2000), PY(1500), 5},
      {"just past a corner's reach", PX(3000) + 12, PY(2000) - 12, 0},
      {"outside", PX(3500), PY(2500), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nodes.PickRectangleHandle(c.x, c.y, 0), c.handle);
  }
  // Hovering starts nothing.
  EXPECT_EQ(cursor.rectangleHandle, 0);
  EXPECT_EQ(cursor.GetDragState(), kDragNone);
}

TEST_F(RectangleHandles, DraggingACornerMovesOnlyThatCorner) {
  host.handle = nodes.PickRectangleHandle(PX(3000), PY(2000), 1);
  ASSERT_EQ(host.handle, 3);
  cursor.MouseDown(PX(3000), PY(2000));
  ASSERT_EQ(cursor.GetDragState(), kDragRectangle);
  cursor.MouseMove(PX(3500), PY(2600));
  const Vector3D a = cursor.rectangle[0], b = cursor.rectangle[1];
  EXPECT_FLOAT_EQ(a.x, 1000);
  EXPECT_FLOAT_EQ(a.y, 1000);
  EXPECT_NEAR(b.x, 3500, 10);
  EXPECT_NEAR(b.y, 2600, 10);
}

TEST_F(RectangleHandles, DraggingInsideMovesTheWholeRectangle) {
  host.handle = nodes.PickRectangleHandle(PX(2000), PY(1500), 1);
  ASSERT_EQ(host.handle, 5);
  cursor.MouseDown(PX(2000), PY(1500));
  cursor.MouseMove(PX(2500), PY(1800));
  const Vector3D a = cursor.rectangle[0], b = cursor.rectangle[1];
  EXPECT_NEAR(a.x, 1500, 10);
  EXPECT_NEAR(a.y, 1300, 10);
  EXPECT_NEAR(b.x - a.x, 2000, 1e-3);  // the size is kept
  EXPECT_NEAR(b.y - a.y, 1000, 1e-3);
}

TEST_F(RectangleHandles, ANewRoofStartsItsRectangleAtThePressAndDragsCornerB) {
  cursor.StartTool(kToolRectangle, 0, 302);
  canvas.PickPointAt(PX(500), PY(500));
  EXPECT_EQ(nodes.PickRectangleHandle(PX(500), PY(500), 1), 3);
  EXPECT_EQ(cursor.toolArgument, 303);
  EXPECT_EQ(cursor.rectangleHandle, 3);
  EXPECT_NEAR(cursor.rectangle[0].x, 500, 10);
  EXPECT_FLOAT_EQ(cursor.rectangle[1].x, cursor.rectangle[0].x);
  EXPECT_FLOAT_EQ(cursor.rectangle[1].y, cursor.rectangle[0].y);
}

// A selected square and the move tool, its anchor at the origin.
struct PreviewScene : EditBench {
  PreviewScene() {
    model.SetViewHooks(&hooks);
    const int o = Square(1000, 1000, 1500, 1500);
    model.SetObjectSelection(o, kSelected);
    model.selectedCount = 1;
    cursor.toolMode = kToolTransform;
    cursor.transform.kind = kTransformMove;
    canvas.SetAnchorPoint({0, 0, 0});
    cursor.startPoint = {0, 0, 0};
  }
  QImage Picture() const { return canvas.Canvas()->Image()->copy(); }
  void PreviewAt(const Vector3D& p) {
    cursor.cursorPoint = p;
    nodes.PreviewTransform();
  }
  CanvasViewHooks hooks{model, canvas};
  NodeEditor nodes{cursor};
};
struct PreviewLine : ::testing::Test, PreviewScene {};

TEST_F(PreviewLine, AMoveShowsItsLengthFromTheAnchorAndErasesItWhenMovedOn) {
  const QImage clean = Picture();
  cursor.overlayStart = 1;
  PreviewAt({2000, 1000, 0});
  const QImage first = Picture();
  // Half way along the line from the anchor to where the start point goes.
  EXPECT_NE(first.pixel(PX(1000), PY(500)), clean.pixel(PX(1000), PY(500)));
  PreviewAt({0, 2000, 0});
  const QImage second = Picture();
  EXPECT_EQ(second.pixel(PX(1000), PY(500)), clean.pixel(PX(1000), PY(500))) << "the old line is erased";
  EXPECT_NE(second.pixel(PX(0), PY(1000)), clean.pixel(PX(0), PY(1000)));
  // The same frame drawn afresh on a clean picture looks the same.
  PreviewScene fresh;
  fresh.cursor.overlayStart = 1;
  fresh.PreviewAt({0, 2000, 0});
  EXPECT_EQ(fresh.Picture(), second);
}

// A message sink that answers every input box with a fixed text.
class Answering : public MessageSink {
 public:
  int ShowMessageDialog(const std::string& text, int, int) override {
    shown.push_back(text);
    return answer;
  }
  void LogMessage(const std::string&) override {}
  bool InputText(const std::string&, const std::string& prompt, std::string& text) override {
    prompts.push_back(prompt);
    offered = text;
    if (reply.empty()) return false;
    text = reply;
    return true;
  }
  std::string reply, offered;
  std::vector<std::string> prompts, shown;
  int answer = kResultYes;
};

struct CurveRendering : ::testing::Test, EditBench {
  CurveRendering() {
    model.SetViewHooks(&hooks);
    model.SetMessageSink(&sink);
  }
  // A closed planar outline with Bezier corners.
  int CurvedFloor() {
    const int o = Square(0, 0, 2000, 2000, 0, kFloor);
    model.objects[o].flags |= kObjCurved;
    for (int n = model.objects[o].firstNode; n < model.objects[o].lastNode; ++n) model.nodes[n].type = kNodeBezier;
    return o;
  }
  CanvasViewHooks hooks{model, canvas};
  Answering sink;
};

TEST_F(CurveRendering, AClosedCurvedSurfaceBecomesAFloorChildOnItsCurve) {
  const int o = CurvedFloor();
  sink.reply = "12";
  ASSERT_EQ(RenderCurvedPolyline(model, o, 1), 1);
  EXPECT_EQ(sink.offered, "10");  // the object's own count before any was asked for
  const int t = model.objects[o].target;
  ASSERT_TRUE(model.IsValidObject(t));
  const ObjectData& child = model.objects[t];
  EXPECT_EQ(child.type, kFloor);
  EXPECT_EQ(child.flags & (kObjSurface | kObjClosed | kObjLinkedChild), kObjSurface | kObjClosed | kObjLinkedChild);
  EXPECT_EQ(child.link, o);
  EXPECT_TRUE(model.objects[o].flags & kObjHasChildren);
  EXPECT_GT(child.NodeCount(), 4);  // points along the curve
  EXPECT_FLOAT_EQ(model.curvePoints, 12.0f);
  EXPECT_EQ(model.objects[o].state, kBeingDeselected);
  EXPECT_EQ(child.state, kBeingSelected);
  // The next curve offers the count asked for last.
  const int second = CurvedFloor();
  sink.reply.clear();
  EXPECT_EQ(RenderCurvedPolyline(model, second, 0), 0);
  EXPECT_EQ(sink.offered, "12");
}

TEST_F(CurveRendering, RefusedAnswersMakeNothing) {
  const int o = CurvedFloor();
  const int count = model.objects.Count();
  for (const char* reply : {"2", "abc", ""}) {
    SCOPED_TRACE(reply);
    sink.reply = reply;
    EXPECT_EQ(RenderCurvedPolyline(model, o, 0), 0);
    EXPECT_EQ(model.objects.Count(), count);
  }
  // A straight object needs no rendering; an invalid one is refused.
  const int plain = Square(0, 0, 100, 100);
  EXPECT_EQ(RenderCurvedPolyline(model, plain, 0), 1);
  EXPECT_EQ(RenderCurvedPolyline(model, 99, 0), 0);
  EXPECT_EQ(sink.prompts.size(), 3u);
}

TEST_F(CurveRendering, AnOpenCurveBecomesAnOpenLine) {
  const int o = Add(kLineType, kObjCurved, {{0, 0, 0}, {1000, 1000, 0}, {2000, 0, 0}});
  model.nodes[model.objects[o].firstNode + 1].type = kNodeBezier;
  sink.reply = "8";
  ASSERT_EQ(RenderCurvedPolyline(model, o, 0), 1);
  const ObjectData& child = model.objects[model.objects[o].target];
  EXPECT_EQ(child.type, kLineType);
  EXPECT_EQ(child.flags & (kObjClosed | kObjSurface), 0);
  EXPECT_EQ(child.NodeCount(), 9);  // both ends and 7 points between
}

TEST_F(CurveRendering, TheLinksUpdateSmoothsHandlesBeforeTheCurveIsRegenerated) {
  // Three Bezier handles in a corner, the middle one marked smooth: the links
  // update turns both neighbours to the mean direction, keeping their
  // lengths. By hand: D = ((0,-1000) + (-1000,0)) / 2 = (-500,-500),
  // |D| = 707.107; each handle 1000 from (2000,0) along -D and +D.
  const int o = Add(kLineType, kObjCurved,
                    {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}, {3000, 1000, 0}});
  const int first = model.objects[o].firstNode;
  for (int k = 1; k <= 3; ++k) model.nodes[first + k].type = kNodeBezier;
  model.nodes[first + 2].flags |= kNodeSmoothHandle;
  sink.reply = "4";
  ASSERT_EQ(RenderCurvedPolyline(model, o, 0), 1);
  model.UpdateLinks(0);
  const Vector3D before = model.nodes[first + 1].position, after = model.nodes[first + 3].position;
  EXPECT_NEAR(before.x, 1292.893f, 0.01f);
  EXPECT_NEAR(before.y, -707.107f, 0.01f);
  EXPECT_NEAR(after.x, 2707.107f, 0.01f);
  EXPECT_NEAR(after.y, 707.107f, 0.01f);
  // The rendered curve follows the smoothed handles: its middle point is the
  // cubic's at t = 1/2 over nodes 0..3 (u = t = 1/2: (P0 + 3 P1 + 3 P2 + P3) / 8).
  const ObjectData& child = model.objects[model.objects[o].target];
  ASSERT_EQ(child.NodeCount(), 1 + 4 + 1);
  const Vector3D mid = model.nodes[child.firstNode + 2].position;
  EXPECT_NEAR(mid.x, (0 + 3 * 1292.893f + 3 * 2000 + 2707.107f) / 8, 0.05f);
  EXPECT_NEAR(mid.y, (0 + 3 * -707.107f + 0 + 707.107f) / 8, 0.05f);
}

TEST_F(CurveRendering, WithShiftTheDraggedHandleIsMirroredAtEqualLength) {
  // Handle 1 dragged (selected) to (1000,-500) beside the smooth handle at
  // (2000,0): with Shift its partner goes to (2000,0) + ((2000,0) - (1000,-500))
  // = (3000,500); without Shift it keeps its length of 1000 on that line:
  // (2000,0) + (1000,500) x 1000 / 1118.034 = (2894.427, 447.214).
  for (const bool shift : {true, false}) {
    SCOPED_TRACE(shift);
    const int o = Add(kLineType, kObjCurved,
                      {{0, 0, 0}, {1000, -500, 0}, {2000, 0, 0}, {2000, 1000, 0}, {3000, 1000, 0}});
    const int first = model.objects[o].firstNode;
    for (int k = 1; k <= 3; ++k) model.nodes[first + k].type = kNodeBezier;
    model.nodes[first + 2].flags |= kNodeSmoothHandle;
    model.nodes[first + 1].state = kSelected;
    hooks.shiftHeld = [shift] { return shift; };
    model.UpdateLinks(0);
    const Vector3D far = model.nodes[first + 3].position;
    EXPECT_NEAR(far.x, shift ? 3000.0f : 2894.427f, 0.01f);
    EXPECT_NEAR(far.y, shift ? 500.0f : 447.214f, 0.01f);
    EXPECT_NEAR(model.nodes[first + 1].position.x, 1000.0f, 0.0f) << "the dragged handle stays";
  }
}

TEST_F(CurveRendering, ExtrudingAVirtualPolylineRendersItFirstWhenAskedTo) {
  const int o = CurvedFloor();
  sink.reply = "6";
  sink.answer = MessageSink::kResultYes;
  ASSERT_EQ(ExtrudeObject(model, o, 0, 0, 2400), 1);
  const int t = model.objects[o].target;
  ASSERT_TRUE(model.IsValidObject(t));
  EXPECT_TRUE(model.objects[t].flags & kObjExtrusionParent);  // the child was extruded
  // "No" leaves a second curve alone; Cancel stops.
  const int other = CurvedFloor();
  const int count = model.objects.Count();
  sink.answer = MessageSink::kResultNo;
  EXPECT_EQ(ExtrudeObject(model, other, 0, 0, 2400), 1);
  sink.answer = MessageSink::kResultCancel;
  EXPECT_EQ(ExtrudeObject(model, other, 0, 0, 2400), -1);
  EXPECT_EQ(model.objects.Count(), count);
}

}  // namespace
