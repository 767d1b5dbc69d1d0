#pragma once
// The model as the OpenGL camera sees it for its depth range and fit: the
// nodes of the objects on shown zones (without the non-geometric ones), the
// analysis grid's box and the ground grid; and the two ways a camera is
// set from outside: from the model canvas's view, and fitted to the model.
#include <cstdint>
#include <functional>

#include "common/vector3d.h"
#include "opengl/gl_camera.h"

class Model3DClass;
class Draw3DClass;

class ModelSceneSource : public GLSceneSource {
 public:
  explicit ModelSceneSource(const Model3DClass& model) : model_(model) {}
  void ForEachViewPoint(const std::function<void(const Vector3D&)>& visit) const override;
  bool AnalysisGridBox(Vector3D& min, Vector3D& max) const override { return gridBox && gridBox(min, max); }
  bool GroundGridHidden() const override;
  bool SunPathShown() const override { return sunPathShown && sunPathShown(); }

  // The analysis grid's box when a grid exists; whether a sun path is shown.
  std::function<bool(Vector3D&, Vector3D&)> gridBox;
  std::function<bool()> sunPathShown;

 private:
  const Model3DClass& model_;
};

// The model canvas's view as the OpenGL view starts from it.
struct GLStartCamera {
  int32_t viewMode = 3;  // the canvas's own view kind (axonometric is drawn in perspective)
  float azimuth = 1.0471976f;
  float altitude = 0.2617994f;
  float distance = 20000.0f;
  Vector3D target{0.0f, 0.0f, 0.0f};
  Vector3D extentsMin{-5000.0f, -5000.0f, -5.0f};
  Vector3D extentsMax{5000.0f, 3000.0f, 2000.0f};
  Vector3D gridStep{1000.0f, 1000.0f, 1000.0f};
  int32_t gridColour = 0x808080;
};
// The canvas's two view angles negated, the product of its two distances,
// its target, model extents and grid steps.
GLStartCamera StartCameraFromCanvas(const Draw3DClass& canvas, int32_t gridColour);

// Fits the view to the model: extents from the shown objects (and the
// grid's box when it is shown), the canvas's grid step, rounded to the grid,
// from the ground up; then the field of view with the fit factor (1 with a
// sun path, else 0.65 in perspective and 0.85 in plan and elevations).
void FitViewToModel(GLCamera& camera, const GLSceneSource& source, const Vector3D& gridStep, bool sunPaths);
