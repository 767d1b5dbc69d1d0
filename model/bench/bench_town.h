#pragma once
// A town of box rooms for the zone benchmarks: rooms of 5 x 4 x 3 m, each
// its own thermal zone of six surfaces, side by side in rows of 40, four
// storeys high, so that rooms share walls, floors and ceilings as in a real
// block. Appended straight into the tables (the editing API redraws and
// re-indexes on every insert), then given their geometry.
#include <string>

#include "model/bench/bench_models.h"

namespace bench {

// Rooms for `polygons` surfaces (six a room); returns the number of rooms.
inline int BuildTown(Model3DClass& m, int polygons, int precision = 0) {
  m.modified = 0;
  m.NewModel();
  const int rooms = polygons / 6;
  m.zones.Resize(rooms + 18);
  m.objects.Resize(rooms * 6 + 16);
  m.nodes.Resize(rooms * 24 + 16);
  const int32_t f = kObjSurface | kObjClosed;
  for (int i = 0; i < rooms; ++i) {
    const int zone = m.zones.Count();
    m.zones.SetCount(zone + 1);
    m.zones.Zero(zone, zone + 1);
    ZoneData& z = m.zones[zone];
    z.Reset(m.baseColour);
    std::snprintf(z.name, sizeof z.name, "Room %d", i);
    z.flags |= kZoneThermal;
    z.volumePrecision = precision;
    const int storey = i % 4, cell = i / 4;
    const float x = 5000.0f * float(cell % 40), y = 4000.0f * float(cell / 40), h = 3000.0f * float(storey);
    const Vector3D lo{x, y, h}, hi{x + 5000.0f, y + 4000.0f, h + 3000.0f};
    AppendObject(m, zone, kFloor, f, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}});
    AppendObject(m, zone, storey == 3 ? kRoof : kCeiling, f,
                 {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}});
    AppendObject(m, zone, kWall, f, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}});
    AppendObject(m, zone, kWall, f, {{hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}});
    AppendObject(m, zone, kWall, f, {{lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}});
    AppendObject(m, zone, kWall, f, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}});
  }
  for (int i = 0; i < m.objects.Count(); ++i) m.UpdateObjectGeometry(i);
  return rooms;
}

}  // namespace bench
