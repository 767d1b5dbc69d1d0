#pragma once
// Country files: fixed-column gazetteer text (one place a line, longer than
// 121 characters) turned into the place search's database text, one place
// a line "%0.3f %0.3f NAME, REGION". Columns count from the line's first
// character that is not blank: the name from column 3 up to three blanks in
// a row (at most to column 53), the latitude's degrees, minutes and seconds
// in 79-81, 82-83, 84-85 with "S" in 86, the longitude's in 88-90, 91-92,
// 93-94 with "W" in 95, and the region from column 121 up to three blanks.
// The first line of 121 characters or fewer ends the places.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Largest country file read.
inline constexpr std::uintmax_t kMaxCountryFile = 256u << 20;

// The database text of a country file's text, and how many places it holds.
std::string ConvertCountryText(std::string_view text, int* places);

// The database path a country file is written to: its path with the
// extension ".dat".
std::string CountryDatabasePath(const std::string& countryPath);

// Converts the file at `countryPath` into CountryDatabasePath(countryPath),
// written whole through a temporary file (an old database stays as it was
// when the write fails). False with the message when the file cannot be
// read (it is missing, no regular file, or larger than kMaxCountryFile),
// holds no place, or the database cannot be written. Only after the country
// file has been read and holds places is an existing database offered to
// `mayReplace` (when given); false from it gives false with no message.
bool ConvertCountryFile(const std::string& countryPath, std::string* written, std::string* error,
                        const std::function<bool(const std::string& database)>& mayReplace = {});
