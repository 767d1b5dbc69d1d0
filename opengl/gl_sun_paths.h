#pragma once
// The sun's paths over the model in the OpenGL view, as a hemisphere of
// radius 0.6 x the model's diagonal about the model centre on the ground:
// the daily path with its hour labels and the sun of the current hour, the
// yearly figure-of-eight of the current hour (with Shift), the twelve
// monthly paths joined by hour lines, and the horizon frame with its north
// arrow. A click or drag on a shown path picks the date or time under the
// mouse. The site's sun is copied for the drawing; only a pick changes it.
#include <cstdint>
#include <functional>
#include <vector>

#include "common/vector3d.h"

class DrawGLClass;
class GLCamera;
class SimpleLegendClass;
class SunPositionClass;
struct SunPathDiagram;

// The sky points of the sun-path diagram's subdivision (its flags: 2048 A,
// else 64 B, else 128 C) as directions: altitude bands from 5 degrees in
// 10-degree steps, patches of the subdivision's width, each point scattered
// within its patch. The scatter repeats for the same seed.
// The hemisphere of the paths for the camera's extents: its radius and its
// centre on the ground, and points round its rim and over its dome that a
// fit of the view takes in so that no path is cut at the edge.
float SunPathRadius(const GLCamera& camera);
Vector3D SunPathCentre(const GLCamera& camera);
std::vector<Vector3D> SunPathHullPoints(const GLCamera& camera);

struct GLSkyPoint {
  float azimuth = 0.0f, altitude = 0.0f;  // radians
};
std::vector<GLSkyPoint> SkyPatchPoints(int diagramFlags, unsigned seed);
// The subdivision's colour (0x00BBGGRR); -1 when no subdivision is chosen.
int32_t SkyPatchColour(int diagramFlags);

// The cells of the sky value dome: band i and sector j of the diagram's sky
// table between altitudes i x 90 / M and (i + 1) x 90 / M and azimuths
// 90 + j x 360 / N and 90 + (j + 1) x 360 / N degrees, with alpha
// 255 x value / maximum truncated; cells of alpha 16 or less left out,
// alpha held to 128.
struct GLSkyDomeCell {
  float altitude0 = 0.0f, altitude1 = 0.0f, azimuth0 = 0.0f, azimuth1 = 0.0f;  // degrees
  float value = 0.0f;
  int alpha = 0;
};
std::vector<GLSkyDomeCell> SkyDomeCells(const SunPathDiagram& diagram, float maximum);
// The unit direction of a dome cell's corner (degrees). The azimuths are
// those of the sky table, which the shading calculation lays out in the
// model's own plan: counter-clockwise from +X, so 90 is +Y and the table's
// first sector lies towards +Y. No north angle: the table is not turned.
Vector3D SkyDomeDirection(float azimuthDegrees, float altitudeDegrees);

class GLSunPaths {
 public:
  explicit GLSunPaths(DrawGLClass& renderer) : gl_(renderer) {}

  // The hemisphere over the model.
  float Radius() const;
  Vector3D Centre() const;

  // The whole layer as the scene pass draws it: the daily and annual paths
  // as the view's flags ask, then the horizon frame.
  void Draw(const SunPositionClass& site, bool sunPathData);
  void DrawFrame(const SunPositionClass& site);
  void DrawDaily(const SunPositionClass& site);
  void DrawAnalemma(const SunPositionClass& site);
  void DrawAnnual(const SunPositionClass& site);

  // The sky data of the sun-path diagram over the model: its subdivision's
  // points as small spheres (0 when Esc stopped them) and the value dome.
  int DrawSkyPatches(const SunPositionClass& site, const SunPathDiagram& diagram, bool (*escape)() = nullptr);
  void DrawSkyValueDome(const SunPositionClass& site, const SunPathDiagram& diagram, const SimpleLegendClass& legend);
  // The point on the hemisphere towards a direction (compass azimuth,
  // altitude, radians), the site's north angle applied.
  Vector3D SkyPoint(const SunPositionClass& site, float azimuth, float altitude) const;

  // The date or time on a shown path nearest the pick ray (start, end):
  // the days of the year at the current hour with Shift or while the
  // figure-of-eight shows, else the quarter hours of the day. Mode -2 (a
  // press) takes the nearest within a tight reach even when unchanged; other
  // modes (a drag) change the site only to a new day or hour. 1 when the
  // site's hour was set, 2 its day, 0 nothing.
  int Pick(SunPositionClass& site, const Vector3D& rayStart, const Vector3D& rayEnd, int mode);

  // The quarter hours of the daily path between sunrise and sunset.
  static std::vector<float> PathHours(float sunrise, float sunset);

  // The window's daily path state: 1 shown, 2 and above with the
  // figure-of-eight of the current hour.
  int pathMode = 0;
  std::function<bool()> shiftHeld;

 private:
  Vector3D SunPoint(SunPositionClass& s) const;
  DrawGLClass& gl_;
};
