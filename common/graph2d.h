#pragma once
// The editable graph shared by the element and schedule editors: one series
// of up to 24 values that the user edits by dragging points with the mouse,
// painted as one of four kinds (sound absorption, sound transmission, polar
// distribution, hourly operational profile). Overlays (points, selection
// marks, rubber band) are drawn in XOR and erased by drawing them again.
#include <QString>

#include <cstdint>

#include "common/draw2d.h"

class Graph2DClass;

// kGraphWeatherDay is the weather program's day profile: 24 hours of one
// quantity normalised to 0..1, with scales in degrees Celsius
// ((y - 2/7) x 70), kW/m2 (y x 1.4) and percent (y x 100).
enum GraphKind { kGraphAbsorption = 0, kGraphTransmission = 1, kGraphPolar = 2, kGraphHourly = 3, kGraphWeatherDay = 4 };

constexpr int kMaxGraphPoints = 24;

// The graphs' own frequency scale: the acoustic helpers of the libraries give
// the same values, but the common library cannot link them.
float GraphLogFrequencyScale(float frequency);
// Centre frequency of octave band 0 to 8 (63 Hz to 16 kHz); 0 for others.
float GraphOctaveBandFrequency(int band);

// (radius cos angle, radius sin angle) into both outputs.
void PolarToXY(Point2D& out, Point2D& scratch, float angle, float radius);

class GraphSeries {
 public:
  struct Point {
    float value = 0.0f;
    int32_t selected = 0;
  };

  // Clamped: not below -120 (transmission) or 0, not above 1 (hourly) or
  // 200; sets modified. Indices outside the series are ignored.
  void SetValue(int index, float value);
  float GetPointValue(int index) const;
  float GetPointAngle(int index) const;
  void PointPosition(Point2D& out, int index);
  void PolarPoint(Point2D& out, int index);

  // Drawing and editing on the owning graph's canvas.
  int DrawPoints();
  int FindPointAt(int px, int py);
  // Mouse press: 1 a point is to be dragged, 0 a point toggled with Shift,
  // -1 nothing hit (the rubber band starts at the press point).
  int PickPointAt(int px, int py);
  int PickPointAt(int px, int py, KeyModifiers mods);
  // index >= -1: that point only (-1: none); below -1: by the rubber band.
  int SetSelection(int index);
  int SetSelection(int index, KeyModifiers mods);
  int SetPointSelected(int index, int flag);
  int SetPointValue(int index, float value);
  // Moves the current point to the value (held in the graph's value range)
  // and the other selected points by as much; with Ctrl the unselected
  // neighbours of the selection follow in part.
  int DragSelectedPoint(float value);
  int DragSelectedPoint(float value, KeyModifiers mods);
  int DragToMouse(int px, int py);
  int DragToMouse(int px, int py, KeyModifiers mods);

  bool ValidIndex(int index) const { return index >= 0 && index < count && index < kMaxGraphPoints; }
  // Hour profiles (x the hour, values 0..1).
  bool IsHourly() const { return kind == kGraphHourly || kind == kGraphWeatherDay; }

  // Minimum, mean and maximum of the values into the fields below; 1.
  int CalcStatistics();
  // Moves the old mean to the new one and stretches each half of the
  // profile so that the old minimum and maximum reach the new ones (a flat
  // profile is only shifted); values are not clamped. Uses the statistics
  // last computed and computes them again; 1.
  int Rescale(float minimum, float mean, float maximum);
  float minimum = 0.0f, mean = 0.0f, maximum = 0.0f;

  Point2D scratch;
  int32_t count = 9;
  int32_t bandX1 = 0, bandY1 = 0, bandX2 = 0, bandY2 = 0;  // rubber band, canvas pixels
  Point points[kMaxGraphPoints];
  int32_t currentPoint = -1;
  int32_t kind = kGraphAbsorption;
  int32_t modified = 0;
  int32_t spare = 0;

 private:
  friend class Graph2DClass;
  // The canvas position of a point.
  void CanvasPosition(float out[2], int index);
  // One point's marker, and the line between a point and the next; both
  // drawn the same way every time so that a second drawing erases the first.
  void DrawMarker(int index);
  void DrawSegment(int index);
  void BeginOverlay();
  void EndOverlay();

  Graph2DClass* graph_ = nullptr;
};

class Graph2DClass : public Draw2DClass {
 public:
  Graph2DClass();
  Graph2DClass(const Graph2DClass&) = delete;
  Graph2DClass& operator=(const Graph2DClass&) = delete;

  // Without a redraw handler: clears the background, draws the graph titled
  // with the caption and updates the control.
  void Redraw(int full) override;

  // Sets up the graph for a kind (steps, margins, ranges, point count) and
  // loads the values when given; fits the view; clears modified.
  void SetSeries(int kind, const float* values);
  void GetPointValues(float* out) const;
  int DrawByKind(const QString* caption);
  void DrawAcousticGraph(const QString* caption);
  void DrawPolarGraph(const QString* caption);
  void DrawProfileGraph(const QString* caption);
  // The weather program's scales: degrees Celsius left, kW/m2 and percent
  // right, hours below, "Hourly Operational Profile" above.
  void DrawWeatherDayGraph(const QString* caption);
  void DrawSemicircle(float radius);
  void DrawRubberBand(TColor colour);
  int IsEdited() const { return series.modified; }
  void ClearEdited() { series.modified = 0; }

  float valueMin = 0.0f;
  float valueMax = 1.0f;
  float valueStep = 0.1f;
  float labelMultiplier = 1.0f;
  float pointSize = 3.0f;
  GraphSeries series;
  int32_t sectionFlag = 1;

  // Colours the program sets from its preferences and the model view.
  TColor cursorColour = clRed;      // points and lines of the series
  TColor gridColour = clGray;       // frame and grid lines
  TColor textColour = clBlack;      // labels and titles
  TColor backgroundColour = clWhite;
  QString caption;                  // title of the default redraw
};

// The one graph of the program, shared by the element and schedule editors.
Graph2DClass& SharedGraph2D();
