// Parents find their children through lists made once per pass: moving and
// turning a selection, recomputing every object's geometry and updating the
// links give the same objects and nodes, record for record, as the walk over
// every object for each parent, after edits, deletes, undo, redo and a save
// and reopen; and the lists never hand over a child they no longer hold.
#include "model/child_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/model_snapshot.h"
#include "model/object_links.h"
#include "model/object_transforms.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/test_folder.h"

namespace {

// Boxes whose south walls hold linked windows, and an extruded floor whose
// sides are its linked children.
void BuildStreet(Model3DClass& m) {
  raytest::ResetModel(m);
  const int zone = raytest::AddZone(m, "Street");
  for (int b = 0; b < 12; ++b) {
    const float x = float(b) * 9000.0f;
    const int first = raytest::AddBox(m, zone, {x, 0, 0}, {x + 6000, 5000, 3000 + 250.0f * float(b)});
    for (int w = 0; w < 2; ++w) {
      const float wx = x + 800.0f + 2600.0f * float(w);
      const int window = raytest::AddSurface(m, zone, kWindow,
                                             {{wx, 0, 900}, {wx + 1800, 0, 900}, {wx + 1800, 0, 2100}, {wx, 0, 2100}},
                                             raytest::kGlass);
      m.LinkObjects(first + 2, window, kLinkInPlane | kLinkInside);
    }
  }
  const int base = raytest::AddSurface(m, zone, kFloor, {{0, 9000, 0}, {4000, 9000, 0}, {4000, 12000, 0}, {0, 12000, 0}});
  ExtrudeObject(m, base, 0, 0, 2800);
  m.UpdateLinks(0);
}

void Select(Model3DClass& m, int every) {
  for (int i = 0; i < m.objects.Count(); ++i) m.objects[i].state = i % every == 0 ? kSelected : kNotSelected;
}

// A transform of the selection as the editing tools run it.
void TransformSelection(Model3DClass& m, int kind, float a, float b, float c) {
  TransformData t;
  t.kind = kind;
  t.values[0] = a, t.values[1] = b, t.values[2] = c;
  t.origin = {20000, 2000, 0};
  {
    const ChildIndexScope children(m);
    for (int i = 0; i < m.objects.Count(); ++i)
      if (m.objects[i].state == kSelected) ApplyTransform(m, t, i);
  }
  m.UpdateLinks(0);
}

::testing::AssertionResult SameRecords(const Model3DClass& a, const Model3DClass& b) {
  if (a.objects.Count() != b.objects.Count() || a.nodes.Count() != b.nodes.Count())
    return ::testing::AssertionFailure() << "counts differ";
  for (int i = 0; i < a.objects.Count(); ++i)
    if (std::memcmp(&a.objects[i], &b.objects[i], sizeof(ObjectData)) != 0)
      return ::testing::AssertionFailure() << "object " << i << " differs";
  for (int n = 0; n < a.nodes.Count(); ++n)
    if (std::memcmp(&a.nodes[n], &b.nodes[n], sizeof(NodeData)) != 0)
      return ::testing::AssertionFailure() << "node " << n << " differs";
  return ::testing::AssertionSuccess();
}

// The same street twice: one through the lists, one through the walk.
struct TwoStreets : ::testing::Test {
  TwoStreets() {
    walk.useChildLists = false;
    BuildStreet(lists);
    BuildStreet(walk);
  }
  void Both(const std::function<void(Model3DClass&)>& step) {
    step(lists);
    step(walk);
  }
  raytest::ScopedTestElements elements;
  Model3DClass lists, walk;
};

TEST_F(TwoStreets, MovesTurnsAndGeometryMatchTheWalkThroughEditsUndoAndRedo) {
  ASSERT_TRUE(SameRecords(lists, walk));
  // Parents and children of the street: the walls hold their windows.
  ASSERT_EQ(lists.objects[2].flags & kObjHasChildren, kObjHasChildren);
  Both([](Model3DClass& m) {
    Select(m, 3);
    TransformSelection(m, kTransformMove, 1500, -700, 0);
    TransformSelection(m, kTransformRotate, 0.0f, 0.0f, 0.3f);
    m.UpdateAllObjectGeometry();
  });
  EXPECT_TRUE(SameRecords(lists, walk));

  // Delete a parent wall and a window, link a window to another wall, let a
  // wall go of its children.
  ModelSnapshot beforeA(lists), beforeB(walk);
  Both([](Model3DClass& m) {
    m.DeleteObject(8);
    m.DeleteObject(m.objects.Count() - 9);
    m.LinkObjects(20, m.objects.Count() - 12, kLinkInPlane);
    m.ReleaseChildren(30);
    Select(m, 2);
    TransformSelection(m, kTransformScale, 1.1f, 1.1f, 1.0f);
  });
  EXPECT_TRUE(SameRecords(lists, walk));
  ModelSnapshot afterA(lists), afterB(walk);

  // Undo, and a transform of the model as it was; then redo.
  beforeA.Restore(lists);
  beforeB.Restore(walk);
  Both([](Model3DClass& m) {
    Select(m, 4);
    TransformSelection(m, kTransformMove, 0, 0, 300);
  });
  EXPECT_TRUE(SameRecords(lists, walk));
  afterA.Restore(lists);
  afterB.Restore(walk);
  Both([](Model3DClass& m) {
    Select(m, 5);
    TransformSelection(m, kTransformMirror, 1, 0, 0);
    m.UpdateAllObjectGeometry();
  });
  EXPECT_TRUE(SameRecords(lists, walk));
}

TEST_F(TwoStreets, AStreetSavedAndOpenedAgainMovesAsTheWalkMovesIt) {
  const std::string path = olx::testing::TestFolder() + "/child_lists_street.olx";
  LibraryClass elementsA, elementsB;
  ScheduleClass schedulesA, schedulesB;
  SunPositionClass sunA, sunB;
  ModelProject a, b;
  a.model = &lists, a.elements = &elementsA, a.schedules = &schedulesA, a.sun = &sunA;
  b.model = &walk, b.elements = &elementsB, b.schedules = &schedulesB, b.sun = &sunB;
  ASSERT_EQ(WriteModelFile(a, path), 1);
  ASSERT_EQ(ReadModelFile(a, path), 1);
  ASSERT_EQ(ReadModelFile(b, path), 1);
  ASSERT_TRUE(SameRecords(lists, walk));
  Both([](Model3DClass& m) {
    Select(m, 2);
    TransformSelection(m, kTransformMove, -2500, 400, 0);
    m.UpdateAllObjectGeometry();
  });
  EXPECT_TRUE(SameRecords(lists, walk));
}

TEST(ChildLists, ListEachParentsChildrenInObjectOrderAndGoStaleOnEdits) {
  raytest::ScopedTestElements elements;
  Model3DClass m;
  BuildStreet(m);
  std::vector<int> walked, listed;
  m.ForEachLinkedChild(2, [&](int c) { walked.push_back(c); });
  ASSERT_EQ(walked.size(), 2u);
  {
    const ChildListScope scope(m);
    ASSERT_NE(m.FreshChildLists(), nullptr);
    m.ForEachLinkedChild(2, [&](int c) { listed.push_back(c); });
    EXPECT_EQ(listed, walked);
    // A child let go is no longer handed over, though still listed.
    m.UnlinkObject(walked[0]);
    listed.clear();
    m.ForEachLinkedChild(2, [&](int c) { listed.push_back(c); });
    EXPECT_EQ(listed, std::vector<int>{walked[1]});
    // A new link makes the lists stale: the walk finds it.
    m.LinkObjects(2, walked[0], kLinkInPlane);
    EXPECT_EQ(m.FreshChildLists(), nullptr);
    listed.clear();
    m.ForEachLinkedChild(2, [&](int c) { listed.push_back(c); });
    EXPECT_EQ(listed, walked);
    {
      // An inner scope brings them up to date.
      const ChildListScope inner(m);
      EXPECT_NE(m.FreshChildLists(), nullptr);
    }
    m.AddObject(kWall, kObjSurface | kObjClosed);
    EXPECT_EQ(m.FreshChildLists(), nullptr);
  }
  EXPECT_EQ(m.FreshChildLists(), nullptr);
}

}  // namespace

namespace {

// Tables grown at once for what is to come end as adding one at a time
// leaves them: the capacity is written to files.
TEST(ReserveForAdding, GivesTheCapacitiesOfAddingOneAtATime) {
  for (int objects : {1, 13, 14, 200, 1500}) {
    Model3DClass reserved, stepped;
    for (Model3DClass* m : {&reserved, &stepped}) {
      m->NewModel();
      for (int i = 0; i < 5; ++i) m->AddObjectNode(m->AddObject(kWall, kObjSurface | kObjClosed), 0, 0, 0, 0);
    }
    ASSERT_TRUE(reserved.ReserveForAdding(objects, 4 * objects));
    for (Model3DClass* m : {&reserved, &stepped})
      for (int i = 0; i < objects; ++i) {
        const int o = m->AddObject(kPanel, kObjSurface | kObjClosed);
        for (int k = 0; k < 4; ++k) m->AddObjectNode(o, k, float(i), float(k), 0);
      }
    EXPECT_EQ(reserved.objects.Capacity(), stepped.objects.Capacity()) << objects;
    EXPECT_EQ(reserved.nodes.Capacity(), stepped.nodes.Capacity()) << objects;
    EXPECT_TRUE(SameRecords(reserved, stepped));
  }
}

}  // namespace
