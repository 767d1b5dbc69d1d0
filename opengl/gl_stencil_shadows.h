#pragma once
// Cast shadows in the OpenGL view by stencil shadow volumes: every object
// that casts draws its closed volume away from the sun (projected by the
// shading engine's parallel rays) into the stencil buffer, front faces
// counting up and back faces down; where the count is left above 0 a dark
// rectangle over the whole view is blended in. A second pass does the same
// for windows (shadows through and onto glazing). The darkness follows the
// view's shadow contrast, and the colour the background: black shadows on a
// light background, grey ones on a dark one, or the model's shadow colour
// with the model canvas's shadow settings.
#include <cstdint>
#include <functional>

#include "common/work_feedback.h"

class DrawGLClass;
class GLScene;
class Model3DClass;
class SunPositionClass;

// Backgrounds darker than this get grey shadows instead of black ones. It is
// the same limit below which the view swaps the model's background for its
// own 0x151515, so that background (just above it) gets black shadows.
inline constexpr float kGLDarkBackground = 0.08f;
// Below this solar altitude (radians) no shadow is drawn.
inline constexpr float kGLLowestShadowSun = 0.01f;

// Whether an object casts in the opaque (false) or the windows pass: not on
// a frozen zone, its transparent mark equal to the pass; with the canvas's
// settings (view flag 0x4000) only the selected objects when the canvas
// shows the shadows of the selection and some are selected, and objects on
// hidden zones only when hidden zones cast; without them hidden zones never cast.
bool CastsShadow(const Model3DClass& model, int object, bool windowsPass, int32_t viewFlags, int32_t canvasShadowFlags,
                 bool anySelected);

// The shade blended over a shadow: colour and alpha.
struct GLShadowShade {
  float rgba[4] = {0.0f, 0.0f, 0.0f, 0.5f};
};
// The opaque pass's shade (the windows pass takes half the alpha).
GLShadowShade StencilShadowShade(int32_t viewFlags, float contrast, int32_t background, int32_t shadowColour);

class GLStencilShadows {
 public:
  GLStencilShadows(DrawGLClass& renderer, GLScene& scene, Model3DClass& model, WorkFeedback& feedback);

  // The whole pass; windowsFlag adds the windows pass. 1 done or skipped
  // (night, a pass already running), 0 stopped with Esc (shadows are then
  // switched off).
  int Draw(bool windowsFlag);

  const SunPositionClass* sun = nullptr;
  // The model canvas's shadow display flags (hidden zones cast, selection only).
  std::function<int32_t()> canvasShadowFlags;
  std::function<void(int kind, const char* text)> status;
  // Esc switched the shadows off (the window releases its button).
  std::function<void()> switchedOff;
  // For tests and figures: the volumes drawn in the last pass, and how
  // often volumes were drawn in all (counting up and down, both passes).
  int volumesDrawn = 0;
  int volumeDraws = 0;

 private:
  void ShadeStencilledArea();
  DrawGLClass& gl_;
  GLScene& scene_;
  Model3DClass& model_;
  WorkFeedback& feedback_;
  bool busy_ = false;
};
