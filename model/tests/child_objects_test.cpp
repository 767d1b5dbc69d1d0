// Child objects: openings centred in each selected wall at the sill or door
// height, free-standing objects, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "model/child_objects.h"
#include "model/tests/support/model_doubles.h"

namespace {

// Fixture for creating child objects through CreateChildObject. Each test builds walls in a model
// of doubles, selects them by hand, makes the call and reads back geometry, links, selection, undo
// steps and messages. Objects are named by index, so the order in which a test adds them decides
// the numbers it expects.
class ChildObjects : public ::testing::Test, public ModelFixtureParts {
 protected:
  ChildObjects() { elements.types = {kWall, kWindow, kDoor, kVoid, kPanel}; }

  // Sets the states, the count and the current object together, since nothing here derives one
  // from another. The first object listed becomes current, so the list must not be empty. Objects
  // selected earlier are not deselected.
  void Select(std::initializer_list<int> objects) {
    for (int o : objects) model.objects[o].state = kSelected;
    model.selectedCount = int(objects.size());
    model.currentObject = *objects.begin();
  }
  // The child's bounding box.
  void Box(int object, float lo[3], float hi[3]) const { model.GetObjectExtents(object, lo, hi, 0); }
  // Scans the states instead of trusting selectedCount, so a test can check one against the other.
  // The result is in ascending index order.
  std::vector<int> Selected() const {
    std::vector<int> out;
    for (int i = 0; i < model.objects.Count(); ++i)
      if (model.objects[i].state == kSelected) out.push_back(i);
    return out;
  }
};

struct OpeningCase {
  const char* name;
  int type;
  ChildObjectSettings settings;
  float zLow, zHigh;
  int step;  // the undo step, named after the kind
};

TEST_F(ChildObjects, AnOpeningSitsInTheWallAtItsSillDoorOrCentreHeight) {
  // Settings start with height, width and sill; the last three values are the point. The sill of
  // 600 gives 600 to 1800, though the point's z is 1500. Without a sill the point's z is the
  // middle: 1400 with height 1000 gives 900 to 1900, which the wall's own middle of 1500 would
  // not.
  const OpeningCase cases[] = {
      {"window on its sill", kWindow, {1200, 1800, 600, 0, 2000, 0, 1500}, 600, 1800, 6020},
      {"door 10 above the wall's foot", kDoor, {2100, 900, 0, 0, 2000, 0, 2500}, 10, 2110, 6023},
      {"void centred on the point", kVoid, {1200, 1800, 0, 0, 2000, 0, 1500}, 900, 2100, 6021},
      {"window without sill centred", kWindow, {1000, 1000, 0, 0, 2000, 0, 1400}, 900, 1900, 6020},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty model and undo list, or the child would not be object 1 and the
    // steps of earlier cases would still be stored.
    model.NewModel();
    undo.stored.clear();
    const int wall = AddWall(0, 4000, 0, 3000);
    Select({wall});
    ASSERT_EQ(CreateChildObject(model, c.type, c.settings), 1);
    ASSERT_EQ(model.objects.Count(), 2);
    const int child = 1;
    const ObjectData& o = model.objects[child];
    EXPECT_EQ(o.type, c.type);
    EXPECT_EQ(o.link, wall);
    // Every bit of the mask must be set; further flags do not fail the check.
    EXPECT_EQ(o.flags & 2444, 2444);
    EXPECT_EQ(o.material, elements.GetDefaultElement(c.type));
    float lo[3], hi[3];
    Box(child, lo, hi);
    EXPECT_NEAR(lo[2], c.zLow, 0.5);
    EXPECT_NEAR(hi[2], c.zHigh, 0.5);
    EXPECT_NEAR(lo[0], 2000 - c.settings.width / 2, 0.5);
    EXPECT_NEAR(hi[0], 2000 + c.settings.width / 2, 0.5);
    EXPECT_NEAR(lo[1], 0, 0.01);
    EXPECT_NEAR(hi[1], 0, 0.01);
    const NodeData& first = model.nodes[o.firstNode];
    EXPECT_EQ(first.type, kNodeConstrained);
    EXPECT_EQ(first.link, wall);
    EXPECT_TRUE(model.objects[wall].flags & kObjHasChildren);
    // The selection passes from the wall to its new child, and the tag keeps the record that the
    // wall had been selected.
    EXPECT_TRUE(model.objects[wall].tags & kTagWasSelected);
    EXPECT_EQ(Selected(), std::vector<int>{child});
    EXPECT_EQ(model.selectedCount, 1);
    EXPECT_EQ(undo.stored, (std::vector<std::pair<int, int>>{{c.step, -1}}));
    EXPECT_EQ(model.drawType, c.type);
  }
}

TEST_F(ChildObjects, ThreeSelectedWallsGetAWindowEachAtTheirOwnCentresAndLinesAreOnlyDeselected) {
  const int a = AddWall(0, 4000, 0, 3000);
  const int b = AddWall(5000, 7000, 0, 3000, 1000);
  // A wall in the plane x = 9000.
  const int c = AddPolygon(kWall, {{9000, 0, 0}, {9000, 3000, 0}, {9000, 3000, 3000}, {9000, 0, 3000}});
  const int line = model.AddObject(kLineType, 0);
  model.AddObjectNode(line, 0, 0, 0, 0);
  model.AddObjectNode(line, 1, 100, 0, 0);
  Select({a, b, c, line});
  // The point lies far off all three walls, so a child found at its wall's centre cannot have been
  // placed by it. The result is 1 for three windows: it reports success, not a number of children.
  ASSERT_EQ(CreateChildObject(model, kWindow, {1000, 1000, 0, 0, -5000, -5000, -5000}), 1);
  ASSERT_EQ(model.objects.Count(), 7);
  for (int parent : {a, b, c}) {
    // Four objects exist before the call, so the children of a, b and c are 4, 5 and 6, in the
    // order of their walls.
    const int child = 4 + (parent == a ? 0 : parent == b ? 1 : 2);
    EXPECT_EQ(model.objects[child].link, parent);
    const Vector3D centre = model.GetObjectCentre(child), wallCentre = model.GetObjectCentre(parent);
    EXPECT_NEAR(Distance3D(centre, wallCentre), 0.0, 1.0) << parent;
  }
  float lo[3], hi[3];
  Box(6, lo, hi);
  EXPECT_NEAR(hi[1] - lo[1], 1000, 0.5) << "the window in the x = 9000 wall spans y";
  EXPECT_NEAR(hi[0] - lo[0], 0, 0.01);
  EXPECT_EQ(model.objects[line].state, kNotSelected);
  EXPECT_EQ(Selected(), (std::vector<int>{4, 5, 6}));
}

// Without a wall the point is the lower corner, not the middle: x runs from 1000 to 1900, and the
// door stands at z 0 without the lift of 10 it gets in a wall.
TEST_F(ChildObjects, WithNothingSelectedADoorStandsFreeAtItsCorner) {
  ASSERT_EQ(CreateChildObject(model, kDoor, {2100, 900, 0, 0, 1000, 0, 0}), 1);
  ASSERT_EQ(model.objects.Count(), 1);
  float lo[3], hi[3];
  Box(0, lo, hi);
  EXPECT_EQ(Vector3D(lo[0], lo[1], lo[2]), Vector3D(1000, 0, 0));
  EXPECT_EQ(Vector3D(hi[0], hi[1], hi[2]), Vector3D(1900, 0, 2100));
  EXPECT_EQ(model.objects[0].flags & (kObjSurface | kObjClosed | kObjLinkedChild), 12);
  EXPECT_EQ(model.objects[0].type, kDoor);
  EXPECT_EQ(model.selectedCount, 1);
}

TEST_F(ChildObjects, DegenerateSizesAndWrongTypesAreRefusedAndChangeNothing) {
  // Comparisons with a NaN are false, so a check for sizes of 0 or less would not catch it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    int type;
    ChildObjectSettings s;
  };
  const Case cases[] = {
      {"height and width 0", kWindow, {0, 0, 0, 0, 2000, 0, 1500}},
      {"height 0, width 900", kWindow, {0, 900, 0, 0, 2000, 0, 1500}},
      {"width 0", kDoor, {2100, 0, 0, 0, 2000, 0, 1500}},
      {"negative height", kVoid, {-1200, 900, 0, 0, 2000, 0, 1500}},
      {"not a number", kPanel, {nan, 900, 0, 0, 2000, 0, 1500}},
      {"a wall is no child", kWall, {1200, 900, 0, 0, 2000, 0, 1500}},
      {"a light is no child", kLight, {1200, 900, 0, 0, 2000, 0, 1500}},
  };
  const int wall = AddWall(0, 4000, 0, 3000);
  Select({wall});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages pile up over the cases, so each is measured against the count just before its call:
    // one refusal, one message.
    const size_t shown = messages.shown.size();
    EXPECT_EQ(CreateChildObject(model, c.type, c.s), 0);
    EXPECT_EQ(messages.shown.size(), shown + 1);
    EXPECT_EQ(model.objects.Count(), 1);
    EXPECT_TRUE(undo.stored.empty());
    EXPECT_EQ(model.objects[wall].state, kSelected);
  }
}

}  // namespace
