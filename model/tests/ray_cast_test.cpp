// The ray buffer, casting, tracing and tracing through glazing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/geometry.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "support/ray_test_models.h"

using namespace raytest;

namespace {

class RayCastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel(m);
    zone = AddZone(m, "Z", kZoneThermal);
  }
  // Entry 0: the ray starts at p and runs away from d.
  void SetRay(const Vector3D& d, const Vector3D& p, RayBuffer& b) {
    b.SetRayDirection(0, d.x, d.y, d.z);
    b.SetRayOrigin(0, p.x, p.y, p.z);
    b.SetRayObject(0, -1);
    b.pathLength = 0;
  }
  Model3DClass m;
  ScopedTestElements elements;
  AnalysisClass analysis{&m};
  int zone = 0;
};

TEST_F(RayCastTest, ReflectionDepthAndCapacity) {
  EXPECT_EQ(AnalysisClass::ClampReflections(5000), 1025);
  EXPECT_EQ(analysis.SetMaxReflections(5000), 1025);
  EXPECT_EQ(analysis.Buffer().capacity, 1027);
  EXPECT_EQ(analysis.SetMaxReflections(-3), 0);
  EXPECT_EQ(analysis.GetMaxReflections(), 0);
  EXPECT_EQ(analysis.Buffer().capacity, 1027);  // a smaller depth keeps the buffer
  EXPECT_EQ(analysis.AllocRayBuffer(3), 1);
  EXPECT_EQ(analysis.Buffer().capacity, 5);      // capacity follows the last request
  EXPECT_EQ(analysis.GetHitObject(5), -1);
  EXPECT_EQ(analysis.GetHitPoint(7), ZeroVector);
  EXPECT_EQ(analysis.SetRayPoint(4, 1, 2, 3, 9), 0);  // the last entry is not settable
  EXPECT_EQ(analysis.SetRayPoint(3, 1, 2, 3, 9), 1);
  EXPECT_EQ(analysis.pathLength(), 4);
  analysis.SetRayOrigin(99, 1, 1, 1);  // ignored
}

TEST_F(RayCastTest, VerticalRayThroughBoxHitsFloorThenRoof) {
  const int first = AddBox(m, zone, {0, 0, 0}, {5000, 4000, 3000});
  analysis.SetMaxReflections(32);
  SetRay({2500, 2000, -1000}, {2500, 2000, -900}, analysis.Buffer());
  EXPECT_EQ(analysis.CastRay(0), 2);
  EXPECT_EQ(analysis.GetHitObject(0), 2);
  EXPECT_EQ(analysis.GetHitObject(1), first);
  EXPECT_EQ(analysis.GetHitObject(2), first + 1);
  EXPECT_EQ(analysis.GetHitPoint(1), Vector3D(2500, 2000, 0));
  EXPECT_EQ(analysis.GetHitPoint(2), Vector3D(2500, 2000, 3000));
  // Started inside the box: only the roof lies ahead.
  SetRay({2500, 2000, 1000}, {2500, 2000, 1100}, analysis.Buffer());
  EXPECT_EQ(analysis.CastRay(0), 1);
  EXPECT_EQ(analysis.GetHitObject(1), first + 1);
  // Only ray targets count with onlyTargets.
  SetRay({2500, 2000, -1000}, {2500, 2000, -900}, analysis.Buffer());
  EXPECT_EQ(analysis.CastRay(1), 0);
  m.objects[first + 1].tags |= kTagRayTarget;
  EXPECT_EQ(analysis.CastRay(1), 1);
}

TEST_F(RayCastTest, SharedEdgeRecordsBothSurfaces) {
  const int a = AddRectangle(m, zone, kFloor, 0, 0.0f, 0, 0, 1000, 1000);
  const int b = AddRectangle(m, zone, kFloor, 0, 0.0f, 1000, 0, 2000, 1000);
  analysis.SetMaxReflections(8);
  for (auto search : {CandidateSearch::kIndexed, CandidateSearch::kBruteForce}) {
    analysis.SetCandidateSearch(search);
    SetRay({1000, 500, -200}, {1000, 500, -100}, analysis.Buffer());
    EXPECT_EQ(analysis.CastRay(0), 2);
    EXPECT_EQ(analysis.GetHitObject(1), a);  // equal distance: found first
    EXPECT_EQ(analysis.GetHitObject(2), b);
  }
}

TEST_F(RayCastTest, FullBufferCountsAllAndKeepsNearestFoundFirst) {
  std::vector<int> planes;
  for (int z = 600; z >= 100; z -= 100) planes.push_back(AddRectangle(m, zone, kFloor, 0, float(z), 0, 0, 1000, 1000));
  analysis.AllocRayBuffer(2);  // capacity 4: three hits stored
  SetRay({500, 500, -100}, {500, 500, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.CastRay(0), 6);
  EXPECT_EQ(analysis.GetHitObject(1), planes[2]);  // z = 400
  EXPECT_EQ(analysis.GetHitObject(2), planes[1]);
  EXPECT_EQ(analysis.GetHitObject(3), planes[0]);
  EXPECT_EQ(analysis.GetHitObject(4), -1);
}

TEST_F(RayCastTest, SurfacesOnZonesSwitchedOffAndOpeningsAreSkipped) {
  const int off = AddZone(m, "Off", kZoneOff);
  AddRectangle(m, off, kFloor, 0, 100.0f, 0, 0, 1000, 1000);
  const int wall = AddRectangle(m, zone, kFloor, 0, 200.0f, 0, 0, 1000, 1000);
  const int hole = AddRectangle(m, zone, kWindow, 0, 200.0f, 250, 250, 750, 750, kGlass);
  LinkOpening(m, wall, hole);
  analysis.SetMaxReflections(8);
  SetRay({500, 500, -100}, {500, 500, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.CastRay(0), 1);  // the window only: the wall has a hole there
  EXPECT_EQ(analysis.GetHitObject(1), hole);
  EXPECT_FLOAT_EQ(analysis.transmission(), 0.7f);
  SetRay({100, 100, -100}, {100, 100, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.CastRay(0), 1);
  EXPECT_EQ(analysis.GetHitObject(1), wall);
  EXPECT_FLOAT_EQ(analysis.transmission(), 0.0f);
}

TEST_F(RayCastTest, TraceWithDepthZeroRecordsOneHit) {
  const int w = AddRectangle(m, zone, kWall, 1, 1000.0f, -500, -500, 500, 500);
  analysis.SetMaxReflections(0);
  SetRay({-100, 0, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRay(0), 1);
  EXPECT_EQ(analysis.pathLength(), 1);
  EXPECT_EQ(analysis.GetHitObject(1), w);
  EXPECT_EQ(analysis.GetHitPoint(1), Vector3D(1000, 0, 0));
  // The virtual source: the direction point mirrored in the wall.
  EXPECT_EQ(analysis.Buffer().Entry(1)->directionPoint, Vector3D(2100, 0, 0));
}

TEST_F(RayCastTest, TraceBouncesBetweenMirrors) {
  const int east = AddRectangle(m, zone, kWall, 1, 1000.0f, -100000, -5000, 100000, 5000);
  const int west = AddRectangle(m, zone, kWall, 1, -1000.0f, -100000, -5000, 100000, 5000);
  analysis.SetMaxReflections(5);
  SetRay({-100, -100, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRay(0), 1);
  ASSERT_EQ(analysis.pathLength(), 5);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(analysis.GetHitObject(k), k % 2 ? east : west);
    EXPECT_NEAR(analysis.GetHitPoint(k).y, 1000.0f + 2000.0f * (k - 1), 0.01f);
  }
  // A trace restricted to tagged surfaces finds nothing: the ray escapes.
  SetRay({-100, -100, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRay(kTagOccluder), 0);
  EXPECT_EQ(analysis.pathLength(), 0);
  // Esc stops a trace.
  analysis.AbortFlag() = 1;
  SetRay({-100, -100, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRay(0), 0);
  analysis.AbortFlag() = 0;
}

TEST_F(RayCastTest, HitCloserThanSnapRadiusIsRejected) {
  AddRectangle(m, zone, kWall, 1, 5.0f, -500, -500, 500, 500);
  analysis.SetMaxReflections(2);
  SetRay({-100, 0, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRay(0), 0);
  EXPECT_EQ(analysis.pathLength(), 0);
  m.snapRadius = 4.0f;
  SetRay({-100, 0, 0}, {0, 0, 0}, analysis.Buffer());
  analysis.SetMaxReflections(0);
  EXPECT_EQ(analysis.TraceRay(0), 1);
}

TEST_F(RayCastTest, BlockedWayIsNotAHit) {
  // A mirror behind a screen: the mirror is first in object order, but the
  // screen lies across the way to it.
  const int mirror = AddRectangle(m, zone, kWall, 1, 2000.0f, -500, -500, 500, 500);
  const int screen = AddRectangle(m, zone, kWall, 1, 1000.0f, -500, -500, 500, 500);
  analysis.SetMaxReflections(0);
  SetRay({-100, 0, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRay(0), 1);
  EXPECT_EQ(analysis.GetHitObject(1), screen);
  m.objects[screen].type = kVoid;  // voids neither stop nor block
  SetRay({-100, 0, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRay(0), 1);
  EXPECT_EQ(analysis.GetHitObject(1), mirror);
}

// Each pane of glazing between the start and the hit counts once, whatever
// the object order and however many candidates were examined.
TEST_F(RayCastTest, GlazingTransmissionCountsEachPaneOnce) {
  const int behind = AddRectangle(m, zone, kWall, 2, 5000.0f, -500, -500, 500, 500, kGlass);  // beyond the hit
  const int opaque = AddRectangle(m, zone, kWall, 2, 3000.0f, -500, -500, 500, 500);
  const int pane1 = AddRectangle(m, zone, kWall, 2, 1000.0f, -500, -500, 500, 500, kGlass);
  analysis.SetMaxReflections(0);
  SetRay({0, -100, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRayThroughGlazing(0), 1);
  EXPECT_EQ(analysis.GetHitObject(1), opaque);
  EXPECT_FLOAT_EQ(analysis.transmission(), 0.7f);
  const int pane2 = AddRectangle(m, zone, kWindow, 2, 2000.0f, -500, -500, 500, 500, kOpaque);
  m.objects[pane2].material = kHalfGlass;
  SetRay({0, -100, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRayThroughGlazing(0), 1);
  EXPECT_EQ(analysis.GetHitObject(1), opaque);
  EXPECT_FLOAT_EQ(analysis.transmission(), 0.7f * 0.5f);
  // The same with the brute-force walk.
  analysis.SetCandidateSearch(CandidateSearch::kBruteForce);
  SetRay({0, -100, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRayThroughGlazing(0), 1);
  EXPECT_FLOAT_EQ(analysis.transmission(), 0.7f * 0.5f);
  // Without the opaque wall the ray escapes through all three panes.
  m.objects[opaque].flags &= ~kObjSurface;
  SetRay({0, -100, 0}, {0, 0, 0}, analysis.Buffer());
  EXPECT_EQ(analysis.TraceRayThroughGlazing(0), 0);
  EXPECT_FLOAT_EQ(analysis.transmission(), 0.7f * 0.5f * 0.7f);
  (void)behind;
  (void)pane1;
}

// The hit test of the casts (with its quick acceptance of points well inside
// convex surfaces) finds inside exactly the points that the angle-sum test
// of the model finds inside: on a grid over each shape and its
// surroundings, and next to its nodes and edges, for convex shapes, a
// star, a concave shape, a sliver, tilted and far from the origin.
TEST(RayHitTest, InsideTestMatchesTheAngleSum) {
  ScopedTestElements elements;
  const float kFar = 3.0e6f;
  const std::vector<std::vector<Vector3D>> shapes = {
      {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}},
      {{0, 0, 0}, {0, 3000, 0}, {4000, 3000, 0}, {4000, 0, 0}},  // the other way round
      {{0, 0, 0}, {5000, 0, 0}, {1000, 2000, 0}},
      {{0, 0, 0}, {3000, 0, 0}, {3900, 2800, 0}, {1500, 4500, 0}, {-900, 2800, 0}},
      {{0, 0, 0}, {3900, 2800, 0}, {-900, 2800, 0}, {3000, 0, 0}, {1500, 4500, 0}},  // a star
      {{0, 0, 0}, {4000, 0, 0}, {4000, 1000, 0}, {1000, 1000, 0}, {1000, 3000, 0}, {0, 3000, 0}},
      {{0, 0, 0}, {6000, 0, 0}, {6000, 15, 0}, {0, 15, 0}},  // a sliver
      {{0, 0, 0}, {3000, 0, 1000}, {3000, 2000, 3000}, {0, 2000, 2000}},
      {{kFar, kFar, 0}, {kFar + 4000, kFar, 500}, {kFar + 4000, kFar + 3000, 500}, {kFar, kFar + 3000, 0}},
      {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}},  // small
  };
  TestRandom rnd(5);
  int inside = 0, tested = 0;
  for (size_t k = 0; k < shapes.size(); ++k) {
    Model3DClass m;
    ResetModel(m);
    const int zone = AddZone(m, "Z");
    const int s = AddSurface(m, zone, kWall, shapes[k]);
    AnalysisClass analysis(&m);
    analysis.PrepareRayIndex();
    const PlaneEquation& plane = m.objects[s].plane;
    const Vector3D normal = plane.Normal();
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const Vector3D& p : shapes[k]) {
      lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y), lo[2] = std::min(lo[2], p.z);
      hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y), hi[2] = std::max(hi[2], p.z);
    }
    std::vector<Vector3D> points;
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const float u = -0.2f + 1.4f * float(i) / 40.0f, v = -0.2f + 1.4f * float(j) / 40.0f;
        points.emplace_back(lo[0] + u * (hi[0] - lo[0]), lo[1] + v * (hi[1] - lo[1]), lo[2] + 0.5f * (hi[2] - lo[2]));
      }
    }
    const size_t n = shapes[k].size();
    for (size_t i = 0; i < n; ++i) {
      const Vector3D a = shapes[k][i], b = shapes[k][(i + 1) % n];
      for (int r = 0; r < 60; ++r) {
        const float t = rnd.Uniform(0, 1);
        const float spread = r < 20 ? 0.05f : r < 40 ? 3.0f : 200.0f;
        const Vector3D off(rnd.Uniform(-spread, spread), rnd.Uniform(-spread, spread), rnd.Uniform(-spread, spread));
        points.push_back(a + (b - a) * t + off);                                     // by an edge
        points.push_back(a + Vector3D(off.x, off.y, off.z) * (r % 3 == 0 ? 10.0f : 1.0f));  // by a node
      }
    }
    for (const Vector3D& p : points) {
      // The point moved onto the plane, as a cast's crossing is.
      const Vector3D x = m.IntersectObjectPlane(s, p, p + normal * 1000.0f);
      const bool exact = m.IsPointInObject(s, x, 1) != 0;
      ASSERT_EQ(analysis.IsInsideSurface(s, x, CandidateSearch::kIndexed), exact)
          << "shape " << k << " point " << x.x << " " << x.y << " " << x.z;
      inside += exact;
      ++tested;
    }
  }
  EXPECT_GT(inside, tested / 5);
}

TEST(AnalysisChunkTest, RoundTripAndShortPayload) {
  AnalysisClass a;
  EXPECT_EQ(a.settings.designSky, 8500);
  EXPECT_FLOAT_EQ(a.settings.stopHour, 17.0f);
  a.settings.flags = 0x1F;
  a.settings.sampleGrid = 125.5f;
  a.settings.insolationPeriod = -7;
  a.settings.dateStep = 7;
  a.gridScales[3] = {1.0f, 2.0f, 0.25f};
  a.gridScaleLock = 1;
  const std::vector<uint8_t> bytes = a.WriteAnalysisChunk();
  ASSERT_EQ(bytes.size(), 140u);
  // Little-endian fields at their offsets.
  EXPECT_EQ(bytes[0], 0x1F);
  EXPECT_EQ(bytes[16], 0xF9);  // -7
  EXPECT_EQ(bytes[68], 7);
  EXPECT_EQ(bytes[120], 1);
  // The period's days counted from 1 (0 and 364 held: 1 and 365 stored),
  // and the first reserved word saying so; the rest zeros.
  EXPECT_EQ(bytes[60], 1);
  EXPECT_EQ(bytes[64], 365 & 0xFF);
  EXPECT_EQ(bytes[65], 365 >> 8);
  EXPECT_EQ(bytes[124], 1);
  for (int i = 125; i < 140; ++i) EXPECT_EQ(bytes[i], 0);

  AnalysisClass b;
  EXPECT_EQ(b.ReadAnalysisChunk(bytes.data(), bytes.size() - 1), 0);  // too short: nothing read
  EXPECT_EQ(b.settings.flags, 0);
  EXPECT_EQ(b.ReadAnalysisChunk(nullptr, 140), 0);
  EXPECT_EQ(b.ReadAnalysisChunk(bytes.data(), bytes.size()), 1);
  EXPECT_EQ(b.settings.flags, 0x1F);
  EXPECT_FLOAT_EQ(b.settings.sampleGrid, 125.5f);
  EXPECT_EQ(b.settings.insolationPeriod, -7);
  EXPECT_EQ(b.settings.startDay, 0);
  EXPECT_EQ(b.settings.stopDay, 364);
  EXPECT_FLOAT_EQ(b.gridScales[3].step, 0.25f);
  EXPECT_EQ(b.gridScaleLock, 1);
  EXPECT_EQ(b.WriteAnalysisChunk(), bytes);
}

// The slack of a line query covers the exact one, (1 + 1e-5 x the origin's
// largest |coordinate|) / |span|, by at most 0.2% more, from the reciprocal
// square root where the span's squared length is a plain float and exactly
// outside that range; none for a zero or undefined span.
TEST(ParamSlackTest, CoversTheExactSlackByAtMostAFifthOfAPercent) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vector3D origins[] = {{0, 0, 0}, {-3e4f, 2e4f, 1e3f}, {1e7f, 0, -5e6f}};
  const Vector3D spans[] = {{1, 0, 0},         {3, 4, 12},       {-2e4f, 7e3f, 1e2f}, {1e-16f, 0, 0},
                            {1e-12f, 2e-12f, 0}, {3e14f, 1e14f, 0}, {1e19f, -1e19f, 1e19f}, {0.25f, -0.5f, 2e-3f}};
  for (const Vector3D& o : origins) {
    for (const Vector3D& span : spans) {
      const double scale = std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)});
      const double length = std::sqrt(double(span.x) * span.x + double(span.y) * span.y + double(span.z) * span.z);
      const double exact = (1.0 + 1e-5 * scale) / length;
      const double got = ParamSlack(o, span);
      EXPECT_GE(got, exact * (1.0 - 1e-6)) << span.x << " " << span.y << " " << span.z;
      EXPECT_LE(got, exact * 1.002) << span.x << " " << span.y << " " << span.z;
    }
    EXPECT_EQ(ParamSlack(o, {0, 0, 0}), 0.0f);
    EXPECT_EQ(ParamSlack(o, {nan, 1, 0}), 0.0f);
  }
}

}  // namespace
