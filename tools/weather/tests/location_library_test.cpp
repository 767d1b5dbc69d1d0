// Location libraries: one place written, places listed, chosen parts loaded.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/weather/location_library.h"
#include "tools/weather/tests/support/weather_test_support.h"

namespace {

// Checks that location files are written in an exact byte layout and that a chosen place, or
// chosen parts of it, comes back from them. Sample fills one record with recognisable values, and
// Library writes such records one by one and joins them into a file of several places. The tests
// then look at raw bytes, load by zero-based index under the control of loadParts, and confirm
// that failed reads leave the record alone. Some values change on the way, because the file stores
// less per hour than the record holds.
WeatherDataClass Sample(const char* name, int t) {
  WeatherDataClass w;
  w.SetName(name);
  w.SetPlace("WA");
  w.record.latitude = -32.0f, w.record.longitude = 116.0f, w.record.timeZoneMeridian = 120.0f;
  w.record.altitude = 20.0f;
  w.record.designSkyIlluminance = 12000;
  w.record.SetGraphDay(100);
  for (auto& day : w.record.hourly)
    for (auto& hour : day) {
      hour.slot[kSlotTemperature] = int16_t(t);
      hour.slot[kSlotDiffuse] = 50;
      hour.slot[kSlotDirect] = 300;
      hour.slot[kSlotWindSpeed] = 36;
      hour.slot[kSlotWindDirection] = 4;
      hour.slot[kSlotHumidity] = 70;
    }
  // One hour differs by a single unit to expose the loss in the wind conversion; 36 alone converts
  // evenly and would hide it.
  w.record.hourly[0][1].slot[kSlotWindSpeed] = 35;
  for (int m = 0; m < 12; ++m) w.record.monthly[0][m] = 10 + m;
  return w;
}

// A library of several places, built from one-place files.
std::string Library(const std::vector<WeatherDataClass>& places) {
  // The header comes from the first file and the body of each file is appended to it, so at least
  // one place is required.
  std::string all;
  for (std::size_t i = 0; i < places.size(); ++i) {
    std::string error;
    const std::string path = weather_test::WriteTemp("one.loc", "");
    EXPECT_EQ(WriteLocFile(places[i], path, error), 1);
    const std::string bytes = weather_test::ReadAll(path);
    if (i == 0) all = bytes.substr(0, kLocHeaderSize);
    all += bytes.substr(kLocHeaderSize);
  }
  const int32_t count = int32_t(places.size());
  // The number of places is the last 4 bytes of the 32-byte header. Each single file says one, so
  // the joined file needs the count replaced or the later places would not be announced.
  std::memcpy(all.data() + 28, &count, 4);
  return weather_test::WriteTemp("many.loc", all);
}

TEST(LocationLibrary, OnePlaceFile) {
  const WeatherDataClass w = Sample("Perth", 215);
  const std::string path = weather_test::WriteTemp("perth.loc", "");
  std::string error;
  ASSERT_EQ(WriteLocFile(w, path, error), 1);
  const std::string bytes = weather_test::ReadAll(path);
  // The total is 32 bytes of header, 82 ahead of the hours, 70080 for 8760 hours of 8 bytes, and
  // 1360 behind them. It is asserted, as the fixed offsets below rely on it.
  ASSERT_EQ(bytes.size(), 71554u);
  EXPECT_EQ(bytes.substr(0, 16), std::string("tev_LOC_ver3.00\0", 16));
  EXPECT_EQ(bytes.substr(16, 8), std::string("LOCv300\0", 8));
  int16_t wind;
  // Wind is the fourth 16-bit value of an hour, hence the offset of 6; the next hour starts 8
  // bytes further on. Copying avoids reading an int16_t from an address that may not be aligned.
  std::memcpy(&wind, bytes.data() + 32 + 82 + 6, 2);
  EXPECT_EQ(wind, 10);  // 3.6 km/h = 1.0 m/s
  std::memcpy(&wind, bytes.data() + 32 + 82 + 8 + 6, 2);
  EXPECT_EQ(wind, 9);
}

TEST(LocationLibrary, ListsAndLoadsChosenParts) {
  const std::string path = Library({Sample("Perth", 215), Sample("Albany", 150), Sample("Broome", 300)});
  std::vector<std::string> places;
  std::string error;
  ASSERT_EQ(ListLocFile(path, places, error), 1) << error;
  EXPECT_EQ(places, (std::vector<std::string>{"Perth, WA", "Albany, WA", "Broome, WA"}));

  WeatherDataClass w;
  w.fileName = "old.wea";
  const LocationData before = w.record;
  // With just the monthly part switched on, Albany's rows must arrive while its hours and name
  // stay out. The old file name is cleared even by such a partial load.
  std::memset(w.loadParts, 0, sizeof w.loadParts);
  w.loadParts[kLoadMonthly] = 1;
  ASSERT_EQ(ReadLocFile(w, path, 1, error), 1) << error;
  EXPECT_EQ(w.record.monthly[0][5], 15);
  EXPECT_EQ(std::memcmp(w.record.hourly, before.hourly, sizeof before.hourly), 0);
  EXPECT_EQ(w.Name(), "[NoName]");
  EXPECT_EQ(w.fileName, "");

  // Setting each byte to 1 makes each element non-zero whatever its width, which switches on all
  // parts.
  std::memset(w.loadParts, 1, sizeof w.loadParts);
  ASSERT_EQ(ReadLocFile(w, path, 2, error), 1);
  EXPECT_EQ(w.Name(), "Broome");
  EXPECT_EQ(w.record.latitude, -32.0f);
  EXPECT_EQ(w.record.GetGraphDay(), 100);
  EXPECT_EQ(w.record.designSkyIlluminance, 12000);
  EXPECT_EQ(w.record.hourly[5][5].slot[kSlotTemperature], 300);
  EXPECT_EQ(w.record.hourly[5][5].slot[kSlotWindSpeed], 36);
  // The 3.5 km/h written is 0.97 m/s, stored as 9 tenths; 0.9 m/s is 3.24 km/h, which returns as
  // 32. The 36 above survives because it is exactly 1.0 m/s.
  EXPECT_EQ(w.record.hourly[0][1].slot[kSlotWindSpeed], 32);
  // Direction 4 and humidity 70 return as 0 and 50, since the four stored values of an hour are
  // temperature, diffuse, direct and wind speed.
  EXPECT_EQ(w.record.hourly[5][5].slot[kSlotWindDirection], 0);
  EXPECT_EQ(w.record.hourly[5][5].slot[kSlotHumidity], 50);
  EXPECT_EQ(w.record.hourly[5][5].slot[kSlotDirect], 300);
}

TEST(LocationLibrary, BadFilesLeaveTheRecord) {
  const std::string path = Library({Sample("Perth", 215), Sample("Albany", 150)});
  const std::string bytes = weather_test::ReadAll(path);
  WeatherDataClass w = Sample("Here", 100);
  const LocationData before = w.record;
  std::string error;
  std::vector<std::string> places;
  // Indexes start at 0, so 2 is the first one past the end of a library of two places.
  EXPECT_EQ(ReadLocFile(w, path, 2, error), 0);
  EXPECT_NE(error.find("no place"), std::string::npos);
  const std::string cut = weather_test::WriteTemp("cut.loc", bytes.substr(0, bytes.size() - 100));
  // The missing 100 bytes belong to the second place, yet reading the complete first one is
  // refused as well: the length is judged for the whole file.
  EXPECT_EQ(ReadLocFile(w, cut, 0, error), 0);
  EXPECT_NE(error.find("cut short"), std::string::npos);
  EXPECT_EQ(ListLocFile(cut, places, error), 0);
  EXPECT_EQ(ReadLocFile(w, weather_test::WriteTemp("x.loc", "tev_WEA_ver1.10"), 0, error), 0);
  EXPECT_EQ(error, "Error: This is not a recognised LOC data file.");
  EXPECT_EQ(ReadLocFile(w, "/nonexistent.loc", 0, error), 0);
  EXPECT_EQ(error, "Error: Could not open location file.");
  // One comparison after the whole series of failed reads is enough, because a change made by any
  // of them would still be there.
  EXPECT_EQ(std::memcmp(&w.record, &before, sizeof before), 0);
  EXPECT_EQ(WriteLocFile(w, "/nonexistent/dir/a.loc", error), 0);
  EXPECT_EQ(error, "Error: Could not create location file.");
}

}  // namespace
