/*
 * Checks what a program's outer shell does when its body throws, when it returns normally, and
 * when there is no display. The fatal error opens a modal box that blocks the call, so a timer
 * queued beforehand has to close it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <stdexcept>

#include "common/widgets/program_shell.h"

namespace {

// Closes the fatal-error box once it shows and remembers its text.
void CloseBoxWhenShown(QString& text) {
  // Looks again every 20 ms until the box is visible, as the first timeout may come too early. The
  // text is held by reference and must outlive the wait.
  QTimer::singleShot(20, [&text] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        text = box->text();
        box->done(QMessageBox::Ok);
        return;
      }
    }
    CloseBoxWhenShown(text);
  });
}

const olx::ProgramIdentity kTest{"ShellTest", "SHELL TEST"};

}  // namespace

TEST(ProgramShell, AFatalErrorIsShownAndEndsWithAFailureStatus) {
  QString shown;
  CloseBoxWhenShown(shown);
  const int status = olx::RunGuarded(kTest, []() -> int { throw std::runtime_error("The library is unreadable."); });
  EXPECT_EQ(status, olx::kExitFatalError);
  EXPECT_NE(status, 0);
  EXPECT_EQ(shown, "The library is unreadable.");

  // Not an exception of the standard kind: still a failure, with a text.
  shown.clear();
  CloseBoxWhenShown(shown);
  EXPECT_EQ(olx::RunGuarded(kTest, []() -> int { throw 42; }), olx::kExitFatalError);
  EXPECT_FALSE(shown.isEmpty());
}

TEST(ProgramShell, ANormalRunGivesTheBodysStatus) {
  // The second run returns 3, so a shell that always gave 0 would fail here.
  EXPECT_EQ(olx::RunGuarded(kTest, [] { return 0; }), 0);
  EXPECT_EQ(olx::RunGuarded(kTest, [] { return 3; }), 3);
}

TEST(ProgramShell, NoDisplayIsSaidAndGivesItsOwnStatus) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  // All three variables are cleared so that none of them can point to a display.
  qunsetenv("QT_QPA_PLATFORM");
  qunsetenv("DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(olx::HaveDisplay());
  char name[] = "ShellTest";
  char* argv[] = {name, nullptr};
  bool ran = false;
  EXPECT_EQ(olx::RunProgram(1, argv, kTest, [&](QApplication&) {
              ran = true;
              return 0;
            }),
            olx::kExitNoDisplay);
  EXPECT_FALSE(ran);
  // With the saved platform name back, a display counts as present again.
  qputenv("QT_QPA_PLATFORM", platform);
  EXPECT_TRUE(olx::HaveDisplay());
}
