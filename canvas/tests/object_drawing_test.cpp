// One object on the canvas: outline, extrusion preview, values, normals and
// the symbols of point-like elements.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/curves.h"
#include "common/geometry.h"
#include "support/canvas_fixture.h"

namespace {

using ObjectDrawingTest = CanvasFixture;

// The call list is not cleared between the checks, so a single canvas call from any earlier draw
// would fail the ones that follow. The indices tried are one below the first object and one past
// the square just added.
TEST_F(ObjectDrawingTest, InvalidIndexAndHiddenZonesDrawNothing) {
  const int o = Square();
  for (int mode : {1, 0, -1, -999}) {
    sketch.DrawObject(-1, mode);
    sketch.DrawObject(o + 1, mode);
  }
  EXPECT_TRUE(canvas.calls.empty());
  // Each flag is assigned on its own, not added to the other, so either one alone must hide the
  // object in all four modes.
  for (int32_t flag : {kZoneOff, kZoneHidden}) {
    model.zones[zone].flags = flag;
    for (int mode : {1, 0, -1, -999}) sketch.DrawObject(o, mode);
    EXPECT_TRUE(canvas.calls.empty()) << flag;
  }
  // Drawing again with the flags gone shows that the silence above came from the zone and not from
  // a square that draws nothing anyway.
  model.zones[zone].flags = 0;
  sketch.DrawObject(o, 1);
  EXPECT_EQ(LineCount(), 4);  // closed square: three edges and the closing one
}

// The same three nodes go into a closed and an open object, so the two line counts differ just by
// the closing edge and its preview. The nodes lie at z = 0, which puts the raised points exactly
// at z = 2400.
TEST_F(ObjectDrawingTest, ExtrusionPreviewCoversClosingEdgeOnlyWhenClosed) {
  model.defaultExtrusion = 2400.0f;
  const std::vector<Vector3D> pts = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}};
  const int closed = Add(kFloor, kObjSurface | kObjClosed | kObjExtrudeDefault, pts);
  const int open = Add(kLineType, kObjExtrudeDefault, pts);
  sketch.DrawObject(closed, 1);
  // Per node: up, across, down (3 lines) for 3 edges, then 3 outline lines.
  EXPECT_EQ(LineCount(), 3 * 3 + 3);
  // Of the three preview lines per edge, up and across end at the top and down ends at z = 0, so
  // three edges give 3 x 2 = 6 line ends at 2400.
  int raised = 0;
  for (const RecordedCall& c : canvas.Calls("LineTo3D")) raised += c.args[2] == 2400.0f;
  EXPECT_EQ(raised, 6);
  canvas.Clear();
  sketch.DrawObject(open, 1);
  // The last node has no next node: only its vertical line (a move and a line).
  EXPECT_EQ(LineCount(), 2 * 3 + 1 + 2);
  canvas.Clear();
  model.objects[closed].flags |= kObjExtrusionParent;  // already extruded: no preview
  sketch.DrawObject(closed, 1);
  EXPECT_EQ(LineCount(), 3);
}

// Each recorded call carries the pen as it was at that moment, so the red of the marks can be
// checked after the pen has gone back to the caller's green. Mode 0 draws with the caller's pen,
// which makes a leaked marker colour visible here.
TEST_F(ObjectDrawingTest, ShowNodesDetailMarksEveryNodeInCursorColour) {
  model.elementDetail = 9;
  const int o = Square();
  canvas.pen.colour = 0x00AA00;
  sketch.DrawObject(o, 0);
  const auto marks = canvas.Calls("DrawCrossMarker");
  ASSERT_EQ(marks.size(), 4u);
  for (const RecordedCall& c : marks) EXPECT_EQ(c.pen.colour, clRed);
  EXPECT_EQ(canvas.pen.colour, 0x00AA00u) << "the pen comes back";
}

// Range 0 to 10 and value 5 give the fraction (5 - 0) / (10 - 0) = 0.5, which sets the length of
// the vector checked below. The draws then change one condition at a time: display mode, closed
// outline, tag.
TEST_F(ObjectDrawingTest, ValuesOnlyInValueModeForTaggedClosedObjects) {
  model.valueRangeMin = 0.0f;
  model.valueRangeMax = 10.0f;
  model.calcOptions = kValueText | kValueVectors;
  const int closed = Square();
  const int open = Add(kLineType, 0, {{0, 0, 0}, {500, 0, 0}});
  // Both objects get the tag and the value, so that being open is what keeps the line from showing
  // its value.
  for (int o : {closed, open}) {
    model.objects[o].tags |= kTagValueSet;
    model.objects[o].attributes[0] = 5.0f;
  }
  sketch.DrawObject(closed, 1);
  EXPECT_EQ(canvas.Count("DrawLabel3D"), 0) << "display mode 0 shows no values";
  model.displayMode = kDisplayValues;
  canvas.Clear();
  sketch.DrawObject(open, 1);
  EXPECT_EQ(canvas.Count("DrawLabel3D"), 0) << "open objects never show values";
  canvas.Clear();
  sketch.DrawObject(closed, 1);
  const auto labels = canvas.Calls("DrawLabel3D");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "5.000");
  EXPECT_EQ(labels[0].args[4], 8.0f) << "a wall's label sits above its centre";
  // The vector: marker size x fraction (0.5) x 10 along the normal.
  const auto vectors = canvas.Calls("DrawDimensionLine");
  ASSERT_EQ(vectors.size(), 1u);
  // Arguments 0 to 2 and 3 to 5 are the two ends of the vector. Their distance checks its length
  // without depending on which way the normal points.
  const Vector3D from(vectors[0].args[0], vectors[0].args[1], vectors[0].args[2]);
  const Vector3D to(vectors[0].args[3], vectors[0].args[4], vectors[0].args[5]);
  EXPECT_NEAR(Distance3D(from, to), canvas.markerSize * 0.5f * 10.0f, 1e-3);
  EXPECT_FLOAT_EQ(vectors[0].args[6], 0.2f);
  canvas.Clear();
  // The attribute still holds 5 here; with just the tag removed the label must go, so the tag
  // decides and not the stored number.
  model.objects[closed].tags &= ~kTagValueSet;
  sketch.DrawObject(closed, 1);
  EXPECT_EQ(canvas.Count("DrawLabel3D"), 0) << "untagged objects hold no values";
}

// The cross is drawn in both cases, and the sign of its fourth argument tells them apart: 2 for a
// plain point, -2 for one that shows its value. The label text has three decimals, so 1.25 reads
// "1.250".
TEST_F(ObjectDrawingTest, PointObjectShowsValueOrCross) {
  const int o = Add(kPointType, kObjPoint, {{100, 200, 300}});
  sketch.DrawObject(o, 1);
  ASSERT_EQ(canvas.Count("DrawAxisCross"), 1);
  EXPECT_EQ(canvas.Calls("DrawAxisCross")[0].args[3], 2.0f);
  canvas.Clear();
  model.displayMode = kDisplayValues;
  model.objects[o].tags |= kTagValueSet;
  model.objects[o].attributes[0] = 1.25f;
  sketch.DrawObject(o, 1);
  ASSERT_EQ(canvas.Count("DrawAxisCross"), 1);
  EXPECT_EQ(canvas.Calls("DrawAxisCross")[0].args[3], -2.0f);
  ASSERT_EQ(canvas.Count("DrawLabel3D"), 1);
  EXPECT_EQ(canvas.Calls("DrawLabel3D")[0].text, "1.250");
  EXPECT_EQ(canvas.fontColour, TColor(model.baseColour));
}

// In a full sketch a value label that would cover one drawn before it is
// left out; one object redrawn on its own keeps its label.
TEST_F(ObjectDrawingTest, ValueLabelsOfASketchKeepClearOfEachOther) {
  canvas.textCharWidth = 6.0f;  // "1.250": 30 x 10 pixels
  canvas.textHeight = 10.0f;
  model.displayMode = kDisplayValues;
  // The offsets are chosen against the 30 x 10 label: (20, 5) lies within it in both directions,
  // while 500 along x or 40 along y is enough to clear it. The fourth point shares its x with the
  // first, so distance in one direction must suffice.
  const Vector3D at[] = {{0, 0, 0}, {20, 5, 0}, {500, 0, 0}, {0, 40, 0}};
  for (const Vector3D& p : at) {
    const int o = Add(kPointType, kObjPoint, {p});
    model.objects[o].tags |= kTagValueSet;
    model.objects[o].attributes[0] = 1.25f;
  }
  sketch.DrawModel(1, 0);
  const auto labels = canvas.Calls("DrawLabel3D");
  ASSERT_EQ(labels.size(), 3u) << "the second point's label would cover the first's";
  EXPECT_EQ(labels[0].args[0], 0.0f);
  EXPECT_EQ(labels[1].args[0], 500.0f);
  EXPECT_EQ(labels[2].args[1], 40.0f);
  canvas.Clear();
  // Object 1 is the second point, whose label was left out of the sketch. Drawn by itself it must
  // not be measured against labels of the earlier pass.
  sketch.DrawObject(1, 1);
  EXPECT_EQ(canvas.Count("DrawLabel3D"), 1);
}

// A normal has two independent causes here, the display mode and being the cutting plane. The mode
// is set back to kDisplayModel before the second part, so that the line found there can come from
// the cutting plane alone.
TEST_F(ObjectDrawingTest, NormalsInNormalModeAndForTheCuttingPlane) {
  const int o = Square();
  sketch.DrawObject(o, 1);
  EXPECT_EQ(canvas.Count("DrawDimensionLine"), 0);
  model.displayMode = kDisplayNormals;
  sketch.DrawObject(o, 1);
  auto lines = canvas.Calls("DrawDimensionLine");
  ASSERT_EQ(lines.size(), 1u);
  // Comparing the z of the two ends checks that the square's normal stands upright at full length;
  // the absolute value accepts either direction.
  EXPECT_NEAR(std::fabs(lines[0].args[5] - lines[0].args[2]), canvas.markerSize * 10.0f, 1e-3);
  // An open line as the cutting plane: the normal of the plane through its
  // first two nodes and the viewing axis (z in plan).
  model.displayMode = kDisplayModel;
  const int cut = Add(kLineType, 0, {{0, 0, 0}, {1000, 0, 0}});
  model.cuttingPlane = cut;
  canvas.Clear();
  sketch.DrawObject(cut, 1);
  lines = canvas.Calls("DrawDimensionLine");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(std::fabs(lines[0].args[4] - lines[0].args[1]), canvas.markerSize * 10.0f, 1e-2)
      << "the normal of the line x in plan runs along y";
}

// The limit is exclusive: a radius of exactly 0.1 gives no circle. The last argument of Add picks
// the row of symbol properties, so each point gets its own radius.
TEST_F(ObjectDrawingTest, PointCircleNeedsRadiusAboveOneTenth) {
  symbols.properties[1][8] = 0.1f;
  symbols.properties[2][8] = 0.2f;
  const int exact = Add(kPointType, kObjPoint, {{0, 0, 0}}, 1);
  const int above = Add(kPointType, kObjPoint, {{0, 0, 0}}, 2);
  sketch.DrawObject(exact, 1);
  EXPECT_EQ(canvas.Count("DrawCircleMarker"), 0);
  sketch.DrawObject(above, 1);
  const auto circles = canvas.Calls("DrawCircleMarker");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].pen.style, psDot);
  EXPECT_EQ(circles[0].pen.colour, clGray);
  canvas.Clear();
  model.elementDetail = 0;
  sketch.DrawObject(above, 1);
  EXPECT_EQ(canvas.Count("DrawCircleMarker"), 0) << "no symbols without element detail";
}

// Unlike the point circle, the tube's limit is inclusive: 0.1 draws and 0.09 does not. Three nodes
// make two edges and one inner node when open, and three of each when closed.
TEST_F(ObjectDrawingTest, LineTubeFromRadiusOneTenth) {
  symbols.properties[1][8] = 0.1f;
  symbols.properties[2][8] = 0.09f;
  const std::vector<Vector3D> pts = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}};
  const int thick = Add(kLineType, 0, pts, 1);
  const int thin = Add(kLineType, 0, pts, 2);
  sketch.DrawObject(thin, 1);
  EXPECT_EQ(canvas.Count("DrawTube3D"), 0);
  sketch.DrawObject(thick, 1);
  EXPECT_EQ(canvas.Count("DrawTube3D"), 2);
  EXPECT_EQ(canvas.Count("DrawCircleMarker"), 1) << "circles at the inner nodes";
  EXPECT_EQ(canvas.Calls("DrawTube3D")[0].pen.style, psDashDot);
  canvas.Clear();
  model.objects[thick].flags |= kObjClosed;
  sketch.DrawObject(thick, 1);
  EXPECT_EQ(canvas.Count("DrawTube3D"), 3);
  EXPECT_EQ(canvas.Count("DrawCircleMarker"), 3);
  canvas.Clear();
  // The closed flag stays set, so compared with the draw before, the surface flag is the one thing
  // that removes the tubes.
  model.objects[thick].flags |= kObjSurface;
  sketch.DrawObject(thick, 1);
  EXPECT_EQ(canvas.Count("DrawTube3D"), 0) << "surfaces have no tube";
}

// Equal profile values turn the web into a sphere, which makes its radius easy to check: sqrt(100
// x 1200 / 300) = 20, times 1000 is 20000. Output and design value are each tried at zero while
// the other is set; the design value is the divisor, so zero must skip the web.
TEST_F(ObjectDrawingTest, LightWebNeedsOutputAndDesignIlluminance) {
  model.elementDetail = 2;
  for (int k = 0; k < 19; ++k) symbols.profiles[1][k] = 100.0f;
  const int light = Add(kLight, kObjLine, {{0, 0, 3000}, {0, 0, 0}}, 1);
  model.zones[zone].designValues[11] = 300.0f;
  sketch.DrawObject(light, 1);
  EXPECT_EQ(LineCount(), 0) << "no output: only the cross and the aim line";
  EXPECT_EQ(canvas.Count("DrawDimensionLine"), 1);
  symbols.properties[1][0] = 1200.0f;
  canvas.Clear();
  sketch.DrawObject(light, 1);
  // 13 planes of 18 joined points, and 12 x 19 cross lines.
  EXPECT_EQ(LineCount(), 13 * 18 + 12 * 19);
  // Every web point lies at r = sqrt(profile x output / design) x 1000.
  const float r = std::sqrt(100.0f * 1200.0f / 300.0f) * 1000.0f;
  // The aim line is a DrawDimensionLine call, so the LineTo3D calls belong to the web and can be
  // measured from the light's first node.
  for (const RecordedCall& c : canvas.Calls("LineTo3D"))
    EXPECT_NEAR(Distance3D({0, 0, 3000}, {c.args[0], c.args[1], c.args[2]}), r, r * 1e-4);
  model.zones[zone].designValues[11] = 0.0f;
  canvas.Clear();
  sketch.DrawObject(light, 1);
  EXPECT_EQ(LineCount(), 0);
}

// A circle's radius is the tangent of half the angle times the aim length of 1000. The beam gives
// tan(30 degrees) x 1000 = 577.35. Half of 200 degrees would have a negative tangent, so the field
// is clamped to 171 degrees: 1.4922565 rad is 85.5 degrees.
TEST_F(ObjectDrawingTest, BeamCirclesAtPartialDetail) {
  symbols.properties[1][2] = 60.0f;   // beam 60 degrees
  symbols.properties[1][3] = 200.0f;  // field beyond the clamp
  const int light = Add(kLight, kObjLine, {{0, 0, 1000}, {0, 0, 0}}, 1);
  sketch.DrawObject(light, 1);
  const auto circles = canvas.Calls("DrawCircleFacing3D");
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_NEAR(circles[0].args[6], std::tan(0.5235988f) * 1000.0f, 0.1f);
  EXPECT_EQ(circles[0].pen.colour, TColor(model.baseColour));
  EXPECT_NEAR(circles[1].args[6], std::tan(1.4922565f) * 1000.0f, 1.0f);
  EXPECT_EQ(circles[1].pen.colour, clGray);
}

// Mode 1 passes half sizes in millimetres: 2 m becomes 1000 and 1 m becomes 500. The aim node
// gives the direction only, as the target lands at x = 5000 although that node is at 1000.
TEST_F(ObjectDrawingTest, CameraSymbolByModeAndTargetDistance) {
  symbols.properties[1][0] = 1.0f;  // mode 1: sizes in metres
  symbols.properties[1][3] = 2.0f;
  symbols.properties[1][4] = 1.0f;
  symbols.properties[1][5] = 5000.0f;
  const int cam = Add(kCamera, kObjLine, {{0, 0, 0}, {1000, 0, 0}}, 1);
  sketch.DrawObject(cam, 1);
  auto sym = canvas.Calls("DrawCameraSymbol3D");
  ASSERT_EQ(sym.size(), 1u);
  EXPECT_FLOAT_EQ(sym[0].args[3], 5000.0f) << "the target at its distance along the aim";
  EXPECT_FLOAT_EQ(sym[0].args[6], 1000.0f);
  EXPECT_FLOAT_EQ(sym[0].args[7], 500.0f);
  symbols.properties[1][0] = 2.0f;
  canvas.Clear();
  sketch.DrawObject(cam, 1);
  ASSERT_EQ(canvas.Count("DrawCameraSymbolAlt3D"), 1);
  // In mode 2 the same property is an angle: half of 2 degrees is 1 degree, or 0.017453292 rad.
  EXPECT_NEAR(canvas.Calls("DrawCameraSymbolAlt3D")[0].args[6], 0.017453292f, 1e-6);
  symbols.properties[1][5] = 1.0f;
  canvas.Clear();
  sketch.DrawObject(cam, 1);
  EXPECT_EQ(canvas.Count("DrawCone3D"), 1);
}

TEST_F(ObjectDrawingTest, ApplianceBoxFacesByView) {
  symbols.properties[1][6] = 600.0f;
  symbols.properties[1][7] = 600.0f;
  symbols.properties[1][8] = 900.0f;
  const int box = Add(kAppliance, kObjPoint, {{0, 0, 0}}, 1);
  // Indexed by view kind: one face of four edges in views 0 to 2, the twelve edges of the whole
  // box in view 3, none in view 4. The two crosses are expected in all five.
  const int expected[5] = {4, 4, 4, 12, 0};
  for (int view = 0; view < 5; ++view) {
    canvas.Clear();
    canvas.viewKind = view;
    sketch.DrawObject(box, 1);
    // Each outline is a move and three lines through LineTo3D plus the
    // first edge's line; count edges as LineTo3D calls.
    EXPECT_EQ(LineCount(), expected[view]) << view;
    EXPECT_EQ(canvas.Count("DrawAxisCross"), 2) << "the point cross and the box's own";
  }
}

// The wall is flagged closed, yet three nodes give just two lines while it is under construction.
// Outline and handles use different pens: the outline takes the highlight width of 2, the handles
// are red, one wide and in XOR, and the copy mode must be back afterwards.
TEST_F(ObjectDrawingTest, UnderConstructionDrawnInXorWithHandles) {
  const int o = Add(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
  model.objects[o].tags |= kTagUnderConstruction;
  model.highlightWidth = 2;
  sketch.DrawObject(o, 1);
  EXPECT_EQ(LineCount(), 2) << "drawn open";
  EXPECT_EQ(canvas.Calls("LineTo3D")[0].pen.width, 2);
  auto handles = canvas.Calls("DrawNodeHandle");
  ASSERT_EQ(handles.size(), 3u);
  EXPECT_EQ(handles[0].pen.mode, pmXor);
  EXPECT_EQ(handles[0].pen.colour, clRed);
  EXPECT_EQ(handles[0].pen.width, 1);
  EXPECT_EQ(canvas.pen.mode, pmCopy);
  canvas.Clear();
  sketch.DrawObject(o, -1);
  handles = canvas.Calls("DrawNodeHandle");
  ASSERT_EQ(handles.size(), 1u) << "mode -1: only the last node's handle";
  // Only the last node has y = 1000, so this argument identifies which handle was drawn.
  EXPECT_EQ(handles[0].args[1], 1000.0f);
}

// Erasing replaces the colour but keeps the width of the selected outline; a thinner line would
// leave the rims of the old one standing.
TEST_F(ObjectDrawingTest, EraseUsesBackgroundColour) {
  const int o = Square();
  model.backgroundColour = 0x010203;
  model.objects[o].state = kSelected;
  sketch.DrawObject(o, -999);
  EXPECT_EQ(canvas.Calls("LineTo3D")[0].pen.colour, 0x010203u);
  EXPECT_EQ(canvas.Calls("LineTo3D")[0].pen.width, 2);
  canvas.pen.colour = 0x445566;
  canvas.Clear();
  sketch.DrawObject(o, 0);
  EXPECT_EQ(canvas.Calls("LineTo3D")[0].pen.colour, 0x445566u) << "mode 0 keeps the caller's pen";
}

TEST_F(ObjectDrawingTest, FillCollectsNodesAndClearsBrush) {
  const int o = Square();
  sketch.FillOnCanvas(model.objects[o], 0x0000FF);
  const auto fills = canvas.Calls("FillPolygon3D");
  ASSERT_EQ(fills.size(), 1u);
  // Five points of three coordinates make 15 arguments. The brush is set twice, the second time to
  // clear, so that shapes drawn later are not filled.
  EXPECT_EQ(fills[0].args.size(), 15u) << "four nodes and the first again";
  const auto brushes = canvas.Calls("SetBrush");
  ASSERT_EQ(brushes.size(), 2u);
  EXPECT_EQ(brushes[1].args[1], float(bsClear));
}

}  // namespace
