/*
 * Checks four small helpers with hand-picked values: a test for two flags, view extents, a flag
 * toggle and the shift from solar to clock time.
 */
#include <gtest/gtest.h>

#include "app/model_accessors.h"

using namespace olx::app;

TEST(ModelAccessors, FlagsBoth) {
  // 5 has bits 1 and 4 set but not 2.
  int32_t word = 5;
  EXPECT_EQ(TestFlagsBoth(&word, 1, 4), 1);
  EXPECT_EQ(TestFlagsBoth(&word, 1, 2), 0);
  EXPECT_EQ(TestFlagsBoth(nullptr, 1, 4), 0);
}

TEST(ModelAccessors, ExtentsResetThenExtended) {
  ViewExtents e;
  e.Extend(5, 5, 5);
  e.Reset();
  EXPECT_TRUE(e.IsEmpty());
  e.Extend(1, 2, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(e.min[i], float(i + 1));
    EXPECT_FLOAT_EQ(e.max[i], float(i + 1));
  }
  e.Extend(-1, 4, 3);
  EXPECT_FLOAT_EQ(e.min[0], -1.0f);
  EXPECT_FLOAT_EQ(e.max[1], 4.0f);
}

TEST(ModelAccessors, ToggleDisplayFlagTwiceLeavesTheFlags) {
  int32_t flags = 0x11;
  // The result is the flag's new state as a mask: 0x200 once set, 0 once cleared.
  EXPECT_EQ(ToggleDisplayFlag(flags, 0x200), 0x200);
  EXPECT_EQ(ToggleDisplayFlag(flags, 0x200), 0);
  EXPECT_EQ(flags, 0x11);
}

TEST(ModelAccessors, SolarNoonOnTheClock) {
  // Both corrections are subtracted: 12 - 0.1 + 0.2667 = 12.1667. A last argument of 1 adds an
  // hour.
  EXPECT_NEAR(SolarToClockTime(12.0f, 0.1f, -0.2667f, 0), 12.1667f, 1e-4);
  EXPECT_NEAR(SolarToClockTime(12.0f, 0.1f, -0.2667f, 1), 13.1667f, 1e-4);
}
