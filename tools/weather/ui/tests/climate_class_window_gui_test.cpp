// The climate class as "Passive Design Analysis..." finds it in the real
// Skyvane window from the monthly table it shows: each year below is worked
// by hand through the classification rules (dryness threshold, then the
// coldest and warmest months, then the season letters), and a year with no
// rain warns once until another file is opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QSignalSpy>

#include <algorithm>
#include <string>

#include "tools/weather/climate_class.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

struct HandYear {
  const char* code;
  float latitude;
  int rain[12];         // mm
  int temperature[12];  // tenths of a degree
};

// Worked by hand:
// - Cfa, 45 N: 80 mm every month (96 cm); mean 154/12 = 12.83 C; the quarters
//   240/240 are balanced, threshold 2 x 12.83 + 14 = 39.7 < 96; coldest 2 C is
//   temperate; half-year means 80/80: neither dry season; warmest 24 > 22: a.
// - Csa, 40 N: Jun-Aug 5 mm, May/Sep/Oct 20, the rest 90 (615 mm, 61.5 cm);
//   15 C with Jun-Aug 24 C, mean 17.25; summer quarter 15 < winter 270:
//   threshold 34.5 < 61.5; coldest 15: temperate; summer half 12.5 < 40 and
//   3 x 12.5 <= 90: dry summer; warmest 24 > 22: a.
// - Bsk, the same year at 40 S: the summer quarter is Dec-Feb, 270 > 15, so
//   the threshold is 34.5 + 28 = 62.5 > 61.5: dry; 17.25 + 14 = 31.25 < 61.5:
//   steppe; mean 17.25 not above 18, warmest 24 above 18: k.
// - Af, 5 N: 250 mm and 26 C every month; 300 cm over 2 x 26 + 14 = 66;
//   coldest 26 > 18: tropical; every month at least 60 mm.
// - Dfb, 55 N: 50 mm a month (60 cm); -10 C with May-Sep 18 C, mean 20/12 =
//   1.67, threshold 17.3; coldest -10 < -3 and warmest 18 > 10: continental;
//   10 x 50 > 50: rain all year; warmest 18 not above 22, five warm months: b.
// - ET, 70 N: 30 mm a month (36 cm); -10 C with July 5 C, mean -8.75,
//   threshold -3.5; warmest 5 < 10: polar; above 0: tundra.
// - Bwh, 25 N: 2 mm a month (2.4 cm), 25 C: threshold 64, dry; 25 + 7 = 32
//   > 2.4: desert; mean 25 above 18: h.
const HandYear kYears[] = {
    {"Cfa", 45.0f, {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80},
     {20, 40, 80, 120, 170, 210, 240, 230, 190, 130, 80, 30}},
    {"Csa", 40.0f, {90, 90, 90, 90, 20, 5, 5, 5, 20, 20, 90, 90},
     {150, 150, 150, 150, 150, 240, 240, 240, 150, 150, 150, 150}},
    {"Bsk", -40.0f, {90, 90, 90, 90, 20, 5, 5, 5, 20, 20, 90, 90},
     {150, 150, 150, 150, 150, 240, 240, 240, 150, 150, 150, 150}},
    {"Af", 5.0f, {250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250},
     {260, 260, 260, 260, 260, 260, 260, 260, 260, 260, 260, 260}},
    {"Dfb", 55.0f, {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50},
     {-100, -100, -100, -100, 180, 180, 180, 180, 180, -100, -100, -100}},
    {"ET", 70.0f, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
     {-100, -100, -100, -100, -100, -100, 50, -100, -100, -100, -100, -100}},
    {"Bwh", 25.0f, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250, 250}},
};

QAction* Analysis(SkyvaneWindow& window) {
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == "Passive Design &Analysis...") return a;
  return nullptr;
}

void SetYear(WeatherDataClass& weather, const int rain[12], const int temperature[12], float latitude) {
  for (int m = 0; m < 12; ++m) {
    weather.record.monthly[kRowRainfall][m] = rain[m];
    weather.record.monthly[kRowAverageTemperature][m] = temperature[m];
  }
  weather.record.latitude = latitude;
}

}  // namespace

TEST(ClimateClassWindow, PassiveAnalysisNamesTheHandWorkedClassAndWarnsOnceForARainlessYear) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  window.resize(1100, 760);
  QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
  window.show();
  ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
  const QString epw = QString::fromStdString(weather_test::DataPath("tmy_45.000_8.000_2005_2023.epw"));
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(epw));
  }
  QAction* analysis = Analysis(window);
  ASSERT_NE(analysis, nullptr);
  for (const HandYear& year : kYears) {
    SCOPED_TRACE(year.code);
    SetYear(weather, year.rain, year.temperature, year.latitude);
    weather_test::ModalAnswers answers(weather_test::Accept);
    analysis->trigger();
    ASSERT_EQ(weather.displayCode, 7);
    EXPECT_STREQ(ClimateDescription(weather.climateClass, 0), year.code);
    EXPECT_EQ(std::count(answers.titles.begin(), answers.titles.end(), QString("SKYVANE: Zero Rainfall")), 0);
  }

  // No rain at all: no class, and the warning the first time only.
  const int none[12] = {}, mild[12] = {150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150};
  auto rainless = [&] {
    SetYear(weather, none, mild, 45.0f);
    QStringList texts;
    weather_test::ModalAnswers answers([&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) texts << box->text();
      weather_test::Accept(modal);
    });
    analysis->trigger();
    EXPECT_EQ(weather.climateClass, -1);
    return texts;
  };
  const QString warning =
      "ERROR: Climate type cannot be determined.\nYou should check the data in this file as zero rainfall was "
      "recorded.\nYou may need to enter monthly values manually.";
  EXPECT_EQ(rainless(), QStringList{warning});
  EXPECT_TRUE(rainless().isEmpty());
  // Another file opened warns again.
  {
    weather_test::ModalAnswers answers(weather_test::Accept);
    ASSERT_TRUE(window.OpenFile(epw));
  }
  EXPECT_EQ(rainless(), QStringList{warning});
  window.close();
}
