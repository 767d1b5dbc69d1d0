#pragma once
// The keys of the side panel's number boxes, by family: Page Up and Page
// Down step the value (Ctrl a tenth, Shift ten steps), Enter rewrites the
// text in the family's format and selects it.
class QLineEdit;

enum class NumericEditKeys {
  kNone,      // plain typing
  kDistance,  // a length in the display units, a unit's step
  kAngle,     // degrees, "%0.1f°", no limits
  kValue,     // a plain number, "%0.3f"
  kCount,     // a whole number, "%0.0f", at least 0
};

// Gives the edit the keys of a family (kNone takes them away); an edit may
// change family, as the transform page's entries do with the kind.
void SetNumericEditKeys(QLineEdit* edit, NumericEditKeys family);
