#include "tools/weather/psychrometrics.h"

#include <cmath>
#include <vector>

PsychState PsychStateFrom;
PsychState PsychStateTo;

namespace {

using Real = long double;

constexpr double kLargest = 3.4028235e38;
// The wet bulb's balance: t + k ws(t) = dry bulb + k w.
constexpr Real kWetBulbFactor = 2.4528L;

Real SafeDivideL(Real a, Real b) { return b == 0.0L ? Real(kLargest) : a / b; }

// Saturation vapour pressure in mmHg.
Real SaturationPressure(Real t) { return std::pow(10.0L, 8.10765L - SafeDivideL(1750.286L, t + 235.0L)); }

Real SaturationMoisture(Real pressure, Real t) {
  const Real ps = SaturationPressure(t);
  return 622.0L * SafeDivideL(ps, 7.5L * pressure - ps);
}

Real DewPoint(Real pressure, Real w) {
  const Real x = w / 622.0L;
  const Real pv = SafeDivideL(x * 7.5L * pressure, x + 1.0L);
  const Real l = pv > 0.0L ? std::log10(pv) : 0.0L;
  return SafeDivideL(1750.286L, 8.10765L - l) - 235.0L;
}

}  // namespace

double SafeDivide(double a, double b) { return b == 0.0 ? kLargest : a / b; }

double CalcSaturationMoisture(const PsychState& state, double dryBulb) {
  return double(SaturationMoisture(state.pressure, dryBulb));
}

double CalcDewPoint(const PsychState& state, double moisture) { return double(DewPoint(state.pressure, moisture)); }

double CalcWetBulb(const PsychState& state, double dryBulb, double moisture) {
  const Real target = dryBulb + kWetBulbFactor * moisture;
  Real previousH = 0.0L;
  for (int i = 0; i < 30; ++i) {
    const Real t = 5.0L * i;
    const Real h = t + kWetBulbFactor * SaturationMoisture(state.pressure, t);
    if (h > target && i > 0) {
      // Linear interpolation at the target, in single precision.
      const float x0 = float(previousH), x1 = float(h), y0 = float(t - 5.0L), y1 = float(t);
      if (x0 == x1) return double((y0 + y1) * 0.5f);
      return double(y0 + (float(target) - x0) * (y1 - y0) / (x1 - x0));
    }
    previousH = h;
  }
  return 0.0;
}

double CalcMoistureFromDewPoint(const PsychState& state, double dewPoint) {
  // The steps of 0.1 accumulated in single precision, as a table; the dew
  // point rises with the moisture content, so the first step that reaches
  // the given one is found by halving instead of walking all 500.
  static const std::vector<float> steps = [] {
    std::vector<float> w;
    for (float v = 0.0f; v < 50.0f; v += 0.1f) w.push_back(v);
    return w;
  }();
  // A content of 0 has the dew point of L = 0 (about -19 degrees), above
  // those of the smallest contents; from 0.1 on the dew point only rises.
  if (float(DewPoint(state.pressure, 0.0L)) >= dewPoint) return 0.0;
  std::size_t low = 1, high = steps.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (float(DewPoint(state.pressure, steps[mid])) >= dewPoint)
      high = mid;
    else
      low = mid + 1;
  }
  return low < steps.size() ? double(steps[low]) : 0.0;
}

double CalcRelativeHumidity(const PsychState& state, double dryBulb, double moisture) {
  const Real ws = SaturationMoisture(state.pressure, dryBulb);
  Real w = moisture;
  if (w > ws) w = ws;
  return double(SafeDivideL(w, ws) * 100.0L);
}

double CalcMoistureContent(const PsychState& state, double dryBulb, double relativeHumidity) {
  const Real ws = SaturationMoisture(state.pressure, dryBulb);
  Real w = 0.01L * relativeHumidity * ws;
  if (w > ws) w = ws;
  return double(w);
}

double CalcMoistureFromWetBulb(const PsychState& state, double dryBulb, double wetBulb) {
  const Real w =
      SaturationMoisture(state.pressure, wetBulb) - (Real(dryBulb) - Real(wetBulb)) / kWetBulbFactor;
  return w > 0.0L ? double(w) : 0.0;
}

namespace {

void FillDerived(PsychState& s) {
  s.enthalpy = double(2.525252525L * s.moisture + s.dryBulb);
  s.wetBulb = CalcWetBulb(s, s.dryBulb, s.moisture);
  s.specificVolume = double((0.4854368L * s.moisture + s.dryBulb + 270.5L) / 350.0L);
  s.dewPoint = CalcDewPoint(s, s.moisture);
  s.vapourPressure = double(0.16L * s.moisture);
}

}  // namespace

PsychState& PsychState::SetFromDbtAh(double dryBulbIn, double moistureIn) {
  dryBulb = dryBulbIn > 100.0 ? 100.0 : dryBulbIn;
  moisture = moistureIn < 0.0 ? 0.0 : moistureIn;
  const Real ws = SaturationMoisture(pressure, dryBulb);
  if (moisture > ws) moisture = double(ws);
  relativeHumidity = double(SafeDivideL(moisture, ws) * 100.0L);
  FillDerived(*this);
  return *this;
}

PsychState& PsychState::SetFromDbtRh(double dryBulbIn, double relativeHumidityIn) {
  dryBulb = dryBulbIn > 100.0 ? 100.0 : dryBulbIn;
  relativeHumidity = relativeHumidityIn;
  if (!(relativeHumidity >= 0.0)) relativeHumidity = 0.0;
  if (relativeHumidity > 100.0) relativeHumidity = 100.0;
  const Real ws = SaturationMoisture(pressure, dryBulb);
  Real w = 0.01L * relativeHumidity * ws;
  if (w > ws) w = ws;
  moisture = double(w);
  FillDerived(*this);
  return *this;
}
