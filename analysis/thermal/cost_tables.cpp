/*
 * Turns cost results into lines of text: a cost table, a full material list, and the named slices
 * the table of single elements is built from. Figures by element type are read from the engine's
 * graph, where a row is a cost type and a column an element type. Figures for single elements are
 * worked out again from the quantities stored on the elements and their cost properties. Both must
 * have been filled by a tally beforehand: the graph's code is tested before its rows are read,
 * while the element quantities are taken as they stand.
 */
#include "analysis/thermal/cost_tables.h"
#include "common/numeric_edit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "analysis/thermal/thermal_engine.h"
#include "libraries/element_library.h"
#include "libraries/element_record.h"

// The index is the cost type, which is also the graph row and the offset from ElementProp::kCost,
// so the order here cannot change alone.
const char* const kCostTypeNames[5] = {"Fabric Costs", "Greenhouse Gas", "Embodied Energy", "Maintenance Energy",
                                       "Maintenance Costs"};
// Index 0 stands for the sum over types; 1 to 13 are compared with the element's own type in
// CostSlices, so the order must follow the type codes.
const char* const kComponentNames[14] = {"All Components", "Roof",   "Floors", "Ceilings", "Walls",
                                         "Partitions",     "Windows", "Panels", "Doors",    "Points",
                                         "Speakers",       "Lights", "Appliances", "Lines"};

namespace {

// The area row comes straight after the five cost rows, and the total column straight after the
// element types 0 to 15.
constexpr int kAreaRow = 5;
constexpr int kTotalColumn = 16;

// A type has costs to list when any of its cost rows holds a value.
bool TypeHasCosts(const GraphData& g, int type) {
  for (int r = 0; r < 5; ++r)
    if (g.rows[r][type] > 0.0f) return true;
  // Area counts too, so a type that covers area but has no cost set is still listed, with zeros.
  return g.rows[kAreaRow][type] > 0.0f;
}

}  // namespace

// The three quantities have different units, but one cost property serves whichever is filled. An
// element with 12 m2 and a cost of 25 gives 12 x 25 = 300. A cost type out of range is moved to
// the nearest valid one.
float ElementCostValue(const LibraryClass& lib, int element, int costType) {
  const float q = lib.GetElementProperty(element, ElementProp::kTally1) +
                  lib.GetElementProperty(element, ElementProp::kTally2) +
                  lib.GetElementProperty(element, ElementProp::kTally3);
  return q * lib.GetElementProperty(element, ElementProp::kCost + std::clamp(costType, 0, 4));
}

std::vector<CostSlice> CostSlices(const ThermalAnalysisClass& e, const LibraryClass* lib, int costType, int component) {
  std::vector<CostSlice> out;
  const int type = std::clamp(costType, 0, 4);
  if (component == 0) {
    // Under another graph code these rows do not hold costs, so the list stays empty.
    if (e.graphCode != kGraphCosts) return out;
    // Stops before column 16: the row's sum would otherwise show up as one more slice.
    for (int t = 0; t < kTotalColumn; ++t) {
      const float v = e.graph->rows[type][t];
      if (v > 0.0f) out.push_back({LibraryClass::GetTypeName(t), v});
    }
    return out;
  }
  // The elements of one type need the library; without it the list is empty and the table built on
  // it has no rows.
  if (!lib) return out;
  for (int el = 0; el < lib->GetCount(); ++el) {
    if (lib->GetElementType(el) != component) continue;
    const float v = ElementCostValue(*lib, el, type);
    if (v > 0.0f) out.push_back({lib->GetName(el), v});
  }
  return out;
}

std::vector<std::string> CostTable(const ThermalAnalysisClass& e, const LibraryClass* lib, const CostTableInput& in) {
  std::vector<std::string> lines;
  // The clamps keep both name arrays in range: cost type 7 becomes 4, and component -1 becomes 0,
  // which selects the table of all types.
  const int type = std::clamp(in.costType, 0, 4);
  const int component = std::clamp(in.component, 0, 13);
  const char* cur = e.currency.c_str();
  lines.push_back(FormatInCLocale("%s - %s", kCostTypeNames[type], kComponentNames[component]));
  lines.push_back("Model: " + in.modelPath);
  lines.push_back("Date: " + in.dateText);
  lines.push_back("");
  // The dashes are 39, 15 and 7 wide, as the row format below; a change of one needs the other.
  const std::string dash39 = "---------------------------------------\t---------------\t-------";
  if (component > 0) {
    const std::string name = "MATERIAL                               \t";
    switch (type) {
      // The inner call puts the currency into the label, the outer one aligns it right in 15
      // places. A longer label is not cut and pushes the column out.
      case 0: lines.push_back(name + FormatInCLocale("%15s\tPERCENT", FormatInCLocale("TOTAL COST(%s)", cur).c_str())); break;
      case 1: lines.push_back(name + "G/HOUSE GAS(kg)\tPERCENT"); break;
      case 2: lines.push_back(name + "EMBO.ENERGY(MJ)\tPERCENT"); break;
      case 3: lines.push_back(name + "MAIN.ENERGY(MJ)\tPERCENT"); break;
      default: lines.push_back(name + FormatInCLocale("%15s\tPERCENT", FormatInCLocale("MAINT.COST(%s)", cur).c_str())); break;
    }
    lines.push_back(dash39);
    const std::vector<CostSlice> slices = CostSlices(e, lib, type, component);
    float total = 0.0f;
    for (const CostSlice& s : slices) total += s.value;
    // A positive total is needed for the division. Slices of 30 and 90 add up to 120 and show 25.0
    // and 75.0 percent.
    if (total > 0.0f)
      for (const CostSlice& s : slices)
        lines.push_back(FormatInCLocale("%-39s\t%15.2f\t%7.1f", s.name.c_str(), double(s.value), double(s.value / total * 100.0f)));
    lines.push_back(dash39);
    lines.push_back(FormatInCLocale("TOTAL                                  \t%15.2f\t%7.1f", double(total), 100.0));
    return lines;
  }
  const std::string dash =
      "---------------\t---------------\t---------------\t---------------\t---------------\t--------------- ";
  lines.push_back("               \t           COST\t     GREENHOUSE\t      EMBODIED \t      MAINTEN. \t       MAINTEN. ");
  lines.push_back(FormatInCLocale("ELEMENT        \t%15s\t        GAS(kg)\t     ENERGY(MJ)\t     ENERGY(MJ)\t%15s ",
                    FormatInCLocale("(%s)", cur).c_str(), FormatInCLocale("COST(%s)", cur).c_str()));
  lines.push_back(dash);
  const bool results = e.graphCode == kGraphCosts;
  const GraphData& g = *e.graph;
  // The chosen cost type decides whether there are rows at all; each row then shows all five costs
  // of its element type.
  if (results && g.rows[type][kTotalColumn] > 0.0f) {
    for (int t = 0; t < kTotalColumn; ++t) {
      if (!TypeHasCosts(g, t)) continue;
      lines.push_back(FormatInCLocale("%-15s\t%15.2f\t%15.1f\t%15.1f\t%15.1f\t%15.2f ", LibraryClass::GetTypeName(t),
                        double(g.rows[0][t]), double(g.rows[1][t]), double(g.rows[2][t]), double(g.rows[3][t]),
                        double(g.rows[4][t])));
    }
  }
  lines.push_back(dash);
  // Gives zeros when the graph holds something other than costs, so the total line is written in
  // either case.
  auto total = [&](int r) { return results ? double(g.rows[r][kTotalColumn]) : 0.0; };
  lines.push_back(FormatInCLocale("TOTAL         \t%15.2f\t%15.1f\t%15.1f\t%15.1f\t%15.2f", total(0), total(1), total(2), total(3),
                    total(4)));
  return lines;
}

// Writes one row for each unit in which an element has a quantity, so an element counted both in
// items and in area takes two rows. The graph is not used here.
std::vector<std::string> FullMaterialList(const ThermalAnalysisClass& e, const LibraryClass& lib,
                                          const CostTableInput& in) {
  std::vector<std::string> lines;
  const char* cur = e.currency.c_str();
  lines.push_back("FULL MATERIAL LIST");
  lines.push_back("Model: " + in.modelPath);
  lines.push_back("Date: " + in.dateText);
  lines.push_back(
      "                               \t               \t         VOLUME\t         WEIGHT\t           COST\t    "
      "GREENHOUSE \t      EMBODIED \t   MAINTENANCE \t    MAINTENANCE ");
  // \xb3 is the Latin-1 superscript three, a single byte, so the column keeps its width.
  lines.push_back(FormatInCLocale("MATERIAL                       \t      UNITS(X) \t           (m\xb3)\t           (kg)\t%15s\t        "
                    "GAS(kg)\t     ENERGY(MJ)\t     ENERGY(MJ)\t%15s ",
                    FormatInCLocale("(%s)", cur).c_str(), FormatInCLocale("COST(%s)", cur).c_str()));
  const std::string dash =
      "-------------------------------\t---------------\t---------------\t---------------\t---------------\t--------"
      "-------\t---------------\t---------------\t--------------- ";
  lines.push_back(dash);
  double totals[7] = {};
  // The order is that of the printed columns and of totals: volume, weight, then the five costs.
  static const int kProps[7] = {ElementProp::kThickness, ElementProp::kWeight, ElementProp::kCost,
                                ElementProp::kCost + 1,  ElementProp::kCost + 2, ElementProp::kCost + 3,
                                ElementProp::kCost + 4};
  // Indexed like the tallies from kTally1 on: items, length, area.
  static const char* const kUnits[3] = {" x", " m", " m2"};
  for (int el = 0; el < lib.GetCount(); ++el) {
    std::string name = lib.GetName(el);
    // Names of up to 30 characters stay whole; a longer one becomes 27 plus three dots, which
    // still fits the 31 places of its column.
    if (name.size() > 30) name = name.substr(0, 27) + "...";
    for (int u = 0; u < 3; ++u) {
      const float q = lib.GetElementProperty(el, ElementProp::kTally1 + u);
      // Written as a negated test so that a NaN quantity is skipped along with zero and negative
      // ones.
      if (!(q > 0.0f)) continue;
      double v[7];
      for (int i = 0; i < 7; ++i) {
        // The thickness is kept in millimetres, the volume shown in cubic metres.
        const double scale = i == 0 ? 0.001 : 1.0;
        // For example, 20 m2 of an element 110 mm thick gives 20 x 110 x 0.001 = 2.2 cubic metres.
        v[i] = double(q * lib.GetElementProperty(el, kProps[i])) * scale;
        // Adds the unrounded values, so a total can differ in its last digit from the sum of the
        // printed rows.
        totals[i] += v[i];
      }
      lines.push_back(FormatInCLocale("%-31s\t%11.1f%-3s\t%15.1f\t%15.1f\t%15.2f\t%15.1f\t%15.1f\t%15.1f\t%15.2f ", name.c_str(),
                        double(q), kUnits[u], v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
    }
  }
  lines.push_back(dash);
  lines.push_back(FormatInCLocale("TOTALS                         \t               \t%15.1f\t%15.1f\t%15.2f\t%15.1f\t%15.1f\t%15.1f\t%15.2f",
                    totals[0], totals[1], totals[2], totals[3], totals[4], totals[5], totals[6]));
  return lines;
}
