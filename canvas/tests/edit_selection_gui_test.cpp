// Selecting objects and nodes: clicks with modifiers, window and crossing
// rubber bands, the rules of the Select menu, the swap with the remembered
// selection, the index list, node selection and the commit's redraws.
#include "support/edit_fixture.h"
#include "support/recording_canvas.h"

namespace {

class Selection : public ::testing::Test, public EditBench {
 protected:
  void SetUp() override {
    a = Square(1000, 1000, 2000, 2000);
    b = Square(2500, 1000, 3500, 2000);
  }
  int a = -1, b = -1;
};

TEST_F(Selection, WindowNeedsTheWholeObjectCrossingAnyPart) {
  // Left to right over A's right half only: a window, nothing selected.
  Drag(PX(1500), PY(2200), PX(2200), PY(800));
  EXPECT_TRUE(Selected().empty());
  // Right to left over the same area: a crossing takes A.
  Drag(PX(2200), PY(2200), PX(1500), PY(800));
  EXPECT_EQ(Selected(), std::vector<int>{a});
  // A window round A alone replaces the selection with it.
  Drag(PX(900), PY(2100), PX(2100), PY(900));
  EXPECT_EQ(Selected(), std::vector<int>{a});
  EXPECT_EQ(model.selectedCount, 1);
}

TEST_F(Selection, CrossingFindsAnEdgeThroughTheBandWithNoNodeInside) {
  // A thin band across A's bottom edge between its nodes.
  Drag(PX(1600), PY(1100), PX(1400), PY(900));
  EXPECT_EQ(Selected(), std::vector<int>{a});
}

TEST_F(Selection, CrossingIncludesTheClosingEdgeOfClosedObjectsOnly) {
  const int open = Add(kLineType, 0, {{500, 2500, 0}, {500, 2800, 0}, {1500, 2800, 0}});
  const int closed = Add(kLineType, kObjClosed, {{2500, 2500, 0}, {2500, 2800, 0}, {3500, 2800, 0}});
  // Bands across the missing/closing edge from the last node back to the first.
  Drag(PX(1050), PY(2700), PX(950), PY(2600));
  EXPECT_TRUE(Selected().empty()) << "open polyline has no closing edge";
  Drag(PX(3050), PY(2700), PX(2950), PY(2600));
  EXPECT_EQ(Selected(), std::vector<int>{closed});
  (void)open;
}

struct ModifierCase {
  int modifier;
  std::vector<int> before;  // 0 = a, 1 = b
  std::vector<int> after;
};

TEST_F(Selection, ModifiersOnRubberBandsAddRemoveOrReplace) {
  const ModifierCase cases[] = {
      {0, {1}, {0}},        // replace
      {16, {1}, {0, 1}},    // Shift adds
      {18, {1}, {0, 1}},    // Alt adds
      {17, {0, 1}, {1}},    // Ctrl removes
      {17, {1}, {1}},       // Ctrl on an unselected object: nothing
  };
  for (const ModifierCase& c : cases) {
    model.SelectObject(-1, 0);
    for (int i : c.before) model.SelectObject(i == 0 ? a : b, 16);
    cursor.CommitSelection(0);
    host.modifier = c.modifier;
    Drag(PX(900), PY(2100), PX(2100), PY(900));  // window round A
    std::vector<int> expected;
    for (int i : c.after) expected.push_back(i == 0 ? a : b);
    EXPECT_EQ(Selected(), expected) << "modifier " << c.modifier;
  }
}

TEST_F(Selection, ClicksFollowTheMarkingRule) {
  Click(PX(1500), PY(1000));
  EXPECT_EQ(Selected(), std::vector<int>{a});
  Click(PX(3000), PY(1000));
  EXPECT_EQ(Selected(), std::vector<int>{b});
  host.modifier = 16;
  Click(PX(1500), PY(1000));
  EXPECT_EQ(Selected(), (std::vector<int>{a, b}));
  host.modifier = 17;
  Click(PX(3000), PY(1000));
  EXPECT_EQ(Selected(), std::vector<int>{a});
  EXPECT_EQ(model.currentObject, a);
  host.modifier = 0;
  Click(PX(50), PY(50));  // empty space: the rubber band of one point clears
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(model.currentObject, -1);
  EXPECT_TRUE(ui.Sent(kEvEditSelection));
}

TEST_F(Selection, LockedAndHiddenZonesAreNotPicked) {
  std::string name = "Locked";
  const int locked = model.AddZone(name);
  model.currentZone = zone;
  model.objects[b].zone = locked;
  model.zones[locked].flags |= kZoneLocked;
  Click(PX(3000), PY(1000));
  EXPECT_TRUE(Selected().empty());
  Drag(PX(100), PY(2900), PX(3900), PY(100));
  EXPECT_EQ(Selected(), std::vector<int>{a});
  cursor.UpdateSelection(-1, 0);
  model.zones[zone].flags |= kZoneHidden;
  Click(PX(1500), PY(1000));
  EXPECT_TRUE(Selected().empty());
  Drag(PX(100), PY(2900), PX(3900), PY(100));
  EXPECT_TRUE(Selected().empty());
}

TEST(EmptyModel, ClicksBandsAndRulesSelectNothing) {
  EditBench s;
  s.Click(100, 100);
  s.Drag(10, 10, 200, 200);
  for (int mode : {-1, -2, -3, -4, -5, -12, -13, -15, -17, -11}) s.cursor.UpdateSelection(mode, 0);
  EXPECT_EQ(s.cursor.SelectNextObject(1), 0);
  EXPECT_EQ(s.model.selectedCount, 0);
  EXPECT_EQ(s.model.currentObject, -1);
}

TEST_F(Selection, RulesOfTheSelectMenu) {
  std::string name = "Other";
  const int other = model.AddZone(name);
  model.currentZone = zone;
  const int up = Square(500, 2500, 900, 2900, 0.0f, kFloor);
  model.objects[up].zone = other;
  model.objects[a].material = 4;
  model.objects[b].alternate = 6;
  model.objects[b].schedule = 2;
  model.objects[a].tags |= 512;
  struct Case {
    int mode, value;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {-2, 0, {a, b, up}}, {-1, 0, {}},          {-6, other, {up}},  {-7, 4, {a}},
      {-8, 6, {b}},        {-13, kFloor, {up}},  {-14, 2, {b}},      {-16, 512, {a}},
      {-7, -1, {a, b, up}}, {-10, b, {b}},
  };
  for (const Case& c : cases) {
    cursor.UpdateSelection(c.mode, c.value);
    EXPECT_EQ(Selected(), c.expected) << "mode " << c.mode;
  }
  cursor.UpdateSelection(-10, a);
  cursor.UpdateSelection(-3, 0);
  EXPECT_EQ(Selected(), (std::vector<int>{b, up}));
}

TEST_F(Selection, OrientationOfTheNormal) {
  // A vertical wall facing -y (front) and the floor squares facing up or down.
  const int wall = Add(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {0, 0, 1000}});
  cursor.UpdateSelection(-15, 5);
  EXPECT_EQ(Selected(), std::vector<int>{wall});
  cursor.UpdateSelection(-15, 4);
  EXPECT_TRUE(Selected().empty());
  cursor.UpdateSelection(-15, 0);
  const std::vector<int> up = Selected();
  cursor.UpdateSelection(-15, 1);
  const std::vector<int> down = Selected();
  EXPECT_EQ(up.size() + down.size(), 2u) << "both squares face straight up or down";
}

TEST_F(Selection, SwapWithTheRememberedSelectionTwiceReturns) {
  cursor.UpdateSelection(-10, a);
  cursor.UpdateSelection(-10, b);
  cursor.UpdateSelection(-12, 0);
  EXPECT_EQ(Selected(), std::vector<int>{a});
  cursor.UpdateSelection(-12, 0);
  EXPECT_EQ(Selected(), std::vector<int>{b});
}

// Select > Previous draws the objects it brings back as selected, also when
// nothing else changes (the selection was emptied before).
TEST_F(Selection, SwapDrawsTheObjectsItBringsBack) {
  RecordingCanvas recording;
  ModelSketch counting{model, recording};
  canvas.sketch = &counting;
  model.highlightWidth = 1;
  cursor.UpdateSelection(-10, a);
  cursor.UpdateSelection(-10, b);
  recording.calls.clear();
  cursor.UpdateSelection(-12, 0);
  ASSERT_EQ(Selected(), std::vector<int>{a});
  EXPECT_EQ(recording.Count("LineTo3D"), 8) << "B drawn off and A drawn on, four edges each";
  cursor.UpdateSelection(-1, 0);
  recording.calls.clear();
  cursor.UpdateSelection(-12, 0);
  ASSERT_EQ(Selected(), std::vector<int>{a});
  EXPECT_EQ(model.selectedCount, 1);
  EXPECT_EQ(recording.Count("LineTo3D"), 4) << "A drawn on again";
  recording.calls.clear();
  cursor.CommitSelection(0);
  EXPECT_EQ(recording.Count("LineTo3D"), 0) << "drawn once, not at every commit after";
}

TEST_F(Selection, IndexListSkipsTokensThatAreNoIndex) {
  for (int i = 0; i < 8; ++i) Square(100.0f * i, 2500, 100.0f * i + 50, 2550);
  cursor.text = "3, 7, x and 99999 -1 4.5";
  cursor.UpdateSelection(-9, 3);
  EXPECT_EQ(Selected(), (std::vector<int>{3, 7}));
  host.modifier = 16;
  cursor.text = "0";
  cursor.UpdateSelection(-9, 0);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 3, 7}));
}

TEST_F(Selection, FirstNewlySelectedObjectBecomesCurrent) {
  for (int i = 0; i < 4; ++i) Square(100.0f * i, 2500, 100.0f * i + 50, 2550);  // objects 2..5
  cursor.UpdateSelection(-10, 2);
  model.SelectObject(5, 16);
  cursor.CommitSelection(0);
  EXPECT_EQ(model.currentObject, 5);
  EXPECT_EQ(model.selectedCount, 2);
}

TEST_F(Selection, CommitRedrawsOnlyTheObjectsThatChanged) {
  RecordingCanvas recording;
  ModelSketch counting{model, recording};
  canvas.sketch = &counting;
  for (int i = 0; i < 6; ++i) Square(100.0f * i, 2500, 100.0f * i + 50, 2550);
  cursor.UpdateSelection(-2, 0);
  recording.calls.clear();
  model.highlightWidth = 1;
  model.SelectObject(a, 17);  // Ctrl: A alone leaves the selection
  cursor.CommitSelection(0);
  EXPECT_EQ(recording.Count("LineTo3D"), 4) << "one square of four edges";
  recording.calls.clear();
  model.highlightWidth = 3;  // a wide outline is drawn off first
  model.SelectObject(b, 17);
  cursor.CommitSelection(0);
  EXPECT_EQ(recording.Count("LineTo3D"), 8);
  recording.calls.clear();
  cursor.CommitSelection(0);
  EXPECT_EQ(recording.Count("LineTo3D"), 0) << "nothing changed, nothing drawn";
  model.remoteCommand = kRemoteCommand;
  cursor.UpdateSelection(-1, 0);
  EXPECT_EQ(recording.Count("LineTo3D"), 0) << "no drawing one by one under a script";
  EXPECT_EQ(model.selectedCount, 0);
}

TEST_F(Selection, NodesByRubberBandAndIndex) {
  cursor.UpdateSelection(-10, a);
  model.SetNodeMode(1, 0);
  const int first = model.objects[a].firstNode;
  // A band round A's two bottom nodes.
  Drag(PX(900), PY(1100), PX(2100), PY(900));
  EXPECT_EQ(model.selectedNodeCount, 2);
  EXPECT_EQ(model.nodes[first].state, kSelected);
  EXPECT_EQ(model.nodes[first + 1].state, kSelected);
  EXPECT_EQ(model.currentNode, first);
  EXPECT_EQ(cursor.SelectNodes(first + 2), 1);
  EXPECT_EQ(model.selectedNodeCount, 1);
  EXPECT_EQ(model.currentNode, first + 2);
  cursor.SelectNodes(-3);
  EXPECT_EQ(model.selectedNodeCount, 3);
  // A band in empty space leaves node mode.
  Drag(PX(3700), PY(2900), PX(3900), PY(2700));
  EXPECT_EQ(model.selectedNodeCount, 0);
  EXPECT_EQ(model.nodeEditing, 0);
  EXPECT_EQ(cursor.SelectNodes(-2), 0) << "outside node mode";
}

TEST_F(Selection, ClickOnANodePicksItAndItsCoincidentNodes) {
  const int c = Square(1000, 1000, 2000, 2000, 3000.0f);
  model.SelectObject(a, 0);
  model.SelectObject(c, 16);
  cursor.CommitSelection(0);
  model.SetNodeMode(1, 0);
  Click(PX(1000), PY(1000));
  EXPECT_EQ(model.selectedNodeCount, 2) << "the node and the one above it in plan";
  host.modifier = 18;  // Alt: that node alone
  Click(PX(2000), PY(1000));
  EXPECT_EQ(model.selectedNodeCount, 3);
}

// A rubber band over a big model (more than 250 objects) moves the progress
// bar as it goes and hides it at the end; a small model shows none.
TEST_F(Selection, ABandOverABigModelMovesTheProgressBarAndHidesItAtTheEnd) {
  Drag(PX(900), PY(2100), PX(2100), PY(900));
  EXPECT_TRUE(ui.progress.empty()) << "two objects need no progress";
  for (int k = 0; k < 300; ++k) Square(100 + k, 2500, 150 + k, 2550);
  const int count = model.objects.Count();
  Drag(PX(50), PY(2950), PX(3950), PY(2400));
  EXPECT_EQ(model.selectedCount, 300);
  ASSERT_GE(ui.progress.size(), 3u);
  EXPECT_LT(ui.progress.back(), 0.0f) << "the bar is hidden at the end";
  float last = -1.0f;
  for (size_t k = 0; k + 1 < ui.progress.size(); ++k) {
    EXPECT_GE(ui.progress[k], 0.0f);
    EXPECT_LT(ui.progress[k], 1.0f);
    EXPECT_GT(ui.progress[k], last) << "the bar only moves forward";
    last = ui.progress[k];
  }
  EXPECT_GT(last, float(count - 42) / float(count)) << "the bar reaches the last objects";
}

// Over more than 250 objects the status bar says the selection is being
// worked out, and Esc stops a rubber band part way: the objects after the
// poll that saw it are left as they were; the status is cleared at the end.
TEST_F(Selection, ABandOverABigModelShowsItsWorkAndStopsAtEsc) {
  for (int k = 0; k < 600; ++k) Square(100 + 6 * k, 2500, 103 + 6 * k, 2550);
  host.captions.clear();
  Drag(PX(50), PY(2950), PX(3950), PY(2400));
  ASSERT_FALSE(host.captions.empty());
  EXPECT_EQ(host.captions.front(), "Updating Selection");
  EXPECT_EQ(host.caption, "<file>") << "cleared at the end";
  const size_t all = Selected().size();
  ASSERT_GT(all, 256u) << "the band takes more than one poll's worth";

  cursor.UpdateSelection(-1, 0);  // none
  host.escapeHeld = true;
  host.escapePolls = 0;
  Drag(PX(50), PY(2950), PX(3950), PY(2400));
  EXPECT_EQ(host.escapePolls, 1) << "the first poll stops the pass";
  const std::vector<int> taken = Selected();
  EXPECT_LT(taken.size(), all);
  for (int i : taken) EXPECT_LE(i, 255) << "marked after Esc was seen";
}

}  // namespace
