#pragma once
// Thermal comfort after ISO 7730 (Fanger): the predicted mean vote (PMV,
// -3 cold .. +3 hot) and the predicted percentage of dissatisfied (PPD),
// and the comfort of a thermal zone at a time of day.
#include <functional>

class Model3DClass;

struct ComfortInputs {
  float clo = 1.0f;   // clothing insulation, clo
  float met = 1.0f;   // metabolic rate, met
  float ta = 21.0f;   // air temperature, degC
  float tr = 20.0f;   // mean radiant temperature, degC
  float vel = 0.5f;   // relative air velocity, m/s
  float rh = 60.0f;   // relative humidity, %
  float pmv = 0.0f;   // result
  float ppd = 0.0f;   // result, %
};
static_assert(sizeof(ComfortInputs) == 32);

// Clamps clo and met to 0..4, vel to 0..2 and tr to -30..70 (written back),
// then computes pmv and ppd. Returns 1.
int CalcPMV(ComfortInputs* io);

// The zone's comfort inputs: relative humidity (design value 9), clothing
// (design value 10) and metabolic rate (occupant activity + 1).
void GetZoneComfortInputs(const Model3DClass& model, int zone, float* rh, float* clo, float* met);
// 1 when the object is a surface of the zone other than a light or a void.
int IsZoneSurface(const Model3DClass& model, int object, int zone);

// What a zone without calculated temperatures (not thermal, or its day never
// calculated: all hours 0) is taken to hold: the air and the mean radiant
// temperature of the comfort defaults of the grid, not a room at 0 degrees.
inline constexpr float kFallbackAirTemperature = 21.0f;
inline constexpr float kFallbackRadiantTemperature = 26.0f;

// Comfort in a zone at a decimal hour of the zone's calculated day: the air
// temperature interpolated between the zone's hourly temperatures (hour 23
// runs on to hour 0), the mean radiant temperature from its surfaces
// weighted by area (value 0), each at value 7 x 0.123 / area above the air
// (surfaces outside -20..200 degC left out), air speed from design value 8.
// A zone that holds no temperatures is taken at the fallback temperatures
// above (its surfaces' value 7 term added to the radiant one).
// `prepareDay` (when given) runs the checks and the daily temperature
// calculation for the requested day first; it answers false to refuse.
// 0 for an invalid zone or a refused day, else 1.
int CalcZoneComfort(Model3DClass& model, int zone, int day, float hour, ComfortInputs* io,
                    const std::function<bool(int day)>& prepareDay);
// The same on the zone's temperatures as they stand.
int CalcZoneComfort(Model3DClass& model, int zone, float hour, ComfortInputs* io);
