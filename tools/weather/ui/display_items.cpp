/*
 * Builds a submenu whose items flip bits in a display's option word. A set bit hides its part, so
 * the check marks are the inverse of the bits and are refreshed just before the submenu opens.
 */
#include "tools/weather/ui/display_items.h"

#include <QMenu>

#include "tools/weather/ui/skyvane_display.h"
#include "tools/weather/weather_data.h"

QMenu* AddDisplayItems(QMenu& menu, DisplayHost& host, int code, std::initializer_list<int> bits, int dataBase,
                       const std::function<void(int bit)>& toggled) {
  QMenu* display = menu.addMenu("&Display");
  for (int bit : bits) {
    const char* caption = bit == kHideTitles ? "&Title" : bit == kHideLegend ? "&Legend" : "&Axis";
    QAction* a = display->addAction(caption, display, [&host, code, bit, toggled] {
      // A negative code is resolved when the item is chosen, so one menu can follow the current
      // display.
      const int shown = code < 0 ? host.CurrentCode() : code;
      host.Weather().displayFlags[shown] ^= bit;
      if (toggled) toggled(bit);
      if (host.CurrentCode() == shown) host.Redraw();
    });
    a->setCheckable(true);
    a->setData(dataBase + bit);
  }
  QObject::connect(display, &QMenu::aboutToShow, display, [&host, code, display, dataBase] {
    const int shown = code < 0 ? host.CurrentCode() : code;
    // With a base of 100, item data 104 gives back bit 4.
    for (QAction* a : display->actions())
      a->setChecked(!(host.Weather().displayFlags[shown] & (a->data().toInt() - dataBase)));
  });
  return display;
}
