// Typed monthly values, their texts and the highlight of the monthly summary.
#include <gtest/gtest.h>

#include "tools/weather/monthly_values.h"
#include "tools/weather/weather_data.h"

namespace {

// Checks how typed monthly figures are turned into stored integers and back into text, and how the
// summary picks the item to highlight. Temperatures and daylight hours are kept in tenths and
// rounded, whereas rainfall and wind figures are cut to whole numbers toward zero. The later tests
// cover refused input, the modified flag and the texts for highlights and menus. Highlighting
// depends on state in the weather object, so the order of calls matters there.
TEST(MonthlyValues, TypedValuesAreStoredInTheRowsUnit) {
  // For example -2.56 becomes -25.6 tenths and is stored as -26, and 0.05 is half a tenth and
  // rounds away from zero to 1. Rainfall of -12.7 is cut to -12, not taken down to -13.
  const struct {
    int row;
    double typed;
    int32_t stored;
    const char* shown;
  } cases[] = {
      {kRowAverageTemperature, -2.56, -26, "-2.6"}, {kRowMaximumTemperature, 12.34, 123, "12.3"},
      {kRowMinimumTemperature, 0.05, 1, "0.1"},     {kRowMinimumTemperature, -0.05, -1, "-0.1"},
      {kRowRainfall, 12.7, 12, "12"},               {kRowRainfall, -12.7, -12, "-12"},
      {kRowDaylightHours, 11.96, 120, "12.0"},      {kRowWind3pmFirst + 7, 33.9, 33, "33"},
  };
  for (const auto& c : cases) {
    WeatherDataClass weather;
    // The flag is cleared first so that the 1 found below can come from this call alone.
    weather.modified = 0;
    EXPECT_TRUE(SetMonthlyValue(weather, c.row, 4, c.typed)) << c.typed;
    EXPECT_EQ(weather.record.monthly[c.row][4], c.stored) << c.typed;
    EXPECT_EQ(MonthlyValueText(weather, c.row, 4), c.shown);
    EXPECT_EQ(weather.modified, 1);
  }
}

TEST(MonthlyValues, TheSameValueOrACellOffTheTableChangesNothing) {
  WeatherDataClass weather;
  ASSERT_TRUE(SetMonthlyValue(weather, kRowRainfall, 0, 40.0));
  weather.modified = 0;
  EXPECT_FALSE(SetMonthlyValue(weather, kRowRainfall, 0, 40.9));  // cut to 40 again
  EXPECT_EQ(weather.modified, 1);                                 // but still marked
  weather.modified = 0;
  // The table has 28 rows and 12 months; each pair steps just over one of its four edges. Unlike a
  // repeated value, such a cell must leave the modified flag alone.
  for (const auto& [row, month] : {std::pair{-1, 0}, {28, 0}, {0, -1}, {0, 12}}) {
    EXPECT_FALSE(SetMonthlyValue(weather, row, month, 5.0));
    EXPECT_EQ(GetMonthlyValue(weather, row, month), 0.0f);
    EXPECT_EQ(MonthlyValueText(weather, row, month), "0");
  }
  EXPECT_EQ(weather.modified, 0);
  // A value no 32-bit cell holds is refused, the cell kept.
  EXPECT_FALSE(SetMonthlyValue(weather, kRowRainfall, 0, 1e12));
  // Converting NaN or an oversized double to an integer is undefined in C++, so the refusal has to
  // happen before the conversion.
  EXPECT_FALSE(SetMonthlyValue(weather, kRowAverageTemperature, 0, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(weather.record.monthly[kRowRainfall][0], 40);
}

TEST(MonthlyValues, AskingForTheHighlightedItemAgainTakesItOff) {
  WeatherDataClass weather;
  weather.requestedItem = 4;
  // The call compares the requested item with the highlighted one: 4 against none switches it on,
  // 4 against 4 switches it off and sets the highlight to 0.
  EXPECT_EQ(UpdateMonthlyHighlight(weather), "HILIGHT: Average Mean Monthly Temperature (\u00b0C)");
  EXPECT_EQ(weather.highlightedItem, 4);
  EXPECT_EQ(UpdateMonthlyHighlight(weather), "Idle");
  EXPECT_EQ(weather.highlightedItem, 0);
  EXPECT_EQ(weather.requestedItem, 4);  // kept for the next full redraw
  weather.requestedItem = 21;
  EXPECT_EQ(UpdateMonthlyHighlight(weather), "HILIGHT: Wind Direction Frequency (dotted line = 12.5%).");
  EXPECT_EQ(MonthlyHighlightText(7), "");  // the standard deviation has no highlight
  EXPECT_EQ(MonthlyMenuCaption(0), "&Rainfall");
  EXPECT_EQ(MonthlyMenuCaption(27), "Wind Speed (3:00pm) - North-West");
  EXPECT_EQ(MonthlyMenuCaption(28), "");
}

}  // namespace
