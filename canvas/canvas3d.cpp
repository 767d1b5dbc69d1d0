/*
 * Keeps the image, the extents and the mouse points of the model view together. The sketch is
 * drawn only once a canvas is set, as SetCanvasSize does on first use; Redraw then lays the layers
 * and overlays on top and flushes the picture. Extents are gathered by one ResetExtents followed
 * by ExtendExtents for each point.
 */
#include "canvas/canvas3d.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

Canvas3DClass::Canvas3DClass() {
  for (ViewRecord& v : storedViews) v = ViewRecord();
  currentStoredView = 1;
  scaleFactor = 1.0f;
  cursorPoint = anchor = Vector3D{};
  cursorMode = 0;
}

void Canvas3DClass::SetCanvasSize(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (!ownCanvas_) {
    ownCanvas_ = std::make_unique<DrawCanvas>(w, h);
    canvas = ownCanvas_.get();
  } else if (canvas == ownCanvas_.get()) {
    // Only the canvas's own image is resized; when canvas points at another image, that one is
    // left alone and just width and height change.
    ownCanvas_->Resize(w, h);
  }
  width = w;
  height = h;
}

void Canvas3DClass::Redraw(int full) {
  lastRedrawCutShort = 0;
  if (sketch && canvas) {
    sketch->DrawModel(full, 1);
    lastRedrawCutShort = sketch->cutShort;
  }
  // The sketch cleared the picture (overlayStart tells the tools): the
  // overlays go back on top even after a cut-short quick redraw.
  if (layers && canvas) layers(full);
  if (overlays) overlays(full);
  if (canvas) canvas->Flush();
  UpdateControl();
}

void Canvas3DClass::ResetExtents() {
  // The box starts inside out, so the first point added becomes both its minimum and its maximum.
  view.modelMin = {FLT_MAX, FLT_MAX, FLT_MAX};
  view.modelMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
}

void Canvas3DClass::ExtendExtents(const Vector3D& p) {
  Vector3D& lo = view.modelMin;
  Vector3D& hi = view.modelMax;
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

int Canvas3DClass::InDragRectangle(float x, float y) const {
  const float x1 = float(std::min(rubberX1, rubberX2)), x2 = float(std::max(rubberX1, rubberX2));
  const float y1 = float(std::min(rubberY1, rubberY2)), y2 = float(std::max(rubberY1, rubberY2));
  return (x >= x1 && x <= x2 && y >= y1 && y <= y2) ? 1 : 0;
}

Vector3D Canvas3DClass::PickPointAt(int x, int y) {
  Vector3D p = cursorPoint;
  ScreenToModel(p, x, y);
  SetMousePosition(x, y);
  cursorPoint = p;
  return p;
}

void Canvas3DClass::MoveCursorTo(int x, int y) {
  Vector3D p = cursorPoint;
  ScreenToModel(p, x, y);
  SetMousePosition(x, y);
  ShowCursorAt(p.x, p.y, p.z, 0);
  cursorPoint = p;
}

// The two sides are added, whichever way the band was dragged: (40, 50) back to (10, 10) gives 30
// + 40 = 70.
int Canvas3DClass::GetRubberBandSize() const {
  return std::abs(rubberX2 - rubberX1) + std::abs(rubberY2 - rubberY1);
}
