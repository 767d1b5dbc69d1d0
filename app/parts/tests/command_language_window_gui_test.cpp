// The command language through the real main window: the place search's
// three messages set the site, redraw the open sun-path window and leave
// "Automation complete."; while the model settings dialog waits for the
// user the site's words fill its edits and other words are answered busy;
// one table of commands gives the same results and effects typed in the
// command entry box (as shortcuts) and sent over the real socket.
#include <gtest/gtest.h>
#include "app/parts/tests/peer_texts.h"
#include "common/angles.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/results_pages.h"
#include "app/window/error_log_window.h"
#include "app/window/command_entry_box.h"
#include "app/window/model_settings_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/model_canvas.h"
#include "common/widgets/drawing_panel.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/command_table.h"
#include "common/calendar.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/opengl_parts.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {


QByteArray Execute(OrieluxDDEClass& s, const char* text) {
  return s.DDEServerProc(olx::dde::Frame{'E', {"SYSTEM", text}}, 7);
}
int32_t AnswerOf(const QByteArray& frame) {
  auto decoded = olx::dde::DecodeFrame(frame);
  int32_t result = -1;
  olx::dde::ParseAnswer(decoded.frame, &result, nullptr);
  return result;
}

constexpr auto& SendOverSocket = test_support::ExecuteAsPeer;

struct CommandLanguageWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("small_house");
    SunPosition.SetPlaceName("Nowhere");
    SunPosition.SetLocation(float(10 * kRadiansPerDegree), float(20 * kRadiansPerDegree), float(15 * kRadiansPerDegree));
    // A conversation as a peer opens it.
    ASSERT_EQ(AnswerOf(program.Service().DDEServerProc(olx::dde::Frame{'C', {"ORIELUX_v5", "SYSTEM"}}, 7)), 1);
  }
  std::string Status(int panel) { return window->PanelText(panel); }
};

}  // namespace

TEST_F(CommandLanguageWindowTest, ThePlaceSearchsMessagesSetTheSiteAndRedrawTheSunPath) {
  ASSERT_GE(SelectSouthWindow(), 0);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSunPathDiagram, 0), 1);
  auto* sunPath = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(sunPath, nullptr);
  ASSERT_TRUE(sunPath->isVisible());
  QApplication::processEvents();
  const QImage before = sunPath->grab().toImage();

  OrieluxDDEClass& s = program.Service();
  EXPECT_EQ(AnswerOf(Execute(s, "setlocname TURIN, PIEDMONT, IT")), olx::dde::kAcknowledged);
  EXPECT_EQ(AnswerOf(Execute(s, "setlocation 45.07 7.68 15.0 1")), olx::dde::kAcknowledged);
  EXPECT_EQ(AnswerOf(Execute(s, "end")), olx::dde::kAcknowledged);
  QApplication::processEvents();

  EXPECT_STREQ(SunPosition.GetPlaceName(), "TURIN, PIEDMONT, IT");
  EXPECT_NEAR(SunPosition.latitude / kRadiansPerDegree, 45.07, 1e-4);
  EXPECT_NEAR(SunPosition.longitude / kRadiansPerDegree, 7.68, 1e-4);
  EXPECT_NEAR(SunPosition.meridian / kRadiansPerDegree, 15.0, 1e-4);
  EXPECT_EQ(Status(3), "Automation complete.");
  EXPECT_NE(sunPath->grab().toImage(), before) << "the sun-path window shows the new latitude";
  EXPECT_EQ(M().remoteCommand, 0);
}

TEST_F(CommandLanguageWindowTest, TheOpenModelSettingsDialogTakesTheSitesWordsAndOthersAreBusy) {
  OrieluxDDEClass& s = program.Service();
  WithDialog<ModelSettingsDialog>(cmd::kModelSettings, 0, [&](ModelSettingsDialog& d) {
    EXPECT_EQ(AnswerOf(Execute(s, "set.location 51.5 0 0 1")), olx::dde::kAcknowledged);
    EXPECT_EQ(d.findChild<QLineEdit*>("LatitudeEdit")->text(), "51.5");
    EXPECT_EQ(d.findChild<QLineEdit*>("LongitudeEdit")->text(), "0.0");
    EXPECT_EQ(d.findChild<QComboBox*>("TimeZoneCombo")->currentIndex(), GetTimeZoneIndex(0.0f));
    EXPECT_EQ(AnswerOf(Execute(s, "end")), olx::dde::kBusy);
    EXPECT_EQ(AnswerOf(Execute(s, "set.zone.name 0 X")), olx::dde::kBusy);
    d.reject();
  });
  // The dialog was left: the site itself never changed.
  EXPECT_NEAR(SunPosition.latitude / kRadiansPerDegree, 10.0, 1e-4);
  EXPECT_NEAR(SunPosition.longitude / kRadiansPerDegree, 20.0, 1e-4);
  EXPECT_EQ(AnswerOf(Execute(s, "end")), olx::dde::kAcknowledged);
}

// One table, two doors: each command typed as a shortcut in the entry box
// and sent over the socket gives the same effect, step by step; the box
// names a command it did not recognise.
TEST_F(CommandLanguageWindowTest, OneTableThroughTheEntryBoxAndTheSocket) {
  ShowWindow(1000, 700);
  CommandEntryBox* box = window->Entry();
  ASSERT_NE(box, nullptr);
  const struct Row {
    const char* shortcut;
    const char* command;
    int32_t answer;  // over the socket
  } rows[] = {
      {"zn", "set.zone.name 1 Lounge", olx::dde::kAcknowledged},
      {"ln", "set.locn Hobart", olx::dde::kAcknowledged},
      {"lp", "set.location -42.9 147.3 150 0", olx::dde::kAcknowledged},
      {"ds", "display.shadows", olx::dde::kAcknowledged},
      {"hl", "hello", olx::dde::kNotProcessed},
      {"bz", "set.zone.name 999 Nowhere", olx::dde::kNotProcessed},
  };
  {
    std::filesystem::create_directories(std::filesystem::path(box->UserShortcutFile()).parent_path());
    std::ofstream file(box->UserShortcutFile());
    for (const Row& r : rows) file << r.shortcut << " " << r.command << "\n";
  }
  auto effects = [&] {
    return std::string(M().GetZoneName(1, 0)) + "|" + SunPosition.GetPlaceName() + "|" +
           std::to_string(int(std::lround(SunPosition.latitude / kRadiansPerDegree * 10))) + "|" +
           std::to_string(int(std::lround(SunPosition.meridian / kRadiansPerDegree))) + "|" + std::to_string(M().displayMode);
  };
  const std::string start = effects();
  std::string zoneName = M().GetZoneName(1, 0);
  const int displayMode = M().displayMode;

  // Through the box.
  box->SetEditMode(true);
  std::vector<std::string> afterTyping;
  for (const Row& r : rows) {
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, r.shortcut);
    QTest::keyClick(box, Qt::Key_Return);
    if (r.answer == olx::dde::kNotProcessed) {
      EXPECT_EQ(Status(2), std::string("Command not recognised: ") + r.command + " ") << r.command;
    }
    afterTyping.push_back(effects());
  }

  // The same table over the socket, from the same start.
  M().SetZoneName(1, zoneName);
  SunPosition.SetPlaceName("Nowhere");
  SunPosition.SetLocation(float(10 * kRadiansPerDegree), float(20 * kRadiansPerDegree), float(15 * kRadiansPerDegree));
  M().displayMode = displayMode;
  ASSERT_EQ(effects(), start);
  std::vector<std::string> commands;
  for (const Row& r : rows) commands.push_back(r.command);
  std::vector<std::string> afterSending;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const std::vector<int32_t> answers = SendOverSocket({commands[i]});
    ASSERT_EQ(answers.size(), 1u) << commands[i];
    EXPECT_EQ(answers[0], rows[i].answer) << commands[i];
    afterSending.push_back(effects());
  }
  EXPECT_EQ(afterTyping, afterSending);
  EXPECT_EQ(afterTyping.back(), "Lounge|Hobart|-429|150|1");
  EXPECT_NE(afterTyping.front(), start);
}

// Requests over the program's real socket, with the real window behind the
// queries: the model view's size, the results graph's words and size, the
// solar exposure of a surface worked out for a day, and the graph array.
TEST_F(CommandLanguageWindowTest, RequestsReadTheWindowsAndTheThermalEngine) {
  const int object = SelectSouthWindow();
  ASSERT_GE(object, 0);
  std::vector<std::optional<QByteArray>> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    for (const QByteArray& item : {QByteArray("get.view.size"), QByteArray("get.graph.size"),
                                   "get.solardata " + QByteArray::number(object) + " 172",
                                   QByteArray("get.solardata 999999 1")})
      answers.push_back(c.Request(item, 5000));
    c.Disconnect(2000);
  });
  ASSERT_EQ(answers.size(), 4u);
  ASSERT_TRUE(answers[0] && answers[1]);
  int w = 0, h = 0;
  EXPECT_EQ(std::sscanf(answers[0]->constData(), "%d, %d", &w, &h), 2);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  EXPECT_EQ(std::sscanf(answers[1]->constData(), "%d, %d", &w, &h), 2);
  ASSERT_TRUE(answers[2].has_value());
  EXPECT_EQ(answers[2]->size(), 488);
  float area = 0.0f;
  std::memcpy(&area, answers[2]->constData(), 4);
  EXPECT_GT(area, 0.0f);
  EXPECT_FALSE(answers[3].has_value());
  // The graph's words reach the results window.
  EXPECT_EQ(AnswerOf(Execute(program.Service(), "graph.show")), olx::dde::kAcknowledged);
  EXPECT_EQ(AnswerOf(Execute(program.Service(), "graph.plan")), olx::dde::kAcknowledged);
  EXPECT_EQ(AnswerOf(Execute(program.Service(), "graph.show 0")), olx::dde::kAcknowledged);
}

// Another program renames an element, a zone and the grid, each to a longer
// text and then a shorter one, and reads the raw records back: the fields
// hold the shorter text and zeros to their ends, nothing of the longer one.
TEST_F(CommandLanguageWindowTest, RecordsReadBackAfterAShorterNameHoldNothingOfTheLongerOne) {
  const std::vector<int32_t> done =
      SendOverSocket({"set.material.name 1 A much longer element name than the next", "set.material.name 1 Short",
                      "set.material.descr 1 A description of some length, longer than the next", "set.material.descr 1 D",
                      "set.grid.title A long title for the analysis grid", "set.grid.title Sky",
                      "set.zone.name 1 A zone name of thirty-five letters", "set.zone.name 1 Hall"});
  ASSERT_EQ(done.size(), 8u);
  for (int32_t d : done) EXPECT_EQ(d, olx::dde::kAcknowledged);
  std::vector<std::optional<QByteArray>> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    answers.push_back(c.Request("get.matdata 1", 5000));
    answers.push_back(c.Request("get.griddata", 5000));
    answers.push_back(c.Request("get.zonedata 1", 5000));
    c.Disconnect(2000);
  });
  ASSERT_EQ(answers.size(), 3u);
  ASSERT_TRUE(answers[0] && answers[1] && answers[2]);
  const QByteArray& element = *answers[0];
  ASSERT_GE(element.size(), 68 + 256);
  EXPECT_EQ(element.mid(4, 64), QByteArray("Short") + QByteArray(64 - 5, '\0'));  // the name at byte 4
  EXPECT_EQ(element.mid(68, 256), QByteArray("D") + QByteArray(255, '\0'));  // the description at byte 68
  const QByteArray& grid = *answers[1];
  ASSERT_GE(grid.size(), 64);
  EXPECT_EQ(grid.mid(0, 64), QByteArray("Sky") + QByteArray(61, '\0'));
  const QByteArray& zone = *answers[2];
  ASSERT_GE(zone.size(), 40);
  EXPECT_EQ(zone.mid(0, 40), QByteArray("Hall") + QByteArray(36, '\0'));  // the name at byte 0
}

// Another program reads the sample climate hour by hour: an hour outside the
// year (day 0, day 366, hour 24) reads 0 as the climate gives it, not
// nothing, so a peer or script walking the days gets a number every time.
TEST_F(CommandLanguageWindowTest, WeatherHoursOutsideTheYearReadZero) {
  boxes.answers = {kResultYes};  // the site may move to the weather file's place
  const std::string weather = "weather.load " + olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(SendOverSocket({weather}), std::vector<int32_t>{olx::dde::kAcknowledged});
  const std::vector<std::pair<QByteArray, const char*>> cases = {
      {"get.weather.tem 0 12", "0.000"}, {"get.weather.tem 366 12", "0.000"}, {"get.weather.rai 366 5", "0.000"},
      {"get.weather.dif 172 24", "0.000"}, {"get.weather.sol 0 12", "0, 0"},
  };
  std::vector<std::optional<QByteArray>> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    answers.push_back(c.Request("get.weather.dif 172 12", 5000));
    for (const auto& [item, expected] : cases) answers.push_back(c.Request(item, 5000));
    c.Disconnect(2000);
  });
  ASSERT_EQ(answers.size(), cases.size() + 1);
  ASSERT_TRUE(answers[0].has_value());
  EXPECT_GT(std::atof(answers[0]->constData()), 0.0) << "midday of 21 June has diffuse light";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(answers[i + 1].has_value()) << cases[i].first.constData();
    EXPECT_STREQ(answers[i + 1]->constData(), cases[i].second) << cases[i].first.constData();
  }
}

TEST_F(CommandLanguageWindowTest, TheSunPathWordsShowSizeSaveAskAndCloseTheSunPathWindow) {
  ASSERT_GE(SelectSouthWindow(), 0);
  OrieluxDDEClass& s = program.Service();
  EXPECT_EQ(AnswerOf(Execute(s, "sunpath.sho 1")), olx::dde::kAcknowledged);
  auto* sunPath = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(sunPath, nullptr);
  ASSERT_TRUE(sunPath->isVisible());
  EXPECT_EQ(AnswerOf(Execute(s, "set.sunpath.siz 640 480")), olx::dde::kAcknowledged);
  EXPECT_EQ(AnswerOf(Execute(s, "sunpath.red")), olx::dde::kAcknowledged);
  QApplication::processEvents();
  ASSERT_NE(sunPath->Image(), nullptr);
  EXPECT_EQ(sunPath->Image()->size(), QSize(640, 480));

  // The picture takes the word's kind (a bitmap), the mask a text file.
  const std::string picture = olx::testing::TestFolder() + "/sunpath";
  const std::string mask = olx::testing::TestFolder() + "/mask";
  EXPECT_EQ(AnswerOf(Execute(s, ("sunpath.save " + picture).c_str())), olx::dde::kAcknowledged);
  const QImage saved(QString::fromStdString(picture + ".bmp"));
  ASSERT_FALSE(saved.isNull());
  EXPECT_GT(saved.width(), 0);
  ASSERT_EQ(sunPath->CalculateShading(false), 1);
  EXPECT_EQ(AnswerOf(Execute(s, ("sunpath.save.htb " + mask).c_str())), olx::dde::kAcknowledged);
  EXPECT_TRUE(std::filesystem::exists(mask + ".txt")) << "the HTB2 mask of the selected window";

  std::optional<QByteArray> size;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (c.Connect("ORIELUX_v5", "request", 5000)) size = c.Request("get.sunpath.size", 5000);
    c.Disconnect(2000);
  });
  ASSERT_TRUE(size.has_value());
  int w = 0, h = 0;
  EXPECT_EQ(std::sscanf(size->constData(), "%d, %d", &w, &h), 2);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  EXPECT_EQ(AnswerOf(Execute(s, "sunpath.sho 0")), olx::dde::kAcknowledged);
  QApplication::processEvents();
  EXPECT_FALSE(sunPath->isVisible());
}

// The set. words of the model view and the OpenGL view from a peer: the
// main window grows so that the model view has the size asked for, the
// OpenGL renderer takes its section and flags (its window not made yet),
// and bad arguments and what needs that window are refused.
TEST_F(CommandLanguageWindowTest, TheViewSettingWordsReachTheModelViewAndTheOpenGLView) {
  ShowWindow(1000, 700);
  OrieluxDDEClass& s = program.Service();
  Canvas3DClass& view = window->Canvas().canvas;
  QApplication::processEvents();
  const int width = view.width - 60, height = view.height - 40;
  ASSERT_GT(width, 100);
  ASSERT_GT(height, 100);
  const std::string size = "set.view.siz " + std::to_string(width) + " " + std::to_string(height);
  EXPECT_EQ(AnswerOf(Execute(s, size.c_str())), olx::dde::kAcknowledged);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.width == width && view.height == height; }, 2000))
      << view.width << " x " << view.height;
  // A bad argument is refused.
  EXPECT_EQ(AnswerOf(Execute(s, "set.view.grid.max 1 2")), olx::dde::kNotProcessed);
  EXPECT_EQ(AnswerOf(Execute(s, "set.view.font")), olx::dde::kNotProcessed);

  OpenGLView& gl = window->Part<OpenGLParts>()->View();
  ASSERT_FALSE(gl.Exists());
  DrawGLClass& renderer = gl.Renderer();
  EXPECT_EQ(AnswerOf(Execute(s, "set.opengl.grid.min 0 0 0")), olx::dde::kAcknowledged);
  EXPECT_EQ(AnswerOf(Execute(s, "set.opengl.grid.max 10000 8000 3000")), olx::dde::kAcknowledged);
  EXPECT_EQ(AnswerOf(Execute(s, "set.opengl.clip 2 2500")), olx::dde::kAcknowledged);
  EXPECT_EQ(renderer.view.sectionAxis, 2);
  EXPECT_FLOAT_EQ(renderer.view.sectionOffset, 0.25f);
  EXPECT_EQ(AnswerOf(Execute(s, "set.opengl.flag sha 1")), olx::dde::kAcknowledged);
  EXPECT_EQ(renderer.HasDisplayFlag(kGLShadows), 1);
  EXPECT_EQ(AnswerOf(Execute(s, "set.opengl.camer 1")), olx::dde::kNotProcessed);
  EXPECT_FALSE(gl.Exists()) << "a setting does not make the window";
}

// The main window maximised and restored by view.max, the results graph
// sized by set.graph.siz (the pages below keep their height), the calc.
// subjects of the results window's pages running (never "not available")
// wherever their menu rows are bound, and the gains they leave read back by
// a request.
TEST_F(CommandLanguageWindowTest, ViewMaxGraphSizeAndTheResultsPagesThroughTheRealWindow) {
  ShowWindow(1000, 700);
  OrieluxDDEClass& s = program.Service();
  QMainWindow* frame = window->Frame();
  EXPECT_EQ(AnswerOf(Execute(s, "view.max")), olx::dde::kAcknowledged);
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->isMaximized(); }, 2000));
  EXPECT_EQ(AnswerOf(Execute(s, "view.max 0")), olx::dde::kAcknowledged);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isMaximized(); }, 2000));

  ResultsParts* results = window->Part<ResultsParts>();
  ASSERT_NE(results, nullptr);
  TFormGraph& graph = results->Window();
  EXPECT_EQ(AnswerOf(Execute(s, "graph.show")), olx::dde::kAcknowledged);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
  QApplication::processEvents();
  const int pages = graph.PageControlGraph->height();
  EXPECT_EQ(AnswerOf(Execute(s, "set.graph.siz 520 310")), olx::dde::kAcknowledged);
  EXPECT_TRUE(QTest::qWaitFor([&] { return graph.ImageGraph->size() == QSize(520, 310); }, 2000))
      << graph.ImageGraph->width() << " x " << graph.ImageGraph->height();
  EXPECT_EQ(graph.PageControlGraph->height(), pages);

  // Every calc. subject of a results page whose menu row is bound runs.
  boxes.answer = kResultOk;  // the adjacency check's question
  const std::string weather = "weather.load " + olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(AnswerOf(Execute(s, weather.c_str())), olx::dde::kAcknowledged);
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  const std::vector<int>& pending = window->PendingCalculateCommands();
  struct Calc {
    const char* text;
    int command;
    int32_t answer = olx::dde::kAcknowledged;
  };
  // The house has no sound source: the acoustic response has nothing to
  // work on (its message in the error log) and answers not processed.
  for (const Calc& c : {Calc{"calc.thermal.gains 1", cmd::kThermalAnalysis}, Calc{"calc.resources.energy", cmd::kResourceAnalysis},
                        Calc{"calc.acoustics", cmd::kAcousticResponse, olx::dde::kNotProcessed}, Calc{"calc.reverb", cmd::kReverberationTime}}) {
    ASSERT_NE(FindCommand(c.command, 0), nullptr) << c.command;
    ASSERT_TRUE(program.Dispatcher().IsBound(c.command)) << c.command;
    ASSERT_EQ(std::find(pending.begin(), pending.end(), c.command), pending.end()) << c.command;
    EXPECT_EQ(AnswerOf(Execute(s, c.text)), c.answer) << c.text;
    const std::string log = window->ErrorLogView()->Text().toStdString();
    EXPECT_EQ(log.find("not available"), std::string::npos) << c.text << ": " << log;
  }

  // The gains of zone 1 at noon, as the engine holds them.
  const ZoneResultBlock* block = results->Graph().engine.Block(1);
  ASSERT_NE(block, nullptr);
  std::vector<std::optional<QByteArray>> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    for (const char* item : {"get.results.gains.ven 1 12", "get.results.gains.con 1 12", "get.results.gains.ven 999 12",
                             "get.results.solar.are"})
      answers.push_back(c.Request(item, 5000));
    c.Disconnect(2000);
  });
  ASSERT_EQ(answers.size(), 4u);
  char expect[64];
  std::snprintf(expect, sizeof expect, "%g", double(block->ventilation[12]));
  ASSERT_TRUE(answers[0].has_value());
  EXPECT_STREQ(answers[0]->constData(), expect);
  std::snprintf(expect, sizeof expect, "%g", double(block->Fabric(12)));
  ASSERT_TRUE(answers[1].has_value());
  EXPECT_STREQ(answers[1]->constData(), expect);
  ASSERT_TRUE(answers[2].has_value());
  EXPECT_STREQ(answers[2]->constData(), "nil") << "a zone the gains table does not hold";
  ASSERT_TRUE(answers[3].has_value());
  std::snprintf(expect, sizeof expect, "%g", double(results->Graph().engine.solar.area));
  EXPECT_STREQ(answers[3]->constData(), expect);
}

// The shipped box room (60 m3, 0.5 air changes an hour, wind sensitivity
// 0.25, terrain class 3, no schedules) made thermal, the sample weather
// loaded and 1 January's "Hourly Heat Gains/Losses" run by a peer; its
// ventilation gains read back over the socket. The gains graph measures
// every path against the comfort band 18..26 degC, so in January the
// ventilation gain is C(h) x (t(h) - 18), t(h) the weather's value of the
// hour itself, and C(h) = 0.33 x V x (N + 0.58 x 0.25 x u(h)) counts the
// wind-driven air of the hour: u the wind speed in m/s (km/h / 3.6), its
// root above 1 m/s. The windy afternoon hours get a larger conductance
// than the calm night ones, so no single C fits the whole day:
//   hour  t     wind km/h  u       C W/K    gain W
//    0    2.0   2.5        0.6944  11.894   -190.30
//    3    1.8   2.8        0.7778  12.133   -196.55
//    6    1.6   3.2        0.8889  12.452   -204.21
//    9    3.2   3.6        1.0000  12.771   -189.01
//   12    7.8   5.4        1.2247  13.416   -136.85
//   15    8.9   4.3        1.0929  13.038   -118.64
//   18    5.1   2.1        0.5833  11.575   -149.31
//   21    3.0   1.0        0.2778  10.697   -160.46
TEST_F(CommandLanguageWindowTest, TheBoxRoomsJanuaryVentilationGainsFollowTheHoursWindAndTheBand) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("box_room", "box.olx");
  boxes.answer = kResultOk;      // calculate the adjacencies
  boxes.answers = {kResultYes};  // the site moves to the weather file's place
  ASSERT_EQ(M().GetZoneCount(), 2);
  M().zones[1].flags |= kZoneThermal;
  ASSERT_EQ(M().terrainClass, 3);
  const std::string weather = "weather.load " + olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(SendOverSocket({weather}), std::vector<int32_t>{olx::dde::kAcknowledged});
  ResultsParts* results = window->Part<ResultsParts>();
  ASSERT_NE(results, nullptr);
  results->Thermal().DateMoved(0);  // 1 January on the page's date slider
  ASSERT_EQ(SendOverSocket({"calc.thermal.gains 1"}), std::vector<int32_t>{olx::dde::kAcknowledged});
  struct Hour {
    int h;
    double gain;
  };
  const Hour hours[] = {{0, -190.30}, {3, -196.55}, {6, -204.21}, {9, -189.01},
                        {12, -136.85}, {15, -118.64}, {18, -149.31}, {21, -160.46}};
  std::vector<std::optional<QByteArray>> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    for (const Hour& x : hours)
      answers.push_back(c.Request(QByteArray::fromStdString("get.results.gains.ven 1 " + std::to_string(x.h)), 5000));
    c.Disconnect(2000);
  });
  ASSERT_EQ(answers.size(), std::size(hours));
  for (std::size_t i = 0; i < answers.size(); ++i) {
    ASSERT_TRUE(answers[i].has_value()) << hours[i].h;
    EXPECT_NEAR(std::atof(answers[i]->constData()), hours[i].gain, 0.05) << "hour " << hours[i].h;
  }
}

// A model opened over the one whose gains were calculated has no gains of
// its own yet: the words answer nil for it, as for a model never
// calculated, and not the table of the model before.
TEST_F(CommandLanguageWindowTest, TheGainsWordsAnswerNilForAModelOpenedAfterACalculation) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("box_room", "box.olx");
  boxes.answer = kResultOk;
  boxes.answers = {kResultYes};
  M().zones[1].flags |= kZoneThermal;
  const std::string weather = "weather.load " + olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(SendOverSocket({weather}), std::vector<int32_t>{olx::dde::kAcknowledged});
  ASSERT_EQ(SendOverSocket({"calc.thermal.gains 1"}), std::vector<int32_t>{olx::dde::kAcknowledged});
  auto ask = [](const char* item) {
    std::optional<QByteArray> answer;
    olx::testing::RunClientWhileServing([&] {
      DDEClient c;
      if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
      answer = c.Request(item, 5000);
      c.Disconnect(2000);
    });
    return answer;
  };
  const std::optional<QByteArray> calculated = ask("get.results.gains.ven 1 12");
  ASSERT_TRUE(calculated.has_value());
  ASSERT_STRNE(calculated->constData(), "nil");

  const std::string other = "model.load " + olx::testing::SourceDir() + "/data/samples/small_house.olx";
  ASSERT_EQ(SendOverSocket({other}), std::vector<int32_t>{olx::dde::kAcknowledged});
  ASSERT_GT(M().GetZoneCount(), 1);
  for (const char* item : {"get.results.gains.ven 1 12", "get.results.gains.con 1 12", "get.results.gains.int 0 3"}) {
    const std::optional<QByteArray> answer = ask(item);
    ASSERT_TRUE(answer.has_value()) << item;
    EXPECT_STREQ(answer->constData(), "nil") << item;
  }
}
