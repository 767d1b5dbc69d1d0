#pragma once
// Rooms lit by one unglazed rectangular opening, for the tests of the sky
// component and the comparison with Radiance: the room as a model (a closed
// box with the opening linked into its wall y = 0), the exact sky component
// of the opening at a point, and the table of rooms and points both use.
//
// The exact sky component is the standard formulation of Hopkinson,
// Petherbridge and Longmore (the BRE sky component tables and protractors
// are worked from it): for a vertical rectangle whose one vertical edge lies
// in the plane through the point perpendicular to the wall, at distance D,
// W wide and reaching H above the point's plane,
//   uniform sky:  SC = I1 / pi
//   CIE overcast: SC = 3 / (7 pi) (I1 + 2 I2)
// where I1 and I2 are the integrals over the rectangle's solid angle of
// sin(a) and sin(a)^2 (a the elevation of the direction):
//   I1 = 1/2 [atan(W/D) - D/sqrt(D^2+H^2) atan(W/sqrt(D^2+H^2))]
//   I2 = 1/3 [atan(W H / (D R)) - D H W / ((D^2+H^2) R)],  R = sqrt(W^2+D^2+H^2).
// (The horizontal illuminance of the overcast sky L = Lz (1 + 2 sin a) / 3
// is 7 pi Lz / 9; a patch of sky adds L sin a dOmega.) I1 follows from
// integrating D z / r^4 over the rectangle, first in z, then in x; I2 from
// D z^2 / r^5 the same way. Any other rectangle is a sum and difference of
// four such corner rectangles; the part of an opening below the point's
// plane shows the ground, not the sky.
#include "analysis/lighting/light_at_point.h"
#include "libraries/element_library.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/tests/support/ray_test_models.h"

namespace roomtest {

// An opening in the wall y = 0 from (x0, z0) to (x1, z1), millimetres.
struct Opening {
  double x0, z0, x1, z1;
};

// The sky component (a fraction) of the corner rectangle 0..w across (w < 0:
// to the other side), 0..h up, at distance d.
double CornerSkyComponent(double w, double h, double d, int skyModel);
// The sky component (a fraction) of the opening seen from p inside (p.y > 0).
double ExactSkyComponent(const Opening& opening, const Vector3D& p, int skyModel);
// The same by the midpoint rule over the opening in steps x steps patches.
double QuadratureSkyComponent(const Opening& opening, const Vector3D& p, int skyModel, int steps);

// Element colours of the room's surfaces (grey levels: reflectance = level / 255).
struct Finish {
  int floor = 128, walls = 128, ceiling = 128;
};

struct Room {
  Vector3D size;  // millimetres: x along the window wall, y deep, z high
  Opening opening;
};

// The test table: three rooms and four points on the working plane in each,
// as fractions of the room's width and depth (all at least 1 m from the
// window wall).
extern const Room kRooms[3];
extern const Vector3D kPoints[4];
inline Vector3D PointIn(const Room& room, const Vector3D& f) { return {f.x * room.size.x, f.y * room.size.y, f.z}; }

// Element indices of the finishes and of the opening (lets everything through).
enum : int { kFloorFinish = 40, kWallFinish = 41, kCeilingFinish = 42, kOpenAir = 43 };

// The room from (0, 0, 0) to size as a model: floor, ceiling and walls of
// the finish's greys, the opening a void linked into the wall y = 0.
struct RoomScene {
  explicit RoomScene(const Room& room, const Finish& finish = Finish());
  // The light at p (`precision` the subdivision exponent, 6 = Full).
  LightingResults At(const Vector3D& p, int skyModel, int precision, float* irc = nullptr);
  float Reflectance(int element) const;

  raytest::ScopedTestElements elements;
  Model3DClass model;
  AnalysisClass engine;
  LibraryClass library;  // empty: windows and voids are known by the object's type
  int wall = -1;         // the window wall
};

}  // namespace roomtest
