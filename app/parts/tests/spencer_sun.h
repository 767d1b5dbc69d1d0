#pragma once
// The sun worked out by hand for tests that check solar figures against a
// reference outside the program.
#include <cmath>

namespace olx::app::test_support {

// The sun by hand: Spencer's Fourier series for the declination and the
// equation of time (J. W. Spencer, "Fourier series representation of the
// position of the sun", Search 2(5), 1971), the hour angle from the clock
// time, the longitude's offset from the zone's meridian and the equation of
// time; sin(altitude) = sin(lat) sin(decl) + cos(lat) cos(decl) cos(hour
// angle); the half day acos(-tan(lat) tan(decl)) / 15 hours.
struct SpencerSun {
  double declination = 0, solarMinusClock = 0;  // radians; hours
  SpencerSun(int dayOfYear, double longitudeDeg, double meridianDeg) {
    const double g = 2 * kPi * (dayOfYear - 1) / 365.0;
    declination = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                  0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    const double eotMinutes = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                        0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
    solarMinusClock = 4.0 * (longitudeDeg - meridianDeg) / 60.0 + eotMinutes / 60.0;
  }
  double SinAltitude(double clock, double latitudeDeg) const {
    const double omega = (clock + solarMinusClock - 12.0) * 15.0 * kPi / 180.0;
    const double lat = latitudeDeg * kPi / 180.0;
    return std::sin(lat) * std::sin(declination) + std::cos(lat) * std::cos(declination) * std::cos(omega);
  }
  // Clock hours of sunrise and sunset (the sun's centre on the horizon).
  double Sunrise(double latitudeDeg) const { return 12.0 - HalfDay(latitudeDeg) - solarMinusClock; }
  double Sunset(double latitudeDeg) const { return 12.0 + HalfDay(latitudeDeg) - solarMinusClock; }
  double HalfDay(double latitudeDeg) const {
    return std::acos(-std::tan(latitudeDeg * kPi / 180.0) * std::tan(declination)) * 180.0 / kPi / 15.0;
  }
  static constexpr double kPi = 3.14159265358979;
};

}  // namespace olx::app::test_support
