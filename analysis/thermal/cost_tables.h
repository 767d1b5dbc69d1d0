#pragma once
// The tables of the material costs page, from the engine's cost results
// (graph code 30) and the quantities the tally left on the elements: costs
// by element type or by the elements of one type, and the full material
// list. Each is a list of memo lines (tab-separated columns, Latin-1).
#include <string>
#include <vector>

class LibraryClass;
class ThermalAnalysisClass;

// The cost types and components as the page's boxes name them.
extern const char* const kCostTypeNames[5];
extern const char* const kComponentNames[14];

// One slice of the pie: a name and its value for the cost type.
struct CostSlice {
  std::string name;
  float value = 0.0f;
};
// By element type (component 0) or the elements of type `component`: the
// entries with a positive value, in order. An element type is listed by its
// value, whatever the quantity it is counted in.
std::vector<CostSlice> CostSlices(const ThermalAnalysisClass& engine, const LibraryClass* library, int costType,
                                  int component);

// An element's value for a cost type: its counted items, length and area
// times its cost property.
float ElementCostValue(const LibraryClass& library, int element, int costType);

struct CostTableInput {
  int costType = 0;
  int component = 0;
  std::string modelPath;
  std::string dateText;  // the date and time of the table
};
std::vector<std::string> CostTable(const ThermalAnalysisClass& engine, const LibraryClass* library,
                                   const CostTableInput& in);
std::vector<std::string> FullMaterialList(const ThermalAnalysisClass& engine, const LibraryClass& library,
                                          const CostTableInput& in);
