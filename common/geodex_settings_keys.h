#pragma once
// Every value the place search keeps between runs, on its own key
// (Geodex-5.00.ini).
#include "common/settings_keys.h"

namespace geodex_settings {

// The place database last opened; none means the shipped one.
inline constexpr SettingKey kDatabase{"LocData", SettingType::kPath, "", settings_keys::kGeodex};
inline constexpr SettingKey kWindow{"Geodex", SettingType::kPlace, "15 10 543 648", settings_keys::kGeodex};
// Whether the window was left maximised (its place is kept for the normal state).
inline constexpr SettingKey kWindowMaximised{"GeodexMaximised", SettingType::kFlag, "0", settings_keys::kGeodex};

inline constexpr const SettingKey* kAll[] = {&kDatabase, &kWindow, &kWindowMaximised};

}  // namespace geodex_settings
