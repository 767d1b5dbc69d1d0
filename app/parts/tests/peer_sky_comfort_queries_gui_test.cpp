// Another program's sky and comfort questions over the real socket, on the
// shipped box room as it opens: the sky factors of its south window (the
// vertical sky component against the closed form for the CIE overcast
// sky), the sky luminance of the sky model chosen for the analyses, and the
// comfort in the room on the day asked once a weather file is loaded (the
// zone's temperatures of that day worked out first, checked against the
// weather file's own hours).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/solar/climate.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PeerSkyComfortQueriesTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    keptSun = SunPosition;
    StartWithSampleCopy("box_room", "box_room.olx");
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
  }
  SunPositionClass keptSun;
};

// The dry-bulb temperatures (degC) of a day (1..365) as the weather file
// holds them: after the 16-byte signature, the site's two 32-byte names,
// then for each day 24 hours of eight 16-bit slots, the first in tenths of
// a degree.
std::vector<double> DayTemperatures(const std::string& path, int dayOfYear) {
  std::ifstream in(path, std::ios::binary);
  std::vector<double> out;
  for (int h = 0; h < 24; ++h) {
    in.seekg(16 + 64 + (dayOfYear - 1) * 384 + h * 16);
    unsigned char b[2] = {0, 0};
    in.read(reinterpret_cast<char*>(b), 2);
    out.push_back(double(std::int16_t(b[0] | (b[1] << 8))) / 10.0);
  }
  return out;
}

}  // namespace

// The CIE overcast sky has luminance L(a) proportional to 1 + 2 sin a. On an
// unobstructed horizontal plane it gives the integral over the hemisphere of
// L sin a cos a: 2 pi (1/2 + 2/3) = 7 pi / 3. On a vertical plane, over the
// half in front, of L cos a cos a cos f: 2 (pi/4 + 2/3) = pi/2 + 4/3. The
// vertical sky component is their ratio, (pi/2 + 4/3) / (7 pi/3) = 39.6 %.
// Half the sky lies in front of the window, weighted or not: 50 %. The roof
// is level: no vertical sky component (-1).
TEST_F(PeerSkyComfortQueriesTest, SkyFactorsOfTheSouthWindowHoldItsVerticalSkyComponent) {
  ASSERT_EQ(M().GetObjectType(6), kWindow);
  ASSERT_EQ(SocketExecute({"set.object.curr 6"}), std::vector<int32_t>{0x8000});
  const double vsc = (M_PI / 2.0 + 4.0 / 3.0) / (7.0 * M_PI / 3.0) * 100.0;
  char expect[64];
  std::snprintf(expect, sizeof expect, "50.0, 50.0, %0.1f", vsc);
  EXPECT_EQ(AskPeer("get.shading.comp"), expect);
  ASSERT_EQ(SocketExecute({"set.object.curr 1"}), std::vector<int32_t>{0x8000});
  const std::vector<double> roof = AnswerNumbers(AskPeer("get.shading.comp"));
  ASSERT_EQ(roof.size(), 3u);
  EXPECT_EQ(roof[2], -1.0);
}

// A small pad on open ground with a wall 10 m high and 100 m long whose face
// stands 4.5 m to its north, all built by a peer. The "Sky Factor" weighs
// every sky patch alike: a patch in direction f from the wall's normal is
// hidden up to the wall's top, atan(10 cos f / 4.5), where the wall reaches
// (4.5 |tan f| <= 50). Over the 9 x 36 patches of the pad's table that is
// 1/2 + 1/2 x mean over f in (-90, 90) degrees of (1 - elevation / 90):
// 72.52 % by a fine sum written out in Python. (Cosine-weighted, as a view
// factor, it would be (1 + cos 65.8) / 2 = 70.5 %: not this figure.)
TEST_F(PeerSkyComfortQueriesTest, SkyFactorOfAPadBesideAWallWeighsEveryPatchAlike) {
  ASSERT_EQ(SocketExecute({"select.all", "selection.delete"}), std::vector<int32_t>(2, 0x8000));
  ASSERT_EQ(M().GetObjectCount(), 0);
  ASSERT_EQ(AskPeer("add.bric -0.05 -0.05 0.1 0.1 0 0"), "0");
  ASSERT_EQ(AskPeer("add.bric -50 4.5 100 0.2 0 10"), "1");
  ASSERT_EQ(AskPeer("get.object.norm 0"), "0, 0, 1");
  ASSERT_EQ(SocketExecute({"select.non", "select.ind 0", "calc.shading.per", "set.object.curr 0"}),
            std::vector<int32_t>(4, 0x8000));
  const std::vector<double> factors = AnswerNumbers(AskPeer("get.shading.comp"));
  ASSERT_EQ(factors.size(), 3u);
  EXPECT_NEAR(factors[1], 72.52, 0.35);
  EXPECT_EQ(factors[2], -1.0);  // a level pad has no vertical sky component
}

// The sky luminance at 30 degrees: (1 + 2 x 0.5) / 3 under the CIE overcast
// sky; 1 under the uniform sky once the lighting analysis is set to it.
TEST_F(PeerSkyComfortQueriesTest, SkyLightAnswersForTheSkyModelOfTheAnalyses) {
  EXPECT_EQ(AskPeer("get.skylight 30"), "0.6667");
  program.Analysis().settings.skyModel = 1;  // "CIE Uniform" in the lighting dialog
  EXPECT_EQ(AskPeer("get.skylight 30"), "1.0000");
  program.Analysis().settings.skyModel = 0;
  EXPECT_EQ(AskPeer("get.skylight 30"), "0.6667");
}

// With the weather file loaded and the office a thermal zone, the comfort
// at noon of the current day (21 June) and of 1 January comes from the
// zone's temperatures of that day, worked out for the question: the air
// temperature answered is the zone's noon temperature, within the reach of
// that day's outdoor air in the weather file (the closed room warms by its
// gains, not by 25 K), warm in June and cold in January, and the vote
// follows (warm above 0, cold below). Before any calculation the zone holds
// no temperatures: the answer must not be the 0 degC of an empty record.
TEST_F(PeerSkyComfortQueriesTest, ZoneComfortIsWorkedOutForTheDayAsked) {
  const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(SocketExecute({"weather.load " + wea, "set.zone.ther 1 1", "set.date 21 6 12", "set.tim 12"}),
            std::vector<int32_t>(4, 0x8000));
  ASSERT_EQ(AskPeer("get.day"), "172");
  for (int day : {172, 1}) {
    SCOPED_TRACE(day);
    const std::string query = day == 172 ? "get.zone.comf 1" : "get.zone.comf 1 1 12";
    const std::vector<double> comfort = AnswerNumbers(AskPeer(query));
    ASSERT_EQ(comfort.size(), 4u);
    const double pmv = comfort[0], ta = comfort[3];
    EXPECT_NE(ta, 0.0);
    EXPECT_EQ(AnswerNumbers(AskPeer("get.zone.temp 1 12")), std::vector<double>{ta});
    const std::vector<double> outdoor = DayTemperatures(wea, day);
    double low = outdoor[0], high = outdoor[0];
    for (double t : outdoor) low = std::min(low, t), high = std::max(high, t);
    EXPECT_GE(ta, low - 5.0);
    EXPECT_LE(ta, high + 25.0);
    if (day == 172) {
      EXPECT_GT(ta, 25.0);
      EXPECT_GT(pmv, 0.0);
    } else {
      EXPECT_LT(ta, 15.0);
      EXPECT_LT(pmv, 0.0);
    }
  }
}
