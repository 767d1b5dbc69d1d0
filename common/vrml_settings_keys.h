#pragma once
// The VRML viewer the preview and the exports start, on the main program's
// key beside the others (orielux_settings_keys.h).
#include "common/settings_keys.h"

namespace orielux_settings {

// The viewer's program; "@" (or nothing) until the user chose one.
inline constexpr SettingKey kVrmlBrowser{"VRML_Browser", SettingType::kPath, "@", settings_keys::kOrielux};

}  // namespace orielux_settings
