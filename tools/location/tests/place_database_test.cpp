/*
 * Checks the place database from the inside out: one line parsed into a position and a name, then
 * whole texts from memory, then files on disk. Damaged input must be refused with a message and
 * leave the places already loaded as they were. The last test reads the shipped database and so
 * depends on the source data folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "testing/test_folder.h"
#include "tools/location/place_database.h"
#include "tools/location/place_search.h"

namespace {
using olx::testing::TestFolder;

std::string ShippedDatabase() { return std::string(ORIELUX_SOURCE_DATA_DIR) + "/location/Geodex.datz"; }

TEST(LocationLine, FieldsAsTheDatabaseWritesThem) {
  // Only blanks separate fields, and one blank ends the longitude, so a second one belongs to the
  // name. In "-32\t116 PERTH" the tab keeps "-32\t116" together as the latitude, read as -32;
  // PERTH is then the longitude, read as 0, and the missing name becomes "NULL". Text that is no
  // finite number counts as 0.
  struct Case {
    const char* line;
    float latitude, longitude;
    const char* name;
  } cases[] = {
      {"-32 116 PERTH", -32.0f, 116.0f, "PERTH"},
      {"-32    116 PERTH", -32.0f, 116.0f, "PERTH"},
      {"-32 116  PERTH", -32.0f, 116.0f, " PERTH"},
      {"-32\t116 PERTH", -32.0f, 0.0f, "NULL"},
      {"-31.952 115.861 perth, Western Australia", -31.952f, 115.861f, "PERTH, WESTERN AUSTRALIA"},
      {"abc 12 X", 0.0f, 12.0f, "X"},
      {"10 20", 10.0f, 20.0f, "NULL"},
      {"10 20 ", 10.0f, 20.0f, "NULL"},
      {"nan inf NOWHERE", 0.0f, 0.0f, "NOWHERE"},
  };
  for (const Case& c : cases) {
    const LocationEntry e = ParseLocationLine(c.line);
    EXPECT_FLOAT_EQ(e.latitude, c.latitude) << c.line;
    EXPECT_FLOAT_EQ(e.longitude, c.longitude) << c.line;
    EXPECT_EQ(e.name, c.name) << c.line;
  }
  // Names are cut to 63 characters as well as put in capitals.
  EXPECT_EQ(ParseLocationLine("1 2 " + std::string(80, 'a')).name, std::string(63, 'A'));
}

TEST(PlaceDatabase, BlankLinesAreSkippedNotTheEnd) {
  PlaceDatabase db;
  std::string error;
  // The last line has no line end and must still be read.
  ASSERT_TRUE(db.LoadBytes("-32 116 PERTH\r\n\n  \n40.7 -74 NEW YORK\n-34.9 138.6 ADELAIDE", &error));
  ASSERT_EQ(db.Size(), 3u);
  EXPECT_EQ(db.Entries()[1].name, "NEW YORK");
  EXPECT_EQ(db.Entries()[2].name, "ADELAIDE");
}

TEST(PlaceDatabase, ALongLineReadsOnAsFurtherLines) {
  PlaceDatabase db;
  std::string error;
  // "1 2 " and 251 X make 255 characters, where the reader breaks the line. The rest, "  3 4
  // MORE", is then parsed as a place of its own, its leading blanks skipped.
  const std::string line = "1 2 " + std::string(251, 'X') + "  3 4 MORE";
  ASSERT_TRUE(db.LoadBytes(line + "\n", &error));
  ASSERT_EQ(db.Size(), 2u);
  EXPECT_FLOAT_EQ(db.Entries()[1].latitude, 3.0f);
  EXPECT_EQ(db.Entries()[1].name, "MORE");
}

TEST(PlaceDatabase, DamagedCompressedFilesAreRefusedAndTheOldPlacesKept) {
  PlaceDatabase db;
  std::string error;
  ASSERT_TRUE(db.LoadBytes("1 2 KEPT\n", &error));
  // The signature alone, a huge stated size, and a small stated size followed by bytes that do not
  // unpack. The explicit length 12 keeps the zero bytes of the size, which would otherwise end the
  // string.
  const std::string bad[] = {
      std::string("GEODEXZ1"),
      std::string("GEODEXZ1\xff\xff\xff\x7f", 12) + "xx",  // a size far too large
      std::string("GEODEXZ1\x10\0\0\0", 12) + "not zlib at all",
  };
  for (const std::string& bytes : bad) {
    EXPECT_FALSE(db.LoadBytes(bytes, &error));
    EXPECT_FALSE(error.empty());
    // Stops the test before the first entry would be read from an empty list.
    ASSERT_EQ(db.Size(), 1u);
    EXPECT_EQ(db.Entries()[0].name, "KEPT");
  }
}

TEST(PlaceDatabase, AMissingFileSaysSo) {
  PlaceDatabase db;
  std::string error;
  EXPECT_FALSE(db.Load(TestFolder() + "/none.dat", &error));
  EXPECT_NE(error.find("none.dat"), std::string::npos);
  EXPECT_FALSE(db.Load(TestFolder(), &error));  // a folder is no database
}

TEST(PlaceDatabase, TheShippedDatabaseHoldsTheWorldsPlaces) {
  PlaceDatabase db;
  std::string error;
  ASSERT_TRUE(db.Load(ShippedDatabase(), &error)) << error;
  EXPECT_GE(db.Size(), 100000u);
  EXPECT_TRUE(db.IsCurrent(ShippedDatabase()));
  bool perth = false;
  for (const LocationEntry& e : db.Entries())
    if (e.name == "PERTH, WESTERN AUSTRALIA, AU") {
      perth = true;
      EXPECT_NEAR(e.latitude, -31.95, 0.01);
      EXPECT_NEAR(e.longitude, 115.86, 0.01);
    }
  // Without this the position checks in the loop could be passed over unnoticed if the name were
  // not found.
  EXPECT_TRUE(perth);
}

}  // namespace
