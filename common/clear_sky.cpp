/*
 * Estimates the sun's radiation at a site under a clear sky from the sun's altitude in radians,
 * the day, the hemisphere and the site's height. GetClearSkyFactors picks three factors,
 * ComputeClearSkyRadiation applies them to height-dependent constants to get the transmitted beam,
 * and the diffuse part is derived from that beam. CalcClearSkyRadiation feeds in the object's own
 * altitude and day, so both must be set before it is called, and it stores the three results in
 * the object.
 */
#include "common/clear_sky.h"
#include "common/angles.h"

#include <cmath>

#include "common/sun_position.h"

namespace {

// Summer weight of the mid-latitude factors for a northern site.
double NorthernSummerWeight(int n) {
  if (n < 60 || n > 284) return 0.0;
  // Rises from 0 on day 60 to 1 on day 100, so day 80 gives 20 * 0.025 = 0.5. The fall from day
  // 244 to day 284 has the same slope, so the weight never jumps.
  if (n < 100) return (n - 60) * 0.025;
  if (n <= 244) return 1.0;
  return 1.0 - (n - 244) * 0.025;
}
}  // namespace

ClearSkyFactors GetClearSkyFactors(int climateKind, int dayOfYear, bool southern) {
  if (climateKind == kClimateTropical) return {0.95, 0.98, 1.02};
  if (climateKind == kClimateSubarcticSummer) return {0.99, 0.99, 1.01};
  // South of the equator the seasons swap: the northern summer weight is the
  // southern winter weight.
  const double northern = NorthernSummerWeight(dayOfYear);
  const double s = southern ? 1.0 - northern : northern;
  const double w = 1.0 - s;
  return {0.97 * s + 1.03 * w, 0.99 * s + 1.01 * w, 1.02 * s + 1.00 * w};
}

ClearSkyRadiation ComputeClearSkyRadiation(float solarAltitude, int dayOfYear, bool southern,
                                           float siteAltitudeMetres, int climateKind,
                                           int beamOnHorizontal) {
  ClearSkyRadiation result;
  double zenith = kPi / 2.0 - solarAltitude;
  // Written as a negation so that a NaN altitude also returns zeros.
  if (!(zenith <= kPi / 2.0)) return result;  // below the horizon (or no sun at all)
  if (zenith < 0.0) zenith = 0.0;

  const double km = siteAltitudeMetres * 0.001;
  const double a0 = 0.4232 - 0.00821 * (6.0 - km) * (6.0 - km);
  const double a1 = 0.5055 - 0.00595 * (6.5 - km) * (6.5 - km);
  const double k = 0.2711 - 0.01858 * (2.5 - km) * (2.5 - km);
  const double g0 = 1353.0 * (1.0 + 0.033 * std::cos(360.0 * dayOfYear / 365.0 * kPi / 180.0));
  const ClearSkyFactors f = GetClearSkyFactors(climateKind, dayOfYear, southern);

  const double cosZ = std::cos(zenith);
  const double tb = f.r0 * a0 + f.r1 * a1 * std::exp(-f.rk * k / cosZ);
  const double td = 0.271 - 0.2939 * tb;
  const double diffuse = cosZ * g0 * td;
  double beam = g0 * tb;
  const double global = cosZ * beam + diffuse;
  // Must come after the global sum, which takes the beam at normal incidence; earlier, the cosine
  // would be applied twice.
  if (beamOnHorizontal) beam *= cosZ;
  result.global = static_cast<float>(global);
  result.diffuse = static_cast<float>(diffuse);
  result.beam = static_cast<float>(beam);
  return result;
}

float SunPositionClass::CalcClearSkyRadiation(float siteAltitudeMetres, int climateKind,
                                              int beamOnHorizontal) {
  const ClearSkyRadiation r = ComputeClearSkyRadiation(
      altitude, dayOfYear, IsSouthern() != 0, siteAltitudeMetres, climateKind, beamOnHorizontal);
  globalIrradiance = r.global;
  diffuseIrradiance = r.diffuse;
  beamIrradiance = r.beam;
  return globalIrradiance;
}
