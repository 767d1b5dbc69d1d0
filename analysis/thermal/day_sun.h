#pragma once
// The sun of one day, worked out once for every surface of the model: the
// hours from sunrise to sunset and, for each, the direction towards the sun
// and the cell of the shading tables it stands in. The daily solution asks
// the incident solar radiation of every surface of every day; the positions
// of the sun are the same for all of them.
#include "common/sun_position.h"
#include "common/vector3d.h"

class Model3DClass;
class ShadingTableSet;
struct LocationData;

struct DaySun {
  // The day of a date (month 0..11) at the site, as the shading module takes it.
  void Compute(const SunPositionClass& site, int dayOfMonth, int month);

  int day = 0;          // 0..364, the climate's day
  int firstHour = 0;    // sunrise rounded to the hour
  int lastHour = 0;     // sunset rounded to the hour (not included)
  Vector3D towards[24];  // unit vector towards the sun in the middle of the hour (z: sine of its altitude)
  int cell[24] = {};     // its shading table cell, -1 outside the table
};

// The incident solar radiation (Wh/m2) on the object in each hour of the
// day and the day's total, truncated: ObjectShading::CalcDailyIncidentSolar
// (analysis/solar/object_shading.h) on the day's sun, taken in the middle
// of each hour. Isotropic sky: the diffuse at (1 + sin e) / 2 and the
// ground's 0.2 of the global horizontal radiation (diffuse + direct x sin
// of the sun's altitude) at (1 - sin e) / 2, e the elevation of the normal,
// both through the table's mean visible part; the beam while the sun is in
// front, through the table's unshaded share, less the Fresnel reflectance
// for a window.
int DailyIncidentSolar(const Model3DClass& model, int object, const DaySun& sun, const LocationData& climate,
                       const ShadingTableSet& tables, float hourly[24]);
