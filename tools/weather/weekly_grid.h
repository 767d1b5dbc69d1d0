#pragma once
// The weekly grid: one hourly quantity of the year condensed into 53 weeks
// by 25 hours (the last column and row repeat their neighbours so the
// surface closes), drawn as a 3-D surface with wireframe, painter's-order
// shading, contours and peaks and troughs, and used by the sun-path
// diagrams to colour their hourly-data overlay. Nine statistics: 0 mean,
// 1 largest and 2 smallest dry bulb, 3 humidity, 4 direct and 5 diffuse
// radiation, 6 wind speed, 7 cloud cover, 8 rainfall.
#include <QString>

#include <utility>
#include <vector>

#include "common/drawing.h"
#include "common/vector3d.h"

class Draw3DClass;
class WorkFeedback;
struct LocationData;

inline constexpr int kWeeklyStatistics = 9;

// Display flags of the grid.
enum GridFlags : int {
  kGridAxes = 2,
  kGridBox = 4,
  kGridSurface = 8,
  kGridContours = 16,
  kGridExtrema = 64,
  kGridHidden = 128,
  kGridShaded = 512,
};

// Captions ("Average Temperature (°C)"), the list's short names ("Average
// Temp."), units ("°C") and the scale O of each statistic (50 for
// temperatures, 100 humidity and cloud, 1000 radiation, 50 wind, 10 rain).
const char* WeeklyStatisticCaption(int statistic);
const char* WeeklyStatisticName(int statistic);
const char* WeeklyStatisticUnits(int statistic);
float WeeklyStatisticScale(int statistic);
// The colour of a value as a share v of the scale O (value / O).
TColor WeeklyValueColour(int statistic, float share);

class GridDataClass {
 public:
  GridDataClass() { InitGrid(52, 24); }

  // Sizes the cell array (both counts positive) or clears every cell.
  int InitGrid(int columns, int rows);
  float GetValue(unsigned column, unsigned row) const;
  int SetValue(unsigned column, unsigned row, float value);
  // The z scale, 1 when it is smaller than 0.001.
  float GetZScale();
  // The colour of a scaled value (value x z scale) by the drawing's maximum
  // z extent.
  TColor ValueColour(float scaled, float maximumZ) const;

  // The end points of the contour segments of a cell's corner code at a
  // level (marching squares; codes 6 and 9 give two segments keeping the
  // (c, r)-(c+1, r+1) diagonal joined). Points in grid units (column,
  // row). Returns the number of segments (0, 1 or 2).
  int ContourSegments(int code, int column, int row, float level, float out[2][2][2]) const;

  // Drawing (the grid's 3-D view): the extents from the grid, the display
  // (caption, key, grid), the parts.
  void SetViewExtents(Draw3DClass& d) const;
  int Draw(Draw3DClass& d, int hideFlags, WorkFeedback* feedback = nullptr);
  void DrawWireframe(Draw3DClass& d);
  int DrawShadedSurface(Draw3DClass& d, bool outline, WorkFeedback* feedback);
  void DrawExtrema(Draw3DClass& d);
  void DrawContours(Draw3DClass& d);
  void DrawLegend(Draw3DClass& d) const;
  void DrawCaption(Draw3DClass& d, bool small, const QString& site, const QString& location) const;

  int columns = 0, rows = 0;
  std::vector<float> cells;  // column fastest
  float spacingX = 16000.0f / 51.0f, spacingY = 10000.0f / 23.0f;
  int statistic = 0;
  int gridCount = 1;
  int flags = kGridAxes | kGridSurface | kGridHidden | kGridShaded;
  float sizeX = 16000.0f, sizeY = 10000.0f, sizeZ = 3000.0f;
  float zScale = 1.0f;
  QString units;
  float contourStep = 300.0f, contourFirst = 0.0f, contourLast = 3000.0f;

 private:
  void Point(int c, int r, float& x, float& y, float& z);
};

// The cells of the shaded surface in painter's order for an eye: each cell
// (c, r), 1..columns-1 and 1..rows-1, once, the far ones first; the outer
// loop runs along the axis on which the eye lies further from the target.
std::vector<std::pair<int, int>> ShadedCellOrder(const Vector3D& eye, const Vector3D& target, int columns, int rows);

// Fills the grid with a statistic of the record: week w (0..51) holds the
// days 7w to 7w + 6, week 51 the days 357 to 364; `smooth` runs the
// five-column averaged trend. Sets the grid's scales, units and contours.
void BuildWeeklyGrid(GridDataClass& grid, const LocationData& record, int statistic, bool smooth);
