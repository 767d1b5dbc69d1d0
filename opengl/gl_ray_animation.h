#pragma once
// The OpenGL view's own run of the acoustic particles: forwards (ending
// with the particles back at the source), backwards (ending at the far end
// of the longest ray) or back and forth (until stopped), optionally saving
// each frame of one pass; and the pieces the view draws the rays with: the
// trail behind a particle, a particle's label and the rays' legend.
#include <functional>
#include <string>

class DrawGLClass;
class Model3DClass;
class RayManagementClass;
class SimpleLegendClass;
struct GLLegendText;

// The model's interaction state while the view's ray animation runs.
inline constexpr int kGLRayAnimationState = 1763;

struct GLRayAnimationHooks {
  // The view redrawn (after the particles moved).
  std::function<void()> redraw;
  // The view's slider follows (the fraction of the longest path).
  std::function<void(float fraction)> slider;
  // The frames' base name (false: cancelled) and one frame written.
  std::function<bool(std::string& base)> chooseFramesName;
  std::function<bool(const std::string& file)> saveFrame;
  // Messages between frames: true when Esc was pressed.
  std::function<bool()> escape;
  // A mouse button held in the view: the run waits.
  std::function<bool()> dragging;
  // Rays generated first (none yet, or Ctrl held): 1 when done.
  std::function<int()> generate;
  std::function<bool()> ctrlHeld;
  // The model's interaction state (1763 while running, then 0).
  std::function<void(int)> interaction;
  // The step shown in the main window's step edit.
  std::function<void(float step)> showStep;
};

// One run: 1, or 0 when the display mode has no particles or the frames'
// name was not given. direction 0 forwards, above 0 backwards, below 0
// back and forth; frames are saved for one pass only.
int AnimateRaysInGLView(RayManagementClass& store, bool saveFrames, int direction, GLRayAnimationHooks& hooks);

// The trail of a particle at distance d along its ray: the last 4 x the
// view's marker size of the path and an arrow to the particle. 1 while the
// particle travels, 0 when it finished or fell below the cut-off.
int DrawRayTrailGL(RayManagementClass& store, DrawGLClass& gl, int ray, float distance);
// A particle's level ("%0.1f dB") or time ("%0.1f ms") beside it, by the
// store's numeric display; nothing while a run goes on.
void DrawRayLabelGL(const RayManagementClass& store, DrawGLClass& gl, int ray);
// The rays' legend in the overlay: the point list's value bands, else the
// colour key of the display (with the model, the selected surfaces' "Index"
// key of reflector coverage). At the view's bottom right when asked (the
// analysis grid's legend takes the top right then).
void DrawRayLegendGL(const RayManagementClass& store, DrawGLClass& gl, const GLLegendText& text,
                     const SimpleLegendClass* pointLegend = nullptr, bool atBottom = false,
                     const Model3DClass* model = nullptr);
