#pragma once
// The "&Display" submenu of a display's menus: "&Title" (option bit 1),
// "&Legend" (bit 4) and "&Axis" (bit 8) show or hide those parts of the
// display through its option word in the weather data; each item is checked
// while its part is shown. The display parts offer the bits their drawing
// honours.
#include <QString>

#include <functional>
#include <initializer_list>

class DisplayHost;
class QMenu;

inline constexpr int kHideTitles = 1;
inline constexpr int kHideLegend = 4;
inline constexpr int kHideLabels = 8;

// Adds the submenu to `menu` for the option word of display `code` (a
// negative code: of the display current when the item is chosen); each
// item's data is `dataBase` + its bit. A choice toggles the bit, tells
// `toggled` (when given) and redraws when the display is current.
QMenu* AddDisplayItems(QMenu& menu, DisplayHost& host, int code, std::initializer_list<int> bits, int dataBase,
                       const std::function<void(int bit)>& toggled = {});
