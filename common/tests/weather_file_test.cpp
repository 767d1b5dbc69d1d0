/*
 * Checks that a climate file is a 16-byte signature followed by the location record exactly as it
 * lies in memory. One filled record is written, read back and compared byte for byte, and files
 * built by hand go straight to the decoder with one thing wrong at a time. A refused file must
 * give its status and reason and leave the caller's record alone. The last test makes a save fail
 * and expects the earlier file to survive.
 */
#include "common/weather_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/decimal_comma_locale.h"
#include "testing/test_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string PathOf(const char* name) { return olx::testing::TestFolder() + "/" + name; }

// A file that cannot be opened gives no bytes, so callers check the size or compare the contents.
Bytes ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

// The record takes 141592 bytes and is kept on the heap. Its fields get distinct values so that a
// shifted or swapped one shows up in the comparisons.
std::unique_ptr<LocationData> Perth() {
  auto r = std::make_unique<LocationData>();
  std::strcpy(r->name, "Perth");
  std::strcpy(r->place, "Western Australia");
  r->latitude = -31.95f;
  r->longitude = 115.87f;
  r->timeZoneMeridian = 120.0f;
  r->altitude = 15.0f;
  r->currentDay = 172;
  // Non-zero padding shows that these two bytes are carried through the file as well; zeros could
  // not be told from bytes left out.
  r->padding[0] = 0x5A;
  r->padding[1] = 0xA5;
  r->designSkyIlluminance = 9500;
  // Neighbouring days, hours and slots differ by 7, 3 and 50, so an exchanged index changes the
  // value, and the largest value stays far inside 16 bits.
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < kClimateHours; ++h)
      for (int s = 0; s < kHourSlots; ++s) r->hourly[d][h].slot[s] = std::int16_t(d * 7 + h * 3 - s * 50);
  for (int row = 0; row < kMonthlyRows; ++row)
    for (int m = 0; m < kMonths; ++m) r->monthly[row][m] = row * 1000 + m;
  return r;
}

TEST(WeatherFile, WrittenFileIsSignatureThenTheRecordByteForByte) {
  auto r = Perth();
  const std::string path = PathOf("perth.wea");
  ASSERT_TRUE(WriteWeatherFile(path, *r).Ok());
  const Bytes bytes = ReadAll(path);
  // 16 bytes of signature with its NUL plus the 141592 bytes of the record.
  ASSERT_EQ(bytes.size(), 141608u);
  EXPECT_EQ(std::memcmp(bytes.data(), "tev_WEA_ver1.10", 15), 0);
  EXPECT_EQ(bytes[15], 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 16, r.get(), kLocationDataSize), 0);
  // Spot checks of the little-endian layout at the file offsets.
  EXPECT_EQ(std::memcmp(bytes.data() + 16, "Perth\0", 6), 0);
  // The offset is 64 bytes for the two names, then 384 for each day and 16 for each hour, with 2
  // for each slot. Both bytes are checked, low byte first.
  const int d = 100, h = 7, s = kSlotDirect;
  const std::int16_t slot = std::int16_t(d * 7 + h * 3 - s * 50);
  EXPECT_EQ(bytes[16 + 64 + d * 384 + h * 16 + s * 2], std::uint8_t(slot & 0xFF));
  EXPECT_EQ(bytes[16 + 64 + d * 384 + h * 16 + s * 2 + 1], std::uint8_t((slot >> 8) & 0xFF));
  // Row 9, month 4 holds 9 * 1000 + 4 = 9004, or 0x232C, so the first byte in the file is 0x2C.
  // Each monthly value takes 4 bytes, 12 to a row.
  EXPECT_EQ(bytes[16 + 140224 + (9 * 12 + 4) * 4], std::uint8_t((9004) & 0xFF));
  EXPECT_EQ(bytes[16 + 141584], 172);
  EXPECT_EQ(bytes[16 + 141586], 0x5A);
  EXPECT_EQ(bytes[16 + 141587], 0xA5);
  const std::int32_t sky = 9500;
  EXPECT_EQ(std::memcmp(bytes.data() + 16 + 141588, &sky, 4), 0);
  const float meridian = 120.0f;
  EXPECT_EQ(std::memcmp(bytes.data() + 16 + 141572, &meridian, 4), 0);
}

TEST(WeatherFile, ReadBackKeepsEveryByte) {
  auto r = Perth();
  const std::string path = PathOf("perth.wea");
  ASSERT_TRUE(WriteWeatherFile(path, *r).Ok());
  auto back = std::make_unique<LocationData>();
  const WeatherFileResult result = ReadWeatherFile(path, *back);
  ASSERT_TRUE(result.Ok()) << result.reason;
  EXPECT_TRUE(result.reason.empty());
  EXPECT_EQ(std::memcmp(back.get(), r.get(), kLocationDataSize), 0);
}

// The locale would turn a decimal point into a comma if a number passed through text on its way to
// the file. It holds for the whole process, so it is set back before the comparison.
TEST(WeatherFile, WriterIgnoresTheNumericLocale) {
  if (!olx::testing::SetDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale";
  auto r = Perth();
  const std::string path = PathOf("comma.wea");
  ASSERT_TRUE(WriteWeatherFile(path, *r).Ok());
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(std::memcmp(ReadAll(path).data() + 16, r.get(), kLocationDataSize), 0);
}

// Each refused file leaves the caller's record as it was.
TEST(WeatherFile, BadFilesAreRefusedWithTheirReason) {
  auto good = Perth();
  // The valid image is put together here and not by the writer, so the decoder is tested on its
  // own. Copying 16 bytes takes in the NUL after the 15 signature characters.
  Bytes valid(kWeatherFileSize);
  std::memcpy(valid.data(), "tev_WEA_ver1.10", 16);
  std::memcpy(valid.data() + 16, good.get(), kLocationDataSize);

  // Each case changes its own copy of the valid image, so a refusal can come only from that
  // change.
  auto with = [&](auto change) {
    Bytes b = valid;
    change(b);
    return b;
  };
  // Offsets count from the start of the record; the 16 skips the signature.
  auto setFloat = [](Bytes& b, std::size_t at, float v) { std::memcpy(b.data() + 16 + at, &v, 4); };
  struct Case {
    const char* what;
    Bytes bytes;
    WeatherFileStatus status;
    const char* reasonHas;
  };
  // Graph days count from 0, so 364 is the last: the bytes 6D 01 make 0x016D = 365, one too many,
  // and FF FF is -1 as a signed 16-bit number. NaN needs its own row because a test for "below or
  // above the limits" is false for it.
  const Case cases[] = {
      {"empty", {}, WeatherFileStatus::WrongSignature, "not a valid climate file"},
      {"15 bytes", Bytes(valid.begin(), valid.begin() + 15), WeatherFileStatus::WrongSignature, "not a valid"},
      {"location library", with([](Bytes& b) { std::memcpy(b.data(), "tev_LOC_ver3.00", 16); }),
       WeatherFileStatus::WrongSignature, "not a valid"},
      {"model file", with([](Bytes& b) { std::memcpy(b.data(), "tev_OLX_ver4.01", 16); }),
       WeatherFileStatus::WrongSignature, "not a valid"},
      {"lower case", with([](Bytes& b) { b[0] = 'T'; }), WeatherFileStatus::WrongSignature, "not a valid"},
      {"signature only", Bytes(valid.begin(), valid.begin() + 16), WeatherFileStatus::Short, "16 of 141608"},
      {"one byte short", Bytes(valid.begin(), valid.end() - 1), WeatherFileStatus::Short, "141607 of 141608"},
      {"latitude 91", with([&](Bytes& b) { setFloat(b, 141576, 91.0f); }), WeatherFileStatus::OutOfRange,
       "latitude"},
      {"latitude NaN", with([&](Bytes& b) { setFloat(b, 141576, std::nanf("")); }),
       WeatherFileStatus::OutOfRange, "latitude"},
      {"longitude 1e9", with([&](Bytes& b) { setFloat(b, 141568, 1e9f); }), WeatherFileStatus::OutOfRange,
       "longitude"},
      {"meridian inf", with([&](Bytes& b) { setFloat(b, 141572, INFINITY); }), WeatherFileStatus::OutOfRange,
       "meridian"},
      {"graph day 365", with([](Bytes& b) { b[16 + 141584] = 0x6D; b[16 + 141585] = 0x01; }),
       WeatherFileStatus::OutOfRange, "graph day"},
      {"graph day -1", with([](Bytes& b) { b[16 + 141584] = 0xFF; b[16 + 141585] = 0xFF; }),
       WeatherFileStatus::OutOfRange, "graph day"},
  };
  for (const Case& c : cases) {
    auto record = std::make_unique<LocationData>();
    std::strcpy(record->name, "Before");
    const LocationData* before = new LocationData(*record);
    const WeatherFileResult result = DecodeWeatherFile(c.bytes, *record);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_NE(result.reason.find(c.reasonHas), std::string::npos) << c.what << ": " << result.reason;
    // The whole record is compared, not just the name, so a decoder that copied first and checked
    // the ranges afterwards would fail here.
    EXPECT_EQ(std::memcmp(record.get(), before, kLocationDataSize), 0) << c.what;
    delete before;
  }
}

TEST(WeatherFile, SignatureIsComparedUpToItsNulAndTrailingBytesAreIgnored) {
  auto good = Perth();
  // The 100 extra bytes keep the filler 0x33, so the size is a minimum and not an exact match.
  Bytes bytes(kWeatherFileSize + 100, 0x33);
  std::memcpy(bytes.data(), "tev_WEA_ver1.10\0", 16);
  std::memcpy(bytes.data() + 16, good.get(), kLocationDataSize);
  auto r = std::make_unique<LocationData>();
  ASSERT_TRUE(DecodeWeatherFile(bytes, *r).Ok());
  EXPECT_EQ(std::memcmp(r.get(), good.get(), kLocationDataSize), 0);
}

TEST(WeatherFile, NamesWithoutTheirNulAreEnded) {
  auto good = Perth();
  // All 32 bytes are filled, leaving no NUL; a string read would run on from one name into the
  // next field. The decoder gives up the last character, which leaves 31.
  std::memset(good->name, 'N', 32);
  std::memset(good->place, 'P', 32);
  Bytes bytes(kWeatherFileSize);
  std::memcpy(bytes.data(), "tev_WEA_ver1.10", 16);
  std::memcpy(bytes.data() + 16, good.get(), kLocationDataSize);
  auto r = std::make_unique<LocationData>();
  ASSERT_TRUE(DecodeWeatherFile(bytes, *r).Ok());
  EXPECT_EQ(std::strlen(r->name), 31u);
  EXPECT_EQ(std::strlen(r->place), 31u);
}

TEST(WeatherFile, MissingFileAndUnwritableFolderAreReported) {
  auto r = std::make_unique<LocationData>();
  const WeatherFileResult missing = ReadWeatherFile(PathOf("nowhere.wea"), *r);
  EXPECT_EQ(missing.status, WeatherFileStatus::CannotOpen);
  EXPECT_NE(missing.reason.find("could not be opened"), std::string::npos);
  // The failed read leaves the name a new record starts with.
  EXPECT_STREQ(r->name, "[NoName]");

  const WeatherFileResult folder = WriteWeatherFile(PathOf("no/such/folder/x.wea"), *r);
  EXPECT_EQ(folder.status, WeatherFileStatus::CannotCreate);
  EXPECT_FALSE(folder.reason.empty());
}

TEST(WeatherFile, AFailedSaveKeepsTheOldFile) {
  auto r = Perth();
  const std::string path = PathOf("kept.wea");
  ASSERT_TRUE(WriteWeatherFile(path, *r).Ok());
  const Bytes before = ReadAll(path);
  // A read-only folder: the temporary file cannot be created beside it.
  const std::string folder = PathOf("ro");
  std::filesystem::create_directory(folder);
  const std::string inside = folder + "/kept.wea";
  ASSERT_TRUE(WriteWeatherFile(inside, *r).Ok());
  // Without write permission on the folder no file can be created or renamed in it, though the
  // existing file could still be written in place. That tells a save through a temporary file from
  // one that overwrites.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::strcpy(r->name, "Changed");
  const WeatherFileResult result = WriteWeatherFile(inside, *r);
  // The rights come back before any check can leave the test, so the folder is not left locked for
  // later runs.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  if (result.Ok()) GTEST_SKIP() << "running with rights that ignore folder permissions";
  auto back = std::make_unique<LocationData>();
  ASSERT_TRUE(ReadWeatherFile(inside, *back).Ok());
  // The record now says "Changed", so finding "Perth" shows that the old contents are still there.
  EXPECT_STREQ(back->name, "Perth");
  EXPECT_EQ(ReadAll(path), before);
}

}  // namespace
