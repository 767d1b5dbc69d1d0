// The program's message form over the real main window: Enter answers the
// box's default button even when it is not the first one (the OpenGL notice's
// OK stands after "Help..."), and Esc its escape answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "app/window/message_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/message_catalogue.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct MessageBoxEnterWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
  }
  // Shows the form with three buttons whose default is `defaultIndex`, and
  // presses `key` in it as a user does.
  int AnswerWith(int defaultIndex, Qt::Key key) {
    MessageDialogPresenter form(window.get());
    ButtonLayout layout{{{"&Help...", kResultThird}, {"&Don't show me this again.", 5}, {"&OK", kResultOk}},
                        defaultIndex,
                        kResultCancel};
    QTimer::singleShot(50, [key] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
      QTest::keyClick(focus, key);
    });
    return form.Present("ORIELUX: Warning", "The notice", layout, kKindWarning);
  }
};

TEST_F(MessageBoxEnterWindowTest, EnterAnswersTheDefaultButtonWhereverItStands) {
  EXPECT_EQ(AnswerWith(2, Qt::Key_Return), kResultOk);
  EXPECT_EQ(AnswerWith(1, Qt::Key_Return), 5);
  EXPECT_EQ(AnswerWith(0, Qt::Key_Return), kResultThird);
  EXPECT_EQ(AnswerWith(2, Qt::Key_Escape), kResultCancel);
}

}  // namespace
