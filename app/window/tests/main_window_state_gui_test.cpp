// The main window's place and state across a restart, on the real window:
// a window closed maximised opens maximised again (its place kept for its
// normal state), and opening a model file no longer switches off the storing
// of window places (the shipped samples were saved without that option, and
// after one of them was open the program forgot its place for good).
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>

#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window_settings.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "model/model3d.h"
#include "testing/eventually.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct MainWindowStateTest : MainWindowTest {
  // The window built again from what is stored, as the next start builds it.
  void Restart() {
    window.reset();
    window = std::make_unique<MainWindow>(program, ReadStartupSettings(false, "/o", "/s", 16));
  }
};

TEST_F(MainWindowStateTest, AWindowClosedMaximisedOpensMaximisedAgain) {
  ShowWindow(700, 500);
  window->close();
  const std::string place = ReadSetting(orielux_settings::kMainWindow);
  ASSERT_FALSE(place.empty());
  EXPECT_EQ(ReadSetting(orielux_settings::kMainWindowMaximised), "0.000000");

  Restart();
  window->showMaximized();
  ASSERT_EVENTUALLY(window->isMaximized());
  window->close();
  EXPECT_EQ(ReadSetting(orielux_settings::kMainWindowMaximised), "1.000000");
  EXPECT_EQ(ReadSetting(orielux_settings::kMainWindow), place) << "a maximised window leaves its place as it was";

  Restart();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_TRUE(window->isMaximized());
  // Restored by the user: back at its normal size, closed so.
  window->showNormal();
  ASSERT_EVENTUALLY(!window->isMaximized());
  window->close();
  EXPECT_EQ(ReadSetting(orielux_settings::kMainWindowMaximised), "0.000000");
  Restart();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_FALSE(window->isMaximized());
}

TEST_F(MainWindowStateTest, AStoredPlaceThatParsesInPartKeepsItsLeftAndTop) {
  // The size a start with nothing stored gives, for the fields left unparsed.
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QSize unstored = window->size();
  window->close();

  for (const char* text : {"30 40 abc", "30 40", "30 40 640"}) {
    SCOPED_TRACE(text);
    WriteSettingString("MainWindow", text);
    Restart();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const int width = std::string(text) == "30 40 640" ? 640 : unstored.width();
    EXPECT_EQ(window->width(), width);
    EXPECT_EQ(window->height(), unstored.height());
    // Left 30 unless the window would then reach past the screen's edge
    // (the first start's width nearly fills it).
    EXPECT_EQ(window->y(), 40);
    if (width == 640) {
      EXPECT_EQ(window->x(), 30);
    }
    EXPECT_LE(window->x(), 30);
    window->hide();
    window.reset();
  }
}

TEST_F(MainWindowStateTest, OpeningASampleKeepsTheWindowPlaceStored) {
  ASSERT_TRUE(M().IsOptionSet(kOptionStorePlaces)) << "places are stored by default";
  OpenSample("small_house");
  EXPECT_TRUE(M().IsOptionSet(kOptionStorePlaces));
  ShowWindow(720, 540);
  window->close();
  EXPECT_EQ(ReadSetting(orielux_settings::kStorePlaces), "1.000000");
  EXPECT_FALSE(ReadSetting(orielux_settings::kMainWindow).empty());
}

TEST_F(MainWindowStateTest, AUserWhoTurnedStoringOffKeepsItOffWhateverTheModel) {
  M().SetOption(kOptionStorePlaces, 0);
  OpenSample("small_house");
  EXPECT_FALSE(M().IsOptionSet(kOptionStorePlaces));
  window->close();
  EXPECT_EQ(ReadSetting(orielux_settings::kStorePlaces), "0.000000");
}

}  // namespace

namespace {

// The zone-group list's height is kept across runs in which the Zones page was
// never opened: a run spent on other pages wrote the height of the list as it
// stood before it was ever laid out (13 pixels), and the next start took that.
TEST_F(MainWindowStateTest, TheZoneGroupHeightSurvivesARunThatNeverOpenedTheZonesPage) {
  ShowWindow(900, 700);
  window->close();
  EXPECT_EQ(ReadSetting(orielux_settings::kZoneGroupHeight), "84.000000") << "the default, 84 pixels";

  // A height the user chose earlier (within 15.5 rows of 16 pixels) comes back
  // unchanged from a run that stays on the Selection page.
  ASSERT_TRUE(WriteSettingFloat(orielux_settings::kZoneGroupHeight, 120.0f));
  Restart();
  ShowWindow(900, 700);
  window->close();
  EXPECT_EQ(ReadSetting(orielux_settings::kZoneGroupHeight), "120.000000");
}


// The zone-group list dragged as tall as its splitter lets it go comes back
// that tall at the next start: the height written at close was two frame
// pixels above the 15.5 rows the start accepts, and the list fell back to
// its default 84 pixels.
TEST_F(MainWindowStateTest, TheTallestZoneGroupListComesBackAfterARestart) {
  const auto openZones = [this] {
    QTabWidget* pages = window->SidePanel().Pages();
    window->SidePanel().Dock()->show();
    for (int i = 0; i < pages->count(); ++i) {
      if (pages->tabText(i) != "Zones") continue;
      QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
      return pages->currentIndex() == i;
    }
    return false;
  };
  ShowWindow(1100, 1000);
  ASSERT_TRUE(openZones());
  auto* split = window->findChild<QSplitter*>("SplitterZones");
  auto* groups = window->findChild<QScrollArea*>("ScrollBoxZoneGroups");
  ASSERT_TRUE(split && groups);
  ASSERT_EVENTUALLY_WITHIN(split->isVisible() && split->height() > 400, 30000);
  QSplitterHandle* handle = split->handle(1);
  const QPoint from = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, from);
  QTest::mouseMove(handle, from - QPoint(0, 150));
  QTest::mouseMove(handle, from - QPoint(0, 380));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, from - QPoint(0, 380));
  const int tallest = groups->height();
  ASSERT_GT(tallest, 15 * 16) << "the drag made the list as tall as it goes";
  window->close();
  const int stored = int(std::stof(ReadSetting(orielux_settings::kZoneGroupHeight)));
  EXPECT_EQ(stored, tallest);
  EXPECT_LT(stored, 15.5 * 16) << "a height the next start takes";

  Restart();
  ShowWindow(1100, 1000);
  ASSERT_TRUE(openZones());
  groups = window->findChild<QScrollArea*>("ScrollBoxZoneGroups");
  ASSERT_TRUE(groups);
  ASSERT_EVENTUALLY_EQ_WITHIN(groups->height(), tallest, 30000);
}

}  // namespace
