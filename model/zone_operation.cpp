/*
 * Works out hourly running states, gains and air-flow conductances by combining a zone's or
 * object's stored settings with a schedule value or start and stop hours. Methods look up the
 * record first and return 0 when there is none, so callers need no check of their own. Wind takes
 * two routes: zone ventilation multiplies the damped speed by a flat terrain factor, while an
 * opening first converts the speed to its own height and then damps it. All results are computed
 * afresh from the model on each call.
 */
#include "model/zone_operation.h"

#include <cmath>

#include "common/calendar.h"
#include "libraries/schedule_library.h"

namespace {

// Thermal zones (zone flag 64) with one of these systems run mechanically:
// Mixed Mode, Air Conditioning, Heating Only, Cooling Only.
constexpr int kFirstMechanicalSystem = 2;

// Speeds above 1 m/s are damped to their square root.
float Damped(float speed) { return speed > 1.0f ? std::sqrt(speed) : speed; }

struct PowerLaw {
  float a, b;
};

// Wind speed profile coefficients by terrain class: open flat country (0 and
// others), country with scattered wind breaks (1), urban (2), city (3). The
// height is in metres.
PowerLaw TerrainPowerLaw(int terrainClass) {
  switch (terrainClass) {
    case 1: return {0.52f, 0.20f};
    case 2: return {0.35f, 0.25f};
    case 3: return {0.21f, 0.33f};
    default: return {0.68f, 0.17f};
  }
}

}  // namespace

float ZoneOperation::ScheduleValue(int schedule, int day, int hour, float defaultValue) const {
  return schedules_.GetValue(schedule, day, hour, defaultValue);
}

int ZoneOperation::IsZoneSystemOn(int zone, int hour, int weekday) const {
  const ZoneData* z = model_.GetZone(zone);
  if (!z) return 0;
  int start = weekday ? z->systemWeekdayStart : z->systemWeekendStart;
  int stop = weekday ? z->systemWeekdayStop : z->systemWeekendStop;
  // The general test at the end refuses hour 0, so a system set to run all day is answered before
  // it.
  if (start == 0 && stop == 24) return 1;
  // With 22 to 6 this gives hours 23, 24 and 1 to 6. Equal start and stop hours fall through to
  // the last test, which no hour can pass.
  if (stop < start) return hour > start || hour <= stop ? 1 : 0;  // over midnight
  return hour > start && hour <= stop ? 1 : 0;
}

int ZoneOperation::IsZoneHvacOn(int zone, int hour, int weekday, int requireMechanical) const {
  const ZoneData* z = model_.GetZone(zone);
  if (!z) return 0;
  if (requireMechanical && ((z->flags & kZoneThermal) == 0 || z->systemType < kFirstMechanicalSystem)) return 0;
  return IsZoneSystemOn(zone, hour, weekday);
}

float ZoneOperation::GetObjectOperation(int object, int day, int hour) const {
  const ObjectData* o = model_.GetObject(object);
  if (!o || o->type < kWindow) return 0.0f;
  // A valid schedule wins outright; the start and stop hours are then ignored, even where the
  // schedule gives 0.
  if (schedules_.IsValidIndex(o->schedule)) return ScheduleValue(o->schedule, day, hour, 0.0f);
  int start = o->startTime;
  int stop = o->stopTime;
  if (start == 0 && stop == 0) return 0.0f;
  // With 22 to 6 this gives hours 22 and 23 and 0 to 5; hour 6 is already off.
  if (start > stop) return hour >= start || hour < stop ? 1.0f : 0.0f;  // over midnight
  return hour >= start && hour < stop ? 1.0f : 0.0f;
}

float ZoneOperation::GetZoneOccupants(int zone, int day, int hour) const {
  const ZoneData* z = model_.GetZone(zone);
  if (!z) return 0.0f;
  // Without a valid schedule the system hours stand in, so the zone counts as either full or
  // empty.
  float fraction = schedules_.IsValidIndex(z->occupantSchedule)
                       ? ScheduleValue(z->occupantSchedule, day, hour, 0.0f)
                       : static_cast<float>(IsZoneSystemOn(zone, hour, IsWeekday(day + 1)));
  return z->occupants * fraction;
}

float ZoneOperation::GetZoneInternalGain(int zone, int day, int hour) const {
  const ZoneData* z = model_.GetZone(zone);
  if (!z) return 0.0f;
  // The default passed is 1, not 0 as for occupants, so falling back to it leaves the gain at full
  // strength.
  float s = ScheduleValue(z->sensibleSchedule, day, hour, 1.0f);
  return s * z->values[kZoneSensibleGains] * z->values[kZoneFloorArea];
}

float ZoneOperation::GetZoneInfiltration(int zone, int day, int hour) const {
  const ZoneData* z = model_.GetZone(zone);
  if (!z) return 0.0f;
  float s = ScheduleValue(z->ventilationSchedule, day, hour, 1.0f);
  return kAirHeatCapacity * s * z->values[kZoneInfiltration] * z->values[kZoneVolume];
}

float ZoneOperation::GetTerrainWindFactor() const {
  switch (model_.terrainClass) {
    case 1: return 0.8f;
    case 2: return 0.63f;
    case 3: return 0.58f;
    default: return 1.02f;
  }
}

float ZoneOperation::GetZoneVentilation(int zone, int day, int hour, float windSpeed) const {
  const ZoneData* z = model_.GetZone(zone);
  if (!z) return 0.0f;
  float v = Damped(windSpeed);
  bool doubleWind = (z->flags & kZoneDoubleWind) != 0;
  float w = doubleWind ? 2.0f : 1.0f;
  float i = doubleWind ? 1.0f : 0.5f;
  float s = ScheduleValue(z->ventilationSchedule, day, hour, 1.0f);
  float t = GetTerrainWindFactor();
  // Only the wind term carries the terrain factor and speed. For 100 m³, ventilation 1,
  // infiltration 0.5, schedule 1, default terrain, no double wind and 4 m/s, the speed is damped
  // to 2: 0.33 · 100 · (2.04 + 0.25) ≈ 75.6 W/K.
  return kAirHeatCapacity * z->values[kZoneVolume] *
         (t * w * s * z->values[kZoneVentilation] * v + i * s * z->values[kZoneInfiltration]);
}

float ZoneOperation::WindSpeedAtHeight(float heightMetres, float windSpeed) const {
  PowerLaw law = TerrainPowerLaw(model_.terrainClass);
  // At 10 m in open country the factor is 0.68 · 10^0.17 ≈ 1.01, so the reference speed is nearly
  // unchanged.
  return std::pow(heightMetres, law.b) * windSpeed * law.a;
}

float ZoneOperation::GetOpeningAirChanges(int object, int day, int hour, float windSpeed) const {
  const ObjectData* o = model_.GetObject(object);
  if (!o) return 0.0f;
  // The object's zone as GetObjectZone gives it (a negative zone is the
  // outside), without writing the correction back.
  int zone = o->zone < 0 ? 0 : o->zone;
  const ZoneData* z = model_.GetZone(zone);
  // Centres at or below ground stop here, since a negative height raised to a fractional power
  // would give NaN.
  if (!z || o->center.z < 0.000001f) return 0.0f;
  // Model lengths are millimetres; the wind profile takes metres.
  float u = Damped(WindSpeedAtHeight(o->center.z * 0.001f, windSpeed));
  // The double-wind coefficient is 12.2 times the other.
  float c = (z->flags & kZoneDoubleWind) != 0 ? 0.1940715f : 0.0159075f;
  float m = GetObjectOperation(object, day, hour);
  float changes = c * o->exposed * u * m * 3600.0f;
  float volume = z->values[kZoneVolume];
  // The factor 3600 turned a rate per second into one per hour; the volume test avoids dividing by
  // zero.
  return volume > 0.0f ? changes / volume : changes;
}
