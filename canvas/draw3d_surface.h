/*
 * Adapts a 3-D drawing to the canvas interface, so that model drawing code can run without knowing
 * which drawing it draws on. Vectors are split into coordinates on the way through, and the
 * extents, marker size and printing state are read from the drawing at each call. The only state
 * kept here is a stack of saved pens, so each SavePen needs its RestorePen.
 */
#pragma once
// The canvas surface of a 3-D drawing: every call of the model drawing goes
// to the drawing's own projection and primitives.
#include <vector>

#include "canvas/canvas_surface.h"
#include "common/draw3d.h"

class Draw3DSurface : public CanvasSurface {
 public:
  // Both arguments are kept as references and must outlive the surface. A grid colour changed
  // later by its owner is therefore seen at the next GetGridColor.
  Draw3DSurface(Draw3DClass& drawing, const TColor& gridColour) : d_(drawing), grid_(gridColour) {}

  int ViewKind() const override { return d_.view.kind; }
  float MarkerSize() const override { return d_.view.markerSize; }
  TColor CursorColour() const override { return d_.cursorColour; }
  TColor GetGridColor() const override { return grid_; }
  int IsPrinting() const override { return d_.printing; }
  // The monochrome setting counts only while printing; on screen the answer is 0 even when it is
  // set.
  int IsMonochrome() const override { return d_.printing && d_.monochrome ? 1 : 0; }
  void GetModelExtents(Vector3D& min, Vector3D& max) const override {
    min = d_.view.modelMin;
    max = d_.view.modelMax;
  }
  void ModelToScreen(float out[2], float x, float y, float z) override { d_.ModelToScreen(out, x, y, z); }
  Vector3D EyePosition(const Vector3D& p) const override { return d_.GetEyePosition(p.x, p.y, p.z); }

  // Without a canvas a default pen is returned, so SavePen still has something to push and the
  // matching RestorePen finds its entry.
  CanvasPen Pen() const override { return d_.canvas ? d_.canvas->pen : CanvasPen{}; }
  void SetPen(const CanvasPen& pen) override;
  using CanvasSurface::SetPen;
  // A stack rather than the one spare pen: the primitives keep their own
  // pens too, and a symbol's pen must come back whatever they did.
  void SavePen() override { saved_.push_back(Pen()); }
  void RestorePen() override;
  void SetBrush(TColor colour, TBrushStyle style) override { d_.SetBrush(colour, style); }
  void SetFontColour(TColor colour) override { d_.SetFontColour(colour); }
  void SetFontSize(int points) override {
    // Written straight to the canvas font, so without a canvas the size is dropped and not kept
    // for later.
    if (d_.canvas) d_.canvas->font.pointSize = points;
  }
  void SetBackgroundMode(int mode) override { d_.SetBackgroundMode(mode); }

  void ClearBackground(TColor colour) override;
  void UpdateControl() override { d_.UpdateControl(); }
  void StretchImage(const QImage& picture, int x1, int y1, int x2, int y2, int rasterMode) override;

  void MoveTo3D(float x, float y, float z) override { d_.MoveTo3D(x, y, z); }
  void LineTo3D(float x, float y, float z) override { d_.LineTo3D(x, y, z); }
  void DrawAxisCross(float x, float y, float z, float size) override { d_.DrawAxisCross(x, y, z, size); }
  void DrawCrossMarker(float x, float y, float z) override { d_.DrawCrossMarker(x, y, z); }
  void DrawCircleMarker(float x, float y, float z, float size) override { d_.DrawCircleMarker(x, y, z, size); }
  void DrawDimensionLine(const Vector3D& a, const Vector3D& b, float tickScale) override {
    d_.DrawDimensionLine(a.x, a.y, a.z, b.x, b.y, b.z, tickScale);
  }
  void DrawLabel3D(float x, float y, float z, const QString& text, int hcode, int vcode) override {
    d_.DrawLabel3D(x, y, z, text, hcode, vcode);
  }
  void TextExtent(const QString& text, float& width, float& height) override {
    // Both sizes are 0 without a canvas, so callers that place text by its extent get defined
    // values.
    width = d_.canvas ? d_.GetTextWidth(text) : 0.0f;
    height = d_.canvas ? d_.GetTextHeight(text) : 0.0f;
  }
  void DrawTube3D(const Vector3D& a, const Vector3D& b, float radius) override {
    d_.DrawTube3D(a.x, a.y, a.z, b.x, b.y, b.z, radius);
  }
  void DrawCircleFacing3D(const Vector3D& c, const Vector3D& t, float radius) override {
    d_.DrawCircleFacing3D(c.x, c.y, c.z, t.x, t.y, t.z, radius);
  }
  void DrawCameraSymbol3D(const Vector3D& e, const Vector3D& t, float h1, float h2, TColor colour) override {
    d_.DrawCameraSymbol3D(e.x, e.y, e.z, t.x, t.y, t.z, h1, h2, colour);
  }
  void DrawCameraSymbolAlt3D(const Vector3D& e, const Vector3D& t, float h1, float h2, TColor colour) override {
    d_.DrawCameraSymbolAlt3D(e.x, e.y, e.z, t.x, t.y, t.z, h1, h2, colour);
  }
  void DrawCone3D(const Vector3D& apex, const Vector3D& axisEnd, float half1, float half2) override;
  void DrawNodeHandle(float x, float y, float z, int state) override { d_.DrawNodeHandle(x, y, z, state); }
  void FillPolygon3D(const Vector3D* points, int count) override;

  void DrawGridDots() override { d_.DrawGridDots(); }
  void DrawScaleLine(const Vector3D& from, const Vector3D& to) override {
    // The remaining arguments are fixed here; callers of the surface choose only the two end
    // points.
    d_.DrawScaleLine(from.x, from.y, from.z, to.x, to.y, to.z, 2, 1.0f, -1.0f, 1);
  }
  void DrawNorthArrow(float angle) override { d_.DrawNorthArrow(angle); }
  void DrawExtentsAxes(int xorMode) override;

 private:
  // Not owned. Projection, extents and canvas all belong to this drawing, so changes made to it
  // directly show through the surface at once.
  Draw3DClass& d_;
  const TColor& grid_;
  // The last pen saved is the first restored, which lets a symbol save its pen while its caller
  // has one saved already.
  std::vector<CanvasPen> saved_;
};
