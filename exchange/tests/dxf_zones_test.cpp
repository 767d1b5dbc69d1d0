// Zones made from closed outlines with a height: whatever corner the
// outline starts at and whichever way it turns, the zone's walls face out of
// the room in the model's normals, its floor down and its ceiling up, and the
// surfaces as an exporter writes them (corners turned for Reversed ones)
// close a positive volume of the outline's area times its height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "exchange/tests/support/exchange_fixture.h"

namespace olx::exchange::testing {
namespace {

struct Xy {
  double x, y;
};

// Whether the point lies inside the outline (crossings of a ray along +x).
bool Inside(const std::vector<Xy>& outline, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const Xy a = outline[i], b = outline[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

class DxfZonesTest : public ExchangeTest {};

TEST_F(DxfZonesTest, AnOutlineFromAnyCornerEitherWayRoundMakesAZoneFacingOutWithAPositiveVolume) {
  // An L of 56 m2 (10 x 4 m and 4 x 4 m), 3 m high: 168 m3; started at
  // each of its corners, anticlockwise and clockwise. Started at (10, 4),
  // anticlockwise, its second corner is the reflex one (4, 4).
  const std::vector<Xy> l = {{10, 4}, {4, 4}, {4, 8}, {0, 8}, {0, 0}, {10, 0}};
  struct Case {
    std::string name;
    std::vector<Xy> outline;  // metres
  };
  std::vector<Case> cases;
  for (int turn : {1, -1})
    for (size_t first = 0; first < l.size(); ++first) {
      Case c{std::string(turn > 0 ? "anticlockwise" : "clockwise") + " from corner " + std::to_string(first), {}};
      for (size_t k = 0; k < l.size(); ++k) c.outline.push_back(l[(first + l.size() + turn * int(k)) % l.size()]);
      cases.push_back(c);
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.NewModel();
    std::string text = "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n  8\nROOM\n 70\n1\n 39\n3000\n";
    for (const Xy& p : c.outline)
      text += " 10\n" + std::to_string(p.x * 1000) + "\n 20\n" + std::to_string(p.y * 1000) + "\n";
    text += "  0\nENDSEC\n  0\nEOF\n";
    io.SetDXFOptions(kDxfDefaultOptions);
    ASSERT_EQ(ImportText(ForeignFormat::kDxf, "room.dxf", text), 1) << LastMessage();
    // The floor, six walls and the ceiling, in a zone of their own.
    ASSERT_EQ(model.GetObjectCount(), 8);
    const int zone = model.objects[0].zone;
    int walls = 0, floors = 0, ceilings = 0;
    double byWinding = 0.0, byNormals = 0.0;
    for (int o = 0; o < model.GetObjectCount(); ++o) {
      const ObjectData& d = model.objects[o];
      EXPECT_EQ(d.zone, zone);
      std::vector<Vector3D> p = Nodes(o);
      ASSERT_GE(p.size(), 3u);
      const Vector3D n = d.normal;
      if (d.type == kFloor) {
        ++floors;
        EXPECT_NEAR(n.z, -1.0f, 1e-5f) << "floor " << o;
      } else if (d.type == kCeiling) {
        ++ceilings;
        EXPECT_NEAR(n.z, 1.0f, 1e-5f) << "ceiling " << o;
      } else {
        ++walls;
        // Half a metre out along its normal from the middle of a wall is
        // outside the L, half a metre in is inside.
        EXPECT_NEAR(n.z, 0.0f, 1e-5f);
        double mx = 0, my = 0;
        for (const Vector3D& q : p) mx += q.x / p.size(), my += q.y / p.size();
        EXPECT_FALSE(Inside(c.outline, (mx + 500 * n.x) / 1000, (my + 500 * n.y) / 1000)) << "wall " << o;
        EXPECT_TRUE(Inside(c.outline, (mx - 500 * n.x) / 1000, (my - 500 * n.y) / 1000)) << "wall " << o;
      }
      // The divergence theorem over the surfaces: by their corners as an
      // exporter writes them (turned when Reversed), and by the model's
      // normals (n . p is the same at every point of a face).
      if (d.flags & kObjReversed) std::reverse(p.begin(), p.end());
      double ax = 0, ay = 0, az = 0;
      for (size_t k = 1; k + 1 < p.size(); ++k) {
        const double ux = p[k].x - p[0].x, uy = p[k].y - p[0].y, uz = p[k].z - p[0].z;
        const double vx = p[k + 1].x - p[0].x, vy = p[k + 1].y - p[0].y, vz = p[k + 1].z - p[0].z;
        const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
        byWinding += (p[0].x * cx + p[0].y * cy + p[0].z * cz) / 6.0;
        ax += cx / 2, ay += cy / 2, az += cz / 2;
      }
      const double area = std::sqrt(ax * ax + ay * ay + az * az);
      byNormals += area * (n.x * p[0].x + n.y * p[0].y + n.z * p[0].z) / 3.0;
    }
    EXPECT_EQ(walls, 6);
    EXPECT_EQ(floors, 1);
    EXPECT_EQ(ceilings, 1);
    EXPECT_NEAR(byWinding / 1e9, 168.0, 1e-3);
    EXPECT_NEAR(byNormals / 1e9, 168.0, 1e-3);
  }
}

}  // namespace
}  // namespace olx::exchange::testing
