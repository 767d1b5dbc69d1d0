// The ray display's geometry and colours: the trail that follows a particle
// in the animated-ray display with arrows, and the colours of the selected
// surfaces in reflector coverage.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/tests/support/acoustic_scene.h"

namespace {

// One ray from the origin along three sides of a 1 m square.
RayManagementClass SquareRay() {
  RayManagementClass s;
  s.AllocateBuffers();
  std::vector<RayManagementClass::Hit> hits{
      {-1, {0, 0, 0}}, {0, {1000, 0, 0}}, {1, {1000, 1000, 0}}, {2, {0, 1000, 0}}};
  s.AddRay(hits, 3, 1025);
  return s;
}

// The trail runs from distance - length (the source at the least) to the
// distance, through the nodes it passes, each piece on its segment; a trail
// that would start beyond the path is not drawn.
TEST(RayDisplay, TheTrailFollowsThePathBehindTheParticle) {
  const RayManagementClass s = SquareRay();
  struct Case {
    double distance, length;
    std::vector<Vector3D> points;
    std::vector<int> segments;
  };
  const Case cases[] = {
      {500, 800, {{0, 0, 0}, {500, 0, 0}}, {0}},
      {1000, 1000, {{0, 0, 0}, {1000, 0, 0}}, {0}},
      {1500, 800, {{700, 0, 0}, {1000, 0, 0}, {1000, 500, 0}}, {0, 1}},
      {2500, 2000, {{500, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {500, 1000, 0}}, {0, 1, 2}},
      {2200, 200, {{1000, 1000, 0}, {800, 1000, 0}}, {2}},  // starts on a node
      {3500, 100, {}, {}},
  };
  for (const Case& c : cases) {
    const RayTrail t = MakeRayTrail(s, 0, c.distance, c.length);
    ASSERT_EQ(t.points.size(), c.points.size()) << c.distance;
    EXPECT_EQ(t.segments, c.segments) << c.distance;
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(t.points[i].x, c.points[i].x, 0.01f) << c.distance << " point " << i;
      EXPECT_NEAR(t.points[i].y, c.points[i].y, 0.01f) << c.distance << " point " << i;
    }
  }
  EXPECT_TRUE(MakeRayTrail(s, 1, 500, 100).points.empty()) << "no such ray";
}

// Selected surfaces take pale colours from the store's seed, in object
// order: the same on every drawing until the seed changes, and the coverage
// legend lists them as "Index" entries.
TEST(RayDisplay, SelectedSurfacesKeepTheirPaleColoursUntilReseeded) {
  acoustictest::BoxRoom room({4000, 4000, 3000}, {2000, 2000, 1500});
  RayManagementClass s;
  EXPECT_TRUE(SelectedSurfaceColours(s, room.model).empty()) << "nothing selected";
  room.model.SetObjectSelection(room.firstFace, kSelected);
  room.model.SetObjectSelection(room.firstFace + 2, kSelected);
  room.model.SetObjectSelection(room.speaker, kSelected);  // not a surface
  const std::vector<TColor> colours = SelectedSurfaceColours(s, room.model);
  ASSERT_EQ(colours.size(), 2u);
  for (TColor c : colours)
    for (int shift : {0, 8, 16}) EXPECT_GE(int((c >> shift) & 0xFF), 55) << "pale";
  EXPECT_NE(colours[0], colours[1]);
  EXPECT_EQ(SelectedSurfaceColours(s, room.model), colours) << "the same on the next drawing";
  s.displayMode = kRaysCoverage;
  const RayLegend legend = MakeRayLegend(s, colours);
  EXPECT_EQ(legend.title, "Index");
  ASSERT_EQ(legend.entries.size(), 2u);
  EXPECT_STREQ(legend.entries[1].name, "  2  ");
  EXPECT_EQ(TColor(legend.entries[1].colour), colours[1]);
  // Alt: a new seed, new colours (the seed stays within 0..32000).
  const int seed = s.colourSeed;
  for (int tries = 0; tries < 5 && s.colourSeed == seed; ++tries) ReseedSurfaceColours(s);
  EXPECT_NE(s.colourSeed, seed);
  EXPECT_GE(s.colourSeed, 0);
  EXPECT_LE(s.colourSeed, 32000);
  EXPECT_NE(SelectedSurfaceColours(s, room.model), colours);
}

}  // namespace
