// The keys of File > Print Setup...: the item lists Alt+P, and Alt+P opens
// the print dialog (it opened the Display menu, whose title shared the
// letter); the Display menu keeps a letter of its own, and no two menus of
// the menu bar share one with each other or with a listed Alt key. A listed
// Alt key of a menu item comes before a panel button's underlined letter, as
// on the rays page, whose "Show Rays/&Particles" keeps its mouse click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>

#include <set>

#include "app/window/command_entry_box.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PrintSetupKeysWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void Key(int key, Qt::KeyboardModifiers mods) {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(to, Qt::Key(key), mods);
  }
  // The letter after the title's '&', upper case (0 without one).
  static QChar Mnemonic(const QString& title) {
    const int amp = title.indexOf('&');
    return amp >= 0 && amp + 1 < title.size() ? title.at(amp + 1).toUpper() : QChar();
  }
};

}  // namespace

TEST_F(PrintSetupKeysWindowTest, AltPOpensPrintSetupAndNotTheDisplayMenu) {
  QAction* setup = window->ActionFor(cmd::kPrintSetup);
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->text().contains("Alt+P") || setup->shortcut() == QKeySequence("Alt+P")) << setup->text().toStdString();
  QMenu* display = window->MenuNamed("MenuDisplay");
  ASSERT_NE(display, nullptr);
  // The Selection page, the grid page whose "&Peaks and Troughs" shares the
  // letter, and the rays page whose "Show Rays/&Particles" does.
  for (const int page : {0, 4, 5}) {
    SCOPED_TRACE(page);
    window->SidePanel().ShowPanelPage(page);
    QApplication::processEvents();
    window->Entry()->setFocus();
    bool printDialog = false;
    CloseWhenShown<QPrintDialog>(printDialog, QDialog::Rejected);
    Key(Qt::Key_P, Qt::AltModifier);
    for (int i = 0; i < 50 && !printDialog; ++i) QTest::qWait(20);
    EXPECT_TRUE(printDialog) << "Alt+P opens the print dialog";
    EXPECT_EQ(program.Dispatcher().LastCommand(), cmd::kPrintSetup);
    EXPECT_EQ(M().displayMode, 0) << "the rays display stays as it was";
    EXPECT_FALSE(display->isVisible());
    EXPECT_NE(window->menuBar()->activeAction(), display->menuAction());
    display->close();
  }
}

TEST_F(PrintSetupKeysWindowTest, EachMenuOfTheBarHasALetterOfItsOwn) {
  std::set<QChar> letters{QChar('P')};  // Alt+P is Print Setup's
  for (QAction* a : window->menuBar()->actions()) {
    if (!a->menu() || !a->isVisible()) continue;
    const QChar letter = Mnemonic(a->text());
    ASSERT_FALSE(letter.isNull()) << a->text().toStdString();
    EXPECT_TRUE(letters.insert(letter).second) << a->text().toStdString() << " shares its letter";
  }
  QMenu* display = window->MenuNamed("MenuDisplay");
  ASSERT_NE(display, nullptr);
  window->Entry()->setFocus();
  Key(Mnemonic(display->menuAction()->text()).unicode(), Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_TRUE(display->isVisible()) << "the Display menu opens by its own letter";
  display->close();
}
