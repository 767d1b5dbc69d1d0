/*
 * Turns the ray store's settings into what the page shows, and the page's choices back into
 * settings. The layout functions read the generation mode or display type and return a small
 * struct of captions and enabled states, leaving the store as it was. The setters write flags, the
 * level reference, the band and the animation distance straight into the store. The slider works
 * in steps: ScaleRayAnimation sets its range from the longest path, and SetRayAnimationPosition
 * needs that same maximum to turn a position back into a distance.
 */
#include "analysis/acoustics/ray_manager_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The order must follow the RayGeneration values, since the list's item index is the mode.
const char* const kRayGenerationNames[4] = {"To Tagged Reflectors", "Spherically - Random", "Spherically - Even",
                                            "Circular Pattern"};
const char* const kRayDisplayTypeNames[5] = {"Static Rays", "Reflector Coverage", "Surface Incidence",
                                             "Animated Particles", "Animated Rays"};
const char* const kRayNumericNames[3] = {"[None]", "Levels (dB)", "Delay (ms)"};
const char* const kRayFrequencyNames[9] = {"63Hz", "125Hz", "250Hz", "500Hz", "1kHz",
                                           "2kHz", "4kHz",  "8kHz",  "16kHz"};
const char* const kRayRelativeNames[3] = {"Show Absolute Values", "Show Relative to Direct",
                                          "Show Reflection Depth"};

// Starts from the struct's defaults and overrides what the mode changes, so an unknown mode gives
// empty labels, kNone and both enabled flags true. editKind tells the caller how the text is to be
// read back: as a length, a count or an angle.
RayGenerationLayout RayLayoutForMode(const RayManagerSettings& s, const std::string& lengthText) {
  RayGenerationLayout l;
  char text[64];
  switch (s.generationMode) {
    case kRaysToReflectors:
      l.trackBarsEnabled = false;
      l.onlyReflectorsEnabled = false;
      l.incrementLabel = "Surface Precision:";
      l.editText = lengthText;
      l.editKind = RayGenerationLayout::kLength;
      break;
    case kRaysRandom:
      l.incrementLabel = "Number of Rays:";
      l.title1 = "Azimuth Range";
      l.title2 = "Altitude Range";
      std::snprintf(text, sizeof(text), "%0.0f", double(s.randomRays));
      l.editText = text;
      l.editKind = RayGenerationLayout::kCount;
      break;
    case kRaysEven:
    case kRaysCircular:
      l.incrementLabel = "Angular Increment:";
      l.title1 = "Azimuth Angle";
      l.title2 = s.generationMode == kRaysEven ? "Altitude Angle" : "Axial Rotation Angle";
      // The two escaped bytes are the degree sign in UTF-8, so a step of 5 reads "5.0°".
      std::snprintf(text, sizeof(text), "%0.1f\xC2\xB0", double(s.angularStep));
      l.editText = text;
      l.editKind = RayGenerationLayout::kAngle;
      break;
    default:
      break;
  }
  return l;
}

void SetRayFlag(RayManagerSettings& s, int32_t bit, bool on) {
  if (on)
    s.flags |= bit;
  else
    s.flags &= ~bit;
}

// A relative index of 2 sets the depth flag and is also stored as the level reference.
// CalcRayLevels tests that only for non-zero, so 1 and 2 both give levels relative to the direct
// sound.
void SetRayNumericDisplay(RayManagerSettings& s, int numeric, int relative, int band) {
  s.numericDisplay = numeric;
  SetRayFlag(s, kRayReflectionDepth, relative > 1);
  s.results.levelReference = relative;
  s.results.band = band;
}

// One check box serves two bits, so changing the display type changes which bit it shows and
// leaves the other as it was.
int32_t RayFatBit(const RayManagerSettings& s) {
  return s.displayMode == kRaysAnimated ? kRayArrows : kRayFatParticles;
}

RayTypeLayout RayLayoutForType(const RayManagerSettings& s) {
  RayTypeLayout l;
  l.animationEnabled = s.displayMode > kRaysIncidence;
  l.mouseWheelChecked = (s.flags & kRayMouseWheel) != 0;
  l.fatChecked = (s.flags & RayFatBit(s)) != 0;
  l.fatCaption = s.displayMode == kRaysAnimated ? "Show Rays as Arrows" : "Show Fat Particles";
  return l;
}

// One slider unit is one step. With a longest path of 34370 mm, a step of 100 mm and a distance of
// 17185 mm, the maximum is 343, the position 171 and the frequency 34. A step longer than the path
// gives a maximum of 0.
RayAnimationScale ScaleRayAnimation(RayManagerSettings& s, double stepMm) {
  RayAnimationScale a;
  // Written as a negated comparison so that NaN also becomes 1.
  if (!(stepMm >= 1.0)) stepMm = 1.0;
  s.animationStep = float(stepMm);
  if (s.results.longestPath < 1.0f) s.results.longestPath = 1.0f;
  const double quotient = double(s.results.longestPath) / stepMm;
  // Converting a quotient of 2^31 or more to int would be undefined, so such a range falls back to
  // 1000 units.
  a.maximum = quotient >= 2147483648.0 ? 1000 : int(quotient);
  a.position = int(double(s.animationDistance) / double(s.results.longestPath) * a.maximum);
  a.frequency = std::max(a.maximum / 10, 1);
  return a;
}

// A maximum of 0 or less, as a step longer than the path gives, rewinds to the start instead of
// dividing by zero.
void SetRayAnimationPosition(RayManagerSettings& s, int position, int maximum) {
  if (maximum <= 0) {
    s.animationDistance = 0.0f;
    return;
  }
  s.animationDistance = float(double(position) / double(maximum) * double(std::max(s.results.longestPath, 1.0f)));
}

std::string RayTravelTimeText(double distanceMm) {
  const double ms = distanceMm / kSoundMmPerMs;
  char digits[64];
  std::snprintf(digits, sizeof(digits), "%.1f", std::fabs(ms));
  std::string whole(digits), fraction;
  const size_t dot = whole.find('.');
  if (dot != std::string::npos) {
    fraction = whole.substr(dot);
    whole.erase(dot);
  }
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: 3437000 mm is 10000.0 ms and
    // reads "10,000.0 ms".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  // The digits come from the absolute value, so the sign is added here, and only from -0.05 on;
  // -0.04 ms reads "0.0 ms" and not "-0.0 ms".
  return (ms <= -0.05 ? "-" : "") + grouped + fraction + " ms";
}

const char* RayAnimateCaption(const RayManagerSettings& s) {
  return s.running ? "&Stop Animation" : "&Start Animation";
}

bool RayAnimationMenuEnabled(const RayManagerSettings& s) { return s.displayMode > kRaysIncidence; }

RayCountTexts MakeRayCountTexts(int rays, int nodes, int rayCapacity, int nodeCapacity) {
  RayCountTexts t;
  const bool points = nodes > 0 && rays == 0;
  t.title = points ? "Number of Points:" : "Number of Rays:";
  t.number = std::to_string(points ? nodes : rays);
  // Counts the capacities, not the records in use, at 40 bytes a ray and 24 a node. The product is
  // widened first because it can pass the int range. Capacities of 100000 rays and 1000000 nodes
  // give "27,343k".
  const long long k = (static_cast<long long>(rayCapacity) * 40 + static_cast<long long>(nodeCapacity) * 24) / 1024;
  const std::string digits = std::to_string(k);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) t.memory += ',';
    t.memory += digits[i];
  }
  t.memory += "k";
  return t;
}
