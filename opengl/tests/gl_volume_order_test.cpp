// The value volume's drawing order from the far side towards the eye, the
// faces each cell shows, stacked slices across the grid axis, and the alpha
// of a value.
#include <gtest/gtest.h>

#include <cmath>

#include "opengl/gl_grid_data.h"

namespace {

// Cells of 1000 mm from the origin.
float Lower(int, int i) { return 1000.0f * float(i); }

TEST(GLAnalysisDataVolume, FarCellsFirstAndFacesTowardsTheEye) {
  const Vector3D centre{1500.0f, 1000.0f, 500.0f};
  // The eye far out along +x, a little above: x outermost, ascending.
  auto order = VolumeDrawingOrder(3, 2, 1, {50000.0f, 1200.0f, 9000.0f}, centre, 63, Lower);
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order.front().ix, 0);
  EXPECT_EQ(order.back().ix, 2);
  EXPECT_EQ(order[0].iy, 0);  // eye.y above the centre: ascending
  EXPECT_EQ(order[1].iy, 1);
  for (const GLVolumeCell& c : order) {
    EXPECT_TRUE(c.faces & kFaceMaxX);
    EXPECT_TRUE(c.faces & kFaceMaxZ);
    EXPECT_FALSE(c.faces & (kFaceMinX | kFaceMinZ));
  }
  // The eye moved to the other side: the order reverses.
  auto back = VolumeDrawingOrder(3, 2, 1, {-50000.0f, 800.0f, -9000.0f}, centre, 63, Lower);
  EXPECT_EQ(back.front().ix, 2);
  EXPECT_EQ(back.back().ix, 0);
  EXPECT_EQ(back[0].iy, 1);
  for (const GLVolumeCell& c : back) EXPECT_EQ(c.faces & (kFaceMinX | kFaceMinZ), kFaceMinX | kFaceMinZ);
  // Further off in y than in x: y outermost.
  auto yOuter = VolumeDrawingOrder(3, 2, 1, {1600.0f, 90000.0f, 0.0f}, centre, 63, Lower);
  EXPECT_EQ(yOuter[0].iy, 0);
  EXPECT_EQ(yOuter[1].iy, 0);
  EXPECT_EQ(yOuter[2].iy, 0);
  EXPECT_EQ(yOuter[3].iy, 1);
  // Slices across z: only the z faces.
  for (const GLVolumeCell& c : VolumeDrawingOrder(2, 2, 2, {0, 0, 9000.0f}, centre, kFaceMinZ | kFaceMaxZ, Lower))
    EXPECT_EQ(c.faces & ~(kFaceMinZ | kFaceMaxZ), 0);
  // A volume of one cell, and none.
  EXPECT_EQ(VolumeDrawingOrder(1, 1, 1, {0, 0, 0}, centre, 63, Lower).size(), 1u);
  EXPECT_TRUE(VolumeDrawingOrder(0, 4, 4, {0, 0, 0}, centre, 63, Lower).empty());
}

TEST(GLAnalysisDataVolume, AlphaOfAValue) {
  EXPECT_FLOAT_EQ(VolumeAlpha(100.0f, 0.0f, 100.0f), 0.75f);
  EXPECT_FLOAT_EQ(VolumeAlpha(50.0f, 0.0f, 100.0f), 0.375f);
  EXPECT_LT(VolumeAlpha(1.3f, 0.0f, 100.0f), 0.01f);  // below 1.33 % of the range: not drawn
  EXPECT_FLOAT_EQ(VolumeAlpha(-5.0f, 0.0f, 100.0f), 0.0f);
  EXPECT_FLOAT_EQ(VolumeAlpha(500.0f, 0.0f, 100.0f), 1.0f);
  EXPECT_FLOAT_EQ(VolumeAlpha(5.0f, 5.0f, 5.0f), 0.0f);  // an empty range
  EXPECT_FLOAT_EQ(VolumeAlpha(std::nanf(""), 0.0f, 100.0f), 0.0f);
}

// The corner cells of smooth cells: the next cell along each axis of the
// corner's bits, the last cell of an axis standing for its far side.
TEST(GLAnalysisDataVolume, SmoothCellsTakeTheirCornersFromTheNeighbouringCells) {
  auto index = [](int ny, int nz, int ix, int iy, int iz) { return std::size_t(nz * (iy + ix * ny) + iz); };
  std::size_t c[8];
  VolumeCornerCells(4, 3, 2, 1, 1, 0, c);
  EXPECT_EQ(c[0], index(3, 2, 1, 1, 0));
  EXPECT_EQ(c[1], index(3, 2, 2, 1, 0));  // x
  EXPECT_EQ(c[2], index(3, 2, 1, 2, 0));  // y
  EXPECT_EQ(c[4], index(3, 2, 1, 1, 1));  // z
  EXPECT_EQ(c[7], index(3, 2, 2, 2, 1));
  // The far corner cell: every corner is the cell itself.
  VolumeCornerCells(4, 3, 2, 3, 2, 1, c);
  for (std::size_t k : c) EXPECT_EQ(k, index(3, 2, 3, 2, 1));
  // A volume of one cell.
  VolumeCornerCells(1, 1, 1, 0, 0, 0, c);
  for (std::size_t k : c) EXPECT_EQ(k, 0u);
  // Each face's four corners lie on its side of the box: all share the
  // face's bit at the face's value, and together they are four corners.
  const int axisBit[6] = {1, 1, 2, 2, 4, 4};
  const bool far[6] = {false, true, false, true, true, false};  // kFaceMinX .. kFaceMinZ
  for (int f = 0; f < 6; ++f) {
    int seen = 0;
    for (int corner : kGLFaceCorners[f]) {
      EXPECT_EQ((corner & axisBit[f]) != 0, far[f]) << "face " << f << " corner " << corner;
      seen |= 1 << corner;
    }
    EXPECT_EQ(__builtin_popcount(unsigned(seen)), 4) << "face " << f;
  }
}

}  // namespace
