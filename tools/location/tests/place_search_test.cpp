/*
 * Tests the search from typed text to finished rows, together with the time-zone picture that
 * gives each row its zone. Many tests share one PlaceSearch with the shipped data; its mode and
 * radius change during searches, so Shipped() resets both each time it is called. Tests that need
 * a missing, small or changing database make their own PlaceSearch and write into the test folder.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <fstream>
#include <string>

#include "testing/test_folder.h"
#include "tools/location/place_search.h"

namespace {

using olx::testing::TestFolder;

std::string DataDir() { return std::string(ORIELUX_SOURCE_DATA_DIR) + "/location"; }

// The shipped database and time-zone picture, read once for all tests.
PlaceSearch& Shipped() {
  // Made on the first call and kept until the program ends, because reading the whole database for
  // each test would be slow.
  static PlaceSearch* search = [] {
    auto* s = new PlaceSearch;
    s->SetDatabasePath(DataDir() + "/Geodex.datz");
    s->TimeZones().Load(QString::fromStdString(DataDir() + "/timezones.png"));
    return s;
  }();
  // A search for numbers leaves the object in position mode and may change its radius. Without
  // this reset a test's result would depend on the tests run before it.
  search->SetMode(PlaceSearch::Mode::ByName);
  search->SetRadius(PlaceSearch::kDefaultRadius);
  return *search;
}

std::string WriteDatabase(const std::string& name, const std::string& text) {
  const std::string path = TestFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(TimeZonePicture, StandardTimesOfKnownPlaces) {
  const TimeZonePicture& zones = Shipped().TimeZones();
  ASSERT_TRUE(zones.IsLoaded());
  struct Case {
    const char* place;
    double latitude, longitude;
    int tenths;
  } cases[] = {
      {"Perth", -32.0, 116.0, 80},     {"New York", 40.7, -74.0, -50}, {"Adelaide", -34.9, 138.6, 95},
      {"London", 51.5, -0.1, 0},       {"Tokyo", 35.7, 139.7, 90},     {"Mumbai", 19.1, 72.9, 55},
      {"Sao Paulo", -23.5, -46.6, -30}, {"Tehran", 35.7, 51.4, 35},     {"Darwin", -12.5, 130.8, 95},
  };
  // Tenths of an hour of standard time: 55 is +5.5 hours, and New York is -50 without daylight
  // saving.
  for (const Case& c : cases) EXPECT_EQ(zones.TenthsAt(c.latitude, c.longitude), c.tenths) << c.place;
  // Points off the picture take its nearest edge; longitudes wrap.
  EXPECT_EQ(zones.TenthsAt(-32.0, 116.0 + 360.0), 80);
  // A latitude beyond the pole is held at the last row, while a longitude goes round: 180 and -180
  // are the same meridian.
  EXPECT_EQ(zones.TenthsAt(-95.0, 0.0), zones.TenthsAt(-89.9, 0.0));
  EXPECT_EQ(zones.TenthsAt(0.0, 180.0), zones.TenthsAt(0.0, -180.0));
}

TEST(TimeZonePicture, GreyLevelsAndThePixelOfAPoint) {
  // The point 0, 0 is the middle of the picture: column 360 begins the eastern half of 720, and
  // row 179 has 179 rows above it and 179 below.
  EXPECT_EQ(WorldPixel(0.0, 0.0, 720, 359), QPoint(360, 179));
  QImage image(720, 359, QImage::Format_RGB32);
  // Grey 120 is zone 0 and each level is a tenth of an hour, so the one pixel set to 215 reads as
  // 215 - 120 = 95, or +9.5 hours.
  image.fill(qRgb(120, 120, 120));
  image.setPixel(360, 179, qRgb(215, 215, 215));
  TimeZonePicture zones;
  zones.SetImage(image);
  EXPECT_EQ(zones.TenthsAt(0.0, 0.0), 95);
  EXPECT_EQ(zones.TenthsAt(10.0, 10.0), 0);
  // With no picture at all the answer is 0, the same as for Greenwich; only IsLoaded tells the two
  // apart.
  EXPECT_EQ(TimeZonePicture().TenthsAt(0.0, 0.0), 0);
  EXPECT_FALSE(zones.Load(QString::fromStdString(TestFolder() + "/missing.png")));
  EXPECT_TRUE(zones.IsLoaded());  // the picture it had is kept
}

TEST(PlaceRow, TextsOfTheList) {
  PlaceRow row{"PERTH", -31.952, 115.861, 480};
  EXPECT_EQ(row.LatitudeText(), "-31.95");
  EXPECT_EQ(row.LongitudeText(), "115.86");
  EXPECT_EQ(row.TimeZoneText(), "+8.0 hrs");
  // 480 minutes are 8 hours, at 15 degrees an hour 120 degrees.
  EXPECT_DOUBLE_EQ(row.MeridianDegrees(), 120.0);
  row.timeZoneMinutes = 0;
  EXPECT_EQ(row.TimeZoneText(), "0.0 hrs");
  row.timeZoneMinutes = -300;
  EXPECT_EQ(row.TimeZoneText(), "-5.0 hrs");
  // 345 minutes are no multiple of 30, so the text takes a second decimal: one decimal could not
  // give 5.75 back.
  row.timeZoneMinutes = 345;
  EXPECT_EQ(row.TimeZoneText(), "+5.75 hrs");
  EXPECT_DOUBLE_EQ(row.TimeZoneHours(), 5.75);
  row.timeZoneMinutes = -570;
  EXPECT_EQ(row.TimeZoneText(), "-9.5 hrs");
  row.timeZoneMinutes = 570;
  // The comma form puts the name in quotes, since names hold commas themselves; the tab form needs
  // none.
  EXPECT_EQ(RowCopyText(row, false), "\"PERTH\", -31.95, 115.86, +9.5 hrs");
  EXPECT_EQ(RowCopyText(row, true), "PERTH\t-31.95\t115.86\t+9.5 hrs");
  // Here zone 0 is written "+0.0hrs", with a sign and without a blank, unlike the list's "0.0
  // hrs".
  EXPECT_EQ(PositionStatusText(0.0, 0.0, 0), "Lat: 0.0\u00b0, Lng: 0.0\u00b0, Tz: 0.0\u00b0 [+0.0hrs]");
  EXPECT_EQ(PositionStatusText(27.7, 85.3, 345), "Lat: 27.7\u00b0, Lng: 85.3\u00b0, Tz: 86.25\u00b0 [+5.75hrs]");
  EXPECT_EQ(PositionStatusText(40.7, -74.0, -300), "Lat: 40.7\u00b0, Lng: -74.0\u00b0, Tz: -75.0\u00b0 [-5.0hrs]");
}

// Quarter-hour zones are held at their nearest tenth and read back exactly;
// the top grey level holds +14 h.
TEST(TimeZonePicture, GreyLevelsReadAsWholeHalfAndQuarterHours) {
  // Grey 178 is 58 tenths or 348 minutes, taken to the quarter hour 345; 208 is 528, taken to 525;
  // 248 is 768, taken to 765. By the same rule 255 would give 810, but the top level stands for
  // 840.
  const struct {
    int grey, minutes;
  } cases[] = {{120, 0}, {0, -720}, {240, 720}, {215, 570}, {25, -570}, {178, 345},
               {208, 525}, {248, 765}, {250, 780}, {255, 840}, {70, -300}};
  for (const auto& c : cases) EXPECT_EQ(TimeZonePicture::MinutesOfGrey(c.grey), c.minutes) << c.grey;
}

TEST(TimeZonePicture, QuarterHourAndFourteenHourZonesOfRealPlaces) {
  PlaceSearch& search = Shipped();
  const struct {
    const char* typed;  // a name search that finds the place
    const char* name;
    const char* zone;
  } cases[] = {
      {"kathmandu", "KATHMANDU, BAGMATI PROVINCE, NP", "+5.75 hrs"},
      {"waitangi, chatham", "WAITANGI, CHATHAM ISLANDS, NZ", "+12.75 hrs"},
      {"line islands", "TABWAKEA VILLAGE, LINE ISLANDS, KI", "+14.0 hrs"},  // Kiritimati
      {"perth, western", "PERTH, WESTERN AUSTRALIA, AU", "+8.0 hrs"},
      {"adelaide, south", "ADELAIDE, SOUTH AUSTRALIA, AU", "+9.5 hrs"},
      {"new york city", "NEW YORK CITY, NEW YORK, US", "-5.0 hrs"},
  };
  for (const auto& c : cases) {
    // This runs the whole path: the name search finds the place, and its position then picks the
    // pixel of the zone. An error in either the database or the picture shows up here.
    const PlaceSearch::Result result = search.Search(c.typed);
    const auto row = std::find_if(result.rows.begin(), result.rows.end(),
                                  [&](const PlaceRow& r) { return r.name == c.name; });
    // Must stop the test, since the next line reads through the iterator.
    ASSERT_NE(row, result.rows.end()) << c.name;
    EXPECT_EQ(row->TimeZoneText(), c.zone) << c.name;
  }
  // The Line Islands lie at a western longitude and still have +14 hours, so the zone cannot come
  // from the longitude alone.
  EXPECT_EQ(search.TimeZones().MinutesAt(1.87, -157.4), 840);      // Kiritimati
  EXPECT_EQ(search.TimeZones().MinutesAt(-43.95, -176.56), 765);   // Chatham
  EXPECT_EQ(search.TimeZones().MinutesAt(27.7, 85.32), 345);       // Kathmandu
  EXPECT_EQ(TimeZonePicture().MinutesAt(27.7, 85.32), 0);          // no picture
}

TEST(TypedPosition, CommaOrBlankSeparatedNumbers) {
  auto p = ReadTypedPosition("-32.5,116,0.2");
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->latitude, -32.5);
  EXPECT_DOUBLE_EQ(*p->radius, 0.2);
  p = ReadTypedPosition("-32.5  116  1");
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->longitude, 116.0);
  EXPECT_DOUBLE_EQ(*p->radius, 1.0);
  p = ReadTypedPosition("-32.5, 116");
  ASSERT_TRUE(p);
  // A radius not typed stays empty instead of becoming 0, so the caller can tell that its own is
  // to be used.
  EXPECT_FALSE(p->radius);
  // Two finite numbers are needed: "12 ABC" has only one, and NAN and INF do not count although
  // number readers often accept them.
  for (const char* bad : {"PERTH", "12", "", "NAN 3", "1 INF", "12 ABC", "-"}) EXPECT_FALSE(ReadTypedPosition(bad)) << bad;
  // The third number is far too large for a double, but latitude and longitude are enough for a
  // position.
  EXPECT_TRUE(ReadTypedPosition("1 2 " + std::string(100000, '9')));  // any length
}

TEST(PlaceSearch, PertFindsPerthWithItsTimeZone) {
  PlaceSearch& search = Shipped();
  const PlaceSearch::Result result = search.Search("pert");
  // The typed "pert" is in small letters and the names are in capitals, so the search has to
  // change the case first.
  ASSERT_EQ(result.outcome, PlaceSearch::Outcome::Found);
  EXPECT_TRUE(std::is_sorted(result.rows.begin(), result.rows.end(),
                             [](const PlaceRow& a, const PlaceRow& b) { return a.name < b.name; }));
  const PlaceRow* perth = nullptr;
  for (const PlaceRow& row : result.rows) {
    // The text may stand anywhere in the name, not only at its start.
    EXPECT_NE(row.name.find("PERT"), std::string::npos);
    if (row.name == "PERTH, WESTERN AUSTRALIA, AU") perth = &row;
  }
  ASSERT_NE(perth, nullptr);
  EXPECT_EQ(perth->TimeZoneText(), "+8.0 hrs");
  EXPECT_EQ(PlaceSearch::StatusText(result, false), std::to_string(result.rows.size()) + " matching location(s) found.");
  // With a service waiting, the same result gives an instruction in place of the count.
  EXPECT_EQ(PlaceSearch::StatusText(result, true), "Double-click to select.");
}

TEST(PlaceSearch, TheListIsCappedAndSaysSo) {
  PlaceSearch& search = Shipped();
  // "*" alone matches every place, and "A" is in more than 2049 names, so both overrun the list.
  for (const char* text : {"*", "A"}) {
    const PlaceSearch::Result result = search.Search(text);
    EXPECT_EQ(result.outcome, PlaceSearch::Outcome::TooMany) << text;
    // The list is filled up to the cap and not emptied when more places match.
    EXPECT_EQ(result.rows.size(), PlaceSearch::kMaxRows);
    EXPECT_EQ(PlaceSearch::StatusText(result, false), "Too many matching locations...");
  }
  // " *" is a plain substring search.
  EXPECT_EQ(search.Search(" *").outcome, PlaceSearch::Outcome::NoneFound);
}

TEST(PlaceSearch, NumbersTypedByNameSwitchToABoxSearch) {
  PlaceSearch& search = Shipped();
  PlaceSearch::Result result = search.Search("-32.5 116");
  // The mode is still ByName when the numbers are typed; the search changes it itself, reports
  // that in the result and leaves the object in position mode.
  EXPECT_TRUE(result.switchedToPosition);
  EXPECT_EQ(search.GetMode(), PlaceSearch::Mode::ByPosition);
  ASSERT_FALSE(result.rows.empty());
  for (const PlaceRow& row : result.rows) {
    // The small addition allows for rounding of positions on the edge of the box.
    EXPECT_LE(std::abs(row.latitude + 32.5), 5.0 + 1e-4);
    EXPECT_LE(std::abs(row.longitude - 116.0), 5.0 + 1e-4);
  }
  // A radius typed with the switch serves that search only...
  search.SetMode(PlaceSearch::Mode::ByName);
  result = search.Search("-32.5, 116, 0.2");
  // The typed 0.2 limits the rows checked below, but the stored radius stays at 5.
  EXPECT_DOUBLE_EQ(search.Radius(), 5.0);
  for (const PlaceRow& row : result.rows) EXPECT_LE(std::abs(row.latitude + 32.5), 0.2 + 1e-4);
  // ...one typed in the position mode is kept.
  result = search.Search("-32, 116, 0.5");
  // The search before left the object in position mode, so this radius counts as typed there and
  // replaces the stored one.
  EXPECT_DOUBLE_EQ(search.Radius(), 0.5);
  // There is no switch back: in position mode a name is an error and is not looked up.
  EXPECT_EQ(search.Search("PERTH").outcome, PlaceSearch::Outcome::BadPosition);
}

TEST(PlaceSearch, BadInputGetsItsMessageRow) {
  PlaceSearch search;
  search.SetDatabasePath(TestFolder() + "/no-such.dat");
  // The empty text is reported first, although the database path is wrong as well.
  PlaceSearch::Result result = search.Search("");
  EXPECT_EQ(PlaceSearch::MessageRow(result), "ERROR: No search string entered...");
  result = search.Search("perth");
  EXPECT_EQ(result.outcome, PlaceSearch::Outcome::NoDatabase);
  EXPECT_NE(PlaceSearch::MessageRow(result).find("no-such.dat"), std::string::npos);
  search.SetDatabasePath(WriteDatabase("small.dat", "-32 116 PERTH\n40.7 -74 NEW YORK\n"));
  result = search.Search("zzz");
  EXPECT_EQ(PlaceSearch::MessageRow(result), "No matching locations...");
  // A million letters, far longer than any stored name, simply match nothing.
  EXPECT_EQ(search.Search(std::string(1 << 20, 'Q')).outcome, PlaceSearch::Outcome::NoneFound);
  // The length 6 is given because the text begins with a zero byte, which would otherwise end it
  // at once. The percent signs must be taken as plain characters.
  EXPECT_EQ(search.Search(std::string("\0\xff%s%n", 6)).outcome, PlaceSearch::Outcome::NoneFound);
}

TEST(PlaceSearch, AChangedDatabaseFileIsReadAgain) {
  PlaceSearch search;
  const std::string path = WriteDatabase("changing.dat", "1 2 FIRST\n");
  search.SetDatabasePath(path);
  EXPECT_EQ(search.Search("FIRST").rows.size(), 1u);
  // The file is rewritten under the same path without a new SetDatabasePath, so the next search
  // has to notice the change by itself. Places kept from the first reading would give no match for
  // SECOND.
  WriteDatabase("changing.dat", "1 2 SECOND PLACE\n3 4 SECOND TOO\n");
  EXPECT_EQ(search.Search("SECOND").rows.size(), 2u);
}

TEST(NearestRow, ComparesSquaredDistancesWithTheRadius) {
  const std::vector<PlaceRow> rows = {{"A", 0.0, 0.0, 0}, {"B", 0.0, 3.0, 0}, {"C", 0.0, 3.0, 0}};
  // B and C are both 0.1 degrees away, squared 0.01, and the first found is kept.
  EXPECT_EQ(FindNearestRow(rows, 0.0, 2.9, 5.0), 1);  // the earlier of two equal
  // A is 0.5 degrees away, and 0.25 is below 1.
  EXPECT_EQ(FindNearestRow(rows, 0.0, 0.5, 1.0), 0);
  EXPECT_EQ(FindNearestRow(rows, 3.0, 0.0, 2.5), -1);  // 3 x 3 = 9 is beyond 2.5
  // With the search radius 5: 2.2 degrees away is 4.84, found; 2.3 is 5.29,
  // and 2 and 1.5 (4 + 2.25 = 6.25) are beyond.
  EXPECT_EQ(FindNearestRow(rows, 0.0, -2.2, 5.0), 0);
  EXPECT_EQ(FindNearestRow(rows, 0.0, -2.3, 5.0), -1);
  EXPECT_EQ(FindNearestRow(rows, 2.0, -1.5, 5.0), -1);
  // With no rows there is no nearest one, and the answer is -1 as for a point too far away.
  EXPECT_EQ(FindNearestRow({}, 0.0, 0.0, 5.0), -1);
}

}  // namespace
