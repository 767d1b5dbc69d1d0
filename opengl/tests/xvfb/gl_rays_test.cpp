// The acoustic rays in the OpenGL view on a real context: after a
// generation the static display shows only arrows at the source; once the
// particles are placed beyond the rays' ends the whole paths show, the
// particles and the surface incidence in their class colours.
#include "opengl/tests/xvfb/gl_render_fixture.h"

#include <atomic>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "model/analysis.h"
#include "model/tests/support/ray_test_models.h"
#include "opengl/gl_rays.h"

namespace {

using gltest::DrawnPixels;
using GLRays = gltest::GLRenderFixture;

int Coloured(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
           std::abs(qBlue(p) - qBlue(colour)) < 40;
    }
  return n;
}

TEST_F(GLRays, TheStoreInTheViewsDisplayModes) {
  LoadSample("box_room");
  const int zone = model.GetObjectZone(0);
  float mn[3], mx[3];
  model.GetZoneExtents(zone, mn, mx);
  const Vector3D centre((mn[0] + mx[0]) / 2, (mn[1] + mx[1]) / 2, (mn[2] + mx[2]) / 2);
  raytest::AddObjectWithNodes(model, zone, kSpeaker, kObjPoint, {centre});
  AnalysisClass analysis(&model);
  RayManagementClass rays;
  rays.randomRays = 300;
  rays.maxReflections = 3;
  rays.azimuthRange = 180.0f;
  rays.altitudeRange = 90.0f;
  std::atomic<int> flag{0};
  WorkFeedback quiet(flag);
  RayGenerationOptions o;
  o.seed = 2;
  std::string message;
  ASSERT_EQ(GenerateRays(rays, model, analysis, ObjectAbsorption::Uniform(model.GetObjectCount(), 0.3f), quiet, o,
                         message), 1) << message;
  ASSERT_GT(rays.GetCount(), 200);
  gl.options |= kGLOptShowRays;
  gl.view.surfaceMode = kGLColourOff;  // outlines only: the rays inside the room show
  gl.view.outlineMode = kGLColourForeground;
  scene->layers.rays = [&](DrawGLClass& g, int) { return DrawRaysGL(rays, g, &model, nullptr); };
  scene->Invalidate();
  const QImage bare = Render();
  rays.displayMode = kRaysStatic;
  const QImage start = Render();
  SetAnimationDistance(rays, rays.results.longestPath);  // every particle past its end
  const QImage paths = Render();
  Keep(paths, "gl_rays_static");
  EXPECT_GT(DrawnPixels(paths) - DrawnPixels(start), 2000);  // whole paths against arrows at the source
  rays.displayMode = kRaysParticles;
  SetAnimationDistance(rays, rays.results.longestPath * 0.2f);
  const QImage particles = Render();
  Keep(particles, "gl_rays_particles");
  rays.displayMode = kRaysIncidence;
  const QImage incidence = Render();
  Keep(incidence, "gl_rays_incidence");
  const int classes = Coloured(incidence, qRgb(0, 255, 255)) + Coloured(incidence, qRgb(255, 255, 0)) +
                      Coloured(incidence, qRgb(0, 255, 0)) + Coloured(incidence, qRgb(0, 0, 255));
  EXPECT_GT(classes, 100);
  EXPECT_NE(particles, bare);
  // Animated rays: the paths so far, or with "arr" only the trails behind
  // the particles (at distance 0 every trail is empty).
  rays.displayMode = kRaysAnimated;
  SetAnimationDistance(rays, rays.results.longestPath * 0.5f);
  const QImage sofar = Render();
  rays.flags |= kRayArrows;
  gl.view.textSize = 200.0f;
  SetAnimationDistance(rays, rays.results.longestPath * 0.5f);
  const QImage trails = Render();
  Keep(trails, "gl_rays_trails");
  EXPECT_GT(DrawnPixels(trails), DrawnPixels(bare));
  EXPECT_LT(DrawnPixels(trails), DrawnPixels(sofar));
  SetAnimationDistance(rays, 0.0f);
  EXPECT_LT(DrawnPixels(Render()) - DrawnPixels(bare), DrawnPixels(trails) - DrawnPixels(bare));
  // Levels as labels beside the particles.
  rays.flags &= ~kRayArrows;
  rays.displayMode = kRaysParticles;
  SetAnimationDistance(rays, rays.results.longestPath * 0.2f);
  rays.numericDisplay = 1;
  const QImage labels = Render();
  Keep(labels, "gl_rays_labels");
  EXPECT_GT(DrawnPixels(labels), DrawnPixels(particles));
}

}  // namespace
