#pragma once
// The Cursor Input boxes of a transform, an origin move or a node addition:
// three boxes (X, Y, Z) with lock boxes. A locked box's typed value is used
// and the mouse no longer changes that component; the unlocked ones follow
// the mouse. ReadCursorInput reconciles the two into the editing cursor's
// pending values and cursor point; the focus and reset rules decide which
// box takes the keys after the cursor's events.
#include <string>

#include "common/length_units.h"

class EditCursorClass;

namespace olx::app {

// The three boxes as the reader sees them (axis 0 X, 1 Y, 2 Z). Texts are
// 8-bit (Latin-1) as the suite's texts are.
class CursorInputBoxes {
 public:
  virtual ~CursorInputBoxes() = default;
  enum Lock { kUnchecked = 0, kChecked = 1, kGrey = 2 };
  // The lock box: checked by the user, or grey once a value was typed
  // during this drag.
  virtual int LockState(int axis) const = 0;
  // Locked while the lock box is not unchecked (checked or grey).
  bool IsLocked(int axis) const { return LockState(axis) != kUnchecked; }
  virtual std::string Text(int axis) const = 0;
  virtual void SetText(int axis, const std::string& text) = 0;
};

struct CursorInputFlags {
  // Set while the mouse drives the boxes; cleared when the user types into
  // one, until the mouse moves on by more than twice the snap radius.
  int followMouse = 1;
  // Set once the user has typed a value: its sign then holds.
  int typedValue = 0;
};

// Bits of ReadCursorInput's result.
enum CursorInputMask : int {
  kInputX = 1,
  kInputY = 2,
  kInputZ = 4,
  kInputAngle = 512,
};

// Reads the locked boxes into the cursor (update 0: Enter or a change in a
// box); with update 1 also writes the live values into the unlocked boxes
// while the mouse drives them. Returns which components came from boxes.
int ReadCursorInput(EditCursorClass& cursor, CursorInputBoxes& boxes, CursorInputFlags& flags,
                    const LengthUnits& units, int update);

// The box (0..2) that takes the keys after the cursor's event 200 (moved
// at a transform's base point) or 202 (tracked); -1 for none.
int CursorInputFocus(const EditCursorClass& cursor, const CursorInputBoxes& boxes, int event);

// Events -205 (a rectangle started) and -200 (a transform armed): -200
// puts the start, cursor and anchor on the transformation origin; then the
// unlocked boxes read "1.0" for a scale, "0.0" otherwise.
void ResetCursorInput(EditCursorClass& cursor, CursorInputBoxes& boxes, int event);

// The three captions: "rX".. rotate, "sX".. scale, "Dis" "Azi" "Alt" polar
// entry, "dX" "dY" "dZ" otherwise.
void CursorInputCaptions(const EditCursorClass& cursor, std::string captions[3]);

// Box texts: an angle in degrees "%0.2f" with the degree sign, a factor
// "%0.5f"; a box reads as its expression's value, the degree sign and
// blanks left out, 0 when it does not evaluate.
std::string AngleBoxText(float radians);
std::string FactorBoxText(float factor);
float ReadBoxNumber(const std::string& text);

}  // namespace olx::app
