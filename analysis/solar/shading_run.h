#pragma once
// The shading part of the inter-zonal adjacency run: a table for every
// closed surface of the zones that are on, stored in the program's table set
// only when the whole run finished, the model stamped, and the tables saved
// beside the model file in its "shd" side file.
#include <functional>
#include <string>

#include "analysis/solar/shading_tables.h"

class AnalysisClass;
class Model3DClass;
class WorkFeedback;

// The program's shading tables.
ShadingTableSet& TheShadingTables();
// The side file of a model file: the same name with the extension "shd".
std::string ShadingSidePath(const std::string& modelPath);

struct ShadingRunResult {
  bool done = false;     // every table computed and stored
  bool aborted = false;  // stopped by Esc: nothing changed
  std::string message;   // what went wrong (or "" )
};

// Runs the tables at the sample density; on success replaces `tables`,
// points each surface at its table (others at none), sets the model's
// adjacency stamp to `stamp` and, with a model path, saves the side file.
// Progress and Esc go through the feedback, between batches of surfaces. An
// abort leaves the tables, the indices and the stamp as they were.
ShadingRunResult RunShadingTables(Model3DClass& model, AnalysisClass& engine, ShadingTableSet& tables,
                                  float density, std::int32_t stamp, const std::string& modelPath,
                                  WorkFeedback& feedback);
// Loads the side file of the model when its stamp matches the model's; the
// tables stay as they are otherwise. 1 when loaded.
ShadingFileResult LoadShadingSideFile(const Model3DClass& model, const std::string& modelPath,
                                      ShadingTableSet& tables);
