#pragma once
// The circle's constants, once for the whole suite, in the two precisions the
// code computes in (the float ones are the double values rounded once, which
// is what the literals written out in each file used to give).
#include <numbers>

inline constexpr double kPi = std::numbers::pi;
inline constexpr float kPiF = std::numbers::pi_v<float>;
inline constexpr float kHalfPiF = std::numbers::pi_v<float> / 2;
inline constexpr double kRadiansPerDegree = kPi / 180.0;
inline constexpr float kRadiansPerDegreeF = float(kPi / 180.0);
inline constexpr double kDegreesPerRadian = 180.0 / kPi;
inline constexpr float kDegreesPerRadianF = float(180.0 / kPi);
