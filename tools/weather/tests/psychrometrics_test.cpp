// Moist-air functions against worked values and the published saturation
// table (ASHRAE Handbook, Fundamentals, psychrometric table at 101.325 kPa).
#include <gtest/gtest.h>

#include <cmath>

#include "tools/weather/psychrometrics.h"

namespace {

TEST(Psychrometrics, DefaultStateAt25DegreesAnd60Percent) {
  PsychState state;
  EXPECT_DOUBLE_EQ(state.pressure, 101.365);
  state.SetFromDbtRh(25.0, 60.0);
  EXPECT_NEAR(state.moisture, 12.04, 0.01);
  EXPECT_NEAR(state.wetBulb, 19.5, 0.05);
  EXPECT_NEAR(state.dewPoint, 16.9, 0.05);
  EXPECT_NEAR(state.enthalpy, 55.40, 0.01);
  EXPECT_NEAR(state.specificVolume, 0.861, 0.001);
  EXPECT_NEAR(state.vapourPressure, 1.93, 0.005);
  EXPECT_DOUBLE_EQ(state.relativeHumidity, 60.0);
}

TEST(Psychrometrics, WorkedValues) {
  PsychState s;
  EXPECT_NEAR(CalcMoistureContent(s, 20.0, 50.0), 7.34, 0.01);
  EXPECT_NEAR(CalcMoistureContent(s, 25.0, 50.0), 10.03, 0.01);
  EXPECT_NEAR(CalcDewPoint(s, 0.0), 1750.286 / 8.10765 - 235.0, 1e-9);
  EXPECT_NEAR(CalcDewPoint(s, 0.0), -19.12, 0.01);
  EXPECT_NEAR(CalcWetBulb(s, -5.0, 1.0), -6.5, 0.1);
  EXPECT_EQ(CalcWetBulb(s, 1e7, 0.0), 0.0);  // beyond every step of the search
  const double w10 = CalcMoistureFromDewPoint(s, 10.0);
  EXPECT_NEAR(w10, 7.7, 0.051);
  EXPECT_EQ(CalcMoistureFromDewPoint(s, 45.0), 0.0);
  EXPECT_EQ(SafeDivide(1.0, 0.0), 3.4028235e38);
}

TEST(Psychrometrics, SetOperationsClamp) {
  PsychState s;
  s.SetFromDbtAh(120.0, 5.0);
  EXPECT_EQ(s.dryBulb, 100.0);
  s.SetFromDbtAh(20.0, -3.0);
  EXPECT_EQ(s.moisture, 0.0);
  EXPECT_EQ(s.relativeHumidity, 0.0);
  s.SetFromDbtAh(20.0, 40.0);
  EXPECT_NEAR(s.moisture, CalcSaturationMoisture(s, 20.0), 1e-9);
  EXPECT_NEAR(s.relativeHumidity, 100.0, 1e-9);
  s.SetFromDbtRh(20.0, 150.0);
  EXPECT_EQ(s.relativeHumidity, 100.0);
  s.SetFromDbtRh(20.0, -5.0);
  EXPECT_EQ(s.relativeHumidity, 0.0);
  s.SetFromDbtRh(20.0, std::nan(""));
  EXPECT_EQ(s.relativeHumidity, 0.0);
}

TEST(Psychrometrics, LowerPressureRaisesSaturation) {
  PsychState sea, high;
  high.pressure = 80.0;
  EXPECT_GT(CalcSaturationMoisture(high, 20.0), CalcSaturationMoisture(sea, 20.0) * 1.2);
  sea.SetFromDbtRh(25.0, 60.0);
  high.SetFromDbtRh(25.0, 60.0);
  EXPECT_EQ(high.dryBulb, sea.dryBulb);
  EXPECT_EQ(high.relativeHumidity, sea.relativeHumidity);
  EXPECT_NE(high.moisture, sea.moisture);
  EXPECT_NE(high.wetBulb, sea.wetBulb);
  EXPECT_NE(high.dewPoint, sea.dewPoint);
}

// Saturation humidity ratio (g/kg) and pressure (kPa) over liquid water at
// 101.325 kPa from the published table; the Antoine form agrees within 2 %.
TEST(Psychrometrics, MatchesPublishedSaturationTable) {
  struct Row {
    double t, ws, pws;
  };
  const Row table[] = {{0.0, 3.789, 0.6112},   {10.0, 7.659, 1.2282},  {20.0, 14.758, 2.3392},
                       {25.0, 20.170, 3.1699}, {30.0, 27.329, 4.2467}, {40.0, 49.141, 7.3844}};
  PsychState s;
  s.pressure = 101.325;
  for (const Row& row : table) {
    EXPECT_NEAR(CalcSaturationMoisture(s, row.t), row.ws, row.ws * 0.02) << row.t;
    // The vapour pressure of saturated air, through the dew point's inverse.
    EXPECT_NEAR(CalcDewPoint(s, CalcSaturationMoisture(s, row.t)), row.t, 0.05) << row.t;
    const double pvKpa = std::pow(10.0, 8.10765 - 1750.286 / (row.t + 235.0)) / 7.5;
    EXPECT_NEAR(pvKpa, row.pws, row.pws * 0.02) << row.t;
  }
  // Published wet bulbs at 101.325 kPa: 30 C dry bulb with 10 g/kg has a wet
  // bulb near 19.9 C; 20 C at 50 % near 13.7 C.
  EXPECT_NEAR(CalcWetBulb(s, 30.0, 10.0), 19.9, 0.6);
  EXPECT_NEAR(CalcWetBulb(s, 20.0, CalcMoistureContent(s, 20.0, 50.0)), 13.7, 0.6);
}

TEST(Psychrometrics, MoistureFromDewPointIsTheFirstStepThatReachesIt) {
  PsychState s;
  for (double dp = -25.0; dp < 50.0; dp += 0.37) {
    double expected = 0.0;
    for (float w = 0.0f; w < 50.0f; w += 0.1f)
      if (float(CalcDewPoint(s, w)) >= dp) {
        expected = w;
        break;
      }
    EXPECT_EQ(CalcMoistureFromDewPoint(s, dp), expected) << dp;
  }
}

TEST(Psychrometrics, WetBulbRoundTrip) {
  PsychState s;
  for (double t : {5.0, 15.0, 25.0, 35.0})
    for (double w : {2.0, 6.0, 10.0}) {
      if (w > CalcSaturationMoisture(s, t)) continue;
      const double wb = CalcWetBulb(s, t, w);
      EXPECT_NEAR(CalcMoistureFromWetBulb(s, t, wb), w, 0.6) << t << " " << w;
    }
}

}  // namespace
