#pragma once
// The material of a surface's hidden side: the part shared with another
// zone or lying against the ground. That is the surface's alternate (inside)
// material; a surface with none is built of its primary material through and
// through, so its hidden parts count at the primary's values, not at none.
#include "libraries/element_library.h"
#include "model/model_records.h"

inline int InsideMaterial(const LibraryClass& elements, const ObjectData& o) {
  return elements.IsValidIndex(o.alternate) ? o.alternate : o.material;
}
