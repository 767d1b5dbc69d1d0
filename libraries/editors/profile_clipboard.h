#pragma once
// The one 24-value profile clipboard of the run, shared by the element and
// schedule editors, and the conversion of element profile values to and from
// day profiles (clipboard and .pfl files). Both editors use the schedule
// library's unit, 1/10000: 0.355 travels as 3550. Values are rounded to the
// nearest unit and held in 0..65535, so a negative value becomes 0 instead
// of wrapping round to a large one.
#include <string>

#include "libraries/schedule_record.h"

DayProfile& ProfileClipboard();

// The first 24 of `values` as a day profile named `name`.
DayProfile ProfileFromValues(const float* values, int count, const std::string& name);
// The 24 hourly values of the profile as values (value / 10000).
void ValuesFromProfile(const DayProfile& profile, float* values, int count);
// One value in 1/10000, rounded and held in 0..65535.
std::uint16_t ProfileUnits(float value);
