/*
 * Checks the fixed 68-byte layout in which a sun position is stored: a 32-byte name followed by
 * little-endian numbers. A sample object is written into a buffer, where the bytes are inspected,
 * damaged or cut short, and then read into a fresh object. Reading restores only the stored
 * fields; altitude and azimuth follow when the day is next set. The writer returns the number of
 * bytes and the reader 1 or 0, so callers can tell a refused buffer from a good one.
 */
#include "common/site_chunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/sun_position.h"

namespace {

// The angles are in radians: 0.8988445 is about 51.5 degrees north. Day and hour are set last,
// once the place that the sun's altitude depends on is known.
SunPositionClass LondonAtTen() {
  SunPositionClass sun;
  sun.SetPlaceName("London");
  sun.SetLocation(0.8988445f, -0.0017453f, 0.0f);
  sun.SetNorthAngle(0.25f, 1);
  sun.SetDayAndHour(200, 10.5f);
  return sun;
}

TEST(SitePayload, BytesAreLittleEndianAtTheirOffsets) {
  SunPositionClass sun = LondonAtTen();
  // The four spare bytes catch a write past the end. The 0xEE fill also exposes bytes inside the
  // payload that the writer skipped, such as the rest of the name field.
  unsigned char bytes[kSitePayloadSize + 4];
  std::memset(bytes, 0xEE, sizeof bytes);
  ASSERT_EQ(sun.WriteLocationChunk(bytes, sizeof bytes), kSitePayloadSize);
  EXPECT_EQ(bytes[kSitePayloadSize], 0xEE);  // nothing written past the payload
  EXPECT_EQ(std::memcmp(bytes, "London\0\0\0\0", 10), 0);
  for (int i = 6; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << i;  // no stray bytes after the name
  // hour 10.5f = 0x41280000, day of year 200, month 6 (July), day 19.
  const unsigned char hour[4] = {0x00, 0x00, 0x28, 0x41};
  EXPECT_EQ(std::memcmp(bytes + 44, hour, 4), 0);
  const unsigned char dst[4] = {1, 0, 0, 0}, day[4] = {200, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes + 52, dst, 4), 0);
  EXPECT_EQ(std::memcmp(bytes + 56, day, 4), 0);
  // Months count from 0 and days from 1: 181 days precede July in a common year, and 200 - 181 =
  // 19.
  EXPECT_EQ(bytes[60], 6);
  EXPECT_EQ(bytes[64], 19);
}

TEST(SitePayload, RoundTripKeepsTheStoredFieldsAndDerivesNothing) {
  const SunPositionClass written = LondonAtTen();
  unsigned char bytes[kSitePayloadSize];
  ASSERT_EQ(written.WriteLocationChunk(bytes, sizeof bytes), kSitePayloadSize);

  SunPositionClass read;
  ASSERT_EQ(read.ReadLocationChunk(bytes, sizeof bytes), 1);
  EXPECT_STREQ(read.placeName, "London");
  EXPECT_EQ(read.latitude, written.latitude);
  EXPECT_EQ(read.longitude, written.longitude);
  EXPECT_EQ(read.meridian, written.meridian);
  EXPECT_EQ(read.hour, written.hour);
  EXPECT_EQ(read.northAngle, written.northAngle);
  EXPECT_EQ(read.daylightSaving, 1);
  EXPECT_EQ(read.dayOfYear, 200);
  EXPECT_EQ(read.month, 6);
  EXPECT_EQ(read.dayOfMonth, 19);
  EXPECT_EQ(read.altitude, 0.0f);  // derived only by the next day set-up
  // The same calculation on inputs restored bit for bit gives identical floats, so exact
  // comparison works here.
  read.SetDay(read.dayOfYear);
  EXPECT_EQ(read.altitude, written.altitude);
  EXPECT_EQ(read.azimuth, written.azimuth);
}

TEST(SitePayload, ShortPayloadIsRefusedAndChangesNothing) {
  const SunPositionClass written = LondonAtTen();
  unsigned char bytes[kSitePayloadSize];
  written.WriteLocationChunk(bytes, sizeof bytes);
  // The lengths are nothing, one byte, exactly the name field, and one byte less than needed.
  for (std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(32), kSitePayloadSize - 1}) {
    SunPositionClass sun;
    const SunPositionClass before = sun;
    EXPECT_EQ(sun.ReadLocationChunk(bytes, length), 0) << length;
    // Comparing the whole object shows that no field was filled in before the length was checked.
    EXPECT_EQ(std::memcmp(&sun, &before, sizeof sun), 0) << length;
  }
  SunPositionClass sun;
  EXPECT_EQ(sun.ReadLocationChunk(nullptr, kSitePayloadSize), 0);
  EXPECT_EQ(written.WriteLocationChunk(bytes, kSitePayloadSize - 1), 0u);
}

TEST(SitePayload, FullLengthNameIsEndedWithANul) {
  unsigned char bytes[kSitePayloadSize];
  LondonAtTen().WriteLocationChunk(bytes, sizeof bytes);
  std::memset(bytes, 'x', 32);  // all 32 name bytes text, no NUL
  SunPositionClass sun;
  ASSERT_EQ(sun.ReadLocationChunk(bytes, sizeof bytes), 1);
  // The last of the 32 bytes is given up for the NUL, leaving 31 letters.
  EXPECT_EQ(std::strlen(sun.placeName), 31u);
  EXPECT_EQ(sun.latitude, LondonAtTen().latitude);  // the next field is still read right
}

TEST(SitePayload, LongerPayloadReadsItsFirst68Bytes) {
  // Bytes 68 to 99 keep the filler. The day of the month is the last field, at offset 64, so
  // reading 19 shows that fields are located from the start of the payload, whatever its length.
  std::vector<unsigned char> bytes(100, 0xAB);
  LondonAtTen().WriteLocationChunk(bytes.data(), bytes.size());
  SunPositionClass sun;
  ASSERT_EQ(sun.ReadLocationChunk(bytes.data(), bytes.size()), 1);
  EXPECT_EQ(sun.dayOfMonth, 19);
}

}  // namespace
