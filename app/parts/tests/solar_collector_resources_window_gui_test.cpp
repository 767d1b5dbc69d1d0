// A solar collector laid flat above the shipped community hall, read on the
// Resource Consumption page as "Daily Load Matching" with the shipped
// weather file: each day's collection is the element's efficacy times the
// day's radiation on the collector times its area, the radiation worked out
// by hand from the file's hourly records and the sun's altitude.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/thermal_records.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "app/parts/tests/spencer_sun.h"
#include "app/parts/tests/weather_file_hours.h"
#include "app/program.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SolarCollectorResources : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("community_hall", "collector-hall.olx");
    ASSERT_FALSE(HasFailure());
    boxes.answer = kResultOk;
    boxes.answers = {kResultYes};  // the site moves to the weather file's place
    weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
  std::string weather;
};

TEST_F(SolarCollectorResources, DailyLoadMatchingCollectsTheEfficacyOfTheDaysRadiationOnTheArea) {
  const int element = program.Library().FindNextOfType(-1, kSolarCollector);
  ASSERT_GE(element, 0) << "the library holds a solar collector";
  const double efficacy = program.Library().GetElementProperty(element, 0);
  ASSERT_GT(efficacy, 0.0);
  // 2 x 5 m, flat, facing up, high above the hall, on the hall's zone so
  // that the adjacencies give it its exposed area (the whole of it): it
  // then receives the sky's diffuse too.
  for (int z = 1; z < M().GetZoneCount(); ++z)
    if (std::string(M().GetZoneName(z, 0)) == "Hall") M().currentZone = z;
  ASSERT_GT(M().currentZone, 0);
  const int collector = AddObject(kSolarCollector, kObjSurface | kObjClosed,
                                  {{0, 0, 20000}, {5000, 0, 20000}, {5000, 2000, 20000}, {0, 2000, 20000}});
  M().objects[collector].material = M().objects[collector].alternate = element;
  ASSERT_NEAR(M().GetObjectArea(collector), 10.0f, 1e-3f);
  ASSERT_TRUE(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1));
  ASSERT_NEAR(M().objects[collector].exposed, 10.0f, 0.01f);
  const double n = program.Library().GetElementProperty(element, 2);  // the cover's refractive index

  ASSERT_EQ(Do(cmd::kResourceAnalysis), 1);
  ResourcePage& page = Results().Resources();
  page.ComboBoxResource->setCurrentIndex(1);  // Daily Load Matching
  page.CheckBoxHVAC->setChecked(false);
  page.CheckBoxCumulative->setChecked(false);
  page.Recalculate();
  const std::string memo = page.MemoResources->toPlainText().toLatin1().toStdString();
  ASSERT_NE(memo.find("Collector Area:\t10.000 m"), std::string::npos) << memo;

  // By hand: each hour of the file between the rounded sunrise and sunset
  // receives its beam through the cover (Fresnel's reflectance of
  // unpolarised light at the angle of incidence, the zenith angle at the
  // middle of the hour) times the cosine of that angle, plus its diffuse; a
  // day's total is a whole number of Wh/m2.
  auto transmitted = [n](double cosTheta) {
    const double theta = std::acos(std::clamp(cosTheta, 0.0, 1.0));
    if (theta < 1e-6) return 1.0 - std::pow((n - 1.0) / (n + 1.0), 2.0);
    const double t = std::asin(std::sin(theta) / n);
    const double rs = std::pow(std::sin(theta - t) / std::sin(theta + t), 2.0);
    const double rp = std::pow(std::tan(theta - t) / std::tan(theta + t), 2.0);
    return 1.0 - 0.5 * (rs + rp);
  };
  const WeatherFileHours file(weather);
  ASSERT_TRUE(file.Whole());
  auto word = [&](int day, int hour, int slot) { return file.Word(day, hour, slot); };
  const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const char* names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int day = 0, checked = 0;
  double monthly[12] = {};
  for (int month = 0; month < 12; ++month) {
    double collected = 0.0;
    for (int i = 0; i < monthDays[month]; ++i, ++day) {
      const SpencerSun sun(day + 1, 8.0, 15.0);
      double received = 0.0;
      for (int h = std::max(0, int(sun.Sunrise(45.0) + 0.5)); h < std::min(24, int(sun.Sunset(45.0) + 0.5)); ++h) {
        const double c = std::max(0.0, sun.SinAltitude(h + 0.5, 45.0));
        received += word(day, h, 5) * transmitted(c) * c + word(day, h, 4);
      }
      received = std::floor(received);
      collected += efficacy * 0.01 * received * 10.0;
    }
    const size_t at = memo.find(std::string("\n") + names[month] + "\t");
    ASSERT_NE(at, std::string::npos) << names[month] << "\n" << memo;
    double use = 0, useCost = 0, kWh = 0, value = 0;
    ASSERT_EQ(std::sscanf(memo.c_str() + at + 5, "%lf %lf\t%lf %lf", &use, &useCost, &kWh, &value), 4) << memo;
    EXPECT_NEAR(kWh, collected * 0.001, 0.1 + 0.01 * collected * 0.001) << names[month] << "\n" << memo;
    monthly[month] = kWh;
    ++checked;
  }
  EXPECT_EQ(checked, 12);

  // "Show Cumulative Graph": each month's row carries the months before it,
  // and the table closes with its dash line.
  page.CheckBoxCumulative->setChecked(true);
  page.Recalculate();
  const std::string running = page.MemoResources->toPlainText().toLatin1().toStdString();
  double sum = 0.0;
  for (int month = 0; month < 12; ++month) {
    sum += monthly[month];
    const size_t at = running.find(std::string("\n") + names[month] + "\t");
    ASSERT_NE(at, std::string::npos) << running;
    double use = 0, useCost = 0, kWh = 0, value = 0;
    ASSERT_EQ(std::sscanf(running.c_str() + at + 5, "%lf %lf\t%lf %lf", &use, &useCost, &kWh, &value), 4) << running;
    EXPECT_NEAR(kWh, sum, 0.05 * (month + 1) + 0.001 * sum) << names[month] << "\n" << running;
  }
  const std::string dashes = "-------\t-----------------------\t-----------------------";
  const size_t december = running.find("\nDec\t");
  ASSERT_NE(december, std::string::npos);
  EXPECT_NE(running.find("\n" + dashes, december), std::string::npos) << "the closing dash line\n" << running;
}

}  // namespace
