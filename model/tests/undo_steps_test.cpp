// What the individual undo steps put back: records, zones, nodes, libraries
// and the host's snapshots; and counts that no longer match.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/private_folder.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "model/selection.h"
#include "model/undo_store.h"

namespace {

// Plays the parts of the program whose state the undo store keeps without knowing its form.
// Snapshots are plain bytes here, so a test can change them after a step and see whether the
// stored ones return.
class SnapshotHost : public UndoHost {
 public:
  TransformData GetTransform() override { return transform; }
  void SetTransform(const TransformData& t) override { transform = t; }
  bool WriteSettingsSnapshot(std::vector<uint8_t>& out) override {
    out = settings;
    return true;
  }
  bool ReadSettingsSnapshot(const std::vector<uint8_t>& in) override {
    settings = in;
    return true;
  }
  // Setting gridAvailable to false makes this part fail to deliver its data, which is how a step
  // that cannot be taken is brought about.
  bool WriteGridSettings(std::vector<uint8_t>& out) override {
    out = grid;
    return gridAvailable;
  }
  bool WriteShadingTables(std::vector<uint8_t>& out) override {
    out = shading;
    return true;
  }
  bool ReadShadingTables(const std::vector<uint8_t>& in) override {
    shading = in;
    ++shadingReads;
    return true;
  }
  TransformData transform;
  std::vector<uint8_t> settings, grid, shading;
  bool gridAvailable = true;
  int shadingReads = 0;
};

class UndoSteps : public ::testing::Test, public ModelFixtureParts {
 protected:
  // Three squares 2000 apart: object i owns nodes 4i to 4i + 3 and starts at x = 2000i. The node
  // numbers in the tests below follow from this.
  UndoSteps() : run(PrivateBaseFolder()) {
    store.SetModel(&model);
    store.SetHost(&host);
    store.SetFolder(run.path());
    store.SetLibraries(&library, &schedules);
    for (int i = 0; i < 3; ++i) {
      const float x = 2000.0f * i;
      AddPolygon(kFloor, {{x, 0, 0}, {x + 1000, 0, 0}, {x + 1000, 1000, 0}, {x, 1000, 0}});
    }
  }

  // The folder and the host are declared before the store and so outlive it when the fixture is
  // taken down.
  RunFolder run;
  SnapshotHost host;
  LibraryClass library;
  ScheduleClass schedules;
  UndoClass store;
};

// The shading tables the objects index travel with a whole-model step:
// undo puts the stored ones back, redo the later ones; without tables the
// host is not asked to read any.
TEST_F(UndoSteps, ShadingTablesComeBackWithTheModel) {
  host.shading = {1, 2, 3, 4};
  const int32_t mask = model.objects[0].shadingMask;
  ASSERT_EQ(store.StoreUndo(kUndoModelChanges, 0), 1);
  host.shading = {9, 8};
  // Masks and tables are changed together, since a mask has meaning only with the tables it points
  // into. Undo and redo must move both.
  model.objects[0].shadingMask = mask + 5;
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(host.shading, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(model.objects[0].shadingMask, mask);
  ASSERT_EQ(store.RestoreModel(), 1);
  EXPECT_EQ(host.shading, (std::vector<uint8_t>{9, 8}));
  EXPECT_EQ(model.objects[0].shadingMask, mask + 5);

  host.shading.clear();
  // The first half of the test has already read tables, so the counter has to start again for the
  // zero below to mean anything.
  host.shadingReads = 0;
  ASSERT_EQ(store.StoreUndo(kUndoModelChanges, 0), 1);
  host.shading = {7};
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(host.shadingReads, 0);
  EXPECT_EQ(host.shading, (std::vector<uint8_t>{7}));
}

// The step keeps records of the selected objects and no others. Object 0 is changed after the step
// as well, and its change must survive the undo.
TEST_F(UndoSteps, ObjectPropertiesComeBackForTheSelectedObjects) {
  model.objects[1].state = kSelected;
  ASSERT_EQ(store.StoreUndo(511, 0), 1);
  model.objects[1].type = kWindow;
  model.objects[1].material = 7;
  model.objects[0].type = kRoof;  // not selected: not stored
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects[1].type, kFloor);
  EXPECT_EQ(model.objects[1].material, -1);
  EXPECT_EQ(model.objects[0].type, kRoof);
}

// The records are put back by index. After two deletions at index 0 the stored object has moved
// from 2 to 0, so nothing is at index 2 and the record is skipped. The undo still counts as done,
// and the object keeps its changed height of 99.
TEST_F(UndoSteps, RecordsWithNodesSkipObjectsThatAreGone) {
  model.objects[2].state = kSelected;
  ASSERT_EQ(store.StoreUndo(512, 0), 1);
  model.nodes[model.objects[2].firstNode].position.z = 99;
  model.DeleteObject(0);
  model.DeleteObject(0);  // index 2 no longer exists
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects.Count(), 1);
  EXPECT_FLOAT_EQ(model.nodes[model.objects[0].firstNode].position.z, 99);
}

// Zone records go back by position, so they fit only a table of the same length. In the second
// half a zone was added without a step; the undo returns 1 but leaves the value at 31 rather than
// writing records onto zones they may not belong to.
TEST_F(UndoSteps, ZoneRecordsComeBackWhenTheCountMatches) {
  std::string name = "Hall";
  model.AddZone(name);
  ASSERT_EQ(store.StoreUndo(514, 0), 1);
  model.zones[1].values[4] = 30.0f;
  model.zones[1].flags |= kZoneMarkedForDeletion;
  ASSERT_EQ(store.Undo(), 1);
  // 26 is what a new zone starts with for this value.
  EXPECT_FLOAT_EQ(model.zones[1].values[4], 26.0f);
  EXPECT_FALSE(model.zones[1].flags & kZoneMarkedForDeletion);

  ASSERT_EQ(store.StoreUndo(514, 0), 1);
  model.zones[1].values[4] = 31.0f;
  std::string extra = "Extra";
  model.AddZone(extra);  // a change that was not recorded
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_FLOAT_EQ(model.zones[1].values[4], 31.0f);
}

// Like the zone records, whole tables of links, node types and groups are put back only if the
// model still has the number of objects it had. Deleting object 2 makes it two against the stored
// three, so the group set after the step stays.
TEST_F(UndoSteps, WholeTableStepsNeedMatchingCounts) {
  ASSERT_EQ(store.StoreUndo(4040, 0), 1);
  model.objects[0].link = 1;
  model.nodes[0].type = kNodeLocked;
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects[0].link, -1);
  EXPECT_EQ(model.nodes[0].type, kNodeEditable);

  ASSERT_EQ(store.StoreUndo(4051, 0), 1);
  model.objects[0].group = 1;
  model.DeleteObject(2);
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects[0].group, 1);  // counts differ: left alone
}

TEST_F(UndoSteps, DeletedNodesGoBackInTheirPlaces) {
  model.objects[1].state = kSelected;
  const int first = model.objects[1].firstNode;
  // Both the object and its node are marked, since the step stores the selected nodes. The node is
  // number 5, the second corner of object 1, at x = 2000 + 1000.
  model.nodes[first + 1].state = kSelected;
  model.nodes[first + 1].modifier = 3.5f;
  ASSERT_EQ(store.StoreUndo(508, 0), 1);
  model.DeleteObjectNode(1, first + 1);
  ASSERT_EQ(model.GetObjectNodeCount(1), 3);
  ASSERT_EQ(store.Undo(), 1);
  ASSERT_EQ(model.GetObjectNodeCount(1), 4);
  EXPECT_FLOAT_EQ(model.nodes[first + 1].position.x, 3000);
  EXPECT_FLOAT_EQ(model.nodes[first + 1].modifier, 3.5f);
}

TEST_F(UndoSteps, AddNodeTakesBackTheNodeAfterTheCurrentOne) {
  model.currentObject = 0;
  // The step is recorded before the node exists, so the current node is what tells the undo where
  // it will be: after node 1, at position 2. Once it is gone, position 2 is again the corner at x
  // = 1000.
  model.currentNode = 1;
  ASSERT_EQ(store.StoreUndo(506, 0), 1);
  model.AddObjectNode(0, 2, 500, 500, 0);
  ASSERT_EQ(model.GetObjectNodeCount(0), 5);
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.GetObjectNodeCount(0), 4);
  EXPECT_FLOAT_EQ(model.nodes[2].position.x, 1000);
}

// The transform is stored with the step, so kind 3 must return after being set to 0. The corners
// lie at y = 0 for nodes 0 and 1 and at 1000 for nodes 2 and 3.
TEST_F(UndoSteps, NudgeStoresEveryNodeOfTheSelectedObjects) {
  model.objects[0].state = kSelected;
  host.transform.kind = 3;
  const Vector3D centre = model.objects[0].center;
  ASSERT_EQ(store.StoreUndo(5010, 0), 1);
  for (int n = 0; n < 4; ++n) model.nodes[n].position.y += 10;
  // The centre is derived from the nodes and must be worked out again after they are moved by
  // hand; the check that follows makes sure it did change before the undo.
  model.UpdateObjectGeometry(0);
  ASSERT_NE(model.objects[0].center.y, centre.y);
  const float other = model.nodes[4].position.y;
  model.nodes[4].position.y += 10;  // another object's node (a child that followed)
  host.transform.kind = 0;
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_FLOAT_EQ(model.objects[0].center.y, centre.y);
  for (int n = 0; n < 4; ++n) EXPECT_FLOAT_EQ(model.nodes[n].position.y, n < 2 ? 0 : 1000);
  // A transform step keeps the whole model: what followed the selection
  // comes back too.
  EXPECT_FLOAT_EQ(model.nodes[4].position.y, other);
  EXPECT_EQ(host.transform.kind, 3);
}

// Objects hold elements by index, so the library and the indices must come back in one step. The
// library alone would leave object 0 without Glass, and index 1 alone would point past the end of
// a library with one element.
TEST_F(UndoSteps, MaterialChangesPutTheLibraryAndTheObjectIndicesBack) {
  library.NewLibrary();
  for (const char* name : {"Brick", "Glass"}) {
    const int slot = library.AddElementSlot();
    InitElementRecord(*library.GetElement(slot));
    std::strcpy(library.GetElement(slot)->name, name);
  }
  model.objects[0].material = 1;
  ASSERT_EQ(store.StoreUndo(1509, 1), 1);
  library.DeleteElement(1);
  model.objects[0].material = -1;
  ASSERT_EQ(store.Undo(), 1);
  ASSERT_EQ(library.GetCount(), 2);
  EXPECT_STREQ(library.GetName(1), "Glass");
  EXPECT_EQ(model.objects[0].material, 1);
  EXPECT_EQ(store.history.size(), 0u);
}

// The same bond between zones and schedules: the record goes back to slot 0 and zone 0 gets its
// index 0 again.
TEST_F(UndoSteps, ScheduleChangesPutTheSchedulesAndZoneIndicesBack) {
  ScheduleRecord record{};
  std::strcpy(record.name, "Office");
  schedules.AddSchedule(record);
  model.zones[0].occupantSchedule = 0;
  ASSERT_EQ(store.StoreUndo(1510, 0), 1);
  schedules.DeleteSchedule(0);
  model.zones[0].occupantSchedule = -1;
  ASSERT_EQ(store.Undo(), 1);
  ASSERT_EQ(schedules.GetCount(), 1);
  EXPECT_STREQ(schedules.GetName(0), "Office");
  EXPECT_EQ(model.zones[0].occupantSchedule, 0);
}

TEST_F(UndoSteps, SettingsSnapshotTravelsThroughTheHost) {
  host.settings = {1, 2, 3};
  ASSERT_EQ(store.StoreUndo(1030, 0), 1);
  host.settings = {9};
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(host.settings, (std::vector<uint8_t>{1, 2, 3}));
}

// If the data for a step cannot be had, the step must not show up in the history, where it would
// promise an undo that has nothing to put back. The user is told by the step's name.
TEST_F(UndoSteps, AStepWhoseDataCannotBeTakenIsNotRecorded) {
  host.gridAvailable = false;
  EXPECT_EQ(store.StoreUndo(2044, 0), 0);
  EXPECT_NE(messages.shown.back().text.find("Cannot undo Edit Analysis Grid."), std::string::npos);
  EXPECT_TRUE(store.history.empty());
}

}  // namespace

namespace {

// The model's own operations record their steps in the real store.
TEST_F(UndoSteps, ModelOperationsRecordTheirStepsInTheStore) {
  model.objects[0].state = kSelected;
  SelectionPropertySet set;
  ASSERT_EQ(model.GatherObjectProperties(set, 0), 1);
  set.object.type = kRoof;
  // Limits the change to the type. With the flag and tag masks at 0 the other gathered properties
  // are not written to the object.
  set.fieldMask = kFieldType;
  set.flagMask = set.tagMask = 0;
  model.ApplyObjectProperties(set);
  ASSERT_EQ(model.objects[0].type, kRoof);
  EXPECT_EQ(store.history, std::vector<std::string>{"Object Properties"});
  ASSERT_EQ(store.Undo(), 1);
  EXPECT_EQ(model.objects[0].type, kFloor);
}

}  // namespace
