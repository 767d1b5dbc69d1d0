#pragma once
// A copy of the model's tables and editing state taken before an operation
// that builds many objects, so that an Esc or a refusal half-way can put the
// model back exactly as it was (the undo step stored before the operation
// then undoes nothing).
#include <cstdint>

#include "model/model3d.h"

class ModelSnapshot {
 public:
  explicit ModelSnapshot(const Model3DClass& model);
  // Puts the tables and the editing state back.
  void Restore(Model3DClass& model) const;
  // The first option word as it was.
  int32_t Options() const { return options_; }

 private:
  RecordTable<ZoneData> zones_;
  RecordTable<NodeData> nodes_;
  RecordTable<ObjectData> objects_;
  int32_t options_, currentZone_, currentObject_, currentNode_, selectedCount_, selectedNodeCount_;
  int32_t drawType_, drawNodeType_, nodeEditing_, modified_;
  float defaultExtrusion_;
};
