// The shading keys of the property queries: the shading table's cell size
// and options, the shaded part of the sky at the sun, and the radiation on
// the current object over a range of days. The table of the current object
// is worked out when the one kept is another object's (the queries' own
// table set, so the model's tables are left as they are).
#include <algorithm>
#include "common/angles.h"
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/solar/object_shading.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/shading_tables.h"
#include "analysis/solar/sky_models.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "commands/program_interface.h"
#include "common/geometry.h"
#include "common/location_data.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "scripting/query_families.h"
#include "scripting/query_shading.h"
#include "scripting/script_interpreter.h"

namespace olx::scripting {

namespace query {

namespace {

constexpr std::int32_t kOption2NoGroundReflection = 32;
constexpr std::int32_t kOptionRayDisplay = 2048;

// The current object's table (-1 when it gets none).
int CurrentTable(ScriptInterpreter& s, int object) {
  if (!s.shading) s.shading = std::make_shared<QueryShading>();
  QueryShading& q = *s.shading;
  if (q.object == object && q.tables.IsValidTable(q.table)) return q.table;
  Model3DClass& m = s.Program().Model();
  q.tables.FreeTables();
  q.object = object;
  q.table = -1;
  ObjectShading shading(m, s.Program().Analysis());
  // A query changes nothing of the model: the ray-target marks, the
  // object's table index and the modified flag are given back.
  std::vector<std::int32_t> tags(std::size_t(m.GetObjectCount()));
  for (int i = 0; i < m.GetObjectCount(); ++i) tags[std::size_t(i)] = m.objects[i].tags;
  const std::int32_t mask = m.objects[object].shadingMask, modified = m.modified;
  if (shading.CalcObjectShadingTable(object, q.tables, ShadingMaskAccuracy()) && m.IsValidObject(object)) {
    q.table = m.objects[object].shadingMask;
    if (!q.tables.IsValidTable(q.table)) q.table = q.tables.Count() - 1;
  }
  for (int i = 0; i < m.GetObjectCount() && std::size_t(i) < tags.size(); ++i) m.objects[i].tags = tags[std::size_t(i)];
  m.objects[object].shadingMask = mask;
  m.modified = modified;
  if (!q.tables.IsValidTable(q.table)) q.table = -1, q.object = -1;
  return q.table;
}

// Percent shaded of the sky cell at the sun of `sun`. A sun below the
// table's lowest row (ten degrees or more under the horizon, as in a polar
// night) lights nothing: fully shaded.
float ShadedAt(const QueryShading& q, int table, const SunPositionClass& sun) {
  if (table < 0) return 0.0f;
  if (sun.altitude < 0.0f && FindSunCell(sun.azimuth, sun.altitude, sun.northAngle) < 0) return 100.0f;
  return float(std::abs(q.tables.GetShading(table, sun.azimuth, sun.altitude, sun.northAngle)));
}

// Fresnel reflectance of unpolarised light entering a medium of index n at
// incidence i (radians).
float Fresnel(float i, float n) {
  const float st = std::sin(i) / n;
  if (st >= 1.0f) return 1.0f;
  const float t = std::asin(st);
  if (i < 1e-4f) return ((n - 1) * (n - 1)) / ((n + 1) * (n + 1));
  const float s1 = std::sin(i - t) / std::sin(i + t), t1 = std::tan(i - t) / std::tan(i + t);
  return 0.5f * (s1 * s1 + t1 * t1);
}

}  // namespace

void ShadingKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a) {
  Model3DClass& m = s.Program().Model();
  if (Is(key, "ang", 3)) {
    a.Put("%g, %g", 360.0 / kShadingColumns, 90.0 / kShadingRows);
    return;
  }
  if (Is(key, "bot", 3)) {
    a.Put("%d", m.IsOption2Set(kOption2BothSides));
    return;
  }
  if (Is(key, "ray", 3)) {
    a.Put("%d", m.IsOptionSet(kOptionRayDisplay));
    return;
  }
  const int object = m.currentObject;
  const bool known = Is(key, "sha", 3) || Is(key, "dir", 3) || Is(key, "dif", 3) || Is(key, "rang", 4) ||
                     Is(key, "sky", 3) || Is(key, "comp", 4);
  if (!known) return;
  if (!m.IsValidObject(object)) {
    if (Is(key, "rang", 4)) a.Put("%0.1f, %0.1f, %0.0f", 0.0, 0.0, 0.0);
    return;
  }
  const int table = CurrentTable(s, object);
  const QueryShading& q = *s.shading;
  const ShadingTable* t = q.tables.Table(table);
  const float visible = t ? CalcTableVisibleSky(t->cells, s.AnalysisSkyModel()) : 100.0f;
  const LocationData* climate = s.Program().Climate();
  const SunPositionClass& sun = SunPosition;
  const int day = std::clamp(sun.dayOfYear - 1, 0, 364), hour = std::clamp(int(sun.hour), 0, 23);
  if (Is(key, "sha", 3)) {
    a.Put("%d", int(ShadedAt(q, table, sun)));
  } else if (Is(key, "dir", 3)) {
    const float direct = climate ? climate->GetDirectRadiation(day, hour) : 0.0f;
    a.Put("%0.1f", double(direct * (1.0f - ShadedAt(q, table, sun) / 100.0f)));
  } else if (Is(key, "dif", 3)) {
    const float diffuse = climate ? climate->GetDiffuseRadiation(day, hour) : 0.0f;
    a.Put("%0.1f", double(diffuse * visible * 0.01f));
  } else if (Is(key, "sky", 3)) {
    a.Put("%0.1f", double(visible));
  } else if (Is(key, "comp", 4)) {
    // The sky factors as the sun-path diagram works them out: the visible
    // sky weighted by the sky model, the plain visible sky and the vertical
    // sky component (-1 unless the object is a surface within 5 degrees of
    // vertical). Over the diagram's own sky grid when it was calculated for
    // this object (the figures its window shows), else over the object's
    // table; on a copy, so that the query changes nothing.
    const SunPathDiagram& shown = TheSunPathDiagram();
    std::unique_ptr<SunPathDiagram> diagram;
    if (shown.gridObject == object && (shown.flags & kSunPathCalculated)) {
      diagram = std::make_unique<SunPathDiagram>(shown);
    } else {
      diagram = std::make_unique<SunPathDiagram>();
      diagram->rows = kShadingRows;
      diagram->columns = kShadingColumns;
      if (t)
        for (int r = 0; r < kShadingRows; ++r)
          for (int c = 0; c < kShadingColumns; ++c) diagram->skyGrid[r][c] = t->cells[r * kShadingColumns + c];
    }
    CalcSkyFactors(*diagram, &m, object, s.AnalysisSkyModel());
    a.Put("%0.1f, %0.1f, %0.1f", double(diagram->weightedVisible), double(diagram->unweightedVisible),
          double(diagram->verticalSkyComponent));
  } else if (Is(key, "rang", 4)) {
    int v[2] = {1, 365};
    ReadInts(args, v, 2);
    const int first = std::clamp(v[0], 1, 365);
    int last = v[1];
    if (last < first) last += 365;
    last = std::min(last, first + 364);
    const float uniformVisible = t ? CalcTableVisibleSky(t->cells, kSkyUniform) : 100.0f;
    const ObjectData& o = m.objects[object];
    const Vector3D centre = o.center;
    const float altitude = m.GetObjectOrientation(object, 1);
    const bool closedSurface = (o.flags & (kObjSurface | kObjClosed)) == (kObjSurface | kObjClosed);
    const Vector3D reference = closedSurface ? centre + o.normal * 1000.0f : Vector3D(0.0f, 1000.0f, 0.0f);
    const Vector3D toReference = reference - centre;
    float refractive = 0.0f;
    if (o.type == kSolarCollector) refractive = s.Program().Library().GetElementProperty(o.material, 2);
    const bool bothSides = m.IsOption2Set(kOption2BothSides);
    const bool ground = !m.IsOption2Set(kOption2NoGroundReflection);
    const float groundFactor = 0.2f * (1.0f - std::cos(kPiF / 2.0f - altitude)) / 2.0f;
    SunPositionClass site = sun;  // the program's day and hour stay
    double directTotal = 0.0, diffuseTotal = 0.0;
    int hours = 0;
    for (int d = first; d <= last; ++d) {
      const int dd = std::max(1, d > 365 ? d - 365 : d);
      site.SetDayAndHour(dd, 12.0f);
      const int from = int(std::floor(site.sunrise + 0.5f)), to = int(std::ceil(site.sunset));
      for (int h = std::max(from, 0); h < to && h < 24 && float(h) < site.sunset; ++h) {
        site.SetHour(float(h));
        Vector3D toSun;
        site.PointTowardsSun(&toSun, centre.x, centre.y, centre.z, 1.0e6f);
        const Vector3D sunDir = toSun - centre;
        const double lr = std::sqrt(double(Dot(toReference, toReference))), ls = std::sqrt(double(Dot(sunDir, sunDir)));
        const double cosI = lr > 0 && ls > 0 ? std::clamp(double(Dot(toReference, sunDir)) / (lr * ls), -1.0, 1.0) : 0.0;
        const float incidence = float(std::acos(cosI));
        // An hour at or beyond 90 degrees of incidence takes no direct part.
        float direct = 0.0f;
        if (incidence < kPiF / 2.0f || bothSides) {
          direct = (climate ? climate->GetDirectRadiation(dd - 1, h) : 0.0f) * (1.0f - ShadedAt(q, table, site) / 100.0f);
          if (refractive > 1.0f) direct *= 1.0f - Fresnel(incidence, refractive);
          if (direct > 0.0f) directTotal += std::fabs(cosI) * double(direct);
        }
        const float diffuse = (climate ? climate->GetDiffuseRadiation(dd - 1, h) : 0.0f) * uniformVisible * 0.01f;
        if (diffuse > 0.0f) diffuseTotal += double(diffuse);
        if (ground) diffuseTotal += double((std::max(direct, 0.0f) + std::max(diffuse, 0.0f)) * groundFactor);
        ++hours;
      }
    }
    a.Put("%0.1f, %0.1f, %0.0f", directTotal, diffuseTotal, double(hours));
  }
}

}  // namespace query
}  // namespace olx::scripting
