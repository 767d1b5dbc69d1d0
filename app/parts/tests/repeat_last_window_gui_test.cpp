// Edit > Repeat Last on the real window: nothing to repeat right after the
// start, a number no command has becomes the last command and repeats as
// nothing, a command that returns at once leaves the one before it to be
// repeated, and a quick duplicate is repeated through the Duplicate dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <string>

#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct RepeatLastWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  QAction* RepeatItem() {
    QAction* a = window->ActionFor(cmd::kRepeatLast);
    Q_EMIT window->MenuNamed("MenuEdit")->aboutToShow();
    return a;
  }
};

TEST_F(RepeatLastWindowTest, RightAfterTheStartThereIsNothingToRepeat) {
  QAction* repeat = RepeatItem();
  ASSERT_NE(repeat, nullptr);
  EXPECT_EQ(repeat->text().toStdString().substr(0, 12), "Can't Repeat");
  const int objects = M().GetObjectCount();
  EXPECT_EQ(Do(cmd::kRepeatLast), 1);
  EXPECT_EQ(M().GetObjectCount(), objects);
  EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(RepeatLastWindowTest, AnUnknownNumberBecomesTheLastCommandAndRepeatsAsNothing) {
  ModalDialogsSeen dialogs;  // Print without a printer offers its dialog
  Do(cmd::kPrint);  // something to repeat
  boxes.asked.clear();
  EXPECT_EQ(Do(99999), 0);
  EXPECT_EQ(program.Dispatcher().LastCommand(), 99999);
  boxes.asked.clear();
  EXPECT_EQ(Do(cmd::kRepeatLast), 1);
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0];
}

TEST_F(RepeatLastWindowTest, ADirectCommandLeavesTheOneBeforeToRepeat) {
  ModalDialogsSeen dialogs;
  Do(cmd::kPrint);
  Do(cmd::kViewKind, 1);          // returns at once
  Do(cmd::kSelectByRule, -2);     // so does this
  QAction* repeat = RepeatItem();
  EXPECT_EQ(repeat->text().toStdString().substr(0, 12), "Repeat Print");
  // Print again: without a printer it offers the print dialog again.
  boxes.asked.clear();
  const size_t shown = dialogs.titles.size();
  repeat->trigger();
  EXPECT_EQ(dialogs.titles.size(), shown + 1);
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked[0];
}

TEST_F(RepeatLastWindowTest, AQuickDuplicateIsRepeatedThroughTheDuplicateDialog) {
  Do(cmd::kSelectByRule, -1);
  SelectOnly(3);
  program.Settings().dontAsk |= 2;  // "User_DontAsk" bit 2: Ctrl+D copies without asking
  const int objects = M().GetObjectCount();
  ModalDialogsSeen dialogs;
  QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_GT(M().GetObjectCount(), objects);
  EXPECT_TRUE(dialogs.titles.empty());
  EXPECT_EQ(program.Dispatcher().LastCommand(), cmd::kDuplicate);
  Do(cmd::kRepeatLast);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(dialogs.titles.size(), 1u);
  EXPECT_EQ(dialogs.titles[0], "ORIELUX: Duplicate");
}

}  // namespace
