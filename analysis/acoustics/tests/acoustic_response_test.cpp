// The acoustic response page's calculations: the histogram keeps the
// strongest arrivals, the existing rays' extents, and the reverberation
// derived from a decay estimate in a cube.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/acoustics/acoustic_response.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"
#include "common/work_feedback.h"

namespace {

TEST(AcousticResponse, TheHistogramKeepsArrivalsAtZeroDecibels) {
  // One ray straight out: its particle stays at 0 dB (relative) along the
  // first segment, which ends in a node reflecting at -3 dB.
  RayManagementClass s;
  s.AllocateBuffers();
  std::vector<RayManagementClass::Hit> hits{{-1, {0, 0, 0}}, {0, {3437, 0, 0}}};
  s.AddRay(hits, 1, 4);
  s.Node(0).SetIncidentLevel(0.0);
  s.Node(0).SetReflectedLevel(-3.0);
  s.Node(0).time = 10.0f;
  s.results.minLevel = -3.0f;
  const ResponseHistogram h = BuildResponseHistogram(s, 100.0, -10.0);  // 1 ms bins
  double top = 0.0, all = 0.0;
  for (int t = 0; t < kHistogramTimeBins; ++t) {
    top += h.Cell(t, kHistogramLevelBins - 1);
    for (int l = 0; l < kHistogramLevelBins; ++l) all += h.Cell(t, l);
  }
  EXPECT_GT(top, 0.0);  // the direct sound is counted
  EXPECT_EQ(h.maximum, 100.0f);
  // Nine samples along the segment (1..9 ms at 0 dB), then the last one at
  // the node with its reflected level: -3 dB in bins of -10/24 dB is bin 17.
  EXPECT_EQ(top, 900.0);
  EXPECT_EQ(h.Cell(10, 17), 100.0f);
  EXPECT_EQ(all, 1000.0);
}

TEST(AcousticResponse, ExistingRaysExtents) {
  struct Case {
    float longest, minLevel;
    double time, floor;
  } cases[] = {{12000.0f, -20.0f, 40.0, -60.0}, {3000.0f, -20.0f, 10.0, -60.0}, {60000.0f, -73.0f, 200.0, -80.0},
               {343700.0f, -173.0f, 1100.0, -180.0}};
  for (const Case& c : cases) {
    RayManagementClass s;
    s.results.longestPath = c.longest;
    s.results.minLevel = c.minLevel;
    const ResponseExtents e = ExistingRaysExtents(s);
    EXPECT_DOUBLE_EQ(e.timeMs, c.time) << c.longest;
    EXPECT_DOUBLE_EQ(e.floorDb, c.floor) << c.minLevel;
  }
}

TEST(AcousticResponse, ReverberationDerivedFromTheEstimateInACube) {
  acoustictest::BoxRoom room({10000, 10000, 10000}, {4300, 5200, 4700}, 0.2f);
  RayManagementClass store;
  DecayEstimateSettings settings;
  settings.rays = 2000;
  settings.seed = 4;
  DecayEstimate d;
  std::atomic<int> flag{0};
  WorkFeedback quiet(flag);
  std::string message;
  ASSERT_EQ(EstimateDecay(store, room.model, room.analysis, room.absorption, quiet, settings, d, message), 1);
  std::vector<WeightedSurface> faces(6);
  for (WeightedSurface& f : faces) {
    f.area = 100.0;
    f.alpha.fill(0.2);
    f.weight = 100.0 / 6.0;
  }
  const DerivedReverb r = DeriveReverbTimes(store, faces, d.depth, "/tmp/cube.olx");
  EXPECT_NEAR(r.volume, 1000.0, 30.0);  // l S / 4
  EXPECT_NEAR(r.series[1][0], 1200.0, 60.0);  // Norris-Eyring, ms
  EXPECT_NEAR(r.series[2][0], r.series[1][0], 1e-3);  // one coefficient (the mean is kept in float)
  EXPECT_EQ(r.lines[0], "ESTIMATED REVERBERATION");
  EXPECT_EQ(r.lines.back(), "Most Suitable: Sabine (Uniformly distributed)");
}

}  // namespace
