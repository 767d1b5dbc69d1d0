/*
 * Checks the set of shading tables in memory, the lookup of a sun position in a table, the side
 * file and the sky summary. A table holds 36 columns by 9 rows of sky cells, each 10 degrees wide
 * and high, followed by a summary and the index of its owner. The side file tests write tables
 * with a stamp and read them into another set, comparing raw bytes. They expect a load either to
 * replace the whole set or to leave it as it was.
 */
#include "analysis/solar/shading_tables.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "testing/test_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string PathOf(const char* name) { return olx::testing::TestFolder() + "/" + name; }

// Gives no bytes when the file cannot be opened, so a missing file looks like an empty one;
// callers notice by checking the size or contents.
Bytes ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and the
// calling test goes on.
void WriteAll(const std::string& path, const Bytes& bytes) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

ShadingTableSet ThreeTables() {
  ShadingTableSet set;
  for (int t = 0; t < 3; ++t) {
    const int i = set.AddTable(10 + t);
    // Gives each table its own pattern within the valid range of -100 to 100: in table 1, cell 150
    // holds 300 % 201 - 100 = -1. Owners are 10, 11 and 12.
    for (int c = 0; c < kShadingCells; ++c) set.Table(i)->cells[c] = std::int8_t((c * (t + 1)) % 201 - 100);
    set.Table(i)->summary = std::int8_t(40 + t);
  }
  return set;
}

// Copies the tables as they lie in memory, so a comparison covers cells, summary, owner and the
// bytes between them.
Bytes TableBytes(const ShadingTableSet& set) {
  Bytes out;
  for (int i = 0; i < set.Count(); ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(set.Table(i));
    out.insert(out.end(), p, p + sizeof(ShadingTable));
  }
  return out;
}

TEST(ShadingTables, GrowthBySixteenWhenCapacityLessTwoIsBelowCount) {
  ShadingTableSet set;
  ASSERT_EQ(set.CreateTables(), 1);
  EXPECT_EQ(set.Capacity(), 16);
  for (int i = 0; i < 15; ++i) ASSERT_EQ(set.AddTable(i), i);
  EXPECT_EQ(set.Capacity(), 16);  // added while 14 were in use: no growth
  set.Table(3)->cells[7] = 42;
  EXPECT_EQ(set.AddTable(99), 15);  // 16 - 2 < 15: grows
  EXPECT_EQ(set.Capacity(), 32);
  // Growth must carry over the existing tables. They are fetched by index again here, not through
  // a pointer taken before the block grew.
  EXPECT_EQ(set.Table(3)->cells[7], 42);
  EXPECT_EQ(set.Table(14)->owner, 14);
  const ShadingTable* fresh = set.Table(15);
  for (int c = 0; c < kShadingCells; ++c) ASSERT_EQ(fresh->cells[c], 0);
  // A new table has no shaded cell, and its summary starts at 100, fully visible.
  EXPECT_EQ(fresh->summary, 100);
  EXPECT_EQ(fresh->owner, 99);
  EXPECT_EQ(set.FreeTables(), 1);
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(set.Capacity(), 0);
  EXPECT_EQ(set.AddTable(-1), 0);  // the first add creates the block
}

TEST(ShadingTables, SunCellLookup) {
  ShadingTableSet set;
  const int t = set.AddTable(0);
  // Cell numbers serve as values, cut to two digits to stay within a cell's range; cell 162 holds
  // 62.
  for (int c = 0; c < kShadingCells; ++c) set.Table(t)->cells[c] = std::int8_t(c % 100);
  struct Case {
    // Azimuth and north are in degrees and converted in the loop; altitude is already in radians.
    float azimuthDeg, altitudeRad, northDeg;
    // The cell is row * 36 + column, with the table azimuth running against the compass: 85
    // degrees becomes 275, column 27, and an altitude of 25 degrees is row 2, so cell 99. An
    // altitude of -0.05 is about -2.9 degrees and still falls in row 0, while -0.2 is about -11.5
    // degrees and falls outside.
    int cell;  // -1: outside
  } cases[] = {
      {0.0f, 5 * kRadiansPerDegreeF, 0.0f, 0},          // north, low sun: table azimuth 0
      {-15.0f, 5 * kRadiansPerDegreeF, 0.0f, 1},        // 15 degrees west of north: table azimuth 15
      {85.0f, 25 * kRadiansPerDegreeF, 0.0f, 2 * 36 + 27},  // near east: table azimuth 275
      {175.0f, 45 * kRadiansPerDegreeF, 0.0f, 4 * 36 + 18},
      {85.0f, 25 * kRadiansPerDegreeF, 30.0f, 2 * 36 + 24},  // north angle adds to the azimuth: 245
      {0.0f, -0.05f, 0.0f, 0},            // just below the horizon: row 0
      {0.0f, 3.14159265f / 2, 0.0f, -1},  // the zenith: row 9
      {0.0f, -0.2f, 0.0f, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindSunCell(c.azimuthDeg * kRadiansPerDegreeF, c.altitudeRad, c.northDeg * kRadiansPerDegreeF), c.cell) << c.azimuthDeg;
    const int expected = c.cell < 0 ? 0 : c.cell % 100;
    EXPECT_EQ(set.GetShading(t, c.azimuthDeg * kRadiansPerDegreeF, c.altitudeRad, c.northDeg * kRadiansPerDegreeF), expected);
    // GetShading returns 0 both for an unshaded cell and outside the table; only the fraction
    // tells them apart, with -1 for outside.
    EXPECT_FLOAT_EQ(ShadingTableSet::GetTableFraction(set.Table(t)->cells, c.azimuthDeg * kRadiansPerDegreeF, c.altitudeRad,
                                                      c.northDeg * kRadiansPerDegreeF),
                    c.cell < 0 ? -1.0f : expected * 0.01f);
  }
  EXPECT_EQ(set.GetShading(5, 0.0f, 0.1f, 0.0f), 0);
  EXPECT_EQ(set.GetShading(-1, 0.0f, 0.1f, 0.0f), 0);
  // An index without a table counts as unobstructed: shading 0, mean visibility 100. Count() is
  // the first index past the end.
  EXPECT_EQ(set.GetTableMeanVisible(-1), 100);
  EXPECT_EQ(set.GetTableMeanVisible(set.Count()), 100);
  // Converting NaN to an integer is undefined in C++, so it has to be refused before a column is
  // worked out.
  EXPECT_EQ(FindSunCell(NAN, 0.1f, 0.0f), -1);
}

TEST(ShadingSideFile, LayoutIsStampMagicThenTables) {
  const ShadingTableSet set = ThreeTables();
  const std::string path = PathOf("model.shd");
  ASSERT_TRUE(set.SaveTables(path, 1700000000).Ok());
  const Bytes bytes = ReadAll(path);
  // Eight bytes of header and three tables of 332 bytes make 1004.
  ASSERT_EQ(bytes.size(), 8 + 3 * 332u);
  std::int32_t stamp, magic;
  std::memcpy(&stamp, bytes.data(), 4);
  std::memcpy(&magic, bytes.data() + 4, 4);
  EXPECT_EQ(stamp, 1700000000);
  EXPECT_EQ(magic, 191822);
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.end()), TableBytes(set));
  // Skips the header and table 0, then 328 bytes to the owner; its low byte comes first and holds
  // 10 + 1.
  EXPECT_EQ(bytes[8 + 332 + 328], 11);  // owner of table 1
}

TEST(ShadingSideFile, LoadsOnlyWithItsStamp) {
  const ShadingTableSet set = ThreeTables();
  const std::string path = PathOf("model.shd");
  ASSERT_TRUE(set.SaveTables(path, 777).Ok());
  ShadingTableSet loaded;
  loaded.AddTable(5);
  const Bytes before = TableBytes(loaded);
  const ShadingFileResult other = loaded.LoadTables(path, 778);
  EXPECT_EQ(other.status, ShadingFileStatus::StampMismatch);
  EXPECT_EQ(TableBytes(loaded), before);
  ASSERT_TRUE(loaded.LoadTables(path, 777).Ok());
  // The load replaces the table added above instead of appending to it, so the count is 3 and not
  // 4.
  EXPECT_EQ(loaded.Count(), 3);
  EXPECT_EQ(TableBytes(loaded), TableBytes(set));
}

TEST(ShadingSideFile, AnEmptySetLoadsAsNoTables) {
  ShadingTableSet none;
  const std::string path = PathOf("empty.shd");
  ASSERT_TRUE(none.SaveTables(path, 5).Ok());
  EXPECT_EQ(ReadAll(path).size(), 8u);
  ShadingTableSet loaded = ThreeTables();
  // A header without tables is a valid file: the load succeeds and clears the three tables held
  // before.
  ASSERT_TRUE(loaded.LoadTables(path, 5).Ok());
  EXPECT_EQ(loaded.Count(), 0);
}

// A refused file keeps every table that was loaded.
TEST(ShadingSideFile, BadFilesKeepTheTablesInMemory) {
  const ShadingTableSet set = ThreeTables();
  const std::string good = PathOf("good.shd");
  ASSERT_TRUE(set.SaveTables(good, 9).Ok());
  const Bytes valid = ReadAll(good);
  // Changes a fresh copy of the valid file, so each case carries its own damage only.
  auto with = [&](auto change) {
    Bytes b = valid;
    change(b);
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    ShadingFileStatus status;
  };
  // Four bytes are enough for a stamp but not for the magic, hence a different status from the
  // empty file. As a signed byte 0x80 is -128, below the range of a summary; in byte 331, the
  // owner's highest, it sets the sign bit.
  const Case cases[] = {
      {"empty", {}, ShadingFileStatus::Corrupt},
      {"stamp only", Bytes(valid.begin(), valid.begin() + 4), ShadingFileStatus::WrongMagic},
      {"wrong magic", with([](Bytes& b) { b[4] ^= 1; }), ShadingFileStatus::WrongMagic},
      {"cut in a table", Bytes(valid.begin(), valid.end() - 100), ShadingFileStatus::Corrupt},
      {"one byte over", with([](Bytes& b) { b.push_back(0); }), ShadingFileStatus::Corrupt},
      {"cell out of range", with([](Bytes& b) { b[8 + 5] = 101; }), ShadingFileStatus::Corrupt},
      {"summary out of range", with([](Bytes& b) { b[8 + 324] = 0x80; }), ShadingFileStatus::Corrupt},
      {"owner beyond the model", with([](Bytes& b) { b[8 + 328] = 200; }), ShadingFileStatus::Corrupt},
      {"owner negative", with([](Bytes& b) { b[8 + 331] = 0x80; }), ShadingFileStatus::Corrupt},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf("bad.shd");
    WriteAll(path, c.bytes);
    ShadingTableSet loaded = ThreeTables();
    // The stamp matches the one written, so a refusal comes from the damage alone. The limit of
    // 100 rejects owner 200 and admits the valid owners 10 to 12.
    const ShadingFileResult result = loaded.LoadTables(path, 9, 100);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_FALSE(result.reason.empty()) << c.what;
    EXPECT_EQ(TableBytes(loaded), TableBytes(set)) << c.what;
  }
  ShadingTableSet loaded = ThreeTables();
  EXPECT_EQ(loaded.LoadTables(PathOf("missing.shd"), 0).status, ShadingFileStatus::CannotOpen);
  EXPECT_EQ(loaded.Count(), 3);
}

TEST(ShadingSideFile, StampsPast2038CompareAsTheyWereWritten) {
  const ShadingTableSet set = ThreeTables();
  const std::string path = PathOf("late.shd");
  // As a signed 32-bit number this is negative, -1879048192. Stamps must be compared for equality
  // only; a test for a positive stamp would refuse the file.
  const std::int32_t late = std::int32_t(0x90000000u);  // a calendar second after 2038 in 32 bits
  ASSERT_TRUE(set.SaveTables(path, late).Ok());
  ShadingTableSet loaded;
  EXPECT_TRUE(loaded.LoadTables(path, late).Ok());
  EXPECT_EQ(loaded.Count(), 3);
}

TEST(ShadingSideFile, AnUnwritableFolderIsReportedAndTheOldFileStays) {
  const ShadingTableSet set = ThreeTables();
  EXPECT_EQ(set.SaveTables(PathOf("no/such/dir/x.shd"), 1).status, ShadingFileStatus::CannotCreate);
  // A folder where the file should be: nothing replaces it.
  const std::string dir = PathOf("adir.shd");
  // Does not throw when the folder is already there from an earlier run.
  std::filesystem::create_directory(dir);
  EXPECT_FALSE(set.SaveTables(dir, 1).Ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(ShadingTables, TheSummaryIsTheSurfacesShareOfTheSkysLight) {
  // Behind a continuous horizon at t: 100 cos^2 t on a roof; on a wall
  // 50 (1 - (2t + sin 2t) / pi); an open wall 50, a surface facing down 0.
  for (int degrees = 0; degrees <= 80; degrees += 10) {
    std::int8_t cells[kShadingCells] = {};
    // Blocks the lowest rows completely, one for each 10 degrees of horizon: 30 degrees fills 3 *
    // 36 = 108 cells. At 80 degrees the top row is still open.
    for (int j = 0; j < degrees / 10 * kShadingColumns; ++j) cells[j] = 100;
    const double t = degrees * kPi / 180.0;
    // The summary is cut to a whole number, not rounded. The small addition keeps an exact result
    // such as 100 cos^2 30 = 75 from dropping to 74 through floating-point error; the wall at 30
    // degrees gives 19.5, so 19.
    EXPECT_EQ(TableSkySummary(cells, Vector3D(0, 0, 1)), int(100.0 * std::cos(t) * std::cos(t) + 1e-4)) << degrees;
    EXPECT_EQ(TableSkySummary(cells, Vector3D(0, -1, 0)), int(50.0 * (1.0 - (2 * t + std::sin(2 * t)) / kPi) + 1e-4))
        << degrees;
  }
  std::int8_t open[kShadingCells] = {};
  EXPECT_EQ(TableSkySummary(open, Vector3D(1, 0, 0)), 50);
  EXPECT_EQ(TableSkySummary(open, Vector3D(0, 0, -1)), 0);
}

}  // namespace
