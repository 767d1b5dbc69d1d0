// The information panels over a real model and undo store: the rows that
// the selection gives, "<<Varies>>" for mixed values, and edits written
// back as one undo step.
#include <gtest/gtest.h>

#include "common/length_units.h"
#include "model/model3d.h"
#include "panels/selection_panels.h"
#include "panels/tests/support/panel_model.h"

namespace {

// Runs the panels over a real grid, model and undo store, with one zone and two walls of different
// heights. A test sets the selection, the displayed zone or node editing, has a panel written,
// finds a row by its caption, types or chooses a value and calls ApplyEdits. It then checks the
// model and the outcome, and often takes the edit back with one Undo. Rows belong to the panel
// last shown, so row numbers must be looked up after each Show call. The measurement tests only
// read the rows and the running total.
struct Panels : ::testing::Test, PanelModel {
  LengthUnits units;
  ValueGridNames names;
  // The order of these members matters: the grid is built from units and names, and the panels
  // keep references to the model and the grid.
  ValueGrid grid{units, names};
  SelectionPanels panels{model, grid};
  int office = 0;
  int low = 0, high = 0;

  void SetUp() override {
    office = Zone("Office");
    low = Wall(office, {0, 0, 0}, {4000, 0, 0}, 2400.0f);
    high = Wall(office, {4000, 0, 0}, {4000, 3000, 0}, 3000.0f);
    // Clears what building the walls may have left, so that a 0 later on shows that an edit wrote
    // nothing.
    model.modified = 0;
  }
  // Returns the first row with exactly this caption, or -1. Tests use the -1 to show that a row is
  // absent, so check the result before passing it on as a row.
  int Row(const char* caption) const {
    for (int r = 0; r < grid.RowCount(); ++r)
      if (grid.GetRowCaption(r) == caption) return r;
    return -1;
  }
  // Node editing with the object's first node alone selected; its index.
  int SelectFirstNode(int object) {
    model.nodeEditing = 1;
    const int first = model.objects[object].firstNode;
    // Selects this node but deselects no other, so it stands alone only if no node was selected
    // before the call.
    model.nodes[first].state = kSelected;
    model.currentNode = first;
    model.currentObject = object;
    return first;
  }
};

TEST_F(Panels, TwoWallsOfDifferentHeightsShowVariesAndTakeOneTypedHeight) {
  Select({low, high});
  ASSERT_EQ(panels.ShowObjectProperties(), ValueGrid::kObjects);
  EXPECT_EQ(grid.GetRowText(0), "x 2");
  const int z = Row("Z Axis:");
  ASSERT_GT(z, 0);
  // The walls are 2400 and 3000 high, so there is no common height; the element and the x part of
  // the vector agree and are shown as values.
  EXPECT_EQ(grid.GetShownText(z), "<<Varies>>");
  EXPECT_EQ(grid.GetShownText(Row("Element:")), "Wall");
  EXPECT_EQ(grid.GetShownText(Row("X Axis:")), "0.0 ");

  grid.SelectRow(z);
  ASSERT_EQ(grid.TypeIntoRow(z, "2700"), 1);
  const int stepsBefore = undo.canUndo;
  const ApplyOutcome out = panels.ApplyEdits();
  EXPECT_TRUE(out.changed);
  EXPECT_EQ(out.objects, 2);
  // Both walls take the typed height. SideTop is checked as well as the vector, because the two
  // must agree after the edit and again after the undo.
  EXPECT_FLOAT_EQ(model.objects[low].vector.z, 2700.0f);
  EXPECT_FLOAT_EQ(model.objects[high].vector.z, 2700.0f);
  EXPECT_FLOAT_EQ(SideTop(low), 2700.0f);
  EXPECT_FLOAT_EQ(SideTop(high), 2700.0f);
  EXPECT_EQ(grid.GetRowCode(z), 42) << "the change mark is removed once applied";
  // The step is looked up in the slot before the current one, as the current slot has already
  // moved on.
  EXPECT_EQ(undo.levels[undo.PreviousSlot()].kind, 515);
  (void)stepsBefore;

  ASSERT_EQ(undo.Undo(), 1);
  // One undo must bring back two different heights, so the step has to keep each wall's own value,
  // not one shared value.
  EXPECT_FLOAT_EQ(model.objects[low].vector.z, 2400.0f);
  EXPECT_FLOAT_EQ(model.objects[high].vector.z, 3000.0f);
  EXPECT_FLOAT_EQ(SideTop(low), 2400.0f);
  EXPECT_FLOAT_EQ(SideTop(high), 3000.0f);
}

TEST_F(Panels, TextThatIsNotANumberChangesNothing) {
  Select({low, high});
  panels.ShowObjectProperties();
  const int z = Row("Z Axis:");
  grid.SelectRow(z);
  grid.TypeIntoRow(z, "high");
  // Remembered to compare afterwards: a step recorded for the refused text would move the slot.
  const int slot = undo.currentSlot;
  const ApplyOutcome out = panels.ApplyEdits();
  EXPECT_FALSE(out.changed);
  EXPECT_EQ(undo.currentSlot, slot) << "no undo step for an edit that did nothing";
  EXPECT_FLOAT_EQ(model.objects[low].vector.z, 2400.0f);
  EXPECT_FLOAT_EQ(model.objects[high].vector.z, 3000.0f);
  EXPECT_EQ(model.modified, 0);
}

TEST_F(Panels, MixedElementTypesVaryAndAChosenTypeAppliesToBoth) {
  const int floor = Surface(office, kFloor, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
  Select({low, floor});
  panels.ShowObjectProperties();
  const int e = Row("Element:");
  EXPECT_EQ(grid.GetShownText(e), "<<Varies>>");
  int selected = 0;
  auto items = grid.ChoiceItems(e, &selected);
  EXPECT_EQ(items.front().text, "<<Varies>>");
  EXPECT_EQ(selected, -1);
  // "<<Varies>>" takes item 0 while the types differ, so type t is found at 1 + t.
  grid.ChooseItem(e, items[1 + kRoof]);
  EXPECT_TRUE(panels.ApplyEdits().changed);
  EXPECT_EQ(model.objects[low].type, kRoof);
  EXPECT_EQ(model.objects[floor].type, kRoof);
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_EQ(model.objects[low].type, kWall);
  EXPECT_EQ(model.objects[floor].type, kFloor);
}

TEST_F(Panels, NothingSelectedShowsTheZone) {
  // With no object selected, the object panel gives way to the zone panel, and displayedZone
  // decides which zone it shows.
  Select({});
  model.displayedZone = office;
  EXPECT_EQ(panels.ShowObjectProperties(), ValueGrid::kZones);
  EXPECT_EQ(grid.GetRowText(Row("Name:")), "Office");
  // The name row of an ordinary zone carries code 10, by which an edit is written back; for the
  // outside zone the same row has code 0.
  EXPECT_EQ(grid.GetRowCode(Row("Name:")), 10);
  EXPECT_EQ(grid.GetRowCaption(grid.RowCount() - 1), "Lighting (Lux):");
}

TEST_F(Panels, TheOutsideZoneCannotBeRenamedAndShowsTheDesignSky) {
  model.displayedZone = 0;
  // Differs from the default of 10000, so the text "12000" can only come from the facts.
  panels.facts.designSky = 12000.0f;
  panels.ShowZoneProperties();
  EXPECT_EQ(grid.GetRowCode(Row("Name:")), 0);
  EXPECT_GE(Row("OUTSIDE CONDITIONS"), 0);
  EXPECT_EQ(grid.GetRowCaption(grid.RowCount() - 1), "Design Sky:");
  EXPECT_EQ(grid.GetRowText(grid.RowCount() - 1), "12000");
}

TEST_F(Panels, ASouthernThermalZoneShowsItsNorthWindows) {
  ZoneData& z = model.zones[office];
  // The thermal flag and the two "done" flags are set together, so the panel has the window rows
  // and the comfort rows to show.
  z.flags |= kZoneThermal | kZoneVolumeDone | kZoneCalcDone;
  model.displayedZone = office;
  panels.facts.latitude = -32.0f;
  panels.ShowZoneProperties();
  EXPECT_GE(Row("North Facing:"), 0);
  // Row gives -1 here: the equator-facing windows are one row whose caption changes with the
  // hemisphere, not two rows.
  EXPECT_LT(Row("South Facing:"), 0);
  EXPECT_GE(Row("Clothing (clo):"), 0);
}

TEST_F(Panels, HidingTheZoneDeselectsItsObjectsAndIsUndone) {
  Select({low});
  model.displayedZone = office;
  panels.ShowZoneProperties();
  const int hidden = Row("Hidden:");
  auto items = grid.ChoiceItems(hidden, nullptr);
  grid.ChooseItem(hidden, items.back());  // True
  const int sensible = Row("Sensible:");
  EXPECT_LT(sensible, 0) << "not a thermal zone";
  // A second change in the same panel, so that one ApplyEdits carries both the flag and the name
  // and one undo must return both.
  grid.TypeIntoRow(Row("Name:"), "Studio");
  const ApplyOutcome out = panels.ApplyEdits();
  EXPECT_TRUE(out.changed);
  EXPECT_TRUE(out.zoneRenamed);
  EXPECT_TRUE(model.zones[office].flags & kZoneHidden);
  EXPECT_STREQ(model.zones[office].name, "Studio");
  // The wall was selected at the start; hiding its zone must also drop it from the selection.
  EXPECT_EQ(model.objects[low].state, kNotSelected);
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_FALSE(model.zones[office].flags & kZoneHidden);
  EXPECT_STREQ(model.zones[office].name, "Office");
}

TEST_F(Panels, HeatGainsAreWrittenInWatts) {
  model.zones[office].flags |= kZoneThermal | kZoneVolumeDone;
  model.displayedZone = office;
  panels.ShowZoneProperties();
  const int sensible = Row("Sensible:");
  ASSERT_GT(sensible, 0);
  // The number is typed in watts. The row then reads "6.0 kW", but that is display only: the model
  // must receive 6000, not 6.
  grid.TypeIntoRow(sensible, "6000");
  EXPECT_EQ(grid.GetRowText(sensible), "6.0 kW");
  panels.ApplyEdits();
  EXPECT_FLOAT_EQ(model.zones[office].values[zone_value::kSensibleGains], 6000.0f);
}

TEST_F(Panels, NodeRowsMoveTheSelectedNodesAsOneStep) {
  Select({low});
  const int first = SelectFirstNode(low);
  ASSERT_EQ(panels.ShowSelection(), ValueGrid::kNodes);
  EXPECT_EQ(grid.GetRowCaption(0), "NODE No.");
  // The first node of this wall lies at the origin, so -500 is an easily seen move and 0 the value
  // to return to.
  const int x = Row("X Position:");
  grid.TypeIntoRow(x, "-500");
  EXPECT_TRUE(panels.ApplyEdits().changed);
  EXPECT_FLOAT_EQ(model.nodes[first].position.x, -500.0f);
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_FLOAT_EQ(model.nodes[first].position.x, 0.0f);
}

TEST_F(Panels, MeasuringThreeSegmentsListsThemInOrderAndSumsThem) {
  // The caller owns the running total and passes it to every call; the panel only adds the
  // segment's length to it.
  float total = 0.0f;
  // The first segment builds the panel; the later ones only add rows.
  EXPECT_EQ(panels.ShowMeasurementData({0, 0, 0}, {3000, 4000, 0}, total, true), ValueGrid::kMeasurement);
  EXPECT_EQ(grid.PanelCode(), ValueGrid::kMeasurement);
  // Ten fixed rows and one segment row, so segment n stands in row 9 + n.
  EXPECT_EQ(grid.RowCount(), 11);
  EXPECT_EQ(grid.GetRowCaption(0), "MEASUREMENT DATA");
  EXPECT_EQ(grid.GetRowText(Row("Distance:")), "5000.0 ");
  EXPECT_EQ(grid.GetRowText(Row("Y Distance:")), "4000.0 ");
  EXPECT_EQ(grid.GetRowText(Row("Segment 1:")), "5000.0 ");
  panels.ShowMeasurementData({3000, 4000, 0}, {3000, 4000, 1000}, total, true);
  panels.ShowMeasurementData({3000, 4000, 1000}, {1000, 4000, 1000}, total, true);
  ASSERT_EQ(grid.RowCount(), 13);
  EXPECT_EQ(grid.GetRowCaption(10), "Segment 1:");
  EXPECT_EQ(grid.GetRowCaption(11), "Segment 2:");
  EXPECT_EQ(grid.GetRowCaption(12), "Segment 3:");
  EXPECT_EQ(grid.GetRowText(12), "2000.0 ");
  // 5000 + 1000 + 2000. The first length is the 3-4-5 triangle of 3000 and 4000.
  EXPECT_FLOAT_EQ(total, 8000.0f);
  EXPECT_EQ(grid.GetRowText(Row("Overall:")), "8000.0 ");
  // The last segment's values: 2000 mm towards -x, flat.
  EXPECT_EQ(grid.GetRowText(Row("Distance:")), "2000.0 ");
  // The part distances keep their sign, while the distance itself is a length and stays positive.
  EXPECT_EQ(grid.GetRowText(Row("X Distance:")), "-2000.0 ");
  EXPECT_EQ(grid.GetRowText(Row("Z Distance:")), "0.0 ");
  EXPECT_EQ(grid.GetRowText(8), "0.00\xB0");
}

TEST_F(Panels, TheMeasurementPanelIsRebuiltOutsideTheToolAndStopsAddingAt256Rows) {
  float total = 0.0f;
  panels.ShowMeasurementData({0, 0, 0}, {0, 1000, 1000}, total, true);
  EXPECT_EQ(grid.GetRowText(8), "45.00\xB0") << "the altitude of the segment";
  // These calls would make 411 rows: the 11 of the first call and 400 more. Adding stops at 256,
  // so the last row, 255, is segment 246.
  for (int i = 0; i < 400; ++i) panels.ShowMeasurementData({0, 0, 0}, {100, 0, 0}, total, true);
  EXPECT_EQ(grid.RowCount(), 256);
  EXPECT_EQ(grid.GetRowCaption(255), "Segment 246:");
  // Not measuring (another tool, or the first point): the panel starts again
  // and a zero-length segment gets no row.
  panels.ShowMeasurementData({0, 0, 0}, {0, 0, 0}, total, false);
  // The ten fixed rows alone, which shows that the 246 segments are gone.
  EXPECT_EQ(grid.RowCount(), 10);
  // Another panel up: the next measurement builds its own.
  Select({low});
  panels.ShowObjectProperties();
  panels.ShowMeasurementData({0, 0, 0}, {100, 0, 0}, total, true);
  // Although measuring is true, the object panel was up, so there was nothing to add to: the panel
  // is built afresh with a single segment.
  EXPECT_EQ(grid.RowCount(), 11);
}

}  // namespace

namespace {

// A typed distance to a neighbour slides the one node shown along the line
// from that neighbour through it, as one undo step.
TEST_F(Panels, ATypedDistanceToTheNextNodeSlidesTheNodeAlongTheirLine) {
  Select({low});
  const int first = SelectFirstNode(low);
  ASSERT_EQ(panels.ShowSelection(), ValueGrid::kNodes);
  const int next = Row("To Next:");
  ASSERT_GT(next, 0);
  EXPECT_EQ(grid.GetRowText(next), "4000.0 ");
  EXPECT_TRUE(grid.IsEditableRow(next));
  // Empties the undo store so that the single Undo below can only take back this edit.
  undo.Reset();
  grid.TypeIntoRow(next, "1000");
  const ApplyOutcome out = panels.ApplyEdits();
  EXPECT_TRUE(out.changed);
  EXPECT_EQ(out.redraw, 1);
  // The neighbour is at x = 4000 and the node at 0. A distance of 1000 is measured from the
  // neighbour towards the node, which gives 4000 - 1000 = 3000.
  EXPECT_FLOAT_EQ(model.nodes[first].position.x, 3000.0f);
  EXPECT_FLOAT_EQ(model.nodes[first].position.y, 0.0f);
  EXPECT_FLOAT_EQ(model.nodes[first].position.z, 0.0f);
  EXPECT_FLOAT_EQ(model.nodes[first + 1].position.x, 4000.0f) << "the neighbour stays";
  ASSERT_EQ(undo.Undo(), 1);
  EXPECT_FLOAT_EQ(model.nodes[first].position.x, 0.0f);
}

// A node on top of its neighbour has no line to slide along: it stays.
TEST_F(Panels, ANodeOnItsNeighbourIgnoresADistance) {
  // A wall of no length puts both base nodes at (500, 500, 0), so there is no direction between
  // them to scale to 250.
  const int line = Wall(office, {500, 500, 0}, {500, 500, 0}, 1000.0f);
  Select({line});
  const int first = SelectFirstNode(line);
  panels.ShowSelection();
  const int next = Row("To Next:");
  ASSERT_GT(next, 0);
  grid.TypeIntoRow(next, "250");
  panels.ApplyEdits();
  EXPECT_FLOAT_EQ(model.nodes[first].position.x, 500.0f);
  EXPECT_FLOAT_EQ(model.nodes[first].position.y, 500.0f);
}

TEST_F(Panels, TheOutsideZonesDesignSkyIsReportedWhenTyped) {
  model.displayedZone = 0;
  panels.facts.designSky = 8500.0f;
  panels.ShowZoneProperties();
  const int sky = grid.RowCount() - 1;
  ASSERT_EQ(grid.GetRowCaption(sky), "Design Sky:");
  EXPECT_EQ(grid.GetRowText(sky), "8500");
  grid.TypeIntoRow(sky, "12000");
  const ApplyOutcome out = panels.ApplyEdits();
  EXPECT_TRUE(out.designSky);
  // The design sky is not kept in the model: ApplyEdits writes it into facts, and the designSky
  // flag tells the caller to fetch it from there.
  EXPECT_FLOAT_EQ(panels.facts.designSky, 12000.0f);
  // Another zone's lighting level is not the design sky.
  model.displayedZone = office;
  panels.ShowZoneProperties();
  // An ordinary zone also has a lighting row, but its value goes into that zone's designValues, so
  // the flag must stay false.
  grid.TypeIntoRow(Row("Lighting (Lux):"), "300");
  EXPECT_FALSE(panels.ApplyEdits().designSky);
  EXPECT_FLOAT_EQ(model.zones[office].designValues[zone_value::kLighting], 300.0f);
}

// Which edits redraw the view depends on what the view shows.
TEST_F(Panels, ObjectEditsRedrawOnlyWhereTheViewShowsThem) {
  // Each caption comes twice, once in a display mode that shows the property and once in one that
  // does not; the edit must count as a change both times, and only redraw differs. The second
  // "Attribute 2:" case types 8 because the wall still holds the 7 of the first.
  const struct {
    const char* caption;
    const char* typed;  // "" chooses True
    int displayMode;
    int redraw;
  } cases[] = {
      {"Attribute 2:", "7", 8, 1}, {"Attribute 2:", "8", 0, 0},  {"Shaded:", "", 1, 1},
      {"Shaded:", "", 0, 0},       {"Ray Reflector:", "", 7, 1}, {"Ray Reflector:", "", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " mode " + std::to_string(c.displayMode));
    model.displayMode = c.displayMode;
    // The wall is shared by the cases, so a flag set to True by one would otherwise still be set
    // in the next, and choosing True would alter nothing.
    model.objects[low].tags = 0;
    Select({low});
    ASSERT_EQ(panels.ShowSelection(), ValueGrid::kObjects);
    const int row = Row(c.caption);
    ASSERT_GT(row, 0);
    if (*c.typed) grid.TypeIntoRow(row, c.typed);
    else ASSERT_EQ(grid.ChooseItem(row, {"True", 1}), 1);
    const ApplyOutcome out = panels.ApplyEdits();
    EXPECT_TRUE(out.changed);
    EXPECT_EQ(out.redraw, c.redraw);
  }
}

}  // namespace
