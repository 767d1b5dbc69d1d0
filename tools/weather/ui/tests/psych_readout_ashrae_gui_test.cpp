// The psychrometric chart's read-out in the real Skyvane window (left button
// held on the chart, as a user reads it) against the moist-air formulas of
// the ASHRAE Handbook of Fundamentals (2017, chapter 1), written out here:
// Hyland-Wexler saturation pressure over water (eq. 6), humidity ratio
// (eq. 20), degree of saturation (eq. 12), enthalpy (eq. 32), specific volume (eq. 28), wet bulb by the
// psychrometric equation (eq. 33) and the dew point as the temperature whose
// saturation pressure is the vapour's. The program's own formulas are the
// simpler Antoine form and linear enthalpy and volume, so the tolerances are
// those of that form over the chart's range, not of rounding.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <cmath>

#include "common/draw3d.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/display_switch.h"
#include "tools/weather/ui/side_panels.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/sample_climate_window.h"
#include "tools/weather/weather_data.h"

namespace {

// ASHRAE eq. 6: saturation pressure over liquid water, Pa, for 0..200 °C.
double AshraeSaturationPa(double t) {
  const double T = t + 273.15;
  return std::exp(-5.8002206e3 / T + 1.3914993 - 4.8640239e-2 * T + 4.1764768e-5 * T * T - 1.4452093e-8 * T * T * T +
                  6.5459673 * std::log(T));
}

struct Ashrae {
  double saturationDegree, wetBulb, dewPoint, vapourKPa, volume, enthalpy;
};

Ashrae AshraeState(double t, double gPerKg, double pKPa) {
  const double p = pKPa * 1000.0, W = gPerKg / 1000.0;
  const double pw = p * W / (0.621945 + W);  // eq. 20 turned round
  Ashrae a{};
  // The chart's "RH" is the percentage saturation, ASHRAE's degree of
  // saturation W / Ws (eq. 12) in per cent, as the chart's moisture lines
  // are drawn (0.1 x RH x Ws); it reads up to 2 % below the vapour-pressure
  // ratio in hot and humid air.
  const double pws = AshraeSaturationPa(t);
  a.saturationDegree = 100.0 * W / (0.621945 * pws / (p - pws));
  a.vapourKPa = pw / 1000.0;
  a.enthalpy = 1.006 * t + W * (2501.0 + 1.86 * t);                  // eq. 32, kJ/kg
  a.volume = 0.287042 * (t + 273.15) * (1.0 + 1.607858 * W) / pKPa;  // eq. 28, m³/kg
  // Dew point: bisection on the saturation pressure.
  double lo = -40.0, hi = t;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (AshraeSaturationPa(mid) < pw ? lo : hi) = mid;
  }
  a.dewPoint = 0.5 * (lo + hi);
  // Wet bulb: eq. 33 with Ws* at t*, solved for W(t*) = W by bisection.
  lo = a.dewPoint, hi = t;
  for (int i = 0; i < 60; ++i) {
    const double ts = 0.5 * (lo + hi);
    const double pws = AshraeSaturationPa(ts);
    const double wss = 0.621945 * pws / (p - pws);
    const double w = ((2501.0 - 2.326 * ts) * wss - 1.006 * (t - ts)) / (2501.0 + 1.86 * t - 4.186 * ts);
    (w > W ? hi : lo) = ts;
  }
  a.wetBulb = 0.5 * (lo + hi);
  return a;
}

TEST(PsychReadoutAshrae, TheChartsReadOutAgreesWithTheHandbooksFormulas) {
  WeatherDataClass weather;
  SkyvaneWindow window(weather);
  ASSERT_TRUE(weather_test::ShowWithSampleClimate(window, QSize(1100, 760)));
  QTest::mouseClick(window.findChild<SidePanel*>("PanelPsychrometry")->Header(), Qt::LeftButton);
  ASSERT_EQ(weather.displayCode, 5);
  DisplaySwitch& displays = window.Displays();
  const QRegularExpression line(
      "DB (-?[0-9.]+)\u00b0C,  RH ([0-9.]+)%,  AH ([0-9.]+)g/kg,  WB (-?[0-9.]+)\u00b0C,  DP (-?[0-9.]+)\u00b0C,  "
      "VP ([0-9.]+)kPa,  Vol ([0-9.]+)m\u00b3,  Enthalpy ([0-9.]+)");
  const struct {
    float dryBulb, moisture;
  } points[] = {{10.0f, 5.0f}, {25.0f, 10.0f}, {20.0f, 14.0f}, {35.0f, 20.0f}, {40.0f, 30.0f}};
  for (const auto& at : points) {
    SCOPED_TRACE(at.dryBulb);
    float px[2];
    displays.Drawing().ModelToScreen(px, at.dryBulb, at.moisture, 0.0f);
    displays.MousePress(Qt::LeftButton, int(px[0]), int(px[1]));
    const QString status = window.statusBar()->currentMessage();
    displays.MouseRelease(Qt::LeftButton, int(px[0]), int(px[1]));
    const auto m = line.match(status);
    ASSERT_TRUE(m.hasMatch()) << status.toStdString();
    const double db = m.captured(1).toDouble(), ah = m.captured(3).toDouble();
    EXPECT_NEAR(db, at.dryBulb, 0.3);
    EXPECT_NEAR(ah, at.moisture, 0.3);
    // The shown DB and AH are rounded to tenths: the reference takes them
    // as shown, and the tolerances allow for that as well.
    const Ashrae a = AshraeState(db, ah, 101.365);
    EXPECT_NEAR(m.captured(2).toDouble(), a.saturationDegree, 0.01 * a.saturationDegree + 0.3) << status.toStdString();
    EXPECT_NEAR(m.captured(4).toDouble(), a.wetBulb, 0.35) << status.toStdString();
    EXPECT_NEAR(m.captured(5).toDouble(), a.dewPoint, 0.35) << status.toStdString();
    EXPECT_NEAR(m.captured(6).toDouble(), a.vapourKPa, 0.02 * a.vapourKPa + 0.01) << status.toStdString();
    EXPECT_NEAR(m.captured(7).toDouble(), a.volume, 0.006) << status.toStdString();
    EXPECT_NEAR(m.captured(8).toDouble(), a.enthalpy, 0.02 * a.enthalpy + 0.3) << status.toStdString();
  }
  window.close();
}

}  // namespace
