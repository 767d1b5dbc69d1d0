/*
 * Cuts the snap to whole millimetres, takes the neighbouring ladder rung when units, keys and
 * range allow, and otherwise passes the uncut snap to SpinLengthValue.
 */
#include "app/snap_spin.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kLadder[] = {1, 2, 5, 10, 20, 25, 50, 100};

// Scans from the top, so the nearest rung strictly below s wins: 20 gives 10, 22 gives 20, and 1
// or less stays at 1.
float LadderDown(float s) {
  for (int i = 7; i > 0; --i)
    if (s > kLadder[i - 1]) return kLadder[i - 1];
  return 1.0f;
}

float LadderUp(float s) {
  for (float rung : kLadder)
    if (s < rung) return rung;
  return 100.0f;
}

}  // namespace

GridSnapStep SpinGridSnap(const LengthUnits& units, float snapMm, int direction, SpinKeys keys) {
  // Whole millimetres; a snap that is no number counts as none.
  const float s = std::isfinite(snapMm) ? std::trunc(snapMm) : 0.0f;
  // At exactly 100 only a step down uses the ladder, to 50; a step up takes the length step.
  const bool fine = units.GetUnitMode() == LengthUnits::kMillimetres && !keys.alt && !keys.ctrl && !keys.shift &&
                    ((direction < 0 && s <= 100.0f) || (direction > 0 && s < 100.0f));
  GridSnapStep step;
  if (!fine) {
    step.snap = SpinLengthValue(units, std::isfinite(snapMm) ? snapMm : 0.0f, direction < 0 ? -1.0f : 1.0f,
                                -std::numeric_limits<float>::max(), keys);
    return step;
  }
  float r = direction < 0 ? LadderDown(s) : LadderUp(s);
  if (r < 0.01f) r = 1.0f;
  step.snap = r;
  step.ladder = true;
  return step;
}
