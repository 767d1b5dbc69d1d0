// The climate class "Passive Design Analysis..." finds in the real Skyvane
// window for years on and beside the band boundaries and for tropical years
// whose wettest and driest months tell different stories. Each class below is
// worked by hand; -1 means no class (no "CLIMATE:" line on the chart).
#include <gtest/gtest.h>

#include <QAction>

#include "tools/weather/climate_class.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

struct BoundYear {
  const char* why;
  int expected;  // class code, -1 for none
  float latitude;
  int rain[12];         // mm
  int temperature[12];  // tenths of a degree
};

// Worked by hand (north, so Jun-Aug is the summer quarter, Dec-Feb winter):
// - 50 mm a month with 300 mm in March (850 mm, 85 cm); quarters 150/150
//   balanced, threshold 2 x 20 + 14 = 54 < 85; coldest 20 > 18: tropical;
//   the wettest month 300 >= 60: Af (the driest, 50 mm, would have said Aw).
// - 55 mm a month (660 mm, 66 cm) at 20 C: threshold 54 < 66; tropical;
//   wettest 55 < 60 and 2500 - 25 x 55 = 1125 > 660: Aw.
// - 100 mm a month (120 cm), coldest month exactly 18.0 C and the others
//   25 C (mean 24.4, threshold 62.8): neither above 18 nor below it: -1.
// - The same year with the coldest month at 18.1 C: tropical, Af.
// - 60 mm a month (72 cm), -3.0 C with May-Sep 15 C (mean 4.5, threshold
//   23): coldest exactly -3: neither temperate nor continental, warmest
//   15 not below 10: -1.
// - The same year at -3.1 C: continental; 10 x 60 > 60: rain all year;
//   warmest 15 not above 22, five months above 10: Dfb.
// - 60 mm a month, -10 C with July exactly 10.0 C (mean -8.33, threshold
//   -2.7): coldest below -3 but warmest not above 10, nor below it: -1.
// - The same year with July at 9.9 C: polar, above 0: ET.
// - 80 mm a month (96 cm), 5 C with June-August exactly 10.0 C (mean 6.25,
//   threshold 26.5): temperate, but no month above 10 C: -1.
const BoundYear kBoundYears[] = {
    {"wettest month decides Af", 0, 10.0f, {50, 50, 300, 50, 50, 50, 50, 50, 50, 50, 50, 50},
     {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"under 60 mm every month is Aw", 2, 10.0f, {55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55},
     {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
    {"coldest exactly 18", -1, 10.0f, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
     {180, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250}},
    {"coldest 18.1", 0, 10.0f, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
     {181, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250}},
    {"coldest exactly -3", -1, 50.0f, {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60},
     {-30, -30, -30, -30, 150, 150, 150, 150, 150, -30, -30, -30}},
    {"coldest -3.1", 21, 50.0f, {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60},
     {-31, -31, -31, -31, 150, 150, 150, 150, 150, -31, -31, -31}},
    {"warmest exactly 10 with a cold winter", -1, 65.0f, {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60},
     {-100, -100, -100, -100, -100, -100, 100, -100, -100, -100, -100, -100}},
    {"warmest 9.9 with a cold winter", 24, 65.0f, {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60},
     {-100, -100, -100, -100, -100, -100, 99, -100, -100, -100, -100, -100}},
    {"temperate with no month above 10", -1, 50.0f, {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80},
     {50, 50, 50, 50, 50, 100, 100, 100, 50, 50, 50, 50}},
};

QAction* PassiveAnalysisItem(SkyvaneWindow& window) {
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == "Passive Design &Analysis...") return a;
  return nullptr;
}

}  // namespace

TEST(ClimateClassBounds, PassiveAnalysisGivesNoClassOnABoundaryAndTheWettestMonthPicksTheTropicalKind) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
  QAction* analysis = PassiveAnalysisItem(window);
  ASSERT_NE(analysis, nullptr);
  for (const BoundYear& year : kBoundYears) {
    SCOPED_TRACE(year.why);
    for (int m = 0; m < 12; ++m) {
      weather.record.monthly[kRowRainfall][m] = year.rain[m];
      weather.record.monthly[kRowAverageTemperature][m] = year.temperature[m];
    }
    weather.record.latitude = year.latitude;
    weather_test::ModalAnswers answers(weather_test::Accept);
    analysis->trigger();
    ASSERT_EQ(weather.displayCode, 7);
    EXPECT_EQ(weather.climateClass, year.expected)
        << ClimateDescription(weather.climateClass, 0) << " against " << ClimateDescription(year.expected, 0);
  }
  window.close();
}
