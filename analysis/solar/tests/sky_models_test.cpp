#include "analysis/solar/sky_models.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/sun_position.h"

namespace {


TEST(SkyModels, LuminanceWeight) {
  struct Case {
    int model;
    float altitude;
    float weight;
  } cases[] = {
      {1, -0.5f, 1.0f}, {0, -0.01f, 0.0f}, {0, 3.14159265f / 2, 1.0f}, {0, 0.0f, 1.0f / 3.0f},
      {0, 30 * kRadiansPerDegreeF, 2.0f / 3.0f}, {1, 0.7f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(SkyLuminanceWeight(c.model, c.altitude), c.weight, 1e-6f) << c.altitude;
}

TEST(SkyModels, DesignSkyIlluminance) {
  // 3.88 x 38.5^1.9 = 3992.15, to the nearest 500.
  EXPECT_NEAR(3.88 * std::pow(38.5, 1.9), 3992.15, 0.01);
  EXPECT_EQ(CalcDesignSkyIlluminance(51.5f * kRadiansPerDegreeF), 4000.0f);
  EXPECT_EQ(CalcDesignSkyIlluminance(-51.5f * kRadiansPerDegreeF), 4000.0f);
  EXPECT_EQ(CalcDesignSkyIlluminance(90.0f * kRadiansPerDegreeF), 0.0f);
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

// The share of the sky's light a horizontal receiver gets behind a
// continuous horizon obstruction at elevation t: cos^2 t of the uniform sky;
// (7 - 3 sin^2 t - 4 sin^3 t) / 7 of the CIE overcast sky (integrating
// L (1 + 2 sin a) / 3 x sin a cos a from t to the zenith, over the same
// from the horizon).
double HorizonShare(int skyModel, double t) {
  const double s = std::sin(t);
  if (skyModel == kSkyUniform) return std::cos(t) * std::cos(t);
  return (28.0 - 12.0 * s * s - 16.0 * s * s * s) / 28.0;
}

// A vertical receiver behind the same horizon: (pi/2 - t - sin t cos t) / pi
// of the uniform sky; of the overcast sky 2/3 [(pi/2 - t - sin t cos t) / 2 +
// 2/3 cos^3 t] over 7 pi / 9 (39.6 % unobstructed: the vertical sky
// component of the standard method).
double VerticalHorizonShare(int skyModel, double t) {
  const double a = kPi / 2 - t - std::sin(t) * std::cos(t);
  if (skyModel == kSkyUniform) return a / kPi;
  const double c = std::cos(t);
  return 2.0 / 3.0 * (a / 2.0 + 2.0 / 3.0 * c * c * c) / (7.0 * kPi / 9.0);
}

// A grid whose rows below t are shaded (t on a row edge).
std::vector<std::int32_t> HorizonGrid(int rows, int columns, int stride, double t, std::int32_t shade = 100) {
  std::vector<std::int32_t> grid(std::size_t(rows) * std::size_t(stride), 0);
  const int shaded = int(std::lround(t / (kPi / 2) * rows));
  for (int i = 0; i < shaded; ++i)
    for (int j = 0; j < columns; ++j) grid[std::size_t(i * stride + j)] = shade;
  return grid;
}

TEST(SkyModels, AHorizontalReceiverBehindAContinuousHorizonSeesTheClosedFormShare) {
  struct Shape {
    int rows, columns;
  } shapes[] = {{18, 72}, {45, 180}, {9, 36}};
  for (const Shape& shape : shapes)
    for (int degrees = 10; degrees <= 60; degrees += 10)
      for (int sky : {kSkyOvercast, kSkyUniform}) {
        const double t = degrees * kPi / 180.0;
        const std::vector<std::int32_t> grid = HorizonGrid(shape.rows, shape.columns, 180, t);
        EXPECT_NEAR(CalcGridVisibleSky(grid.data(), shape.rows, shape.columns, 180, sky), 100.0 * HorizonShare(sky, t),
                    1e-3)
            << shape.rows << " rows, t " << degrees << ", sky " << sky;
        // A cell behind a surface counts by its magnitude.
        const std::vector<std::int32_t> behind = HorizonGrid(shape.rows, shape.columns, 180, t, -100);
        EXPECT_NEAR(CalcGridVisibleSky(behind.data(), shape.rows, shape.columns, 180, sky),
                    100.0 * HorizonShare(sky, t), 1e-3);
      }
  // The 9 x 36 shading table the same way.
  std::int8_t cells[324] = {};
  EXPECT_FLOAT_EQ(CalcTableVisibleSky(cells, kSkyOvercast), 100.0f);
  EXPECT_FLOAT_EQ(CalcTableVisibleSky(cells, kSkyUniform), 100.0f);
  for (auto& c : cells) c = -50;  // behind the surface: by magnitude
  EXPECT_NEAR(CalcTableVisibleSky(cells, kSkyOvercast), 50.0f, 1e-4f);
  for (auto& c : cells) c = 0;
  for (int j = 0; j < 72; ++j) cells[j] = 100;  // the two lowest rows: below 20 degrees
  for (int sky : {kSkyOvercast, kSkyUniform})
    EXPECT_NEAR(CalcTableVisibleSky(cells, sky), 100.0 * HorizonShare(sky, 20 * kPi / 180), 1e-3);
}

TEST(SkyModels, ATiltedReceiverWeighsTheSkyByTheCosineToItsNormal) {
  // Unobstructed: (1 + cos b) / 2 of the uniform sky at any tilt b and
  // facing; nothing when facing straight down.
  const std::vector<std::int32_t> open(18 * 72, 0);
  for (int tilt = 0; tilt <= 180; tilt += 15)
    for (int facing : {0, 37, 90, 200}) {
      const double b = tilt * kPi / 180, f = facing * kPi / 180;
      const Vector3D n(float(std::sin(b) * std::cos(f)), float(std::sin(b) * std::sin(f)), float(std::cos(b)));
      EXPECT_NEAR(CalcGridVisibleSky(open.data(), 18, 72, 72, kSkyUniform, n), 50.0 * (1.0 + std::cos(b)), 2e-3)
          << "tilt " << tilt << " facing " << facing;
    }
  // Vertical behind a horizon at t, facing any way: the closed forms.
  for (int degrees : {0, 10, 20, 30, 40, 60})
    for (int sky : {kSkyOvercast, kSkyUniform})
      for (const Vector3D& n : {Vector3D(0, 1, 0), Vector3D(-1, 0, 0), Vector3D(0.6f, -0.8f, 0)}) {
        const double t = degrees * kPi / 180.0;
        const std::vector<std::int32_t> grid = HorizonGrid(18, 72, 72, t);
        EXPECT_NEAR(CalcGridVisibleSky(grid.data(), 18, 72, 72, sky, n), 100.0 * VerticalHorizonShare(sky, t), 2e-3)
            << "t " << degrees << " sky " << sky << " normal " << n.x << " " << n.y;
      }
  EXPECT_NEAR(100.0 * VerticalHorizonShare(kSkyOvercast, 0.0), 39.6, 0.05);
  // Which half of the sky is hidden matters to a tilted receiver: a roof
  // pitched 30 degrees facing the table azimuth 0 (+y) loses more behind a
  // block in front of it than behind the same block at its back. Both against
  // a plain midpoint quadrature over the visible cells.
  const double pitch = 30 * kPi / 180;
  const Vector3D roof(0.0f, float(std::sin(pitch)), float(std::cos(pitch)));
  std::vector<std::int32_t> front(18 * 72, 0), back(18 * 72, 0);
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 72; ++j) {
      const int azimuth = j * 5;  // table azimuth of the cell's start, degrees
      if (azimuth < 45 || azimuth >= 315) front[std::size_t(i * 72 + j)] = 100;
      if (azimuth >= 135 && azimuth < 225) back[std::size_t(i * 72 + j)] = 100;
    }
  for (int sky : {kSkyOvercast, kSkyUniform}) {
    auto quadrature = [&](const std::vector<std::int32_t>& grid) {
      double on = 0.0, total = 0.0;
      const int steps = 40;
      for (int i = 0; i < 18 * steps; ++i) {
        const double h = (i + 0.5) * (kPi / 2) / (18 * steps);
        const double luminance = sky == kSkyUniform ? 1.0 : (1.0 + 2.0 * std::sin(h)) / 3.0;
        for (int j = 0; j < 72 * steps; ++j) {
          const double a = (j + 0.5) * 2 * kPi / (72 * steps);
          const double d[3] = {-std::cos(h) * std::sin(a), std::cos(h) * std::cos(a), std::sin(h)};
          const double c = std::max(0.0, d[0] * roof.x + d[1] * roof.y + d[2] * roof.z);
          const double dOmega = std::cos(h);
          total += luminance * std::sin(h) * dOmega;
          on += luminance * c * dOmega * (1.0 - grid[std::size_t((i / steps) * 72 + j / steps)] * 0.01);
        }
      }
      return on / total * 100.0;
    };
    const float inFront = CalcGridVisibleSky(front.data(), 18, 72, 72, sky, roof);
    const float atBack = CalcGridVisibleSky(back.data(), 18, 72, 72, sky, roof);
    EXPECT_NEAR(inFront, quadrature(front), 5e-3) << sky;
    EXPECT_NEAR(atBack, quadrature(back), 5e-3) << sky;
    EXPECT_LT(inFront, atBack) << sky;
  }
}

TEST(SkyModels, TableSkyShareIsTheReceiversOwnSkyThroughTheTable) {
  // Behind a continuous horizon at t (a whole number of 10-degree rows):
  // the closed forms over the same receiver's unobstructed sky, horizontal
  // and vertical, for both skies. The plain mean of the cells (1 - t / 90)
  // is what the diffuse light must not take.
  for (int degrees = 0; degrees <= 80; degrees += 10) {
    std::int8_t cells[324] = {};
    for (int j = 0; j < degrees / 10 * 36; ++j) cells[j] = 100;
    const double t = degrees * kPi / 180.0;
    for (int sky : {kSkyOvercast, kSkyUniform}) {
      EXPECT_NEAR(CalcTableSkyShare(cells, Vector3D(0, 0, 1), sky), HorizonShare(sky, t), 1e-5)
          << "t " << degrees << " sky " << sky;
      for (const Vector3D& n : {Vector3D(0, 1, 0), Vector3D(-0.6f, 0.8f, 0)})
        EXPECT_NEAR(CalcTableSkyShare(cells, n, sky),
                    VerticalHorizonShare(sky, t) / VerticalHorizonShare(sky, 0.0), 2e-5)
            << "t " << degrees << " sky " << sky << " vertical " << n.x;
    }
    // The default is the uniform sky.
    EXPECT_NEAR(CalcTableSkyShare(cells, Vector3D(0, 0, 1)), std::cos(t) * std::cos(t), 1e-5);
  }
  // A 30-degree roof facing +y: a block in front (table azimuths 315..45)
  // hides more of its sky than the same block at its back.
  const Vector3D roof(0.0f, 0.5f, float(std::sqrt(0.75)));
  std::int8_t front[324] = {}, back[324] = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 36; ++j) {
      if (j < 5 || j >= 32) front[i * 36 + j] = 100;
      if (j >= 14 && j < 22) back[i * 36 + j] = 100;
    }
  EXPECT_LT(CalcTableSkyShare(front, roof), CalcTableSkyShare(back, roof));
  // Facing straight down no sky is seen at all: the share is 1 (the
  // receiver's own sky factor, 0, decides); an empty table is 1 everywhere.
  std::int8_t open[324] = {};
  EXPECT_EQ(CalcTableSkyShare(front, Vector3D(0, 0, -1)), 1.0f);
  EXPECT_NEAR(CalcTableSkyShare(open, roof), 1.0f, 1e-6f);
  EXPECT_NEAR(CalcTableSkyShare(open, Vector3D(0, 0, 0)), 1.0f, 1e-6f);
}

TEST(SkyModels, AnyGridShapeAndFacingGivesANumber) {
  // One cell: the whole sky; half shaded, half of it.
  std::int32_t one = 0;
  for (int sky : {kSkyOvercast, kSkyUniform}) {
    EXPECT_NEAR(CalcGridVisibleSky(&one, 1, 1, 1, sky), 100.0f, 1e-4f);
    one = 50;
    EXPECT_NEAR(CalcGridVisibleSky(&one, 1, 1, 1, sky), 50.0f, 1e-4f);
    one = 0;
    EXPECT_NEAR(CalcGridVisibleSky(&one, 1, 1, 1, sky, Vector3D(1, 0, 0)),
                100.0 * VerticalHorizonShare(sky, 0.0), 0.05);
  }
  // No cells, out-of-range cells, no facing, a facing of no length or NaN.
  EXPECT_EQ(CalcGridVisibleSky(&one, 0, 72, 72, kSkyOvercast), 0.0f);
  EXPECT_EQ(CalcGridVisibleSky(&one, 18, 0, 72, kSkyOvercast), 0.0f);
  std::vector<std::int32_t> wild(18 * 72, 250);
  EXPECT_EQ(CalcGridVisibleSky(wild.data(), 18, 72, 72, kSkyOvercast), 0.0f);
  for (std::int32_t& c : wild) c = -7000;
  EXPECT_EQ(CalcGridVisibleSky(wild.data(), 18, 72, 72, kSkyOvercast), 0.0f);
  const std::vector<std::int32_t> open(18 * 72, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Vector3D& n : {Vector3D(0, 0, 0), Vector3D(nan, 0, 1), Vector3D(0, 0, 5)})
    EXPECT_NEAR(CalcGridVisibleSky(open.data(), 18, 72, 72, kSkyOvercast, n), 100.0f, 1e-3f);
  EXPECT_EQ(CalcGridVisibleSky(open.data(), 18, 72, 72, kSkyOvercast, Vector3D(0, 0, -1)), 0.0f);
  // The weights of an open horizontal receiver add up to 1 for any shape.
  for (int rows : {1, 2, 7, 18, 45})
    for (int columns : {1, 3, 36, 180}) {
      const SkyGridWeights w(rows, columns, kSkyOvercast);
      double sum = 0.0;
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) sum += w.Weight(i, j);
      EXPECT_NEAR(sum, 1.0, 1e-9) << rows << " x " << columns;
    }
}

TEST(SkyModels, AnnualMeanDaylight) {
  SunPositionClass london;
  london.SetLocation(51.5f * kRadiansPerDegreeF, 0.0f, 0.0f);
  const float mean = CalcAverageDaylightIlluminance(london);
  EXPECT_GT(mean, 10000.0f);
  EXPECT_LT(mean, 40000.0f);
  // The site object is only copied.
  EXPECT_EQ(london.dayOfYear, SunPositionClass(london).dayOfYear);
  // Nearer the equator the sun stands higher: more light on average.
  SunPositionClass tropics;
  tropics.SetLocation(5.0f * kRadiansPerDegreeF, 0.0f, 0.0f);
  EXPECT_GT(CalcAverageDaylightIlluminance(tropics), mean);
  // The same mean worked out apart from this code: the sun placed by NOAA's
  // general solar position equations (fractional year, equation of time,
  // declination), sunrise and sunset where its centre crosses the horizon,
  // whole hours from sunrise + 0.5 rounded, the outdoor illuminance formula
  // at each. Sunrise definitions differ by minutes: 1.5 % is allowed.
  SunPositionClass turin;
  turin.SetLocation(45.0f * kRadiansPerDegreeF, 8.0f * kRadiansPerDegreeF, 15.0f * kRadiansPerDegreeF);
  EXPECT_NEAR(mean, 18686.0f, 0.015f * 18686.0f);
  EXPECT_NEAR(CalcAverageDaylightIlluminance(turin), 20851.0f, 0.015f * 20851.0f);
  EXPECT_NEAR(CalcAverageDaylightIlluminance(tropics), 28138.0f, 0.015f * 28138.0f);
}

}  // namespace
