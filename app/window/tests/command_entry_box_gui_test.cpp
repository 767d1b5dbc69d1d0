// The command entry box: single keys in its read-only mode, and completion
// and running of typed shortcuts in edit mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "commands/command_dispatcher.h"
#include "app/window/command_entry_box.h"
#include "testing/test_folder.h"

using namespace olx::app;

namespace {

struct EntryBoxTest : ::testing::Test {
  QWidget window;
  CommandDispatcher dispatcher;
  std::vector<std::pair<int, int>> ran;
  std::vector<int> nudges;
  int selected = 0;
  int redraws = 0;
  std::vector<std::string> edited;
  CommandEntryBox* box = nullptr;

  void SetUp() override {
    const std::string file = olx::testing::TestFolder() + "/short.cmd";
    std::ofstream(file) << "w menu.4060 2\nwa menu.4060 8; menu.3010 1\nsn menu.4061\n";
    for (int c : {3010, 3040, 4060, 4061, 5000})
      dispatcher.Bind(c, [this, c](int a) {
        ran.push_back({c, a});
        return Direct(c == 3010 ? 2 : 1);
      });
    CommandEntryHost h;
    h.dispatcher = &dispatcher;
    h.shortcutFile = file;
    h.userShortcutFile = olx::testing::TestFolder() + "/user/ORIELUX z520.cmd";
    // The box's own test runs "menu.<number> <argument>" alone; the command
    // language's words are the interpreter's tests.
    h.runCommand = [this](const std::string& t) {
      int command = 0, argument = 0;
      if (std::sscanf(t.c_str(), " menu.%d %d", &command, &argument) < 1) return 0;
      return dispatcher.DoCommand(command, argument);
    };
    h.editFile = [this](const std::string& path) {
      edited.push_back(path);
      return true;
    };
    h.dragState = [] { return 0; };
    h.selectedObjects = [this] { return selected; };
    h.nudge = [this](int axis) { nudges.push_back(axis); };
    h.redraw = [this] { ++redraws; };
    box = new CommandEntryBox(h, &window);
    window.resize(400, 300);
    box->setGeometry(10, 270, 200, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
  }
  void Type(const char* keys) {
    for (const char* k = keys; *k; ++k) QTest::keyClick(box, *k);
  }
};

TEST_F(EntryBoxTest, SingleKeysSwitchSnapsRecallViewsAndNudge) {
  Type("gN3");
  QTest::keyClick(box, Qt::Key_Z, Qt::ShiftModifier);
  QTest::keyClick(box, Qt::Key_Return);  // nothing selected: nothing
  EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{4060, 1}, {4061, 0}, {3040, 2}}));
  EXPECT_EQ(nudges, std::vector<int>{-3});
  EXPECT_TRUE(box->text().isEmpty());
  selected = 2;
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(ran.back(), std::make_pair(5000, 0));
  QTest::keyClick(box, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(ran.size(), 4u) << "Ctrl keys are not single keys";
}

TEST_F(EntryBoxTest, EditModeCompletesAndRunsShortcuts) {
  box->SetEditMode(true);
  Type("w");
  ASSERT_TRUE(box->List()->isVisible());
  EXPECT_EQ(box->List()->count(), 2);
  EXPECT_EQ(box->List()->currentRow(), 0);
  EXPECT_EQ(box->toolTip(), "menu.4060 2 ");
  Type("a");
  EXPECT_EQ(box->List()->count(), 1);
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(ran, (std::vector<std::pair<int, int>>{{4060, 8}, {3010, 1}}));
  EXPECT_EQ(redraws, 1) << "the last result above 1 redraws";
  EXPECT_FALSE(box->List()->isVisible());
  // Enter again runs the same shortcut; space right after a run clears.
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(ran.size(), 4u);
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_EQ(ran.size(), 4u);
  // The axis letter typed twice nudges once.
  Type("xx");
  EXPECT_EQ(nudges, std::vector<int>{1});
  EXPECT_TRUE(box->text().isEmpty());
  // A text with no shortcut runs nothing.
  Type("qq");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(ran.size(), 4u);
  EXPECT_EQ(box->toolTip(), "[No Match]");
}

// "edit" opens the user's own copy, made from the shipped file the first
// time; the box reads that copy from then on, and a change to it at once.
TEST_F(EntryBoxTest, EditOpensTheUsersOwnCopyWhichIsReadFirst) {
  const std::string user = box->UserShortcutFile();
  ASSERT_FALSE(std::filesystem::exists(user));
  box->SetEditMode(true);
  Type("edit");
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_EQ(edited, std::vector<std::string>{user});
  ASSERT_TRUE(std::filesystem::exists(user));
  EXPECT_EQ(box->ShortcutFile(), user);
  std::ofstream(user, std::ios::app) << "qq menu.3040 4\n";
  box->clear();
  Type("qq");
  EXPECT_EQ(box->toolTip(), "menu.3040 4 ");
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_FALSE(ran.empty());
  EXPECT_EQ(ran.back(), std::make_pair(3040, 4));
  box->clear();
  Type("w");
  EXPECT_EQ(box->List()->count(), 2) << "the copy keeps the shipped shortcuts";
}

}  // namespace
