// The areas of the inter-zonal adjacency against hand calculations: a wall
// or a ceiling shared whole is adjacent over its whole area, a wall shared in
// part keeps exposed only the part that is, walls standing on the ground
// touch none of it and a wall sunk into it touches it with what lies below.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "analysis/thermal/adjacency.h"
#include "analysis/thermal/tests/support/thermal_scene.h"
#include "model/plane_region.h"
#include "model/tests/support/ray_test_models.h"
#include "testing/file_contents.h"

using namespace thermaltest;

namespace {

// The surface of the given type of a zone lying in the plane axis = w.
int SurfaceOn(const Model3DClass& m, int zone, int type, int axis, float w) {
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    const ObjectData& o = m.objects[k];
    if (o.zone != zone || o.type != type) continue;
    bool on = o.lastNode > o.firstNode;
    for (int n = o.firstNode; n < o.lastNode; ++n) on = on && (&m.nodes[n].position.x)[axis] == w;
    if (on) return k;
  }
  return -1;
}

// The area of the adjacency records of a surface, by the object touched.
std::map<int, float> ContactsOf(const std::vector<AdjacencyRecord>& records, int object) {
  std::map<int, float> out;
  int current = -1;
  for (const AdjacencyRecord& r : records) {
    if (r.kind == kAdjacencySurface) current = r.object;
    else if (current == object) out[r.object] += r.area;
  }
  return out;
}

struct Expect {
  const char* what;
  int zone;        // 0: room A, 1: room B
  int type;
  int axis;
  float w;
  float area;      // m2, by hand
  float adjacent;  // m2 touching the other room
  float ground;    // m2 touching the ground
  float exposed;   // m2
};

struct Case {
  const char* name;
  Vector3D loA, hiA, loB, hiB;
  std::vector<Expect> expects;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Rooms A and B as boxes; every hand figure within 0.5 % of its area.
const Case kCases[] = {
    {"PartyWall13_5",
     {0, 0, 1000}, {5000, 4500, 4000}, {5000, 0, 1000}, {9000, 4500, 4000},
     {{"A's east wall", 0, kWall, 0, 5000, 13.5f, 13.5f, 0, 0},
      {"B's west wall", 1, kWall, 0, 5000, 13.5f, 13.5f, 0, 0},
      {"A's west wall", 0, kWall, 0, 0, 13.5f, 0, 0, 13.5f}}},
    {"WallSharedInPart",
     {0, 0, 1000}, {5000, 4000, 4000}, {5000, 0, 1000}, {9000, 1500, 4000},
     {{"A's east wall", 0, kWall, 0, 5000, 12.0f, 4.5f, 0, 7.5f},
      {"B's west wall", 1, kWall, 0, 5000, 4.5f, 4.5f, 0, 0}}},
    {"StackedRooms",
     {0, 0, 0}, {5000, 4000, 3000}, {0, 0, 3000}, {5000, 4000, 6000},
     {{"A's ceiling", 0, kRoof, 2, 3000, 20.0f, 20.0f, 0, 0},
      {"B's floor", 1, kFloor, 2, 3000, 20.0f, 20.0f, 0, 0},
      {"A's floor on the ground", 0, kFloor, 2, 0, 20.0f, 0, 20.0f, 0},
      {"A's ground-floor wall", 0, kWall, 1, 0, 15.0f, 0, 0, 15.0f},
      {"B's roof", 1, kRoof, 2, 6000, 20.0f, 0, 0, 20.0f}}},
    {"SunkRoomBesideAnother",
     {0, 0, -1000}, {5000, 4000, 2000}, {5000, 0, -1000}, {9000, 4000, 2000},
     {{"A's south wall, a third underground", 0, kWall, 1, 0, 15.0f, 0, 5.0f, 10.0f},
      {"A's east wall, shared", 0, kWall, 0, 5000, 12.0f, 12.0f, 0, 0},
      {"A's floor below the ground", 0, kFloor, 2, -1000, 20.0f, 0, 20.0f, 0}}},
};

class AdjacencyAreas : public ::testing::TestWithParam<Case> {};

TEST_P(AdjacencyAreas, MatchTheHandCalculation) {
  const Case& c = GetParam();
  ThermalScene s;
  const int zones[2] = {s.AddThermalZone("A"), s.AddThermalZone("B")};
  s.AddBoxRoom(zones[0], c.loA.x, c.loA.y, c.loA.z, c.hiA.x - c.loA.x, c.hiA.y - c.loA.y, c.hiA.z - c.loA.z);
  s.AddBoxRoom(zones[1], c.loB.x, c.loB.y, c.loB.z, c.hiB.x - c.loB.x, c.hiB.y - c.loB.y, c.hiB.z - c.loB.z);
  ASSERT_EQ(s.Adjacencies(), 1);
  std::int32_t stamp = 0;
  std::vector<AdjacencyRecord> records;
  ASSERT_TRUE(DecodeAdjacencyFile(olx::testing::ReadBytes(s.engine.SidePath("adj")), stamp, records).Ok());
  for (const Expect& e : c.expects) {
    SCOPED_TRACE(e.what);
    const int k = SurfaceOn(s.model, zones[e.zone], e.type, e.axis, e.w);
    ASSERT_GE(k, 0);
    const ObjectData& o = s.model.objects[k];
    const float tolerance = 0.005f * e.area;
    EXPECT_NEAR(o.area, e.area, tolerance);
    float adjacent = 0.0f, ground = 0.0f;
    for (const auto& [object, area] : ContactsOf(records, k)) (object < 0 ? ground : adjacent) += area;
    EXPECT_NEAR(adjacent, e.adjacent, tolerance);
    EXPECT_NEAR(ground, e.ground, tolerance);
    EXPECT_NEAR(o.underground, e.ground, tolerance);
    EXPECT_NEAR(o.exposed, e.exposed, tolerance);
    EXPECT_EQ((o.tags & 8) != 0, e.adjacent > 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, AdjacencyAreas, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pieces of plane regions against areas worked out by hand: a concave
// L less a square, a square less a window, a triangle cut by a line.
TEST(PlaneRegions, AreasOfCutsMatchTheHandCalculation) {
  // Millimetres, as the model's.
  const PlaneRegion ell =
      PlaneRegion::FromPolygon({{0, 0}, {4000, 0}, {4000, 1000}, {1000, 1000}, {1000, 3000}, {0, 3000}});
  EXPECT_NEAR(ell.Area(), 6e6, 1e-3);
  for (const ConvexPiece& p : ell.Pieces()) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const PlanePoint& a = p[i];
      const PlanePoint& b = p[(i + 1) % p.size()];
      const PlanePoint& c = p[(i + 2) % p.size()];
      EXPECT_GE((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0) << "a piece is not convex";
    }
  }
  const PlaneRegion square = PlaneRegion::FromPolygon({{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}});
  EXPECT_NEAR(ell.Intersect(square).Area(), 3e6, 1e-3);
  EXPECT_NEAR(ell.Subtract(square).Area(), 3e6, 1e-3);
  const PlaneRegion wall = PlaneRegion::FromPolygon({{0, 0}, {5000, 0}, {5000, 3000}, {0, 3000}});
  const PlaneRegion window = PlaneRegion::FromPolygon({{1000, 900}, {3000, 900}, {3000, 2100}, {1000, 2100}});
  const PlaneRegion rest = wall.Subtract(window);
  EXPECT_NEAR(rest.Area(), 15e6 - 2.4e6, 1e-3);
  EXPECT_NEAR(rest.Intersect(window).Area(), 0.0, 1e-3);
  const PlaneRegion triangle = PlaneRegion::FromPolygon({{0, 0}, {3000, 0}, {0, 3000}});
  EXPECT_NEAR(triangle.Below(0.0, 1.0, -1000.0).Area(), 4.5e6 - 2e6, 1e-3);  // y < 1000
}

// Random star-shaped (so simple, often concave) polygons from a fixed seed:
// the part inside another and the part outside it make up the whole, the
// overlap is the same whichever polygon is cut, and no piece is concave.
TEST(PlaneRegions, CutsOfRandomPolygonsKeepTheirAreas) {
  raytest::TestRandom rnd(20240607);
  auto star = [&](double cx, double cy) {
    std::vector<PlanePoint> ring;
    const int corners = 3 + int(rnd.Next() % 9);
    for (int i = 0; i < corners; ++i) {
      const double angle = 6.283185307179586 * (double(i) + rnd.Uniform(0.1f, 0.9f)) / corners;
      const double radius = rnd.Uniform(500.0f, 4000.0f);
      ring.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return ring;
  };
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    const std::vector<PlanePoint> ring = star(0, 0);
    const PlaneRegion a = PlaneRegion::FromPolygon(ring);
    const PlaneRegion b = PlaneRegion::FromPolygon(star(rnd.Uniform(-3000, 3000), rnd.Uniform(-3000, 3000)));
    const double whole = a.Area();
    double shoelace = 0.0;  // the polygon's own area, by the surveyor's formula
    for (std::size_t i = 0; i < ring.size(); ++i)
      shoelace += ring[i].x * ring[(i + 1) % ring.size()].y - ring[(i + 1) % ring.size()].x * ring[i].y;
    EXPECT_NEAR(whole, 0.5 * std::fabs(shoelace), 1e-6 * whole);
    const double inside = a.Intersect(b).Area(), outside = a.Subtract(b).Area();
    EXPECT_NEAR(inside + outside, whole, 1e-6 * whole);
    EXPECT_NEAR(inside, b.Intersect(a).Area(), 1e-6 * whole);
    EXPECT_LE(inside, std::min(whole, b.Area()) * (1 + 1e-9));
    for (const PlaneRegion& r : {a, b, a.Subtract(b)})
      for (const ConvexPiece& p : r.Pieces())
        for (std::size_t i = 0; i < p.size(); ++i) {
          const PlanePoint& x = p[i];
          const PlanePoint& y = p[(i + 1) % p.size()];
          const PlanePoint& z = p[(i + 2) % p.size()];
          EXPECT_GE((y.x - x.x) * (z.y - x.y) - (y.y - x.y) * (z.x - x.x), -1e-6);
        }
  }
}

}  // namespace
