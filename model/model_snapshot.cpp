/*
 * Copies the model's three tables and its editing state in the constructor, and Restore assigns
 * them all back.
 */
#include "model/model_snapshot.h"

ModelSnapshot::ModelSnapshot(const Model3DClass& m)
    : zones_(m.zones),
      nodes_(m.nodes),
      objects_(m.objects),
      options_(m.options),
      currentZone_(m.currentZone),
      currentObject_(m.currentObject),
      currentNode_(m.currentNode),
      selectedCount_(m.selectedCount),
      selectedNodeCount_(m.selectedNodeCount),
      drawType_(m.drawType),
      drawNodeType_(m.drawNodeType),
      nodeEditing_(m.nodeEditing),
      modified_(m.modified),
      defaultExtrusion_(m.defaultExtrusion) {}

// The snapshot keeps its own copies, so it can restore more than once. The selection counts go
// back together with the tables because they count state bytes held in those records.
void ModelSnapshot::Restore(Model3DClass& m) const {
  m.ChildLinksChanged();
  m.zones = zones_;
  m.nodes = nodes_;
  m.objects = objects_;
  m.options = options_;
  m.currentZone = currentZone_;
  m.currentObject = currentObject_;
  m.currentNode = currentNode_;
  m.selectedCount = selectedCount_;
  m.selectedNodeCount = selectedNodeCount_;
  m.drawType = drawType_;
  m.drawNodeType = drawNodeType_;
  m.nodeEditing = nodeEditing_;
  m.modified = modified_;
  m.defaultExtrusion = defaultExtrusion_;
}
