// Traced rays at the corners and seams of a room: a ray that meets a floor
// or a wall within a few millimetres of the wall that closes the room
// there, or right on their shared edge, must not go on through that wall; a
// surface of the room next door whose edge touches the wall must not catch
// a ray inside this room; and a ray that meets a wall at the edge of one of
// its windows meets the one or the other. The community hall sample (a 12 x 8 x 4.5 m hall with a 4 x 8 x
// 3 m foyer built against its east wall) lost about one ray in a hundred into
// the foyer that way.
#include <gtest/gtest.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/analysis.h"
#include "model/model3d.h"
#include "model/ray_index.h"
#include "model/tests/support/sample_project.h"

namespace {

class TracedRaysInTheHall : public ::testing::TestWithParam<CandidateSearch> {};

// Random rays from the hall's speaker, each followed for 300 reflections:
// every surface hit belongs to the hall.
TEST_P(TracedRaysInTheHall, NeverReachTheFoyer) {
  SampleProject p;
  ASSERT_EQ(p.Open("community_hall.olx"), 1);
  const Model3DClass& m = p.model;
  int hall = -1;
  for (int z = 1; z < m.GetZoneCount(); ++z)
    if (m.GetZoneName(z, 0) == std::string("Hall")) hall = z;
  ASSERT_GT(hall, 0);
  AnalysisClass analysis(&p.model);
  analysis.SetCandidateSearch(GetParam());
  RayBuffer b(analysis);
  b.SetMaxReflections(300);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const Vector3D s(1200, 4000, 1800);  // the speaker's first node
  const int rays = GetParam() == CandidateSearch::kIndexed ? 6000 : 1500;
  long hits = 0;
  int outside = 0;
  std::ostringstream first;
  for (int r = 0; r < rays; ++r) {
    double x, y, z, n;
    do {
      x = u(random), y = u(random), z = u(random), n = x * x + y * y + z * z;
    } while (n > 1.0 || n < 1e-6);
    n = std::sqrt(n);
    b.SetRayOrigin(0, s.x, s.y, s.z);
    b.SetRayDirection(0, float(s.x - 100 * x / n), float(s.y - 100 * y / n), float(s.z - 100 * z / n));
    b.SetRayObject(0, -1);
    b.pathLength = 0;
    b.TraceRay(0);
    hits += b.pathLength;
    for (int k = 1; k <= b.pathLength; ++k) {
      if (m.objects[b.GetHitObject(k)].zone == hall) continue;
      if (outside++ < 3) {
        first << "\nray " << r << ", hit " << k << ":";
        for (int j = std::max(1, k - 2); j <= k; ++j) {
          const Vector3D h = b.GetHitPoint(j);
          first << std::setprecision(9) << " object " << b.GetHitObject(j) << " at (" << h.x << ", " << h.y << ", " << h.z << ")";
        }
      }
      break;
    }
  }
  EXPECT_EQ(outside, 0) << first.str();
  // A closed hall: most rays are followed to the depth (a few end where a
  // hit falls within the snap radius of a corner).
  EXPECT_GT(hits, long(rays) * 250);
}

INSTANTIATE_TEST_SUITE_P(Searches, TracedRaysInTheHall,
                         ::testing::Values(CandidateSearch::kIndexed, CandidateSearch::kBruteForce));

// The hall's box, 12 x 8 x 4.5 m from the origin, and the snap radius of
// the model (8 mm): the shortest leg of a traced path.
constexpr float kHallSize[3] = {12000.0f, 8000.0f, 4500.0f};
constexpr float kSnapRadius = 8.0f;

// How many faces of the hall's box lie within `reach` of the point.
int FacesWithin(const Vector3D& p, float reach) {
  const float c[3] = {p.x, p.y, p.z};
  int n = 0;
  for (int axis = 0; axis < 3; ++axis)
    n += (std::fabs(c[axis]) <= reach) + (std::fabs(c[axis] - kHallSize[axis]) <= reach);
  return n;
}

// The ways the tracer finds its candidates: the brute-force reference, and
// the index testing four boxes at a time, eight at a time, and eight with
// AVX-512 (where the processor has it).
struct SearchWay {
  const char* name;
  CandidateSearch search;
  bool avx, avx512;
};

// Random rays from the hall's speaker, each followed for 16 reflections
// (17 hits): none leaves the hall (every hit lies on its shell), and a path
// ends before its 17 hits only where its next hit would be nearer than the
// snap radius to the last (a corner: the last hit within that of a second
// face of the box). Twelve of these 30,000 rays (510,000 legs) used to
// leave or end early. Eleven met a wall a few tenths of a millimetre
// outside the edge of one of its windows, where the angle-sum test of the
// wall's openings gave the point to the window and the window's own test
// did not take it: about one leg in 45,000 left the hall there, one ray in
// 90,000 on its first leg (a ray that the generation then does not store).
// One met the east wall on the line where the foyer's roof meets it from
// outside, and the roof's edge blocked its way back into the hall. The four
// searches find the same paths.
TEST(TracedRaysInTheClosedHall, StayInsideItThroughItsSeamsAndCorners) {
  SampleProject p;
  ASSERT_EQ(p.Open("community_hall.olx"), 1);
  const Vector3D s(1200, 4000, 1800);  // the speaker's first node
  constexpr int kRays = 30000, kHits = 17;
  const SearchWay ways[] = {{"brute force", CandidateSearch::kBruteForce, true, true},
                            {"four-wide index", CandidateSearch::kIndexed, false, false},
                            {"eight-wide index", CandidateSearch::kIndexed, true, false},
                            {"AVX-512 index", CandidateSearch::kIndexed, true, true}};
  std::vector<Vector3D> reference;
  for (const SearchWay& way : ways) {
    RayIndex::AllowAvx(way.avx);
    RayIndex::AllowAvx512(way.avx512);
    AnalysisClass analysis(&p.model);
    analysis.SetCandidateSearch(way.search);
    analysis.PrepareRayIndex();
    std::vector<Vector3D> points(size_t(kRays) * kHits, Vector3D(-1, -1, -1));
    std::vector<int> counts(kRays);
    // On all cores, each ray from a generator of its own: the same paths
    // however the rays are shared out.
    tbb::parallel_for(tbb::blocked_range<int>(0, kRays, 256), [&](const tbb::blocked_range<int>& range) {
      RayBuffer b(analysis);
      b.SetMaxReflections(kHits);
      for (int r = range.begin(); r < range.end(); ++r) {
        std::mt19937 random(uint32_t(r) + 1u);
        std::normal_distribution<double> g;
        const double x = g(random), y = g(random), z = g(random), n = std::sqrt(x * x + y * y + z * z);
        b.SetRayOrigin(0, s.x, s.y, s.z);
        b.SetRayDirection(0, float(s.x - 100 * x / n), float(s.y - 100 * y / n), float(s.z - 100 * z / n));
        b.SetRayObject(0, -1);
        b.pathLength = 0;
        b.TraceRay(0);
        counts[size_t(r)] = b.pathLength;
        for (int k = 1; k <= b.pathLength && k <= kHits; ++k)
          points[size_t(r) * kHits + size_t(k - 1)] = b.GetHitPoint(k);
      }
    });
    RayIndex::AllowAvx(true);
    RayIndex::AllowAvx512(true);
    int outside = 0, corners = 0;
    std::ostringstream first;
    for (int r = 0; r < kRays; ++r) {
      const int n = counts[size_t(r)];
      bool in = n >= 1;
      for (int k = 0; k < n && in; ++k) {
        const Vector3D& q = points[size_t(r) * kHits + size_t(k)];
        in = q.x > -1 && q.x < kHallSize[0] + 1 && q.y > -1 && q.y < kHallSize[1] + 1 && q.z > -1 &&
             q.z < kHallSize[2] + 1 && FacesWithin(q, 1.0f) >= 1;
      }
      const bool corner = n >= 1 && FacesWithin(points[size_t(r) * kHits + size_t(n - 1)], kSnapRadius) >= 2;
      corners += in && n < kHits && corner;
      if (in && (n == kHits || corner)) continue;
      if (outside++ < 3) {
        first << "\nray " << r << ": " << n << " hits, the last";
        if (n >= 1) {
          const Vector3D& q = points[size_t(r) * kHits + size_t(n - 1)];
          first << std::setprecision(9) << " at (" << q.x << ", " << q.y << ", " << q.z << ")";
        }
      }
    }
    EXPECT_EQ(outside, 0) << way.name << ": rays that left the hall or ended off a corner" << first.str();
    // Corners end a few paths (about one in 70).
    EXPECT_LT(corners, kRays / 20) << way.name;
    if (reference.empty()) {
      reference = points;
    } else {
      int differ = 0;
      for (size_t i = 0; i < points.size(); ++i) differ += !(points[i] == reference[i]);
      EXPECT_EQ(differ, 0) << way.name << " against the brute force";
    }
  }
}

// A ray that creeps along the west wall of the shipped box room (5 x 4 x
// 3 m), bouncing between floor and roof 7.5 mm nearer the wall each time,
// from the speaker at (1200, 2900, 1400): after 167 hits its way to the
// roof crosses the wall 46 mm below the roof's edge and would meet the
// roof's plane 0.13 mm beyond the wall, which the side test's 1 mm took as
// on the wall. The roof was the hit, the ray then went on from outside the
// room and ended there. It meets the wall, then the roof, and goes on to
// its 201 hits, each on the room's shell.
TEST(TracedRaysInTheBoxRoom, MeetTheWallTheySkimBeforeTheRoofBeyondIt) {
  SampleProject p;
  ASSERT_EQ(p.Open("box_room.olx"), 1);
  for (CandidateSearch search : {CandidateSearch::kIndexed, CandidateSearch::kBruteForce}) {
    AnalysisClass analysis(&p.model);
    analysis.SetCandidateSearch(search);
    RayBuffer b(analysis);
    b.SetMaxReflections(201);
    const Vector3D s(1200, 2900, 1400);
    const double d[3] = {-0.002503619, 0.063139644, -0.998001562};
    b.SetRayOrigin(0, s.x, s.y, s.z);
    b.SetRayDirection(0, float(s.x - 100 * d[0]), float(s.y - 100 * d[1]), float(s.z - 100 * d[2]));
    b.SetRayObject(0, -1);
    b.pathLength = 0;
    b.TraceRay(0);
    EXPECT_EQ(b.pathLength, 201);
    int off = 0, west = 0;
    for (int k = 1; k <= b.pathLength; ++k) {
      const Vector3D q = b.GetHitPoint(k);
      const bool inside =
          q.x > -0.05f && q.x < 5000.05f && q.y > -0.05f && q.y < 4000.05f && q.z > -0.05f && q.z < 3000.05f;
      off += !inside;
      west += std::fabs(q.x) < 0.05f;
    }
    EXPECT_EQ(off, 0) << "hits outside the room";
    EXPECT_GE(west, 1) << "the wall skimmed is met";
  }
}

}  // namespace
