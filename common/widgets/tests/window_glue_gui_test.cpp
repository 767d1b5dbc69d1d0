/*
 * Exercises the widget helpers on real Qt widgets: window placement, the recent files menu and the
 * focus helper. The fixture selects one settings key before each test and another afterwards,
 * because placements travel through stored text. The placement tests also depend on a process-wide
 * main window pointer, which decides whether a window is centred over it or put near the screen's
 * corner.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include "common/settings.h"
#include "common/widgets/file_dialog_widget.h"
#include "common/widgets/recent_files_menu.h"
#include "common/widgets/window_place_widget.h"

namespace {

class WindowGlueTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSettingsKey("SOFTWARE\\Vantrel\\Orielux\\5.00"); }
  void TearDown() override {
    SetPlacementMainWindow(nullptr);
    SetSettingsKey("SOFTWARE\\Vantrel\\Tools");
  }
};

TEST_F(WindowGlueTest, AWindowComesBackWhereItWas) {
  QWidget first;
  first.resize(320, 240);
  first.move(40, 60);
  first.show();
  ASSERT_EQ(SaveWindowPlacement("TestWindow", &first), 1);

  // Starts at a different size and is never shown, so a match can only come from the stored text.
  QWidget second;
  second.resize(100, 100);
  RestoreWindowPlacement("TestWindow", &second, "-1 -1 450 350", Qt::NoModifier);
  EXPECT_EQ(second.pos(), QPoint(40, 60));
  EXPECT_EQ(second.size(), QSize(320, 240));

  // Maximised: the stored place stays as it was.
  first.showMaximized();
  EXPECT_EQ(SaveWindowPlacement("TestWindow", &first), 0);
  char text[64];
  ReadSettingString("TestWindow", text, "", sizeof(text));
  EXPECT_STREQ(text, "40 60 320 240");
}

TEST_F(WindowGlueTest, CentredOverTheMainWindowOrNearTheCorner) {
  QWidget dialog;
  dialog.resize(200, 100);
  // No test here saves this name, so the default text applies, and its -1 -1 asks for centring.
  RestoreWindowPlacement("Centred", &dialog, "-1 -1 450 350", Qt::NoModifier);
  const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
  EXPECT_EQ(dialog.pos(), screen.topLeft() + QPoint(10, 10));
  EXPECT_EQ(dialog.size(), QSize(450, 350));

  QWidget main;
  main.setGeometry(100, 100, 600, 400);
  SetPlacementMainWindow(&main);
  dialog.resize(200, 100);
  RestoreWindowPlacement("Centred", &dialog, "-1 -1 450 350", Qt::NoModifier);
  EXPECT_EQ(dialog.size(), QSize(200, 100));  // keeps its own size
  // Without frames this is 300, 250: 100 + (600 - 200) / 2 and 100 + (400 - 100) / 2.
  EXPECT_EQ(dialog.pos(), QPoint(100 + (main.frameGeometry().width() - 200) / 2,
                                 100 + (main.frameGeometry().height() - 100) / 2));
}

TEST_F(WindowGlueTest, RecentFilesMenuHasTenActionsFollowingTheList) {
  QMenu menu;
  RecentFileList list;
  UpdateRecentFilesMenu(list, &menu);
  ASSERT_EQ(menu.actions().size(), 10);
  EXPECT_EQ(menu.actions()[0]->text(), "No Files Loaded");
  EXPECT_FALSE(menu.actions()[0]->isEnabled());

  PushRecentFile(list, "/m/first.olx");
  // A Latin-1 byte, which the menu must decode; the file pushed last is listed first.
  PushRecentFile(list, "/m/caf\xe9.olx");
  UpdateRecentFilesMenu(list, &menu);
  EXPECT_EQ(menu.actions()[0]->text(), QString::fromUtf8("&1. /m/caf\u00e9.olx"));
  EXPECT_EQ(menu.actions()[1]->text(), "&2. /m/first.olx");
  EXPECT_TRUE(menu.actions()[0]->isEnabled());
  EXPECT_FALSE(menu.actions()[2]->isVisible());
  // The label counts from 1, the action's data from 0.
  EXPECT_EQ(menu.actions()[1]->data().toInt(), 1);
}

TEST_F(WindowGlueTest, FocusAndSelectAll) {
  QLineEdit edit("12.5");
  edit.show();
  EXPECT_EQ(FocusAndSelectAll(&edit), 1);
  EXPECT_EQ(edit.selectedText(), "12.5");
  edit.setEnabled(false);
  EXPECT_EQ(FocusAndSelectAll(&edit), 0);
  EXPECT_EQ(FocusAndSelectAll(nullptr), 0);
}

}  // namespace
