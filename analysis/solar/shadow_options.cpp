/*
 * Brings typed or stored shadow options into their permitted ranges and converts the settings to
 * and from their stored form. Typed and stored solar-ray entries both pass through ReadSolarRays
 * and so meet the same limits. StoredShadowFlags masks the flags on saving and on loading, so
 * transient bits are neither written nor taken from a file.
 */
#include "analysis/solar/shadow_options.h"

#include <algorithm>
#include <cmath>

#include "common/calendar.h"
#include "common/evaluator.h"

std::optional<float> SunPathFitFactor(bool switchedOn, const ShadowSettings& s) {
  if (switchedOn) return kSunPathFitFactor;
  const bool day = (s.displayFlags & kShadeDaySunPath) != 0;
  const bool annual = (s.displayFlags2 & kShade2AnnualSunPath) != 0;
  if (!day && !annual) return kPlainFitFactor;
  return std::nullopt;
}

void ReadShadowRange(ShadowSettings& s, const char* start, const char* stop, const char* stepMinutes) {
  s.profileStart = float(ParseTimeText(start ? start : ""));
  s.profileStop = float(ParseTimeText(stop ? stop : ""));
  ExpressionEvaluator e;
  const double minutes = e.EvaluateText(stepMinutes ? stepMinutes : "");
  double step = minutes / 60.0;
  // One minute at least; a text that is no number counts as none.
  if (!(step >= 1.0 / 60.0) || !std::isfinite(step)) step = 1.0 / 60.0;
  // An entry of 15 minutes gives 0.25 hours; 2000 minutes would be 33.3 hours and is held to 24.
  if (step > 24.0) step = 24.0;
  s.profileStep = float(step);
}

void ReadSolarRays(ShadowSettings& s, float spacingMm, double bounces) {
  s.reflectorSpacing = spacingMm >= 1e-6f && std::isfinite(spacingMm) ? spacingMm : 1.0f;
  // The limits come before the conversion, because turning a double outside int's range into an
  // int is undefined. A count of 2.9 becomes 2.
  if (!std::isfinite(bounces) || bounces < 0.0) bounces = 0.0;
  if (bounces > kMostRayReflections) bounces = kMostRayReflections;
  s.rayReflections = int(bounces);
}

std::int32_t StoredShadowFlags(std::int32_t displayFlags) {
  return displayFlags & ~(kShadeAnnualLoopShown | kShadeSunView);
}

StoredShadowSettings GiveStoredShadowSettings(const ShadowSettings& s) {
  StoredShadowSettings out;
  out.flags = StoredShadowFlags(s.displayFlags);
  out.step = s.profileStep;
  out.start = s.profileStart;
  out.stop = s.profileStop;
  out.spacing = s.reflectorSpacing;
  out.bounces = s.rayReflections;
  return out;
}

bool TakeStoredShadowSettings(const StoredShadowSettings& in, ShadowSettings& s) {
  if (in.flags == 0 && in.step == 0.0f && in.start == 0.0f && in.stop == 0.0f && in.spacing == 0.0f &&
      in.bounces == 0)
    return false;
  const std::int32_t transient = kShadeAnnualLoopShown | kShadeSunView;
  s.displayFlags = StoredShadowFlags(in.flags) | (s.displayFlags & transient);
  double step = in.step;
  if (!(step >= 1.0 / 60.0) || !std::isfinite(step)) step = 1.0 / 60.0;
  s.profileStep = float(std::min(step, 24.0));
  // Each hour is judged alone: a file with start 8 and stop 60 sets the start and leaves the
  // present stop.
  auto hour = [](float v, float& field) {
    if (std::isfinite(v) && v >= 0.0f && v <= 48.0f) field = v;
  };
  hour(in.start, s.profileStart);
  hour(in.stop, s.profileStop);
  ReadSolarRays(s, in.spacing, double(in.bounces));
  return true;
}
