// The results window through the real main window: each Calculate row
// opens its page, Recalculate runs on the sample house with the shipped
// weather file, the memo and the graph show the results, the pages keep
// their own results, and the graph and results can be saved.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QProgressBar>
#include <QScrollArea>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "analysis/grid/ui/colour_scale_dialog.h"
#include "analysis/solar/ui/ray_cost_dialogs.h"
#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "libraries/editors/pick_list_dialog.h"
#include "libraries/schedule_library.h"
#include "common/drawing.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/widgets/drawing_panel.h"
#include "testing/test_folder.h"
#include "thermal/widgets/zone_dialog.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ResultsWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    boxes.answer = kResultOk;  // "Recalculate now?" and the like
    boxes.answers = {kResultYes};  // the site moves to the weather file's place
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  }
  void TearDown() override {
    SetFileDialogFunction(nullptr);
    MainWindowTest::TearDown();
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  TFormGraph& Form() { return Results().Window(); }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  std::string Memo(int page) { return Form().Memo(page)->toPlainText().toStdString(); }
  // Pixels of the graph that are not the background.
  int DrawnPixels() {
    const QImage image = Form().ImageGraph->Canvas().Image()->convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(image.width() / 2, 2);
    int drawn = 0;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) drawn += image.pixel(x, y) != background;
    return drawn;
  }
  // Opens a copy of the sample in the test folder, so that its side files
  // are written there.
  void OpenCopyOf(const std::string& name) {
    const std::string copy = olx::testing::TestFolder() + "/" + name + ".olx";
    std::filesystem::copy_file(SamplePath(name), copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(program.OpenModelFile(copy)) << name;
  }
  void KeepPicture(const std::string& name) {
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      Form().ImageGraph->Canvas().Image()->save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
  }
};

TEST_F(ResultsWindowTest, EachCalculateRowOpensItsPage) {
  const struct {
    int command, page;
  } rows[] = {{cmd::kThermalAnalysis, kPageThermal},
              {cmd::kSolarExposure, kPageSolar},
              {cmd::kMaterialsReport, kPageCosts},
              {cmd::kResourceAnalysis, kPageResources}};
  for (const auto& r : rows) {
    boxes.shown.clear();
    EXPECT_EQ(Do(r.command), 1) << r.command;
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(Form().ActivePage(), r.page) << r.command;
    for (const std::string& text : boxes.shown) EXPECT_EQ(text.find("not available"), std::string::npos) << text;
  }
  EXPECT_EQ(Engine().graphCode, kGraphResources);
  // Closing hides the window and keeps its place.
  Form().close();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_EQ(Do(cmd::kSolarExposure), 1);
  EXPECT_TRUE(Form().isVisible());
}

TEST_F(ResultsWindowTest, TheResourceKindsOfTheCalculateMenuOpenTheResourcePageOnTheirKind) {
  QMenu* calculate = window->MenuNamed("MenuCalculate");
  QMenu* kinds = window->MenuNamed("MenuCalculateResourceKinds");
  ASSERT_NE(calculate, nullptr);
  ASSERT_NE(kinds, nullptr);
  EXPECT_TRUE(calculate->actions().contains(kinds->menuAction()));
  const struct {
    int command, kind;
    const char* title;
  } rows[] = {{cmd::kResourceEnergyUse, 0, "RESOURCE USAGE - Daily Energy Use"},
              {cmd::kResourceLoadMatching, 1, "RESOURCE USAGE - Daily Load Matching"},
              {cmd::kResourceSolarCollection, 2, "RESOURCE USAGE - Hourly Solar Collection"},
              {cmd::kResourceElectricityUse, 3, "RESOURCE USAGE - Hourly Electricity Use"},
              {cmd::kResourceWaterUse, 9, "RESOURCE USAGE - Hourly Water Use"}};
  ResourcePage& res = Results().Resources();
  for (const auto& r : rows) {
    QAction* item = window->ActionFor(r.command);
    ASSERT_NE(item, nullptr) << r.command;
    EXPECT_TRUE(kinds->actions().contains(item)) << r.command;
    window->UpdateMenu(calculate);
    ASSERT_TRUE(item->isEnabled()) << r.command;
    // Opened from another page and kind each time.
    ASSERT_EQ(Do(cmd::kSolarExposure), 1);
    res.ComboBoxResource->setCurrentIndex(r.kind == 0 ? 5 : 0);
    boxes.shown.clear();
    item->trigger();
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(Form().ActivePage(), kPageResources) << r.command;
    EXPECT_EQ(Engine().graphCode, kGraphResources) << r.command;
    EXPECT_EQ(res.ComboBoxResource->currentIndex(), r.kind) << r.command;
    for (const std::string& text : boxes.shown) EXPECT_EQ(text.find("not available"), std::string::npos) << text;
    EXPECT_EQ(program.Dispatcher().LastCommand(), r.command);
    res.Recalculate();
    EXPECT_EQ(Memo(kPageResources).rfind(r.title, 0), 0u) << Memo(kPageResources);
  }
  // Repeat Last opens the page on the last kind again.
  res.ComboBoxResource->setCurrentIndex(0);
  Do(cmd::kRepeatLast);
  EXPECT_EQ(res.ComboBoxResource->currentIndex(), 9);
}

TEST_F(ResultsWindowTest, ThermalRecalculateDrawsTheProfileAndWritesTheTables) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  page.Recalculate();
  EXPECT_EQ(Engine().graphCode, kGraphTemperatures);
  EXPECT_NE(Engine().resultState, 0);
  EXPECT_EQ(Memo(kPageThermal).rfind("HOURLY TEMPERATURES - ", 0), 0u) << Memo(kPageThermal);
  EXPECT_GT(DrawnPixels(), 2000);
  KeepPicture("window_thermal_profile");
  // A zone chosen: its hourly table.
  ASSERT_GT(page.ComboBoxZone->count(), 1);
  page.ComboBoxZone->setCurrentIndex(1);
  EXPECT_NE(Memo(kPageThermal).find("HOUR   \t INSIDE\tOUTSIDE\tTEMP.DIF"), std::string::npos);
  // The monthly loads with their table.
  page.ComboBoxType->setCurrentIndex(2);
  page.Recalculate();
  EXPECT_EQ(Engine().graphCode, kGraphMonthlyLoads);
  EXPECT_NE(Memo(kPageThermal).find("MONTH"), std::string::npos) << Memo(kPageThermal);
  KeepPicture("window_monthly_loads");
}

// The monthly loads computed, the temperature profile calculated after them,
// then "Monthly Loads/Discomfort" chosen again: the loads show at once, on an
// axis of the largest month rounded up by its own decade (3456 Wh gives
// 4000: one decade added, then the nearest decade). The first room is
// air-conditioned so that its months hold loads.
TEST_F(ResultsWindowTest, ChoosingTheMonthlyLoadsAgainShowsThemOnARoundedScale) {
  M().zones[1].systemType = kSystemFullAirConditioning;
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(2);
  page.Recalculate();
  ASSERT_EQ(Engine().graphCode, kGraphMonthlyLoads);
  double most = 0.0;
  for (int z = 0; z < M().GetZoneCount(); ++z)
    for (int m = 0; m < 12; ++m) most = std::max({most, double(M().zones[z].heating[m]), double(M().zones[z].cooling[m])});
  ASSERT_GT(most, 0.0);
  const double decade = std::pow(10.0, std::floor(std::log10(most)));
  const double axis = decade * std::floor((most + decade) / decade + 0.5);
  page.ComboBoxType->setCurrentIndex(0);
  page.Recalculate();
  ASSERT_EQ(Engine().graphCode, kGraphTemperatures);
  ASSERT_EQ(Engine().graphMaximum, 50.0f);
  page.ComboBoxType->setCurrentIndex(2);
  EXPECT_EQ(Engine().graphCode, kGraphMonthlyLoads);
  EXPECT_EQ(Engine().resultState, 1);
  EXPECT_NEAR(Engine().graphMaximum, axis, axis * 1e-6) << most;
  EXPECT_NE(Memo(kPageThermal).find("MONTH"), std::string::npos) << Memo(kPageThermal);
}


// A new house (the sample as shipped, no zone marked thermal): "Monthly
// Loads/Discomfort" for all zones says why there is nothing to report, not
// "Zone: Outside" with every month 0; once zones are thermal it reports
// each of them.
struct MonthlyZonesTest : MainWindowTest {};
TEST_F(MonthlyZonesTest, AllZonesReportsTheModelsThermalZonesOrWhyThereAreNone) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house");
  boxes.answer = kResultOk;  // "Recalculate now?"
  boxes.answers = {kResultYes};
  const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  ThermalPage& page = window->Part<ResultsParts>()->Thermal();
  const auto memo = [&] { return window->Part<ResultsParts>()->Window().Memo(kPageThermal)->toPlainText().toStdString(); };
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ASSERT_EQ(page.ComboBoxZone->currentIndex(), 0);  // "All Visible Thermal Zones"
  page.ComboBoxType->setCurrentIndex(2);
  ASSERT_EQ(page.ComboBoxType->currentText().toStdString(), "Monthly Loads/Discomfort");
  QTest::mouseClick(page.ButtonCalculate, Qt::LeftButton);
  std::string text = memo();
  EXPECT_EQ(text.find("Zone: Outside"), std::string::npos) << text;
  EXPECT_NE(text.find("No zone of this model is a thermal zone"), std::string::npos) << text;
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    window->Part<ResultsParts>()->Window().grab().save(QString(dir) + "/monthly_loads_no_thermal_zone.png");
  // Three zones made thermal: each has its table, the outside none.
  for (int z = 1; z <= 3; ++z) M().zones[z].flags |= kZoneThermal;
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  page.ComboBoxType->setCurrentIndex(2);
  page.Recalculate();
  text = memo();
  EXPECT_EQ(text.find("Zone: Outside"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("DISCOMFORT DEGREE HOURS\n\n", 0), 0u) << text;
  EXPECT_NE(text.find("Zone: All Visible Thermal Zones"), std::string::npos) << text;
  for (int z = 1; z <= 3; ++z)
    EXPECT_NE(text.find(std::string("Zone: ") + M().zones[z].name), std::string::npos) << M().zones[z].name << "\n" << text;
  EXPECT_EQ(text.find("No zone of this model"), std::string::npos);
  // Nobody in them and no system: the page says why every month is 0.
  EXPECT_NE(text.find("No thermal zone is occupied or conditioned"), std::string::npos) << text;
  // Two people in the first zone: its discomfort is counted, and the sums
  // of all zones (the first table) are its own.
  M().zones[1].occupants = 2;
  page.Recalculate();
  text = memo();
  EXPECT_EQ(text.find("No thermal zone is occupied"), std::string::npos) << text;
  std::vector<double> totals;  // the "TOTAL" column of each table's last line
  for (std::size_t at = text.find("\nTOTAL\t"); at != std::string::npos; at = text.find("\nTOTAL\t", at + 1)) {
    double hot = 0, cool = 0, all = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at + 7, "%lf %lf %lf", &hot, &cool, &all), 3);
    EXPECT_NEAR(hot + cool, all, 1.0);
    totals.push_back(all);
  }
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
    window->Part<ResultsParts>()->Window().grab().save(QString(dir) + "/monthly_loads_all_zones.png");
  ASSERT_EQ(totals.size(), 4u) << text;  // all zones, then the three
  EXPECT_GT(totals[1], 0.0) << text;
  EXPECT_NEAR(totals[0], totals[1], 1.0) << text;
  EXPECT_EQ(totals[2], 0.0);
  EXPECT_EQ(totals[3], 0.0);
}

TEST_F(ResultsWindowTest, ADeclinedAdjacencyCheckLeavesTheWindowClosed) {
  M().adjacencyStamp = 12345;  // not the side file's: the check asks first
  boxes.answer = kResultCancel;
  boxes.shown.clear();
  EXPECT_EQ(Do(cmd::kThermalAnalysis), 0);
  // The sample's copy has no side file yet: asked for its first calculation.
  EXPECT_TRUE(boxes.Saw("Calculate them now?"));
  EXPECT_FALSE(Form().isVisible());
}

TEST_F(ResultsWindowTest, TheDateTrackBarClearsTheZoneCurvesUnlessControlIsHeld) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  page.Recalculate();
  ASSERT_NE(Engine().resultState, 0);
  page.DateMoved(40);
  EXPECT_EQ(Engine().GraphDay(), 40);
  EXPECT_EQ(Engine().resultState, 0);
  // With Ctrl held the new day is calculated at once.
  Results().modifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
  page.DateMoved(41);
  EXPECT_EQ(Engine().GraphDay(), 41);
  EXPECT_NE(Engine().resultState, 0);
  EXPECT_NE(Memo(kPageThermal).find("(42)"), std::string::npos) << "the table of the new day";
  // The date search finds the hottest day of the weather and clears the results.
  Form().SearchDate(kHottestPeak);
  EXPECT_EQ(Engine().GraphDay(), Engine().FindExtremeDay(kHottestPeak));
  EXPECT_EQ(page.TrackBarDate->value(), Engine().GraphDay());
  EXPECT_EQ(Engine().resultState, 0);
}

TEST_F(ResultsWindowTest, TheGraphPrintsCopiesAndTogglesItsLegend) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  Results().Thermal().Recalculate();
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = olx::testing::TestFolder() + "/graph.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf));
  EXPECT_EQ(Form().PrintGraph(&printer), 1);
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  EXPECT_EQ(Form().CopyGraph(2), 1);
  EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
  const float before = Results().Graph().form.legendMargin;
  Form().ToggleLegend();
  EXPECT_FLOAT_EQ(Results().Graph().form.legendMargin, before > 2.0f ? 1.5f : 3.0f);
  Form().close();
  EXPECT_EQ(ReadSetting(orielux_settings::kGraphLegend), before > 2.0f ? "1.5" : "3.0");
}

TEST_F(ResultsWindowTest, ADeletedZoneOrNoThermalZoneLeavesAUsableWindow) {
  Engine().selectedZone = 99;  // a zone deleted meanwhile
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  EXPECT_EQ(Engine().selectedZone, 0);
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags &= ~kZoneThermal;
  Do(cmd::kThermalAnalysis);
  EXPECT_EQ(Results().Thermal().ComboBoxZone->count(), 1);
  Results().Thermal().ComboBoxType->setCurrentIndex(2);
  Results().Thermal().Recalculate();
  EXPECT_TRUE(Form().isVisible());
}

// A model opened while the window is up brings its own comfort model and
// discomfort count: the boxes show them, and Recalculate keeps them rather
// than putting the last model's choices into it.
TEST_F(ResultsWindowTest, AModelOpenedWithTheWindowUpKeepsItsOwnComfortChoices) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxComfort->setCurrentIndex(kComfortNeutrality);
  page.ComboBoxComfortValue->setCurrentIndex(2);  // "Total Hours"
  page.ComboBoxType->setCurrentIndex(2);
  page.Recalculate();
  ASSERT_EQ(Engine().comfortModel, kComfortNeutrality);
  ASSERT_EQ(Engine().thermalOptions & 3, kDiscomfortHours);
  ASSERT_TRUE(Form().isVisible());

  // The shipped hall was saved with flat comfort bands counted in degree
  // hours; the house's changes are not kept.
  boxes.answers = {kResultNo};
  OpenCopyOf("community_hall");
  const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  EXPECT_EQ(page.ComboBoxComfort->currentText().toStdString(), "Flat Comfort  Bands");
  EXPECT_EQ(page.ComboBoxComfortValue->currentText().toStdString(), "Degree Hours");
  page.ComboBoxType->setCurrentIndex(2);
  page.Recalculate();
  EXPECT_EQ(Engine().comfortModel, kComfortFlatBands);
  EXPECT_EQ(Engine().thermalOptions & 3, 0);
}

// A new model prices in the user's currency ("User_Currency"), not in the
// one of the model read before it; a model read from a file keeps its own.
TEST_F(ResultsWindowTest, ANewModelTakesTheUsersCurrency) {
  ASSERT_TRUE(WriteSettingString("User_Currency", "EUR"));  // as Preferences keeps it
  boxes.answers = {kResultNo};  // the house's changes are not kept
  ASSERT_EQ(Do(cmd::kNew), 1);
  EXPECT_EQ(Engine().currency, "EUR");
  std::string room = "Room";
  M().currentZone = M().AddZone(room);
  M().zones[M().currentZone].flags |= kZoneThermal;
  AddBoxRoom(4000, 3000, 2500);
  ASSERT_EQ(Do(cmd::kMaterialsReport), 1);
  Results().Costs().Recalculate();
  const std::string path = olx::testing::TestFolder() + "/costs.csv";
  ASSERT_EQ(program.ForeignFiles().Write(kFileCsv, path), 1);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("// ELEMENT, (EUR), "), std::string::npos) << text;
  EXPECT_NE(text.find("\nTOTAL, EUR"), std::string::npos) << text;
  // "Energy Costs & Schedules..." prices in it: OK takes a typed price,
  // Cancel leaves it.
  for (const char* typed : {"0.8", "0.3"}) {
    std::string label;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<CostsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      label = d->findChild<QLabel*>("LabelFuelOil")->text().toStdString();
      d->findChild<QLineEdit*>("EditFuelOil")->setText(typed);
      if (std::string(typed) == "0.8") d->accept(); else d->reject();
    });
    Results().Resources().ButtonCosts->click();
    EXPECT_EQ(label, "Fuel Oil (EUR per lt):");
    EXPECT_FLOAT_EQ(Engine().fuelPrices[0], 0.8f) << typed;
  }
  // The shipped house names its own.
  OpenCopyOf("small_house");
  EXPECT_EQ(Engine().currency, "$");
}

// The program started without a model prices in the user's currency.
struct CurrencyAtStartTest : MainWindowTest {};
TEST_F(CurrencyAtStartTest, TheEngineStartsInTheUsersCurrency) {
  ASSERT_TRUE(WriteSettingString("User_Currency", "GBP"));
  // The program started again with that setting.
  window.reset();
  StartupSettings startup = program.Start(false);
  window = std::make_unique<MainWindow>(program, startup);
  program.Messages().SetPresenter(&boxes);
  EXPECT_EQ(window->Part<ThermalParts>()->Engine().currency, "GBP");
}

TEST_F(ResultsWindowTest, ShowingTheCostAndResourcePagesKeepsTheThermalResultsAndComparison) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(1);
  page.Recalculate();
  ASSERT_EQ(Engine().graphCode, kGraphHourlyGains);
  Form().StoreForComparison();
  ASSERT_EQ(Engine().storedGraphCode, kGraphHourlyGains);
  float gains[7];
  for (int r = 0; r < 7; ++r) gains[r] = Engine().graph->rows[r][12];
  ASSERT_EQ(Do(cmd::kMaterialsReport), 1);
  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  Results().Resources().Recalculate();
  EXPECT_EQ(Engine().graphCode, kGraphResources);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  EXPECT_EQ(Engine().graphCode, kGraphHourlyGains);
  EXPECT_EQ(Engine().storedGraphCode, kGraphHourlyGains);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(Engine().graph->rows[r][12], gains[r]) << r;
}

TEST_F(ResultsWindowTest, SolarCostAndResourcePagesCalculateOnTheSample) {
  // The south window of the house.
  ASSERT_GE(SelectSouthWindow(), 0);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& solar = Results().Solar();
  solar.ComboBoxSolarPeriod->setCurrentIndex(2);
  solar.ComboBoxOvershadowing->setCurrentIndex(4);
  solar.Recalculate();
  EXPECT_EQ(Engine().graphCode, kGraphSolarYear);
  EXPECT_NE(Memo(kPageSolar).find("TOTALS\t"), std::string::npos) << Memo(kPageSolar);
  KeepPicture("window_solar_monthly");

  ASSERT_EQ(Do(cmd::kMaterialsReport), 1);
  Results().Costs().Recalculate();
  EXPECT_EQ(Memo(kPageCosts).rfind("Fabric Costs - All Components", 0), 0u) << Memo(kPageCosts);
  Results().Costs().ListMaterials();
  EXPECT_EQ(Memo(kPageCosts).rfind("FULL MATERIAL LIST", 0), 0u);

  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& res = Results().Resources();
  res.ComboBoxResource->setCurrentIndex(0);
  res.CheckBoxHVAC->setChecked(true);
  res.Recalculate();
  EXPECT_EQ(Memo(kPageResources).rfind("RESOURCE USAGE - Daily Energy Use", 0), 0u) << Memo(kPageResources);
  EXPECT_GT(DrawnPixels(), 2000);
  KeepPicture("window_resources");
}

TEST_F(ResultsWindowTest, ScaleMenuTakesExpressionsAndRefusesTheRest) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  Results().Thermal().ComboBoxType->setCurrentIndex(1);
  Results().Thermal().Recalculate();
  AnswerPrompts();
  typed = "2*PI";
  Form().SetGraphScale();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].substr(0, 29), "Graph|Enter extents of graph:");
  EXPECT_NEAR(Engine().graphMaximum, 6.283f, 1e-3f);
  EXPECT_EQ(Engine().scaleLock, 1);
  for (const char* answer : {"-3", "nonsense", "0"}) {
    typed = answer;
    Form().SetGraphScale();
    EXPECT_NEAR(Engine().graphMaximum, 6.283f, 1e-3f) << answer;
  }
  Form().UpdateScaleMenu();
  EXPECT_TRUE(Form().MenuScaleSet->isVisible());
  EXPECT_FALSE(Form().MenuScaleCustomise->isVisible());
}

TEST_F(ResultsWindowTest, CustomisingTheScaleGoesThroughTheColourScaleCommandWithTheGraphsRange) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(4);  // a gain profile: the month-by-hour grid
  page.Recalculate();
  ASSERT_GE(Engine().graphCode, kGraphFabricProfile);
  Form().UpdateScaleMenu();
  EXPECT_TRUE(Form().MenuScaleCustomise->isVisible());
  EXPECT_FALSE(Form().MenuScaleSet->isVisible());
  const float maximum = Engine().graphMaximum;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<ColourScaleDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    EXPECT_NEAR(d->editMax->text().toDouble(), maximum, std::fabs(maximum) * 0.01 + 0.01);
    d->editMax->setText("250");
    d->editMin->setText("-250");
    d->accept();
  });
  Form().CustomiseScale();
  EXPECT_TRUE(seen);
  EXPECT_FLOAT_EQ(Engine().graphMaximum, 250.0f);
  EXPECT_FLOAT_EQ(Engine().graphMinimum, -250.0f);
  EXPECT_EQ(Engine().scaleLock, 1);
}

TEST_F(ResultsWindowTest, SaveResultsWritesTheResultsFileAndTheGraphPicture) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  Results().Thermal().ComboBoxType->setCurrentIndex(0);
  Results().Thermal().Recalculate();
  const std::string folder = olx::testing::TestFolder();
  std::string chosen;
  int filter = 1;
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{filter, chosen}; });
  chosen = folder + "/results.csv";
  EXPECT_EQ(Do(cmd::kSaveResults), 1);
  std::ifstream in(chosen);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "// ORIELUX RESULTS FILE");
  // The results file as an export of type 31.
  EXPECT_EQ(program.ForeignFiles().Write(kFileCsv, folder + "/export.csv"), 1);
  EXPECT_TRUE(std::filesystem::exists(folder + "/export.csv"));
  // A script's or another program's export names the file without its
  // extension: the results file still ends in ".csv".
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("model.export.csv " + folder + "/by-script"), 1);
  EXPECT_TRUE(std::filesystem::exists(folder + "/by-script.csv"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/by-script"));
  // The graph as a picture; an unwritable path is reported, not a crash.
  filter = 3;
  chosen = folder + "/graph.bmp";
  EXPECT_EQ(Do(cmd::kSaveResults), 1);
  EXPECT_FALSE(QImage(QString::fromStdString(chosen)).isNull());
  filter = 1;
  chosen = "/nonexistent-folder/results.csv";
  boxes.shown.clear();
  EXPECT_EQ(Do(cmd::kSaveResults), 0);
  EXPECT_FALSE(boxes.shown.empty());
}

// "Save to Disk..." of the graph's menu: a name typed without an extension is
// saved as the type chosen in the dialog with that type's extension; a name
// with an extension keeps it.
TEST_F(ResultsWindowTest, ABareGraphNameIsSavedWithTheChosenTypesExtension) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  Results().Thermal().Recalculate();
  const std::string folder = olx::testing::TestFolder();
  std::string chosen;
  int filter = 0;
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{filter, chosen}; });
  QAction* save = nullptr;
  for (QAction* a : Form().PopupMenuCopyClip->actions())
    if (a->text() == "&Save to Disk...") save = a;
  ASSERT_NE(save, nullptr);
  filter = 3;  // JPEG
  chosen = folder + "/graph";
  save->trigger();
  EXPECT_FALSE(std::filesystem::exists(folder + "/graph"));
  EXPECT_FALSE(QImage(QString::fromStdString(folder + "/graph.jpg"), "JPG").isNull());
  filter = 1;  // SVG
  save->trigger();
  QFile svg(QString::fromStdString(folder + "/graph.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));
  filter = 3;
  chosen = folder + "/typed.jpeg";
  save->trigger();
  EXPECT_FALSE(QImage(QString::fromStdString(chosen), "JPG").isNull());
  EXPECT_FALSE(std::filesystem::exists(chosen + ".jpg"));
  SetFileDialogFunction(nullptr);
}

// save.results typed before the results window was ever opened: the
// picture is the graph the window would show, at the window's size, not
// the blank least-size image of a window never laid out; the window then
// opens as usual.
TEST_F(ResultsWindowTest, AGraphPictureSavedBeforeTheWindowWasOpenedShowsTheGraph) {
  ASSERT_FALSE(Form().isVisible());
  const std::string chosen = olx::testing::TestFolder() + "/unopened.bmp";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{3, chosen}; });
  ASSERT_EQ(Do(cmd::kSaveResults), 1);
  SetFileDialogFunction(nullptr);
  EXPECT_FALSE(Form().isVisible()) << "saving does not put the window up";
  const QImage picture = QImage(QString::fromStdString(chosen)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(picture.width(), 300);
  EXPECT_GT(picture.height(), 200);
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 1u) << "the frame and axes are drawn";
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  EXPECT_TRUE(Form().isVisible());
  EXPECT_FALSE(Form().testAttribute(Qt::WA_DontShowOnScreen));
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form(), 30000)) << "on the screen";
  EXPECT_GT(DrawnPixels(), 0);
}

TEST_F(ResultsWindowTest, AMalformedOrFarAwayPlaceIsIgnoredOrBroughtOnScreen) {
  Form().close();
  EXPECT_FALSE(ReadSetting(orielux_settings::kGraphWindow).empty());
  for (const char* place : {"12", "a b c d", "99999 99999 600 400"}) {
    WriteSetting(orielux_settings::kGraphWindow, place);
    ResultsGraph graph(Engine());
    TFormGraph form(graph, {}, nullptr);
    form.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(form.frameGeometry())) << place;
  }
}

TEST_F(ResultsWindowTest, EveryPagesHelpTopicIsInTheShippedHelpSet) {
  for (int page = 0; page < kResultsPageCount; ++page) {
    if (!Form().Page(page)) continue;
    const std::string topic = Form().Page(page)->HelpTopic();
    EXPECT_TRUE(std::filesystem::is_regular_file(olx::testing::SourceDir() + "/data/help/" + topic)) << topic;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(olx::testing::SourceDir() +
                                               "/data/help/technical/dialog-boxes/zone-management.htm"));
}

// "Zone Settings..." opens the zone dialog on the highlighted zone; after OK
// the page follows the zones (a renamed zone is listed by its new name).
TEST_F(ResultsWindowTest, ZoneSettingsOpensTheDialogOnTheGraphsZoneAndThePageFollows) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  ASSERT_GT(page.ComboBoxZone->count(), 1);
  page.ComboBoxZone->setCurrentIndex(1);
  const int zone = page.ComboBoxZone->currentData().toInt();
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<olx::thermal::TDlgZones*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    const QList<QListWidgetItem*> items = d->ListBoxZones->selectedItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->data(Qt::UserRole).toInt(), zone);
    d->EditName->setText("Renamed");
    d->ButtonOK->click();
  });
  page.ZoneSettings();
  EXPECT_TRUE(seen);
  EXPECT_GE(page.ComboBoxZone->findText("Renamed"), 0) << "the page refilled its zones after OK";
}

// The zone list draws each zone's colour swatch and state icons; a zone
// marked for deletion shows no swatch; a double click makes a zone current.
TEST_F(ResultsWindowTest, TheZoneListDrawsSwatchesAndMarksDeletedZones) {
  ASSERT_GE(M().GetZoneCount(), 3);
  M().zones[1].color = 0x0000FF;  // red
  M().zones[2].color = 0x0000FF;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<olx::thermal::TDlgZones*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    d->ListBoxZones->clearSelection();
    d->ListBoxZones->item(2)->setSelected(true);
    d->ButtonDelete->click();  // zone 2 marked for deletion
    QListWidget* list = d->ListBoxZones;
    list->doItemsLayout();
    QApplication::processEvents();
    const QImage image = list->viewport()->grab().toImage();
    auto swatchCentre = [&](int row) {
      const QRect r = list->visualItemRect(list->item(row));
      const int right = std::max(40, r.width() - 65);
      return image.pixelColor(r.left() + right + 6, r.top() + 7);
    };
    EXPECT_EQ(swatchCentre(1), QColor(255, 0, 0)) << "zone 1's colour";
    EXPECT_NE(swatchCentre(2), QColor(255, 0, 0)) << "a zone marked for deletion has no swatch";
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) d->grab().save(QString(dir) + "/zone-list.png");
    d->DoubleClicked(1);
    EXPECT_EQ(M().currentZone, 1);
    d->reject();
  });
  Do(cmd::kZoneManagement);
  EXPECT_TRUE(seen);
  EXPECT_EQ(M().GetZoneCount() >= 3, true) << "Cancel deletes nothing";
}

// The saved results file is UTF-8 text like every other text the suite
// writes: the degree sign and a zone name with an accented letter (kept as
// Latin-1 in the model) come out as their UTF-8 sequences.
bool IsValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int more = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (more < 0 || (more == 1 && b < 0xC2) || i + std::size_t(more) >= text.size() + (more == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(text[i + std::size_t(k)]) >> 6) != 0x2) return false;
    i += std::size_t(more) + 1;
  }
  return true;
}

TEST_F(ResultsWindowTest, TheSavedResultsFileIsUtf8Text) {
  std::strcpy(M().zones[1].name, "S\xE9jour");
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  Results().Thermal().ComboBoxType->setCurrentIndex(0);
  Results().Thermal().Recalculate();
  const std::string path = olx::testing::TestFolder() + "/utf8-results.csv";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  ASSERT_EQ(Do(cmd::kSaveResults), 1);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(IsValidUtf8(text));
  EXPECT_NE(text.find("TEMPERATURES HOURLY (\xC2\xB0" "C)"), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find("S\xC3\xA9jour, "), std::string::npos);
}

// The window opened from the menu on a screen of its own size: the graph
// has room (not a strip above the page's controls), the page's controls
// are whole; the pictures of the window and its graph are kept to look at.
TEST_F(ResultsWindowTest, TheWindowOpensWithRoomForTheGraphAndThePage) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  Results().Thermal().ComboBoxType->setCurrentIndex(0);
  Results().Thermal().Recalculate();
  QApplication::processEvents();
  const int graph = Form().ImageGraph->height();
  EXPECT_GE(graph, 250) << "the graph is squashed";
  EXPECT_GE(graph * 2, Form().height()) << "the graph takes the larger part of the window";
  auto pageShown = [&] {
    auto* scroll = qobject_cast<QScrollArea*>(Form().PageControlGraph->currentWidget());
    return scroll ? scroll->widget() : Form().PageControlGraph->currentWidget();
  };
  QWidget* page = pageShown();
  ASSERT_NE(page, nullptr);
  EXPECT_GE(page->height(), page->minimumSizeHint().height()) << "the page's controls are cut";
  EXPECT_GE(page->visibleRegion().boundingRect().height(), page->minimumSizeHint().height()) << "the page scrolls";
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) Form().grab().save(QString(dir) + "/results-window.png");
  KeepPicture("results-window-graph");
  // Each page shown keeps the graph's room.
  for (int command : {cmd::kSolarExposure, cmd::kMaterialsReport, cmd::kResourceAnalysis}) {
    ASSERT_EQ(Do(command), 1) << command;
    QApplication::processEvents();
    EXPECT_GE(Form().ImageGraph->height(), 250) << command;
    QWidget* shown = pageShown();
    EXPECT_GE(shown->visibleRegion().boundingRect().height(), shown->minimumSizeHint().height()) << command;
  }
}

// The monthly loads of the year, from the page's button and from the
// command language alike: one bar in the status bar moves forward through
// the year while the run goes on, Esc stops it (the results marked as not
// valid, "Calculation aborted!"), and the bar goes when it ends.
TEST_F(ResultsWindowTest, TheMonthlyLoadsShowOneProgressBarAndStopAtEsc) {
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].systemType = kSystemFullAirConditioning;
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(2);
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  const struct {
    const char* name;
    std::function<void()> run;
  } paths[] = {{"the Recalculate button", [&] { page.ButtonCalculate->click(); }},
               {"the command language", [&] { program.CommandLanguage().ExecuteScriptCommand("calc.thermal.loads"); }}};
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    // The values the bar shows while it is on screen; with `escapeAfter`
    // the user presses Esc once the bar has moved that often.
    std::vector<int> seen;
    int escapeAfter = 0;
    bool escaped = false;
    const QMetaObject::Connection watch = QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&](int v) {
      if (!bar->isVisible()) return;
      seen.push_back(v);
      if (escapeAfter > 0 && int(seen.size()) >= escapeAfter && !escaped) {
        escaped = true;
        QTest::keyClick(window->View(), Qt::Key_Escape);
      }
    });
    // Unstopped, the run fills the months and the bar goes at its end.
    path.run();
    EXPECT_NE(Engine().resultState, 0);
    EXPECT_EQ(Engine().graphCode, kGraphMonthlyLoads);
    ASSERT_GE(seen.size(), 5u) << "the progress bar did not move during the run";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the progress went backwards";
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible()) << "the bar stays after the run";
    // Esc once the bar has moved three times stops the run part way.
    seen.clear();
    escapeAfter = 3;
    path.run();
    QObject::disconnect(watch);
    EXPECT_TRUE(escaped);
    EXPECT_EQ(Engine().resultState, 0) << "the stopped run's results are not valid";
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.back(), bar->maximum());
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible()) << "the bar stays after Esc";
    EXPECT_TRUE(window->PanelText(2) == "Calculation aborted!" || window->PanelText(3) == "Calculation aborted!")
        << window->PanelText(2) << " | " << window->PanelText(3);
  }
}

// The year runs of the distribution and of the gain profiles stop at Esc
// as the monthly loads do: the bar stops part way through the year and
// goes, the results are marked as not valid and the status says the run
// was aborted; the graph day the run stepped through is given back.
TEST_F(ResultsWindowTest, TheDistributionAndTheGainProfilesStopAtEsc) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  for (const char* type : {"Temperature Distribution", "Internal Gains - sQi"}) {
    SCOPED_TRACE(type);
    const int item = page.ComboBoxType->findText(type);
    ASSERT_GE(item, 0);
    page.ComboBoxType->setCurrentIndex(item);
    const int day = Engine().GraphDay();
    std::vector<int> seen;
    bool escaped = false;
    const QMetaObject::Connection watch = QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&](int v) {
      if (!bar->isVisible()) return;
      seen.push_back(v);
      if (seen.size() >= 3 && !escaped) {
        escaped = true;
        QTest::keyClick(window->View(), Qt::Key_Escape);
      }
    });
    page.ButtonCalculate->click();
    QObject::disconnect(watch);
    EXPECT_TRUE(escaped);
    EXPECT_EQ(Engine().resultState, 0) << "the stopped run's results are not valid";
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.back(), bar->maximum());
    EXPECT_EQ(Engine().GraphDay(), day);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible()) << "the bar stays after Esc";
    EXPECT_TRUE(window->PanelText(2) == "Calculation aborted!" || window->PanelText(3) == "Calculation aborted!")
        << window->PanelText(2) << " | " << window->PanelText(3);
  }
}

}  // namespace

// "Energy Costs & Schedules...": each schedule button's chooser opens at its
// own schedule and, cancelled, leaves that schedule as it was.
TEST_F(ResultsWindowTest, ACancelledScheduleChooserKeepsThatButtonsSchedule) {
  for (const char* tariff : {"Day tariff", "Buy-back tariff"}) {
    ScheduleRecord r{};
    std::strcpy(r.name, tariff);
    program.Schedules().AddSchedule(r);
  }
  ASSERT_GE(program.Schedules().GetCount(), 2);
  ThermalAnalysisClass& e = Engine();
  e.baseRateSchedule = 0;
  e.buyBackSchedule = 1;
  int choosers = 0;
  std::string shown;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<CostsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    WhenShown<TFormSelect>([&choosers](TFormSelect* s) {
      ++choosers;
      s->reject();
    });
    d->findChild<QPushButton*>("ButtonBuyBackSchedule")->click();
    shown = d->findChild<QLabel*>("LabelBuyBackSchedule")->text().toStdString();
    d->accept();
  });
  Results().Resources().ButtonCosts->click();
  EXPECT_EQ(choosers, 1);
  EXPECT_EQ(shown, program.Schedules().GetName(1));
  EXPECT_EQ(e.buyBackSchedule, 1);
  EXPECT_EQ(e.baseRateSchedule, 0);
}

// The schedule chooser a costs-dialog button opens belongs to that dialog and
// comes up in front of it as the active window, not behind the results
// window with the main window raised over both; afterwards the chooser is
// the main window's again, so that it outlives the released costs dialog.
TEST_F(ResultsWindowTest, TheCostsDialogsScheduleChooserComesUpInFrontOfIt) {
  ScheduleRecord r{};
  std::strcpy(r.name, "Day tariff");
  program.Schedules().AddSchedule(r);
  ShowWindow(1000, 700);
  QWidget* owner = nullptr;
  QWidget* chooserParent = nullptr;
  bool chooserActive = false;
  TFormSelect* chooser = nullptr;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<CostsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    owner = d;
    WhenShown<TFormSelect>([&](TFormSelect* s) {
      chooser = s;
      chooserParent = s->parentWidget();
      chooserActive = QTest::qWaitFor([s] { return QApplication::activeWindow() == s; }, 10000);
      s->reject();
    });
    d->findChild<QPushButton*>("ButtonBaseSchedule")->click();
    d->reject();
  });
  Results().Resources().ButtonCosts->click();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooserParent, owner) << "the chooser is not the costs dialog's";
  EXPECT_TRUE(chooserActive) << "the chooser is not the active window";
  EXPECT_EQ(chooser->parentWidget(), window.get());
}

namespace {

// A free-running zone of a new house (no system, nobody in it, as a new
// zone starts): the monthly discomfort counts only the hours people are in
// a zone, so with nobody in "Living" every month is 0 by hand. Its header
// says so rather than listing its operating hours as an occupancy, and
// tells where to set the occupants; with two people in it its months count.
TEST_F(ResultsWindowTest, AnUnoccupiedFreeRunningZoneSaysWhyItsDiscomfortIsNothing) {
  ASSERT_EQ(std::string(M().zones[1].name), "Living");
  ASSERT_EQ(M().zones[1].occupants, 0);
  ASSERT_EQ(M().zones[1].systemType, 0);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = Results().Thermal();
  page.ComboBoxZone->setCurrentIndex(1);
  ASSERT_EQ(page.ComboBoxZone->currentText().toStdString(), "Living");
  page.ComboBoxType->setCurrentIndex(2);
  QTest::mouseClick(page.ButtonCalculate, Qt::LeftButton);
  std::string text = Memo(kPageThermal);
  EXPECT_EQ(text.rfind("DISCOMFORT DEGREE HOURS\n", 0), 0u) << text;
  EXPECT_NE(text.find("Zone: Living\nZone is not air-conditioned or occupied.\nOccupants: 0. Discomfort counts only\n"
                      "occupied hours, so every month is 0.\nSet occupants in Zone Settings...\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Occupancy:"), std::string::npos) << text;
  EXPECT_NE(text.find("\nTOTAL\t           0\t           0\t           0"), std::string::npos) << text;
  M().zones[1].occupants = 2;
  QTest::mouseClick(page.ButtonCalculate, Qt::LeftButton);
  text = Memo(kPageThermal);
  EXPECT_NE(text.find("Zone: Living\nZone is not air-conditioned.\nOccupancy: Weekdays 00-24, Weekends 00-24.\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Occupants: 0."), std::string::npos) << text;
  EXPECT_GT(M().zones[1].cooling[0], 100.0f);  // January, below the band
}

// The monthly discomfort of a small free-running zone against its hourly
// temperatures summed by hand: the box room (5 x 4 x 3 m, one window) with
// two people in it from 08 to 18 every day, which counts the hours 09 to 18
// of the hourly table (an hour counts once its start is past), and the
// comfort band of 18 to 26 degC. For every day of January and of July the
// hourly temperature profile is recalculated in the results window and its
// table read; the month's degree-hours below the band are the sum of
// 18 - T over the occupied hours with T < 18, those above it of T - 26
// over those with T > 26. The table's temperatures are rounded to 0.1 degC,
// so the sums may differ from the program's by up to 0.05 K an hour.
struct DiscomfortByHandTest : MainWindowTest {};
TEST_F(DiscomfortByHandTest, MonthlyDegreeHoursAreTheOccupiedHoursOutsideTheBand) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("box_room");
  boxes.answer = kResultOk;
  boxes.answers = {kResultYes};  // the site moves to the weather file's place
  const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  ASSERT_EQ(M().GetZoneCount(), 2);
  ZoneData& office = M().zones[1];
  office.flags |= kZoneThermal;
  office.systemType = 0;
  office.occupants = 2;
  office.occupantSchedule = -1;
  office.systemWeekdayStart = office.systemWeekendStart = 8;
  office.systemWeekdayStop = office.systemWeekendStop = 18;
  ASSERT_EQ(office.values[5], 18.0f);  // the comfort band
  ASSERT_EQ(office.values[4], 26.0f);
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ResultsParts& results = *window->Part<ResultsParts>();
  ThermalPage& page = results.Thermal();
  const auto memo = [&] { return results.Window().Memo(kPageThermal)->toPlainText().toStdString(); };
  page.ComboBoxZone->setCurrentIndex(1);
  struct Month {
    int first, days;
    const char* name;
  };
  for (const Month& month : {Month{0, 31, "Jan"}, Month{181, 31, "Jul"}}) {
    SCOPED_TRACE(month.name);
    double cool = 0.0, hot = 0.0;
    int hours = 0;
    for (int d = month.first; d < month.first + month.days; ++d) {
      page.ComboBoxType->setCurrentIndex(0);  // "Hourly Temperature Profile"
      page.TrackBarDate->setValue(d);
      QTest::mouseClick(page.ButtonCalculate, Qt::LeftButton);
      const std::string text = memo();
      const std::size_t table = text.find("-------\t-------\t-------\t--------\n");
      ASSERT_NE(table, std::string::npos) << text;
      ASSERT_NE(text.find(" (" + std::to_string(d + 1) + ")"), std::string::npos) << text.substr(0, 80);
      std::istringstream rows(text.substr(table + 33));
      for (int h = 0; h < 24; ++h) {
        int hour = -1;
        double inside = 0.0, outside = 0.0;
        std::string row;
        ASSERT_TRUE(std::getline(rows, row));
        ASSERT_EQ(std::sscanf(row.c_str(), "%d %lf %lf", &hour, &inside, &outside), 3) << row;
        ASSERT_EQ(hour, h);
        if (h < 9 || h > 18) continue;
        ++hours;
        if (inside < 18.0) cool += 18.0 - inside;
        if (inside > 26.0) hot += inside - 26.0;
      }
    }
    page.ComboBoxType->setCurrentIndex(2);  // "Monthly Loads/Discomfort"
    QTest::mouseClick(page.ButtonCalculate, Qt::LeftButton);
    const std::string text = memo();
    const std::string name = std::string(month.name) + "\t";
    const std::size_t at = text.find("\n" + name);
    ASSERT_NE(at, std::string::npos) << text;
    double tooHot = -1.0, tooCool = -1.0, total = -1.0;
    ASSERT_EQ(std::sscanf(text.c_str() + at + 1 + name.size(), "%lf %lf %lf", &tooHot, &tooCool, &total), 3) << text;
    const double tolerance = 0.05 * hours + 0.5;
    EXPECT_NEAR(tooCool, cool, tolerance) << text;
    EXPECT_NEAR(tooHot, hot, tolerance) << text;
    RecordProperty(std::string(month.name) + "_cool_hot_by_hand_and_shown",
                   std::to_string(cool) + " " + std::to_string(hot) + " " + std::to_string(tooCool) + " " +
                       std::to_string(tooHot));
    if (month.first == 0) {
      EXPECT_GT(cool, 1000.0);  // a cold month: the band's lower side counts
    }
  }
}

}  // namespace
