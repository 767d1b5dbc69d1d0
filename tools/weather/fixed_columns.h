#pragma once
// Reading a fixed-column weather text by the import format table into a
// year of hourly values. A line fills its own hour and every following hour
// up to the next line's hour; a line whose hour is lower than the previous
// one starts the next day; without an hour column, lines are consecutive
// hours from hour 0 of 1 January.
#include <string_view>

#include "tools/weather/hourly_table.h"
#include "tools/weather/import_format.h"

// Reads text into hours (which holds the loaded year on entry: components in
// the "Ignore" state keep its values) and site (header values of TMY2,
// NatHERS, WYEC2, CSIRO and BOM files). A file that holds no line for
// 1 January, has a field past the end of a line or a value that is not a
// number or out of range is refused with its reason. A file that ends
// before 31 December is read: its last line's values fill the rest of the
// year, and the result's message says so.
ImportResult ReadFixedColumns(const ImportFormatTable& format, std::string_view text, const ImportSite& sun,
                              HourlyTable& hours, ImportedSite& site);
