#pragma once
// The hourly result table EnergyPlus writes as comma-separated text, read
// into the result buffer, and the viewer's own CSV export of the hourly air
// temperatures.
//
// The table: line 1 is the header, fields 0..6 the titles of the date and
// the outside, every field from 7 on the name of one zone. Each further line
// is one hour: field 0 its date ("MM/DD  HH:MM:SS", the hour ending then),
// 1 the outdoor air temperature, 2 a second outside value, 3 the wind speed
// in m/s, 4 and 6 the two solar radiation parts (summed), 5 the ground
// temperature, 7 and on the zones' air temperatures. Empty fields keep their
// place (and store nothing). Rows are placed by their date; the rows of
// design days (runs before the year, their dates going back) are skipped.
// A table whose dates cannot be read is taken hour after hour from 1 January.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/results/thermal_results.h"

namespace heatlens {

inline constexpr int kTableDateFields = 7;  // fields before the first zone
inline constexpr std::uintmax_t kMaxTableBytes = std::uintmax_t(1) << 30;

struct TableLoad {
  bool ok = false;
  std::string caption, message;
  int lines = 0;           // lines counted, the header included
  int hoursStored = 0;     // rows placed in the year
  int skippedRows = 0;     // design-day rows, rows without a readable date and leap days
  bool dated = false;      // rows placed by their dates (else counted from 1 January)
  bool notATable = false;  // refused as no result table at all (not a damaged one)
  ResultBuffer buffer;
};

TableLoad ReadEnergyPlusCsv(const std::string& path, const std::function<void(double)>& progress = {});
TableLoad ReadEnergyPlusText(std::string_view text, const std::function<void(double)>& progress = {});

// The fields of one line, split at every comma (empty fields kept), each
// without its surrounding blanks and double quotes.
std::vector<std::string_view> SplitTableLine(std::string_view line);
// The hour of the year (0..8759) an EnergyPlus date field names, or -1 when
// it is not a date of a 365-day year. Hour 24 (and 00:00) ends a day.
int TableHourOfYear(std::string_view field);

// The export: "DAY, HR, Outside Air, Zone Temperatures..." and a field per
// column with its name, then 8,760 lines "%03d, %02d" and ", %0.1f" per
// column (the air temperatures), every line ending in CR LF.
std::string CsvExportText(const ThermalResultsClass& results);
// Writes the export through a temporary file: false (and the reason in
// `error`) when it could not be written; an old file is then kept.
bool WriteCsv(const std::string& path, const ThermalResultsClass& results, std::string& error);

}  // namespace heatlens
