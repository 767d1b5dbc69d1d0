#pragma once
// Parametric objects: a whole group of model objects built from ten numbers
// (a rectangular zone, a circle, cylinder or cone, a hemisphere, a geodesic
// dome, a gable or hip roof, a spiral). What is built is added through the
// model's object and node operations, left selected and grouped, and
// finished like an object drawn by hand, as one undo step.
#include "model/model3d.h"

enum ParametricKind : int {
  kParametricZone = 1,
  kParametricCylinder = 2,
  kParametricHemisphere = 3,
  kParametricDome = 4,
  kParametricGableRoof = 5,
  kParametricHipRoof = 6,
  kParametricSpiral = 7,
};

// The ten numbers p0..p9: lengths in mm, angles in degrees, segment counts
// as floats; p7, p8, p9 the start corner or centre. By kind:
//   1 zone: length x, width y, height
//   2 cylinder: top radius, base radius, height, start angle, stop angle, segments
//   3 hemisphere: radius, start angle, stop angle, horizontal segs, vertical segs
//   4 dome: radius, complexity (1..5)
//   5, 6 gable and hip roof: length x, width y, eaves overhang, gutter height, pitch
//   7 spiral: end radius, start radius, height, start angle, stop angle, segments
inline constexpr int kParametricValues = 10;

// The zone every roof goes into (made when missing).
inline constexpr char kRoofZoneName[] = "Roof Zone";

// The most segments, faces or nodes one object may be built with.
inline constexpr float kMostParametricSegments = 10000.0f;

// Builds the kind's objects. 1 when built (the selection is what was built,
// the undo step 503 precedes it). 0 when nothing was built: an unknown kind,
// values that are not numbers, sizes about zero or a kind's conditions not
// met (a message says which), the first object refused by the model, or Esc
// pressed while building; the model is then as it was. `prompt` 0 builds
// without asking a new zone's name.
int CreateParametricObject(Model3DClass& model, int kind, const float params[kParametricValues],
                           int prompt = 1);

// Why the kind cannot be built from these numbers (the message shown), or
// an empty text when it can.
const char* ParametricProblem(int kind, const float params[kParametricValues]);
