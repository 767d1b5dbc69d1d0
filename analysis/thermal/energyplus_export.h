#pragma once
// The EnergyPlus export: one input data file for EnergyPlus 1.1.1 with the
// building and run-control objects, ground temperatures from the climate,
// the layer materials, constructions and schedules in use, one ZONE per
// active thermal zone with its infiltration, people, lights and equipment
// and its surfaces, detached shading, daylighting points and report
// requests. Names are made safe in the file only; the model and the element
// library are left as they were.
#include <cstdint>
#include <string>

#include "analysis/thermal/export_text.h"

// Option bits of EnergyPlusOptions::flags.
enum EnergyPlusOption : std::int32_t {
  kIdfUserFiles = 4,        // "Check for Mat/Zone files"
  kIdfSchedules = 8,        // "Include schedule definitions"
  kIdfMaterials = 16,       // "&Include material definitions"
  kIdfIgnoreOverlaps = 32,  // "Ignore small object overlaps"
  kIdfStandardReport = 64,
  kIdfDaylighting = 128,
  kIdfSurfaceDetails = 256,
  kIdfDxfGeometry = 512,
  kIdfConstructions = 1024,
  kIdfAutoRun = 2048,       // "&Run EP-Launch program..."
};

struct EnergyPlusOptions {
  std::int32_t flags = 3416;
  std::int32_t startDay = 0;
  std::int32_t stopDay = 364;
  std::int32_t preRunDays = 25;

  // "EP_Data": "flags start stop pre-run" as decimal integers.
  std::string Format() const;
  // Reads such a text; false (nothing changed) when it does not hold four
  // numbers in range.
  bool Apply(const std::string& text);
};

// The program's options of the EnergyPlus export.
EnergyPlusOptions& TheEnergyPlusOptions();

// The field line of an IDF object: "   value," (";" when last), and with a
// comment the "!-" in column 42 for values of up to 37 characters.
void WriteIdfField(ExportText& out, const std::string& value, const char* comment, bool last);

// Writes the model as "<path>.idf" (the extension forced). 1 when the file
// was written and not cancelled at the question; 0 when a check was refused,
// the model cannot be written (an element in use without layers: nothing
// written) or the file could not be saved, after a message.
int WriteEnergyPlusFile(ThermalExportRun& run, const EnergyPlusOptions& options, std::string path);
