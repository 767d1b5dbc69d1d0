// What a hostile model file or a careless script can do, through the real
// main window: a model script whose notes hold odd bytes (a no-break space,
// a lone carriage return) runs only after "Allow Script", whatever the
// project information dialog does with the notes (opened by its command or
// by the model's "display on open" option, closed by Esc, Close or an
// edit), and its permission is stored only then; a model script that renews
// or replaces the model never runs inside itself; File > New starts clean
// (no project information or script carried over into the saved model or
// its exports); a command longer than the language allows is refused whole
// from the entry box and from a script; a dropped script that backtracks in
// a pattern match ends with Esc; the window-size words are held to the
// screen. Scripts run from Tools > Run Script File... end within seconds of
// Esc pressed by QTest, and the program answers peers again: a script
// holding to-be-closed variables (whose __close may loop), one looping in
// the library's counted loops (string.rep, table.move, insert, remove,
// concat, sort), one that floods its output, library functions that call
// the library back (load reading from collectgarbage or clock, sort and
// gsub calling collectgarbage over a large heap), and one stuck where no
// hook fires, which is given up. A model script cannot hook the files'
// finaliser (New, Open and Exit go on), a report line of 64 MiB is cut as
// printed lines are, and a command holding a NUL is refused from a script
// as from a peer.
#include <gtest/gtest.h>

#include <cstring>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/solar/ui/overshadowing_window.h"
#include "app/project_options.h"
#include "app/window/command_entry_box.h"
#include "app/window/project_dialogs.h"
#include "canvas/model_canvas.h"
#include "common/widgets/drawing_panel.h"
#include "app/parts/tests/script_safety_fixture.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "app/parts/tests/peer_commands.h"
#include "scripting/script_host.h"
#include "scripting/widgets/script_host_parts.h"
#include "scripting/widgets/script_output_dialog.h"
#include "scripting/tests/support/library_callback_scripts.h"
#include "scripting/tests/support/stuck_function.h"
#include "testing/file_contents.h"
#include "testing/long_paths.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
using olx::scripting::ScriptHostParts;

namespace {

namespace fs = std::filesystem;

// The ways the project information dialog is closed without a deliberate
// "Allow Script".
enum class Close { kEsc, kCloseButton, kEditedThenEsc };

}  // namespace

TEST_F(ScriptSafetyWindowTest, AModelScriptWithOddBytesRunsOnlyAfterAllowScript) {
  const struct {
    const char* what;
    std::string notes;
  } models[] = {
      // Not valid as the file holds it (the no-break space is no blank to
      // the language), valid once an editor turned it into a blank.
      {"a no-break space", std::string("Notes\r\n!#SCRIPT-Start\r\ncmd('set.zone.name 1 Ran')\xa0print('ran')\r\n!#SCRIPT-Stop\r\n")},
      // One line to the file's reader, two to an editor.
      {"a lone carriage return", std::string("!#SCRIPT-Start\r\ncmd('set.zone.name 1 Ran')\rprint('ran')\r\n!#SCRIPT-Stop\r\n")},
  };
  for (const auto& model : models) {
    for (Close close : {Close::kEsc, Close::kCloseButton, Close::kEditedThenEsc}) {
      SCOPED_TRACE(std::string(model.what) + " closed " + std::to_string(int(close)));
      WriteSetting(orielux_settings::kAllowedModelScripts, "");
      const std::string path = ModelWithNotes("odd.olx", model.notes);
      ASSERT_TRUE(program.OpenModelFile(path));
      const std::string before = ZoneName();
      ASSERT_NE(before, "Ran");
      EXPECT_TRUE(Waiting());
      WithDialog<ProjectInfoDialog>(cmd::kProjectInfo, 0, [close](ProjectInfoDialog& d) {
        auto* notes = d.findChild<QPlainTextEdit*>("MemoJobNotes");
        if (close == Close::kEditedThenEsc) {
          notes->moveCursor(QTextCursor::Start);
          QTest::keyClicks(notes, "Edited. ");
        }
        if (close == Close::kCloseButton)
          QTest::mouseClick(d.findChild<QPushButton*>("ButtonClose"), Qt::LeftButton);
        else
          QTest::keyClick(notes, Qt::Key_Escape);
      });
      EXPECT_EQ(ZoneName(), before) << "the script ran";
      EXPECT_EQ(Allowed(), "") << "a permission was stored";
      EXPECT_FALSE(parts->Host().ModelScriptStarted());
      EXPECT_TRUE(Waiting());
      if (close != Close::kEditedThenEsc) {
        EXPECT_EQ(Info().notes, model.notes) << "the notes' bytes changed";
      }
    }
  }
  // Allowed deliberately: it runs (as the file holds it or as edited), and
  // only now is its permission stored.
  const std::string path = ModelWithNotes("allowed.olx", std::string("!#SCRIPT-Start\r\ncmd('set.zone.name 1 Ran')\r\n!#SCRIPT-Stop\r\n"));
  WriteSetting(orielux_settings::kAllowedModelScripts, "");
  ASSERT_TRUE(program.OpenModelFile(path));
  ASSERT_TRUE(Waiting());
  parts->Notice()->findChild<QAction*>("ActionAllowModelScript")->trigger();
  EXPECT_EQ(ZoneName(), "Ran");
  EXPECT_NE(Allowed(), "");
  // The same model again: allowed already, it runs without asking.
  std::string name = "Again";
  M().SetZoneName(1, name);
  M().SetModified(0);
  ASSERT_TRUE(program.OpenModelFile(path));
  EXPECT_FALSE(Waiting());
  EXPECT_EQ(ZoneName(), "Ran");
}

TEST_F(ScriptSafetyWindowTest, AModelThatAsksShowsItsProjectInformationOnEveryOpen) {
  WriteSetting(orielux_settings::kAllowedModelScripts, "");
  const std::string path = ModelWithNotes(
      "show.olx", "Read me first\r\n!#SCRIPT-Start\r\ncmd('set.zone.name 1 Ran')\xa0print('x')\r\n!#SCRIPT-Stop\r\n",
      kOptionShowProjectInfo);
  auto shown = []() -> ProjectInfoDialog* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<ProjectInfoDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
  };
  // Opened as the command line, the recent files and a drop open it.
  ASSERT_TRUE(program.OpenModelFile(path));
  const std::string before = ZoneName();
  ProjectInfoDialog* dialog = shown();
  ASSERT_NE(dialog, nullptr) << "the model asks for its project information";
  EXPECT_FALSE(dialog->isModal()) << "shown without waiting";
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("MemoJobNotes")->toPlainText().left(13), "Read me first");
  EXPECT_TRUE(dialog->findChild<QCheckBox*>("CheckBoxShow")->isChecked());
  // One key away: Esc closes it, and nothing runs.
  QTest::keyClick(dialog->findChild<QPlainTextEdit*>("MemoJobNotes"), Qt::Key_Escape);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_EQ(ZoneName(), before);
  EXPECT_EQ(Allowed(), "");
  EXPECT_TRUE(Waiting());
  // A model that does not ask opens without it.
  ASSERT_EQ(Do(cmd::kNew), 1);
  const std::string quiet = ModelWithNotes("quiet.olx", "no script");
  ASSERT_TRUE(program.OpenModelFile(quiet));
  EXPECT_EQ(shown(), nullptr);
}

TEST_F(ScriptSafetyWindowTest, AModelScriptThatRenewsTheModelNeverRunsInsideItself) {
  // Its text runs New, and so does its OnOpen: once each, no recursion.
  const std::string notes =
      "!#SCRIPT-Start\r\nfunction OnOpen() print('open') cmd('model.new') end\r\n"
      "print('top')\r\n!#SCRIPT-Stop\r\n";
  const std::string path = ModelWithNotes("renew.olx", notes);
  WriteSetting(orielux_settings::kAllowedModelScripts, "");
  ASSERT_TRUE(program.OpenModelFile(path));
  ASSERT_TRUE(Waiting());
  parts->Notice()->findChild<QAction*>("ActionAllowModelScript")->trigger();
  EXPECT_EQ(Memo(), "top\nopen");
  // New cleared the notes: no script left, and New runs none.
  EXPECT_EQ(Info().notes, "");
  EXPECT_FALSE(parts->Host().ModelScriptStarted());
  EXPECT_FALSE(Waiting());
  ASSERT_EQ(Do(cmd::kNew), 1);
  EXPECT_EQ(Memo(), "top\nopen");

  // A script that opens a model with a script of its own (allowed before):
  // that one waits for the user instead of running inside the first.
  const std::string second = ModelWithNotes(
      "second.olx", "!#SCRIPT-Start\r\nprint('second') cmd('model.load " + path + "')\r\n!#SCRIPT-Stop\r\n");
  parts->OutputWindow().ClearText();
  ASSERT_TRUE(program.OpenModelFile(second));
  parts->Notice()->findChild<QAction*>("ActionAllowModelScript")->trigger();
  EXPECT_EQ(program.CurrentFile(), path);
  EXPECT_TRUE(Waiting());
  EXPECT_FALSE(parts->Host().ModelScriptStarted());
  EXPECT_EQ(Memo(), "second");
}

// File > New: the saved model has no notes, title or client of the model
// before, and its VRML world title is not the old one.
TEST_F(ScriptSafetyWindowTest, FileNewStartsWithoutTheProjectInformationOfTheModelBefore) {
  Info().jobName = "Harbour House";
  Info().client = "Old Client";
  Info().reference = "J-17";
  Info().notes = "!#SCRIPT-Start\r\nfunction OnSave() print('saved') end\r\n!#SCRIPT-Stop\r\n";
  M().buildingType = 2;
  M().UpdateInterface(kEvNewModel);
  parts->Notice()->findChild<QAction*>("ActionAllowModelScript")->trigger();
  ASSERT_TRUE(parts->Host().ModelScriptStarted());
  M().SetModified(0);

  ASSERT_EQ(Do(cmd::kNew), 1);
  EXPECT_EQ(Info(), ProjectInfo{});
  EXPECT_EQ(M().buildingType, -1);
  EXPECT_FALSE(parts->Host().ModelScriptStarted());
  // The project information dialog shows the empty project.
  WithDialog<ProjectInfoDialog>(cmd::kProjectInfo, 0, [](ProjectInfoDialog& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>("EditJobName")->text(), "");
    EXPECT_EQ(d.findChild<QPlainTextEdit*>("MemoJobNotes")->toPlainText(), "");
    d.accept();
  });

  // Saved and opened again: nothing of the old project.
  AddBoxRoom(4000.0f, 3000.0f, 2700.0f);
  const std::string path = olx::testing::TestFolder() + "/fresh.olx";
  ASSERT_TRUE(program.SaveModelFileAs(path));
  Info().notes = "stale";
  ASSERT_TRUE(program.OpenModelFile(path));
  EXPECT_EQ(Info().notes, "");
  EXPECT_EQ(Info().jobName, "");
  EXPECT_EQ(Info().client, "");
  EXPECT_FALSE(Waiting());
  // The VRML world is not titled after the old project.
  const std::string world = olx::testing::TestFolder() + "/fresh.wrl";
  ASSERT_EQ(program.ForeignFiles().Write(kFileVrml, world), 1);
  const std::string text = olx::testing::ReadText(world);
  EXPECT_EQ(text.find("Harbour House"), std::string::npos) << text.substr(0, 400);
}

TEST_F(ScriptSafetyWindowTest, ACommandLongerThan511CharactersIsRefusedWholeFromTheBoxAndAScript) {
  ShowWindow(1000, 700);
  // A save whose path, cut at 511 characters, would name another file.
  const std::string keep = olx::testing::LongFolder("model.savea ", "/keep.olx", 511) + "/keep.olx";
  olx::testing::WriteText(keep, "unrelated file");
  // Cut at 511 characters the path is ".../keep.olx".
  const std::string command = "model.savea " + keep + ".new-version.olx";
  ASSERT_EQ(("model.savea " + keep).size(), 511u);

  // Run from the entry box, as a shortcut of the user's file gives it.
  CommandEntryBox* box = window->Entry();
  ASSERT_NE(box, nullptr);
  fs::create_directories(fs::path(box->UserShortcutFile()).parent_path());
  olx::testing::WriteText(box->UserShortcutFile(), "ls " + command + "\n");
  box->SetEditMode(true);
  box->setFocus();
  box->clear();
  QTest::keyClicks(box, "ls");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(boxes.Saw("Command not run")) << (boxes.shown.empty() ? "" : boxes.shown.back());
  EXPECT_EQ(olx::testing::ReadText(keep), "unrelated file");

  // From a dropped script: refused, the script told, nothing written.
  Drop(Script("long.scr", "cmd('" + command + "')\nprint('went on')"));
  EXPECT_NE(Memo().find("warning: command not run: it is longer than 511 characters."), std::string::npos) << Memo();
  EXPECT_NE(Memo().find("went on"), std::string::npos);
  EXPECT_EQ(olx::testing::ReadText(keep), "unrelated file");
  for (const auto& e : fs::recursive_directory_iterator(olx::testing::TestFolder()))
    EXPECT_EQ(e.path().filename().string().find("new-version"), std::string::npos) << e.path();
}

TEST_F(ScriptSafetyWindowTest, EscEndsADroppedScriptThatBacktracksInAPatternMatch) {
  Clock::time_point pressed;
  QTimer::singleShot(300, [&pressed, this] {
    pressed = Clock::now();
    QApplication::postEvent(window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  const Clock::time_point start = Clock::now();
  Drop(Script("match.scr",
              "cmd('set.zone.name 1 Matched')\n"
              "while true do pcall(string.find, string.rep('a', 40), string.rep('a-', 12) .. 'b') end"));
  const Clock::time_point ended = Clock::now();
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - pressed).count(), 1000);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - start).count(), 4000);
  EXPECT_NE(Memo().find("script aborted by user."), std::string::npos) << Memo();
  EXPECT_EQ(ZoneName(), "Matched");  // what it did stays done
}

TEST_F(ScriptSafetyWindowTest, WindowSizeWordsAreHeldToTheScreen) {
  ShowWindow(1000, 700);
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("set.view.siz 60000 60000"), 1);
  QApplication::processEvents();
  EXPECT_LE(window->Canvas().canvas.width, screen.width());
  EXPECT_LE(window->Canvas().canvas.height, screen.height());
  EXPECT_LE(window->width(), screen.width() * 2);
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("set.sunpath.siz 60000 60000"), 1);
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("set.graph.siz 60000 60000"), 1);
  QApplication::processEvents();
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 3000);
  auto* sunPath = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(sunPath, nullptr);
  ASSERT_NE(sunPath->Image(), nullptr);
  EXPECT_LE(sunPath->Image()->width(), screen.width());
  EXPECT_LE(sunPath->Image()->height(), screen.height());
}

// A script printing more lines than the output window keeps: the newest
// stay, the oldest go, and the count still says how many were printed.
TEST_F(ScriptSafetyWindowTest, AScriptsOutputKeepsABoundedHistory) {
  const int printed = olx::scripting::kOutputLinesKept + 25;
  Drop(Script("many.scr", "for i = 1, " + std::to_string(printed) + " do print('line ' .. i) end"));
  QPlainTextEdit* memo = parts->OutputWindow().OutputMemo;
  EXPECT_EQ(memo->document()->blockCount(), olx::scripting::kOutputLinesKept);
  EXPECT_EQ(memo->document()->firstBlock().text().toStdString(), "line 26");
  EXPECT_EQ(memo->document()->lastBlock().text().toStdString(), "line " + std::to_string(printed));
  EXPECT_EQ(parts->OutputWindow().LineCount(), printed);
}

// A script holding to-be-closed variables, stopped where it loops or where
// its __close loops: the run ends (the variables closed: a file is written
// out, a __close is stopped as any other code), what it did stays, and the
// program goes on.
TEST_F(ScriptSafetyWindowTest, EscEndsAScriptHoldingToBeClosedVariables) {
  const std::string file = olx::testing::TestFolder() + "/closed.txt";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a close that does nothing",
       "cmd('set.zone.name 1 Held')\nlocal x <close> = setmetatable({}, {__close = function() end})\n"
       "local n = 0\nwhile true do n = n + 1 end"},
      {"a close that loops",
       "cmd('set.zone.name 1 Held')\nlocal x <close> = setmetatable({}, {__close = function() while true do end end})\n"
       "while true do end"},
      {"a close that loops after an error",
       "cmd('set.zone.name 1 Held')\nlocal x <close> = setmetatable({}, {__close = function() while true do end end})\n"
       "error('given up')"},
      {"a close that loops in a protected call",
       "cmd('set.zone.name 1 Held')\nwhile true do\n  pcall(function()\n"
       "    local x <close> = setmetatable({}, {__close = function() while true do end end})\n    error('x')\n"
       "  end)\nend"},
      {"a file held to be closed",
       "cmd('set.zone.name 1 Held')\nlocal f <close> = assert(io.open('" + file + "', 'w'))\n"
       "f:write('written before the stop')\nwhile true do end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "Before";
    M().SetZoneName(1, name);
    const Run run = RunFromToolsMenu(Script("close.scr", c.text), 700);
    ASSERT_GE(run.sincePress, 0) << "the run ended before Esc: " << Memo();
    EXPECT_LT(run.sincePress, 3000);
    EXPECT_NE(Memo().find("script aborted by user."), std::string::npos) << Memo();
    EXPECT_EQ(ZoneName(), "Held");
    EXPECT_TRUE(PeerAnswers()) << ZoneName();
  }
  EXPECT_EQ(olx::testing::ReadText(file), "written before the stop");
  // The next script runs as usual.
  RunFromToolsMenu(Script("after.scr", "print('after')"), 60000);
  EXPECT_EQ(Memo(), "after");
}

// Loops inside the library's C code, sized by the script: Esc ends them as
// it ends the script's own loops. The empty pieces of string.rep make the
// empty string at once.
TEST_F(ScriptSafetyWindowTest, EscEndsScriptsLoopingInsideTheLibrary) {
  const char* huge = "setmetatable({}, {__len = function() return 1 << 62 end})";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"table.move over the integer range", "table.move({}, 1, math.maxinteger - 1, 2)"},
      {"table.insert below a huge length", std::string("table.insert(") + huge + ", 1, 'x')"},
      {"table.remove below a huge length", std::string("table.remove(") + huge + ", 1)"},
      {"table.concat of empty strings",
       "table.concat(setmetatable({}, {__index = table.concat}), '', 1, math.maxinteger)"},
      {"table.sort of two billion equal values",
       "table.sort(setmetatable({}, {__len = function() return (1 << 31) - 2 end, __index = rawlen, __newindex = rawlen}))"},
      {"string.rep of an empty piece, then a loop",
       "print(#string.rep('', math.maxinteger), #string.rep('', math.maxinteger, ''))\nwhile true do end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string memo = EscEndsRun(c.text, 3000);
    EXPECT_NE(memo.find("script aborted by user."), std::string::npos) << memo;
  }
  EXPECT_EQ(Memo().substr(0, Memo().find('\n')), "0, 0");
}

// A script printing in a tight loop: the output window takes its lines in
// batches (when the Esc poll lets the event loop run), not one layout per
// line, so that what scrolls out at once costs nothing on screen; it keeps
// the newest lines, counts them all, and Esc ends an endless flood at once.
TEST_F(ScriptSafetyWindowTest, EscEndsAScriptThatFloodsItsOutput) {
  ShowWindow(1000, 700);
  QPlainTextEdit* memo = parts->OutputWindow().OutputMemo;
  int changes = 0;
  QObject::connect(memo->document(), &QTextDocument::contentsChange, memo, [&changes] { ++changes; });
  const int printed = 200000;
  const Run finite = RunFromToolsMenu(
      Script("flood.scr", "for i = 1, " + std::to_string(printed) + " do print('line ' .. i) end"), 60000);
  EXPECT_EQ(finite.sincePress, -1);
  EXPECT_LT(changes, 2000) << "one change of the memo a line";
  EXPECT_EQ(memo->document()->blockCount(), olx::scripting::kOutputLinesKept);
  EXPECT_EQ(memo->document()->firstBlock().text().toStdString(),
            "line " + std::to_string(printed - olx::scripting::kOutputLinesKept + 1));
  EXPECT_EQ(memo->document()->lastBlock().text().toStdString(), "line " + std::to_string(printed));
  EXPECT_EQ(parts->OutputWindow().LineCount(), printed);

  // Without end: Esc ends it, and what it printed last is shown.
  std::string name = "Before";
  M().SetZoneName(1, name);
  const Run endless = RunFromToolsMenu(
      Script("endless.scr", "cmd('set.zone.name 1 Flooding')\nlocal n = 0\nwhile true do n = n + 1 print('flood', n) end"),
      1000);
  ASSERT_GE(endless.sincePress, 0) << Memo();
  EXPECT_LT(endless.sincePress, 3000);
  EXPECT_LE(memo->document()->blockCount(), olx::scripting::kOutputLinesKept);
  const std::string last = memo->document()->lastBlock().text().toStdString();
  EXPECT_NE(last.find("script aborted by user."), std::string::npos) << last;
  EXPECT_EQ(memo->document()->lastBlock().previous().text().toStdString(),
            "flood, " + std::to_string(parts->OutputWindow().LineCount() - 1));
  EXPECT_EQ(ZoneName(), "Flooding");
  EXPECT_TRUE(PeerAnswers());
}

// Library functions that call the script's given library functions back,
// where no hook fires (library_callback_scripts.h): Esc ends each run where
// the script is (its line named) within a second; the program answers its
// peers, and the model saves.
TEST_F(ScriptSafetyWindowTest, EscEndsLibraryFunctionsThatCallTheLibraryBack) {
  for (const auto& c : olx::scripting::testing::LibraryCallbackScripts()) {
    SCOPED_TRACE(c.what);
 // Esc 300 ms into the costly call.
    std::string before = "Before";
    M().SetZoneName(2, before);
    int readyFor = 0;
    const std::string memo = EscEndsRun(c.text, 1000, [&] {
      return std::strcmp(M().GetZoneName(2, 0), olx::scripting::testing::kCallbackReady) == 0 && ++readyFor >= 60;
    });
    EXPECT_EQ(memo, "library.scr:" + std::to_string(c.line) + ": script aborted by user.");
    EXPECT_TRUE(Saves());
  }
}

// A script stuck where no hook fires (inside library code, here a function
// of the test's that blocks): a short while after Esc the run is given up,
// the program answers its peers and the model saves while the script's
// thread is still stuck; once it comes back, what it asks is refused.
TEST_F(ScriptSafetyWindowTest, EscEndsARunStuckWhereNoHookFiresByGivingItUp) {
  olx::scripting::testing::StuckFunction stuck;
  stuck.Register(parts->Host());
  std::string name = "Before";
  M().SetZoneName(1, name);
  const Run run = RunFromToolsMenu(Script("stuck.scr", "cmd('set.zone.name 1 Started')\nstuck()\nprint('not reached')"), 700);
  ASSERT_GE(run.sincePress, 0) << Memo();
  EXPECT_LT(run.sincePress, 1000);
  EXPECT_EQ(Memo(), "script aborted by user.");
  EXPECT_TRUE(PeerAnswers());
  EXPECT_TRUE(Saves());
  // The next script runs as usual.
  RunFromToolsMenu(Script("after.scr", "print('after')"), 60000);
  EXPECT_EQ(Memo(), "after");
  stuck.Release();
  std::string afterwards;
  ASSERT_TRUE(stuck.Returned(&afterwards));
  EXPECT_NE(afterwards.find("script aborted by user."), std::string::npos) << afterwards;
  QApplication::processEvents();
  EXPECT_EQ(ZoneName(), "Answered");
}

// An allowed model script that puts a finaliser of its own on the files'
// metatable (which every file handle has) would run it with the hooks off
// when the state closes: on File > New, Open and Exit. It is refused at its
// start, and the three go on.
TEST_F(ScriptSafetyWindowTest, AModelScriptCannotHookTheFilesFinaliser) {
  const std::string hook = "getmetatable(io.stdout).__gc = function() while true do end end";
  const std::string path = ModelWithNotes("hook.olx", "!#SCRIPT-Start\r\nprint('start')\r\n" + hook + "\r\n!#SCRIPT-Stop\r\n");
  WriteSetting(orielux_settings::kAllowedModelScripts, "");
  ASSERT_TRUE(program.OpenModelFile(path));
  ASSERT_TRUE(Waiting());
  parts->Notice()->findChild<QAction*>("ActionAllowModelScript")->trigger();
  EXPECT_NE(Memo().find("ModelScript:2: the metatable of files is not available to scripts"), std::string::npos)
      << Memo();
  EXPECT_FALSE(parts->Host().ModelScriptStarted());
  {
    HangWatch watch("File > New after the model script", 30);
    EXPECT_EQ(Do(cmd::kNew), 1);
  }
  {
    HangWatch watch("File > Open of the model with the script", 30);
    ASSERT_TRUE(program.OpenModelFile(path));  // allowed now: it runs, and fails again
  }
  EXPECT_FALSE(parts->Host().ModelScriptStarted());
  // From Tools > Run Script File the same: an error, and the program goes on.
  const Run run = RunFromToolsMenu(Script("hook.scr", hook + "\nio.open('" + olx::testing::TestFolder() + "/x.txt', 'w')\ncollectgarbage()"), 60000);
  EXPECT_EQ(run.sincePress, -1);
  EXPECT_NE(Memo().find("hook.scr:1: the metatable of files is not available to scripts"), std::string::npos) << Memo();
  EXPECT_TRUE(PeerAnswers());
  M().SetModified(0);
  HangWatch watch("File > Exit", 30);
  EXPECT_EQ(Do(cmd::kExit), 1);
  EXPECT_FALSE(window->isVisible());
}

// A report line goes to the output window cut into lines as printed lines
// are: 64 MiB of text (within the scripts' memory) becomes lines of 511
// characters, the window keeping its newest, instead of one line whose
// layout held the program.
TEST_F(ScriptSafetyWindowTest, AReportLineIsCutAsPrintedLinesAre) {
  const Run run = RunFromToolsMenu(Script("report.scr", "reportAddLine(string.rep('x', 2^26))\nreportAddLine('short')"), 60000);
  EXPECT_EQ(run.sincePress, -1);
  QPlainTextEdit* memo = parts->OutputWindow().OutputMemo;
  EXPECT_EQ(parts->OutputWindow().LineCount(), (1 << 26) / 511 + 2);
  EXPECT_EQ(memo->document()->blockCount(), olx::scripting::kOutputLinesKept);
  for (QTextBlock b = memo->document()->firstBlock(); b.isValid(); b = b.next()) ASSERT_LE(b.length(), 512);
  EXPECT_EQ(memo->document()->lastBlock().text().toStdString(), "short");
  EXPECT_TRUE(PeerAnswers());
}

// A NUL inside a script command's text is refused as in a peer's: read as
// a C string the command would stop there, and the save would write
// another file. The error log says so, the script hears it and goes on.
TEST_F(ScriptSafetyWindowTest, ACommandHoldingANulIsRefusedFromAScriptAsFromAPeer) {
  const std::string a = olx::testing::TestFolder() + "/a.olx", b = olx::testing::TestFolder() + "/b.olx";
  const std::string text = "model.savea " + a + std::string(1, '\0') + "/../b.olx";
  RunFromToolsMenu(Script("nul.scr", "cmd('model.savea " + a + "\\0/../b.olx')\nprint('went on')"), 60000);
  EXPECT_EQ(Memo(), "warning: command not run: it holds a NUL character.\nwent on");
  EXPECT_TRUE(ErrorLogHolds(*window, "holds a NUL character after its first " + std::to_string(12 + a.size())));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  // The same text from a peer.
  ASSERT_TRUE(ConnectPeer(program));
  int32_t result = -1;
  olx::dde::ParseAnswer(
      olx::dde::DecodeFrame(program.Service().DDEServerProc(
                                olx::dde::Frame{'E', {"SYSTEM", QByteArray(text.data(), qsizetype(text.size()))}}, 7))
          .frame,
      &result, nullptr);
  EXPECT_EQ(result, olx::dde::kBusy);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
}
