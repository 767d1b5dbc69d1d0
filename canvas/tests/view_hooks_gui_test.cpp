// The model's view hooks on the canvas: extents from the model, node
// handles drawn and removed in XOR, value colours.
#include <gtest/gtest.h>

#include "canvas/canvas3d.h"
#include "canvas/canvas_view_hooks.h"
#include "model/model3d.h"

namespace {

// The hooks are built from the model and the canvas, so they are declared after both. Tests change
// the model and look for the effect on the canvas.
class ViewHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.NewModel();
    model.SetViewHooks(&hooks);
    std::string name = "Room";
    zone = model.AddZone(name);
    canvas.SetCanvasSize(200, 160);
  }
  // A 4000 by 3000 wall at height 0. Its geometry and the model's extents are not updated here, so
  // a test that depends on the extents calls UpdateExtents itself.
  int Square() {
    const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
    const float pts[4][2] = {{1000, 1000}, {5000, 1000}, {5000, 4000}, {1000, 4000}};
    for (int k = 0; k < 4; ++k) model.AddObjectNode(o, k, pts[k][0], pts[k][1], 0.0f);
    model.objects[o].zone = zone;
    return o;
  }
  Model3DClass model;
  Canvas3DClass canvas;
  CanvasViewHooks hooks{model, canvas};
  int zone = 0;
};

struct FixedCase {
  int type;
  int32_t flags;
  int fixed;
};
class NodeFixedTest : public ::testing::TestWithParam<FixedCase> {};
TEST_P(NodeFixedTest, ByTypeAndFlag) {
  Model3DClass model;
  model.NewModel();
  const int o = model.AddObject(kLineType, 0);
  const int n = model.AddObjectNode(o, 0, 0, 0, 0);
  model.nodes[n].type = GetParam().type;
  model.nodes[n].flags = GetParam().flags;
  EXPECT_EQ(IsNodeFixed(model, n), GetParam().fixed);
  // The index after the one node added must give 0 rather than be read as a node.
  EXPECT_EQ(IsNodeFixed(model, n + 1), 0);
}
// Flag value 16 makes a constrained node fixed and leaves editable, linked and spline nodes free.
// Locked and bound nodes are fixed without it.
INSTANTIATE_TEST_SUITE_P(Types, NodeFixedTest,
                         ::testing::Values(FixedCase{kNodeEditable, 16, 0}, FixedCase{kNodeConstrained, 0, 0},
                                           FixedCase{kNodeConstrained, 16, 1}, FixedCase{kNodeLinked, 16, 0},
                                           FixedCase{kNodeLocked, 0, 1}, FixedCase{kNodeBound, 0, 1},
                                           FixedCase{kNodeSpline, 16, 0}));

TEST_F(ViewHooksTest, ModelExtentsReachTheCanvasWithTheGroundInView) {
  const int o = Square();
  // Two corners rise to 800 and 2200 while the other two stay at 0, so the height range has to run
  // from 0 to at least 2200.
  model.nodes[model.objects[o].firstNode].position.z = 800.0f;
  model.nodes[model.objects[o].firstNode + 1].position.z = 2200.0f;
  model.UpdateExtents();
  EXPECT_LE(canvas.view.modelMin.x, 1000.0f);
  EXPECT_GE(canvas.view.modelMax.x, 5000.0f);
  EXPECT_EQ(canvas.view.modelMin.z, 0.0f);
  EXPECT_GE(canvas.view.modelMax.z, 2200.0f);
  // The nudge step follows the extents: a width of 4000 would give a step of 400.
  EXPECT_FLOAT_EQ(canvas.nudgeX, 0.1f * (canvas.view.modelMax.x - canvas.view.modelMin.x));
}

TEST_F(ViewHooksTest, NodeHandlesDrawnAndRemovedLeaveThePictureAsItWas) {
  const int o = Square();
  canvas.SetMinExtents(0, 0, 0);
  canvas.SetMaxExtents(6000, 5000, 3000);
  canvas.ViewKey(0, 0, KeyModifiers{});
  canvas.surface.ClearBackground(clBlack);
  canvas.canvas->Flush();
  // A deep copy is needed because the canvas goes on painting into its own image.
  const QImage before = canvas.canvas->Image()->copy();
  model.objects[o].state = kSelected;
  // One selected, one locked and two ordinary nodes put different node states through the same
  // draw and erase.
  model.nodes[model.objects[o].firstNode].state = kSelected;
  model.nodes[model.objects[o].firstNode + 2].type = kNodeLocked;
  model.SetNodeMode(1, 1);
  canvas.canvas->Flush();
  EXPECT_EQ(model.nodeEditing, 1);
  // The node's state was written directly, so the count has to come from SetNodeMode.
  EXPECT_EQ(model.selectedNodeCount, 1);
  EXPECT_NE(*canvas.canvas->Image(), before) << "handles shown";
  EXPECT_EQ(canvas.canvas->pen.mode, pmCopy) << "pen back to copy";
  // XOR removes the handles if the same ones are drawn again, so no node may change between the
  // two SetNodeMode calls.
  model.SetNodeMode(0, 1);
  canvas.canvas->Flush();
  EXPECT_EQ(*canvas.canvas->Image(), before) << "handles removed exactly";
}

TEST_F(ViewHooksTest, ValueColoursRunBlueToRed) {
  // Colours hold red in the lowest byte, so 0xFF0000 is blue and 0x0000FF is red. A fraction above
  // 1, such as 7, is held at the red end.
  EXPECT_EQ(hooks.ValueLegendColour(0.0f), int32_t(0xFF0000));
  EXPECT_EQ(hooks.ValueLegendColour(0.5f), int32_t(0x00FF00));
  EXPECT_EQ(hooks.ValueLegendColour(1.0f), int32_t(0x0000FF));
  EXPECT_EQ(hooks.ValueLegendColour(7.0f), int32_t(0x0000FF));
  model.valueRangeMin = 0.0f;
  model.valueRangeMax = 10.0f;
  // The value is first scaled to the range: (10 - 0) / (10 - 0) = 1, the red end.
  EXPECT_EQ(model.GetValueColour(10.0f), int32_t(0x0000FF));
}

}  // namespace

#include "canvas/model_canvas.h"

namespace {

TEST(ModelCanvasTest, PartsConnectedAndHooksReleased) {
  Model3DClass model;
  model.NewModel();
  {
    ModelCanvas mc(model, nullptr);
    EXPECT_EQ(model.View(), &mc.hooks);
    EXPECT_EQ(mc.canvas.sketch, &mc.sketch);
    EXPECT_EQ(mc.sketch.background, &mc.background);
    // The size is set before FitToModel, since a fit depends on the canvas's dimensions.
    mc.canvas.SetCanvasSize(100, 80);
    mc.FitToModel();
    mc.canvas.Redraw(1);
    EXPECT_EQ(mc.canvas.canvas->Width(), 100);
  }
  // The inner scope ends the ModelCanvas while the model lives on, and the model must then hold no
  // pointer to the destroyed hooks.
  EXPECT_EQ(model.View(), nullptr);
}

}  // namespace
