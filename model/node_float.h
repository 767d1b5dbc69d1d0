#pragma once
// Moving selected nodes up or down onto the nearest surface above or below
// them, and turning selected objects to face a point.
#include "common/vector3d.h"
#include "model/model3d.h"

inline constexpr int kUndoOrient = 5011;

// Floats (mode 0: to `distance` under the nearest surface above) or drops
// (mode 1: to `distance` over the nearest surface below) every selected
// node of the selected objects; nodes with no surface there stay. The
// number of nodes moved (0 also when Esc stopped it: the model as it was).
int FloatNodes(Model3DClass& model, float distance, int mode);

// Turns every selected surface (and aimed object with two nodes or more)
// about its centre so that its normal points at `origin`; with
// `keepAltitude` only in plan. One undo step. 0.
int OrientTowardsOrigin(Model3DClass& model, const Vector3D& origin, bool keepAltitude);
