// The sides an extrusion makes face out of the solid it sweeps, whatever
// corner the base outline starts at (a reflex first corner turns the base's
// plane the other way) and whichever way it turns or is extruded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model3d.h"
#include "model/object_transforms.h"
#include "model/tests/support/ray_test_models.h"

namespace {

// Whether (x, y) lies inside the outline (crossings of a ray along +x).
bool InsideOutline(const std::vector<Vector3D>& outline, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const Vector3D a = outline[i], b = outline[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

TEST(ExtrudedSides, FaceOutOfTheSolidFromAnyCornerOfTheBaseEitherWayRound) {
  // An L of corners (10, 4), (4, 4), (4, 8), (0, 8), (0, 0), (10, 0) m,
  // started at each corner, anticlockwise and clockwise: from (10, 4)
  // anticlockwise its reflex corner is the second, and the base's plane
  // turns against the outline.
  const std::vector<Vector3D> l = {{10000, 4000, 0}, {4000, 4000, 0}, {4000, 8000, 0},
                                   {0, 8000, 0},     {0, 0, 0},       {10000, 0, 0}};
  for (int turn : {1, -1})
    for (size_t first = 0; first < l.size(); ++first)
      for (float dz : {3000.0f, -3000.0f}) {
        std::vector<Vector3D> rotated;
        for (size_t k = 0; k < l.size(); ++k) rotated.push_back(l[(first + l.size() + turn * int(k)) % l.size()]);
        const std::vector<Vector3D>* outline = &rotated;
        SCOPED_TRACE(std::string(turn > 0 ? "anticlockwise" : "clockwise") + " from corner " + std::to_string(first) +
                     (dz > 0 ? ", up" : ", down"));
        Model3DClass m;
        raytest::ResetModel(m);
        const int zone = raytest::AddZone(m, "Room");
        const int base = raytest::AddSurface(m, zone, kFloor, *outline);
        ASSERT_EQ(ExtrudeObject(m, base, 0, 0, dz), 1);
        int sides = 0;
        for (int o = 0; o < m.GetObjectCount(); ++o) {
          constexpr int32_t kSide = kObjLinkedChild | kObjExtrusionParent;
          if (o == base || m.objects[o].link != base || (m.objects[o].flags & kSide) != kSide) continue;
          ++sides;
          const ObjectData& s = m.objects[o];
          const Vector3D n = s.normal;
          EXPECT_NEAR(n.z, 0.0f, 1e-5f);
          const float x = s.center.x, y = s.center.y;
          EXPECT_FALSE(InsideOutline(*outline, x + 500 * n.x, y + 500 * n.y)) << "side " << o;
          EXPECT_TRUE(InsideOutline(*outline, x - 500 * n.x, y - 500 * n.y)) << "side " << o;
        }
        EXPECT_EQ(sides, 6);
      }
}

}  // namespace
