#pragma once
// The materials of a surface's two sides. Its part shared with another zone
// or lying against the ground takes its alternate (inside) material, the
// rest its primary. A surface with only one of the two is built of that one
// through and through, so either part takes it: a surface is without
// material only when it has neither.
#include "libraries/element_library.h"
#include "model/model_records.h"

inline int InsideMaterial(const LibraryClass& elements, const ObjectData& o) {
  return elements.IsValidIndex(o.alternate) ? o.alternate : o.material;
}

inline int ExposedMaterial(const LibraryClass& elements, const ObjectData& o) {
  return elements.IsValidIndex(o.material) ? o.material : o.alternate;
}
