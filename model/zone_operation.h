#pragma once
// Zone operation, gains and ventilation: small functions that turn a zone's
// stored settings into hourly quantities for the thermal calculation and the
// reports. They read the zone and object records, the schedule library and
// the model's terrain class, and change nothing, so the thermal calculation
// may call them from several threads at once.
//
// Days are 0 to 364 and are handed to the schedules as they are. The system
// hours of a zone (IsZoneSystemOn) count the hour that ends at h, so a system
// from 8 to 18 runs in the hours 9 to 18; the operating hours of an object
// (GetObjectOperation) count the hour that starts at h, so 8 to 18 runs in
// the hours 8 to 17.
#include "model/model3d.h"

class ScheduleClass;

// Indices of ZoneData::values (the model keeps them as a plain array).
enum ZoneValueIndex : int {
  kZoneVolume = 0,         // m³
  kZoneFloorArea = 2,      // m²
  kZoneInfiltration = 6,   // air changes per hour
  kZoneVentilation = 7,    // air changes per hour per unit of wind speed
  kZoneSensibleGains = 12  // W/m²
};

// Volumetric heat capacity of air per hour: ρ·cp / 3600 in W·h/(m³·K).
inline constexpr float kAirHeatCapacity = 0.33f;

class ZoneOperation {
 public:
  ZoneOperation(const Model3DClass& model, const ScheduleClass& schedules)
      : model_(model), schedules_(schedules) {}

  // 1 when the zone's HVAC system runs in the hour ending at `hour` (1 to
  // 24) of a weekday (`weekday` non-zero) or weekend day; 0 for an invalid
  // zone.
  int IsZoneSystemOn(int zone, int hour, int weekday) const;
  // As IsZoneSystemOn; with `requireMechanical`, 0 unless the zone is a
  // thermal zone with a mechanical system (system type 2 or higher).
  int IsZoneHvacOn(int zone, int hour, int weekday, int requireMechanical) const;
  // Operating fraction 0 to 1 of an opening, light or appliance (element
  // types from Window on): its schedule, else its start and stop hours.
  float GetObjectOperation(int object, int day, int hour) const;
  // People present.
  float GetZoneOccupants(int zone, int day, int hour) const;
  // Internal sensible gain in W.
  float GetZoneInternalGain(int zone, int day, int hour) const;
  // Infiltration conductance in W/K.
  float GetZoneInfiltration(int zone, int day, int hour) const;
  // Infiltration and wind-driven ventilation conductance in W/K, for a wind
  // speed in m/s.
  float GetZoneVentilation(int zone, int day, int hour, float windSpeed) const;
  // Wind factor of the model's terrain class.
  float GetTerrainWindFactor() const;
  // Air changes per hour of the object's zone caused by the opening, for a
  // wind speed in m/s at the weather station.
  float GetOpeningAirChanges(int object, int day, int hour, float windSpeed) const;

  // Wind speed at a height (metres) above ground of the model's terrain
  // class, for a reference wind speed: the power law v·a·z^b.
  float WindSpeedAtHeight(float heightMetres, float windSpeed) const;

 private:
  float ScheduleValue(int schedule, int day, int hour, float defaultValue) const;

  const Model3DClass& model_;
  const ScheduleClass& schedules_;
};
