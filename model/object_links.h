#pragma once
// Words of the links between objects: the flags of LinkObjects and
// RemoveObjectConstraint, and which element types link as openings.
#include "model/model_records.h"

enum LinkFlags : int {
  kLinkInPlane = 0x80,    // held in the parent's plane
  kLinkInside = 0x100,    // held inside the parent's polygon
  kLinkAll = -1,          // RemoveObjectConstraint: every constraint
};

// Voids, partitions, windows, panels and doors link as openings.
inline bool IsOpeningType(int type) { return type == kVoid || (type >= kPartition && type <= kDoor); }
