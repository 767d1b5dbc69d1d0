// The ray-traced decay estimate: energy integration at Eyring's rate, the
// time range rounding, the pilot depth, and all cores against one.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/acoustics/decay_estimate.h"
#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"
#include "common/work_feedback.h"

using acoustictest::BoxRoom;

namespace {

class DecayEstimateTest : public ::testing::Test {
 protected:
  std::atomic<int> flag{0};
  WorkFeedback quiet{flag};
  std::string message;
};

TEST_F(DecayEstimateTest, TheTimeRangeGrowsToHoldThePilotRays) {
  struct Case {
    double range, pilot, result;
  } cases[] = {{700, 750, 1000}, {1500, 750, 1500}, {300, 420, 500}, {1000, 2200, 2500}, {1000, 6100, 7000}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DecayTimeRange(c.range, c.pilot), c.result) << c.pilot;
}

TEST_F(DecayEstimateTest, TheCurvesFallAtEyringsRate) {
  struct Case {
    float alpha;
    double eyring;
  } cases[] = {{0.2f, 1.20}, {0.1f, 2.55}};
  for (const Case& c : cases) {
    BoxRoom room({10000, 10000, 10000}, {4300, 5200, 4700}, c.alpha);
    RayManagementClass store;
    DecayEstimateSettings settings;
    settings.rays = 3000;
    settings.seed = 17;
    settings.timeRangeMs = 1500.0;
    settings.depth = 16;
    DecayEstimate d;
    ASSERT_EQ(EstimateDecay(store, room.model, room.analysis, room.absorption, quiet, settings, d, message), 1);
    EXPECT_GT(d.depth, 16);  // the pilots asked for enough reflections to fall 40 dB
    EXPECT_EQ(d.Curve(0, 0), 0.0);
    const double rate = DecayRate(d, 0, -5.0, -25.0);  // dB per second at 63 Hz
    EXPECT_NEAR(rate, 60.0 / c.eyring, 0.15 * 60.0 / c.eyring) << c.alpha;
    EXPECT_NEAR(store.results.meanFreePath / 1000.0, 6.667, 0.03 * 6.667);
    EXPECT_NEAR(store.results.meanAbsorption[4], c.alpha, 1e-5);
  }
}

TEST_F(DecayEstimateTest, AllCoresGiveWhatOneDoes) {
  BoxRoom room({8000, 6000, 4000}, {2000, 2500, 1500}, 0.3f);
  DecayEstimateSettings settings;
  settings.rays = 700;
  settings.seed = 5;
  DecayEstimate a, b;
  RayManagementClass s1, s2;
  settings.parallel = true;
  ASSERT_EQ(EstimateDecay(s1, room.model, room.analysis, room.absorption, quiet, settings, a, message), 1);
  settings.parallel = false;
  ASSERT_EQ(EstimateDecay(s2, room.model, room.analysis, room.absorption, quiet, settings, b, message), 1);
  EXPECT_EQ(a.energy, b.energy);
  EXPECT_EQ(a.curves, b.curves);
  EXPECT_EQ(s1.results.meanFreePath, s2.results.meanFreePath);
}

TEST_F(DecayEstimateTest, NoSpeakerSaysSo) {
  BoxRoom room({4000, 4000, 3000}, {2000, 2000, 1500});
  room.model.DeleteObject(room.speaker);
  RayManagementClass s;
  DecayEstimate d;
  EXPECT_EQ(EstimateDecay(s, room.model, room.analysis, room.absorption, quiet, {}, d, message), 0);
  EXPECT_EQ(message, kNoSourceMessage);
}

}  // namespace
