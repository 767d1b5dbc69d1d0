#pragma once
// The model canvas: the one model view of the main window. It is the model
// view's pointing layer (ModelViewCursor: inverse view rotation, nudge step
// from the extents, editing cursor, work plane) with the model sketch as its
// redraw. Drawing goes to its own image canvas; a widget shows that image.
#include <functional>
#include <memory>

#include "canvas/draw3d_surface.h"
#include "canvas/model_sketch.h"
#include "common/view_cursor.h"

class Canvas3DClass : public ModelViewCursor {
 public:
  // Five empty stored views, current stored view 1, cursor and work-plane
  // points at the origin, scale factor 1.
  Canvas3DClass();

  // Draws the model sketch (and the editing overlays after a full redraw),
  // then repaints the control.
  void Redraw(int full) override;

  // The colour of the model grid and of locked zones (a user setting).
  TColor GetGridColor() const { return gridColour; }

  // The canvas's own image of the given size (made on first use).
  void SetCanvasSize(int w, int h);

  // The extents as the model recomputes them.
  void ResetExtents();
  void ExtendExtents(const Vector3D& p);

  // 1 when the point lies within the drag rectangle, edges included,
  // whichever corner is the smaller.
  int InDragRectangle(float x, float y) const;
  void CopyCursorToAnchor() { anchor = cursorPoint; }

  // --- The small operations of the mouse gestures.
  // Converts the pixel to a model point (with the grid snap), stores the
  // pixel as the last mouse position and the point as the cursor point.
  Vector3D PickPointAt(int x, int y);
  // The same, then shows the editing cursor there (the rubber band follows
  // in cursor mode 1).
  void MoveCursorTo(int x, int y);
  void SetMousePosition(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
  }
  void SetAnchorPoint(const Vector3D& p) { anchor = p; }
  void SetPickPoint(const Vector3D& p) { cursorPoint = p; }
  Vector3D GetPickPoint() const { return cursorPoint; }
  // |x2 - x1| + |y2 - y1| of the rubber band.
  int GetRubberBandSize() const;
  void DrawExtentsAxes(int xorMode) { surface.DrawExtentsAxes(xorMode); }

  TColor gridColour = clGray;
  Draw3DSurface surface{*this, gridColour};
  ModelSketch* sketch = nullptr;  // set by the program (not owned)
  // Analysis layers drawn over the model (the analysis grid), before the
  // editing overlays.
  std::function<void(int full)> layers;
  // The editing overlays redrawn after the sketch (the editing cursor's).
  std::function<void(int full)> overlays;
  // Whether the last redraw was cut short by waiting input.
  int lastRedrawCutShort = 0;

 private:
  std::unique_ptr<DrawCanvas> ownCanvas_;
};
