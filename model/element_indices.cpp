/*
 * Keeps the element indices stored in objects within the range of a library, by finding the
 * highest one, replacing those beyond the end and wording the warning for the number of objects
 * affected.
 */
#include "model/element_indices.h"

#include <algorithm>

#include "libraries/element_library.h"
#include "model/model3d.h"

int HighestElementInUse(const Model3DClass& model) {
  int highest = -1;
  for (int i = 0; i < model.objects.Count(); ++i)
    highest = std::max({highest, model.objects[i].material, model.objects[i].alternate});
  return highest;
}

int MapMissingElements(Model3DClass& model, const LibraryClass& library) {
  const int count = library.GetCount();
  // An empty library has no default to hand out, so the objects are left as they are.
  if (count <= 0) return 0;
  int changed = 0;
  for (int i = 0; i < model.objects.Count(); ++i) {
    ObjectData& o = model.objects[i];
    // Valid indices end at count - 1: with 50 elements, 49 stays and 50 is replaced. Negative
    // values, such as the -1 for no alternate, pass untouched.
    const bool material = o.material >= count, alternate = o.alternate >= count;
    if (!material && !alternate) continue;
    if (material) o.material = library.GetDefaultElement(o.type);
    if (alternate) o.alternate = -1;
    ++changed;
  }
  if (changed > 0) model.modified = 1;
  return changed;
}

std::string MissingElementsMessage(int objects, int elementCount) {
  if (objects <= 0) return {};
  return "WARNING: " + std::to_string(objects) + (objects == 1 ? " object uses" : " objects use") +
         " elements that the element library (" + std::to_string(elementCount) +
         " elements) does not hold.\n\nThey have been given the library's default element of their "
         "kind (and no alternate element), so that the model can be saved and opened again.";
}
