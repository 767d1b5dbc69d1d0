#pragma once
// Every value the Radiance run-control program keeps between runs, on its
// own key (Lumora-1.10.ini), besides the recent-file list every program
// keeps. The window's place has a name of its own, apart from the install
// folder every program may keep under its registration name.
#include "common/settings_keys.h"

namespace lumora_settings {

inline constexpr SettingKey kWindow{"LumoraWindow", SettingType::kPlace, "10 10 760 560", settings_keys::kLumora};
// Whether the window was left maximised (its place is kept for the normal state).
inline constexpr SettingKey kWindowMaximised{"LumoraWindowMaximised", SettingType::kFlag, "0", settings_keys::kLumora};
// The program shown for converted BMP/TGA/TIF/GIF pictures; none: the desktop's.
inline constexpr SettingKey kImageViewer{"RadView", SettingType::kPath, "", settings_keys::kLumora};
// The Radiance folder (with bin/ and lib/).
inline constexpr SettingKey kRadianceFolder{"RadPath", SettingType::kPath, "/usr/local/radiance", settings_keys::kLumora};
inline constexpr SettingKey kRunName{"RadRun", SettingType::kText, "LUM", settings_keys::kLumora};
// Luminance, illuminance and daylight-factor scales, exposure, multiplier.
inline constexpr SettingKey kScales{"RadCnvScale", SettingType::kText, "1000.0 1000.0 15.0 1.0 2.0",
                                    settings_keys::kLumora};
// The conversion page's "only selected" and "view converted" boxes.
inline constexpr SettingKey kConversionChecks{"RadCnvChecks", SettingType::kText, "0 0", settings_keys::kLumora};
inline constexpr SettingKey kQuiet{"RadQuiet", SettingType::kFlag, "1", settings_keys::kLumora};
inline constexpr SettingKey kPause{"RadPause", SettingType::kFlag, "1", settings_keys::kLumora};
inline constexpr SettingKey kCleanUp{"RadClean", SettingType::kFlag, "0", settings_keys::kLumora};
// The working folder at close: where the open dialog starts.
inline constexpr SettingKey kLastFolder{"RadLastDir", SettingType::kPath, "", settings_keys::kLumora};

inline constexpr const SettingKey* kAll[] = {&kWindow, &kWindowMaximised, &kImageViewer, &kRadianceFolder, &kRunName, &kScales,
                                             &kConversionChecks, &kQuiet, &kPause, &kCleanUp, &kLastFolder};

}  // namespace lumora_settings
