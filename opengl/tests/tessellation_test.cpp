// The polygon tessellator without a context: contours become holes, the
// buffer's contour marks, and the clipped and projected shadow contours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "opengl/gl_batch.h"
#include "opengl/tessellation.h"

namespace {

double TriangleArea(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
  return std::sqrt(x * x + y * y + z * z) / 2.0;
}

struct Triangles {
  double area = 0.0;
  std::vector<BatchVertex> vertices;
};
Triangles Collect(const RecordingGLSink& sink) {
  Triangles t;
  for (const BatchGroup& g : sink.groups) {
    const std::vector<BatchVertex> v = g.Expand(g.triangles);
    t.vertices.insert(t.vertices.end(), v.begin(), v.end());
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) t.area += TriangleArea(v[i], v[i + 1], v[i + 2]);
  }
  return t;
}

std::vector<Vector3D> Rect(float x0, float z0, float x1, float z1) {
  return {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
}

TEST(TessellationTest, AWallWithTwoWindowsHasTwoHoles) {
  TessPolyClass tess;
  RecordingGLSink sink;
  const auto wall = Rect(0, 0, 6000, 3000);
  const auto window1 = Rect(500, 1000, 1500, 2000);
  const auto window2 = Rect(3000, 800, 5000, 2200);
  // With and without the reverse flag the holes stay holes.
  for (int reverse : {0, 1}) {
    sink.Reset();
    ASSERT_EQ(tess.Begin(), 1);
    tess.AddContour(wall.data(), 4, reverse);
    tess.AddContour(window1.data(), 4, 0);
    tess.AddContour(window2.data(), 4, 1);
    ASSERT_EQ(tess.Render(sink), 1);
    const Triangles t = Collect(sink);
    EXPECT_NEAR(t.area, 6000.0 * 3000 - 1000.0 * 1000 - 2000.0 * 1400, 1.0) << reverse;
    // No triangle lies inside a window.
    for (std::size_t i = 0; i + 2 < t.vertices.size(); i += 3) {
      const double cx = (t.vertices[i].x + t.vertices[i + 1].x + t.vertices[i + 2].x) / 3.0;
      const double cz = (t.vertices[i].z + t.vertices[i + 1].z + t.vertices[i + 2].z) / 3.0;
      EXPECT_FALSE(cx > 500 && cx < 1500 && cz > 1000 && cz < 2000);
      EXPECT_FALSE(cx > 3000 && cx < 5000 && cz > 800 && cz < 2200);
    }
    EXPECT_EQ(tess.Count(), 0);
  }
}

TEST(TessellationTest, TheReverseFlagFeedsTheContourBackwards) {
  TessPolyClass tess;
  const auto wall = Rect(0, 0, 10, 5);
  ASSERT_EQ(tess.Begin(), 1);
  tess.AddContour(wall.data(), 4, 1);
  ASSERT_EQ(tess.Count(), 4);
  EXPECT_EQ(tess.Vertices()[0].contourStart, 1);
  EXPECT_EQ(tess.Vertices()[0].x, 0.0);
  EXPECT_EQ(tess.Vertices()[0].z, 5.0);  // the last node first
  EXPECT_EQ(tess.Vertices()[3].z, 0.0);
  EXPECT_EQ(tess.Vertices()[3].x, 0.0);
  EXPECT_EQ(tess.Vertices()[1].contourStart, 0);
  RecordingGLSink sink;
  tess.Render(sink);
  EXPECT_EQ(tess.Count(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tess.Vertices()[i].contourStart, 0) << i;
  // An empty polygon still renders (nothing).
  ASSERT_EQ(tess.Begin(), 1);
  sink.Reset();
  EXPECT_EQ(tess.Render(sink), 1);
  EXPECT_TRUE(sink.Empty());
}

TEST(TessellationTest, CrossingContoursAreStillFilled) {
  TessPolyClass tess;
  RecordingGLSink sink;
  const std::vector<Vector3D> bow = {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}};
  ASSERT_EQ(tess.Begin(), 1);
  tess.AddContour(bow.data(), 4, 0);
  tess.Render(sink);
  EXPECT_EQ(tess.lastError, 0);
  EXPECT_NEAR(Collect(sink).area, 50.0, 1e-6);  // the two triangles of the bow tie
}

// A sun from the south-east at 45 degrees and the ground as the plane.
ShadowProjector SlantedSun() {
  ShadowProjector p;
  p.ResetPlane();
  const float k = 1.0f / std::sqrt(2.0f);
  p.sunVector = {k, 0.0f, k};
  p.sunAltitude = 0.785f;
  return p;
}

TEST(TessellationTest, AShadowContourFarFromTheSunAddsNothing) {
  TessPolyClass tess;
  ShadowCapPlanes planes;
  planes.first.c = 1.0f;  // the ground, the sun above it
  const auto below = Rect(0, -50, 10, -5);
  ASSERT_EQ(tess.Begin(), 1);
  tess.AddShadowContour(1, below.data(), 4, 0, planes, SlantedSun());
  EXPECT_EQ(tess.Count(), 0);
  RecordingGLSink sink;
  tess.Render(sink);
}

TEST(TessellationTest, ACrossingContourGivesItsCrossingsAndShadowsInWalkingOrder) {
  TessPolyClass tess;
  ShadowCapPlanes planes;
  planes.first.c = 1.0f;
  planes.eyeOnSunSide = true;
  const std::vector<Vector3D> square = {{0, 0, -1}, {10, 0, -1}, {10, 0, 1}, {0, 0, 1}};
  ASSERT_EQ(tess.Begin(), 1);
  tess.AddShadowContour(1, square.data(), 4, 0, planes, SlantedSun());
  // B-C crosses at (10, 0, 0); C's shadow is one unit towards -x; D's too;
  // D-A crosses at (0, 0, 0).
  const double expected[4][3] = {{10, 0, 0}, {9, 0, 0}, {-1, 0, 0}, {0, 0, 0}};
  ASSERT_EQ(tess.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(tess.Vertices()[i].x, expected[i][0], 1e-4) << i;
    EXPECT_NEAR(tess.Vertices()[i].z, expected[i][2], 1e-4) << i;
    EXPECT_EQ(tess.Vertices()[i].contourStart, i == 0 ? 1 : 0);
  }
  // Seen with the eye on the other side, the contour is walked backwards.
  RecordingGLSink sink;
  tess.Render(sink);
  planes.eyeOnSunSide = false;
  ASSERT_EQ(tess.Begin(), 1);
  tess.AddShadowContour(1, square.data(), 4, 0, planes, SlantedSun());
  // From D backwards: D's shadow, C's, the crossing C-B, nothing at A, the
  // crossing A-D and D's shadow again (a start vertex shows at both ends).
  ASSERT_EQ(tess.Count(), 5);
  EXPECT_NEAR(tess.Vertices()[0].x, -1.0, 1e-4);
  EXPECT_NEAR(tess.Vertices()[4].x, -1.0, 1e-4);
  EXPECT_NEAR(tess.Vertices()[2].x, 10.0, 1e-4);
}

// A contour the buffer cannot be grown for drops the whole polygon: nothing
// is written past the buffer, nothing is drawn, and the next polygon draws.
TEST(TessellationTest, AContourTooLargeForTheBufferDropsThePolygon) {
  TessPolyClass tess;
  RecordingGLSink sink;
  const auto wall = Rect(0, 0, 10, 5);
  const auto hole = Rect(2, 1, 4, 3);
  ASSERT_EQ(tess.Begin(), 1);
  tess.AddContour(wall.data(), 4, 0);
  const int capacity = tess.Capacity();
  // A count no buffer can hold (the room asked for would pass an int).
  tess.AddContour(hole.data(), std::numeric_limits<int>::max(), 0);
  EXPECT_EQ(tess.Capacity(), capacity);
  tess.AddContour(hole.data(), 4, 0);  // the dropped polygon takes no more
  tess.AddVertex(1, 1, 1);
  EXPECT_EQ(tess.Render(sink), 1);
  EXPECT_TRUE(sink.Empty());
  EXPECT_EQ(tess.Count(), 0);
  // The next polygon is whole again.
  sink.Reset();
  ASSERT_EQ(tess.Begin(), 1);
  tess.AddContour(wall.data(), 4, 0);
  tess.AddContour(hole.data(), 4, 0);
  tess.Render(sink);
  EXPECT_NEAR(Collect(sink).area, 50.0 - 4.0, 1e-6);
}

// Growth is to the size needed at that moment, and the buffer is kept
// between polygons (it only grows).
TEST(TessellationTest, TheBufferGrowsToWhatIsNeededAndIsKept) {
  TessPolyClass tess;
  const auto wall = Rect(0, 0, 10, 5);
  ASSERT_EQ(tess.Begin(), 1);
  tess.AddContour(wall.data(), 4, 0);
  EXPECT_EQ(tess.Capacity(), 5);  // count + node count + 1
  tess.AddContour(wall.data(), 4, 0);
  EXPECT_EQ(tess.Capacity(), 9);
  tess.AddVertex(1, 2, 3);  // room left: no growth
  EXPECT_EQ(tess.Capacity(), 9);
  RecordingGLSink sink;
  tess.Render(sink);
  ASSERT_EQ(tess.Begin(), 1);
  tess.AddContour(wall.data(), 4, 0);
  EXPECT_EQ(tess.Capacity(), 9);
  tess.Free();
  EXPECT_EQ(tess.Capacity(), 0);
  EXPECT_EQ(tess.Vertices(), nullptr);
}

// A window duplicated in place, again and again, puts the same hole many
// times into its wall. Under the odd winding rule an even number of equal
// holes leaves the wall whole and an odd number cuts the hole once; the
// triangles are those of the wall with no hole or with one hole, so the
// copies cost the tessellator nothing (sixteen thousand of them would keep
// its sweep busy for many minutes). A different window keeps its hole
// whatever the copies do.
TEST(TessellationTest, EqualHolesCancelInPairs) {
  const auto wall = Rect(0, 0, 6000, 3000);
  const auto window = Rect(500, 1000, 1500, 2000);
  const auto other = Rect(3000, 800, 5000, 2200);
  TessPolyClass tess;
  RecordingGLSink sink;
  // The triangles of the wall alone and of the wall with one hole.
  const auto draw = [&](int copies, bool withOther) {
    sink.Reset();
    EXPECT_EQ(tess.Begin(), 1);
    tess.AddContour(wall.data(), 4, 0);
    for (int i = 0; i < copies; ++i) tess.AddContour(window.data(), 4, 0);
    if (withOther) tess.AddContour(other.data(), 4, 1);
    EXPECT_EQ(tess.Render(sink), 1);
    EXPECT_EQ(tess.Count(), 0);
    return Collect(sink);
  };
  const std::size_t whole = draw(0, false).vertices.size();
  const std::size_t holed = draw(1, false).vertices.size();
  ASSERT_EQ(whole, 6u);  // two triangles
  const struct {
    int copies;
    bool withOther;
    double area;
  } cases[] = {
      {2, false, 6000.0 * 3000},
      {3, false, 6000.0 * 3000 - 1000.0 * 1000},
      {4, false, 6000.0 * 3000},
      {16384, false, 6000.0 * 3000},
      {16385, false, 6000.0 * 3000 - 1000.0 * 1000},
      {2, true, 6000.0 * 3000 - 2000.0 * 1400},
      {5, true, 6000.0 * 3000 - 1000.0 * 1000 - 2000.0 * 1400},
  };
  for (const auto& c : cases) {
    const Triangles t = draw(c.copies, c.withOther);
    EXPECT_NEAR(t.area, c.area, 1.0) << c.copies << " copies";
    if (!c.withOther) {
      EXPECT_EQ(t.vertices.size(), c.copies % 2 ? holed : whole) << c.copies << " copies";
    }
  }
}

}  // namespace
