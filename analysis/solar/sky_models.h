#pragma once
// Small models of the sky: a relative luminance weight by altitude, the
// luminance-weighted visible sky of a shading table or sky grid, the design
// sky illuminance of a latitude, the outdoor horizontal illuminance for a
// solar altitude and the year's mean daylight illuminance at a site.
// Angles are radians.
#include <cstdint>
#include <vector>

#include "common/vector3d.h"

class SunPositionClass;

enum SkyModel : int { kSkyOvercast = 0, kSkyUniform = 1 };

// 1 for the uniform sky; for the CIE overcast sky (1 + 2 sin a) / 3 relative
// to the zenith above the horizon and 0 below it.
float SkyLuminanceWeight(int skyModel, float altitude);

// The weights of the cells of a sky grid (rows x columns cells of percent
// shaded, row r spanning altitudes r..r+1 x 90/rows degrees, column c table
// azimuths c..c+1 x 360/columns degrees) for a receiver facing `normal`:
// each cell's light on the receiver, the integral over the cell of the sky's
// luminance times the cosine to the normal (nothing from behind it) over the
// cell's solid angle, relative to the light of the whole unobstructed sky on
// a horizontal plane. An unobstructed horizontal receiver sees 100 %, a
// vertical one 50 % of the uniform sky and 39.6 % of the overcast sky (its
// vertical sky component), one tilted by b (1 + cos b) / 2 of the uniform
// sky. Computed once for a grid's shape, sky and facing; used for any number
// of masks.
class SkyGridWeights {
 public:
  SkyGridWeights(int rows, int columns, int skyModel, const Vector3D& normal = Vector3D(0.0f, 0.0f, 1.0f));
  // The weighted visible sky in percent of a grid whose rows are `stride`
  // cells apart; a negative cell (behind a surface) enters by its magnitude.
  // 0 for a grid without cells.
  template <typename Cell>
  float Visible(const Cell* grid, int stride) const {
    if (weights_.empty()) return 0.0f;
    double visible = 0.0;
    for (int i = 0; i < rows_; ++i)
      for (int j = 0; j < columns_; ++j) visible += Weight(i, j) * Unshaded(double(grid[i * stride + j]));
    return float(visible * 100.0);
  }
  // The weight of a cell (all cells of an unobstructed horizontal receiver
  // add up to 1).
  double Weight(int row, int column) const {
    return weights_[perRow_ ? std::size_t(row) : std::size_t(row) * std::size_t(columns_) + std::size_t(column)];
  }

 private:
  static double Unshaded(double percent) {
    const double u = 1.0 - (percent < 0.0 ? -percent : percent) * 0.01;
    return u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
  }
  int rows_ = 0, columns_ = 0;
  bool perRow_ = true;  // a horizontal receiver: every cell of a row alike
  std::vector<double> weights_;
};

// The weighted visible sky in percent (0..100) of a 9 x 36 shading table
// (row r spans altitudes 10r..10r+10 degrees) on a horizontal receiver; a
// negative cell enters by its magnitude.
float CalcTableVisibleSky(const std::int8_t* cells, int skyModel);
// The same over the first rows x columns cells of a sky grid whose rows are
// `stride` ints apart, for a receiver facing `normal` (SkyGridWeights).
float CalcGridVisibleSky(const std::int32_t* grid, int rows, int columns, int stride, int skyModel,
                         const Vector3D& normal = Vector3D(0.0f, 0.0f, 1.0f));

// The share of the sky's light that a receiver facing `normal` gets through
// a 9 x 36 shading table, relative to what the same receiver gets from the
// whole unobstructed sky (SkyGridWeights): 1 for an empty table; for a
// horizontal receiver behind a continuous horizon at t, cos^2 t of the
// uniform sky. 1 when the receiver sees no sky at all (facing down), so that
// its own sky factor decides.
float CalcTableSkyShare(const std::int8_t* cells, const Vector3D& normal, int skyModel = kSkyUniform);

// 3.88 (90 - |latitude in degrees|)^1.9, to the nearest 500 lux.
float CalcDesignSkyIlluminance(float latitude);
// 0 at or below -0.087 rad; 10.5 (a + 5)^2.5 (a in degrees) up to 0.044 rad;
// 48800 sin(a)^1.105 above.
float CalcOutdoorIlluminance(float altitude);
// The mean outdoor illuminance over the daylight hours of the year at the
// site of `sun` (its copy is stepped; the object itself is not changed);
// 0 when the sun never rises.
float CalcAverageDaylightIlluminance(const SunPositionClass& sun);
