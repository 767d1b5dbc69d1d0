// The NatHERS card file of the community hall, asked for by a peer over
// the command socket, read back card by card and checked against the
// hall's geometry and library elements worked out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "analysis/thermal/nathers_export.h"
#include "app/parts/tests/peer_commands.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/dde_frame.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct NatHersHallCards : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    kept = SunPosition;
    keptSettings = TheNatHERSSettings();
    StartWithSampleCopy("community_hall", "nat-hall.olx");
    boxes.answer = kResultOk;
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheNatHERSSettings() = keptSettings;
    SunPosition = kept;
  }
  SunPositionClass kept;
  NatHERSSettings keptSettings;
};

// The hall (12 x 8 x 4.5 m, two windows of 3.0 x 1.8 m in its south wall
// and one of 3.0 x 1.6 m in its north wall) and the foyer (4 x 8 x 3 m, a
// 2.4 x 1.5 m window south, a 1.2 x 2.1 m door east) share 8 x 3 m of wall.
// By hand: the cards give each wall's area less its openings and less what
// the other zone covers, the windows, the shared wall as an adjacency card
// both ways; 128 m2 of floor with a perimeter estimate of 2 sqrt(96) +
// 2 sqrt(32) = 30.9 m; the tiled roof's absorptance 0.65 and emissivity
// 0.90; gains of 5 W/m2 sensible while the plant runs (18:00-23:00) and
// 7 W/m2 latent all day; both zones conditioned.
TEST_F(NatHersHallCards, ThePeersCardFileHoldsTheHallAsWorkedOutByHand) {
  ASSERT_TRUE(ConnectPeer(program));
  const std::string path = olx::testing::TestFolder() + "/hall-cards";
  ASSERT_EQ(PeerExecute(program, ("model.export.nat " + path).c_str()), olx::dde::kAcknowledged);
  const std::string text = olx::testing::ReadText(path);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto has = [&](const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  };
  ASSERT_EQ(lines.at(0).rfind("0ORIELUX v4 -> NATHERS v2 Converter    ", 0), 0u) << text;
  EXPECT_EQ(lines.at(0).substr(50, 4), "Lyon");
  for (const char* card : {
           "0  45.8   4.8  15.0",
           "160    0.65  0.90",
           "161    0.70  28.0   180",
           "162     128    31  0.25  1.50  4.60",
           // The hall: roof, the walls south (54 - 10.8), east (above the
           // foyer, 8 x 1.5), north (54 - 4.8) and west, its windows and the
           // wall it shares with zone 2.
           "2 1 1  96.0    90",
           "2 1 4  43.2   180",
           "2 1 4  12.0    90",
           "2 1 4  49.2     0",
           "2 1 4  36.0   270",
           "2 1 8  10.8   180                 0     0     0     0     0     0     0",
           "2 1 8   4.8     0                 0     0     0     0     0     0     0",
           "2 1 4  24.0           2",
           // The foyer: south 12 - 3.6, east 24 - 2.52, north; the window; the
           // shared wall towards zone 1.
           "2 2 1  32.0    90",
           "2 2 4   8.4   180",
           "2 2 4  21.5    90",
           "2 2 4  12.0     0",
           "2 2 8   3.6   180                 0     0     0     0     0     0     0",
           "2 2 4  24.0           1",
           "300       2     1     2",
           "301    Hall Foyer",
           "5 1 2     0     0     0     0     0     0   480   480   480   480   480     0",
           "5 1 3   672   672   672   672   672   672   672   672   672   672   672   672",
           "5 2 2     0     0     0     0     0     0   160   160   160   160   160     0",
           "6 1     432  0.50  0.25",
           "6 2      96  0.50  0.25",
           "800 1     3     1",
           "801 1    18    23  18.0",
           "801 1    18    23  26.0",
       })
    EXPECT_TRUE(has(card)) << "[" << card << "]\n" << text;
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.substr(text.size() - 4), "\n9\n\n") << "the trailer";
}

}  // namespace
