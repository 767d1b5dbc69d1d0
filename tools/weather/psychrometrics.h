#pragma once
// Moist-air functions at a given atmospheric pressure: saturation from an
// Antoine-form vapour pressure, relative humidity, dew point, wet bulb,
// enthalpy and specific volume. Temperatures in degrees C, moisture content
// in g/kg of dry air, relative humidity in %, pressure in kPa.

struct PsychState {
  PsychState() = default;
  // Fills every field from a dry bulb and a moisture content (clamped to
  // 100 degrees and to 0..saturation); returns the state.
  PsychState& SetFromDbtAh(double dryBulb, double moisture);
  // The same from a relative humidity, clamped to 0..100 %.
  PsychState& SetFromDbtRh(double dryBulb, double relativeHumidity);

  double dryBulb = 25.0;
  double wetBulb = 0.0;
  double moisture = 0.0;
  double relativeHumidity = 60.0;
  double vapourPressure = 0.0;
  double pressure = 101.365;  // the one input; the Set operations never change it
  double specificVolume = 0.0;
  double dewPoint = 0.0;
  double enthalpy = 0.0;
};

// The pressure context of the program's moist-air callers (the chart's first
// cursor point) and the chart's second point; both carry the same pressure.
extern PsychState PsychStateFrom;
extern PsychState PsychStateTo;

// a / b, or the largest single-precision value when b is exactly 0.
double SafeDivide(double a, double b);
double CalcSaturationMoisture(const PsychState& state, double dryBulb);
double CalcDewPoint(const PsychState& state, double moisture);
// 0 when the 5-degree search up to 145 degrees never passes the target.
double CalcWetBulb(const PsychState& state, double dryBulb, double moisture);
// The first multiple of 0.1 g/kg whose dew point reaches the given one; 0
// when none below 50 g/kg does.
double CalcMoistureFromDewPoint(const PsychState& state, double dewPoint);
double CalcRelativeHumidity(const PsychState& state, double dryBulb, double moisture);
double CalcMoistureContent(const PsychState& state, double dryBulb, double relativeHumidity);
// The moisture content of air with the given dry and wet bulb (the inverse
// of CalcWetBulb's balance), at least 0.
double CalcMoistureFromWetBulb(const PsychState& state, double dryBulb, double wetBulb);
