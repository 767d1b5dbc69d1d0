// Every item of the real main window's menus, triggered in turn on a copy of
// the sample house as a user picks it (its menu opened first, so that its
// enabling rule has run): what each does is recorded (the dialogs it opens,
// closed at once, the message boxes it shows, the status text it leaves),
// and the window survives each with its model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct MenuEntry {
  QMenu* menu;  // the menu that holds it
  QAction* action;
  std::string path;  // "File > ", the menus it sits in
};

void CollectItems(QMenu* menu, const std::string& path, std::vector<MenuEntry>& out) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    const std::string caption = a->text().remove('&').toStdString();
    if (a->menu())
      CollectItems(a->menu(), path + " > " + caption, out);
    else
      out.push_back({menu, a, path + " > "});
  }
}

struct MenuWalkWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    // A copy: File > Save writes the model back to its file.
    copy = StartWithSampleCopy("small_house");
  }
  std::string copy;
  std::vector<MenuEntry> Items() {
    std::vector<MenuEntry> items;
    for (QAction* top : window->menuBar()->actions())
      if (top->menu()) CollectItems(top->menu(), top->text().remove('&').toStdString(), items);
    return items;
  }
  // Opens the menus down to the item, as a user does, so their rules run.
  static void OpenMenusOf(QMenu* menu) {
    std::vector<QMenu*> chain;
    for (QObject* m = menu; m; m = m->parent())
      if (auto* q = qobject_cast<QMenu*>(m)) chain.insert(chain.begin(), q);
    for (QMenu* m : chain) Q_EMIT m->aboutToShow();
  }
};

// Items that end the program or start other programs are left out.
bool LeftOut(int command) {
  return command == cmd::kExit || command == cmd::kNewWindow ||
         command == cmd::kClearTemporaryFiles || command == cmd::kWebPage ||
         command == cmd::kOpenGLView /* under the virtual display: its own tests */;
}

TEST_F(MenuWalkWindowTest, EveryEnabledItemActsAndTheWindowKeepsItsModel) {
  const char* dump = std::getenv("ORIELUX_MENU_WALK");
  std::ofstream out(dump ? dump : "/dev/null");
  for (int selected = 0; selected < 2; ++selected) {
    const std::vector<MenuEntry> items = Items();
    for (const MenuEntry& e : items) {
      const int command = e.action->property("command").toInt();
      // The user's tools, the companion programs, the script editor and the
      // web pages start other programs.
      if (LeftOut(command) || (e.path.rfind("Tools > ", 0) == 0 && command == 0) ||
          e.action->objectName().startsWith("MenuHelp"))
        continue;
      Do(cmd::kSelectByRule, selected ? -2 : -1);
      OpenMenusOf(e.menu);
      bool enabled = e.action->isEnabled() && e.action->isVisible();
      // A disabled submenu does not open: its items cannot be picked.
      for (QObject* m = e.menu; m; m = m->parent())
        if (auto* q = qobject_cast<QMenu*>(m)) enabled = enabled && q->menuAction()->isEnabled();
      const std::string path = e.path + e.action->text().remove('&').toStdString();
      out << (selected ? "[sel] " : "[---] ") << path << " (" << command << ","
          << e.action->property("argument").toInt() << ")" << (enabled ? "" : " DISABLED");
      if (!enabled) {
        out << "\n";
        continue;
      }
      boxes.asked.clear();
      ModalDialogsSeen dialogs;
      e.action->trigger();
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      for (const std::string& d : dialogs.titles) out << " DIALOG[" << d << "]";
      for (const std::string& b : boxes.asked) {
        out << " BOX[" << b << "]";
        // Every item is wired to its command.
        EXPECT_EQ(b.find(") is not available in this version."), std::string::npos) << path;
        EXPECT_EQ(b.find("Unknown command number"), std::string::npos) << path;
      }
      out << " STATUS[" << window->PanelText(0) << "]\n";
      out.flush();
      // Each item starts from the sample as it ships.
      M().SetModified(0);
      std::filesystem::copy_file(SamplePath("small_house"), copy, std::filesystem::copy_options::overwrite_existing);
      if (!program.OpenModelFile(copy)) out << "    REOPEN FAILED\n";
    }
  }
  EXPECT_GT(M().GetObjectCount(), 0);
}

}  // namespace

