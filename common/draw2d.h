#pragma once
// The 2-D drawing: data coordinates (x to the right, y upwards) mapped onto a
// drawing's canvas with a data range, per-axis scales and a screen origin,
// with snapping, grid steps, zoom and pan, and the primitives that charts
// need. The sun-path diagram and the editable graphs build on it.
#include <QString>

#include <functional>

#include "common/draw3d.h"
#include "common/vector3d.h"

class QPrinter;

// Keys of the 2-D navigation beside those of common/view_navigation.h.
constexpr int kKeyPageUp = 33;    // zooms out
constexpr int kKeyPageDown = 34;  // zooms in

// The key code of a Qt key for Draw2DClass::KeyNavigation (Page Up and Page
// Down beside the keys of the 3-D navigation); 0 for keys it does not use.
int Draw2DKeyFromQt(int qtKey, bool keypad);

class Draw2DClass : public DrawingClass {
 public:
  Draw2DClass() = default;
  virtual ~Draw2DClass() = default;

  // Keyboard navigation: zoom, pan and fit keys; a used key is followed by a
  // redraw. shift is the fine flag of the arrow keys. 1 when the key was used.
  virtual int KeyNavigation(int key, int shift);
  // Draws the drawing. The body belongs to the window that shows it, given
  // as redrawHandler; without one nothing is drawn.
  virtual void Redraw(int full);
  // Called after the printed redraw; nothing to do by default.
  virtual void FinishPrint() {}

  void SetGridStep(float x, float y) { gridStep = {x, y}; }
  void SetSnapStep(float x, float y) { snapStep = {x, y}; }
  // The larger value becomes the maximum; equal values change nothing.
  void SetRangeX(float a, float b);
  void SetRangeY(float a, float b);
  // 1: zoom and pan act on x only; 2: on y only; anything else: both.
  void SetAxisLock(int kind) { axisLock = (kind == 1 || kind == 2) ? kind : 0; }
  float GetRangeWidth() const { return dataMax.x - dataMin.x; }
  float GetRangeHeight() const { return dataMax.y - dataMin.y; }

  // Data point to canvas (y downwards), not truncated.
  void ToScreen(float out[2], float x, float y) const;
  // The same, and size = s times the smaller scale.
  void ToScreenSized(float out[2], float& size, float x, float y, float s) const;
  // Canvas pixel to data, held in the range while the extents lock is set,
  // then snapped.
  void ToData(float out[2], int px, int py) const;
  void ClampToRange(float p[2]) const;
  void SnapToStep(float p[2]) const;

  int FitView(float fill, int w, int h);
  // Zoom (10 in, 11 out), pan (13 to 16) and fit (-99); 0 for other codes.
  int ViewKey(int code, int fine);
  // Mouse pan, or with Shift zoom; 0 when the mouse has not moved far enough.
  int DragView(int x, int y, int dragging);
  int DragView(int x, int y, int dragging, KeyModifiers mods);
  float ScaledTextHeight(const QString& text) const;

  // Primitives in data coordinates.
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void DrawLine(float x1, float y1, float x2, float y2);
  void DrawSquareMarker(float x, float y, int invert, float size);
  void DrawCircleMarker(float x, float y, float size, int hollow);
  void DrawArrowHead(float x1, float y1, float x2, float y2, float size);
  // Alignment codes: horizontal 2 right, 6 centre (else left); vertical 0
  // a quarter line down, 6 centred, 8 above the point.
  void DrawLabel(float x, float y, const QString& text, int hAlign, int vAlign, int dx, int dy);
  void DrawRotatedText(float x, float y, const QString& text, float angleDegrees, int dx, int dy);
  // Mode above 0 with bit 2: outline and fill; other modes above 0: fill
  // only; 0 or below: outline only.
  void DrawRect(float x1, float y1, float x2, float y2, int mode, int dx, int dy);
  void DrawBorder(TColor colour);
  // Flag bits of each axis: 1 skip, 2 label the first line, 4 no labels,
  // 8 solid lines (else dotted), 16 short ticks instead of grid lines.
  void DrawAxisScale(int xFlags, int yFlags, TColor colour, const char* xFormat, const char* yFormat);

  // Saving, copying and printing (common/drawing_output.cpp): kinds 0 to 5 as
  // for the 3-D drawings; printing goes to the default printer unless a
  // printer is given.
  int SaveImage(const QString& text, int kind);
  int Print(const QString& title, QPrinter* printer = nullptr);

  // The window's redraw body; called by Redraw with the full flag.
  std::function<void(int full)> redrawHandler;
  // Where the current modifier state comes from (tests put their own here).
  std::function<KeyModifiers()> modifierSource = QueryKeyModifiers;

  Point2D lastScreenPoint;
  int32_t axisLock = 0;
  Point2D snapStep{1.0f, 1.0f};
  Point2D gridStep{1000.0f, 1000.0f};
  Point2D dataMax{8000.0f, 8000.0f};
  Point2D dataMin{0.0f, 0.0f};
  Point2D origin{0.0f, 0.0f};  // canvas pixel of the data minimum, from the bottom left
  Point2D scale{1.0f, 1.0f};   // pixels per data unit
  float fillFactor = 0.95f;
  float markerSize = 4.0f;     // arrow-head unit, data units
};

// The most lines a scale or a graph frame draws along one axis; a step too
// small for the range is not followed further.
constexpr int kMaxScaleLines = 10000;
