#pragma once
// The values the thermal exports and reports of the main program keep
// between runs, on its key beside the others (orielux_settings_keys.h).
#include "common/settings_keys.h"

namespace orielux_settings {

// "Sa&ve as Default" of the EnergyPlus options: "flags start stop pre-run".
inline constexpr SettingKey kEnergyPlusData{"EP_Data", SettingType::kText, "", settings_keys::kOrielux};
// The Part L report's template; "#..." the one shipped with the program.
inline constexpr SettingKey kPartLHeader{"Part-L-Header", SettingType::kPath, "#", settings_keys::kOrielux};

// The ESP-r export's configuration template; "#..." the one shipped.
inline constexpr SettingKey kEsprTemplate{"ESP-r-Template", SettingType::kPath, "#", settings_keys::kOrielux};
// The ESP-r export's option flags: 8 default windows, 16 their optical set.
inline constexpr SettingKey kEsprOptions{"ESP-r-Options", SettingType::kInteger, "0", settings_keys::kOrielux};
// The NatHERS folder on the machine that runs it, as the card file names it
// (a folder of this system is written through its drive "Z:").
inline constexpr SettingKey kNatFolder{"NAT_Folder", SettingType::kPath, "C:\\NATHERS", settings_keys::kOrielux};
// The header number of the NatHERS converter card.
inline constexpr SettingKey kNatHeader{"NAT_Header", SettingType::kInteger, "0", settings_keys::kOrielux};

}  // namespace orielux_settings
