/*
 * Renders a sample of one parametric kind off screen. ExampleOf picks the builder and its numbers,
 * the object is built in a throwaway model, and a local canvas draws it through a ModelSketch.
 * Model, canvas and sketch live only for the call, so they carry no state from one picture to the
 * next. A bad size, unknown kind or failed build gives a null image.
 */
#include "panels/parametric_pictures.h"

#include "canvas/canvas3d.h"
#include "canvas/model_sketch.h"
#include "model/model3d.h"
#include "model/parametric_objects.h"
#include "panels/parametric_table.h"

namespace {

struct Example {
  int builderKind;
  float params[kParametricValues];
};

// Numbers that show each kind's shape plainly (mm, degrees, segments).
bool ExampleOf(int kind, int roofType, Example& out) {
  switch (kind) {
    case 0:
    case 5:
    case 6: {
      // Kind 0 follows the roof type, while 5 is a gable and 6 a hip whatever roofType says.
      const bool hip = kind == 6 || (kind == 0 && roofType == 1);
      out = {hip ? kParametricHipRoof : kParametricGableRoof, {10000, 6000, 500, 3000, 30, 0, 0, 0, 0, 0}};
      return true;
    }
    case 1: out = {kParametricZone, {4000, 6000, 3000, 0, 0, 0, 0, 0, 0, 0}}; return true;
    case 2: out = {kParametricCylinder, {1500, 2500, 4000, 0, 360, 16, 0, 0, 0, 0}}; return true;
    case 3: out = {kParametricHemisphere, {4000, 0, 360, 16, 6, 0, 0, 0, 0, 0}}; return true;
    case 4: out = {kParametricDome, {4000, 2, 0, 0, 0, 0, 0, 0, 0, 0}}; return true;
    case 7: out = {kParametricSpiral, {4000, 1000, 6000, 0, 720, 48, 0, 0, 0, 0}}; return true;
    default: return false;
  }
}

}  // namespace

QImage DrawParametricExample(int kind, int roofType, int width, int height) {
  Example example{};
  if (width <= 0 || height <= 0 || !ExampleOf(kind, roofType, example)) return {};
  Model3DClass model;  // no message sink, no undo, no interface: nothing asks
  model.NewModel();
  if (CreateParametricObject(model, example.builderKind, example.params, 0) != 1) return {};
  // Drawn in the objects' own pens, not the selection's.
  for (int i = 0; i < model.objects.Count(); ++i) model.SetObjectSelection(i, kNotSelected);
  model.selectedCount = 0;
  model.options2 |= kOpt2GridHidden | kOpt2NorthHidden | kOpt2CanvasTextHidden;

  Canvas3DClass canvas;
  canvas.SetCanvasSize(width, height);
  // Declared after the model and canvas it is built from, so it is destroyed before them.
  ModelSketch sketch(model, canvas.surface);
  canvas.sketch = &sketch;
  UpdateCanvasExtents(model, canvas, nullptr);
  canvas.view.eyeDistance = 2.0f;
  canvas.view.azimuth = -0.6f;
  canvas.view.tilt = 0.45f;
  canvas.view.fillFactor = 0.95f;
  canvas.ViewKey(3, 0, KeyModifiers{});  // perspective
  canvas.Redraw(-999);
  // The deep copy lets the picture outlive the local canvas, which is destroyed on return.
  return canvas.canvas->Image()->copy();
}
