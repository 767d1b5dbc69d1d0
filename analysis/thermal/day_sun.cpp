#include "analysis/thermal/day_sun.h"

#include <algorithm>
#include <cmath>

#include "analysis/solar/shading_tables.h"
#include "common/calendar.h"
#include "common/geometry.h"
#include "common/location_data.h"
#include "libraries/building_physics.h"
#include "libraries/element_record.h"
#include "model/element_properties.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {
// More than any surface can receive in a day: such a total is not believed.
constexpr double kMostDailyTotal = 20000.0;
// The reflectance of the ground in front of a surface.
constexpr float kGroundReflectance = 0.2f;
}  // namespace

void DaySun::Compute(const SunPositionClass& site, int dayOfMonth, int month) {
  int dom = dayOfMonth, mon = month;
  const int dayOfYear = DateToDayOfYear(&dom, &mon);
  SunPositionClass sun;
  sun.CopyFrom(site, dayOfYear);
  day = sun.dayOfYear - 1;
  firstHour = std::max(0, int(sun.sunrise + 0.5f));
  lastHour = std::min(24, int(sun.sunset + 0.5f));
  for (int h = 0; h < 24; ++h) {
    cell[h] = -1;
    towards[h] = Vector3D();
  }
  for (int h = firstHour; h < lastHour; ++h) {
    // The climate's hour h runs from h to h + 1: the sun of its middle.
    sun.SetHour(float(h) + 0.5f);
    Vector3D p;
    sun.PointTowardsSun(&p, 0.0f, 0.0f, 0.0f, 1.0f);
    NormaliseVector(p);
    towards[h] = p;
    cell[h] = FindSunCell(sun.azimuth, sun.altitude, sun.northAngle);
  }
}

int DailyIncidentSolar(const Model3DClass& model, int object, const DaySun& sun, const LocationData& climate,
                       const ShadingTableSet& tables, float hourly[24]) {
  for (int h = 0; h < 24; ++h) hourly[h] = 0.0f;
  if (!model.IsValidObject(object)) return 0;
  const ObjectData& o = model.objects[object];
  const bool closedSurface = (o.flags & kObjSurface) && (o.flags & kObjClosed);
  const Vector3D normal = closedSurface ? FrontNormal(o) : Vector3D(0.0f, 1.0f, 0.0f);
  const float sinE = std::clamp(normal.z, -1.0f, 1.0f);
  const float skyFactor = (1.0f + sinE) / 2.0f, groundFactor = (1.0f - sinE) / 2.0f;
  const ShadingTable* table = tables.Table(o.shadingMask);
  // A table's summary is the share of the sky's light on the surface, its
  // tilt included; the terms below take the tilt themselves, so the share
  // is taken relative to the open sky the surface faces.
  const float skyShare = table ? float(table->summary) * 0.01f : 1.0f;
  const float visible = skyFactor > 1e-3f ? std::min(1.0f, skyShare / skyFactor) : 1.0f;
  const bool window = o.type == kWindow;
  const float refractive = window ? ElementPropertyOf(o.material, ElementProp::kRefractiveIndex) : 0.0f;
  double total = 0.0;
  for (int h = sun.firstHour; h < sun.lastHour; ++h) {
    const float direct = climate.GetDirectRadiation(sun.day, h), diffuse = climate.GetDiffuseRadiation(sun.day, h);
    // The ground reflects its share of the global horizontal radiation.
    const float global = diffuse + direct * std::max(0.0f, sun.towards[h].z);
    const float ground = global * kGroundReflectance * groundFactor;
    const float sky = diffuse * skyFactor;
    const float s = table && sun.cell[h] >= 0 ? float(table->cells[sun.cell[h]]) * 0.01f : 0.0f;
    const float unshaded = s >= 0.0f ? 1.0f - s : 0.0f;
    const float cosine = std::clamp(normal.x * sun.towards[h].x + normal.y * sun.towards[h].y + normal.z * sun.towards[h].z,
                                    -1.0f, 1.0f);
    float beam = direct * std::max(0.0f, cosine);
    if (window && beam > 0.0f) beam *= 1.0f - CalcFresnelReflectance(std::acos(cosine), refractive);
    const float value = (sky + ground) * visible + unshaded * beam;
    hourly[h] = value > 0.0f ? value : 0.0f;
    total += hourly[h];
  }
  if (total < 0.0 || total > kMostDailyTotal) total = 0.0;  // the hours keep their values
  return int(total);
}
