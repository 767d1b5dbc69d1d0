// The shadow display's options: the fit factor a sun path asks for, the
// shadow range and solar-ray entries, and the flags word kept between runs.
#include <gtest/gtest.h>

#include "analysis/solar/shadow_options.h"

#include <limits>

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

// What a model file's general settings hold: nothing when all six values
// are 0 (older writers); otherwise the flags (the transient bits as they
// were), a step of one minute at least, hours that are numbers in 0..48,
// and the rays as ReadSolarRays takes them.
TEST(ShadowOptions, StoredSettingsAreTakenOnlyFromFilesThatHoldThem) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    StoredShadowSettings in;
    bool taken;
    int flags;
    float step, start, stop, spacing;
    int bounces;
  } cases[] = {
      {"all 0: none", {}, false, kShadeSunView, 0.25f, 9.0f, 17.0f, 100.0f, 1},
      {"a whole set", {kShadeOutlines | kShadeFootprints, 0.5f, 10.0f, 15.5f, 250.0f, 3}, true,
       kShadeOutlines | kShadeFootprints | kShadeSunView, 0.5f, 10.0f, 15.5f, 250.0f, 3},
      {"transient bits in the file are not taken", {kShadeAnnualLoopShown | kShadeOutlines, 1.0f, 8.0f, 9.0f, 10.0f, 0},
       true, kShadeOutlines | kShadeSunView, 1.0f, 8.0f, 9.0f, 10.0f, 0},
      {"a step under a minute, hours out of range", {0, 0.001f, -3.0f, nan, 0.0f, 5000}, true, kShadeSunView,
       1.0f / 60.0f, 9.0f, 17.0f, 1.0f, 1025},
  };
  for (const auto& c : cases) {
    ShadowSettings s;
    s.displayFlags = kShadeSunView;  // on now: a file does not switch it
    EXPECT_EQ(TakeStoredShadowSettings(c.in, s), c.taken) << c.what;
    EXPECT_EQ(s.displayFlags, c.flags) << c.what;
    EXPECT_FLOAT_EQ(s.profileStep, c.step) << c.what;
    EXPECT_FLOAT_EQ(s.profileStart, c.start) << c.what;
    EXPECT_FLOAT_EQ(s.profileStop, c.stop) << c.what;
    EXPECT_FLOAT_EQ(s.reflectorSpacing, c.spacing) << c.what;
    EXPECT_EQ(s.rayReflections, c.bounces) << c.what;
  }
  // Given and taken back: the same (the transient bits left out).
  ShadowSettings a;
  a.displayFlags = kShadeOutlines | kShadeSunView;
  a.profileStep = 0.75f;
  ShadowSettings b;
  ASSERT_TRUE(TakeStoredShadowSettings(GiveStoredShadowSettings(a), b));
  EXPECT_EQ(b.displayFlags, kShadeOutlines);
  EXPECT_FLOAT_EQ(b.profileStep, 0.75f);
}

}  // namespace
