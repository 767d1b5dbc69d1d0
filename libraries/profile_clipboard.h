#pragma once
// The one 24-value profile clipboard of the run, shared by the element and
// schedule editors, and the conversion of fractional profile values to and
// from day profiles (clipboard and .pfl files). Every editor uses the
// schedule library's unit, 1/10000: 0.355 travels as 3550, so a profile
// copied in one editor pastes unchanged into the other. Values are rounded
// to the nearest unit and held in 0..65535, so a negative value becomes 0
// instead of wrapping round to a large one.
#include <cstdint>
#include <string>

#include "libraries/schedule_record.h"

// The name the clipboard holds while nothing has been copied.
inline constexpr const char* kEmptyProfileClipboardName = "########";

// The clipboard; it starts with the empty name and 24 zero values.
DayProfile& ProfileClipboard();
// True while nothing has been copied (the name is still "########").
bool IsProfileClipboardEmpty();
// Back to the empty state.
void ClearProfileClipboard();

// The first 24 of `values` (fractions) as a day profile named `name` (cut to
// 63 characters).
DayProfile ProfileFromValues(const float* values, int count, const std::string& name);
// The 24 hourly values of the profile as fractions (value / 10000).
void ValuesFromProfile(const DayProfile& profile, float* values, int count);
// One fraction in 1/10000, rounded and held in 0..65535 (NaN gives 0).
std::uint16_t ProfileUnits(float value);
