#include "analysis/solar/shadow_options.h"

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
  if (step > 24.0) step = 24.0;
  s.profileStep = float(step);
}

void ReadSolarRays(ShadowSettings& s, float spacingMm, double bounces) {
  s.reflectorSpacing = spacingMm >= 1e-6f && std::isfinite(spacingMm) ? spacingMm : 1.0f;
  if (!std::isfinite(bounces) || bounces < 0.0) bounces = 0.0;
  if (bounces > kMostRayReflections) bounces = kMostRayReflections;
  s.rayReflections = int(bounces);
}

std::int32_t StoredShadowFlags(std::int32_t displayFlags) {
  return displayFlags & ~(kShadeAnnualLoopShown | kShadeSunView);
}
