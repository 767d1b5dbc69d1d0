// The Solar Exposure and Resource Consumption pages of the results window,
// through the real main window on the sample house with the shipped weather
// file: each period and kind calculates, writes its table and draws its graph.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>
#include <string>

#include "analysis/solar/ui/ray_cost_dialogs.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "common/work_feedback.h"
#include "libraries/element_library.h"
#include "libraries/editors/pick_list_dialog.h"
#include "libraries/schedule_library.h"
#include "model/model_records.h"
#include "common/widgets/drawing_panel.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// The shown graph saved through "Save to Disk..." as a metafile (an SVG
// file) of this name in the test folder: the file's text.
std::string SavedGraphSvg(TFormGraph& form, const std::string& name) {
  const std::string path = olx::testing::TestFolder() + "/" + name;
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  const int saved = form.SaveGraphImage();
  SetFileDialogFunction({});
  EXPECT_EQ(saved, 1);
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct SolarResourceGraphsTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    boxes.answer = kResultOk;
    boxes.answers = {kResultYes};
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  TFormGraph& Form() { return Results().Window(); }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  std::string Memo(int page) { return Form().Memo(page)->toPlainText().toStdString(); }
  // The south window worked out with full overshadowing for the page's
  // period item `period` (0 Single Day, 1 Average Daily) and, for a single
  // day, `day` (0 = 1st January): the graph code it gives.
  void SouthWindowRun(int period, int day, int graphCode) {
    const int south = SelectSouthWindow();
    ASSERT_GE(south, 0);
    M().objects[south].state = kSelected;
    ASSERT_EQ(Do(cmd::kSolarExposure), 1);
    SolarPage& solar = Results().Solar();
    solar.ComboBoxOvershadowing->setCurrentIndex(3);
    solar.ComboBoxSolarPeriod->setCurrentIndex(period);
    if (period == 0) solar.TrackBarRadDate->setValue(day);
    solar.Recalculate();
    ASSERT_EQ(Engine().graphCode, graphCode);
  }
  // The south window's Single Day graph for `day`.
  void SouthWindowDay(int day) { SouthWindowRun(0, day, kGraphSolarDay); }
  // The south window's year as a month-by-hour grid ("Average Daily").
  void SouthWindowYear() { SouthWindowRun(1, 0, kGraphSolarYear); }
  void KeepPicture(const std::string& name) {
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      Form().ImageGraph->Canvas().Image()->save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
  }
};

// Lines of a memo starting with a month's short name and a colon, split at
// tabs into numbers.
std::vector<std::vector<double>> MonthRows(const std::string& memo) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(memo);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 5 || line[3] != ':' || !std::isupper(static_cast<unsigned char>(line[0]))) continue;
    std::vector<double> v;
    std::istringstream cells(line.substr(4));
    std::string cell;
    while (std::getline(cells, cell, '\t'))
      if (cell.find_first_not_of(" ") != std::string::npos) v.push_back(std::atof(cell.c_str()));
    rows.push_back(v);
  }
  return rows;
}

std::vector<double> TotalsRow(const std::string& memo) {
  const std::size_t at = memo.find("TOTALS\t");
  std::vector<double> v;
  if (at == std::string::npos) return v;
  std::istringstream cells(memo.substr(at + 7, memo.find('\n', at) - at - 7));
  std::string cell;
  while (std::getline(cells, cell, '\t'))
    if (cell.find_first_not_of(" ") != std::string::npos) v.push_back(std::atof(cell.c_str()));
  return v;
}

TEST_F(SolarResourceGraphsTest, EachSolarPeriodWritesItsTableAndDrawsItsGraph) {
  const int south = SelectSouthWindow();
  ASSERT_GE(south, 0);
  M().objects[south].state = kSelected;  // as a click leaves it
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& solar = Results().Solar();
  solar.ComboBoxOvershadowing->setCurrentIndex(3);
  struct Case { const char* title; int code; } cases[] = {{"HOURLY SOLAR EXPOSURE", kGraphSolarDay},
                                                          {"AVERAGE DAILY SOLAR EXPOSURE", kGraphSolarYear},
                                                          {"TOTAL MONTHLY SOLAR EXPOSURE", kGraphSolarYear},
                                                          {"TOTAL MONTHLY SOLAR EXPOSURE", kGraphSolarYear}};
  for (int period = 0; period < 4; ++period) {
    solar.ComboBoxSolarPeriod->setCurrentIndex(period);
    EXPECT_EQ(solar.TrackBarRadDate->isVisibleTo(&solar), period == 0);
    EXPECT_EQ(solar.ComboBoxDisplay->isVisibleTo(&solar), period != 0);
    if (period == 0) {
      solar.TrackBarRadDate->setValue(172);
      EXPECT_EQ(solar.LabelRadDate->text(), "22nd June");
      EXPECT_EQ(Engine().resultState, 0);  // moved without Ctrl: no results until Recalculate
    } else {
      EXPECT_EQ(solar.LabelRadDate->text(), "Entire Year");
    }
    solar.Recalculate();
    KeepPicture("solar_period_" + std::to_string(period));
    const std::string memo = Memo(kPageSolar);
    EXPECT_EQ(memo.rfind(cases[period].title, 0), 0u) << memo;
    EXPECT_EQ(Engine().graphCode, cases[period].code);
    EXPECT_NE(memo.find("Object: " + std::to_string(south)), std::string::npos) << memo;
    if (period == 0) {
      EXPECT_NE(memo.find("Date: 22nd June"), std::string::npos) << memo;
      EXPECT_EQ(Form().Graph().form.hint, "Object " + std::to_string(south));
    }
    if (period == 2 || period == 3) {
      // The year's totals are the sums of the twelve months (global,
      // reflected, collected per m² and in all), to the rounding shown.
      const auto months = MonthRows(memo);
      const auto totals = TotalsRow(memo);
      ASSERT_EQ(months.size(), 12u) << memo;
      ASSERT_EQ(totals.size(), 4u) << memo;
      const int column[4] = {0, 2, 3, 4};
      for (int c = 0; c < 4; ++c) {
        double sum = 0.0;
        for (const auto& m : months) sum += m[std::size_t(column[c])];
        EXPECT_NEAR(totals[std::size_t(c)], sum, 0.06 * 12 + 0.01) << c << "\n" << memo;
      }
      EXPECT_EQ(Engine().resultState, period == 3 ? 3 : 2);
    }
  }
}

// The hour rows of a Single Day table: hour -> {global, angle, shade, reflected, received, W}.
std::map<int, std::vector<double>> HourRows(const std::string& memo) {
  std::map<int, std::vector<double>> rows;
  std::istringstream in(memo);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 4 || line[2] != ':' || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    std::vector<double> v;
    std::istringstream cells(line.substr(3));
    std::string cell;
    while (std::getline(cells, cell, '\t'))
      if (cell.find_first_not_of(" ") != std::string::npos) v.push_back(std::atof(cell.c_str()));
    rows[std::atoi(line.c_str())] = v;
  }
  return rows;
}

TEST_F(SolarResourceGraphsTest, TwoObjectsOnASingleDayAverageTheirHoursAndAddTheirAreas) {
  std::vector<int> windows;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].type == kWindow) windows.push_back(k);
  ASSERT_GE(windows.size(), 2u);
  const int a = windows[0], b = windows[1];
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& solar = Results().Solar();
  solar.ComboBoxSolarPeriod->setCurrentIndex(0);
  solar.ComboBoxOvershadowing->setCurrentIndex(4);  // None
  solar.TrackBarRadDate->setValue(100);
  auto run = [&](std::initializer_list<int> chosen) {
    for (int k = 0; k < M().GetObjectCount(); ++k) M().objects[k].state = kNotSelected;
    for (int k : chosen) M().objects[k].state = kSelected;
    M().selectedCount = int(chosen.size());
    M().currentObject = *chosen.begin();
    solar.Recalculate();
    return Memo(kPageSolar);
  };
  const auto one = HourRows(run({a}));
  const auto two = HourRows(run({b}));
  const std::string memo = run({a, b});
  const auto both = HourRows(memo);
  EXPECT_NE(memo.find("Objects: 2\t(Exposed Area: "), std::string::npos) << memo;
  EXPECT_EQ(Form().Graph().form.hint, "2 Objects");
  ASSERT_FALSE(both.empty()) << memo;
  const double areas = M().GetObjectArea(a) + M().GetObjectArea(b);
  double received = 0.0;
  for (const auto& [hour, row] : both) {
    if (!row.empty()) received += row.back();
    ASSERT_EQ(row.size(), 6u) << hour;
    const auto ra = one.count(hour) ? one.at(hour) : std::vector<double>(6, 0.0);
    const auto rb = two.count(hour) ? two.at(hour) : std::vector<double>(6, 0.0);
    EXPECT_NEAR(row[4], (ra[4] + rb[4]) / 2.0, 1.01) << hour << "\n" << memo;  // received, averaged
    EXPECT_NEAR(row[5], row[4] * areas, 0.5 * areas + 1.0) << hour;             // W: over both areas
  }
  EXPECT_GT(received, 100.0) << memo;
}

TEST_F(SolarResourceGraphsTest, EscInJuneOfAFullHourlyRunKeepsFiveMonthsAndNoTotals) {
  const int south = SelectSouthWindow();
  ASSERT_GE(south, 0);
  M().objects[south].state = kSelected;
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& solar = Results().Solar();
  solar.ComboBoxSolarPeriod->setCurrentIndex(3);
  solar.ComboBoxOvershadowing->setCurrentIndex(3);
  // The user presses Esc as the run reaches June.
  WorkFeedback& fb = Engine().Feedback();
  const auto shown = fb.status;
  std::string detail;
  fb.status = [&](const char* message, const char* d) {
    if (message && std::string(message) == "Shading: June") fb.RequestStop();
    if (d) detail = d;
    if (shown) shown(message, d);
  };
  solar.Recalculate();
  fb.status = shown;
  fb.ClearStop();
  const std::string memo = Memo(kPageSolar);
  EXPECT_EQ(MonthRows(memo).size(), 5u) << memo;
  EXPECT_EQ(memo.find("TOTALS"), std::string::npos) << memo;
  EXPECT_EQ(detail, "Calculation aborted by user!");
  EXPECT_EQ(Engine().graphCode, kGraphSolarYear);
}

TEST_F(SolarResourceGraphsTest, ResourceGraphsLabelTheirTimeAxisByThePeriodsLength) {
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& res = Results().Resources();
  struct Case { int kind; const char* from; int fromMonth; const char* to; int toMonth; const char* name; const char* period; } cases[] = {
      {3, "1", 5, "2", 5, "res_elec_two_days", "1st June to 2nd June"},
      {3, "1", 5, "30", 5, "res_elec_month", "1st June to 30th June"},
      {9, "1", 0, "31", 11, "res_water_year", "1st January to 31st December"},
      {1, "1", 0, "31", 11, "res_match_year", "1st January to 31st December"}};
  for (const Case& c : cases) {
    res.ComboBoxResource->setCurrentIndex(c.kind);
    res.ComboBoxFrom->setCurrentIndex(c.fromMonth);
    res.EditFrom->setText(c.from);
    res.FromChanged(0);
    res.ComboBoxTo->setCurrentIndex(c.toMonth);
    res.EditTo->setText(c.to);
    res.ToChanged(0);
    res.Recalculate();
    KeepPicture(c.name);
    const std::string memo = Memo(kPageResources);
    EXPECT_EQ(memo.rfind(std::string("RESOURCE USAGE - ") + res.ComboBoxResource->currentText().toStdString(), 0), 0u)
        << memo;
    EXPECT_EQ(Engine().graphCode, kGraphResources) << c.name;
  }
}

struct HallResourcesTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "hall.olx");
    boxes.answer = kResultOk;
    boxes.answers = {kResultYes};
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  TFormGraph& Form() { return Results().Window(); }
  std::string Memo(int page) { return Form().Memo(page)->toPlainText().toStdString(); }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  // Recalculates resource `kind` over January, of the appliances alone; the
  // page's table.
  std::string JanuaryOfTheAppliances(int kind) {
    ResourcePage& res = Results().Resources();
    res.ComboBoxResource->setCurrentIndex(kind);
    res.ComboBoxFrom->setCurrentIndex(0);
    res.EditFrom->setText("1");
    res.FromChanged(0);
    res.ComboBoxTo->setCurrentIndex(0);
    res.EditTo->setText("31");
    res.ToChanged(0);
    res.CheckBoxHVAC->setChecked(false);
    res.CheckBoxSpeakers->setChecked(false);
    res.CheckBoxLights->setChecked(false);
    res.CheckBoxAppliances->setChecked(true);
    res.CheckBoxCumulative->setChecked(false);
    res.CheckBoxCO2->setChecked(false);
    res.Recalculate();
    return Memo(kPageResources);
  }
  // An appliance element of these property values, counted by item, put in
  // the hall and on from 8:00 to 18:00 (ten hours a day): its element, or
  // -1 with a failure when the hall is missing.
  int AddHallAppliance(const char* name, std::initializer_list<std::pair<int, float>> uses) {
    LibraryClass& library = program.Library();
    const int e = library.AddElementSlot();
    ElementRecord* el = library.GetElement(e);
    el->type = kAppliance;
    std::snprintf(el->name, sizeof el->name, "%s", name);
    el->costMeasure = 2;  // counted by item
    for (const auto& [property, value] : uses) el->properties[property] = value;
    int hall = -1;
    for (int z = 1; z < M().GetZoneCount(); ++z)
      if (M().GetZoneName(z, 0) == std::string("Hall")) hall = z;
    EXPECT_GT(hall, 0);
    if (hall <= 0) return -1;
    ObjectData& o = M().objects[AddObject(kAppliance, kObjPoint, {{2000, 2000, 500}})];
    o.material = e;
    o.zone = hall;
    o.schedule = -1;
    o.startTime = 8;
    o.stopTime = 18;
    return e;
  }
};

TEST_F(HallResourcesTest, DailyEnergyUseWithHvacCarriesTheHallsLoads) {
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& res = Results().Resources();
  res.ComboBoxResource->setCurrentIndex(0);
  res.ComboBoxFrom->setCurrentIndex(0);
  res.EditFrom->setText("1");
  res.FromChanged(0);
  res.ComboBoxTo->setCurrentIndex(11);
  res.EditTo->setText("31");
  res.ToChanged(0);
  res.CheckBoxHVAC->setChecked(true);
  res.CheckBoxLights->setChecked(true);
  res.Recalculate();
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    Form().ImageGraph->Canvas().Image()->save(QString(dir) + "/hall_energy_year.png");
  const std::string memo = Memo(kPageResources);
  // Each month's heating and cooling are the sums of its days in the graph,
  // which draws them as the stacked areas.
  std::istringstream in(memo);
  std::string line;
  int month = 0, firstDay = 0;
  const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  double heating = 0.0, cooling = 0.0;
  while (std::getline(in, line)) {
    if (month >= 12 || line.size() < 4 || line[3] != '\t' || !std::isupper(static_cast<unsigned char>(line[0])) ||
        line.rfind("MONTH", 0) == 0)
      continue;
    double h = 0.0, c = 0.0;
    ASSERT_EQ(std::sscanf(line.c_str() + 4, "%lf %lf", &h, &c), 2) << line;
    double dh = 0.0, dc = 0.0;
    for (int d = firstDay; d < firstDay + days[month]; ++d) dh += Engine().graph->rows[d][1], dc += Engine().graph->rows[d][2];
    EXPECT_NEAR(h, dh * 0.001, 0.01) << line;
    EXPECT_NEAR(c, dc * 0.001, 0.01) << line;
    heating += h, cooling += c;
    firstDay += days[month++];
  }
  EXPECT_EQ(month, 12) << memo;
  // The hall is heated in winter and cooled in summer.
  EXPECT_GT(heating, 1000.0);
  EXPECT_GT(cooling, 1000.0);
  EXPECT_GT(Engine().graphMaximum, 0.0f);
}

TEST_F(HallResourcesTest, EscInMarchEndsTheYearsRunWithTheMonthsDone) {
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& res = Results().Resources();
  res.ComboBoxResource->setCurrentIndex(0);
  res.ComboBoxFrom->setCurrentIndex(0);
  res.EditFrom->setText("1");
  res.FromChanged(0);
  res.ComboBoxTo->setCurrentIndex(11);
  res.EditTo->setText("31");
  res.ToChanged(0);
  res.CheckBoxHVAC->setChecked(true);
  WorkFeedback& fb = Engine().Feedback();
  const auto shown = fb.status;
  std::string detail;
  fb.status = [&](const char* message, const char* d) {
    if (message && std::string(message).find("1st March") != std::string::npos) fb.RequestStop();
    if (d) detail = d;
    if (shown) shown(message, d);
  };
  res.Recalculate();
  fb.status = shown;
  fb.ClearStop();
  const std::string memo = Memo(kPageResources);
  EXPECT_NE(memo.find("\nFeb\t"), std::string::npos) << memo;
  EXPECT_EQ(memo.find("\nApr\t"), std::string::npos) << memo;
  EXPECT_EQ(detail, "Calculation aborted by user!") << memo;
  // The months after the stop hold nothing in the graph.
  for (int d = 90; d < 365; ++d) EXPECT_EQ(Engine().graph->rows[d][1] + Engine().graph->rows[d][2], 0.0f) << d;
}

// The hall's speaker (50 W, always on) by hand over 1st December to 31st
// January, a period over the year's end: "Hourly Electricity Use" puts
// 50 Wh in each hour's slot; each month is 50 x 24 x 31 = 37200 Wh, 37.2
// kWh, at the flat rate of the costs dialog (0.071 a kWh) 2.64, with no
// base-cost schedule nothing scheduled; cumulative, the TOTAL row is 74.4
// kWh and 5.28, and 31 December's last hour carries on into 1 January.
// "Daily Energy Use" as CO2: 1200 Wh a day x 0.031944 over 31 days is
// 1.19 tonC of electricity a month, nothing else.
TEST_F(HallResourcesTest, TheSpeakersElectricityOverTheYearsEndByHand) {
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& res = Results().Resources();
  // The shipped hall keeps the program's prices and no price schedules
  // (it opened with every price nil and its first schedule as both price
  // schedules).
  EXPECT_FLOAT_EQ(Engine().electricityBaseRate, 0.071f);
  EXPECT_FLOAT_EQ(Engine().electricityBuyBackRate, 0.065f);
  EXPECT_FLOAT_EQ(Engine().fuelPrices[2], 0.014f);
  EXPECT_EQ(Engine().baseRateSchedule, -1);
  EXPECT_EQ(Engine().buyBackSchedule, -1);
  auto period = [&] {
    res.ComboBoxFrom->setCurrentIndex(11);
    res.EditFrom->setText("1");
    res.FromChanged(0);
    res.ComboBoxTo->setCurrentIndex(0);
    res.EditTo->setText("31");
    res.ToChanged(0);
  };
  res.ComboBoxResource->setCurrentIndex(3);
  period();
  res.CheckBoxHVAC->setChecked(false);
  res.CheckBoxSpeakers->setChecked(true);
  res.CheckBoxCumulative->setChecked(true);
  res.Recalculate();
  std::string memo = Memo(kPageResources);
  char row[160];
  std::snprintf(row, sizeof row, "\nDec\t%14.1f\t%14.2f\t%14.2f\n", 37.2, 0.0, 37.2 * 0.071);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
  std::snprintf(row, sizeof row, "\nJan\t%14.1f\t%14.2f\t%14.2f\n", 37.2, 0.0, 37.2 * 0.071);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
  std::snprintf(row, sizeof row, "\nTOTAL\t%14.1f\t%14.2f\t%14.2f", 74.4, 0.0, 74.4 * 0.071);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
  EXPECT_EQ(Engine().endDay, 30) << "the period's end stays a day of the year";
  // Cumulative hour by hour: 1 December's hours run 50, 100, ... 1200 Wh;
  // 1 January starts from 31 December's last hour, 31 x 1200 Wh.
  EXPECT_FLOAT_EQ(Engine().graph->rows[334][0], 50.0f);
  EXPECT_FLOAT_EQ(Engine().graph->rows[334][23], 1200.0f);
  EXPECT_FLOAT_EQ(Engine().graph->rows[0][0], 31 * 1200.0f + 50.0f);
  EXPECT_FLOAT_EQ(Engine().graph->rows[30][23], 62 * 1200.0f);

  res.ComboBoxResource->setCurrentIndex(0);
  period();
  res.CheckBoxCumulative->setChecked(false);
  res.CheckBoxCO2->setChecked(true);
  res.Recalculate();
  memo = Memo(kPageResources);
  EXPECT_NE(memo.find("(tonC)"), std::string::npos) << memo;
  for (const char* month : {"Dec", "Jan"}) {
    std::snprintf(row, sizeof row, "\n%s\t %12.2f\t %12.2f\t %12.2f\t %12.2f\t %12.2f", month, 0.0, 0.0,
                  1200.0 * 0.031944 * 31 * 0.001, 0.0, 0.0);
    EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
  }
  EXPECT_EQ(memo.find("TOTAL"), std::string::npos) << "no TOTAL row without the cumulative graph";
  EXPECT_NEAR(Engine().graph->rows[0][3], 1200.0 * 0.031944, 1e-3);
}

}  // namespace

namespace {

// A boiler appliance put in the hall, counted by item, on from 8:00 to 18:00
// (ten hours a day), over January (31 days, 310 hours) by hand: each hourly
// kind puts its hourly use in slots 8 to 17 of each day and writes the
// month's amount / 1000 in its unit with the cost at the price of the costs
// dialog (none for water); "Daily Energy Use" turns fuel oil, kerosene and
// coal into Wh (11200 Wh/l, 11300 Wh/l, 7800 Wh/kg); the electricity it
// makes is sold at the buy-back rate.
// The value axis of the resource graph in the unit of what was counted:
// a boiler burning 3000 kg of coal and 3000 litres of fuel oil an hour puts
// the axis top at 4000 (3000 + 1000 to the nearest 1000); its labels, every
// 800, are in thousands and the top one names the unit: tons of coal,
// kilolitres of oil, tons of carbon for the day's energy in carbon. The page
// just shown, before any run, draws the axes, the period and no curve.
TEST_F(HallResourcesTest, TheValueAxisNamesTheUnitOfWhatWasCounted) {
  ASSERT_GE(AddHallAppliance("Boiler", {{1, 3000.0f}, {5, 3000.0f}}), 0);
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& res = Results().Resources();
  const std::string path = olx::testing::TestFolder() + "/resources.svg";
  // The labels of the graph as saved (a metafile is an SVG file).
  auto labels = [&] {
    SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    const int saved = Form().SaveGraphImage();
    SetFileDialogFunction({});
    EXPECT_EQ(saved, 1);
    std::ifstream in(path);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
      const std::size_t open = svg.find('>', at), close = svg.find("</text>", at);
      if (open != std::string::npos && close != std::string::npos && open < close)
        out.push_back(svg.substr(open + 1, close - open - 1));
    }
    return out;
  };
  auto has = [](const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
  };
  auto dump = [](const std::vector<std::string>& all) {
    std::string text;
    for (const std::string& t : all) text += "[" + t + "] ";
    return text;
  };
  {
    SCOPED_TRACE("before any run");
    ASSERT_EQ(Engine().resultState, 0);
    const std::vector<std::string> all = labels();
    EXPECT_TRUE(has(all, "1st January to 31st December")) << dump(all);
    EXPECT_FALSE(has(all, "Heating")) << dump(all);
  }
  res.ComboBoxFrom->setCurrentIndex(0);
  res.EditFrom->setText("1");
  res.FromChanged(0);
  res.ComboBoxTo->setCurrentIndex(0);
  res.EditTo->setText("2");
  res.ToChanged(0);
  res.CheckBoxHVAC->setChecked(false);
  res.CheckBoxSpeakers->setChecked(false);
  res.CheckBoxLights->setChecked(false);
  res.CheckBoxAppliances->setChecked(true);
  const struct {
    int kind;
    bool carbon;
    const char* unit;
  } kinds[] = {{6, false, "ton"}, {7, false, "kLt"}, {0, true, "tonC"}, {0, false, "kWh"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.unit);
    res.ComboBoxResource->setCurrentIndex(k.kind);
    res.CheckBoxCO2->setChecked(k.carbon);
    res.Recalculate();
    ASSERT_GT(Engine().graphMaximum, 2000.0f);
    const std::vector<std::string> all = labels();
    EXPECT_TRUE(has(all, k.unit)) << dump(all);
    for (const char* other : {"ton", "kLt", "tonC", "kWh", "kg", "lt", "kgC", "Wh"})
      if (std::string(other) != k.unit) {
        EXPECT_FALSE(has(all, other)) << other << ": " << dump(all);
      }
    if (k.kind != 0) {
      EXPECT_EQ(Engine().graphMaximum, 4000.0f);
      for (const char* value : {"0.0", "0.8", "1.6", "2.4", "3.2"}) EXPECT_TRUE(has(all, value)) << value << dump(all);
    }
  }
}

TEST_F(HallResourcesTest, AnAppliancesFuelsWaterAndElectricityOverJanuaryByHand) {
  ASSERT_GE(AddHallAppliance("Boiler", {{1, 0.5f},
                                        {2, 0.2f},
                                        {3, 2000.0f},
                                        {4, 1000.0f},
                                        {5, 1.5f},
                                        {11, 300.0f},
                                        {12, 200.0f},
                                        {13, 10.0f},
                                        {14, 8.0f}}),
            0);

  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& res = Results().Resources();
  const ThermalAnalysisClass& en = Engine();
  const double hours = 31 * 10;
  const struct {
    int kind;
    const char* unit;
    double perHour, price;
  } kinds[] = {
      {4, "kWh", 2000.0, en.fuelPrices[2]}, {5, "kWh", 1000.0, en.fuelPrices[3]}, {6, "tom", 1.5, en.coalPrice},
      {7, "kLt", 0.5, en.fuelPrices[0]},    {8, "kLt", 0.2, en.fuelPrices[1]},    {9, "kLt", 10.0, 0.0},
      {10, "kLt", 8.0, 0.0},
  };
  char row[160];
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    const std::string memo = JanuaryOfTheAppliances(k.kind);
    std::snprintf(row, sizeof row, "\nMONTH  \t   AMOUNT (%s)\t       COST (", k.unit);
    EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
    const double amount = k.perHour * hours;
    std::snprintf(row, sizeof row, "\nJan\t%14.3f\t%14.2f", amount * 0.001, amount * k.price);
    EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
    EXPECT_EQ(memo.find("\nFeb\t"), std::string::npos) << memo;
    for (int h = 0; h < 24; ++h)
      EXPECT_FLOAT_EQ(en.graph->rows[14][h], h >= 8 && h < 18 ? float(k.perHour) : 0.0f) << h;
  }

  res.ComboBoxResource->setCurrentIndex(0);
  res.Recalculate();
  std::string memo = Memo(kPageResources);
  const double electric = 300.0 * hours, gas = 3000.0 * hours,
               fossil = (0.5 * 11200 + 0.2 * 11300 + 1.5 * 7800) * hours;
  std::snprintf(row, sizeof row, "\nJan\t %12.2f\t %12.2f\t %12.2f\t %12.2f\t %12.2f", 0.0, 0.0, electric * 0.001,
                gas * 0.001, fossil * 0.001);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;

  // Its 200 W of electricity made: "Hourly Solar Collection" at the flat
  // buy-back rate (no schedule: nothing scheduled) and "Daily Load Matching"
  // with its 300 W used at the base cost and the 200 W made at the buy-back.
  ASSERT_EQ(en.baseRateSchedule, -1);
  ASSERT_EQ(en.buyBackSchedule, -1);
  const double made = 200.0 * hours;
  res.ComboBoxResource->setCurrentIndex(2);
  res.Recalculate();
  memo = Memo(kPageResources);
  std::snprintf(row, sizeof row, "\nJan\t%14.1f\t%14.2f\t%14.2f", made * 0.001, 0.0,
                made * 0.001 * en.electricityBuyBackRate);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
  EXPECT_FLOAT_EQ(en.graph->rows[14][12], 200.0f);
  res.ComboBoxResource->setCurrentIndex(1);
  res.Recalculate();
  memo = Memo(kPageResources);
  std::snprintf(row, sizeof row, "\nJan\t%13.1f %9.2f\t%13.1f %9.2f", electric * 0.001,
                electric * 0.001 * en.electricityBaseRate, made * 0.001, made * 0.001 * en.electricityBuyBackRate);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
}

// A boiler burning 1.2 Wh of gas an hour over January: the value axis of
// "Hourly Nat. Gas Use" runs to 2 Wh, and its labels, at every fifth of it,
// read 0.0, 0.4, 0.8, 1.2 and 1.6 (whole numbers would read 0, 0, 1, 1, 2),
// with the unit at the top. The graph saved as a metafile carries them.
TEST_F(HallResourcesTest, ASmallValueAxisLabelsEachStepWithItsOwnNumber) {
  ASSERT_GE(AddHallAppliance("Boiler", {{3, 1.2f}}), 0);
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  JanuaryOfTheAppliances(4);
  const QString kind = Results().Resources().ComboBoxResource->currentText();
  ASSERT_NE(kind.indexOf("Gas"), -1) << kind.toStdString();
  ASSERT_FLOAT_EQ(Engine().graphMaximum, 2.0f);
  const std::string svg = SavedGraphSvg(Form(), "gas.svg");
  ASSERT_FALSE(svg.empty());
  for (const char* label : {">0.0<", ">0.4<", ">0.8<", ">1.2<", ">1.6<", ">Wh<"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  EXPECT_EQ(svg.find(">0<"), std::string::npos) << "a whole-number label";
}

}  // namespace

namespace {

// The hourly graph of the south window on 21st December stored for
// comparison, then 1st March worked out: the stored received curve stays in
// the picture as red crosses at the middle of each hour, at December's
// values (the house's eaves shade the window whole in June).
TEST_F(SolarResourceGraphsTest, AStoredHourlyDayShowsAsRedCrossesUnderTheNextDay) {
  ASSERT_NO_FATAL_FAILURE(SouthWindowDay(354));
  SolarPage& solar = Results().Solar();
  Form().StoreForComparison();
  ASSERT_EQ(Engine().storedGraphCode, kGraphSolarDay);
  float december[24];
  for (int h = 0; h < 24; ++h) december[h] = Engine().graph->rows[0][h];
  solar.TrackBarRadDate->setValue(59);
  solar.Recalculate();
  ASSERT_EQ(Engine().storedGraphCode, kGraphSolarDay);
  KeepPicture("solar_day_stored");
  Draw3DClass& d = Form().Graph().drawing;
  const QImage image = Form().ImageGraph->Canvas().Image()->copy();
  const QColor red(255, 0, 0);
  auto redAround = [&](float x, float y) {
    float at[2];
    d.ModelToScreen(at, x, y, 0.0f);
    int n = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy) n += image.pixelColor(int(at[0] + 0.5f) + dx, int(at[1] + 0.5f) + dy) == red;
    return n;
  };
  const float top = Engine().graphMaximum;
  int crosses = 0;
  for (int h = 0; h < 24; ++h) {
    if (december[h] < 0.1f * top) continue;
    ++crosses;
    EXPECT_GE(redAround(h + 0.5f, december[h]), 3) << h << " " << december[h];
  }
  EXPECT_GE(crosses, 2);
}

}  // namespace

namespace {

// The hourly solar graph saved as a metafile (an SVG file) is drawn as for
// a printer: the grid grey (128, 128, 128), the curves in the screen's
// highlight colour blended halfway to black, on white; the screen's own
// highlight colour is not in the file.
TEST_F(SolarResourceGraphsTest, TheHourlyGraphSavedAsAMetafileTakesThePrintingColours) {
  ASSERT_NO_FATAL_FAILURE(SouthWindowDay(354));
  const std::string svg = SavedGraphSvg(Form(), "day.svg");
  ASSERT_FALSE(svg.empty());
  const TColor screen = Form().Graph().colours.highlight;  // 0x00BBGGRR
  auto hex = [](int r, int g, int b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return std::string(text);
  };
  const int r = screen & 0xFF, g = (screen >> 8) & 0xFF, b = (screen >> 16) & 0xFF;
  EXPECT_NE(svg.find("stroke=\"#808080\""), std::string::npos) << "grey grid";
  // Halfway to black, to the nearest step either way.
  bool blended = false;
  for (int dr = -1; dr <= 1; ++dr)
    blended = blended || svg.find("stroke=\"" + hex(std::max(0, r / 2 + dr), std::max(0, g / 2 + dr),
                                                    std::max(0, b / 2 + dr)) + "\"") != std::string::npos;
  EXPECT_TRUE(blended) << hex(r, g, b);
  EXPECT_EQ(svg.find("stroke=\"" + hex(r, g, b) + "\""), std::string::npos) << "the screen's colour";
}

}  // namespace

namespace {

// The month-by-hour grid of a year's exposure saved as a metafile (an SVG
// file) is drawn as for a printer: its eleven legend boxes, and nothing
// else, are outlined in white (the screen outlines them in its background).
TEST_F(SolarResourceGraphsTest, TheMonthGridsLegendBoxesAreOutlinedInWhiteWhenSaved) {
  ASSERT_NO_FATAL_FAILURE(SouthWindowYear());
  const std::string svg = SavedGraphSvg(Form(), "grid.svg");
  ASSERT_FALSE(svg.empty());
  std::size_t white = 0;
  for (std::size_t at = svg.find("stroke=\"#ffffff\""); at != std::string::npos;
       at = svg.find("stroke=\"#ffffff\"", at + 1))
    ++white;
  EXPECT_EQ(white, 11u);
}

}  // namespace

namespace {

// An appliance by item using 300 W and making 200 W from 8:00 to 18:00 in
// the hall, over January, with a tariff schedule as both the base-cost and
// the buy-back schedule: 0.1 a kWh before noon, 0.3 after. By hand, a day's
// scheduled money is 0.001 x W x (4 h x 0.1 + 6 h x 0.3) = W x 0.0022:
// "Hourly Electricity Use" 31 x 300 x 0.0022 = 20.46 scheduled beside the
// flat rate, "Hourly Solar Collection" 31 x 200 x 0.0022 = 13.64, and
// "Daily Load Matching" costs the use and values the collection at those.
TEST_F(HallResourcesTest, AnAppliancesElectricityIsPricedByTheTariffSchedules) {
  ASSERT_GE(AddHallAppliance("Kiln", {{11, 300.0f}, {12, 200.0f}}), 0);
  ScheduleRecord tariff = NewScheduleRecord(0);
  for (int h = 0; h < 24; ++h) tariff.dayTypes[0].values[h] = std::uint16_t(h < 12 ? 1000 : 3000);
  const int schedule = program.Schedules().AddSchedule(tariff);
  ASSERT_GE(schedule, 0);

  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ThermalAnalysisClass& en = Engine();
  en.baseRateSchedule = schedule;
  en.buyBackSchedule = schedule;
  const double days = 31, hours = days * 10;
  char row[160];
  auto run = [&](int kind) { return JanuaryOfTheAppliances(kind); };
  std::string memo = run(3);
  std::snprintf(row, sizeof row, "\nJan\t%14.1f\t%14.2f\t%14.2f", 300.0 * hours * 0.001, 20.46,
                300.0 * hours * 0.001 * en.electricityBaseRate);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
  memo = run(2);
  std::snprintf(row, sizeof row, "\nJan\t%14.1f\t%14.2f\t%14.2f", 200.0 * hours * 0.001, 13.64,
                200.0 * hours * 0.001 * en.electricityBuyBackRate);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
  memo = run(1);
  std::snprintf(row, sizeof row, "\nJan\t%13.1f %9.2f\t%13.1f %9.2f", 300.0 * hours * 0.001, 20.46,
                200.0 * hours * 0.001, 13.64);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
}

// The same tariff picked as a user does it: the page's "Energy &Costs &&
// Schedules..." button, each schedule's "..." button and the schedule list
// chosen from, then OK. The January rows are those of the schedules set
// on the engine above, by the same hand sums (300 W for 310 hours: 31 x 10
// x (2 h at 0.1 + 8 h at 0.3) x 0.3 kWh = 20.46; 200 W: 13.64).
TEST_F(HallResourcesTest, TariffSchedulesPickedInTheCostsDialogPriceTheAppliance) {
  ASSERT_GE(AddHallAppliance("Kiln", {{11, 300.0f}, {12, 200.0f}}), 0);
  ScheduleRecord tariff = NewScheduleRecord(0);
  for (int h = 0; h < 24; ++h) tariff.dayTypes[0].values[h] = std::uint16_t(h < 12 ? 1000 : 3000);
  std::snprintf(tariff.name, sizeof tariff.name, "%s", "Day Tariff");
  const int schedule = program.Schedules().AddSchedule(tariff);
  ASSERT_GE(schedule, 0);
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ThermalAnalysisClass& en = Engine();
  ASSERT_EQ(en.baseRateSchedule, -1);
  ASSERT_EQ(en.buyBackSchedule, -1);
  ResourcePage& res = Results().Resources();
  ASSERT_EQ(res.ButtonCosts->text().toStdString(), "Energy &Costs && Schedules...");

  std::vector<std::string> labels;
  bool answered = false;
  auto pickTariff = [](TFormSelect* pick) {
    const QList<QListWidgetItem*> found = pick->ListBoxSelect->findItems("Day Tariff", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    pick->ListBoxSelect->setCurrentItem(found.front());
    QTest::mouseClick(pick->ButtonOK, Qt::LeftButton);
  };
  WhenShown<CostsDialog>([&](CostsDialog* d) {
    for (const char* button : {"ButtonBaseSchedule", "ButtonBuyBackSchedule"}) {
      WhenShown<TFormSelect>(pickTariff);
      auto* b = d->findChild<QPushButton*>(button);
      ASSERT_NE(b, nullptr) << button;
      QTest::mouseClick(b, Qt::LeftButton);
    }
    for (const char* label : {"LabelBaseSchedule", "LabelBuyBackSchedule"})
      if (auto* l = d->findChild<QLabel*>(label)) labels.push_back(l->text().toStdString());
    answered = true;
    d->accept();
  });
  QTest::mouseClick(res.ButtonCosts, Qt::LeftButton);
  ASSERT_TRUE(answered);
  EXPECT_EQ(labels, (std::vector<std::string>{"Day Tariff", "Day Tariff"}));
  EXPECT_EQ(en.baseRateSchedule, schedule);
  EXPECT_EQ(en.buyBackSchedule, schedule);

  const double hours = 31 * 10;
  char row[160];
  JanuaryOfTheAppliances(1);  // Daily Load Matching
  QTest::mouseClick(res.ButtonResourcesCalculate, Qt::LeftButton);
  const std::string memo = Memo(kPageResources);
  std::snprintf(row, sizeof row, "\nJan\t%13.1f %9.2f\t%13.1f %9.2f", 300.0 * hours * 0.001, 20.46,
                200.0 * hours * 0.001, 13.64);
  EXPECT_NE(memo.find(row), std::string::npos) << row << memo;
}

}  // namespace

namespace {

// The colour drawn at a point of the graph's model coordinates.
struct GraphPixels {
  Draw3DClass& d;
  QImage image;
  QColor operator()(float x, float y) const {
    float at[2];
    d.ModelToScreen(at, x, y, 0.0f);
    return image.pixelColor(int(at[0] + 0.5f), int(at[1] + 0.5f));
  }
};

// The month-by-hour grid of the south window's year ("Average Daily"): a
// cell is filled with the legend's colour of its value, as the legend box
// of the same value is. The night hours receive nothing and the scale
// starts at 0, so every night cell (January and June at 00 h) shows the
// colour of the lowest box (v10 = the minimum), and the cell of the
// grid's largest value is not that colour.
TEST_F(SolarResourceGraphsTest, TheMonthGridsNightCellsTakeTheLowestLegendBoxsColour) {
  ASSERT_NO_FATAL_FAILURE(SouthWindowYear());
  ASSERT_EQ(Engine().graphMinimum, 0.0f);
  ASSERT_GT(Form().Graph().form.legendMargin, 2.0f) << "the legend is drawn";
  KeepPicture("solar_year_grid");
  const GraphPixels colourAt{Form().Graph().drawing, Form().ImageGraph->Canvas().Image()->copy()};
  // The grid spans hours 0..24 upwards; box k from 24 - 2k - 2 to 24 - 2k.
  const QColor lowest = colourAt(12.6f, 24.0f - 2.0f * 10.0f - 0.5f);
  int best = 0, bestHour = 0;
  for (int m = 0; m < 12; ++m)
    for (int h = 0; h < 24; ++h)
      if (Engine().graph->rows[m][h] > Engine().graph->rows[best][bestHour]) best = m, bestHour = h;
  for (int m : {0, 5}) {
    ASSERT_EQ(Engine().graph->rows[m][0], 0.0f) << m;
    EXPECT_EQ(colourAt(m + 0.5f, 0.5f), lowest) << "month " << m + 1;
  }
  ASSERT_GT(Engine().graph->rows[best][bestHour], 0.0f);
  EXPECT_NE(colourAt(best + 0.5f, bestHour + 0.5f), lowest);
}

}  // namespace

namespace {

// The month-by-hour grid of the south window's year ("Average Daily"),
// every cell measured against the legend drawn beside it: the boxes show
// the colours of v_k = minimum + (10 - k) x 0.1 x (maximum - minimum), so a
// cell whose value lies between the values of two neighbouring boxes shows
// a colour between theirs, channel by channel (the scale runs from blue
// through magenta to yellow, each channel one way only). Sampled at the
// cell's centre and at each box beside its label.
TEST_F(SolarResourceGraphsTest, EveryMonthGridCellsColourLiesBetweenTheLegendBoxesAboutItsValue) {
  ASSERT_NO_FATAL_FAILURE(SouthWindowYear());
  ASSERT_GT(Form().Graph().form.legendMargin, 2.0f) << "the legend is drawn";
  const double lo = Engine().graphMinimum, hi = Engine().graphMaximum;
  ASSERT_GT(hi, lo);
  const GraphPixels colourAt{Form().Graph().drawing, Form().ImageGraph->Canvas().Image()->copy()};
  QColor box[11];
  for (int k = 0; k <= 10; ++k) box[k] = colourAt(12.25f, 24.0f - 2.0f * float(k) - 0.5f);
  // The boxes run one way from the lowest (k = 10) to the highest (k = 0).
  EXPECT_NE(box[0], box[10]);
  auto between = [](int c, int a, int b) { return c >= std::min(a, b) - 1 && c <= std::max(a, b) + 1; };
  int checked = 0, inside = 0;
  for (int m = 0; m < 12; ++m)
    for (int h = 0; h < 24; ++h) {
      const double v = Engine().graph->rows[m][h];
      const double f = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
      const int below = std::clamp(10 - int(std::floor(f * 10.0)), 0, 10);  // v_below <= v
      const int above = std::max(0, below - 1);                             // v_above >= v
      const QColor c = colourAt(float(m) + 0.5f, float(h) + 0.5f);
      SCOPED_TRACE(testing::Message() << "month " << m + 1 << " hour " << h << " value " << v << " boxes " << above
                                      << ".." << below);
      EXPECT_TRUE(between(c.red(), box[below].red(), box[above].red()) &&
                  between(c.green(), box[below].green(), box[above].green()) &&
                  between(c.blue(), box[below].blue(), box[above].blue()))
          << c.name().toStdString() << " not between " << box[below].name().toStdString() << " and "
          << box[above].name().toStdString();
      ++checked;
      inside += f > 0.05 && f < 0.95;
    }
  EXPECT_EQ(checked, 288);
  EXPECT_GE(inside, 20) << "the check needs cells between the lowest and highest boxes";
}

}  // namespace
