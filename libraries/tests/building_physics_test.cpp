/*
 * Checks the room acoustics, colour, glass and heat gain functions against fixed numbers and
 * against formulas worked out again here. Fresnel and Iso9613Attenuation are separate
 * implementations, so the functions under test are compared with something other than themselves.
 * The remaining tests feed sets of inputs, many of them just outside the valid range, where the
 * functions have to return a neutral 0, a limited value or "Error". The tests keep no state
 * between them and can run in any order.
 */
#include "libraries/building_physics.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "libraries/element_library.h"

namespace {

// Unpolarised Fresnel reflectance computed independently, for comparison.
double Fresnel(double i, double n) {
  // By Snell's law root is n times the cosine of the refracted angle, so that angle is never
  // computed. n must not be below sin(i), or the square root fails. At i = 0 and n = 1.5, rs is
  // -0.2, rp is 0.2 and the mean of their squares is 0.04.
  double c = std::cos(i), s = std::sin(i);
  double root = std::sqrt(n * n - s * s);
  double rs = (c - root) / (c + root);
  double rp = (n * n * c - root) / (n * n * c + root);
  return (rs * rs + rp * rp) / 2.0;
}
}  // namespace

TEST(BuildingPhysics, LogScale) {
  EXPECT_EQ(SafeLog10(0.0), 0.0);
  EXPECT_EQ(SafeLog10(-5.0), 0.0);
  EXPECT_DOUBLE_EQ(SafeLog10(1000.0), 3.0);
  EXPECT_FLOAT_EQ(LogFrequencyScale(1000.0f), 240.0f);
  EXPECT_FLOAT_EQ(LogFrequencyScale(0.0f), 0.0f);
}

// With speech 0 the time grows by 0.4 s for each tenfold volume: 1.2 at 300, 1.6 at 3000, 2.0 at
// 30000. A volume of 0 or less has no logarithm and gives 0.
TEST(BuildingPhysics, OptimumReverberationTime) {
  struct Case {
    float volume;
    int speech;
    float seconds;
  } cases[] = {
      {3000, 1, 0.945f}, {3000, 0, 1.6f}, {300, 1, 0.64f}, {300, 0, 1.2f},
      {30000, 0, 2.0f},  {0, 1, 0.0f},    {-10, 0, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CalcOptimumReverbTime(c.volume, c.speech), c.seconds, 1e-5) << c.volume << " " << c.speech;
}

// With speech, x is seats / 200: 1000 seats give x = 5 and 4.7 + 0.7 = 5.4, and 800 give x = 4 and
// about 5.30. Without speech x is seats / 50, hence 120 for 6000.
TEST(BuildingPhysics, MinimumVolumePerSeat) {
  struct Case {
    int seats, speech;
    float volume;
  } cases[] = {
      {50, 1, 4.4f},  {200, 1, 4.7f}, {1000, 1, 5.4f}, {50, 0, 8.3f},
      {6000, 0, 9.7f},  // x = 120: one whole slope
      {800, 1, static_cast<float>(std::log10(4.0) / std::log10(5.0) * 0.7 + 4.7)},  // x = 4
      {0, 1, 0.0f},   {-3, 0, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CalcMinimumVolumePerSeat(c.seats, c.speech), c.volume, 1e-5) << c.seats << " " << c.speech;
}

TEST(BuildingPhysics, AudienceAndAirAbsorption) {
  EXPECT_NEAR(CalcAudienceAbsorption(3, 100, 0, 0.5f), 37.0f, 1e-4);
  EXPECT_NEAR(CalcAudienceAbsorption(0, 10, 1, 1.0f), 10 * 0.1f / 2 + 10 * 0.07f, 1e-5);
  EXPECT_NEAR(CalcAudienceAbsorption(8, 1, 0, 0.0f), 0.4f, 1e-6);
  EXPECT_EQ(CalcAudienceAbsorption(9, 100, 0, 0.5f), 0.0f);
  EXPECT_EQ(CalcAudienceAbsorption(-1, 100, 0, 0.5f), 0.0f);
  EXPECT_EQ(CalcAudienceAbsorption(3, 0, 0, 0.5f), 0.0f);
  EXPECT_EQ(CalcAudienceAbsorption(3, 100, -1, 0.5f), 0.0f);
  EXPECT_EQ(GetAirAbsorption(9), 0.0f);
  EXPECT_EQ(GetAirAbsorption(-1), 0.0f);
}

// The attenuation of sound in air by ISO 9613-1 (equations 3 to 5 and annex
// B), in dB per metre, at temperature t (degrees C), relative humidity h
// (%) and pressure p (kPa).
static double Iso9613Attenuation(double f, double t, double humidity, double p) {
  const double pr = 101.325, t0 = 293.15, t01 = 273.16, T = t + 273.15;
  const double psat = pr * std::pow(10.0, -6.8346 * std::pow(t01 / T, 1.261) + 4.6151);
  const double h = humidity * (psat / pr) / (p / pr);  // molar concentration of water vapour, %
  const double frO = (p / pr) * (24.0 + 4.04e4 * h * (0.02 + h) / (0.391 + h));
  const double frN = (p / pr) * std::pow(T / t0, -0.5) * (9.0 + 280.0 * h * std::exp(-4.170 * (std::pow(T / t0, -1.0 / 3.0) - 1.0)));
  // 8.686 is 20 log10(e), which turns nepers into decibels; the last two terms are the relaxation
  // of oxygen and nitrogen.
  return 8.686 * f * f *
         (1.84e-11 * (pr / p) * std::sqrt(T / t0) +
          std::pow(T / t0, -2.5) * (0.01275 * std::exp(-2239.1 / T) / (frO + f * f / frO) +
                                    0.1068 * std::exp(-3352.0 / T) / (frN + f * f / frN)));
}

TEST(BuildingPhysics, AirAbsorptionIsIso9613At20DegreesAnd50Percent) {
  // The standard's own table at 20 C and 50 %: 4.66 dB/km at 1 kHz.
  EXPECT_NEAR(Iso9613Attenuation(1000.0, 20.0, 50.0, 101.325), 0.00466, 0.00001);
  const double frequencies[9] = {63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
  for (int band = 0; band < 9; ++band) {
    const double iso = Iso9613Attenuation(frequencies[band], 20.0, 50.0, 101.325);
    // The margin is 0.2 % of the value, because absorption rises so steeply with frequency that
    // one fixed margin could not suit both 63 Hz and 16 kHz.
    EXPECT_NEAR(GetAirAbsorption(band), iso, 0.002 * iso) << OctaveBandName(band);
  }
}

TEST(BuildingPhysics, ColourLuminanceAndReflectance) {
  EXPECT_FLOAT_EQ(ColourLuminance(0xFFFFFF), 1.0f);
  EXPECT_FLOAT_EQ(ColourLuminance(0x0000FF), 0.2125f);  // red is the low byte
  EXPECT_FLOAT_EQ(ColourLuminance(0x00FF00), 0.7154f);
  EXPECT_FLOAT_EQ(ColourLuminance(0xFF0000), 0.0721f);
  EXPECT_FLOAT_EQ(ColourLuminance(0), 0.0f);
  EXPECT_FLOAT_EQ(ColourToReflectance(0xFFFFFF, 0.0f), 0.9f);
  EXPECT_FLOAT_EQ(ColourToReflectance(0xFFFFFF, 0.5f), 0.45f);
  EXPECT_FLOAT_EQ(ColourToReflectance(0xFFFFFF, 2.0f), 0.0f);   // limited to 0..1
  EXPECT_FLOAT_EQ(ColourToReflectance(0xFFFFFF, -1.0f), 1.0f);
}

// The side the search starts from matters. Going up from black, 127/255 = 0.498 is not enough and
// 128 is the result; going down from white, 127 is the first value below 0.5.
TEST(BuildingPhysics, ScalingAColourMovesAllChannelsTogether) {
  EXPECT_EQ(ScaleColourToLuminance(0x000000, 0.5f), 0x808080);  // grey 128 passes 0.5
  // Down: lowered until the luminance falls below the target.
  EXPECT_EQ(ScaleColourToLuminance(0xFFFFFF, 0.5f), 0x7F7F7F);
  // Channels stop at 255 and 0.
  EXPECT_EQ(ScaleColourToLuminance(0x0000FF, 0.9f) & 0xFF, 0xFF);
  EXPECT_EQ(ScaleColourToLuminance(0x0000FF, 2.0f), 0xFFFFFF);
  EXPECT_EQ(ScaleColourToLuminance(0x102030, -1.0f), 0);
  // No channel reaches its end here, so the luminance climbs from about 0.295 by 1/255 for each
  // step of one and must stop less than 0.01 above the target.
  std::int32_t scaled = ScaleColourToLuminance(0x204080, 0.6f);
  EXPECT_GT(ColourLuminance(scaled), 0.6f);
  EXPECT_LT(ColourLuminance(scaled), 0.61f);
}

// The sign of the angle is dropped and angles from behind are folded back, -150 degrees to 30. The
// band around 90 degrees is not folded: 1.6 rad is 91.7 degrees and counts as a full mirror.
TEST(BuildingPhysics, FresnelReflectanceOfAClearPane) {
  struct Case {
    double angle, n, expected;
  } cases[] = {
      {0.0, 1.5, 0.04},                        // normal incidence: ((n-1)/(n+1))^2
      {0.05 * kRadiansPerDegree, 1.5, 0.04},                // and just beside it, no jump to 0
      {-0.05 * kRadiansPerDegree, 1.5, 0.04},
      {30 * kRadiansPerDegree, 1.5, Fresnel(30 * kRadiansPerDegree, 1.5)},
      {-30 * kRadiansPerDegree, 1.5, Fresnel(30 * kRadiansPerDegree, 1.5)},
      {60 * kRadiansPerDegree, 1.52, Fresnel(60 * kRadiansPerDegree, 1.52)},
      {80 * kRadiansPerDegree, 1.5, Fresnel(80 * kRadiansPerDegree, 1.5)},
      {45 * kRadiansPerDegree, 0.5, Fresnel(45 * kRadiansPerDegree, 1.72)},  // n below 1 is taken as 1.72
      {1.6, 1.5, 1.0},                         // near grazing: a mirror
      {-1.5, 1.5, 1.0},
      {180 * kRadiansPerDegree - 30 * kRadiansPerDegree, 1.5, Fresnel(30 * kRadiansPerDegree, 1.5)},  // from behind: mirrored
      {-150 * kRadiansPerDegree, 1.5, Fresnel(30 * kRadiansPerDegree, 1.5)},
      {180 * kRadiansPerDegree, 1.5, 0.04},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CalcFresnelReflectance(static_cast<float>(c.angle), static_cast<float>(c.n)), c.expected,
                1e-4)
        << c.angle << " " << c.n;
  EXPECT_NEAR(CalcFresnelReflectance(0.0f, 1.0f), 0.0f, 1e-9);
}

// The index just outside each end is tried as well, where a plain table lookup would read out of
// bounds.
TEST(BuildingPhysics, ActivityHeatGainAndBandNames) {
  const float gains[] = {70, 80, 100, 150};
  for (int a = 0; a < 4; ++a) EXPECT_EQ(GetActivityHeatGain(a), gains[a]);
  EXPECT_EQ(GetActivityHeatGain(4), 0.0f);
  EXPECT_EQ(GetActivityHeatGain(-1), 0.0f);
  const char* names[] = {"63Hz", "125Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz", "8kHz", "16kHz"};
  for (int band = 0; band < 9; ++band) EXPECT_STREQ(LibraryClass::GetBandName(band), names[band]);
  EXPECT_STREQ(LibraryClass::GetBandName(9), "Error");
  EXPECT_STREQ(LibraryClass::GetBandName(-1), "Error");
}
