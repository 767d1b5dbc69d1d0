#pragma once
// What the model drawing asks of the canvas it draws on: the pen, brush and
// font state, the projected primitives and the decorations. The model canvas
// (Canvas3DClass) forwards each call to its 3-D drawing; the tests put a
// recording double in its place, so that the drawing rules can be checked
// call by call without looking at pixels.
#include <QImage>
#include <QString>

#include "common/drawing.h"
#include "common/vector3d.h"

class CanvasSurface {
 public:
  virtual ~CanvasSurface() = default;

  // --- View facts.
  virtual int ViewKind() const = 0;  // 0 plan, 1 side, 2 front, 3 perspective, 4 axonometric
  virtual float MarkerSize() const = 0;
  virtual TColor CursorColour() const = 0;
  virtual TColor GetGridColor() const = 0;
  virtual int IsPrinting() const = 0;
  // 1 when both the print flag and the monochrome flag are set.
  virtual int IsMonochrome() const = 0;
  virtual void GetModelExtents(Vector3D& min, Vector3D& max) const = 0;
  // Projects a model point to canvas pixels.
  virtual void ModelToScreen(float out[2], float x, float y, float z) = 0;
  // Where the eye stands when it looks at the model point: the eye itself in
  // perspective, a point straight out towards the viewer in the parallel
  // views. Fills are painted from far to near by it.
  virtual Vector3D EyePosition(const Vector3D& p) const {
    const float far = 1.0e6f;
    switch (ViewKind()) {
      case 1: return {p.x + far, p.y, p.z};
      case 2: return {p.x, p.y - far, p.z};
      default: return {p.x, p.y, p.z + far};
    }
  }

  // --- Pen, brush and font.
  virtual CanvasPen Pen() const = 0;
  virtual void SetPen(const CanvasPen& pen) = 0;
  void SetPen(TColor colour, TPenStyle style, int width) {
    CanvasPen p = Pen();
    p.colour = colour;
    p.style = style;
    p.width = width;
    SetPen(p);
  }
  void SetPenColour(TColor colour) {
    CanvasPen p = Pen();
    p.colour = colour;
    SetPen(p);
  }
  void SetPenWidth(int width) {
    CanvasPen p = Pen();
    p.width = width;
    SetPen(p);
  }
  void SetPenMode(TPenMode mode) {
    CanvasPen p = Pen();
    p.mode = mode;
    SetPen(p);
  }
  // The spare pen: every routine that changes the pen for a symbol keeps
  // the caller's pen around it.
  virtual void SavePen() = 0;
  virtual void RestorePen() = 0;
  virtual void SetBrush(TColor colour, TBrushStyle style) = 0;
  virtual void SetFontColour(TColor colour) = 0;
  virtual void SetFontSize(int points) = 0;
  virtual void SetBackgroundMode(int mode) = 0;

  // --- Whole canvas.
  virtual void ClearBackground(TColor colour) = 0;
  // Repaints the control the canvas is shown in at once.
  virtual void UpdateControl() = 0;
  // Stretches the picture into the pixel rectangle, combined with the
  // canvas by the raster mode (0 copy, 1 inverted, 2 NOTSRCERASE,
  // 3 MERGEPAINT; other values keep the canvas's own copy mode).
  virtual void StretchImage(const QImage& picture, int x1, int y1, int x2, int y2, int rasterMode) = 0;

  // --- Projected primitives.
  virtual void MoveTo3D(float x, float y, float z) = 0;
  virtual void LineTo3D(float x, float y, float z) = 0;
  void DrawLine3D(const Vector3D& a, const Vector3D& b) {
    MoveTo3D(a.x, a.y, a.z);
    LineTo3D(b.x, b.y, b.z);
  }
  virtual void DrawAxisCross(float x, float y, float z, float size) = 0;
  virtual void DrawCrossMarker(float x, float y, float z) = 0;
  virtual void DrawCircleMarker(float x, float y, float z, float size) = 0;
  virtual void DrawDimensionLine(const Vector3D& a, const Vector3D& b, float tickScale) = 0;
  virtual void DrawLabel3D(float x, float y, float z, const QString& text, int hcode, int vcode) = 0;
  // The width and height in pixels a text takes; 0 when the surface cannot tell.
  virtual void TextExtent(const QString& text, float& width, float& height) {
    (void)text;
    width = height = 0.0f;
  }
  virtual void DrawTube3D(const Vector3D& a, const Vector3D& b, float radius) = 0;
  virtual void DrawCircleFacing3D(const Vector3D& centre, const Vector3D& towards, float radius) = 0;
  virtual void DrawCameraSymbol3D(const Vector3D& eye, const Vector3D& target, float half1, float half2,
                                  TColor colour) = 0;
  virtual void DrawCameraSymbolAlt3D(const Vector3D& eye, const Vector3D& target, float half1,
                                     float half2, TColor colour) = 0;
  virtual void DrawCone3D(const Vector3D& apex, const Vector3D& axisEnd, float half1, float half2) = 0;
  virtual void DrawNodeHandle(float x, float y, float z, int state) = 0;
  // Fills and outlines the polygon of the projected points with the brush
  // and pen (nothing for fewer than three).
  virtual void FillPolygon3D(const Vector3D* points, int count) = 0;

  // --- Decorations.
  virtual void DrawGridDots() = 0;
  virtual void DrawScaleLine(const Vector3D& from, const Vector3D& to) = 0;
  virtual void DrawNorthArrow(float angle) = 0;
  // The axis lines of the model extents, in XOR when asked.
  virtual void DrawExtentsAxes(int xorMode) = 0;
};
