/*
 * Turns temperatures, humidity, air speed, clothing and activity into a comfort vote and a
 * percentage of dissatisfied people. For a zone, the inputs are gathered from its hourly
 * temperatures, its surfaces and its design values into one ComfortInputs record, which CalcPMV
 * then clamps and completes in place. The hourly temperatures must be up to date before they are
 * read, and the preparation callback of the day variant gives the caller the place to see to that.
 */
#include "analysis/solar/comfort.h"

#include <algorithm>
#include <cmath>

#include "analysis/solar/zone_temperature_display.h"
#include "model/model3d.h"

namespace {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

int CalcPMV(ComfortInputs* io) {
  io->clo = Clamp(io->clo, 0.0f, 4.0f);
  io->met = Clamp(io->met, 0.0f, 4.0f);
  io->vel = Clamp(io->vel, 0.0f, 2.0f);
  io->tr = Clamp(io->tr, -30.0f, 70.0f);
  const double ta = io->ta, tr = io->tr, vel = io->vel, rh = io->rh;
  // Vapour pressure in Pa: 60 % at 21 degC gives 600 x exp(0.911), about 1490. Neither rh nor ta
  // is clamped above.
  const double pa = rh * 10.0 * std::exp(16.6536 - 4030.183 / (ta + 235.0));
  const double icl = 0.155 * io->clo;
  const double m = 58.15 * io->met;
  const double mw = m;  // no external work
  const double fcl = icl >= 0.078 ? 1.05 + 0.645 * icl : 1.0 + 1.29 * icl;
  const double hcf = 12.1 * std::sqrt(vel);
  const double taa = ta + 273.0, tra = tr + 273.0;
  const double tcla = taa + (35.5 - ta) / (3.5 * (6.45 * icl + 0.1));
  const double p1 = icl * fcl, p2 = 3.96 * p1, p3 = 100.0 * p1, p4 = p1 * taa;
  const double p5 = 308.7 - 0.028 * mw + p2 * std::pow(tra / 100.0, 4.0);
  double xn = tcla / 100.0, xf = xn, hc = hcf;
  // The clothing temperature and the convection coefficient depend on each other, so they are
  // iterated, in hundredths of a kelvin. Averaging with the previous value damps swings. A
  // difference below 0.00015 (0.015 K) ends the loop; after 50 passes the last value is used as it
  // stands.
  for (int n = 0; n < 50; ++n) {
    xf = (xf + xn) / 2.0;
    const double hcn = 2.38 * std::pow(std::fabs(100.0 * xf - taa), 0.25);
    hc = std::max(hcf, hcn);
    xn = (p5 + p4 * hc - p2 * std::pow(xf, 4.0)) / (100.0 + p3 * hc);
    if (std::fabs(xn - xf) < 0.00015) break;
  }
  const double tcl = 100.0 * xn - 273.0;
  // Losses in W/m2: skin diffusion, sweating (none up to 1 met), latent and dry respiration,
  // radiation, convection.
  const double hl1 = 0.00305 * (5733.0 - 6.99 * mw - pa);
  const double hl2 = mw > 58.15 ? 0.42 * (mw - 58.15) : 0.0;
  const double hl3 = 0.000017 * m * (5867.0 - pa);
  const double hl4 = 0.0014 * m * (34.0 - ta);
  const double hl5 = 3.96 * fcl * (std::pow(xn, 4.0) - std::pow(tra / 100.0, 4.0));
  const double hl6 = fcl * hc * (tcl - ta);
  const double ts = 0.303 * std::exp(-0.036 * m) + 0.028;
  const double pmv = ts * (mw - hl1 - hl2 - hl3 - hl4 - hl5 - hl6);
  io->pmv = float(pmv);
  // A vote of 0 still leaves 100 - 95 = 5 % dissatisfied; 1 or -1 gives about 26 %.
  io->ppd = float(100.0 - 95.0 * std::exp(-0.03353 * std::pow(pmv, 4.0) - 0.2179 * pmv * pmv));
  return 1;
}

// An unknown zone leaves the three outputs as the caller set them.
void GetZoneComfortInputs(const Model3DClass& model, int zone, float* rh, float* clo, float* met) {
  const ZoneData* z = model.GetZone(zone);
  if (z == nullptr) return;
  *rh = model.GetZoneDesignValue(zone, 9);
  *clo = model.GetZoneDesignValue(zone, 10);
  *met = float(z->occupantActivity) + 1.0f;
}

int IsZoneSurface(const Model3DClass& model, int object, int zone) {
  const ObjectData* o = model.GetObject(object);
  if (o == nullptr || o->zone != zone) return 0;
  if (o->type == kLight || o->type == kVoid) return 0;
  return (o->flags & kObjSurface) ? 1 : 0;
}

int CalcZoneComfort(Model3DClass& model, int zone, float hour, ComfortInputs* io) {
  const ZoneData* z = model.GetZone(zone);
  if (z == nullptr) return 0;
  auto temperature = [&](int h) { return h >= 0 && h < 24 ? z->temperature[h] : 0.0f; };
  const int h = int(hour);
  const int next = h > 22 ? 0 : h + 1;
  // The thermal engine writes the temperatures of thermal zones only: a zone
  // it never reached is answered as the grid's comfort takes it, not as a
  // room at 0 degrees.
  const bool calculated = ZoneHoldsTemperatures(*z);
  // With 20 degrees at 14 h and 24 at 15 h, hour 14.25 gives 20 + 4 x 0.25 = 21.
  const float ta = calculated ? temperature(h) + (temperature(next) - temperature(h)) * (hour - float(h))
                              : kFallbackAirTemperature;
  const float base = calculated ? ta : kFallbackRadiantTemperature;
  double sum = 0.0, weighted = 0.0;
  for (int k = model.GetObjectCount() - 1; k >= 0; --k) {
    if (!IsZoneSurface(model, k, zone)) continue;
    const float area = model.GetObjectValue(k, 0);
    if (!(area > 0.0f)) continue;
    // A value 7 of 200 on an area of 10 puts the surface 200 x 0.123 / 10 = 2.46 degrees above the
    // base.
    const float ts = model.GetObjectValue(k, 7) * 0.123f / area + base;
    if (ts > -20.0f && ts < 200.0f) {
      sum += area;
      weighted += double(area) * ts;
    }
  }
  GetZoneComfortInputs(model, zone, &io->rh, &io->clo, &io->met);
  io->vel = model.GetZoneDesignValue(zone, 8);
  io->tr = sum > 0.0 ? float(weighted / sum) : base;
  io->ta = ta;
  return CalcPMV(io);
}

// The zone is checked first, so an invalid one never starts the day's calculation.
int CalcZoneComfort(Model3DClass& model, int zone, int day, float hour, ComfortInputs* io,
                    const std::function<bool(int day)>& prepareDay) {
  if (!model.IsValidZone(zone)) return 0;
  if (prepareDay && !prepareDay(day)) return 0;
  return CalcZoneComfort(model, zone, hour, io);
}
