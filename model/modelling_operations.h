#pragma once
// Modelling operations over the selection: offset copies, an object
// interpolated between two objects, simplification of node lists, and the
// compaction of the node table after large deletions. An object index that
// names no object (callers pass -1) means every selected object; the undo
// step is recorded once, before anything changes.
#include "model/model3d.h"

// Undo steps of these operations (the command numbers).
inline constexpr int kUndoOffset = 2021;
inline constexpr int kUndoSimplify = 5023;
inline constexpr int kUndoInterpolate = 5035;

// A copy of the object moved `distance` away from its edges (the side of its
// normal; negative: the other side). 1 done; -1 when the copy cannot be made.
// `viewKind` picks the reference direction of objects without a normal
// (1 side elevation: +x, 2 front elevation: +y, else +z).
int OffsetObject(Model3DClass& model, int object, float distance, int viewKind = 0);
// A new object between A and B at fraction t (0 gives A's nodes by the index
// rule). 1 done, 0 for an invalid object or when the copy cannot be made.
int InterpolateObjects(Model3DClass& model, int a, int b, float t);
// Mode below 1: keep every n-th node (value >= 1) or delete every n-th
// (value < 1: n = 1 / value); mode 1 or more: delete nodes making an angle
// below `value` degrees with their neighbours. 1 done, 0 stopped by Esc.
int SimplifyObjects(Model3DClass& model, int mode, float value);
// Shrinks the node table to its count rounded up to the next 16 when more
// than 17 records are free. 1.
int CompactNodeTable(Model3DClass& model);
// Moves the object (and, recursively, the children linked to it) to the
// zone; a zone-making object that leaves its zone stops making it. 1, or 0
// for an invalid object or zone.
int SetObjectZone(Model3DClass& model, int object, int zone);
