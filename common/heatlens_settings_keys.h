#pragma once
// Every value the thermal results viewer keeps between runs, on its own key
// (Heatlens-1.10.ini), besides the recent-file list every program keeps.
#include "common/settings_keys.h"

namespace heatlens_settings {

// left, top, width, height of the window. The window's place has a name of
// its own, apart from the install folder every program may keep under its
// registration name ("Heatlens"). The default grows to show every tab's
// controls whole.
inline constexpr SettingKey kWindow{"HeatlensWindow", SettingType::kPlace, "10 10 640 480", settings_keys::kHeatlens};
// Whether the window was left maximised (its place is kept for the normal state).
inline constexpr SettingKey kWindowMaximised{"HeatlensWindowMaximised", SettingType::kFlag, "0", settings_keys::kHeatlens};
// Height in pixels of the tab area under the graph; at least 167. Its
// default is the height the tabs' controls need (the fonts decide it): empty here.
inline constexpr SettingKey kPanelHeight{"PanelHeight", SettingType::kInteger, "", settings_keys::kHeatlens};
// The graphs' bottom margin in text heights: above 2 the legends are drawn.
inline constexpr SettingKey kGraphLegend{"GraphLegend", SettingType::kFloat, "3.0", settings_keys::kHeatlens};
// The folder of the HTB2 programs (htbwin.exe, Scheme.exe). Its default
// depends on the machine (the launcher's Windows folders): empty here.
inline constexpr SettingKey kHTB2Home{"HTB2Home", SettingType::kPath, "", settings_keys::kHeatlens};
// The program that starts the HTB2 programs (Windows programs), such as
// wine; empty starts them directly.
inline constexpr SettingKey kHTB2Launcher{"HTB2Launcher", SettingType::kPath, "wine", settings_keys::kHeatlens};

inline constexpr const SettingKey* kAll[] = {&kWindow, &kWindowMaximised, &kPanelHeight, &kGraphLegend, &kHTB2Home, &kHTB2Launcher};

}  // namespace heatlens_settings
