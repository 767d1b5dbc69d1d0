/*
 * Builds both element lists in one walk over the library and writes the user's choice back to the
 * selection. A negative index means no choice. FillMaterialLists only reads the library;
 * ApplyMaterialChoice gathers the chosen fields in a property set and hands it to the model in a
 * single call.
 */
#include "panels/material_assignments.h"

#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/selection.h"

const char* const kMaterialTypeItems[17] = {
    "<<Varies>>", "VOID",    "ROOF",  "FLOOR",     "CEILING", "WALL",  "PARTITION", "WINDOW", "PANEL",
    "DOOR",       "POINT",   "SPEAKER", "LIGHT",   "APPLIANCE", "LINE", "SOLAR COLLECTOR", "CAMERA"};

MaterialLists FillMaterialLists(const LibraryClass& library, int type, int primary, int alternate) {
  MaterialLists out;
  for (int e = library.FindNextOfType(-1, type); e >= 0; e = library.FindNextOfType(e, type)) {
    const MaterialLine line{library.GetName(e), e};
    // Taken before the push, so the size is the index this line is about to get.
    if (e == primary && out.primaryChosen < 0) out.primaryChosen = int(out.primary.size());
    if (e == alternate && out.alternateChosen < 0) out.alternateChosen = int(out.alternate.size());
    out.primary.push_back(line);
    out.alternate.push_back(line);
  }
  auto extra = [&library](std::vector<MaterialLine>& lines, int& chosen, int element) {
    // Adds a line only for a valid element the filter left out; it goes last, so the earlier line
    // indices stay put.
    if (chosen >= 0 || !library.IsValidIndex(element)) return;
    lines.push_back({std::string("<<") + library.GetName(element) + ">>", element});
    chosen = int(lines.size()) - 1;
  };
  extra(out.primary, out.primaryChosen, primary);
  extra(out.alternate, out.alternateChosen, alternate);
  out.primaryLabel = library.IsValidIndex(primary) ? library.GetName(primary) : "[Undefined]";
  out.alternateLabel = library.IsValidIndex(alternate) ? library.GetName(alternate) : "[Undefined]";
  return out;
}

int ApplyMaterialChoice(Model3DClass& model, int typeItem, int primary, int alternate) {
  if (model.selectedCount <= 0) return 0;
  SelectionPropertySet set{};
  set.object.Reset();
  set.object.schedule = -999;
  set.object.startTime = set.object.stopTime = 255;
  if (typeItem > 0 && typeItem <= 16) {
    // Item 5, WALL, becomes type 4, while item 0 sets no mask bit.
    set.object.type = typeItem - 1;
    set.fieldMask |= kFieldType;
  }
  if (primary >= 0) {
    set.object.material = primary;
    set.fieldMask |= kFieldMaterial;
  }
  if (alternate >= 0) {
    set.object.alternate = alternate;
    set.fieldMask |= kFieldAlternate;
  }
  if (set.fieldMask == 0) return 0;
  return model.ApplyObjectProperties(set);
}
