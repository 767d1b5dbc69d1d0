#pragma once
// Which items of the model view's context menu are shown, enabled, checked
// and how they are captioned, from the selection, the node mode, the
// editing tool, the undo store and the analysis grid when the menu opens.
#include <cstdint>
#include <string>

enum CanvasMenuItem : int {
  kMenuEscape, kMenuRepeat, kMenuRenderPolyline, kMenuUndoLine, kMenuUndo, kMenuAddLine,
  kMenuCorner, kMenuFillet, kMenuArc, kMenuBezier, kMenuSpline, kMenuAddLine1, kMenuSmooth, kMenuNodeLine,
  kMenuPolar, kMenuSnapTo, kMenuSnapsOff, kMenuSnapAlign, kMenuSnapCentre, kMenuSnapGrid, kMenuSnapIntersections,
  kMenuSnapLines, kMenuSnapMidPoints, kMenuSnapOrthogonal, kMenuSnapPoints, kMenuEditLine, kMenuEdit,
  kMenuEditNodes, kMenuLinkObjects, kMenuSelect, kMenuAssignAs, kMenuTransform, kMenuInsert, kMenuInsertLine,
  kMenuBottomLine, kMenuCuttingPlane, kMenuCuttingAssign, kMenuCuttingLine1, kMenuCuttingExtend,
  kMenuCuttingTrim, kMenuCuttingLine, kMenuZone, kMenuSelectPrevious, kMenuInsertGridNodes,
  kMenuDeleteGridNodes, kMenuElastic, kMenuEvenly, kMenuSmoothly, kMenuSetSpacing, kMenuSelectAll,
  kMenuItemCount
};

// The snap bits of the eight snap items, in menu order.
extern const int32_t kMenuSnapBits[8];

struct CanvasMenuFacts {
  int selectedObjects = 0;
  int selectedNodes = 0;
  bool nodeMode = false;
  int toolMode = 0;          // 101 adding an object, 106 selecting grid nodes
  int toolNodeType = 0;      // the add tool's node type
  bool cuttingPlane = false; // a cutting-plane object exists
  int32_t objectFlags = 0;   // the gathered object flags (16 curved)
  int nodeType = 0;          // the gathered node type
  int32_t nodeFlags = 0;     // the gathered node flags (1024 smooth)
  int32_t snapFlags = 0;
  int32_t savedSnapFlags = 0;  // non-zero while snaps are switched off
  bool polar = false;
  bool canUndo = false;
  std::string undoName;      // the step's name
  bool canRepeat = false;
  std::string repeatName;    // the command's name
  bool previousSelection = false;
  bool gridShown = false;
  int gridSelectionState = 0;
  bool gridElastic = false;  // grid display flag 512
  bool contextHelp = false;
};

struct CanvasMenuItemState {
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  std::string caption;  // empty: the item's own caption
};

struct CanvasMenuState {
  CanvasMenuItemState items[kMenuItemCount];
  const CanvasMenuItemState& operator[](int i) const { return items[i]; }
};

CanvasMenuState CanvasMenuFor(const CanvasMenuFacts& facts);
