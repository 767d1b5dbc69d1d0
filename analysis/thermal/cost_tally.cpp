// The material cost tally: a quantity for every object (items, a length or
// an area), times the cost properties of its element, summed by element type
// into the graph data (graph code 30), and the quantities left on the
// elements. A surface shared with another zone counts half of the shared
// area with its alternate material (its primary when it has none), so the
// two sides together count it once.
#include <algorithm>

#include "analysis/thermal/thermal_engine.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/surface_materials.h"

namespace {
constexpr int kCostRows = 5;    // fabric cost, greenhouse gas, embodied energy, maintenance energy and cost
constexpr int kTallyAreaRow = 5;
constexpr int kTallyTotalColumn = 16;
}  // namespace

int ThermalAnalysisClass::CalcMaterialCosts(int zoneChoice) {
  if (!links.model) return 0;
  Model3DClass& m = Model();
  LibraryClass* lib = links.elements;
  if (lib)
    for (int e = 0; e < lib->GetCount(); ++e)
      for (int p : {ElementProp::kTally1, ElementProp::kTally2, ElementProp::kTally3}) lib->SetElementProperty(e, p, 0.0f);
  for (int r = 0; r <= kTallyAreaRow; ++r) std::fill(graph->rows[r], graph->rows[r] + kTallyTotalColumn, 0.0f);
  auto property = [lib](int element, int index) { return lib ? lib->GetElementProperty(element, index) : 0.0f; };
  auto add = [lib](int element, int index, float q) {
    if (lib && lib->IsValidIndex(element)) lib->SetElementProperty(element, index, lib->GetElementProperty(element, index) + q);
  };
  for (int k = 0; k < m.GetObjectCount(); ++k) {
    const ObjectData& o = m.objects[k];
    const int zone = o.zone < 0 ? 0 : o.zone;
    if (zoneChoice > 0) {
      if (zone != zoneChoice) continue;
    } else if (m.IsValidZone(zone) && (m.zones[zone].flags & kZoneOff)) {
      continue;
    }
    const int t = o.type;
    if (t < 0 || t > 15) continue;
    const bool surface = (o.flags & kObjSurface) != 0;
    const bool opening = m.IsChildOpening(k, -1) != 0;
    float q = 0.0f;
    int tally = ElementProp::kTally3;  // area
    if (surface) {
      q = t >= kPartition || opening ? o.area : o.exposed;
    } else if (t >= kPointType && t <= kAppliance) {
      q = 1.0f;
      tally = ElementProp::kTally1;  // items
    } else {
      q = o.area;  // the length of a line object
      tally = ElementProp::kTally2;
    }
    if (q > 0.0f) {
      for (int r = 0; r < kCostRows; ++r) graph->rows[r][t] += q * property(o.material, ElementProp::kCost + r);
      add(o.material, tally, q);
      if (surface) graph->rows[kTallyAreaRow][t] += q;
    }
    if (surface && t != kPartition && !opening) {
      const float hidden = o.underground + (o.area - o.exposed - o.underground - o.panelArea) * 0.5f;
      if (hidden > 0.0f) {
        const int inside = lib ? InsideMaterial(*lib, o) : o.alternate;
        for (int r = 0; r < kCostRows; ++r) graph->rows[r][t] += hidden * property(inside, ElementProp::kCost + r);
        graph->rows[kTallyAreaRow][t] += hidden;
        add(inside, ElementProp::kTally3, hidden);
      }
    }
  }
  for (int r = 0; r < kCostRows; ++r) {
    float sum = 0.0f;
    for (int t = 0; t < kTallyTotalColumn; ++t) sum += graph->rows[r][t];
    graph->rows[r][kTallyTotalColumn] = sum;
  }
  graphCode = kGraphCosts;
  resultState = 1;
  return 1;
}
