/*
 * Supplies the option lists and this run's choices for the Part L report and the NatHERS export.
 * Each set of choices is one function-local static, changed by callers through the returned
 * reference. The NatHERS defaults travel as a line of three numbers, which one function writes and
 * another parses. The stored settings are read once, at the first request for the NatHERS choices,
 * so a later change to them does not reach this run.
 */
#include "app/project_options.h"

#include <cstdlib>
#include <filesystem>

#include "common/numeric_edit.h"
#include "common/orielux_settings_keys.h"
#include "common/private_folder.h"
#include "common/settings_keys.h"

namespace olx::app {

const char* const kBuildingTypes[kBuildingTypeCount] = {"Domestic Dwelling", "Commercial Residential",
                                                        "Office/Shop/Assembly", "Industrial or Storage", "Other"};
const char* const kFuelNames[kFuelCount] = {"Mains Natural Gas", "LPG", "Oil-Fired", "Oil-Combination", "Other"};
const char* const kNatHersZones[kNatHersZoneCount] = {
    "1. Darwin",       "2. Port Hedland", "3. Longreach",   "4. Carnarvon",      "5. Townsville", "6. Alice Springs",
    "7. Rockhampton",  "8. Moree",        "9. Amberley",    "10. Brisbane",      "11. Coffs Harbour",
    "12. Geraldton",   "13. Perth",       "14. Tamworth",   "15. Whyalla",       "16. Adelaide",  "17. Sydney",
    "18. Albany",      "19. Halls Creek", "20. Bordertown", "21. Melbourne",     "22. Mt Gambia", "23. Launceston",
    "24. Canberra",    "25. Alpine",      "26. Hobart",     "27. Mildura",       "28. Western Sysdney"};

PartLChoices& ThePartLChoices() {
  static PartLChoices choices;
  return choices;
}

std::string PartLReportPath(const std::string& chosenPath) {
  if (!chosenPath.empty()) return chosenPath;
  const std::string& folder = CurrentRunFolder();
  if (folder.empty()) return std::string();
  return (std::filesystem::path(folder) / "PartL-report.htm").string();
}

NatHersChoices ParseNatHersDefaults(const std::string& text, int climateZone) {
  NatHersChoices c;
  c.zone = (climateZone >= 1 && climateZone <= kNatHersZoneCount) ? climateZone : 13;
  if (text.size() <= 2) return c;
  const char* p = text.c_str();
  char* end = nullptr;
  const long zone = std::strtol(p, &end, 10);
  if (end == p || zone < 1 || zone > kNatHersZoneCount) return c;
  p = end;
  const long description = std::strtol(p, &end, 10);
  if (end == p) return c;
  // Zone and description are stored only once both have parsed: "20 x" keeps the fallback zone,
  // while "20 1 5" gives zone 20, description 1 and the bits of questions 0 and 2.
  c.zone = int(zone);
  c.description = description != 0 ? 1 : 0;
  p = end;
  const long answers = std::strtol(p, &end, 10);
  // A bad third number costs only the answers: 32767, with all 15 bits set, is the largest taken,
  // and 32768 leaves them at 0.
  if (end != p && answers >= 0 && answers < (1L << kNatHersQuestionCount)) c.answers = int32_t(answers);
  return c;
}

NatHersChoices ReadNatHersDefaults() {
  const int climate = int(ReadSettingFloat(orielux_settings::kNatClimate));
  return ParseNatHersDefaults(ReadSetting(orielux_settings::kNatData), climate);
}

std::string FormatNatHersDefaults(const NatHersChoices& c) {
  return FormatInCLocale("%d %d %d", c.zone, c.description ? 1 : 0, int(c.answers));
}

NatHersChoices& TheNatHersChoices() {
  static NatHersChoices choices = ReadNatHersDefaults();
  return choices;
}

}  // namespace olx::app
