#pragma once
// The 3-D drawing: one view of the model (plan, side and front elevations,
// perspective, axonometric) mapped onto a drawing's canvas, its fitting and
// navigation (the stored-view record and the view chunk of the model file are
// in common/view_record.h), and the primitives, symbols and decorations drawn through the projection.
#include <QString>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "common/drawing.h"
#include "common/geometry.h"
#include "common/vector3d.h"
#include "common/view_record.h"

// Small helpers over the geometry kernel that the drawings share.
namespace drawmath {

constexpr float kHalfPi = 1.5707964f;

// The point the given distance beyond p2 on the line from p1.
inline Vector3D ExtendedPoint(const Vector3D& p1, const Vector3D& p2, float distance) {
  Vector3D out;
  ExtendLine(p1, p2, distance, out);
  return out;
}

}  // namespace drawmath


// Keyboard modifiers that the navigation reads; passed in so that the logic
// can be driven without a display.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
};
KeyModifiers QueryKeyModifiers();  // the present state (none without a GUI application)

class Draw3DClass : public DrawingClass {
 public:
  Draw3DClass();
  virtual ~Draw3DClass() = default;

  // Hooks of the drawings built on this one.
  virtual void SetRotation(float /*a*/, float /*b*/) {}
  virtual void ExtentsChanged() {}
  virtual void Redraw(int /*full*/) {}
  virtual void FinishPrint() {}

  void SetMinExtents(float x, float y, float z);
  void SetMaxExtents(float x, float y, float z);
  void SetGridSteps(float x, float y, float z);
  void SetGridSpacing(float g) { SetGridSteps(g, g, g); }
  int ModelToScreen(float out[2], float x, float y, float z);
  void MoveTo3D(float x, float y, float z);
  void LineTo3D(float x, float y, float z);
  float GetTextWidthInModel(const QString& text) const;
  float GetTextHeightInModel(const QString& text) const;
  Vector3D ProjectPerspective(float x, float y, float z) const;
  Vector3D ProjectAxonometric(float x, float y, float z) const;
  void UpdatePerspectiveRange();
  void UpdateAxonometricRange();
  int FitView(float fill, int w, int h);
  int ViewKey(int code, int fine);
  int ViewKey(int code, int fine, KeyModifiers mods);
  int Zoom(float factor);
  int ZoomToRect(int x1, int y1, int x2, int y2);
  void SnapExtentsToGrid();
  Vector3D GetEyePosition(float x, float y, float z) const;
  float FlipY(float y) const { return float(height) - y; }

  // The view chunk: reads the payload into this view (and the five stored
  // views when given); 0 and nothing changed when the payload is too short.
  int ReadViewChunk(const uint8_t* data, size_t length, int oldVersion, ViewRecord* storedViews);
  // Writes the "C3Dv500" payload of this view; the last 12 bytes are zero.
  void WriteViewChunk(uint8_t out[kViewChunkSize], const ViewRecord* storedViews) const;

  // Navigation by keys and mouse drags.
  int KeyNavigation(int key);
  int KeyNavigation(int key, KeyModifiers mods);
  int HasMovedFromPress(int x, int y) const;
  int DragView(int x, int y, int held);
  int DragView(int x, int y, int held, KeyModifiers mods);

  // Projection helpers of the primitives.
  int ModelToScreenSized(float out[2], float& size, float x, float y, float z, float modelSize);
  int PixelToViewPlane(Vector3D& out, int px, int py) const;
  float GetViewAngle() const;

  // Points and markers.
  void PlotPoint(float x, float y, float z);
  void DrawPixel3D(float x, float y, float z, int dx, int dy);
  void DrawCrossMarker(float x, float y, float z);
  void DrawAxisCross(float x, float y, float z, float size);
  void DrawSquareMarker(float x, float y, float z, uint8_t flags, float size);
  void DrawEllipseMarker(float x, float y, float z, float size);
  void DrawCircleMarker(float x, float y, float z, float size);

  // Node handles, their state read back from the centre pixel.
  void DrawHandleSquare(float px, float py, int mode);
  void DrawNodeHandle(float x, float y, float z, int state);
  void ToggleNodeHandle(float x, float y, float z, int state);

  // Lines, circles, boxes.
  void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2);
  void DrawPixelOffsetLine(float x, float y, float z, int dx, int dy);
  void DrawDimensionLine(float x1, float y1, float z1, float x2, float y2, float z2, float headScale);
  void DrawCircle3D(float cx, float cy, float cz, float radius);
  void DrawBox(float x1, float y1, float z1, float x2, float y2, float z2, int withTop, int xorMode);

  // Axis letters and text.
  void DrawAxisLetter(float x, float y, float z, int axis, int halfSize);
  void DrawAxisLabel(float x, float y, float z, int axis, int halfSize);
  void DrawLabel3D(float x, float y, float z, const QString& text, int hcode, int vcode);
  void DrawValueLabel3D(float x, float y, float z, const char* format, double value, int hcode,
                        int vcode);
  int DrawRotatedText3D(float x, float y, float z, const QString& text, float angle, int dx, int dy);

  // Object symbols.
  void DrawCircleFacing3D(float ax, float ay, float az, float bx, float by, float bz, float radius);
  void DrawCameraSymbol3D(float ex, float ey, float ez, float tx, float ty, float tz, float halfWidth,
                          float halfHeight, TColor colour);
  void DrawCameraSymbolAlt3D(float ex, float ey, float ez, float tx, float ty, float tz,
                             float halfAngleAcross, float halfAngleUp, TColor colour);
  void DrawViewPyramid3D(float ex, float ey, float ez, float tx, float ty, float tz,
                         float halfAngleAcross, float halfAngleUp);
  void DrawTube3D(float sx, float sy, float sz, float ex, float ey, float ez, float radius);

  // Decorations.
  void DrawGridDots();
  void DrawAxisLines3D(float ox, float oy, float oz, float ex, float ey, float ez, int penFlag);
  void DrawScaleLine(float x0, float y0, float z0, float x1, float y1, float z1, int kind,
                     float zScale, float zStep, int penFlag);
  void DrawAxisIndicator(float x, float y, float z, float size, int kind);
  void DrawNorthArrow(float angle);

  // Where the current modifier state comes from (tests put their own here).
  std::function<KeyModifiers()> modifierSource = QueryKeyModifiers;

  DrawCanvas* metafileCanvas = nullptr;
  ViewRecord view;
  TColor cursorColour = clRed;
  TColor secondColour = clGray;
  TColor thirdColour = clWhite;
  Point2D lastScreenPoint;
  Point2D fittedScale;
  Vector3D markerPoint;
  char numberFormat[16] = "%0.1f";
  const QString* axisLabels[3] = {nullptr, nullptr, nullptr};  // by axis code: 0 z, 1 x, 2 y
  int32_t optionBits = 0;
  int32_t cursorSize = 5;

 public:
  // Brings the cached rotation (and a derived view's own) in line with the
  // view's angles, e.g. after a stored view record was put back.
  void SetViewRotation();

 protected:
  void ZoomAboutCentre(float s, int in);
};

// The drawing of the results graphs: the data of Draw3DClass, with the graph
// window's painter as its redraw.
class Graph3DClass : public Draw3DClass {
 public:
  std::function<void(Graph3DClass&, int)> painter;
  void Redraw(int full) override {
    if (painter) painter(*this, full);
  }
};
