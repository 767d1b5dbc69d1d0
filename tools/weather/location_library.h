#pragma once
// Location libraries (".LOC"): places with their site values, a reduced
// hourly table (temperature, diffuse and direct radiation, wind speed) and
// the monthly table. The weather program writes its record as a library of
// one place, lists a library's places and loads the parts of one that the
// user ticked.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/weather/weather_data.h"

inline constexpr std::size_t kLocHeaderSize = 32;
inline constexpr std::size_t kLocRecordSize = 71522;

// Writes the record as a library of one place: 1, or 0 with error.
int WriteLocFile(const WeatherDataClass& weather, const std::string& path, std::string& error);
// The places of a library as "name, place": 1, or 0 with error. A library
// whose records do not all lie in the file is refused.
int ListLocFile(const std::string& path, std::vector<std::string>& places, std::string& error);
// Loads the parts chosen by weather.loadParts of place index: 1, or 0 with
// error (the record untouched). Loaded wind directions are unknown (calm),
// humidity is 50 %.
int ReadLocFile(WeatherDataClass& weather, const std::string& path, int index, std::string& error);
