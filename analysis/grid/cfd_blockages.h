#pragma once
// The CFD grid analysis: rays along z, x and y through the centres of the
// analysis grid's volume cells find the surface that crosses each cell; the
// surface's element type and material give the cell its kind (blocked,
// surface, pressure, heat gain, outflow, inflow, contaminant, window,
// void); the fill mode then blocks the cells inside, outside or beneath the
// objects.
//
// The rays of a pass run in parallel on the ray engine's spatial index (the
// walk over every surface stays as the reference) and are recorded in a
// fixed order, so every run gives the same cells.
#include <functional>
#include <vector>

#include "analysis/grid/cfd_settings.h"
#include "model/analysis.h"

class BaseGridClass;
class Model3DClass;
class WorkFeedback;

struct CfdRun {
  CandidateSearch search = CandidateSearch::kIndexed;
  bool parallel = true;
  // A cell recorded at a model point (the canvas's cross marker).
  std::function<void(const Vector3D&)> marker;
};

// Records object b in the cell for the pass (0 z, 1 y, 2 x): 1 recorded, 0
// when the cell already holds it from an earlier pass.
int RecordCellObject(const Model3DClass& model, GridCell3D& cell, int object, int pass);

// 1 done (also when stopped by Esc: the cells found so far are applied),
// 0 when the volume cannot be set up.
int CalcCFDBlockages(BaseGridClass& grid, Model3DClass& model, AnalysisClass& engine, CFDSettings& settings,
                     WorkFeedback& feedback, const CfdRun& run = {});

// Applies the recorded objects and the fill mode to the cells again: 1.
int ApplyCFDObjectsToCells(BaseGridClass& grid, const Model3DClass& model, CFDSettings& settings);
