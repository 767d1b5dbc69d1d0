#pragma once
// The keys the small number boxes of the side panels share: Page Up adds one
// step, Page Down takes one away, Enter rewrites the text from its value in
// the family's format and selects it (the box's own Enter signal still
// follows, so a page that applies on Enter reads the tidied text).
#include <functional>

#include "common/length_units.h"
#include "common/spin_keys.h"

class QLineEdit;

enum class NumberBoxFamily {
  kNone,    // plain typing: the keys are left to the box
  kLength,  // a length step of the user's units, written in those units
  kAngle,   // 1 degree (Ctrl 0.1, Shift 10), "%0.1f" with the degree sign
  kCount,   // 1 (Ctrl 0.1, Shift 10), "%0.0f", never below 0
  kValue,   // 1 (Ctrl 0.1, Shift 10), "%0.3f"
  kHour,    // a time of day "HH:MM" stepped in the box only
};

// Binds the keys of the family to the box. `units` gives the user's length
// units at the moment of the key (length boxes only). `sunHours`, for hour
// boxes, gives the sunrise and sunset hours: Ctrl+Home writes the sunrise
// time and Ctrl+End the sunset time. Binding a box twice keeps one binding.
void BindNumberBoxKeys(QLineEdit* box, NumberBoxFamily family, std::function<LengthUnits()> units = {},
                       std::function<void(double& sunrise, double& sunset)> sunHours = {});

// A box whose family changes with what it holds (the family is asked at
// each key).
void BindNumberBoxKeys(QLineEdit* box, std::function<NumberBoxFamily()> familyNow,
                       std::function<LengthUnits()> units = {},
                       std::function<void(double& sunrise, double& sunset)> sunHours = {});

// One Page Up (+1) or Page Down (-1) step of the box with the keys held.
void StepNumberBox(QLineEdit* box, NumberBoxFamily family, int direction, SpinKeys keys, const LengthUnits& units);
// The box's text rewritten from its value in the family's format, selected.
void ReformatNumberBox(QLineEdit* box, NumberBoxFamily family, const LengthUnits& units);
