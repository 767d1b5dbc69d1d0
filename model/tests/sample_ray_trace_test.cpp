// Sun rays traced through the shipped house, checked against a trace by hand.
// Sun direction (towards the sun) s = (0.39, 0.15, 0.906); every ray starts
// 10 m up the sun direction from the point it is aimed at.
#include <gtest/gtest.h>

#include "model/analysis.h"
#include "model/tests/support/sample_project.h"

namespace {

struct SampleHouse : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(house.Open("small_house.olx"), 1);
    analysis.SetMaxReflections(2);
  }
  // Traces the ray that comes from the sun towards p; the hit count.
  int TraceTowards(const Vector3D& p) {
    const Vector3D s(0.39f, 0.15f, 0.906f);
    const float h = 10000.0f;
    analysis.SetRayOrigin(0, p.x + s.x * h, p.y + s.y * h, p.z + s.z * h);
    analysis.SetRayDirection(0, p.x + s.x * (h + 1000), p.y + s.y * (h + 1000), p.z + s.z * (h + 1000));
    analysis.SetRayObject(0, -1);
    analysis.pathLength() = 0;
    analysis.TraceRayThroughGlazing(0);
    return analysis.pathLength();
  }
  SampleProject house;
  AnalysisClass analysis{&house.model};
};

void ExpectNearTrace(const Vector3D& got, const Vector3D& want) {
  EXPECT_NEAR(got.x, want.x, 0.5f);
  EXPECT_NEAR(got.y, want.y, 0.5f);
  EXPECT_NEAR(got.z, want.z, 0.5f);
}

TEST_F(SampleHouse, SunRaysLandWhereAHandTracePutsThem) {
  for (auto search : {CandidateSearch::kIndexed, CandidateSearch::kBruteForce}) {
    analysis.SetCandidateSearch(search);
    // The wall at x = 6000 (object 3) is the one between the living room and
    // the bedroom, under the roof: a ray aimed at it at z = 1000 meets the
    // south roof plane first (normal (0, -0.351123, 0.936329) through its
    // centre (5000, 2100, 3600)) where the line 6000 + 0.39 t, 1000 + 0.15 t,
    // 1000 + 0.906 t crosses it: t = (0.351123 (1000 - 2100) + 0.936329 x
    // 2600) / (0.936329 x 0.906 - 0.351123 x 0.15) = 2574.3, so
    // (7004.0, 1386.1, 3332.3).
    ASSERT_EQ(TraceTowards({6000, 1000, 1000}), 1);
    EXPECT_EQ(analysis.GetHitObject(1), 23);
    ExpectNearTrace(analysis.GetHitPoint(1), {7004.0f, 1386.1f, 3332.3f});
    // The outer east wall (object 11, x = 10000) is in the sun below the
    // eaves: the ray lands on it where it was aimed, and its mirror image
    // leaves the house.
    ASSERT_EQ(TraceTowards({10000, 1000, 1000}), 1);
    EXPECT_EQ(analysis.GetHitObject(1), 11);
    ExpectNearTrace(analysis.GetHitPoint(1), {10000, 1000, 1000});
    // Through the bedroom's east window (object 14): the floor at t = 1550 /
    // 0.906 = 1710.8, (9332.8, 2243.4, 0), then, mirrored, the ceiling at
    // z = 2700 another 2980.1 on: (8170.5, 1796.4, 2700).
    ASSERT_EQ(TraceTowards({10000, 2500, 1550}), 2);
    EXPECT_EQ(analysis.GetHitObject(1), 8);
    ExpectNearTrace(analysis.GetHitPoint(1), {9332.8f, 2243.4f, 0});
    EXPECT_EQ(analysis.GetHitObject(2), 9);
    ExpectNearTrace(analysis.GetHitPoint(2), {8170.5f, 1796.4f, 2700});
  }
}

}  // namespace
