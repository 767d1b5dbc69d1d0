// The index's quick reject of points outside a convex surface never drops a
// point that the exact tests would keep: the angle-sum test finds every
// rejected point outside and none of them lies within 2 of an edge. What it
// finds surely inside, the exact tests find inside.
#include <gtest/gtest.h>

#include <cmath>

#include "common/geometry.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_geometry.h"
#include "support/ray_test_models.h"

using namespace raytest;

namespace {

// Surfaces where rounding and the edge rules bite: tiny, thin, far from the
// origin, triangles and many-sided ones, besides random quadrilaterals.
void BuildAwkwardSurfaces(Model3DClass& m) {
  BuildRandomModel(m, 200, 21);
  const int zone = AddZone(m, "Awkward");
  AddSurface(m, zone, kWall, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});  // smaller than the edge rule
  AddSurface(m, zone, kWall, {{0, 0, 10}, {20000, 0, 10}, {20000, 1, 10}, {0, 1, 10}});  // a sliver
  AddSurface(m, zone, kWall, {{1e6f, 2e6f, 0}, {1e6f + 3000, 2e6f, 0}, {1e6f + 3000, 2e6f + 2000, 500}});
  AddSurface(m, zone, kWall,
             {{-9e5f, 0, 0}, {-9e5f + 500, 0, 0}, {-9e5f + 500, 20, 7}, {-9e5f, 20, 7}});  // far and small
  std::vector<Vector3D> octagon;
  for (int k = 0; k < 8; ++k) {
    const float a = float(k) * 0.785398f;
    octagon.push_back({5000 + 3000 * std::cos(a), 7000 + 3000 * std::sin(a), 2000 + 0.3f * std::sin(a)});
  }
  AddSurface(m, zone, kWall, octagon);
  AddSurface(m, zone, kWall, {{0, 0, -500}, {6000, 0, -500}, {3000, 1, -500}});  // a needle triangle
}

// The awkward surfaces with their index built.
struct AwkwardSurfaces : ::testing::Test {
  void SetUp() override {
    BuildAwkwardSurfaces(m);
    analysis.PrepareRayIndex();
  }
  ScopedTestElements elements;
  Model3DClass m;
  AnalysisClass analysis{&m};
};

// A random edge of a surface: its ends, the unit direction across it in the
// surface's plane, the plane's normal and the edge's length; false for an
// edge without a direction across.
struct EdgeFrame {
  Vector3D a, b, across, normal;
  float length = 0.0f;
};

bool RandomEdge(const Model3DClass& m, const ObjectData& o, TestRandom& rnd, EdgeFrame& e) {
  const int k = o.firstNode + int(rnd.Next() % uint32_t(o.NodeCount()));
  const int next = k + 1 < o.lastNode ? k + 1 : o.firstNode;
  e.a = m.nodes[k].position;
  e.b = m.nodes[next].position;
  e.normal = o.plane.Normal();
  e.across = Cross(e.b - e.a, e.normal);
  if (!NormaliseVector(e.across)) return false;
  e.length = Distance3D(e.a, e.b);
  return true;
}

TEST_F(AwkwardSurfaces, RejectedPointsFailTheExactTests) {
  const RayIndex& index = analysis.Index();
  TestRandom rnd(5);
  int convex = 0, rejected = 0, rejectedClose = 0;
  for (int s = 0; s < m.objects.Count(); ++s) {
    const ObjectData& o = m.objects[s];
    if (!(o.flags & kObjSurface) || o.NodeCount() < 3) continue;
    const int position = index.PositionOf(s);
    ASSERT_GE(position, 0);
    bool any = false;
    for (int i = 0; i < 400; ++i) {
      EdgeFrame e;
      if (!RandomEdge(m, o, rnd, e)) continue;
      const Vector3D &a = e.a, &b = e.b, &across = e.across, &normal = e.normal;
      const float length = e.length;
      float offset;
      switch (i % 4) {
        case 0: offset = rnd.Uniform(-6, 6); break;
        case 1: offset = rnd.Uniform(-60, 60); break;
        case 2: offset = rnd.Uniform(-0.1f, 0.1f) * length; break;
        default: offset = rnd.Uniform(-1, 1) * length; break;
      }
      const float lift = i % 3 == 0 ? rnd.Uniform(-2, 2) : i % 3 == 1 ? rnd.Uniform(-0.01f, 0.01f) : 0.0f;
      const Vector3D x = a + (b - a) * rnd.Uniform(-0.3f, 1.3f) + across * offset + normal * lift;
      if (!index.IsSurelyOutside(position, x)) continue;
      any = true;
      ++rejected;
      if (std::fabs(offset) < 10.0f) ++rejectedClose;
      ASSERT_EQ(IsPointInPolygon(m, s, x), 0) << "surface " << s << " point " << i;
      ASSERT_EQ(m.IsPointNearObjectEdge(s, x, 2.0f), 0) << "surface " << s << " point " << i;
    }
    convex += any;
  }
  // The reject must have worked on most surfaces, near their edges too.
  EXPECT_GT(convex, 150);
  EXPECT_GT(rejected, 20000);
  EXPECT_GT(rejectedClose, 100);
}

// The quick accept of points inside a convex surface never takes a point
// that the angle-sum test finds outside, near the edges and nodes where its
// rounding is worst, and off the plane; and it takes most points there, so
// that the angle sums are rarely needed.
TEST_F(AwkwardSurfaces, AcceptedPointsPassTheAngleSumTest) {
  // All edges at once (where the processor can) and one at a time.
  for (const bool vector : {true, false}) {
    RayIndex::AllowAvx512(vector);
    TestRandom rnd(9);
    int accepted = 0, acceptedNearEdges = 0, acceptedNearNodes = 0, acceptedAtEdges = 0, inside = 0;
    for (int s = 0; s < m.objects.Count(); ++s) {
      const ObjectData& o = m.objects[s];
      if (!(o.flags & kObjSurface) || o.NodeCount() < 3) continue;
      for (int i = 0; i < 400; ++i) {
        EdgeFrame e;
        if (!RandomEdge(m, o, rnd, e)) continue;
        const Vector3D &a = e.a, &b = e.b, &across = e.across, &normal = e.normal;
        const float length = e.length;
        // Along the edge (near its nodes for a quarter of the points), then
        // a little to either side of it.
        const float along = i % 4 == 0 ? rnd.Uniform(-0.02f, 0.02f) + float(i % 8 == 0) : rnd.Uniform(0.0f, 1.0f);
        float offset;
        switch (i % 3) {
          case 0: offset = rnd.Uniform(-0.03f, 0.03f) * length; break;
          case 1: offset = rnd.Uniform(-20, 20); break;
          default: offset = rnd.Uniform(-0.3f, 0.3f) * length; break;
        }
        const float lift = i % 5 == 0 ? rnd.Uniform(-2, 2) : i % 5 == 1 ? rnd.Uniform(-0.01f, 0.01f) : 0.0f;
        const Vector3D x = a + (b - a) * along + across * offset + normal * lift;
        const bool in = IsPointInPolygon(m, s, x) != 0;
        inside += in;
        if (!analysis.IsSurelyInsidePolygon(s, x)) continue;
        ++accepted;
        if (std::fabs(offset) < 0.03f * length) ++acceptedNearEdges;
        // Where an edge's angle is within 0.02 of straight.
        if (std::fabs(offset) < 0.004f * length) ++acceptedAtEdges;
        if (i % 4 == 0) ++acceptedNearNodes;
        ASSERT_TRUE(in) << (vector ? "all edges at once" : "edge by edge") << ": surface " << s << " point " << i;
      }
    }
    EXPECT_GT(accepted, 0.5 * inside);
    EXPECT_GT(acceptedNearEdges, 3000);
    EXPECT_GT(acceptedNearNodes, 1000);
    EXPECT_GT(acceptedAtEdges, 5000);
  }
  RayIndex::AllowAvx512(true);
}

// What the index tells the exact tests is surely inside a surface's polygon
// the quick accept takes too (so the angle-sum test finds it inside): deep
// inside, near the nodes and edges, off the plane; and it tells that of
// many points, so that the exact tests are often spared.
TEST_F(AwkwardSurfaces, PointsTheIndexFindsInsideAreTakenByTheQuickAccept) {
  const RayIndex& index = analysis.Index();
  // The quick accept with all edges at once (where the processor can) and one
  // at a time.
  for (const bool vector : {true, false}) {
    RayIndex::AllowAvx512(vector);
    TestRandom rnd(17);
    int told = 0, quick = 0, nearEdges = 0;
    for (int s = 0; s < m.objects.Count(); ++s) {
      const ObjectData& o = m.objects[s];
      if (!(o.flags & kObjSurface) || o.NodeCount() < 3) continue;
      const int position = index.PositionOf(s);
      ASSERT_GE(position, 0);
      const Vector3D centre = m.GetObjectCentre(s);
      for (int i = 0; i < 600; ++i) {
        Vector3D x;
        if (i % 2 == 0) {
          // From the centre towards a node, up to a little beyond it.
          const Vector3D node = m.nodes[o.firstNode + int(rnd.Next() % uint32_t(o.NodeCount()))].position;
          x = centre + (node - centre) * rnd.Uniform(0.0f, 1.02f);
        } else {
          EdgeFrame e;
          if (!RandomEdge(m, o, rnd, e)) continue;
          const float offset = i % 3 == 0 ? rnd.Uniform(-30, 30) : rnd.Uniform(-0.3f, 0.3f) * e.length;
          x = e.a + (e.b - e.a) * rnd.Uniform(0.0f, 1.0f) + e.across * offset;
        }
        if (i % 5 == 0) x = x + o.plane.Normal() * rnd.Uniform(-2, 2);
        if (i % 5 == 1) x = x + o.plane.Normal() * rnd.Uniform(-0.01f, 0.01f);
        const bool sure = analysis.IsSurelyInsidePolygon(s, x);
        quick += sure;
        if (!index.IsSurelyInside(position, x)) continue;
        ++told;
        if (i % 2 == 1) ++nearEdges;
        ASSERT_TRUE(sure) << "surface " << s << " point " << i;
        ASSERT_EQ(IsPointInPolygon(m, s, x), 1) << "surface " << s << " point " << i;
      }
    }
    EXPECT_GT(told, 0.75 * quick);
    EXPECT_GT(nearEdges, 12000);
  }
  RayIndex::AllowAvx512(true);
}

// Concave surfaces and those with more nodes than an outline holds are never
// rejected.
TEST(RayOutlineTest, ConcaveSurfacesHaveNoOutline) {
  Model3DClass m;
  ScopedTestElements elements;
  ResetModel(m);
  const int zone = AddZone(m, "Z");
  const int ell = AddSurface(m, zone, kWall, {{0, 0, 0}, {2000, 0, 0}, {2000, 1000, 0}, {1000, 1000, 0},
                                               {1000, 2000, 0}, {0, 2000, 0}});
  std::vector<Vector3D> many;
  for (int k = 0; k < 12; ++k) {
    const float a = float(k) * 0.5235988f;
    many.push_back({1000 * std::cos(a), 1000 * std::sin(a), 5000});
  }
  const int twelve = AddSurface(m, zone, kWall, many);
  AnalysisClass analysis(&m);
  analysis.PrepareRayIndex();
  const RayIndex& index = analysis.Index();
  EXPECT_FALSE(index.IsSurelyOutside(index.PositionOf(ell), {1800, 1800, 0}));
  EXPECT_FALSE(index.IsSurelyOutside(index.PositionOf(twelve), {9000, 0, 5000}));
  // A convex one is, far away from it.
  const int square = AddRectangle(m, zone, kWall, 0, 100, 0, 0, 1000, 1000);
  analysis.PrepareRayIndex();
  EXPECT_TRUE(analysis.Index().IsSurelyOutside(analysis.Index().PositionOf(square), {1500, 500, 100}));
  EXPECT_FALSE(analysis.Index().IsSurelyOutside(analysis.Index().PositionOf(square), {1002.5f, 500, 100}));
}

// Every edge of an outline counts, however many the surface has: the
// centre of a regular polygon is surely inside, and a point a metre beyond
// the middle of any one edge (inside all the others' lines) surely outside,
// neither inside by the exact tests nor near an edge.
TEST(RayOutlineTest, EveryEdgeOfTheOutlineCounts) {
  for (const int sides : {3, 4, 5, 6, 8}) {
    Model3DClass m;
    ScopedTestElements elements;
    ResetModel(m);
    const int zone = AddZone(m, "Z");
    std::vector<Vector3D> nodes;
    for (int k = 0; k < sides; ++k) {
      const double a = 2.0 * M_PI * k / sides;
      nodes.push_back({float(5000 * std::cos(a)), float(5000 * std::sin(a)), 3000});
    }
    const int surface = AddSurface(m, zone, kWall, nodes);
    AnalysisClass analysis(&m);
    analysis.PrepareRayIndex();
    const RayIndex& index = analysis.Index();
    const int position = index.PositionOf(surface);
    EXPECT_TRUE(index.IsSurelyInside(position, {0, 0, 3000})) << sides << " sides";
    for (int k = 0; k < sides; ++k) {
      const Vector3D middle = (nodes[size_t(k)] + nodes[size_t((k + 1) % sides)]) * 0.5f;
      Vector3D out(middle.x, middle.y, 0.0f);
      NormaliseVector(out);
      const Vector3D x(middle.x + 1000 * out.x, middle.y + 1000 * out.y, 3000);
      EXPECT_TRUE(index.IsSurelyOutside(position, x)) << sides << " sides, edge " << k;
      EXPECT_FALSE(index.IsSurelyInside(position, x)) << sides << " sides, edge " << k;
      EXPECT_EQ(IsPointInPolygon(m, surface, x), 0);
      EXPECT_EQ(m.IsPointNearObjectEdge(surface, x, 2.0f), 0);
    }
  }
}

// Just outside a wide surface far from the origin the reject reaches in to
// about 0.003 of the farthest node's distance, less with the point off the
// plane (that distance taken without the rounding that grows with the
// coordinates); nearer the edge the exact tests decide.
TEST(RayOutlineTest, PointsJustOutsideAWideSurfaceFarOutAreRejected) {
  Model3DClass m;
  ScopedTestElements elements;
  ResetModel(m);
  const int zone = AddZone(m, "Z");
  // 10 m square in the plane z = 40 m, 50 m out.
  const int square = AddRectangle(m, zone, kWall, 0, 40000, 50000, 0, 60000, 10000);
  AnalysisClass analysis(&m);
  analysis.PrepareRayIndex();
  const RayIndex& index = analysis.Index();
  const int position = index.PositionOf(square);
  struct Case {
    Vector3D x;
    bool rejected;
  };
  const Case cases[] = {
      {{50000, 5000, 40000}, false},           // on the edge
      {{49980, 5000, 40000}, false},           // 20 mm out: too near to be sure
      {{49960, 5000, 40000}, true},            // 40 mm out
      {{49960, 5000, 40000.01f}, true},        // and a hundredth of a millimetre off the plane
      {{49960, 5000, 40000.05f}, false},       // too far off the plane for so near the edge
      {{49800, 5000, 40000.1f}, true},         // 200 mm out and a tenth of a millimetre off the plane
      {{49800, 5000, 40030}, false},           // too far off the plane to be sure
      {{60000 + 200, 10000 + 200, 40000}, true},  // past a corner
      {{55000, 10180, 40000}, true},
      {{55000, 9800, 40000}, false},           // inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index.IsSurelyOutside(position, c.x), c.rejected) << c.x.x << " " << c.x.y << " " << c.x.z;
    if (c.rejected) {
      EXPECT_EQ(IsPointInPolygon(m, square, c.x), 0);
      EXPECT_EQ(m.IsPointNearObjectEdge(square, c.x, 2.0f), 0);
    }
  }
}

}  // namespace
