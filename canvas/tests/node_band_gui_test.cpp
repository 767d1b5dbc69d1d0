// The rubber band of a node being dragged: its lines to the neighbours, the
// lengths written beside them when distances are shown, and the raised
// edges of an object that will be raised to the default height; drawn in
// XOR, so that erasing the band leaves the picture as it was.
#include <QImage>

#include <cmath>

#include "canvas/node_editing.h"
#include "support/edit_fixture.h"

namespace {

// Second option word bit that writes lengths beside bands and previews.
constexpr int32_t kBandDistancesOption = 2048;

struct NodeBand : ::testing::Test, EditBench {
  // An open line of three nodes; the middle one is dragged to `at`.
  void Begin(int32_t flags, const Vector3D& at) {
    object = Add(kLineType, flags, {{1000, 1000, 0}, {2000, 1000, 0}, {3000, 1000, 0}});
    model.currentObject = object;
    cursor.toolMode = kToolSelect;
    cursor.cursorPoint = model.nodes[model.objects[object].firstNode + 1].position;
    bench.StartNodeEdit(object, model.objects[object].firstNode + 1, -1);
    cursor.cursorPoint = at;
  }
  QImage Picture() const { return canvas.Canvas()->Image()->copy(); }
  QPoint Pixel(const Vector3D& p) {
    float s[2];
    canvas.ModelToScreen(s, p.x, p.y, p.z);
    return QPoint(int(s[0]), int(s[1]));
  }
  // Pixels that differ between two pictures of the same size.
  static int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }
  NodeEditor bench{cursor};
  int object = -1;
};

TEST_F(NodeBand, LengthsAreWrittenBesideTheBandOnlyWhenDistancesAreShown) {
  const Vector3D at{2000, 2500, 0};
  QImage plainBand, labelledBand, clean;
  for (bool distances : {false, true}) {
    SCOPED_TRACE(distances);
    model.options2 = distances ? (model.options2 | kBandDistancesOption) : (model.options2 & ~kBandDistancesOption);
    if (object < 0) Begin(0, at);
    clean = Picture();
    cursor.overlayStart = 1;
    bench.DrawNodeRubberBand(0);
    (distances ? labelledBand : plainBand) = Picture();
    // The band runs from the dragged point to both neighbours.
    const QPoint onBand = Pixel({1500, 1750, 0});
    EXPECT_NE(Picture().pixel(onBand), clean.pixel(onBand));
    bench.DrawNodeRubberBand(1);  // erase only
    EXPECT_EQ(Differing(Picture(), clean), 0) << "erasing leaves nothing behind";
  }
  // The two lengths (1802 mm each) add text to the same lines.
  EXPECT_GT(Differing(labelledBand, plainBand), 20);
}

TEST_F(NodeBand, RaisedEdgesFollowTheNodeOfAnObjectRaisedToTheDefaultHeight) {
  canvas.view.kind = 2;  // from the front: heights show
  model.defaultExtrusion = 1000.0f;
  const Vector3D at{2000, 1000, 500};
  // Half way along the raised edge from the previous node's top to the
  // dragged point's top.
  const Vector3D raisedMiddle{1500, 1000, 1250};
  for (int32_t flags : {0, int32_t(kObjExtrudeDefault), int32_t(kObjExtrudeDefault | kObjExtrusionParent)}) {
    SCOPED_TRACE(flags);
    Begin(flags, at);
    const QImage clean = Picture();
    const QPoint top = Pixel(raisedMiddle);
    ASSERT_TRUE(clean.rect().contains(top));
    cursor.overlayStart = 1;
    bench.DrawNodeRubberBand(0);
    const bool raised = flags == kObjExtrudeDefault;
    EXPECT_EQ(Picture().pixel(top) != clean.pixel(top), raised);
    // The band itself, from the dragged point down to the previous node.
    const QPoint onBand = Pixel({1500, 1000, 250});
    EXPECT_NE(Picture().pixel(onBand), clean.pixel(onBand));
    bench.DrawNodeRubberBand(1);
    EXPECT_EQ(Differing(Picture(), clean), 0);
    model.DeleteObject(object);
    object = -1;
  }
}

TEST_F(NodeBand, ACurvedObjectShowsItsCurveThroughTheDraggedNode) {
  // The middle node steers a curve; dragged up, the curve's middle runs
  // half way between the chord and the dragged point, off the band's lines.
  const Vector3D at{2000, 2500, 0};
  const Vector3D curveMiddle{2000, 1750, 0};
  for (bool curved : {false, true}) {
    SCOPED_TRACE(curved);
    Begin(curved ? int32_t(kObjCurved) : 0, at);
    model.nodes[model.objects[object].firstNode + 1].type = curved ? kNodeBezier : 0;
    const QImage clean = Picture();
    cursor.overlayStart = 1;
    bench.DrawNodeRubberBand(0);
    const QImage shown = Picture();
    const QPoint c = Pixel(curveMiddle);
    int changed = 0;  // the curve is dotted: look at the pixels round its middle
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) changed += shown.pixel(c + QPoint(dx, dy)) != clean.pixel(c + QPoint(dx, dy));
    EXPECT_EQ(changed > 0, curved);
    EXPECT_EQ(model.nodes[model.objects[object].firstNode + 1].position.y, 1000.0f) << "the node itself stays";
    bench.DrawNodeRubberBand(1);
    EXPECT_EQ(Differing(Picture(), clean), 0);
    model.DeleteObject(object);
    object = -1;
  }
}

}  // namespace

namespace {

// Where new or moved nodes go: a surface locks the work plane to its own
// plane, an opening held in its wall to the wall's, and anything else
// leaves the plane free through the anchor.
struct NodePlane : ::testing::Test, EditBench {
  NodeEditor editor{cursor};
  static bool SamePlane(const PlaneEquation& a, const PlaneEquation& b) {
    return std::fabs(a.a - b.a) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f && std::fabs(a.c - b.c) < 1e-5f &&
           std::fabs(a.d - b.d) < 1e-2f && a.axis == b.axis;
  }
};

TEST_F(NodePlane, SurfacesAndHeldOpeningsLockTheWorkPlaneOthersDoNot) {
  // A roof sloping up towards +y, a wall in the plane y = 3000, a window
  // held in that wall (drawn 10 mm off it, so that its own plane differs),
  // and an open line.
  const int roof = Add(kRoof, kObjSurface | kObjClosed,
                       {{0, 0, 2000}, {2000, 0, 2000}, {2000, 1000, 2600}, {0, 1000, 2600}});
  const int wall = Add(kWall, kObjSurface | kObjClosed,
                       {{0, 3000, 0}, {3000, 3000, 0}, {3000, 3000, 2400}, {0, 3000, 2400}});
  const int window = Add(kWindow, kObjSurface | kObjClosed | kObjLinkedChild | kObjHeldInPlane,
                         {{500, 3010, 900}, {1500, 3010, 900}, {1500, 3010, 2000}, {500, 3010, 2000}});
  model.objects[window].link = wall;
  const int line = Add(kLineType, 0, {{0, 0, 500}, {1000, 500, 500}});
  ASSERT_GE(model.GetObjectPlaneAxis(roof), 0);
  ASSERT_GE(model.GetObjectPlaneAxis(wall), 0);

  struct Case {
    const char* name;
    int tool;
    int object;
    int anchorObject;
    int lockedTo;  // -1: not locked
  } cases[] = {
      {"moving a roof node", kToolSelect, roof, -1, roof},
      {"inserting into the roof", kToolAddNode, roof, -1, roof},
      {"inserting into the held window", kToolAddNode, window, -1, wall},
      {"a line", kToolSelect, line, -1, -1},
      {"a new object added to the wall", kToolAddObject, -1, wall, wall},
      {"a new object on its own", kToolAddObject, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.workPlaneLocked = 0;
    cursor.toolMode = c.tool;
    const int node = c.object >= 0 ? model.objects[c.object].firstNode : -1;
    if (node >= 0) cursor.cursorPoint = model.nodes[node].position;
    editor.StartNodeEdit(c.object, node, c.anchorObject);
    if (c.lockedTo < 0) {
      EXPECT_FALSE(canvas.workPlaneLocked);
    } else {
      EXPECT_TRUE(canvas.workPlaneLocked);
      EXPECT_TRUE(SamePlane(canvas.workPlane, model.objects[c.lockedTo].plane));
    }
  }
}

}  // namespace
