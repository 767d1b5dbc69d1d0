/*
 * Turns the model's zones into rows of cells split by "|" and hands them to a report writer.
 * WriteModelSummaryReport opens the writer, adds the heading and has AddZoneTable build the table
 * twice, with the same figures under two forms of heading, before it closes the writer. Nothing is
 * written or closed unless Open gave a positive result.
 */
#include "scripting/model_summary_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/model3d.h"
#include "scripting/report_writer.h"

namespace olx::scripting {

namespace {

// The zone values the report lists.
constexpr int kVolume = 0, kSurface = 1, kFloor = 2, kUpper = 4, kLower = 5, kExposed = 20, kWindow = 21;

// Text beyond 255 characters is cut, so zone names are joined to their row outside it.
std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

void AddZoneTable(ReportClass& writer, const Model3DClass& model, std::int32_t options, bool second) {
  std::vector<std::string> rows;
  if (!second) {
    rows.push_back(" |Floor|Surface|Exposed|Window| | | | ");
    rows.push_back(" |Area|Area|Area|Area|Volume|{C}HVAC|{C}Temp.|{C}Operation");
  } else {
    rows.push_back(" |{2}Floor Surface Area|Exposed|Window| | | | ");
    rows.push_back(" |{-2}|Area|Area|Volume|{C}HVAC|{C}Temp.|{C}Operation");
  }
  rows.push_back("Zone Name|(m\262)|(m\262)|(m\262)|(m\262)|(m\263)|{C}System|{C}Range|{C}Hours");
  // In the order of the columns, as `v` below: floor, surface, exposed, window, volume.
  float sums[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < model.zones.Count(); ++i) {
    const ZoneData& z = model.zones[i];
    // Skipped before the sums, so with this option the totals cover only listed zones. Outside,
    // zone 0, must pass the test as well.
    if ((options & kReportThermalZonesOnly) && (!(z.flags & kZoneThermal) || (z.flags & kZoneOff))) continue;
    const float v[5] = {z.values[kFloor], z.values[kSurface], z.values[kExposed], z.values[kWindow],
                        z.values[kVolume]};
    // Outside is listed but not added up: after the adjacencies it holds the
    // totals of the thermal zones, which the rows below already count.
    if (i > 0)
      for (int k = 0; k < 5; ++k) sums[k] += v[k];
    // A "|" in a name would split its cell.
    std::string name(z.name, strnlen(z.name, sizeof z.name));
    std::replace(name.begin(), name.end(), '|', '/');
    std::string row = name +
                      Format("|%0.2f|%0.2f|%0.2f|%0.2f|%0.2f", v[0], v[1], v[2], v[3], v[4]);
    row += Format("|{C}%s", Model3DClass::GetHvacTypeName(z.systemType));
    row += Format("|{C}%0.1f-%0.1f", z.values[kLower], z.values[kUpper]);
    row += Format(second ? "|{C}%02d-%02d / %02d-%02d" : "|{C}%02d-%02d/%02d-%02d", int(z.systemWeekdayStart),
                  int(z.systemWeekdayStop), int(z.systemWeekendStart), int(z.systemWeekendStop));
    rows.push_back(row);
  }
  // The three blank cells stand for system, range and hours, and give the row the nine cells of
  // the others.
  rows.push_back(Format("TOTAL|%0.2f|%0.2f|%0.2f|%0.2f|%0.2f| | | ", sums[0], sums[1], sums[2], sums[3], sums[4]));
  writer.AddTable("Zone Summary", rows, "|", 9, 3, 1);
}

}  // namespace

bool WriteModelSummaryReport(ReportClass& writer, const Model3DClass& model, std::int32_t options,
                             const std::function<void(const std::string&)>& failed) {
  // Zero is a failure and is reported if `failed` is set; a negative result ends quietly, as the
  // user cancelled.
  const int opened = writer.Open();
  if (opened == 0) {
    if (failed) failed("ERROR: Could not initialise report generator.");
    return false;
  }
  if (opened < 0) return false;
  writer.AddLine("Report: Model Summary", "h1");
  writer.AddLine("This is a simple discussion of what the report is about.", "");
  AddZoneTable(writer, model, options, false);
  AddZoneTable(writer, model, options, true);
  writer.Close();
  return true;
}

}  // namespace olx::scripting
