#pragma once
// The model's view hooks over the model canvas: redraws, the extents, view
// keys, projection, the node handles of node editing and the value colours.
// The editing-cursor facts (tool mode, Alt) come from the program's editing
// cursor through `toolMode` and `altHeld` (ViewHooks' defaults without).
#include <functional>

#include "model/model_interface.h"

class Canvas3DClass;
class Model3DClass;
class BackgroundImage;

// 1 for a node of type "Locked" or "Bound", or "Constrained" with node flag
// 16; 0 otherwise and for an invalid node.
int IsNodeFixed(const Model3DClass& model, int node);

class CanvasViewHooks : public ViewHooks {
 public:
  CanvasViewHooks(Model3DClass& model, Canvas3DClass& canvas) : model_(model), canvas_(canvas) {}

  void Redraw(int full) override;
  void GetModelExtents(Vector3D& min, Vector3D& max) override;
  // Widened by the shown background image and `extentsExtra`, snapped to
  // the grid step, the minimum z at 0.
  void SetModelExtents(const Vector3D& min, const Vector3D& max) override;
  std::function<void(Vector3D& min, Vector3D& max)> extentsExtra;
  void ViewKey(int code) override;
  Point2D ModelToScreen(const Vector3D& p) override;
  bool GetEyePosition(const Vector3D& p, Vector3D& eye) override;
  // XOR handle in grey for fixed nodes, else the cursor colour: drawn with
  // the node's selection state when on, toggled off otherwise.
  void DrawNodeHandle(int node, int on) override;
  // The colour of the object-value legend at a fraction of its range
  // (`valueColour`; a blue-green-red ramp without it), and the legend set
  // up again at the next drawing (`hideValueLegend`). The legend belongs to
  // the analysis grid's parts, which build after the canvas and set both.
  int32_t ValueLegendColour(float fraction) override;
  void HideValueLegend() override {
    if (hideValueLegend) hideValueLegend();
  }
  std::function<int32_t(float fraction)> valueColour;
  std::function<void()> hideValueLegend;
  // The editing cursor's tool and whether Alt is held (in a mouse event:
  // that event's keys); the editing cursor is made after the canvas.
  int GetToolMode() override { return toolMode ? toolMode() : 0; }
  bool IsAltHeld() override { return altHeld && altHeld(); }
  std::function<int()> toolMode;
  std::function<bool()> altHeld;
  // Whether Shift is held: a dragged handle of a smooth node then mirrors
  // its partner at equal length, in the preview and in the stored nodes.
  std::function<bool()> shiftHeld;
  // The transform kinds' point formula and the model's extrusion.
  Vector3D TransformPoint(const TransformData& t, const Vector3D& p) override;
  void ExtrudeObject(int object, float dx, float dy, float dz) override;
  // The nodes of a rendered curve's child follow the curve.
  void SmoothCurveNodes(int object) override;
  void UpdateCurveNodes(int object) override;
  // The object drawn (with the canvas's current pen) as it would be after
  // the transform.
  void DrawTransformPreview(int object, const TransformData& t) override;

  const BackgroundImage* background = nullptr;

 private:
  Model3DClass& model_;
  Canvas3DClass& canvas_;
};
