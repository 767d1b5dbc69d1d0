// The shadow display's options: the fit factor a sun path asks for, the
// shadow range and solar-ray entries, and the flags word kept between runs.
#include <gtest/gtest.h>

#include "analysis/solar/shadow_options.h"

namespace {

TEST(ShadowOptions, ASunPathMakesRoomAndTheLastOneOffGivesItBack) {
  struct Case {
    bool switchedOn;
    int flags, flags2;
    std::optional<float> fit;
  };
  const Case cases[] = {
      {true, kShadeDaySunPath, 0, 0.5f},
      {true, 0, kShade2AnnualSunPath, 0.5f},
      {false, 0, 0, 0.95f},
      // The day's path off while the annual one stays: the room stays.
      {false, 0, kShade2AnnualSunPath, std::nullopt},
      {false, kShadeDaySunPath, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    ShadowSettings s;
    s.displayFlags = c.flags;
    s.displayFlags2 = c.flags2;
    EXPECT_EQ(SunPathFitFactor(c.switchedOn, s), c.fit) << c.switchedOn << " " << c.flags << " " << c.flags2;
  }
}

TEST(ShadowOptions, TheShadowRangeReadsTimesAndAStepOfOneMinuteAtLeast) {
  struct Case {
    const char *start, *stop, *step;
    float first, last, stepHours;
  };
  const Case cases[] = {
      {"7:30", "17:00", "30", 7.0f + 30.5f / 60.0f, 17.0f + 0.5f / 60.0f, 0.5f},
      {"8", "1730", "0", 8.0f, 17.5f + 0.005f, 1.0f / 60.0f},
      {"9", "16", "-20", 9.0f, 16.0f, 1.0f / 60.0f},
      {"9", "16", "none", 9.0f, 16.0f, 1.0f / 60.0f},
      {"9", "16", "1e30", 9.0f, 16.0f, 24.0f},
  };
  for (const Case& c : cases) {
    ShadowSettings s;
    ReadShadowRange(s, c.start, c.stop, c.step);
    EXPECT_NEAR(s.profileStart, c.first, 1e-4) << c.start;
    EXPECT_NEAR(s.profileStop, c.last, 1e-4) << c.stop;
    EXPECT_NEAR(s.profileStep, c.stepHours, 1e-6) << c.step;
  }
}

TEST(ShadowOptions, SolarRaysKeepASpacingAboveZeroAndBouncesInRange) {
  struct Case {
    float spacing;
    double bounces;
    float keptSpacing;
    int keptBounces;
  };
  const Case cases[] = {
      {250.0f, 3.7, 250.0f, 3},  {0.0f, 0.0, 1.0f, 0},      {-5.0f, -2.0, 1.0f, 0},
      {100.0f, 5000.0, 100.0f, 1025}, {1e-7f, 1025.0, 1.0f, 1025},
  };
  for (const Case& c : cases) {
    ShadowSettings s;
    ReadSolarRays(s, c.spacing, c.bounces);
    EXPECT_FLOAT_EQ(s.reflectorSpacing, c.keptSpacing) << c.spacing;
    EXPECT_EQ(s.rayReflections, c.keptBounces) << c.bounces;
  }
}

TEST(ShadowOptions, TheStoredFlagsLeaveOutTheSunViewAndTheLoopDrawnNow) {
  const int all = kShadeOutlines | kShadeDaySunPath | kShadeAnnualLoopShown | kShadeSunView | kShadeSelectedOnly;
  EXPECT_EQ(StoredShadowFlags(all), kShadeOutlines | kShadeDaySunPath | kShadeSelectedOnly);
}

}  // namespace
