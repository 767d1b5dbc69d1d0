// The zone management values: shared and differing fields, the selective
// write-back, added zones, bad input, deletion, reordering and undo.
#include "thermal/zone_management.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/private_folder.h"
#include "model/model3d.h"
#include "model/undo_store.h"

namespace olx::thermal {
namespace {

// Builds a model with one initial zone and three named ones, so a, b and c are 1, 2 and 3 and the
// next added zone is 4. The undo store is given a private run folder, and each test makes its own
// ZoneManagement over the same model.
struct ZoneManagementTest : ::testing::Test {
  Model3DClass model;
  RunFolder run{PrivateBaseFolder()};
  UndoClass undo;
  int a = 0, b = 0, c = 0;
  void SetUp() override {
    model.NewModel();
    undo.SetModel(&model);
    undo.SetFolder(run.path());
    std::string na = "Living", nb = "Bedroom", nc = "Hall";
    a = model.AddZone(na);
    b = model.AddZone(nb);
    c = model.AddZone(nc);
    model.modified = 0;
  }
  // Members are destroyed in reverse order, undo before model, so the model drops its sink while
  // both still exist.
  void TearDown() override { model.SetUndoSink(nullptr); }
  // Copies the raw records of all zones end to end. Comparing two copies covers every field and
  // the zone count, as the length is the count times sizeof(ZoneData).
  std::vector<uint8_t> ZoneBytes() const {
    std::vector<uint8_t> bytes(size_t(model.GetZoneCount()) * sizeof(ZoneData));
    for (int z = 0; z < model.GetZoneCount(); ++z)
      std::memcpy(bytes.data() + size_t(z) * sizeof(ZoneData), model.GetZone(z), sizeof(ZoneData));
    return bytes;
  }
};

TEST_F(ZoneManagementTest, AnAddedZoneHasTheDefaults) {
  ZoneManagement m(model, &undo, nullptr);
  const int z = m.AddZone();
  ASSERT_EQ(z, 4);
  EXPECT_EQ(model.currentZone, z);
  m.Select({z});
  const ZoneForm f = m.Fill();
  EXPECT_EQ(f.text[kFieldName], "Zone 4");
  EXPECT_EQ(f.shadowColor, 0x444444);
  EXPECT_EQ(f.reflectColor, 0xFFFFFF);
  EXPECT_EQ(f.check, kUnchecked);
  EXPECT_EQ(f.item[kFieldVolume], 2);   // Low precision
  EXPECT_EQ(f.item[kFieldAxis], 1);     // Z-Axis
  EXPECT_EQ(f.item[kFieldActivity], 1); // Sedentary
  EXPECT_EQ(f.item[kFieldHvac], 1);     // None
  struct Case { int field; const char* text; } cases[] = {
      {kFieldPeople, "0"},        {kFieldSensible, "5.0"},   {kFieldLatent, "7.0"},
      {kFieldInfiltration, "0.50"}, {kFieldVentilation, "0.25"}, {kFieldEfficiency, "95.0"},
      {kFieldUpperBand, "26.0"},  {kFieldLowerBand, "18.0"}, {kFieldWeekdayOn, "0"},
      {kFieldWeekdayOff, "24"},   {kFieldWeekendOn, "0"},    {kFieldWeekendOff, "24"},
      {kFieldOccupancySchedule, "[No Schedule]"}, {kFieldGainSchedule, "[No Schedule]"},
      {kFieldVentilationSchedule, "[No Schedule]"},
  };
  for (const Case& k : cases) EXPECT_EQ(f.text[k.field], k.text) << k.field;
}

// a and b are made to differ in some fields while others keep the common defaults, so one Fill
// shows both outcomes for texts, items and colours.
TEST_F(ZoneManagementTest, SharedValuesShowAndDifferingOnesAreBlank) {
  model.zones[a].values[kValueInfiltration] = 0.5f;
  model.zones[b].values[kValueInfiltration] = 0.8f;
  model.zones[b].systemType = 3;
  model.zones[b].flags |= kZoneHighlighted;
  model.zones[b].shadowColor = 0x123456;
  model.zones[b].occupantSchedule = 2;
  model.zones[a].values[kValueSurfaceArea] = 10;
  model.zones[b].values[kValueSurfaceArea] = 20;
  model.zones[a].values[kValueVolume] = 30;
  model.zones[b].values[kValueVolume] = 40;
  ZoneManagement m(model, &undo, nullptr);
  m.Select({b, a});
  const ZoneForm f = m.Fill();
  EXPECT_EQ(f.text[kFieldName], "");
  EXPECT_EQ(f.text[kFieldInfiltration], "");
  EXPECT_EQ(f.text[kFieldSensible], "5.0");
  // Item 0 is the blank for differing values; real choices start at 1, as None did in the defaults
  // test.
  EXPECT_EQ(f.item[kFieldHvac], 0);
  EXPECT_EQ(f.item[kFieldActivity], 1);
  EXPECT_EQ(f.check, kGrey);
  EXPECT_TRUE(f.shadowVaries);
  EXPECT_FALSE(f.reflectVaries);
  EXPECT_EQ(f.text[kFieldOccupancySchedule], "<<Varies>>");
  const std::vector<std::string> memo = m.MemoLines();
  ASSERT_EQ(memo.size(), 4u);
  EXPECT_EQ(memo[0], "Zones: 2");
  // Memo figures add up over the selection instead of going blank: 10 + 20 = 30 for the area, 30 +
  // 40 = 70 for the volume.
  EXPECT_EQ(memo[1], "Total Area: 30.00 m\u00b2");
  EXPECT_EQ(memo[3], "Volume: 70.00 m\u00b3");  // summed like the areas
}

// Each case changes one field of the form, marks it and compares both zone records with a copy
// that had just that field changed by hand, so a stray write anywhere in the record fails.
TEST_F(ZoneManagementTest, OnlyTheChangedFieldIsWrittenIntoEverySelectedZone) {
  model.zones[a].values[kValueInfiltration] = 0.5f;
  model.zones[b].values[kValueInfiltration] = 0.8f;
  model.zones[b].flags |= kZoneHighlighted;
  struct Case { int field; const char* text; int item; };
  const Case cases[] = {
      {kFieldSensible, "12.5", 0}, {kFieldPeople, "7.9", 0}, {kFieldHvac, "", 4},
      {kFieldWeekdayOn, "8", 0},   {kFieldName, "Upstairs", 0},
  };
  for (const Case& k : cases) {
    // Run again by hand: NewModel and the three AddZone calls give each case fresh zones, and
    // modified returns to 0 for the check after WriteBack.
    SetUp();
    model.zones[a].values[kValueInfiltration] = 0.5f;
    model.zones[b].values[kValueInfiltration] = 0.8f;
    model.zones[b].flags |= kZoneHighlighted;
    ZoneManagement m(model, &undo, nullptr);
    m.Start();
    m.Select({a, b});
    ZoneForm f = m.Fill();
    f.text[k.field] = k.text;
    f.item[k.field] = k.item;
    f.marked[k.field] = true;
    ZoneData before[2] = {model.zones[a], model.zones[b]};
    ASSERT_EQ(m.WriteBack(f), 2) << k.field;
    EXPECT_EQ(model.modified, 1);
    for (int i = 0; i < 2; ++i) {
      ZoneData& z = model.zones[i == 0 ? a : b];
      ZoneData expect = before[i];
      // The people text 7.9 is cut to the whole number 7, and item 4 of the system list is stored
      // as 3, since item 0 is the blank one.
      switch (k.field) {
        case kFieldSensible: expect.values[kValueSensible] = 12.5f; break;
        case kFieldPeople: expect.occupants = 7; break;
        case kFieldHvac: expect.systemType = 3; break;
        case kFieldWeekdayOn: expect.systemWeekdayStart = 8; break;
        // strcpy leaves the bytes behind the terminator as they were, and memcmp compares those
        // too.
        case kFieldName: std::strcpy(expect.name, "Upstairs"); break;
      }
      EXPECT_EQ(std::memcmp(&z, &expect, sizeof(ZoneData)), 0) << "field " << k.field << " zone " << i;
    }
    EXPECT_FLOAT_EQ(model.zones[a].values[kValueInfiltration], 0.5f);
    EXPECT_FLOAT_EQ(model.zones[b].values[kValueInfiltration], 0.8f);
    EXPECT_FALSE(model.zones[a].flags & kZoneHighlighted);  // grey check box left alone
    EXPECT_TRUE(model.zones[b].flags & kZoneHighlighted);
  }
}

// Each text is written into zone a alone and the stored value read back. Unreadable, empty or
// overflowing numbers leave the default (1e40 exceeds a float, so latent stays 7), others are
// brought into range (70000 people become 65535, hour 30 becomes 24), and 2*14 is worked out to
// 28.
TEST_F(ZoneManagementTest, BadTextsAreNotWrittenAndRangesAreKept) {
  ZoneManagement m(model, &undo, nullptr);
  struct Case { int field; const char* text; float expect; } cases[] = {
      {kFieldSensible, "abc", 5.0f},      {kFieldSensible, "", 5.0f},
      {kFieldLatent, "1e40", 7.0f},       {kFieldEfficiency, "0", 0.01f},
      {kFieldEfficiency, "-20", 0.01f},   {kFieldPeople, "70000", 65535.0f},
      {kFieldPeople, "-3", 0.0f},         {kFieldWeekdayOff, "30", 24.0f},
      {kFieldWeekendOn, "-5", 0.0f},      {kFieldUpperBand, "2*14", 28.0f},
  };
  for (const Case& k : cases) {
    // Back to the defaults, or a value kept by a rejected text could be one the previous case
    // wrote.
    model.zones[a].Reset(0);
    m.Select({a});
    ZoneForm f = m.Fill();
    f.text[k.field] = k.text;
    f.marked[k.field] = true;
    m.WriteBack(f);
    const ZoneData& z = model.zones[a];
    float got = 0;
    switch (k.field) {
      case kFieldSensible: got = z.values[kValueSensible]; break;
      case kFieldLatent: got = z.values[kValueLatent]; break;
      case kFieldEfficiency: got = z.values[kValueEfficiency]; break;
      case kFieldPeople: got = z.occupants; break;
      case kFieldWeekdayOff: got = z.systemWeekdayStop; break;
      case kFieldWeekendOn: got = z.systemWeekendStart; break;
      case kFieldUpperBand: got = z.values[kValueUpperBand]; break;
    }
    EXPECT_FLOAT_EQ(got, k.expect) << k.field << " '" << k.text << "'";
  }
  // A stored efficiency below the minimum is repaired by any write-back.
  model.zones[b].values[kValueEfficiency] = 0.0f;
  m.Select({b});
  ZoneForm f = m.Fill();
  f.text[kFieldLatent] = "3";
  f.marked[kFieldLatent] = true;
  m.WriteBack(f);
  EXPECT_FLOAT_EQ(model.zones[b].values[kValueEfficiency], 0.01f);
}

TEST_F(ZoneManagementTest, ZoneZeroNeverBecomesThermalNorIsMarkedForDeletion) {
  ZoneManagement m(model, &undo, nullptr);
  m.Start();
  m.Select({0, a});
  // Both toggles go through one marked state field. Zone 0 refuses the thermal part but takes the
  // lock, so the refusal concerns the single flag and not the whole write.
  m.ToggleState(kStateThermal);
  m.ToggleState(kStateLocked);
  ZoneForm f = m.Fill();
  f.marked[kFieldState] = true;
  m.WriteBack(f);
  EXPECT_FALSE(model.zones[0].flags & kZoneThermal);
  EXPECT_TRUE(model.zones[0].flags & kZoneLocked);
  EXPECT_TRUE(model.zones[a].flags & kZoneThermal);
  m.ToggleDeletion();
  EXPECT_FALSE(m.IsMarked(0));
  EXPECT_TRUE(m.IsMarked(a));
}

TEST_F(ZoneManagementTest, UndoGivesTheZonesBackByteForByte) {
  const std::vector<uint8_t> start = ZoneBytes();
  ZoneManagement m(model, &undo, nullptr);
  m.Start();
  m.Select({a, b});
  ZoneForm f = m.Fill();
  f.text[kFieldPeople] = "4";
  f.marked[kFieldPeople] = true;
  m.WriteBack(f);
  m.Select({c});  // a second write-back of the showing stores no new step
  f = m.Fill();
  f.text[kFieldLatent] = "1";
  f.marked[kFieldLatent] = true;
  m.WriteBack(f);
  EXPECT_EQ(m.StoredSteps(), 1);
  EXPECT_NE(ZoneBytes(), start);
  // Both write-backs share the step stored since Start, so a single Undo must bring back the
  // people in a and b and the latent gain in c.
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_EQ(ZoneBytes(), start);
}

TEST_F(ZoneManagementTest, MarkedZonesAreDeletedOnCommitAndCancelRestoresEverything) {
  const std::vector<uint8_t> start = ZoneBytes();
  ZoneManagement m(model, &undo, nullptr);
  m.Start();
  m.Select({a, c});
  EXPECT_FALSE(m.AllSelectedMarked());
  m.ToggleDeletion();
  EXPECT_TRUE(m.AllSelectedMarked());
  m.ToggleDeletion();  // undelete
  EXPECT_FALSE(m.IsMarked(a));
  m.ToggleDeletion();
  // Deleting zones 1 and 3 of four leaves two, and Bedroom moves from index 2 to 1.
  EXPECT_EQ(m.DeleteMarked(), 2);
  ASSERT_EQ(model.GetZoneCount(), 2);
  EXPECT_STREQ(model.zones[1].name, "Bedroom");
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_EQ(ZoneBytes(), start);

  // A write-back then a move: Cancel takes back both.
  ZoneManagement n(model, &undo, nullptr);
  n.Start();
  n.Select({c});
  ZoneForm f = n.Fill();
  f.text[kFieldName] = "Porch";
  f.marked[kFieldName] = true;
  n.WriteBack(f);
  // Zone 3 moves to index 1, and the selection follows it there.
  ASSERT_EQ(n.MoveSelectedTo(1), 1);
  EXPECT_STREQ(model.zones[1].name, "Porch");
  EXPECT_EQ(n.Selected(), std::vector<int>{1});
  // Two steps to take back: one for the write-back and one for the move.
  EXPECT_EQ(n.Revert(), 2);
  EXPECT_EQ(ZoneBytes(), start);
}

TEST_F(ZoneManagementTest, StartSelections) {
  model.zones[a].flags |= kZoneThermal;
  model.zones[c].flags |= kZoneThermal | kZoneHidden;
  model.currentZone = b;
  ZoneManagement m(model, &undo, nullptr);
  int start = -9031;
  // c is thermal too but hidden, so a is the only one chosen; start is passed by reference and
  // comes back as a.
  EXPECT_EQ(m.StartSelection(start, {}), std::vector<int>{a});
  EXPECT_EQ(start, a);
  start = -7000;
  // The given list decides here: 99 and -4 are no zones and are dropped, and the rest comes back
  // in ascending order.
  EXPECT_EQ(m.StartSelection(start, {c, 99, a, -4}), (std::vector<int>{a, c}));
  start = -1;
  EXPECT_EQ(m.StartSelection(start, {}), std::vector<int>{b});
  start = 42;  // no longer a zone
  EXPECT_EQ(m.StartSelection(start, {}), std::vector<int>{b});
  m.Select({});
  EXPECT_TRUE(m.AllSelectedMarked());  // no selection: the button undeletes
}

}  // namespace
}  // namespace olx::thermal
