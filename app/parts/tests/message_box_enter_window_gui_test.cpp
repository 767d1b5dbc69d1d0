// The program's message form over the real main window: Enter answers the
// box's default button even when it is not the first one (the OpenGL notice's
// OK stands after "Help..."), and Esc its escape answer.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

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

// The question sets with three choices on the real form: the buttons read as
// the set names them, left to right, the first answers Enter, the second its
// own result, and Esc cancels.
TEST_F(MessageBoxEnterWindowTest, ThreeChoiceQuestionsShowTheirCaptionsAndAnswer) {
  struct Case {
    int set;
    std::vector<std::string> captions;
  };
  for (const Case& c : {Case{kSetNewOldCancel, {"&New", "&Old", "&Cancel"}},
                        Case{kSetImportOpenCancel, {"&Import", "&Open", "&Cancel"}},
                        Case{kSetYesNoCancel, {"&Yes", "&No", "&Cancel"}}}) {
    ButtonLayout layout;
    ASSERT_TRUE(GetMessageButtons(c.set, layout));
    struct Press {
      int button;  // -1: Enter, -2: Esc
      int expected;
    };
    for (const Press p : {Press{-1, kResultYes}, Press{1, kResultNo}, Press{-2, kResultCancel}}) {
      MessageDialogPresenter form(window.get());
      std::vector<std::string> seen;
      std::string title;
      QTimer::singleShot(50, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        std::vector<QPushButton*> shown;
        for (QPushButton* b : box->findChildren<QPushButton*>())
          if (b->isVisible()) shown.push_back(b);
        std::sort(shown.begin(), shown.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        for (QPushButton* b : shown) seen.push_back(b->text().toStdString());
        if (p.button >= 0 && size_t(p.button) < shown.size()) return shown[size_t(p.button)]->click();
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(focus, p.button == -1 ? Qt::Key_Return : Qt::Key_Escape);
      });
      EXPECT_EQ(form.Present(MessageTitle(kKindQuestion), "Which?", layout, kKindQuestion), p.expected)
          << c.captions[0] << " " << p.button;
      EXPECT_EQ(seen, c.captions);
      EXPECT_EQ(title, "ORIELUX: What To Do?");
    }
  }
}

}  // namespace
