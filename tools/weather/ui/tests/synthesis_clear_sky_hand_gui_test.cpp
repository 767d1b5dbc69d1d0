// "Clear Sky Radiation..." of the synthesiser, opened from the real window,
// checked against a hand calculation written here: the sun's noon altitude
// at midsummer from Spencer's declination and equation of time, and the
// program's clear-sky model (beam transmittance a0 + a1 exp(-k / cos z) with
// its altitude terms and climate factors, diffuse by Liu and Jordan). The
// climate factors follow the site's latitude: tropical below 20 degrees,
// mid-latitude (southern winter at midsummer) below 60, subarctic above.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/synthesise_box.h"
#include "tools/weather/weather_data.h"

namespace clear_sky_hand_test {

constexpr double kPi = 3.14159265358979323846;

struct Sky {
  double direct, diffuse;
};

// Noon (12:00 on the clock, at a site on its own meridian) of day n at sea
// level, with the climate factors r0, r1, rk.
Sky HandClearSky(double latitudeDegrees, int n, double r0, double r1, double rk) {
  const double b = 2.0 * kPi * (n - 1) / 365.0;
  const double declination = 0.006918 - 0.399912 * std::cos(b) + 0.070257 * std::sin(b) -
                             0.006758 * std::cos(2 * b) + 0.000907 * std::sin(2 * b) -
                             0.002697 * std::cos(3 * b) + 0.00148 * std::sin(3 * b);
  const double minutes = 229.18 * (0.000075 + 0.001868 * std::cos(b) - 0.032077 * std::sin(b) -
                                   0.014615 * std::cos(2 * b) - 0.040849 * std::sin(2 * b));
  const double hourAngle = 15.0 * (minutes / 60.0) * kPi / 180.0;
  const double phi = latitudeDegrees * kPi / 180.0;
  const double cosZ =
      std::sin(phi) * std::sin(declination) + std::cos(phi) * std::cos(declination) * std::cos(hourAngle);
  const double a0 = 0.4232 - 0.00821 * 36.0, a1 = 0.5055 - 0.00595 * 42.25, k = 0.2711 - 0.01858 * 6.25;
  const double tb = r0 * a0 + r1 * a1 * std::exp(-rk * k / cosZ);
  const double g0 = 1353.0 * (1.0 + 0.033 * std::cos(2.0 * kPi * n / 365.0));
  return {g0 * tb, cosZ * g0 * (0.271 - 0.2939 * tb)};
}

TEST(SynthesisClearSkyByHand, MidsummerNoonAtThreeLatitudes) {
  const struct {
    float latitude;
    double r0, r1, rk;             // the factors of the site's climate kind
    double otherR0, otherR1, otherRk;  // those of a neighbouring kind
  } sites[] = {
      {10.0f, 0.95, 0.98, 1.02, 0.97, 0.99, 1.02},   // tropical, not mid-latitude summer
      {-32.0f, 1.03, 1.01, 1.00, 0.97, 0.99, 1.02},  // southern winter, not summer
      {70.0f, 0.99, 0.99, 1.01, 0.97, 0.99, 1.02},   // subarctic summer, not mid-latitude
  };
  for (const auto& site : sites) {
    WeatherDataClass weather;
    weather.record.latitude = site.latitude;
    weather.record.longitude = 0.0f, weather.record.timeZoneMeridian = 0.0f, weather.record.altitude = 0.0f;
    SkyvaneWindow window(weather);
    window.resize(1000, 700);
    QSignalSpy painted(&window, &SkyvaneWindow::firstPainted);
    window.show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    QTest::mouseClick(window.findChild<QPushButton*>("ButtonSynthesise"), Qt::LeftButton);
    auto* box = window.findChild<SynthesiseBox*>("SynthesiseBox");
    ASSERT_NE(box, nullptr);
    box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::Ok); };
    QTest::mouseClick(box->findChild<QPushButton*>("ButtonClearSky"), Qt::LeftButton);
    const std::int16_t* noon = weather.record.hourly[171][12].slot;  // 21 June
    const Sky hand = HandClearSky(site.latitude, 172, site.r0, site.r1, site.rk);
    const Sky other = HandClearSky(site.latitude, 172, site.otherR0, site.otherR1, site.otherRk);
    EXPECT_GT(std::fabs(other.direct - hand.direct), 3.0) << site.latitude;  // the kinds tell apart
    EXPECT_NEAR(noon[kSlotDirect], hand.direct, 1.5) << site.latitude;  // cut to a whole number
    EXPECT_NEAR(noon[kSlotDiffuse], hand.diffuse, 1.5) << site.latitude;
    // Midnight is dark, but under the midnight sun at 70 degrees north.
    if (site.latitude < 60.0f) {
      EXPECT_EQ(weather.record.hourly[171][0].slot[kSlotDirect], 0);
    } else {
      EXPECT_GT(weather.record.hourly[171][0].slot[kSlotDirect], 0);
    }
    box->ask = [](const QString&, const QString&, int) { return int(QMessageBox::No); };
    box->close();
    window.close();
  }
}

}  // namespace clear_sky_hand_test
