// The volume of a thermal zone from a jittered grid of parallel rays, with its
// surface and floor areas.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/geometry.h"
#include "common/random15.h"
#include "common/draw3d.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_geometry.h"

namespace {

// The length of the ray inside the zone from its sorted crossings of the
// zone's surfaces. Crossings closer than the hit test's edge tolerance are one
// crossing (a ray through a shared edge hits both surfaces); entries and exits
// then alternate. An odd count (a ray grazing a corner) falls back to the span
// from the first to the last crossing.
double LengthInside(const std::vector<Vector3D>& crossings) {
  if (crossings.size() < 2) return 0.0;
  std::vector<Vector3D> merged;
  for (const Vector3D& c : crossings) {
    if (!merged.empty() && Distance3D(merged.back(), c) < 2.0f) continue;
    merged.push_back(c);
  }
  if (merged.size() % 2 != 0) return Distance3D(crossings.front(), crossings.back());
  double length = 0.0;
  for (size_t i = 0; i + 1 < merged.size(); i += 2) length += Distance3D(merged[i], merged[i + 1]);
  return length;
}

}  // namespace

int AnalysisClass::CalcZoneVolume(int draw, int zone, int precision, int axis) {
  Model3DClass* model = model_;
  if (model == nullptr) return 0;
  Model3DClass& m = *model;
  if (SetMaxReflections(32) < 0 || AbortFlag().load()) return 0;
  if (precision < 0) return 1;
  AbortFlag().store(0);
  SeedRandom(4);
  const int g = (std::min(precision, 3) * 2 + 3) * 10;
  if (!m.IsZoneShown(zone)) return 1;
  m.ShowStatus("Calculating volume", nullptr);
  m.SetProgress(0.0f);

  double floorArea = 0.0, surfaceArea = 0.0, volume = 0.0;
  for (int i = 0; i < m.objects.Count(); ++i) {
    ObjectData& o = m.objects[i];
    if (o.zone == zone) {
      if (o.type == kFloor) floorArea += o.area;
      if (o.type != kPartition) surfaceArea += o.area;
      o.tags |= kTagRayTarget;
    } else {
      o.tags &= ~kTagRayTarget;
    }
  }

  bool aborted = false;
  if (m.IsActiveThermalZone(zone)) {
    // The zone's box: the union of its objects' boxes.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (int i = 0; i < m.objects.Count(); ++i) {
      if (m.objects[i].zone != zone || m.objects[i].NodeCount() <= 0) continue;
      m.GetObjectExtents(i, lo, hi, any ? 1 : 0);
      any = true;
    }
    // Grid plane (u, v) and ray axis w.
    int uAxis = 0, vAxis = 1, wAxis = 2;
    if (axis == 1) {
      uAxis = 1, vAxis = 2, wAxis = 0;
    } else if (axis == 2) {
      uAxis = 0, vAxis = 2, wAxis = 1;
    }
    if (any) {
      PrepareRayIndex();
      const float uMin = lo[uAxis], uMax = hi[uAxis], vMin = lo[vAxis], vMax = hi[vAxis];
      const float du = std::max((uMax - uMin) / float(g), 0.000001f);
      const float dv = std::max((vMax - vMin) / float(g), 0.000001f);
      const float vExtent = vMax - vMin;
      std::vector<Vector3D> crossings;
      int drawn = 0;
      // Rows and columns by count (g each when the box has an extent), so
      // that float steps never add a row or column past the box.
      const int rows = vMax > vMin ? int(std::ceil((double(vMax) - vMin) / dv - 1e-4)) : 0;
      const int columns = uMax > uMin ? int(std::ceil((double(uMax) - uMin) / du - 1e-4)) : 0;
      for (int row = 0; row < rows; ++row) {
        const float v = float(vMin + double(dv) * row);
        if (Feedback().Cancelled()) AbortFlag().store(1);
        m.SetProgress(vExtent > 0.0f ? (v - vMin) / vExtent : 0.0f);
        if (AbortFlag().load()) {
          aborted = true;
          break;
        }
        for (int column = 0; column < columns; ++column) {
          const float u = float(uMin + double(du) * column);
          const float ju = RandomFraction() * du + u;
          const float jv = RandomFraction() * dv + v;
          const Vector3D from = PointOnAxes(uAxis, ju, vAxis, jv, wAxis, lo[wAxis] - 1000.0f);
          const Vector3D start = PointOnAxes(uAxis, ju, vAxis, jv, wAxis, lo[wAxis] - 900.0f);
          SetRayDirection(0, from.x, from.y, from.z);
          SetRayOrigin(0, start.x, start.y, start.z);
          pathLength() = 0;
          const int count = std::min(CastRay(1), main_.capacity - 1);
          crossings.clear();
          int firstObject = -1, lastObject = -1;
          for (int k = 1; k <= count; ++k) {
            const int object = GetHitObject(k);
            if (!m.IsValidObject(object) || m.objects[object].zone != zone) continue;
            if (firstObject < 0) firstObject = object;
            lastObject = object;
            crossings.push_back(GetHitPoint(k));
          }
          if (firstObject < 0 || firstObject == lastObject) continue;
          volume += LengthInside(crossings) * du * dv * 1e-9;
          // The span drawn: entry 0 the first crossing, entry 1 the last.
          const Vector3D first = crossings.front(), last = crossings.back();
          SetRayPoint(0, first.x, first.y, first.z, firstObject);
          SetRayPoint(1, last.x, last.y, last.z, lastObject);
          if (draw && canvas_ != nullptr) {
            DrawRayPath(1, 0);
            if (++drawn % 51 == 0) canvas_->UpdateControl();
          }
        }
      }
    }
  }

  if (!aborted) {
    m.SetZoneVolume(zone, float(volume), 2048);
    m.SetZoneProperty(zone, 1, float(surfaceArea));
    m.SetZoneProperty(zone, 2, float(floorArea));
  }
  if (draw && m.View()) m.View()->Redraw(1);
  m.ShowStatus(nullptr, "");
  return aborted ? 0 : 1;
}

int AnalysisClass::CalcZoneVolumes(int draw) {
  if (model_ == nullptr) return 0;
  Model3DClass& m = *model_;
  int result = 1;
  for (int zone = 1; zone < m.zones.Count() && result == 1; ++zone) {
    if (!m.IsZoneShown(zone) || m.zones[zone].volumePrecision < 0) continue;
    result &= CalcZoneVolume(draw, zone, m.zones[zone].volumePrecision, m.zones[zone].volumeAxis);
  }
  AbortFlag().store(0);
  return result;
}
