// The zone groups: membership words, assignment, the icon strip's columns
// and the switches over the member zones, and the groups' chunk of the model
// file.
#include <gtest/gtest.h>

#include "model/model3d.h"
#include "panels/tests/support/panel_model.h"
#include "panels/zone_group_chunks.h"
#include "panels/zone_groups.h"

namespace {

// Three zones with one wall each, set 1000 mm apart. Zone 0, the outside, is there before them, so
// a, b and c are never 0.
struct ZoneGroups : ::testing::Test, PanelModel {
  int a = 0, b = 0, c = 0;
  int wa = 0, wb = 0, wc = 0;
  void SetUp() override {
    a = Zone("A");
    b = Zone("B");
    c = Zone("C");
    wa = Wall(a, {0, 0, 0}, {1000, 0, 0}, 2400.0f);
    wb = Wall(b, {0, 1000, 0}, {1000, 1000, 0}, 2400.0f);
    wc = Wall(c, {0, 2000, 0}, {1000, 2000, 0}, 2400.0f);
    // Building the zones and walls may mark the model as modified; clearing it lets a test see its
    // own change.
    model.modified = 0;
  }
  // Includes zone 0, as the count starts there.
  std::vector<int> AllZones() const {
    std::vector<int> z;
    for (int i = 0; i < model.GetZoneCount(); ++i) z.push_back(i);
    return z;
  }
};

// Setting and clearing both return 1, while a zone number outside the model returns 0 and is never
// taken as a member.
TEST_F(ZoneGroups, GroupBitsMarkTheModelAndRefuseInvalidZones) {
  EXPECT_EQ(SetZoneGroupBit(model, b, 4, 1), 1);
  EXPECT_EQ(model.modified, 1);
  EXPECT_EQ(IsZoneInGroup(model, b, 4), 1);
  EXPECT_EQ(IsZoneInGroup(model, b, 2), 0);
  EXPECT_EQ(IsZoneInGroup(model, a, 4), 0);
  EXPECT_EQ(SetZoneGroupBit(model, b, 4, 0), 1);
  EXPECT_EQ(IsZoneInGroup(model, b, 4), 0);
  EXPECT_EQ(SetZoneGroupBit(model, 99, 4, 1), 0);
  EXPECT_EQ(SetZoneGroupBit(model, -1, 4, 1), 0);
  EXPECT_EQ(IsZoneInGroup(model, 99, 4), 0);
}

// The third argument lists the zones on offer and the fourth those chosen. A zone offered but not
// chosen is taken out, which is why a and c leave when only b is picked.
TEST_F(ZoneGroups, AssigningPutsExactlyTheChosenZonesInTheGroup) {
  AssignZonesToGroup(model, 3, AllZones(), {a, c});
  EXPECT_EQ(ZoneGroupMembers(model, 3), (std::vector<int>{a, c}));
  AssignZonesToGroup(model, 3, AllZones(), {b});
  EXPECT_EQ(ZoneGroupMembers(model, 3), (std::vector<int>{b}));
  AssignZonesToGroup(model, 3, AllZones(), {});  // nothing chosen empties the group
  EXPECT_TRUE(ZoneGroupMembers(model, 3).empty());
  // Other groups keep their members.
  AssignZonesToGroup(model, 0, AllZones(), {a});
  // 0 and 14 are the first and last groups. Zone a is put in both, so one membership must not
  // disturb the other.
  AssignZonesToGroup(model, 14, AllZones(), {a, b});
  EXPECT_EQ(ZoneGroupMembers(model, 0), (std::vector<int>{a}));
  EXPECT_EQ(ZoneGroupMembers(model, 14), (std::vector<int>{a, b}));
}

TEST_F(ZoneGroups, TheMembershipTravelsWithTheZoneThroughUndo) {
  AssignZonesToGroup(model, 2, AllZones(), {b});
  // The step has to be stored before the second assignment, since Undo brings back the zone
  // records as they were at this call.
  model.StoreUndo(514, 0);  // the zone records step
  AssignZonesToGroup(model, 2, AllZones(), {a, c});
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_EQ(ZoneGroupMembers(model, 2), (std::vector<int>{b}));
}

TEST_F(ZoneGroups, ColumnsAndHintsOfTheIconStrip) {
  // For a width of 200 the strip starts at 134 and each column is 13 pixels wide, so 147 is column
  // 1. The results fit (x - 134) / 13 with the fraction dropped towards zero: 122 gives -12 / 13 =
  // 0, 121 gives -1 and 10 gives -9.
  struct Case {
    int x, column;
    const char* hint;
  } cases[] = {
      {134, 0, "Select"},  {122, 0, "Select"},   // 12 pixels left of the strip still count as 0
      {121, -1, ""},        {10, -9, ""},         {147, 1, "Show/Hide"}, {160, 2, "On/Off"},
      {173, 3, "Thermal"}, {186, 4, "Lock/Unlock"}, {199, 5, "Zone groups"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoneGroupColumn(c.x, 200), c.column) << c.x;
    EXPECT_EQ(ZoneGroupHint(ZoneGroupColumn(c.x, 200)), c.hint) << c.x;
  }
}

TEST_F(ZoneGroups, IconsFollowTheGroupsBits) {
  EXPECT_EQ(ZoneGroupIcon(0, 0), 23);
  // Column 0 shows the same icon with every switch set, as it has no bit of its own.
  EXPECT_EQ(ZoneGroupIcon(kZoneHidden | kZoneOff | kZoneThermal | kZoneLocked, 0), 23);
  // Indexed by column; entry 0 only fills the place, since the loop starts at 1.
  const int set[5] = {23, 5, 4, 3, 6}, clear[5] = {23, 1, 0, 7, 2};
  for (int k = 1; k < 5; ++k) {
    EXPECT_EQ(ZoneGroupIcon(ZoneGroupColumnBit(k), k), set[k]) << k;
    EXPECT_EQ(ZoneGroupIcon(0, k), clear[k]) << k;
  }
}

// The switch flips the group's own bit and then gives that state to the members, so calling it
// twice hides and shows again. The wall in c stays selected because c is not a member.
TEST_F(ZoneGroups, HidingAGroupHidesItsZonesAndDeselectsTheirObjects) {
  AssignZonesToGroup(model, 1, AllZones(), {a, b});
  Select({wa, wb, wc});
  ZoneGroupSwitch s = SwitchZoneGroup(model, 1, 1, false);
  EXPECT_EQ(s.state, 1);
  EXPECT_TRUE(s.redraw);
  EXPECT_TRUE(s.zonesChanged);
  EXPECT_TRUE(model.IsZoneFlagSet(a, kZoneHidden));
  EXPECT_TRUE(model.IsZoneFlagSet(b, kZoneHidden));
  EXPECT_FALSE(model.IsZoneFlagSet(c, kZoneHidden));
  EXPECT_EQ(model.objects[wa].state, kNotSelected);
  EXPECT_EQ(model.objects[wc].state, kSelected);
  // Again: shown again.
  s = SwitchZoneGroup(model, 1, 1, false);
  EXPECT_EQ(s.state, 0);
  EXPECT_TRUE(s.redraw);
  EXPECT_FALSE(model.IsZoneFlagSet(a, kZoneHidden));
}

TEST_F(ZoneGroups, HidingZonesAlreadyHiddenRedrawsOnlyForTheShadowOption) {
  AssignZonesToGroup(model, 4, AllZones(), {a});
  // The zone is hidden directly, behind the group's back: the group's bit is still clear, so the
  // switch turns it on but finds no zone to change.
  model.SetZoneFlag(a, kZoneHidden);
  ZoneGroupSwitch s = SwitchZoneGroup(model, 4, 1, false);
  EXPECT_FALSE(s.redraw);
  EXPECT_FALSE(s.zonesChanged);
  SwitchZoneGroup(model, 4, 1, false);  // shows it (redraw)
  // The group's bit is clear again after the call above, so this repeats the first case with only
  // the last argument different.
  model.SetZoneFlag(a, kZoneHidden);
  s = SwitchZoneGroup(model, 4, 1, true);
  EXPECT_TRUE(s.redraw);
}

// Group 0 holds the outside zone as well as a, so one call shows both the member that takes the
// thermal flag and the one that is passed over.
TEST_F(ZoneGroups, OffClearsTheCalculationAndThermalNeverTakesTheOutside) {
  AssignZonesToGroup(model, 0, AllZones(), {0, a});
  // Set beforehand so that switching the zone off has something to clear.
  model.SetZoneFlag(a, kZoneCalcDone);
  ZoneGroupSwitch s = SwitchZoneGroup(model, 0, 2, false);
  EXPECT_TRUE(model.IsZoneFlagSet(a, kZoneOff));
  EXPECT_FALSE(model.IsZoneFlagSet(a, kZoneCalcDone));
  EXPECT_TRUE(s.redraw);
  s = SwitchZoneGroup(model, 0, 3, false);
  EXPECT_EQ(s.state, 1);
  // The thermal switch changes a zone but nothing that is drawn.
  EXPECT_FALSE(s.redraw);
  EXPECT_TRUE(model.IsZoneFlagSet(a, kZoneThermal));
  EXPECT_FALSE(model.IsZoneFlagSet(0, kZoneThermal));
}

// Like hiding, locking takes the zone's objects out of the selection.
TEST_F(ZoneGroups, LockingLocksAndDeselects) {
  AssignZonesToGroup(model, 6, AllZones(), {c});
  Select({wc});
  const ZoneGroupSwitch s = SwitchZoneGroup(model, 6, 4, false);
  EXPECT_EQ(s.state, 1);
  EXPECT_TRUE(s.redraw);
  EXPECT_TRUE(model.IsZoneFlagSet(c, kZoneLocked));
  EXPECT_EQ(model.objects[wc].state, kNotSelected);
}

// The state belongs to the group and not to its members, so it flips even with no zones in it. A
// state of -1 means that the column or the group does not exist.
TEST_F(ZoneGroups, AnEmptyGroupStillTogglesItsBitAndColumnZeroOnlySelects) {
  ZoneGroupSwitch s = SwitchZoneGroup(model, 9, 2, false);
  EXPECT_EQ(s.state, 1);
  EXPECT_EQ(model.groups[9].flags, kZoneOff);
  EXPECT_FALSE(s.redraw);
  s = SwitchZoneGroup(model, 9, 0, false);
  EXPECT_TRUE(s.selectOnly);
  EXPECT_EQ(model.groups[9].flags, kZoneOff);
  s = SwitchZoneGroup(model, 9, 7, false);  // beyond the strip: nothing
  EXPECT_EQ(s.state, -1);
  EXPECT_EQ(model.groups[9].flags, kZoneOff);
  EXPECT_EQ(SwitchZoneGroup(model, 15, 1, false).state, -1);
}

TEST_F(ZoneGroups, TheModelFileChunkRoundTripsAndLeavesDamagedChunksOut) {
  model.groups[2].flags = kZoneLocked;
  ASSERT_TRUE(RenameZoneGroup(model, 2, "North | flats with a very long name indeed"));
  // The bar is replaced by a slash, and the name is cut to 31 characters so that its NUL still
  // fits in the 32 bytes.
  EXPECT_STREQ(model.groups[2].name, "North / flats with a very long ");
  EXPECT_EQ(model.modified, 1);
  const std::vector<uint8_t> payload = ZoneGroupsPayload(model);
  ASSERT_EQ(payload.size(), 540u);  // 15 x (int32 flags, 32-byte name)
  // Group 3's record by hand: its flags word (32, little-endian) and name.
  EXPECT_EQ(payload[2 * 36], 32);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&payload[2 * 36 + 4])), "North / flats with a very long ");

  Model3DClass fresh;
  fresh.NewModel();
  ZoneGroupChunks chunks(fresh);
  std::string why;
  // PrepareChunks comes first and reports whether the model can open; the groups are checked only
  // after CommitChunks.
  ASSERT_TRUE(chunks.PrepareChunks({KeptChunk{kZoneGroupChunkTag, payload}}, why));
  chunks.CommitChunks();
  EXPECT_STREQ(fresh.groups[2].name, "North / flats with a very long ");
  EXPECT_EQ(fresh.groups[2].flags, kZoneLocked);
  // A group never renamed keeps its default name, numbered from one: index 0 is Group 01.
  EXPECT_STREQ(fresh.groups[0].name, "Group 01");
  // What was read must be written again byte for byte.
  EXPECT_EQ(chunks.ChunksToWrite(), (std::vector<KeptChunk>{{kZoneGroupChunkTag, payload}}));

  // A chunk cut short, or none, leaves the new model's groups; flags other
  // than the four switches and an empty name are not taken.
  for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(payload.begin(), payload.begin() + 539),
                                          std::vector<uint8_t>{}}) {
    Model3DClass other;
    other.NewModel();
    // This c hides the fixture's zone number of the same name inside the loop.
    ZoneGroupChunks c(other);
    ASSERT_TRUE(c.PrepareChunks({KeptChunk{kZoneGroupChunkTag, bad}}, why)) << "the model still opens";
    c.CommitChunks();
    EXPECT_STREQ(other.groups[2].name, "Group 03");
    EXPECT_EQ(other.groups[2].flags, 0);
  }
  // Record k starts at 36 * k, with four bytes of flags and then the name. Bytes 40 to 71 are
  // therefore the second group's name and 76 to 107 the third's.
  std::vector<uint8_t> odd = payload;
  odd[0] = 0xFF;  // every bit of group 1's flags
  std::fill(odd.begin() + 36 + 4, odd.begin() + 72, uint8_t(0));  // group 2 unnamed
  std::fill(odd.begin() + 72 + 4, odd.begin() + 108, uint8_t('x'));  // group 3 without its NUL
  const auto read = ReadZoneGroupsPayload(odd);
  ASSERT_TRUE(read.has_value());
  // Of the bits set, only the four switches come through.
  EXPECT_EQ((*read)[0].flags, kZoneOff | kZoneLocked | kZoneThermal | kZoneHidden);
  EXPECT_STREQ((*read)[1].name, "Group 02");
  // All 32 bytes were x; one gives way to the closing NUL, which leaves 31.
  EXPECT_EQ(std::string((*read)[2].name), std::string(31, 'x'));

  EXPECT_FALSE(RenameZoneGroup(model, 2, ""));
  // Index 15 is one past the last group.
  EXPECT_FALSE(RenameZoneGroup(model, 15, "x"));
}

// The group's flags are saved with the model, so a switch marks it as modified even when no zone
// changes.
TEST_F(ZoneGroups, ASwitchOfAGroupIsAChangeOfTheModel) {
  model.modified = 0;
  SwitchZoneGroup(model, 6, 4, false);  // a group without members
  EXPECT_EQ(model.groups[6].flags, kZoneLocked);
  EXPECT_EQ(model.modified, 1);
}

}  // namespace
