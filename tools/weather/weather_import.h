#pragma once
// Reading a weather file of a known kind into the weather data: the text
// formats go through a copy of the hourly table that the record takes over
// only when the whole file was read, so a refused file leaves the loaded
// climate exactly as it was.
#include <string>

#include "tools/weather/format_detection.h"
#include "tools/weather/import_format.h"
#include "tools/weather/separated_values.h"
#include "tools/weather/weather_data.h"

// What to read: the detection codes, and linear-row files.
inline constexpr int kImportLinearRows = 200;

// Reads path as kind (kDetectWeatherFile, kDetectStationObservations,
// kDetectEnergyPlus, kDetectTmy3, kDetectSeparatedValues,
// kDetectFixedColumns or kImportLinearRows). The separated-value kinds read
// by list, fixed columns by format; the monthly table is recomputed when the
// format's summary switch is on. Files other than weather files name the
// record after their site, or after the file when they carry none.
ImportResult ImportWeatherFile(WeatherDataClass& weather, const std::string& path, int kind,
                               const ImportFormatTable& format, const SeparatedClass& list);
