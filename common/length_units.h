#pragma once
// Display units of lengths. Lengths are millimetres everywhere in the model;
// they become text in the user's unit (millimetres, metres, decimal inches or
// feet, inches and sixteenths) only for display and entry.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/numeric_edit.h"

class LengthUnits {
 public:
  enum Mode : int32_t { kMillimetres = 0, kMetres = 1, kDecimalInches = 2, kFeetAndInches = 3 };
  static constexpr int kModeCount = 4;
  // The choices of the preferences' unit list, in mode order.
  static const char* const kModeNames[kModeCount];

  // Set from the "User_Units" setting; an unknown mode shows millimetres.
  void SetUnitMode(int32_t mode) { unitMode = mode; }
  int32_t GetUnitMode() const { return unitMode; }
  bool IsImperial() const { return unitMode == kDecimalInches || unitMode == kFeetAndInches; }

  const char* GetUnitName() const;
  const char* GetMassUnitName() const;

  int32_t unitMode = kMillimetres;
};

// The program's unit setting.
extern LengthUnits GlobalLengthUnits;

constexpr double kMillimetresPerInch = 25.4;
constexpr double kMillimetresPerFoot = 304.8;

// The length as display text, always ending in one blank ("1234.6 ",
// "1.235 ", "48.60\" ", "3' 3\" 3/8 ").
std::string FormatLengthText(const LengthUnits& units, float millimetres);
// A typed length in millimetres: an expression in the unit, or in the feet
// and inches mode the forms 5' 3" 1/2, 5 3 8 (feet, inches, sixteenths) or a
// bare number of feet.
float ParseLengthText(const LengthUnits& units, std::string_view text);
// Whether a typed length can be used as a model length: a finite number of
// millimetres no larger than 10^9 (a thousand kilometres) either way.
inline bool IsUsableLength(double millimetres) { return millimetres >= -1e9 && millimetres <= 1e9; }

// Spin steps in millimetres: the fine and coarse steps of a metric step, or a
// sixteenth of an inch and a foot in the imperial modes; the normal step is
// 100 mm or one inch.
float GetFineLengthStep(const LengthUnits& units, float step);
float GetCoarseLengthStep(const LengthUnits& units, float step);
float GetLengthStep(const LengthUnits& units);

// One spin step of a length by factor times the step the keys choose (Ctrl
// fine, Shift coarse), rounded to a multiple of that step and kept at or
// above the minimum.
float SpinLengthValue(const LengthUnits& units, float millimetres, float factor, float minimum,
                      SpinKeys keys);
