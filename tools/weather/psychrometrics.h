#pragma once
// Moist-air functions at a given atmospheric pressure: saturation from an
// Antoine-form vapour pressure, relative humidity, dew point, wet bulb,
// enthalpy and specific volume. Temperatures in degrees C, moisture content
// in g/kg of dry air, relative humidity in %, pressure in kPa.
//
// Saturation, relative humidity and dew point are over water at every
// temperature, as weather files state them (their humidities below 0 degrees
// are over water); only the wet bulb's own saturation is over ice below 0.
// Every function gives a number for any argument (no NaN): where water boils
// at the pressure, or the pressure is not one, no moisture saturates the air
// and the saturation moisture content is the largest single-precision value.

// The pressure of a constructed state (kPa): the weather program's standard
// atmosphere, 101.365 (not 101.325).
inline constexpr double kStandardPressure = 101.365;

struct PsychState {
  PsychState() = default;
  // Fills every field from a dry bulb and a moisture content (the dry bulb
  // held to -100..100 degrees, 0 when not a number; the moisture to
  // 0..saturation); returns the state.
  PsychState& SetFromDbtAh(double dryBulb, double moisture);
  // The same from a relative humidity, clamped to 0..100 %.
  PsychState& SetFromDbtRh(double dryBulb, double relativeHumidity);

  double dryBulb = 25.0;
  double wetBulb = 0.0;
  double moisture = 0.0;
  double relativeHumidity = 60.0;
  double vapourPressure = 0.0;
  double pressure = kStandardPressure;  // the one input; the Set operations never change it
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
// The wet bulb: never above the dry bulb and equal to it for saturated air;
// below 0 degrees the bulb is ice (see the .cpp), and the result runs on
// without a step where the bulb freezes. 0 for air at or above the boiling
// point, or when an argument or the pressure is not a number.
double CalcWetBulb(const PsychState& state, double dryBulb, double moisture);
// The first multiple of 0.1 g/kg whose dew point reaches the given one; 0
// when none below 50 g/kg does.
double CalcMoistureFromDewPoint(const PsychState& state, double dewPoint);
double CalcRelativeHumidity(const PsychState& state, double dryBulb, double moisture);
double CalcMoistureContent(const PsychState& state, double dryBulb, double relativeHumidity);
// The partial pressure of the vapour (kPa) in air of the moisture content at
// the state's pressure: P w / (622 + w). About 0.16 kPa per g/kg near sea
// level, and less where the air is thinner.
double CalcVapourPressure(const PsychState& state, double moisture);
// The volume of moist air per kilogram of dry air (m3/kg): the linear form
// (0.4854 w + t + 270.5) / 350 at 101.365 kPa, scaled by 101.365 over the
// state's pressure (a state without a usable pressure is taken at 101.365).
double CalcSpecificVolume(const PsychState& state, double dryBulb, double moisture);
// The moisture content of air with the given dry and wet bulb (the inverse
// of CalcWetBulb's balance, ice below 0 degrees), at least 0.
double CalcMoistureFromWetBulb(const PsychState& state, double dryBulb, double wetBulb);
