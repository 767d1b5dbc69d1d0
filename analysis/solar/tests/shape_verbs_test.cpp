/*
 * Checks two operations that reshape lines in a model: inflating, which wraps the segments between
 * nodes in triangular facets using the node values as radii, and flattening, which moves the inner
 * nodes onto a plane through the two end nodes. The tests build a shape in a freshly reset model,
 * run the operation, then read the nodes back by object index; new facets are those from the
 * earlier object count upwards. Recording sinks attached to the model show what was reported and
 * stored for undo.
 */
#include "analysis/solar/shape_verbs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/geometry.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "model/tests/support/ray_test_models.h"

namespace {

class ShapeVerbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    raytest::ResetModel(model);
    zone = raytest::AddZone(model, "Site");
    model.SetMessageSink(&messages);
    model.SetUndoSink(&undo);
  }
  // The sinks are declared after the model and so destroyed before it; detaching them keeps the
  // model from holding dangling pointers.
  void TearDown() override {
    model.SetMessageSink(nullptr);
    model.SetUndoSink(nullptr);
  }
  // Values go to the nodes in order and may be fewer than the points; an empty list sets none. The
  // line is left selected because the selection verbs take no object index.
  int Line(const std::vector<Vector3D>& points, const std::vector<float>& values) {
    const int line = raytest::AddObjectWithNodes(model, zone, kLineType, 0, points);
    for (size_t k = 0; k < values.size(); ++k) SetNodeValue(model, model.GetObjectNode(line, int(k)), values[k]);
    model.SetObjectSelection(line, kSelected);
    return line;
  }
  Vector3D Node(int object, int k) const { return model.GetNodePosition(model.GetObjectNode(object, k)); }
  std::vector<uint8_t> Bytes() {
    ModelProject project;
    project.model = &model;
    return ModelFileBytes(project);
  }

  Model3DClass model;
  RecordingMessages messages;
  RecordingUndo undo;
  int zone = 0;
};

TEST_F(ShapeVerbsTest, InflatingATwoNodeLineMakesATruncatedConeOf48Facets) {
  const int line = Line({{0, 0, 0}, {1000, 0, 0}}, {100.0f, 50.0f});
  const int before = model.GetObjectCount();
  EXPECT_EQ(InflateSelection(model), 1);
  ASSERT_EQ(model.GetObjectCount(), before + 48);
  // One undo entry covers the whole operation, not one per facet.
  EXPECT_EQ(undo.stored.size(), 1u);
  for (int f = before; f < model.GetObjectCount(); ++f) {
    EXPECT_EQ(model.GetObjectType(f), kWall);
    EXPECT_EQ(model.GetObjectNodeCount(f), 3);
    EXPECT_EQ(model.GetObjectSelection(f), kNotSelected);
    for (int k = 0; k < 3; ++k) {
      const Vector3D p = Node(f, k);
      const float r = std::hypot(p.y, p.z);
      // Rings of radius 100 at x = 0 and 50 at x = 1000.
      if (std::fabs(p.x) < 1.0f) EXPECT_NEAR(r, 100.0f, 0.5f);
      else EXPECT_NEAR(r, 50.0f, 0.5f) << p.x;
    }
  }
  (void)line;
}

TEST_F(ShapeVerbsTest, InflatingWalksAClosedPolygonWithoutClosingIt) {
  const int square = raytest::AddSurface(model, zone, kPartition,
                                         {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  for (int k = 0; k < 4; ++k) SetNodeValue(model, model.GetObjectNode(square, k), 20.0f);
  const int before = model.GetObjectCount();
  EXPECT_EQ(InflateObject(model, square), 1);
  // Four nodes give three segments, so 144 facets; including the edge from the last node back to
  // the first would give 192.
  EXPECT_EQ(model.GetObjectCount(), before + 3 * 48);
}

TEST_F(ShapeVerbsTest, ANodeValueOfZeroGivesAConeTip) {
  Line({{0, 0, 0}, {0, 0, 1000}}, {0.0f, 200.0f});
  const int before = model.GetObjectCount();
  InflateSelection(model);
  int atTip = 0;
  for (int f = before; f < model.GetObjectCount(); ++f)
    for (int k = 0; k < 3; ++k)
      if (Distance3D(Node(f, k), {0, 0, 0}) < 0.5f) ++atTip;
  EXPECT_EQ(atTip, 24 * 3);  // facet 1 has two tip nodes, facet 2 one
}

TEST_F(ShapeVerbsTest, FlatteningMovesOnlyTheInnerNodesOntoTheVerticalPlane) {
  // The vertical plane through these ends is y = 0, so (500, 300, 700) must land on (500, 0, 700).
  const int line = Line({{0, 0, 0}, {500, 300, 700}, {1000, 0, 0}}, {});
  EXPECT_EQ(FlattenSelection(model, 0), 1);
  EXPECT_EQ(Node(line, 0).y, 0.0f);
  EXPECT_EQ(Node(line, 2).y, 0.0f);
  const Vector3D mid = Node(line, 1);
  EXPECT_NEAR(mid.x, 500.0f, 0.01f);
  EXPECT_NEAR(mid.y, 0.0f, 0.01f);
  EXPECT_NEAR(mid.z, 700.0f, 0.01f);  // moved horizontally
}

TEST_F(ShapeVerbsTest, FlatteningOtherModesUsesThePlaneHoldingTheXDirection) {
  // The ends run along y; with the x direction they span the plane z = 0, so the middle node loses
  // its height of 400.
  const int line = Line({{0, 0, 0}, {300, 500, 400}, {0, 1000, 0}}, {});
  EXPECT_EQ(FlattenSelection(model, 1), 1);
  EXPECT_NEAR(Node(line, 1).z, 0.0f, 0.01f);
  EXPECT_NEAR(Node(line, 1).x, 300.0f, 0.01f);
}

// In each case the ends give no second direction to span a plane with: they are parallel to the
// vertical in mode 0, parallel to x in mode 1, or coincide.
TEST_F(ShapeVerbsTest, CollinearEndsAreRefusedAndTheModelIsUnchanged) {
  struct Case {
    const char* what;
    std::vector<Vector3D> points;
    int mode;
  };
  for (const Case& c : {Case{"ends one above the other", {{0, 0, 0}, {300, 200, 500}, {0, 0, 1000}}, 0},
                        Case{"ends along x", {{0, 0, 0}, {300, 200, 500}, {1000, 0, 0}}, 1},
                        Case{"ends coincide", {{0, 0, 0}, {300, 200, 500}, {0, 0, 0}}, 0}}) {
    SetUp();
    Line(c.points, {});
    messages.shown.clear();
    const auto before = Bytes();
    EXPECT_EQ(FlattenSelection(model, c.mode), 0) << c.what;
    EXPECT_EQ(Bytes(), before) << c.what;
    ASSERT_EQ(messages.shown.size(), 1u) << c.what;
    EXPECT_EQ(messages.shown[0].text, kFlattenRefusedMessage);
    // The undo record is not cleared between cases, so it must stay empty through all of them.
    EXPECT_TRUE(undo.stored.empty()) << c.what;
  }
}

}  // namespace
