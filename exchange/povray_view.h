#pragma once
// The current model view as the POV-Ray export's camera: what the model
// canvas shows in its window, whatever the kind of view. A perspective gives
// its eye, the model point at the window's centre, the window's up and the
// real fields of the window across and up (from the distance of the eye to
// the picture plane and the window's size on it); plan, elevations and the
// axonometric view give an orthographic camera of the window's size that
// projects as they do.
class Draw3DClass;

namespace olx::exchange {

struct PovRayExportInputs;

// Fills the view fields of `inputs` from the drawing's view and its size in
// pixels.
void SetPovRayViewFromDrawing(const Draw3DClass& drawing, PovRayExportInputs& inputs);

}  // namespace olx::exchange
