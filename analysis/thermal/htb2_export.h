#pragma once
// The HTB2 export: the input file set of the HTB2 simulator, all files with
// one base name (the chosen name without its extension): top file, building
// file, material library, constructions, the layout of every building
// element with the windows' shading masks, services with heating, lighting,
// small power, occupancy and ventilation, the run diaries and the hourly
// weather file. The numbering of spaces, materials, constructions and
// elements is worked out afresh in every run and kept in the run, so the
// model and the element library are left as they were.
#include <cstdint>
#include <string>

#include "analysis/thermal/export_text.h"

// File bits of HTB2ExportSettings::fileFlags.
enum Htb2File : std::int32_t {
  kHtb2Building = 1,
  kHtb2Materials = 2,
  kHtb2Constructions = 4,
  kHtb2Layout = 8,
  kHtb2Top = 16,
  kHtb2Services = 32,
  kHtb2Heating = 64,
  kHtb2Lighting = 128,
  kHtb2SmallPower = 256,
  kHtb2Occupancy = 512,
  kHtb2Ventilation = 1024,
  kHtb2AnnualDiary = 2048,
  kHtb2DailyFiles = 4096,
  kHtb2Weather = 8192,
  kHtb2Run = 0x4000,  // start the results viewer on the top file
};
inline constexpr std::int32_t kHtb2MaskGroups = 1;  // mask flags: shading-mask groups

struct HTB2ExportSettings {
  std::int32_t fileFlags = 0x7FFF;
  std::int32_t maskFlags = 0;
  std::int32_t startDay = 0;
  std::int32_t stopDay = 364;
  std::int32_t preRunDays = 7;
  std::int32_t scheduleIndex = -1;
  std::int32_t maximumMasks = 25;
  std::int32_t elementCounter = 0;

  // "HTB2_Data": "files pre-run start stop masks", five decimal integers
  // (days of the year 0..364), the same in every locale.
  std::string Format() const;
  // Reads such a text; an older text of two numbers sets the files and the
  // pre-run days. False (nothing changed) when the numbers are missing or
  // out of range.
  bool Apply(const std::string& text);
};

// The program's settings of the HTB2 export.
HTB2ExportSettings& TheHTB2ExportSettings();

// The clock lines of a zone's weekday and weekend operating hours.
void WriteHTB2Clock(ExportText& out, int weekdayStart, int weekdayStop, int weekendStart, int weekendStop);

// Writes the set for `path` (its extension dropped). 1 when the run reached
// its end, 0 when a check was refused, a file could not be saved (files
// saved before it are kept) or the question was answered with Cancel.
int WriteHTB2Files(ThermalExportRun& run, HTB2ExportSettings& settings, std::string path);
