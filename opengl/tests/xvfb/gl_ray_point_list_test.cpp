// The ray store's point list in the OpenGL view's ray layer on a real
// context: Esc is looked for at nodes 0, 1000, 2000, ...; an Esc ends the
// layer (and the frame) with 0; the view's point size is the same after the
// list as before it, also when Esc stopped it.
#include "opengl/tests/xvfb/gl_render_fixture.h"

#include <GL/gl.h>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/grid/legend.h"
#include "opengl/gl_rays.h"

namespace {

using GLRayPointList = gltest::GLRenderFixture;

TEST_F(GLRayPointList, EscIsLookedForEveryThousandNodesAndThePointSizeComesBack) {
  LoadSample("small_house");
  RayManagementClass rays;
  ASSERT_TRUE(rays.AllocateBuffers());
  for (int i = 0; i < 2500; ++i) ASSERT_GE(rays.AddNode(float(i % 50) * 200.0f, float(i / 50) * 200.0f, 3000.0f, float(i % 400), 0), 0);
  rays.displayMode = -1;
  rays.flags |= kRayFatParticles;
  SimpleLegendClass legend;
  SetPointListLegend(rays, legend);
  gl.options |= kGLOptShowRays;
  int looks = 0, stopAt = 0, result = -1;
  float before = 0.0f, after = 0.0f;
  scene->layers.rays = [&](DrawGLClass& g, int) {
    glGetFloatv(GL_POINT_SIZE, &before);
    result = DrawRaysGL(rays, g, &model, &legend, [&] { return ++looks == stopAt; });
    glGetFloatv(GL_POINT_SIZE, &after);
    return result;
  };
  scene->Invalidate();
  struct Case {
    int stopAt;   // the look that sees Esc (0: none does)
    int looks;    // how many looks were taken
    int result;
  };
  for (const Case c : {Case{0, 3, 1}, Case{1, 1, 0}, Case{2, 2, 0}, Case{3, 3, 0}}) {
    looks = 0;
    stopAt = c.stopAt;
    EXPECT_EQ(gl.Redraw(1), c.result) << "Esc at look " << c.stopAt;
    EXPECT_EQ(looks, c.looks) << "Esc at look " << c.stopAt;  // nodes 0, 1000 and 2000 of 2500
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(after, before) << "Esc at look " << c.stopAt;
  }
}

}  // namespace
