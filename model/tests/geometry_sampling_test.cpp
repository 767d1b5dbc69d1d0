// Sample points on surfaces, lines and points.
#include <gtest/gtest.h>

#include <cmath>

#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_sampling.h"
#include "support/ray_test_models.h"

using namespace raytest;

namespace {

class SamplingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel(m);
    zone = AddZone(m, "Z");
  }
  // Every point of a walk with its result code.
  std::vector<std::pair<Vector3D, int>> Walk(ObjectSampleIterator& it, int object, int a = -1,
                                             float density = 1.0f) {
    std::vector<std::pair<Vector3D, int>> out;
    EXPECT_EQ(it.GetSamplePoint(object, density), 1);
    for (int guard = 0; guard < 100000; ++guard) {
      const int r = it.GetSamplePoint(a, density);
      if (r == 0) break;
      out.push_back({analysis.currentPoint(), r});
    }
    return out;
  }
  Model3DClass m;
  ScopedTestElements elements;
  AnalysisClass analysis{&m};
  int zone = 0;
};

// The first row starts one spacing in from the corner, later rows at the
// grid's u start; each row takes one point past its end, and the last row's
// wrap one point past the v end before the walk ends.
TEST_F(SamplingTest, SurfaceGridStartsOneStepInAndEndsPastItsLastRow) {
  const int s = AddRectangle(m, zone, kFloor, 0, 50.0f, 0, 0, 1000, 1000);
  ObjectSampleIterator it(m, analysis, false);
  const auto points = Walk(it, s);
  // 10 + 1 points on the first row, 11 + 1 on each of the ten others, one more.
  ASSERT_EQ(points.size(), 11u + 10u * 12u + 1u);
  EXPECT_EQ(points[0].first, Vector3D(100, 0, 50));
  EXPECT_EQ(points[10].first, Vector3D(1100, 0, 50));
  EXPECT_EQ(points[11].first, Vector3D(0, 100, 50));
  EXPECT_EQ(points.back().first, Vector3D(0, 1100, 50));
  EXPECT_EQ(points.back().second, -1);
  int inside = 0;
  for (const auto& [p, r] : points) {
    EXPECT_FLOAT_EQ(p.z, 50.0f);
    EXPECT_NEAR(std::fmod(p.x, 100.0f), 0.0f, 1e-3f);
    if (r == 1) {
      ++inside;
      EXPECT_LE(p.x, 1000.0f);
    } else {
      EXPECT_EQ(r, -1);
      // The one point past each row's end, or a corner of the polygon.
      const bool corner = (p.x == 0.0f || p.x == 1000.0f) && (p.y == 0.0f || p.y == 1000.0f);
      EXPECT_TRUE(p.x > 1000.0f || p.y > 1000.0f || corner) << p.x << "," << p.y;
    }
  }
  // The grid's corners fall on the polygon's corners, which the angle-sum
  // test does not count as inside (the first of them is not sampled).
  EXPECT_EQ(inside, 11 * 11 - 4);
  EXPECT_EQ(it.GetSamplePoint(-1), 0);  // finished walks stay finished
}

TEST_F(SamplingTest, VerticalSurfaceAndOpeningsAndJitter) {
  const int wall = AddRectangle(m, zone, kWall, 1, 300.0f, 0, 0, 1000, 1000);  // x = 300, u along y
  const int hole = AddRectangle(m, zone, kWindow, 1, 300.0f, 400, 400, 600, 600, kGlass);
  LinkOpening(m, wall, hole);
  ObjectSampleIterator it(m, analysis, false);
  int inside = 0, skipped = 0;
  for (const auto& [p, r] : Walk(it, wall)) {
    EXPECT_NEAR(p.x, 300.0f, 1e-3f);
    if (r == 1) {
      ++inside;
      EXPECT_FALSE(p.y > 400 && p.y < 600 && p.z > 400 && p.z < 600);
    } else {
      ++skipped;
    }
  }
  // Less the corners, and the five grid points inside the window or on its
  // edges (the window's own corners stay with the wall).
  EXPECT_EQ(inside, 11 * 11 - 4 - 5);
  // Jittered points repeat when the model asks for it.
  m.options2 |= 512;
  const auto j1 = Walk(it, wall, -3);
  const auto j2 = Walk(it, wall, -3);
  ASSERT_EQ(j1.size(), j2.size());
  for (size_t i = 0; i < j1.size(); ++i) EXPECT_EQ(j1[i].first, j2[i].first);
  EXPECT_NE(j1[5].first, Walk(it, wall)[5].first);
  (void)skipped;
}

TEST_F(SamplingTest, LineWalksEveryEdgeOnce) {
  m.sampleSpacing = 250.0f;
  const int line = AddObjectWithNodes(m, zone, kLineType, kObjLine, {{0, 0, 0}, {1000, 0, 0}});
  ObjectSampleIterator it(m, analysis, false);
  std::vector<float> xs;
  for (const auto& [p, r] : Walk(it, line)) {
    EXPECT_EQ(r, 1);
    xs.push_back(p.x);
  }
  EXPECT_EQ(xs, (std::vector<float>{0, 250, 500, 750, 1000}));

  const int chain = AddObjectWithNodes(m, zone, kLineType, kObjLine, {{0, 0, 0}, {500, 0, 0}, {500, 600, 0}});
  std::vector<Vector3D> pts;
  for (const auto& [p, r] : Walk(it, chain)) pts.push_back(p);
  const std::vector<Vector3D> expected = {{0, 0, 0},     {250, 0, 0},   {500, 0, 0},
                                          {500, 250, 0}, {500, 500, 0}, {500, 600, 0}};
  EXPECT_EQ(pts, expected);

  // A closed chain comes back to its first node without repeating it.
  const int ring = AddObjectWithNodes(m, zone, kLineType, kObjLine | kObjClosed,
                                      {{0, 0, 0}, {500, 0, 0}, {500, 500, 0}});
  // Edges of 500, 500 and 707 mm: 3 points, 2 more, and 2 on the closing edge.
  EXPECT_EQ(Walk(it, ring).size(), 3u + 2u + 2u);
}

TEST_F(SamplingTest, PointsAndScaledWalks) {
  const int point = AddObjectWithNodes(m, zone, kLight, kObjPoint, {{10, 20, 30}}, kLightBulb);
  ObjectSampleIterator it(m, analysis, false);
  const auto once = Walk(it, point);
  ASSERT_EQ(once.size(), 1u);
  EXPECT_EQ(once[0].first, Vector3D(10, 20, 30));
  EXPECT_EQ(it.GetSamplePoint(99), 0);  // invalid object

  const int s = AddRectangle(m, zone, kFloor, 0, 0.0f, 0, 0, 2500, 1000);
  ObjectSampleIterator scaled(m, analysis, true);
  const auto grid = Walk(scaled, s, -1, 1.0f);  // spacing 2500 / 25 = 100
  ASSERT_FALSE(grid.empty());
  EXPECT_EQ(grid[0].first, Vector3D(0, 0, 0));
  EXPECT_FLOAT_EQ(grid[1].first.x, 100.0f);
  int inside = 0;
  for (const auto& g : grid) inside += g.second == 1;
  EXPECT_EQ(inside, 26 * 11 - 4);
  // A negative density delivers the stored centre once.
  EXPECT_EQ(scaled.GetSamplePoint(s, 1.0f), 1);
  EXPECT_EQ(scaled.GetSamplePoint(-1, -1.0f), 1);
  EXPECT_EQ(analysis.currentPoint(), Vector3D(1250, 500, 0));
  EXPECT_EQ(scaled.GetSamplePoint(-1, -1.0f), 0);
}

}  // namespace
