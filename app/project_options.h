#pragma once
// The project's own options beside the model: the building types of the
// project information, the options of the Part L compliance report and the
// NatHERS export's climate zone, description flag and house answers. The
// reports and exports that use them read them from here.
#include <cstdint>
#include <string>

namespace olx::app {

// The model option that shows the project information whenever a model opens.
inline constexpr int32_t kOptionShowProjectInfo = 0x4000;
inline constexpr int kBuildingTypeCount = 5;
extern const char* const kBuildingTypes[kBuildingTypeCount];

// Part L report options.
enum PartLOption : int32_t {
  kPartLDomestic = 1,
  kPartLCommercial = 2,
  kPartLElemental = 4,
  kPartLTargetU = 8,      // domestic only
  kPartLNotional = 16,    // commercial only
  kPartLSolarGains = 32,  // commercial only
  kPartLSolarZones = 0x4000,
};
inline constexpr int kFuelCount = 5;
extern const char* const kFuelNames[kFuelCount];
struct PartLChoices {
  int32_t options = 831;  // every check and both summary tables
  int fuel = 0;           // item of kFuelNames
  float sedbuk = 78.0f;   // boiler seasonal efficiency, percent
};
// The options' enabling rule: the target U-value with ADL1, the notional
// building and solar gains with ADL2.
inline bool PartLTargetUEnabled(int32_t options) { return (options & kPartLDomestic) != 0; }
inline bool PartLCommercialEnabled(int32_t options) { return (options & kPartLCommercial) != 0; }
// This run's choices (kept from one report to the next).
PartLChoices& ThePartLChoices();
// Where the report goes: the path the user chose, or when none a file of
// this run's private folder ("" when that folder cannot be made). Never a
// fixed name in a shared temporary folder.
std::string PartLReportPath(const std::string& chosenPath);

// NatHERS.
inline constexpr int kNatHersZoneCount = 28;
extern const char* const kNatHersZones[kNatHersZoneCount];
inline constexpr int kNatHersQuestionCount = 15;
struct NatHersChoices {
  int zone = 13;          // 1..28
  int description = 0;    // include the building description
  int32_t answers = 0;    // bit i: question i answered yes
};
// This run's choices, read at first use from the defaults.
NatHersChoices& TheNatHersChoices();
// The start-up defaults: "NAT_Data" ("%d %d" zone and description flag, then
// the answers as a number) when it holds a zone 1..28, else the climate zone
// of "NAT_Climate".
NatHersChoices ReadNatHersDefaults();
std::string FormatNatHersDefaults(const NatHersChoices& choices);
NatHersChoices ParseNatHersDefaults(const std::string& text, int climateZone);

}  // namespace olx::app
