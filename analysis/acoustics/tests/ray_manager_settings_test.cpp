// The rays and particles page's rules over the ray store's settings.
#include <gtest/gtest.h>

#include "analysis/acoustics/ray_manager_settings.h"

namespace {

// Checks the functions that turn the ray settings into what the page shows, and the setters that
// write the page's input back. Each test starts from its own default settings object, changes
// fields, then compares the returned layout, caption or scale, so the tests share no state.
// Several functions choose by generationMode or displayMode, so those fields have to be set before
// the call.
TEST(RayManagerSettings, DefaultsAreTheStoresOwn) {
  const RayManagerSettings s;
  EXPECT_EQ(s.generationMode, 1);
  EXPECT_EQ(s.randomRays, 1000);
  EXPECT_FLOAT_EQ(s.angularStep, 1.0f);
  EXPECT_FLOAT_EQ(s.meshSpacing, 250.0f);
  EXPECT_FLOAT_EQ(s.azimuthRange, 90.0f);
  EXPECT_FLOAT_EQ(s.altitudeRange, 45.0f);
  EXPECT_EQ(s.maxReflections, 16);
  EXPECT_EQ(s.displayMode, 2);
  EXPECT_EQ(s.results.band, 4);
  EXPECT_EQ(s.results.levelReference, 1);
  // One step of 343.7 mm is one millisecond of travel at the speed RayTravelTimeText uses.
  EXPECT_FLOAT_EQ(s.animationStep, 343.7f);
  EXPECT_FLOAT_EQ(s.results.cutOffLevel, -60.0f);
}

TEST(RayManagerSettings, EachGenerationModeRelabelsThePage) {
  RayManagerSettings s;
  struct Case {
    int mode;
    bool bars, reflectors;
    std::string label, title1, title2, edit;
  } cases[] = {
      {0, false, false, "Surface Precision:", "", "", "250.0 mm"},
      {1, true, true, "Number of Rays:", "Azimuth Range", "Altitude Range", "1000"},
      {2, true, true, "Angular Increment:", "Azimuth Angle", "Altitude Angle", "1.0\xC2\xB0"},
      {3, true, true, "Angular Increment:", "Azimuth Angle", "Axial Rotation Angle", "1.0\xC2\xB0"},
  };
  for (const Case& c : cases) {
    s.generationMode = c.mode;
    // The edit text follows a different setting per mode: 1000 is randomRays in mode 1, and 1.0 is
    // angularStep in modes 2 and 3.
    const RayGenerationLayout l = RayLayoutForMode(s, "250.0 mm");
    EXPECT_EQ(l.trackBarsEnabled, c.bars) << c.mode;
    EXPECT_EQ(l.onlyReflectorsEnabled, c.reflectors) << c.mode;
    EXPECT_EQ(l.incrementLabel, c.label) << c.mode;
    EXPECT_EQ(l.title1, c.title1) << c.mode;
    EXPECT_EQ(l.title2, c.title2) << c.mode;
    EXPECT_EQ(l.editText, c.edit) << c.mode;
  }
  // A mode outside 0 to 3 must yield no edit field rather than fall into a neighbouring layout.
  s.generationMode = 7;
  EXPECT_EQ(RayLayoutForMode(s, "x").editKind, RayGenerationLayout::kNone);
}

TEST(RayManagerSettings, OnlyReflectionDepthSetsFlag128) {
  RayManagerSettings s;
  // Starting and ending at 2 with 0 and 1 between makes the call both clear the bit and set it
  // again.
  for (int relative : {2, 0, 1, 2}) {
    SetRayNumericDisplay(s, 1, relative, 6);
    EXPECT_EQ((s.flags & kRayReflectionDepth) != 0, relative == 2) << relative;
    EXPECT_EQ(s.results.levelReference, relative);
  }
  EXPECT_EQ(s.numericDisplay, 1);
  EXPECT_EQ(s.results.band, 6);
}

TEST(RayManagerSettings, TheFatBoxShowsArrowsForAnimatedRaysAndEachTypeKeepsItsBit) {
  RayManagerSettings s;
  s.displayMode = kRaysParticles;
  // RayFatBit picks the bit from displayMode, so the mode must be set first.
  SetRayFlag(s, RayFatBit(s), true);
  EXPECT_EQ(s.flags, kRayFatParticles);
  s.displayMode = kRaysAnimated;
  RayTypeLayout l = RayLayoutForType(s);
  EXPECT_STREQ(l.fatCaption, "Show Rays as Arrows");
  EXPECT_FALSE(l.fatChecked);  // arrows (1024) are off
  // This adds the arrow bit beside the particle bit; going back to particles must still find its
  // box ticked.
  SetRayFlag(s, RayFatBit(s), true);
  s.displayMode = kRaysParticles;
  l = RayLayoutForType(s);
  EXPECT_STREQ(l.fatCaption, "Show Fat Particles");
  EXPECT_TRUE(l.fatChecked);
  EXPECT_EQ(s.flags, kRayFatParticles | kRayArrows);
}

TEST(RayManagerSettings, AnimationControlsFollowTheDisplayType) {
  RayManagerSettings s;
  for (int type = 0; type < 5; ++type) {
    s.displayMode = type;
    EXPECT_EQ(RayLayoutForType(s).animationEnabled, type > 2) << type;
    EXPECT_EQ(RayAnimationMenuEnabled(s), type > 2) << type;
  }
  EXPECT_STREQ(RayAnimateCaption(s), "&Start Animation");
  // displayMode is still 4 from the loop, a type whose animation is enabled.
  s.running = 1;
  EXPECT_STREQ(RayAnimateCaption(s), "&Stop Animation");
}

TEST(RayManagerSettings, AnimationScaleTable) {
  struct Case {
    float longest, distance;
    double step;
    int maximum, position, frequency;
    float storedStep;
  } cases[] = {
      {0.0f, 0.0f, 250.0, 0, 0, 1, 250.0f},     // no rays: longest path 1 mm
      {0.0f, 0.0f, 1.0, 1, 0, 1, 1.0f},         // a step of exactly 1 mm
      {0.0f, 0.0f, 0.0, 1, 0, 1, 1.0f},         // 0 is taken as 1 mm
      {0.0f, 0.0f, -50.0, 1, 0, 1, 1.0f},       // so is a negative step
      {34370.0f, 17185.0f, 343.7, 100, 50, 10, 343.7f},
      {1.0e10f, 0.0f, 1.0, 1000, 0, 100, 1.0f},  // quotient beyond 2^31
  };
  for (const Case& c : cases) {
    RayManagerSettings s;
    s.results.longestPath = c.longest;
    s.animationDistance = c.distance;
    // With a path of 34370 and a step of 343.7, the maximum is 100, the position 17185 / 343.7 =
    // 50 and the frequency a tenth of the maximum, but at least 1.
    const RayAnimationScale a = ScaleRayAnimation(s, c.step);
    EXPECT_EQ(a.maximum, c.maximum) << c.step;
    EXPECT_EQ(a.position, c.position) << c.step;
    EXPECT_EQ(a.frequency, c.frequency) << c.step;
    EXPECT_FLOAT_EQ(s.animationStep, c.storedStep);
    // The call writes the 1 mm floor back into the settings, as the rows that start at 0 show.
    EXPECT_GE(s.results.longestPath, 1.0f);
  }
}

TEST(RayManagerSettings, TravelTimeAtTheSpeedOfSound) {
  EXPECT_EQ(RayTravelTimeText(3437.0), "10.0 ms");
  EXPECT_EQ(RayTravelTimeText(0.0), "0.0 ms");
  EXPECT_EQ(RayTravelTimeText(343.7 * 12345.6), "12,345.6 ms");
  EXPECT_EQ(RayTravelTimeText(343.7 * 1000000.0), "1,000,000.0 ms");
}

TEST(RayManagerSettings, TheSliderSetsTheDistanceAlongTheLongestPath) {
  RayManagerSettings s;
  s.results.longestPath = 10000.0f;
  SetRayAnimationPosition(s, 25, 100);
  EXPECT_FLOAT_EQ(s.animationDistance, 2500.0f);
  // A maximum of 0 occurs when the step exceeds the longest path; the distance must then be 0, not
  // a division by zero.
  SetRayAnimationPosition(s, 5, 0);
  EXPECT_FLOAT_EQ(s.animationDistance, 0.0f);
}

}  // namespace
