#pragma once
// The tables of the thermal analysis page: hourly temperatures, hourly
// gains, monthly loads or discomfort, the temperature distribution and the
// annual gain profiles of the graph code the engine holds, with the zone
// summaries. Lines of tab-separated columns in Latin-1 (the degree and
// superscript signs are single bytes), as the page's memo shows them.
#include <string>
#include <vector>

class SunPositionClass;
class ThermalAnalysisClass;

struct ThermalTableInput {
  std::string zoneText = "All Visible Thermal Zones";  // the zone box's text
  std::string typeText;                                // the calculation box's text
  std::string hint;                                    // the subject of the graph
};

std::vector<std::string> ThermalTables(ThermalAnalysisClass& engine, SunPositionClass& sun,
                                       const ThermalTableInput& in);
// The summary of a zone for a graph code (nothing for an invalid zone).
// Zone 0 holds the sums over every shown thermal zone, so its table is
// named `allZones` (the zone box's text), never as the outside.
void WriteZoneSummary(ThermalAnalysisClass& engine, SunPositionClass& sun, int zone, int code,
                      std::vector<std::string>& lines, const std::string& allZones = "All Visible Thermal Zones");
