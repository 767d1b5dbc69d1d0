#pragma once
// The main window's menus as data: which commands sit in which menu, in
// which order, with the names the menu-state rules use.
#include <span>

namespace olx::app {

struct MenuItemSpec {
  // kPartItem: an item that runs a handler of a window part, which connects
  // to it by its name; `command` is the one whose help the item gives.
  enum Kind { kItem, kSeparator, kSubmenu, kEnd, kUserTools, kWeb, kPartItem };
  Kind kind = kItem;
  int command = 0;
  int argument = 0;
  const char* name = "";     // object name ("MenuEditCut"), "" when none
  const char* caption = "";  // submenus, web and part items; items take the table's
  bool checkable = false;
};

struct MenuSpec {
  const char* title;
  const char* name;
  std::span<const MenuItemSpec> items;
};

// The main menu bar, left to right.
std::span<const MenuSpec> MainMenus();
// The snap menu (also shown under its button).
std::span<const MenuItemSpec> SnapMenuItems();

}  // namespace olx::app
