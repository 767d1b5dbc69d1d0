// Calculate > Daylight Autonomy... on point objects that hold daylight
// factors, checked against an independent count: the sun's altitude from the
// usual declination and equation-of-time series, the clear-sky outdoor
// illuminance 48800 sin(h)^1.105 lux, and the share of the hours 9:00 to
// 17:00 of the year in which the daylight factor times that reaches 300 lux;
// with "Don't Include Weekends", of the weekdays only (the first weekend is
// the 7th and 8th day of the year, then every seventh day and the next), so
// that a period of that weekend alone has no daylit hour.
#include <QSlider>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QProgressBar>
#include <QApplication>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "analysis/grid/base_grid.h"
#include "app/program.h"
#include "app/window/main_window.h"
#include "analysis/lighting/ui/lighting_dialogs.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/angles.h"
#include "common/sun_position.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// The percentage of the hours from 9:00 up to 17:00 of the days `first` up
// to `last` of the year (over the new year when `last` is the smaller),
// counted from 1 (the dialog's whole year is 1..364:
// its last day is where the period stops), with factor x outdoor
// illuminance >= threshold, at a site given in degrees.
// Hours `startHour` up to `stopHour` (over midnight when the stop is the
// smaller); an hour whose sun is down is no daylit hour.
double IndependentAutonomy(double latitude, double longitude, double meridian, double factor, double threshold,
                           int first, int last, bool weekdaysOnly, int startHour = 9, int stopHour = 17) {
  const double lat = latitude * M_PI / 180.0;
  int daylit = 0, satisfied = 0;
  if (last < first) last += 365;  // a period over the new year
  for (int counted = first; counted <= last; ++counted) {
    const int day = (counted - 1) % 365 + 1;
    if (weekdaysOnly && day >= 7 && (day - 7) % 7 < 2) continue;  // days 7, 8, 14, 15, ...
    const double g = 2.0 * M_PI / 365.0 * (day - 1);
    const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                        0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    const double eot = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                 0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
    const double shift = (eot + 4.0 * (longitude - meridian)) / 60.0;
    for (int hour = startHour; hour < (stopHour < startHour ? stopHour + 24 : stopHour); ++hour) {
      const int h = hour % 24;
      const double ha = 15.0 * (h + shift - 12.0) * M_PI / 180.0;
      const double s = std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(ha);
      if (s <= 0.0) continue;
      const double altitude = std::asin(s);
      const double outdoor = altitude > 0.044 ? 48800.0 * std::pow(s, 1.105)
                                              : 10.5 * std::pow(altitude * 180.0 / M_PI + 5.0, 2.5);
      ++daylit;
      satisfied += outdoor * factor >= threshold;
    }
  }
  return daylit ? 100.0 * satisfied / daylit : 0.0;
}

struct AutonomyNumbersTest : MainWindowTest {
  SunPositionClass kept;
  void SetUp() override {
    MainWindowTest::SetUp();
    kept = SunPosition;
  }
  void TearDown() override {
    SunPosition = kept;
    MainWindowTest::TearDown();
  }
  // A 4 x 3 grid in Sydney holding a daylight factor (percent) a column, as
  // a lighting run leaves it.
  void GridOfFactors(const float (&factors)[4]) {
    SunPosition.SetLocation(-33.9f * kRadiansPerDegreeF, 151.2f * kRadiansPerDegreeF, 150.0f * kRadiansPerDegreeF);
    ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
    TheGrid.Resize(4, 3, TheGrid.nz);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) TheGrid.SetValue(c, r, factors[c], 0);
    TheGrid.SetDisplayFlag(kGridLightingResults);
    TheGrid.resultsPresent = 1;
  }
  // Calculate > Daylight Autonomy... over those days and hours, weekends in.
  void RunAutonomy(int startDay, int stopDay, int startHour, int stopHour) {
    ASSERT_EQ(WithDialog<AutonomyDialog>(cmd::kDaylightAutonomy, 0,
                                         [&](AutonomyDialog& d) {
                                           d.startDay->setValue(startDay);
                                           d.stopDay->setValue(stopDay);
                                           d.startHour->setValue(startHour);
                                           d.stopHour->setValue(stopHour);
                                           d.weekends->setChecked(false);
                                           d.accept();
                                         }),
              1);
  }
};

// The dialog's sliders give the period's start and stop as days of the year
// from 0; the stop day is not counted.
void CheckAutonomyOfFourPoints(AutonomyNumbersTest& t, int startDay, int stopDay, bool weekdaysOnly) {
  Model3DClass& m = t.M();
  SunPosition.SetLocation(-33.9f * kRadiansPerDegreeF, 151.2f * kRadiansPerDegreeF, 150.0f * kRadiansPerDegreeF);
  const float factors[] = {0.8f, 1.5f, 3.0f, 10.0f};  // percent
  int points[4];
  for (int i = 0; i < 4; ++i) {
    points[i] = t.AddObject(kPointType, 0, {{1000.0f * i, 0, 800}});
    ASSERT_GE(points[i], 0);
  }
  m.valueChannelCodes[0] = 20;  // daylight factors, as a lighting run leaves them
  for (int i = 0; i < 4; ++i) {
    m.SetObjectValue(points[i], 4, factors[i]);
    m.objects[points[i]].tags |= kTagValueSet;
  }
  // The dialog as it opens (300 lux, 1st January to 31st December, 09:00 to
  // 17:00), the period and the weekends box as asked.
  ASSERT_EQ(t.WithDialog<AutonomyDialog>(cmd::kDaylightAutonomy, 0,
                                         [&](AutonomyDialog& d) {
                                           d.startDay->setValue(startDay);
                                           d.stopDay->setValue(stopDay);
                                           d.weekends->setChecked(weekdaysOnly);
                                           d.accept();
                                         }),
            1);
  EXPECT_EQ(m.valueChannelCodes[1], 22);
  for (int i = 0; i < 4; ++i) {
    const double expected =
        IndependentAutonomy(-33.9, 151.2, 150.0, factors[i] * 0.01, 300.0, startDay + 1, stopDay, weekdaysOnly);
    EXPECT_NEAR(m.GetObjectValue(points[i], 5), expected, 0.5) << "daylight factor " << factors[i] << "%";
  }
}

TEST_F(AutonomyNumbersTest, ThePercentOfDaylitHoursMatchesAnIndependentCount) {
  CheckAutonomyOfFourPoints(*this, 0, 364, false);
}

TEST_F(AutonomyNumbersTest, WithoutWeekendsThePercentIsOfTheWeekdaysHours) {
  CheckAutonomyOfFourPoints(*this, 0, 364, true);
  CheckAutonomyOfFourPoints(*this, 4, 11, true);  // two weekdays, the weekend, three weekdays
}

TEST_F(AutonomyNumbersTest, APeriodOfTheFirstWeekendAloneHasNoWeekdayHour) {
  CheckAutonomyOfFourPoints(*this, 6, 8, false);  // counted when weekends are in
  CheckAutonomyOfFourPoints(*this, 6, 8, true);   // no daylit hour: 0
}

// On the grid, as a lighting run leaves it, over a period running over the
// new year (days 300 to 29 from 0): each node's daylight factor becomes the
// percent of daylit hours, shown under the name "Daylight Automomy (300
// Lux)" in "%"; the main window's status bar says "Calculating Illuminance"
// with "Please wait..." while the bar moves row by row, and the detail and
// the bar are gone after.
TEST_F(AutonomyNumbersTest, OnTheGridOverTheNewYearWithTheStatusBarWatched) {
  ShowWindow(1000, 700);
  const float factors[4] = {0.8f, 1.5f, 3.0f, 10.0f};  // percent, one a column
  GridOfFactors(factors);
  ASSERT_FALSE(HasFatalFailure());
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> seen;  // the status texts and the bar at each move
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
    seen.push_back(window->PanelText(2) + "|" + window->PanelText(3) + "|" + std::to_string(v));
  });
  RunAutonomy(300, 30, 9, 17);
  const std::vector<std::string> expected = {"Calculating Illuminance|Please wait...|33",
                                             "Calculating Illuminance|Please wait...|66",
                                             "Calculating Illuminance|Please wait...|100"};
  EXPECT_EQ(seen, expected);
  QApplication::processEvents();
  EXPECT_EQ(window->PanelText(3), "");
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(TheGrid.header.shownChannel, 1);
  EXPECT_EQ(TheGrid.ChannelName(1), "Daylight Automomy (300 Lux)");
  EXPECT_EQ(TheGrid.ChannelUnits(1), "%");
  for (int c = 0; c < 4; ++c) {
    const double hand = IndependentAutonomy(-33.9, 151.2, 150.0, factors[c] * 0.01, 300.0, 301, 30, false);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(TheGrid.GetValue(c, r, 1), hand, 0.5) << factors[c] << "% row " << r;
  }
}

// No hour counted gives 0, not 100 %: a start hour equal to the stop hour,
// and a node whose daylight factor is 0 (no daylit hour) whatever the hours.
TEST_F(AutonomyNumbersTest, NoDaylitHourGivesNothing) {
  const float factors[4] = {0.0f, 1.5f, 3.0f, 10.0f};
  GridOfFactors(factors);
  ASSERT_FALSE(HasFatalFailure());
  RunAutonomy(0, 364, 10, 10);
  for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(TheGrid.GetValue(c, 1, 1), 0.0f) << c;
  RunAutonomy(0, 364, 9, 17);
  EXPECT_FLOAT_EQ(TheGrid.GetValue(0, 1, 1), 0.0f);
  EXPECT_NEAR(TheGrid.GetValue(3, 1, 1), IndependentAutonomy(-33.9, 151.2, 150.0, 0.1, 300.0, 1, 364, false), 0.5);
}

// Hours over midnight (20:00 to 06:00, and 12:00 round to 11:00): the hours
// after midnight are counted as the next hours of the same day; those with
// the sun down are night hours, not daylit ones (judged at the sunset's low
// sun they would count as daylit hours that fail the threshold, and lower
// every node's percent by the night's share).
TEST_F(AutonomyNumbersTest, HoursOverMidnightCountTheDaylitHoursOfEachDay) {
  const float factors[4] = {0.8f, 1.5f, 3.0f, 10.0f};
  GridOfFactors(factors);
  ASSERT_FALSE(HasFatalFailure());
  for (const auto& [start, stop] : {std::pair{20, 6}, std::pair{12, 11}}) {
    SCOPED_TRACE(std::to_string(start) + ":00 to " + std::to_string(stop) + ":00");
    RunAutonomy(0, 364, start, stop);
    for (int c = 0; c < 4; ++c) {
      const double hand =
          IndependentAutonomy(-33.9, 151.2, 150.0, factors[c] * 0.01, 300.0, 1, 364, false, start, stop);
      EXPECT_NEAR(TheGrid.GetValue(c, 1, 1), hand, 0.5) << factors[c] << "%";
    }
  }
}

}  // namespace
