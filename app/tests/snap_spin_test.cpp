// The grid-snap spin box's step: the 1-2-5-10-20-25-50-100 mm ladder below
// 100 mm in millimetres without modifiers, the units' standard step
// otherwise.
#include "app/snap_spin.h"

#include <gtest/gtest.h>

namespace {

// Values between rungs go to the next rung in the spin's direction: 37 gives 50 up and 25 down.
// The upper limit depends on direction, so 100.9 going down still uses the ladder and gives 50.
// The lowest rung is 1, which is why 0.4 becomes 1 even when spinning down.
TEST(GridSnapSpin, TheLadderBelowAHundredMillimetresAndTheStandardStepAbove) {
  struct Case {
    float snap;
    int direction;
    float expected;
    bool ladder;
  };
  const Case cases[] = {
      {100.0f, +1, 200.0f, false},  // 100 is outside the fine range going up
      {100.0f, -1, 50.0f, true},   {37.0f, +1, 50.0f, true},   {37.0f, -1, 25.0f, true},
      {0.4f, +1, 1.0f, true},      {0.4f, -1, 1.0f, true},     {100.9f, -1, 50.0f, true},
      {1.0f, -1, 1.0f, true},      {1.0f, +1, 2.0f, true},     {2.0f, +1, 5.0f, true},
      {5.0f, +1, 10.0f, true},     {10.0f, +1, 20.0f, true},   {20.0f, +1, 25.0f, true},
      {25.0f, +1, 50.0f, true},    {50.0f, +1, 100.0f, true},  {50.0f, -1, 25.0f, true},
      {21.0f, -1, 20.0f, true},    {300.0f, -1, 200.0f, false},
  };
  // Left in its default mode, which is millimetres; the ladder applies in no other unit tested
  // here.
  LengthUnits mm;
  for (const Case& c : cases) {
    const GridSnapStep s = SpinGridSnap(mm, c.snap, c.direction, SpinKeys{});
    EXPECT_FLOAT_EQ(s.snap, c.expected) << c.snap << " " << c.direction;
    EXPECT_EQ(s.ladder, c.ladder) << c.snap << " " << c.direction;
  }
}

TEST(GridSnapSpin, OtherUnitsAndModifierKeysTakeTheStandardStep) {
  LengthUnits mm;
  // Each modifier is tried alone, since any one of them is enough to leave the ladder.
  for (SpinKeys keys : {SpinKeys{true, false, false}, SpinKeys{false, true, false}, SpinKeys{false, false, true}}) {
    const GridSnapStep s = SpinGridSnap(mm, 37.0f, +1, keys);
    EXPECT_FALSE(s.ladder);
    // The expected value comes from the standard step function itself, so this checks which rule
    // was used and not a fixed number.
    EXPECT_FLOAT_EQ(s.snap, SpinLengthValue(mm, 37.0f, 1.0f, -1e30f, keys));
  }
  LengthUnits metres;
  metres.SetUnitMode(LengthUnits::kMetres);
  const GridSnapStep m = SpinGridSnap(metres, 37.0f, -1, SpinKeys{});
  EXPECT_FALSE(m.ladder);
  EXPECT_FLOAT_EQ(m.snap, SpinLengthValue(metres, 37.0f, -1.0f, -1e30f, SpinKeys{}));
  LengthUnits inches;
  inches.SetUnitMode(LengthUnits::kDecimalInches);
  EXPECT_FALSE(SpinGridSnap(inches, 37.0f, +1, SpinKeys{}).ladder);
}

}  // namespace
