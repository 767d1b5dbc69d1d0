// Calculate > Cumulative Insolation... on a grid reaching far over the open
// ground round the sample house, in the real main window: at every node that
// sees the whole sky (its "Diffuse Fraction" 100 %) the daily means are the
// weather file's own hourly values on the grid's horizontal plane, worked
// out here: the direct (normal) radiation of each hour times the sine of the
// sun's altitude at the hour's middle, the diffuse of every hour with any
// radiation, their sum, and the PAR (direct x 0.4 + diffuse x 0.47) x 3.6 /
// 1000 MJ/m2. The total is checked against the global horizontal radiation
// that the EnergyPlus file the sample weather was made from gives for its
// hours, summed here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "analysis/insolation/ui/insolation_dialog.h"
#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/object_geometry.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct InsolationOpenGroundTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  void SetUp() override {
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
  }
  // Cumulative insolation of the month (0 January) on a grid reaching 80 m
  // round the house, half a decimetre above the ground: the far nodes see
  // over it.
  void RunInsolationOverTheOpenGround(int month) {
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kAnalysisGrid, 1), 1);
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) lo[a] = TheGrid.header.minExtent[a], hi[a] = TheGrid.header.maxExtent[a];
    TheGrid.SetExtents(lo[0] - 80000, lo[1] - 80000, lo[2], hi[0] + 80000, hi[1] + 80000, hi[2]);
    TheGrid.Resize(12, 10, TheGrid.nz);
    TheGrid.SetPlanePosition(lo[2] + 50.0f);
    AnswerDialog<InsolationDialog>([month](InsolationDialog& d) { d.period->setCurrentIndex(7 + month); });
    ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 1);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
  }
};

}  // namespace

TEST_F(InsolationOpenGroundTest, AnOpenNodeGetsTheWeatherFilesRadiation) {
  RunInsolationOverTheOpenGround(4);  // May
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(TheGrid.Title(), "Insolation Analysis");

  const AnalysisSettings& s = program.Analysis().settings;
  const LocationData& weather = TheCurrentClimate().data;
  double direct = 0.0, diffuse = 0.0;
  int days = 0;
  SunPositionClass sun = SunPosition;
  for (int i = s.startDay + 1; i <= s.stopDay + 1; ++i, ++days) {
    sun.SetHour(12.0f);
    sun.SetDay(i);
    for (int j = 0; j < 24; ++j) {
      const float d = weather.GetDirectRadiation(i - 1, j), f = weather.GetDiffuseRadiation(i - 1, j);
      if (d + f <= 0.0f) continue;
      sun.SetHour(float(j) + 0.5f);
      if (sun.altitude > 0.0f) direct += d * std::sin(double(sun.altitude));
      diffuse += f;
    }
  }
  ASSERT_EQ(days, 31);  // May
  direct /= days;
  diffuse /= days;
  const double par = (direct * 0.001 * 0.4 + diffuse * 0.001 * 0.47) * 3.6;

  int open = 0;
  for (int i = 0; i < TheGrid.header.cols; ++i)
    for (int j = 0; j < TheGrid.header.rows; ++j) {
      float v[5];
      if (TheGrid.GetNodeValues(i, j, v) != 1 || v[4] < 99.995f) continue;
      ++open;
      EXPECT_NEAR(v[0], direct + diffuse, 0.5) << i << "," << j;
      EXPECT_NEAR(v[1], direct, 0.5) << i << "," << j;
      EXPECT_NEAR(v[2], diffuse, 0.5) << i << "," << j;
      EXPECT_NEAR(v[3], par, 0.005) << i << "," << j;
    }
  EXPECT_GT(open, 10);
  EXPECT_GT(direct, 1000.0);  // a May day at 45 N, Wh/m2
}

namespace {
// The global horizontal radiation (Wh/m2) of every hour of `month` (1..12)
// in an EnergyPlus weather file, summed: the 14th field of its data lines.
double MonthsGlobalRadiation(const std::string& epw, int month, int* hours) {
  std::ifstream in(epw);
  std::string line;
  double sum = 0.0;
  *hours = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string f; std::getline(cells, f, ',');) fields.push_back(f);
    if (fields.size() < 16 || fields[0].empty() || !std::isdigit(static_cast<unsigned char>(fields[0][0]))) continue;
    if (std::stoi(fields[1]) != month) continue;
    sum += std::stod(fields[13]);
    ++*hours;
  }
  return sum;
}
}  // namespace

// In January at 45 N the sun stays low: a node of the open ground receives
// the month's global horizontal radiation (1543 Wh/m2 a day in the
// EnergyPlus file), not the direct radiation at normal incidence on top of
// the diffuse (3446 Wh/m2 a day).
TEST_F(InsolationOpenGroundTest, AnOpenNodeGetsTheFilesGlobalHorizontalRadiation) {
  RunInsolationOverTheOpenGround(0);  // January
  ASSERT_FALSE(HasFailure());

  int hours = 0;
  const double global =
      MonthsGlobalRadiation(olx::testing::SourceDir() + "/tools/weather/tests/data/tmy_45.000_8.000_2005_2023.epw",
                            1, &hours);
  ASSERT_EQ(hours, 31 * 24);
  const double daily = global / 31.0;
  ASSERT_NEAR(daily, 1543.0, 1.0);

  int open = 0;
  for (int i = 0; i < TheGrid.header.cols; ++i)
    for (int j = 0; j < TheGrid.header.rows; ++j) {
      float v[5];
      if (TheGrid.GetNodeValues(i, j, v) != 1 || v[4] < 99.995f) continue;
      ++open;
      // The file's radiation was split into its parts by the hour (the sun
      // at the hour's middle here): within 3 %.
      EXPECT_NEAR(v[0], daily, daily * 0.03) << i << "," << j;
    }
  EXPECT_GT(open, 10);
}

// With the grid hidden, a flat roof pane high above the house (nothing above
// it) gets the month's global horizontal radiation too, as the file gives it.
TEST_F(InsolationOpenGroundTest, AnOpenFlatRoofGetsTheFilesGlobalHorizontalRadiation) {
  Model3DClass& m = M();
  std::string name = "Canopy";
  const int zone = m.AddZone(name);
  m.zones[zone].flags |= kZoneThermal;
  m.currentZone = zone;
  const int roof = AddObject(kRoof, kObjSurface | kObjClosed,
                             {{-3000, -3000, 30000}, {9000, -3000, 30000}, {9000, 9000, 30000}, {-3000, 9000, 30000}});
  if (FrontNormal(m.objects[roof]).z < 0.0f) {
    m.objects[roof].flags ^= kObjReversed;
    m.UpdateObjectGeometry(roof);
  }
  ASSERT_GT(FrontNormal(m.objects[roof]).z, 0.99f);
  AnswerDialog<InsolationDialog>([](InsolationDialog& d) {
    d.period->setCurrentIndex(7 + 0);    // January
    d.accuracyList->setCurrentIndex(1);  // "High (10x10)"
    d.detailed->setChecked(true);
  });
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kCumulativeInsolation, 0), 1)
      << (boxes.shown.empty() ? std::string("(nothing)") : boxes.shown.back());
  int hours = 0;
  const double global =
      MonthsGlobalRadiation(olx::testing::SourceDir() + "/tools/weather/tests/data/tmy_45.000_8.000_2005_2023.epw",
                            1, &hours);
  const double daily = global / 31.0;
  EXPECT_NEAR(m.GetObjectValue(roof, 4), daily, daily * 0.03);
}
