/*
 * Checks the solar position object by giving it a site, a day and a clock hour and comparing the
 * sunrise, sunset and sun angles it derives with worked numbers. The setters work on one shared
 * state: a change of site, day or daylight saving derives the day again, and the hour is held
 * within that day's daylight. Some tests write the public fields directly, which feeds one formula
 * exact angles without a setter replacing them. The last tests drive the spin steps of the time
 * and date edits, which change the text and the sun object together.
 */
#include "common/sun_position.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

double Deg(double rad) { return rad * 180.0 / kPi; }
// The object holds its angles as float radians, so a value read back in degrees is slightly off
// and is compared with a tolerance.
float Rad(double deg) { return static_cast<float>(deg * kPi / 180.0); }

// A sun at a site given in degrees, on a day and hour.
SunPositionClass SunAt(double lat, double lon, double mer, int day, float hour, int dst = 0) {
  // The day and hour go last, because the hour is held between sunrise and sunset and both depend
  // on the site and on daylight saving.
  SunPositionClass sun;
  sun.SetLocation(Rad(lat), Rad(lon), Rad(mer));
  sun.SetDaylightSaving(dst);
  sun.SetDayAndHour(day, hour);
  return sun;
}

TEST(SunPosition, ConstructorSetsPerthDefaultsAndComputesNothing) {
  SunPositionClass sun;
  EXPECT_STREQ(sun.GetPlaceName(), "Perth");
  EXPECT_NEAR(Deg(sun.latitude), -32.0, 1e-5);
  EXPECT_NEAR(Deg(sun.longitude), 116.0, 1e-5);
  EXPECT_NEAR(Deg(sun.meridian), 120.0, 1e-5);
  // Four minutes of time for each degree between the site and its time zone meridian: (116 - 120)
  // * 4 / 60 = -0.26667 hours.
  EXPECT_FLOAT_EQ(sun.localTimeCorrection, -0.26666668f);
  // Months count from 0, so day 91, which follows 31 + 28 + 31 days, is day 1 of month 3, the
  // first of April.
  EXPECT_EQ(sun.dayOfYear, 91);
  EXPECT_EQ(sun.month, 3);
  EXPECT_EQ(sun.dayOfMonth, 1);
  EXPECT_EQ(sun.hour, 12.0f);
  EXPECT_EQ(sun.declination, 0.0f);
  EXPECT_EQ(sun.altitude, 0.0f);
  EXPECT_EQ(sun.sunrise, 0.0f);
  EXPECT_EQ(sun.sunset, 0.0f);
  // The global sun starts the same way, before any code runs.
  EXPECT_EQ(std::memcmp(&sun, &SunPosition, sizeof sun), 0);
}

// Times are clock hours with daylight saving included. hourAfter is the hour once held within
// daylight, and azimuths count from north, positive towards the east.
struct SunCase {
  const char* what;
  double lat, lon, mer;
  int day;
  float hour;
  int dst;
  double declinationDeg, eotSeconds, sunrise, sunset, hourAfter, altitudeDeg, azimuthDeg;
};

class SunCases : public ::testing::TestWithParam<SunCase> {};

TEST_P(SunCases, MatchTheWorkedValues) {
  const SunCase& c = GetParam();
  SunPositionClass sun = SunAt(c.lat, c.lon, c.mer, c.day, c.hour, c.dst);
  EXPECT_NEAR(Deg(sun.declination), c.declinationDeg, 2e-4);
  // The object keeps the equation of time in hours, the table in seconds.
  EXPECT_NEAR(sun.equationOfTime * 3600.0, c.eotSeconds, 0.01);
  EXPECT_NEAR(sun.sunrise, c.sunrise, 2e-4);
  EXPECT_NEAR(sun.sunset, c.sunset, 2e-4);
  EXPECT_NEAR(sun.hour, c.hourAfter, 2e-4);
  EXPECT_NEAR(Deg(sun.altitude), c.altitudeDeg, 2e-3);
  // Due south is both 180 and -180 degrees, so only the size is compared here. The sign is checked
  // below for azimuths more than half a degree off the north-south line, which leaves out
  // PolarDayNoon at 179.567.
  EXPECT_NEAR(std::fabs(Deg(sun.azimuth)), std::fabs(c.azimuthDeg), 2e-3);
  if (std::fabs(c.azimuthDeg) > 0.5 && std::fabs(c.azimuthDeg) < 179.5) {
    EXPECT_EQ(sun.azimuth >= 0, c.azimuthDeg >= 0);  // east before noon, west after
  }
}

// Solar noon is 12 less the equation of time and the local time correction. For Perth that is 12 +
// 0.06472 + 0.26667, about 12.3314, midway between 6.50176 and 18.16100, so at clock noon the sun
// is still 8.4 degrees east of north. Daylight saving moves sunrise and sunset an hour later, and
// clock noon then finds a lower sun. In the polar night the noon altitude is 90 - 80 - 23.47426 =
// -13.47426.
INSTANTIATE_TEST_SUITE_P(
    Sites, SunCases,
    ::testing::Values(
        SunCase{"PerthNoon", -32, 116, 120, 91, 12.0f, 0,
                4.08175, -232.978, 6.50176, 18.16100, 12.0, 53.60988, 8.37648},
        SunCase{"PerthNine", -32, 116, 120, 91, 9.0f, 0,
                4.08175, -232.978, 6.50176, 18.16100, 9.0, 30.42057, 62.33872},
        SunCase{"PerthDaylightSaving", -32, 116, 120, 91, 12.0f, 1,
                4.08175, -232.978, 7.50176, 19.16100, 12.0, 49.22774, 31.44385},
        // Polar night: sunrise = sunset = solar noon, sun below the horizon due south.
        SunCase{"PolarNight", 80, 0, 0, 355, 3.0f, 0,
                -23.47426, 126.134, 11.96496, 11.96496, 11.96496, -13.47426, 180.0},
        // Polar day: sunset 24, an hour of 0 goes to sunrise with the sun due north.
        SunCase{"PolarDayMidnight", 80, 0, 0, 172, 0.0f, 0,
                23.43544, -94.508, 0.02625, 24.0, 0.02625, 13.43544, 0.0},
        SunCase{"PolarDayNoon", 80, 0, 0, 172, 12.0f, 0,
                23.43544, -94.508, 0.02625, 24.0, 12.0, 33.43518, 179.56705},
        SunCase{"LondonSummerAfternoonIsWest", 51.5, 0, 0, 172, 15.0f, 1,
                23.43544, -94.508, 4.82483, 21.22767, 15.0, 53.88618, -129.72963}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SunPosition, HourIsHeldBetweenSunriseAndSunset) {
  SunPositionClass sun = SunAt(-32, 116, 120, 91, 3.0f);
  EXPECT_FLOAT_EQ(sun.hour, sun.sunrise);
  EXPECT_NEAR(sun.altitude, 0.0, 0.01);  // on the horizon, not below it
  sun.SetHour(23.0f);
  EXPECT_FLOAT_EQ(sun.hour, sun.sunset);
  // NaN fails every ordered comparison, so a careless clamp would let it through into the angles;
  // it has to land on sunrise.
  sun.SetHour(std::nanf(""));
  EXPECT_FLOAT_EQ(sun.hour, sun.sunrise);
}

TEST(SunPosition, DaysAreNormalised) {
  // The rows fit one shift by 365 and then a limit to 1..365: -1 becomes 364, 800 becomes 435 and
  // is cut to 365, -400 becomes -35 and is raised to 1. February has 28 days, so day 60 is the
  // first of March.
  struct { int in, day, month, dayOfMonth; } cases[] = {
      {0, 1, 0, 1}, {366, 1, 0, 1}, {-1, 364, 11, 30}, {800, 365, 11, 31},
      {60, 60, 2, 1}, {365, 365, 11, 31}, {-365, 1, 0, 1}, {-400, 1, 0, 1}};
  for (const auto& c : cases) {
    SunPositionClass sun;
    sun.SetDay(c.in);
    EXPECT_EQ(sun.dayOfYear, c.day) << c.in;
    EXPECT_EQ(sun.month, c.month) << c.in;
    EXPECT_EQ(sun.dayOfMonth, c.dayOfMonth) << c.in;
  }
}

// The limit is 99 percent of 90 degrees. The stored latitude itself changes, so a caller that
// reads it back gets 89.1 and not the value it set.
TEST(SunPosition, LatitudeIsClampedInPlaceByTheDaySetUp) {
  SunPositionClass sun;
  sun.SetLocation(Rad(90), 0, 0);
  EXPECT_NEAR(Deg(sun.latitude), 89.1, 1e-4);
  sun.SetLocation(Rad(-95), 0, 0);
  EXPECT_NEAR(Deg(sun.latitude), -89.1, 1e-4);
}

TEST(SunPosition, AzimuthRunsThroughEastWithoutChangingSign) {
  // A summer morning in the north: the sun rises north of east and passes
  // due east before noon.
  SunPositionClass sun = SunAt(51.5, 0, 0, 172, 0.0f);
  // Clock time of solar noon without daylight saving, here about 12.026. The azimuth changes sign
  // there, so the loop stops 0.01 hour short of it.
  const float noon = 12.0f - sun.equationOfTime - sun.localTimeCorrection;
  bool passedEast = false;
  for (float h = sun.sunrise; h < noon - 0.01f; h += 0.05f) {
    sun.SetHour(h);
    EXPECT_GE(sun.azimuth, 0.0f) << h;
    // An arcsine alone ends at 90 degrees and would fold the later morning back, so a value above
    // that shows the quadrant is resolved.
    if (sun.azimuth > kPi / 2) passedEast = true;
  }
  EXPECT_TRUE(passedEast);
  sun.SetHour(noon + 0.1f);
  EXPECT_LT(sun.azimuth, 0.0f);
}

TEST(SunPosition, SettersRecomputeTheDay) {
  SunPositionClass sun;
  sun.SetNorthAngle(0.5f, -1);  // negative flag: daylight saving untouched, nothing derived
  EXPECT_EQ(sun.northAngle, 0.5f);
  EXPECT_EQ(sun.sunrise, 0.0f);
  sun.SetNorthAngle(0.5f, 7);  // any non-zero flag is 1
  EXPECT_EQ(sun.daylightSaving, 1);
  // These are the first derived values since construction: the default Perth sunrise of 6.50176
  // plus the hour of daylight saving.
  EXPECT_NEAR(sun.sunrise, 7.50176, 2e-4);
  sun.SetDaylightSaving(0);
  EXPECT_NEAR(sun.sunrise, 6.50176, 2e-4);
}

TEST(SunPosition, CopyFromTakesSiteAndTimeButNotTheName) {
  SunPositionClass source = SunAt(51.5, -0.1, 0, 200, 10.0f, 1);
  source.SetNorthAngle(0.25f, -1);
  source.SetPlaceName("London");
  source.localTimeCorrection = 99.0f;  // recomputed, not copied

  SunPositionClass copy;
  copy.CopyFrom(source, 0);  // 0 is not a day: the source's day
  EXPECT_STREQ(copy.GetPlaceName(), "Perth");
  EXPECT_EQ(copy.dayOfYear, 200);
  EXPECT_EQ(copy.hour, source.hour);
  // Exact equality can hold because both objects derive the altitude from the same float inputs.
  EXPECT_EQ(copy.altitude, SunAt(51.5, -0.1, 0, 200, 10.0f, 1).altitude);
  EXPECT_EQ(copy.northAngle, 0.25f);
  EXPECT_NEAR(copy.localTimeCorrection, -0.1 * 4 / 60, 1e-6);

  copy.CopyFrom(source, 20);
  EXPECT_EQ(copy.dayOfYear, 20);
  EXPECT_EQ(source.dayOfYear, 200);
}

TEST(SunPosition, PlaceNameIsCutTo31Characters) {
  SunPositionClass sun;
  sun.SetPlaceName("A place name that is much longer than thirty-one");
  EXPECT_EQ(std::strlen(sun.GetPlaceName()), 31u);
  sun.SetPlaceName(nullptr);
  EXPECT_STREQ(sun.GetPlaceName(), "");
}

TEST(SunPosition, PointTowardsSunFollowsAzimuthAltitudeAndNorth) {
  SunPositionClass sun;
  struct { float az, alt, north; Vector3D expected; } cases[] = {
      {0.0f, 0.0f, 0.0f, {0, 100, 0}},                 // north is +Y
      {float(kPi / 2), 0.0f, 0.0f, {100, 0, 0}},       // east is +X
      {float(kPi), 0.0f, 0.0f, {0, -100, 0}},
      {0.0f, float(kPi / 2), 0.0f, {0, 0, 100}},       // overhead
      {0.0f, 0.0f, float(kPi / 2), {100, 0, 0}},       // true north turned clockwise onto +X
      {float(kPi / 4), float(kPi / 6), 0.0f, {61.237f, 61.237f, 50.0f}},
  };
  for (const auto& c : cases) {
    sun.azimuth = c.az;
    sun.altitude = c.alt;
    sun.northAngle = c.north;
    Vector3D p;
    // The point lies 100 from the base point (10, 20, 30). In the last row the horizontal part is
    // 100 * cos 30 = 86.603, which at 45 degrees gives 61.237 on both axes, and the height is 100
    // * sin 30 = 50.
    sun.PointTowardsSun(&p, 10, 20, 30, 100);
    EXPECT_NEAR(p.x, 10 + c.expected.x, 1e-3);
    EXPECT_NEAR(p.y, 20 + c.expected.y, 1e-3);
    EXPECT_NEAR(p.z, 30 + c.expected.z, 1e-3);
  }
}

TEST(SunPosition, ShadowAngles) {
  SunPositionClass sun;
  sun.azimuth = float(kPi * 0.9);
  // The angle is azimuth less orientation, brought into -pi..pi by whole turns: 0.9 pi + 0.2 pi =
  // 1.1 pi becomes -0.9 pi, and 0.9 pi + 6 pi comes back to 0.9 pi.
  struct { float orientation, expected; } h[] = {
      {0.0f, float(kPi * 0.9)},         {float(-kPi * 0.2), float(-kPi * 0.9)},
      {float(kPi * 0.9), 0.0f},         {float(-6 * kPi), float(kPi * 0.9)},
      {float(kPi * 4.9), 0.0f},
  };
  for (const auto& c : h) EXPECT_NEAR(sun.GetHorizontalShadowAngle(c.orientation), c.expected, 1e-4);
  // No hang on an orientation that cannot be stepped into range.
  EXPECT_TRUE(std::isnan(sun.GetHorizontalShadowAngle(INFINITY)));
  // Floats near 1e30 lie much further apart than a full turn, so adding or taking 2 pi changes
  // nothing. The result means no direction but must still be in range.
  EXPECT_LE(std::fabs(sun.GetHorizontalShadowAngle(1e30f)), kPi);

  sun.altitude = float(kPi / 6);
  EXPECT_NEAR(sun.GetVerticalShadowAngle(0.0f, 0.0f), kPi / 6, 1e-6);
  // Profile angle: tan(v) = tan(altitude) / cos(g).
  EXPECT_NEAR(sun.GetVerticalShadowAngle(0.0f, float(kPi / 3)), std::atan(std::tan(kPi / 6) / 0.5), 1e-6);
  // The first angle equals the altitude, so nothing is left to project. Taking it off after the
  // division by the cosine would give about 16.9 degrees instead of 0.
  EXPECT_NEAR(sun.GetVerticalShadowAngle(float(kPi / 6), 1.0f), 0.0, 1e-6);
}

TEST(SunPosition, MirrorDayUsesTheCurrentHourBelowOneHundredth) {
  SunPositionClass sun = SunAt(-32, 116, 120, 91, 9.0f);
  // An hour of 0 stands for the object's own hour. At 9 in the morning day 120 gives its partner
  // beyond midsummer, day 227; in the afternoon the day comes back unchanged. A given hour of 9
  // overrides the object's 15.
  EXPECT_EQ(sun.GetMirrorDay(120, 0.0f), 227);
  sun.SetHour(15.0f);
  EXPECT_EQ(sun.GetMirrorDay(120, 0.0f), 120);
  EXPECT_EQ(sun.GetMirrorDay(120, 9.0f), 227);
}

TEST(SunPosition, TextsGoIntoTheObjectsBuffer) {
  SunPositionClass sun;
  const char* date = sun.GetDateText(1, 0, 0, 0);
  // Both text calls return this one buffer, so a caller must copy a text before asking for the
  // next.
  EXPECT_EQ(date, sun.textBuffer);
  EXPECT_STREQ(date, "1st January");
  EXPECT_STREQ(sun.GetTimeText(9.5, 0), "09:30");
  EXPECT_STREQ(date, "09:30");  // the same buffer, overwritten
}

TEST(SpinSteps, TimeEditStepsTheObjectWithinDaylight) {
  SunPositionClass sun = SunAt(-32, 116, 120, 91, 12.0f);
  std::string text = "12:00";
  // The result is the hour before the step plus half a minute, 12 + 0.5 / 60 = 12.00833, although
  // the text already shows the quarter hour step.
  EXPECT_NEAR(SpinTimeEdit(text, sun, 1, {}), 12.00833, 1e-4);
  EXPECT_EQ(text, "12:15");
  SpinTimeEdit(text, sun, 1, {.ctrl = true});
  EXPECT_EQ(text, "12:16");
  SpinTimeEdit(text, sun, -1, {.ctrl = true});
  EXPECT_EQ(text, "12:15");
  // Shift goes to the next whole hour and not sixty minutes on: 12:15 gives 13:00.
  SpinTimeEdit(text, sun, 1, {.shift = true});
  EXPECT_EQ(text, "13:00");

  SpinTimeEdit(text, sun, 1, {.alt = true});
  EXPECT_EQ(sun.hour, sun.sunset);
  const std::string atSunset = text;
  SpinTimeEdit(text, sun, 1, {});  // no wrap: stays at sunset
  EXPECT_EQ(sun.hour, sun.sunset);
  EXPECT_EQ(text, atSunset);
  SpinTimeEdit(text, sun, -1, {.alt = true});
  EXPECT_EQ(sun.hour, sun.sunrise);
  EXPECT_EQ(text, "06:30");
}

TEST(SpinSteps, DateEdit) {
  // A plain step is a week, Ctrl a day, and Alt goes to an end of the year. Results pass through
  // the day rule above: 363 + 7 = 370 becomes 5, and 3 - 7 = -4 becomes 361.
  struct { int day; int dir; SpinKeys keys; int expected; const char* text; } cases[] = {
      {74, -1, {.shift = true}, 46, "15th"},   // 15 March back a month to 15 February
      {74, 1, {.shift = true}, 105, "15th"},   // forward by March's 31 days
      {10, 1, {.shift = true}, 17, "17th"},    // January steps a week
      {10, -1, {.shift = true}, 3, "3rd"},
      {10, 1, {}, 17, "17th"},
      {363, 1, {}, 5, "5th"},                  // past the year's end
      {3, -1, {}, 361, "27th"},
      {100, -1, {.ctrl = true}, 99, "9th"},
      {100, 1, {.alt = true}, 365, "31st"},
      {100, -1, {.alt = true}, 1, "1st"},
      {1, -1, {.ctrl = true}, 1, "1st"},       // day 0 is taken as day 1
  };
  for (const auto& c : cases) {
    SunPositionClass sun;
    sun.SetDay(c.day);
    std::string text;
    EXPECT_EQ(SpinDateEdit(text, sun, c.dir, c.keys), c.expected) << c.day << " " << c.dir;
    EXPECT_EQ(sun.dayOfYear, c.expected);
    EXPECT_EQ(text, c.text);
  }
}

TEST(SpinSteps, DateEditSurvivesAMonthOutOfRange) {
  SunPositionClass sun;  // a month field as a damaged file might leave it
  // The fields are written directly because SetDay would derive a matching month. With no month
  // length to look up for 40, the step falls back to a week: 100 + 7 = 107.
  sun.dayOfYear = 100;
  sun.month = 40;
  std::string text;
  EXPECT_EQ(SpinDateEdit(text, sun, 1, {.shift = true}), 107);
}

}  // namespace
