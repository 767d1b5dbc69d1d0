/*
 * Checks the helpers that set, clear and test bits in a 32-bit flag word.
 */
#include "common/flags.h"

#include <gtest/gtest.h>

TEST(Flags, SwitchSetsAndClearsMaskBits) {
  struct Case { int32_t start, mask; int on; int32_t after; int result; };
  // The result tells whether a mask bit is set afterwards: 7 without 2 leaves 5 and gives 0, and
  // an empty mask gives 0 even when switching on.
  const Case cases[] = {
      {1, 3, 0, 0, 0},
      {4, 3, 1, 7, 1},
      {7, 2, 0, 5, 0},
      {0, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t word = c.start;
    EXPECT_EQ(SwitchFlag(word, c.mask, c.on), c.result) << c.start << "/" << c.mask;
    EXPECT_EQ(word, c.after);
  }
}

TEST(Flags, HasFlagIsTrueForAnyBitOfTheMask) {
  EXPECT_EQ(HasFlag(2, 6), 1);
  EXPECT_EQ(HasFlag(1, 6), 0);
  EXPECT_EQ(HasFlag(int32_t(0x80000000u), int32_t(0x80000000u)), 1);
}

TEST(Flags, WholeWordOperations) {
  int32_t word = 5;
  EXPECT_EQ(ClearFlags(word), 1);
  EXPECT_EQ(word, 0);
  SetFlags(word, 42);
  EXPECT_EQ(GetFlags(word), 42);
  EXPECT_EQ(*ZeroInt32(word), 0);
  EXPECT_EQ(AbsInt(-9), 9);
}
