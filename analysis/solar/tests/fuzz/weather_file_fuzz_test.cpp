// Mutations of a weather file: every read ends, a refused file leaves the
// record byte for byte as it was, and an accepted one holds a site in range
// and names that end within their fields.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/weather_file.h"
#include "testing/mutations.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::Bytes;

Bytes ValidFile() {
  auto r = std::make_unique<LocationData>();
  std::strcpy(r->name, "Fuzz Town");
  std::strcpy(r->place, "Nowhere");
  r->latitude = 51.5f;
  r->longitude = -0.1f;
  r->currentDay = 40;
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < kClimateHours; ++h)
      for (int s = 0; s < kHourSlots; ++s) r->hourly[d][h].slot[s] = std::int16_t(d + h * s);
  Bytes bytes(kWeatherFileSize);
  std::memcpy(bytes.data(), kWeatherFileSignature, 16);
  std::memcpy(bytes.data() + 16, r.get(), kLocationDataSize);
  return bytes;
}

TEST(WeatherFileFuzz, MutantsAreRefusedCleanlyOrReadWhole) {
  const Bytes original = ValidFile();
  // The signature, the names' ends, the site block and the end of the file.
  std::vector<size_t> interesting;
  for (size_t i = 0; i < 16; ++i) interesting.push_back(i);
  for (size_t i : {16 + 30, 16 + 31, 16 + 62, 16 + 63}) interesting.push_back(i);
  for (size_t i = 16 + 141568; i < kWeatherFileSize; ++i) interesting.push_back(i);
  for (size_t i = 0; i < 200; i += 4) interesting.push_back(16 + 64 + i * 700);

  auto record = std::make_unique<LocationData>();
  const auto before = std::make_unique<LocationData>(*record);
  const auto counts = olx::testing::ForEachMutation(original, interesting, 9101, 60, 400, [&](const Bytes& m) {
    const WeatherFileResult result = DecodeWeatherFile(m, *record);
    if (!result.Ok()) {
      EXPECT_FALSE(result.reason.empty());
      EXPECT_EQ(std::memcmp(record.get(), before.get(), kLocationDataSize), 0) << result.reason;
      return false;
    }
    EXPECT_TRUE(WeatherRecordRangeError(*record).empty());
    EXPECT_LT(std::strlen(record->name), 32u);
    EXPECT_LT(std::strlen(record->place), 32u);
    *record = *before;
    return true;
  });
  EXPECT_GT(counts.refused, 50);
  EXPECT_GT(counts.accepted, 50);
}

TEST(WeatherFileFuzz, CutFilesThroughTheFileReader) {
  const Bytes original = ValidFile();
  const std::string path = olx::testing::TestFolder() + "/cut.wea";
  auto record = std::make_unique<LocationData>();
  for (size_t cut : {size_t(0), size_t(8), size_t(16), size_t(17), size_t(4000), kWeatherFileSize - 4}) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(original.data(), 1, cut, f);
    std::fclose(f);
    EXPECT_FALSE(ReadWeatherFile(path, *record).Ok()) << cut;
    EXPECT_STREQ(record->name, "[NoName]");
  }
}

}  // namespace
