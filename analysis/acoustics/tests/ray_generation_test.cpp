// Ray generation in a room: the four bundles, the aim, escaped rays, seeds,
// all cores against one, and the rays against room acoustics in a 10 m cube.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"
#include "common/work_feedback.h"

using acoustictest::BoxRoom;

namespace {

class RayGeneration : public ::testing::Test {
 protected:
  int Generate(BoxRoom& room, RayManagementClass& s, uint32_t seed = 11, bool parallel = true) {
    RayGenerationOptions o;
    o.seed = seed;
    o.parallel = parallel;
    message.clear();
    return GenerateRays(s, room.model, room.analysis, room.absorption, quiet, o, message);
  }
  std::atomic<int> flag{0};
  WorkFeedback quiet{flag};
  std::string message;
};

TEST_F(RayGeneration, ZeroRangesTraceOneRayAlongTheAim) {
  BoxRoom room({10000, 10000, 10000}, {5000, 5000, 5000});
  for (int mode : {2, 3}) {
    RayManagementClass s;
    s.generationMode = mode;
    s.azimuthRange = 0.0f;
    s.altitudeRange = 0.0f;
    s.maxReflections = 3;
    ASSERT_EQ(Generate(room, s), 1) << message;
    ASSERT_EQ(s.GetCount(), 1) << mode;
    EXPECT_EQ(s.Ray(0).lastNode, 3);  // the tracer follows maxReflections + 1 hits
    const RayNode& first = s.Node(0);
    EXPECT_EQ(first.object, room.firstFace + 5);  // the wall at x = 10 m: a point speaker aims along +x
    EXPECT_NEAR(first.x, 10000.0f, 1.0f);
    EXPECT_NEAR(first.y, 5000.0f, 1.0f);
  }
}

TEST_F(RayGeneration, TheEvenGridWidensItsStepsTowardThePoles) {
  BoxRoom room({10000, 10000, 10000}, {5000, 5000, 5000});
  struct Case {
    float step, azimuth, altitude;
    size_t rays;
  } cases[] = {
      {30.0f, 90.0f, 90.0f, 37},  // rows at +-90 (45 degree steps: 5 each), +-60 (4), +-30 (6), 0 (7)
      {200.0f, 0.0f, 0.0f, 1},    // the step is limited to 90
      {45.0f, 180.0f, 0.0f, 9},
  };
  for (const Case& c : cases) {
    RayManagementClass s;
    s.generationMode = 2;
    s.angularStep = c.step;
    s.azimuthRange = c.azimuth;
    s.altitudeRange = c.altitude;
    s.source = room.speaker;
    std::string why;
    EXPECT_EQ(MakeRayBundle(s, room.model, room.analysis, 1, why).size(), c.rays) << c.step;
  }
  RayManagementClass s;
  s.generationMode = 3;
  s.angularStep = 0.0f;
  s.source = room.speaker;
  std::string why;
  MakeRayBundle(s, room.model, room.analysis, 1, why);
  EXPECT_EQ(s.angularStep, 0.01f);
}

TEST_F(RayGeneration, RandomRaysFollowTheAimAndCoverTheSphereByArea) {
  BoxRoom room({10000, 10000, 10000}, {5000, 5000, 5000});
  // A line speaker aimed along +y with narrow ranges: every ray leaves
  // within the ranges round +y.
  const int line = raytest::AddObjectWithNodes(room.model, room.zone, kSpeaker, kObjLine,
                                               {{5000, 5000, 5000}, {5000, 6000, 5000}});
  RayManagementClass s;
  s.source = line;
  s.generationMode = 1;
  s.randomRays = 500;
  s.azimuthRange = 10.0f;
  s.altitudeRange = 10.0f;
  std::string why;
  for (const RayAim& a : MakeRayBundle(s, room.model, room.analysis, 3, why)) {
    EXPECT_GT(a.direction.y, std::cos(15.0 * 3.14159265 / 180.0));
  }
  // The full sphere: equal areas get equal shares (a cap above 30 degrees
  // holds a quarter of the sphere).
  s.source = room.speaker;
  s.randomRays = 40000;
  s.azimuthRange = 180.0f;
  s.altitudeRange = 90.0f;
  int cap = 0;
  const std::vector<RayAim> sphere = MakeRayBundle(s, room.model, room.analysis, 5, why);
  for (const RayAim& a : sphere) cap += a.direction.z > 0.5f;
  EXPECT_NEAR(double(cap) / double(sphere.size()), 0.25, 0.01);
}

TEST_F(RayGeneration, EscapedRaysAreNotStored) {
  BoxRoom room({10000, 10000, 10000}, {5000, 5000, 5000});
  room.model.DeleteObject(room.firstFace + 1);  // no roof
  room.absorption = ObjectAbsorption::Uniform(room.model.GetObjectCount(), 0.2f);
  RayManagementClass s;
  s.randomRays = 2000;
  s.azimuthRange = 180.0f;
  s.altitudeRange = 90.0f;
  s.maxReflections = 0;
  ASSERT_EQ(Generate(room, s), 1) << message;
  EXPECT_LT(s.GetCount(), 2000);
  EXPECT_GT(s.GetCount(), 1000);
  for (const RayRecord& r : s.Rays()) EXPECT_GE(r.lastNode, 0);
}

TEST_F(RayGeneration, ASeedRepeatsARunAndAllCoresStoreWhatOneDoes) {
  BoxRoom room({10000, 8000, 6000}, {3000, 2500, 1500});
  RayManagementClass a, b, c, d;
  for (RayManagementClass* s : {&a, &b, &c, &d}) s->randomRays = 3000;
  ASSERT_EQ(Generate(room, a, 99, true), 1);
  ASSERT_EQ(Generate(room, b, 99, false), 1);
  ASSERT_EQ(Generate(room, c, 99, true), 1);
  ASSERT_EQ(Generate(room, d, 100, true), 1);
  EXPECT_EQ(a.WriteChunkPayload(), b.WriteChunkPayload());
  EXPECT_EQ(a.WriteChunkPayload(), c.WriteChunkPayload());
  EXPECT_NE(a.WriteChunkPayload(), d.WriteChunkPayload());
  EXPECT_EQ(a.RayCapacity(), a.GetCount() + 1);
  EXPECT_EQ(a.NodeCapacity(), a.GetNodeCount() + 1);
}

TEST_F(RayGeneration, NoSpeakerAndNoReflectorSaySo) {
  BoxRoom room({4000, 4000, 3000}, {2000, 2000, 1500});
  RayManagementClass s;
  s.generationMode = 0;
  EXPECT_EQ(Generate(room, s), 0);
  EXPECT_EQ(message, kNoReflectorMessage);
  room.model.DeleteObject(room.speaker);
  s.generationMode = 1;
  s.source = -1;
  EXPECT_EQ(Generate(room, s), 0);
  EXPECT_EQ(message, kNoSourceMessage);
}

TEST_F(RayGeneration, RaysToTaggedReflectorsStartOnTheirSamplePoints) {
  BoxRoom room({4000, 4000, 3000}, {2000, 2000, 1500});
  room.model.SetObjectState(room.firstFace + 1, kTagAcousticReflector);  // the roof
  RayManagementClass s;
  s.generationMode = 0;
  s.meshSpacing = 500.0f;
  s.maxReflections = 1;
  room.model.options2 |= 512;  // the jitter repeats
  ASSERT_EQ(Generate(room, s), 1) << message;
  // The roof's grid at 500 mm, each point moved up to a spacing along both
  // axes: the first row starts one spacing in (500 .. 3500: 7 points), the
  // later rows at the edge (0 .. 3500: 8), rows v = 0 .. 3500 (8); the
  // points from u or v = 4000 on fall off the roof. 7 + 7 x 8 = 63 rays.
  EXPECT_EQ(s.GetCount(), 63);
  for (const RayRecord& r : s.Rays()) {
    EXPECT_EQ(s.Node(r.firstNode).object, room.firstFace + 1);
    EXPECT_NEAR(s.Node(r.firstNode).z, 3000.0f, 1.0f);
  }
  EXPECT_EQ(room.model.sampleSpacing, 100.0f);  // restored
}

// The rays against room acoustics: a 10 m cube, one coefficient on every
// face, absolute levels at 63 Hz.
TEST_F(RayGeneration, TheCubeAgreesWithRoomAcoustics) {
  struct Case {
    float alpha;
    double eyring;  // s
  } cases[] = {{0.2f, 1.20}, {0.1f, 2.55}};
  for (const Case& c : cases) {
    BoxRoom room({10000, 10000, 10000}, {4300, 5200, 4700}, c.alpha);
    RayManagementClass s;
    s.randomRays = 4000;
    s.azimuthRange = 180.0f;
    s.altitudeRange = 90.0f;
    s.maxReflections = 40;
    s.results.band = 0;
    s.results.levelReference = 0;
    ASSERT_EQ(Generate(room, s), 1) << message;
    ASSERT_EQ(s.GetCount(), 4000);  // a closed room keeps every ray
    // Kosten: 4V/S.
    EXPECT_NEAR(s.results.meanFreePath / 1000.0, 4.0 * 1000.0 / 600.0, 0.03 * 6.667);
    EXPECT_NEAR(s.results.meanAbsorption[0], c.alpha, 1e-6);
    EXPECT_NEAR(s.results.reverbTime, c.eyring, 0.10 * c.eyring) << c.alpha;
    // Node n's reflected level: (n + 1) x 10 log10(1 - alpha) less the air
    // loss of its path at 63 Hz, 0.122 dB/km by ISO 9613-1 (stored in
    // tenths, truncated).
    const RayRecord& r = s.Ray(17);
    double path = 0.0;
    Vector3D q = s.results.sourcePoint;
    for (int n = 0; n <= r.lastNode; ++n) {
      const RayNode& node = s.Node(r.firstNode + n);
      path += Distance3D(q, node.Position());
      q = node.Position();
      const double expected = (n + 1) * 10.0 * std::log10(1.0 - c.alpha) - 0.000122451 * path * 0.001;
      EXPECT_NEAR(node.GetReflectedLevel(), expected, 0.1001) << n;
      EXPECT_NEAR(node.time, path / 343.7, 1e-3 * node.time + 1e-3);
    }
  }
}

}  // namespace
