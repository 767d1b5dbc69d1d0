// Reflector coverage and surface incidence in the OpenGL view's ray layer,
// recorded without a context: surface by surface, coverage marks the second
// node of each ray whose first reflection is off a shown (selected) surface,
// incidence every node on it.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_batch.h"
#include "opengl/gl_rays.h"
#include "opengl/gl_sink.h"

namespace {

using namespace raytest;
using Point = std::tuple<int, int, int>;

class GLRayCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel(model);
    const int zone = AddZone(model, "Hall");
    // Three walls: y = 0, y = 8000 and x = 12000 (closed surfaces).
    south = AddRectangle(model, zone, kWall, 2, 0.0f, 0.0f, 0.0f, 12000.0f, 4000.0f);
    north = AddRectangle(model, zone, kWall, 2, 8000.0f, 0.0f, 0.0f, 12000.0f, 4000.0f);
    east = AddRectangle(model, zone, kWall, 1, 12000.0f, 0.0f, 0.0f, 8000.0f, 4000.0f);
    rays.AllocateBuffers();
    rays.results.sourcePoint = Vector3D(6000, 4000, 1500);
    // First off the south wall, then the north, then the east wall.
    Add({{-1, {6000, 4000, 1500}}, {south, {5000, 0, 1500}}, {north, {4000, 8000, 1500}}, {east, {12000, 7000, 1500}}});
    // First off the north wall, then the south, then the east.
    Add({{-1, {6000, 4000, 1500}}, {north, {7000, 8000, 1500}}, {south, {8000, 0, 1500}}, {east, {12000, 1000, 1500}}});
    // Only two nodes (south, north): no coverage point.
    Add({{-1, {6000, 4000, 1500}}, {south, {3000, 0, 1500}}, {north, {2000, 8000, 1500}}});
    sink.keepPrimitives = true;
    gl.SetSink(&sink);
  }
  void Add(std::vector<RayManagementClass::Hit> hits) {
    ASSERT_GE(rays.AddRay(hits, int(hits.size()) - 1, 16), 0);
  }
  void Select(std::initializer_list<int> objects) {
    for (int o = 0; o < model.GetObjectCount(); ++o) model.objects[o].state = kNotSelected;
    for (int o : objects) model.objects[o].state = kSelected;
    model.selectedCount = int(objects.size());
  }
  // The points drawn, to the millimetre.
  std::multiset<Point> Points(int mode) {
    rays.displayMode = mode;
    sink.primitives.clear();
    EXPECT_EQ(DrawRaysGL(rays, gl, &model, nullptr), 1);
    std::multiset<Point> out;
    for (const RecordedPrimitive& p : sink.primitives) {
      EXPECT_EQ(p.mode, glmode::kPoints);
      for (const BatchVertex& v : p.vertices) out.insert({int(v.x), int(v.y), int(v.z)});
    }
    return out;
  }

  Model3DClass model;
  RayManagementClass rays;
  RecordingGLSink sink;
  DrawGLClass gl;
  int south = -1, north = -1, east = -1;
};

TEST_F(GLRayCoverageTest, CoverageMarksTheSecondNodesOfRaysFirstReflectedOffTheSurface) {
  Select({south});
  // Only the first ray reflects first off the south wall and goes on: its
  // second node, on the north wall.
  EXPECT_EQ(Points(kRaysCoverage), (std::multiset<Point>{{4000, 8000, 1500}}));
  Select({north});
  EXPECT_EQ(Points(kRaysCoverage), (std::multiset<Point>{{8000, 0, 1500}}));
  Select({});  // nothing selected: every surface
  EXPECT_EQ(Points(kRaysCoverage), (std::multiset<Point>{{4000, 8000, 1500}, {8000, 0, 1500}}));
  // A hidden zone's surfaces take no part.
  model.zones[model.objects[south].zone].flags |= kZoneHidden;
  EXPECT_TRUE(Points(kRaysCoverage).empty());
}

TEST_F(GLRayCoverageTest, IncidenceMarksEveryNodeOnTheSurfaces) {
  Select({east});
  EXPECT_EQ(Points(kRaysIncidence), (std::multiset<Point>{{12000, 7000, 1500}, {12000, 1000, 1500}}));
  Select({south, north});
  EXPECT_EQ(Points(kRaysIncidence).size(), 6u);  // two nodes of each of the three rays
}

}  // namespace
