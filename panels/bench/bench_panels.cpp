// The Selection page's refresh with N objects selected (gather, orientation
// and the rows written), and the zone manager's list rebuilt over N zones.
#include <benchmark/benchmark.h>

#include <string>

#include "common/length_units.h"
#include "model/model3d.h"
#include "panels/selection_panels.h"
#include "panels/zone_manager.h"

namespace {

// N square wall panels in a row, all selected, spread over 16 zones.
void BuildWalls(Model3DClass& model, int count) {
  model.NewModel();
  for (int z = 1; z <= 16; ++z) {
    std::string name = "Zone " + std::to_string(z);
    model.AddZone(name);
  }
  for (int i = 0; i < count; ++i) {
    const int o = model.AddObject(kWall, kObjSurface | kObjClosed);
    // Object 0 goes to zone 1, object 15 to zone 16 and object 16 back to zone 1, so a count above
    // 1 spans more than one zone.
    model.objects[o].zone = 1 + i % 16;
    // A row holds 100 walls: object 250 lands at x 60000 and y 2400. The integer division by 100
    // must happen before the conversion to float, or the walls of a row would climb in y.
    const float x = float(i % 100) * 1200.0f, y = float(i / 100) * 1200.0f;
    model.AddObjectNode(o, 0, x, y, 0);
    model.AddObjectNode(o, 1, x + 1000.0f, y, 0);
    model.AddObjectNode(o, 2, x + 1000.0f, y, 2400.0f);
    model.AddObjectNode(o, 3, x, y, 2400.0f);
    model.UpdateObjectGeometry(o);
    model.objects[o].state = kSelected;
  }
  // The loop sets each state directly, so the count has to be set to match here.
  model.selectedCount = count;
}

void BM_UpdateInfoDisplay(benchmark::State& state) {
  Model3DClass model;
  BuildWalls(model, int(state.range(0)));
  LengthUnits units;
  ValueGridNames names;
  ValueGrid grid(units, names);
  SelectionPanels panels(model, grid);
  // The model and panels are built before the timed loop, so only the refresh and the row count
  // are measured.
  for (auto _ : state) {
    benchmark::DoNotOptimize(panels.ShowObjectProperties());
    benchmark::DoNotOptimize(grid.RowCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UpdateInfoDisplay)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ZoneListRebuild(benchmark::State& state) {
  Model3DClass model;
  model.NewModel();
  // Starting at 1 adds one zone fewer than the argument: 99 for 100, on top of what NewModel
  // leaves.
  for (int z = 1; z < state.range(0); ++z) {
    std::string name = "Zone " + std::to_string(z);
    model.AddZone(name);
  }
  std::vector<ZoneListItem> rows;
  for (auto _ : state) {
    FillZoneList(model, rows);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_ZoneListRebuild)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
