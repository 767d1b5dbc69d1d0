// The dialogs that the OpenGL window asks (its save dialog, its question
// before storing the defaults) belong to that window while they are open, not
// to the main window: a window manager keeps a dialog's owner just under it,
// so the main window came over the view for as long as the dialog was open.
// (Xvfb has no window manager: the owner is what is checked here; the
// stacking itself was looked at under openbox.)
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/message_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLDialogOwnerTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  // The item of the menu that also holds `beside` (two menus have a "&Save to Disk...").
  static QAction* Item(QWidget& w, const QString& text, const QString& beside) {
    for (QMenu* menu : w.findChildren<QMenu*>()) {
      QAction* found = nullptr;
      bool hasBeside = false;
      for (QAction* a : menu->actions()) {
        if (a->text() == text) found = a;
        if (a->text() == beside) hasBeside = true;
      }
      if (found && hasBeside) return found;
    }
    return nullptr;
  }
  // What `start` opened: the first modal dialog, looked for every 50 ms
  // until it shows (at most 5 s, so a dialog slow to open never waits for a
  // person), then cancelled.
  struct Opened {
    bool seen = false;
    QWidget* owner = nullptr;  // the window it belongs to
    QString title, text;       // its title and its labels' text
  };
  static Opened CancelTheDialogOf(const std::function<void()>& start) {
    Opened o;
    QTimer look;
    int looks = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        if (++looks > 100) look.stop();
        return;
      }
      look.stop();
      o.seen = true;
      o.owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
      o.title = dialog->windowTitle();
      for (QLabel* label : dialog->findChildren<QLabel*>()) o.text += label->text();
      dialog->reject();
    });
    look.start(50);
    start();
    look.stop();
    return o;
  }
};

// Each item's dialog, seen while open: the window it belongs to and its
// title; then cancelled.
TEST_F(OpenGLDialogOwnerTest, TheViewsDialogsBelongToTheViewWhileOpen) {
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  MessageDialogPresenter form(window.get());
  program.Messages().SetPresenter(&form);
  struct Case {
    const char* item;
    const char* beside;
    const char* title;
  };
  const Case cases[] = {{"&Save to Disk...", "Copy As &Bitmap", "Save Current View"},
                        {"St&ore Default Settings...", "Reset OpenGL !!!", "ORIELUX: What To Do?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    QAction* item = Item(w, c.item, c.beside);
    ASSERT_NE(item, nullptr);
    const Opened o = CancelTheDialogOf([item] { item->trigger(); });
    ASSERT_TRUE(o.seen) << "no dialog was open";
    EXPECT_EQ(o.owner, &w) << "the dialog belongs to " << (o.owner ? o.owner->windowTitle().toStdString() : "nothing");
    EXPECT_EQ(o.title.toStdString(), c.title);
  }
  program.Messages().SetPresenter(&boxes);
}

// A new camera named as an element the model already has: the library asks
// before replacing it. That question is the view's too, so it belongs to the
// view; declined, no camera is made.
TEST_F(OpenGLDialogOwnerTest, TheReplaceQuestionOfANewCameraBelongsToTheView) {
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  ASSERT_GT(program.Library().GetCount(), 0);
  const std::string taken = program.Library().GetElement(0)->name;
  AnswerPrompts();
  typedFor["Create New Camera"] = taken;
  MessageDialogPresenter form(window.get());
  program.Messages().SetPresenter(&form);
  auto* tabMenu = w.findChild<QMenu*>("PopupMenuTabs");
  ASSERT_NE(tabMenu, nullptr);
  QAction* create = nullptr;
  for (QAction* a : tabMenu->actions())
    if (a->text() == "&Create New Camera...") create = a;
  ASSERT_NE(create, nullptr);
  const int objectsBefore = program.Model().GetObjectCount();
  const Opened o = CancelTheDialogOf([create] { create->trigger(); });
  program.Messages().SetPresenter(&boxes);
  ASSERT_TRUE(o.seen) << "no question was asked";
  EXPECT_TRUE(o.text.contains("already exists in this model")) << o.text.toStdString();
  EXPECT_EQ(o.owner, &w) << "the question belongs to " << (o.owner ? o.owner->windowTitle().toStdString() : "nothing");
  EXPECT_EQ(program.Model().GetObjectCount(), objectsBefore);  // declined: no camera
}

}  // namespace
}  // namespace olx::app
