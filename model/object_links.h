#pragma once
// Words of the links between objects: the flags of LinkObjects and
// RemoveObjectConstraint, and which element types link as openings.
#include "model/model_records.h"

class Model3DClass;

enum LinkFlags : int {
  kLinkInPlane = 0x80,    // held in the parent's plane
  kLinkInside = 0x100,    // held inside the parent's polygon
  kLinkAll = -1,          // RemoveObjectConstraint: every constraint
};

// Voids, partitions, windows, panels and doors link as openings.
inline bool IsOpeningType(int type) { return type == kVoid || (type >= kPartition && type <= kDoor); }

// The status of a link re-evaluation that left objects marked with a link
// error: "Linker Error" with how to fix them. A redraw of the model that
// would clear the status shows it again while such marks remain, so that
// the drawing that follows every edit does not wipe the message at once.
// Returns whether the model has marked objects (links on).
bool ShowLinkErrorStatus(Model3DClass& model);
