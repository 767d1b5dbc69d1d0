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
  // The vapour's share of the pressure, w / (622 + w) of 101.365 kPa: 1.9246
  // (a straight 0.16 w, which ignores the pressure, gives 1.926).
  EXPECT_NEAR(state.vapourPressure, 1.9246, 0.0005);
  EXPECT_DOUBLE_EQ(state.relativeHumidity, 60.0);
}

TEST(Psychrometrics, WorkedValues) {
  PsychState s;
  EXPECT_NEAR(CalcMoistureContent(s, 20.0, 50.0), 7.34, 0.01);
  EXPECT_NEAR(CalcMoistureContent(s, 25.0, 50.0), 10.03, 0.01);
  EXPECT_NEAR(CalcDewPoint(s, 0.0), 1750.286 / 8.10765 - 235.0, 1e-9);
  EXPECT_NEAR(CalcDewPoint(s, 0.0), -19.12, 0.01);
  EXPECT_EQ(CalcWetBulb(s, 1e7, 0.0), 0.0);  // hotter than boiling water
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

// Wet bulbs from -30 to +50 degrees at sea level and at 60 kPa (about
// 4,200 m), from a tenth of saturation to saturation: the thermodynamic wet
// bulb of ASHRAE Handbook Fundamentals 2017, chapter 1 (ice below 0
// degrees), as computed by PsychroLib 1.1.1 (npm "psychrolib",
// GetTWetBulbFromHumRatio; moisture contents are fractions 0.1, 0.5, 0.9 and
// 1 of its GetSatHumRatio).
TEST(Psychrometrics, WetBulbMatchesPublishedValuesFromMinus30To50Degrees) {
  struct Row {
    double pressure, dryBulb, moisture, wetBulb;
  };
  const Row table[] = {
      {101.325, -30.0, 0.0233, -30.56}, {101.325, -30.0, 0.1167, -30.31}, {101.325, -30.0, 0.2101, -30.06}, {101.325, -30.0, 0.2334, -30.00},
      {101.325, -20.0, 0.0634, -21.39}, {101.325, -20.0, 0.3172, -20.77}, {101.325, -20.0, 0.5710, -20.15}, {101.325, -20.0, 0.6345, -20.00},
      {101.325, -10.0, 0.1599, -12.99}, {101.325, -10.0, 0.7997, -11.64}, {101.325, -10.0, 1.4395, -10.32}, {101.325, -10.0, 1.5994, -10.00},
      {101.325, -5.0, 0.2476, -9.15}, {101.325, -5.0, 1.2379, -7.25}, {101.325, -5.0, 2.2283, -5.44}, {101.325, -5.0, 2.4759, -5.00},
      {101.325, 0.0, 0.3774, -5.57}, {101.325, 0.0, 1.8870, -2.97}, {101.325, 0.0, 3.3967, -0.57}, {101.325, 0.0, 3.7741, 0.00},
      {101.325, 5.0, 0.5402, -2.26}, {101.325, 5.0, 2.7010, 1.37}, {101.325, 5.0, 4.8617, 4.31}, {101.325, 5.0, 5.4019, 5.00},
      {101.325, 10.0, 0.7630, 1.48}, {101.325, 10.0, 3.8150, 5.57}, {101.325, 10.0, 6.8670, 9.17}, {101.325, 10.0, 7.6301, 10.00},
      {101.325, 20.0, 1.4695, 7.64}, {101.325, 20.0, 7.3475, 13.86}, {101.325, 20.0, 13.2255, 18.89}, {101.325, 20.0, 14.6951, 20.00},
      {101.325, 30.0, 2.7203, 13.34}, {101.325, 30.0, 13.6013, 22.20}, {101.325, 30.0, 24.4823, 28.64}, {101.325, 30.0, 27.2026, 30.00},
      {101.325, 40.0, 4.8883, 18.82}, {101.325, 40.0, 24.4413, 30.75}, {101.325, 40.0, 43.9943, 38.45}, {101.325, 40.0, 48.8826, 40.00},
      {101.325, 50.0, 8.6327, 24.39}, {101.325, 50.0, 43.1634, 39.63}, {101.325, 50.0, 77.6940, 48.32}, {101.325, 50.0, 86.3267, 50.00},
      {60.000, -20.0, 0.1072, -22.15}, {60.000, -20.0, 0.5361, -21.18}, {60.000, -20.0, 0.9650, -20.23}, {60.000, -20.0, 1.0722, -20.00},
      {60.000, 0.0, 0.6400, -7.60}, {60.000, 0.0, 3.2001, -3.92}, {60.000, 0.0, 5.7602, -0.73}, {60.000, 0.0, 6.4003, 0.00},
      {60.000, 10.0, 1.2995, -1.80}, {60.000, 10.0, 6.4975, 4.39}, {60.000, 10.0, 11.6956, 8.98}, {60.000, 10.0, 12.9951, 10.00},
      {60.000, 30.0, 4.7365, 9.95}, {60.000, 30.0, 23.6826, 21.29}, {60.000, 30.0, 42.6287, 28.54}, {60.000, 30.0, 47.3652, 30.00},
      {60.000, 50.0, 16.1194, 21.68}, {60.000, 50.0, 80.5971, 39.67}, {60.000, 50.0, 145.0749, 48.40}, {60.000, 50.0, 161.1943, 50.00}
  };
  for (const Row& row : table) {
    PsychState s;
    s.pressure = row.pressure;
    const double wb = CalcWetBulb(s, row.dryBulb, row.moisture);
    EXPECT_NEAR(wb, row.wetBulb, 0.25) << row.pressure << " kPa, " << row.dryBulb << " C, " << row.moisture;
    EXPECT_LE(wb, row.dryBulb);
    // The inverse gives the moisture back (within its slope over 0.25 K).
    EXPECT_NEAR(CalcMoistureFromWetBulb(s, row.dryBulb, wb), row.moisture, 0.05 + 0.02 * row.moisture) << row.dryBulb;
  }
}

// Below 0 degrees the wet bulb is never above the dry bulb: a sweep of 800
// states from -40 to 0 degrees and 0 to 100 % (the record's humidity, over
// water), and saturated air has its wet bulb at its dry bulb.
TEST(Psychrometrics, WetBulbNeverAboveTheDryBulbAndEqualAtSaturation) {
  PsychState s;
  int states = 0;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 20; ++j, ++states) {
      const double t = -40.0 + i, rh = j * 100.0 / 19.0;
      const double wb = CalcWetBulb(s, t, CalcMoistureContent(s, t, rh));
      EXPECT_LE(wb, t) << t << " C, " << rh << " %";
      EXPECT_GT(wb, t - 12.0) << t << " C, " << rh << " %";
    }
  EXPECT_EQ(states, 800);
  for (double t = -40.0; t <= 50.0; t += 0.5) {
    EXPECT_DOUBLE_EQ(CalcWetBulb(s, t, CalcSaturationMoisture(s, t)), t) << t;
    EXPECT_DOUBLE_EQ(CalcWetBulb(s, t, 1.5 * CalcSaturationMoisture(s, t)), t) << t;
    for (double rh = 0.0; rh < 100.0; rh += 5.0) EXPECT_LE(CalcWetBulb(s, t, CalcMoistureContent(s, t, rh)), t);
  }
  // The published saturated states below 0 (over ice) and their wet bulbs.
  EXPECT_DOUBLE_EQ(s.SetFromDbtRh(-10.0, 100.0).wetBulb, -10.0);
  EXPECT_LT(s.SetFromDbtRh(-10.0, 80.0).wetBulb, -10.0);
}

// No step where the bulb freezes: the wet bulb moves by little more than the
// dry bulb or the moisture does, through 0 degrees, at sea level and high up
// (a step there would be a third of a kelvin or more). Over saturation the
// wet bulb is the dry bulb, so the sweeps may cross it.
TEST(Psychrometrics, WetBulbRunsOnAcrossZeroDegrees) {
  for (double pressure : {51.365, 101.365}) {
    PsychState s;
    s.pressure = pressure;
    for (double w : {0.0, 1.0, 3.0}) {
      double previous = CalcWetBulb(s, -8.0, w);
      for (double t = -7.98; t <= 14.0; t += 0.02) {
        const double wb = CalcWetBulb(s, t, w);
        EXPECT_LE(std::fabs(wb - previous), 0.024) << pressure << " kPa, " << t << " C, " << w << " g/kg";
        EXPECT_GE(wb, previous - 1e-9);
        previous = wb;
      }
    }
    for (double t : {-3.0, 0.0, 2.0, 5.0, 8.0}) {
      double previous = CalcWetBulb(s, t, 0.0);
      for (double w = 0.005; w <= CalcSaturationMoisture(s, t); w += 0.005) {
        const double wb = CalcWetBulb(s, t, w);
        EXPECT_LE(std::fabs(wb - previous), 0.015) << pressure << " kPa, " << t << " C, " << w << " g/kg";
        previous = wb;
      }
    }
  }
}

// Bad arguments and pressures far from sea level give numbers, never NaN.
TEST(Psychrometrics, NoNotANumberForAnyArgumentOrPressure) {
  const double nan = std::nan(""), inf = INFINITY;
  for (double pressure : {101.365, 33.7, 10.0, 1.0, 0.0, -5.0, nan, inf, 1e6}) {
    PsychState s;
    s.pressure = pressure;
    for (double t : {-300.0, -100.0, -30.0, 0.0, 25.0, 99.0, 150.0, 1e7, nan, inf, -inf})
      for (double x : {-20.0, 0.0, 10.0, 60.0, 150.0, 1e9, nan, inf}) {
        const double results[] = {CalcSaturationMoisture(s, t), CalcDewPoint(s, x),      CalcWetBulb(s, t, x),
                                  CalcMoistureFromDewPoint(s, x), CalcRelativeHumidity(s, t, x),
                                  CalcMoistureContent(s, t, x),   CalcMoistureFromWetBulb(s, t, x)};
        for (double r : results) EXPECT_FALSE(std::isnan(r)) << pressure << " " << t << " " << x;
        PsychState a = s, b = s;
        a.SetFromDbtAh(t, x);
        b.SetFromDbtRh(t, x);
        for (const PsychState* state : {&a, &b})
          for (double f : {state->dryBulb, state->wetBulb, state->moisture, state->relativeHumidity,
                           state->vapourPressure, state->specificVolume, state->dewPoint, state->enthalpy})
            EXPECT_FALSE(std::isnan(f)) << pressure << " " << t << " " << x;
        EXPECT_GE(b.relativeHumidity, 0.0);
        EXPECT_LE(b.relativeHumidity, 100.0);
        EXPECT_GE(CalcMoistureContent(s, t, x), 0.0);
        EXPECT_GE(CalcSaturationMoisture(s, t), 0.0);
      }
  }
  // Where water boils at the pressure no moisture saturates the air.
  PsychState thin;
  thin.pressure = 10.0;  // water boils near 46 degrees
  EXPECT_EQ(CalcSaturationMoisture(thin, 60.0), 3.4028235e38);
  EXPECT_EQ(CalcWetBulb(thin, 60.0, 5.0), 0.0);
  EXPECT_LT(CalcWetBulb(thin, 30.0, 5.0), 30.0);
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
