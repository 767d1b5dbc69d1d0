#pragma once
// What the Cursor Input boxes do to the editing tool: after the cursor's
// events they follow the mouse and take the focus; a value typed during a
// drag moves the preview; Enter applies the typed values (at once when no
// gesture is pending, else by completing it).
#include <functional>

#include "common/length_units.h"
#include "common/vector3d.h"

class EditCursorClass;

namespace olx::app {

class CursorInputPanel;

class CursorInputControl {
 public:
  CursorInputControl(EditCursorClass& cursor, CursorInputPanel& panel, std::function<LengthUnits()> units);

  // Events 200, 202, -200 and -205 of the editing cursor; the mask read.
  int OnEvent(int event);
  // A box's text changed by typing.
  void Typed(int axis);
  // Page Up (+1) or Page Down (-1) in a box: the box's value steps by its
  // kind (an angle by 1 degree while rotating or for polar azimuth and
  // altitude, a factor by 0.1 while scaling, else a length step) and the
  // preview follows.
  void PageStep(int axis, int direction);
  // Enter in a box.
  void Apply();
  // The captions for the current entry kind.
  void UpdateCaptions();

 private:
  // The point the boxes give from the anchor: polar (distance, azimuth,
  // altitude) or the three offsets.
  Vector3D PointFromBoxes() const;
  void ContinueObject();
  void FollowAgainWhenMovedOn();

  EditCursorClass& c_;
  CursorInputPanel& panel_;
  std::function<LengthUnits()> units_;
  int typedAtX_ = 0, typedAtY_ = 0;
};

}  // namespace olx::app
