#pragma once
// The shadow display's options as the Shadow Settings page and the Shadow
// Options menu change them: the fit factor that makes room for a sun path,
// the shadow range and solar-ray entries, and the flags word kept between
// runs.
#include <cstdint>
#include <optional>

#include "analysis/solar/shadow_projection.h"

// The view's fit factor after a sun path was switched: 0.5 when the path
// just switched on, 0.95 when neither the day's nor the annual path is on
// any more, unchanged (nullopt) otherwise.
inline constexpr float kSunPathFitFactor = 0.5f;
inline constexpr float kPlainFitFactor = 0.95f;
std::optional<float> SunPathFitFactor(bool switchedOn, const ShadowSettings& s);

// The shadow range typed on the page: first and last times (hours and
// minutes with a colon, or a number; above 99 hours and minutes run
// together) and the step in minutes; a step below one minute becomes one.
void ReadShadowRange(ShadowSettings& s, const char* start, const char* stop, const char* stepMinutes);

// The solar-ray spacing (millimetres; below 1e-6 it becomes 1) and bounce
// count (truncated, 0..1025).
inline constexpr int kMostRayReflections = 1025;
void ReadSolarRays(ShadowSettings& s, float spacingMm, double bounces);

// The flags word as it is kept between runs: the transient bits (the
// annual loop drawn at the moment, the view from the sun) left out.
std::int32_t StoredShadowFlags(std::int32_t displayFlags);

// The shadow display's settings as a model file's general settings keep
// them: the flags word, the shadow range (step, first and last hour) and
// the solar rays (spacing, bounces).
struct StoredShadowSettings {
  std::int32_t flags = 0;
  float step = 0.0f, start = 0.0f, stop = 0.0f;
  float spacing = 0.0f;
  std::int32_t bounces = 0;
};
StoredShadowSettings GiveStoredShadowSettings(const ShadowSettings& s);
// Takes what a file holds: the flags (the transient bits stay as they are),
// the range (a step below one minute becomes one; hours outside 0..48 or
// not numbers are not taken) and the rays (as ReadSolarRays has them). A
// file whose six values are all 0 holds none (older writers of this
// program left them so): false, and nothing changes.
bool TakeStoredShadowSettings(const StoredShadowSettings& in, ShadowSettings& s);
