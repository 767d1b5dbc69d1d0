// The indexed search gives exactly the hits of the walk over every surface:
// the same surfaces, points and order, the same transmissions; and casting
// from many threads at once gives what a serial run gives.
#include <gtest/gtest.h>
#include <tbb/parallel_for.h>

#include <cstring>
#include <functional>

#include "common/geometry.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "support/ray_test_models.h"

using namespace raytest;

namespace {

struct Ray {
  Vector3D direction;  // the point the ray runs away from
  Vector3D start;
  int32_t tagMask;
};

struct PathResult {
  int result = 0;
  int pathLength = 0;
  float transmission = 0;
  std::vector<RayHitRecord> entries;

  bool operator==(const PathResult& o) const {
    if (result != o.result || pathLength != o.pathLength || entries.size() != o.entries.size()) return false;
    if (std::memcmp(&transmission, &o.transmission, sizeof transmission) != 0) return false;
    return entries.empty() || std::memcmp(entries.data(), o.entries.data(), entries.size() * sizeof(RayHitRecord)) == 0;
  }
};

enum class Op { kCast, kTrace, kGlazing };

PathResult RunRay(RayBuffer& b, const Ray& r, Op op) {
  b.SetRayDirection(0, r.direction.x, r.direction.y, r.direction.z);
  b.SetRayOrigin(0, r.start.x, r.start.y, r.start.z);
  b.SetRayObject(0, -1);
  b.pathLength = 0;
  PathResult out;
  int stored = 0;
  switch (op) {
    case Op::kCast:
      out.result = b.CastRay(r.tagMask != 0);
      stored = std::min(out.result, b.capacity - 1);
      break;
    case Op::kTrace:
      out.result = b.TraceRay(r.tagMask);
      stored = b.pathLength;
      break;
    case Op::kGlazing:
      out.result = b.TraceRayThroughGlazing(r.tagMask);
      stored = b.pathLength;
      break;
  }
  out.pathLength = b.pathLength;
  out.transmission = b.transmission;
  out.entries.assign(b.entries.begin(), b.entries.begin() + stored + 1);
  // A cast leaves the direction points of the hit entries as they were (they
  // belong to earlier paths): only objects and points are its result.
  if (op == Op::kCast) {
    for (size_t k = 1; k < out.entries.size(); ++k) out.entries[k].directionPoint = {};
  }
  return out;
}

// Rays from random points of the model's box in random directions, and rays
// aimed exactly at nodes and edge midpoints (the awkward cases).
std::vector<Ray> MakeRays(const Model3DClass& m, int count, uint32_t seed) {
  TestRandom rnd(seed);
  float lo[3], hi[3];
  m.GetObjectExtents(-1, lo, hi, 0);
  for (int a = 0; a < 3; ++a) {
    const float pad = 0.1f * (hi[a] - lo[a]) + 100.0f;
    lo[a] -= pad;
    hi[a] += pad;
  }
  std::vector<Ray> rays;
  for (int i = 0; i < count; ++i) {
    const Vector3D p(rnd.Uniform(lo[0], hi[0]), rnd.Uniform(lo[1], hi[1]), rnd.Uniform(lo[2], hi[2]));
    Vector3D dir(rnd.Uniform(-1, 1), rnd.Uniform(-1, 1), rnd.Uniform(-1, 1));
    const int kind = int(rnd.Next() % 8);
    if (kind == 0 && m.nodes.Count() > 0) {
      const Vector3D target = m.nodes[int(rnd.Next() % uint32_t(m.nodes.Count()))].position;
      dir = target - p;
    } else if (kind == 1 && m.objects.Count() > 0) {
      const ObjectData& o = m.objects[int(rnd.Next() % uint32_t(m.objects.Count()))];
      if (o.NodeCount() > 1) dir = MidPoint(m.nodes[o.firstNode].position, m.nodes[o.firstNode + 1].position) - p;
    } else if (kind == 2) {
      dir = {0, 0, rnd.Next() % 2 ? 1.0f : -1.0f};  // axis-parallel
    } else if (kind == 3 && m.objects.Count() > 0) {
      // Just outside (or inside) an edge, by up to 60 across it in the
      // surface's plane: the band where the quick rejects give way to the
      // exact tests and the 2 mm edge rule.
      const int s = int(rnd.Next() % uint32_t(m.objects.Count()));
      const ObjectData& o = m.objects[s];
      if (o.NodeCount() > 2 && (o.flags & kObjSurface)) {
        const int k = o.firstNode + int(rnd.Next() % uint32_t(o.NodeCount()));
        const int next = k + 1 < o.lastNode ? k + 1 : o.firstNode;
        const Vector3D a = m.nodes[k].position, b = m.nodes[next].position;
        Vector3D across = Cross(b - a, o.plane.Normal());
        if (NormaliseVector(across)) {
          const float t = rnd.Uniform(0, 1);
          const float offset = rnd.Next() % 2 ? rnd.Uniform(-60, 60) : rnd.Uniform(-4, 4);
          dir = a + (b - a) * t + across * offset - p;
        }
      }
    }
    Vector3D start = p;
    if ((kind == 4 || kind == 5) && m.objects.Count() > 0) {
      // Along a surface's plane, through its middle (4), or parallel to it a
      // little off it (5): the plane meets such a line nowhere or everywhere.
      const ObjectData& o = m.objects[int(rnd.Next() % uint32_t(m.objects.Count()))];
      if (o.NodeCount() > 2 && (o.flags & kObjSurface)) {
        const Vector3D a = m.nodes[o.firstNode].position, b = m.nodes[o.firstNode + 1].position;
        const Vector3D c = m.nodes[o.firstNode + 2].position;
        dir = b - a;
        start = MidPoint(a, c) + dir * rnd.Uniform(-2, 2);
        if (kind == 5) start = start + o.plane.Normal() * rnd.Uniform(-3, 3);
      }
    }
    if (!NormaliseVector(dir)) dir = {0, 0, 1};
    const int32_t mask = rnd.Next() % 5 == 0 ? kTagRayTarget : 0;
    rays.push_back({start - dir * 100.0f, start, mask});
  }
  return rays;
}

void ExpectSameHits(Model3DClass& m, int rays, uint32_t seed) {
  AnalysisClass analysis(&m);
  RayBuffer indexed(analysis), brute(analysis);
  brute.SetCandidateSearch(CandidateSearch::kBruteForce);
  for (RayBuffer* b : {&indexed, &brute}) {
    b->SetMaxReflections(6);
    b->AllocRayBuffer(12);  // room for more hits than the trace depth
  }
  int hits = 0, traced = 0;
  const std::vector<Ray> list = MakeRays(m, rays, seed);
  for (size_t i = 0; i < list.size(); ++i) {
    for (Op op : {Op::kCast, Op::kTrace, Op::kGlazing}) {
      const PathResult a = RunRay(indexed, list[i], op);
      const PathResult b = RunRay(brute, list[i], op);
      ASSERT_TRUE(a == b) << "ray " << i << " op " << int(op) << ": " << a.result << "/" << b.result << " hits, path "
                          << a.pathLength << "/" << b.pathLength;
      if (op == Op::kCast) hits += a.result;
      if (op == Op::kTrace) traced += a.pathLength;
    }
  }
  // The rays must have met the model, or the comparison proves little.
  EXPECT_GT(hits, rays / 2);
  EXPECT_GT(traced, rays / 4);

  // Straight paths between random points through the occluders.
  TestRandom rnd(seed + 1);
  AnalysisClass reference(&m);
  reference.SetCandidateSearch(CandidateSearch::kBruteForce);
  for (size_t i = 0; i + 1 < list.size() && i < 400; i += 2) {
    const int excluded = int(rnd.Next() % 50);
    const float a = analysis.CalcPathTransmission(list[i].start, list[i + 1].start, -1, excluded);
    const float b = reference.CalcPathTransmission(list[i].start, list[i + 1].start, -1, excluded);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "path " << i;
  }

  // The blocking test between points, which stops at its first blocker:
  // segments from random points, ending short of or past the surfaces, and
  // excluding some.
  int blocked = 0;
  for (size_t i = 0; i < list.size() && i < 1000; ++i) {
    const Vector3D from = list[i].start;
    const Vector3D to = from + (list[i].start - list[i].direction) * rnd.Uniform(1, 400);
    const int e1 = i % 3 == 0 ? int(rnd.Next() % 50) : -1;
    const int e2 = i % 5 == 0 ? int(rnd.Next() % 50) : -1;
    const int a = analysis.IsPathBlocked(from, to, e1, e2);
    ASSERT_EQ(a, reference.IsPathBlocked(from, to, e1, e2)) << "segment " << i;
    blocked += a;
  }
  if (list.size() >= 200) {
    EXPECT_GT(blocked, 10);
  }
}

class RayEquivalenceTest : public ::testing::Test {
 protected:
  Model3DClass m;
  ScopedTestElements elements;
};

TEST_F(RayEquivalenceTest, BoxRoomWithWindow) {
  BuildBoxRoomWithWindow(m);
  ExpectSameHits(m, 1500, 11);
}

TEST_F(RayEquivalenceTest, HouseWithZonesAndRoof) {
  BuildHouse(m);
  ExpectSameHits(m, 1500, 12);
}

TEST_F(RayEquivalenceTest, SiteWithBuildings) {
  BuildSite(m, 25, 5);
  ExpectSameHits(m, 1500, 13);
}

TEST_F(RayEquivalenceTest, RandomModels) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    BuildRandomModel(m, seed == 3 ? 1500 : 300, seed);
    ExpectSameHits(m, 1000, 100 + seed);
  }
}

// The same with the index testing four boxes at a time (processors without
// AVX).
TEST_F(RayEquivalenceTest, RandomModelFourWideSearch) {
  BuildRandomModel(m, 800, 4);
  RayIndex::AllowAvx(false);
  ExpectSameHits(m, 600, 104);
  RayIndex::AllowAvx(true);
}

// The same with eight-wide tests but without AVX-512.
TEST_F(RayEquivalenceTest, RandomModelEightWideSearchWithoutCompress) {
  BuildRandomModel(m, 800, 5);
  RayIndex::AllowAvx512(false);
  ExpectSameHits(m, 600, 105);
  RayIndex::AllowAvx512(true);
}

// The index follows edits: moving a surface and updating its geometry.
TEST_F(RayEquivalenceTest, IndexFollowsGeometryChanges) {
  BuildBoxRoomWithWindow(m);
  AnalysisClass analysis(&m);
  analysis.SetMaxReflections(8);
  RayBuffer& b = analysis.Buffer();
  const Ray up{{2500, 2000, -1000}, {2500, 2000, -900}, 0};
  EXPECT_EQ(RunRay(b, up, Op::kCast).result, 2);
  // Raise the roof by 10 m: the ray still meets it where it now is.
  const int roof = 1;
  for (int k = m.objects[roof].firstNode; k < m.objects[roof].lastNode; ++k) m.nodes[k].position.z += 10000;
  m.UpdateObjectGeometry(roof);
  const PathResult r = RunRay(b, up, Op::kCast);
  ASSERT_EQ(r.result, 2);
  EXPECT_EQ(r.entries[2].point.z, 13000.0f);
  // A new surface appears at once.
  AddRectangle(m, 1, kFloor, 0, 20000.0f, 0, 0, 5000, 4000);
  EXPECT_EQ(RunRay(b, up, Op::kCast).result, 3);
}

TEST_F(RayEquivalenceTest, ParallelCastingMatchesSerial) {
  BuildRandomModel(m, 2000, 9);
  AnalysisClass analysis(&m);
  analysis.PrepareRayIndex();
  const std::vector<Ray> list = MakeRays(m, 4000, 77);
  std::vector<PathResult> serial(list.size()), parallel(list.size());
  RayBuffer one(analysis);
  one.SetMaxReflections(6);
  for (size_t i = 0; i < list.size(); ++i) serial[i] = RunRay(one, list[i], i % 2 ? Op::kGlazing : Op::kCast);
  tbb::parallel_for(tbb::blocked_range<size_t>(0, list.size(), 16), [&](const tbb::blocked_range<size_t>& range) {
    RayBuffer buffer(analysis);  // one path in flight per task
    buffer.SetMaxReflections(6);
    for (size_t i = range.begin(); i != range.end(); ++i) {
      parallel[i] = RunRay(buffer, list[i], i % 2 ? Op::kGlazing : Op::kCast);
    }
  });
  for (size_t i = 0; i < list.size(); ++i) ASSERT_TRUE(serial[i] == parallel[i]) << "ray " << i;
}

}  // namespace
