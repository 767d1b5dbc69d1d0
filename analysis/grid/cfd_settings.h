#pragma once
// The CFD grid analysis's settings: the monitoring cell, air and wind, the
// solver's counts and the options word (fill mode, flow options, starting
// the solver); stored in the model file as "CFDv521" (52 bytes). And the
// meaning the analysis gives the analysis grid's volume cells.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/grid/grid_records.h"

enum CfdOption : int32_t {
  kCfdCalculated = 1,
  kCfdFillInOut = 2,       // fill Inside, or with kCfdFillOutside Outside
  kCfdFillCovered = 4,     // "Covered in Z"
  kCfdFillOutside = 8,     // the fill scans start blocked
  kCfdFillToggle = 16,     // scans toggle at every surface cell
  kCfdEqualise = 128,      // "Equalise Air Flows"
  kCfdHorizontal = 256,    // "Horizontal Air Flow"
  kCfdOffsetGains = 512,   // "Offset Heat Gains"
  kCfdRunSolver = 1024,    // start the solver after writing its files
  kCfdTransparent = 2048,  // highlighted cells drawn transparent
  kCfdFillChanged = 4096,  // the fill settings changed since the last calculation
  kCfdAutoStart = 8192,    // "AutoStart Calculation" (solver argument)
};

enum CfdCellFlag : int32_t {
  kCellBlocked = 1,
  kCellSurface = 2,
  kCellPressure = 4,
  kCellHeatGain = 8,
  kCellOutflow = 16,
  kCellInflow = 32,
  kCellContaminant = 64,
  kCellWindow = 128,
  kCellVoid = 256,
  kCellWritten = 512,
  kCellSolid = 1024,
};

// The material properties the analysis reads (element-library indices).
enum CfdProperty : int {
  kCfdHeatGains = 18,
  kCfdOutflowRate = 19,
  kCfdInflowRate = 20,
  kCfdInflowTemp = 21,
  kCfdInflowContaminant = 22,
  kCfdContaminantGains = 23,
  kCfdBoundaryPressure = 24,
  kCfdFlowExponent = 25,
  kCfdPressureCoefficient = 26,
};
// A property counts as present outside +-0.000001.
inline bool CfdPresent(float v) { return v > 0.000001f || v < -0.000001f; }

struct CFDSettings {
  int32_t monitorX = 0, monitorY = 0, monitorZ = 0;
  float extTemp = 16.0f;
  float extContaminant = 0.0f;
  float airDensity = 1.2f;
  float airViscosity = 0.000018f;
  float intTemp = 20.0f;
  float windSpeed = 0.0f;
  float windDir = 0.0f;
  int32_t iterations = 500;
  int32_t saveInterval = 100;
  int32_t highlightFlags = 0;
  int32_t options = 141;
  int32_t valid = 0;
  bool operator==(const CFDSettings&) const = default;
};

// This run's settings.
CFDSettings& TheCfdSettings();

inline constexpr const char* kCfdChunkTag = "CFDv521";
inline constexpr std::size_t kCfdChunkSize = 52;
std::vector<uint8_t> CfdSettingsChunk(const CFDSettings& s);
// min(stored length, 52) bytes over `s`, `valid` set; a value that is not a
// finite number or out of its range keeps the field's value and is named in
// `why`.
void ReadCfdSettingsChunk(std::span<const uint8_t> payload, CFDSettings& s, std::string* why = nullptr);

// The fields of a volume cell as the analysis uses them.
inline float& CellValue(GridCell3D& c) { return c.value[0]; }
inline float& CellWindInflow(GridCell3D& c) { return c.value[2]; }
inline float& CellYObject(GridCell3D& c) { return c.vector[0]; }
inline float& CellXObject(GridCell3D& c) { return c.vector[1]; }
inline float& CellZObject(GridCell3D& c) { return c.vector[2]; }
