#include "analysis/solar/sky_models.h"
#include "common/angles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/geometry.h"
#include "common/sun_position.h"

namespace {
}

float SkyLuminanceWeight(int skyModel, float altitude) {
  if (skyModel == kSkyUniform) return 1.0f;
  if (altitude < 0.0f) return 0.0f;
  return (1.0f + 2.0f * std::sin(altitude)) / 3.0f;
}

namespace {


// The relative luminance of the sky at altitude h (radians) above the horizon.
double Luminance(int skyModel, double h) { return skyModel == kSkyUniform ? 1.0 : (1.0 + 2.0 * std::sin(h)) / 3.0; }

// The integral of luminance x sin h x cos h from the horizon up to the
// altitude whose sine is s: the light of a ring of sky of unit azimuth
// width on a horizontal plane.
double HorizontalLight(int skyModel, double s) {
  if (skyModel == kSkyUniform) return s * s / 2.0;
  return (s * s / 2.0 + 2.0 * s * s * s / 3.0) / 3.0;
}

// The integral of max(0, a + b cos u) for u from u0 to u1 (b >= 0): the
// cosine to a receiver's normal over an arc of azimuth, nothing from behind.
double PositivePart(double a, double b, double u0, double u1) {
  if (b <= 1e-12) return std::max(0.0, a) * (u1 - u0);
  if (a >= b) return a * (u1 - u0) + b * (std::sin(u1) - std::sin(u0));
  if (a <= -b) return 0.0;
  // Positive where |u - 2 pi k| < c.
  const double c = std::acos(-a / b), period = 2.0 * kPi;
  double sum = 0.0;
  const int first = int(std::ceil((u0 - c) / period)), last = int(std::floor((u1 + c) / period));
  for (int k = first; k <= last; ++k) {
    const double lo = std::max(u0, k * period - c), hi = std::min(u1, k * period + c);
    if (hi > lo) sum += a * (hi - lo) + b * (std::sin(hi) - std::sin(lo));
  }
  return sum;
}

// Six-point Gauss-Legendre rule on [-1, 1].
constexpr double kGaussX[6] = {-0.9324695142031521, -0.6612093864662645, -0.2386191860831969,
                               0.2386191860831969,  0.6612093864662645,  0.9324695142031521};
constexpr double kGaussW[6] = {0.1713244923791704, 0.3607615730481386, 0.4679139345726910,
                               0.4679139345726910, 0.3607615730481386, 0.1713244923791704};

}  // namespace

SkyGridWeights::SkyGridWeights(int rows, int columns, int skyModel, const Vector3D& normal) {
  if (rows <= 0 || columns <= 0) return;
  rows_ = rows;
  columns_ = columns;
  double nx = normal.x, ny = normal.y, nz = normal.z;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(length > 0.0) || !std::isfinite(length)) {
    // No facing known: a horizontal receiver.
    nx = ny = 0.0;
    nz = 1.0;
  } else {
    nx /= length;
    ny /= length;
    nz /= length;
  }
  // The whole sky's light on an unobstructed horizontal plane.
  const double total = 2.0 * kPi * HorizontalLight(skyModel, 1.0);
  const double rowHeight = kPi / 2.0 / rows, columnWidth = 2.0 * kPi / columns;
  const double horizontal = std::sqrt(nx * nx + ny * ny);
  if (horizontal < 1e-9) {
    // Facing straight up or down: exact by rows.
    perRow_ = true;
    weights_.resize(std::size_t(rows));
    for (int i = 0; i < rows; ++i) {
      const double ring = HorizontalLight(skyModel, std::sin((i + 1) * rowHeight)) -
                          HorizontalLight(skyModel, std::sin(i * rowHeight));
      weights_[std::size_t(i)] = nz > 0.0 ? nz * ring * columnWidth / total : 0.0;
    }
    return;
  }
  // Tilted: the cosine to the normal at direction (altitude h, table azimuth
  // A) is nz sin h + horizontal cos h cos(A - facing); its positive part is
  // integrated exactly over each column, and over each row's altitudes by
  // Gauss-Legendre, the row split where the receiver's plane starts to cut
  // the ring of sky at that altitude (where the integrand has a kink).
  perRow_ = false;
  weights_.assign(std::size_t(rows) * std::size_t(columns), 0.0);
  const double facing = std::atan2(-nx, ny);
  const double kink = std::atan2(horizontal, std::fabs(nz));
  for (int i = 0; i < rows; ++i) {
    const double h0 = i * rowHeight, h1 = (i + 1) * rowHeight;
    double edges[3] = {h0, h1, h1};
    int pieces = 1;
    if (kink > h0 && kink < h1) {
      edges[1] = kink;
      pieces = 2;
    }
    double* row = &weights_[std::size_t(i) * std::size_t(columns)];
    for (int piece = 0; piece < pieces; ++piece) {
      const double lo = edges[piece], hi = edges[piece + 1], half = (hi - lo) / 2.0;
      for (int g = 0; g < 6; ++g) {
        const double h = lo + half * (kGaussX[g] + 1.0);
        const double scale = kGaussW[g] * half * Luminance(skyModel, h) * std::cos(h) / total;
        const double a = nz * std::sin(h), b = horizontal * std::cos(h);
        for (int j = 0; j < columns; ++j) {
          const double u0 = j * columnWidth - facing;
          row[j] += scale * PositivePart(a, b, u0, u0 + columnWidth);
        }
      }
    }
  }
}

float CalcTableVisibleSky(const std::int8_t* cells, int skyModel) {
  return SkyGridWeights(9, 36, skyModel).Visible(cells, 36);
}

float CalcTableSkyShare(const std::int8_t* cells, const Vector3D& normal, int skyModel) {
  const SkyGridWeights weights(9, 36, skyModel, normal);
  const std::int8_t open[9 * 36] = {};
  const float whole = weights.Visible(open, 36);
  if (!(whole > 1e-6f)) return 1.0f;
  return std::clamp(weights.Visible(cells, 36) / whole, 0.0f, 1.0f);
}

float CalcGridVisibleSky(const std::int32_t* grid, int rows, int columns, int stride, int skyModel,
                         const Vector3D& normal) {
  return SkyGridWeights(rows, columns, skyModel, normal).Visible(grid, stride);
}

float CalcDesignSkyIlluminance(float latitude) {
  const double lat = std::fabs(latitude * kDegreesPerRadian);
  const double value = 3.88 * std::pow(std::max(0.0, 90.0 - lat), 1.9);
  return RoundToStep(float(value), 500.0f);
}

float CalcOutdoorIlluminance(float altitude) {
  if (altitude <= -0.087f) return 0.0f;
  if (altitude <= 0.044f) return float(10.5 * std::pow(altitude * kDegreesPerRadian + 5.0, 2.5));
  return float(48800.0 * std::pow(std::sin(double(altitude)), 1.105));
}

float CalcAverageDaylightIlluminance(const SunPositionClass& site) {
  SunPositionClass sun;
  sun.CopyFrom(site, site.dayOfYear);
  double total = 0.0;
  int hours = 0;
  for (int day = 1; day <= 365; ++day) {
    sun.hour = 12.0f;
    sun.SetDay(day);
    const float sunset = sun.sunset;
    for (float h = RoundToStep(sun.sunrise + 0.5f, 1.0f); h < sunset; h += 1.0f) {
      sun.SetHour(h);
      total += CalcOutdoorIlluminance(sun.altitude);
      ++hours;
    }
  }
  return hours > 0 ? float(total / hours) : 0.0f;
}
