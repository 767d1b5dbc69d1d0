#pragma once
// Every value the weather program keeps between runs, on its own key
// (Skyvane-1.10.ini), besides the recent-file list every program keeps.
#include "common/settings_keys.h"

namespace skyvane_settings {

inline constexpr SettingKey kWindow{"Skyvane", SettingType::kPlace, "-1 -1 960 640", settings_keys::kSkyvane};

inline constexpr const SettingKey* kAll[] = {&kWindow};

}  // namespace skyvane_settings
