#pragma once
// Every value the weather program keeps between runs, on its own key
// (Skyvane-1.10.ini), besides the recent-file list every program keeps.
#include "common/settings_keys.h"

namespace skyvane_settings {

// The main window's place, "left top width height", written on closing.
inline constexpr SettingKey kWindow{"Skyvane_Pos", SettingType::kPlace, "10 10 690 535", settings_keys::kSkyvane};
// Whether the main window was left maximised (its place is kept for the normal state).
inline constexpr SettingKey kWindowMaximised{"Skyvane_Maximised", SettingType::kFlag, "0", settings_keys::kSkyvane};

// The psychrometric chart's defaults, kept by "Set as Default" of its
// settings page: the two cursor points (dry bulb, moisture content), the
// range (dry bulb from and to, moisture from and to), the snap steps and
// setting, and the barometric pressure in kPa.
inline constexpr SettingKey kChartCursor{"Cursor", SettingType::kText, "25.0  10.031  20.0  7.340",
                                         settings_keys::kSkyvane};
inline constexpr SettingKey kChartRange{"Graph", SettingType::kText, "0.0  50.0  0.0  35.0", settings_keys::kSkyvane};
inline constexpr SettingKey kChartSnap{"Snap", SettingType::kText, "0.1  0.1  1", settings_keys::kSkyvane};
inline constexpr SettingKey kChartPressure{"Pressure", SettingType::kText, "101.365", settings_keys::kSkyvane};

// The hourly data editor's window place.
inline constexpr SettingKey kSynthWindow{"Synth_Window", SettingType::kPlace, "60 50 592 418", settings_keys::kSkyvane};
// The scale dialog's last eight expressions, newest first, under "Eqn00" to
// "Eqn07".
inline constexpr const char* kEquationFormat = "Eqn%02d";
inline constexpr int kEquations = 8;

inline constexpr const SettingKey* kAll[] = {&kWindow, &kWindowMaximised, &kChartCursor, &kChartRange, &kChartSnap, &kChartPressure,
                                             &kSynthWindow};

}  // namespace skyvane_settings
