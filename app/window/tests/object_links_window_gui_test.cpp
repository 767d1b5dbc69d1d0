// Links between objects in the real main window: a window moved off its wall
// by the Object Transformation page is marked, and the status bar says so
// after the model is drawn again; Fix Links puts it back on the wall's
// centre and the message goes.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/window/main_window.h"
#include "app/window/preferences_dialog.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"
#include "panels/transform_panel.h"
#include "panels/widgets/transform_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ObjectLinksWindow : MainWindowTest {
  // The sample's window, a child of its south wall (y = 0, 5000 long).
  static constexpr int kChild = 6;
  static constexpr int kWall = 2;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("box_room");
    ASSERT_EQ(M().objects[kChild].type, kWindow);
    ASSERT_EQ(M().objects[kChild].link, kWall);
  }
  Vector3D Centre(int object) { return M().GetObjectCentre(object); }
  // Selects the window and moves it by the Object Transformation page.
  void MoveTheWindowAlongX(const char* dx) {
    SelectOnly(kChild);
    ASSERT_EQ(window->SidePanel().ShowPanelPage(7), 1);
    TransformPage& page = window->SidePanel().Transform();
    page.Kind()->setCurrentIndex(kPanelMove);
    page.Edit(0)->setText(dx);
    page.Edit(1)->setText("0");
    page.Edit(2)->setText("0");
    auto* apply = page.findChild<QPushButton*>("ButtonApplyTransform");
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton, Qt::NoModifier, apply->rect().center());
    QApplication::processEvents();
  }
};

TEST_F(ObjectLinksWindow, AWindowMovedOffItsWallKeepsTheLinkerErrorOnTheStatusBarUntilFixed) {
  MoveTheWindowAlongX("10000");

  // The window's centre was (2500, 0, 1650): now 10 m along, off the wall.
  EXPECT_NEAR(Centre(kChild).x, 12500.0f, 0.5f);
  EXPECT_TRUE(M().objects[kChild].tags & kTagLinkError);
  EXPECT_EQ(window->PanelText(2), "Linker Error");
  EXPECT_EQ(window->PanelText(3), "To fix highlighted objects, select them and press Ctrl+L...");

  // Fix Links on the selected window ("Centre child windows." on): back on
  // the middle of the wall, unmarked, and the message gone.
  WhenShown<PreferencesDialog>([](PreferencesDialog* d) { d->accept(); });
  Do(cmd::kFixLinks);
  QApplication::processEvents();
  EXPECT_NEAR(Centre(kChild).x, 2500.0f, 0.5f);
  EXPECT_NEAR(Centre(kChild).y, 0.0f, 0.5f);
  EXPECT_FALSE(M().objects[kChild].tags & kTagLinkError);
  EXPECT_NE(window->PanelText(2), "Linker Error");
}

// Edit > No Linking: the same move re-evaluates no link, so nothing is
// marked and no error is shown.
TEST_F(ObjectLinksWindow, WithNoLinkingAMovedWindowIsNotMarked) {
  Do(cmd::kNoLinking);
  ASSERT_TRUE(M().IsOptionSet(kOptLinksOff));
  MoveTheWindowAlongX("10000");
  EXPECT_NEAR(Centre(kChild).x, 12500.0f, 0.5f);
  EXPECT_FALSE(M().objects[kChild].tags & kTagLinkError);
  EXPECT_NE(window->PanelText(2), "Linker Error");
}

}  // namespace
