// The two commands the weather program's message service takes.
#include <gtest/gtest.h>

#include "tools/weather/skyvane_dde.h"
#include "tools/weather/weather_data.h"

namespace {

// latitude, longitude and meridian are the values expected in the record afterwards. Each run
// starts from 1, 2 and 3, so a row expecting one of those shows that the number was not taken.
struct PositionCase {
  const char* text;
  float latitude, longitude, meridian;
  bool redraw;
};

// Numbers are taken in order until one fails: "10 abc 50" stores 10 and never reaches the 50. A
// number that parses but is out of range is skipped without ending the reading, so "91 181 -181 1"
// changes no coordinate yet still asks for a redraw.
TEST(SkyvaneCommands, PositionReadsUpToTheFirstNumberThatDoesNotParse) {
  const PositionCase cases[] = {
      {"setlocation -31.9 115.9 120.0 1", -31.9f, 115.9f, 120.0f, true},
      {"set.location 40.7 -74.0 -75", 40.7f, -74.0f, -75.0f, false},  // not the command
      {"setlocation 10", 10.0f, 2.0f, 3.0f, false},
      {"setlocation", 1.0f, 2.0f, 3.0f, false},
      {"setlocation x 50 50", 1.0f, 2.0f, 3.0f, false},
      {"setlocation 10 abc 50", 10.0f, 2.0f, 3.0f, false},
      {"SetLocation   -34.9   138.6  142.5   0", -34.9f, 138.6f, 142.5f, false},
      {"setlocation 91 181 -181 1", 1.0f, 2.0f, 3.0f, true},  // off the globe: not taken
      {"setlocation nan inf -inf", 1.0f, 2.0f, 3.0f, false},
      {"setlocation 1.87 -157.47 210.0 1", 1.87f, -157.47f, 210.0f, true},    // Kiritimati, +14 h
      {"setlocation -43.95 -176.56 191.25 1", -43.95f, -176.56f, 191.25f, true},  // Chatham, +12:45
      {"setlocation 27.7 85.3 86.25 1", 27.7f, 85.3f, 86.25f, true},            // Kathmandu, +5:45
      {"setlocation 0 0 210.5 1", 0.0f, 0.0f, 3.0f, true},                      // past +14 h
  };
  for (const PositionCase& c : cases) {
    WeatherDataClass weather;
    weather.record.latitude = 1.0f;
    weather.record.longitude = 2.0f;
    weather.record.timeZoneMeridian = 3.0f;
    bool isPosition = false, redraw = false;
    const bool known = SkyvaneDDEClass::RunCommand(weather, c.text, &isPosition, &redraw);
    SCOPED_TRACE(c.text);
    // A command that is not known has no result to compare, so the coordinates in that row are not
    // checked.
    if (std::string(c.text).rfind("set.", 0) == 0) {
      EXPECT_FALSE(known);
      continue;
    }
    EXPECT_TRUE(known);
    EXPECT_TRUE(isPosition);
    EXPECT_FLOAT_EQ(weather.record.latitude, c.latitude);
    EXPECT_FLOAT_EQ(weather.record.longitude, c.longitude);
    EXPECT_FLOAT_EQ(weather.record.timeZoneMeridian, c.meridian);
    EXPECT_EQ(redraw, c.redraw);
    // Setting the position by message must not mark the weather data as changed.
    EXPECT_EQ(weather.modified, 0);
  }
}

// One object takes all the commands in turn, so each check also depends on what the commands
// before it left behind.
TEST(SkyvaneCommands, NamesSplitAtCommasAndAreCut) {
  WeatherDataClass weather;
  weather.SetName("Old");
  weather.SetPlace("Somewhere");
  // Empty parts between commas are passed over, so the first two parts with text become the name
  // and the place.
  ASSERT_TRUE(SkyvaneDDEClass::RunCommand(weather, "setlocname ,,Adelaide,,South Australia"));
  EXPECT_EQ(weather.Name(), "Adelaide");
  EXPECT_EQ(weather.Place(), "South Australia");
  // Without a second part the place stays as it was, and 100 letters are cut to the 31 bytes a
  // name can hold.
  ASSERT_TRUE(SkyvaneDDEClass::RunCommand(weather, "setlocname " + QByteArray(100, 'x')));
  EXPECT_EQ(weather.Name(), std::string(31, 'x'));
  EXPECT_EQ(weather.Place(), "South Australia");
  // A UTF-8 name is cut before the character that would not fit whole:
  // 30 bytes and a two-byte "\xC3\xA9" leave the 30.
  const std::string utf8 = std::string(30, 'y') + "\xC3\xA9t\xC3\xA9";
  ASSERT_TRUE(SkyvaneDDEClass::RunCommand(weather, QByteArray("setlocname ") + utf8.c_str() + ",Z\xC3\xBCrich"));
  EXPECT_EQ(weather.Name(), std::string(30, 'y'));
  EXPECT_EQ(weather.Place(), "Z\xC3\xBCrich");
  EXPECT_FALSE(SkyvaneDDEClass::RunCommand(weather, "end"));
  EXPECT_FALSE(SkyvaneDDEClass::RunCommand(weather, ""));
  EXPECT_FALSE(SkyvaneDDEClass::RunCommand(weather, "setloc"));
}

}  // namespace
