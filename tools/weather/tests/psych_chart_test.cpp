// The psychrometric chart: its settings and their clamps, overlays that
// switch line families, the families over the default range, the cursor
// point and read-out, the stored settings, and vapour pressure and volume
// following the chart's pressure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/draw3d.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "tools/weather/psych_chart.h"
#include "tools/weather/psychrometrics.h"
#include "tools/weather/weather_data.h"

namespace {

// Tests the psychrometric chart from its settings through its line families to cursor, read-out
// and climate frequency. The chart reads its air pressure from two global states, PsychStateFrom
// and PsychStateTo, which the calculation functions also receive. The fixture therefore resets
// both before and after each test, or a pressure set in one would shift the expected numbers in
// the next. Drawing needs a canvas and a prepared view, while the frequency analysis needs its
// grid allocated first.
class PsychChart : public ::testing::Test {
 protected:
  void SetUp() override { PsychStateFrom.pressure = PsychStateTo.pressure = kStandardPressure; }
  void TearDown() override { PsychStateFrom.pressure = PsychStateTo.pressure = kStandardPressure; }
  // The chart is constructed from weather, so weather has to be declared first: members are built
  // in this order and destroyed in reverse.
  WeatherDataClass weather;
  PsychChartClass chart{weather};
};

TEST_F(PsychChart, PressureIsHeldToTheChartsRangeInBothStates) {
  struct Case {
    float given, stored;
    int unclamped;
  };
  // The limits lie 50 below and 30 above 101.365. A value that had to be changed returns 0; NaN
  // has no nearest limit and falls back to 101.365, while minus infinity goes to the lower one.
  for (const Case& c : {Case{40.0f, 51.365f, 0}, Case{101.365f, 101.365f, 1}, Case{84.0f, 84.0f, 1},
                        Case{200.0f, 131.365f, 0}, Case{std::nanf(""), 101.365f, 0}, Case{-INFINITY, 51.365f, 0}}) {
    EXPECT_EQ(chart.SetPressure(c.given), c.unclamped) << c.given;
    EXPECT_FLOAT_EQ(float(PsychStateFrom.pressure), c.stored) << c.given;
    EXPECT_FLOAT_EQ(float(PsychStateTo.pressure), c.stored) << c.given;
  }
}

TEST_F(PsychChart, RangeIsClampedAndAnEmptyRangeRefused) {
  struct Case {
    float dbMin, ahMin, dbMax, ahMax;
    int accepted;
    float wantDbMin, wantAhMin, wantDbMax, wantAhMax;
  };
  // Clamping still counts as accepted here, unlike in SetPressure. A refusal leaves all four
  // limits at the defaults 0, 0, 50 and 35, even where some of the given ones were valid.
  const Case cases[] = {
      {0, 0, 120, 35, 1, 0, 0, 100, 35},        // dry bulb above 100
      {-5, -5, 40, 30, 1, -5, 0, 40, 30},       // a negative moisture minimum
      {30, 0, 10, 35, 0, 0, 0, 50, 35},         // maximum below minimum: refused
      {0, 20, 50, 20, 0, 0, 0, 50, 35},         // an empty moisture range: refused
      {0, 0, std::nanf(""), 35, 0, 0, 0, 50, 35},
      {-500, 0, 50, 5000, 1, -100, 0, 50, 1000},  // held to what the chart can draw
  };
  for (const Case& c : cases) {
    // A new chart per case makes a refused range show the defaults and not the limits of the case
    // before.
    PsychChartClass fresh(weather);
    EXPECT_EQ(fresh.SetRange(c.dbMin, c.ahMin, c.dbMax, c.ahMax), c.accepted);
    float a, b, d, e;
    fresh.GetRange(a, b, d, e);
    EXPECT_EQ(a, c.wantDbMin);
    EXPECT_EQ(b, c.wantAhMin);
    EXPECT_EQ(d, c.wantDbMax);
    EXPECT_EQ(e, c.wantAhMax);
  }
}

TEST_F(PsychChart, OverlaysSwitchTheirFamiliesAndAreRemovedWhenChosenAgain) {
  int redraws = 0;
  chart.requestRedraw = [&] { ++redraws; };
  chart.SelectOverlay(kOverlayEnthalpy);
  EXPECT_EQ(chart.enthalpyLines, 1);
  EXPECT_EQ(chart.currentOverlay, kOverlayEnthalpy);
  chart.SelectOverlay(kOverlayWetBulb);
  // Choosing another overlay has to switch off the family of the previous one, or lines of both
  // would be drawn together.
  EXPECT_EQ(chart.enthalpyLines, 0);
  chart.SelectOverlay(kOverlayVapourPressure);
  EXPECT_EQ(chart.vapourPressureAxis, 1);
  chart.SelectOverlay(kOverlayMoisture);
  EXPECT_EQ(chart.vapourPressureAxis, 0);
  chart.SelectOverlay(kOverlayMoisture);  // the same again: no overlay, the comfort zone alone
  EXPECT_EQ(chart.currentOverlay, kOverlayNone);
  EXPECT_EQ(chart.selectedOverlay, kOverlayNone);
  // Each of the five selections asks for one redraw, including the one that removes the overlay.
  EXPECT_EQ(redraws, 5);
}

TEST_F(PsychChart, FamiliesOverTheDefaultRange) {
  const auto dryBulbs = chart.DryBulbLines(true);
  // One line per degree from 0 to 50 with both ends included makes 51; each fifth one is solid.
  ASSERT_EQ(dryBulbs.size(), 51u);
  EXPECT_EQ(dryBulbs.front().value, 0.0);
  EXPECT_EQ(dryBulbs.back().value, 50.0);
  for (const ChartLine& line : dryBulbs) {
    EXPECT_EQ(line.solid, int(line.value) % 5 == 0);
    // Labelled lines start a little below the bottom, all end at
    // saturation or the top.
    EXPECT_DOUBLE_EQ(line.points[0].w, line.solid && line.value > 0 ? -0.25 : 0.0);
    EXPECT_NEAR(line.points[1].w, std::min(35.0, CalcSaturationMoisture(PsychStateFrom, line.value)), 1e-9);
  }
  std::vector<double> moistures;
  for (const ChartLine& line : chart.MoistureLines()) moistures.push_back(line.value);
  // The top of the range, 35, gets no line of its own.
  EXPECT_EQ(moistures, (std::vector<double>{0, 5, 10, 15, 20, 25, 30}));
  const auto enthalpies = chart.EnthalpyLines();
  EXPECT_EQ(enthalpies.front().value, 0.0);
  // Steps of 2 from 0 to 136 make 69 lines.
  EXPECT_EQ(enthalpies.back().value, 136.0);
  for (std::size_t i = 1; i < enthalpies.size(); ++i) EXPECT_EQ(enthalpies[i].value - enthalpies[i - 1].value, 2.0);
  // The curves of 10 % .. 100 % of saturation; the last is saturation.
  const auto curves = chart.HumidityCurves();
  ASSERT_EQ(curves.size(), 10u);
  EXPECT_TRUE(curves.back().solid);
  for (const ChartPoint& p : curves.back().points) EXPECT_LE(p.w, 35.0 + 1e-9);
  EXPECT_NEAR(curves.back().points.back().w, 35.0, 1e-9);  // saturation reaches the top before 50 degrees
  // The lines of constant wet bulb and volume hold their value along them.
  for (const ChartLine& line : chart.WetBulbLines())
    for (double f : {0.0, 0.5, 1.0}) {
      // The line is tested at both ends and halfway. The middle is interpolated as on a straight
      // line, although constant wet bulb need not be exactly straight, hence the wide tolerance of
      // 0.05.
      const double t = line.points[0].t + f * (line.points[1].t - line.points[0].t);
      const double w = line.points[0].w + f * (line.points[1].w - line.points[0].w);
      EXPECT_NEAR(CalcWetBulb(PsychStateFrom, t, w), line.value, 0.05) << line.value << " at " << t;
    }
  for (const ChartLine& line : chart.VolumeLines())
    for (const ChartPoint& p : line.points) EXPECT_NEAR(CalcSpecificVolume(PsychStateFrom, p.t, p.w), line.value, 1e-6);
}

TEST_F(PsychChart, VapourPressureAndVolumeFollowThePressure) {
  // At the standard pressure the chart's worked values; in thinner air the
  // same moisture is less vapour pressure and more volume.
  PsychState state;
  state.SetFromDbtRh(25.0, 60.0);
  EXPECT_NEAR(state.specificVolume, 0.861, 0.001);
  EXPECT_NEAR(state.vapourPressure, 1.925, 0.001);
  struct Case {
    double pressure;
  };
  for (double pressure : {101.365, 84.0, 60.0}) {
    PsychState s;
    s.pressure = pressure;
    s.SetFromDbtAh(25.0, 12.0);
    // Vapour pressure is p * w / (622 + w), so 12 g/kg gives the divisor 634: about 1.919 at
    // 101.365 and 1.590 at 84.
    EXPECT_NEAR(s.vapourPressure, pressure * 12.0 / 634.0, 1e-9) << pressure;
    // Volume grows as pressure falls: the first factor is about 0.861, and at a pressure of 60 it
    // is multiplied by 101.365 / 60 to about 1.454.
    EXPECT_NEAR(s.specificVolume, (0.4854368 * 12.0 + 295.5) / 350.0 * 101.365 / pressure, 1e-9) << pressure;
  }
  // The cursor's vapour-pressure unit converts at the chart's pressure.
  chart.SetPressure(84.0f);
  // The unit must be set before the point, because SetCursorPoint reads its second argument in
  // that unit.
  chart.humidityUnit = kUnitVapourPressure;
  chart.SetCursorPoint(30.0f, 2.0f, 0.0f, 0);
  // The cursor itself holds moisture: 622 * 2 / (84 - 2) is about 15.17 g/kg. Using the standard
  // pressure here would give a smaller figure.
  EXPECT_NEAR(chart.cursor[0][1], 622.0 * 2.0 / 82.0, 1e-3);
  float t = 0.0f, vp = 0.0f;
  chart.GetCursorPoint(0, t, vp);
  EXPECT_NEAR(vp, 2.0f, 1e-4f);
}

TEST_F(PsychChart, CursorPointIsHeldOnTheChartAndBelowSaturation) {
  // The fields are written directly to get past SetCursorPoint, so that UpdateCursorState alone
  // has to bring the point back.
  chart.cursor[0][0] = 30.0f;
  chart.cursor[0][1] = 40.0f;  // above saturation at 30 degrees (27.5 g/kg)
  chart.UpdateCursorState();
  EXPECT_NEAR(chart.cursor[0][1], CalcSaturationMoisture(PsychStateFrom, 30.0), 1e-4);
  chart.cursor[0][0] = -10.0f;
  chart.UpdateCursorState();
  EXPECT_EQ(chart.cursor[0][0], 0.0f);
  chart.humidityUnit = kUnitRelativeHumidity;
  chart.SetCursorPoint(25.0f, 50.0f, 0.0f, 0);
  EXPECT_NEAR(chart.cursor[0][1], 10.03f, 0.01f);
  float t = 0, rh = 0;
  chart.GetCursorPoint(0, t, rh);
  EXPECT_NEAR(rh, 50.0f, 1e-3f);
}

TEST_F(PsychChart, ReadoutOfPointsOnAndOffTheChart) {
  DrawCanvas canvas(800, 500);
  Draw3DClass d;
  d.AttachImage(&canvas, nullptr);
  d.width = 800, d.height = 500;
  chart.drawing = &d;
  // The view has to be set up after the drawing and its size are in place and before ModelToScreen
  // is used, as the screen positions follow from it.
  chart.SetupView();
  float p[2];
  d.ModelToScreen(p, 25.0f, 10.0f, 0.0f);
  const std::string on = chart.CursorReadout(int(p[0]), int(p[1]));
  // Cutting the position to whole pixels can move the point slightly below 25 degrees, so the
  // check stops after the first digit. rfind from position 0 tests for a prefix.
  EXPECT_EQ(on.rfind(" Psychrometrics:  DB 2", 0), 0u) << on;
  EXPECT_NE(on.find("RH "), std::string::npos);
  EXPECT_NE(on.find("Enthalpy "), std::string::npos);
  // 2 g/kg above saturation at 20 degrees, and left of the chart.
  d.ModelToScreen(p, 20.0f, float(CalcSaturationMoisture(PsychStateFrom, 20.0) + 2.0), 0.0f);
  EXPECT_EQ(chart.CursorReadout(int(p[0]), int(p[1])), " Psychrometrics: Outside graph extents");
  d.ModelToScreen(p, -3.0f, 2.0f, 0.0f);
  EXPECT_EQ(chart.CursorReadout(int(p[0]), int(p[1])), " Psychrometrics: Outside graph extents");
}

TEST_F(PsychChart, SettingsAreKeptAndReadBack) {
  SetSettingsKey(settings_keys::kSkyvane);
  chart.SetRange(-10.0f, 0.0f, 45.0f, 30.0f);
  chart.SetPressure(90.0f);
  chart.snapSteps[0] = 0.5f;
  chart.cursor[1][0] = 18.0f;
  chart.WriteSettings();
  // The pressure is global and would still be 90 from the call above; resetting it proves that
  // ReadSettings brings it back.
  PsychStateFrom.pressure = kStandardPressure;
  PsychChartClass again(weather);
  again.ReadSettings();
  float a, b, c, d;
  again.GetRange(a, b, c, d);
  EXPECT_EQ(a, -10.0f);
  EXPECT_EQ(c, 45.0f);
  EXPECT_EQ(d, 30.0f);
  EXPECT_FLOAT_EQ(float(again.GetPressure()), 90.0f);
  EXPECT_FLOAT_EQ(again.snapSteps[0], 0.5f);
  EXPECT_FLOAT_EQ(again.cursor[1][0], 18.0f);
}

TEST_F(PsychChart, OperatingHoursFromZeroToTwentyFourAreTheWholeDay) {
  struct Case {
    int start, end, hour;
    bool passes;
  };
  // The end hour is excluded, so 8 to 17 passes 8 but not 17, and 24 is needed to let hour 23 in.
  // A start later than the end runs over midnight: 22 to 6 passes 23 and 5. Equal hours pass none.
  for (const Case& c : {Case{0, 24, 0, true}, Case{0, 24, 23, true}, Case{8, 17, 8, true}, Case{8, 17, 17, false},
                        Case{22, 6, 23, true}, Case{22, 6, 5, true}, Case{22, 6, 6, false}, Case{0, 0, 0, false},
                        Case{9, 9, 9, false}})
    EXPECT_EQ(OperatingHour(c.hour, c.start, c.end), c.passes) << c.start << ".." << c.end << " at " << c.hour;
}

TEST_F(PsychChart, FrequencyGridCountsSaturatedHoursAndRoundsDown) {
  chart.AllocateFrequencyGrid(50);
  struct Case {
    double t, rh;
    bool inside;
    int column, row;
  };
  // Columns are one degree wide and rows cover 5 % each: 99.9 / 5 is 19.98 and gives row 19. A
  // humidity of 100 would be row 20 and is put into 19 instead. A temperature of -0.5 must be
  // rejected before rounding, as plain truncation would make it column 0.
  for (const Case& c : {Case{0.5, 100.0, true, 0, 19}, Case{-0.5, 50.0, false, 0, 0}, Case{49.9, 0.0, true, 49, 0},
                        Case{50.0, 50.0, false, 0, 0}, Case{20.0, 99.9, true, 20, 19}, Case{20.0, 4.9, true, 20, 0}}) {
    int column = -1, row = -1;
    EXPECT_EQ(chart.FrequencyCell(c.t, c.rh, column, row), c.inside) << c.t << " " << c.rh;
    if (c.inside) {
      EXPECT_EQ(column, c.column);
      EXPECT_EQ(row, c.row);
    }
  }
  // A year of saturated hours fills the top row.
  for (auto& day : weather.record.hourly)
    for (auto& hour : day) hour.slot[kSlotTemperature] = 105, hour.slot[kSlotHumidity] = 100;
  ASSERT_EQ(chart.AnalyseClimate(), 1);
  // Each hour has 10.5 degrees and 100 %, so the cell in column 10, row 19 holds the whole year, a
  // share of 1.
  EXPECT_FLOAT_EQ(chart.FrequencyValue(10, 19), 1.0f);
  // The stored 105 is 10.5 degrees, so the expected neutral temperature is 17.6 + 3.255 = 20.855.
  EXPECT_NEAR(chart.neutralTemperature, 17.6f + 0.31f * 10.5f, 1e-4f);
}

}  // namespace
