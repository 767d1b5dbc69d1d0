// The weather program's saves take a file of the longest legal name: the
// temporary file beside it has a short name of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/file_contents.h"
#include "testing/test_folder.h"
#include "tools/weather/weather_text.h"

TEST(WeatherSaveNames, AFileOfTheLongestLegalNameIsSaved) {
  const std::string folder = olx::testing::TestFolder() + "/weather-names";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + std::string(246, 'w') + ".csv";
  std::string error;
  EXPECT_EQ(SaveWeatherOutput(path, "a,b\n1,2\n", "cannot create", error), 1) << error;
  EXPECT_EQ(olx::testing::ReadText(path), "a,b\n1,2\n");
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) entries += !e.path().empty();
  EXPECT_EQ(entries, 1u);
}
