// The results file of a Resource Consumption run, saved with the results
// window's "Save full results to disk" on the community hall: the section
// names the resource chosen on the page and lays its rows out by kind.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "common/widgets/drawing_panel.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ResourceResultsFileTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "resource-file.olx");
    boxes.answer = kResultOk;
    boxes.answers = {kResultYes};
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    SetFileDialogFunction([this](const FileDialogRequest&) { return FileDialogAnswer{1, saveAs}; });
    ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  ResourcePage& Page() { return window->Part<ResultsParts>()->Resources(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  // Runs the page for a resource without the heating and cooling.
  void Run(int kind) {
    Page().ComboBoxResource->setCurrentIndex(kind);
    Page().CheckBoxHVAC->setChecked(false);
    Page().ButtonResourcesCalculate->click();
  }
  // Runs the page for a resource and checks that the engine drew its graph
  // with results.
  void RunToGraph(int kind) {
    Run(kind);
    const ThermalAnalysisClass& e = Results().Engine();
    ASSERT_EQ(e.graphCode, 50);
    ASSERT_GT(e.resultState, 0);
  }
  // The graph as it is on the screen.
  QImage GraphPicture() { return Results().Window().ImageGraph->Canvas().Image()->copy(); }
  // The red pixels (the invalid colour of the curves) of `picture` within
  // dx across and dy up or down of the graph's model point (x, y).
  int RedPixels(const QImage& picture, float x, float y, int dx, int dy) {
    float at[2];
    Results().Graph().drawing.ModelToScreen(at, x, y, 0.0f);
    int n = 0;
    for (int i = -dx; i <= dx; ++i)
      for (int j = -dy; j <= dy; ++j)
        n += picture.pixelColor(int(at[0] + 0.5f) + i, int(at[1] + 0.5f) + j) == QColor(255, 0, 0);
    return n;
  }
  // Red within a pixel above or below the point.
  bool RedNear(const QImage& picture, float x, float y) { return RedPixels(picture, x, y, 0, 1) > 0; }
  // The hall's speaker switched on from 8:00 to 18:00 only.
  void SpeakerFrom8To18() {
    int speaker = -1;
    for (int o = 0; o < M().GetObjectCount(); ++o)
      if (M().objects[o].type == kSpeaker) speaker = o;
    ASSERT_GE(speaker, 0);
    M().objects[speaker].schedule = -1;
    M().objects[speaker].startTime = 8;
    M().objects[speaker].stopTime = 18;
  }
  // Runs the page for a resource and saves the results: the file's lines.
  std::vector<std::string> RunAndSave(int kind) {
    Run(kind);
    saveAs = olx::testing::TestFolder() + "/resource" + std::to_string(kind) + ".csv";
    EXPECT_EQ(Do(cmd::kSaveResults), 1);
    std::ifstream in(saveAs);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string saveAs;
};

std::vector<double> Numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream cells(line);
  for (std::string cell; std::getline(cells, cell, ',');) v.push_back(std::atof(cell.c_str()));
  return v;
}

// Daily Energy Use: 24 values a day in watt hours; Daily Load Matching: one
// line a day of the electricity used and collected, the used being the
// electricity slot of the day's energy use; water in litres.
TEST_F(ResourceResultsFileTest, TheSectionNamesTheResourceAndLaysOutItsRows) {
  const std::vector<std::string> energy = RunAndSave(0);
  ASSERT_GT(energy.size(), 8u);
  EXPECT_EQ(energy[4], "// DATA, RESOURCE USE - Daily Energy Use");
  EXPECT_EQ(energy[6], "// DAY, HOUR, WATT HOURS (W)");
  EXPECT_EQ(energy.size(), 7u + 365u * 24u);
  // Day -> the day's electricity (slot 3 of its row).
  std::map<int, double> electricity;
  for (std::size_t k = 7; k < energy.size(); ++k) {
    const std::vector<double> v = Numbers(energy[k]);
    ASSERT_EQ(v.size(), 3u) << energy[k];
    if (int(v[1]) == 3) electricity[int(v[0])] = v[2];
  }
  const std::vector<std::string> matching = RunAndSave(1);
  ASSERT_GT(matching.size(), 8u);
  EXPECT_EQ(matching[4], "// DATA, RESOURCE USE - Daily Load Matching");
  EXPECT_EQ(matching[6], "// JULIAN DATE, ELECTRICITY USED (Wh), ELECTRICITY COLLECTED (Wh)");
  EXPECT_EQ(matching.size(), 7u + 365u);
  double used = 0.0;
  for (std::size_t k = 7; k < matching.size(); ++k) {
    const std::vector<double> v = Numbers(matching[k]);
    ASSERT_EQ(v.size(), 3u) << matching[k];
    EXPECT_NEAR(v[1], electricity[int(v[0])], 1.0) << matching[k];
    EXPECT_EQ(v[2], 0.0) << "the hall collects nothing";
    used += v[1];
  }
  EXPECT_GT(used, 0.0);
  const std::vector<std::string> water = RunAndSave(9);
  ASSERT_GT(water.size(), 8u);
  EXPECT_EQ(water[4], "// DATA, RESOURCE USE - Hourly Water Use");
  EXPECT_EQ(water[6], "// DAY, HOUR, LITRES (lt)");
}

// Hourly Electricity Use: the section says its values are watt hours, and
// each hour of a day holds the hall's speaker, on all day at the power its
// element gives (counted by item): 24 times that power a day. Coal is in
// kilograms, not litres.
TEST_F(ResourceResultsFileTest, EachHourlyKindNamesTheUnitOfItsValues) {
  int speaker = -1;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().GetObjectType(k) == kSpeaker) speaker = k;
  ASSERT_GE(speaker, 0);
  const double watts = program.Library().GetElementProperty(M().GetObjectMaterial(speaker), 1);
  ASSERT_GT(watts, 0.0);
  const std::vector<std::string> electricity = RunAndSave(3);
  ASSERT_GT(electricity.size(), 7u + 24u);
  EXPECT_EQ(electricity[4], "// DATA, RESOURCE USE - Hourly Electricity Use");
  EXPECT_EQ(electricity[6], "// DAY, HOUR, WATT HOURS (W)");
  double day = 0.0;
  for (std::size_t k = 7; k < 7u + 24u; ++k) {
    const std::vector<double> v = Numbers(electricity[k]);
    ASSERT_EQ(v.size(), 3u) << electricity[k];
    EXPECT_EQ(v[0], 0.0) << electricity[k];
    day += v[2];
  }
  EXPECT_NEAR(day, 24.0 * watts, 1.0);
  const std::vector<std::string> gas = RunAndSave(4);
  ASSERT_GT(gas.size(), 7u);
  EXPECT_EQ(gas[6], "// DAY, HOUR, WATT HOURS (W)");
  const std::vector<std::string> coal = RunAndSave(6);
  ASSERT_GT(coal.size(), 7u);
  EXPECT_EQ(coal[6], "// DAY, HOUR, KILOGRAMS (kg)");
}

}  // namespace

namespace {

// Daily Energy Use of the hall without its heating and cooling: the speaker
// alone, 50 W all day, uses 1200 Wh every day. The graph stacks it as the
// purple electric area from 0 up to 1200 Wh on every day of the year, with
// nothing above it.
TEST_F(ResourceResultsFileTest, TheEnergyUseGraphStacksTheSpeakersDayUpTo1200Wh) {
  ASSERT_NO_FATAL_FAILURE(RunToGraph(0));
  const ThermalAnalysisClass& e = Results().Engine();
  const float top = 1200.0f;
  ASSERT_GT(e.graphMaximum, top * 1.15f);
  Draw3DClass& d = Results().Graph().drawing;
  const QImage image = GraphPicture();
  const float minX = d.view.modelMin.x, maxX = d.view.modelMax.x;
  const float hour = (maxX - minX) / (365.0f * 24.0f);
  auto pixel = [&](float x, float y) {
    float at[2];
    d.ModelToScreen(at, x, y, 0.0f);
    return image.pixelColor(int(at[0] + 0.5f), int(at[1] + 0.5f));
  };
  const QColor purple(128, 0, 128);
  for (int day : {20, 100, 180, 260, 340}) {
    SCOPED_TRACE(day);
    // Midway between day - 1 and day, between the value grid lines.
    const float x = minX + (float(day) - 0.5f) * 24.0f * hour;
    EXPECT_EQ(pixel(x, top * 0.45f), purple);
    EXPECT_EQ(pixel(x, top * 0.95f), purple);
    EXPECT_NE(pixel(x, top * 1.05f), purple);
    EXPECT_NE(pixel(x, top * 1.12f), purple);
  }
}

// Daily Load Matching of the hall without its heating and cooling: the
// speaker uses 1200 Wh a day and nothing is collected. By hand the scale is
// 1200 + 10^3 rounded to the nearest 10^3, 2000 Wh; the "Electricity Used"
// curve, in the invalid colour (red), runs level at 1200 Wh across the
// year, and nothing red lies halfway down.
TEST_F(ResourceResultsFileTest, TheLoadMatchingGraphDrawsTheSpeakersUseLevelAt1200Wh) {
  ASSERT_NO_FATAL_FAILURE(RunToGraph(1));
  const ThermalAnalysisClass& e = Results().Engine();
  EXPECT_FLOAT_EQ(e.graphMaximum, 2000.0f);
  Draw3DClass& d = Results().Graph().drawing;
  const QImage image = GraphPicture();
  const float minX = d.view.modelMin.x, maxX = d.view.modelMax.x;
  const float day = (maxX - minX) / 365.0f;
  auto redNear = [&](float x, float y) { return RedNear(image, x, y); };
  for (int n : {20, 100, 180, 260, 340}) {
    SCOPED_TRACE(n);
    const float x = minX + (float(n) + 0.5f) * day;
    EXPECT_TRUE(redNear(x, 1200.0f));
    EXPECT_FALSE(redNear(x, 600.0f));
    EXPECT_FALSE(redNear(x, 1500.0f));
  }
}

}  // namespace

namespace {

// The hall's speaker (50 W) switched on from 8:00 to 18:00, "Hourly
// Electricity Use" over 1st and 2nd March (48 hours): the scale by hand is
// 50 + 10 rounded to the nearest 10, 60 Wh; the red curve through each
// hour's value runs at 50 Wh from 8:00 to 17:00 of each day, at 0 in the
// night hours, and climbs between 7:00 and 8:00 (25 Wh half way).
TEST_F(ResourceResultsFileTest, TheHourlyCurveOfTwoDaysFollowsTheSpeakersHours) {
  ASSERT_NO_FATAL_FAILURE(SpeakerFrom8To18());
  ResourcePage& page = Page();
  page.ComboBoxResource->setCurrentIndex(3);  // "Hourly Electricity Use"
  page.ComboBoxFrom->setCurrentIndex(2);
  page.EditFrom->setText("1");
  page.FromChanged(0);
  page.ComboBoxTo->setCurrentIndex(2);
  page.EditTo->setText("2");
  page.ToChanged(0);
  page.CheckBoxSpeakers->setChecked(true);
  page.CheckBoxLights->setChecked(false);
  page.CheckBoxAppliances->setChecked(false);
  page.CheckBoxCumulative->setChecked(false);
  ASSERT_NO_FATAL_FAILURE(RunToGraph(3));
  const ThermalAnalysisClass& e = Results().Engine();
  EXPECT_FLOAT_EQ(e.graphMaximum, 60.0f);
  Draw3DClass& d = Results().Graph().drawing;
  const QImage image = GraphPicture();
  const float minX = d.view.modelMin.x, maxX = d.view.modelMax.x;
  const float hour = (maxX - minX) / 48.0f;
  const float sy = d.view.modelMax.y / e.graphMaximum;
  auto redNear = [&](float h, float wh) { return RedNear(image, minX + h * hour, wh * sy); };
  for (int day : {0, 1}) {
    SCOPED_TRACE(day);
    const float at = 24.0f * float(day);
    for (float h : {9.5f, 12.5f, 16.5f}) {
      EXPECT_TRUE(redNear(at + h, 50.0f)) << h;
      EXPECT_FALSE(redNear(at + h, 25.0f)) << h;
    }
    EXPECT_TRUE(redNear(at + 7.5f, 25.0f));
    EXPECT_FALSE(redNear(at + 3.5f, 50.0f));
    EXPECT_FALSE(redNear(at + 21.5f, 50.0f));
  }
}

}  // namespace

namespace {

// Daily Load Matching of the hall's speaker over the year (1200 Wh a day)
// stored for comparison, then worked out again with the speaker on from
// 8:00 to 18:00 only (500 Wh a day): the stored use stays in the picture as
// red marks at 1200 Wh every (364 / 90 =) 4 days, a cross on every fourth
// mark from day 4 on, while the new curve runs at 500 Wh.
TEST_F(ResourceResultsFileTest, AStoredLoadMatchingYearShowsAsRedCrossesAtItsUse) {
  ASSERT_NO_FATAL_FAILURE(RunToGraph(1));
  ASSERT_EQ(Results().Engine().startDay, 0);
  ASSERT_EQ(Results().Engine().endDay, 364);
  Results().Window().StoreForComparison();
  ASSERT_EQ(Results().Engine().storedGraphCode, 50);
  ASSERT_NO_FATAL_FAILURE(SpeakerFrom8To18());
  ASSERT_NO_FATAL_FAILURE(RunToGraph(1));
  ASSERT_EQ(Results().Engine().storedGraphCode, 50);
  Draw3DClass& d = Results().Graph().drawing;
  const QImage image = GraphPicture();
  const float minX = d.view.modelMin.x, maxX = d.view.modelMax.x;
  const float day = (maxX - minX) / 365.0f;
  auto redAround = [&](float x, float y) { return RedPixels(image, x, y, 2, 2); };
  for (int n : {4, 20, 100, 196, 340}) {
    SCOPED_TRACE(n);
    EXPECT_GE(redAround(minX + float(n) * day, 1200.0f), 3) << "a cross";
    EXPECT_TRUE(RedNear(image, minX + (float(n) + 0.5f) * day, 500.0f)) << "the new use";
    EXPECT_EQ(redAround(minX + float(n) * day, 900.0f), 0);
  }
}

}  // namespace

namespace {

// The time axis follows the length of the period: its vertical grid lines
// stand at every hour of a two-day period, at every day of a month, at the
// 1st, 7th, 14th, 21st and 28th over a quarter and at the 1st, 14th and 28th
// over a year, and not in between. Read off the picture: the column of
// pixels over a band of the graph that no curve and no value line crosses
// (42..48 % of the scale for an hourly curve at 0 or 50 of 60 Wh, away
// from its rises and falls, 35..38 %
// for a load matching year at 500 of 600 Wh) has lit pixels only where a
// line stands.
TEST_F(ResourceResultsFileTest, TheTimeAxisLinesFollowTheLengthOfThePeriod) {
  ASSERT_NO_FATAL_FAILURE(SpeakerFrom8To18());
  struct Case {
    const char* name;
    int kind, fromMonth, fromDay, toMonth, toDay;
    std::vector<float> lines, gaps;  // hours from the start of the period
    float bandLow, bandHigh;         // fractions of the value scale
  };
  std::vector<float> everyHour, halfHours, everyDay, halfDays;
  for (int h = 1; h < 48; ++h) {
    everyHour.push_back(float(h));
    if (h % 24 != 8 && h % 24 != 18) halfHours.push_back(float(h) - 0.5f);  // not on the ramps
  }
  for (int n = 1; n < 31; ++n) everyDay.push_back(24.0f * float(n)), halfDays.push_back(24.0f * (float(n) + 0.5f));
  auto days = [](std::vector<int> ns) {
    std::vector<float> hours;
    for (int n : ns) hours.push_back(24.0f * float(n));
    return hours;
  };
  const std::vector<Case> cases{
      {"two days", 3, 2, 1, 2, 2, everyHour, halfHours, 0.42f, 0.48f},
      {"a month", 3, 2, 1, 2, 31, everyDay, halfDays, 0.42f, 0.48f},
      // 1st January to 31st March: 7th Jan is day 6, 1st Feb day 31.
      {"a quarter", 1, 0, 1, 2, 31, days({6, 13, 20, 27, 31, 37, 44, 51, 58, 65, 72, 86}), days({2, 9, 16, 24, 40, 62, 80}),
       0.35f, 0.38f},
      {"a year", 1, 0, 1, 11, 31, days({13, 27, 31, 59, 90, 120, 151, 181, 194, 208, 212, 334, 347}),
       days({6, 20, 37, 51, 100, 200, 340, 355}), 0.35f, 0.38f},
  };
  ResourcePage& page = Page();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page.ComboBoxResource->setCurrentIndex(c.kind);
    page.ComboBoxFrom->setCurrentIndex(c.fromMonth);
    page.EditFrom->setText(QString::number(c.fromDay));
    page.FromChanged(0);
    page.ComboBoxTo->setCurrentIndex(c.toMonth);
    page.EditTo->setText(QString::number(c.toDay));
    page.ToChanged(0);
    page.CheckBoxSpeakers->setChecked(true);
    page.CheckBoxCumulative->setChecked(false);
    ASSERT_NO_FATAL_FAILURE(RunToGraph(c.kind));
    const ThermalAnalysisClass& e = Results().Engine();
    Draw3DClass& d = Results().Graph().drawing;
    const QImage image = GraphPicture();
    const float minX = d.view.modelMin.x, maxX = d.view.modelMax.x, maxY = d.view.modelMax.y;
    const float hour = (maxX - minX) / (float(e.endDay - e.startDay + 1 + (e.endDay < e.startDay ? 365 : 0)) * 24.0f);
    const QColor background = image.pixelColor(2, 2);
    auto lit = [&](float h) {
      float top[2], bottom[2];
      d.ModelToScreen(top, minX + h * hour, c.bandHigh * maxY, 0.0f);
      d.ModelToScreen(bottom, minX + h * hour, c.bandLow * maxY, 0.0f);
      int n = 0;
      for (int y = int(top[1] + 1.0f); y < int(bottom[1]); ++y) n += image.pixelColor(int(top[0] + 0.5f), y) != background;
      return n;
    };
    for (float h : c.lines) EXPECT_GE(lit(h), 2) << "a line at hour " << h;
    for (float h : c.gaps) EXPECT_EQ(lit(h), 0) << "no line at hour " << h;
  }
}

}  // namespace
