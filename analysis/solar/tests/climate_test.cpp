/*
 * Checks how LoadWeatherFile changes the current climate and the sun's site, and when it must
 * leave both alone. The fixture writes a weather file for Perth but places the sun in London, so a
 * moved site shows at once. The mode argument decides the path: 0 asks through the message sink,
 * here a recorder with prepared answers, and -1 moves the site unasked.
 */
#include "analysis/solar/climate.h"
#include "common/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "common/sun_position.h"
#include "common/weather_file.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "testing/test_folder.h"

namespace {


class ClimateLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    model.SetMessageSink(&messages);
    auto r = std::make_unique<LocationData>();
    std::strcpy(r->name, "Perth");
    std::strcpy(r->place, "WA");
    r->latitude = -31.9f;
    r->longitude = 115.9f;
    r->timeZoneMeridian = 120.0f;
    // Nonzero so that a copied monthly table would show, as the climate's own entry stays 0.
    r->monthly[0][0] = 77;
    // Each hour stores day + hour in tenths of a degree: day 100, hour 5 holds 105 and reads back
    // as 10.5.
    for (int d = 0; d < 365; ++d)
      for (int h = 0; h < 24; ++h) r->hourly[d][h].slot[kSlotTemperature] = std::int16_t(d + h);
    path = olx::testing::TestFolder() + "/perth.wea";
    ASSERT_TRUE(WriteWeatherFile(path, *r).Ok());
    sun.SetLocation(51.5f * kRadiansPerDegreeF, 0.0f, 0.0f);
    sun.SetPlaceName("London");
    climate.SetGraphDay(200);
  }
  RecordingMessages messages;
  Model3DClass model;
  CurrentClimate climate;
  SunPositionClass sun;
  std::string path;
};

TEST_F(ClimateLoad, StartsNotLoaded) {
  // The fixture's climate already has graph day 200, so the defaults need an object of their own.
  CurrentClimate fresh;
  EXPECT_STREQ(fresh.data.name, "[WEA: Not Yet Loaded]");
  EXPECT_STREQ(fresh.data.place, "");
  EXPECT_FALSE(fresh.IsLoaded());
  EXPECT_EQ(fresh.GetGraphDay(), 0);
  EXPECT_EQ(fresh.data.GetTemperature(100, 5), 0.0f);
  // Graph days wrap round 0..364, so one step before the first day is the last.
  EXPECT_EQ(fresh.SetGraphDay(-1), 364);
  EXPECT_EQ(fresh.SetGraphDay(365), 0);
}

TEST_F(ClimateLoad, AnsweringNoKeepsTheSiteButTakesTheData) {
  messages.answers.push_back(MessageSink::kResultNo);
  ASSERT_EQ(LoadWeatherFile(climate, path, 0, sun, model), 1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Climate data successfully loaded.\n\nUpdate global position to match climate file?");
  EXPECT_EQ(messages.shown[0].buttons, MessageSink::kButtonsYesNo);
  EXPECT_STREQ(climate.data.name, "Perth");
  EXPECT_STREQ(climate.data.place, "WA");
  EXPECT_FLOAT_EQ(climate.data.GetTemperature(100, 5), 10.5f);
  EXPECT_EQ(climate.data.monthly[0][0], 0);  // only names and hours are taken
  EXPECT_EQ(climate.GetGraphDay(), 200);
  EXPECT_EQ(climate.path, path);
  EXPECT_NEAR(sun.latitude, 51.5f * kRadiansPerDegreeF, 1e-6f);
  EXPECT_STREQ(sun.placeName, "London");
}

TEST_F(ClimateLoad, UpdateModeMovesTheSiteWithoutAsking) {
  ASSERT_EQ(LoadWeatherFile(climate, path, -1, sun, model), 1);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_NEAR(sun.latitude, -31.9f * kRadiansPerDegreeF, 1e-6f);
  EXPECT_NEAR(sun.longitude, 115.9f * kRadiansPerDegreeF, 1e-6f);
  EXPECT_NEAR(sun.meridian, 120.0f * kRadiansPerDegreeF, 1e-6f);
  EXPECT_STREQ(sun.placeName, "Perth");
}

TEST_F(ClimateLoad, RefusedFilesLeaveClimateAndSiteAlone) {
  // A good load comes first, so a refusal that cleared the climate or its path would be noticed.
  ASSERT_EQ(LoadWeatherFile(climate, path, -1, sun, model), 1);
  const auto before = std::make_unique<LocationData>(climate.data);
  const SunPositionClass sunBefore = sun;
  const std::string foreign = olx::testing::TestFolder() + "/model.olx";
  {
    std::FILE* f = std::fopen(foreign.c_str(), "wb");
    // The explicit length carries the bytes past the embedded zero, where a C string call would
    // stop.
    std::fwrite("tev_OLX_ver4.01\0xxxxxxxxxxxxxxxxxxxx", 1, 36, f);
    std::fclose(f);
  }
  const std::string cut = olx::testing::TestFolder() + "/cut.wea";
  {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    // The first 1000 bytes of the good file keep its start intact, so this case is refused for its
    // length, which the message quotes.
    std::vector<char> bytes(1000);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
    std::fclose(in);
    std::FILE* f = std::fopen(cut.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  struct Case {
    std::string file;
    const char* message;
  } cases[] = {
      {foreign, "Load aborted. This is not a valid climate file."},
      {cut, "Load aborted. The climate file is incomplete: 1000 of 141608 bytes."},
      {olx::testing::TestFolder() + "/none.wea", "Load aborted. The climate file could not be opened"},
  };
  for (const Case& c : cases) {
    messages.shown.clear();
    EXPECT_EQ(LoadWeatherFile(climate, c.file, -1, sun, model), 0) << c.file;
    ASSERT_EQ(messages.shown.size(), 1u);
    // rfind from position 0 tests for a prefix, so any text after the expected words is accepted.
    EXPECT_EQ(messages.shown[0].text.rfind(c.message, 0), 0u) << messages.shown[0].text;
    EXPECT_EQ(std::memcmp(&climate.data, before.get(), sizeof(LocationData)), 0);
    EXPECT_EQ(climate.path, path);
    EXPECT_EQ(std::memcmp(&sun, &sunBefore, sizeof sun), 0);
  }
}

}  // namespace
