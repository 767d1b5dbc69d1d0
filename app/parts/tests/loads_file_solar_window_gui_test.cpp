// The Direct column of the thermal loads file ("Save Data to File" of the
// monthly loads) written through the real results window, for the sample
// house with its sample weather.
//
// A zone with a mechanical system takes the steady-state gains: its direct
// solar gain is the mean sunshine through its windows (shading coefficient
// x daily mean) with the swing about it (alternating factor x (I - mean)),
// never below 0. With the sun down (no direct or diffuse radiation in the
// weather file) what remains is (shading coefficient - alternating factor)
// x the daily mean: the sun's heat the structure stored by day, given back
// at the same rate in every dark hour. A zone that runs free keeps the
// admittance gains of the daily solution, whose direct solar gain is the
// swing alone, alternating factor x (I - mean): the same negative value in
// every dark hour, summing to nothing over the day. So the day's Direct
// column of the whole house sums to the conditioned zone's own, the column
// the file gives for that zone alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/thermal/thermal_records.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_frame.h"
#include "common/location_data.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

// A namespace of its own: the test programs are built in unity files.
namespace olx::app::test_support::loads_file_solar {

struct LoadsFileSolarTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    boxes.answer = kResultOk;  // "Calculate them now?"
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    const std::vector<int32_t> answers = SocketExecute({"weather.load " + wea}, 120000);
    ASSERT_EQ(answers, std::vector<int32_t>{olx::dde::kAcknowledged});
    for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].flags |= kZoneThermal;
    ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  }
  ThermalPage& Page() { return window->Part<ResultsParts>()->Thermal(); }
  // The Direct column of 1 January from the loads file of a monthly run for
  // the zone chosen in the zone box.
  std::vector<double> DirectOfTheFirstDay(const std::string& zone) {
    Page().ComboBoxType->setCurrentIndex(2);
    Page().ComboBoxZone->setCurrentIndex(Page().ComboBoxZone->findText(QString::fromStdString(zone)));
    Page().CheckBoxSaveLoads->setChecked(true);
    Page().Recalculate();
    std::string path = program.CurrentFile();
    path.replace(path.size() - 3, 3, "csv");
    std::ifstream in(path);
    std::vector<double> direct;
    std::string line;
    while (std::getline(in, line) && direct.size() < 24) {
      int hour = -1, day = 0;
      double temp = 0, fabric = 0, sun = 0;
      if (std::sscanf(line.c_str(), "%d, %d, %lf, %lf, %lf,", &hour, &day, &temp, &fabric, &sun) == 5 && day == 1 &&
          hour == int(direct.size()))
        direct.push_back(sun);
    }
    return direct;
  }
  bool Dark(int hour) {
    const LocationData& c = *program.Climate();
    return c.GetDirectRadiation(0, hour) == 0.0f && c.GetDiffuseRadiation(0, hour) == 0.0f;
  }
};

TEST_F(LoadsFileSolarTest, ConditionedZonesGiveBackStoredSunAtNightAndFreeRunningZonesTheirSwing) {
  for (int z = 1; z < M().GetZoneCount(); ++z) M().zones[z].systemType = kSystemFullAirConditioning;
  std::vector<double> direct = DirectOfTheFirstDay("All Visible Thermal Zones");
  ASSERT_EQ(direct.size(), 24u);
  int dark = 0;
  double stored = -1.0;
  for (int h = 0; h < 24; ++h) {
    EXPECT_GE(direct[std::size_t(h)], 0.0) << "hour " << h;
    if (!Dark(h)) continue;
    ++dark;
    if (stored < 0.0) stored = direct[std::size_t(h)];
    EXPECT_NEAR(direct[std::size_t(h)], stored, 0.051) << "hour " << h;
  }
  ASSERT_GE(dark, 12) << "a January night";
  double sunlit = 0.0;
  for (int h = 0; h < 24; ++h)
    if (!Dark(h)) sunlit = std::max(sunlit, direct[std::size_t(h)]);
  EXPECT_GT(sunlit, 5.0 * stored) << "the sun's own gain by day";

  // The living room conditioned, the other zones free-running.
  for (int z = 2; z < M().GetZoneCount(); ++z) M().zones[z].systemType = kSystemNone;
  direct = DirectOfTheFirstDay("All Visible Thermal Zones");
  ASSERT_EQ(direct.size(), 24u);
  double night = 1.0, day = 0.0;
  for (int h = 0; h < 24; ++h) {
    day += direct[std::size_t(h)];
    if (!Dark(h)) continue;
    if (night > 0.0) night = direct[std::size_t(h)];
    EXPECT_NEAR(direct[std::size_t(h)], night, 0.051) << "hour " << h;
  }
  EXPECT_LT(night, 0.0) << "the free-running zones' sunshine below its daily mean";
  const std::vector<double> living = DirectOfTheFirstDay("Living");
  ASSERT_EQ(living.size(), 24u);
  double own = 0.0;
  for (double v : living) own += v;
  EXPECT_NEAR(day, own, 24 * 0.1) << "the swings sum to nothing over the day";
}

}  // namespace olx::app::test_support::loads_file_solar
