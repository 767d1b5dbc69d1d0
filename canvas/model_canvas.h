#pragma once
// The model canvas with everything it draws with, wired together: the view
// (Canvas3DClass), the sketch of the model on it, the background image, the
// element symbols from the element library and the model's view hooks.
// The program makes one and embeds a ModelCanvasWidget over `canvas`.
#include <memory>

#include "canvas/canvas3d.h"
#include "canvas/canvas_view_hooks.h"
#include "canvas/model_sketch.h"

class AnalysisClass;
class HiddenLineDrawing;
class LibraryClass;
class Model3DClass;

struct ModelCanvas {
  // Connects the parts and makes them the model's view hooks. The library
  // may be null (no element symbols); the ray engine, when given, serves the
  // lines of sight of the rough sketch's hidden lines.
  ModelCanvas(Model3DClass& model, const LibraryClass* library, AnalysisClass* engine = nullptr);
  ~ModelCanvas();
  ModelCanvas(const ModelCanvas&) = delete;
  ModelCanvas& operator=(const ModelCanvas&) = delete;

  // Recomputes the extents from the model and fits the current view.
  void FitToModel();
  // Widens freshly recomputed extents by what else the view shows (the
  // analysis grid, whose parts build after the canvas and set it).
  std::function<void(Vector3D& min, Vector3D& max)> extentsExtra;

  Model3DClass& model;
  Canvas3DClass canvas;
  BackgroundImage background;
  ModelSketch sketch{model, canvas.surface};
  CanvasViewHooks hooks{model, canvas};
  std::unique_ptr<LibrarySymbolSource> symbols;
  std::unique_ptr<HiddenLineDrawing> hiddenLines;
};
