#pragma once
// The settings of the acoustic ray store that the "Rays and Particles" page
// edits (how rays are sprayed from the tagged source, how they are drawn,
// the particle animation and the numbers shown with them), and the page's
// rules: the relabelling by generation mode, the controls that follow the
// display type, the scale of the animation slider and its travel time at
// 343.7 mm per millisecond.
#include <cstdint>
#include <string>

#include "analysis/acoustics/ray_store.h"

// Display flag bits set by the page.
enum RayDisplayFlag : int32_t {
  kRayShowWhileRotating = 1,
  kRayOnlyTestReflectors = 2,
  kRayShowTraced = 4,  // each ray drawn on the canvas as it is stored
  kRayReflectionDepth = 128,
  kRayHideBelowLevel = 256,
  kRayFatParticles = 512,
  kRayArrows = 1024,
  kRayMouseWheel = 2048,
};

// Generation modes (the list's item index).
enum RayGeneration : int {
  kRaysToReflectors = 0, kRaysRandom = 1, kRaysEven = 2, kRaysCircular = 3,
};

// Display types (the radio buttons' tags).
enum RayDisplayType : int {
  kRaysStatic = 0, kRaysCoverage = 1, kRaysIncidence = 2, kRaysParticles = 3, kRaysAnimated = 4,
};

// The speed of sound the travel times are shown at.
inline constexpr double kSoundMmPerMs = 343.7;

// The page edits the ray store itself: one record for the panel, the
// script properties and the chunk.
using RayManagerSettings = RayManagementClass;

extern const char* const kRayGenerationNames[4];
extern const char* const kRayDisplayTypeNames[5];
extern const char* const kRayNumericNames[3];
extern const char* const kRayFrequencyNames[9];
extern const char* const kRayRelativeNames[3];

// The page's captions and enabling for a generation mode.
struct RayGenerationLayout {
  bool trackBarsEnabled = true;
  bool onlyReflectorsEnabled = true;
  const char* incrementLabel = "";  // an empty text leaves the label as it is
  const char* title1 = "";
  const char* title2 = "";
  std::string editText;            // the value shown in the count/angle/length edit
  enum EditKind { kNone, kLength, kCount, kAngle } editKind = kNone;
};
// `lengthText` formats the surface precision in the display units.
RayGenerationLayout RayLayoutForMode(const RayManagerSettings& s, const std::string& lengthText);

// The three display lists: numeric index, relative index (flag 128 when it
// is above 1), frequency band.
void SetRayNumericDisplay(RayManagerSettings& s, int numeric, int relative, int band);

// The display type and what the dependent controls show.
struct RayTypeLayout {
  bool animationEnabled = false;  // step edit, slider, rewind and play
  bool mouseWheelChecked = false;
  bool fatChecked = false;
  const char* fatCaption = "Show Fat Particles";
};
RayTypeLayout RayLayoutForType(const RayManagerSettings& s);
// The fat-particle box's bit for the current display type (1024 arrows for
// animated rays, else 512).
int32_t RayFatBit(const RayManagerSettings& s);
void SetRayFlag(RayManagerSettings& s, int32_t bit, bool on);

// The animation slider's scale from a typed step (mm).
struct RayAnimationScale {
  int maximum = 0;
  int position = 0;
  int frequency = 1;
};
// Takes the step (below 1 becomes 1) and raises the longest path to 1.
RayAnimationScale ScaleRayAnimation(RayManagerSettings& s, double stepMm);
// The slider moved to `position` of `maximum`: the animation distance.
void SetRayAnimationPosition(RayManagerSettings& s, int position, int maximum);
// "10.0 ms" for 3437 mm: distance / 343.7 with thousands separators and
// one decimal.
std::string RayTravelTimeText(double distanceMm);

// The animate menu item's caption and the menu's enabling.
const char* RayAnimateCaption(const RayManagerSettings& s);
bool RayAnimationMenuEnabled(const RayManagerSettings& s);

// The panel's count texts: "Number of Rays:" (or "Number of Points:" for a
// point list), the count, and the memory held in k with thousands commas.
struct RayCountTexts {
  std::string title, number, memory;
};
RayCountTexts MakeRayCountTexts(int rays, int nodes, int rayCapacity, int nodeCapacity);
