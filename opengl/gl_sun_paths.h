#pragma once
// The sun's paths over the model in the OpenGL view, as a hemisphere of
// radius 0.6 x the model's diagonal about the model centre on the ground:
// the daily path with its hour labels and the sun of the current hour, the
// yearly figure-of-eight of the current hour (with Shift), the twelve
// monthly paths joined by hour lines, and the horizon frame with its north
// arrow. A click or drag on a shown path picks the date or time under the
// mouse. The site's sun is copied for the drawing; only a pick changes it.
#include <functional>
#include <vector>

#include "common/vector3d.h"

class DrawGLClass;
class SunPositionClass;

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
