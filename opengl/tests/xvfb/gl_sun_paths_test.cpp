// The sun paths over the sample house: the daily path with its hour labels
// and the sun of the current hour, the monthly paths and the horizon frame,
// matched by the render checker; the figure-of-eight adds red.
#include "opengl/tests/xvfb/gl_render_fixture.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "analysis/grid/legend.h"
#include "analysis/solar/object_shading.h"
#include "analysis/solar/sun_path_diagram.h"
#include "opengl/gl_sun_paths.h"

namespace {

class GLSunPathsTest : public gltest::GLRenderFixture {
 protected:
  void SetUp() override {
    GLRenderFixture::SetUp();
    paths = std::make_unique<GLSunPaths>(gl);
    paths->shiftHeld = [this] { return shift; };
    scene->layers.sunPaths = [this](DrawGLClass&) { paths->Draw(sun, false); };
    LoadSample("small_house");
    sun.SetLocation(0.9f, 0.0f, 0.0f);
    sun.SetDayAndHour(172, 10.0f);
  }
  void FitWithPaths() {
    gl.view.fitFactor = 1.0f;
    FitViewToModel(gl, source, canvas.view.gridStep, true);
    gl.UpdateDepthRange();
  }
  int Count(const QImage& image, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += test(image.pixel(x, y));
    return n;
  }
  std::unique_ptr<GLSunPaths> paths;
  bool shift = false;
};

bool Yellow(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80; }
bool Red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool Blue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }

TEST_F(GLSunPathsTest, TheDailyPathMatchesItsPicture) {
  gl.view.displayFlags = kGLDailySunPath;
  FitWithPaths();
  const QImage image = Render();
  Keep(image, "small_house_gl_daily_sun_path");
  EXPECT_GT(Count(image, Yellow), 5);  // the sun of the current hour
  EXPECT_EQ(Count(image, Red), 0);     // no figure-of-eight without Shift
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "opengl/tests/data/small_house_gl_daily_sun_path.png",
                                                    "small_house_gl_daily_sun_path"));
  shift = true;
  const QImage withShift = Render();
  EXPECT_GT(Count(withShift, Red), 20);
}

TEST_F(GLSunPathsTest, TheMonthlyPathsAreBlue) {
  gl.view.displayFlags = kGLAnnualSunPath;
  FitWithPaths();
  const QImage image = Render();
  Keep(image, "small_house_gl_annual_sun_paths");
  EXPECT_GT(Count(image, Blue), 200);
  EXPECT_EQ(Count(image, Yellow), 0);
}

TEST_F(GLSunPathsTest, PolarNightAndPolarDayDrawWithoutHanging) {
  gl.view.displayFlags = kGLDailySunPath | kGLAnnualSunPath;
  FitWithPaths();
  sun.SetLocation(1.5f, 0.0f, 0.0f);  // 86 degrees north
  for (int day : {172, 355}) {
    sun.SetDayAndHour(day, 12.0f);
    EXPECT_GT(gltest::DrawnPixels(Render()), 1000) << day;
  }
}

}  // namespace

namespace {

// The sun-path diagram's sky data over the house: its subdivision's points
// in their colour, the same every frame, and the value dome.
class GLSunPathsSkyTest : public GLSunPathsTest {
 protected:
  void SetUp() override {
    GLSunPathsTest::SetUp();
    diagram = std::make_unique<SunPathDiagram>();
    scene->layers.skyPatches = [this](DrawGLClass&, int) { return paths->DrawSkyPatches(sun, *diagram); };
    scene->layers.skyDome = [this](DrawGLClass&) { paths->DrawSkyValueDome(sun, *diagram, legend); };
    host.sunPathData = true;
  }
  std::unique_ptr<SunPathDiagram> diagram;
  SimpleLegendClass legend;
};

bool Magenta(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) > 200; }

TEST_F(GLSunPathsSkyTest, SkyPointsStayPutAndTheDomeShowsItsValues) {
  gl.view.displayFlags = kGLDailySunPath;
  FitWithPaths();
  const QImage bare = Render();
  diagram->flags = kSunPathPointsA;
  const QImage points = Render();
  Keep(points, "small_house_gl_sky_points");
  EXPECT_GT(Count(points, Magenta), 50);
  EXPECT_EQ(Render(), points);  // the same scatter in the next frame
  // Values over the sky from north round to west-south-west (the first 120
  // degrees of the table): the dome shades part of the hemisphere.
  diagram->flags = 0;
  for (int r = 0; r < kSkyGridRows; ++r)
    for (int c = 0; c < 60; ++c) diagram->skyGrid[r][c] = 100;
  legend.SetRange(0.0f, 100.0f, 20.0f, 5);
  const QImage dome = Render();
  Keep(dome, "small_house_gl_sky_dome");
  int differs = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) differs += dome.pixel(x, y) != bare.pixel(x, y);
  EXPECT_GT(differs, 1000);
}

// A wall to the north shades the northern sky: the shading calculation
// puts those cells in the directions it looked along (y > 0 in the model's
// plan). Seen from above with north up, the dome must darken the upper half
// of the hemisphere, not its eastern side.
TEST_F(GLSunPathsSkyTest, TheDomeShadesTheSkyWhereTheShadingCalculationLooked) {
  gl.view.displayFlags = kGLDailySunPath;
  gl.MoveCamera(kGLPlan, 0);
  FitWithPaths();
  const QImage bare = Render();
  const float azimuthStep = 360.0f / float(diagram->columns), altitudeStep = 90.0f / float(diagram->rows);
  for (int r = 0; r < diagram->rows; ++r)
    for (int c = 0; c < diagram->columns; ++c) {
      const Vector3D v = ObjectShading::SunVector((float(c) + 0.5f) * azimuthStep, (float(r) + 0.5f) * altitudeStep);
      diagram->skyGrid[r][c] = v.y > 0.5f * std::hypot(v.x, v.y) && v.z < 90.0f ? 100 : 0;
    }
  legend.SetRange(0.0f, 100.0f, 20.0f, 5);
  const QImage dome = Render();
  Keep(dome, "small_house_gl_sky_dome_north");
  int top = 0, bottom = 0, left = 0, right = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (dome.pixel(x, y) == bare.pixel(x, y)) continue;
      (y < kHeight / 2 ? top : bottom) += 1;
      (x < kWidth / 2 ? left : right) += 1;
    }
  EXPECT_GT(top, 2000);
  EXPECT_GT(top, 4 * bottom) << top << " above, " << bottom << " below";
  EXPECT_LT(std::abs(left - right), (left + right) / 4) << left << " west, " << right << " east";
}

}  // namespace
