// The community hall sample is used as a hall is: let for events on some
// evenings and at weekends, not full all day, so the loads a new user first
// sees lie where published figures for such halls lie.
#include <gtest/gtest.h>

#include <QComboBox>

#include <string>

#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/program.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/zone_operation.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct HallUseTest : MainWindowTest {
  int hall = -1, foyer = -1;
  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("community_hall", "hall.olx");
    ASSERT_FALSE(HasFailure());
    for (int z = 1; z < M().GetZoneCount(); ++z) {
      const std::string name = M().GetZoneName(z, 0);
      if (name == "Hall") hall = z;
      if (name == "Foyer") foyer = z;
    }
    ASSERT_GT(hall, 0);
    ASSERT_GT(foyer, 0);
  }
  // People in the hall over the hours of days first .. first + 6.
  double PersonHours(int first) {
    const ZoneOperation ops(M(), program.Schedules());
    double sum = 0.0;
    for (int d = first; d < first + 7; ++d)
      for (int h = 0; h < 24; ++h) sum += ops.GetZoneOccupants(hall, d, h);
    return sum;
  }
};

// The week the tutorial describes, by hand: Monday to Thursday 30 people for
// 2 hours, Friday 96 for 4, Saturday 48 for 3 and 120 for 4, Sunday 60 for 3:
// 4 x 60 + 384 + 144 + 480 + 180 = 1,428 person-hours (it was 120 x 13 x 7 =
// 10,920), the same every week; nobody on a weekday morning, a full house on
// Saturday evening.
TEST_F(HallUseTest, TheHallIsLetForEventsOnSomeEveningsAndAtWeekends) {
  const ZoneOperation ops(M(), program.Schedules());
  for (int first : {0, 7 * 20, 7 * 40}) EXPECT_NEAR(PersonHours(first), 1428.0, 1e-3) << "week from day " << first;
  EXPECT_EQ(ops.GetZoneOccupants(hall, 0, 10), 0.0f);   // Monday 10:00
  EXPECT_EQ(ops.GetZoneOccupants(hall, 1, 19), 30.0f);  // Tuesday 19:00
  EXPECT_EQ(ops.GetZoneOccupants(hall, 4, 21), 96.0f);  // Friday 21:00
  EXPECT_EQ(ops.GetZoneOccupants(hall, 5, 20), 120.0f); // Saturday 20:00
  EXPECT_EQ(ops.GetZoneOccupants(hall, 6, 11), 60.0f);  // Sunday 11:00
  // The lights and equipment are on while the hall is in use.
  EXPECT_EQ(ops.GetZoneInternalGain(hall, 0, 10), 0.0f);
  EXPECT_GT(ops.GetZoneInternalGain(hall, 5, 20), 0.0f);
  // Heated and cooled from an hour before a weekday's bookings (the hour
  // ending at 19:00) to the end of Saturday's (the hour ending at 23:00).
  EXPECT_EQ(ops.IsZoneSystemOn(hall, 12, 1), 0);
  EXPECT_EQ(ops.IsZoneSystemOn(hall, 19, 1), 1);
  EXPECT_EQ(ops.IsZoneSystemOn(hall, 23, 0), 1);
}

// The year's cooling of the hall per square metre of floor is within the
// range published for halls of its kind (tens of kWh/m² a year, below about
// 120), not the 461 kWh/m² of a hall full for 13 hours every day.
TEST_F(HallUseTest, TheHallsYearlyCoolingIsAHallsNotAFullHouseAllDay) {
  boxes.answers = {kResultYes};  // the site moves to the weather file's place
  const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  boxes.answer = kResultOk;
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);
  ThermalPage& page = window->Part<ResultsParts>()->Thermal();
  page.ComboBoxType->setCurrentIndex(2);  // monthly loads
  page.Recalculate();
  double cooling = 0.0, heating = 0.0;
  for (int month = 0; month < 12; ++month) {
    cooling += M().zones[hall].cooling[month];
    heating += M().zones[hall].heating[month];
  }
  const double floor = 12.0 * 8.0;
  RecordProperty("hall_cooling_kWh_per_m2", std::to_string(cooling * 0.001 / floor));
  RecordProperty("hall_heating_kWh_per_m2", std::to_string(heating * 0.001 / floor));
  EXPECT_GT(cooling * 0.001 / floor, 1.0);
  EXPECT_LT(cooling * 0.001 / floor, 120.0);
}

}  // namespace
