#pragma once
// Child objects: a rectangular opening or panel (Void, Window, Panel, Door)
// put into every selected surface, centred on it (or on a given point) in
// its plane as a linked child; without a selected surface one free-standing
// vertical rectangle at a given corner.
#include "model/model3d.h"

// The sizes and position handed over by the child-object dialog (mm).
struct ChildObjectSettings {
  float height = 0.0f;  // vertical
  float width = 0.0f;   // horizontal
  float sill = 0.0f;    // sill height above the surface's lowest point
  float spare = 0.0f;   // kept for the settings text, not used
  float x = 0.0f, y = 0.0f, z = 0.0f;  // centre (free-standing: the corner)
};

// Makes the children (or the free-standing object) as one undo step that
// keeps the whole model ("Insert Window", "Insert Void", ...), so undo takes
// back the parents' children flag and state bit 2 with the new objects; the
// new objects are the selection, their parents keep state bit 2. 1 when
// done; 0 when nothing was made: a type that is not an opening or panel, a
// height or width about zero or not a number (a message says so), or the
// model refused the first object.
int CreateChildObject(Model3DClass& model, int type, const ChildObjectSettings& settings);
