#pragma once
// One step of the grid-snap spin box: below 100 mm in millimetre units and
// without a modifier key the snap climbs or falls through the ladder
// 1, 2, 5, 10, 20, 25, 50, 100 mm; otherwise it takes the units' standard
// length step (no lower limit).
#include "common/length_units.h"
#include "common/spin_keys.h"

struct GridSnapStep {
  float snap = 0.0f;     // millimetres
  bool ladder = false;   // set directly (the edit shows it; its change handler is not run)
};

GridSnapStep SpinGridSnap(const LengthUnits& units, float snapMm, int direction, SpinKeys keys);
