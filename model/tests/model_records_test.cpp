// The model's tables, records, defaults, accessors and interface callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"

namespace {

// Pins down how the model answers before, during and after it holds data: the numbers, names and
// flag bits it returns, and what it passes to its interface and message sink. Tests on this
// fixture begin with a new model that already has its zone 0, and they read the `ui` and
// `messages` doubles to see which questions and messages the model raised. Tests that need no
// tables are plain TESTs and build their own objects. The allocation limit is state outside the
// fixture, so it has to be put back after each test.
class ModelTables : public ::testing::Test, public ModelFixtureParts {
 protected:
  // Runs even when an ASSERT ends the test early, so a lowered limit can't make the table
  // allocations of a later test fail.
  void TearDown() override { RecordTableAllocationLimit() = 0; }
};

TEST(ModelConstruction, FieldsTakeTheirDefaultsAndNoTableIsAllocated) {
  Model3DClass model;
  EXPECT_FALSE(model.zones.Exists());
  EXPECT_EQ(model.GetZoneCount(), 0);
  EXPECT_EQ(model.options, 0x8003);
  EXPECT_EQ(model.options2, 2060);
  EXPECT_FLOAT_EQ(model.snapRadius, 8.0f);
  EXPECT_EQ(model.currentObject, -1);
  EXPECT_EQ(model.cuttingPlane, -1);
  EXPECT_EQ(model.drawType, 3);
  EXPECT_FLOAT_EQ(model.backgroundSize[0], 10000.0f);
  EXPECT_FLOAT_EQ(model.backgroundSize[1], 8000.0f);
  // The last group is already readable here, although no table has been allocated.
  EXPECT_EQ(model.groups[14].flags, 0);
  // Accessors on a model without tables answer neutrally.
  EXPECT_EQ(model.GetObject(0), nullptr);
  EXPECT_EQ(model.GetObjectNode(0, 0), -1);
  EXPECT_STREQ(model.GetZoneName(0, 0), "<<Varies>>");
}

TEST_F(ModelTables, NewModelHasOutsideZoneSixteenRecordsAndNamedGroups) {
  EXPECT_EQ(model.GetZoneCount(), 1);
  EXPECT_EQ(model.GetObjectCount(), 0);
  EXPECT_EQ(model.GetNodeCount(), 0);
  EXPECT_EQ(model.GetZoneCapacity(), 16);
  EXPECT_EQ(model.GetObjectCapacity(), 16);
  EXPECT_EQ(model.GetNodeCapacity(), 16);
  EXPECT_STREQ(model.GetZoneName(0, 0), "Outside");
  EXPECT_STREQ(model.groups[0].name, "Group 01");
  // Group names count from 1 while the index counts from 0, so index 14 carries number 15.
  EXPECT_STREQ(model.groups[14].name, "Group 15");
  const ZoneData* z = model.GetZone(0);
  EXPECT_EQ(z->color, 0xFFFFFF);
  EXPECT_EQ(z->shadowColor, 0x444444);
  EXPECT_FLOAT_EQ(z->values[3], 0.95f);
  EXPECT_FLOAT_EQ(z->values[12], 5.0f);
  EXPECT_FLOAT_EQ(z->designValues[11], 300.0f);
  EXPECT_EQ(z->occupantSchedule, -1);
  EXPECT_EQ(z->systemWeekdayStop, 24);
  EXPECT_EQ(model.modified, 0);
}

TEST_F(ModelTables, NewModelOutOfMemoryShowsMessageAndAsksToQuit) {
  // A new model takes 16 records per table, so a limit of 8 makes the allocation fail.
  RecordTableAllocationLimit() = 8;
  EXPECT_EQ(model.NewModel(), 0);
  // ASSERT rather than EXPECT, because the next lines index the first message.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Insufficient memory - close another application and retry.");
  EXPECT_EQ(messages.shown[0].icon, MessageSink::kIconStop);
  EXPECT_EQ(messages.quitRequests, 1);
}

TEST_F(ModelTables, FreeModelKeepsEverythingWhenTheSaveQueryIsCancelled) {
  std::string kitchen = "Kitchen";
  model.AddZone(kitchen);
  model.AddObject(kWall, 0);
  ASSERT_EQ(model.modified, 1);
  // Answer 0 cancels: FreeModel must return 0 before it has released anything. With answer 1 it
  // goes on and empties the tables.
  ui.saveAnswer = 0;
  EXPECT_EQ(model.FreeModel(), 0);
  EXPECT_EQ(ui.saveQueries, 1);
  EXPECT_EQ(model.GetZoneCount(), 2);
  EXPECT_EQ(model.GetObjectCount(), 1);
  ui.saveAnswer = 1;
  EXPECT_EQ(model.FreeModel(), 1);
  // Freeing removes zone 0 as well and drops the capacity to 0, unlike NewModel, which leaves one
  // zone and room for 16.
  EXPECT_EQ(model.GetZoneCount(), 0);
  EXPECT_EQ(model.GetZoneCapacity(), 0);
  EXPECT_EQ(model.currentObject, -1);
}

TEST_F(ModelTables, ZoneNamesAreCutTo39CharactersAndZoneZeroStaysOutside) {
  char text[64];
  std::strcpy(text, "Renamed");
  // Renaming zone 0 reports success yet changes nothing, whereas an index without a zone, such as
  // 7 below, returns 0.
  EXPECT_EQ(model.SetZoneName(0, text), 1);
  EXPECT_STREQ(model.GetZoneName(0, 0), "Outside");
  std::string name = "A zone name that is 45 characters long......!";
  ASSERT_EQ(name.size(), 45u);
  const int z = model.AddZone(name);
  EXPECT_EQ(name.size(), 39u);  // the caller's text is cut too
  EXPECT_EQ(std::strlen(model.GetZoneName(z, 0)), 39u);
  // The second argument changes the answer for zone 0 only when the index is valid; -1 and 99 give
  // the same placeholder with 0 and with 1.
  EXPECT_STREQ(model.GetZoneName(0, 1), "All Visible Zones");
  EXPECT_STREQ(model.GetZoneName(-1, 0), "<<Varies>>");
  EXPECT_STREQ(model.GetZoneName(99, 1), "<<Varies>>");
  EXPECT_EQ(model.SetZoneName(7, text), 0);
}

TEST_F(ModelTables, ZoneFlagsVisibilityAndColours) {
  std::string n = "Hall";
  const int z = model.AddZone(n);
  EXPECT_TRUE(model.IsZoneEditable(z));
  model.SetZoneFlag(z, kZoneLocked);
  EXPECT_FALSE(model.IsZoneEditable(z));
  EXPECT_TRUE(model.IsZoneShown(z));
  // For this locked zone the second argument decides between the grid colour (1) and the base
  // colour (0). An index without a zone gives the error colour.
  EXPECT_EQ(model.GetZoneColour(z, 1), model.gridColour);
  EXPECT_EQ(model.GetZoneColour(z, 0), model.baseColour);
  EXPECT_EQ(model.GetZoneColour(42, 0), model.errorColour);
  // A thermal zone that is switched off counts neither as shown nor as active; clearing kZoneOff
  // alone brings it back.
  model.SetZoneFlag(z, kZoneThermal | kZoneOff | 0x400);
  EXPECT_FALSE(model.IsZoneShown(z));
  EXPECT_FALSE(model.IsActiveThermalZone(z));
  model.ClearZoneFlag(z, kZoneOff);
  EXPECT_TRUE(model.IsActiveThermalZone(z));
  EXPECT_TRUE(model.IsZoneFlagSet(z, 0x400));  // clearing leaves the other bits
  EXPECT_EQ(model.GetZoneSystemType(0), 0);
  EXPECT_FLOAT_EQ(model.GetZoneValue(z, 24), 0.0f);
  EXPECT_FLOAT_EQ(model.GetZoneHeatingLoad(z, 12), 0.0f);
  // Cleared so that the next checks show which setter marks the model as changed: the design value
  // is stored without marking it, the zone property marks it.
  model.modified = 0;
  model.SetZoneDesignValue(z, 9, 55.0f);
  EXPECT_EQ(model.modified, 0);
  EXPECT_FLOAT_EQ(model.GetZoneDesignValue(z, 9), 55.0f);
  EXPECT_EQ(model.SetZoneProperty(z, 2, 48.5f), 1);
  EXPECT_FLOAT_EQ(model.GetZoneValue(z, 2), 48.5f);
  EXPECT_EQ(model.modified, 1);
  // Index 24 lies past the zone's values, so the write is refused, just as the read above gives 0.
  EXPECT_EQ(model.SetZoneProperty(z, 24, 1.0f), 0);
  EXPECT_EQ(model.SetZoneProperty(9, 0, 1.0f), 0);
  // One call stores the volume in value 0, sets kZoneVolumeDone and adds the flag bits passed as
  // the third argument, here 2048.
  EXPECT_TRUE(model.SetZoneVolume(z, 120.0f, 2048));
  EXPECT_FLOAT_EQ(model.GetZoneValue(z, 0), 120.0f);
  EXPECT_TRUE(model.IsZoneFlagSet(z, kZoneVolumeDone));
  EXPECT_TRUE(model.IsZoneFlagSet(z, 2048));
  EXPECT_FALSE(model.SetZoneVolume(-1, 1.0f, 0));
}

TEST_F(ModelTables, ObjectAccessorsAnswerInvalidIndicesWithNeutralValues) {
  // The model has no objects or nodes yet, so 0 and 1 are as invalid as the negative indices.
  for (int bad : {-5, -1, 0, 1, 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(model.GetObjectType(bad), -1);
    // Zone queries fall back to 0, the outside zone, not to -1 as type, material and group do.
    // Callers can't tell a bad index from an outside object by this value.
    EXPECT_EQ(model.GetObjectZone(bad), 0);
    EXPECT_EQ(model.GetObjectMaterial(bad), -1);
    EXPECT_EQ(model.GetObjectGroup(bad), -1);
    EXPECT_EQ(model.SetObjectGroup(bad, 3), -1);
    EXPECT_EQ(model.GetObjectFirstNode(bad), 0);
    EXPECT_EQ(model.GetObjectNodeCount(bad), 0);
    EXPECT_EQ(model.GetObjectNode(bad, 0), -1);
    EXPECT_EQ(model.NextObjectNode(bad, 0), -1);
    EXPECT_EQ(model.GetObjectSelection(bad), -1);
    EXPECT_EQ(model.SetObjectFlag(bad, 1), 0);
    EXPECT_EQ(model.SetObjectValue(bad, 0, 1.0f), 0);
    EXPECT_FLOAT_EQ(model.GetObjectArea(bad), 0.0f);
    EXPECT_EQ(model.GetTargetZone(bad), 0);
    EXPECT_EQ(model.GetNodePosition(bad), Vector3D());
    EXPECT_EQ(model.SetNodeFlag(bad, 1), 0);
  }
}

TEST_F(ModelTables, GetObjectNodeStaysInsideTheObjectsRange) {
  // Nodes go into one shared table in order of creation: a owns 0 to 2 and b owns 3 to 5.
  const int a = AddPolygon(kFloor, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
  const int b = AddPolygon(kFloor, {{0, 0, 5}, {1000, 0, 5}, {1000, 1000, 5}});
  EXPECT_EQ(model.GetObjectNode(a, 0), 0);
  EXPECT_EQ(model.GetObjectNode(a, 2), 2);
  EXPECT_EQ(model.GetObjectNode(a, -1), 2);  // negative: the last node
  EXPECT_EQ(model.GetObjectNode(a, 3), -1);  // would be b's first node
  EXPECT_EQ(model.GetObjectNode(b, 3), -1);  // would be past the table
  const int empty = model.AddObject(kWall, 0);
  EXPECT_EQ(model.GetObjectNode(empty, 0), -1);
  EXPECT_EQ(model.GetObjectNode(empty, -1), -1);
}

TEST_F(ModelTables, NextAndPreviousNodeWrapOnlyOnClosedObjects) {
  const int line = model.AddObject(kLineType, kObjLine);
  for (int k = 0; k < 3; ++k) model.AddObjectNode(line, k, float(k), 0, 0);
  const int poly = AddPolygon(kFloor, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(model.NextObjectNode(line, 2), -1);
  EXPECT_EQ(model.PreviousObjectNode(line, 0), -1);
  EXPECT_EQ(model.NextObjectNode(line, 0), 1);
  // Takes and returns indices of the node table, not positions within the object: the polygon owns
  // 3 to 5, so after 5 comes 3.
  EXPECT_EQ(model.NextObjectNode(poly, 5), 3);
  EXPECT_EQ(model.PreviousObjectNode(poly, 3), 5);
}

TEST_F(ModelTables, ObjectZoneTargetZoneAndValueBlock) {
  std::string n = "Room";
  const int z = model.AddZone(n);
  const int a = model.AddObject(kWall, kObjSurface);
  const int b = model.AddObject(kWall, kObjSurface);
  // AddObject is given no zone; the object lands in the zone just added.
  EXPECT_EQ(model.GetObjectZone(a), z);
  model.GetObject(a)->zone = -3;
  EXPECT_EQ(model.GetObjectZone(a), 0);
  EXPECT_EQ(model.GetObject(a)->zone, 0);  // stored too
  model.GetObject(b)->target = a;
  // a's zone has just been reset to 0, so 0 is expected here. Below, a target of -1 comes back as
  // -1, but -4 gives 0.
  EXPECT_EQ(model.GetTargetZone(b), 0);
  model.GetObject(b)->target = -1;
  EXPECT_EQ(model.GetTargetZone(b), -1);
  model.GetObject(b)->target = -4;
  EXPECT_EQ(model.GetTargetZone(b), 0);
  // Clears the tags so that kTagValueSet can only come from SetObjectValue.
  model.GetObject(a)->tags = 0;
  EXPECT_EQ(model.SetObjectValue(a, 5, 12.5f), 1);
  // Value index 5 lands in attributes[1], an offset of 4; index 8 is refused.
  EXPECT_FLOAT_EQ(model.GetObject(a)->attributes[1], 12.5f);
  EXPECT_TRUE(model.IsObjectStateSet(a, kTagValueSet));
  EXPECT_EQ(model.SetObjectValue(a, 8, 1.0f), 0);
  EXPECT_FLOAT_EQ(model.GetObjectValue(a, -1), 0.0f);
}

TEST_F(ModelTables, ChildAndOpeningTests) {
  const int wall = AddWall(0, 3000, 0, 3000);
  const int win = AddWall(1000, 2000, 1000, 2000, 0.0f, kWindow);
  // Lying within the wall's extents doesn't make the window a child; that takes the
  // kObjLinkedChild flag and the link.
  EXPECT_FALSE(model.IsChildOf(win, wall));
  model.GetObject(win)->flags |= kObjLinkedChild;
  model.GetObject(win)->link = wall;
  EXPECT_TRUE(model.IsChildOf(win, wall));
  // Parent -1 asks whether the object is a child of any object.
  EXPECT_TRUE(model.IsChildOf(win, -1));
  EXPECT_FALSE(model.IsChildOpening(win, wall));
  model.GetObject(win)->flags |= kObjHeldInside;
  EXPECT_TRUE(model.IsChildOpening(win, wall));
  // One matching bit per mask is enough: the window is held inside but isn't a line. Both masks
  // must match, so the next check fails on kObjLine.
  EXPECT_TRUE(model.TestObjectFlagsBoth(win, kObjSurface, kObjHeldInside | kObjLine));
  EXPECT_FALSE(model.TestObjectFlagsBoth(win, kObjLine, kObjSurface));
}

TEST_F(ModelTables, InvalidateObjectZoneClearsVolumeOrCalculationFlag) {
  std::string n = "Room";
  const int z = model.AddZone(n);
  const int wall = model.AddObject(kWall, 0);
  const int light = model.AddObject(kLight, 0);
  model.SetZoneFlag(z, kZoneVolumeDone | kZoneCalcDone);
  model.InvalidateObjectZone(wall);
  EXPECT_EQ(model.GetZone(z)->flags & (kZoneVolumeDone | kZoneCalcDone), kZoneCalcDone);
  // The wall cleared only the volume flag, so setting it again gives the light both flags to start
  // from. The light then clears only the calculation flag.
  model.SetZoneFlag(z, kZoneVolumeDone);
  model.InvalidateObjectZone(light);
  EXPECT_EQ(model.GetZone(z)->flags & (kZoneVolumeDone | kZoneCalcDone), kZoneVolumeDone);
}

TEST_F(ModelTables, OptionsValueChannelsAndHvacNames) {
  EXPECT_EQ(model.SetOption(kOptLinksOff, 1), 1);
  EXPECT_TRUE(model.IsOptionSet(kOptLinksOff));
  EXPECT_EQ(model.SetOption(kOptLinksOff, 0), 0);
  EXPECT_EQ(model.options, 0x8003);
  // The name is found through the code stored in the channel: 21 has a name, 7 has none.
  model.valueChannelCodes[0] = 7;
  model.valueChannelCodes[1] = 21;
  EXPECT_STREQ(model.GetValueChannelName(0), "[No Data]");
  EXPECT_STREQ(model.GetValueChannelName(1), "Daylight Level (Lux)");
  EXPECT_STREQ(model.GetValueChannelName(3), "[No Data]");
  EXPECT_STREQ(Model3DClass::GetHvacTypeName(3), "Air Conditioning");
  EXPECT_STREQ(Model3DClass::GetHvacTypeName(6), "<<Varies>>");
}

TEST(RecordLayout, RecordsAreStoredRawLittleEndian) {
  ObjectData o{};
  o.Reset();
  EXPECT_EQ(o.plane.axis, -1);
  EXPECT_FLOAT_EQ(o.plane.c, 1.0f);
  EXPECT_EQ(o.stopTime, 24);
  EXPECT_EQ(o.group, -1);
  EXPECT_EQ(o.target, 0);
  o.firstNode = 0x01020304;
  unsigned char bytes[sizeof(ObjectData)];
  std::memcpy(bytes, &o, sizeof(o));
  // Fixes firstNode at byte offset 24 with its low byte first. A member added or resized before it
  // would move it and change the raw record.
  EXPECT_EQ(bytes[24], 0x04);
  EXPECT_EQ(bytes[27], 0x01);
  // The object reset keeps the tags.
  o.tags = 0x840;
  o.Reset();
  EXPECT_EQ(o.tags, 0x840);
  NodeData n = NodeData::Default();
  EXPECT_EQ(n.link, -1);
  EXPECT_EQ(n.type, 0);
  TransformData t;
  EXPECT_FLOAT_EQ(t.plane.c, 1.0f);
}

TEST(FormatErrorMessage, PutsTheTextIntoTheCatalogueMessage) {
  EXPECT_EQ(FormatErrorMessage("Cannot add new node.", 1),
            "ERROR: Out of memory!\n\nCannot add new node.");
  EXPECT_EQ(FormatErrorMessage("x.olx", 8),
            "ERROR: Load failed! Could not open specified file.\n\nx.olx");
  EXPECT_EQ(FormatErrorMessage("plain", -1), "plain");
  // Code 4 adds no catalogue text, so the caller's text comes back unchanged, as with -1.
  EXPECT_EQ(FormatErrorMessage("plain", 4), "plain");
}

TEST_F(ModelTables, RemoteCommandLogsMessagesAndStillShowsProgress) {
  model.remoteCommand = kRemoteCommand;
  // In a remote command the message is logged, not shown, and the call returns OK at once as if
  // the user had confirmed it.
  EXPECT_EQ(model.ShowErrorMessage("Cannot add new zone.", 1), MessageSink::kResultOk);
  EXPECT_TRUE(messages.shown.empty());
  ASSERT_EQ(messages.logged.size(), 1u);
  EXPECT_EQ(messages.logged[0], "ERROR: Out of memory!\n\nCannot add new zone.");
  // A long run started by a script or a peer shows its bar as a menu's does.
  model.StepProgress(1);
  model.SetProgress(0.5f);
  EXPECT_EQ(ui.steps.size(), 1u);
  EXPECT_EQ(ui.fractions.size(), 1u);
  model.remoteCommand = 0;
  model.StepProgress(1);
  EXPECT_EQ(ui.steps.size(), 2u);
}

}  // namespace
