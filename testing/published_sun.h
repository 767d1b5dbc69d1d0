#pragma once
// The sun's position by the general solar position formulas published by
// NOAA (fractional year; declination and equation of time as series), for
// tests that check sun-dependent numbers against a reference outside the
// program's own sun.
#include <cmath>

namespace olx::testing {

struct PublishedSun {
  double altitude = 0.0;  // radians
  double azimuth = 0.0;   // radians, compass bearing: 0 north, pi/2 east
};

// At a clock hour on a day of the year (1..365), for a site on the prime
// meridian keeping its time.
inline PublishedSun PublishedSunPosition(double latitudeDegrees, int dayOfYear, double hour) {
  const double pi = 3.14159265358979323846;
  const double g = 2.0 * pi / 365.0 * (dayOfYear - 1 + (hour - 12.0) / 24.0);
  const double eqt = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                               0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
  const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                      0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
  const double ha = (hour * 60.0 + eqt) / 4.0 * pi / 180.0 - pi;  // hour angle, negative before noon
  const double lat = latitudeDegrees * pi / 180.0;
  const double sinAlt = std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(ha);
  PublishedSun sun;
  sun.altitude = std::asin(sinAlt);
  sun.azimuth = std::acos((std::sin(decl) - sinAlt * std::sin(lat)) / (std::cos(sun.altitude) * std::cos(lat)));
  if (ha > 0) sun.azimuth = 2 * pi - sun.azimuth;
  return sun;
}

}  // namespace olx::testing
