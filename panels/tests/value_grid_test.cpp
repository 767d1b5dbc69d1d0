// The property list's value kinds: cell texts in every length unit, the
// names of the choice kinds, reading back, typing, dragging and choosing.
#include <gtest/gtest.h>

#include <cmath>

#include "common/length_units.h"
#include "panels/value_grid.h"

namespace {

struct KindCase {
  int kind;
  float value;
  const char* text;
};

// Values outside a kind's range are held at its ends rather than refused: -4 shows as 0, 1.7 in
// kind 8 as 1.000, and 25.7 in kind 7 as 24:00. Kind 7 also drops the fraction, so 8.9 is 8:00,
// whereas kind 1 rounds 12.6 to 13.
TEST(ValueKinds, NumericKindsFormatAsTheirUnit) {
  const LengthUnits mm;
  // The literal for degrees C is split in two because C is a hex digit and would otherwise be read
  // as part of the \xB0 escape.
  const KindCase cases[] = {
      {1, 12.6f, "13"},          {1, -4.0f, "0"},           {2, 45.2f, "45%"},         {2, -1.0f, "0%"},
      {3, 2400.0f, "2400.0 "},   {4, 12.345f, "12.35\xB0"}, {5, 1.5f, "1.500 m\xB2"},  {6, 2.25f, "2.250 m\xB3"},
      {7, 25.7f, "24:00"},       {7, -3.0f, "0:00"},        {7, 8.9f, "8:00"},         {8, 1.7f, "1.000"},
      {8, -0.2f, "0.000"},       {9, 0.1234f, "0.123"},     {9, -2.0f, "0.000"},       {10, 21.04f, "21.0 \xB0" "C"},
      {11, 4000.0f, "4000.0 W"}, {11, 6000.0f, "6.0 kW"},   {11, 60000.0f, "0.1 MW"},  {12, 7000.0f, "7.0 kWh"},
      {12, 75000.0f, "0.1 MWh"}, {13, 0.25f, "0.25"},       {13, 1e7f, "1e+07"},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(FormatKindValue(c.kind, c.value, mm), c.text);
  }
  // Kinds without a number format give an empty text, not a plain number.
  EXPECT_EQ(FormatKindValue(0, 1.0f, mm), "");
  EXPECT_EQ(FormatKindValue(100, 1.0f, mm), "");
}

TEST(ValueKinds, ChoiceKindsShowTheirNames) {
  const ValueGridNames names;
  // What an unknown number shows depends on the kind. Kinds 111, 112, 113 and 116 fall back to
  // <<Varies>>, but 115 shows None, even for -1. Kind 103 keeps -1 for no schedule and uses -999
  // for varying. In kind 110 a 3 counts as True. A text that already says <<Varies>> passes
  // through.
  const struct {
    int kind;
    const char* text;
    const char* shown;
  } cases[] = {
      {100, "16711680", "FF0000"},  {103, "-1", "[No Schedule]"}, {103, "-999", "<<Varies>>"},
      {110, "-1", "<<Varies>>"},    {110, "0", "False"},           {110, "3", "True"},
      {111, "4", "Wall"},           {111, "14", "Solar Collector"}, {111, "16", "<<Varies>>"},
      {112, "8", "Spline"},         {112, "9", "<<Varies>>"},      {113, "5", "Cooling Only"},
      {113, "6", "<<Varies>>"},     {114, "3", "Strenuous"},       {115, "2", "High"},
      {115, "7", "None"},           {115, "-1", "None"},           {116, "0", "Z-Axis"},
      {116, "2", "Y-Axis"},         {116, "3", "<<Varies>>"},      {111, "<<Varies>>", "<<Varies>>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.text);
    EXPECT_EQ(ShownKindText(c.kind, c.text, names), c.shown);
  }
}

// Every length unit: what a row shows for a length and what it reads back.
TEST(ValueKinds, LengthRowsRoundTripInEveryUnit) {
  // The tolerance follows from the digits shown. Metres with three decimals step by 1 mm, so
  // reading back can be 0.5 off; a hundredth of an inch is 0.254 mm, and a sixteenth is about 1.6
  // mm.
  const struct {
    int mode;
    float mm;
    const char* text;
    float tolerance;
  } cases[] = {
      {LengthUnits::kMillimetres, 2400.0f, "2400.0 ", 0.05f},
      {LengthUnits::kMetres, 2400.0f, "2.400 ", 0.5f},
      {LengthUnits::kDecimalInches, 254.0f, "10.00\" ", 0.2f},
      {LengthUnits::kFeetAndInches, 304.8f * 8 + 25.4f * 3, "8' 3\" ", 1.6f},
  };
  const ValueGridNames names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    LengthUnits units;
    units.SetUnitMode(c.mode);
    ValueGrid grid(units, names);
    grid.Clear(ValueGrid::kObjects, 2);
    grid.AddNumberRow(1, "Z Axis:", c.mm, value_kind::kLength, 42);
    // rfind from position 0 tests for a prefix only, so the cell may hold more after the expected
    // text.
    EXPECT_EQ(grid.GetRowText(1).rfind(c.text, 0), 0u) << grid.GetRowText(1);
    EXPECT_NEAR(grid.GetRowValue(1), c.mm, c.tolerance);
    // Typing the shown text back changes nothing.
    grid.SelectRow(1);
    grid.TypeIntoRow(1, grid.GetRowText(1));
    // The code would be -42 if the row had been marked as changed.
    EXPECT_EQ(grid.GetRowCode(1), 42);
  }
}

// Rows 1, 3 and 4 can be edited; row 0 is the title, 2 a heading and 5 read-only. The grid is
// built from units and names, so they must stay declared before it.
struct Grid : ::testing::Test {
  LengthUnits units;
  ValueGridNames names;
  ValueGrid grid{units, names};
  void SetUp() override {
    grid.Clear(ValueGrid::kObjects, 6);
    grid.AddTextRow(0, "OBJECTS", "x 2", 0, -2);
    grid.AddNumberRow(1, "Z Axis:", 2400.0f, value_kind::kLength, 42);
    grid.AddTextRow(2, "GEOMETRY", "", -1, -2);
    grid.AddNumberRow(3, "Sensible:", 6000.0f, value_kind::kPower, 30);
    // -1 stands for objects that differ, and shows as <<Varies>>.
    grid.AddNumberRow(4, "Closed:", -1.0f, value_kind::kTrueFalse, 70);
    grid.AddTextRow(5, "Links:", "None", 0, 0);
  }
};

TEST_F(Grid, TypedExpressionsAreEvaluatedAndLettersLeftAsTyped) {
  grid.SelectRow(1);
  EXPECT_EQ(grid.TypeIntoRow(1, "2*1200+300"), 1);
  EXPECT_EQ(grid.GetRowText(1), "2700.0 ");
  // A changed row is marked by the negated sign of its code, 42 becoming -42, so the code still
  // tells which property it is.
  EXPECT_EQ(grid.GetRowCode(1), -42);
  EXPECT_TRUE(grid.ChangesPending());
  grid.TypeIntoRow(1, "tall");
  EXPECT_EQ(grid.GetRowText(1), "tall");
  EXPECT_FALSE(grid.IsNumericRow(1));
}

TEST_F(Grid, PowerRowsReadBackThroughTheirUnit) {
  EXPECT_EQ(grid.GetRowText(3), "6.0 kW");
  // The value comes back in watts whatever unit the cell shows.
  EXPECT_DOUBLE_EQ(grid.GetRowValue(3), 6000.0);
  grid.SelectRow(3);
  grid.TypeIntoRow(3, "60000");
  EXPECT_EQ(grid.GetRowText(3), "0.1 MW");
  grid.TypeIntoRow(3, "6.0 kW");
  EXPECT_EQ(grid.GetRowText(3), "6.0 kW");
}

// A power row shows one decimal of kW or MW; what it was given is what it
// gives back, whether typed, typed as an expression or typed with a unit.
TEST_F(Grid, PowerRowsGiveBackTheValueTheyWereGivenNotTheRoundedText) {
  // The value cannot be taken from the shown text: 60000 W is 0.06 MW and shows as 0.1 MW, which
  // would read back as 100000. The 4999.5 row shows that watts are still used just below 5 kW.
  const struct {
    const char* typed;
    const char* shown;
    double value;
  } cases[] = {
      {"60000", "0.1 MW", 60000.0}, {"2*3100", "6.2 kW", 6200.0},  {"12.5 kW", "12.5 kW", 12500.0},
      {"6234", "6.2 kW", 6234.0},   {"4999.5", "4999.5 W", 4999.5}, {"1.2 MW", "1.2 MW", 1200000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    grid.SelectRow(3);
    grid.TypeIntoRow(3, c.typed);
    EXPECT_EQ(grid.GetRowText(3), c.shown);
    EXPECT_DOUBLE_EQ(grid.GetRowValue(3), c.value);
  }
  // A gathered value read back unchanged is the gathered value.
  grid.AddNumberRow(3, "Sensible:", 123456.0f, value_kind::kPower, 30);
  EXPECT_EQ(grid.GetRowText(3), "0.1 MW");
  EXPECT_DOUBLE_EQ(grid.GetRowValue(3), 123456.0);
}

// Steps are counted from the value at BeginDrag: 2400 + 3 x 100 = 2700. That becomes the start of
// the second drag.
TEST_F(Grid, DraggingStepsByTheSnapSpacing) {
  grid.SetSnapGrid(100.0f);
  grid.SelectRow(1);
  grid.BeginDrag(1);
  EXPECT_FLOAT_EQ(grid.DragRowValue(1, 3, {}), 2700.0f);
  EXPECT_EQ(grid.GetRowCode(1), 42) << "a drag marks the row only when it ends";
  EXPECT_EQ(grid.EndDrag(1), 1);
  EXPECT_EQ(grid.GetRowCode(1), -42);
  grid.BeginDrag(1);
  // The first modifier makes the steps finer, 10 instead of 100: 2700 + 3 x 10 = 2730.
  EXPECT_FLOAT_EQ(grid.DragRowValue(1, 3, {true, false, false}), 2730.0f);
  EXPECT_FLOAT_EQ(grid.DragRowValue(1, -1, {false, true, false}), 2000.0f) << "rounded to the coarse step";
}

// The order of calls is part of the test. SelectRow(2) is asked twice and answers 3 when coming
// from row 1 but 1 when coming from row 3, as the heading is skipped in the direction of travel.
TEST_F(Grid, HeadingsAndReadOnlyRowsPassTheSelectionOn) {
  EXPECT_EQ(grid.SelectRow(1), 1);
  EXPECT_EQ(grid.SelectRow(2), 3) << "downwards to the next editable row";
  EXPECT_EQ(grid.SelectRow(2), 1) << "upwards from below";
  EXPECT_EQ(grid.SelectRow(4), 4);
  EXPECT_EQ(grid.SelectRow(5), 4) << "nothing editable below: the selection stays";
}

TEST_F(Grid, ChoosingVariesAgainChangesNothing) {
  // Starts at 0 so that the -1 for a varying row must have been written by the call.
  int selected = 0;
  auto items = grid.ChoiceItems(4, &selected);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "<<Varies>>");
  EXPECT_EQ(selected, -1);
  // Choosing the varying item returns 0 and leaves the code positive, so the objects' differing
  // values are not marked for overwriting.
  EXPECT_EQ(grid.ChooseItem(4, items[0]), 0);
  EXPECT_EQ(grid.GetRowCode(4), 70);
  EXPECT_EQ(grid.ChooseItem(4, items[2]), 1);
  EXPECT_EQ(grid.GetShownText(4), "True");
  EXPECT_EQ(grid.GetRowCode(4), -70);
}

// The grid has rows 0 to 5, so 6 is the first index past the end. Bad indexes give 0 or an empty
// text, and the same 0 answers typing into a row that cannot be edited.
TEST_F(Grid, RowsOutsideTheListAreRefused) {
  EXPECT_EQ(grid.GetRowCode(99), 0);
  EXPECT_EQ(grid.GetRowText(-5), "");
  EXPECT_EQ(grid.SetRowText(6, "x", false), 0);
  EXPECT_EQ(grid.TypeIntoRow(5, "x"), 0) << "a read-only row";
  EXPECT_EQ(grid.TypeIntoRow(0, "x"), 0) << "a title row";
  EXPECT_EQ(grid.MarkRowChanged(40, true), 0);
}

TEST(ValueKinds, HvacListOffersEverySystemType) {
  LengthUnits units;
  ValueGridNames names;
  ValueGrid grid(units, names);
  grid.Clear(ValueGrid::kZones, 2);
  grid.AddNumberRow(1, "Type:", 5.0f, value_kind::kHvacType, 50);
  // Here the start value is -1, so that 5 must come from the row's own value.
  int selected = -1;
  auto items = grid.ChoiceItems(1, &selected);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[5].text, "Cooling Only");
  EXPECT_EQ(selected, 5);
}

}  // namespace
