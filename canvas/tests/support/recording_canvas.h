/*
 * Drawing calls pass through Add, which appends the name, a copy of the current pen, the arguments
 * as floats and a text to one list. Pen and font colour calls change fields instead, and the
 * queries answer from public fields that a test sets beforehand. After the drawing code has run, a
 * test reads the list through Calls, Count or Names, and Clear empties it between steps.
 */
#pragma once
// A canvas surface that draws nothing and records every call with the pen in
// force, so that tests can check the drawing rules call by call.
#include <QString>

#include <string>
#include <vector>

#include "canvas/canvas_surface.h"

// Arguments keep the order of the call's parameters, with integers and colours converted to float.
// A float holds whole numbers exactly up to 2^24, so colours up to 0xFFFFFF compare exactly.
struct RecordedCall {
  std::string name;
  CanvasPen pen;
  std::vector<float> args;
  QString text;
};

class RecordingCanvas : public CanvasSurface {
 public:
  int ViewKind() const override { return viewKind; }
  float MarkerSize() const override { return markerSize; }
  TColor CursorColour() const override { return cursorColour; }
  TColor GetGridColor() const override { return gridColour; }
  int IsPrinting() const override { return printing; }
  // The monochrome setting counts while printing alone: with printing 0 and monochrome 1 the
  // answer is still 0.
  int IsMonochrome() const override { return printing && monochrome ? 1 : 0; }
  void GetModelExtents(Vector3D& min, Vector3D& max) const override {
    min = extentsMin;
    max = extentsMax;
  }
  // Model x and y serve as pixels unchanged and z is dropped, so points that differ in height
  // alone land on the same spot.
  void ModelToScreen(float out[2], float x, float y, float) override {
    out[0] = x;
    out[1] = y;
  }

  CanvasPen Pen() const override { return pen; }
  // This override would hide the base class's other SetPen overloads; the using declaration after
  // it keeps them callable on this type.
  void SetPen(const CanvasPen& p) override { pen = p; }
  using CanvasSurface::SetPen;
  void SavePen() override { saved.push_back(pen); }
  // Saved pens come back last in, first out. A restore with nothing saved leaves the current pen
  // as it is.
  void RestorePen() override {
    if (saved.empty()) return;
    pen = saved.back();
    saved.pop_back();
  }
  // Recorded as a call of its own because a RecordedCall carries the pen but no brush. The brush
  // for a fill is found in the nearest SetBrush before it in the list.
  void SetBrush(TColor colour, TBrushStyle style) override { Add("SetBrush", {float(colour), float(style)}); }
  // Kept as a field and not recorded, so after several labels it shows the last colour set, not
  // the colour of each label.
  void SetFontColour(TColor colour) override { fontColour = colour; }
  void SetFontSize(int) override {}
  void SetBackgroundMode(int) override {}
  void ClearBackground(TColor colour) override { Add("ClearBackground", {float(colour)}); }
  void UpdateControl() override { Add("UpdateControl", {}); }
  void StretchImage(const QImage&, int x1, int y1, int x2, int y2, int mode) override {
    // The image itself is not kept; the record holds the two corners and the mode.
    Add("StretchImage", {float(x1), float(y1), float(x2), float(y2), float(mode)});
  }
  void MoveTo3D(float x, float y, float z) override { Add("MoveTo3D", {x, y, z}); }
  // The record holds the end point; the start is the point of the MoveTo3D or LineTo3D before it.
  void LineTo3D(float x, float y, float z) override { Add("LineTo3D", {x, y, z}); }
  void DrawAxisCross(float x, float y, float z, float s) override { Add("DrawAxisCross", {x, y, z, s}); }
  void DrawCrossMarker(float x, float y, float z) override { Add("DrawCrossMarker", {x, y, z}); }
  void DrawCircleMarker(float x, float y, float z, float s) override { Add("DrawCircleMarker", {x, y, z, s}); }
  void DrawDimensionLine(const Vector3D& a, const Vector3D& b, float t) override {
    Add("DrawDimensionLine", {a.x, a.y, a.z, b.x, b.y, b.z, t});
  }
  // Text sizes as a fixed width per character and height (0: unknown).
  void TextExtent(const QString& text, float& width, float& height) override {
    // With textCharWidth 6, a text of four characters measures 24 wide. Both sizes are 0 until a
    // test sets them.
    width = textCharWidth * float(text.size());
    height = textHeight;
  }
  float textCharWidth = 0.0f, textHeight = 0.0f;
  void DrawLabel3D(float x, float y, float z, const QString& text, int h, int v) override {
    // Of the recorded calls this one alone passes a text; in the others the text stays empty.
    Add("DrawLabel3D", {x, y, z, float(h), float(v)}, text);
  }
  void DrawTube3D(const Vector3D& a, const Vector3D& b, float r) override {
    Add("DrawTube3D", {a.x, a.y, a.z, b.x, b.y, b.z, r});
  }
  void DrawCircleFacing3D(const Vector3D& c, const Vector3D& t, float r) override {
    Add("DrawCircleFacing3D", {c.x, c.y, c.z, t.x, t.y, t.z, r});
  }
  void DrawCameraSymbol3D(const Vector3D& e, const Vector3D& t, float h1, float h2, TColor c) override {
    Add("DrawCameraSymbol3D", {e.x, e.y, e.z, t.x, t.y, t.z, h1, h2, float(c)});
  }
  void DrawCameraSymbolAlt3D(const Vector3D& e, const Vector3D& t, float h1, float h2, TColor c) override {
    Add("DrawCameraSymbolAlt3D", {e.x, e.y, e.z, t.x, t.y, t.z, h1, h2, float(c)});
  }
  void DrawCone3D(const Vector3D& a, const Vector3D& e, float h1, float h2) override {
    Add("DrawCone3D", {a.x, a.y, a.z, e.x, e.y, e.z, h1, h2});
  }
  void DrawNodeHandle(float x, float y, float z, int state) override { Add("DrawNodeHandle", {x, y, z, float(state)}); }
  void FillPolygon3D(const Vector3D* points, int count) override {
    std::vector<float> a;
    // Corners are laid end to end, so corner k starts at args[3 * k] and a four-sided polygon
    // gives 12 values.
    for (int k = 0; k < count; ++k) a.insert(a.end(), {points[k].x, points[k].y, points[k].z});
    Add("FillPolygon3D", a);
  }
  void DrawGridDots() override { Add("DrawGridDots", {}); }
  void DrawScaleLine(const Vector3D& a, const Vector3D& b) override {
    Add("DrawScaleLine", {a.x, a.y, a.z, b.x, b.y, b.z});
  }
  void DrawNorthArrow(float angle) override { Add("DrawNorthArrow", {angle}); }
  void DrawExtentsAxes(int xorMode) override { Add("DrawExtentsAxes", {float(xorMode)}); }

  // The calls of one name, in order.
  std::vector<RecordedCall> Calls(const std::string& name) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls)
      if (c.name == name) out.push_back(c);
    return out;
  }
  // Names are matched exactly, so a misspelled name counts 0 and would satisfy a test that expects
  // no calls.
  int Count(const std::string& name) const { return int(Calls(name).size()); }
  // The names of all calls, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const RecordedCall& c : calls) out.push_back(c.name);
    return out;
  }
  // Forgets the calls and nothing else: the pen, the saved pens and the font colour carry over.
  void Clear() { calls.clear(); }

  int viewKind = 0;
  float markerSize = 40.0f;
  TColor cursorColour = clRed;
  TColor gridColour = clGray;
  TColor fontColour = clBlack;
  int printing = 0;
  int monochrome = 0;
  Vector3D extentsMin{0.0f, 0.0f, 0.0f};
  Vector3D extentsMax{16000.0f, 10000.0f, 3000.0f};
  CanvasPen pen;
  std::vector<CanvasPen> saved;
  std::vector<RecordedCall> calls;

 private:
  void Add(const std::string& name, std::vector<float> args, const QString& text = {}) {
    // The pen is copied at this moment, so a later SetPen does not alter calls already recorded.
    calls.push_back({name, pen, std::move(args), text});
  }
};
