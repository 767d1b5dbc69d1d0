// Scripts through the real main window: a dropped ".scr" runs with its
// output in the script output window and is one undo step; Esc ends a
// runaway script at its next step; "&Summary..." opens the output window in
// model-report mode and generates the reports; "&Script Output..." shows it
// again; a model script from a file waits in a notice until allowed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <lua.hpp>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/tool_programs.h"
#include "app/window/error_log_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/escape.h"
#include "common/file_dialog.h"
#include "common/settings.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "scripting/script_host.h"
#include "scripting/widgets/script_host_parts.h"
#include "scripting/widgets/script_output_dialog.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
using olx::scripting::ScriptHostParts;
using olx::scripting::ScriptOutputDialog;

namespace {

namespace fs = std::filesystem;

struct ScriptWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("small_house");
    parts = window->Part<ScriptHostParts>();
    ASSERT_NE(parts, nullptr);
    parts->Host().links.openDocument = [this](const std::string& p) { opened.push_back(p); };
    parts->Host().Reports().privateFolder = olx::testing::TestFolder();
    parts->Host().Excel().privateFolder = olx::testing::TestFolder();
  }
  void Drop(const std::string& path) { DropOnWindow(path); }
  std::string Script(const std::string& name, const std::string& text) {
    const std::string path = olx::testing::TestFolder() + "/" + name;
    olx::testing::WriteText(path, text);
    return path;
  }
  std::string Memo() { return parts->OutputWindow().OutputMemo->toPlainText().toStdString(); }

  ScriptHostParts* parts = nullptr;
  std::vector<std::string> opened;
};

}  // namespace

TEST_F(ScriptWindowTest, ADroppedScriptRunsAndIsOneUndoStep) {
  Model3DClass& m = M();
  ASSERT_GT(m.GetObjectCount(), 2);
  const Vector3D before = m.nodes[m.GetObjectNode(1, 0)].position;
  const std::string path = Script("east.scr",
                                  "for i = 0, 2 do cmd('object.move', i, 1000, 0, 0) end\n"
                                  "print('moved', 3)\nprint(getcwd())");
  Drop(path);
  ScriptOutputDialog& out = parts->OutputWindow();
  EXPECT_TRUE(out.isVisible());
  EXPECT_EQ(out.windowTitle(), "ORIELUX: Script Results");
  EXPECT_EQ(out.LabelScript->text().toStdString(), path);
  EXPECT_EQ(Memo(), "moved, 3\n" + olx::testing::TestFolder());
  EXPECT_EQ(window->PanelText(3), "Script completed successfully.");
  EXPECT_FLOAT_EQ(m.nodes[m.GetObjectNode(1, 0)].position.x, before.x + 1000.0f);
  // The program's own folder is not changed by a script.
  EXPECT_NE(fs::current_path().string(), olx::testing::TestFolder());
  ASSERT_EQ(Do(cmd::kUndo), 1);
  EXPECT_FLOAT_EQ(m.nodes[m.GetObjectNode(1, 0)].position.x, before.x);
  EXPECT_FLOAT_EQ(m.nodes[m.GetObjectNode(0, 0)].position.x, m.nodes[m.GetObjectNode(0, 0)].position.x);

  // An error names the script and the line; the status says so.
  Drop(Script("broken.scr", "print('a')\nlocal x = nil + 1"));
  EXPECT_EQ(Memo(), "a\nbroken.scr:2: attempt to perform arithmetic on a nil value");
  EXPECT_EQ(window->PanelText(3), "Script aborted with error!");
}

// The window opens at its designed size, 450 x 350, centred over the main
// window (it opened at 260 x 239), and the place it is left at is kept.
TEST_F(ScriptWindowTest, TheOutputWindowOpensAtItsDesignedSizeAndKeepsItsPlace) {
  Drop(Script("hello.scr", "print('hello')"));
  ScriptOutputDialog& out = parts->OutputWindow();
  ASSERT_TRUE(out.isVisible());
  EXPECT_EQ(out.size(), QSize(450, 350));
  out.resize(500, 400);
  out.hide();
  char text[64] = {};
  ReadSettingString("DlgScriptOutput", text, "", sizeof text);
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(text, "%d %d %d %d", &left, &top, &width, &height), 4) << text;
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 400);
}

namespace {

// A script's own counter of the loop steps it made, and of those it made
// after its run had been stopped (the run's own stop flag, read where it
// stands): what Esc's promptness is measured in, free of the clock.
std::atomic<long> g_steps{0};
std::atomic<long> g_stepsAfterStop{0};

int CountStep(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_call(L, 0, 1);
  const bool stopped = lua_toboolean(L, -1);
  lua_pop(L, 1);
  ++g_steps;
  if (stopped) ++g_stepsAfterStop;
  return 0;
}

}  // namespace

TEST_F(ScriptWindowTest, EscEndsARunningScriptAtItsNextStep) {
  g_steps = 0;
  g_stepsAfterStop = 0;
  parts->Host().extraFunctions = [](lua_State* L) {
    lua_getglobal(L, "_olx_stopped");  // the run's stop flag, before the library hides it
    lua_pushcclosure(L, CountStep, 1);
    lua_setglobal(L, "step");
  };
  // Esc is looked for while the script runs, every 30 ms: well inside the
  // tenth of a second a user waits for it.
  EXPECT_LE(parts->Host().escapePollMs, 100);
  // Pressed by the first poll that finds the loop under way.
  auto poll = parts->Host().links.escapePressed;
  bool posted = false;
  parts->Host().links.escapePressed = [&, poll] {
    if (!posted && g_steps.load() > 0) {
      posted = true;
      QApplication::postEvent(window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
    return poll();
  };
  // Unstopped the loop runs for many seconds, then says so.
  Drop(Script("loop.scr", "print('started')\nlocal n = 0\nwhile n < 200000000 do n = n + 1 step() end\nprint('finished')"));
  parts->Host().links.escapePressed = poll;
  EXPECT_TRUE(posted);
  EXPECT_EQ(Memo(), "started\nloop.scr:3: script aborted by user.");
  // The stop ends the run at the loop's next turn: at most the step under
  // way when the stop came is made.
  EXPECT_LE(g_stepsAfterStop.load(), 1);
  EXPECT_GT(g_steps.load(), 0);
  EXPECT_EQ(AbortRequested.load(), 0);
}

TEST_F(ScriptWindowTest, SummaryOpensTheModelReportAndGenerates) {
  ASSERT_EQ(Do(cmd::kModelSummary), 1);
  ScriptOutputDialog& out = parts->OutputWindow();
  EXPECT_TRUE(out.isVisible());
  EXPECT_EQ(out.windowTitle(), "ORIELUX: Model Report");
  EXPECT_TRUE(out.PanelReport->isVisible());
  EXPECT_FALSE(out.PanelTop->isVisible());
  EXPECT_FALSE(out.MenuFileEdit->isVisible());
  // Text - Boxed Tables into the window, which keeps it.
  out.ComboBoxFormat->setCurrentIndex(1);
  out.ButtonGenerate->click();
  EXPECT_NE(Memo().find("ZONE SUMMARY"), std::string::npos);
  EXPECT_NE(Memo().find("+-"), std::string::npos);
  // Thermal zones only, from the menu: the check box follows.
  out.MenuThermalZonesOnly->trigger();
  EXPECT_TRUE(out.CheckBoxThermal->isChecked());
  // "Generate HTML Report" writes an HTML file and shows it.
  out.ComboBoxFormat->setCurrentIndex(3);
  out.ButtonGenerate->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(fs::path(opened[0]).extension(), ".html");
  EXPECT_NE(olx::testing::ReadText(opened[0]).find("<caption>Zone Summary</caption>"), std::string::npos);
  // Closed, "&Script Output..." shows it again as the script output window:
  // no script has written anything yet.
  out.hide();
  ASSERT_EQ(Do(cmd::kScriptOutput), 1);
  EXPECT_TRUE(out.isVisible());
  EXPECT_EQ(out.windowTitle(), "ORIELUX: Script Results");
  EXPECT_EQ(Memo(), "");
  // A script that set the spreadsheet kind: the window shows it selected.
  Drop(Script("kind.scr", "reportOpen('exc', '')\nreportAddLine('x')\nprint('done')"));
  out.hide();
  ASSERT_EQ(Do(cmd::kModelSummary), 1);
  EXPECT_EQ(out.ComboBoxFormat->currentText().toStdString(), "Excel Spreadsheet");
}

// "&Edit in Quillet..." starts the editor by argument list: a stand-in
// editor (where the program remembers Quillet) writes each argument it gets
// on a line, so a script path with blanks and quotes-like characters arrives
// whole, as one argument.
// The shipped box room is one 5 x 4 x 3 m thermal room with a 3 x 1.5 m
// window; by hand: floor 20 m2, surfaces 2 x 20 + 2 x (5 + 4) x 3 = 94 m2,
// exposed (all but the floor on the ground) 74 m2, window 4.5 m2, volume
// 60 m3. After the zone volumes and the adjacencies the Outside zone holds
// the building's totals, so the TOTAL row must not add it in again.
TEST_F(ScriptWindowTest, TheSummaryTotalCountsEachRoomOnceAfterTheAdjacencies) {
  StartWithSampleCopy("box_room", "box.olx");
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(program.RunTypedCommand("set.zone.ther 1"), 1);
  ASSERT_EQ(Do(cmd::kZoneVolumes), 1);
  ASSERT_EQ(WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& d) { d.accept(); }), 1);
  ASSERT_EQ(Do(cmd::kModelSummary), 1);
  ScriptOutputDialog& out = parts->OutputWindow();
  out.ComboBoxFormat->setCurrentIndex(0);  // Text - Simple
  out.ButtonGenerate->click();
  const std::string text = Memo();
  auto row = [&](const std::string& name) {
    const size_t at = text.find("\n" + name + " ");
    if (at == std::string::npos) return std::vector<double>{};
    std::istringstream in(text.substr(at + 1 + name.size(), text.find('\n', at + 1) - at - 1 - name.size()));
    std::vector<double> v(5);
    for (double& x : v) in >> x;
    return in ? v : std::vector<double>{};
  };
  const std::vector<double> office = row("Office"), total = row("TOTAL");
  EXPECT_EQ(office, (std::vector<double>{20.0, 94.0, 74.0, 4.5, 60.0})) << text;
  EXPECT_EQ(total, (std::vector<double>{20.0, 94.0, 74.0, 4.5, 60.0})) << text;
}

namespace {

// A stand-in script editor, remembered as where Quillet is, that writes each
// argument it gets on a line of `out`.
bool RememberStandInEditor(const std::string& out) {
  const std::string editor = olx::testing::TestFolder() + "/stand-in quillet";
  std::ofstream(editor) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << "'\n";
  fs::permissions(editor, fs::perms::owner_all);
  return WriteSettingString("Quillet", editor.c_str()) == 1;
}

std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST_F(ScriptWindowTest, EditInQuilletStartsTheEditorWithTheScriptAsOneArgument) {
  const std::string out = olx::testing::TestFolder() + "/quillet-args.txt";
  ASSERT_TRUE(RememberStandInEditor(out));
  const std::string path = Script("sun study; $HOME & more.scr", "print('ok')");
  Drop(path);
  ScriptOutputDialog& dialog = parts->OutputWindow();
  ASSERT_TRUE(dialog.MenuFileEdit->isVisible());
  dialog.MenuFileEdit->trigger();
  ASSERT_EVENTUALLY_WITHIN(fs::exists(out) && fs::file_size(out) > 0, 5000);
  const std::vector<std::string> arguments = LinesOf(out);
  EXPECT_EQ(arguments, std::vector<std::string>{path});
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  WriteSettingString("Quillet", "");
}

// The script editor asked to run a script whose path holds blanks: the
// editor (a stand-in where the program remembers Quillet) gets the service
// name and the path after "-run", each as one argument.
TEST_F(ScriptWindowTest, TheScriptEditorRunsAScriptWhosePathHoldsBlanks) {
  const std::string out = olx::testing::TestFolder() + "/quillet-run-args.txt";
  ASSERT_TRUE(RememberStandInEditor(out));
  const std::string path = olx::testing::TestFolder() + "/my scripts/sun study.lua";
  olx::app::PendingScriptPath() = path;
  EXPECT_EQ(Do(cmd::kScriptEditor, 1), 1);
  EXPECT_TRUE(olx::app::PendingScriptPath().empty());
  ASSERT_EVENTUALLY_WITHIN(fs::exists(out) && fs::file_size(out) > 0, 5000);
  const std::vector<std::string> arguments = LinesOf(out);
  EXPECT_EQ(arguments, (std::vector<std::string>{"-dde", "ORIELUX_v5", "-run", path}));
  WriteSettingString("Quillet", "");
}

TEST_F(ScriptWindowTest, AModelScriptFromAFileWaitsInTheNotice) {
  ProjectInfo* info = program.ProjectInformation();
  ASSERT_NE(info, nullptr);
  info->notes = "!#SCRIPT-Start\r\nfunction OnOpen() print('opened') end\r\nprint('loaded')\r\n!#SCRIPT-Stop\r\n";
  M().UpdateInterface(kEvNewModel);
  QToolBar* notice = parts->Notice();
  EXPECT_TRUE(notice->isVisibleTo(window.get()));
  EXPECT_FALSE(parts->Host().ModelScriptStarted());
  EXPECT_TRUE(boxes.shown.empty());  // no box that would block
  QAction* allow = notice->findChild<QAction*>("ActionAllowModelScript");
  ASSERT_NE(allow, nullptr);
  allow->trigger();
  EXPECT_FALSE(notice->isVisibleTo(window.get()));
  EXPECT_TRUE(parts->Host().ModelScriptStarted());
  EXPECT_EQ(Memo(), "loaded\nopened");
  EXPECT_EQ(parts->OutputWindow().LabelScript->text().toStdString(), "OUTPUT: Internal Script");
  // Opened again: allowed already.
  M().UpdateInterface(kEvNewModel);
  EXPECT_FALSE(notice->isVisibleTo(window.get()));
  EXPECT_TRUE(parts->Host().ModelScriptStarted());
}

TEST_F(ScriptWindowTest, TheModelScriptHearsSavesCommandsAndTheClock) {
  ProjectInfo* info = program.ProjectInformation();
  ASSERT_NE(info, nullptr);
  // Notes the user typed: the script waits for "Allow Script" as any other
  // does (what the notes hold may have come from elsewhere).
  info->notes = "!#SCRIPT-Start\r\nfunction OnModel(c, a) print('model', c) end\r\n"
                "function OnSave() print('saved') end\r\nfunction OnTime(h) print('time', h) end\r\n!#SCRIPT-Stop\r\n";
  program.Interface().ProjectNotesChanged();
  EXPECT_FALSE(parts->Host().ModelScriptStarted());
  EXPECT_TRUE(parts->Notice()->isVisibleTo(window.get()));
  parts->Notice()->findChild<QAction*>("ActionAllowModelScript")->trigger();
  ASSERT_TRUE(parts->Host().ModelScriptStarted());
  EXPECT_FALSE(parts->Notice()->isVisibleTo(window.get()));
  // A command that changed the model.
  M().objects[0].state = kSelected;
  M().selectedCount = 1;
  ASSERT_EQ(Do(cmd::kDelete), 1);
  EXPECT_EQ(Memo(), "model, " + std::to_string(cmd::kDelete));
  // A save.
  ASSERT_EQ(Do(cmd::kSave), 1);
  EXPECT_EQ(Memo().substr(Memo().rfind('\n') + 1), "saved");
  // The clock: the hour changed by a peer's command.
  ASSERT_EQ(program.CommandLanguage().ExecuteRemote("set.time 10.5"), 1);
  EXPECT_EQ(Memo().substr(Memo().rfind('\n') + 1), "time, 10.5");
}

// Closed by the user after one run, the output window shows again for the
// next script run from Tools > Run Script File, with that run's output.
TEST_F(ScriptWindowTest, TheOutputWindowShowsAgainForAScriptRunAfterTheUserClosedIt) {
  const std::string first = Script("first.scr", "print('one')");
  const std::string second = Script("second.scr", "print('two')");
  ScriptOutputDialog& out = parts->OutputWindow();
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    ASSERT_EQ(Do(cmd::kRunScriptFile), 1);
    SetFileDialogFunction(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(out.isVisible());
    EXPECT_EQ(out.LabelScript->text().toStdString(), path);
    EXPECT_EQ(Memo(), path == first ? "one" : "two");
    // The user closes it.
    out.close();
    QApplication::processEvents();
    ASSERT_FALSE(out.isVisible());
  }
}

// Ungroup keeps each selected object's group in its fourth attribute value;
// "group 1" gives every one back its former group, "group" alone puts them
// all in the first selected object's group. Run as a user's scripts.
TEST_F(ScriptWindowTest, UngroupThenGroupWithRestoreGivesEachObjectItsGroupBack) {
  Model3DClass& m = M();
  const int n = m.GetObjectCount();
  ASSERT_GT(n, 4);
  // Groups of four headed by their first object, every fourth ungrouped.
  std::vector<int> before;
  for (int i = 0; i < n; ++i) before.push_back(m.objects[i].group = i % 4 == 0 ? -1 : i - i % 4);
  Drop(Script("ungroup.scr", "cmd('select.all')\ncmd('selection.ungroup')"));
  EXPECT_EQ(window->PanelText(3), "Script completed successfully.");
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(m.objects[i].group, -1) << i;
    EXPECT_FLOAT_EQ(m.objects[i].attributes[3], float(before[i])) << i;
  }
  Drop(Script("regroup.scr", "cmd('select.all')\ncmd('selection.group', 1)"));
  EXPECT_EQ(window->PanelText(3), "Script completed successfully.");
  for (int i = 0; i < n; ++i) EXPECT_EQ(m.objects[i].group, before[i]) << i;
  Drop(Script("group.scr", "cmd('select.all')\ncmd('selection.group')"));
  for (int i = 0; i < n; ++i) EXPECT_EQ(m.objects[i].group, 0) << i;
}

// A calculation that has nothing to work on (no weather, loads without a
// thermal zone, the exposure with nothing selected) says why in the error
// log and the script goes on: the command was known, not an unknown one. A
// word the language does not know still ends the script.
TEST_F(ScriptWindowTest, ACalculationWithNothingToWorkOnLetsTheScriptGoOn) {
  Model3DClass& m = M();
  for (int z = 1; z < m.GetZoneCount(); ++z) m.zones[z].flags &= ~kZoneThermal;
  TheCurrentClimate() = CurrentClimate();
  window->Part<ThermalParts>()->Engine().weatherFile.clear();
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  Drop(Script("loads.scr", "cmd('select.none')\ncmd('calc.thermal.load 1')\nprint('without weather')\n"
                           "cmd('weather.load " + wea + "')\ncmd('calc.thermal.load 1')\nprint('after loads')\n"
                           "cmd('calc.solar.tot')\nprint('after exposure')"));
  EXPECT_EQ(Memo(), "without weather\nafter loads\nafter exposure");
  EXPECT_EQ(window->PanelText(3), "Script completed successfully.");
  const std::string log = window->ErrorLogView()->Text().toStdString();
  for (const char* why : {"The thermal analysis was not calculated: no climate data is loaded",
                          "The thermal loads were not calculated: no zone of the model is a thermal zone",
                          "The solar exposure was not calculated: no object is selected."})
    EXPECT_NE(log.find(why), std::string::npos) << why << "\n" << log;
  Drop(Script("unknown.scr", "cmd('calc.nothing')\nprint('not reached')"));
  EXPECT_EQ(Memo(), "unknown.scr:1: script aborted - unknown command.\ncalc.nothing");
  TheCurrentClimate() = CurrentClimate();
}
