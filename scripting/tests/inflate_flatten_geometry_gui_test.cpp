// The script verbs "selection.inflate" and "selection.flatt" by their
// geometry: a line whose nodes carry the values 100 and 50 becomes a
// truncated cone of 48 unselected facets whose corners lie 100 and 50 from
// the line at its two ends; flattening a bent three-node line with mode 0
// moves only its middle node, straight across onto the upright plane
// through its ends.
#include <gtest/gtest.h>

#include <cmath>

#include "scripting/tests/support/script_fixture.h"

namespace olx::scripting::testing {
namespace {

class InflateFlattenGeometry : public ScriptFixture {
 protected:
  int AddLine(std::initializer_list<Vector3D> points) {
    const int o = model.AddObject(kLineType, 0);
    int k = 0;
    for (const Vector3D& p : points) model.AddObjectNode(o, k++, p.x, p.y, p.z);
    model.UpdateObjectGeometry(o);
    return o;
  }
  void SelectOnly(int o) {
    for (int i = 0; i < model.GetObjectCount(); ++i) model.SetObjectSelection(i, kNotSelected);
    model.SetObjectSelection(o, kSelected);
  }
};

TEST_F(InflateFlattenGeometry, ALineWithNodeValuesBecomesATruncatedCone) {
  // Along a slanted direction, so that the ring's turn is tested too.
  const Vector3D p0(1000.0f, 2000.0f, 500.0f), p1(1600.0f, 2800.0f, 500.0f);
  const int line = AddLine({p0, p1});
  model.nodes[model.GetObjectNode(line, 0)].modifier = 100.0f;
  model.nodes[model.GetObjectNode(line, 1)].modifier = 50.0f;
  SelectOnly(line);
  const int before = model.GetObjectCount();
  EXPECT_EQ(Run("selection.inflate"), 2);
  ASSERT_EQ(model.GetObjectCount(), before + 48);
  const Vector3D axis = (p1 - p0) * (1.0f / Distance3D(p0, p1));
  for (int f = before; f < before + 48; ++f) {
    EXPECT_EQ(model.GetObjectType(f), kWall);
    EXPECT_NE(model.objects[f].state, kSelected);
    ASSERT_EQ(model.GetObjectNodeCount(f), 3);
    for (int k = 0; k < 3; ++k) {
      const Vector3D q = model.GetNodePosition(model.GetObjectNode(f, k)) - p0;
      const float along = q.x * axis.x + q.y * axis.y + q.z * axis.z;
      const Vector3D across = q - axis * along;
      const float radius = std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z);
      // Each corner lies in one of the two end rings, at that end's value.
      if (std::fabs(along) < 0.5f) {
        EXPECT_NEAR(radius, 100.0f, 0.05f) << f << " " << k;
      } else {
        EXPECT_NEAR(along, 1000.0f, 0.5f) << f << " " << k;
        EXPECT_NEAR(radius, 50.0f, 0.05f) << f << " " << k;
      }
    }
  }
}

// A closed four-node outline is walked node to node without the closing
// side: three segments of 48 facets, and no facet reaches from the last
// node's ring back to the first node's.
TEST_F(InflateFlattenGeometry, AClosedOutlineIsInflatedWithoutItsClosingSide) {
  const int outline = AddLine({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  model.objects[outline].flags |= kObjClosed;
  for (int k = 0; k < 4; ++k) model.nodes[model.GetObjectNode(outline, k)].modifier = 10.0f;
  SelectOnly(outline);
  const int before = model.GetObjectCount();
  EXPECT_EQ(Run("selection.inflate"), 2);
  ASSERT_EQ(model.GetObjectCount(), before + 3 * 48);
  // The closing side would run along x = 0 between y = 0 and y = 1000: no
  // facet has corners near both of its ends.
  for (int f = before; f < model.GetObjectCount(); ++f) {
    bool nearFirst = false, nearLast = false;
    for (int k = 0; k < 3; ++k) {
      const Vector3D q = model.GetNodePosition(model.GetObjectNode(f, k));
      nearFirst = nearFirst || Distance3D(q, Vector3D(0, 0, 0)) < 11.0f;
      nearLast = nearLast || Distance3D(q, Vector3D(0, 1000, 0)) < 11.0f;
    }
    EXPECT_FALSE(nearFirst && nearLast) << f;
  }
}

TEST_F(InflateFlattenGeometry, FlattenModeZeroMovesTheMiddleNodeAcrossOntoTheUprightPlaneOfTheEnds) {
  const int line = AddLine({{0, 0, 0}, {500, 300, 200}, {1000, 0, 0}});
  SelectOnly(line);
  EXPECT_EQ(Run("selection.flatt 0"), 2);
  EXPECT_NEAR(NodeOf(line, 1).x, 500.0f, 1e-2f);
  EXPECT_NEAR(NodeOf(line, 1).y, 0.0f, 1e-2f);
  EXPECT_NEAR(NodeOf(line, 1).z, 200.0f, 1e-2f);
  EXPECT_FLOAT_EQ(NodeOf(line, 0).y, 0.0f);
  EXPECT_FLOAT_EQ(NodeOf(line, 2).x, 1000.0f);
  // Mode 1: the plane through the ends that holds x, here the ground (the
  // ends run along y): the middle node drops straight down.
  const int other = AddLine({{0, 0, 0}, {300, 500, 200}, {0, 1000, 0}});
  SelectOnly(other);
  EXPECT_EQ(Run("selection.flatt 1"), 2);
  EXPECT_NEAR(NodeOf(other, 1).x, 300.0f, 1e-2f);
  EXPECT_NEAR(NodeOf(other, 1).y, 500.0f, 1e-2f);
  EXPECT_NEAR(NodeOf(other, 1).z, 0.0f, 1e-2f);
}

}  // namespace
}  // namespace olx::scripting::testing
