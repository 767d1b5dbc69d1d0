// Another program's words over the real socket to the real main window:
// every word that sizes or places a window holds it to the screen; a NUL
// inside a text refuses the command (trailing NULs end it as a C string);
// the status bar loses "Processing Command..." when the command ends; text
// answers carry nothing after their NUL; a peer's selection reaches the
// canvas and the count, and a new object comes selected; set.date and
// set.jul move the time box; set.ray.dept leaves no reported hits. And the
// Tools menu's items each have a mnemonic of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/solar/ui/overshadowing_window.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/interface_callbacks.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/date_time_panel.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/drawing.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

namespace fs = std::filesystem;
constexpr int32_t kAck = olx::dde::kAcknowledged;
constexpr int32_t kBusy = olx::dde::kBusy;

// One conversation on the real socket: each execute text's answer.
std::vector<int32_t> Send(const std::vector<QByteArray>& texts) {
  std::vector<int32_t> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
    for (const QByteArray& t : texts) answers.push_back(c.Execute(t, 5000));
    c.Disconnect(2000);
  });
  return answers;
}
int32_t SendOne(const QByteArray& text) {
  const std::vector<int32_t> answers = Send({text});
  return answers.empty() ? -1 : answers.front();
}

// Each item's answer on one conversation of the topic "request".
std::vector<std::optional<QByteArray>> Ask(const std::vector<QByteArray>& items) {
  std::vector<std::optional<QByteArray>> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "request", 5000)) return;
    for (const QByteArray& item : items) answers.push_back(c.Request(item, 5000));
    c.Disconnect(2000);
  });
  return answers;
}
std::string AskText(const QByteArray& item) {
  const auto answers = Ask({item});
  return answers.empty() || !answers[0] ? std::string("(no data)") : std::string(answers[0]->constData());
}

QByteArray Text(const std::string& s) { return QByteArray::fromStdString(s); }

struct PeerWordsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    const QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    screen = s->geometry().size();
    ShowWindow(screen.width() / 2, screen.height() / 2);
    StartWithSampleCopy("small_house");
  }
  QMainWindow* Frame() { return window->Frame(); }
  std::string Number(int v) { return std::to_string(v); }
  QSize screen;
};

}  // namespace

// Sizes far beyond the screen (a 60000 x 60000 window takes gigabytes) are
// held to it by each word that sizes or places a window; the main window
// does not grow past the screen when its view is asked to; a place off the
// screen brings the window back onto it; refused values keep the window's
// own. (The tests ask for three screens, not 60000 pixels, so that a
// regression costs megabytes, not the machine.)
TEST_F(PeerWordsWindowTest, EveryWordThatSizesOrPlacesAWindowHoldsItToTheScreen) {
  const int W = screen.width(), H = screen.height();
  const std::string huge = Number(3 * W) + " " + Number(3 * H);

  // The model view asked for more than the screen: the main window grows to
  // the screen, no further.
  EXPECT_EQ(SendOne(Text("set.view.siz " + huge)), kAck);
  QApplication::processEvents();
  EXPECT_LE(Frame()->width(), W);
  EXPECT_LE(Frame()->height(), H);
  EXPECT_EQ(Frame()->size(), screen) << "it grew as far as the screen";

  // app.win: its size held to the screen, its place on it.
  EXPECT_EQ(SendOne(Text("app.win 0 0 " + huge)), kAck);
  QApplication::processEvents();
  EXPECT_EQ(Frame()->size(), screen);
  EXPECT_EQ(Frame()->pos(), QPoint(0, 0));
  EXPECT_EQ(SendOne(Text("app.win " + huge + " 640 480")), kAck);
  QApplication::processEvents();
  EXPECT_EQ(Frame()->pos(), QPoint(W - 640, H - 480)) << "placed at the screen's far corner, not beyond it";
  // Refused values keep the window's own.
  const QRect placed = Frame()->geometry();
  EXPECT_EQ(SendOne("app.win -5 -5 0 0"), kAck);
  QApplication::processEvents();
  EXPECT_EQ(Frame()->geometry(), placed);
  EXPECT_EQ(SendOne(Text("app.cen " + huge)), kAck);
  QApplication::processEvents();
  EXPECT_EQ(Frame()->size(), screen);
  // The results graph and the sun-path window the same way.
  ResultsParts* results = window->Part<ResultsParts>();
  ASSERT_NE(results, nullptr);
  TFormGraph& graph = results->Window();
  EXPECT_EQ(SendOne("graph.show"), kAck);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
  EXPECT_EQ(SendOne(Text("set.graph.siz " + huge)), kAck);
  QApplication::processEvents();
  EXPECT_LE(graph.width(), W);
  EXPECT_LE(graph.height(), H);
  ASSERT_GE(SelectSouthWindow(), 0);
  EXPECT_EQ(SendOne("sunpath.sho 1"), kAck);
  auto* sunPath = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(sunPath, nullptr);
  EXPECT_EQ(SendOne(Text("set.sunpath.siz " + huge)), kAck);
  QApplication::processEvents();
  EXPECT_LE(sunPath->width(), W);
  EXPECT_LE(sunPath->height(), H);
}

// app.win -1 -1 800 600 keeps the window's place and gives it the size
// asked: no page of the side panel holds the window taller (the shadow
// page, the tallest, scrolls as the grid and rays pages do), whichever
// page is showing.
TEST_F(PeerWordsWindowTest, AppWinGivesTheSizeAskedWhateverPageTheSidePanelShows) {
  const int w = std::min(800, screen.width()), h = std::min(600, screen.height());
  Frame()->move(10, 20);
  QApplication::processEvents();
  const QPoint place = Frame()->pos();
  QTabWidget* pages = window->SidePanel().Pages();
  ASSERT_NE(pages, nullptr);
  for (int i = 0; i < pages->count(); ++i) {
    SCOPED_TRACE(pages->tabText(i).toStdString());
    pages->setCurrentIndex(i);
    Frame()->resize(screen);
    QApplication::processEvents();
    EXPECT_EQ(SendOne(Text("app.win -1 -1 " + Number(w) + " " + Number(h))), kAck);
    QApplication::processEvents();
    EXPECT_EQ(Frame()->size(), QSize(w, h));
    EXPECT_EQ(Frame()->pos(), place);
  }
}

// A NUL before the end of a peer's text would cut a path short (a save to
// another file than the one named): the command is refused, the error log
// says why, and nothing is written. NULs that only end the text, as a C
// string's, are no part of it.
TEST_F(PeerWordsWindowTest, ANulInsideAPeersTextRefusesTheCommand) {
  const std::string folder = olx::testing::TestFolder() + "/nul";
  fs::create_directories(folder);
  const QByteArray cut = Text("model.savea " + folder + "/cut.olx") + QByteArray("\0.elsewhere.olx", 15);
  EXPECT_EQ(SendOne(cut), kBusy);
  EXPECT_FALSE(fs::exists(folder + "/cut.olx"));
  EXPECT_FALSE(fs::exists(folder + "/cut.olx.elsewhere.olx"));
  EXPECT_TRUE(ErrorLogHolds(*window, "Command not run: it holds a NUL character after its first"))
      << window->ErrorLogView()->Text().toStdString();
  const std::string name = M().GetZoneName(1, 0);
  EXPECT_EQ(SendOne(QByteArray("set.zone.name 1 Cut\0Off", 23)), kBusy);
  EXPECT_EQ(M().GetZoneName(1, 0), name);

  // Trailing NULs end the text; the same commands without the NUL run.
  EXPECT_EQ(SendOne(QByteArray("set.zone.name 1 Ended\0\0", 23)), kAck);
  EXPECT_STREQ(M().GetZoneName(1, 0), "Ended");
  EXPECT_EQ(SendOne(Text("model.savea " + folder + "/whole.olx")), kAck);
  EXPECT_TRUE(fs::exists(folder + "/whole.olx"));
}

// "Processing Command..." with the command's text shows while a command
// runs and goes when it ends: the status bar shows the model's file name
// and no detail, as after any other operation; a status the command shows
// itself stays; a request's "Processing Request..." goes the same way.
TEST_F(PeerWordsWindowTest, TheStatusBarIsRestoredWhenAPeersCommandEnds) {
  EXPECT_EQ(SendOne("set.zone.name 1 Named"), kAck);
  EXPECT_EQ(window->PanelText(2), "house.olx");
  EXPECT_EQ(window->PanelText(3), "");
  EXPECT_EQ(SendOne("app.status Seen"), kAck);  // a status of the command's own
  EXPECT_EQ(window->PanelText(2), "Script message:");
  EXPECT_EQ(window->PanelText(3), "Seen");
  EXPECT_EQ(SendOne("end"), kAck);
  EXPECT_EQ(window->PanelText(3), "Automation complete.");
  // A word that is not recognised and one that fails: restored too.
  EXPECT_EQ(SendOne("quux.frob 1"), 0);
  EXPECT_EQ(window->PanelText(2), "house.olx");
  EXPECT_NE(SendOne("set.zone.name 9999 None"), kAck);
  EXPECT_EQ(window->PanelText(2), "house.olx");
  EXPECT_EQ(AskText("get.zone.name 1"), "\"Named\"");
  EXPECT_EQ(window->PanelText(2), "house.olx");
  EXPECT_EQ(window->PanelText(3), "");
}

// A text answer is the 260-byte buffer holding the answer and its NUL, and
// nothing after the NUL: whatever any answer before it held.
TEST_F(PeerWordsWindowTest, TextAnswersCarryNothingAfterTheirNul) {
  std::vector<QByteArray> items;
  const QByteArray keys[] = {"get.app.path", "get.model.path", "get.zone.name 1", "get.zone.count", "get.object.count",
                             "get.view.size", "get.tim", "get.dat", "get.locn", "get.north", "get.ray.dep",
                             "get.zone.name 99999", "get.nothing", "get.object.type 2", "get.material.name 1",
                             "add.zone Leak", "get.selection.count", "get.sun", "get.app.win", "get.model.notes"};
  for (const QByteArray& k : keys) {
    items.push_back(k);
    items.push_back("get.model.path");  // a long answer before each
  }
  const auto answers = Ask(items);
  ASSERT_EQ(answers.size(), items.size());
  for (std::size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(items[i].toStdString());
    ASSERT_TRUE(answers[i].has_value());
    const QByteArray& a = *answers[i];
    ASSERT_EQ(a.size(), 260);
    const qsizetype nul = a.indexOf('\0');
    ASSERT_GE(nul, 0);
    EXPECT_EQ(a.mid(nul), QByteArray(260 - nul, '\0')) << "after \"" << a.constData() << "\"";
  }
}

// set.object.select from a peer: the canvas shows the selection and the
// status bar counts it; deselected, both go back. add.object comes
// selected (the add-object tool starts with nothing selected, then the new
// object is), or unselected when asked.
TEST_F(PeerWordsWindowTest, APeersSelectionReachesTheCanvasAndTheCount) {
  const int objects = M().GetObjectCount();
  EXPECT_EQ(SendOne("select.none"), kAck);
  QApplication::processEvents();
  const std::string none = OrieluxInterface::ObjectCountText(0, objects);
  EXPECT_EQ(window->PanelText(0), none);
  const QImage before = window->Canvas().canvas.Canvas()->Image()->copy();
  const int wall = 2;
  ASSERT_TRUE(M().IsValidObject(wall));
  EXPECT_EQ(SendOne(Text("set.object.select " + Number(wall) + " 1")), kAck);
  QApplication::processEvents();
  EXPECT_EQ(M().objects[wall].state, kSelected);
  EXPECT_EQ(window->PanelText(0), OrieluxInterface::ObjectCountText(1, objects));
  EXPECT_NE(window->Canvas().canvas.Canvas()->Image()->copy(), before) << "the selected wall is drawn as selected";
  EXPECT_EQ(SendOne(Text("set.object.select " + Number(wall) + " 0")), kAck);
  QApplication::processEvents();
  EXPECT_EQ(window->PanelText(0), none);
  EXPECT_EQ(window->Canvas().canvas.Canvas()->Image()->copy(), before);
  // An object that is not there: nothing changes.
  EXPECT_EQ(SendOne("set.object.select 99999 1"), 0);
  EXPECT_EQ(window->PanelText(0), none);

  // New objects come selected by default.
  const std::string line = AskText("add.object line");
  const int added = std::atoi(line.c_str());
  ASSERT_TRUE(M().IsValidObject(added)) << line;
  EXPECT_EQ(M().objects[added].type, kLineType);
  EXPECT_EQ(M().objects[added].state, kSelected);
  EXPECT_EQ(M().selectedCount, 1);
  EXPECT_EQ(window->PanelText(0), OrieluxInterface::ObjectCountText(1, objects + 1));
  // Drawn with two nodes, as a script draws it; the next object finishes it.
  EXPECT_NE(AskText(QByteArray::fromStdString("add.node " + Number(added) + " 0 0 0 0")), "nil");
  EXPECT_NE(AskText(QByteArray::fromStdString("add.node " + Number(added) + " 1 1000 0 0")), "nil");
  const int plain = std::atoi(AskText("add.object wall pla false").c_str());
  ASSERT_TRUE(M().IsValidObject(plain));
  EXPECT_EQ(M().objects[plain].state, kNotSelected);
  EXPECT_EQ(M().selectedCount, 0);
  EXPECT_EQ(window->PanelText(0), OrieluxInterface::ObjectCountText(0, objects + 2));
}

// set.date and set.jul with an hour move the tool bar's time box with the
// date box; without a day set.jul changes nothing.
TEST_F(PeerWordsWindowTest, DateAndDayWordsWithAnHourMoveTheTimeBox) {
  DateTimePanel* panel = window->DateTime();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(SendOne("set.tim 8"), kAck);
  EXPECT_EQ(panel->time->text(), "08:00");
  EXPECT_EQ(SendOne("set.date 21 6 15.5"), kAck);
  EXPECT_EQ(panel->time->text(), "15:30");
  EXPECT_EQ(panel->month->currentIndex(), 5);
  EXPECT_EQ(SendOne("set.jul 100 9.25"), kAck);
  EXPECT_EQ(panel->time->text(), "09:15");
  EXPECT_EQ(panel->month->currentIndex(), 3) << "day 100 is in April";
  EXPECT_EQ(SendOne("set.jul"), 0);
  EXPECT_EQ(panel->time->text(), "09:15");
  EXPECT_EQ(SendOne("set.day 32 18"), kAck);
  EXPECT_EQ(panel->time->text(), "18:00");
  EXPECT_EQ(panel->month->currentIndex(), 1);
}

// set.ray.dept n sets the trace depth and empties the first n entries: the
// number of reported hits becomes 0 (get.ray.dep), the depth is n
// (get.ray.maxd); an entry set by set.ray.pos counts as reported again.
TEST_F(PeerWordsWindowTest, TheRayDepthWordLeavesNoReportedHits) {
  EXPECT_EQ(SendOne("set.ray.dept 8"), kAck);
  EXPECT_EQ(AskText("get.ray.dep"), "0");
  EXPECT_EQ(AskText("get.ray.maxd"), "8");
  EXPECT_EQ(SendOne("set.ray.pos 2 100 200 300 4"), kAck);
  EXPECT_EQ(AskText("get.ray.dep"), "3");
  EXPECT_EQ(AskText("get.ray.pos 1"), "100, 200, 300, 4");
  EXPECT_EQ(SendOne("set.ray.dept 5"), kAck);
  EXPECT_EQ(AskText("get.ray.dep"), "0");
  EXPECT_EQ(AskText("get.ray.maxd"), "5");
  EXPECT_EQ(AskText("get.ray.pos 1"), "0, 0, 0, -1") << "no hit is reported";
  EXPECT_EQ(SendOne("set.ray.dept"), kAck);  // no number: depth 0
  EXPECT_EQ(AskText("get.ray.dep"), "0");
}

// The visible items of the Tools menu each have a mnemonic of their own,
// but for the weather and place programs, whose captions ("&Weather
// Analysis...", "&World Locations...") are the ones the suite documents.
TEST_F(PeerWordsWindowTest, TheToolsMenusItemsHaveMnemonicsOfTheirOwn) {
  QMenu* tools = nullptr;
  for (QAction* a : Frame()->menuBar()->actions())
    if (a->text() == "&Tools") tools = a->menu();
  ASSERT_NE(tools, nullptr);
  std::map<QChar, QString> seen;
  int items = 0;
  for (QAction* a : tools->actions()) {
    if (a->isSeparator() || !a->isVisible() || a->text().isEmpty()) continue;
    ++items;
    const QString text = a->text();
    const int amp = text.indexOf('&');
    if (amp < 0 || amp + 1 >= text.size()) continue;  // "Lifemet..." has none
    const QChar key = text.at(amp + 1).toLower();
    const bool documented = text == "&World Locations..." && seen[key] == "&Weather Analysis...";
    EXPECT_TRUE(!seen.count(key) || documented) << text.toStdString() << " and " << seen[key].toStdString();
    if (!seen.count(key)) seen[key] = text;
  }
  EXPECT_GE(items, 8);
  EXPECT_TRUE(seen.count('s'));
  EXPECT_EQ(seen['s'], "&Script Manager...");
}
