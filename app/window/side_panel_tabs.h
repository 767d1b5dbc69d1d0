#pragma once
// The side panel's tabs kept whole: nine captions need more width than the
// dock's own, so the tabs are drawn a little tighter and, whenever the main
// window changes size, the dock widens to show every tab when that takes no
// more than a share of the window (the model view keeps the rest), and gives
// that width back as the window narrows again. Below that the tab bar
// scrolls as before; no caption is ever cut.
class QDockWidget;
class QMainWindow;
class QTabWidget;

namespace olx::app {

// The share of the main window's width the dock may take to show its tabs.
inline constexpr double kPanelTabsShare = 0.34;

void KeepPanelTabsWhole(QMainWindow* window, QDockWidget* dock, QTabWidget* pages);

// The dock width that shows every tab, held to the share of the window's
// width; the dock's own width when it is already wide enough.
int PanelWidthForTabs(int dockWidth, int barWidth, int barWanted, int windowWidth);

}  // namespace olx::app
