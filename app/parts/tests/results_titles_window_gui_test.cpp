// The results graph's titles follow the model and the climate the program
// holds: another model opened with the window up (over the command socket
// or by File > Open) no longer names a zone of the last one, and a weather
// file loaded with the window up (over the socket or by the main window's
// "Weather Data File...") is named at once, not at the next Recalculate.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMenu>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/file_commands.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/dde_frame.h"
#include "common/drawing.h"
#include "common/file_dialog.h"
#include "common/widgets/drawing_panel.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

// A namespace of its own: the test programs are built in unity files.
namespace olx::app::test_support::results_titles {

namespace fs = std::filesystem;

int32_t Send(const std::string& text) {
  const std::vector<int32_t> answers = SocketExecute({text}, 120000);
  return answers.empty() ? -1 : answers.front();
}

struct ResultsTitlesTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    boxes.answer = kResultOk;  // "Calculate them now?" and the like
    for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  }
  void TearDown() override {
    SetFileDialogFunction(nullptr);
    MainWindowTest::TearDown();
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  TFormGraph& Form() { return Results().Window(); }
  ThermalPage& Page() { return Results().Thermal(); }
  std::string Weather() const { return olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea"; }
  std::string CopyOf(const std::string& name) {
    const std::string copy = olx::testing::TestFolder() + "/" + name + ".olx";
    fs::copy_file(SamplePath(name), copy, fs::copy_options::overwrite_existing);
    return copy;
  }
  // The graph as the window's "Save to Disk..." writes it as a drawing: its
  // texts stand in it as they are drawn.
  std::string GraphDrawing() {
    const std::string path = olx::testing::TestFolder() + "/graph.svg";
    fs::remove(path);
    SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    for (QAction* a : Form().PopupMenuCopyClip->actions())
      if (a->text() == "&Save to Disk...") a->trigger();
    SetFileDialogFunction(nullptr);
    QFile svg(QString::fromStdString(path));
    if (!svg.open(QIODevice::ReadOnly)) return "<not saved>";
    return svg.readAll().toStdString();
  }
  // The monthly loads of one zone, calculated with the window up.
  void MonthlyLoadsOf(const std::string& zone) {
    ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
    ASSERT_TRUE(Form().isVisible());
    Page().ComboBoxType->setCurrentIndex(2);
    const int item = Page().ComboBoxZone->findText(QString::fromStdString(zone));
    ASSERT_GE(item, 0) << zone;
    Page().ComboBoxZone->setCurrentIndex(item);
    Page().Recalculate();
    // The loads, or the discomfort of a zone without a system, of the zone.
    ASSERT_NE(GraphDrawing().find(" - " + zone + "</text>"), std::string::npos);
  }
  // The picture on the screen is the graph of what the program now holds:
  // drawn again, it does not change.
  ::testing::AssertionResult ShowsWhatItHolds() {
    const QImage shown = Form().ImageGraph->Canvas().Image()->copy();
    Results().Graph().Redraw();
    const QImage fresh = Form().ImageGraph->Canvas().Image()->copy();
    if (shown == fresh) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the graph shown is not the graph of the loaded climate";
  }
};

TEST_F(ResultsTitlesTest, AnotherModelOpenedNoLongerNamesTheLastModelsZone) {
  ASSERT_EQ(Send("weather.load " + Weather()), olx::dde::kAcknowledged);
  MonthlyLoadsOf("Kitchen");

  // Over the socket: the hall has no kitchen.
  M().modified = 0;
  ASSERT_EQ(Send("model.load " + CopyOf("community_hall")), olx::dde::kAcknowledged);
  ASSERT_TRUE(Form().isVisible());
  EXPECT_EQ(Page().ComboBoxZone->currentText().toStdString(), "All Visible Thermal Zones");
  std::string drawing = GraphDrawing();
  EXPECT_EQ(drawing.find("Kitchen"), std::string::npos);
  EXPECT_NE(drawing.find("MONTHLY HEATING/COOLING LOADS - All Visible Thermal Zones</text>"), std::string::npos);

  // By File > Open: the house has no hall.
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  ASSERT_EQ(Send("weather.load " + Weather()), olx::dde::kAcknowledged);
  MonthlyLoadsOf("Hall");
  M().modified = 0;
  const std::string house = CopyOf("small_house");
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, house}; });
  ASSERT_EQ(Do(cmd::kOpen), 1);
  SetFileDialogFunction(nullptr);
  ASSERT_EQ(program.CurrentFile(), house);
  EXPECT_EQ(Page().ComboBoxZone->currentText().toStdString(), "All Visible Thermal Zones");
  drawing = GraphDrawing();
  EXPECT_EQ(drawing.find("Hall"), std::string::npos);
  EXPECT_NE(drawing.find("MONTHLY HEATING/COOLING LOADS - All Visible Thermal Zones</text>"), std::string::npos);
}

TEST_F(ResultsTitlesTest, AWeatherFileLoadedWithTheWindowUpIsNamedAtOnce) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ASSERT_TRUE(Form().isVisible());
  ASSERT_NE(GraphDrawing().find(kClimateNotLoaded), std::string::npos);

  // Over the socket.
  ASSERT_EQ(Send("weather.load " + Weather()), olx::dde::kAcknowledged);
  EXPECT_TRUE(ShowsWhatItHolds());
  EXPECT_EQ(GraphDrawing().find(kClimateNotLoaded), std::string::npos);

  // By the main window's "Weather Data File...": the climate is named by
  // the name given to it.
  ASSERT_EQ(Send("weather.name Turin"), olx::dde::kAcknowledged);
  Results().Graph().Redraw();
  const std::string weather = Weather();
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, weather}; });
  boxes.answers = {kResultYes};  // the site moves to the weather file's place
  ASSERT_EQ(window->Files().LoadClimateFile(0), 1);
  SetFileDialogFunction(nullptr);
  EXPECT_TRUE(ShowsWhatItHolds());
}

}  // namespace olx::app::test_support::results_titles
