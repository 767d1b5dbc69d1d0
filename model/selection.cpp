#include "model/selection.h"

#include "model/model3d.h"

int Model3DClass::SetNodeSelection(int node, int state) {
  if (!IsValidNode(node)) return -1;
  nodes[node].state = uint8_t(state);
  return state;
}

int Model3DClass::SetNodeMode(int on, int repaint) {
  int count = 0;
  for (int i = 0; i < objects.Count(); ++i) {
    const ObjectData& o = objects[i];
    if (o.state != kSelected) continue;
    for (int n = o.firstNode; n < o.lastNode && n < nodes.Count(); ++n) {
      NodeData& node = nodes[n];
      if (node.state == kBeingSelected) node.state = kSelected;
      else if (node.state == kBeingDeselected) node.state = kNotSelected;
      if (node.state == kSelected) ++count;
      if (repaint && view_) view_->DrawNodeHandle(n, on);
    }
  }
  selectedNodeCount = count;
  nodeEditing = on ? 1 : 0;
  return 1;
}
