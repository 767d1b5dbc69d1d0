// The climate as a user loads it from the main window (Calculate > Climate
// Data's file command) and the wind rose drawn from it: a file loaded while
// the site is kept, and a rose on the canvas that follows a newly loaded
// climate instead of showing the old one's winds under the new name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/solar/ui/prevailing_winds_dialog.h"
#include "analysis/solar/ui/shading_design_dialogs.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/file_commands.h"
#include "app/parts/tests/solar_profile_answer.h"
#include "canvas/edit_cursor.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/status_progress.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/sun_position.h"
#include "common/weather_file.h"
#include "common/wind_rose.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// A climate whose every hour blows from one sector at 12 km/h.
std::string WriteSteadyWindClimate(const std::string& name, int sector, float latitude) {
  auto r = std::make_unique<LocationData>();
  std::strcpy(r->name, name.c_str());
  std::strcpy(r->place, "Testland");
  r->latitude = latitude;
  r->longitude = 20.0f;
  r->timeZoneMeridian = 15.0f;
  for (auto& day : r->hourly)
    for (HourRecord& h : day) {
      h.slot[kSlotWindDirection] = std::int16_t(sector);
      h.slot[kSlotWindSpeed] = 120;
      h.slot[kSlotTemperature] = 150;
    }
  const std::string path = olx::testing::TestFolder() + "/" + name + ".wea";
  EXPECT_TRUE(WriteWeatherFile(path, *r).Ok());
  return path;
}

struct ClimateWindTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    TheCurrentClimate() = CurrentClimate();
    TheWindRose() = WindRose();
  }
  void TearDown() override {
    SetFileDialogFunction(nullptr);
    TheCurrentClimate() = CurrentClimate();
    TheWindRose() = WindRose();
    MainWindowTest::TearDown();
  }
  // The file dialog that the next command opens picks `path`.
  void ChooseFile(const std::string& path) {
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  }
  // The sample house with a climate blowing from sector 4 all year loaded
  // (the site moved to it) and its rose shown through Prevailing Winds.
  void ShowEastwindRose() {
    ShowWindow(900, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ChooseFile(WriteSteadyWindClimate("Eastwind", 4, 45.0f));
    boxes.answers = {kResultYes};
    ASSERT_EQ(Do(cmd::kSelectWeatherFile), 1);
    QTimer::singleShot(0, [] {
      if (auto* d = qobject_cast<PrevailingWindsDialog*>(QApplication::activeModalWidget())) d->accept();
    });
    ASSERT_EQ(Do(cmd::kPrevailingWinds), 1);
  }
  // The sector holding every counted hour, or -1.
  static int FullSector() {
    for (int d = 0; d < WindRose::kDirections; ++d)
      for (int c = 0; c < WindRose::kSpeedClasses; ++c)
        if (TheWindRose().shares[d][c] > 0.999f) return d;
    return -1;
  }
};

// The status bar as the window shows it, with every message and detail
// passed on recorded.
struct RecordingStatus : StatusDisplay {
  StatusDisplay* shown = nullptr;
  std::vector<std::string> texts;
  void SetPanelText(int panel, const std::string& text) override {
    if (panel >= 2) texts.push_back(text);
    shown->SetPanelText(panel, text);
  }
  std::string PanelText(int panel) const override { return shown->PanelText(panel); }
  bool BarVisible() const override { return shown->BarVisible(); }
  void SetBarVisible(bool visible) override { shown->SetBarVisible(visible); }
  int BarPosition() const override { return shown->BarPosition(); }
  void SetBarPosition(int percent) override { shown->SetBarPosition(percent); }
  std::string LabelText() const override { return shown->LabelText(); }
  void SetLabelText(const std::string& text) override { shown->SetLabelText(text); }
  void SetLabelVisible(bool visible) override { shown->SetLabelVisible(visible); }
  void RepaintStatusBar() override { shown->RepaintStatusBar(); }
  void RepaintProgress() override { shown->RepaintProgress(); }
  bool IsMinimised() const override { return shown->IsMinimised(); }
  void SetApplicationTitle(const std::string& title) override { shown->SetApplicationTitle(title); }
  bool Saw(const std::string& text) const {
    for (const std::string& t : texts)
      if (t == text) return true;
    return false;
  }
};

// Answering No to moving the site: the hourly data and the names are the
// file's, the label names the file, the command succeeds, and the site and
// the day of the daily graphs stay as they were.
TEST_F(ClimateWindTest, ALoadAnsweredNoTakesTheWeatherButKeepsTheSite) {
  const std::string path = WriteSteadyWindClimate("Oslo", 4, 59.9f);
  const float latitude = SunPosition.latitude, longitude = SunPosition.longitude;
  const std::string place = SunPosition.placeName;
  TheCurrentClimate().SetGraphDay(40);
  ChooseFile(path);
  boxes.answers = {kResultNo};
  boxes.shown.clear();
  ASSERT_EQ(Do(cmd::kSelectWeatherFile), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Climate data successfully loaded.\n\nUpdate global position to match climate file?");
  EXPECT_STREQ(TheCurrentClimate().data.name, "Oslo");
  EXPECT_STREQ(TheCurrentClimate().data.place, "Testland");
  EXPECT_EQ(TheCurrentClimate().data.GetWindDirection(200, 7), 4);
  EXPECT_EQ(TheCurrentClimate().GetGraphDay(), 40);
  EXPECT_EQ(SunPosition.latitude, latitude);
  EXPECT_EQ(SunPosition.longitude, longitude);
  EXPECT_EQ(std::string(SunPosition.placeName), place);
  window->UpdateInfoDisplay();
  EXPECT_EQ(window->findChild<QLabel*>("LabelClimate")->text(), "Oslo.wea");

  // A file that is not a climate is refused and changes nothing.
  const std::string other = olx::testing::TestFolder() + "/notes.wea";
  std::FILE* f = std::fopen(other.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("Just some notes, not weather.\n", f);
  std::fclose(f);
  ChooseFile(other);
  boxes.shown.clear();
  EXPECT_EQ(Do(cmd::kSelectWeatherFile), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Load aborted. This is not a valid climate file.");
  EXPECT_STREQ(TheCurrentClimate().data.name, "Oslo");
  EXPECT_EQ(SunPosition.latitude, latitude);
}

// The rose on the canvas belongs to the climate it names: loading another
// climate while it is shown works it out again at the next drawing, saying
// so in the status bar.
TEST_F(ClimateWindTest, TheRoseShownFollowsANewlyLoadedClimate) {
  ShowEastwindRose();
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(M().displayMode, 5);
  EXPECT_EQ(FullSector(), 4);
  EXPECT_EQ(TheWindRose().maximum, 8760.0f);

  ChooseFile(WriteSteadyWindClimate("Westwind", 12, 45.0f));
  boxes.answers = {kResultYes};
  RecordingStatus status;
  status.shown = window.get();
  program.Status().SetDisplay(&status);
  ASSERT_EQ(Do(cmd::kSelectWeatherFile), 1);
  window->RedrawCanvas();
  QApplication::processEvents();
  window->View()->grab();
  QApplication::processEvents();
  program.Status().SetDisplay(window.get());
  EXPECT_EQ(FullSector(), 12);
  EXPECT_EQ(TheWindRose().maximum, 8760.0f);
  EXPECT_TRUE(status.Saw("Scanning Wind Data"));
  EXPECT_TRUE(status.Saw("Please wait..."));
}

// Another model opened without a weather file of its own leaves no climate:
// the rose still shown is worked out again at the next drawing (the calm
// rose of no climate, every hour in sector 0) instead of showing the winds
// of the model before under "No climate data loaded".
TEST_F(ClimateWindTest, TheRoseShownGoesWithTheClimateOfAModelClosed) {
  ShowEastwindRose();
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(FullSector(), 4);

  OpenSample("community_hall");
  ASSERT_FALSE(TheCurrentClimate().IsLoaded());
  ASSERT_EQ(M().displayMode, 5);
  window->RedrawCanvas();
  QApplication::processEvents();
  window->View()->grab();
  QApplication::processEvents();
  EXPECT_EQ(FullSector(), 0);
  EXPECT_EQ(TheWindRose().maximum, 8760.0f);
}

// A model opened after the rose was shown keeps the wind-rose display, but
// not the winds of the climate before it: the hall names no weather file, so
// the view says "No climate data loaded" and the rose drawn under it holds
// no hour of the Eastwind climate (every hour calm, as with no climate
// loaded at all). So does a new model.
TEST_F(ClimateWindTest, AModelWithoutWeatherDrawsNoWindsOfTheClimateBefore) {
  ShowEastwindRose();
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(FullSector(), 4);

  for (bool newModel : {false, true}) {
    if (newModel) {
      ChooseFile(WriteSteadyWindClimate("Eastwind", 4, 45.0f));
      boxes.answers = {kResultYes};
      ASSERT_EQ(Do(cmd::kSelectWeatherFile), 1);
      window->RedrawCanvas();
      QApplication::processEvents();
      window->View()->grab();
      ASSERT_EQ(FullSector(), 4);
      boxes.answers = {kResultNo};
      ASSERT_EQ(Do(cmd::kNew), 1);
    } else {
      StartWithSampleCopy("community_hall", "hall.olx");
    }
    ASSERT_FALSE(TheCurrentClimate().IsLoaded());
    ASSERT_EQ(M().displayMode, 5);
    window->RedrawCanvas();
    QApplication::processEvents();
    window->View()->grab();
    QApplication::processEvents();
    SCOPED_TRACE(newModel ? "new model" : "model opened");
    EXPECT_EQ(FullSector(), 0);  // calm: no direction, counted as north
    float east = 0.0f;
    for (int c = 0; c < WindRose::kSpeedClasses; ++c) east += TheWindRose().values[4][c];
    EXPECT_EQ(east, 0.0f);
  }
}

// The frequency rose of the sample climate, worked out through Calculate >
// Prevailing Winds over all months and hours, holds for every sector and
// speed class (5 km/h wide, the last from 45 km/h) the share of the hours
// with a direction that fell there, and its largest count as maximum.
TEST_F(ClimateWindTest, TheSampleClimatesRoseCountsEveryHourInItsCell) {
  ShowWindow(900, 700);
  StartWithSampleCopy("small_house");
  ASSERT_FALSE(HasFailure());
  const std::string path = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ChooseFile(path);
  boxes.answers = {kResultNo};
  ASSERT_EQ(Do(cmd::kSelectWeatherFile), 1);
  auto record = std::make_unique<LocationData>();
  ASSERT_TRUE(ReadWeatherFile(path, *record).Ok());
  double counts[16][10] = {};
  double total = 0.0;
  for (const auto& day : record->hourly)
    for (const HourRecord& h : day) {
      const int d = h.slot[kSlotWindDirection];
      if (d < 0 || d > 15) continue;
      const double kmh = h.slot[kSlotWindSpeed] / 10.0;
      const int c = kmh >= 45.0 ? 9 : int(kmh / 5.0);
      counts[d][c] += 1.0;
      total += 1.0;
    }
  ASSERT_GT(total, 1000.0);
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<PrevailingWindsDialog*>(QApplication::activeModalWidget())) d->accept();
  });
  ASSERT_EQ(Do(cmd::kPrevailingWinds), 1);
  const WindRose& rose = TheWindRose();
  ASSERT_EQ(rose.kind, WindRose::kFrequency);
  double largest = 0.0;
  for (int d = 0; d < 16; ++d)
    for (int c = 0; c < 10; ++c) {
      EXPECT_NEAR(rose.shares[d][c], counts[d][c] / total, 1e-6) << d << " " << c;
      EXPECT_EQ(rose.values[d][c], float(counts[d][c])) << d << " " << c;
      largest = std::max(largest, counts[d][c]);
    }
  EXPECT_EQ(rose.maximum, float(largest));
}

// Calculate > Sun-Paths > as Solar Profile: the summer's dates and the
// working hours chosen in the dialog give one closed Partition over the
// south window, seen from the cursor point in the room behind it; the
// profile is selected instead of the window, the site's day becomes the
// profile's folded last day, the dialog's dates are kept for next time and
// the analysis period's own days stay as they were.
TEST_F(ClimateWindTest, ASolarProfileOutlinesTheSummerOnTheSouthWindow) {
  OpenSample("small_house");
  SunPosition.SetLocation(51.5f * float(M_PI / 180.0), -0.1f * float(M_PI / 180.0), 0.0f);
  SunPosition.SetDayAndHour(100, 12.0f);
  const int before = M().GetObjectCount();
  // Without a selected surface the user is told what to select, and nothing
  // is asked or made.
  Do(cmd::kSelectByRule, -1);
  boxes.shown.clear();
  EXPECT_EQ(Do(cmd::kSolarProfile), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("select the object(s) you wish to project the sun-paths onto"), std::string::npos)
      << boxes.shown[0];
  EXPECT_EQ(M().GetObjectCount(), before);

  const int south = SelectSouthWindow();
  ASSERT_GE(south, 0);
  M().SetObjectSelection(south, kSelected);
  // Copied: the object table may move as the profile is added.
  const Vector3D centre = M().objects[south].center, normal = M().objects[south].normal;
  window->Cursor().cursorPoint = centre - normal * 1500.0f - Vector3D(0.0f, 0.0f, 600.0f);
  AnalysisSettings& period = program.Analysis().settings;
  period.startDay = 10;
  period.stopDay = 20;
  bool seen = false;
  AnswerSolarProfileJuneToAugust(seen);
  boxes.shown.clear();
  ASSERT_EQ(Do(cmd::kSolarProfile), 1);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  ASSERT_EQ(M().GetObjectCount(), before + 1);
  EXPECT_EQ(M().objects[before].type, kPartition);
  EXPECT_EQ(M().GetObjectSelection(before), kSelected);
  EXPECT_NE(M().GetObjectSelection(south), kSelected);
  EXPECT_GE(M().GetObjectNodeCount(before), 4);
  // The outline lies in the window's plane.
  for (int k = 0; k < M().GetObjectNodeCount(before); ++k) {
    Vector3D p;
    ASSERT_TRUE(M().GetObjectNodePoint(before, k, p));
    EXPECT_NEAR(Dot(p - centre, normal), 0.0, 2.0) << k;
  }
  SunPositionClass folded = SunPosition;
  folded.SetDay(242);
  EXPECT_EQ(SunPosition.dayOfYear, folded.dayOfYear);
  EXPECT_EQ(period.startDay, 10);
  EXPECT_EQ(period.stopDay, 20);
  EXPECT_FLOAT_EQ(period.startHour, 9.0f);
  EXPECT_FLOAT_EQ(period.stopHour, 15.0f);
  EXPECT_FLOAT_EQ(ReadSettingFloat(orielux_settings::kShadeStart), 151.0f);
  EXPECT_FLOAT_EQ(ReadSettingFloat(orielux_settings::kShadeStop), 242.0f);
}

}  // namespace

// "Climate Data..." of the Prevailing Winds dialog loads the climate as the
// program's own climate loading does: its file dialog, the question about
// the site, the climate label and the folder the next load starts in.
TEST_F(ClimateWindTest, ThePrevailingWindsClimateButtonLoadsAsTheClimateCommandDoes) {
  const std::string path = WriteSteadyWindClimate("Westwind", 12, 52.0f);
  std::vector<std::string> titles;
  SetFileDialogFunction([path, &titles](const FileDialogRequest& r) {
    titles.push_back(r.title);
    return FileDialogAnswer{1, path};
  });
  const float latitude = SunPosition.latitude;
  boxes.answers = {kResultNo};
  boxes.shown.clear();
  WithDialog<PrevailingWindsDialog>(cmd::kPrevailingWinds, 0, [](PrevailingWindsDialog& d) {
    auto* climate = d.findChild<QPushButton*>("ButtonClimate");
    ASSERT_NE(climate, nullptr);
    climate->click();
    d.reject();
  });
  EXPECT_EQ(titles, (std::vector<std::string>{"Load Climate Data File"}));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Climate data successfully loaded.\n\nUpdate global position to match climate file?");
  EXPECT_STREQ(TheCurrentClimate().data.name, "Westwind");
  EXPECT_EQ(SunPosition.latitude, latitude) << "answered No: the site stays";
  EXPECT_EQ(window->Files().ClimatePath(), path);
  window->UpdateInfoDisplay();
  EXPECT_EQ(window->findChild<QLabel*>("LabelClimate")->text(), "Westwind.wea");
}
