#pragma once
// Sun paths over the model view: the day's arc of the sun round the
// building with a compass, quarter-hour trace and hour marks, the annual
// loop of the sun at the current hour (while Shift is held), both in XOR so
// that drawing them again removes them; dragging the sun along either to
// the nearest quarter hour or week; and the 3-D annual sun-path figure
// (ground circle with an azimuth scale, day paths of the first of each
// month, hour lines through the year).
#include <functional>

#include "analysis/solar/shadow_projection.h"
#include "common/drawing.h"
#include "common/vector3d.h"

class Draw3DClass;
class SunPositionClass;

class SunPathView {
 public:
  SunPathView(Draw3DClass& drawing, SunPositionClass& sun, ShadowSettings& settings);

  // Whether Ctrl is held (a drag then changes the time without touching the
  // XOR lines; the caller redraws).
  std::function<bool()> ctrlHeld;
  // Pixels within which the sun can be grabbed.
  float grabRadius = 8.0f;

  // The day's path; quick 0 adds the compass and the hour labels. 1.
  int DrawSunPathLines(int quick);
  // The year's loop at the current hour; sets the loop-shown flag to
  // `shown`. 1.
  int DrawAnnualSunPath(int shown);
  // mode -2: 1 when the pixel lies on the sun. Otherwise moves the sun to
  // the candidate (quarter hour of the day, or week of the year while the
  // loop is shown) nearest to the pixel; 1 when it moved.
  int DragSunToPoint(int x, int y, int mode);
  // The 3-D annual sun path over the building (day paths with `annual`).
  void DrawInModelView(bool annual, TColor gridColour, TColor selectedColour);

  // The figure's centre (view target on the ground) and radius (0.75 x the
  // extents' diagonal).
  Vector3D Centre() const;
  float Radius() const;
  // Segments drawn by the last call (for the tests).
  int segments = 0;

 private:
  Vector3D SunPoint(const SunPositionClass& at, float radius) const;
  void Line(const Vector3D& a, const Vector3D& b);
  void XorLabel(const Vector3D& at, float hour);

  Draw3DClass& d_;
  SunPositionClass& sun_;
  ShadowSettings& s_;
};
