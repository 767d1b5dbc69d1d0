/*
 * Checks the rules that turn a MenuContext into menu item states, along with the user tool list,
 * the menu layout and the tool buttons. MenuStateRules takes a menu's name and a context and
 * returns states keyed by item name. The fields of a state are optional: an unset one means the
 * rule says nothing about that property, so the tests dereference only what a rule must set. The
 * contexts are plain values filled in by hand, and no window or model is involved.
 */
#include <gtest/gtest.h>

#include <set>

#include "commands/command_table.h"
#include "app/menu_layout.h"
#include "app/menu_states.h"

using namespace olx::app;

TEST(MenuStates, EditMenuFollowsTheSelection) {
  MenuContext c;
  MenuStates none = MenuStateRules("MenuEdit", c);
  for (const char* name : {"MenuEditCut", "MenuEditCopy", "MenuEditDelete", "MenuEditDuplicate", "MenuEditOffset",
                           "MenuEditLink", "MenuEditUnLink", "MenuEditFix", "MenuEditGroup", "MenuEditUngroup"})
    EXPECT_FALSE(*none[name].enabled) << name;
  EXPECT_EQ(*none["MenuEditUndo"].caption, "Can't Undo");
  EXPECT_EQ(*none["MenuEditRepeat"].caption, "Can't Repeat");

  // Still nothing is selected, yet no item may be disabled while context help is on. Items whose
  // enabled field is unset are passed over.
  c.contextHelp = true;
  MenuStates help = MenuStateRules("MenuEdit", c);
  for (auto& [name, state] : help) {
    if (state.enabled) {
      EXPECT_TRUE(*state.enabled) << name;
    }
  }

  c.contextHelp = false;
  c.selectedObjects = 2;
  // The repeat caption is built from lastCommandName: "Repeat " followed by "User Preferences".
  c.lastCommand = 1030;
  c.lastCommandName = "User Preferences";
  MenuStates two = MenuStateRules("MenuEdit", c);
  for (const char* name : {"MenuModifyMorph", "MenuEditLink", "MenuEditGroup", "MenuEditCut"})
    EXPECT_TRUE(*two[name].enabled) << name;
  EXPECT_EQ(*two["MenuEditRepeat"].caption, "Repeat User Preferences");
  MenuStates modify = MenuStateRules("MenuModify", c);
  EXPECT_TRUE(*modify["MenuModifyIntersect"].enabled);
  EXPECT_TRUE(*modify["MenuModifyJoin"].enabled);
  EXPECT_FALSE(*modify["MenuModifyBreak"].enabled);  // no nodes selected
  EXPECT_FALSE(*modify["MenuCuttingPlaneAssign"].enabled);
}

TEST(MenuStates, CuttingPlaneItemCaption) {
  MenuContext c;
  // The same item changes its meaning with the selection: it clears when nothing is selected and
  // assigns when an object is. The ampersand marks the keyboard letter.
  EXPECT_EQ(*MenuStateRules("MenuModify", c)["MenuCuttingPlaneAssign"].caption, "&Clear");
  c.selectedObjects = 1;
  EXPECT_EQ(*MenuStateRules("MenuModify", c)["MenuCuttingPlaneAssign"].caption, "&Assign object");
}

TEST(MenuStates, TransformSwitchesShowTheirOwnOptionBits) {
  // All four combinations are tried, so two switches that shared or swapped their bits would fail
  // in at least one row.
  const struct {
    bool cap, vectors;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& k : cases) {
    MenuContext c;
    c.capExtrusions = k.cap;
    c.transformVectors = k.vectors;
    MenuStates m = MenuStateRules("MenuModifyTransform", c);
    EXPECT_EQ(*m["MenuModifyCapExtrusions"].checked, k.cap);
    EXPECT_EQ(*m["MenuModifyVectors"].checked, k.vectors);
    // The switches stay clickable: the submenu itself follows the selection.
    EXPECT_FALSE(m["MenuModifyCapExtrusions"].enabled.has_value());
  }
}

TEST(MenuStates, SnapsOffShowTheSavedBitsDisabled) {
  MenuContext c;
  c.snapFlags = 0;
  // With snapFlags at 0 the check marks come from the saved flags. The two bits set here show as
  // checks on Grid and End Points, Align stays unchecked, and the first item offers to turn snaps
  // back on.
  c.savedSnapFlags = 1 | 32;
  MenuStates m = MenuStateRules("MenuSnap", c);
  EXPECT_EQ(*m["MenuSnapNone"].caption, "S&naps On");
  EXPECT_TRUE(*m["MenuSnapGrid"].checked);
  EXPECT_TRUE(*m["MenuSnapEndPoints"].checked);
  EXPECT_FALSE(*m["MenuSnapAlign"].checked);
  EXPECT_FALSE(*m["MenuSnapGrid"].enabled);
}

TEST(MenuStates, DisplayAndViewChecks) {
  MenuContext c;
  c.displayMode = 8;
  // The index counts from 0 and the menu from 1, so index 1 checks MenuDisplayAttrib2 and puts
  // Cost in its caption.
  c.attributeIndex = 1;
  c.attributeNames[1] = "Cost";
  MenuStates d = MenuStateRules("MenuDisplay", c);
  EXPECT_TRUE(*d["MenuDisplayAttrib2"].checked);
  EXPECT_EQ(*d["MenuDisplayAttrib2"].caption, "Attrib &2: Cost");
  EXPECT_TRUE(*d["MenuDisplayExport"].enabled);
  EXPECT_FALSE(*d["MenuDisplayRays"].visible);
  c.viewKind = 1;
  EXPECT_TRUE(*MenuStateRules("MenuView", c)["MenuViewMySide"].checked);
}

TEST(UserTools, CaptionsAndPaths) {
  // A value is a path with an optional caption after a bar. The first and last values here give no
  // tool, and numbers go to accepted tools only, so the second value becomes number 1. Without a
  // caption the path is shown minus its extension.
  auto tools = UserToolsFromValues({".", "/opt/tools/weather|Weather tool", "/usr/bin/viewer.sh", "abc"});
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools[0].caption, "1. Weather tool");
  EXPECT_EQ(tools[0].path, "/opt/tools/weather");
  EXPECT_EQ(tools[1].caption, "2. /usr/bin/viewer");
}

TEST(MenuLayout, EveryMenuCommandIsListedAndEveryMenuCaptionHasAPlace) {
  // Pairs of command and argument, since one command number can serve several items. The first
  // loop goes from the layout to the command table and fills this set; the second goes from the
  // table back to the layout.
  std::set<std::pair<int, int>> placed;
  for (const MenuSpec& menu : MainMenus())
    for (const MenuItemSpec& item : menu.items)
      if (item.kind == MenuItemSpec::kItem) {
        const CommandEntry* e = FindCommand(item.command, item.argument);
        ASSERT_NE(e, nullptr) << item.command;
        EXPECT_EQ(e->argument, item.argument) << item.command;
        placed.insert({item.command, item.argument});
      }
  for (const CommandEntry& e : CommandTable()) {
    // Entries from other sources need no place in a menu.
    if (e.source == CommandSource::kMenu) {
      EXPECT_TRUE(placed.count({e.command, e.argument})) << e.command << " " << e.argument << " " << e.caption;
    }
  }
  EXPECT_FALSE(SnapMenuItems().empty());
  EXPECT_EQ(SnapMenuItems().front().command, 4061);
}

TEST(ToolButtons, RepeatTheLastKindOrPopTheMenuUp) {
  // The button repeats only if there is an earlier transform, a selection, no node editing and no
  // tool mode such as 100. Each condition is broken in turn, and each time the popup must appear.
  ToolButtonContext c;
  EXPECT_TRUE(TransformButtonAction(c).popup);  // no transform yet
  c.lastTransformKind = 1;
  EXPECT_TRUE(TransformButtonAction(c).popup);  // nothing selected
  c.selectedObjects = 3;
  ToolButtonAction a = TransformButtonAction(c);
  EXPECT_FALSE(a.popup);
  EXPECT_EQ(a.command, 5011);  // rotate again
  c.nodeEditing = true;
  EXPECT_TRUE(TransformButtonAction(c).popup);
  c.toolMode = 100;
  // Node editing is switched off again so that the tool mode alone has to bring up the popup.
  c.nodeEditing = false;
  EXPECT_TRUE(TransformButtonAction(c).popup);

  ToolButtonContext child;
  EXPECT_TRUE(ChildButtonAction(child).popup);
  // Unlike the transform button, this one repeats without a selection. The remembered type travels
  // as the argument of command 6019.
  child.lastChildType = 6;
  a = ChildButtonAction(child);
  EXPECT_EQ(a.command, 6019);
  EXPECT_EQ(a.argument, 6);
  child.toolMode = 101;
  EXPECT_TRUE(ChildButtonAction(child).popup);
}
