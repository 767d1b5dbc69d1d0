// The climate classes from twelve monthly figures.
#include <gtest/gtest.h>

#include <string>

#include "tools/weather/climate_class.h"

namespace {

// Builds made-up years of monthly rain and temperature, classifies them and compares each result
// with the expected code. Uniform fills twelve equal months, a test then overwrites single months
// to reach the class it wants, and Classify turns the year into a class number, or -1 when none
// fits. ClimateDescription maps that number to text, with the short code at index 0. The zero-rain
// warning is state kept between calls, so its test rearms it first.
struct Year {
  int rain[12];
  int temperature[12];  // tenths of a degree
};

Year Uniform(int rainPerMonth, int temperatureTenths) {
  Year y{};
  for (int m = 0; m < 12; ++m) y.rain[m] = rainPerMonth, y.temperature[m] = temperatureTenths;
  return y;
}

// Drops the warning text, so the zero-rain test calls ClassifyClimate itself.
int Classify(const Year& y, float latitude = 10.0f) {
  std::string warning;
  return ClassifyClimate(y.rain, y.temperature, latitude, &warning);
}

TEST(ClimateClass, TropicalSubtypesFollowTheWettestMonth) {
  EXPECT_STREQ(ClimateDescription(Classify(Uniform(250, 200)), 0), "Af");
  Year savanna = Uniform(50, 200);  // driest month 50 mm
  // Eleven months of 50 mm and one of 350 mm make a year of 900 mm.
  savanna.rain[6] = 900 - 11 * 50;  // but the wettest has 350 mm
  EXPECT_STREQ(ClimateDescription(Classify(savanna), 0), "Af");
  Year monsoon = savanna;
  // One month now takes 750 mm, so the year totals 1300 mm while the driest month stays at 50 mm.
  monsoon.rain[6] = 1300 - 11 * 50;
  EXPECT_STREQ(ClimateDescription(Classify(monsoon), 0), "Af");
  // Under 60 mm every month: 2500 - 25 x 55 = 1125 > 660 mm.
  EXPECT_STREQ(ClimateDescription(Classify(Uniform(55, 200)), 0), "Aw");
}

TEST(ClimateClass, BoundaryValuesHaveNoClass) {
  // A figure lying exactly on a limit belongs to neither side, so each of these three years gets
  // -1.
  Year y = Uniform(100, 180);  // coldest month exactly 18.0
  y.temperature[6] = 250;
  EXPECT_EQ(Classify(y), -1);
  Year cold = Uniform(60, -30);  // coldest exactly -3.0
  for (int m = 4; m < 9; ++m) cold.temperature[m] = 150;
  EXPECT_EQ(Classify(cold, 50.0f), -1);
  Year tundra = Uniform(60, -100);
  tundra.temperature[6] = 100;  // warmest exactly 10.0
  EXPECT_EQ(Classify(tundra, 60.0f), -1);
}

TEST(ClimateClass, Table) {
  struct Case {
    const char* code;
    Year year;
    float latitude;
  };
  Year mediterranean = Uniform(90, 120);
  for (int m = 5; m < 8; ++m) mediterranean.temperature[m] = 240, mediterranean.rain[m] = 5;
  for (int m : {4, 8, 9}) mediterranean.rain[m] = 20;
  Year marine = Uniform(80, 50);
  for (int m = 4; m < 9; ++m) marine.temperature[m] = 150;
  Year continental = Uniform(50, -100);
  for (int m = 4; m < 9; ++m) continental.temperature[m] = 180;
  Year siberian = Uniform(30, -450);
  for (int m = 5; m < 8; ++m) siberian.temperature[m] = 150, siberian.rain[m] = 60;
  // 25.0 degrees in every month is above the tropical limit of 18, but with only 24 mm a year the
  // dry class wins.
  Year desert = Uniform(2, 250);
  Year coldDesert = Uniform(2, 50);
  for (int m = 5; m < 8; ++m) coldDesert.temperature[m] = 160;  // warmest month below 18
  Year icecap = Uniform(10, -300);
  const Case cases[] = {{"Csa", mediterranean, 40.0f}, {"Cfb", marine, 50.0f},   {"Dfb", continental, 55.0f},
                        {"Dfd", siberian, 65.0f},      {"Bwh", desert, 25.0f},    {"Bwk", coldDesert, 40.0f},
                        {"EF", icecap, 80.0f}};
  // A year without a class would read "[Unknown]" and fail here as a mismatch of text.
  for (const Case& c : cases) EXPECT_STREQ(ClimateDescription(Classify(c.year, c.latitude), 0), c.code) << c.code;
}

TEST(ClimateClass, SouthernLatitudeSwapsTheSeasons) {
  Year y = Uniform(90, 120);
  for (int m = 5; m < 8; ++m) y.temperature[m] = 240, y.rain[m] = 5;
  for (int m : {4, 8, 9}) y.rain[m] = 20;
  ClimateStatistics north, south;
  CollectClimateStatistics(north, y.rain, y.temperature, 40.0f);
  CollectClimateStatistics(south, y.rain, y.temperature, -40.0f);
  // Both calls get the same months, so one hemisphere's summer sums must equal the other's winter
  // sums.
  EXPECT_EQ(north.summerQuarterRain, south.winterQuarterRain);
  EXPECT_EQ(north.summerHalfRain, south.winterHalfRain);
  EXPECT_NE(Classify(y, 40.0f), Classify(y, -40.0f));
}

TEST(ClimateClass, ZeroRainWarnsOncePerRun) {
  // An earlier call may have used up the warning; without this, first could stay empty.
  RearmClimateWarning();
  const Year dry = Uniform(0, 200);
  std::string first, second;
  EXPECT_EQ(ClassifyClimate(dry.rain, dry.temperature, 0.0f, &first), -1);
  EXPECT_EQ(ClassifyClimate(dry.rain, dry.temperature, 0.0f, &second), -1);
  EXPECT_EQ(first, kZeroRainfallWarning);
  EXPECT_TRUE(second.empty());
  RearmClimateWarning();
  EXPECT_EQ(ClassifyClimate(dry.rain, dry.temperature, 0.0f, &second), -1);
  EXPECT_FALSE(second.empty());
}

TEST(ClimateClass, Descriptions) {
  EXPECT_STREQ(ClimateDescription(25, 0), "EF");
  EXPECT_STREQ(ClimateDescription(25, 7), "EF");
  EXPECT_STREQ(ClimateDescription(17, 3), "Relatively dry winters, with warmest month below 22°C.");
  EXPECT_STREQ(ClimateDescription(17, 1), ClimateDescription(16, 1));
  EXPECT_STREQ(ClimateDescription(26, 1), "[Unknown]");
  EXPECT_STREQ(ClimateDescription(-1, 0), "[Unknown]");
}

}  // namespace
