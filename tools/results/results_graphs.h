#pragma once
// The viewer's graphs, drawn through the graph drawing (Graph3DClass) in its
// plan view, graph x to the right and y upwards: hourly temperatures with
// the comfort band, hourly gains, monthly discomfort and loads as bars, the
// temperature distribution and month-by-hour colour maps of one gain. The
// graph code of the results chooses the painter; the comparison snapshot is
// drawn behind the graph of its own code. While the drawing is rendered as a
// vector picture (the metafile copy) it is drawn black on white: grey grids,
// black axes and texts, white cell outlines, no comfort band.
#include <QString>

#include <functional>

#include "common/draw3d.h"
#include "tools/results/thermal_results.h"

namespace heatlens {

// Named colours of the graphs (0x00BBGGRR).
inline constexpr TColor kBlue = 0xFF0000;
inline constexpr TColor kRed = 0x0000FF;
inline constexpr TColor kYellow = 0x00FFFF;
inline constexpr TColor kGreen = 0x008000;
inline constexpr TColor kLime = 0x00FF00;
inline constexpr TColor kMaroon = 0x000080;
inline constexpr TColor kNavy = 0x800000;

// The colour of space s: the same in every graph and every run (the suite's
// 15-bit generator seeded with 5265, s draws passed over).
TColor GetSpaceColour(int space);
// The colour-map colour of a value between the map's minimum and extent:
// blue at the minimum, red in the middle, yellow at the top.
TColor MapColour(float value, float minimum, float extent);

class ResultsGraph {
 public:
  ResultsGraph(Graph3DClass& graph, ThermalResultsClass& results);

  // The bottom margin in text heights: above 2 the legends are drawn.
  float legendSize = 3.0f;
  // The text of the graph type list (the title of graphs 5 to 10).
  QString typeTitle = "Hourly Temperature Profile";
  // The graph type list's item index, taken when no graph code is set yet.
  int typeIndex = 0;

  // Extents, margins and grid of the graph code, the fit, then a redraw.
  void SetGraphExtents();
  // Draws the graph of the results' graph code (the drawing's painter).
  void Paint();

 private:
  void DrawHourlyTemperatures();
  void DrawHourlyGains();
  void DrawMonthlyBars(bool discomfort);
  void DrawTemperatureDistribution();
  void DrawMonthlyHourlyGains(const QString& title, const QString& legendTitle);

  // Shared parts of the painters.
  TColor AxisColour() const;
  TColor GridColour() const;
  void SetFontSize(int points);
  void Label(float x, float y, const QString& text, int hcode, int vcode);
  void FillBox(float x1, float y1, float x2, float y2, TColor colour, bool outline, TColor outlineColour);
  void Grid(float x1, float y1, float x2, float y2, TPenStyle style);
  void Frame();
  void LegendEntry(int n, const QString& text, TColor colour, TPenStyle style, int width);
  void Title(const QString& text);
  void Polyline(int count, const std::function<float(int)>& y, TColor colour, TPenStyle style, int width);
  void SnapshotCurve(int count, const std::function<float(int)>& y, TColor colour, float firstX = 0.5f);
  void HourAxis(int hours, int step, int firstDay);
  void ValueGrid(float extent, bool bothSides, const std::function<QString(float)>& number, const QString& unit,
                 bool ticksRight);
  QString DayTitle(const char* format) const;

  Graph3DClass& g_;
  ThermalResultsClass& r_;
  float xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;
};

// A stand-in for the window's image control, for drawings made without one
// (benchmarks, the pictures of the documentation): a fixed size.
class FixedImageControl : public ImageControl {
 public:
  FixedImageControl(int w, int h) : w_(w), h_(h) {}
  int ClientWidth() const override { return w_; }
  int ClientHeight() const override { return h_; }
  int CursorShape() const override { return 0; }
  void SetCursorShape(int) override {}
  void Repaint() override {}

 private:
  int w_, h_;
};

}  // namespace heatlens
