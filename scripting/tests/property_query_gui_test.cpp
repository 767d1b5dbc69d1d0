// The property queries against a small model: each family's keys with
// their exact answer texts, the caller's default kept where nothing
// answers, indices checked, answers cut to the buffer, the C locale's
// numbers under a decimal-comma locale, and the add. requests changing the
// model through its undo steps.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/grid/base_grid.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "model/selection_count.h"
#include "scripting/property_query.h"
#include "scripting/query_shading.h"
#include "scripting/tests/support/script_fixture.h"
#include "testing/decimal_comma_locale.h"

namespace olx::scripting::testing {
namespace {

// One query with the exact answer it must give. Both are bare pointers, so a text built on the
// spot must outlive the Check call that reads it.
struct Case {
  const char* query;
  const char* answer;
};

// Runs query texts through AnswerPropertyQuery on the fixture's small model. Ask returns one
// answer as a string, and Check compares a list of them with their expected texts.
class PropertyQuery : public ScriptFixture {
 protected:
  // The grid and the sun position are program-wide objects, so each test starts from fresh ones.
  // Otherwise a grid or day set by an earlier test would show in this one's answers.
  PropertyQuery() {
    TheGrid = BaseGridClass();
    SunPosition = SunPositionClass();
  }
  ~PropertyQuery() override { TheGrid = BaseGridClass(); }

  // The answer with "nil" as the caller's default.
  std::string Ask(const std::string& query) {
    char buffer[kAnswerSize];
    // Non-zero filler makes a missing terminator visible: an answer longer than three characters
    // overwrites the zero that ends "nil", and if it adds none of its own the memchr below finds
    // nothing.
    std::memset(buffer, 0x55, sizeof buffer);
    std::strcpy(buffer, "nil");
    AnswerPropertyQuery(language, query, buffer);
    EXPECT_NE(std::memchr(buffer, 0, sizeof buffer), nullptr) << query;
    return buffer;
  }
  void Check(std::initializer_list<Case> cases) {
    // The cases run in list order and a failed one does not stop the rest. The order matters for
    // queries that keep a position between calls, such as get.object.pt.next.
    for (const Case& c : cases) EXPECT_EQ(Ask(c.query), c.answer) << c.query;
  }
};

TEST_F(PropertyQuery, OnlyGetAndAddTextsAreAnsweredAndUnknownKeysKeepTheDefault) {
  // The prefix and keys match in either letter case, and a key may run on past its known letters:
  // "namexyz" still answers as name. Texts without get. or add. leave "nil" untouched, even when
  // the rest is a real key.
  Check({{"", "nil"},
         {"zone.name 1", "nil"},
         {"get.", "nil"},
         {"get.nothing", "nil"},
         {"get.zone.", "nil"},
         {"get.zone.nosuchkey 99", "nil"},
         {"GET.ZONE.NAME 1", "\"Office\""},
         {"get.zone.namexyz 1", "\"Office\""},
         {"add.nothing", "nil"}});
}

TEST_F(PropertyQuery, SiteSunAndTimeKeys) {
  // The setters take radians and the answers are in degrees: -0.5585054 is -32, 2.0245819 is 116,
  // 2.0943951 is 120, and the north angle 0.1745329 is 10.
  SunPosition.SetLocation(-0.5585054f, 2.0245819f, 2.0943951f);
  SunPosition.SetNorthAngle(0.1745329f, 0);
  SunPosition.SetDayAndHour(172, 9.5f);
  char timeText[16];
  std::snprintf(timeText, sizeof timeText, "\"%02d:%02d\"", 9, 30);
  // The month counts from 0, so day 172, in June, answers 5. The skylight values fit (1 + 2 sin a)
  // / 3: 30 degrees gives (1 + 1) / 3 = 0.6667. Below the horizon the answer is 0, where the
  // formula alone would still give about 0.275 at -5.
  Check({{"get.north", "10.0000"},
         {"get.daylight", "0"},
         {"get.day", "172"},
         {"get.mon", "5"},
         {"get.tim", "9.5000"},
         {"get.time", "9.5000"},
         {"get.timestr", timeText},
         {"get.loc", "-32.000, 116.000, 120.000"},
         {"get.skylight 90", "1.0000"},
         {"get.skylight 30", "0.6667"},
         {"get.skylight -5", "0.0000"}});
  // rfind with position 0 is a starts-with test. Only the opening label and the closing quote are
  // fixed here, not the wording of the date between them.
  EXPECT_EQ(Ask("get.dat").rfind("\"Date: ", 0), 0u);
  EXPECT_EQ(Ask("get.dat").back(), '"');
  // sunrise and sunset are their own keys; sun answers azimuth, altitude.
  const std::string rise = Ask("get.sunrise"), set = Ask("get.sunset"), sun = Ask("get.sun");
  char expect[64];
  // The expected texts come from the sun object's own fields, so this checks which field each key
  // reads and its number of decimals, not the solar calculation itself.
  std::snprintf(expect, sizeof expect, "%0.4f", double(SunPosition.sunrise));
  EXPECT_EQ(rise, expect);
  std::snprintf(expect, sizeof expect, "%0.4f", double(SunPosition.sunset));
  EXPECT_EQ(set, expect);
  // The factor is 180 / pi, since azimuth and altitude are held in radians.
  std::snprintf(expect, sizeof expect, "%0.3f, %0.3f", double(SunPosition.azimuth) * 57.29577951308232,
                double(SunPosition.altitude) * 57.29577951308232);
  EXPECT_EQ(sun, expect);
}

TEST_F(PropertyQuery, GeometryKeysAnswerRadiansAndMissingValuesAreZero) {
  // 3000 and 4000 are the sides of a 3-4-5 triangle, hence 5000. 1e39 is beyond the largest float,
  // about 3.4e38, and the answer is 0 rather than infinity. Azimuth runs from the x axis towards
  // y, so a step along y gives pi / 2; equal run and rise give an altitude of pi / 4.
  Check({{"get.dist 0 0 0 3000 4000 0", "5000"},
         {"get.dist", "0"},
         {"get.dist 0 0 0 1e39 0 0", "0"},
         {"get.azim 0 0 0 0 1000 0", "1.5708"},
         {"get.alti 0 0 0 1000 0 1000", "0.785398"}});
}

TEST_F(PropertyQuery, ModelKeys) {
  p.currentFile = "/tmp/models/house.olx";
  model.currentObject = 2;
  // Stepping through objects stops at the ends, so prevo 0 answers -1, while a start of -1 lets
  // nexto search from the first object. Stepping through an object's nodes wraps round: after node
  // 3 of object 0 comes 0, and before 0 comes 3.
  Check({{"get.model.path", "/tmp/models/house.olx"},
         {"get.model.file", "house.olx"},
         {"get.model.dir", "/tmp/models"},
         {"get.model.zones", "3"},
         {"get.model.objects", "6"},
         {"get.model.currento", "2"},
         {"get.model.nodes", "24"},
         {"get.model.nexto 2", "3"},
         {"get.model.nexto 2 wall -1 -1 1", "-1"},
         {"get.model.nexto -1 wall -1 -1 2", "3"},
         {"get.model.nexto 0 roof", "-1"},
         {"get.model.prevo 2", "1"},
         {"get.model.prevo 4 wall -1 -1 2", "3"},
         {"get.model.prevo 0", "-1"},
         {"get.model.nextn 0 3", "0"},
         {"get.model.prevn 0 0", "3"},
         {"get.model.nextn 99 0", "-1"}});
}

TEST_F(PropertyQuery, ZoneKeysCheckTheZoneAndTheirArguments) {
  ZoneData& z = model.zones[zoneA];
  z.flags |= 64;
  z.color = 0x00FF00;
  z.shadowColor = 0x112233;
  z.reflectColor = 0xABCDEF;
  z.occupants = 12, z.percentageFull = 50, z.seatingType = 2;
  z.systemWeekdayStart = 7, z.systemWeekdayStop = 18, z.systemWeekendStart = 9, z.systemWeekendStop = 13;
  // Heating holds 100 to 111 and cooling 200 to 211, so an answer shows both the table and the
  // month it was read from.
  for (int i = 0; i < 12; ++i) z.heating[i] = float(100 + i), z.cooling[i] = float(200 + i);
  z.temperature[5] = 21.5f;
  z.values[0] = 60.25f;
  z.designValues[11] = 320.0f;
  model.currentZone = zoneA;
  // The dist index covers heating and then cooling, with two places a month: 23 / 2 = 11 is the
  // last heating month, while 24 and 25 both halve to 12, the first cooling month. A bad hour in a
  // valid zone reads 0, but a bad zone answers nothing. Zone names are matched with their letter
  // case, so "store" is not found.
  Check({{"get.zone.name 1", "\"Office\""},
         {"get.zone.name 99", "\"<<Varies>>\""},
         {"get.zone.name -1", "\"<<Varies>>\""},
         {"get.zone.index Store", "2"},
         {"get.zone.index store", "-1"},
         {"get.zone.curr 1", "1"},
         {"get.zone.curr 2", "0"},
         {"get.zone.ther 1", "1"},
         {"get.zone.hidd 1", "0"},
         {"get.zone.col 1", "FF00 112233 ABCDEF"},
         {"get.zone.occu 1", "12, 50, 2"},
         {"get.zone.oper 1", "7, 18, 9, 13"},
         {"get.zone.temp 1 5", "21.5"},
         {"get.zone.temp 1 24", "0"},
         {"get.zone.temp 1 -1", "0"},
         {"get.zone.heat 1 11", "111"},
         {"get.zone.dist 1 23", "111"},
         {"get.zone.dist 1 24", "200"},
         {"get.zone.dist 1 25", "200"},
         {"get.zone.dist 1 99", "nil"},
         {"get.zone.volume 1", "60.25"},
         {"get.zone.lux 1", "320"},
         {"get.zone.temp 99 1", "nil"}});
}

TEST_F(PropertyQuery, ObjectKeysCheckTheNodeIndexOfTheirObject) {
  model.objects[1].material = 7;
  model.objects[1].link = 0;
  // Object 1 owns nodes 4 to 7, and last is one past the end, so it answers 8. Node -1 means the
  // object's last node, while 4 is already outside and must not reach into the next object's
  // nodes. The wall is 1000 by 1000 mm in the plane y = 0, which gives the area of 1 and the
  // distance of 300 from y = 300.
  Check({{"get.object.type 1", "4"},
         {"get.object.mat 1", "7"},
         {"get.object.link 1", "0"},
         {"get.object.nodes 1", "4"},
         {"get.object.first 1", "4"},
         {"get.object.last 1", "8"},
         {"get.object.node 1 0", "4"},
         {"get.object.node 1 -1", "7"},
         {"get.object.node 1 4", "nil"},
         {"get.object.node 1 999999", "nil"},
         {"get.object.node.p 1 2", "3000, 0, 1000"},
         {"get.object.node.p 1 -1", "2000, 0, 1000"},
         {"get.object.node.p 1 4", "nil"},
         {"get.object.node.t 1 9", "nil"},
         {"get.object.flag 1 4", "1"},
         {"get.object.flag 1 0", "0"},
         {"get.object.flag 99 4", "0"},
         {"get.object.cent 1", "2500, 0, 500"},
         {"get.object.vect 99", "0, 0, 0"},
         {"get.object.equ 99", "nil"},
         {"get.object.coplanar 1 2500 0 700", "1"},
         {"get.object.coplanar 1 2500 50 700", "0"},
         {"get.object.inside 1 2500 0 500", "1"},
         {"get.object.inside 1 9000 0 500", "0"},
         {"get.object.sameside 1 0 -10 0 0 10 0", "0"},
         {"get.object.sameside 1 0 -10 0 0 -20 0", "1"},
         {"get.object.distance 1 2500 300 500", "300"},
         {"get.object.area 1", "1"},
         {"get.object.index 3", "3"},
         {"get.object.type 99", "nil"},
         {"get.object.type -5", "nil"}});
}

TEST_F(PropertyQuery, SelectionKeysAnswerMinusOneForAMixedSelection) {
  model.SetObjectSelection(1, 1);
  model.SetObjectSelection(4, 1);
  RecountSelection(model);  // as the selection operations do
  // Both selected objects are of type 4, but their materials differ, so type still answers 4 and
  // mat answers -1.
  model.objects[4].material = 3;
  model.objects[1].material = 2;
  model.currentObject = 1;
  // Without an argument nex starts from the current object, 1, and finds 4. From 4 it wraps round
  // to 1, and pre wraps the other way.
  Check({{"get.selection.cou", "2"},
         {"get.selection.type", "4"},
         {"get.selection.mat", "-1"},
         {"get.selection.area", "2 2"},
         {"get.selection.nex", "4"},
         {"get.selection.nex 4", "1"},
         {"get.selection.pre 1", "4"}});
  // With object 4 dropped only object 1 is left, so mat answers its material, 2, again.
  model.SetObjectSelection(4, 0);
  RecountSelection(model);
  Check({{"get.selection.mat", "2"}, {"get.selection.cou", "1"}});
}

TEST_F(PropertyQuery, NodeAndAttributeKeys) {
  model.valueRangeMin = 2.5f, model.valueRangeMax = 10.0f;
  model.valueChannelCodes[2] = 20;
  model.calcOptions = 4;
  // The model's 24 nodes run from 0 to 23, so 24 is the first index refused. Node 5 is the second
  // corner of object 1. Of the channels asked for, only 2 was given a code here: 1 answers as
  // empty and 3 as a bad index.
  Check({{"get.node.pos 5", "3000.000, 0.000, 0.000"},
         {"get.node.type 5", "0"},
         {"get.node.pos 24", "nil"},
         {"get.node.pos -1", "nil"},
         {"get.attribute.scale", "2.5, 10"},
         {"get.attribute.flags", "4"},
         {"get.attribute.flag col", "1"},
         {"get.attribute.flag tex", "0"},
         {"get.attribute.name 2", "\"Daylight Factor (%)\""},
         {"get.attribute.name 1", "\"[No Data]\""},
         {"get.attribute.name 3", "\"[Bad Index]\""}});
}

TEST_F(PropertyQuery, ProjectKeysAndLongAnswersCutToTheBuffer) {
  p.project.jobName = "Library extension";
  p.project.notes = "first line\r\nsecond\n" + std::string(400, 'x');
  Check({{"get.project.title", "Library extension"},
         {"get.project.notes", "3"},
         {"get.project.note 1", "second"},
         {"get.project.note 3", "nil"},
         {"get.project.note -1", "nil"}});
  const std::string cut = Ask("get.project.note 2");
  EXPECT_EQ(cut, std::string(kAnswerSize - 1, 'x'));
  // The path is 1 + 300 + 6 = 307 characters, so it too is cut, to the buffer size less one for
  // the terminator.
  p.currentFile = "/" + std::string(300, 'd') + "/m.olx";
  EXPECT_EQ(Ask("get.model.path").size(), kAnswerSize - 1);
}

TEST_F(PropertyQuery, MaterialAndScheduleKeys) {
  const int e = p.library.GetCount() > 0 ? 0 : -1;
  // An assertion rather than an expectation, because the record fetched next is read through its
  // pointer and an empty library has no element 0.
  ASSERT_GE(e, 0);
  const ElementRecord* r = p.library.GetElement(e);
  // The c_str() pointers refer to temporary strings. They stay valid because temporaries live to
  // the end of the full expression, which includes the whole Check call; storing the cases in a
  // variable first would leave them dangling.
  Check({{"get.material.type 0", std::to_string(r->type).c_str()},
         {("get.material.name 0"), ("\"" + std::string(r->name) + "\"").c_str()},
         {"get.material.index no-such-material", "-1"},
         {"get.material.type 99999", "nil"},
         {"get.material.data 0 99", "0.5"},
         {"get.schedule.name -1", "\"[No Schedule]\""},
         {"get.schedule.name -2", "\"<<Varies>>\""},
         {"get.schedule.day 99999 3", "nil"}});
  char expect[32];
  // The expected index comes from FindElement and is not assumed to be 0, so the test still holds
  // if another element carries the same name.
  std::snprintf(expect, sizeof expect, "%d", p.library.FindElement(r->name));
  EXPECT_EQ(Ask(std::string("get.material.index ") + r->name), expect);
}

TEST_F(PropertyQuery, GridKeysAndTheVolumeRefusesCellsOutsideIt) {
  TheGrid.Resize(4, 3, 2);
  TheGrid.SetTitle("Daylight factors");
  TheGrid.header.displayFlags = 16 | 2;
  TheGrid.header.cols = 4, TheGrid.header.rows = 3;
  ASSERT_TRUE(TheGrid.HasNodes());
  TheGrid.SetValue(1, 2, 12.5f, 0);
  // A flag key answers the bit itself and not 1: display flags 16 | 2 give 16 for con. An unknown
  // flag word answers nothing, while a known flag that is off answers 0. The grid3d keys answer
  // nothing until the volume is set up below.
  Check({{"get.grid.titl", "\"Daylight factors\""},
         {"get.grid.size", "4, 3"},
         {"get.grid.flag con", "16"},
         {"get.grid.flag axi", "0"},
         {"get.grid.flag nosuch", "nil"},
         {"get.grid.cell 9 9", "nil"},
         {"get.grid.cell -1 0", "nil"},
         {"get.grid.pos 99 0", "0, 0, 0"},
         {"get.grid3d.cell 0 0 0", "nil"},
         {"get.grid3d.stat 0 0 0", "nil"}});
  EXPECT_EQ(Ask("get.grid.cell 1 2 0").rfind("12.5, ", 0), 0u);
  ASSERT_TRUE(TheGrid.Init3DData(2, 2, 2));
  // A 2 x 2 x 2 volume has indices 0 and 1 on each axis, so 2 is just outside.
  Check({{"get.grid3d.stat 0 0 0", "0"},
         {"get.grid3d.stat 2 0 0", "nil"},
         {"get.grid3d.stat 0 0 -1", "nil"},
         {"get.grid3d.cell 1 1 1 3", "nil"}});
}

TEST_F(PropertyQuery, ShadingKeysWithoutACurrentObject) {
  model.currentObject = -1;
  // With no current object the range query still answers, with zero hours, whereas sha leaves the
  // default.
  Check({{"get.shading.ang", "10, 10"},
         {"get.shading.rang 1 365", "0.0, 0.0, 0"},
         {"get.shading.sha", "nil"}});
}

TEST_F(PropertyQuery, RangeRadiationCountsTheDaylightHoursOfTheRange) {
  model.currentObject = 1;
  SunPosition.SetDayAndHour(172, 12.0f);
  // The days are stepped on a copy, so that the program's own day is moved by nothing but the
  // query and the last check means something.
  SunPositionClass site = SunPosition;
  int hours = 0;
  for (int d = 10; d <= 12; ++d) {
    site.SetDayAndHour(d, 12.0f);
    // Hours run from the rounded sunrise up to the last whole hour before sunset. With sunrise at
    // 6.4 and sunset at 18.2 the hours are 6 to 18, 13 in all; a sunrise at 6.6 would round to 7
    // and give 12.
    for (int h = int(std::floor(site.sunrise + 0.5f)); float(h) < site.sunset && h < 24; ++h) ++hours;
  }
  char expect[64];
  std::snprintf(expect, sizeof expect, "0.0, 0.0, %d", hours);  // no climate: no radiation
  EXPECT_EQ(Ask("get.shading.rang 10 12"), expect);
  EXPECT_EQ(SunPosition.dayOfYear, 172);  // the program's day stays
}

TEST_F(PropertyQuery, ShadingKeysLeaveTheModelAsItWas) {
  model.currentObject = 1;
  model.modified = 0;
  std::vector<std::int32_t> tags, masks;
  // Taken before any query, so that the loop at the end can show that each object's tags and
  // shading mask were put back.
  for (int i = 0; i < model.GetObjectCount(); ++i) tags.push_back(model.objects[i].tags), masks.push_back(model.objects[i].shadingMask);
  SunPosition.SetDayAndHour(172, 12.0f);
  EXPECT_NE(Ask("get.shading.sha"), "nil");
  EXPECT_NE(Ask("get.shading.sky"), "nil");
  // Must hold before the next line reads through it. The shading result stays with the language
  // object, marked with the object it was made for.
  ASSERT_TRUE(language.shading);
  EXPECT_EQ(language.shading->object, 1);
  EXPECT_EQ(model.modified, 0);
  for (int i = 0; i < model.GetObjectCount(); ++i) {
    EXPECT_EQ(model.objects[i].tags, tags[std::size_t(i)]) << i;
    EXPECT_EQ(model.objects[i].shadingMask, masks[std::size_t(i)]) << i;
  }
}

// Rainfall is the slot's raw number, as the other hourly keys read theirs;
// an hour outside the year reads 0, as the climate gives it.
TEST_F(PropertyQuery, WeatherKeysReadTheHourOfTheLoadedClimate) {
  Check({{"get.weather.rai 11 5", "nil"}});  // no climate
  auto climate = std::make_unique<LocationData>();
  // Days are counted from 1 in the queries and from 0 in the table, so day 11 is index 10.
  HourRecord& h = climate->hourly[10][5];
  const std::int16_t values[kHourSlots] = {-53, 87, 36, 12, 140, 610, 75, 25};
  std::memcpy(h.slot, values, sizeof values);
  p.climate = climate.get();
  // Temperature is held in tenths, so -53 reads -5.300, and sol answers slot 5 before slot 4. Day
  // 65547 is 65536 + 11: cut to 16 bits it would become day 11 and answer 25.000, so the 0 shows
  // that the full number is checked.
  Check({{"get.weather.rai 11 5", "25.000"},
         {"get.weather.tem 11 5", "-5.300"},
         {"get.weather.sol 11 5", "610, 140"},
         {"get.weather.rai 366 5", "0.000"},
         {"get.weather.rai 0 5", "0.000"},
         {"get.weather.tem 366 5", "0.000"},
         {"get.weather.sol 0 5", "0, 0"},
         {"get.weather.rai 11 24", "0.000"},
         {"get.weather.rai 65547 5", "0.000"}});
  // The pointer does not own the climate, which is freed when this test body ends, before the
  // fixture is torn down.
  p.climate = nullptr;
}

// The engine's gains table and solar-exposure record, through the window's
// hooks: each path and value by its word, and nothing for a zone, hour or
// word the tables do not hold.
TEST_F(PropertyQuery, ResultsKeysReadTheGainsTableAndTheSolarRecord) {
  Check({{"get.results.gains.ven 0 3", "nil"}, {"get.results.solar.rec 3", "nil"}});  // no engine
  // Each value spells out its own place as zone * 1000 + path * 100 + hour: 1123 is zone 1, path
  // 1, hour 23. An answer read from the wrong entry therefore shows which one it was.
  float gains[2][5][24] = {};
  for (int z = 0; z < 2; ++z)
    for (int k = 0; k < 5; ++k)
      for (int hour = 0; hour < 24; ++hour) gains[z][k][hour] = float(z * 1000 + k * 100 + hour);
  // The table is captured by reference and lives only as long as this test body, so the hook must
  // not be called after it. Returning false is how it reports an entry it does not hold.
  language.queryWindow.zoneGain = [&gains](int zone, int hour, int path, float& value) {
    if (zone < 0 || zone >= 2 || hour < 0 || hour >= 24 || path < 0 || path >= 5) return false;
    value = gains[zone][path][hour];
    return true;
  };
  // This hook accepts any hour, so the nil expected for hour 24 and for a missing hour must come
  // from the query code's own checks. Value 0 ignores the hour, as are is asked without one.
  language.queryWindow.solarValue = [](int which, int hour, float& out) {
    out = which == 0 ? 12.5f : float(which * 100 + hour);
    return true;
  };
  Check({{"get.results.gains.ven 0 3", "3"},
         {"get.results.gains.conduction 1 23", "1123"},
         {"get.results.gains.sol 1 0", "1200"},
         {"get.results.gains.int 0 12", "312"},
         {"get.results.gains.zon 1 1", "1401"},
         {"get.results.gains.ven 2 3", "nil"},
         {"get.results.gains.ven -1 3", "nil"},
         {"get.results.gains.ven 0 24", "nil"},
         {"get.results.gains.ven 0", "nil"},
         {"get.results.gains.xyz 0 3", "nil"},
         {"get.results.solar.are", "12.5"},
         {"get.results.solar.rec 3", "103"},
         {"get.results.solar.ref 3", "203"},
         {"get.results.solar.ava 23", "323"},
         {"get.results.solar.sha 0", "400"},
         {"get.results.solar.ang 12", "512"},
         {"get.results.solar.rec 24", "nil"},
         {"get.results.solar.rec", "nil"},
         {"get.results.solar.xyz 3", "nil"}});
}

TEST_F(PropertyQuery, NumbersInTheCLocaleWhateverTheUsersLocale) {
  // The locale is set for the whole process. A machine without a decimal-comma locale can show
  // nothing here, so the test is skipped rather than passed.
  if (!olx::testing::SetDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale";
  model.zones[zoneA].values[0] = 2.5f;
  const std::string answer = Ask("get.zone.volume 1");
  // Put back before the comparison, so that later tests do not run with a decimal comma whatever
  // the result.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(answer, "2.5");
}

TEST_F(PropertyQuery, AddRequestsChangeTheModelThroughUndoSteps) {
  // New items go at the end, so each count taken before an add is also the index that the add must
  // answer.
  const int objects = model.GetObjectCount(), nodes = model.GetNodeCount(), zones = model.GetZoneCount();
  // The zone name is the rest of the text, spaces included.
  EXPECT_EQ(Ask("add.zone Plant room"), std::to_string(zones));
  EXPECT_STREQ(model.zones[zones].name, "Plant room");
  EXPECT_EQ(Ask("add.obj roof 0 false"), std::to_string(objects));
  EXPECT_EQ(model.objects[objects].type, 1);
  EXPECT_EQ(model.objects[objects].state, 0);
  EXPECT_EQ(Ask("add.node " + std::to_string(objects) + " 0 100 200 300"), std::to_string(nodes));
  EXPECT_EQ(model.nodes[nodes].position.z, 300.0f);
  // Nothing to add to: no answer and the model unchanged.
  const int before = model.GetNodeCount();
  EXPECT_EQ(Ask("add.node 999 0 1 2 3"), "nil");
  EXPECT_EQ(Ask("add.plume 999 1 2 3"), "nil");
  EXPECT_EQ(Ask("add.node 1 0 1e39 0 0"), "nil");
  EXPECT_EQ(model.GetNodeCount(), before);
  EXPECT_EQ(cursor.GetToolMode(), kToolAddObject);  // as the menu's add leaves it
}

TEST_F(PropertyQuery, ABrickIsOneUndoStep) {
  const int before = model.GetObjectCount();
  // 2 m x 1 m at (1 m, 2 m), 3 m high: a closed wall with four corners.
  const std::string brick = Ask("add.bric 1 2 2 1 0 3");
  EXPECT_EQ(brick, std::to_string(before));
  ASSERT_TRUE(model.IsValidObject(before));
  EXPECT_EQ(model.objects[before].NodeCount(), 4);
  // The request is in metres and the model in millimetres: the corner opposite the start is at x =
  // (1 + 2) * 1000 and y = (2 + 1) * 1000, both 3000.
  EXPECT_EQ(NodeOf(before, 2).x, 3000.0f);
  EXPECT_EQ(NodeOf(before, 2).y, 3000.0f);
  EXPECT_GT(model.GetObjectCount(), before + 1);  // and its sides
  // A single undo must remove the wall together with its sides; if they were separate steps, the
  // count would still be above its old value.
  p.undo.Undo();
  EXPECT_EQ(model.GetObjectCount(), before);
  // The cylinder and cone requests answer nothing.
  EXPECT_EQ(Ask("add.cyli 0 0 1 2 0"), "nil");
}

}  // namespace
TEST_F(PropertyQuery, SamplePointsWalkTheWallAtItsScaledSpacing) {
  // Object 1 is the wall from (2000,0,0) to (3000,0,1000): largest extent
  // 1000, so density 10 gives a spacing of 1000 / (10 x 25) = 4 mm, the first
  // point at the grid corner (on the outline, refused) and the next 4 mm on.
  Check({{"get.object.pt.init 1 10", "1"},
         {"get.object.pt.next 1", "2000, 0, 0, -1"},
         {"get.object.pt.next 1", "2004, 0, 0, 1"},
         {"get.object.pt.next 1", "2008, 0, 0, 1"},
         // A negative density hands out the wall's centre once.
         {"get.object.pt.init 1 -1", "1"},
         {"get.object.pt.next 1", "2500, 0, 500, 1"},
         {"get.object.pt.next 1", "2500, 0, 500, 0"}});
  // Jittered points at density 1 (spacing 40): each lies within one cell of
  // its grid point, u stepping 2000, 2040, 2080 on the first row.
  ASSERT_EQ(Ask("get.object.pt.init 1 1"), "1");
  for (int k = 0; k < 3; ++k) {
    float x = 0, y = 0, z = 0;
    int result = 0;
    // All four fields must be read, or the checks below would be comparing the zeros set above.
    ASSERT_EQ(std::sscanf(Ask("get.object.pt.rand 1").c_str(), "%f, %f, %f, %d", &x, &y, &z, &result), 4);
    EXPECT_GE(x, 2000 + 40 * k);
    EXPECT_LT(x, 2000 + 40 * (k + 1));
    EXPECT_EQ(y, 0.0f);
    EXPECT_GE(z, 0.0f);
    EXPECT_LT(z, 40.0f);
    EXPECT_EQ(result, 1);
  }
  // Walked to its end at spacing 40: 26 rows of 26 grid points and one past
  // each row's end, then one point past the top row, refused, before the 0.
  ASSERT_EQ(Ask("get.object.pt.init 1 1"), "1");
  std::string last, answer;
  int handed = 0, inside = 0;
  // The limit of 2000 is well above the 703 points expected and only keeps a walk that never ends
  // from hanging the test.
  for (; handed < 2000; ++handed) {
    answer = Ask("get.object.pt.next 1");
    // A final 0 marks the end of the walk, 1 a point on the wall and -1 a refused one. The comma
    // and space are part of the match, so ", -1" is not counted as ", 1".
    if (answer.size() >= 3 && answer.compare(answer.size() - 3, 3, ", 0") == 0) break;
    inside += answer.size() >= 3 && answer.compare(answer.size() - 3, 3, ", 1") == 0;
    last = answer;
  }
  EXPECT_EQ(handed, 26 * 27 + 1);
  // Offsets 0 to 1000 in steps of 40 make 26 positions each way, or 676 grid points. Four of them
  // are refused, the starting corner among them, which leaves 672.
  EXPECT_EQ(inside, 26 * 26 - 4);
  EXPECT_EQ(last, "2000, 0, 1040, -1");
  // Asking again after the end repeats the last point with 0 and does not start the walk over.
  EXPECT_EQ(Ask("get.object.pt.next 1"), "2000, 0, 1040, 0");
}

}  // namespace olx::scripting::testing
