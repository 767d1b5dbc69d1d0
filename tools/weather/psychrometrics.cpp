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

// The pressure a state's volume and vapour pressure are worked at: its own,
// or the standard 101.365 kPa when it holds no pressure at all.
Real StatePressure(double pressure) {
  return pressure > 0.0 && std::isfinite(pressure) ? Real(pressure) : Real(kStandardPressure);
}

Real SafeDivideL(Real a, Real b) { return b == 0.0L ? Real(kLargest) : a / b; }

// Saturation vapour pressure in mmHg.
Real SaturationPressure(Real t) { return std::pow(10.0L, 8.10765L - SafeDivideL(1750.286L, t + 235.0L)); }

// Saturation moisture content over water at t; where water boils at the
// pressure (or the pressure is not one) no amount of vapour saturates the
// air: the largest value, never a negative one.
Real SaturationMoisture(Real pressure, Real t) {
  if (!(pressure > 0.0L) || !std::isfinite(double(pressure))) return Real(kLargest);
  const Real ps = SaturationPressure(t);
  const Real rest = 7.5L * pressure - ps;
  if (!(rest > 0.0L) || !std::isfinite(double(ps))) return Real(kLargest);
  return 622.0L * ps / rest;
}

// The wet bulb below 0 degrees is an ice bulb: its saturation is over ice
// (the Magnus form of Alduchov and Eskridge, scaled to meet the water curve
// at 0 degrees so that the two join) and its vapour leaves by sublimation,
// whose latent heat is 2834 / 2501 of evaporation's. Over the bulb's first
// 2 K below 0 the latent heat passes from the one to the other, so that the
// wet bulb does not jump where the bulb freezes (with both heats at 0 degrees
// the balance has two roots there, one on each side).
constexpr Real kIceLatentRatio = 2834.0L / 2501.0L;
constexpr Real kFreezingBlend = 2.0L;

Real BulbSaturationMoisture(Real pressure, Real t) {
  if (t >= 0.0L || !(pressure > 0.0L) || !std::isfinite(double(pressure))) return SaturationMoisture(pressure, t);
  const Real ps = SaturationPressure(0.0L) * std::exp(22.587L * t / (273.86L + t));
  const Real rest = 7.5L * pressure - ps;
  if (!(rest > 0.0L)) return Real(kLargest);
  return 622.0L * ps / rest;
}

Real BulbLatentFactor(Real t) {
  const Real f = t >= 0.0L ? 0.0L : t <= -kFreezingBlend ? 1.0L : -t / kFreezingBlend;
  return kWetBulbFactor * (1.0L + (kIceLatentRatio - 1.0L) * f);
}

// The temperature at which water boils at the pressure (degrees C).
Real BoilingPoint(Real pressure) { return 1750.286L / (8.10765L - std::log10(7.5L * pressure)) - 235.0L; }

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
  const Real pressure = state.pressure;
  if (!std::isfinite(dryBulb) || !std::isfinite(moisture) || !(pressure > 0.0L) || !std::isfinite(state.pressure))
    return 0.0;
  const Real db = dryBulb, w = moisture > 0.0 ? moisture : 0.0;
  // Air at or above the boiling point has no wet bulb: 0, the answer of a
  // search that fails.
  const Real boiling = BoilingPoint(pressure);
  if (!(db < boiling)) return 0.0;
  // The bulb's balance: the heat the air gives up on its way down to the
  // bulb equals the heat that takes the vapour off it:
  //   g(t) = t + k(t) (ws(t) - w) - dry bulb = 0,
  // g rising with t. Air holding at least the bulb's saturation at the dry
  // bulb (saturated, or over ice above its saturation) cannot cool it: the
  // wet bulb is the dry bulb.
  auto g = [&](Real t) { return t + BulbLatentFactor(t) * (BulbSaturationMoisture(pressure, t) - w) - db; };
  if (g(db) <= 1e-9L) return dryBulb;  // the margin: ws rounded to a double
  Real low = db - 1.0L, high = db;
  for (Real step = 1.0L; g(low) > 0.0L; step *= 2.0L) {
    high = low;
    low -= step;
    if (low < -300.0L) return dryBulb;  // cannot happen for real air
  }
  for (int i = 0; i < 80 && high - low > 1e-9L; ++i) {
    const Real middle = 0.5L * (low + high);
    (g(middle) > 0.0L ? high : low) = middle;
  }
  return double(0.5L * (low + high));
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
  Real w = moisture > 0.0 ? moisture : 0.0;  // none below 0 (or not a number)
  if (w > ws) w = ws;
  return double(SafeDivideL(w, ws) * 100.0L);
}

double CalcMoistureContent(const PsychState& state, double dryBulb, double relativeHumidity) {
  const Real ws = SaturationMoisture(state.pressure, dryBulb);
  // A humidity below 0 % (or not a number) holds no water, one above
  // 100 % no more than saturated air.
  if (!(relativeHumidity > 0.0)) return 0.0;
  return relativeHumidity >= 100.0 ? double(ws) : double(0.01L * relativeHumidity * ws);
}

double CalcVapourPressure(const PsychState& state, double moisture) {
  // The vapour's share of the air's moles: w / 622 over 1 + w / 622, as the
  // dew point reads it.
  const Real w = moisture > 0.0 ? Real(moisture) : 0.0L;
  return double(StatePressure(state.pressure) * w / (622.0L + w));
}

double CalcSpecificVolume(const PsychState& state, double dryBulb, double moisture) {
  // The volume at the standard pressure, scaled as a gas's volume is by the
  // pressure it is under.
  const Real w = moisture > 0.0 ? Real(moisture) : 0.0L;
  const Real standard = (0.4854368L * w + Real(dryBulb) + 270.5L) / 350.0L;
  return double(standard * Real(kStandardPressure) / StatePressure(state.pressure));
}

double CalcMoistureFromWetBulb(const PsychState& state, double dryBulb, double wetBulb) {
  if (!std::isfinite(dryBulb) || !std::isfinite(wetBulb)) return 0.0;
  const Real t = wetBulb;
  const Real w = BulbSaturationMoisture(state.pressure, t) - (Real(dryBulb) - t) / BulbLatentFactor(t);
  return w > 0.0L && w < Real(kLargest) ? double(w) : 0.0;
}

namespace {

void FillDerived(PsychState& s) {
  s.enthalpy = double(2.525252525L * s.moisture + s.dryBulb);
  s.wetBulb = CalcWetBulb(s, s.dryBulb, s.moisture);
  s.specificVolume = CalcSpecificVolume(s, s.dryBulb, s.moisture);
  s.dewPoint = CalcDewPoint(s, s.moisture);
  s.vapourPressure = CalcVapourPressure(s, s.moisture);
}

// The dry bulb of a state: at most 100 degrees, at least -100 (below that
// the saturation formula has no meaning), 0 when it is not a number.
double StateDryBulb(double t) { return t > 100.0 ? 100.0 : t < -100.0 ? -100.0 : t == t ? t : 0.0; }

}  // namespace

PsychState& PsychState::SetFromDbtAh(double dryBulbIn, double moistureIn) {
  dryBulb = StateDryBulb(dryBulbIn);
  moisture = moistureIn >= 0.0 ? moistureIn : 0.0;
  const Real ws = SaturationMoisture(pressure, dryBulb);
  if (moisture > ws) moisture = double(ws);
  relativeHumidity = double(SafeDivideL(moisture, ws) * 100.0L);
  FillDerived(*this);
  return *this;
}

PsychState& PsychState::SetFromDbtRh(double dryBulbIn, double relativeHumidityIn) {
  dryBulb = StateDryBulb(dryBulbIn);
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
