#pragma once
// The values the thermal exports and reports of the main program keep
// between runs, on its key beside the others (orielux_settings_keys.h).
#include "common/settings_keys.h"

namespace orielux_settings {

// "Sa&ve as Default" of the EnergyPlus options: "flags start stop pre-run".
inline constexpr SettingKey kEnergyPlusData{"EP_Data", SettingType::kText, "", settings_keys::kOrielux};
// The Part L report's template; "#..." the one shipped with the program.
inline constexpr SettingKey kPartLHeader{"Part-L-Header", SettingType::kPath, "#", settings_keys::kOrielux};

}  // namespace orielux_settings
