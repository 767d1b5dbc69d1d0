// What the view draws for single objects on a real context (Xvfb, Mesa),
// read back pixel by pixel: the colour of each surface colour mode, the
// alpha of transparent surfaces over what lies behind them, concave
// outlines filled only inside, and thick lines as tubes with round joints.
#include "opengl/tests/xvfb/gl_render_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "canvas/model_sketch.h"
#include "model/tests/support/ray_test_models.h"
#include "opengl/gl_matrix.h"

namespace {

class GLObjectSurfacesTest : public gltest::GLRenderFixture {
 protected:
  void SetUp() override {
    gltest::GLRenderFixture::SetUp();
    raytest::ResetModel(model);
    library.NewLibrary();
  }
  // An element of the library with its two colours (0x00BBGGRR), its
  // transparency and its radius.
  int Element(const char* name, int32_t outside, int32_t inside, float transparency = 0.0f, float radius = 0.0f) {
    ElementRecord e{};
    InitElementRecord(e);
    std::snprintf(e.name, sizeof e.name, "%s", name);
    e.externalColour = outside;
    e.internalColour = inside;
    e.properties[kPropTransparency] = transparency;
    e.properties[kPropRadius] = radius;
    return library.AddElement(e, 0);
  }
  // Face on, looking north at the plane y = 0 over x 0..8000, z 0..3000;
  // no lighting and no outlines, so a pixel is the colour drawn.
  void LookNorth() {
    gl.view.viewMode = kGLPerspective;
    gl.view.displayFlags = 0;
    gl.view.outlineMode = kGLColourOff;
    gl.view.background = 0x151515;
    gl.view.foreground = 0xFFFFFF;
    gl.view.extentsMin = {0, 0, 0};
    gl.view.extentsMax = {8000, 4000, 3000};
    gl.view.target = {4000, 0, 1500};
    gl.view.azimuth = -1.5707964f;
    gl.view.altitude = 0.0f;
    gl.view.viewDistance = 20000.0f;
    gl.view.fieldOfView = 30.0f;
    gl.PlaceEye(1.0f);
    gl.UpdateDepthRange();
  }
  QImage Draw(const std::string& name) {
    const QImage image = Render();
    Keep(image, name);
    EXPECT_TRUE(gl.ComputeCamera());
    return image;
  }
  // The pixel a model point is drawn at.
  QRgb At(const QImage& image, const Vector3D& p) {
    glmath::Point3 w;
    EXPECT_TRUE(glmath::Project(glmath::ToPoint3(p), gl.modelView, gl.projection, gl.viewport, w));
    return image.pixel(int(w.x), kHeight - 1 - int(w.y));
  }
};

// Near a colour (0x00BBGGRR) channel by channel.
::testing::AssertionResult SurfNear(QRgb pixel, int32_t colour, int tolerance = 6) {
  const int r = colour & 0xff, g = (colour >> 8) & 0xff, b = (colour >> 16) & 0xff;
  if (std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
      std::abs(qBlue(pixel) - b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << qRed(pixel) << "," << qGreen(pixel) << "," << qBlue(pixel)
                                       << " wanted " << r << "," << g << "," << b;
}

constexpr int32_t kSurfRed = 0x0000FF, kSurfBlue = 0xFF0000, kSurfGreen = 0x00FF00, kSurfGrey = 0x808080;

// Three squares in front of a light wall: two in one zone with different
// materials, one in a locked zone. Each colour mode paints them its way.
TEST_F(GLObjectSurfacesTest, EachColourModePaintsTheSurfacesItsWay) {
  using namespace raytest;
  const int red = Element("Red", kSurfRed, 0x00FFFF), blue = Element("Blue", kSurfBlue, 0x00FFFF);
  const int light = Element("Light", 0xC0C0C0, 0xC0C0C0);
  const int open = AddZone(model, "Open"), locked = AddZone(model, "Locked", kZoneLocked);
  model.SetZoneColour(open, kSurfGreen);
  model.SetZoneColour(locked, 0xFF00FF);
  AddRectangle(model, open, kWall, 2, 4000.0f, -4000.0f, -2000.0f, 12000.0f, 5000.0f, light);
  AddRectangle(model, open, kWall, 2, 0.0f, 500.0f, 500.0f, 2500.0f, 2500.0f, red);
  AddRectangle(model, open, kWall, 2, 0.0f, 3000.0f, 500.0f, 5000.0f, 2500.0f, blue);
  AddRectangle(model, locked, kWall, 2, 0.0f, 5500.0f, 500.0f, 7500.0f, 2500.0f, red);
  const Vector3D centres[3] = {{1500, 0, 1500}, {4000, 0, 1500}, {6500, 0, 1500}};
  struct Case {
    int mode;
    const char* name;
    int32_t expected[3];
  };
  const Case cases[] = {
      // The first default colour: the squares hide the wall in the background's colour.
      {kGLColourBackground, "background", {0x151515, 0x151515, 0x151515}},
      {kGLColourForeground, "foreground", {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
      // The outside colour of each material, not the inside one.
      {kGLColourMaterial, "material", {kSurfRed, kSurfBlue, kSurfRed}},
      // The zone's colour; a locked zone in grey.
      {kGLColourZone, "zone", {kSurfGreen, kSurfGreen, kSurfGrey}},
  };
  for (const Case& c : cases) {
    LookNorth();
    gl.view.surfaceMode = c.mode;
    const QImage image = Draw(std::string("gl_surface_mode_") + c.name);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(SurfNear(At(image, centres[i]), c.expected[i])) << c.name << " " << i;
    // Between the squares the wall behind shows in the same mode.
    const QRgb wall = At(image, {2750, 0, 1500});
    if (c.mode == kGLColourMaterial) {
      EXPECT_TRUE(SurfNear(wall, 0xC0C0C0)) << c.name;
    } else if (c.mode == kGLColourZone) {
      EXPECT_TRUE(SurfNear(wall, kSurfGreen)) << c.name;
    }
  }
  // Surfaces off: nothing is filled.
  LookNorth();
  gl.view.surfaceMode = kGLColourOff;
  const QImage off = Draw("gl_surface_mode_off");
  for (const Vector3D& p : centres) EXPECT_TRUE(SurfNear(At(off, p), 0x151515));
}

// Red panes in front of a green wall: a pane's alpha is (1 - transparency)
// x 255, so a clear pane shows the wall untouched, a half-clear one mixes
// the two and a slightly clear one is mostly red.
TEST_F(GLObjectSurfacesTest, TransparentSurfacesMixWithWhatLiesBehind) {
  using namespace raytest;
  const int green = Element("Green", kSurfGreen, kSurfGreen);
  const int zone = AddZone(model, "Zone");
  AddRectangle(model, zone, kWall, 2, 4000.0f, -4000.0f, -2000.0f, 12000.0f, 5000.0f, green);
  struct Case {
    float transparency;
    int red, green;
  };
  const Case cases[] = {{1.0f, 0, 255}, {0.5f, 127, 128}, {0.1f, 229, 26}, {0.0f, 255, 0}};
  const float x0[] = {500.0f, 2500.0f, 4500.0f, 6500.0f};
  for (int i = 0; i < 4; ++i) {
    const char* names[] = {"Clear", "Half", "Tinted", "Solid"};  // one element each: a name is replaced
    const int pane = Element(names[i], kSurfRed, kSurfRed, cases[i].transparency);
    const int o = AddRectangle(model, zone, kWindow, 2, 0.0f, x0[i], 500.0f, x0[i] + 1500.0f, 2500.0f, pane);
    // The window marks see-through surfaces for the pass drawn last.
    if (cases[i].transparency > 0.0f) model.objects[o].flags |= kObjOpenGL;
  }
  LookNorth();
  gl.view.surfaceMode = kGLColourMaterial;
  const QImage image = Draw("gl_surface_alpha");
  for (int i = 0; i < 4; ++i) {
    const QRgb p = At(image, {x0[i] + 750.0f, 0.0f, 1500.0f});
    EXPECT_NEAR(qRed(p), cases[i].red, 4) << cases[i].transparency;
    EXPECT_NEAR(qGreen(p), cases[i].green, 4) << cases[i].transparency;
  }
  // The same panes in zone colours: the alpha rule holds in every mode.
  LookNorth();
  model.SetZoneColour(zone, kSurfBlue);
  gl.view.surfaceMode = kGLColourZone;
  const QImage zones = Draw("gl_surface_alpha_zone");
  const QRgb half = At(zones, {x0[1] + 750.0f, 0.0f, 1500.0f});
  EXPECT_NEAR(qBlue(half), 255, 4);  // blue pane over the blue wall
  const QRgb clear = At(zones, {x0[0] + 750.0f, 0.0f, 1500.0f});
  EXPECT_NEAR(qBlue(clear), 255, 4);
}

// An L-shaped wall and a four-node arrowhead: the tessellator fills them
// inside their outlines only, not over their convex hulls.
TEST_F(GLObjectSurfacesTest, ConcaveSurfacesFillOnlyTheirOwnArea) {
  using namespace raytest;
  const int red = Element("Red", kSurfRed, kSurfRed);
  const int zone = AddZone(model, "Zone");
  const int l = AddSurface(model, zone, kWall,
                           {{0, 0, 0}, {3000, 0, 0}, {3000, 0, 1000}, {1000, 0, 1000}, {1000, 0, 3000}, {0, 0, 3000}},
                           red);
  const int arrow = AddSurface(model, zone, kWall, {{4000, 0, 0}, {5500, 0, 900}, {7000, 0, 0}, {5500, 0, 3000}}, red);
  EXPECT_EQ(model.objects[l].NodeCount(), 6);  // more than four nodes: tessellated whatever its flags
  ASSERT_TRUE(model.objects[arrow].flags & kObjConcave);
  LookNorth();
  gl.view.surfaceMode = kGLColourMaterial;
  const QImage image = Draw("gl_surface_concave");
  for (const Vector3D& inside : {Vector3D{500, 0, 2500}, Vector3D{2500, 0, 500}, Vector3D{500, 0, 500},
                                 Vector3D{5500, 0, 2000}, Vector3D{4600, 0, 700}, Vector3D{6400, 0, 700}})
    EXPECT_TRUE(SurfNear(At(image, inside), kSurfRed)) << inside.x << "," << inside.z;
  for (const Vector3D& notch : {Vector3D{2000, 0, 2000}, Vector3D{2800, 0, 2800}, Vector3D{5500, 0, 400}})
    EXPECT_TRUE(SurfNear(At(image, notch), 0x151515)) << notch.x << "," << notch.z;
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "opengl/tests/data/gl_surface_concave.png",
                                                    "gl_surface_concave"));
}

// A polyline of radius 150 mm turning a corner is two tubes and a ball at
// the corner; a line of a radius under 1 mm draws no tube.
TEST_F(GLObjectSurfacesTest, ThickLinesAreTubesWithBallJoints) {
  using namespace raytest;
  const int thick = Element("Thick", kSurfBlue, kSurfBlue, 0.0f, 150.0f);
  const int thin = Element("Thin", kSurfRed, kSurfRed, 0.0f, 0.998f);
  const int zone = AddZone(model, "Zone");
  AddObjectWithNodes(model, zone, kLineType, 0, {{1000, 0, 1000}, {4000, 0, 1000}, {4000, 0, 2500}}, thick);
  AddObjectWithNodes(model, zone, kLineType, 0, {{5000, 0, 1000}, {7000, 0, 1000}}, thin);
  LookNorth();
  gl.view.surfaceMode = kGLColourMaterial;
  const QImage image = Draw("gl_thick_lines");
  // Across the first tube: drawn within the radius, not beyond it.
  for (float dz : {-100.0f, 0.0f, 100.0f})
    EXPECT_TRUE(SurfNear(At(image, {2500.0f, 0.0f, 1000.0f + dz}), kSurfBlue, 60)) << dz;
  for (float dz : {-300.0f, 300.0f}) EXPECT_TRUE(SurfNear(At(image, {2500.0f, 0.0f, 1000.0f + dz}), 0x151515)) << dz;
  // The second tube, upright.
  EXPECT_TRUE(SurfNear(At(image, {4000.0f, 0.0f, 1800.0f}), kSurfBlue, 60));
  // The outer corner, past the ends of both tubes, is filled by the ball.
  EXPECT_TRUE(SurfNear(At(image, {4080.0f, 0.0f, 920.0f}), kSurfBlue, 60));
  // The open ends are capped but not rounded: beyond them nothing.
  EXPECT_TRUE(SurfNear(At(image, {700.0f, 0.0f, 1000.0f}), 0x151515));
  // The thin line draws nothing in the surface pass.
  EXPECT_TRUE(SurfNear(At(image, {6000.0f, 0.0f, 1000.0f}), 0x151515));
}

// The legend of the value display: blue below the middle, red above.
class SurfLegend : public FakeView {
 public:
  int32_t ValueLegendColour(float fraction) override { return fraction < 0.5f ? kSurfBlue : kSurfRed; }
};

// In the value display with colours on, a surface holding a value takes the
// legend's colour whatever the colour mode; one without a value keeps its
// mode's colour; with colours off every surface keeps its mode's.
TEST_F(GLObjectSurfacesTest, SurfacesHoldingValuesTakeTheLegendsColour) {
  using namespace raytest;
  SurfLegend legend;
  model.SetViewHooks(&legend);
  const int grey = Element("Grey", 0x808080, 0x808080);
  const int zone = AddZone(model, "Zone");
  model.SetZoneColour(zone, kSurfGreen);
  const int low = AddRectangle(model, zone, kWall, 2, 0.0f, 500.0f, 500.0f, 2500.0f, 2500.0f, grey);
  const int high = AddRectangle(model, zone, kWall, 2, 0.0f, 3000.0f, 500.0f, 5000.0f, 2500.0f, grey);
  AddRectangle(model, zone, kWall, 2, 0.0f, 5500.0f, 500.0f, 7500.0f, 2500.0f, grey);
  model.valueChannel = 1;
  model.valueRangeMin = 0.0f;
  model.valueRangeMax = 100.0f;
  for (int o : {low, high}) model.objects[o].tags |= kTagValueSet;
  model.objects[low].attributes[1] = 10.0f;
  model.objects[high].attributes[1] = 90.0f;
  model.objects[high].attributes[0] = 10.0f;  // another channel: not read
  model.displayMode = kDisplayValues;
  const Vector3D centres[3] = {{1500, 0, 1500}, {4000, 0, 1500}, {6500, 0, 1500}};
  for (int mode : {kGLColourMaterial, kGLColourZone}) {
    LookNorth();
    gl.view.surfaceMode = mode;
    host.valueFlags = 4;
    const QImage image = Draw("gl_surface_values");
    EXPECT_TRUE(SurfNear(At(image, centres[0]), kSurfBlue)) << mode;
    EXPECT_TRUE(SurfNear(At(image, centres[1]), kSurfRed)) << mode;
    EXPECT_TRUE(SurfNear(At(image, centres[2]), mode == kGLColourZone ? kSurfGreen : 0x808080)) << mode;
    host.valueFlags = 0;
    const QImage plain = Render();
    for (const Vector3D& p : centres)
      EXPECT_TRUE(SurfNear(At(plain, p), mode == kGLColourZone ? kSurfGreen : 0x808080)) << mode;
  }
  model.SetViewHooks(nullptr);
}

}  // namespace
