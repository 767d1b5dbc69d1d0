#pragma once
// The drawing of the sun-path diagram onto its 2-D drawing (a QImage through
// the drawing classes; no widgets): the frame of each projection, the annual
// sun path with hour and date lines (July to December dotted), vertical
// shadow angle lines, the orientation marker, the overlays of the shown
// surface's shading (its 9 x 36 table or the diagram's sky grid) with their
// legend, the points of the three sky subdivisions, the XOR marker of the
// current sun with the search that moves the sun to a point, the
// information block and the tabulated view. The sky factors of the grid
// (visible sky and vertical sky component) are worked out here too.
#include <cstdint>

#include "analysis/solar/sun_path_diagram.h"
#include "common/drawing.h"

class Draw2DClass;
class Model3DClass;
class ShadingTableSet;
class SimpleLegendClass;
class SunPositionClass;

// The user colours the diagram draws with (0x00BBGGRR).
struct SunPathColours {
  TColor grid = 0x808080;
  TColor deflt = 0xFFFFFF;
  TColor selected = 0x00FFFF;
  TColor cursor = 0x0000FF;
  TColor canvas = 0x000000;
};

// Widths of the sky patches of subdivision A (equal vertical sky
// component), B (equal daylight factor) and C (equal sky factor) at an
// altitude (radians), in radians of azimuth.
float GetSkyPatchStepA(float altitude);
float GetSkyPatchStepB(float altitude);
float GetSkyPatchStepC(float altitude);

// The three sky results of the diagram's grid for the object the grid
// belongs to: the visible sky weighted by the sky model's luminance, the
// plain visible sky (both over the patches' solid angles), and, for a
// surface within 5 degrees of vertical, the vertical sky component: the
// illuminance on the surface from the visible overcast sky relative to that
// on an unobstructed horizontal plane (-1 otherwise).
void CalcSkyFactors(SunPathDiagram& diagram, const Model3DClass* model, int object, int skyModel);

// The program's diagram record and the legend of its overlays.
SunPathDiagram& TheSunPathDiagram();
SimpleLegendClass& TheSunPathLegend();

class SunPathPainter {
 public:
  SunPathPainter(SunPathDiagram& diagram, Draw2DClass& drawing, SunPositionClass& sun, SimpleLegendClass& legend);

  // What the info block and the shading line read (both may be null).
  const Model3DClass* model = nullptr;
  const ShadingTableSet* tables = nullptr;
  SunPathColours colours;

  // The body of the kind: circular, chart or tables (with the sky points,
  // the sun marker when the highlight is 1 and the info block).
  void DrawBody(int opaque);
  void DrawCircular(int opaque);
  void DrawChart(int opaque);
  void DrawTables();
  // The quick frame while the view is dragged.
  void DrawFrame();
  // The XOR marker of the current sun (drawing it twice leaves the picture
  // as it was); nothing on the tables.
  void DrawSunMarker();
  // Moves the sun to the candidate nearest to the pixel (Shift: the date
  // only; Alt: the time only; neither: every 7th day and half hour). 1 when
  // the sun was moved.
  int MoveSunToPoint(int px, int py, bool shift, bool alt);
  void DrawInfoBlock(int opaque);

  void DrawShadowAngleLine(float angle);
  void DrawSkyPoints();
  // Overlays of the shown surface: its 9 x 36 table, or the sky grid.
  void DrawShadingTable(const std::int8_t* cells);
  void DrawSkyGrid();
  // The key of the sky grid (units, range, grey mode) as its overlay sets it
  // when the legend is not shown: watts in a stress mode, else percent.
  void SetUpSkyGridLegend();
  // A chart line split at the chart's edges when it wraps round.
  void DrawChartLine(float x1, float y1, float x2, float y2);

  // The shown object's orientation and altitude in degrees (for the info
  // block), -1 as the object when there is none.
  int shownObject = -1;
  float shownAzimuth = 0.0f;
  float shownAltitude = 0.0f;

 private:
  TColor Grid() const;
  TColor Default() const;
  TColor Selected() const;
  void DrawCircularSunPaths();
  void DrawIndicatorSunPaths();
  void DrawOrientationMarker();
  void CircleAt(float r);
  void ShadingLine(QString& out) const;

  SunPathDiagram& d_;
  Draw2DClass& g_;
  SunPositionClass& sun_;
  SimpleLegendClass& legend_;
};
