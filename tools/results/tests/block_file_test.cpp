// The block-file reader: the sample year with every optional block, the
// header counts (fractional, zero, out of range), space numbers outside the
// building, hours and days out of place, files cut short, and a second load
// that must not keep the first file's values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tools/results/block_file.h"
#include "tools/results/tests/support/sample_results.h"

using namespace heatlens;
using namespace heatlens::testing;

namespace {

// Builds the outside record of one hour, 15 floats with the air temperature in field 0. The counts
// test gives each hour its own temperature, so a record read from the wrong place shows as a wrong
// outside value.
std::vector<float> Outdoor(float t) {
  std::vector<float> r(15, 0.0f);
  r[0] = t;
  r[1] = 9.0f;
  r[3] = 2.0f;
  r[4] = 300.0f;
  return r;
}

// Builds one space record of 30 floats. The number is a float so that tests can write NaN or -1
// into it, and the heating of 100 in every record betrays one that lands in the outside column.
std::vector<float> Space(float number, float air) {
  std::vector<float> r(30, 0.0f);
  r[kSpaceNumberField] = number;
  r[kAirTemperatureField] = air;
  r[kHeatingField] = 100.0f;
  return r;
}

BlockFileHeader SmallHeader(float ns) {
  BlockFileHeader h = SampleHeader(0);
  h.ns = ns;
  return h;
}

BlockFileLoad Load(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  return ReadBlockFile(WriteSample(name, bytes));
}

void PutFloat(std::vector<std::uint8_t>& bytes, std::size_t at, float v) { std::memcpy(&bytes[at], &v, 4); }

}  // namespace

TEST(BlockFile, ReadsTheSampleYearWithEveryOptionalBlock) {
  const BlockFileLoad load = Load("sample.blk", SampleBlockFile(2));
  ASSERT_TRUE(load.ok) << load.message;
  EXPECT_EQ(load.blocks, 8760);
  EXPECT_EQ(load.droppedRecords, 0);
  // Column 0 is the outside, so two spaces make three columns, and zone z of the sample is read
  // from column z + 1.
  ASSERT_EQ(load.buffer.columns, 3);
  EXPECT_EQ(load.header.RunId(), "RUN 1: sample year 45.8 N");
  EXPECT_EQ(load.header.BuildingId(), "Sample house");
  EXPECT_EQ(load.header.ServicesId(), "Heated and free-running");
  const std::vector<SampleHour>& year = SampleYear(2);
  // The days are counted from 0: 31 is 1 February, the first day after a month's end, and 0 and
  // 364 are the ends of the year.
  for (int d : {0, 31, 180, 364})
    for (int h : {0, 13, 23}) {
      SCOPED_TRACE(::testing::Message() << "day " << d << " hour " << h);
      const SampleHour& s = year[std::size_t(d * 24 + h)];
      const ResultBuffer& b = load.buffer;
      EXPECT_FLOAT_EQ(b.Get(0, d, h, kAirTemperature), s.outdoor);
      EXPECT_FLOAT_EQ(b.Get(0, d, h, kGroundTemperature), s.ground);
      EXPECT_FLOAT_EQ(b.Get(0, d, h, kWindSpeed), s.windMs * 3.6f);  // km/h
      EXPECT_FLOAT_EQ(b.Get(0, d, h, kSolarRadiation), s.direct + s.diffuse);
      for (int z = 0; z < 2; ++z) {
        const SampleHour::Zone& zone = s.zones[std::size_t(z)];
        EXPECT_FLOAT_EQ(b.Get(z + 1, d, h, kAirTemperature), zone.air);
        EXPECT_FLOAT_EQ(b.Get(z + 1, d, h, kHeatingLoad), zone.heating);
        EXPECT_FLOAT_EQ(b.Get(z + 1, d, h, kHvacLoad), zone.heating + zone.cooling);
        // The fabric gain gets a wider margin than the other values, 0.01 plus a
        // hundred-thousandth of its size: a gain of 1000 may differ by 0.02.
        EXPECT_NEAR(b.Get(z + 1, d, h, kFabricGains), zone.fabric, 0.01f + std::fabs(zone.fabric) * 1e-5f);
        EXPECT_FLOAT_EQ(b.Get(z + 1, d, h, kSolarGains), zone.solar);
        EXPECT_FLOAT_EQ(b.Get(z + 1, d, h, kInternalGains), zone.internal);
        EXPECT_FLOAT_EQ(b.Get(z + 1, d, h, kVentilationGains), zone.ventilation);
      }
    }
}

TEST(BlockFile, FractionalAndZeroCountsKeepTheRecordsInStep) {
  // Each count is taken upwards; a reader that takes 2.5 spaces as 2, or 5
  // fabric classes as 2 records, reads the second hour from the wrong place.
  const struct {
    float ns, n1, nf;
    // The columns are one more than the whole part of NS, while the file holds NS taken upwards in
    // records. With 2.5 there are three space records an hour but also three columns, so the
    // record numbered 3 must be stepped over and finds no column.
    int columns;
  } cases[] = {{0.0f, 2.0f, 5.0f, 1}, {2.5f, 1.5f, 2.5f, 3}, {2.0f, 0.0f, 0.0f, 3}, {1.0f, 3.2f, 7.0f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "NS " << c.ns << " N1 " << c.n1 << " NF " << c.nf);
    BlockFileHeader h = SmallHeader(c.ns);
    h.n1 = c.n1;
    h.nf = c.nf;
    BlockFileWriter w(h);
    const int records = int(std::ceil(c.ns));
    for (int hour = 1; hour <= 3; ++hour) {
      std::vector<std::vector<float>> spaces;
      // Ten times the hour plus the space number is different for each record: space 1 of hour 2
      // holds 21, so a value from another hour or space cannot pass for it.
      for (int s = 1; s <= records; ++s) spaces.push_back(Space(float(s), 10.0f * hour + float(s)));
      w.AddHour(1, 1, hour, Outdoor(float(hour)), spaces);
    }
    const BlockFileLoad load = Load("counts.blk", w.Bytes());
    ASSERT_TRUE(load.ok) << load.message;
    EXPECT_EQ(load.blocks, 3);
    EXPECT_EQ(load.buffer.columns, c.columns);
    for (int hour = 1; hour <= 3; ++hour) {
      // Hours are 1 to 24 in the file and 0 to 23 in the buffer.
      EXPECT_EQ(load.buffer.Get(0, 0, hour - 1, kAirTemperature), float(hour));
      for (int s = 1; s < c.columns; ++s)
        EXPECT_EQ(load.buffer.Get(s, 0, hour - 1, kAirTemperature), 10.0f * hour + float(s));
    }
  }
}

TEST(BlockFile, HeadersWithImpossibleCountsAreRefusedBeforeAnythingIsAllocated) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    std::size_t offset;
    float value;
  } cases[] = {{"negative NS", 524, -1.0f},     {"NaN NS", 524, nan},        {"huge NS", 524, 1.0e9f},
               {"NS beyond the columns", 524, 5000.0f}, {"infinite N1", 520, inf}, {"negative NF", 540, -3.0f},
               {"NaN NE", 532, nan},             {"huge NH", 536, 1.0e7f},     {"NE making a huge block", 532, 99999.0f}};
  std::vector<std::uint8_t> bytes = SampleBlockFile(2);
  bytes.resize(580 + 50 * 4096);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> b = bytes;
    PutFloat(b, c.offset, c.value);
    const BlockFileLoad load = Load("bad.blk", b);
    EXPECT_FALSE(load.ok);
    EXPECT_NE(load.message.find("ERROR"), std::string::npos);
    // A refused file must leave no columns and no values behind, so that a half-made buffer cannot
    // be taken for a result.
    EXPECT_EQ(load.buffer.columns, 0);
    EXPECT_TRUE(load.buffer.values.empty());
  }
}

TEST(BlockFile, ShortFilesAreRefusedOrReadToTheirLastWholeRecord) {
  const std::vector<std::uint8_t> whole = SampleBlockFile(2);
  const BlockLayout layout = [&] {
    std::string error;
    return LayoutOf(SampleHeader(2), error);
  }();
  const std::size_t block = std::size_t(layout.blockFloats) * 4;
  // Shorter than the header, or no whole hour: refused with a message.
  for (std::size_t size : {std::size_t(0), std::size_t(100), std::size_t(579), std::size_t(580), 580 + block - 4}) {
    SCOPED_TRACE(size);
    // The sizes step around the limits: 579 is one byte short of the header, 580 is a header
    // without hours, and the last lacks only the final float of the first hour.
    const BlockFileLoad load = Load("short.blk", std::vector<std::uint8_t>(whole.begin(), whole.begin() + long(size)));
    EXPECT_FALSE(load.ok);
    EXPECT_FALSE(load.message.empty());
  }
  // Cut inside the second space record of the third hour: the first space
  // of that hour is kept, the cut one is not, and no later hour exists.
  const std::size_t cut = 580 + 2 * block + (10 + 30 + 15 + 30 + 7) * 4;
  // The cut keeps two whole hours, then 92 floats of the third: 55 ahead of the spaces, 30 of the
  // first space and 7 of the second's 30.
  const BlockFileLoad load = Load("cut.blk", std::vector<std::uint8_t>(whole.begin(), whole.begin() + long(cut)));
  ASSERT_TRUE(load.ok) << load.message;
  EXPECT_EQ(load.blocks, 3);
  const SampleHour& third = SampleYear(2)[2];
  EXPECT_FLOAT_EQ(load.buffer.Get(1, 0, 2, kAirTemperature), third.zones[0].air);
  EXPECT_EQ(load.buffer.Get(2, 0, 2, kAirTemperature), 0.0f);
  EXPECT_EQ(load.buffer.Get(1, 0, 3, kAirTemperature), 0.0f);
}

TEST(BlockFile, SpaceNumbersOutsideTheBuildingAreDroppedNeverWrittenIntoTheOutside) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With two spaces only the numbers 1 and 2 are valid, and the number in the record, not its
  // position, chooses the column: in hour 1 the second record is numbered 1 and goes to column 1.
  BlockFileWriter w(SmallHeader(2));
  // Hour 1: spaces numbered 0 and 1; hour 2: 3 and 2; hour 3: NaN and -1.
  w.AddHour(1, 1, 1, Outdoor(5.0f), {Space(0.0f, 99.0f), Space(1.0f, 21.0f)});
  w.AddHour(1, 1, 2, Outdoor(6.0f), {Space(3.0f, 99.0f), Space(2.0f, 22.0f)});
  w.AddHour(1, 1, 3, Outdoor(7.0f), {Space(nan, 99.0f), Space(-1.0f, 99.0f)});
  const BlockFileLoad load = Load("numbers.blk", w.Bytes());
  ASSERT_TRUE(load.ok) << load.message;
  EXPECT_EQ(load.droppedRecords, 4);
  EXPECT_EQ(load.buffer.Get(0, 0, 0, kAirTemperature), 5.0f);
  // A record numbered 0 would fall on the outside column; its heating of 100 must not be found
  // there.
  EXPECT_EQ(load.buffer.Get(0, 0, 0, kHeatingLoad), 0.0f);
  EXPECT_EQ(load.buffer.Get(1, 0, 0, kAirTemperature), 21.0f);
  EXPECT_EQ(load.buffer.Get(2, 0, 1, kAirTemperature), 22.0f);
  for (int h = 0; h < 3; ++h)
    for (int c = 0; c < 3; ++c) EXPECT_NE(load.buffer.Get(c, 0, h, kAirTemperature), 99.0f);
}

TEST(BlockFile, HoursAndDaysOutOfPlace) {
  BlockFileWriter w(SmallHeader(1));
  w.AddHour(1, 1, 0, Outdoor(50.0f), {Space(1, 50.0f)});   // hour 0: nothing stored
  w.AddHour(1, 1, 25, Outdoor(50.0f), {Space(1, 50.0f)});  // hour 25: nothing stored
  w.AddHour(1, 1, 24, Outdoor(8.0f), {Space(1, 18.0f)});
  w.AddHour(2, 1, 1, Outdoor(1.0f), {Space(1, 11.0f)});
  w.AddHour(31, 12, 1, Outdoor(3.0f), {Space(1, 13.0f)});
  w.AddHour(1, 1, 1, Outdoor(70.0f), {Space(1, 70.0f)});  // a second year: reading stops
  w.AddHour(2, 1, 2, Outdoor(70.0f), {Space(1, 70.0f)});
  const BlockFileLoad load = Load("days.blk", w.Bytes());
  ASSERT_TRUE(load.ok) << load.message;
  // Hours 0 and 25 count as blocks although nothing of them is stored; with the three good hours
  // that makes 5. Going back from 31 December to 1 January ends the reading, so the last two hours
  // are not counted.
  EXPECT_EQ(load.blocks, 5);
  EXPECT_EQ(load.buffer.Get(0, 0, 23, kAirTemperature), 8.0f);
  EXPECT_EQ(load.buffer.Get(1, 1, 0, kAirTemperature), 11.0f);
  EXPECT_EQ(load.buffer.Get(1, 364, 0, kAirTemperature), 13.0f);
  EXPECT_EQ(load.buffer.Get(0, 0, 0, kAirTemperature), 0.0f);
  EXPECT_EQ(load.buffer.Get(1, 1, 1, kAirTemperature), 0.0f);
}

TEST(BlockFile, HeaderTextsAreCutAtTheirZeroByteOrAt79Characters) {
  BlockFileHeader h = SmallHeader(1);
  // All 80 bytes of the field are filled, so the reader must stop by itself at 79 and not run on
  // into the building's text.
  h.texts[2] = std::string(80, 'R');  // no zero byte within the 80
  h.texts[3] = "House";
  BlockFileWriter w(h);
  w.AddHour(1, 1, 1, Outdoor(1.0f), {Space(1, 1.0f)});
  const BlockFileLoad load = Load("texts.blk", w.Bytes());
  ASSERT_TRUE(load.ok);
  EXPECT_EQ(load.header.RunId(), std::string(79, 'R'));
  EXPECT_EQ(load.header.BuildingId(), "House");
}

TEST(BlockFile, ASecondLoadStartsFromAZeroedBuffer) {
  ThermalResultsClass results;
  BlockFileLoad first = Load("year.blk", SampleBlockFile(2));
  ASSERT_TRUE(first.ok);
  results.Adopt(std::move(first.buffer));
  results.SetSpaceShown(2, 0);
  // Proves the hour was filled by the first file; without it the zero expected after the second
  // load would say nothing.
  ASSERT_NE(results.GetValue(1, 200, 12, kAirTemperature), 0.0f);
  // The same number of spaces, one hour only.
  BlockFileWriter w(SmallHeader(2));
  w.AddHour(1, 1, 1, Outdoor(1.0f), {Space(1, 1.0f), Space(2, 2.0f)});
  BlockFileLoad second = Load("hour.blk", w.Bytes());
  ASSERT_TRUE(second.ok);
  results.Adopt(std::move(second.buffer));
  EXPECT_EQ(results.GetValue(1, 0, 0, kAirTemperature), 1.0f);
  EXPECT_EQ(results.GetValue(1, 200, 12, kAirTemperature), 0.0f);
  EXPECT_EQ(results.GetValue(0, 200, 12, kSolarRadiation), 0.0f);
  EXPECT_EQ(results.IsSpaceShown(2), 0);  // the space hidden before stays hidden
}

TEST(BlockFile, EachFlagAddsItsOwnBlockToTheHour) {
  // N1 2, NS 3, N2 5, NE 7, NH 11, NF 3 (2 fabric records): the hour without
  // optional blocks is 10 + 30 + 15 + 90 + 10 floats.
  const int base = 10 + 15 * 2 + 15 + 30 * 3 + 5 * 2;
  // Floats each flag adds, with counts chosen to tell the sizes apart: flag 3 adds 10 for each of
  // the 7 NE, 155 + 70 = 225, and sizing it by NH would give 265.
  const int added[8] = {10 * 3, 5 * 2 + 5 * 5, 10 * 7, 15, 10 * 11, 5 * 2 + 10 * 3, 5 * 3, 15 * 7};
  for (int flag = 0; flag < 8; ++flag) {
    SCOPED_TRACE(flag + 1);
    BlockFileHeader h = SampleHeader(3);
    // The sample header's own flags are cleared first, so that the difference from the base comes
    // from one flag alone.
    h.flags.fill(0.0f);
    h.flags[std::size_t(flag)] = 0.5f;  // above 0: set
    h.n1 = 2;
    h.n2 = 5;
    h.ne = 7;
    h.nh = 11;
    h.nf = 3;
    std::string error;
    EXPECT_EQ(LayoutOf(h, error).blockFloats, base + added[flag]);
    EXPECT_EQ(error, "");
    h.flags[std::size_t(flag)] = -1.0f;  // not above 0: not set
    EXPECT_EQ(LayoutOf(h, error).blockFloats, base);
  }
}
