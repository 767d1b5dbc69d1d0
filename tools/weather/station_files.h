#pragma once
// Station observation files (first line "STN_NUM": readings at irregular
// hours, interpolated to every hour) and linear-row files (".WFL": each day
// as seven rows of 24 four-character values).
#include <string_view>

#include "tools/weather/hourly_table.h"

// Reads station observations into hours (holding the loaded year on entry):
// temperature, humidity and wind of every hour between two readings are
// blended linearly (directions the short way round the circle); whole days
// without readings copy the day before. The last reading fills its own
// hour. The site's name becomes "Stn: <station number>". A file without
// readings is refused.
ImportResult ReadStationObservations(std::string_view text, HourlyTable& hours, ImportedSite& site);

// Reads a linear-row file; the site's latitude, longitude and altitude come
// from its first line, its time-zone meridian from the longitude (the
// nearest whole hour), the direct normal radiation from the global and
// diffuse rows. A file that ends before day 365 or holds a value that is not
// a number is refused; a value past the end of a short row repeats the hour
// before.
ImportResult ReadLinearRows(std::string_view text, HourlyTable& hours, ImportedSite& site);
