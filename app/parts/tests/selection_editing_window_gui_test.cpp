// The editing commands that act on the whole selection, run from the main
// window as the menus run them: align to the snap grid, tags with and
// without Shift/Ctrl, group and ungroup, lights at the centres, link and
// unlink, reverse normals, move to the current zone, and their status texts.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "canvas/edit_cursor.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SelectionEditing : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  int Square(float x, float y, float z, int type = kFloor) {
    return AddObject(type, kObjSurface | kObjClosed,
                     {{x, y, z}, {x + 1000, y, z}, {x + 1000, y + 1000, z}, {x, y + 1000, z}});
  }
  void Select(std::initializer_list<int> objects) {
    M().SelectObject(-1, 0);
    window->Editing().CommitSelection(0);
    for (int o : objects) M().SelectObject(o, 16);
    window->Editing().CommitSelection(0);
  }
  std::string Status() { return window->PanelText(3); }
};

// Align with step 100: (149.9, 150, 7) goes to (100, 200, 7) for X and Y
// only, to (100, 200, 0) for all axes.
TEST_F(SelectionEditing, AlignRoundsTheNodesToTheSnapStep) {
  struct Case {
    int answer;
    float z;
  } cases[] = {{kResultNo, 7.0f}, {kResultYes, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const int o = AddObject(kLineType, kObjLine, {{149.9f, 150.0f, 7.0f}, {2049.0f, 2051.0f, 7.0f}});
    Select({o});
    boxes.answers = {c.answer};
    boxes.shown.clear();
    Do(cmd::kAlignToGrid, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              "Aligning selection...\nAlign will adjust the nodes of all selected object to the nearest multiple of "
              "the current snap setting. Select the axis you wish to align.");
    const Vector3D& p = M().nodes[M().objects[o].firstNode].position;
    EXPECT_FLOAT_EQ(p.x, 100.0f);
    EXPECT_FLOAT_EQ(p.y, 200.0f);
    EXPECT_FLOAT_EQ(p.z, c.z);
    const Vector3D& q = M().nodes[M().objects[o].firstNode + 1].position;
    EXPECT_FLOAT_EQ(q.x, 2000.0f);
    EXPECT_FLOAT_EQ(q.y, 2100.0f);
  }
}

// With no key a tag becomes exactly the selection's; Add keeps the others;
// Remove takes it from the selection only; Clear takes it from all.
TEST_F(SelectionEditing, TagsFollowTheSelectionAddAndRemove) {
  const int a = Square(0, 0, 0), b = Square(2000, 0, 0), c = Square(4000, 0, 0);
  const int line = AddObject(kLineType, kObjLine, {{0, 3000, 0}, {1000, 3000, 0}});
  auto tagged = [&](int o) { return (M().objects[o].tags & 256) != 0; };
  Select({a, b});
  Do(cmd::kTagSelected, 256);
  EXPECT_TRUE(tagged(a) && tagged(b));
  EXPECT_FALSE(tagged(c));
  Select({c, line});
  Do(cmd::kAddTag, 256);
  EXPECT_TRUE(tagged(a) && tagged(b) && tagged(c));
  EXPECT_FALSE(tagged(line)) << "the tag commands of the menu take surfaces only";
  Select({b});
  Do(cmd::kRemoveTag, 256);
  EXPECT_TRUE(tagged(a) && tagged(c));
  EXPECT_FALSE(tagged(b));
  Do(cmd::kClearTag, 256);
  EXPECT_FALSE(tagged(a) || tagged(c));
  // Shaded surface: surfaces of the selection only.
  Select({a, line});
  Do(cmd::kShadedSurface, 0);
  EXPECT_TRUE(M().objects[a].tags & 32);
  EXPECT_FALSE(M().objects[line].tags & 32);
}

// Ungroup keeps each object's group; Group makes the first selected the key.
TEST_F(SelectionEditing, GroupAndUngroupSayWhatTheyDid) {
  const int a = Square(0, 0, 0), b = Square(2000, 0, 0);
  Select({});
  boxes.shown.clear();
  Do(cmd::kGroupObjects, 0);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(), "Nothing currently selected.\nPlease select the object(s) you wish to group and try again.");
  Select({a, b});
  Do(cmd::kGroupObjects, 0);
  EXPECT_EQ(M().objects[a].group, a);
  EXPECT_EQ(M().objects[b].group, a);
  EXPECT_EQ(Status(), "Selected objects grouped.");
  Do(cmd::kUngroup, 0);
  EXPECT_EQ(M().objects[a].group, -1);
  EXPECT_EQ(M().objects[b].group, -1);
  EXPECT_EQ(Status(), "Selected objects ungrouped.");
}

// A light 1000 below each selected object's centre, aimed straight down;
// the lights are selected in place of the sources and grouped.
TEST_F(SelectionEditing, LightsAtTheCentresHangBelowEachSelectedObject) {
  const int a = Square(0, 0, 3000, kCeiling), b = Square(3000, 0, 3000, kCeiling);
  Select({a, b});
  const int before = M().objects.Count();
  Do(cmd::kLightsAtCentres, kLight);
  ASSERT_EQ(M().objects.Count(), before + 2);
  const Vector3D centres[2] = {{500, 500, 3000}, {3500, 500, 3000}};
  for (int k = 0; k < 2; ++k) {
    const ObjectData& l = M().objects[before + k];
    EXPECT_EQ(l.type, kLight);
    ASSERT_EQ(l.NodeCount(), 2);
    const Vector3D& p = M().nodes[l.firstNode].position;
    const Vector3D& q = M().nodes[l.firstNode + 1].position;
    EXPECT_NEAR(p.x, centres[k].x, 1e-3);
    EXPECT_NEAR(p.y, centres[k].y, 1e-3);
    EXPECT_NEAR(p.z, 3000.0f, 1e-3);
    EXPECT_NEAR(q.z, 2000.0f, 1e-3);
    EXPECT_EQ(l.group, before);
    EXPECT_EQ(M().objects[before + k].state, 1);
  }
  EXPECT_EQ(M().objects[a].state, 0);
  EXPECT_EQ(M().objects[b].state, 0);
}

// Link: the wall is the parent whichever is selected first; one object
// alone is refused with the message.
TEST_F(SelectionEditing, LinkTakesTheWallAsParentAndUnlinkReleasesIt) {
  const int wall = AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {4000, 0, 0}, {4000, 0, 3000}, {0, 0, 3000}});
  const int window_ = AddObject(kWindow, kObjSurface | kObjClosed,
                                {{1000, 0, 1000}, {2000, 0, 1000}, {2000, 0, 2000}, {1000, 0, 2000}});
  Select({window_});
  boxes.shown.clear();
  Do(cmd::kLinkObjects, 0);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(), "You must have at least two objects selected to establish a link.");
  Select({window_, wall});
  Do(cmd::kLinkObjects, 0);
  EXPECT_EQ(M().objects[window_].link, wall);
  EXPECT_TRUE(M().objects[wall].flags & kObjHasChildren);
  EXPECT_EQ(Status(), "Selected objects linked.");
  Select({window_});
  Do(cmd::kUnlinkObjects, 0);
  EXPECT_FALSE(M().objects[window_].flags & kObjLinkedChild);
  EXPECT_EQ(Status(), "Selected objects unlinked.");
}

// Reverse Normals turns the normal round and says so; moving to the current
// zone reports the count and the zone's name.
TEST_F(SelectionEditing, ReverseNormalsAndMoveToTheCurrentZone) {
  const int a = Square(0, 0, 0);
  const float z = M().objects[a].normal.z;
  Select({a});
  Do(cmd::kReverseNormals, 0);
  EXPECT_FLOAT_EQ(M().objects[a].normal.z, -z);
  EXPECT_EQ(Status(), " Normals reversed.");
  std::string name = "Store";
  const int zone = M().AddZone(name);
  M().currentZone = zone;
  Select({a});
  Do(cmd::kMoveToCurrentZone, 0);
  EXPECT_EQ(M().objects[a].zone, zone);
  EXPECT_EQ(Status(), " 1 object(s) moved to Store");
}

}  // namespace
