// The side panel's nine tabs on the real main window: at the size a
// maximised window has on a full-HD screen every tab shows whole, without
// the tab bar's scroll arrows, each with its caption; in a small window the
// panel takes no more than its share and the tabs scroll instead.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/window/side_panel_tabs.h"
#include "app/window/tests/main_window_fixture.h"
#include "testing/eventually.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PanelTabsWindow : MainWindowTest {
  QTabWidget* Pages() const { return window->findChild<QTabWidget*>("PageControlPanels"); }
  QDockWidget* Dock() const { return window->findChild<QDockWidget*>("DockSidePanel"); }
  // Whether the tab bar shows its scroll arrows.
  static bool Arrows(QTabBar* bar) {
    for (QToolButton* b : bar->findChildren<QToolButton*>())
      if (b->isVisible()) return true;
    return false;
  }
  // Every tab lies wholly inside the bar.
  static bool AllWhole(QTabBar* bar) {
    for (int i = 0; i < bar->count(); ++i)
      if (!bar->rect().contains(bar->tabRect(i))) return false;
    return true;
  }
};

TEST_F(PanelTabsWindow, AllNineTabsShowWholeInAWindowMaximisedOnAFullHdScreen) {
  ShowWindow(1000, 700);
  QTest::qWait(50);
  const int narrow = Dock()->width();
  QTabBar* bar = Pages()->tabBar();
  const QStringList captions = {"Selection", "Zones", "Materials", "Shadows", "Grid",
                                "Rays",      "Objects", "Transform", "Export"};
  ASSERT_EQ(bar->count(), captions.size());
  for (int i = 0; i < bar->count(); ++i) EXPECT_EQ(bar->tabText(i), captions[i]);

  // The client area of a window maximised on 1920 x 1080 under a window
  // manager with a title bar.
  window->resize(1920, 1050);
  ASSERT_EVENTUALLY(!Arrows(bar) && AllWhole(bar)) << "tab bar " << bar->width() << " of " << bar->sizeHint().width()
                                                   << ", panel " << Dock()->width();
  // The captions stay as they were, none cut short.
  for (int i = 0; i < bar->count(); ++i) EXPECT_EQ(bar->tabText(i), captions[i]);
  EXPECT_EQ(bar->elideMode(), Qt::ElideNone);
  // The model view keeps most of the width.
  EXPECT_LE(Dock()->width(), int(1920 * kPanelTabsShare) + 1);

  // Back to a small window: the panel gives back the width it took.
  window->resize(800, 650);
  ASSERT_EVENTUALLY(Dock()->width() <= narrow) << "panel " << Dock()->width() << ", was " << narrow;
}

TEST_F(PanelTabsWindow, OnASmallerScreenThePanelKeepsToItsShareAndTheTabsScroll) {
  ShowWindow(1000, 700);
  QTabBar* bar = Pages()->tabBar();
  // Maximised on 1280 x 800: the panel grows to its share, the tabs scroll.
  window->resize(1280, 770);
  ASSERT_EVENTUALLY(Dock()->width() >= int(1280 * kPanelTabsShare) - 1) << "panel " << Dock()->width();
  EXPECT_LE(Dock()->width(), int(1280 * kPanelTabsShare) + 1);
  EXPECT_TRUE(Arrows(bar));
  EXPECT_EQ(bar->elideMode(), Qt::ElideNone);
  EXPECT_EQ(bar->tabText(bar->count() - 1), "Export");
}

TEST(PanelWidthForTabs, WidensToTheTabsWithinTheShare) {
  // Tabs of 511 pixels in a bar of 380: 131 more, if the window allows.
  EXPECT_EQ(PanelWidthForTabs(380, 380, 511, 1920), 511);
  // 34% of 1280 is 435: no more than that.
  EXPECT_EQ(PanelWidthForTabs(380, 380, 511, 1280), 435);
  // Never narrower than the user left it, nor wider when the tabs fit.
  EXPECT_EQ(PanelWidthForTabs(600, 590, 511, 1280), 600);
  EXPECT_EQ(PanelWidthForTabs(380, 380, 511, 800), 380);
}

}  // namespace
