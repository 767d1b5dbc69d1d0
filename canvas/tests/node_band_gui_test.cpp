// The rubber band of a node being dragged: its lines to the neighbours, the
// lengths written beside them when distances are shown, and the raised
// edges of an object that will be raised to the default height; drawn in
// XOR, so that erasing the band leaves the picture as it was.
#include <QImage>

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
