// Statistical reverberation of the box room sample in the real main window:
// the adjacency question is asked once, not again at every Recalculate;
// the times of a room of known absorption agree with Sabine, Norris-Eyring
// and Millington-Sette worked out by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/acoustics/spatial_response.h"
#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/message_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "common/file_dialog.h"
#include "libraries/element_library.h"
#include "libraries/element_record.h"
#include "model/model_records.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct BoxRoomReverberation : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    boxes.answer = kResultOk;
    gridShown = TheGrid.header.shownInViews;
    gridResults = TheGrid.resultsPresent;
  }
  // The analysis grid is the program's one grid: the hall's (with its
  // results) is not left to the tests that follow.
  void TearDown() override {
    MainWindowTest::TearDown();
    TheGrid.header.shownInViews = gridShown;
    TheGrid.resultsPresent = gridResults;
  }
  int32_t gridShown = 0, gridResults = 0;
  TFormGraph& Form() { return window->Part<ResultsParts>()->Window(); }
  ReverberationPage& Page() { return window->Part<AcousticPages>()->Reverberation(); }
  std::string Memo() { return Form().Memo(kPageReverberation)->toPlainText().toStdString(); }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Questions() {
    int n = 0;
    // The adjacency question, for a first calculation or an update.
    for (const std::string& text : boxes.shown)
      n += text.find("Recalculate now?") != std::string::npos || text.find("Calculate them now?") != std::string::npos;
    return n;
  }
};

// The box room started from the command line, then the small house opened
// in its place: each model's first calculation brings its own adjacencies
// up to date after asking once, written beside that model; Recalculate, a
// formula chosen and the page shown again do not ask again, and the first
// model's side file is left as it was.
TEST_F(BoxRoomReverberation, EachModelIsAskedOnceAndKeepsItsOwnAdjacencyFile) {
  StartWithSampleCopy("box_room", "reverb-box.olx");
  const std::string folder = olx::testing::TestFolder();
  const std::string house = folder + "/reverb-house.olx";
  std::filesystem::copy_file(SamplePath("small_house"), house, std::filesystem::copy_options::overwrite_existing);
  const std::string boxSide = folder + "/reverb-box.adj", houseSide = folder + "/reverb-house.adj";
  std::string boxBytes;
  for (int model = 0; model < 2; ++model) {
    if (model == 1) {
      M().modified = 0;  // nothing to save: the times were worked out only
      ASSERT_TRUE(program.OpenModelFile(house));
      boxBytes = Bytes(boxSide);
    }
    boxes.shown.clear();
    ASSERT_EQ(Do(cmd::kReverberationTime), 1);
    // The box room has no side file yet; the small house may carry its
    // adjacencies current from the sample.
    const int asked = Questions();
    EXPECT_EQ(asked, model == 0 ? 1 : asked) << model;
    EXPECT_LE(asked, 1);
    ASSERT_EQ(Memo().rfind("STATISTICAL ACOUSTICS - ", 0), 0u) << Memo();
    EXPECT_TRUE(std::filesystem::exists(model == 0 ? boxSide : houseSide)) << model;
    for (int again = 0; again < 2; ++again) {
      Page().ButtonRTCalc->click();
      QApplication::processEvents();
    }
    Page().ComboBoxMethod->setCurrentIndex(0);
    Form().ShowPage(kPageCosts);
    Form().ShowPage(kPageReverberation);
    EXPECT_EQ(Questions(), asked) << model;
    EXPECT_TRUE(Form().isVisible());
  }
  EXPECT_FALSE(boxBytes.empty());
  EXPECT_EQ(Bytes(boxSide), boxBytes) << "the box room's side file was written over";
}

// The box room (5 x 4 x 3 m, a window in a wall) with a carpet of 0.3, a
// ceiling of 0.7 and walls and window of 0.05 in every band: at 500 Hz the
// table gives Sabine, Norris-Eyring (area-weighted mean) and
// Millington-Sette worked out here by hand, with the air's 4 m V, and the
// zone keeps the times of the formula recommended for so uneven a room.
TEST_F(BoxRoomReverberation, TheTimesOfAKnownRoomAgreeWithTheFormulasByHand) {
  StartWithSampleCopy("box_room", "reverb-box.olx");
  LibraryClass& library = program.Library();
  const float carpet = 0.3f, ceiling = 0.7f, wall = 0.05f;
  const float alphas[3] = {carpet, ceiling, wall};
  for (int e = 0; e < 3; ++e) {
    ElementRecord* r = library.GetElement(e);
    ASSERT_NE(r, nullptr);
    for (int b = 0; b < kOctaveBandCount; ++b) r->profile[b] = alphas[e];
  }
  int floors = 0, roofs = 0, others = 0;
  for (int i = 0; i < M().GetObjectCount(); ++i) {
    ObjectData& o = M().objects[i];
    const int element = o.type == kFloor ? 0 : o.type == kCeiling || o.type == kRoof ? 1 : 2;
    (element == 0 ? floors : element == 1 ? roofs : others) += 1;
    o.material = o.alternate = element;
  }
  ASSERT_EQ(floors, 1);
  ASSERT_EQ(roofs, 1);
  ASSERT_EQ(others, 5);  // four walls and the window
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  const std::string memo = Memo();
  EXPECT_NE(memo.find("Volume:  \t60.000 m\u00b3"), std::string::npos) << memo;
  EXPECT_NE(memo.find("Surface Area:\t94.000 m\u00b2"), std::string::npos) << memo;
  double a = 0, sabine = 0, eyring = 0, millington = 0;
  std::istringstream lines(memo);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("500Hz:", 0) == 0) std::sscanf(line.c_str() + 6, "%lf %lf %lf %lf", &a, &sabine, &eyring, &millington);
  // By hand: floor and ceiling 20 m2 each, walls (with the window) 54 m2.
  const double V = 60.0, S = 94.0;
  const double A = 20 * 0.3 + 20 * 0.7 + 54 * 0.05;                                      // 22.7 m2
  const double mean = A / S;                                                               // 0.2415
  const double Ams = -20 * std::log(1 - 0.3) - 20 * std::log(1 - 0.7) - 54 * std::log(1 - 0.05);  // 33.98 m2
  const double air = 4.0 * (2.7281e-3 / 4.3429448) * V;  // 2.73 dB/km at 500 Hz
  EXPECT_NEAR(a, A, 0.001) << memo;
  EXPECT_NEAR(sabine, 0.161 * V / (A + air), 0.006) << memo;                        // 0.42 s
  EXPECT_NEAR(eyring, 0.161 * V / (-S * std::log(1 - mean) + air), 0.006) << memo;  // 0.37 s
  EXPECT_NEAR(millington, 0.161 * V / (Ams + air), 0.006) << memo;                  // 0.28 s
  EXPECT_NE(memo.find("Most Suitable: Millington-Sette (Widely varying)"), std::string::npos) << memo;
  EXPECT_NEAR(M().zones[1].spare[3], 0.161 * V / (Ams + air), 0.001);
}

// A box asked while the user works in the results window (the adjacency
// question of Recalculate) hands the keyboard back to the results window,
// not to the main window, which would come over it.
TEST_F(BoxRoomReverberation, AQuestionAskedOverTheResultsWindowLeavesItInFront) {
  StartWithSampleCopy("box_room", "reverb-box.olx");
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  MessageDialogPresenter presenter(window.get());
  ButtonLayout layout{{{"&OK", kResultOk}, {"&Cancel", kResultCancel}, {"", 0}}, 0, kResultCancel};
  QTimer::singleShot(50, [] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
  });
  EXPECT_EQ(presenter.Present("ORIELUX: What To Do?", "Recalculate now?", layout, kKindQuestion), kResultOk);
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Form(); }, 1000))
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
}

// "Location..." and "Zone Settings..." of the thermal page open the main
// window's dialogs; once one is closed the results window is in front again
// with the keyboard.
TEST_F(BoxRoomReverberation, TheThermalPagesDialogsLeaveTheResultsWindowInFront) {
  StartWithSampleCopy("box_room", "reverb-box.olx");
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = window->Part<ResultsParts>()->Thermal();
  for (QPushButton* button : {page.ButtonLocation, page.ButtonThermalZone}) {
    Form().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    bool seen = false;
    QTimer::singleShot(50, [&seen] {
      QWidget* d = QApplication::activeModalWidget();
      ASSERT_NE(d, nullptr);
      seen = true;
      d->close();
    });
    button->click();
    QApplication::processEvents();
    EXPECT_TRUE(seen) << button->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &Form(); }, 1000))
        << button->text().toStdString() << ": "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
  }
}

// Distributed Response on the community hall: the analysis grid's own
// page then lists the five results the grid holds ("Relative Loudness"
// shown first), so that each can be chosen there.
TEST_F(BoxRoomReverberation, TheGridPageListsTheSpatialResponsesResults) {
  StartWithSampleCopy("community_hall", "reverb-hall.olx");
  window->Part<AcousticsParts>()->RaysPanel()->AngleEdit()->setText("200");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  page.ComboBoxResponseMethod->setCurrentIndex(2);
  page.Recalculate(true);
  ASSERT_EQ(TheGrid.Title(), std::string(kSpatialTitle));
  QComboBox* data = window->Part<GridParts>()->Panel().dataCombo;
  std::vector<std::string> listed;
  for (int i = 0; i < data->count(); ++i) listed.push_back(data->itemText(i).toStdString());
  const std::vector<std::string> expected = {"Relative Loudness", "Clarity", "Centre Time", "Speech Intelligibility",
                                             "Potential Echo Disturbance"};
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(data->currentIndex(), 0);
}

// The box room of known absorption (as above; no thermal zone) calculated,
// then "Save full results to disk": the reverberation section, headed "(ms)", gives the
// room's times in milliseconds, the 500 Hz one Millington-Sette's worked
// out by hand: the room is listed although it is no thermal zone, and its
// times are not whole seconds.
TEST_F(BoxRoomReverberation, TheSavedResultsGiveTheTimesInMilliseconds) {
  StartWithSampleCopy("box_room", "reverb-box.olx");
  LibraryClass& library = program.Library();
  const float alphas[3] = {0.3f, 0.7f, 0.05f};  // carpet, ceiling, walls and window
  for (int e = 0; e < 3; ++e)
    for (int b = 0; b < kOctaveBandCount; ++b) library.GetElement(e)->profile[b] = alphas[e];
  for (int i = 0; i < M().GetObjectCount(); ++i) {
    ObjectData& o = M().objects[i];
    o.material = o.alternate = o.type == kFloor ? 0 : o.type == kCeiling || o.type == kRoof ? 1 : 2;
  }
  ASSERT_FALSE(M().zones[1].flags & kZoneThermal) << "the room as shipped is no thermal zone";
  ASSERT_EQ(Do(cmd::kReverberationTime), 1);
  ASSERT_NE(Memo().find("Selected: Millington-Sette"), std::string::npos) << Memo();
  const std::string saved = olx::testing::TestFolder() + "/reverb-box-results.csv";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, saved}; });
  const int done = Do(cmd::kSaveResults);
  SetFileDialogFunction({});
  ASSERT_EQ(done, 1);
  const std::string text = Bytes(saved);
  ASSERT_NE(text.find("// DATA, REVERBERATION TIMES, (ms)"), std::string::npos) << text;
  const std::string zone = std::string(M().GetZoneName(1, 0)) + ", ";
  const size_t row = text.find("\n" + zone);
  ASSERT_NE(row, std::string::npos) << text;
  double ms[9] = {};
  std::istringstream fields(text.substr(row + 1 + zone.size()));
  for (double& v : ms) {
    char comma = 0;
    ASSERT_TRUE(fields >> v >> comma) << text;
  }
  // By hand: floor and ceiling 20 m2 each, walls 54 m2; air 2.73 dB/km at 500 Hz.
  const double V = 60.0;
  const double Ams = -20 * std::log(1 - 0.3) - 20 * std::log(1 - 0.7) - 54 * std::log(1 - 0.05);
  const double air = 4.0 * (2.7281e-3 / 4.3429448) * V;
  EXPECT_NEAR(ms[3], 1000.0 * 0.161 * V / (Ams + air), 2.0) << text;  // 280 ms
  for (double v : ms) EXPECT_GT(v, 100.0) << text;
}

}  // namespace
