// Modify > Delete Node(s) from the main window in node mode on an extruded
// outline: the sides follow, the side over the removed corner's outgoing
// edge goes and the one before it stretches to the next corner; and a
// two-node line left with one node becomes a point object.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/transform_panel.h"
#include "panels/widgets/transform_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct NodeDeletion : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    M().SetOption(kOptCapExtrusions, 0);
  }
  int ExtrudeUp(float dz) {
    EXPECT_EQ(window->SidePanel().ShowPanelPage(7), 1);
    TransformPage& page = window->SidePanel().Transform();
    page.Kind()->setCurrentIndex(kPanelExtrudeVector);
    const std::string texts[3] = {"0", "0", std::to_string(int(dz))};
    for (int k = 0; k < 3; ++k)
      if (page.Edit(k)->isEnabled()) page.Edit(k)->setText(QString::fromStdString(texts[k]));
    return page.ApplyTransform(false);
  }
  void SelectNodes(int object, std::initializer_list<int> picked) {
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    M().SelectObject(object, 16);
    window->Editing().CommitSelection(0);
    M().nodeEditing = 1;
    for (int n = 0; n < M().nodes.Count(); ++n) M().nodes[n].state = kNotSelected;
    for (int k : picked) M().nodes[M().objects[object].firstNode + k].state = kSelected;
    M().selectedNodeCount = int(picked.size());
  }
  // The base edges the sides of `base` stand on, as pairs of (x, y) corners
  // rounded to millimetres, each pair sorted.
  using Corner = std::pair<long, long>;
  std::set<std::pair<Corner, Corner>> SideFeet(int base) {
    std::set<std::pair<Corner, Corner>> feet;
    for (int i = 0; i < M().objects.Count(); ++i) {
      const ObjectData& o = M().objects[i];
      if (i == base || !(o.flags & kObjLinkedChild) || o.link != base) continue;
      std::vector<Corner> low;
      for (int n = o.firstNode; n < o.lastNode; ++n) {
        const Vector3D p = M().nodes[n].position;
        if (std::fabs(p.z) < 1.0f) low.push_back({std::lround(p.x), std::lround(p.y)});
      }
      EXPECT_EQ(low.size(), 2u) << "side " << i;
      if (low.size() == 2) feet.insert({std::min(low[0], low[1]), std::max(low[0], low[1])});
    }
    return feet;
  }
};

TEST_F(NodeDeletion, TheSidesOfAnExtrudedOutlineFollowADeletedCorner) {
  const int base = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  SelectOnly(base);
  ASSERT_GT(ExtrudeUp(2400), 0);
  ASSERT_EQ(SideFeet(base).size(), 4u);
  SelectNodes(base, {2});  // the corner (4000, 3000)
  ASSERT_EQ(Do(cmd::kDeleteNodes), 1);
  ASSERT_EQ(M().objects[base].NodeCount(), 3);
  const Corner a{0, 0}, b{4000, 0}, d{0, 3000};
  const std::set<std::pair<Corner, Corner>> expected{{a, b}, {std::min(b, d), std::max(b, d)}, {a, d}};
  EXPECT_EQ(SideFeet(base), expected);
}

// Delete in node mode on a 4000 by 3000 floor without its corner (4000,
// 3000): the floor is the right triangle (0, 0), (4000, 0), (0, 3000), whose
// area is 4 m x 3 m / 2 = 6 m2, and the side panel and the analyses read
// that, not the rectangle's 12 m2.
TEST_F(NodeDeletion, AnOutlineLeftByDeletedNodesHasTheAreaOfTheNodesItKept) {
  const int floor = AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  ASSERT_NEAR(M().objects[floor].area, 12.0f, 1e-4f);
  SelectNodes(floor, {2});
  ASSERT_EQ(Do(cmd::kDelete), 1);
  ASSERT_EQ(M().objects[floor].NodeCount(), 3);
  EXPECT_NEAR(M().objects[floor].area, 6.0f, 1e-4f);
  // The plane still holds the three corners left.
  EXPECT_NEAR(std::fabs(M().objects[floor].normal.z), 1.0f, 1e-5f);
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_EQ(M().objects[floor].NodeCount(), 4);
  EXPECT_NEAR(M().objects[floor].area, 12.0f, 1e-4f);
}

// Two corners picked together on an extruded outline both go: the outline
// 0, 2000, 4000 along y = 0 and back along y = 3000 without its middle
// nodes is the 4000 by 3000 rectangle, one side over each of its edges
// (before, the first removal took a side with it and the walk stopped,
// leaving the second node and a side over nothing).
TEST_F(NodeDeletion, TwoCornersOfAnExtrudedOutlineGoTogether) {
  const int base = AddObject(kFloor, kObjSurface | kObjClosed,
                             {{0, 0, 0}, {2000, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {2000, 3000, 0}, {0, 3000, 0}});
  SelectOnly(base);
  ASSERT_GT(ExtrudeUp(2400), 0);
  ASSERT_EQ(SideFeet(base).size(), 6u);
  SelectNodes(base, {1, 4});
  ASSERT_EQ(Do(cmd::kDeleteNodes), 1);
  ASSERT_EQ(M().objects[base].NodeCount(), 4);
  const Corner a{0, 0}, b{4000, 0}, c{4000, 3000}, d{0, 3000};
  const std::set<std::pair<Corner, Corner>> expected{{a, b}, {b, c}, {d, c}, {a, d}};
  EXPECT_EQ(SideFeet(base), expected);
  EXPECT_NEAR(M().objects[base].area, 12.0f, 1e-4f);
}

// The first node of a three-node line extruded 2400 up: its edge goes, and
// the side on it with it; the side on the edge left stays as it was. Before,
// the side on the first edge lost its two nodes on the removed one and was
// left as a two-node sliver standing on nothing.
TEST_F(NodeDeletion, TheEndNodeOfAnExtrudedLineTakesTheSideOnItsEdgeWithIt) {
  const int base = AddObject(kLineType, 0, {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}});
  SelectOnly(base);
  ASSERT_GT(ExtrudeUp(2400), 0);
  ASSERT_EQ(M().objects.Count(), 3);
  SelectNodes(base, {0});
  ASSERT_EQ(Do(cmd::kDeleteNodes), 1);
  ASSERT_EQ(M().objects[base].NodeCount(), 2);
  ASSERT_EQ(M().objects.Count(), 2);
  const Corner b{3000, 0}, c{3000, 3000};
  EXPECT_EQ(SideFeet(base), (std::set<std::pair<Corner, Corner>>{{b, c}}));
}

TEST_F(NodeDeletion, ATwoNodeLineLeftWithOneNodeIsAPoint) {
  const int line = AddObject(kLineType, kObjLine, {{0, 0, 0}, {1000, 0, 0}});
  SelectNodes(line, {1});
  ASSERT_EQ(Do(cmd::kDeleteNodes), 1);
  ASSERT_LT(line, M().objects.Count());
  EXPECT_EQ(M().objects[line].NodeCount(), 1);
  EXPECT_TRUE(M().objects[line].flags & kObjPoint);
  EXPECT_FALSE(M().objects[line].flags & (kObjSurface | kObjClosed));
}

}  // namespace
