// Ray levels in energy decibels, relative levels with the air loss of the
// extra path only, the statistics, the decay fits and the ray classes.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"
#include "libraries/building_physics.h"

namespace {

// One ray from the origin through the given points, on objects 0, 1, ...
RayManagementClass OneRay(std::initializer_list<Vector3D> points) {
  RayManagementClass s;
  s.AllocateBuffers();
  std::vector<RayManagementClass::Hit> hits{{-1, {0, 0, 0}}};
  int k = 0;
  for (const Vector3D& p : points) hits.push_back({k++, p});
  s.AddRay(hits, int(points.size()), 1025);
  return s;
}

TEST(RayLevels, ASingleNodeInRelativeModeIsTheDirectSoundThenItsReflection) {
  for (int band : {0, 7}) {
    RayManagementClass s = OneRay({{3000, 4000, 0}});
    s.results.band = band;
    s.results.levelReference = 1;
    CalcRayLevels(s, ObjectAbsorption::Uniform(1, 0.5f));
    EXPECT_EQ(s.Node(0).incidentLevel, 0) << band;  // no extra path: no air loss
    EXPECT_EQ(s.Node(0).reflectedLevel, RayNode::TenthsOfDecibel(10.0 * std::log10(0.5))) << band;  // -3.0 dB
    EXPECT_EQ(s.Node(0).time, 0.0f);
  }
}

TEST(RayLevels, EnergyDecibelsAndTheAirLossOfThePath) {
  // Source - 3 m - first node - 4 m - second node, 5 m from the source.
  RayManagementClass s = OneRay({{3000, 0, 0}, {3000, 4000, 0}});
  s.results.band = 7;  // 8 kHz: 0.12 dB per metre
  const double air = GetAirAbsorption(7);
  struct Case {
    int reference;
    double incident1, reflected1, time1;
  } cases[] = {
      // Absolute: 10 log10 of the energy left, less the air loss of 7 m.
      {0, 10 * std::log10(0.9) - 7 * air, 20 * std::log10(0.9) - 7 * air, 7000 / 343.7},
      // Relative: spreading 5^2 / 7^2 and the air loss of the 2 m extra path.
      {1, 10 * std::log10(0.9 * 25.0 / 49.0) - 2 * air, 10 * std::log10(0.81 * 25.0 / 49.0) - 2 * air, 2000 / 343.7},
  };
  for (const Case& c : cases) {
    s.results.levelReference = c.reference;
    CalcRayLevels(s, ObjectAbsorption::Uniform(2, 0.1f));
    EXPECT_EQ(s.Node(1).incidentLevel, RayNode::TenthsOfDecibel(c.incident1)) << c.reference;
    EXPECT_EQ(s.Node(1).reflectedLevel, RayNode::TenthsOfDecibel(c.reflected1)) << c.reference;
    EXPECT_NEAR(s.Node(1).time, c.time1, 1e-3);
    EXPECT_NEAR(s.results.meanFreePath, 3500.0f, 0.01f);
    EXPECT_EQ(s.reflectionCount, 2);
    EXPECT_NEAR(s.results.meanAbsorption[7], 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(s.results.minLevel, float(c.reflected1));
    EXPECT_EQ(s.results.maxLevel, 0.0f);  // the range always holds 0 dB
  }
}

TEST(RayLevels, FullAbsorptionIsCappedAtSixtyDecibels) {
  RayManagementClass s = OneRay({{1000, 0, 0}});
  s.results.levelReference = 0;
  s.results.band = 0;
  CalcRayLevels(s, ObjectAbsorption::Uniform(1, 1.0f));
  EXPECT_NEAR(s.Node(0).GetReflectedLevel(), -30.0f, 0.11f);  // 10 log10(0.001)
}

TEST(RayLevels, HitsPerSurfaceGoIntoTheObjectValues) {
  acoustictest::BoxRoom room({4000, 4000, 3000}, {2000, 2000, 1500});
  RayManagementClass s;
  s.AllocateBuffers();
  const int f = room.firstFace;
  std::vector<RayManagementClass::Hit> a{{-1, {2000, 2000, 1500}}, {f, {2000, 2000, 0}}, {f + 1, {2000, 2000, 3000}}};
  std::vector<RayManagementClass::Hit> b{{-1, {2000, 2000, 1500}}, {f, {1000, 2000, 0}}};
  s.AddRay(a, 2, 16);
  s.AddRay(b, 1, 16);
  s.results.sourcePoint = {2000, 2000, 1500};
  CalcRayLevels(s, room.absorption, &room.model);
  EXPECT_NEAR(room.model.GetObjectValue(f, 4), 200.0f / 3.0f, 1e-3f);
  EXPECT_NEAR(room.model.GetObjectValue(f + 1, 4), 100.0f / 3.0f, 1e-3f);
  EXPECT_EQ(room.model.GetObjectValue(f, 5), 2.0f);
  EXPECT_TRUE(room.model.IsObjectStateSet(f + 1, kTagValueSet));
  EXPECT_FALSE(room.model.IsObjectStateSet(f + 2, kTagValueSet));
  // The model shows the three values as hit share, hit count and weighted
  // level, and its value range is that of the channel shown: percentages on
  // channel 0 (67 % rounds up to 70), counts on channel 1.
  EXPECT_EQ(room.model.valueChannelCodes[0], 30);
  EXPECT_EQ(room.model.valueChannelCodes[1], 1);
  EXPECT_EQ(room.model.valueChannelCodes[2], 31);
  EXPECT_STREQ(room.model.GetValueChannelName(0), "Percentage Rays Hit (%)");
  const struct {
    int channel;
    float maximum;
  } ranges[] = {{0, 70.0f}, {1, 3.0f}};
  for (const auto& r : ranges) {
    room.model.valueChannel = r.channel;
    CalcRayLevels(s, room.absorption, &room.model);
    EXPECT_EQ(room.model.valueChannel, r.channel);
    EXPECT_FLOAT_EQ(room.model.valueRangeMax, r.maximum) << r.channel;
  }
}

TEST(RayLevels, AllCoresGiveTheFiguresOfOneCore) {
  // Rays over every face in turn, with many hits per face, so that the
  // weighted energies summed per surface would show another order.
  acoustictest::BoxRoom room({9000, 7000, 3000}, {2000, 3000, 1500});
  for (int o = 0; o < room.model.GetObjectCount(); ++o)
    for (int b = 0; b < kOctaveBands; ++b) room.absorption.Set(o, b, 0.05f + 0.1f * float(o % 5) + 0.01f * float(b));
  RayManagementClass rays;
  rays.results.sourcePoint = {2000, 3000, 1500};
  for (int r = 0; r < 3000; ++r) {
    std::vector<RayManagementClass::Hit> hits{{-1, rays.results.sourcePoint}};
    for (int k = 0; k < 1 + r % 9; ++k)
      hits.push_back({room.firstFace + (r + k) % 6, {float(100 + (r * 37 + k * 911) % 8800), float(100 + (r * 53) % 6800),
                                                     float((k % 2) * 3000)}});
    rays.AddRay(hits, int(hits.size()) - 1, 16);
  }
  for (int reference : {0, 1}) {
    RayManagementClass all = rays, one = rays;
    all.results.levelReference = one.results.levelReference = reference;
    Model3DClass& m = room.model;
    CalcRayLevels(all, room.absorption, &m, true);
    std::vector<float> values;
    for (int o = 0; o < m.GetObjectCount(); ++o)
      for (int v = 4; v <= 6; ++v) values.push_back(m.GetObjectValue(o, v));
    CalcRayLevels(one, room.absorption, &m, false);
    for (int o = 0; o < m.GetObjectCount(); ++o)
      for (int v = 4; v <= 6; ++v) EXPECT_EQ(m.GetObjectValue(o, v), values[size_t(o * 3 + v - 4)]) << o << " " << v;
    EXPECT_EQ(all.WriteChunkPayload(), one.WriteChunkPayload()) << reference;
    EXPECT_EQ(all.reflectionCount, one.reflectionCount);
    EXPECT_EQ(all.segmentCount, one.segmentCount);
    EXPECT_GT(m.GetObjectValue(room.firstFace, 6), 0.0f);
  }
}

TEST(RayLevels, DecayFitsOfAKnownLine) {
  // Nodes on a line falling 1 dB per 10 ms: RT60 = 0.6 s; EDT alike.
  RayManagementClass s;
  for (int i = 0; i < 50; ++i) {
    const int n = s.AddNode(0, 0, 0, float(i * 10), 0);
    s.Node(n).SetReflectedLevel(-1.0 * i);
  }
  s.results.fitStart = 0.0f;
  s.results.fitEnd = 1000.0f;
  EXPECT_EQ(FitDecay(s), 1);
  EXPECT_NEAR(s.results.reverbTime, 0.6f, 1e-4f);
  EXPECT_NEAR(s.results.earlyDecayTime, 0.6f, 1e-4f);
  EXPECT_NEAR(s.results.rtSlope, -0.1f, 1e-6f);
  // A rising line, or one time only: no fit.
  RayManagementClass flat;
  flat.AddNode(0, 0, 0, 5.0f, 0);
  flat.AddNode(0, 0, 0, 5.0f, 0);
  flat.results.fitEnd = 10.0f;
  EXPECT_EQ(FitDecay(flat), 1);
  EXPECT_EQ(flat.results.reverbTime, 999.0f);
}

// A room whose reflections mostly lose 1 dB every 10 ms (99 rays) but where
// one ray skims the hard surfaces losing 0.1 dB: the early decay is that of
// the room's energy summed backwards (ISO 3382-1), here worked out by hand
// from the two geometric series, not the slow ray's alone.
TEST(RayLevels, EarlyDecayFollowsTheBackwardSummedEnergyOfAllRays) {
  constexpr int kNodes = 600;  // a reflection every 10 ms for 6 s
  RayManagementClass s;
  for (int ray = 0; ray < 100; ++ray) {
    const double step = ray == 0 ? -0.1 : -1.0;
    for (int i = 1; i <= kNodes; ++i) {
      const int n = s.AddNode(0, 0, 0, float(i * 10), 0);
      ASSERT_GE(n, 0);
      s.Node(n).SetReflectedLevel(step * i);
    }
  }
  s.results.fitStart = 0.0f;
  s.results.fitEnd = 6000.0f;
  ASSERT_EQ(FitDecay(s), 1);
  // Energy from the k-th reflection on: 99 (a^k - a^601) / (1 - a) +
  // (b^k - b^601) / (1 - b) with a = 10^-0.1, b = 10^-0.01; the line through
  // its first 10 dB, every 10 ms; the early decay time is 60 dB at its slope.
  const double a = std::pow(10.0, -0.1), b = std::pow(10.0, -0.01);
  auto energy = [&](int k) {
    return 99.0 * (std::pow(a, k) - std::pow(a, kNodes + 1)) / (1.0 - a) +
           (std::pow(b, k) - std::pow(b, kNodes + 1)) / (1.0 - b);
  };
  double n = 0, st = 0, stt = 0, stl = 0, sl = 0;
  for (int k = 1; k <= kNodes; ++k) {
    const double level = 10.0 * std::log10(energy(k) / energy(1)), t = 10.0 * k;
    if (level <= -10.0) break;
    n += 1, st += t, stt += t * t, stl += t * level, sl += level;
  }
  const double slope = (stl - st * sl / n) / (stt - st * st / n);
  const double edt = -60.0 / slope * 0.001;
  EXPECT_NEAR(edt, 0.865, 0.001) << "the hand figure itself";
  EXPECT_NEAR(s.results.earlyDecayTime, edt, 0.01);
  EXPECT_NEAR(s.results.edtSlope, slope, 1e-4);
  // The reverberation line still goes through the nodes above -60 dB.
  EXPECT_GT(s.results.reverbTime, s.results.earlyDecayTime);
}

TEST(RayLevels, RayClassesByLevelAndDelay) {
  struct Case {
    float level, time;
    int rayClass;
  } cases[] = {
      {-7.0f, 12.0f, kClassUseful}, {-7.0f, 95.0f, kClassEcho},   {4.0f, 0.0f, kClassDirect},
      {5.0f, 0.0f, kClassMasked},   {-2.0f, 55.0f, kClassBorder}, {-17.0f, 30.0f, kClassReverb},
      {-22.0f, 5.0f, kClassMasked}, {-29.0f, 120.0f, kClassReverb}, {-31.0f, 10.0f, kClassMasked},
      {-3.0f, -15.0f, kClassEcho}, {-3.0f, -5.0f, kClassDirect},   {-3.0f, 500.0f, kClassEcho},
  };
  for (const Case& c : cases) EXPECT_EQ(RayClassOf(c.level, c.time), c.rayClass) << c.level << " dB " << c.time << " ms";
}

}  // namespace
