/*
 * Works out the whole context menu state in one pass from a snapshot of facts, touching nothing
 * else. The selection, undo, repeat, grid and cutting-plane rules run first. Then exactly one of
 * three branches applies: adding an object, editing selected nodes, or neither. The branch comes
 * last because it overrides visibility set earlier, so a rule moved below it could show items
 * again that a tool should hide. Items no rule touches keep their defaults, visible and enabled.
 */
#include "panels/canvas_menu_rules.h"

const int32_t kMenuSnapBits[8] = {2, 8, 1, 128, 256, 64, 4, 32};

CanvasMenuState CanvasMenuFor(const CanvasMenuFacts& f) {
  CanvasMenuState s;
  auto& it = s.items;
  const int n = f.selectedObjects;
  const bool any = n > 0;
  for (int i : {kMenuEdit, kMenuTransform, kMenuInsert, kMenuAssignAs, kMenuSelect, kMenuZone, kMenuInsertLine})
    it[i].visible = any;
  it[kMenuRenderPolyline].visible = any && (f.objectFlags & 16);
  it[kMenuSelectPrevious].visible = !any && f.previousSelection;
  it[kMenuSelectAll].visible = !any;
  const bool gridNodes = f.toolMode == 106 && f.gridShown && f.gridSelectionState > 2;
  for (int i : {kMenuInsertGridNodes, kMenuDeleteGridNodes, kMenuElastic, kMenuEvenly, kMenuSmoothly, kMenuSetSpacing})
    it[i].visible = gridNodes;
  it[kMenuElastic].checked = f.gridElastic;
  it[kMenuEditNodes].caption = f.nodeMode ? "O&bjects" : "&Nodes";
  it[kMenuUndo].visible = it[kMenuUndoLine].visible = f.canUndo;
  if (f.canUndo) it[kMenuUndo].caption = "Undo " + f.undoName;
  it[kMenuRepeat].visible = f.canRepeat;
  if (f.canRepeat) it[kMenuRepeat].caption = "Repeat " + f.repeatName;
  it[kMenuLinkObjects].enabled = n > 1 || f.contextHelp;

  // The cutting plane.
  if (!any) {
    it[kMenuCuttingPlane].visible = f.cuttingPlane;
    it[kMenuCuttingAssign].enabled = true;
    it[kMenuCuttingAssign].caption = "&Clear";
    it[kMenuCuttingTrim].visible = it[kMenuCuttingLine1].visible = it[kMenuCuttingExtend].visible = false;
  } else {
    it[kMenuCuttingPlane].visible = true;
    it[kMenuCuttingAssign].caption = "&Assign Object";
    it[kMenuCuttingAssign].enabled = n == 1 || f.contextHelp;
    it[kMenuCuttingTrim].enabled = it[kMenuCuttingExtend].enabled = f.cuttingPlane || f.contextHelp;
    it[kMenuCuttingTrim].visible = it[kMenuCuttingLine1].visible = it[kMenuCuttingExtend].visible = true;
  }
  it[kMenuCuttingLine].visible = it[kMenuCuttingPlane].visible;

  const int kinds[5] = {kMenuCorner, kMenuFillet, kMenuArc, kMenuBezier, kMenuSpline};
  auto showKinds = [&](bool on) {
    for (int k : kinds) it[k].visible = on;
    it[kMenuNodeLine].visible = on;
  };
  auto checkKinds = [&](int type) {
    // Types 5 to 8 map to fillet, arc, bezier and spline, so type 6 checks k = 2; anything below 5
    // counts as a corner.
    it[kMenuCorner].checked = type < 5;
    for (int k = 1; k < 5; ++k) it[kinds[k]].checked = type == 4 + k;
  };
  if (f.toolMode == 101) {
    it[kMenuEditLine].visible = it[kMenuBottomLine].visible = false;
    it[kMenuSelectPrevious].visible = it[kMenuSelectAll].visible = false;
    it[kMenuAddLine].visible = true;
    it[kMenuAddLine1].visible = it[kMenuSmooth].visible = false;
    it[kMenuSnapTo].visible = true;
    showKinds(true);
    it[kMenuPolar].visible = true;
    checkKinds(f.toolNodeType);
    // Narrows the rule just applied: for the tool only type 0 is a corner, so types 1 to 4 leave
    // every kind unchecked.
    it[kMenuCorner].checked = f.toolNodeType == 0;
    it[kMenuPolar].checked = f.polar;
    const bool off = f.savedSnapFlags != 0;
    it[kMenuSnapsOff].caption = off ? "S&naps On" : "S&naps Off";
    // While snaps are off the saved bits supply the check marks, so the user still sees the
    // settings but cannot change them.
    const int32_t bits = off ? f.savedSnapFlags : f.snapFlags;
    // Relies on the eight snap items being consecutive from kMenuSnapAlign in the order of
    // kMenuSnapBits: bits 9, which is 8 + 1, check entries 1 and 2, Centre and Grid.
    for (int k = 0; k < 8; ++k) {
      it[kMenuSnapAlign + k].checked = (bits & kMenuSnapBits[k]) != 0;
      it[kMenuSnapAlign + k].enabled = !off;
    }
  } else if (f.nodeMode && f.selectedNodes > 0) {
    it[kMenuEditLine].visible = it[kMenuBottomLine].visible = false;
    it[kMenuSelectPrevious].visible = it[kMenuSelectAll].visible = false;
    it[kMenuAddLine].visible = it[kMenuAddLine1].visible = it[kMenuSmooth].visible = true;
    it[kMenuSnapTo].visible = false;
    showKinds(true);
    it[kMenuPolar].visible = false;
    checkKinds(f.nodeType);
    it[kMenuSmooth].checked = f.nodeFlags & 1024;
    it[kMenuCuttingPlane].visible = it[kMenuCuttingLine].visible = false;
    // Reverses the earlier rule that showed these two for a selection.
    it[kMenuInsert].visible = it[kMenuAssignAs].visible = false;
  } else {
    it[kMenuEditLine].visible = true;
    it[kMenuAddLine].visible = it[kMenuAddLine1].visible = it[kMenuSmooth].visible = false;
    it[kMenuSnapTo].visible = false;
    showKinds(false);
    it[kMenuPolar].visible = false;
  }
  return s;
}
