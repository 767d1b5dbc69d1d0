// The model view's context menu: what shows, what is enabled and checked,
// and the captions, by selection, node mode, tool and undo store.
#include <gtest/gtest.h>

#include "panels/canvas_menu_rules.h"

namespace {

// Checks the context menu rules through one call: a test fills a CanvasMenuFacts, hands it to
// CanvasMenuFor and reads the returned state by menu entry. Nothing is shared between the tests,
// and a changed fact shows only in the state of the next call, so the tests that alter facts
// midway call CanvasMenuFor again.
TEST(CanvasMenu, NothingSelectedAndNoCuttingPlane) {
  CanvasMenuFacts f;
  f.previousSelection = true;
  const CanvasMenuState s = CanvasMenuFor(f);
  EXPECT_FALSE(s[kMenuCuttingPlane].visible);
  EXPECT_FALSE(s[kMenuCuttingLine].visible);
  EXPECT_FALSE(s[kMenuEdit].visible);
  EXPECT_TRUE(s[kMenuSelectAll].visible);
  EXPECT_TRUE(s[kMenuSelectPrevious].visible);
  EXPECT_FALSE(s[kMenuUndo].visible);
  f.cuttingPlane = true;
  const CanvasMenuState c = CanvasMenuFor(f);
  EXPECT_TRUE(c[kMenuCuttingPlane].visible);
  EXPECT_EQ(c[kMenuCuttingAssign].caption, "&Clear");
  EXPECT_FALSE(c[kMenuCuttingTrim].visible);
}

TEST(CanvasMenu, DrawingWithSnapsOffOffersSnapsOnWithTheOldChecksGreyed) {
  CanvasMenuFacts f;
  f.toolMode = 101;
  f.snapFlags = 0;
  // With snapFlags at 0 the checks come from the saved flags: 1 | 32 checks grid and points, while
  // the absent bit 2 leaves align unchecked.
  f.savedSnapFlags = 1 | 32;
  f.toolNodeType = 6;
  const CanvasMenuState s = CanvasMenuFor(f);
  EXPECT_EQ(s[kMenuSnapsOff].caption, "S&naps On");
  EXPECT_TRUE(s[kMenuSnapGrid].checked);
  EXPECT_TRUE(s[kMenuSnapPoints].checked);
  EXPECT_FALSE(s[kMenuSnapAlign].checked);
  EXPECT_FALSE(s[kMenuSnapGrid].enabled);
  EXPECT_TRUE(s[kMenuArc].checked);
  EXPECT_FALSE(s[kMenuCorner].checked);
  EXPECT_FALSE(s[kMenuSelectAll].visible);
  f.savedSnapFlags = 0;
  // A live flag is set again, so the caption returns to "Snaps Off" and the entry follows
  // snapFlags: bit 2 checks align and the entry is enabled.
  f.snapFlags = 2;
  const CanvasMenuState on = CanvasMenuFor(f);
  EXPECT_EQ(on[kMenuSnapsOff].caption, "S&naps Off");
  EXPECT_TRUE(on[kMenuSnapAlign].checked);
  EXPECT_TRUE(on[kMenuSnapAlign].enabled);
}

TEST(CanvasMenu, NodeModeHidesInsertAndAssignAndShowsTheCommonNodeType) {
  CanvasMenuFacts f;
  f.selectedObjects = 1;
  f.nodeMode = true;
  f.selectedNodes = 2;
  // Node type 7 is what checks Bezier here, as type 6 checks Arc while drawing; the 1024 bit below
  // goes with Smooth.
  f.nodeType = 7;
  f.nodeFlags = 1024;
  const CanvasMenuState s = CanvasMenuFor(f);
  EXPECT_FALSE(s[kMenuInsert].visible);
  EXPECT_FALSE(s[kMenuAssignAs].visible);
  EXPECT_FALSE(s[kMenuCuttingPlane].visible);
  EXPECT_TRUE(s[kMenuBezier].checked);
  EXPECT_TRUE(s[kMenuSmooth].checked);
  EXPECT_EQ(s[kMenuEditNodes].caption, "O&bjects");
}

TEST(CanvasMenu, UndoAndRepeatCarryTheirNames) {
  CanvasMenuFacts f;
  // Two objects are enough for linking but one too many for assigning a cutting plane.
  f.selectedObjects = 2;
  f.canUndo = true;
  f.undoName = "Zone Order";
  f.canRepeat = true;
  f.repeatName = "Move";
  f.objectFlags = 16;
  const CanvasMenuState s = CanvasMenuFor(f);
  EXPECT_EQ(s[kMenuUndo].caption, "Undo Zone Order");
  EXPECT_EQ(s[kMenuRepeat].caption, "Repeat Move");
  EXPECT_TRUE(s[kMenuRenderPolyline].visible);
  EXPECT_TRUE(s[kMenuLinkObjects].enabled);
  EXPECT_FALSE(s[kMenuCuttingAssign].enabled) << "assigning takes exactly one object";
  EXPECT_FALSE(s[kMenuCuttingTrim].enabled);
  EXPECT_FALSE(s[kMenuElastic].visible);
}

}  // namespace
