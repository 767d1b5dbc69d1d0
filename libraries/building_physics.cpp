#include "libraries/building_physics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kBands = 9;
// Per seat and per person absorption by octave band.
constexpr double kSeatAbsorption[kBands] = {0.1, 0.12, 0.2, 0.28, 0.3, 0.32, 0.35, 0.36, 0.4};
constexpr double kPersonAbsorption[kBands] = {0.07, 0.06, 0.2, 0.18, 0.16, 0.19, 0.11, 0.08, 0.06};
// The attenuation of sound in air (dB per metre) at the bands' nominal
// frequencies, by ISO 9613-1 for 20 degrees C, 50 % relative humidity and
// 101.325 kPa: the level loss of a path is this times its length, and the
// room's air term is 4 m V with m = this / (10 log10 e).
constexpr float kAirAbsorption[kBands] = {0.00012245f, 0.00043979f, 0.0013098f, 0.0027281f, 0.0046647f,
                                          0.0098870f,  0.029666f,   0.10529f,   0.36454f};

bool IsBand(int band) { return band >= 0 && band < kBands; }

int Red(std::int32_t colour) { return colour & 0xFF; }
int Green(std::int32_t colour) { return (colour >> 8) & 0xFF; }
int Blue(std::int32_t colour) { return (colour >> 16) & 0xFF; }

float Luminance(int r, int g, int b) {
  return static_cast<float>((0.2125 * r + 0.7154 * g + 0.0721 * b) / 255.0);
}

}  // namespace

double SafeLog10(double x) { return x <= 0.0 ? 0.0 : std::log10(x); }

float LogFrequencyScale(float frequency) { return static_cast<float>(80.0 * SafeLog10(frequency)); }

float CalcOptimumReverbTime(float volume, int speech) {
  if (volume <= 0.0f) return 0.0f;
  double r = std::log10(volume / 300.0) / std::log10(100.0);
  return static_cast<float>(speech ? r * 0.61 + 0.64 : r * 0.8 + 1.2);
}

float CalcMinimumVolumePerSeat(int seats, int speech) {
  if (seats <= 0) return 0.0f;
  double x, base, slope, offset;
  if (!speech) {
    x = seats * 0.02, base = 120.0, slope = 1.4, offset = 8.3;
  } else if (seats < 200) {
    x = seats * 0.02, base = 4.0, slope = 0.3, offset = 4.4;
  } else if (seats < 1000) {
    x = seats * 0.005, base = 5.0, slope = 0.7, offset = 4.7;
  } else {
    x = seats * 0.001, base = 6.0, slope = 1.4, offset = 5.4;
  }
  return static_cast<float>(std::log10(x) / std::log10(base) * slope + offset);
}

double SeatAbsorption(int band) { return IsBand(band) ? kSeatAbsorption[band] : 0.0; }
double PersonAbsorption(int band) { return IsBand(band) ? kPersonAbsorption[band] : 0.0; }

float CalcAudienceAbsorption(int band, int seats, int seatingValue, float occupied) {
  if (!IsBand(band) || seats < 1 || seatingValue < 0) return 0.0f;
  return static_cast<float>(seats * SeatAbsorption(band) / (seatingValue + 1) +
                            seats * double(occupied) * PersonAbsorption(band));
}

float GetAirAbsorption(int band) { return IsBand(band) ? kAirAbsorption[band] : 0.0f; }

float ColourLuminance(std::int32_t colour) {
  return Luminance(Red(colour), Green(colour), Blue(colour));
}

std::int32_t ScaleColourToLuminance(std::int32_t colour, float target) {
  int c[3] = {Red(colour), Green(colour), Blue(colour)};
  auto luminance = [&] { return Luminance(c[0], c[1], c[2]); };
  if (target > luminance()) {
    while (c[0] < 255 || c[1] < 255 || c[2] < 255) {
      for (int& channel : c)
        if (channel < 255) ++channel;
      if (luminance() > target) break;
    }
  } else {
    do {
      if (c[0] == 0 && c[1] == 0 && c[2] == 0) break;
      for (int& channel : c)
        if (channel > 0) --channel;
    } while (luminance() >= target);
  }
  return c[0] | (c[1] << 8) | (c[2] << 16);
}

float ColourToReflectance(std::int32_t colour, float transparency) {
  float r = (1.0f - transparency) * 0.9f * ColourLuminance(colour);
  return std::clamp(r, 0.0f, 1.0f);
}

float CalcFresnelReflectance(float incidence, float refractiveIndex) {
  constexpr double kHalfPi = std::numbers::pi / 2.0;
  double i = incidence;
  // Light arriving from behind the pane meets it at the mirrored angle,
  // measured from the other face's normal.
  if (i > kHalfPi) i = std::numbers::pi - i;
  if (i < -kHalfPi) i = -std::numbers::pi - i;
  // Near grazing incidence the pane is taken as a perfect mirror.
  if (std::fabs(std::fabs(i) - 1.569051) <= 0.1) return 1.0f;
  double n = refractiveIndex < 1.0f ? 1.72 : refractiveIndex;
  // At (nearly) normal incidence both terms tend to ((n - 1) / (n + 1))^2;
  // the formula itself is 0/0 there.
  if (std::fabs(i) < 0.0017453292519943296) {
    double r = (n - 1.0) / (n + 1.0);
    return static_cast<float>(r * r);
  }
  double t = std::asin(std::sin(i) / n);
  double s1 = std::sin(i - t), s2 = std::sin(i + t);
  double t1 = std::tan(i - t), t2 = std::tan(i + t);
  return static_cast<float>((s1 * s1 / (s2 * s2) + t1 * t1 / (t2 * t2)) / 2.0);
}

float GetActivityHeatGain(int activity) {
  switch (activity) {
    case 0: return 70.0f;
    case 1: return 80.0f;
    case 2: return 100.0f;
    case 3: return 150.0f;
    default: return 0.0f;
  }
}

const char* OctaveBandName(int band) {
  static const char* const names[kBands] = {"63Hz", "125Hz", "250Hz", "500Hz", "1kHz",
                                             "2kHz", "4kHz",  "8kHz",  "16kHz"};
  return IsBand(band) ? names[band] : "Error";
}
