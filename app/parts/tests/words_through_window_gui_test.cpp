// The command language's families through the real main window and its
// three doors: a shortcut typed in the command entry box, a script file run
// as Tools > Run Script File... runs it, and another program over the real
// socket. Each word must reach what it names (the model, the window, a file)
// the same way whichever door it came through; a menu. path runs a command
// the window carries or answers that nothing was done; the mouse words,
// set.origin, get.app.path, stored values and a script's reports reach what
// they name too.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMainWindow>
#include <QImageReader>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/window/command_entry_box.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "common/widgets/drawing_panel.h"
#include "app/window/error_log_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_dispatcher.h"
#include "commands/command_table.h"
#include "commands/interface_events.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "app/window_settings.h"
#include "commands/user_settings.h"
#include "common/sun_position.h"
#include "common/angles.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "scripting/script_host.h"
#include "scripting/word_tables.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

std::vector<int32_t> SendOverSocket(const std::string& text) {
  std::vector<int32_t> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (c.Connect("ORIELUX_v5", "SYSTEM", 5000)) answers.push_back(c.Execute(QByteArray::fromStdString(text), 5000));
    c.Disconnect(2000);
  });
  return answers;
}

struct WordsThroughWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
  std::string Folder() const { return olx::testing::TestFolder(); }
};

// Records where each mouse button press reached a widget.
struct PressRecorder : QObject {
  std::vector<QPoint> presses;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) presses.push_back(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QObject::eventFilter(object, event);
  }
};

// A word, what its effect reads as, and how the start is put back between
// the doors.
struct Row {
  std::string command;
  std::function<void()> reset;
  std::function<std::string()> effect;
  std::string expected;
  // The script door: its runner's own end message replaces a status line.
  bool throughScript = true;
};

}  // namespace

TEST_F(WordsThroughWindowTest, EachFamilysWordsReachTheWindowThroughTheBoxAScriptAndTheSocket) {
  QMainWindow* frame = window->Frame();
  ResultsParts* results = window->Part<ResultsParts>();
  ASSERT_NE(results, nullptr);
  auto sunPathShown = [this] {
    auto* w = window->findChild<OvershadowingWindow*>("StereoForm");
    return std::string(w && w->isVisible() ? "shown" : "hidden");
  };
  auto closeSunPath = [this] {
    if (auto* w = window->findChild<OvershadowingWindow*>("StereoForm")) w->close();
  };
  const std::string dump = Folder() + "/dumped.olx", picture = Folder() + "/plan";
  const std::vector<Row> rows = {
      {"set.zone.name 1 Lounge", [&] {
         std::string start = "Start";
         M().SetZoneName(1, start);
         M().UpdateInterface(kEvZones);
       }, [&] {
         // The model's name, and the zone manager's list in the window.
         auto* list = window->findChild<QAbstractItemView*>("ListViewZoneManager");
         const bool listed = list && !list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, "Lounge", 1,
                                                           Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
         return std::string(M().GetZoneName(1, 0)) + (listed ? " listed" : " not listed");
       },
       "Lounge listed"},
      {"weather.name Testville", [] { TheCurrentClimate().data.name[0] = 0; },
       [] { return std::string(TheCurrentClimate().data.name); }, "Testville"},
      {"set.time 14.5", [] { SunPosition.SetHour(9.0f); },
       [] { return std::to_string(std::lround(SunPosition.hour * 10)); }, "145"},
      {"display.shadows", [&] { M().displayMode = 0; }, [&] { return std::to_string(M().displayMode); }, "1"},
      {"select.all", [&] { window->Cursor().UpdateSelection(-1, 0); },
       [&] { return std::string(M().selectedCount == M().GetObjectCount() ? "all" : "some"); }, "all"},
      {"view.plan", [&] { window->Canvas().canvas.view.kind = 3; },
       [&] { return std::to_string(window->Canvas().canvas.view.kind); }, "0"},
      {"grid.show 0", [] { TheGrid.header.shownInViews = 1; }, [] { return std::to_string(TheGrid.header.shownInViews); },
       "0"},
      // Within the test screen (800 x 600): a size beyond it is held to it.
      {"app.win 30 40 700 500", [&] { frame->setGeometry(10, 10, 1000, 700); },
       [&] { return std::to_string(frame->x()) + "," + std::to_string(frame->y()) + " " + std::to_string(frame->width()); },
       "30,40 700"},
      {"sunpath.show 1", closeSunPath, sunPathShown, "shown"},
      {"graph.show 1", [&] { results->Window().close(); },
       [&] { return std::string(results->Window().isVisible() ? "shown" : "hidden"); }, "shown"},
      {"app.status Hello there", [&] { for (int i = 0; i < 5; ++i) window->SetPanelText(i, ""); },
       [&] {
         std::string panels;
         for (int i = 0; i < 5; ++i) panels += window->PanelText(i) + "|";
         return std::string(panels.find("Hello there") != std::string::npos ? "shown" : "not shown: " + panels);
       },
       "shown", false},
      {"view.save.jpg " + picture + ".bmp", [&] { std::filesystem::remove(picture + ".jpg"); },
       [&] { return std::string(QImageReader(QString::fromStdString(picture + ".jpg")).format()); }, "jpeg"},
      {"model.dump " + dump, [&] { std::filesystem::remove(dump); },
       [&] { return std::string(std::filesystem::exists(dump) && std::filesystem::file_size(dump) > 0 ? "written" : "none"); },
       "written"},
  };

  // Door 1: each word as a shortcut typed in the entry box.
  CommandEntryBox* box = window->Entry();
  ASSERT_NE(box, nullptr);
  {
    std::filesystem::create_directories(std::filesystem::path(box->UserShortcutFile()).parent_path());
    std::ofstream file(box->UserShortcutFile());
    for (std::size_t i = 0; i < rows.size(); ++i) file << "w" << char('a' + i) << " " << rows[i].command << "\n";
  }
  box->SetEditMode(true);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    r.reset();
    QApplication::processEvents();
    ASSERT_NE(r.effect(), r.expected) << r.command << ": the start already shows the effect";
    window->activateWindow();
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, QString("w") + QChar('a' + int(i)));
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(r.effect(), r.expected) << "typed: " << r.command;
  }

  // Door 2: a script file, run as Tools > Run Script File... runs it.
  ASSERT_TRUE(olx::scripting::DroppedScriptRunner());
  for (const Row& r : rows) {
    if (!r.throughScript) continue;
    r.reset();
    QApplication::processEvents();
    ASSERT_NE(r.effect(), r.expected) << r.command << ": the start already shows the effect";
    const std::string script = Folder() + "/word.scr";
    std::ofstream(script) << "cmd(\"" << r.command << "\")\n";
    olx::scripting::RunDroppedScript(script);
    QApplication::processEvents();
    EXPECT_EQ(r.effect(), r.expected) << "script: " << r.command;
  }

  // Door 3: another program over the socket.
  for (const Row& r : rows) {
    r.reset();
    QApplication::processEvents();
    ASSERT_NE(r.effect(), r.expected) << r.command << ": the start already shows the effect";
    const std::vector<int32_t> answers = SendOverSocket(r.command);
    ASSERT_EQ(answers.size(), 1u) << r.command;
    EXPECT_EQ(answers[0], olx::dde::kAcknowledged) << r.command;
    QApplication::processEvents();
    EXPECT_EQ(r.effect(), r.expected) << "socket: " << r.command;
  }
  EXPECT_EQ(M().remoteCommand, 0);
}

// Every path of the menu table runs a command the main window carries, or
// one this program's menus do not have at all; menu.<path> of the latter
// runs nothing, answers 0 and the error log says why.
TEST_F(WordsThroughWindowTest, EveryMenuPathRunsACommandTheWindowCarriesOrAnswersNothingDone) {
  std::vector<std::string> lost, absent;
  for (const olx::scripting::MenuCommandEntry& r : olx::scripting::MenuCommandTable()) {
    if (program.Dispatcher().IsBound(r.command)) continue;
    const CommandEntry* e = FindCommand(r.command, r.argument);
    (e && !e->selectsNothing ? lost : absent).push_back(std::string("menu.") + r.name);
  }
  std::string list;
  for (const std::string& u : lost) list += u + "\n";
  EXPECT_TRUE(lost.empty()) << "menu items of the program that nothing carries:\n" << list;
  ASSERT_FALSE(absent.empty());
  for (const std::string& word : absent) {
    window->ErrorLogView()->Reset();
    EXPECT_EQ(SendOverSocket(word), std::vector<int32_t>{olx::dde::kNotProcessed}) << word;
    EXPECT_NE(window->ErrorLogView()->Text().toStdString().find("the program has no menu command"), std::string::npos) << word;
  }
}

// What a peer's set. words store reaches the model file: saved with
// model.savea and read back by the file reader on its own.
TEST_F(WordsThroughWindowTest, StoredValuesSetByWordsReachTheSavedFile) {
  const std::string path = Folder() + "/set by words.olx";
  std::filesystem::remove(path);
  const std::vector<std::string> words = {
      "set.project.title Harbour House",
      "set.project.clien Port Authority",
      "set.project.note first line",
      "set.project.note second line",
      "set.zone.name 1 Galley",
      "set.zone.hidden 1",
      "set.north 30",
      "set.time 15.5",
      "model.savea " + path,
  };
  for (const std::string& w : words) {
    const std::vector<int32_t> answers = SendOverSocket(w);
    ASSERT_EQ(answers.size(), 1u) << w;
    EXPECT_EQ(answers[0], olx::dde::kAcknowledged) << w;
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(M().modified, 0) << "saved under the new name";

  Model3DClass reread;
  LibraryClass library;
  SunPositionClass sun;
  ModelProject project;
  project.model = &reread;
  project.elements = &library;
  project.sun = &sun;
  ASSERT_EQ(ReadModelFile(project, path), 1);
  EXPECT_EQ(project.contents.project.jobName, "Harbour House");
  EXPECT_EQ(project.contents.project.client, "Port Authority");
  EXPECT_NE(project.contents.project.notes.find("first line\r\nsecond line"), std::string::npos)
      << project.contents.project.notes;
  EXPECT_STREQ(reread.GetZoneName(1, 0), "Galley");
  EXPECT_TRUE(reread.zones[1].flags & 128) << "hidden";
  EXPECT_NEAR(sun.northAngle / kRadiansPerDegree, 30.0, 1e-3);
  EXPECT_NEAR(sun.hour, 15.5, 1e-3);
}

// The mouse words act at a point of what they name: view.mou at the model
// view's own panel, app.mou at the main window's client area (below the
// menu bar), graph.mou at the results graph's panel.
TEST_F(WordsThroughWindowTest, TheMouseWordsPressAtAPointOfTheirOwnDrawing) {
  QWidget* view = window->findChild<QWidget*>("ModelCanvas");
  ASSERT_NE(view, nullptr);
  ResultsParts* results = window->Part<ResultsParts>();
  ASSERT_NE(results, nullptr);
  PressRecorder onView, onGraph;
  view->installEventFilter(&onView);
  results->Window().ImageGraph->installEventFilter(&onGraph);
  window->Cursor().UpdateSelection(-1, 0);

  ASSERT_EQ(SendOverSocket("view.mou leftdown 40 30"), std::vector<int32_t>{olx::dde::kAcknowledged});
  QApplication::processEvents();
  ASSERT_EQ(onView.presses.size(), 1u) << "the press reached the model view";
  EXPECT_EQ(onView.presses[0], QPoint(40, 30));
  ASSERT_EQ(SendOverSocket("view.mou leftup 40 30"), std::vector<int32_t>{olx::dde::kAcknowledged});

  // app.mou takes a point of the main window's client area, below its menu bar.
  QWidget* menu = window->Frame()->menuWidget();
  ASSERT_NE(menu, nullptr);
  const QPoint client = view->mapTo(window->Frame(), QPoint(7, 6)) - QPoint(0, menu->geometry().bottom() + 1);
  ASSERT_EQ(SendOverSocket("app.mou leftdown " + std::to_string(client.x()) + " " + std::to_string(client.y())),
            std::vector<int32_t>{olx::dde::kAcknowledged});
  QApplication::processEvents();
  ASSERT_EQ(onView.presses.size(), 2u) << "the press reached the model view";
  EXPECT_EQ(onView.presses[1], QPoint(7, 6));
  SendOverSocket("app.mou leftup " + std::to_string(client.x()) + " " + std::to_string(client.y()));

  // Hidden, the graph's window takes nothing; shown, its graph does.
  results->Window().close();
  EXPECT_EQ(SendOverSocket("graph.mou leftdown 5 5"), std::vector<int32_t>{olx::dde::kNotProcessed});
  ASSERT_EQ(SendOverSocket("graph.show"), std::vector<int32_t>{olx::dde::kAcknowledged});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&results->Window()));
  const QPoint inPanel(12, 9);
  const QPoint inImage = results->Window().ImageGraph->mapFrom(results->Window().PanelGraph, inPanel);
  ASSERT_EQ(SendOverSocket("graph.mou leftdown 12 9"), std::vector<int32_t>{olx::dde::kAcknowledged});
  QApplication::processEvents();
  ASSERT_EQ(onGraph.presses.size(), 1u) << "the press reached the graph";
  EXPECT_EQ(onGraph.presses[0], inImage);
  SendOverSocket("graph.mou leftup 12 9");
  view->removeEventFilter(&onView);
  results->Window().ImageGraph->removeEventFilter(&onGraph);
}

// set.origin moves the window's transform origin (the marker the user
// sees), and the object and selection transforms of later words turn and
// scale about it.
TEST_F(WordsThroughWindowTest, TheOriginWordReachesTheTransformsOfTheWindow) {
  const int object = SelectSouthWindow();
  ASSERT_GE(object, 0);
  const Vector3D before = M().nodes[M().GetObjectNode(object, 0)].position;
  ASSERT_EQ(SendOverSocket("set.origin 100 200 300"), std::vector<int32_t>{olx::dde::kAcknowledged});
  const Vector3D o = window->Cursor().transform.origin;
  EXPECT_FLOAT_EQ(o.x, 100.0f);
  EXPECT_FLOAT_EQ(o.y, 200.0f);
  EXPECT_FLOAT_EQ(o.z, 300.0f);
  ASSERT_EQ(SendOverSocket("object.scale " + std::to_string(object) + " 2 2 2"),
            std::vector<int32_t>{olx::dde::kAcknowledged});
  Vector3D after = M().nodes[M().GetObjectNode(object, 0)].position;
  EXPECT_NEAR(after.x, 100.0f + 2.0f * (before.x - 100.0f), 0.05f);
  EXPECT_NEAR(after.y, 200.0f + 2.0f * (before.y - 200.0f), 0.05f);
  EXPECT_NEAR(after.z, 300.0f + 2.0f * (before.z - 300.0f), 0.05f);
  // The selection's scale back by a half about the same origin.
  ASSERT_EQ(SendOverSocket("selection.scale 0.5 0.5 0.5"), std::vector<int32_t>{olx::dde::kAcknowledged});
  after = M().nodes[M().GetObjectNode(object, 0)].position;
  EXPECT_NEAR(after.x, before.x, 0.05f);
  EXPECT_NEAR(after.y, before.y, 0.05f);
  EXPECT_NEAR(after.z, before.z, 0.05f);
}

// get.app.path answers the install folder the program was registered in,
// not only the folder of its executable.
struct RegisteredInstallTest : MainWindowTest {
  void SetUp() override {
    olx::testing::ClearStoredSettings();
    folder = olx::testing::TestFolder() + "/Registered Orielux";
    std::filesystem::create_directories(folder);
    SetSettingsKey(kProgramSettingsKey);  // the program's own key, as its start sets it
    SetAppInstallPath(kProgramName, folder.c_str());
    program.SetModelFiles(&files);
    StartupSettings startup = program.Start(false);
    window = std::make_unique<MainWindow>(program, startup);
    program.Messages().SetPresenter(&boxes);
  }
  std::string folder;
};

TEST_F(RegisteredInstallTest, TheAppPathQueryAnswersTheRegisteredInstallFolder) {
  ASSERT_EQ(program.InstallFolder(), folder);
  std::optional<QByteArray> answer;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (c.Connect("ORIELUX_v5", "request", 5000)) answer = c.Request("get.app.path", 5000);
    c.Disconnect(2000);
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_STREQ(answer->constData(), folder.c_str());
}

namespace {

// A program's standard output and exit code; -1 when it could not run.
int RunPython(const QString& code, const QStringList& args, std::string* output) {
  const QString python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(python, QStringList{"-c", code} + args);
  if (!p.waitForStarted(5000) || !p.waitForFinished(20000)) return -1;
  if (output) *output = p.readAll().toStdString();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

// A script run as Tools > Run Script File... runs it writes an HTML report
// that links a stylesheet the program ships, and a workbook that another
// reader (openpyxl) reads back.
TEST_F(WordsThroughWindowTest, AScriptsReportAndWorkbookThroughTheWindow) {
  const std::string html = Folder() + "/zones.htm", book = Folder() + "/zones.xlsx";
  std::filesystem::remove(html);
  std::filesystem::remove(book);
  const std::string script = Folder() + "/report.scr";
  std::ofstream(script) << "reportOpen('htm', '" << html << "')\n"
                        << "reportAddLine('Zones', 'h1')\n"
                        << "reportAddTable('Names', 'Zone|Name\\n1|' .. get('zone.name 1'), 2, 1, 0)\n"
                        << "reportClose()\n"
                        << "excel('cell 2 3')\nexcel('value ' .. get('zone.name 1'))\n"
                        << "excel('saveas " << book << "')\n";
  ASSERT_EQ(olx::scripting::RunDroppedScript(script), 1);

  std::ifstream in(html);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string zone = M().GetZoneName(1, 0);
  EXPECT_NE(text.find("<h1>Zones</h1>"), std::string::npos) << text;
  EXPECT_NE(text.find(zone), std::string::npos) << text;
  const std::size_t href = text.find("stylesheet\" href=\"");
  ASSERT_NE(href, std::string::npos) << text;
  const std::size_t start = href + std::strlen("stylesheet\" href=\"");
  const std::string css = text.substr(start, text.find('"', start) - start);
  EXPECT_TRUE(std::filesystem::exists(css)) << "the report's stylesheet " << css;

  ASSERT_TRUE(std::filesystem::exists(book));
  std::string cell;
  const int code = RunPython("import sys, openpyxl\nprint(openpyxl.load_workbook(sys.argv[1]).active['B3'].value)",
                             {QString::fromStdString(book)}, &cell);
  if (code != 0 && cell.find("No module named") != std::string::npos) GTEST_SKIP() << "openpyxl is not installed";
  ASSERT_EQ(code, 0) << cell;
  EXPECT_EQ(cell, zone + "\n");
}
