// The notice before the first OpenGL view on the program's own message
// form: OK and "&Help..." with the form's check box "&Don't show me this
// again." under the text; ticking the box and pressing OK turns the notice
// off, OK alone keeps it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/message_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"

namespace olx::app {
namespace {

struct OpenGLNoticeCheckBoxTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(900, 650);
    OpenSample("small_house");
    WriteSettingFloat(orielux_settings::kOpenGLWarning, 0.0f);
  }
  // What the form showed: its buttons' captions, whether it had the check
  // box and its caption.
  struct Seen {
    QStringList buttons;
    bool checkBox = false;
    bool checkBoxChecked = true;
    QString checkCaption;
    QString statusDuringNotice;  // the main window's status line
  };
  // Display > OpenGL with the real message form; the user ticks the box
  // (or not) and presses OK.
  Seen OpenWithTheForm(bool tick) {
    MessageDialogPresenter form(window.get());
    program.Messages().SetPresenter(&form);
    Seen seen;
    QTimer::singleShot(100, [this, &seen, tick] {
      for (QLabel* l : window->findChildren<QLabel*>())
        if (l->objectName().startsWith("StatusPanel")) seen.statusDuringNotice += l->text() + "|";
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->isVisible()) seen.buttons << b->text();
      auto* check = box->findChild<QCheckBox*>("CheckBoxDontShow");
      seen.checkBox = check && check->isVisible();
      if (check) {
        seen.checkCaption = check->text();
        seen.checkBoxChecked = check->isChecked();
        if (tick) QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
      }
      for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == "&OK") b->click();
    });
    Do(cmd::kOpenGLView, 4);
    program.Messages().SetPresenter(&boxes);
    return seen;
  }
};

TEST_F(OpenGLNoticeCheckBoxTest, TheNoticeOffersAnUncheckedCheckBoxAndOKAloneKeepsTheNotice) {
  const Seen seen = OpenWithTheForm(false);
  EXPECT_EQ(seen.buttons, (QStringList{"&OK", "&Help..."}));
  EXPECT_TRUE(seen.checkBox);
  EXPECT_FALSE(seen.checkBoxChecked);
  EXPECT_EQ(seen.checkCaption, "&Don't show me this again.");
  // The view is made only after the notice: not said before it.
  EXPECT_FALSE(seen.statusDuringNotice.contains("Initialising OpenGL")) << seen.statusDuringNotice.toStdString();
  EXPECT_NE(window->Part<OpenGLParts>()->View().Window(), nullptr);
  EXPECT_LT(ReadSettingFloat(orielux_settings::kOpenGLWarning), 0.5f);  // asked again next run
}

TEST_F(OpenGLNoticeCheckBoxTest, TickingTheBoxTurnsTheNoticeOff) {
  const Seen seen = OpenWithTheForm(true);
  EXPECT_TRUE(seen.checkBox);
  EXPECT_NE(window->Part<OpenGLParts>()->View().Window(), nullptr);
  EXPECT_FLOAT_EQ(ReadSettingFloat(orielux_settings::kOpenGLWarning), 1.0f);
  WriteSettingFloat(orielux_settings::kOpenGLWarning, 0.0f);
}

// Other messages show no check box.
TEST_F(OpenGLNoticeCheckBoxTest, APlainMessageHasNoCheckBox) {
  MessageDialogPresenter form(window.get());
  program.Messages().SetPresenter(&form);
  bool hadBox = true;
  QTimer::singleShot(100, [&hadBox] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    hadBox = box->findChild<QCheckBox*>() != nullptr;
    box->done(kResultOk);
  });
  program.Messages().Show("A plain message.", kSetOk, kKindMessage);
  program.Messages().SetPresenter(&boxes);
  EXPECT_FALSE(hadBox);
}

}  // namespace
}  // namespace olx::app
