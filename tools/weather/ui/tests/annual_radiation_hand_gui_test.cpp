// The annual incident radiation graph of the real Skyvane window against a
// hand calculation: a year whose only sunshine is 1,000 Wh/m² of direct
// radiation in the 12:00 hour of every day, saved and opened again, gives a
// vertical surface the sum over the days of 1,000 x cos(incidence) at that
// hour. The incidence is worked out here from the textbook formulas
// (declination by Cooper, the equation of time by Spencer, the angle on a
// vertical surface by Duffie and Beckman, eq. 1.6.3 with a tilt of 90°).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <numbers>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// cos(incidence) at 12:00 clock time of day n on a vertical surface facing
// `facing` degrees from north (clockwise), at latitude `lat`, longitude `lon`
// and time-zone meridian `meridian` (degrees, east positive).
double NoonIncidence(int n, double facing, double lat, double lon, double meridian) {
  const double delta = 23.45 * kDeg * std::sin(2.0 * std::numbers::pi * (284.0 + n) / 365.0);
  const double b = 2.0 * std::numbers::pi * (n - 1) / 365.0;
  const double eotMinutes = 229.2 * (0.000075 + 0.001868 * std::cos(b) - 0.032077 * std::sin(b) -
                                     0.014615 * std::cos(2.0 * b) - 0.04089 * std::sin(2.0 * b));
  const double solarHours = 12.0 + (4.0 * (lon - meridian) + eotMinutes) / 60.0;
  const double omega = 15.0 * kDeg * (solarHours - 12.0);
  const double phi = lat * kDeg, gamma = (facing - 180.0) * kDeg;  // from south, west positive
  return -std::sin(delta) * std::cos(phi) * std::cos(gamma) + std::cos(delta) * std::sin(phi) * std::cos(gamma) * std::cos(omega) +
         std::cos(delta) * std::sin(gamma) * std::sin(omega);
}

TEST(AnnualRadiationByHand, TheYearsTotalIsTheSumOfTheNoonBeamOnTheWall) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < 24; ++h) {
      weather.record.hourly[d][h].slot[kSlotDirect] = h == 12 ? 1000 : 0;
      weather.record.hourly[d][h].slot[kSlotDiffuse] = 0;
    }
  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  ASSERT_TRUE(window.SaveFile(folder + "/noon-beam.wea"));
  ASSERT_TRUE(window.OpenFile(folder + "/noon-beam.wea"));
  const double lat = weather.record.latitude, lon = weather.record.longitude;
  ASSERT_NEAR(lat, 45.0, 0.01);
  ASSERT_NEAR(lon, 8.0, 0.01);
  QTest::mouseClick(window.findChild<SidePanel*>("PanelSolar")->Header(), Qt::LeftButton);
  QTest::mouseClick(window.findChild<QAbstractButton*>("SpeedButtonRadiation"), Qt::LeftButton);
  ASSERT_TRUE(window.SaveFile(folder + "/noon-beam.svg"));
  QFile file(folder + "/noon-beam.svg");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString svg = QString::fromUtf8(file.readAll());
  const auto facing = QRegularExpression("ANNUAL INCIDENT SOLAR RADIATION AT (-?[0-9.]+)").match(svg);
  const auto total = QRegularExpression("Total Annual Collection:  ([0-9.]+) kWh").match(svg);
  ASSERT_TRUE(facing.hasMatch());
  ASSERT_TRUE(total.hasMatch());
  // The graph's days run 0 to 364 with day 0 taken as the 1st of January.
  double sum = 0.0;
  for (int m = 0; m < kClimateDays; ++m) sum += 1000.0 * std::max(0.0, NoonIncidence(std::max(m, 1), facing.captured(1).toDouble(), lat, lon, 15.0));
  EXPECT_NEAR(total.captured(1).toDouble(), sum / 1000.0, 0.015 * sum / 1000.0) << facing.captured(1).toStdString();
  window.close();
}

}  // namespace
