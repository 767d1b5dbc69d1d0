// The Help and Tools menus of the real window: the help window with its
// pages, anchors and history, context help, the About box, the companion
// programs and the user's tools (started by argument list), and what a
// missing page, tool or program gets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "analysis/solar/climate.h"
#include "commands/command_ids.h"
#include "app/help_service.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/tool_programs.h"
#include "app/window/about_box.h"
#include "app/window/help_tools_parts.h"
#include "common/widgets/help_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/screen_layout.h"
#include "app/window/toolbars_menu.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "testing/test_folder.h"
#include "testing/eventually.h"

using namespace olx::app;
using olx::HelpWindow;
namespace fs = std::filesystem;

using namespace olx::app::test_support;

namespace {

struct HelpToolsTest : MainWindowTest {
  std::vector<std::pair<std::string, std::string>> started;
  void SetUp() override {
    MainWindowTest::SetUp();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  HelpToolsParts& Parts() { return *window->HelpTools(); }
  HelpWindow& Help() { return *Parts().Help(); }
  void RecordStarts() {
    Parts().start = [this](const std::string& p, const std::string& a) {
      started.emplace_back(p, a);
      return 1;
    };
  }
  QAction* Item(const char* name) { return window->findChild<QAction*>(name); }
};

}  // namespace

TEST_F(HelpToolsTest, HelpTopicsOpenInTheProgramsOwnWindowWithLinksAndHistory) {
  QAction* topics = window->ActionFor(cmd::kHelpTopics);
  ASSERT_NE(topics, nullptr);
  topics->trigger();
  ASSERT_TRUE(Help().isVisible());
  EXPECT_NE(Help().CurrentPage().find("Introduction/index.htm"), std::string::npos);
  EXPECT_TRUE(Help().Browser()->toPlainText().contains("ORIELUX Help"));
  EXPECT_FALSE(Help().BackButton()->isEnabled());

  // A link to another page, then back and forward.
  Q_EMIT Help().Browser()->anchorClicked(QUrl("../menus/index.htm"));
  EXPECT_NE(Help().CurrentPage().find("menus/index.htm"), std::string::npos);
  EXPECT_TRUE(Help().Browser()->toPlainText().contains("Tools menu"));
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    Help().ShowPage(Parts().Help()->CurrentPage().substr(0, Help().CurrentPage().find("index.htm")) + "file.htm", "c1011");
    Help().grab().save(QString(dir) + "/help-window.png");
    Help().Browser()->backward();
  }
  ASSERT_TRUE(Help().BackButton()->isEnabled());
  QTest::mouseClick(Help().BackButton(), Qt::LeftButton);
  EXPECT_NE(Help().CurrentPage().find("Introduction/index.htm"), std::string::npos);
  QTest::mouseClick(Help().ForwardButton(), Qt::LeftButton);
  EXPECT_NE(Help().CurrentPage().find("menus/index.htm"), std::string::npos);

  // A link to a page that is not there is reported; the page stays.
  Q_EMIT Help().Browser()->anchorClicked(QUrl("no-such-page.htm"));
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_NE(boxes.asked[0].find("The help page is not installed"), std::string::npos);
  EXPECT_NE(Help().CurrentPage().find("menus/index.htm"), std::string::npos);

  // How Do I and the tutorials are pages of the set too.
  window->ActionFor(cmd::kHowDoI)->trigger();
  EXPECT_NE(Help().CurrentPage().find("how-to/index.htm"), std::string::npos);
  window->ActionFor(cmd::kHelpTutorials)->trigger();
  EXPECT_NE(Help().CurrentPage().find("tutorials/index.htm"), std::string::npos);
  EXPECT_EQ(boxes.asked.size(), 1u);
}

TEST_F(HelpToolsTest, ContextHelpOnAMenuItemShowsItsRowAndDoesNotRunIt) {
  program.Dispatcher().DoCommand(cmd::kContextHelp, 0);
  ASSERT_EQ(program.Dispatcher().ContextHelpMode(), 1);
  QAction* save = window->ActionFor(1011);
  ASSERT_NE(save, nullptr);
  save->trigger();
  EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);
  EXPECT_TRUE(program.CurrentFile().empty());  // nothing was saved
  EXPECT_NE(Help().CurrentPage().find("menus/file.htm"), std::string::npos);
  EXPECT_EQ(Help().CurrentAnchor(), "c1011");

  // A Tools menu program's item gives the Tools page, and starts nothing.
  RecordStarts();
  program.Dispatcher().DoCommand(cmd::kContextHelp, 0);
  Item("MenuToolsWeather")->trigger();
  EXPECT_TRUE(started.empty());
  EXPECT_NE(Help().CurrentPage().find("menus/tools.htm"), std::string::npos);
  EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(HelpToolsTest, PanelHelpInContextHelpModeOpensEachPagesTopicFromTheCommandLanguage) {
  // menu.11004 then menu.12010 N, as a peer or the command entry box sends
  // them: each page number opens its own panel topic and ends help mode.
  const char* const pages[] = {"technical/panels/select.htm",  "technical/panels/zone.htm",
                               "technical/panels/materials.htm", "technical/panels/shadows.htm",
                               "technical/panels/grid.htm",    "technical/panels/rays.htm",
                               "technical/panels/objects.htm", "technical/panels/transform.htm",
                               "technical/panels/export.htm"};
  for (int page = 0; page <= 8; ++page) {
    SCOPED_TRACE(page);
    program.RunTypedCommand("menu.11004");
    ASSERT_EQ(program.Dispatcher().ContextHelpMode(), 1);
    EXPECT_EQ(program.RunTypedCommand("menu.12010 " + std::to_string(page)), 1);
    EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);
    EXPECT_NE(Help().CurrentPage().find(pages[page]), std::string::npos) << Help().CurrentPage();
  }
  // Outside the pages: the panel help's own context, the panels' index.
  for (int other : {9, -1}) {
    SCOPED_TRACE(other);
    program.RunTypedCommand("menu.11004");
    EXPECT_EQ(program.RunTypedCommand("menu.12010 " + std::to_string(other)), 1);
    EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);
    EXPECT_NE(Help().CurrentPage().find("technical/panels/index.htm"), std::string::npos) << Help().CurrentPage();
  }
  // A number with no action of its own, in help mode, is a help lookup too.
  program.RunTypedCommand("menu.11004");
  EXPECT_EQ(program.RunTypedCommand("menu.11001"), 1);
  EXPECT_EQ(program.Dispatcher().ContextHelpMode(), 0);
  EXPECT_EQ(program.Messages().LoggedCount(), 0);
  EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(HelpToolsTest, AMissingHelpPageGetsAClearMessage) {
  FileHelpService empty(program.Messages(), olx::testing::TestFolder() + "/no help here");
  EXPECT_EQ(empty.ShowHelpTopic("Introduction/index.htm"), 0);
  EXPECT_EQ(empty.ShowHelpContext(1011), 0);
  ASSERT_EQ(boxes.asked.size(), 2u);
  EXPECT_NE(boxes.asked[0].find("The help page is not installed:"), std::string::npos);
  EXPECT_NE(boxes.asked[1].find("menus/file.htm"), std::string::npos);
  // Topics never leave the help folder.
  EXPECT_EQ(program.Help()->ShowHelpTopic("../libraries/ORIELUX z520.lib"), 0);
  EXPECT_EQ(program.Help()->ShowHelpTopic("/etc/passwd"), 0);
  EXPECT_EQ(boxes.asked.size(), 4u);
  EXPECT_FALSE(Help().isVisible());
}

TEST_F(HelpToolsTest, AboutBoxShowsTheVersionAndClosesWithOk) {
  program.Status().ShowStatus("Busy", "detail");
  QTimer::singleShot(50, [this] {
    AboutBox* box = Parts().About();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->VersionLabel()->text(), "VERSION 5.20");
    EXPECT_EQ(box->height(), 350);
    EXPECT_EQ(box->CloseLabel()->text(), "CLOSE");
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) box->grab().save(QString(dir) + "/about-box.png");
    QTest::mouseClick(box->CloseLabel(), Qt::LeftButton);
  });
  window->ActionFor(cmd::kAbout)->trigger();
  EXPECT_FALSE(Parts().About()->isVisible());
  EXPECT_EQ(Parts().About()->result(), QDialog::Accepted);
  // The status bar is back to its default message with an empty detail.
  EXPECT_NE(window->PanelText(2), "Busy");
  EXPECT_EQ(window->PanelText(3), "");
}

TEST_F(HelpToolsTest, ToolsMenuStartsTheCompanionsWithTheirParameters) {
  RecordStarts();
  QMenu* tools = window->MenuNamed("MenuTools");
  ASSERT_NE(tools, nullptr);
  window->UpdateMenu(tools);
  for (const char* name : {"MenuToolsScriptManager", "MenuToolsWeather", "MenuToolsRadiance", "MenuToolsLocations",
                           "MenuToolsResults"}) {
    ASSERT_NE(Item(name), nullptr) << name;
    EXPECT_TRUE(Item(name)->isVisible()) << name;
  }
  EXPECT_FALSE(Item("MenuToolsEditScript")->isVisible());

  Item("MenuToolsLocations")->trigger();
  Item("MenuToolsEditScript")->trigger();
  TheCurrentClimate().path.clear();
  Item("MenuToolsWeather")->trigger();
  TheCurrentClimate().path = "/data/weather files/tmy 45.wea";
  Item("MenuToolsWeather")->trigger();
  TheCurrentClimate().path.clear();
  ASSERT_EQ(started.size(), 4u);
  EXPECT_EQ(started[0], std::make_pair(std::string("Geodex"), std::string("-dde ORIELUX_v5")));
  EXPECT_EQ(started[1], std::make_pair(std::string("Quillet"), std::string("-olxscript -dde ORIELUX_v5")));
  EXPECT_EQ(started[2], std::make_pair(std::string("Skyvane"), std::string("-dde ORIELUX_v5")));
  EXPECT_EQ(started[3], std::make_pair(std::string("Skyvane"), std::string("\"/data/weather files/tmy 45.wea\"")));

  // The script editor: open, or run a script whose path holds blanks.
  program.Dispatcher().DoCommand(cmd::kScriptEditor, 0);
  PendingScriptPath() = "/my scripts/sun study.lua";
  program.Dispatcher().DoCommand(cmd::kScriptEditor, 1);
  ASSERT_EQ(started.size(), 6u);
  EXPECT_EQ(started[4].second, "-dde ORIELUX_v5");
  EXPECT_EQ(started[5].second, "-dde ORIELUX_v5 -run \"/my scripts/sun study.lua\"");
  EXPECT_TRUE(PendingScriptPath().empty());
}

// The world map and the (hidden) update item start outside programs the
// way the other Tools items do: where the user located the program before
// (the value named after it), else on the search path, else the user is
// asked where it is ("Please Locate the File - <program>", remembered);
// cancelled, a message says it was not found. By argument list with
// "-dde ORIELUX_v5".
TEST_F(HelpToolsTest, TheWorldMapAndUpdateItemsStartTheirOutsidePrograms) {
  QMenu* tools = window->MenuNamed("MenuTools");
  ASSERT_NE(tools, nullptr);
  window->UpdateMenu(tools);
  QAction* map = Item("MenuToolsMap");
  QAction* update = Item("MenuToolsUpdate");
  ASSERT_NE(map, nullptr);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(map->text(), "Clickable World &Map...");
  EXPECT_TRUE(map->isVisible());
  EXPECT_FALSE(update->isVisible());
  EXPECT_TRUE(tools->actions().indexOf(map) > tools->actions().indexOf(Item("MenuToolsRadiance")) &&
              tools->actions().indexOf(map) < tools->actions().indexOf(Item("MenuToolsLocations")));

  // A stand-in for each program: it writes its arguments.
  const std::string out = olx::testing::TestFolder() + "/outside tools";
  fs::create_directories(out);
  auto standIn = [&](const std::string& name) {
    const std::string program = out + "/" + name;
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << program << ".args'\n";
    fs::permissions(program, fs::perms::owner_all);
    return program;
  };
  const std::string cartova = standIn("my map"), patchwell = standIn("my update");
  auto arguments = [](const std::string& program) {
    std::ifstream in(program + ".args");
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    return a + " " + b;
  };
  std::vector<std::string> asked;
  std::string answer;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    asked.push_back(r.title);
    return answer.empty() ? FileDialogAnswer{} : FileDialogAnswer{1, answer};
  });

  // Not found anywhere: the user locates it; it starts and is remembered.
  answer = cartova;
  map->trigger();
  ASSERT_EQ(asked, std::vector<std::string>{"Please Locate the File - Cartova"});
  ASSERT_EVENTUALLY_WITHIN(fs::exists(cartova + ".args") && fs::file_size(cartova + ".args") > 0, 5000);
  EXPECT_EQ(arguments(cartova), "-dde ORIELUX_v5");
  EXPECT_EQ(ReadSettingText("Cartova", ""), cartova);
  // Next time it starts from there without asking.
  fs::remove(cartova + ".args");
  map->trigger();
  EXPECT_EQ(asked.size(), 1u);
  ASSERT_EVENTUALLY_WITHIN(fs::exists(cartova + ".args") && fs::file_size(cartova + ".args") > 0, 5000);
  EXPECT_TRUE(boxes.asked.empty());

  // The update program: the user cancels the question, and is told.
  answer.clear();
  update->trigger();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "Please Locate the File - Patchwell");
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_NE(boxes.asked[0].find("\"Patchwell\" is not installed"), std::string::npos) << boxes.asked[0];
  // Located, it starts the same way.
  answer = patchwell;
  update->trigger();
  ASSERT_EVENTUALLY_WITHIN(fs::exists(patchwell + ".args") && fs::file_size(patchwell + ".args") > 0, 5000);
  EXPECT_EQ(arguments(patchwell), "-dde ORIELUX_v5");
}

TEST_F(HelpToolsTest, UserToolsComeFromTheSettingsAndAMissingOneIsReported) {
  // A tool that exists: a small script that writes its arguments.
  const std::string out = olx::testing::TestFolder() + "/args.txt";
  const std::string script = olx::testing::TestFolder() + "/my tool.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  WriteSetting(orielux_settings::kToolsList1, script + "|My Tool");
  WriteSetting(orielux_settings::kToolsList2, "/no/such/folder/tool|Gone");
  QMenu* tools = window->MenuNamed("MenuTools");
  Q_EMIT tools->aboutToShow();
  QAction* first = Item("MenuTools1");
  QAction* second = Item("MenuTools2");
  ASSERT_TRUE(first->isVisible());
  EXPECT_EQ(first->text(), "1. My Tool");

  first->trigger();
  ASSERT_EVENTUALLY_WITHIN(fs::exists(out) && fs::file_size(out) > 0, 5000);
  std::ifstream in(out);
  std::string a, b;
  std::getline(in, a);
  std::getline(in, b);
  EXPECT_EQ(a, "-dde");
  EXPECT_EQ(b, "ORIELUX_v5");
  EXPECT_TRUE(boxes.asked.empty());

  second->trigger();
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_NE(boxes.asked[0].find("/no/such/folder/tool"), std::string::npos);
  EXPECT_NE(boxes.asked[0].find("does not exist"), std::string::npos);
}

TEST_F(HelpToolsTest, TheScriptManagerWithoutAnEditorSaysSoPlainlyAndAsksForNothing) {
  int located = 0;
  SetFileDialogFunction([&](const FileDialogRequest&) {
    ++located;
    return FileDialogAnswer{};
  });
  // The script editor is an outside program, not part of this build: the
  // user is told so (and how a script runs here), not asked to find it.
  Item("MenuToolsScriptManager")->trigger();
  EXPECT_EQ(located, 0);
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_NE(boxes.asked[0].find("No script editor is configured."), std::string::npos) << boxes.asked[0];
  EXPECT_NE(boxes.asked[0].find("not part of ORIELUX"), std::string::npos) << boxes.asked[0];
  EXPECT_NE(boxes.asked[0].find("Tools > Run Script File..."), std::string::npos) << boxes.asked[0];
}

TEST_F(HelpToolsTest, ClearTemporaryFilesReportsWhatItFound) {
  window->ActionFor(cmd::kClearTemporaryFiles)->trigger();
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_NE(boxes.asked[0].find("No unused temporary ORIELUX files were found"), std::string::npos) << boxes.asked[0];
}

TEST_F(HelpToolsTest, AHighResolutionScreenWidensTheStatusBar) {
  QStatusBar* bar = window->statusBar();
  const int before = bar->maximumHeight();
  ApplyScreenLayout(*window, LayoutForScreenDpi(96));  // nothing changes
  EXPECT_EQ(bar->maximumHeight(), before);
  ApplyScreenLayout(*window, LayoutForScreenDpi(120));
  EXPECT_EQ(bar->height(), 25);
  EXPECT_GE(window->findChild<QLabel*>("StatusPanel0")->minimumWidth(), 96);
  EXPECT_EQ(window->findChild<QLabel*>("StatusPanel2")->minimumWidth(), 200);
}

TEST_F(HelpToolsTest, ToolbarsMenuShowsHidesAndResetsTheBars) {
  ToolbarsMenu& bars = *window->Toolbars();
  QMenu* menu = window->findChild<QMenu*>("MenuViewToolbars");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(window->MenuNamed("MenuView")->actions().contains(menu->menuAction()));
  QToolBar* main = bars.Bar(1);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(main->isVisible());
  // The bars carry their captions (shown while they float).
  const std::pair<int, const char*> captions[] = {{0, "Main Menu"},         {1, "Main Toolbar"},
                                                  {4, "Transform Toolbar"}, {5, "Add Child Toolbar"},
                                                  {6, "Modelling Tools"},   {7, "Undo History"}};
  for (auto [tag, caption] : captions) EXPECT_EQ(bars.Bar(tag)->windowTitle().toStdString(), caption) << tag;
  auto item = [menu](const char* caption) {
    for (QAction* a : menu->actions())
      if (a->text() == caption) return a;
    return static_cast<QAction*>(nullptr);
  };
  Q_EMIT menu->aboutToShow();
  EXPECT_TRUE(item("Main &Toolbar")->isChecked());
  EXPECT_FALSE(item("&Undo")->isChecked());
  item("Main &Toolbar")->trigger();
  EXPECT_FALSE(main->isVisible());
  Q_EMIT menu->aboutToShow();
  EXPECT_FALSE(item("Main &Toolbar")->isChecked());
  item("Main &Toolbar")->trigger();
  EXPECT_TRUE(main->isVisible());

  // Reset: with only the transform bar of the third row shown, the row ends hidden ...
  for (int tag = 0; tag < 8; ++tag) bars.Bar(tag)->setVisible(tag == 4);
  item("&Reset")->trigger();
  for (int tag : {0, 1, 2, 3}) EXPECT_TRUE(bars.Bar(tag)->isVisible()) << tag;
  for (int tag : {4, 5, 6, 7}) EXPECT_FALSE(bars.Bar(tag)->isVisible()) << tag;
  // ... and with the children bar shown, all three are shown.
  bars.Bar(5)->show();
  item("&Reset")->trigger();
  for (int tag : {4, 5, 6}) EXPECT_TRUE(bars.Bar(tag)->isVisible()) << tag;
  EXPECT_EQ(window->toolBarArea(bars.Bar(6)), Qt::TopToolBarArea);

  // In context-help mode an item shows the bars' help and changes nothing.
  program.Dispatcher().DoCommand(cmd::kContextHelp, 0);
  item("Main &Toolbar")->trigger();
  EXPECT_TRUE(main->isVisible());
  EXPECT_NE(Help().CurrentPage().find("technical/toolbars.htm"), std::string::npos);

  // What's This on the bars' pop-up menu opens the row of the bar it was opened over.
  Q_EMIT main->customContextMenuRequested(QPoint(2, 2));
  QMenu* popup = bars.Popup();
  ASSERT_EVENTUALLY(popup->isVisible());
  QAction* whatsThis = popup->findChild<QAction*>("MenuItemWhatsThis2");
  ASSERT_TRUE(whatsThis->isVisible());
  whatsThis->trigger();
  popup->close();
  EXPECT_EQ(Help().CurrentAnchor(), "main");
  EXPECT_TRUE(boxes.asked.empty());
}
