#pragma once
// A copy of the model's tables and selection counters taken before a
// modelling operation starts, so that an Esc part-way through puts the model
// back exactly as it was (the operation's undo step alone would leave the
// half-done result on screen until the user undid it).
#include "model/model3d.h"

// Whether Esc was pressed (polled through the model's view hooks).
inline bool OperationEscaped(Model3DClass& m) { return m.View() && m.View()->CheckForEscape(); }

// The selected-object count after selection bytes were set directly.
inline void RecountSelectedObjects(Model3DClass& m) {
  int n = 0;
  for (int i = 0; i < m.objects.Count(); ++i) n += m.objects[i].state == kSelected;
  m.selectedCount = n;
}

class ModelTablesSnapshot {
 public:
  explicit ModelTablesSnapshot(const Model3DClass& m)
      : zones_(m.zones),
        nodes_(m.nodes),
        objects_(m.objects),
        selectedCount_(m.selectedCount),
        selectedNodeCount_(m.selectedNodeCount),
        currentObject_(m.currentObject),
        currentZone_(m.currentZone),
        cuttingPlane_(m.cuttingPlane),
        drawType_(m.drawType),
        modified_(m.modified) {}

  void Restore(Model3DClass& m) const {
    m.ChildLinksChanged();
    m.zones = zones_;
    m.nodes = nodes_;
    m.objects = objects_;
    m.selectedCount = selectedCount_;
    m.selectedNodeCount = selectedNodeCount_;
    m.currentObject = currentObject_;
    m.currentZone = currentZone_;
    m.cuttingPlane = cuttingPlane_;
    m.drawType = drawType_;
    m.modified = modified_;
  }

 private:
  RecordTable<ZoneData> zones_;
  RecordTable<NodeData> nodes_;
  RecordTable<ObjectData> objects_;
  int32_t selectedCount_, selectedNodeCount_, currentObject_, currentZone_, cuttingPlane_, drawType_, modified_;
};
