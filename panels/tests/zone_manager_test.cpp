// The zone manager's rules over a real model: icon toggles over the
// selected zones, the flag actions, activation, reordering as one undo
// step, and deletion with its questions.
#include <gtest/gtest.h>

#include "model/model3d.h"
#include "panels/tests/support/panel_model.h"
#include "panels/zone_manager.h"

namespace {

// Every question is recorded in order and answered from the front of the queue. With nothing
// queued the answer is OK, so a test that scripts no answers confirms whatever it is asked.
struct Answers : MessageSink {
  int ShowMessageDialog(const std::string& text, int, int) override {
    asked.push_back(text);
    if (answers.empty()) return kResultOk;
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  void LogMessage(const std::string&) override {}
  bool InputText(const std::string&, const std::string&, std::string&) override { return false; }
  std::vector<std::string> asked;
  std::vector<int> answers;
};

// Three zones with one wall each, the walls 1000 apart in Y. The outside zone takes index 0 in the
// model, so a, b and c are 1, 2 and 3.
struct Zones : ::testing::Test, PanelModel {
  int a = 0, b = 0, c = 0;
  int wa = 0, wb = 0, wc = 0;
  Answers answers;
  void SetUp() override {
    model.SetMessageSink(&answers);
    a = Zone("A");
    b = Zone("B");
    c = Zone("C");
    wa = Wall(a, {0, 0, 0}, {1000, 0, 0}, 2400.0f);
    wb = Wall(b, {0, 1000, 0}, {1000, 1000, 0}, 2400.0f);
    wc = Wall(c, {0, 2000, 0}, {1000, 2000, 0}, 2400.0f);
  }
  // The sink is a member of this fixture and is destroyed before the PanelModel base, so the model
  // has to let go of it here.
  void TearDown() override { model.SetMessageSink(nullptr); }
};

TEST_F(Zones, TheListShowsEveryZoneWithItsStates) {
  model.zones[b].flags |= kZoneLocked | kZoneThermal;
  model.currentZone = b;
  std::vector<ZoneListItem> rows;
  FillZoneList(model, rows);
  // Three made zones and the outside give four rows, and a row's index equals its zone's index,
  // which lets rows[b] be read directly.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "Outside");
  EXPECT_TRUE(rows[b].locked);
  EXPECT_TRUE(rows[b].thermal);
  EXPECT_TRUE(rows[b].current);
  EXPECT_FALSE(rows[a].current);
}

TEST_F(Zones, IconColumnsAndHints) {
  // The icon strip starts at x = 134, and anything left of it is -1. Offsets of 13 and 65 land in
  // columns 1 and 5, which fits columns 13 wide.
  EXPECT_EQ(ZoneIconColumn(100, 134), -1);
  EXPECT_EQ(ZoneIconColumn(134, 134), 0);
  EXPECT_EQ(ZoneIconColumn(134 + 13, 134), 1);
  EXPECT_EQ(ZoneIconColumn(134 + 65, 134), 5);
  EXPECT_STREQ(ZoneIconHint(1), "Show/Hide");
  EXPECT_STREQ(ZoneIconHint(4), "Lock/Unlock");
  EXPECT_STREQ(ZoneIconHint(7), "Model zones");
}

TEST_F(Zones, AHiddenIconClickHidesEverySelectedZoneByTheClickedOnesState) {
  Select({wa, wb, wc});
  model.zones[c].flags |= kZoneHidden;  // already hidden: it stays hidden
  // The clicked zone a is shown, so the click means hide for the whole list. Toggling each zone
  // separately would have shown c again.
  const ZoneChange change = ToggleZoneIcon(model, {a, b, c}, a, 1, 0);
  EXPECT_TRUE(model.zones[a].flags & kZoneHidden);
  EXPECT_TRUE(model.zones[b].flags & kZoneHidden);
  EXPECT_TRUE(model.zones[c].flags & kZoneHidden);
  EXPECT_TRUE(change.redrawView);
  // Select made the walls selected beforehand; hiding their zone has to take them out of the
  // selection.
  EXPECT_EQ(model.objects[wa].state, kNotSelected);
  EXPECT_EQ(model.objects[wb].state, kNotSelected);
  // Only zones whose flag really changed are listed for repainting, so c is absent.
  EXPECT_EQ(change.repaint, (std::vector<int>{a, b}));
}

TEST_F(Zones, AnIconNeverMakesTheOutsideThermalButTheMenuDoes) {
  ToggleZoneIcon(model, {0}, 0, 3, 0);
  EXPECT_FALSE(model.zones[0].flags & kZoneThermal);
  ApplyZoneFlags(model, kZoneMakeThermal, {0});
  EXPECT_TRUE(model.zones[0].flags & kZoneThermal);
}

TEST_F(Zones, FlagActionsTouchOnlyTheChosenZones) {
  const ZoneChange off = ApplyZoneFlags(model, kZoneTurnOff, {b});
  EXPECT_TRUE(off.redrawView);
  EXPECT_TRUE(model.zones[b].flags & kZoneOff);
  EXPECT_FALSE(model.zones[a].flags & kZoneOff);
  ApplyZoneFlags(model, kZoneIsolate, {a});
  EXPECT_FALSE(model.zones[a].flags & kZoneHidden);
  EXPECT_TRUE(model.zones[c].flags & kZoneHidden);
  // Show All works on every zone whatever the list holds, so an empty list is enough.
  ApplyZoneFlags(model, kZoneShowAll, {});
  for (int z = 0; z < model.GetZoneCount(); ++z) EXPECT_FALSE(model.zones[z].flags & kZoneHidden);
  EXPECT_TRUE(model.zones[b].flags & kZoneOff) << "Show All leaves switched-off zones off";
}

TEST_F(Zones, DoubleClickWithOneZoneShownIsolatesTheClickedZone) {
  ApplyZoneFlags(model, kZoneIsolate, {a});
  // The outside is hidden by hand so that a is the only zone still shown when c is activated.
  model.zones[0].flags |= kZoneHidden;
  ZoneChange change;
  ASSERT_TRUE(ActivateZone(model, c, change));
  EXPECT_TRUE(model.IsZoneShown(c));
  EXPECT_FALSE(model.IsZoneShown(a));
  EXPECT_EQ(model.currentZone, c);
  EXPECT_FALSE(ActivateZone(model, 99, change));
}

TEST_F(Zones, SeveralDragsAreUndoneAtOnce) {
  // Position 4 is one past the last index, so A goes from 1 to 3 and its wall's zone number
  // follows.
  EXPECT_EQ(MoveZoneInList(model, a, 4, 0), 1);  // to the end
  EXPECT_STREQ(model.zones[3].name, "A");
  EXPECT_EQ(model.objects[wa].zone, 3);
  const int last = undo.levels[undo.PreviousSlot()].kind;
  EXPECT_EQ(last, 515);
  // Passing the kind of the newest undo step lets this drag join it, which is why the single Undo
  // below restores both moves.
  EXPECT_EQ(MoveZoneInList(model, 1, 3, last), 1);
  EXPECT_EQ(MoveZoneInList(model, 0, 2, last), 0) << "the outside never moves";
  EXPECT_EQ(MoveZoneInList(model, 2, 0, last), 0) << "nothing moves before the outside";
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_STREQ(model.zones[a].name, "A");
  EXPECT_STREQ(model.zones[b].name, "B");
  EXPECT_STREQ(model.zones[c].name, "C");
  EXPECT_EQ(model.objects[wa].zone, a);
}

TEST_F(Zones, DeletingAsksAboutTheOutsideThenConfirmsTheCount) {
  answers.answers = {MessageSink::kResultOk, MessageSink::kResultOk};
  const int objectsBefore = model.GetObjectCount();
  // Answering OK to the first question goes on without zone 0, so the count asked about next is
  // one zone.
  EXPECT_EQ(DeleteZones(model, {0, b}), 1);
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(answers.asked[0], "ERROR: You cannot delete the Outside zone.\n\nContinue anyway ?");
  EXPECT_EQ(answers.asked[1], "Deleting 1 zone(s) and 2 objects(s).\n\nContinue ?");
  EXPECT_EQ(model.GetZoneCount(), 3);
  EXPECT_EQ(model.GetObjectCount(), objectsBefore - 2) << "the wall and its extruded side";
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_EQ(model.GetZoneCount(), 4);
  EXPECT_EQ(model.GetObjectCount(), objectsBefore);
}

TEST_F(Zones, CancellingADeletionChangesNothing) {
  answers.answers = {MessageSink::kResultCancel};
  EXPECT_EQ(DeleteZones(model, {a, c}), 0);
  EXPECT_EQ(model.GetZoneCount(), 4);
  answers.answers = {MessageSink::kResultCancel};
  EXPECT_EQ(DeleteZones(model, {0, a}), 0);
  // The asked list is not emptied between the calls, so 2 means one question from each. The second
  // call stopped at the outside question and never reached the count.
  EXPECT_EQ(answers.asked.size(), 2u) << "cancelled at the first question";
  EXPECT_EQ(model.GetZoneCount(), 4);
}

TEST_F(Zones, SelectingObjectsOnZones) {
  // Each wall counts together with its extruded side, hence two objects for each zone.
  EXPECT_EQ(SelectObjectsOnZones(model, {a, c}), 2 + 2);
  EXPECT_EQ(model.objects[wa].state, kSelected);
  EXPECT_EQ(model.objects[wb].state, kNotSelected);
}

TEST_F(Zones, SteppingWrapsAndItsKeysShowOrIsolate) {
  model.displayedZone = c;
  ZoneChange change;
  EXPECT_EQ(StepZone(model, 1, false, false, false, change), 0) << "past the last zone comes the outside";
  // The previous step also moved the displayed zone to 0, so going back one wraps to the last
  // zone; from c it would have given b.
  EXPECT_EQ(StepZone(model, -1, false, false, false, change), c);
  model.zones[a].flags |= kZoneHidden | kZoneOff;
  model.displayedZone = 0;
  EXPECT_EQ(StepZone(model, 1, false, true, false, change), a);
  EXPECT_TRUE(model.IsZoneShown(a));
  EXPECT_TRUE(change.redrawView);
  ZoneChange isolate;
  EXPECT_EQ(StepZone(model, 1, true, false, false, isolate), b);
  EXPECT_EQ(model.currentZone, b);
  EXPECT_FALSE(model.IsZoneShown(a));
  EXPECT_TRUE(model.IsZoneShown(b));
}

}  // namespace
