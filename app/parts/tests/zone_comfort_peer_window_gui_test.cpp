// The zone comfort a peer program asks for ("get.zone.comf zone day hour")
// in the real main window: the thermal zones' temperatures of that day are
// calculated first, so that a model just opened answers for its zones'
// calculated air (not for rooms at 0 degrees), and another day's question
// gets that day's air; a zone the engine never reaches (not thermal) is
// answered at the air and surface temperatures the grid's comfort takes for
// it, not as a room at 0 degrees.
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
  const char* sample = "community_hall";
  const char* copyName = "hall.olx";
  void SetUp() override {
    TheCurrentClimate() = CurrentClimate();
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy(sample, copyName);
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

struct ZoneComfortOfAHouseTest : ZoneComfortPeerTest {
  ZoneComfortOfAHouseTest() {
    sample = "small_house";
    copyName = "living.olx";
  }
};

// The house's living zone as shipped is not thermal: the engine writes no
// temperatures for it. Asked for its comfort at 14:00 on 21 June, it is
// taken at 21 degC air with its surfaces at 26 degC (no surface term yet),
// with the occupants of the comfort defaults: ISO 7730's own program (Annex
// D) gives PMV -0.66 and PPD 14.2 for 21 / 26 degC, 0.5 m/s, 60 %, 1 met,
// 1 clo. It used to answer "-7.51041, 100, 0, 0": a room at 0 degC.
TEST_F(ZoneComfortOfAHouseTest, AZoneThatIsNotThermalIsAnsweredAtTheGridsAssumedTemperatures) {
  int living = -1;
  for (int z = 1; z < M().GetZoneCount(); ++z)
    if (std::string(M().zones[z].name) == "Living") living = z;
  ASSERT_GT(living, 0);
  ASSERT_FALSE(M().IsActiveThermalZone(living));
  M().SetZoneDesignValue(living, 8, 0.5f);
  M().SetZoneDesignValue(living, 9, 60.0f);
  M().SetZoneDesignValue(living, 10, 1.0f);
  M().zones[living].occupantActivity = 0;
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].zone == living) M().SetObjectValue(k, 7, 0.0f);
  ASSERT_TRUE(ConnectPeer(program));
  const std::string answer = AskPeer("get.zone.comf " + std::to_string(living) + " 172 14");
  Comfort c;
  ASSERT_TRUE(Read(answer, c)) << answer;
  EXPECT_NEAR(c.ta, 21.0, 1e-4) << answer;
  EXPECT_NEAR(c.tr, 26.0, 1e-4) << answer;
  EXPECT_NEAR(c.pmv, -0.66, 0.01) << answer;
  EXPECT_NEAR(c.ppd, 14.2, 0.2) << answer;
}

}  // namespace olx::app::test_support::zone_comfort_peer
