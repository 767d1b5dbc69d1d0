// The sun-path diagram's sky data over the model: the subdivision's
// scattered points (the same every frame for the same seed) and the cells
// of the sky value dome (faint cells left out, the strongest half
// transparent, the last sector taking the table's first entry).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/solar/sun_path_diagram.h"
#include "opengl/gl_sun_paths.h"

namespace {

TEST(GLSunPathsSky, PointsRepeatForTheSameSeedAndFollowTheSubdivision) {
  EXPECT_TRUE(SkyPatchPoints(0, 35242).empty());
  EXPECT_EQ(SkyPatchColour(0), -1);
  EXPECT_EQ(SkyPatchColour(kSunPathPointsA | kSunPathPointsB), 0xFF00FF);  // A first
  EXPECT_EQ(SkyPatchColour(kSunPathPointsB), 0x00FF00);
  EXPECT_EQ(SkyPatchColour(kSunPathPointsC), 0xFFFF00);
  for (int flags : {kSunPathPointsA, kSunPathPointsB, kSunPathPointsC}) {
    const auto a = SkyPatchPoints(flags, 35242), b = SkyPatchPoints(flags, 35242), c = SkyPatchPoints(flags, 7);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), c.size());
    bool moved = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].azimuth, b[i].azimuth);
      EXPECT_EQ(a[i].altitude, b[i].altitude);
      moved = moved || a[i].azimuth != c[i].azimuth;
      // Within the band of 10 degrees about its altitude and above the horizon.
      EXPECT_GT(a[i].altitude, 0.0f);
      EXPECT_LT(a[i].altitude, 1.65f);
      EXPECT_TRUE(std::isfinite(a[i].azimuth));
    }
    EXPECT_TRUE(moved);  // another seed scatters them elsewhere
  }
}

TEST(GLSunPathsSky, TheDomeLeavesOutFaintCellsAndHoldsAlphaTo128) {
  auto d = std::make_unique<SunPathDiagram>();
  d->rows = 2;
  d->columns = 4;
  d->skyGrid[0][0] = 100;  // sector 4 of band 0 takes entry 0
  d->skyGrid[0][1] = 6;    // 6 / 100 x 255 = 15: left out
  d->skyGrid[0][2] = 7;    // 17: drawn
  d->skyGrid[1][3] = 50;   // 127
  const auto cells = SkyDomeCells(*d, 100.0f);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].alpha, 17);
  EXPECT_FLOAT_EQ(cells[0].azimuth0, 90.0f + 90.0f);  // sector 2
  EXPECT_FLOAT_EQ(cells[0].altitude1, 45.0f);
  EXPECT_EQ(cells[1].alpha, 128);  // the maximum: 255 held to 128
  EXPECT_FLOAT_EQ(cells[1].azimuth0, 90.0f + 270.0f);
  EXPECT_FLOAT_EQ(cells[1].value, 100.0f);
  EXPECT_EQ(cells[2].alpha, 127);
  EXPECT_FLOAT_EQ(cells[2].altitude0, 45.0f);
  // No maximum or no table: nothing, and no division by zero.
  EXPECT_TRUE(SkyDomeCells(*d, 0.0f).empty());
  EXPECT_TRUE(SkyDomeCells(*d, std::nanf("")).empty());
  d->rows = 0;
  EXPECT_TRUE(SkyDomeCells(*d, 100.0f).empty());
}

}  // namespace
