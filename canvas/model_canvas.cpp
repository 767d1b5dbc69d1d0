#include "canvas/model_canvas.h"

#include "model/hidden_line.h"
#include "model/model3d.h"

ModelCanvas::ModelCanvas(Model3DClass& m, const LibraryClass* library, AnalysisClass* engine) : model(m) {
  canvas.sketch = &sketch;
  // A plan or an elevation keeps the model's proportions: x and y share the
  // smaller of their fitted scales (a stretched plan draws circles as ovals).
  canvas.SetUniformScale(1);
  canvas.gridColour = TColor(model.gridColour);
  sketch.background = &background;
  hooks.background = &background;
  if (library) {
    symbols = std::make_unique<LibrarySymbolSource>(*library);
    sketch.elements = symbols.get();
  }
  // The rough sketch leaves out what surfaces hide, sampling each edge at
  // the step the sketch chose for this drawing.
  hiddenLines = std::make_unique<HiddenLineDrawing>(model, canvas, engine);
  sketch.layers.gridOutlineHidden = [this] {
    hiddenLines->hiddenLineStep = sketch.roughSketchStep;
    return hiddenLines->DrawGridOutlineHidden();
  };
  sketch.layers.objectHidden = [this](int object) { return hiddenLines->DrawObjectHidden(object); };
  model.SetViewHooks(&hooks);
}

ModelCanvas::~ModelCanvas() {
  if (model.View() == &hooks) model.SetViewHooks(nullptr);
}

void ModelCanvas::FitToModel() {
  UpdateCanvasExtents(model, canvas, &background, extentsExtra);
  canvas.ViewKey(-99, 0);
}
