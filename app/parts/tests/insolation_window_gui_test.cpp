// Cumulative insolation in the real main window over the sample house with
// the sample weather file: the dialog runs the calculation on the analysis
// grid and the grid shows the result; without a climate the command says
// so; Esc leaves the results marked partial, and a long run shows its
// progress moving until Esc stops it; with the grid hidden the
// thermal surfaces get their values; shading potential collects on the grid
// above the south window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QLabel>
#include <QTest>
#include <QProgressBar>
#include <QTimer>
#include <QImage>
#include <QListWidget>
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <vector>
#include <filesystem>

#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/insolation/grid_comfort.h"
#include "analysis/insolation/insolation.h"
#include "analysis/insolation/radiant_views.h"
#include "analysis/insolation/solar_radiation.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/insolation/ui/insolation_dialog.h"
#include "analysis/insolation/ui/shading_potential_dialog.h"
#include "analysis/solar/climate.h"
#include "analysis/solar/shading_run.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "commands/command_ids.h"
#include "app/parts/tests/peer_commands.h"
#include "analysis/grid/legend.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "analysis/grid/ui/grid_parts.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/program_paths.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "scripting/script_interpreter.h"
#include "common/file_dialog.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
namespace fs = std::filesystem;

using namespace olx::app::test_support;

namespace {

struct InsolationWindowTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;

  void SetUp() override {
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kViewKind, 0), 1);  // plan
    QApplication::processEvents();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
  }
  // With ORIELUX_PICTURE_DIR set, the widget's picture is kept there.
  static void Keep(QWidget* w, const char* name) {
    QApplication::processEvents();
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) w->grab().save(QString::fromLocal8Bit(dir) + "/" + name);
  }
  void LoadSampleWeather() {
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
  }
  // The sample weather, the south window selected, and Shading Potential
  // run on it with the dialog as it comes (the grid hidden: ray nodes on the
  // objects in its way).
  void RunShadingPotentialOnTheSouthWindow() {
    LoadSampleWeather();
    ASSERT_GE(SelectSouthWindow(), 0);
    window->RedrawView();
    QApplication::processEvents();
    AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog&) {});
    ASSERT_EQ(Do(cmd::kShadingPotential), 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  }
  // Spatial comfort on an 8 x 6 grid over the site at 12:30 on 21 June,
  // the house's first zone thermal.
  void ComfortAtMidsummerNoon() {
    LoadSampleWeather();
    ShowGridOverTheSite();
    TheGrid.Resize(8, 6, TheGrid.nz);
    SunPosition.SetDayAndHour(172, 12.5f);
    M().zones[1].flags |= kZoneThermal;
    boxes.answer = kResultOk;
    ASSERT_EQ(Do(cmd::kSpatialComfort, 0), 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  }
  // A fresh start of the program on the saved model: nothing of the last
  // run in memory.
  void StartAfreshOn(const std::string& model) {
    M().SetModified(0);
    ASSERT_EQ(Do(cmd::kNew, 0), 1);
    window->close();
    window.reset();
    TheThermalEngine().comfortGridStamp = -1;
    TheCurrentClimate() = CurrentClimate();
    StartupSettings startup = program.Start(false);
    window = std::make_unique<MainWindow>(program, startup);
    program.Messages().SetPresenter(&boxes);
    ShowWindow(1000, 700);
    ASSERT_TRUE(program.OpenModelFile(model));
  }
  // The grid over the house and its garden, just above the ground.
  void ShowGridOverTheSite() {
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
      lo[a] = TheGrid.header.minExtent[a];
      hi[a] = TheGrid.header.maxExtent[a];
    }
    TheGrid.SetExtents(lo[0] - 4000, lo[1] - 4000, lo[2], hi[0] + 4000, hi[1] + 4000, hi[2]);
    TheGrid.Resize(30, 24, TheGrid.nz);
    TheGrid.SetPlanePosition(lo[2] + 50.0f);
    TheGrid.SetDisplayFlag(kGridShowShading);
  }
};

}  // namespace

TEST_F(InsolationWindowTest, WithoutAClimateTheCommandSaysSoAndChangesNothing) {
  ShowGridOverTheSite();
  const std::string title = TheGrid.Title();
  AnswerDialog<InsolationDialog>([](InsolationDialog& d) { d.period->setCurrentIndex(2); });
  EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 0);
  bool told = false;
  for (const std::string& t : boxes.shown) told = told || t.find("No climate data") != std::string::npos;
  EXPECT_TRUE(told) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  EXPECT_EQ(TheGrid.Title(), title);
}

// A period the user set with the sliders ("[Custom]") is still there when
// the dialog opens again after a run that could not start (no climate yet):
// it was replaced by the preset chosen before, and its dates with it.
TEST_F(InsolationWindowTest, ACustomPeriodStaysAfterARunThatCouldNotStart) {
  ShowGridOverTheSite();
  auto drag = [](QSlider* s, int value) {
    s->setSliderDown(true);
    s->setValue(value);
    s->setSliderDown(false);
  };
  AnswerDialog<InsolationDialog>([&](InsolationDialog& d) {
    d.period->setCurrentIndex(5);  // Winter first, then the user's own dates
    drag(d.startDay, 100);
    drag(d.stopDay, 150);
    EXPECT_EQ(d.period->currentIndex(), 0);
  });
  EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 0);
  int item = -1, start = -1, stop = -1;
  QString from, to;
  AnswerDialog<InsolationDialog>([&](InsolationDialog& d) {
    item = d.period->currentIndex();
    start = d.startDay->value();
    stop = d.stopDay->value();
    from = d.startLabel->text();
    to = d.stopLabel->text();
  });
  EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 0);
  EXPECT_EQ(item, 0);
  EXPECT_EQ(start, 100);
  EXPECT_EQ(stop, 150);
  // Day 101 of the year: 31 + 28 + 31 = 90 days before April, so 11 April;
  // day 151: 90 + 30 (April) = 120 before May, so 31 May.
  EXPECT_EQ(from, "11th April");
  EXPECT_EQ(to, "31st May");
}

TEST_F(InsolationWindowTest, TheDialogRunsOnTheGridOverTheHouseAndTheGridShowsTheResult) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  AnswerDialog<InsolationDialog>([](InsolationDialog& d) {
    EXPECT_EQ(d.period->itemText(1), "[ANIMATION]");
    EXPECT_FALSE(d.accuracyGroup->isVisibleTo(&d));
    d.period->setCurrentIndex(5);  // Winter: the house's shadow is long
  });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 1);
  EXPECT_EQ(TheGrid.Title(), "Insolation Analysis");
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  EXPECT_EQ(program.Analysis().settings.insolationPeriod, kPeriodWinter);
  // Winter at 45 N: 1 December to 28 February, kept as days 0..364.
  EXPECT_EQ(program.Analysis().settings.startDay, 334);
  EXPECT_EQ(program.Analysis().settings.stopDay, 58);
  float most = 0, least = 1e9f;
  for (const GridNode& n : TheGrid.nodes) {
    most = std::max(most, n.value[0]);
    least = std::min(least, n.value[0]);
  }
  EXPECT_GT(most, 500.0f);          // an open winter day at 45 N, Wh/m2
  EXPECT_LT(least, most * 0.5f);    // the house shades and covers part of the grid
  EXPECT_EQ(window->Grid().Panel().dataCombo->itemText(0), "Average Daily Total");
  QApplication::processEvents();
  if (const char* keep = std::getenv("ORIELUX_PICTURE_DIR"))
    window->grab().save(QString::fromLocal8Bit(keep) + "/insolation-result.png");
}

TEST_F(InsolationWindowTest, EscDuringTheRunLeavesResultsMarkedPartial) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  TheGrid.Resize(200, 160, TheGrid.nz);
  // Esc every 20 ms from the dialog's close on, so a poll of the run sees it
  // however fast the machine is (a key at every turn of the event loop is
  // taken by the redraws between batches instead).
  QTimer escape;
  escape.setInterval(20);
  QObject::connect(&escape, &QTimer::timeout, window.get(),
                   [this] { QTest::keyClick(window->View(), Qt::Key_Escape); });
  AnswerDialog<InsolationDialog>([&escape](InsolationDialog& d) {
    d.period->setCurrentIndex(2);
    escape.start();
  });
  EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 0);
  escape.stop();
  EXPECT_EQ(TheGrid.Title(), "Insolation Analysis (partial)");
  EXPECT_EQ(TheGrid.resultsPresent, 0);
}

// A run long enough to watch (a year over a fine grid round the house):
// the status bar's progress bar moves forward while it runs, and Esc, once
// the user has seen it move, stops it with the results marked partial.
TEST_F(InsolationWindowTest, ALongRunShowsItsProgressMovingAndStopsAtEsc) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  TheGrid.Resize(240, 200, TheGrid.nz);
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  std::vector<int> seen;  // the values shown while the run went on
  bool escaped = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
    if (!bar->isVisible() || bar->value() <= bar->minimum()) return;
    if (seen.empty() || seen.back() != bar->value()) seen.push_back(bar->value());
    // Two steps forward seen: the user stops the run.
    if (seen.size() >= 3 || escaped) {
      escaped = true;
      QTest::keyClick(window->View(), Qt::Key_Escape);
    }
  });
  AnswerDialog<InsolationDialog>([&watch](InsolationDialog& d) {
    d.period->setCurrentIndex(2);
    watch.start();
  });
  const int result = program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0);
  watch.stop();
  ASSERT_GE(seen.size(), 3u) << "the progress bar did not move during the run";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the progress went backwards";
  EXPECT_LT(seen.back(), bar->maximum()) << "the run was over before Esc";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(TheGrid.Title(), "Insolation Analysis (partial)");
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible() && bar->value() > bar->minimum()) << "the progress bar stays after the run";
}

TEST_F(InsolationWindowTest, WithTheGridHiddenTheSurfacesGetTheirValues) {
  LoadSampleWeather();
  // The house's rooms as thermal zones (the sample leaves them plain).
  for (int z = 1; z < program.Model().GetZoneCount(); ++z) program.Model().zones[z].flags |= kZoneThermal;
  AnswerDialog<InsolationDialog>([](InsolationDialog& d) {
    EXPECT_EQ(d.period->itemText(1), "[NOW]");
    EXPECT_TRUE(d.accuracyGroup->isVisibleTo(&d));
    d.period->setCurrentIndex(8);  // February
    d.accuracyList->setCurrentIndex(3);  // one point a surface
    d.detailed->setChecked(true);
  });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 1)
      << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  Model3DClass& m = program.Model();
  EXPECT_EQ(m.valueChannelCodes[0], 10);
  int valued = 0;
  for (int o = 0; o < m.GetObjectCount(); ++o)
    if (m.objects[o].tags & kTagValueSet) {
      ++valued;
      EXPECT_GE(m.GetObjectValue(o, 5), 0.0f);
    }
  EXPECT_GT(valued, 4);
  // The values' key: "OBJECT ATTRIBUTES" over the shown value's name and
  // range, in the colours the surfaces are filled with.
  ASSERT_EQ(m.displayMode, 8);
  window->RedrawCanvas();
  QApplication::processEvents();
  EXPECT_STREQ(TheModelLegend.titleLine[0], "OBJECT ATTRIBUTES");
  EXPECT_STREQ(TheModelLegend.titleLine[1], m.GetValueChannelName(m.valueChannel));
  EXPECT_FLOAT_EQ(TheModelLegend.minimum, m.valueRangeMin);
  EXPECT_FLOAT_EQ(TheModelLegend.maximum, m.valueRangeMax);
  for (float f : {0.0f, 0.5f, 1.0f})
    EXPECT_EQ(m.GetValueColour(m.valueRangeMin + f * (m.valueRangeMax - m.valueRangeMin)),
              int32_t(TheModelLegend.GetColour(f)));
  Keep(window.get(), "insolation-surfaces.png");
}

// Without detailed shading the surfaces take the adjacency run's tables: the
// run checks them first and offers to work them out when the geometry is
// new to them, instead of refusing for want of tables.
TEST_F(InsolationWindowTest, OnTheSurfacesTheAdjacencyTablesAreCheckedFirst) {
  LoadSampleWeather();
  for (int z = 1; z < program.Model().GetZoneCount(); ++z) program.Model().zones[z].flags |= kZoneThermal;
  AnswerDialog<InsolationDialog>([](InsolationDialog& d) {
    d.period->setCurrentIndex(8);        // February
    d.accuracyList->setCurrentIndex(3);  // one point a surface
    d.detailed->setChecked(false);
  });
  boxes.answer = kResultOk;  // recalculate; continue past the discrepancies of the sample
  boxes.shown.clear();
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 1)
      << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(boxes.shown[0].find("Calculate them now?"), std::string::npos) << boxes.shown[0];  // the first
  EXPECT_GT(TheShadingTables().Count(), 0);
  int valued = 0;
  for (int o = 0; o < M().GetObjectCount(); ++o) valued += (M().objects[o].tags & kTagValueSet) != 0;
  EXPECT_GT(valued, 4);
}

// A script's calc.insol on the surfaces makes the same check. The model
// reopened after another one's adjacency run (a window fewer) takes its own
// tables from its side file: neither the other model's held tables nor
// none at all.
TEST_F(InsolationWindowTest, AScriptsRunAfterAReopenChecksTheAdjacencyTablesFirst) {
  LoadSampleWeather();
  // The adjacency run with overshadowing, one point a surface.
  const auto adjacencies = [this] {
    for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
    AnswerDialog<AdjacencyDialog>(
        [](AdjacencyDialog& d) { d.findChild<QComboBox*>("ComboBoxOvershadowing")->setCurrentIndex(3); });
    return Do(cmd::kInterZonalAdjacencies);
  };
  boxes.answer = kResultOk;  // continue past the discrepancies of the sample
  ASSERT_EQ(adjacencies(), 1);
  const std::string model = program.CurrentFile();
  ASSERT_TRUE(program.SaveModelFileAs(model));
  const std::vector<std::uint8_t> saved = TheShadingTables().EncodeTables(0);
  ASSERT_GT(TheShadingTables().Count(), 0);

  StartWithSampleCopy("small_house", "other.olx");
  ASSERT_EQ(M().DeleteObject(SelectSouthWindow()), 1);
  ASSERT_EQ(adjacencies(), 1);
  ASSERT_NE(TheShadingTables().EncodeTables(0), saved) << "the tables held must differ from the saved model's";
  boxes.answer = kResultNo;  // the other model's changes are not saved
  ASSERT_TRUE(program.OpenModelFile(model));
  ASSERT_EQ(TheGrid.header.shownInViews, 0);
  program.Analysis().settings.flags &= ~kInsolationDetailedShading;

  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("calc.insol 31 58 0"), 1);
  EXPECT_TRUE(TheShadingTables().EncodeTables(0) == saved) << "not the reopened model's tables";
  int valued = 0;
  for (int o = 0; o < M().GetObjectCount(); ++o) valued += (M().objects[o].tags & kTagValueSet) != 0;
  EXPECT_GT(valued, 4);
}

// A peer's "calc.insol" on the surfaces of a model without shading tables
// (none computed, no detailed shading) is refused with the reason written
// once in the error log (it was written twice).
TEST_F(InsolationWindowTest, AnInsolationRefusedForWantOfTablesSaysSoOnce) {
  LoadSampleWeather();
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  program.Analysis().settings.flags &= ~kInsolationDetailedShading;
  TheShadingTables().FreeTables();
  boxes.answer = kResultNo;  // the adjacencies are not recalculated
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("calc.insol 171 171 0"), 0);
  const QListWidget* log = window->ErrorLogView()->List();
  int said = 0;
  for (int i = 0; i < log->count(); ++i)
    said += log->item(i)->text().toStdString().find("No shading masks have been generated") != std::string::npos;
  EXPECT_EQ(said, 1);
}

// A peer's "calc.adj" and "calc.insol" on the surfaces of the box room, whose
// adjacency settings leave overshadowing off: the adjacency run makes no
// shading masks, so the refusal says what to change; with an accuracy
// chosen in the adjacency settings the same two words give every surface
// its values.
TEST_F(InsolationWindowTest, TheRefusalForWantOfMasksSaysWhatTheAdjacencyRunNeeds) {
  StartWithSampleCopy("box_room", "box.olx");
  LoadSampleWeather();
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
  program.Analysis().settings.flags &= ~kInsolationDetailedShading;
  ASSERT_EQ(TheGrid.header.shownInViews, 0);
  ASSERT_EQ(M().options2 & kOption2DetailedShading, 0) << "the sample as shipped";
  boxes.answer = kResultOk;  // continue past any modelling discrepancies
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("calc.adj"), 1);
  EXPECT_EQ(TheShadingTables().Count(), 0);
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("calc.insol 0 364 0"), 0);
  const QListWidget* log = window->ErrorLogView()->List();
  std::string said;
  for (int i = 0; i < log->count(); ++i) said += log->item(i)->text().toStdString() + "\n";
  EXPECT_NE(said.find("ERROR: No shading masks have been generated.  Either re-run inter-zonal adjacencies or select "
                      "the 'Detailed Shading Calculations' option."),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("Overshadowing Accuracy is None"), std::string::npos) << said;

  // As told: an accuracy in the adjacency settings, then the same words.
  AnswerDialog<AdjacencyDialog>(
      [](AdjacencyDialog& d) { d.findChild<QComboBox*>("ComboBoxOvershadowing")->setCurrentIndex(3); });
  ASSERT_EQ(Do(cmd::kInterZonalAdjacencies), 1);
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("calc.adj"), 1);
  EXPECT_GT(TheShadingTables().Count(), 0);
  EXPECT_EQ(program.CommandLanguage().ExecuteRemote("calc.insol 0 364 0"), 1);
  int surfaces = 0, valued = 0;
  for (int o = 0; o < M().GetObjectCount(); ++o) {
    if (!(M().objects[o].flags & kObjSurface) || !(M().objects[o].flags & kObjClosed)) continue;
    ++surfaces;
    valued += (M().objects[o].tags & kTagValueSet) != 0;
  }
  EXPECT_GT(surfaces, 0);
  EXPECT_EQ(valued, surfaces);
}

TEST_F(InsolationWindowTest, TheOvershadowingWindowShowsSolarStressWithAClimate) {
  const int wall = SelectSouthWindow();
  ASSERT_GE(wall, 0);
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSunPathDiagram, 0), 1);
  auto* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  SunPathDiagram& d = TheSunPathDiagram();
  d.SetGridSteps(10.0f, 10.0f);
  ShadingMaskAccuracy() = -1.0f;
  // Without a climate the window says so and shows overshadowing.
  d.stressMode = 1;
  EXPECT_EQ(w->CalculateShading(false), 1);
  EXPECT_EQ(d.stressMode, 0);
  // With the sample weather the grid holds the year's stress in W/m2.
  LoadSampleWeather();
  d.stressMode = 1;
  EXPECT_EQ(w->CalculateShading(false), 1);
  EXPECT_EQ(d.stressMode, 1);
  int most = 0;
  for (int r = 0; r < d.rows; ++r)
    for (int c = 0; c < d.columns; ++c) most = std::max(most, int(d.skyGrid[r][c]));
  EXPECT_GT(most, 100);
  EXPECT_GE(d.stressMaximum, float(most));
  Keep(w, "solar-stress.png");
  // Diffuse only, on the wall (its normal level: half the sky's diffuse):
  // every open patch holds half the mean diffuse radiation of the year's
  // daylight hours. Worked out from the sample file apart from this code
  // (the sun placed by NOAA's solar position equations, whole hours from
  // sunrise + 0.5 rounded to sunset): 127.17 W/m2 over 4392 hours, so
  // truncate(63.59) = 63 in each open patch, and the key's top is
  // 63.59 + 5 rounded to tens = 70.
  d.stressMode = 2;
  EXPECT_EQ(w->CalculateShading(false), 1);
  int open = 0;
  for (int r = 0; r < d.rows; ++r)
    for (int c = 0; c < d.columns; ++c) {
      EXPECT_TRUE(d.skyGrid[r][c] == 0 || d.skyGrid[r][c] == 63) << r << "," << c << ": " << d.skyGrid[r][c];
      open += d.skyGrid[r][c] == 63;
    }
  EXPECT_GT(open, 20);
  EXPECT_EQ(d.stressMaximum, 70.0f);
  w->close();
}

TEST_F(InsolationWindowTest, SpatialComfortOnTheGridFollowsTheClockAtEachDrawing) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  TheGrid.Resize(12, 10, TheGrid.nz);
  SunPosition.SetDayAndHour(172, 12.5f);
  // Declining the engine's question about stale adjacency data changes
  // nothing.
  boxes.answer = kResultCancel;
  EXPECT_EQ(program.Dispatcher().DoCommand(cmd::kSpatialComfort, 0), 0);
  EXPECT_TRUE(boxes.Saw("Inter-zonal adjacencies"));
  EXPECT_NE(TheGrid.Title(), "Thermal Comfort");
  // The first room as a thermal zone: the engine works out its day when
  // the user agrees.
  Model3DClass& m = M();
  const int room = 1;
  ASSERT_LT(room, m.GetZoneCount());
  m.zones[room].flags |= kZoneThermal;
  boxes.answer = kResultOk;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSpatialComfort, 0), 1)
      << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  EXPECT_NE(m.zones[room].temperature[12], 0.0f) << "the engine's day of the room";
  EXPECT_EQ(TheGrid.Title(), "Thermal Comfort");
  EXPECT_EQ(TheGrid.ChannelName(4), "Solar Gains");
  // The status line says what the rooms without temperatures were given.
  EXPECT_EQ(window->PanelText(2), "Zone temperatures not calculated: 21\xB0" "C air and 26\xB0" "C surfaces assumed.");
  float noon = 0;
  for (const GridNode& n : TheGrid.nodes) noon = std::max(noon, n.value[4]);
  EXPECT_GT(noon, 100.0f);  // sun on the open ground at midday in June
  // The other rooms have no calculated temperatures: they take the comfort
  // defaults, never surfaces at 0 degrees.
  for (const GridNode& n : TheGrid.nodes) {
    EXPECT_GT(n.value[0], 5.0f);
    EXPECT_GT(n.value[1], -3.5f);
  }
  EXPECT_EQ(M().displayMode, 9);
  Keep(window.get(), "grid-comfort.png");
  // At night the next drawing shows no sun anywhere.
  SunPosition.SetDayAndHour(172, 23.5f);
  window->Grid().DrawLayer();
  float night = 0;
  for (const GridNode& n : TheGrid.nodes) night = std::max(night, n.value[4]);
  EXPECT_EQ(night, 0.0f);
}

// The radiant side file outlives the program: the comfort run writes it
// beside the model and its stamp goes with the model file; in a program
// started afresh on the saved model, drawing the comfort display reads the
// file (left untouched, no radiant pass) and shows the run's values, and
// follows the clock from it.
TEST_F(InsolationWindowTest, TheRadiantSideFileIsReadBackAfterARestartInsteadOfRebuilt) {
  ASSERT_NO_FATAL_FAILURE(ComfortAtMidsummerNoon());
  const std::string model = program.CurrentFile();
  const std::string side = RadiantSidePath(model);
  ASSERT_TRUE(fs::exists(side));
  const std::int32_t stamp = TheThermalEngine().comfortGridStamp;
  ASSERT_GT(stamp, 0);
  ASSERT_TRUE(program.SaveModelFileAs(model));
  const std::vector<GridNode> noon = TheGrid.nodes;
  const auto written = fs::last_write_time(side);

  // A fresh start: nothing of the run in memory.
  ASSERT_NO_FATAL_FAILURE(StartAfreshOn(model));
  EXPECT_EQ(TheThermalEngine().comfortGridStamp, stamp);
  ASSERT_EQ(TheGrid.Title(), "Thermal Comfort");
  ASSERT_TRUE(TheCurrentClimate().IsLoaded());
  SunPosition.SetDayAndHour(172, 23.5f);
  ASSERT_EQ(Do(cmd::kDisplayMode, 9), 1);
  window->Grid().DrawLayer();
  // The night's values come from the file's views: no sun anywhere.
  float night = 0;
  for (const GridNode& n : TheGrid.nodes) night = std::max(night, n.value[4]);
  EXPECT_EQ(night, 0.0f);
  SunPosition.SetDayAndHour(172, 12.5f);
  window->Grid().DrawLayer();
  EXPECT_EQ(fs::last_write_time(side), written) << "rebuilt instead of read";
  ASSERT_EQ(TheGrid.nodes.size(), noon.size());
  for (size_t i = 0; i < noon.size(); ++i) ASSERT_FLOAT_EQ(TheGrid.nodes[i].value[4], noon[i].value[4]) << i;
}

// File > Save As... under a new name takes the radiant side file along with
// the adjacency and shading files: the copy opened afresh draws its comfort
// display from the copied views (the file left as copied, no radiant pass).
TEST_F(InsolationWindowTest, SavingUnderANewNameTakesTheRadiantSideFileAlong) {
  ASSERT_NO_FATAL_FAILURE(ComfortAtMidsummerNoon());
  const std::string model = program.CurrentFile();
  ASSERT_TRUE(program.SaveModelFileAs(model));
  const std::string side = RadiantSidePath(model);
  ASSERT_TRUE(fs::exists(side));
  const std::vector<std::uint8_t> views = olx::testing::ReadBytes(side);
  const std::vector<GridNode> noon = TheGrid.nodes;

  const std::string copy = olx::testing::TestFolder() + "/renamed/house-copy.olx";
  fs::create_directories(fs::path(copy).parent_path());
  SetFileDialogFunction([copy](const FileDialogRequest&) { return FileDialogAnswer{1, copy}; });
  EXPECT_EQ(Do(cmd::kSaveAs, 0), 1);
  SetFileDialogFunction({});
  ASSERT_EQ(program.CurrentFile(), copy);
  const std::string copiedSide = RadiantSidePath(copy);
  ASSERT_TRUE(fs::exists(copiedSide)) << "the radiant views were left behind";
  EXPECT_TRUE(olx::testing::ReadBytes(copiedSide) == views);
  const auto written = fs::last_write_time(copiedSide);

  ASSERT_NO_FATAL_FAILURE(StartAfreshOn(copy));
  ASSERT_EQ(TheGrid.Title(), "Thermal Comfort");
  SunPosition.SetDayAndHour(172, 12.5f);
  ASSERT_EQ(Do(cmd::kDisplayMode, 9), 1);
  window->Grid().DrawLayer();
  EXPECT_EQ(fs::last_write_time(copiedSide), written) << "rebuilt instead of read";
  ASSERT_EQ(TheGrid.nodes.size(), noon.size());
  for (size_t i = 0; i < noon.size(); ++i) ASSERT_FLOAT_EQ(TheGrid.nodes[i].value[4], noon[i].value[4]) << i;
}

// "Display Test Points" during the comfort run: the radiant pass marks where
// its rays stopped in lime on the canvas (seen each time the canvas is
// shown during the pass), and the results are those of a run without.
TEST_F(InsolationWindowTest, TheRadiantPassMarksItsTestPointsInLime) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  TheGrid.Resize(6, 5, TheGrid.nz);
  SunPosition.SetDayAndHour(172, 12.5f);
  boxes.answer = kResultOk;
  auto limePixels = [this] {
    const QImage image = window->View()->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(0, 255, 0) ? 1 : 0;
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"); dir && n > 0)
      image.save(QString::fromLocal8Bit(dir) + "/comfort-test-points.png");
    return n;
  };
  const std::function<void()> show = TheComfortHost().showCanvas;
  ASSERT_TRUE(show);
  int most = 0, shows = 0;
  TheComfortHost().showCanvas = [&] {
    show();
    ++shows;
    most = std::max(most, limePixels());
  };
  ASSERT_EQ(Do(cmd::kSpatialComfort, 0), 1);
  EXPECT_EQ(most, 0) << "no marks without the option";
  const std::vector<GridNode> plain = TheGrid.nodes;
  M().SetOption(2048, 1);
  ASSERT_EQ(Do(cmd::kSpatialComfort, 0), 1);
  TheComfortHost().showCanvas = show;
  EXPECT_GE(shows, 1);
  EXPECT_GT(most, 50);
  ASSERT_EQ(TheGrid.nodes.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(TheGrid.nodes[i].value[0], plain[i].value[0]) << i;
}

TEST_F(InsolationWindowTest, ShadingPotentialOnTheGridAboveTheSouthWindow) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  const int south = SelectSouthWindow();
  ASSERT_GE(south, 0);
  window->RedrawView();  // the drawing settles the selection
  QApplication::processEvents();
  ASSERT_EQ(M().objects[south].state, kSelected);
  // The grid half a metre above the window's head, where a shade would sit.
  const ObjectData& w = M().objects[south];
  float head = -1e9f;
  for (int n = w.firstNode; n < w.lastNode; ++n) head = std::max(head, M().nodes[n].position.z);
  TheGrid.SetPlanePosition(head + 500.0f);
  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog&) {});
  ASSERT_EQ(Do(cmd::kShadingPotential), 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  EXPECT_EQ(TheGrid.ChannelName(0), "Total Incident");
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  int collecting = 0;
  for (const GridNode& n : TheGrid.nodes) {
    EXPECT_GE(n.value[0], 0.0f);
    if (n.value[0] > 0.0f) ++collecting;
  }
  // Only the nodes between the window and the sun's path collect.
  EXPECT_GT(collecting, 0);
  EXPECT_LT(collecting, int(TheGrid.nodes.size()) / 2);
  Keep(window.get(), "shading-potential.png");
}


// The radiation a position brings, by the dialog's "Base Intensity on": one
// sun position (21 June, noon to noon in steps of 60 minutes) on a fine grid
// in front of the south window, so each node whose ray meets the window
// holds that position's radiation in "Total Available". By hand from the
// weather file the sample climate was made from (noon's slot = its hour 13
// lines): the direct normal of 21 June is 814 W/m2; diffuse plus direct over
// the 30 days 6 June .. 5 July averages 863.8 W/m2; the clear sky's beam is
// worked out below.
TEST_F(InsolationWindowTest, ShadingPotentialTakesTheRadiationOfTheChosenSource) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  const int south = SelectSouthWindow();
  ASSERT_GE(south, 0);
  window->RedrawView();
  QApplication::processEvents();
  const ObjectData& w = M().objects[south];
  float bottom = 1e9f, head = -1e9f;
  for (int n = w.firstNode; n < w.lastNode; ++n) {
    bottom = std::min(bottom, M().nodes[n].position.z);
    head = std::max(head, M().nodes[n].position.z);
  }
  TheGrid.Resize(120, 96, TheGrid.nz);
  TheGrid.SetPlanePosition(head + 200.0f);
  // "Synthesised Clear-Sky Data": the beam of the clear-sky model at the
  // sun's altitude, a site 50 m up in mid-latitudes in summer:
  // G0 (1 + 0.033 cos(360 n / 365)) x (0.97 a0 + 0.99 a1 exp(-1.02 k / sin h)).
  SunPositionClass noon = SunPosition;
  noon.SetDayAndHour(172, 12.0f);
  ASSERT_GT(noon.latitude, 0.0f);
  const double km = 0.05, a0 = 0.4232 - 0.00821 * (6.0 - km) * (6.0 - km);
  const double a1 = 0.5055 - 0.00595 * (6.5 - km) * (6.5 - km), k = 0.2711 - 0.01858 * (2.5 - km) * (2.5 - km);
  const double g0 = 1353.0 * (1.0 + 0.033 * std::cos(2.0 * M_PI * 172.0 / 365.0));
  const double clear = g0 * (0.97 * a0 + 0.99 * a1 * std::exp(-1.02 * k / std::sin(double(noon.altitude))));
  struct Case {
    int source;
    double expected;  // kW/m2
  } cases[] = {{0, 0.814}, {1, 0.8638}, {2, clear * 0.001}};
  for (const Case& c : cases) {
    AnswerDialog<ShadingPotentialDialog>([&c](ShadingPotentialDialog& d) {
      d.source->setCurrentIndex(c.source);
      d.startDay->setValue(171);
      d.stopDay->setValue(171);
      d.startHour->setValue(12);
      d.stopHour->setValue(12);
      d.timeStep->setText("60");
    });
    ASSERT_EQ(Do(cmd::kShadingPotential), 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
    ASSERT_EQ(TheGrid.ChannelName(2), "Total Available");
    int reached = 0;
    for (const GridNode& n : TheGrid.nodes) {
      if (n.value[2] == 0.0f) continue;
      ++reached;
      EXPECT_NEAR(n.value[2], c.expected, 0.002) << "source " << c.source;
    }
    EXPECT_GT(reached, 0) << "source " << c.source;
  }
}

// Shading potential after another analysis on the grid, as a user works:
// the grid is titled for it, not left under the insolation's title (the
// legend, saved grid and exports named the wrong results).
TEST_F(InsolationWindowTest, ShadingPotentialAfterInsolationTitlesTheGrid) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  AnswerDialog<InsolationDialog>([](InsolationDialog& d) { d.period->setCurrentIndex(5); });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 1);
  ASSERT_EQ(TheGrid.Title(), "Insolation Analysis");
  ASSERT_GE(SelectSouthWindow(), 0);
  window->RedrawView();
  QApplication::processEvents();
  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog&) {});
  ASSERT_EQ(Do(cmd::kShadingPotential), 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  EXPECT_EQ(TheGrid.Title(), "Shading Potential");
  EXPECT_EQ(TheGrid.ChannelName(0), "Total Incident");
  // And the insolation again takes its own title back.
  AnswerDialog<InsolationDialog>([](InsolationDialog& d) { d.period->setCurrentIndex(5); });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 1);
  EXPECT_EQ(TheGrid.Title(), "Insolation Analysis");
}

// With the grid hidden, shading potential marks ray nodes on the objects
// between the selected window and the sun, shown as the rays' node display;
// a second run asks before the nodes held go, and Cancel keeps them.
TEST_F(InsolationWindowTest, ShadingPotentialOnObjectsShowsRayNodesAndAsksBeforeReplacingThem) {
  LoadSampleWeather();
  ASSERT_GE(SelectSouthWindow(), 0);
  window->RedrawView();
  QApplication::processEvents();
  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog& d) { d.points->setCurrentIndex(2); });
  boxes.shown.clear();
  ASSERT_EQ(Do(cmd::kShadingPotential), 1) << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(M().displayMode, 10);  // the rays' node display
  const std::string status = window->PanelText(2);
  EXPECT_NE(status.find(" ray nodes on the obstructions of the selected surfaces."), std::string::npos) << status;
  EXPECT_NE(status.rfind("0 ray nodes", 0), 0u) << status;

  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog&) {});
  boxes.answers = {kResultCancel};
  EXPECT_EQ(Do(cmd::kShadingPotential), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Deleting existing particle data.\n\nAre you sure ?");
  EXPECT_EQ(window->PanelText(2), status);
}

// A second run that cannot start (here: the climate gone) says why before
// asking about the nodes held, and they stay: the nodes were deleted first
// and the run then refused, losing them for nothing.
TEST_F(InsolationWindowTest, AShadingPotentialThatCannotRunKeepsTheNodesHeld) {
  RunShadingPotentialOnTheSouthWindow();
  ASSERT_FALSE(HasFailure());
  const int held = window->RayNodeCount();
  ASSERT_GT(held, 0);

  ForgetCurrentClimate();
  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog&) {});
  boxes.shown.clear();
  boxes.answers = {kResultOk, kResultOk};
  EXPECT_EQ(Do(cmd::kShadingPotential), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], kNoClimateMessage);
  EXPECT_EQ(window->RayNodeCount(), held);
}

// The nodes' legend goes with the nodes: another model opened brings no
// nodes (the model file holds none), and its view shows no key of levels
// for points it does not have.
TEST_F(InsolationWindowTest, TheRayNodesKeyLeavesTheViewWithTheNodesWhenAnotherModelIsOpened) {
  RunShadingPotentialOnTheSouthWindow();
  ASSERT_FALSE(HasFailure());
  // The key's top band ("900+"), full yellow as the nodes' levels run.
  auto keyPixels = [this] {
    window->RedrawView();
    QApplication::processEvents();
    const QImage image = window->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(255, 255, 0) ? 1 : 0;
    return n;
  };
  ASSERT_GT(keyPixels(), 50);
  boxes.answers = {kResultNo};  // the house is not saved
  OpenSample("box_room");
  ASSERT_EQ(window->RayNodeCount(), 0);
  EXPECT_EQ(keyPixels(), 0);
}

// A peer's "menu." words run insolation and shading potential with the
// stored settings: no dialog and no box, the stored period's days as the
// dialog would have shown them, and the error log names the dialog passed
// over.
TEST_F(InsolationWindowTest, APeersMenuWordsRunWithTheStoredSettings) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  ASSERT_TRUE(ConnectPeer(program));
  AnalysisSettings& s = program.Analysis().settings;
  s.insolationPeriod = kPeriodWinter;
  s.startDay = 100;  // the preset's days stand, as the dialog shows them
  s.stopDay = 120;
  boxes.shown.clear();
  EXPECT_EQ(PeerExecute(program, "menu.calculate.solar.grid"), olx::dde::kAcknowledged);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(TheGrid.Title(), "Insolation Analysis");
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  EXPECT_EQ(s.insolationPeriod, kPeriodWinter);
  EXPECT_EQ(s.startDay, 334);
  EXPECT_EQ(s.stopDay, 58);
  EXPECT_TRUE(ErrorLogHolds(*window, "\"Culmulative Insolation\" was not shown"));
  EXPECT_EQ(window->PanelText(2).rfind("Calculation completed in ", 0), 0u) << window->PanelText(2);

  ASSERT_GE(SelectSouthWindow(), 0);
  window->RedrawView();
  QApplication::processEvents();
  EXPECT_EQ(PeerExecute(program, "menu.calculate.solar.rays"), olx::dde::kAcknowledged);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_EQ(TheGrid.ChannelName(0), "Total Incident");
  EXPECT_EQ(TheGrid.resultsPresent, 1);
  EXPECT_TRUE(ErrorLogHolds(*window, "\"Project Shading Potential\" was not shown"));
}

namespace {

// The insolation grid's legend shows its title and unit in the view's text
// colour: the title block at the top left ("Insolation Analysis", the
// channel, the range in Wh/m2) and the unit over the colour key. Drawn in
// black on the black canvas, neither could be seen.
TEST_F(InsolationWindowTest, TheLegendShowsItsTitleAndUnit) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  AnswerDialog<InsolationDialog>([](InsolationDialog& d) { d.period->setCurrentIndex(5); });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 1);
  QApplication::processEvents();
  EXPECT_STREQ(TheModelLegend.titleLine[0], "Insolation Analysis");
  EXPECT_STREQ(TheModelLegend.units, "Wh/m\xB2");
  const QImage view = window->View()->grab().toImage();
  Keep(window->View(), "insolation-legend.png");
  const QRgb text = qRgb(program.Model().baseColour & 0xFF, (program.Model().baseColour >> 8) & 0xFF,
                         (program.Model().baseColour >> 16) & 0xFF);
  ASSERT_NE(text, qRgb(program.Model().backgroundColour & 0xFF, (program.Model().backgroundColour >> 8) & 0xFF,
                       (program.Model().backgroundColour >> 16) & 0xFF));
  auto inked = [&](const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += view.pixel(x, y) == text;
    return n;
  };
  EXPECT_GT(inked(QRect(0, 0, view.width() / 2, 24)), 60) << "the title";
  EXPECT_GT(inked(QRect(view.width() - 90, 0, 90, 13)), 8) << "the unit over the key";
}

}  // namespace

namespace {

// At night, in rooms whose temperatures were never worked out (air 21 degC,
// surfaces 26 degC assumed) and whose occupants have the comfort defaults
// (0.5 m/s, 60 %, 1 clo, seated): a node that sees only such surfaces has a
// mean radiant temperature of 26 degC, and ISO 7730's own program (Annex D)
// gives PMV -0.66 and PPD 14.2 for 21 / 26 degC, 0.5 m/s, 60 %, 1 met, 1 clo.
// Cool, so the required velocity searched down from 0.5 m/s is lower still.
TEST_F(InsolationWindowTest, SpatialComfortAtNightInRoomsAtTheAssumedTemperaturesAgreesWithIso7730) {
  LoadSampleWeather();
  ShowGridOverTheSite();
  TheGrid.Resize(12, 10, TheGrid.nz);
  Model3DClass& m = M();
  for (int z = 1; z < m.GetZoneCount(); ++z) {
    m.SetZoneDesignValue(z, 8, 0.5f);
    m.SetZoneDesignValue(z, 9, 60.0f);
    m.SetZoneDesignValue(z, 10, 1.0f);
    m.zones[z].occupantActivity = 0;
  }
  for (int k = 0; k < m.GetObjectCount(); ++k) m.SetObjectValue(k, 7, 0.0f);  // no heat flow into the surfaces
  SunPosition.SetDayAndHour(172, 23.5f);
  boxes.answer = kResultOk;
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSpatialComfort, 0), 1)
      << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  ASSERT_EQ(TheGrid.Title(), "Thermal Comfort");
  int inside = 0;
  for (const GridNode& n : TheGrid.nodes) {
    if (std::fabs(n.value[0] - 26.0f) > 0.01f) continue;
    ++inside;
    EXPECT_NEAR(n.value[1], -0.66, 0.01);
    EXPECT_NEAR(n.value[2], 14.2, 0.2);
    EXPECT_LT(n.value[3], 0.5f);
    EXPECT_EQ(n.value[4], 0.0f);
  }
  EXPECT_GE(inside, 4);
}

}  // namespace

namespace {

// The radiant side file cut short beside the saved model (a copy broken in
// transfer), or left behind when the model was copied alone: in a program
// started afresh on the model, the comfort display does not keep showing
// the run's noon at the clock's night; the drawing that misses the views
// has them worked out again, the side file written whole (header and one
// record per node), and then follows the clock: no sun at 23:30, the run's
// own values at 12:30.
TEST_F(InsolationWindowTest, AMissingOrCutShortRadiantSideFileIsRebuiltWholeNotTrusted) {
  ASSERT_NO_FATAL_FAILURE(ComfortAtMidsummerNoon());
  const std::string model = program.CurrentFile();
  const std::string side = RadiantSidePath(model);
  ASSERT_TRUE(fs::exists(side));
  const auto whole = fs::file_size(side);
  ASSERT_GT(whole, kRadiantHeaderBytes);
  ASSERT_EQ((whole - kRadiantHeaderBytes) % sizeof(RadiantViewRecord), 0u);
  const std::vector<GridNode> noon = TheGrid.nodes;
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing" : "cut short");
    ASSERT_TRUE(program.SaveModelFileAs(model));
    if (missing) ASSERT_TRUE(fs::remove(side));
    else fs::resize_file(side, kRadiantHeaderBytes + 100);

    ASSERT_NO_FATAL_FAILURE(StartAfreshOn(model));
    ASSERT_EQ(TheGrid.Title(), "Thermal Comfort");
    SunPosition.SetDayAndHour(172, 23.5f);
    ASSERT_EQ(Do(cmd::kDisplayMode, 9), 1);
    window->Grid().DrawLayer();
    // The views are worked out again after the drawing that missed them.
    std::error_code ec;
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::file_size(side, ec) == whole; }, 120000))
        << "the side file was not made whole again";
    window->Grid().DrawLayer();
    float night = 0;
    for (const GridNode& n : TheGrid.nodes) night = std::max(night, n.value[4]);
    EXPECT_EQ(night, 0.0f) << "the saved noon shown at night";
    SunPosition.SetDayAndHour(172, 12.5f);
    window->Grid().DrawLayer();
    ASSERT_EQ(TheGrid.nodes.size(), noon.size());
    for (size_t i = 0; i < noon.size(); ++i) ASSERT_FLOAT_EQ(TheGrid.nodes[i].value[4], noon[i].value[4]) << i;
  }
}

}  // namespace
