#pragma once
// The resource consumption page's calculation without its window: day by
// day over a period of the year (which may run over the year end), the
// heating and cooling loads of the zones, the electricity of lights,
// speakers and appliances, their fuels and water, and the electricity of
// solar collectors, with costs at the engine's prices and tariff schedules,
// into the graph data (graph code 50) and monthly table rows.
#include <string>
#include <vector>

class SunPositionClass;
class ThermalAnalysisClass;

// The resource kinds, in the order of the page's box.
enum ResourceKind : int {
  kResourceDailyEnergy = 0,
  kResourceLoadMatching = 1,
  kResourceSolarCollection = 2,
  kResourceElectricity = 3,
  kResourceNaturalGas = 4,
  kResourceLpGas = 5,
  kResourceCoal = 6,
  kResourceFuelOil = 7,
  kResourceKerosene = 8,
  kResourceWater = 9,
  kResourceWasteWater = 10,
};
extern const char* const kResourceKindNames[11];

struct ResourceInput {
  int kind = kResourceDailyEnergy;
  bool hvac = false;
  bool appliances = true;
  bool speakers = true;
  bool lights = true;
  bool cumulative = false;
  bool co2 = false;
  std::string modelName;
};

struct ResourceResult {
  bool ran = false;      // false: adjacencies or climate were wanted and not had; nothing changed
  bool aborted = false;  // Esc: the rows of the days done stay, without totals
  std::vector<std::string> lines;
  std::string statusDetail;
};

// Runs over the engine's start and end day (an end before the start runs
// over the year end; the engine's days are left as they are). A stored
// comparison of the same kind keeps its slots.
ResourceResult RunResourceConsumption(ThermalAnalysisClass& engine, SunPositionClass& sun, const ResourceInput& in,
                                      int storedKind);
