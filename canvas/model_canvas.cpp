#include "canvas/model_canvas.h"

#include "model/model3d.h"

ModelCanvas::ModelCanvas(Model3DClass& m, const LibraryClass* library) : model(m) {
  canvas.sketch = &sketch;
  canvas.gridColour = TColor(model.gridColour);
  sketch.background = &background;
  hooks.background = &background;
  if (library) {
    symbols = std::make_unique<LibrarySymbolSource>(*library);
    sketch.elements = symbols.get();
  }
  model.SetViewHooks(&hooks);
}

ModelCanvas::~ModelCanvas() {
  if (model.View() == &hooks) model.SetViewHooks(nullptr);
}

void ModelCanvas::FitToModel() {
  UpdateCanvasExtents(model, canvas, &background);
  canvas.ViewKey(-99, 0);
}
