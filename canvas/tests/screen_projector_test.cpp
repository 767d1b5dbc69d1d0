// The unrolled projection of the pick loops gives the very pixels of the
// canvas's own projection, in every view kind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "canvas/screen_projector.h"

// Sets up one view with fixed extents and angles, then switches it through the five kinds and
// projects 2000 points in each, once by the view and once by the projector. The projector is built
// anew after each switch, and the results must be equal without tolerance.
TEST(ScreenProjector, SamePixelsAsTheViewInEveryKind) {
  Draw3DClass d;
  d.width = 1280;
  d.height = 1024;
  d.SetMinExtents(-5000, -3000, 0);
  d.SetMaxExtents(25000, 18000, 9000);
  d.view.eyeDistance = 2.0f;
  d.view.azimuth = -0.6f;
  d.view.tilt = 0.45f;
  d.view.fillFactor = 0.95f;
  // A fixed seed repeats the same points on each run with the same C library.
  std::srand(7);
  auto coordinate = [](float lo, float hi) { return lo + (hi - lo) * float(std::rand()) / float(RAND_MAX); };
  for (int kind : {kPlan, kSideElevation, kFrontElevation, kPerspective, kAxonometric}) {
    d.ViewKey(kind, 0, KeyModifiers{});
    const ScreenProjector projector(d);
    for (int i = 0; i < 2000; ++i) {
      // The ranges reach beyond the extents, so points outside the box are compared too.
      const Vector3D p{coordinate(-8000, 30000), coordinate(-6000, 20000), coordinate(-1000, 12000)};
      float expected[2], got[2];
      d.ModelToScreen(expected, p.x, p.y, p.z);
      projector.Project(got, p);
      ASSERT_EQ(got[0], expected[0]) << "kind " << kind << " point " << i;
      ASSERT_EQ(got[1], expected[1]) << "kind " << kind << " point " << i;
    }
  }
}
