#include "analysis/solar/sky_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/sun_position.h"

namespace {

constexpr float kDeg = 3.14159265358979323846f / 180.0f;

TEST(SkyModels, LuminanceWeight) {
  struct Case {
    int model;
    float altitude;
    float weight;
  } cases[] = {
      {1, -0.5f, 1.0f}, {0, -0.01f, 0.0f}, {0, 3.14159265f / 2, 1.0f}, {0, 0.0f, 1.0f / 3.0f},
      {0, 30 * kDeg, 2.0f / 3.0f}, {1, 0.7f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(SkyLuminanceWeight(c.model, c.altitude), c.weight, 1e-6f) << c.altitude;
}

TEST(SkyModels, DesignSkyIlluminance) {
  // 3.88 x 38.5^1.9 = 3992.15, to the nearest 500.
  EXPECT_NEAR(3.88 * std::pow(38.5, 1.9), 3992.15, 0.01);
  EXPECT_EQ(CalcDesignSkyIlluminance(51.5f * kDeg), 4000.0f);
  EXPECT_EQ(CalcDesignSkyIlluminance(-51.5f * kDeg), 4000.0f);
  EXPECT_EQ(CalcDesignSkyIlluminance(90.0f * kDeg), 0.0f);
  EXPECT_EQ(CalcDesignSkyIlluminance(0.0f), 20000.0f);  // 3.88 x 90^1.9 = 20038
}

TEST(SkyModels, OutdoorIlluminanceBranches) {
  EXPECT_EQ(CalcOutdoorIlluminance(-0.087f), 0.0f);
  EXPECT_EQ(CalcOutdoorIlluminance(-1.0f), 0.0f);
  const double atBoundary = 10.5 * std::pow(0.044 * 180.0 / 3.14159265358979 + 5.0, 2.5);
  EXPECT_NEAR(CalcOutdoorIlluminance(0.044f), atBoundary, 0.5);
  EXPECT_NEAR(CalcOutdoorIlluminance(0.0441f), 48800.0 * std::pow(std::sin(0.0441), 1.105), 0.5);
  EXPECT_NEAR(CalcOutdoorIlluminance(3.14159265f / 2), 48800.0f, 0.5f);
  EXPECT_NEAR(CalcOutdoorIlluminance(0.0f), 10.5 * std::pow(5.0, 2.5), 0.01);
}

TEST(SkyModels, VisibleSkyOfTablesAndGrids) {
  std::int8_t cells[324] = {};
  EXPECT_FLOAT_EQ(CalcTableVisibleSky(cells, 0), 100.0f);
  EXPECT_FLOAT_EQ(CalcTableVisibleSky(cells, 1), 100.0f);
  for (auto& c : cells) c = -50;  // behind the surface: by magnitude
  EXPECT_FLOAT_EQ(CalcTableVisibleSky(cells, 0), 50.0f);
  // The lowest row shaded: its weight on the overcast sky is 1/3 of the zenith's.
  for (auto& c : cells) c = 0;
  for (int j = 0; j < 36; ++j) cells[j] = 100;
  double sum = 0, row0 = 1.0 / 3.0;
  for (int i = 0; i < 9; ++i) sum += (1.0 + 2.0 * std::sin(i * 0.17453292)) / 3.0;
  EXPECT_NEAR(CalcTableVisibleSky(cells, 0), (1.0 - row0 / sum) * 100.0, 1e-3);
  EXPECT_NEAR(CalcTableVisibleSky(cells, 1), 800.0 / 9.0, 1e-3);

  std::vector<std::int32_t> grid(45 * 180, 0);
  EXPECT_FLOAT_EQ(CalcGridVisibleSky(grid.data(), 18, 72, 180, 0), 100.0f);
  for (int j = 0; j < 72; ++j) grid[j] = 100;  // the lowest row of an 18 x 72 grid
  EXPECT_NEAR(CalcGridVisibleSky(grid.data(), 18, 72, 180, 1), 100.0 * 17 / 18, 1e-3);
}

TEST(SkyModels, AnnualMeanDaylight) {
  SunPositionClass london;
  london.SetLocation(51.5f * kDeg, 0.0f, 0.0f);
  const float mean = CalcAverageDaylightIlluminance(london);
  EXPECT_GT(mean, 10000.0f);
  EXPECT_LT(mean, 40000.0f);
  // The site object is only copied.
  EXPECT_EQ(london.dayOfYear, SunPositionClass(london).dayOfYear);
  // Nearer the equator the sun stands higher: more light on average.
  SunPositionClass tropics;
  tropics.SetLocation(5.0f * kDeg, 0.0f, 0.0f);
  EXPECT_GT(CalcAverageDaylightIlluminance(tropics), mean);
}

}  // namespace
