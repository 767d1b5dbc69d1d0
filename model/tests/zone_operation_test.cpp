/*
 * Checks what ZoneOperation reports for one office zone and one window: system hours, occupants,
 * gains, infiltration, ventilation and air through the opening. Each test starts from the state
 * SetUp builds, edits the zone, the opening or the terrain in place, and asks the same
 * ZoneOperation object again. Expected values come from hand-worked formulas, so a change to the
 * fixture's volume, area, rates or half-value schedule shifts results in several tests. Bad zone
 * and object indexes are probed as well and must yield 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/zone_operation.h"

namespace {

// A model with the outside and one office zone (60 m³, 40 m² floor), an
// opening, and a schedule library with one schedule whose every hour is
// `scheduleValue`.
class ZoneOperationTest : public ::testing::Test {
 protected:
  static constexpr int kOffice = 1;
  static constexpr int kOpening = 0;

  void SetUp() override {
    ASSERT_EQ(model.NewModel(), 1);
    ZoneData zone{};
    std::strcpy(zone.name, "Office");
    zone.flags = kZoneThermal;
    zone.values[kZoneVolume] = 60.0f;
    zone.values[kZoneFloorArea] = 40.0f;
    zone.values[kZoneInfiltration] = 0.5f;
    zone.values[kZoneVentilation] = 0.25f;
    zone.values[kZoneSensibleGains] = 5.0f;
    // An index of -1 means no schedule. Tests later set 0 to select the one schedule added at the
    // end of SetUp.
    zone.occupantSchedule = zone.ventilationSchedule = zone.sensibleSchedule = -1;
    zone.systemWeekdayStart = 8;
    zone.systemWeekdayStop = 18;
    zone.systemWeekendStart = 0;
    zone.systemWeekendStop = 0;
    zone.occupants = 20;
    model.zones[kOffice] = zone;
    // Entry 0 is the outside and entry 1 the office, so any zone index from 2 up is out of range;
    // the tests rely on that for their "no such zone" calls.
    model.zones.SetCount(2);

    ObjectData opening{};
    opening.type = kWindow;
    opening.zone = kOffice;
    opening.schedule = -1;
    opening.startTime = 0;
    opening.stopTime = 24;
    opening.center = Vector3D(0.0f, 0.0f, 3000.0f);  // millimetres
    opening.exposed = 2.0f;                          // m²
    model.objects[kOpening] = opening;
    model.objects.SetCount(1);

    ScheduleRecord half = NewScheduleRecord(0);
    // Values are in ten-thousandths: 5000 reads back as a factor of 0.5.
    for (std::uint16_t& v : half.dayTypes[0].values) v = 5000;
    schedules.AddSchedule(half);
  }

  ZoneData& Office() { return model.zones[kOffice]; }
  ObjectData& Opening() { return model.objects[kOpening]; }

  Model3DClass model;
  ScheduleClass schedules;
  // Must stay declared after model and schedules: members are built in declaration order and
  // destroyed in reverse. It is built before SetUp fills them, so the tests depend on it reading
  // their current contents.
  ZoneOperation operation{model, schedules};
};

// Runs to 24 inclusive, because the system hours treat 24 as an hour of its own, separate from 0.
std::vector<int> HoursOn(const ZoneOperation& op, int zone, int weekday) {
  std::vector<int> on;
  for (int h = 0; h <= 24; ++h)
    if (op.IsZoneSystemOn(zone, h, weekday)) on.push_back(h);
  return on;
}

}  // namespace

// The start hour is excluded and the stop hour included: 8-18 is on for 9 to 18. A start later
// than the stop wraps past midnight, so 22-6 gives 23, 24 and 0 to 6. Equal hours mean never on,
// while 0-24 also takes in hour 0.
TEST_F(ZoneOperationTest, SystemHoursEndAtTheirHour) {
  struct Case {
    int start, stop;
    std::vector<int> hours;
  } cases[] = {
      {0, 24, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
      {22, 6, {0, 1, 2, 3, 4, 5, 6, 23, 24}},
      {8, 18, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {0, 0, {}},
      {7, 7, {}},
  };
  for (const Case& c : cases) {
    Office().systemWeekendStart = static_cast<std::int8_t>(c.start);
    Office().systemWeekendStop = static_cast<std::int8_t>(c.stop);
    // Weekday 0 selects the weekend pair that the loop has just set.
    EXPECT_EQ(HoursOn(operation, kOffice, 0), c.hours) << c.start << "-" << c.stop;
  }
  // The weekday hours are the zone's other pair.
  EXPECT_EQ(HoursOn(operation, kOffice, 1), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(operation.IsZoneSystemOn(7, 10, 1), 0);
}

// With requireMechanical set, the zone must be thermal and its system type must qualify: 2 and 5
// do, 1 does not. With it clear, neither matters and the hours alone decide.
TEST_F(ZoneOperationTest, MechanicalSystemsOnlyWhenAsked) {
  struct Case {
    std::int32_t flags;
    int systemType, requireMechanical, expected;
  } cases[] = {
      {kZoneThermal, 2, 1, 1}, {kZoneThermal, 5, 1, 1}, {kZoneThermal, 1, 1, 0},
      {0, 3, 1, 0},            {0, 0, 0, 1},            {kZoneThermal, 1, 0, 1},
  };
  for (const Case& c : cases) {
    Office().flags = c.flags;
    Office().systemType = c.systemType;
    EXPECT_EQ(operation.IsZoneHvacOn(kOffice, 12, 1, c.requireMechanical), c.expected)
        << c.flags << " " << c.systemType << " " << c.requireMechanical;
  }
  // Hour 8 is the excluded start hour of the 8-18 weekday, so the answer is 0 even without the
  // mechanical condition.
  EXPECT_EQ(operation.IsZoneHvacOn(kOffice, 8, 1, 0), 0);
  EXPECT_EQ(operation.IsZoneHvacOn(-1, 12, 1, 0), 0);
}

// Object hours work the other way round from zone system hours: the start is included and the stop
// excluded, so 8-18 operates from 8 to 17 and 20-3 covers 20 to 23 and 0 to 2.
TEST_F(ZoneOperationTest, ObjectsOperateFromTheirStartHour) {
  auto hours = [&] {
    std::vector<int> on;
    for (int h = 0; h < 24; ++h)
      if (operation.GetObjectOperation(kOpening, 3, h) == 1.0f) on.push_back(h);
    return on;
  };
  Opening().startTime = 8;
  Opening().stopTime = 18;
  EXPECT_EQ(hours(), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  Opening().startTime = 20;
  Opening().stopTime = 3;
  EXPECT_EQ(hours(), (std::vector<int>{0, 1, 2, 20, 21, 22, 23}));
  Opening().startTime = 0;
  Opening().stopTime = 0;
  EXPECT_TRUE(hours().empty());

  // A schedule wins over the hours.
  Opening().schedule = 0;
  // The hours are still 0-0, which alone would give 0, so the 0.5 can come only from the schedule.
  EXPECT_FLOAT_EQ(operation.GetObjectOperation(kOpening, 3, 5), 0.5f);
  // Walls and partitions never operate, whatever their schedule.
  for (int type : {kVoid, kWall, kPartition}) {
    Opening().type = type;
    EXPECT_EQ(operation.GetObjectOperation(kOpening, 3, 5), 0.0f) << type;
  }
  EXPECT_EQ(operation.GetObjectOperation(1, 3, 5), 0.0f);
}

TEST_F(ZoneOperationTest, OccupantsFollowTheScheduleOrTheSystemHours) {
  // Day 0 is a Monday, day 5 a Saturday.
  EXPECT_FLOAT_EQ(operation.GetZoneOccupants(kOffice, 0, 9), 20.0f);
  EXPECT_FLOAT_EQ(operation.GetZoneOccupants(kOffice, 0, 8), 0.0f);
  EXPECT_FLOAT_EQ(operation.GetZoneOccupants(kOffice, 4, 18), 20.0f);
  // Saturday uses the weekend hours, which are 0-0, so nobody is present.
  EXPECT_FLOAT_EQ(operation.GetZoneOccupants(kOffice, 5, 9), 0.0f);
  Office().occupantSchedule = 0;
  // The schedule replaces the system hours: on the same Saturday, at hour 2, 20 occupants x 0.5
  // gives 10.
  EXPECT_FLOAT_EQ(operation.GetZoneOccupants(kOffice, 5, 2), 10.0f);
  EXPECT_FLOAT_EQ(operation.GetZoneOccupants(kOffice, 5, 24), 0.0f);  // outside the day
  EXPECT_EQ(operation.GetZoneOccupants(2, 0, 9), 0.0f);
}

TEST_F(ZoneOperationTest, GainsAndInfiltration) {
  EXPECT_FLOAT_EQ(operation.GetZoneInternalGain(kOffice, 0, 12), 200.0f);  // 5 W/m² x 40 m²
  EXPECT_FLOAT_EQ(operation.GetZoneInfiltration(kOffice, 0, 12), 9.9f);    // 0.33 x 0.5 x 60
  Office().sensibleSchedule = 0;
  Office().ventilationSchedule = 0;
  EXPECT_FLOAT_EQ(operation.GetZoneInternalGain(kOffice, 0, 12), 100.0f);
  // Infiltration is scaled by the ventilation schedule: 9.9 x 0.5.
  EXPECT_FLOAT_EQ(operation.GetZoneInfiltration(kOffice, 0, 12), 4.95f);
  Office().sensibleSchedule = 4;  // no such schedule: full gain
  EXPECT_FLOAT_EQ(operation.GetZoneInternalGain(kOffice, 0, 12), 200.0f);
  EXPECT_EQ(operation.GetZoneInternalGain(-1, 0, 12), 0.0f);
  EXPECT_EQ(operation.GetZoneInfiltration(5, 0, 12), 0.0f);
}

TEST_F(ZoneOperationTest, TerrainWindFactors) {
  // Classes outside 1 to 3, negative ones included, all fall back to 1.02.
  const std::pair<int, float> cases[] = {{1, 0.8f}, {2, 0.63f}, {3, 0.58f}, {0, 1.02f}, {4, 1.02f}, {-1, 1.02f}};
  for (auto [terrain, factor] : cases) {
    model.terrainClass = terrain;
    EXPECT_FLOAT_EQ(operation.GetTerrainWindFactor(), factor) << terrain;
  }
}

// Wind above 1 enters as its square root, lower wind unchanged. In the first row the bracket is
// 0.58 x 0.25 x 2 + 0.5 x 0.5 = 0.54, and 0.33 x 60 x 0.54 = 10.692. The double-wind flag doubles
// the whole result, infiltration included, and the schedule scales both terms.
TEST_F(ZoneOperationTest, VentilationTakesTheRootOfStrongWinds) {
  model.terrainClass = 3;
  struct Case {
    float wind;
    bool doubleWind;
    float ventilationSchedule;  // < 0: none
    float expected;             // 0.33 x V x (t x w x s x ven x v + i x s x inf)
  } cases[] = {
      {4.0f, false, -1, 10.692f},    // v = 2
      {0.81f, false, -1, 7.27551f},  // v = 0.81
      {1.0f, false, -1, 7.821f},
      {0.0f, false, -1, 4.95f},  // infiltration only, halved
      {4.0f, true, -1, 21.384f},
      {4.0f, false, 0.5f, 5.346f},
  };
  for (const Case& c : cases) {
    Office().flags = kZoneThermal | (c.doubleWind ? kZoneDoubleWind : 0);
    // Only the sign of the case's value is used: a non-negative one selects schedule 0, whose
    // factor is 0.5.
    Office().ventilationSchedule = c.ventilationSchedule < 0 ? -1 : 0;
    EXPECT_NEAR(operation.GetZoneVentilation(kOffice, 0, 12, c.wind), c.expected, 1e-4) << c.wind;
  }
  EXPECT_EQ(operation.GetZoneVentilation(3, 0, 12, 4.0f), 0.0f);
}

// The wind profile u = a·v·z^b takes the height in metres: a window centred
// 3000 mm above ground sees the wind at 3 m.
TEST_F(ZoneOperationTest, OpeningAirChangesUseTheHeightInMetres) {
  struct Case {
    int terrain;
    float heightMm, wind;
    bool doubleWind;
    float expected;  // air changes per hour of the 60 m³ zone through 2 m²
  } cases[] = {
      {3, 3000.0f, 4.0f, false, 2.0972385f},  // u = 1.2071 -> root 1.0987
      {3, 10000.0f, 2.0f, false, 1.7140854f},
      {0, 1500.0f, 0.5f, false, 0.6953406f},
      {1, 10000.0f, 2.0f, false, 2.4507547f},
      {2, 3000.0f, 4.0f, true, 31.611651f},
  };
  for (const Case& c : cases) {
    model.terrainClass = c.terrain;
    // The thermal flag is left out in every case, so the air through an opening must not depend on
    // it.
    Office().flags = c.doubleWind ? kZoneDoubleWind : 0;
    Opening().center.z = c.heightMm;
    // The tolerance is relative, as the expected values run from about 0.7 to 31.6.
    EXPECT_NEAR(operation.GetOpeningAirChanges(kOpening, 0, 12, c.wind), c.expected, c.expected * 1e-5)
        << c.terrain << " " << c.heightMm;
  }
  model.terrainClass = 3;
  // This call takes metres directly, whereas the opening's centre is stored in millimetres.
  EXPECT_NEAR(operation.WindSpeedAtHeight(3.0f, 4.0f), 1.2070612f, 1e-6);
}

TEST_F(ZoneOperationTest, OpeningsThatAdmitNoAir) {
  model.terrainClass = 3;
  Opening().center.z = 0.0f;
  EXPECT_EQ(operation.GetOpeningAirChanges(kOpening, 0, 12, 4.0f), 0.0f);
  // A negative height has no real fractional power, so heights of zero or less must give 0 instead
  // of reaching the profile.
  Opening().center.z = -500.0f;
  EXPECT_EQ(operation.GetOpeningAirChanges(kOpening, 0, 12, 4.0f), 0.0f);
  // Each obstacle is removed before the next is set, so that every zero has a single cause.
  Opening().center.z = 3000.0f;
  Opening().startTime = Opening().stopTime = 0;  // closed
  EXPECT_EQ(operation.GetOpeningAirChanges(kOpening, 0, 12, 4.0f), 0.0f);
  Opening().stopTime = 24;
  Opening().zone = 9;  // no such zone
  EXPECT_EQ(operation.GetOpeningAirChanges(kOpening, 0, 12, 4.0f), 0.0f);
  EXPECT_EQ(operation.GetOpeningAirChanges(3, 0, 12, 4.0f), 0.0f);
  // An opening of the outside (no volume): the flow is not divided.
  Opening().zone = -1;
  // Zone -1 differs from the missing zone 9, which gives 0: here the hourly flow itself comes
  // back, about 125.8 m³, the first air-change case times the office's 60 m³.
  EXPECT_NEAR(operation.GetOpeningAirChanges(kOpening, 0, 12, 4.0f), 2.0972385f * 60.0f, 1e-2);
}
