/*
 * Checks the profile clipboard and the conversion between fractions and stored units. The
 * clipboard is shared state that outlives a single test, so the first test clears it before
 * looking at it.
 */
#include "libraries/profile_clipboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(ProfileClipboard, StartsEmptyAndClears) {
  ClearProfileClipboard();
  EXPECT_TRUE(IsProfileClipboardEmpty());
  EXPECT_STREQ(ProfileClipboard().name, "########");
  ProfileClipboard() = ProfileFromValues(nullptr, 0, "Office");
  EXPECT_FALSE(IsProfileClipboardEmpty());
  ClearProfileClipboard();
  EXPECT_TRUE(IsProfileClipboardEmpty());
  EXPECT_EQ(ProfileClipboard().values[5], 0);
}

// One unit for every editor: a fraction travels in 1/10000, rounded to the
// nearest unit and held in what a record can store.
TEST(ProfileClipboard, UnitsAreTenThousandths) {
  // 0.00004 is 0.4 of a unit and rounds to 0, 0.00006 is 0.6 and rounds to 1. 7.0 would be 70000
  // and stops at 65535; a negative value and NaN give 0.
  struct Case {
    float value;
    int units;
  } cases[] = {{0.0f, 0},      {1.0f, 10000},  {0.355f, 3550}, {0.00004f, 0}, {0.00006f, 1},
               {-0.5f, 0},     {6.5f, 65000},  {7.0f, 65535},  {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(ProfileUnits(c.value), c.units) << c.value;
}

TEST(ProfileClipboard, RoundTripKeepsValuesAndCutsLongNames) {
  float values[kHoursPerDay];
  for (int h = 0; h < kHoursPerDay; ++h) values[h] = float(h) / 23.0f;
  const DayProfile profile = ProfileFromValues(values, kHoursPerDay, std::string(100, 'x'));
  EXPECT_EQ(std::string(profile.name), std::string(63, 'x'));
  float back[kHoursPerDay];
  ValuesFromProfile(profile, back, kHoursPerDay);
  // Rounding moves a value by at most half a unit, which is the tolerance here.
  for (int h = 0; h < kHoursPerDay; ++h) EXPECT_NEAR(back[h], values[h], 0.5f / kScheduleValueScale);
  // Fewer values than hours leave the rest 0.
  const DayProfile part = ProfileFromValues(values + 23, 1, "One");
  // values + 23 points at the last hour, 23 / 23 = 1.0, hence 10000.
  EXPECT_EQ(part.values[0], 10000);
  EXPECT_EQ(part.values[1], 0);
}
