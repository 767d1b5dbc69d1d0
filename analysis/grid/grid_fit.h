#pragma once
// Fitting the analysis grid to the selected surfaces: the extents inset by
// half a cell, nodes over a selected surface enabled and the others left
// without data, and in form-fit mode each node lifted onto its surface.
#include <functional>

#include "common/vector3d.h"

class BaseGridClass;
class Model3DClass;

// What the fit reads of the model canvas.
struct GridFitCanvas {
  Vector3D modelMin;
  Vector3D modelMax;
  Vector3D gridStep{1000.0f, 1000.0f, 1000.0f};
};

// Modes: 0 fit in the grid's axis (2-D), -1 the extents in all three axes
// (3-D), 1 form fit in the grid's axis. 1 when fitted, 0 when cancelled or
// failed (after the message).
// `extentsFitted` is called with the mode once new extents are in place
// (the program clears the grid's values there), before the nodes are marked.
int FitGridToSelection(BaseGridClass& grid, Model3DClass& model, const GridFitCanvas& canvas, int mode,
                       const std::function<void(int mode)>& extentsFitted = {});
