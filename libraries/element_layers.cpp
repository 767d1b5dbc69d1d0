// Construction-layer edits on an element record.
#include <cstring>

#include "libraries/element_record.h"

namespace {

// Tests against the slots there are, not against the layers in use.
bool IsLayerPosition(int position) { return position >= 0 && position < kElementLayerCount; }

// Moves a layer's material into another slot; the material group stays with
// the slot.
void CopyLayerMaterial(LayerMaterialRecord& to, const LayerMaterialRecord& from) {
  to.width = from.width;
  to.density = from.density;
  to.specificHeat = from.specificHeat;
  to.conductivity = from.conductivity;
  std::memcpy(to.name, from.name, sizeof(to.name));
  to.hatch = from.hatch;
}

}  // namespace

// Shifts from the top down, so each slot is read before it is overwritten. With layers A B C,
// position 1 gives A A B C: the new slot starts as a copy of the layer before it. Position 0 gives
// the same, as slot 0 has no predecessor.
int InsertElementLayer(ElementRecord& element, int position) {
  if (element.layerCount >= kElementLayerCount || !IsLayerPosition(position)) return 0;
  for (int k = element.layerCount; k >= position; --k) {
    if (k > 0 && k < kElementLayerCount) CopyLayerMaterial(element.layers[k], element.layers[k - 1]);
  }
  element.layerCount = (element.layerCount < 0 ? 0 : element.layerCount) + 1;
  return 1;
}

int DeleteElementLayer(ElementRecord& element, int position) {
  if (element.layerCount <= 0 || !IsLayerPosition(position)) return 0;
  // The clamp keeps k + 1 inside the array when the stored count is too large.
  int count = element.layerCount > kElementLayerCount ? kElementLayerCount : element.layerCount;
  for (int k = position; k + 1 < count; ++k)
    CopyLayerMaterial(element.layers[k], element.layers[k + 1]);
  element.layerCount = count - 1;
  return 1;
}

// Rotates whole records, so here the group travels along. From 0 to 2, A B C becomes B C A.
int MoveElementLayer(ElementRecord& element, int from, int to) {
  if (!IsLayerPosition(from) || !IsLayerPosition(to) || from == to) return 0;
  LayerMaterialRecord moving = element.layers[from];
  if (from < to) {
    for (int k = from; k < to; ++k) element.layers[k] = element.layers[k + 1];
  } else {
    for (int k = from; k > to; --k) element.layers[k] = element.layers[k - 1];
  }
  element.layers[to] = moving;
  return 1;
}
