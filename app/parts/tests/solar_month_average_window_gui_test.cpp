// The Solar Exposure page's "Average Daily" table in the real main window
// with the shipped weather file: each month's GLOBAL is the mean day of the
// month's climate (the days indexed from the month's first day number up to
// the one before its last), summed over the hours from sunrise to sunset of
// the month's 15th, both worked out here by hand.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

constexpr double kPiMonthly = std::numbers::pi;

// Clock hour of sunrise and sunset of day n (1-based) by hand: Spencer's
// declination and equation of time, no refraction.
void HandDaylight(int n, double lat, double lon, double meridian, double& rise, double& set) {
  const double rad = kPiMonthly / 180.0;
  const double B = 2.0 * kPiMonthly * (n - 1) / 365.0;
  const double declination = 0.006918 - 0.399912 * std::cos(B) + 0.070257 * std::sin(B) - 0.006758 * std::cos(2 * B) +
                             0.000907 * std::sin(2 * B) - 0.002697 * std::cos(3 * B) + 0.00148 * std::sin(3 * B);
  const double eot = 229.2 * (0.000075 + 0.001868 * std::cos(B) - 0.032077 * std::sin(B) - 0.014615 * std::cos(2 * B) -
                              0.04089 * std::sin(2 * B));
  const double ws = std::acos(-std::tan(lat * rad) * std::tan(declination)) / rad;  // degrees
  const double noon = 12.0 - (4.0 * (lon - meridian) + eot) / 60.0;
  rise = noon - ws / 15.0;
  set = noon + ws / 15.0;
}

struct SolarMonthAverageTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    boxes.answer = kResultOk;
    boxes.answers = {kResultYes};  // the site moves to the weather file's place
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
    SunPosition.SetDaylightSaving(0);
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
};

}  // namespace

TEST_F(SolarMonthAverageTest, EachMonthsGlobalIsTheMeanDayOfItsClimateOverTheDaylightHours) {
  Model3DClass& m = M();
  int roof = -1;
  for (int k = 0; k < m.GetObjectCount() && roof < 0; ++k)
    if (m.objects[k].type == kRoof && (m.objects[k].flags & kObjSurface)) roof = k;
  ASSERT_GE(roof, 0);
  for (int k = 0; k < m.GetObjectCount(); ++k) m.objects[k].state = kNotSelected;
  m.objects[roof].state = kSelected;
  m.selectedCount = 1;
  m.currentObject = roof;
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  SolarPage& solar = Results().Solar();
  solar.ComboBoxSolarPeriod->setCurrentIndex(1);   // "Average Daily"
  solar.ComboBoxOvershadowing->setCurrentIndex(4);  // None
  solar.Recalculate();
  const std::string memo = Results().Window().Memo(kPageSolar)->toPlainText().toStdString();
  ASSERT_EQ(memo.rfind("AVERAGE DAILY SOLAR EXPOSURE", 0), 0u) << memo;

  const double deg = 180.0 / kPiMonthly;
  const double lat = SunPosition.latitude * deg, lon = SunPosition.longitude * deg, mer = SunPosition.meridian * deg;
  const LocationData& climate = Engine().ClimateData();
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int first = 1;  // day number of the month's first day
  int months = 0;
  std::istringstream lines(memo);
  std::string line;
  for (int month = 0; month < 12; ++month) {
    const int last = first + kLengths[month] - 1;
    double rise = 0, set = 0;
    HandDaylight(first + 14, lat, lon, mer, rise, set);
    // The mean day over the hours from h0 up to h1.
    auto meanDay = [&](int h0, int h1) {
      double sum = 0;
      for (int h = h0; h < h1; ++h)
        for (int d = first; d < last; ++d)
          sum += (climate.GetDirectRadiation(d, h) + climate.GetDiffuseRadiation(d, h)) / double(last - first);
      return sum;
    };
    // Sunrise and sunset are rounded to whole hours; within six minutes of
    // the rounding point the hand sun cannot tell which hour the program's
    // takes, so either is accepted there.
    const double margin = 0.1;
    const int r0 = int(rise + 0.5 - margin), r1 = int(rise + 0.5 + margin);
    const int s0 = int(set + 0.5 - margin), s1 = int(set + 0.5 + margin);
    const double expected = meanDay(int(rise + 0.5), int(set + 0.5));
    bool found = false;
    while (std::getline(lines, line)) {
      double global = 0;
      if (line.rfind(std::string(kMonths[month]) + ":", 0) == 0 && std::sscanf(line.c_str() + 4, "%lf", &global) == 1) {
        double nearest = expected;
        for (int a : {r0, r1})
          for (int b : {s0, s1})
            if (std::fabs(meanDay(a, b) - global) < std::fabs(nearest - global)) nearest = meanDay(a, b);
        EXPECT_NEAR(global, nearest, 0.005 * nearest + 1.0) << kMonths[month] << " rise " << rise << " set " << set
                                                            << "\n" << memo;
        found = true;
        ++months;
        break;
      }
    }
    EXPECT_TRUE(found) << kMonths[month] << "\n" << memo;
    first = last + 1;
  }
  EXPECT_EQ(months, 12);
}
