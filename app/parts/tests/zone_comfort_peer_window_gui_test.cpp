// The zone comfort a peer program asks for ("get.zone.comf zone day hour")
// in the real main window: the thermal zones' temperatures of that day are
// calculated first, so that a model just opened answers for its zones'
// calculated air (not for rooms at 0 degrees), and another day's question
// gets that day's air.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "analysis/solar/climate.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

namespace olx::app::test_support::zone_comfort_peer {

struct ZoneComfortPeerTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  void SetUp() override {
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "hall.olx");
    ASSERT_FALSE(HasFailure());
    const std::string wea = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(LoadWeatherFile(TheCurrentClimate(), wea, 1, SunPosition, program.Model()), 1);
    boxes.answer = 1;  // the adjacencies calculated when asked
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    TheCurrentClimate() = CurrentClimate();
    SunPosition = keptSun;
  }
  struct Comfort {
    double pmv = 0, ppd = 0, tr = 0, ta = 0;
  };
  static bool Read(const std::string& answer, Comfort& c) {
    return std::sscanf(answer.c_str(), "%lf, %lf, %lf, %lf", &c.pmv, &c.ppd, &c.tr, &c.ta) == 4;
  }
};

// Before any thermal calculation: the hall's air on 15 January at 14:30 and
// on 15 July, each the engine's temperatures of that day between 14:00 and
// 15:00 (the query calculated them); the July air, over a weather file whose
// July afternoons are some 20 K warmer outside, well above January's.
TEST_F(ZoneComfortPeerTest, AFreshModelsZoneIsAnsweredForItsCalculatedDay) {
  ASSERT_TRUE(ConnectPeer(program));
  const LocationData& weather = TheCurrentClimate().data;
  struct Day {
    int dayOfYear;
    Comfort answered;
    float air = 0.0f;
  } days[2] = {{15, {}}, {196, {}}};
  for (Day& d : days) {
    const std::string answer = AskPeer("get.zone.comf 1 " + std::to_string(d.dayOfYear) + " 14.5");
    ASSERT_TRUE(Read(answer, d.answered)) << answer;
    const ZoneData& hall = M().zones[1];
    d.air = hall.temperature[14] + (hall.temperature[15] - hall.temperature[14]) * 0.5f;
    EXPECT_NE(d.air, 0.0f) << "the day's temperatures were calculated: " << d.dayOfYear;
    EXPECT_NEAR(d.answered.ta, d.air, 1e-3) << answer;
    // A cold or warm hall, not a room at 0 degrees (a vote of -7.5).
    EXPECT_GT(d.answered.pmv, -6.0) << answer;
  }
  const float outdoorJanuary = weather.GetTemperature(14, 14), outdoorJuly = weather.GetTemperature(195, 14);
  ASSERT_GT(outdoorJuly - outdoorJanuary, 15.0f);
  EXPECT_GT(days[1].answered.ta - days[0].answered.ta, 8.0) << days[0].answered.ta << " " << days[1].answered.ta;
}

}  // namespace olx::app::test_support::zone_comfort_peer
