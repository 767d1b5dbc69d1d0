#pragma once
// The solar exposure page's calculation without its window: the radiation
// on the selected objects for a single day, the average day of each month,
// monthly totals or every hour of the year, summed or averaged over the
// objects, into the graph data (graph codes 20 and 21) and the page's table.
#include <functional>
#include <string>
#include <vector>

#include "analysis/thermal/thermal_records.h"

class SunPositionClass;
class ThermalAnalysisClass;

struct SolarPageInput {
  int period = 0;           // 0 Single Day, 1 Average Daily, 2 Total Monthly, 3 Full Hourly
  int displayKind = 0;      // 0 Received, 1 Available, 2 Reflected, 3 Shading
  bool groundReflection = true;
  bool directOnly = false;
  std::string periodText = "Single Day";
  std::string locationTitle;  // the climate's place line of the table
  // When set, the place line is asked for once the climate is there (the
  // run may load it), in place of locationTitle.
  std::function<std::string()> locationTitleNow;
  // The warning marker of the window: set once the warning about objects
  // without exposed area was answered with OK.
  bool* warningMarker = nullptr;
  // The warning (OK and Cancel); true to go on. Without it the run goes on.
  std::function<bool(const std::string& text)> confirm;
  // Full Hourly: before the first day (the graph is cleared and its
  // extents set) and after each day (drawn at once).
  std::function<void()> startYear;
  std::function<void(int day, const SolarExposureResult& record)> dayDone;
};

struct SolarPageResult {
  bool cancelled = false;  // the warning was cancelled, or no climate: nothing changed
  bool written = false;    // the table was written
  bool aborted = false;    // Esc during a longer period
  std::vector<std::string> lines;
  std::string hint;        // the subject of the graph
  std::string statusDetail;
};

// The warnings about selected objects without an exposed area.
extern const char* const kPartitionExposureWarning;
extern const char* const kNoExposureWarning;

// What the full hourly grid shows of one hour of a day by the display
// kind: received, available, reflected, or the unobstructed sun in percent.
float SolarDayValue(int displayKind, const SolarExposureResult& record, int hour);

SolarPageResult RunSolarExposurePage(ThermalAnalysisClass& engine, SunPositionClass& sun, const SolarPageInput& in);
