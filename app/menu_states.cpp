/*
 * Works out how the items of a menu look when it opens, as a map from item name to the states the
 * rules decide. MenuStateRules picks one rule function by menu name, and that function fills an
 * empty map from the context, so nothing is kept between calls. A field that no rule sets stays
 * unset, which is not the same as false. The rest of the code turns stored texts into numbered
 * user tools and decides whether a tool button repeats its last command or opens its menu.
 */
#include "app/menu_states.h"

#include "common/orielux_settings_keys.h"
#include "common/settings.h"

namespace olx::app {
namespace {

// Indexing the map creates the item at its first mention with the other fields unset, so calls for
// one name add up, and a second call for the same field overwrites the first.
void Enable(MenuStates& m, const char* name, bool on) { m[name].enabled = on; }
void Check(MenuStates& m, const char* name, bool on) { m[name].checked = on; }

void EditRules(MenuStates& m, const MenuContext& c) {
  int n = c.selectedObjects;
  for (const char* name : {"MenuEditCut", "MenuEditCopy", "MenuEditDelete", "MenuEditDuplicate", "MenuEditOffset",
                           "MenuEditUnLink", "MenuEditFix", "MenuEditUngroup"})
    Enable(m, name, n > 0);
  // Exactly two objects are needed here, so selecting a third disables the item again, while
  // linking and grouping below accept two or more.
  Enable(m, "MenuModifyMorph", n == 2);
  Enable(m, "MenuModifyFacets", n == 2);
  Enable(m, "MenuEditLink", n > 1);
  Enable(m, "MenuEditGroup", n > 1);
  Enable(m, "MenuEditUndo", c.undoSteps > 0);
  // The fallback text must be set as well, since the enabled state alone would leave the caption
  // undecided. With a step named "Move" the item reads "Undo Move".
  m["MenuEditUndo"].caption = c.undoSteps > 0 ? "Undo " + c.undoStepName : std::string("Can't Undo");
  Enable(m, "MenuEditRedo", c.redoPossible);
  Enable(m, "MenuEditRepeat", c.lastCommand != 0);
  m["MenuEditRepeat"].caption = c.lastCommand != 0 ? "Repeat " + c.lastCommandName : std::string("Can't Repeat");
  Check(m, "MenuEditNoLinking", c.noLinking);
  // The item is worded as a negative, so it is checked while recording is off.
  Check(m, "MenuEditNoUndo", !c.undoRecording);
}

void ViewRules(MenuStates& m, const MenuContext& c) {
  Enable(m, "MenuViewUndo", c.viewHistory);
  // The position in the array is the view kind, so the order must stay as it is. Kind 3 checks
  // MenuViewMyPersp, and a kind outside 0 to 4 leaves all five unchecked.
  const char* kinds[] = {"MenuViewMyPlan", "MenuViewMySide", "MenuViewMyFront", "MenuViewMyPersp", "MenuViewMyAxon"};
  for (int i = 0; i < 5; ++i) Check(m, kinds[i], c.viewKind == i);
}

void RecallRules(MenuStates& m, const MenuContext& c) {
  const char* names[] = {"MenuViewRecall1", "MenuViewRecall2", "MenuViewRecall3", "MenuViewRecall4",
                         "MenuViewRecall5"};
  for (int i = 0; i < 5; ++i) Enable(m, names[i], c.storedViews[i]);
}

void SelectRules(MenuStates& m, const MenuContext& c) {
  Check(m, "MenuSelectPolar", c.polarEntry);
  // The caption names the mode the item leads to, not the one in force.
  m["MenuSelectMode"].caption = c.nodeEditing ? "&Objects" : "N&odes";
  // In this tool mode the cell item appears and the items that work from objects are disabled.
  bool grid = c.toolMode == 106;
  m["MenuSelectEnabledCells"].visible = grid;
  for (const char* name : {"MenuSelectAdjacent", "MenuSelectPrevious", "MenuSelectChildren", "MenuSelectParent",
                           "MenuSelectAttributes", "MenuSelectElement", "MenuSelectOrientation", "MenuSelectIndex",
                           "MenuSelectSchedule", "MenuSelectMaterial", "MenuSelectZone"})
    Enable(m, name, !grid);
}

void ModifyRules(MenuStates& m, const MenuContext& c) {
  int n = c.selectedObjects, k = c.selectedNodes;
  for (const char* name : {"MenuModifyMoveZone", "MenuModifyMoveCurrent", "MenuModifyTransform",
                           "MenuModifyTagObjects", "MenuModifyInsertNode", "MenuModifyReverseNormals",
                           "MenuModifySubdivision", "MenuModifyAlign", "MenuModifySimplify", "MenuModifySpecial"})
    Enable(m, name, n > 0);
  Enable(m, "MenuModifyDeleteNode", k > 0);
  // Needs both an object and a node selected, unlike the node deletion above, which looks at the
  // nodes alone.
  Enable(m, "MenuModifyBreak", n > 0 && k > 0);
  Enable(m, "MenuModifyMerge", n > 1);
  Enable(m, "MenuModifyIntersect", n == 2);
  Enable(m, "MenuModifyJoin", n == 2);
  // Morphing works between two objects.
  Enable(m, "MenuModifyMorph", n == 2);
  Enable(m, "MenuModifyFacets", n == 2);
  m["MenuModifyRenderCurve"].visible = n > 0 && c.curvedTemplate;
  bool apply = n > 0 && c.cuttingPlaneValid;
  Enable(m, "MenuCuttingPlaneApply", apply);
  Enable(m, "MenuCuttingPlaneExtend", apply);
  Enable(m, "MenuCuttingPlaneAssign", n < 2);
  // Together with the rule above: no object gives an enabled "&Clear", one object an enabled
  // "&Assign object", and two or more the same caption disabled.
  m["MenuCuttingPlaneAssign"].caption = n > 0 ? "&Assign object" : "&Clear";
  // The zone items: the selection's one zone made current, the selection's
  // zones isolated, hidden, turned off or locked.
  Enable(m, "MenuModifyMakeCurrent", c.selectionZone >= 0);
  for (const char* name : {"MenuModifyIsolateZones", "MenuModifyZonesOff", "MenuModifyZonesLock", "MenuModifyZonesHide"})
    Enable(m, name, n > 0);
}

void DisplayRules(MenuStates& m, const MenuContext& c) {
  // The mode numbers have gaps, so each name carries its own number instead of relying on its
  // position.
  const std::pair<const char*, int> modes[] = {{"MenuDisplayModel", 0},   {"MenuDisplayShadows", 1},
                                              {"MenuDisplayNormals", 2}, {"MenuDisplaySketch", 3},
                                              {"MenuDisplayObjectValues", 8}, {"MenuDisplayZoneTemperatures", 9},
                                              {"MenuDisplayRays", 10}};
  for (auto [name, mode] : modes) Check(m, name, c.displayMode == mode);
  m["MenuDisplayRays"].visible = c.raysPresent;
  const char* attribs[] = {"MenuDisplayAttrib1", "MenuDisplayAttrib2", "MenuDisplayAttrib3"};
  const char* prefixes[] = {"Attrib &1: ", "Attrib &2: ", "Attrib &3: "};
  for (int i = 0; i < 3; ++i) {
    // The attribute index counts only in display mode 8. An index of -1 matches none of the three,
    // so no attribute item is checked.
    Check(m, attribs[i], c.displayMode == 8 && c.attributeIndex == i);
    m[attribs[i]].caption = prefixes[i] + c.attributeNames[i];
  }
  Check(m, "MenuDisplayVectors", (c.attributeFlags & 2) != 0);
  Check(m, "MenuDisplayColours", (c.attributeFlags & 4) != 0);
  Check(m, "MenuDisplayText", (c.attributeFlags & 1) != 0);
  Enable(m, "MenuDisplayExport", c.displayMode == 8 && c.attributeIndex >= 0);
  Check(m, "MenuAnalysisShow", c.gridShown);
  Enable(m, "MenuAnalysisExtents", c.gridShown);
  Enable(m, "MenuAnalysisAnimate", c.gridShown && c.gridVolume);
  Check(m, "MenuDisplayBitmap", c.backgroundShown);
  // Show Element Detail: the level in force.
  Check(m, "MenuDetailNone", c.elementDetail <= 0);
  Check(m, "MenuDetailPartial", c.elementDetail == 1);
  Check(m, "MenuDetailFull", c.elementDetail == 2);
  Check(m, "MenuDetailNodes", c.elementDetail == 9);
  Check(m, "MenuDisplayShowOrigin", c.showOrigin);
}

void SnapRules(MenuStates& m, const MenuContext& c) {
  // A saved value above 0 means snapping is switched off and the user's choice is parked there.
  // The checks then come from the saved flags, so the choice stays readable while its items are
  // disabled.
  bool on = c.savedSnapFlags <= 0;
  m["MenuSnapNone"].caption = on ? "S&naps Off" : "S&naps On";
  int flags = on ? c.snapFlags : c.savedSnapFlags;
  // Each bit is tested by itself. The default flags 245 are 128 + 64 + 32 + 16 + 4 + 1, which
  // checks intersections, mid points, end points, ortho and grid; bit 16 has no item here.
  const std::pair<const char*, int> bits[] = {{"MenuSnapAlign", 2},         {"MenuSnapCentre", 8},
                                             {"MenuSnapGrid", 1},          {"MenuSnapIntersections", 128},
                                             {"MenuSnapLines", 256},       {"MenuSnapMidPoints", 64},
                                             {"MenuSnapOrtho", 4},         {"MenuSnapEndPoints", 32}};
  for (auto [name, bit] : bits) {
    Check(m, name, (flags & bit) != 0);
    Enable(m, name, on);
  }
}

void CalculateRules(MenuStates& m, const MenuContext& c) {
  Check(m, "MenuCalculateSunView", c.sunView);
  // Either source will do: objects showing attribute values of kind 20, or a visible grid that
  // holds lighting results.
  Enable(m, "MenuCalculateAutonomy",
         (c.displayMode == 8 && c.attributeKind == 20) || (c.gridShown && c.gridLightingResults));
  Enable(m, "MenuCalculateComfort", c.gridShown);
  m["MenuCalculateScriptOutput"].visible = c.scriptOutputShown;
}

}  // namespace

// An unknown menu name gives an empty map. In context-help mode the last loop tests whether an
// enabled state was set at all, not whether it is true, so a disabled item becomes enabled and an
// item without that state stays without it.
MenuStates MenuStateRules(const std::string& menu, const MenuContext& c) {
  MenuStates m;
  if (menu == "MenuEdit") EditRules(m, c);
  else if (menu == "MenuView") ViewRules(m, c);
  else if (menu == "MenuViewRecall") RecallRules(m, c);
  else if (menu == "MenuSelect") SelectRules(m, c);
  else if (menu == "MenuModify") ModifyRules(m, c);
  else if (menu == "MenuModifyTransform") {
    Check(m, "MenuModifyCapExtrusions", c.capExtrusions);
    Check(m, "MenuModifyVectors", c.transformVectors);
  }
  else if (menu == "MenuDisplay") DisplayRules(m, c);
  else if (menu == "MenuSnap") SnapRules(m, c);
  else if (menu == "MenuTools") Check(m, "MenuToolsCommandEntry", c.commandEntryEditing);
  else if (menu == "MenuCalculate") CalculateRules(m, c);
  // Context-help mode: items stay clickable for their help (not so in the
  // select menu).
  if (c.contextHelp && menu != "MenuSelect")
    for (auto& [name, state] : m)
      if (state.enabled) state.enabled = true;
  return m;
}

// Splits each value at its first bar: "calc.exe|Calculator" gives the path "calc.exe" and the
// caption "1. Calculator". Any later bar stays part of the label.
std::vector<UserTool> UserToolsFromValues(const std::vector<std::string>& values) {
  std::vector<UserTool> tools;
  for (const std::string& v : values) {
    std::string value = v.substr(0, 255);
    // Values of three characters or fewer count as empty slots. The length is tested after the cut
    // to 255 characters.
    if (value.size() <= 3) continue;
    UserTool t;
    size_t bar = value.find('|');
    t.path = value.substr(0, bar);
    std::string label;
    if (bar != std::string::npos) {
      label = value.substr(bar + 1);
    } else {
      label = t.path;
      size_t dot = label.rfind('.');
      size_t slash = label.find_last_of("/\\");
      // The dot must come after the last slash, else a dot in a folder name would cut the path:
      // "/opt/v1.2/tool" stays whole, while "/opt/tool.exe" becomes "/opt/tool".
      if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) label.resize(dot);
    }
    // Numbers follow the tools kept so far, so a skipped slot leaves no gap: values in slots 1 and
    // 3 become 1 and 2.
    t.caption = std::to_string(tools.size() + 1) + ". " + label;
    tools.push_back(t);
  }
  return tools;
}

std::vector<UserTool> ReadUserTools() {
  std::vector<std::string> values;
  for (const SettingKey* key : orielux_settings::kToolsList) values.push_back(ReadSetting(*key));
  return UserToolsFromValues(values);
}

}  // namespace olx::app

namespace olx::app {

// An empty result means popup, by the default of its struct. Otherwise the last kind is added to
// the base command, so kind 2 runs command 5012. In node editing at least one node must be
// selected too.
ToolButtonAction TransformButtonAction(const ToolButtonContext& c) {
  if (c.lastTransformKind < 0 || c.toolMode == 100 || c.selectedObjects == 0 ||
      (c.nodeEditing && c.selectedNodes == 0))
    return {};
  return {false, 5010 + c.lastTransformKind, 0};
}

// Here the command is fixed and the last type travels as its argument. The selection plays no
// part.
ToolButtonAction ChildButtonAction(const ToolButtonContext& c) {
  if (c.lastChildType < 0 || c.toolMode == 101) return {};
  return {false, 6019, c.lastChildType};
}

}  // namespace olx::app
