#pragma once
// The child-object dialog's table: the labels of its seven rows for each
// child type and each type's remembered sizes (height, width, sill and a
// fourth value always 0) as one settings text per type.
#include <array>
#include <string>

struct SettingKey;

inline constexpr int kChildRows = 7;

// The remembered-sizes setting of a child type (0 Void, 6 Window, 7 Panel,
// 8 Door); null for any other type.
const SettingKey* ChildSizesSetting(int type);
// The row labels of the type (a row with an empty label reads as 0).
std::array<const char*, kChildRows> ChildRowLabels(int type);
// The type's remembered sizes from its settings text ("%f %f %f %f"): the
// numbers the text gives; a text that gives fewer (edited by hand) keeps
// those of `defaultText`, the type's own, for the rest.
std::array<float, 4> ScanChildSizes(const std::string& text, const std::string& defaultText);
// The text remembered after an insertion: "%0.3f" four times, the fourth 0.
std::string FormatChildSizes(float height, float width, float sill);
