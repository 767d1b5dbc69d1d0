// Stencil shadows in the OpenGL view, by pixel probes on the sample house
// seen from above: the ground where the shading engine's parallel rays put
// the shadow of the house's highest point is darker with shadows on, the
// ground on the sun's side is not; no shadow at night; black shadows on a
// light background and grey ones on a dark one; Esc switches them off; the
// pictures at 9:00 and 15:00 match their references.
#include "opengl/tests/xvfb/gl_render_fixture.h"

#include <cmath>

#include "analysis/solar/shadow_projection.h"
#include "opengl/gl_matrix.h"
#include "opengl/gl_stencil_shadows.h"

namespace {

class GLShadowsTest : public gltest::GLRenderFixture {
 protected:
  void SetUp() override {
    GLRenderFixture::SetUp();
    shadows = std::make_unique<GLStencilShadows>(gl, *scene, model, feedback);
    shadows->sun = &sun;
    shadows->switchedOff = [this] { ++switchedOff; };
    // Esc as the pass begins (the frame clears the flag before it).
    shadows->status = [this](int kind, const char*) {
      if (kind == 2 && escDuringShadows) stop = 1;
    };
    scene->layers.stencilShadows = [this](DrawGLClass&, bool) {
      return shadows->Draw(gl.HasDisplayFlag(kGLWindowsCastShadows) != 0);
    };
    LoadSample("small_house");
    // London: the summer sun casts shadows longer than the house is wide.
    sun.SetLocation(float(51.5 * kDegree), 0.0f, 0.0f);
    // From above, so the ground around the house shows.
    gl.view.altitude = 1.5f;  // nearly straight down: no wall hides the ground
    gl.PlaceEye(1.0f);
    gl.view.fitFactor = 1.0f;
    FitViewToModel(gl, source, canvas.view.gridStep, false);
    gl.FitFieldOfView(1.6f);  // room for the shadow around the house
    gl.UpdateDepthRange();
    gl.view.displayFlags = kGLShade;
  }
  void TearDown() override {
    shadows.reset();
    GLRenderFixture::TearDown();
  }
  // The window pixel of a model point (y from the top).
  QPoint Pixel(const Vector3D& p) {
    glmath::Point3 w;
    EXPECT_TRUE(glmath::Project(glmath::ToPoint3(p), gl.modelView, gl.projection, gl.viewport, w));
    return QPoint(int(std::lround(w.x)), kHeight - 1 - int(std::lround(w.y)));
  }
  // Where the shadow of the house's highest node falls on the ground,
  // farthest out of the house's footprint; and a ground point as far out
  // on the sun's side.
  void ShadowProbes(Vector3D& inShadow, Vector3D& inSun) {
    ShadowProjector p;
    p.ResetPlane();  // the ground
    p.SetSun(sun);
    Vector3D lo{1e9f, 1e9f, 0.0f}, hi{-1e9f, -1e9f, 0.0f};
    float top = -1e9f;
    for (int i = 0; i < model.GetNodeCount(); ++i) {
      const Vector3D& v = model.nodes[i].position;
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), 0.0f};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), 0.0f};
      top = std::max(top, v.z);
    }
    float best = -1.0f;
    for (int i = 0; i < model.GetNodeCount(); ++i) {
      const Vector3D& v = model.nodes[i].position;
      if (v.z < top - 1.0f) continue;
      const Vector3D g = p.Project(v);
      const float out = std::max({lo.x - g.x, g.x - hi.x, lo.y - g.y, g.y - hi.y});
      if (out > best) {
        best = out;
        // A little back towards the casting point, inside the shadow.
        inShadow = g + (v - g) * 0.15f;
        inShadow.z = 0.0f;
      }
    }
    ASSERT_GT(best, 500.0f) << "the shadow leaves the footprint";
    const Vector3D centre = (lo + hi) * 0.5f;
    Vector3D towardsSun{p.sunVector.x, p.sunVector.y, 0.0f};
    const float len = std::hypot(towardsSun.x, towardsSun.y);
    ASSERT_GT(len, 0.01f);
    const float reach = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f + best;
    inSun = centre + towardsSun * (reach / len);
    inSun.z = 0.0f;
  }
  int Grey(const QImage& image, QPoint at) { return qGray(image.pixel(at)); }

  static constexpr double kDegree = 0.017453292519943295;
  std::unique_ptr<GLStencilShadows> shadows;
  int switchedOff = 0;
  bool escDuringShadows = false;
};

TEST_F(GLShadowsTest, TheGroundBehindTheHouseIsDarkerThanInTheSun) {
  sun.SetDayAndHour(172, 8.0f);
  gl.view.background = 0xFFFFFF;
  const QImage plain = Render();
  gl.view.displayFlags |= kGLShadows;
  const QImage shaded = Render();
  Keep(shaded, "small_house_gl_shadow_probe");
  Vector3D inShadow, inSun;
  ShadowProbes(inShadow, inSun);
  const QPoint s = Pixel(inShadow), u = Pixel(inSun);
  ASSERT_TRUE(plain.rect().contains(s) && plain.rect().contains(u));
  EXPECT_LT(Grey(shaded, s), Grey(plain, s) - 60);  // black at half strength on white
  EXPECT_NEAR(Grey(shaded, u), Grey(plain, u), 2);
  EXPECT_GT(shadows->volumesDrawn, 0);
  // Nothing anywhere is lighter with shadows.
  int lighter = 0;
  for (int y = 0; y < plain.height(); y += 2)
    for (int x = 0; x < plain.width(); x += 2) lighter += qGray(shaded.pixel(x, y)) > qGray(plain.pixel(x, y)) + 2;
  EXPECT_EQ(lighter, 0);
}

TEST_F(GLShadowsTest, NoShadowAtNight) {
  sun.SetDayAndHour(172, 0.5f);
  ASSERT_LT(sun.altitude, kGLLowestShadowSun);
  gl.view.background = 0xFFFFFF;
  const QImage plain = Render();
  gl.view.displayFlags |= kGLShadows;
  const QImage night = Render();
  EXPECT_EQ(plain, night);
  EXPECT_EQ(shadows->volumesDrawn, 0);
}

TEST_F(GLShadowsTest, BlackShadowsOnALightBackgroundGreyOnADarkOne) {
  sun.SetDayAndHour(172, 8.0f);
  gl.view.displayFlags |= kGLShadows;
  gl.view.shadowContrast = 0.5f;  // darkness 0.5
  Vector3D inShadow, inSun;
  ShadowProbes(inShadow, inSun);
  gl.view.background = 0xFFFFFF;
  const QImage light = Render();
  const QPoint s = Pixel(inShadow);
  EXPECT_NEAR(Grey(light, s), 128, 8);  // white half covered by black
  gl.view.background = 0x000000;
  const QImage dark = Render();
  EXPECT_NEAR(Grey(dark, s), 64, 8);  // the black ground half covered by grey
}

TEST_F(GLShadowsTest, EscStopsThePassAndSwitchesShadowsOff) {
  sun.SetDayAndHour(172, 8.0f);
  gl.view.displayFlags |= kGLShadows;
  escDuringShadows = true;
  EXPECT_EQ(gl.Redraw(1), 0);
  escDuringShadows = false;
  stop = 0;
  EXPECT_FALSE(gl.HasDisplayFlag(kGLShadows));
  EXPECT_EQ(switchedOff, 1);
  // The state the pass left lets the next frame draw as before.
  const QImage after = Render();
  gl.view.displayFlags &= ~kGLShadows;
  EXPECT_EQ(after, Render());
}

TEST_F(GLShadowsTest, TheHouseAtNineAndThreeMatchesItsPictures) {
  StartFromCanvas();  // the ordinary view from the canvas
  gl.view.displayFlags = kGLShade | kGLShadows;
  gl.view.background = 0xF0F0F0;
  for (float hour : {9.0f, 15.0f}) {
    sun.SetDayAndHour(172, hour);
    const QImage image = Render();
    const std::string name = "small_house_gl_shadows_" + std::to_string(int(hour));
    Keep(image, name);
    EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "opengl/tests/data/" + name + ".png", name));
  }
}

}  // namespace
