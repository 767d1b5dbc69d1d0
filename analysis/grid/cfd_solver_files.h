#pragma once
// The CFD solver's input files for the current cell grid: the geometry file
// (".geo": grid, blockages, inflows with the wind profile, outflows,
// pressure bounds, heat gains, surface temperatures, contaminant gains) and
// the control file (".con"), each written whole or not at all; the flow
// check; and the solver's argument list.
#include <string>
#include <vector>

#include "analysis/grid/cfd_settings.h"

class BaseGridClass;
class Model3DClass;

struct CfdFileInputs {
  std::string projectJob;  // the project's job name ("" none)
  std::string modelFile;   // the model's file name
  std::string date;        // the date and time written in the headers
  int terrainClass = 1;    // the wind profile: 2 suburban, 3 city, else open
};

struct CfdFileResult {
  std::string geometryFile, controlFile;
  double inflow = 0.0, windInflow = 0.0, outflow = 0.0;
  // "Done..." or the warning that the flows do not match.
  std::string flowCheck;
  // A file could not be created (rather than there being no cells to write).
  bool cannotCreate = false;
};

// Writes both files for `path` (its extension replaced by "geo" and "con"):
// 1, or 0 with `error` set ("Could not create file: <path>").
int WriteCFDInputFiles(BaseGridClass& grid, const Model3DClass& model, CFDSettings& settings,
                       const CfdFileInputs& inputs, const std::string& path, CfdFileResult& result,
                       std::string& error);

// The solver's arguments for the written files.
std::vector<std::string> CfdSolverArguments(const CFDSettings& settings, const CfdFileResult& result);
