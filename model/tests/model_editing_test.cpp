// Adding, inserting, deleting and moving zones, objects and nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/undo_step_codes.h"
#include "model/model3d.h"
#include "model/node_table_plan.h"
#include "model/tests/support/model_doubles.h"

namespace {

// The doubles (ui, view, messages, undo, elements) record what the model sends out, so a test
// checks both the tables and the notifications. A fresh model holds one zone, "Outside" at index
// 0, and no objects. The first added zone is therefore index 1, and zone counts run one above the
// number of adds.
class ModelEditing : public ::testing::Test, public ModelFixtureParts {
 protected:
  // The limit lives outside the fixture, behind a reference, so it outlasts the test that sets it.
  // Left at 20 it would make tables in later tests fail to grow past 16 records; 0 lifts it.
  void TearDown() override { RecordTableAllocationLimit() = 0; }

  // Returns the new zone's index, or -1 when the table cannot grow. Adding a zone also makes it
  // current, and AddObject places objects in the current zone. The order of Zone and AddObject
  // calls in the tests therefore decides which zone owns which object.
  int Zone(const char* name) {
    std::string n = name;
    return model.AddZone(n);
  }
  // An open polyline of `count` nodes at x = 0, 1, 2, ... (z = tag).
  int AddLine(int count, float tag = 0.0f) {
    // The new object starts with an empty node range at the end of the node table, so the nodes of
    // successive lines follow one another. Two lines of 2 and 3 nodes own nodes 0-1 and 2-4, and
    // the z tag tells them apart after a shift.
    const int o = model.AddObject(kLineType, kObjLine);
    for (int k = 0; k < count; ++k) model.AddObjectNode(o, k, float(k), 0.0f, tag);
    return o;
  }
};

// --- Zones -----------------------------------------------------------------

TEST_F(ModelEditing, AddZoneNamesEmptyZonesByIndexAndNotifies) {
  Zone("A");
  Zone("B");
  char empty[1] = {'\0'};
  const int z = model.AddZone(empty);
  EXPECT_EQ(z, 3);
  EXPECT_STREQ(model.GetZoneName(z, 0), "Zone 3");
  EXPECT_EQ(model.currentZone, 3);
  EXPECT_EQ(model.modified, 1);
  EXPECT_TRUE(ui.Saw(kEventZonesChanged));
}

TEST_F(ModelEditing, ZoneTableGrowsBySixteenWhenFewerThanTwoRecordsAreFree) {
  // Entry i holds the capacity after add i + 1. With "Outside" already present, that add started
  // from a count of i + 1.
  std::vector<int> capacities;
  for (int i = 0; i < 40; ++i) {
    Zone("z");
    capacities.push_back(model.GetZoneCapacity());
  }
  // Adds happen at counts 1..40; growth when capacity - 2 < count.
  EXPECT_EQ(capacities[13], 16);  // count 15 after the add
  // At count 14 the test 16 - 2 < 14 fails and the table stays at 16; at count 15 it holds and the
  // table grows to 32. The next growth comes at count 31, since 32 - 2 < 31, which is entry 30.
  EXPECT_EQ(capacities[14], 32);  // the add at count 15 grew
  EXPECT_EQ(capacities[30], 48);
  EXPECT_EQ(model.GetZoneCount(), 41);
}

TEST_F(ModelEditing, AddZoneOutOfMemoryLeavesTheTableAsItWas) {
  // Fourteen adds and "Outside" make 15 zones, the count at which the next add must grow the table
  // to 32 records. That is above the limit of 20 set below, so the add fails before the count or
  // the capacity changes.
  for (int i = 0; i < 14; ++i) Zone("z");
  RecordTableAllocationLimit() = 20;
  EXPECT_EQ(Zone("no room"), -1);
  EXPECT_EQ(model.GetZoneCount(), 15);
  EXPECT_EQ(model.GetZoneCapacity(), 16);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "ERROR: Out of memory!\n\nCannot add new zone.");
}

TEST_F(ModelEditing, ReusedZoneSlotStartsClean) {
  const int z = Zone("Old");
  model.GetZone(z)->temperature[5] = 31.0f;
  model.GetZone(z)->heating[2] = 900.0f;
  // Deleting or adding must clear this field by some step other than the zone reset, or the old
  // volume would turn up in the new zone.
  model.GetZone(z)->values[0] = 120.0f;  // a volume, kept by the zone reset
  ASSERT_EQ(model.DeleteZone(z, 0), 1);
  const int again = Zone("New");
  // The rest of the test means something only if the new zone takes the very slot that was freed.
  ASSERT_EQ(again, z);
  EXPECT_FLOAT_EQ(model.GetZone(again)->temperature[5], 0.0f);
  EXPECT_FLOAT_EQ(model.GetZone(again)->heating[2], 0.0f);
  EXPECT_FLOAT_EQ(model.GetZone(again)->values[0], 0.0f);
  // A clean zone is not all zeros: this value starts at 26, so clearing the record has to come
  // before the defaults are written.
  EXPECT_FLOAT_EQ(model.GetZone(again)->values[4], 26.0f);
}

TEST_F(ModelEditing, DeleteZoneIsRefusedForOutsideAndInvalidZones) {
  EXPECT_EQ(model.DeleteZone(1, 1), 0);  // only "Outside"
  Zone("A");
  // Zone 0 is refused even when other zones exist. With two zones, index 2 is the first one past
  // the end.
  EXPECT_EQ(model.DeleteZone(0, 1), 0);
  EXPECT_EQ(model.DeleteZone(2, 1), 0);
  EXPECT_EQ(model.DeleteZone(-1, 1), 0);
  EXPECT_EQ(model.GetZoneCount(), 2);
}

TEST_F(ModelEditing, DeleteZoneDeletesItsObjectsAndRenumbersTheOthers) {
  const int a = Zone("A");
  model.AddObject(kWall, 0);
  const int b = Zone("B");
  AddLine(3);
  const int c = Zone("C");
  model.AddObject(kFloor, 0);
  // Zone a lies before the deleted zone, so its index and its wall's zone number must stay as they
  // are.
  model.currentZone = a;
  ui.events.clear();
  // Zone B is index 2 and owns the line, object 1. Removing them moves the floor from object 2 to
  // object 1 and its zone from 3 to 2, and the line's three nodes go too.
  ASSERT_EQ(model.DeleteZone(b, 1), 1);
  EXPECT_EQ(model.GetZoneCount(), 3);
  ASSERT_EQ(model.GetObjectCount(), 2);
  EXPECT_EQ(model.GetObject(0)->zone, a);
  EXPECT_EQ(model.GetObject(1)->zone, c - 1);
  EXPECT_STREQ(model.GetZoneName(c - 1, 0), "C");
  EXPECT_EQ(model.GetNodeCount(), 0);
  EXPECT_TRUE(ui.Saw(kEventZonesChanged));
  // The same closing pair ends ResetOrigin, where it replaces the "Please wait..." text. It shows
  // that no progress message is left standing.
  EXPECT_EQ(ui.statuses.back().first, "<null>");
  EXPECT_EQ(ui.statuses.back().second, "");
}

TEST_F(ModelEditing, CurrentZoneStillNamesTheSameZoneAfterDeletingAnEarlierOne) {
  Zone("A");
  Zone("B");
  const int c = Zone("C");
  // C is index 3. Deleting zone 1 moves it to 2, and the current zone must drop with it, or it
  // would point one past the end of a three-zone table.
  model.currentZone = c;
  model.DeleteZone(1, 0);
  EXPECT_STREQ(model.GetZoneName(model.currentZone, 0), "C");
  // Deleting the last zone while current makes the one before it current.
  model.DeleteZone(model.currentZone, 0);
  EXPECT_EQ(model.currentZone, 1);
  EXPECT_STREQ(model.GetZoneName(model.currentZone, 0), "B");
}

TEST_F(ModelEditing, ZoneTableShrinksWhenMoreThanSeventeenRecordsAreFree) {
  // This gives 41 zones in 48 records. The table shrinks by 16 when the count falls below capacity
  // - 17. Growth needs a count above capacity - 2, so after the shrink to 32 at count 30 the next
  // add does not grow the table again at once.
  for (int i = 0; i < 40; ++i) Zone("z");
  ASSERT_EQ(model.GetZoneCapacity(), 48);
  while (model.GetZoneCount() > 31) model.DeleteZone(1, 0);
  EXPECT_EQ(model.GetZoneCapacity(), 48);  // 31 is not below 48 - 17
  model.DeleteZone(1, 0);
  EXPECT_EQ(model.GetZoneCapacity(), 32);  // 30 < 31
}

TEST_F(ModelEditing, MoveZoneKeepsObjectsAndTheCurrentZoneWithTheirZones) {
  for (int i = 1; i <= 7; ++i) Zone(("Z" + std::to_string(i)).c_str());
  std::vector<int> objectOf(8);
  for (int z = 0; z < 8; ++z) {
    // AddObject takes its zone from currentZone, so this puts one wall in each zone. The object
    // made for zone z can later be recognised by the name of the zone it is in.
    model.currentZone = z;
    objectOf[z] = model.AddObject(kWall, 0);
  }
  model.currentZone = 3;
  // The target is a position in the order before the move: Z2 goes in front of the zone then at
  // index 5. Taking it out of index 2 closes the gap, so it ends at index 4, just before Z5.
  ASSERT_EQ(model.MoveZone(2, 5), 1);
  const char* expected[] = {"Outside", "Z1", "Z3", "Z4", "Z2", "Z5", "Z6", "Z7"};
  for (int z = 0; z < 8; ++z) EXPECT_STREQ(model.GetZoneName(z, 0), expected[z]);
  for (int z = 0; z < 8; ++z) {
    const char* name = model.GetZoneName(model.GetObject(objectOf[z])->zone, 0);
    EXPECT_STREQ(name, z == 0 ? "Outside" : ("Z" + std::to_string(z)).c_str());
  }
  // Z3 was current at index 3 and now stands at index 2; the current index follows the zone, not
  // the position.
  EXPECT_STREQ(model.GetZoneName(model.currentZone, 0), "Z3");
  // A target past the end is clamped, which puts Z2 at index 7, the last one.
  ASSERT_EQ(model.MoveZone(4, 20), 1);  // Z2 to the end
  EXPECT_STREQ(model.GetZoneName(7, 0), "Z2");
  // Moving towards the front needs no correction for the gap, so the zone lands exactly on the
  // target index.
  ASSERT_EQ(model.MoveZone(7, 1), 1);  // and back to the front
  EXPECT_STREQ(model.GetZoneName(1, 0), "Z2");
  EXPECT_STREQ(model.GetZoneName(2, 0), "Z1");
  EXPECT_STREQ(model.GetZoneName(model.GetObject(objectOf[2])->zone, 0), "Z2");
  // "Outside" must keep index 0, so it cannot be moved. A move onto itself and a source past the
  // end also return 0 and change nothing.
  EXPECT_EQ(model.MoveZone(0, 3), 0);
  EXPECT_EQ(model.MoveZone(3, 3), 0);
  EXPECT_EQ(model.MoveZone(9, 3), 0);
}

TEST_F(ModelEditing, FindZoneIsExactAndFindZoneByTextIgnoresCase) {
  Zone("Kitchen");
  Zone("Dining Room");
  Zone("Living Room");
  EXPECT_EQ(model.FindZone("Dining Room"), 2);
  EXPECT_EQ(model.FindZone("dining room"), -1);
  // This has to be a writable array, because the search upper-cases the text in place; a string
  // literal must not be passed.
  char text[] = "room";
  EXPECT_EQ(model.FindZoneByText(text, 0), 2);
  EXPECT_STREQ(text, "ROOM");  // the caller's text is upper-cased
  // The start index is included in the search: starting at 3 finds "Living Room" at 3 itself. A
  // caller looking for the next match has to pass the last result plus one.
  EXPECT_EQ(model.FindZoneByText(text, 3), 3);
  // A start past the end begins again at the front, so stepping past the last zone brings the
  // search round to the first match.
  EXPECT_EQ(model.FindZoneByText(text, 99), 2);
  char none[] = "attic";
  EXPECT_EQ(model.FindZoneByText(none, 0), -1);
}

TEST_F(ModelEditing, IsolateZoneHidesTheOthersAndDeselectsTheirObjects) {
  const int a = Zone("A");
  const int o1 = model.AddObject(kWall, 0);
  const int b = Zone("B");
  const int o2 = model.AddObject(kWall, 0);
  model.GetObject(o1)->state = kSelected;
  model.GetObject(o2)->state = kSelected;
  // The tests write object states directly, so the count of selected objects must be set by hand
  // to agree. IsolateZone then lowers it by one for the wall it deselects in the hidden zone.
  model.selectedCount = 2;
  ASSERT_EQ(model.IsolateZone(b), 1);
  EXPECT_EQ(model.currentZone, b);
  EXPECT_FALSE(model.IsZoneShown(a));
  EXPECT_TRUE(model.IsZoneShown(b));
  EXPECT_EQ(model.GetObject(o1)->state, kNotSelected);
  EXPECT_EQ(model.GetObject(o2)->state, kSelected);
  EXPECT_EQ(model.selectedCount, 1);
  EXPECT_TRUE(ui.Saw(kEventDeselected));
  EXPECT_TRUE(ui.Saw(kEventZoneVisibility));
  // Just one zone is shown at this point, so a negative number that names no zone brings the
  // hidden ones back. Of the negative numbers used here, -1 alone stands for a zone, the last one.
  model.IsolateZone(-5);
  EXPECT_TRUE(model.IsZoneShown(a));
  model.IsolateZone(-1);  // the last zone
  EXPECT_EQ(model.currentZone, b);
  // An index past the end wraps to zone 0, so stepping forward through the zones starts over at
  // "Outside".
  model.IsolateZone(99);  // wraps to zone 0
  EXPECT_EQ(model.currentZone, 0);
  model.IsolateZone(-2);  // fewer than two shown: all shown again
  EXPECT_TRUE(model.IsZoneShown(a) && model.IsZoneShown(b));
  ZoneData shown{};
  EXPECT_EQ(model.CopyDisplayedZone(shown), 1);
  EXPECT_STREQ(shown.name, "Outside");
}

TEST_F(ModelEditing, SetSelectedZonesFlagLocksTheZonesOfTheSelection) {
  const int a = Zone("A");
  const int o1 = model.AddObject(kWall, 0);
  const int b = Zone("B");
  model.AddObject(kWall, 0);
  model.GetObject(o1)->state = kSelected;
  model.selectedCount = 1;
  EXPECT_EQ(model.SetSelectedZonesFlag(kZoneLocked), 1);
  EXPECT_TRUE(model.IsZoneFlagSet(a, kZoneLocked));
  EXPECT_FALSE(model.IsZoneFlagSet(b, kZoneLocked));
  EXPECT_EQ(model.GetObject(o1)->state, kNotSelected);
  // Locking the zone deselected this wall, so it has to be selected again before the next call can
  // work from the selection.
  model.GetObject(o1)->state = kSelected;
  // A negated flag applies to the zones that hold no selected object. Zone a has the selected wall
  // and stays visible, while b and also "Outside" are hidden.
  model.SetSelectedZonesFlag(-kZoneHidden);  // hide every zone but the selection's
  EXPECT_FALSE(model.IsZoneFlagSet(a, kZoneHidden));
  EXPECT_TRUE(model.IsZoneFlagSet(b, kZoneHidden));
  EXPECT_TRUE(model.IsZoneFlagSet(0, kZoneHidden));
  EXPECT_EQ(model.SetSelectedZonesFlag(5), 0);
}

TEST_F(ModelEditing, SelectionZoneIsSharedOrMixed) {
  const int a = Zone("A");
  const int o1 = model.AddObject(kWall, 0);
  Zone("B");
  const int o2 = model.AddObject(kWall, 0);
  // With nothing selected the answer is -1 even when the first zone would do, so a caller cannot
  // tell "none" from "mixed" by the result alone.
  EXPECT_EQ(model.GetSelectionZone(1), -1);
  model.GetObject(o1)->state = kSelected;
  EXPECT_EQ(model.GetSelectionZone(0), a);
  model.GetObject(o2)->state = kSelected;
  EXPECT_EQ(model.GetSelectionZone(0), -1);
  // The argument decides what a mixed selection gives: with 0 it is -1, with 1 it is the zone of
  // the first selected object, here o1 in zone a.
  EXPECT_EQ(model.GetSelectionZone(1), a);
}

// --- Objects -----------------------------------------------------------------

TEST_F(ModelEditing, ObjectTableGrowsInLargerStepsAsItFills) {
  int previous = model.GetObjectCapacity();
  // Recording the count before the add lets the loop below check the step against the value the
  // growth rule sees, not the count after the add.
  std::vector<std::pair<int, int>> growth;  // (count before the add, step)
  for (int i = 0; i < 1200; ++i) {
    const int before = model.GetObjectCount();
    model.AddObject(kWall, 0);
    if (model.GetObjectCapacity() != previous) {
      growth.emplace_back(before, model.GetObjectCapacity() - previous);
      previous = model.GetObjectCapacity();
    }
  }
  // Without a recorded growth the loop below would pass without checking anything, and front() and
  // back() would have no element to return.
  ASSERT_FALSE(growth.empty());
  EXPECT_EQ(growth.front(), std::make_pair(15, 16));
  for (auto [count, step] : growth) {
    // In steps of 16 the table reaches 1008 records. The add at count 1007 then needs room (1008 -
    // 2 < 1007), and as 1007 is above 1000 it grows by 128 to 1136. The add at count 1135 takes it
    // to 1264.
    EXPECT_EQ(step, count > 1000 ? 128 : 16) << "at count " << count;
  }
  EXPECT_EQ(growth.back().second, 128);
}

TEST_F(ModelEditing, AddObjectAppendsAnEmptyRangeInTheCurrentZoneWithDefaultElements) {
  // An element's index is its position in these two parallel lists. The first wall is index 1, so
  // a new wall gets 1 as both its material and its alternate.
  elements.types = {kFloor, kWall, kWall};
  elements.names = {"Slab", "Brick", "Block"};
  const int z = Zone("Room");
  const int line = AddLine(3);
  const int wall = model.AddObject(kWall, kObjSurface);
  // The pointer leads into the object table, which an add may reallocate. Its last use therefore
  // comes before the AddObject call at the end of the test.
  const ObjectData* w = model.GetObject(wall);
  // A node range runs from firstNode up to but not including lastNode, so equal values mean no
  // nodes. The line owns nodes 0 to 2, and the wall's empty range begins right after them.
  EXPECT_EQ(w->firstNode, 3);
  EXPECT_EQ(w->lastNode, 3);
  EXPECT_EQ(w->zone, z);
  EXPECT_EQ(w->material, 1);
  EXPECT_EQ(w->alternate, 1);
  // With no nodes yet there is nothing to take a plane from, so the axis is marked -1 and the
  // update tag is set.
  EXPECT_EQ(w->plane.axis, -1);
  EXPECT_TRUE(w->tags & kTagNeedsUpdate);
  EXPECT_EQ(model.currentObject, wall);
  EXPECT_EQ(model.GetObject(line)->type, kLineType);
  // A type of -1 falls back to the line type, not to the type of the current object, which is a
  // wall here.
  EXPECT_EQ(model.GetObjectType(model.AddObject(-1, 0)), kLineType);
}

TEST_F(ModelEditing, ReusedObjectSlotDoesNotInheritTags) {
  const int a = model.AddObject(kWall, 0);
  model.GetObject(a)->tags = kTagRayTarget | kTagOccluder | kTagLinkError;
  model.GetObject(a)->attributes[2] = 7.0f;
  model.DeleteObject(a);
  const int b = model.AddObject(kWall, 0);
  ASSERT_EQ(b, a);
  // The tags are compared whole, not masked, so any bit left from the deleted object would fail
  // here.
  EXPECT_EQ(model.GetObject(b)->tags, kTagNeedsUpdate);
  EXPECT_FLOAT_EQ(model.GetObject(b)->attributes[2], 0.0f);
}

TEST_F(ModelEditing, DeletedRecordsLeaveNoDataInTheSpareSlots) {
  // The model file writes every allocated record, so freed slots are cleared.
  const int z = Zone("Secret");
  const int o = AddLine(3, 7.0f);
  model.GetObject(o)->attributes[0] = 5.0f;
  model.DeleteObject(o);
  model.DeleteZone(z, 0);
  // The records are compared byte by byte, padding included. Resetting the fields one at a time
  // would not be enough to pass; the slot has to be cleared as memory.
  auto blank = [](const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
      if (b[i]) return false;
    return true;
  };
  // These slots lie past the current counts but inside the allocated tables, so the test reads the
  // arrays directly.
  EXPECT_TRUE(blank(&model.objects[0], sizeof(ObjectData)));
  EXPECT_TRUE(blank(&model.zones[1], sizeof(ZoneData)));
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(blank(&model.nodes[n], sizeof(NodeData)));
}

TEST_F(ModelEditing, AddObjectWithOwnZoneMakesAFloorInANewZone) {
  elements.types = {kWall, kFloor};
  elements.names = {"Brick", "Slab"};
  // The own-zone flag overrides the requested type: the wall becomes a floor and gains the surface
  // flag. The default material must be chosen after that change, which gives element 1, the slab,
  // and not element 0, the brick.
  const int o = model.AddObject(kWall, kObjOwnZone | kObjClosed);
  const ObjectData* f = model.GetObject(o);
  EXPECT_EQ(f->zone, 1);
  EXPECT_EQ(model.currentZone, 1);
  EXPECT_STREQ(model.GetZoneName(1, 0), "Zone 1");
  EXPECT_EQ(f->type, kFloor);
  EXPECT_EQ(f->material, 1);
  EXPECT_TRUE(f->flags & kObjSurface);
}

TEST_F(ModelEditing, AddObjectAsLinkedChildOfTheCurrentObject) {
  const int z = Zone("Room");
  const int parent = model.AddObject(kWall, kObjSurface);
  // Making "Outside" current shows that a linked child takes its parent's zone, not the current
  // one. The parent is simply the current object, so the wall must be the last one added.
  model.currentZone = 0;
  const int child = model.AddObject(kWindow, kObjLinkedChild | kObjSurface);
  EXPECT_EQ(model.GetObject(child)->link, parent);
  EXPECT_EQ(model.GetObject(child)->zone, z);
  EXPECT_TRUE(model.GetObject(parent)->flags & kObjHasChildren);
}

TEST_F(ModelEditing, AddObjectOutOfMemoryShowsTheMessage) {
  // With 15 objects in 16 records the next add has to grow the table to 32, which the limit of 20
  // forbids.
  for (int i = 0; i < 15; ++i) model.AddObject(kWall, 0);
  RecordTableAllocationLimit() = 20;
  EXPECT_EQ(model.AddObject(kWall, 0), -1);
  EXPECT_EQ(model.GetObjectCount(), 15);
  EXPECT_EQ(messages.shown.back().text, "ERROR: Out of memory!\n\nCannot add new object.");
}

TEST_F(ModelEditing, InsertObjectOpensASlotAndShiftsEveryIndex) {
  const int a = AddLine(2, 0);  // nodes 0-1
  const int b = AddLine(3, 1);  // nodes 2-4
  const int c = AddLine(2, 2);  // nodes 5-6
  model.GetObject(c)->link = b;
  model.GetObject(c)->group = b;
  model.GetObject(a)->target = c;
  model.GetNode(5)->type = kNodeBound;
  model.GetNode(5)->link = 3;  // a node of b
  model.GetNode(0)->type = kNodeBound;
  model.GetNode(0)->link = 6;  // a node of c
  model.cuttingPlane = c;
  // Nodes from 2 on move up by 4 and objects from 1 on by 1. So b owns nodes 6 to 8 and c nodes 9
  // to 10. Node 5 becomes 9 and its link 3 becomes 7; node 0 stays put but its link 6 becomes 10.
  ASSERT_EQ(model.InsertObject(1, kWall, 0, 4), 1);
  EXPECT_EQ(model.GetObjectCount(), 4);
  EXPECT_EQ(model.GetNodeCount(), 11);
  EXPECT_EQ(model.GetObject(1)->firstNode, 2);
  EXPECT_EQ(model.GetObject(1)->lastNode, 6);
  EXPECT_EQ(model.GetObject(2)->firstNode, 6);  // b moved up
  EXPECT_EQ(model.GetObject(3)->firstNode, 9);
  EXPECT_EQ(model.GetObject(3)->link, 2);
  EXPECT_EQ(model.GetObject(3)->group, 2);
  EXPECT_EQ(model.GetObject(0)->target, 3);
  // The cutting plane is stored as an object index too, so it is renumbered together with links,
  // groups and targets.
  EXPECT_EQ(model.cuttingPlane, 3);
  EXPECT_EQ(model.GetNode(9)->link, 7);  // still b's second node
  EXPECT_EQ(model.GetNode(0)->link, 10);
  // The tag shows that the node data moved along with the ranges; b's nodes carry z = 1.
  EXPECT_FLOAT_EQ(model.GetNode(7)->position.z, 1.0f);
  // A bad position gives 0, while running out of memory gives -1, as the next test shows. An index
  // equal to the object count is valid and appends.
  EXPECT_EQ(model.InsertObject(-1, kWall, 0, 1), 0);
  EXPECT_EQ(model.InsertObject(9, kWall, 0, 1), 0);
  // At the end.
  ASSERT_EQ(model.InsertObject(4, kWall, 0, 2), 1);
  EXPECT_EQ(model.GetObject(4)->firstNode, 11);
  EXPECT_EQ(model.GetObject(4)->lastNode, 13);
}

TEST_F(ModelEditing, InsertObjectThatFindsNoRoomForItsNodesChangesNothing) {
  const int a = AddLine(14);
  model.currentObject = a;
  RecordTableAllocationLimit() = 20;  // objects fit, nodes cannot grow to 32
  // The object table has room but the node table does not, as 14 + 3 nodes pass 16. The call must
  // leave neither an object without its nodes nor a changed node range behind, and the current
  // object stays as it was.
  EXPECT_EQ(model.InsertObject(0, kWall, 0, 3), -1);
  EXPECT_EQ(model.GetObjectCount(), 1);
  EXPECT_EQ(model.GetNodeCount(), 14);
  EXPECT_EQ(model.GetObject(0)->lastNode, 14);
  EXPECT_EQ(model.currentObject, a);
  EXPECT_EQ(messages.shown.back().text, "ERROR: Out of memory!\n\nCannot add new node.");
}

TEST_F(ModelEditing, DeleteObjectRemovesItsNodesAndRepointsLinks) {
  // Objects owning nodes 0-9, 10-14 and 15-19.
  const int a = AddLine(10, 0);
  const int b = AddLine(5, 1);
  const int c = AddLine(5, 2);
  (void)a;
  model.GetNode(17)->type = kNodeBound;
  model.GetNode(17)->link = 2;  // a node of a, before the range
  model.GetNode(18)->type = kNodeLinked;
  model.GetNode(18)->link = 12;  // into the removed range
  model.GetNode(3)->type = kNodeBound;
  model.GetNode(3)->link = 16;  // after the range
  // Nodes 10 to 14 go and later ones drop by 5. Node 17 becomes 12 and keeps its link 2, which
  // lies before the gap. Node 18 becomes 13 and loses its link, since node 12 is gone. Node 3
  // keeps its place while its link 16 becomes 11.
  ASSERT_EQ(model.DeleteObject(b), 1);
  EXPECT_EQ(model.GetNodeCount(), 15);
  EXPECT_EQ(model.GetObject(1)->firstNode, 10);
  EXPECT_EQ(model.GetObject(1)->lastNode, 15);
  EXPECT_FLOAT_EQ(model.GetNode(10)->position.z, 2.0f);
  EXPECT_EQ(model.GetNode(3)->link, 11);
  EXPECT_EQ(model.GetNode(12)->link, 2);
  EXPECT_EQ(model.GetNode(13)->type, kNodeEditable);
  EXPECT_EQ(model.GetNode(13)->link, -1);  // not left naming another object's node
  EXPECT_EQ(c - 1, 1);
  EXPECT_EQ(model.DeleteObject(5), 0);
}

TEST_F(ModelEditing, DeleteObjectClearsEveryReferenceToIt) {
  const int a = model.AddObject(kWall, 0);
  const int b = model.AddObject(kWall, 0);
  const int c = model.AddObject(kWall, 0);
  const int d = model.AddObject(kWall, 0);
  // b is the key of group {b, c, d}; d is linked to b; a faces b; the
  // cutting plane and the current object are b.
  for (int o : {b, c, d}) model.GetObject(o)->group = b;
  model.GetObject(d)->link = b;
  model.GetObject(d)->flags |= kObjLinkedChild;
  model.GetObject(a)->target = b;
  model.GetObject(c)->target = d;
  model.cuttingPlane = b;
  model.currentObject = b;
  // A group is named by the index of one of its members. When that member goes, the group must be
  // renamed after one that remains: c, old index 2, becomes 1 and so does the group number of both
  // c and d.
  ASSERT_EQ(model.DeleteObject(b), 1);
  // Now a = 0, c = 1, d = 2.
  EXPECT_EQ(model.GetObject(1)->group, 1);  // c is the group's key now
  EXPECT_EQ(model.GetObject(2)->group, 1);
  EXPECT_EQ(model.GetObject(2)->link, -1);
  EXPECT_FALSE(model.GetObject(2)->flags & kObjLinkedChild);
  EXPECT_EQ(model.GetObject(0)->target, -1);
  EXPECT_EQ(model.GetObject(1)->target, 2);
  EXPECT_EQ(model.cuttingPlane, -1);
  EXPECT_EQ(model.currentObject, -1);
  // Now the plane is an object after the deleted one, so its index must step down with the object
  // rather than be cleared.
  model.cuttingPlane = 2;
  model.DeleteObject(0);
  EXPECT_EQ(model.cuttingPlane, 1);
}

// A number held outside the model (a diagram locked to an object) names the
// same object after an insertion or a deletion before it, -1 once the object
// itself goes, by one deletion or by a table rebuilt in one pass.
TEST_F(ModelEditing, FollowedObjectNumbersKeepNamingTheirObject) {
  for (int i = 0; i < 5; ++i) model.AddObject(kWall, 0);
  int32_t held = 3, other = 1;
  model.FollowObjectIndex(&held);
  // If the address were registered twice, the insertion below would shift the number twice, from 3
  // to 5 instead of 4.
  model.FollowObjectIndex(&held);  // once only
  model.FollowObjectIndex(&other);
  // Inserting at 2 moves index 3 to 4 and leaves 1 alone. Deleting object 0 then lowers both, and
  // deleting object 3 hits the held one itself.
  ASSERT_EQ(model.InsertObject(2, kWall, 0, 0), 1);
  EXPECT_EQ(held, 4);
  EXPECT_EQ(other, 1);
  ASSERT_EQ(model.DeleteObject(0), 1);
  EXPECT_EQ(held, 3);
  EXPECT_EQ(other, 0);
  ASSERT_EQ(model.DeleteObject(3), 1);
  EXPECT_EQ(held, -1);
  EXPECT_EQ(model.DeleteObject(0), 1);
  // A number that has become -1 stays -1; later deletions must not shift it as though it were
  // still an index.
  EXPECT_EQ(held, -1);
  EXPECT_EQ(other, -1);
  // Four objects left; the plan removes the second.
  held = 2;
  NodeTablePlan plan(model);
  plan.removed[1] = 1;
  ASSERT_TRUE(ApplyNodeTablePlan(model, plan));
  EXPECT_EQ(held, 1);
  // The first plan was built from the table before it changed, so the second pass starts from a
  // new one. It removes the object that held now names.
  NodeTablePlan gone(model);
  gone.removed[1] = 1;
  ASSERT_TRUE(ApplyNodeTablePlan(model, gone));
  EXPECT_EQ(held, -1);
  // Not followed any more: left alone.
  model.StopFollowingObjectIndex(&held);
  // The number must be a real index for this check: -1 would stay the same even if it were still
  // followed. A followed 1 would drop to 0 when object 0 goes.
  held = 1;
  model.DeleteObject(0);
  EXPECT_EQ(held, 1);
  // The model keeps the addresses of these local variables and, as part of the fixture, outlives
  // the test body. They have to be taken off its list before they go out of scope.
  model.StopFollowingObjectIndex(&other);
}

TEST_F(ModelEditing, DeletingAnOpeningGivesItsAreaBackToTheWall) {
  const int wall = AddWall(0, 3000, 0, 3000);
  const int win = AddWall(1000, 2000, 1000, 2000, 0.0f, kWindow);
  model.LinkObjects(wall, win, 0x80 | 0x100);
  // The wall measures 3000 by 3000, an area of 9, and the linked window of 1000 by 1000 takes 1
  // away. Areas come out in units of a million square coordinate units.
  model.UpdateObjectGeometry(wall);
  EXPECT_NEAR(model.GetObjectArea(wall), 8.0f, 1e-4);
  model.GetObject(wall)->flags |= kObjCurved;
  model.GetObject(wall)->target = win;
  // No geometry update follows this call, so the deletion itself must recalculate the parent's
  // area, and must do so for a wall marked as curved too.
  ASSERT_EQ(model.DeleteObject(win), 1);
  EXPECT_NEAR(model.GetObjectArea(wall), 9.0f, 1e-4);
  EXPECT_EQ(model.GetObject(wall)->target, -1);
}

TEST_F(ModelEditing, DeletingAParentReleasesItsChildren) {
  const int wall = AddWall(0, 3000, 0, 3000);
  const int win = AddWall(1000, 2000, 1000, 2000, 0.0f, kWindow);
  model.LinkObjects(wall, win, 0x80);
  ASSERT_EQ(model.DeleteObject(wall), 1);
  const ObjectData* w = model.GetObject(0);
  EXPECT_FALSE(w->flags & kObjLinkedChild);
  EXPECT_EQ(w->link, -1);
  // Nodes of an opening can hold their parent's object index in link. The wall was object 0 and
  // the window takes that index after the deletion, so a link left as it was would tie the window
  // to itself.
  for (int n = w->firstNode; n < w->lastNode; ++n) {
    EXPECT_EQ(model.GetNode(n)->type, kNodeEditable);
    EXPECT_NE(model.GetNode(n)->link, 0) << "node " << n << " names the window itself";
  }
}

TEST_F(ModelEditing, ObjectTableShrinksAfterDeletes) {
  for (int i = 0; i < 40; ++i) model.AddObject(kWall, 0);
  // The rule matches the zone table's: nothing happens at 31 objects, since 31 is not below 48 -
  // 17, and the table drops to 32 records at 30.
  ASSERT_EQ(model.GetObjectCapacity(), 48);
  while (model.GetObjectCount() > 31) model.DeleteObject(0);
  EXPECT_EQ(model.GetObjectCapacity(), 48);
  model.DeleteObject(0);
  EXPECT_EQ(model.GetObjectCapacity(), 32);
}

// --- Nodes -------------------------------------------------------------------

TEST_F(ModelEditing, InsertNodeClampsTheOffsetAndShiftsLaterObjects) {
  const int a = AddLine(3, 0);
  const int b = AddLine(2, 1);
  // Line a owns nodes 0 to 2 and b nodes 3 and 4. This ties b's last node to node 1 of a, so both
  // the node and its link must follow the insertions.
  model.GetNode(4)->type = kNodeBound;
  model.GetNode(4)->link = 1;
  // The new node becomes a's last one, index 3, and b starts at 4. The bound node moves to 5, but
  // its link to node 1 is unchanged, as that lies before the insertion. The second insertion, at
  // 0, then moves the node to 6 and its link to 2.
  EXPECT_EQ(model.InsertNode(a, 99), 3);  // clamped to the end of a
  EXPECT_EQ(model.GetObject(a)->lastNode, 4);
  EXPECT_EQ(model.GetObject(b)->firstNode, 4);
  EXPECT_EQ(model.InsertNode(a, -3), 0);  // clamped to the start
  EXPECT_EQ(model.GetNode(6)->link, 2);   // b's bound node follows its node
  const NodeData* n = model.GetNode(0);
  EXPECT_EQ(n->type, 0);
  EXPECT_EQ(n->link, -1);
  EXPECT_FLOAT_EQ(n->modifier, 1.0f);
  EXPECT_EQ(model.InsertNode(model.GetObjectCount(), 0), -1);  // one past the table
  EXPECT_EQ(model.InsertNode(-1, 0), -1);
}

TEST_F(ModelEditing, InsertNodeOfACurveTypeMakesTheObjectCurved) {
  const int a = AddLine(2);
  model.drawNodeType = kNodeFillet;
  // A fillet node stores the radius in modifier, where other kinds have the neutral 1. The arc
  // inserted below shows that the fillet radius is not carried over to it.
  model.filletRadius = 250.0f;
  const int n = model.InsertNode(a, 1);
  EXPECT_TRUE(model.GetObject(a)->flags & kObjCurved);
  EXPECT_EQ(model.GetNode(n)->type, kNodeFillet);
  EXPECT_FLOAT_EQ(model.GetNode(n)->modifier, 250.0f);
  model.drawNodeType = kNodeArc;
  EXPECT_FLOAT_EQ(model.GetNode(model.InsertNode(a, 0))->modifier, 1.0f);
}

TEST_F(ModelEditing, InsertNodeIntoACurveTakesTheKindOfItsNeighbour) {
  const int a = AddLine(3);
  // The neighbour's kind counts only for an object flagged as curved. The second line, b, has an
  // arc node but no such flag, so its new node is a plain one.
  model.GetObject(a)->flags |= kObjCurved;
  model.GetNode(1)->type = kNodeBezier;
  model.GetNode(2)->type = kNodeSpline;
  // Inside: the node after it; at the end: the node before it.
  EXPECT_EQ(model.GetNode(model.InsertNode(a, 1))->type, kNodeBezier);
  const int last = model.InsertNode(a, 99);
  EXPECT_EQ(model.GetNode(last)->type, kNodeSpline);
  EXPECT_EQ(model.lastInsertedNode, last);
  // A straight object keeps plain nodes.
  const int b = AddLine(2);
  model.GetNode(model.GetObject(b)->firstNode + 1)->type = kNodeArc;
  EXPECT_EQ(model.GetNode(model.InsertNode(b, 1))->type, kNodeEditable);
}

TEST_F(ModelEditing, InsertNodeIntoAnOpeningHoldsItOnItsParent) {
  const int wall = AddPolygon(kWall, {{0, 0, 0}, {4000, 0, 0}, {4000, 0, 3000}, {0, 0, 3000}});
  const int window = model.AddObject(kWindow, kObjLinkedChild | kObjHeldInside | kObjHeldInPlane | 12);
  model.GetObject(window)->link = wall;
  // AddObjectNode takes an offset within the object and returns the index in the whole node table,
  // which is what GetNode expects.
  const NodeData* n = model.GetNode(model.AddObjectNode(window, 0, 1000, 0, 1000));
  EXPECT_EQ(n->type, kNodeConstrained);
  EXPECT_EQ(n->link, wall);
  // The two held flags of the window map to one node flag each, and the comparison is exact, so no
  // further flags may be set.
  EXPECT_EQ(n->flags, kNodeInsideParent | kNodeOnParentPlane);
  // A side made by extrusion (a child not held by its parent) keeps plain nodes.
  const int side = model.AddObject(kPartition, kObjLinkedChild | kObjExtrusionParent);
  model.GetObject(side)->link = wall;
  // The pointer is fetched again because adding a node may reallocate the node table.
  n = model.GetNode(model.AddObjectNode(side, 0, 0, 0, 0));
  EXPECT_EQ(n->type, kNodeEditable);
  EXPECT_EQ(n->link, -1);
}

TEST_F(ModelEditing, InsertNodeIntoAPointObjectWithNodesClearsThePointFlag) {
  const int p = model.AddObject(kLight, kObjPoint);
  // The first node is what a point object is allowed, so the flag stays. The second node makes it
  // more than a point, and the flag must go.
  model.InsertNode(p, 0);
  EXPECT_TRUE(model.GetObject(p)->flags & kObjPoint);
  model.InsertNode(p, 1);
  EXPECT_FALSE(model.GetObject(p)->flags & kObjPoint);
}

TEST_F(ModelEditing, InsertNodeOutOfMemoryIsReported) {
  const int a = AddLine(15);  // 16 - 2 < 15: the next node needs a larger table
  RecordTableAllocationLimit() = 20;
  EXPECT_EQ(model.InsertNode(a, 0), -1);
  EXPECT_EQ(model.GetNodeCount(), 15);
  EXPECT_EQ(model.GetObject(a)->lastNode, 15);
  EXPECT_EQ(messages.shown.back().text, "ERROR: Out of memory!\n\nCannot add new node.");
}

TEST_F(ModelEditing, DeleteObjectNodeShrinksRangesAndFreesLinkedNodes) {
  const int a = AddPolygon(kFloor, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  const int b = AddLine(3, 5);
  // Polygon a owns nodes 0 to 3 and b nodes 4 to 6. Two of b's nodes are tied to a: one to the
  // node that will be deleted, the other to one after it.
  model.GetNode(5)->type = kNodeBound;
  model.GetNode(5)->link = 1;  // the node to go
  model.GetNode(6)->type = kNodeBound;
  model.GetNode(6)->link = 3;
  EXPECT_EQ(model.DeleteObjectNode(a, 4), 0);  // not a's node
  // Nodes 5 and 6 become 4 and 5. The first loses its link because its target is gone; the second
  // has its link lowered from 3 to 2.
  ASSERT_EQ(model.DeleteObjectNode(a, 1), 1);
  EXPECT_EQ(model.GetObject(a)->lastNode, 3);
  EXPECT_EQ(model.GetObject(b)->firstNode, 3);
  EXPECT_EQ(model.GetNode(4)->type, kNodeEditable);
  EXPECT_EQ(model.GetNode(4)->link, -1);
  EXPECT_EQ(model.GetNode(5)->link, 2);
  // An object that had two nodes becomes a point object.
  model.DeleteObjectNode(a, 0);
  EXPECT_FALSE(model.GetObject(a)->flags & kObjPoint);
  model.DeleteObjectNode(a, 0);
  EXPECT_EQ(model.GetObjectNodeCount(a), 1);
  EXPECT_TRUE(model.GetObject(a)->flags & kObjPoint);
  // A single node can neither enclose an area nor close an outline, so both flags must be cleared
  // when the point flag is set.
  EXPECT_FALSE(model.GetObject(a)->flags & (kObjSurface | kObjClosed));
  // A point object is deleted whole.
  ASSERT_EQ(model.DeleteObjectNode(a, 0), 1);
  EXPECT_EQ(model.GetObjectCount(), 1);
  EXPECT_EQ(model.GetObject(0)->firstNode, 0);
}

TEST_F(ModelEditing, DeleteObjectNodeShrinksTheNodeTable) {
  const int a = AddLine(40);
  ASSERT_EQ(model.GetNodeCapacity(), 48);
  // Nine deletions leave 31 nodes, exactly 48 - 17, which is not yet below the limit. The tenth
  // leaves 30, and the table drops to 32.
  for (int i = 0; i < 9; ++i) model.DeleteObjectNode(a, 0);
  EXPECT_EQ(model.GetNodeCapacity(), 48);  // 17 spare
  model.DeleteObjectNode(a, 0);
  EXPECT_EQ(model.GetNodeCapacity(), 32);
}

TEST_F(ModelEditing, DeleteObjectNodeTakesNodesFromExtrusionCopies) {
  const int base = AddPolygon(kFloor, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}},
                              kObjExtrudeDefault);
  const int copy = AddPolygon(kCeiling, {{0, 0, 9}, {1000, 0, 9}, {1000, 1000, 9}},
                              kObjExtrusionParent | kObjLinkedChild);
  model.GetObject(copy)->link = base;
  for (int k = 0; k < 3; ++k) {
    model.GetNode(3 + k)->type = kNodeConstrained;
    model.GetNode(3 + k)->flags = kNodeFollowsVector;
    // With the follows-vector flag, link is the index of the base node that this node copies. For
    // the window nodes held by their parent it was an object index, so the flags must be read
    // before link is used.
    model.GetNode(3 + k)->link = k;
  }
  // Deleting base node 1 also takes the copy's node that follows it, so both outlines keep the
  // same number of corners. The copy's last node followed base node 2, which is now node 1.
  ASSERT_EQ(model.DeleteObjectNode(base, 1), 1);
  EXPECT_EQ(model.GetObjectNodeCount(base), 2);
  EXPECT_EQ(model.GetObjectNodeCount(copy), 2);
  EXPECT_EQ(model.GetNode(model.GetObjectNode(copy, 1))->link, 1);
}

// --- Searches and extents ---------------------------------------------------

TEST_F(ModelEditing, FindObjectSkipsZonesThatAreOffAndMatchesEveryCriterion) {
  const int a = Zone("A");
  const int w1 = model.AddObject(kWall, kObjSurface);
  const int b = Zone("B");
  const int w2 = model.AddObject(kWall, kObjSurface);
  const int l = model.AddObject(kLight, kObjPoint);
  model.GetObject(l)->tags |= kTagOccluder;
  EXPECT_EQ(model.FindObject(-1, -1, kWall, -1, -1), w1);
  // The first argument is excluded from the search, so passing the last result steps to the next
  // match, and -1 starts at the beginning. In the other arguments -1 means that any value will do.
  EXPECT_EQ(model.FindObject(w1, -1, kWall, -1, -1), w2);
  EXPECT_EQ(model.FindObject(w2, -1, kWall, -1, -1), -1);
  EXPECT_EQ(model.FindObject(-1, b, -1, -1, -1), w2);
  // One shared flag is enough for a match: the light is a point and not a line, yet it is found.
  EXPECT_EQ(model.FindObject(-1, -1, -1, kObjPoint | kObjLine, -1), l);
  EXPECT_EQ(model.FindObject(-1, -1, -1, -1, kTagOccluder), l);
  EXPECT_EQ(model.FindObject(-1, a, kLight, -1, -1), -1);
  model.SetZoneFlag(a, kZoneOff);
  EXPECT_EQ(model.FindObject(-1, -1, kWall, -1, -1), w2);
  EXPECT_EQ(model.CountObjects(kObjSurface, 0, 0), 2);  // counting includes zones that are off
  // Here 0 and not -1 leaves a criterion out, unlike in FindObject. The two objects are the wall
  // and the light in B.
  EXPECT_EQ(model.CountObjects(0, 0, b), 2);
}

TEST_F(ModelEditing, ZoneExtentsStartInvertedAndWidenOverTheZonesObjects) {
  const int a = Zone("A");
  const int b = Zone("B");
  float min[3], max[3];
  ASSERT_EQ(model.GetZoneExtents(b, min, max), 1);
  // The ends start swapped, minimum at the view's maximum and the reverse, so that the first
  // object can pull both in. A zone without objects still returns 1 with these swapped values, and
  // a caller must be ready for that.
  EXPECT_FLOAT_EQ(min[0], view.extentsMax.x);
  EXPECT_FLOAT_EQ(max[0], view.extentsMin.x);
  // Adding B made it current, so A has to be chosen again before the polygon is added.
  model.currentZone = a;
  AddPolygon(kFloor, {{-100, 20, 0}, {400, 20, 0}, {400, 900, 50}});
  ASSERT_EQ(model.GetZoneExtents(a, min, max), 1);
  EXPECT_FLOAT_EQ(min[0], -100);
  EXPECT_FLOAT_EQ(max[0], 400);
  EXPECT_FLOAT_EQ(min[1], 20);
  EXPECT_FLOAT_EQ(max[2], 50);
  EXPECT_EQ(model.GetZoneExtents(7, min, max), 0);
}

TEST_F(ModelEditing, UpdateExtentsUsesOnlyShownZones) {
  model.UpdateExtents();
  // An empty model leaves the view's extents untouched instead of fitting the view to nothing.
  EXPECT_EQ(view.extentsSet, 0);  // nothing to fit
  const int a = Zone("A");
  AddPolygon(kFloor, {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}});
  const int b = Zone("B");
  AddPolygon(kFloor, {{0, 0, 0}, {9000, 0, 0}, {9000, 500, 0}});
  (void)a;
  // B reaches 9000 in x, so the maximum of 1000 expected below can come only from leaving the
  // hidden zone out.
  model.SetZoneFlag(b, kZoneHidden);
  model.UpdateExtents();
  EXPECT_EQ(view.extentsSet, 1);
  EXPECT_FLOAT_EQ(view.extentsMax.x, 1000);
  EXPECT_FLOAT_EQ(view.extentsMax.y, 500);
}

// --- Finishing objects ---------------------------------------------------------

TEST_F(ModelEditing, FinishingAClosedPolygonWithTwoNodesDeletesIt) {
  const int o = model.AddObject(kFloor, kObjSurface | kObjClosed);
  model.AddObjectNode(o, 0, 0, 0, 0);
  model.AddObjectNode(o, 1, 1000, 0, 0);
  // A closed outline needs three nodes. The object is deleted instead of being finished, which
  // returns 0, and the change is still announced and redrawn.
  EXPECT_EQ(model.FinishObject(1, -1), 0);
  EXPECT_EQ(model.GetObjectCount(), 0);
  EXPECT_TRUE(ui.Saw(kEventObjectChanged));
  EXPECT_EQ(view.redraws, std::vector<int>{1});
}

TEST_F(ModelEditing, FinishingAPolygonThatMadeItsOwnZoneWithTooFewNodesDeletesTheZone) {
  const int o = model.AddObject(kFloor, kObjOwnZone | kObjClosed);
  model.AddObjectNode(o, 0, 0, 0, 0);
  EXPECT_EQ(model.GetZoneCount(), 2);
  // The zone was created by AddObject for this floor alone. It has to go with the floor, or an
  // empty "Zone 1" would stay in the table.
  EXPECT_EQ(model.FinishObject(0, -1), 0);
  EXPECT_EQ(model.GetZoneCount(), 1);
  EXPECT_EQ(model.GetObjectCount(), 0);
  EXPECT_TRUE(view.redraws.empty());  // prompt 0 is quiet
}

TEST_F(ModelEditing, FinishingAOneNodeLightAddsANodeBelowIt) {
  const int o = model.AddObject(kLight, kObjLine);
  model.currentNode = model.AddObjectNode(o, 0, 100, 200, 3000);
  model.drawNodeType = kNodeArc;
  EXPECT_EQ(model.FinishObject(1, 6010), 1);
  ASSERT_EQ(model.GetObjectNodeCount(o), 2);
  // The added node is 1000 below the first, 3000 - 1000 = 2000, with x and y the same. This is a
  // special case for lights.
  EXPECT_EQ(model.GetNodePosition(1), Vector3D(100, 200, 2000));
  EXPECT_EQ(model.drawNodeType, 0);
  ASSERT_FALSE(undo.stored.empty());
  // The finished drawing's own step, whatever command started it.
  EXPECT_EQ(undo.stored.back().first, kUndoAddObjects);
  EXPECT_EQ(undo.stored.back().second, 101);
  // Any other line type gets its node along x.
  const int l = model.AddObject(kLineType, kObjLine);
  model.currentNode = model.AddObjectNode(l, 0, 0, 0, 0);
  model.FinishObject(1, -1);
  EXPECT_EQ(model.GetNodePosition(model.GetObjectNode(l, 1)), Vector3D(1000, 0, 0));
}

TEST_F(ModelEditing, FinishingASingleNodeOfAnotherKindDeletesIt) {
  // This object is neither a line nor a light, so no second node is made up for it and it is
  // removed.
  const int o = model.AddObject(kWall, kObjSurface);
  model.AddObjectNode(o, 0, 0, 0, 0);
  EXPECT_EQ(model.FinishObject(1, -1), 0);
  EXPECT_EQ(model.GetObjectCount(), 0);
}

TEST_F(ModelEditing, FinishingAZoneFloorAsksForTheZonesName) {
  const int o = model.AddObject(kFloor, kObjOwnZone | kObjClosed);
  // The corners are (0, 0), (1000, 0) and (2000, 1000). Half the cross product is 500000, which
  // gives the area of 0.5 expected at the end.
  for (int k = 0; k < 3; ++k) model.currentNode = model.AddObjectNode(o, k, k * 1000.0f, k > 1 ? 1000.0f : 0, 0);
  messages.inputAnswer = "Lounge";
  EXPECT_EQ(model.FinishObject(1, -1), 1);
  ASSERT_EQ(messages.inputs.size(), 1u);
  // The recorded text joins title, prompt and suggested answer. The suggestion is the name the
  // zone was given automatically.
  EXPECT_EQ(messages.inputs[0], "Rename Zone|Enter name of just created zone:|Zone 1");
  EXPECT_STREQ(model.GetZoneName(1, 0), "Lounge");
  EXPECT_TRUE(model.IsZoneFlagSet(1, kZoneThermal));
  EXPECT_NEAR(model.GetObjectArea(o), 0.5f, 1e-5);
}

TEST_F(ModelEditing, RemoteCommandsFinishWithoutQuestionsOrRedraws) {
  model.remoteCommand = kRemoteCommand;
  const int o = model.AddObject(kFloor, kObjOwnZone | kObjClosed);
  for (int k = 0; k < 3; ++k) model.currentNode = model.AddObjectNode(o, k, k * 1000.0f, k > 1 ? 1000.0f : 0, 0);
  // The prompt argument is 1, yet the remote command mode overrides it: the zone keeps its
  // automatic name and nothing is redrawn. The thermal flag is still set, so the model ends up the
  // same apart from the name.
  EXPECT_EQ(model.FinishObject(1, -1), 1);
  EXPECT_TRUE(messages.inputs.empty());
  EXPECT_TRUE(view.redraws.empty());
  EXPECT_STREQ(model.GetZoneName(1, 0), "Zone 1");
  EXPECT_TRUE(model.IsZoneFlagSet(1, kZoneThermal));
}

// --- Materials, origin, values ---------------------------------------------

class MaterialEditing : public ModelEditing {
 protected:
  // Walls are elements 0, 1 and 3 and the one floor is element 2. The replacement tests rely on
  // this gap between the second and third wall.
  void SetUp() override {
    elements.types = {kWall, kWall, kFloor, kWall};
    elements.names = {"Brick", "Block", "Slab", "Stud"};
  }
};

TEST_F(MaterialEditing, DeletingAUsedElementAssignsTheNextOfItsType) {
  const int a = model.AddObject(kWall, 0);  // element 0
  const int b = model.AddObject(kWall, 0);
  model.SetObjectMaterial(b, 1, 0);
  model.GetObject(b)->alternate = 3;
  // The users of element 1 pass to the next wall, element 3, which itself moves to index 2 when
  // the gap closes. Material and alternate must both be stored with the new number, and the wall
  // using element 0 is not touched.
  ASSERT_EQ(model.DeleteMaterial(1), 1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "1 model objects currently use Block.  These will be assigned  Stud,\n\nContinue "
            "anyway ?");
  EXPECT_EQ(messages.shown[0].buttons, MessageSink::kButtonsOkCancel);
  EXPECT_EQ(messages.shown[0].icon, MessageSink::kIconQuestion);
  EXPECT_EQ(model.GetObject(b)->material, 2);   // Stud, now at index 2
  EXPECT_EQ(model.GetObject(b)->alternate, 2);  // 3 moved down
  EXPECT_EQ(model.GetObject(a)->material, 0);
  EXPECT_EQ(undo.stored.back(), std::make_pair(1509, 1));
}

TEST_F(MaterialEditing, DeletingTheOnlyElementOfItsTypeNamesNoMaterial) {
  const int f = model.AddObject(kFloor, 0);
  ASSERT_EQ(model.GetObject(f)->material, 2);
  ASSERT_EQ(model.DeleteMaterial(2), 1);
  EXPECT_EQ(messages.shown[0].text,
            "1 model objects currently use Slab.  These will be assigned  <<No_Material>>,\n\n"
            "Continue anyway ?");
  // No other floor element exists, so the object is left with -1, and code that reads a material
  // index has to allow for it.
  EXPECT_EQ(model.GetObject(f)->material, -1);
}

TEST_F(MaterialEditing, AnUnusedElementAsksPlainlyAndCancelKeepsIt) {
  messages.answers.push_back(MessageSink::kResultCancel);
  EXPECT_EQ(model.DeleteMaterial(3), 0);
  EXPECT_EQ(messages.shown[0].text, " Deleting Stud from model.\n\nAre you sure ?");
  EXPECT_TRUE(elements.deleted.empty());
  // No cancel is queued this time, so the refusal comes from the undo store. The element must not
  // be deleted unless the step could be recorded first.
  undo.answer = 0;  // an undo store that cannot record refuses the delete
  EXPECT_EQ(model.DeleteMaterial(3), 0);
  EXPECT_TRUE(elements.deleted.empty());
}

TEST_F(MaterialEditing, CountMaterialUsersSkipsZonesThatAreOff) {
  const int z = Zone("A");
  model.AddObject(kWall, 0);
  model.currentZone = 0;
  model.AddObject(kWall, 0);
  EXPECT_EQ(model.CountMaterialUsers(0), 2);
  // Zones that are off are left out of this count, while CountObjects includes them, so the two
  // totals can differ for the same model.
  model.SetZoneFlag(z, kZoneOff);
  EXPECT_EQ(model.CountMaterialUsers(0), 1);
}

TEST_F(ModelEditing, ResetOriginMovesEveryNodeAndRecentresTheView) {
  const int a = AddPolygon(kFloor, {{1000, 2000, 0}, {2000, 2000, 0}, {2000, 3000, 0}});
  ASSERT_EQ(model.ResetOrigin(1000, 2000, 0), 1);
  EXPECT_EQ(model.GetNodePosition(0), Vector3D(0, 0, 0));
  EXPECT_EQ(model.GetNodePosition(2), Vector3D(1000, 1000, 0));
  // The centre is the mean of the moved corners, (0 + 1000 + 1000) / 3 in x. It must be
  // recalculated after the nodes move, or it would still refer to the old origin.
  EXPECT_NEAR(model.GetObject(a)->center.x, 2000.0f / 3, 1e-3);
  EXPECT_EQ(undo.stored.front().first, 5018);
  EXPECT_EQ(ui.statuses.front(), std::make_pair(std::string("Reset Origin"), std::string("Please wait...")));
  EXPECT_EQ(ui.statuses.back(), std::make_pair(std::string("<null>"), std::string("")));
  EXPECT_EQ(view.keys, std::vector<int>{-99});
}

TEST_F(ModelEditing, ValueRangeRoundsOutwardsByTheSizeOfEachEnd) {
  const int a = model.AddObject(kWall, 0);
  const int b = model.AddObject(kWall, 0);
  // Without any values the range falls back to 0 to 1, which keeps it from being empty.
  model.CalcValueRange(1);
  EXPECT_FLOAT_EQ(model.valueRangeMin, 0.0f);
  EXPECT_FLOAT_EQ(model.valueRangeMax, 1.0f);
  model.SetObjectValue(a, 5, 3.2f);
  model.SetObjectValue(b, 5, 47.0f);
  // Each end is rounded to its own power of ten: 3.2 goes down to 3 in steps of 1, and 47 goes up
  // to 50 in steps of 10.
  model.CalcValueRange(1);
  EXPECT_EQ(model.valueChannel, 1);
  EXPECT_FLOAT_EQ(model.valueRangeMin, 3.0f);
  EXPECT_FLOAT_EQ(model.valueRangeMax, 50.0f);
  EXPECT_EQ(view.legendHidden, 2);
  // (26.5 - 3) / (50 - 3) is 0.5, which falls on 50 of a scale of 100.
  EXPECT_EQ(model.GetValueColour(26.5f), 50);  // half way
  // Equal ends would make the division above one by zero, so this case has to be caught before it.
  model.valueRangeMax = model.valueRangeMin;  // an empty range gives the first colour
  EXPECT_EQ(model.GetValueColour(26.5f), 0);
}

TEST_F(ModelEditing, DistanceToObjectUsesThePlaneOfClosedSurfaces) {
  const int floor = AddPolygon(kFloor, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
  const int light = model.AddObject(kLight, kObjPoint);
  model.AddObjectNode(light, 0, 0, 0, 0);
  model.UpdateObjectGeometry(light);
  // The point lies far outside the triangle, but the distance is measured to its unbounded plane
  // at z = 0, so just the height of 250 counts. The light has no plane, and the straight distance
  // is used: 300 and 400 give 500.
  EXPECT_NEAR(DistanceToObject(model, floor, 5000, 5000, 250), 250.0f, 1e-3);
  EXPECT_NEAR(DistanceToObject(model, light, 300, 400, 0), 500.0f, 1e-3);
  // An index outside the table gives 0, the same as a point lying on the object, so a caller must
  // check the index itself.
  EXPECT_FLOAT_EQ(DistanceToObject(model, 9, 0, 0, 0), 0.0f);
}

}  // namespace
