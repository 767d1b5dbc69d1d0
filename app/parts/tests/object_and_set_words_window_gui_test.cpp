// Words of the command language sent by another program over the real
// socket to the real main window, read back as a user reads them: the
// normal presets of one object follow the model's axes as the menu's
// "Align with ..." items do, an object nudges by the nudge keys' step, a
// thermal word chooses its zone before the results window was ever shown,
// a zone's operation hours take the numbers get.zone.oper answers, and the
// model view takes the size set.view.siz asks for once the side panel has
// settled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "common/angles.h"
#include "common/dde_frame.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/eventually.h"
#include "testing/test_folder.h"

// A namespace of its own: the test programs are built in unity files.
namespace olx::app::test_support::object_and_set_words {

namespace fs = std::filesystem;

constexpr int32_t kDone = olx::dde::kAcknowledged;
constexpr int32_t kNothing = olx::dde::kNotProcessed;

int32_t Send(const std::string& text) {
  const std::vector<int32_t> answers = SocketExecute({text});
  return answers.empty() ? -1 : answers.front();
}

std::string Ask(const std::string& item) { return SocketRequest(item).value_or("<no answer>"); }

struct ObjectAndSetWordsTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    keptSun = SunPosition;
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
  }
  Vector3D Normal(int object) { return M().objects[object].normal; }
  SunPositionClass keptSun;
};

// small_house: wall 3 faces +x, wall 5 faces -x; the site's north is turned
// by 30 degrees. Preset 1 is the model's x axis and preset 2 its y axis (the
// menu's "Align with X Axis" and "Align with Y Axis"), not the geographic
// east and north, which lie 30 degrees off them: (cos 30, -sin 30, 0) and
// (sin 30, cos 30, 0). Preset 3 is straight up.
TEST_F(ObjectAndSetWordsTest, NormalPresetsOfOneObjectFollowTheModelAxesAsTheMenuDoes) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house");
  ASSERT_EQ(Send("set.north 30"), kDone);
  ASSERT_EQ(Ask("get.north"), "30.0000");
  struct Row {
    int preset;
    Vector3D axis;
  };
  for (const Row& r : {Row{1, {1, 0, 0}}, Row{2, {0, 1, 0}}, Row{3, {0, 0, 1}}}) {
    SCOPED_TRACE(r.preset);
    ASSERT_EQ(Send("object.normal 3 " + std::to_string(r.preset)), kDone);
    EXPECT_NEAR(Normal(3).x, r.axis.x, 1e-4);
    EXPECT_NEAR(Normal(3).y, r.axis.y, 1e-4);
    EXPECT_NEAR(Normal(3).z, r.axis.z, 1e-4);
    // The same preset on the selection, through the menu's command.
    ASSERT_EQ(Send("select.ind 5"), kDone);
    ASSERT_EQ(Send("selection.normal " + std::to_string(r.preset)), kDone);
    EXPECT_NEAR(Normal(5).x, r.axis.x, 1e-4);
    EXPECT_NEAR(Normal(5).y, r.axis.y, 1e-4);
    EXPECT_NEAR(Normal(5).z, r.axis.z, 1e-4);
  }
  // An azimuth given by number is the site's: 90 degrees from a north
  // turned by 30 is 30 degrees below the x axis.
  ASSERT_EQ(Send("object.orient 3 90 0"), kDone);
  EXPECT_NEAR(Normal(3).x, std::cos(30.0 * kPi / 180.0), 1e-4);
  EXPECT_NEAR(Normal(3).y, -std::sin(30.0 * kPi / 180.0), 1e-4);
}

// The nudge of one object moves it by the step the nudge keys and
// selection.nudg move by: the snap grid's (the tool bar's "Grid:"), not the
// drawn grid's.
TEST_F(ObjectAndSetWordsTest, AnObjectNudgesByTheSnapStepAsTheSelectionDoes) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house");
  const ViewRecord& view = window->Canvas().canvas.view;
  const float step = view.snapStep;
  ASSERT_GT(step, 0.0f);
  ASSERT_NE(step, view.gridStep.x) << "the two steps must differ for the test to tell them apart";
  const Vector3D before = M().objects[12].center;
  ASSERT_EQ(Send("object.nudge 12 -2"), kDone);
  EXPECT_FLOAT_EQ(M().objects[12].center.y, before.y - step);
  ASSERT_EQ(Send("object.nudge 12 1"), kDone);
  EXPECT_FLOAT_EQ(M().objects[12].center.x, before.x + step);
  ASSERT_EQ(Send("object.nudge 12 3"), kDone);
  EXPECT_FLOAT_EQ(M().objects[12].center.z, before.z + step);
  // The selection's nudge, for comparison.
  const Vector3D moved = M().objects[12].center;
  ASSERT_EQ(Send("select.ind 12"), kDone);
  ASSERT_EQ(Send("selection.nudge -3"), kDone);
  EXPECT_FLOAT_EQ(M().objects[12].center.z, moved.z - step);
}

// small_house's object 6 faces -y. Extruded once by 1000 along its normal
// it gets its sides; extruded again by (0, 0, 2500) its sides stand on it
// and reach the new vector at once, as after the selection's extrude: each
// side's second and third nodes are its first and fourth plus the vector.
TEST_F(ObjectAndSetWordsTest, ExtrudingAnExtrudedObjectAgainTakesItsSidesAlong) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house");
  const int objects = M().objects.Count();
  ASSERT_EQ(Send("object.extrude 6 1000"), kDone);
  const int made = M().objects.Count() - objects;
  ASSERT_GT(made, 0);
  struct Step {
    std::string word;
    Vector3D vector;
  };
  for (const Step& step : {Step{"object.extrude 6 0 0 2500", {0.0f, 0.0f, 2500.0f}},
                           Step{"object.extrude 6 300", {0.0f, -300.0f, 0.0f}}}) {
    SCOPED_TRACE(step.word);
    ASSERT_EQ(Send(step.word), kDone);
    EXPECT_EQ(M().objects.Count(), objects + made) << "a second extrusion moves the sides, it makes none";
    int sides = 0;
    for (int i = 0; i < M().objects.Count(); ++i) {
      if (M().objects[i].link != 6 || !(M().objects[i].flags & 64)) continue;
      ++sides;
      const std::string n = "get.object.node.p " + std::to_string(i) + " ";
      auto at = [&](int k) {
        float x = 0, y = 0, z = 0;
        EXPECT_EQ(std::sscanf(Ask(n + std::to_string(k)).c_str(), "%f, %f, %f", &x, &y, &z), 3);
        return Vector3D{x, y, z};
      };
      const Vector3D p0 = at(0), p1 = at(1), p2 = at(2), p3 = at(3);
      EXPECT_NEAR(p1.x - p0.x, step.vector.x, 0.01) << i;
      EXPECT_NEAR(p1.y - p0.y, step.vector.y, 0.01) << i;
      EXPECT_NEAR(p1.z - p0.z, step.vector.z, 0.01) << i;
      EXPECT_NEAR(p2.x - p3.x, step.vector.x, 0.01) << i;
      EXPECT_NEAR(p2.y - p3.y, step.vector.y, 0.01) << i;
      EXPECT_NEAR(p2.z - p3.z, step.vector.z, 0.01) << i;
    }
    EXPECT_EQ(sides, 4);
  }
}

// community_hall has the thermal zones Hall (1) and Foyer (2). A peer's
// calc.thermal.dist 2, before the results window was ever shown, chooses the
// Foyer: the window, shown afterwards, shows the Foyer's distribution.
TEST_F(ObjectAndSetWordsTest, AThermalWordChoosesItsZoneBeforeTheResultsWindowWasShown) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall");
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(Send("weather.load " + wea), kDone);
  ASSERT_EQ(Send("calc.vol"), kDone);
  ResultsParts& results = *window->Part<ResultsParts>();
  ASSERT_FALSE(results.Window().isVisible());
  ASSERT_EQ(Send("calc.thermal.dist 2"), kDone);
  ThermalPage& page = results.Thermal();
  EXPECT_EQ(page.ComboBoxType->currentIndex(), 3);
  EXPECT_EQ(page.ComboBoxZone->currentData().toInt(), 2);
  ASSERT_EQ(Send("graph.show 1"), kDone);
  ASSERT_TRUE(results.Window().isVisible());
  EXPECT_EQ(page.ComboBoxZone->currentText().toStdString(), "Foyer");
  EXPECT_EQ(page.ComboBoxType->currentIndex(), 3);
  // Another model opened: its zones, not the hall's, are those listed.
  ASSERT_EQ(Send("graph.show 0"), kDone);
  const std::string house = olx::testing::TestFolder() + "/house2.olx";
  fs::copy_file(olx::testing::SourceDir() + "/data/samples/small_house.olx", house);
  ASSERT_EQ(Send("model.load " + house), kDone);
  ASSERT_EQ(program.CurrentFile(), house);
  ASSERT_EQ(Send("set.zone.ther 3"), kDone);
  ASSERT_EQ(Send("weather.load " + wea), kDone);
  // Without a zone the page's choice stays, from the house's own list.
  ASSERT_EQ(Send("calc.thermal.temp"), kDone);
  EXPECT_EQ(page.ComboBoxZone->findText("Foyer"), -1);
  EXPECT_GE(page.ComboBoxZone->findText("Bedroom"), 0);
  ASSERT_EQ(Send("calc.thermal.temp 3"), kDone);
  EXPECT_EQ(page.ComboBoxZone->currentText().toStdString(), "Bedroom");
}

// small_house as shipped has no thermal zone: a first calc.thermal.temp
// finds none to calculate. Its three rooms then made thermal by the word
// are calculated at the next run, as they are when made thermal before any
// run: the stored hours follow the day's weather, damped by the rooms' mass
// and lifted above it by their gains (day 1 of the shipped weather runs from
// 1.6 degC at dawn to 8.9 degC in the afternoon).
TEST_F(ObjectAndSetWordsTest, RoomsMadeThermalByTheWordAreCalculatedAtTheNextRun) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house");
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(Send("weather.load " + wea), kDone);
  ASSERT_EQ(Send("set.day 1"), kDone);
  auto hours = [](int zone) {
    std::vector<double> t;
    for (int h = 0; h < 24; ++h) t.push_back(std::stod(Ask("get.zone.temp " + std::to_string(zone) + " " + std::to_string(h))));
    return t;
  };
  ASSERT_EQ(Ask("get.zone.ther 1"), "0");
  ASSERT_EQ(Send("calc.thermal.temp"), kDone);
  for (int z = 1; z <= 3; ++z) ASSERT_EQ(Send("set.zone.ther " + std::to_string(z)), kDone);
  ASSERT_EQ(Send("calc.thermal.temp"), kDone);
  std::vector<std::vector<double>> late;
  for (int z = 1; z <= 3; ++z) late.push_back(hours(z));
  const std::vector<double> outdoor = hours(0);
  const double outMean = std::accumulate(outdoor.begin(), outdoor.end(), 0.0) / 24;
  const double outSwing = *std::max_element(outdoor.begin(), outdoor.end()) - *std::min_element(outdoor.begin(), outdoor.end());
  ASSERT_GT(outSwing, 5.0);
  for (const std::vector<double>& t : late) {
    const double swing = *std::max_element(t.begin(), t.end()) - *std::min_element(t.begin(), t.end());
    EXPECT_GT(swing, 0.5) << "the room's hours do not follow the day";
    EXPECT_LT(swing, outSwing);
    EXPECT_GT(std::accumulate(t.begin(), t.end(), 0.0) / 24, outMean);
  }
  // The same rooms made thermal before the first run: the same hours.
  const std::string again = olx::testing::TestFolder() + "/again.olx";
  fs::copy_file(olx::testing::SourceDir() + "/data/samples/small_house.olx", again);
  ASSERT_EQ(Send("model.load " + again), kDone);
  ASSERT_EQ(Send("weather.load " + wea), kDone);
  ASSERT_EQ(Send("set.day 1"), kDone);
  for (int z = 1; z <= 3; ++z) ASSERT_EQ(Send("set.zone.ther " + std::to_string(z)), kDone);
  ASSERT_EQ(Send("calc.thermal.temp"), kDone);
  for (int z = 1; z <= 3; ++z) {
    const std::vector<double> first = hours(z);
    for (int h = 0; h < 24; ++h) EXPECT_NEAR(late[std::size_t(z - 1)][std::size_t(h)], first[std::size_t(h)], 0.01) << "zone " << z << " hour " << h;
  }
}

// get.zone.oper answers the hours as numbers; set.zone.oper takes them so:
// weekday start and stop, weekend start and stop, each 0..24.
TEST_F(ObjectAndSetWordsTest, ZoneOperationHoursAreTheNumbersTheQueryAnswers) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house");
  ASSERT_EQ(Send("set.zone.oper 2 8 18 9 17"), kDone);
  EXPECT_EQ(Ask("get.zone.oper 2"), "8, 18, 9, 17");
  const ZoneData& z = M().zones[2];
  EXPECT_EQ(z.systemWeekdayStart, 8);
  EXPECT_EQ(z.systemWeekdayStop, 18);
  EXPECT_EQ(z.systemWeekendStart, 9);
  EXPECT_EQ(z.systemWeekendStop, 17);
  // The answer fed back changes nothing.
  ASSERT_EQ(Send("set.zone.oper 2 " + Ask("get.zone.oper 2")), kDone);
  EXPECT_EQ(Ask("get.zone.oper 2"), "8, 18, 9, 17");
  // Fewer hours change only the leading ones; hours outside a day are held
  // to it; no number at all is refused.
  ASSERT_EQ(Send("set.zone.oper 2 7"), kDone);
  EXPECT_EQ(Ask("get.zone.oper 2"), "7, 18, 9, 17");
  ASSERT_EQ(Send("set.zone.oper 2 30 -1"), kDone);
  EXPECT_EQ(Ask("get.zone.oper 2"), "24, 0, 9, 17");
  EXPECT_EQ(Send("set.zone.oper 2 a b c d"), kNothing);
  EXPECT_EQ(Ask("get.zone.oper 2"), "24, 0, 9, 17");
}

// The window as the program starts it: the side panel widened to show its
// tabs gives width back as the window narrows, after the window's new size
// is laid out. The model view still ends at the size asked for.
TEST_F(ObjectAndSetWordsTest, TheModelViewTakesTheSizeAskedForOnceTheSidePanelHasSettled) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("small_house");
  QDockWidget* dock = window->findChild<QDockWidget*>("DockSidePanel");
  ASSERT_NE(dock, nullptr);
  QApplication::processEvents();
  const int narrow = dock->width();
  // A wide window: the panel widens to show every tab.
  window->resize(1900, 800);
  ASSERT_EVENTUALLY(dock->width() > narrow) << "the panel did not widen from " << narrow;
  const int panel = dock->width();
  const Canvas3DClass& view = window->Canvas().canvas;
  // (A word's size is held to the screen.)
  const QSize screen = window->screen()->geometry().size();
  const int width = std::min(view.width - 400, screen.width() - 150);
  const int height = std::min(view.height - 60, screen.height() - 150);
  ASSERT_EQ(Send("set.view.siz " + std::to_string(width) + " " + std::to_string(height)), kDone);
  // The panel gives back width as the window narrows.
  ASSERT_EVENTUALLY(dock->width() != panel) << "the panel kept " << panel;
  ASSERT_EVENTUALLY(view.width == width && view.height == height)
      << view.width << " x " << view.height << ", asked " << width << " x " << height << "; panel " << dock->width();
  EXPECT_EQ(Ask("get.view.size"), std::to_string(width) + ", " + std::to_string(height));
}

// Each resource word shows the list item of its name, as the user reads it
// in the results window's resource page.
TEST_F(ObjectAndSetWordsTest, EachResourceWordShowsTheItemOfItsName) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall");
  ASSERT_EQ(Send("weather.load " + olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea"), kDone);
  QComboBox* list = window->Part<ResultsParts>()->Resources().ComboBoxResource;
  struct Row {
    const char* word;
    const char* item;
  };
  for (const Row& r : {Row{"energy", "Daily Energy Use"}, Row{"loads", "Daily Load Matching"},
                       Row{"solar", "Hourly Solar Collection"}, Row{"electricity", "Hourly Electricity Use"},
                       Row{"water", "Hourly Water Use"}, Row{"waste", "Hourly Waste Water"},
                       Row{"fuel", "Hourly Fuel Oil Use"}, Row{"kerosene", "Hourly Kerosene Use"},
                       Row{"natgas", "Hourly Nat. Gas Use"}, Row{"lpg", "Hourly LP Gas Use"},
                       Row{"coal", "Hourly Coal Use"}}) {
    SCOPED_TRACE(r.word);
    EXPECT_EQ(Send(std::string("calc.resources.") + r.word), kDone);
    EXPECT_EQ(list->currentText().toStdString(), r.item);
  }
}

}  // namespace olx::app::test_support::object_and_set_words
