// The optimum orientation of the real Skyvane window against a hand
// calculation: a year at a steady 10 °C whose only sunshine is 1,000 Wh/m²
// of direct radiation in the 12:00 hour of every day, saved and opened
// again, then "Best Orientation..." with the cold months January and
// February and the hot months June to August typed on the settings page.
// By hand: every vertical surface facing azimuth 2.5 i - 180 gets, each day,
// 1,000 x cos(incidence) at 12:00 when the sun faces it (declination by
// Cooper, equation of time by Spencer, incidence on a vertical surface by
// Duffie and Beckman eq. 1.6.3); the 60-day means of a steady 10 °C put the
// neutral temperature at 17.6 + 0.31 x 10 = 20.7 °C, so each of the 365
// days adds 20.7 - 1.75 - 10 = 8.95 K of underheated stress (3,266.75) and
// none overheated; the compromise then turns the best winter orientation by
// the overheated share (0) of the gap to a right angle: it stays the best
// winter orientation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <array>
#include <cmath>
#include <numbers>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

// cos(incidence) at 12:00 clock time of day n (1..365) on a vertical surface
// facing `facing` degrees clockwise from north.
double NoonCosine(int n, double facing, double lat, double lon, double meridian) {
  const double delta = 23.45 * kRad * std::sin(2.0 * std::numbers::pi * (284.0 + n) / 365.0);
  const double b = 2.0 * std::numbers::pi * (n - 1) / 365.0;
  const double eot = 229.2 * (0.000075 + 0.001868 * std::cos(b) - 0.032077 * std::sin(b) -
                              0.014615 * std::cos(2.0 * b) - 0.04089 * std::sin(2.0 * b));
  const double omega = 15.0 * kRad * ((4.0 * (lon - meridian) + eot) / 60.0);
  const double phi = lat * kRad, gamma = (facing - 180.0) * kRad;
  return -std::sin(delta) * std::cos(phi) * std::cos(gamma) +
         std::cos(delta) * std::sin(phi) * std::cos(gamma) * std::cos(omega) +
         std::cos(delta) * std::sin(gamma) * std::sin(omega);
}

double Number(const QString& svg, const char* pattern) {
  const auto match = QRegularExpression(QString::fromUtf8(pattern)).match(svg);
  EXPECT_TRUE(match.hasMatch()) << pattern;
  return match.hasMatch() ? match.captured(1).toDouble() : -9999.0;
}

}  // namespace

TEST(OrientationByHand, TheCompromiseAndTheStressesOfAKnownYear) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
  for (int d = 0; d < kClimateDays; ++d)
    for (int h = 0; h < 24; ++h) {
      weather.record.hourly[d][h].slot[kSlotTemperature] = 100;
      weather.record.hourly[d][h].slot[kSlotDirect] = h == 12 ? 1000 : 0;
      weather.record.hourly[d][h].slot[kSlotDiffuse] = 0;
    }
  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  ASSERT_TRUE(window.SaveFile(folder + "/steady-noon.wea"));
  ASSERT_TRUE(window.OpenFile(folder + "/steady-noon.wea"));
  const double lat = weather.record.latitude, lon = weather.record.longitude;
  ASSERT_NEAR(lat, 45.0, 0.01);
  QTest::mouseClick(window.findChild<SidePanel*>("PanelSolar")->Header(), Qt::LeftButton);
  QPushButton* best = nullptr;
  for (QPushButton* b : window.findChildren<QPushButton*>())
    if (b->text() == "Best Orientation...") best = b;
  ASSERT_NE(best, nullptr);
  {
    weather_test::ModalAnswers answers([](QWidget* modal) {
      auto set = [modal](const char* name, const char* text) {
        auto* edit = modal->findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
      };
      set("EditUnderStart", "1");
      set("EditUnderStop", "59");
      set("EditOverStart", "152");
      set("EditOverStop", "243");
      QTest::mouseClick(modal->findChild<QAbstractButton*>("OKButton"), Qt::LeftButton);
    });
    QTest::mouseClick(best, Qt::LeftButton);
  }
  ASSERT_TRUE(best->isChecked());
  ASSERT_TRUE(window.SaveFile(folder + "/orientation.svg"));
  QFile file(folder + "/orientation.svg");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString svg = QString::fromUtf8(file.readAll());

  // The table by hand: day index q is day max(q, 1) of the year; the
  // periods hold their first and last days.
  std::array<std::array<double, 3>, 144> table{};
  for (int i = 0; i < 144; ++i) {
    const double facing = 2.5 * i - 180.0;
    double under = 0.0, over = 0.0, annual = 0.0;
    int underDays = 0, overDays = 0;
    for (int q = 0; q < 365; ++q) {
      const double beam = 1000.0 * std::max(0.0, NoonCosine(std::max(q, 1), facing, lat, lon, 15.0));
      annual += beam;
      if (q + 1 <= 59) under += beam, ++underDays;
      if (q + 1 >= 152 && q + 1 <= 243) over += beam, ++overDays;
    }
    table[std::size_t(i)] = {under / underDays, over / overDays, annual / 365.0};
  }
  auto largest = [&](int column) {
    int k = 0;
    for (int i = 1; i < 144; ++i)
      if (table[std::size_t(i)][std::size_t(column)] > table[std::size_t(k)][std::size_t(column)]) k = i;
    return k;
  };
  const int b = largest(0), w = largest(1);
  const double J = 365 * (17.6 + 0.31 * 10.0 - 1.75 - 10.0), I = 0.0;
  const double d = std::fabs(2.5 * w - 2.5 * b) - 90.0, a = J / (J + I), c = I / (J + I), ad = std::fabs(d);
  int compromise = b, partner = w;
  if (d != 0.0) {
    const double s = d > 0.0 ? 1.0 : -1.0;
    partner = int(std::trunc((2.5 * w + s * a * ad) * 0.4));
    compromise = int(std::trunc((2.5 * b - s * c * ad) * 0.4));
    if (std::abs(compromise - partner) != 36) {
      partner = int(std::trunc((2.5 * w - s * a * ad) * 0.4));
      compromise = int(std::trunc((2.5 * b + s * c * ad) * 0.4));
    }
  }
  compromise = (compromise % 144 + 144) % 144;
  double shown = 2.5 * compromise - 180.0;
  if (shown < 0.0) shown += 360.0;

  EXPECT_NEAR(Number(svg, "Underheated Stress: ([0-9.]+)"), J, 0.06);
  EXPECT_NEAR(Number(svg, "Overheated Stress: ([0-9.]+)"), I, 0.06);
  // The compromise (the best winter direction, a little east of south): the
  // program's sun may put a near tie one 2.5° step aside.
  const double said = Number(svg, "Compromise: ([0-9.]+)");
  EXPECT_NEAR(said, shown, 2.6) << "best " << b << " worst " << w;
  // The surface now faces the compromise; its whole-year mean by hand.
  const double facing = Number(svg, "Avg. Daily Radiation at (-?[0-9.]+)");
  EXPECT_NEAR(facing < 0.0 ? facing + 360.0 : facing, said, 0.06);
  const int k = int(std::lround((said > 180.0 ? said - 360.0 : said) + 180.0) / 2.5) % 144;
  const double year = table[std::size_t(k)][2] * 0.001;
  EXPECT_NEAR(Number(svg, "Entire Year: ([0-9.]+) kWh"), year, 0.015 * year);
  EXPECT_NEAR(Number(svg, "Underheated: ([0-9.]+) kWh"), table[std::size_t(k)][0] * 0.001, 0.015 * table[std::size_t(k)][0] * 0.001);
  EXPECT_NEAR(Number(svg, "Overheated: ([0-9.]+) kWh"), table[std::size_t(k)][1] * 0.001, 0.015 * table[std::size_t(k)][1] * 0.001);
  window.close();
}
