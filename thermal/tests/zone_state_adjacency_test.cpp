// Making a zone thermal or non-thermal, or switching it off or on, in the
// Zone Management dialog makes its inter-zonal adjacencies out of date (the
// adjacency run treats only the thermal zones that are on), as the side
// panel's state icons do: the next thermal run asks to recalculate them.
#include <gtest/gtest.h>

#include "common/private_folder.h"
#include "model/model3d.h"
#include "model/undo_store.h"
#include "thermal/zone_management.h"

namespace olx::thermal {
namespace {

TEST(ZoneStateAdjacency, ThermalAndOffChangesMakeTheAdjacenciesStale) {
  Model3DClass model;
  RunFolder run{PrivateBaseFolder()};
  UndoClass undo;
  model.NewModel();
  undo.SetModel(&model);
  undo.SetFolder(run.path());
  std::string na = "Living", nb = "Bedroom";
  const int a = model.AddZone(na), b = model.AddZone(nb);
  for (const int part : {int(kStateThermal), int(kStateOff)}) {
    for (int z = 0; z < model.GetZoneCount(); ++z) model.zones[z].flags |= kZoneCalcDone;  // calculated
    ZoneManagement m(model, &undo, nullptr);
    m.Start();
    m.Select({a});
    m.ToggleState(part);
    ZoneForm f = m.Fill();
    f.marked[kFieldState] = true;
    m.WriteBack(f);
    EXPECT_FALSE(model.zones[a].flags & kZoneCalcDone) << part;
    EXPECT_TRUE(model.zones[b].flags & kZoneCalcDone) << part << ": an unchanged zone stays current";
  }
  // Locking changes nothing the adjacencies depend on.
  for (int z = 0; z < model.GetZoneCount(); ++z) model.zones[z].flags |= kZoneCalcDone;
  ZoneManagement m(model, &undo, nullptr);
  m.Start();
  m.Select({a});
  m.ToggleState(kStateLocked);
  ZoneForm f = m.Fill();
  f.marked[kFieldState] = true;
  m.WriteBack(f);
  EXPECT_TRUE(model.zones[a].flags & kZoneCalcDone);
}

}  // namespace
}  // namespace olx::thermal
