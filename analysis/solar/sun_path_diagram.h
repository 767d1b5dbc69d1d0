#pragma once
// The sun-path diagram's model: the record behind the overshadowing window
// (kind, flags, the sky grid of the shown surface and its sky results), the
// radius rule of each circular projection, and the mappings from a sky
// direction or a model point to a position on the drawing.
//
// Kinds: 0 stereographic, 1 equidistant, 2 spherical (orthographic onto the
// plane), 3 BRE sunpath indicator (circular); 4 orthographic chart, 5
// Waldram chart (azimuth across, altitude up); 6 tabulated view.
//
// Sky grid cell (r, c) covers altitudes r..r+1 x 90/rows degrees and table
// azimuths c..c+1 x 360/columns degrees (wrap360(-(azimuth + north))); a
// row always spans 180 entries.
#include <cstdint>

#include "common/vector3d.h"

class Draw2DClass;
class Model3DClass;
class SunPositionClass;

inline constexpr int kSkyGridRows = 45;
inline constexpr int kSkyGridColumns = 180;

enum SunPathFlags : int {
  kSunPathAnnual = 2,
  kSunPathOrientation = 4,
  kSunPathCalculated = 8,
  kSunPathCoefficients = 16,
  kSunPathPercentages = 32,
  kSunPathPointsB = 64,
  kSunPathPointsC = 128,
  kSunPathExactPoints = 512,
  kSunPathShadowAngles = 1024,
  kSunPathPointsA = 2048,
};

// The display flags a model file keeps (the user's choices of the window's
// Display menu); the others are worked out afresh (orientation, calculated
// grid, coefficients) or come from the user's settings (exact points).
inline constexpr int kSunPathKeptFlags =
    kSunPathAnnual | kSunPathPercentages | kSunPathPointsB | kSunPathPointsC | kSunPathShadowAngles | kSunPathPointsA;
// The word of the model file's general settings that holds the flags: the
// flags word with kSunPathStoredMark set, so that the 0 older writers left
// there reads as "nothing stored".
inline constexpr int32_t kSunPathStoredMark = 0x40000000;
int32_t StoredSunPathFlags(int32_t flags);
// Takes the kept flags from a stored word; a word without the mark leaves
// the flags as they are. True when the word held flags.
bool RestoreSunPathFlags(int32_t stored, int32_t& flags);

// The title of a kind (two trailing blanks); "" for the table and others.
const char* SunPathKindTitle(int kind);

struct SunPathDiagram {
  int32_t kind = 0;
  int32_t tableValid = 0;
  int32_t highlight = 1;
  int32_t flags = kSunPathAnnual;
  float radius = 1.0f;
  float orientation = 0.0f;
  float tiltOffset = 0.0f;
  float centreX = 0.0f;
  float centreY = 0.0f;
  Vector3D referencePoint;
  int32_t skyGrid[kSkyGridRows][kSkyGridColumns] = {};
  int32_t columns = kSkyGridColumns;
  int32_t rows = kSkyGridRows;
  int32_t stressMode = 0;
  int32_t gridObject = -1;
  int32_t lockedObject = -1;
  float stressMaximum = 1.0f;
  float weightedVisible = -1.0f;
  float verticalSkyComponent = -1.0f;
  float unweightedVisible = -1.0f;

  // The locked object when valid; else the current object when exactly one
  // object is selected; else -1.
  int GetShownObject(const Model3DClass& model) const;
  // Distance from the centre of a circular diagram for an altitude (held to
  // 0..pi/2); 0 when the radius is not positive. Kinds other than 1, 2 and
  // 3 use the stereographic rule.
  float GetRadius(float altitude) const;
  // A sky direction on the drawing, in data units: circular kinds at the
  // angle (callers give -azimuth: north up, east right) and the altitude's
  // radius; chart kinds through MapToChart (-angle, max(altitude, 0)).
  void PlotDirection(float out[2], float angle, float altitude, float latitude) const;
  // Chart position in degrees: x the azimuth, wrapped to -1..361 north of
  // the equator and -181..181 south of it; y the altitude, or 90 (1 - cos a)
  // on the Waldram chart.
  void MapToChart(float out[2], float azimuth, float altitude, float latitude) const;
  // A model point as seen from the reference point: canvas pixels on the
  // circular kinds (through the drawing), chart degrees on the charts.
  void ProjectPoint(float out[2], float x, float y, float z, float northAngle, const Draw2DClass& drawing) const;

  // View set-ups of the drawing for each kind; SetupView picks by kind.
  void SetupCircularView(Draw2DClass& drawing);
  void SetupChartView(Draw2DClass& drawing, float latitude) const;
  void SetupTableView(Draw2DClass& drawing) const;
  void SetupView(Draw2DClass& drawing, float latitude);
  // Whether the drawing's x range is the one a chart has at this latitude
  // (0..360 north of the equator, -180..180 otherwise); true on the other
  // kinds.
  bool ChartRangeFits(const Draw2DClass& drawing, float latitude) const;
  // Centre at half the range and radius 0.475 x the smaller side.
  void PlaceCircle(const Draw2DClass& drawing);

  // The sky grid's columns and rows from the dialog's steps in degrees (each
  // at least 2): trunc(360 / a) capped at 180, trunc(90 / b) capped at 45.
  void SetGridSteps(float azimuthStep, float altitudeStep);
  // The grid cleared: every cell 0, no object, flag 8 off.
  void ClearGrid();
};
