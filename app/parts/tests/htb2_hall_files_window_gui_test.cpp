// The HTB2 file set of the community hall, asked for by a peer over the
// command socket with the sample weather loaded, read back and checked
// against the hall's zones and the weather file worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/htb2_export.h"
#include "app/parts/tests/peer_commands.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_frame.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct Htb2HallFiles : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    saved = TheHTB2ExportSettings();
    kept = SunPosition;
    StartWithSampleCopy("community_hall", "htb-hall.olx");
    boxes.answer = kResultOk;
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
    TheHTB2ExportSettings().fileFlags = 0x7FFF & ~kHtb2Run;
    ASSERT_TRUE(ConnectPeer(program));
  }
  void TearDown() override {
    TheHTB2ExportSettings() = saved;
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = kept;
  }
  static bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
  HTB2ExportSettings saved;
  SunPositionClass kept;
};

// By hand: the hall (432 m3) is space 1 and the foyer (96 m3) space 2;
// the site moved to the weather file's (45 N 8 E, meridian 15); a year
// from day 0 to 364 with 7 days before it runs 372 days from 25th December
// 2000; the hall is heated to 18 and cooled to 26 degC, the foyer only
// heated, each from 18:00 to 23:00 on weekdays and 9:00 to 23:00 at
// weekends; both take 0.5 air changes, mid-band 22 degC; the hall holds
// 120 people of 70 W. The weather file has one line an hour of the year,
// the first at 00:00 on 1st January with that hour's temperature.
TEST_F(Htb2HallFiles, ThePeersFilesHoldTheHallAsWorkedOutByHand) {
  const std::string base = olx::testing::TestFolder() + "/hall";
  ASSERT_EQ(PeerExecute(program, ("model.export.htb " + base + ".bld").c_str()), olx::dde::kAcknowledged);
  const std::string bld = olx::testing::ReadText(base + ".bld");
  for (const char* line : {"!LOCATION = 45.00 8.00\n", "!TIME ZONE = 15.00\n", "!DEFINE SPACE = 'Hall'\n !VOLUME = 432.00000\n"
                           "   $POSITION X = 310 Y = 20\n", "!DEFINE SPACE = 'Foyer'\n !VOLUME = 96.00000\n"
                           "   $POSITION X = 610 Y = 20\n", "!LAYOUT FILE = 'hall.lay'\n"})
    EXPECT_TRUE(Has(bld, line)) << line << bld;
  const std::string top = olx::testing::ReadText(base + ".top");
  const LocationData& climate = TheCurrentClimate().data;
  double mean = 0.0;
  for (int d = 0; d < 365; ++d) {
    double day = 0.0;
    for (int h = 0; h < 24; ++h) day += climate.GetTemperature(d, h);
    mean += day / 24.0;
  }
  char reference[64];
  std::snprintf(reference, sizeof reference, "!SET AIR REFERENCE = %0.1f\n", mean / 365.0);
  for (const std::string& line : {std::string(reference), std::string("!SET RUNLENGTH = 372,00\n"),
                                 std::string("!SET DATE = 25/12/2000\n"), std::string("!DEFINE METEOR FILE = 'hall.met'\n")})
    EXPECT_TRUE(Has(top, line)) << line << top;
  const std::string htr = olx::testing::ReadText(base + ".htr");
  const std::string clock = "!CLOCK START TIME #1 = 18:00:00 | mtwtf--\n!CLOCK STOP TIME  #1 = 23:00:00 | mtwtf--\n"
                            "!CLOCK START TIME #1 = 09:00:00 | -----ss\n!CLOCK STOP TIME  #1 = 23:00:00 | -----ss\n";
  EXPECT_TRUE(Has(htr, "!HEATSYS 'Hall'\n !SPLIT = 1.0, 0.0, 0.0\n !CONVECTIVE CONNECTIONS\n _#1 = 1.0\n }\n" + clock +
                           "!SETPOINT COOLING = 26.00\n!SETPOINT HEATING = 18.00\n"))
      << htr;
  EXPECT_TRUE(Has(htr, "!HEATSYS 'Foyer'\n !SPLIT = 1.0, 0.0, 0.0\n !CONVECTIVE CONNECTIONS\n _#2 = 1.0\n }\n" + clock +
                           "!SETPOINT HEATING = 18.00\n!STAT TYPE IDEAL\n"))
      << htr;
  const std::string vnt = olx::testing::ReadText(base + ".vnt");
  EXPECT_TRUE(Has(vnt, "1 * Zone Hall.\n0.500, 0.0, 0.0\n22.000\n---------\n")) << vnt;
  EXPECT_TRUE(Has(vnt, "2 * Zone Foyer.\n0.500, 0.0, 0.0\n22.000\n---------\n")) << vnt;
  const std::string occ = olx::testing::ReadText(base + ".occ");
  EXPECT_TRUE(Has(occ, "!OCCUPANCY SPACE = 1\n !ACTIVITY LEVEL #1 = 70.00, 0.01\n")) << occ;
  EXPECT_TRUE(Has(occ, "!CLOCK OCCUPANCY #1 = 120\n")) << occ;
  const std::string met = olx::testing::ReadText(base + ".met");
  std::istringstream lines(met);
  std::string first, line;
  std::getline(lines, first);
  int count = 1;
  while (std::getline(lines, line)) count += !line.empty();
  EXPECT_EQ(count, 365 * 24);
  char start[32];
  std::snprintf(start, sizeof start, "000100,%6.1f, , ,", climate.GetTemperature(0, 0));
  EXPECT_EQ(first.rfind(start, 0), 0u) << first;
}

// The services file names the four zone files and the small-power file by
// the set's name; the annual diary runs the 7 days before the year on the
// pre-run diary and each of the 365 days on the main one, whose own files
// hold the rewind and the block output.
TEST_F(Htb2HallFiles, TheServicesAndDiaryFilesNameTheirFilesDayByDay) {
  const std::string base = olx::testing::TestFolder() + "/hall";
  ASSERT_EQ(PeerExecute(program, ("model.export.htb " + base + ".bld").c_str()), olx::dde::kAcknowledged);
  EXPECT_EQ(olx::testing::ReadText(base + ".srv"),
            "!SERVICEID Full Systems\n\n!HEATING FILE = 'hall.htr'\n!LIGHTING FILE = 'hall.lgt'\n"
            "!SMALL POWER FILE = 'hall.spw'\n!OCCUPANCY FILE = 'hall.occ'\n!VENTILATION FILE = 'hall.vnt'\n\n");
  std::string diary = "* 7-day pre-run.\n";
  for (int d = 0; d < 7; ++d) diary += "hall-pre.dry\n";
  diary += "* Main diary files.\n";
  for (int d = 0; d < 365; ++d) diary += "hall.dry\n";
  EXPECT_EQ(olx::testing::ReadText(base + ".dyl"), diary + "\n");
  EXPECT_EQ(olx::testing::ReadText(base + "-pre.dry"), "23:59:00 !SET MET REWIND\n\n");
  EXPECT_EQ(olx::testing::ReadText(base + ".dry"), "00:00:00 !ENABLE BLOCK OUTPUT\n\n");
  EXPECT_EQ(olx::testing::ReadText(base + ".spw"), "\n");
}

}  // namespace
