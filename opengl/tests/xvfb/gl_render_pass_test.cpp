// The scene pass of the OpenGL view on a real context (Xvfb, Mesa): the
// sample house in the view's styles against committed pictures, batches
// against drawing every object, the jitter that repeats, windows as holes,
// and the pass's refusals and aborts.
#include "opengl/tests/xvfb/gl_render_fixture.h"

#include <GL/gl.h>

#include <cmath>
#include <functional>

#include "model/tests/support/ray_test_models.h"
#include "opengl/gl_matrix.h"

namespace {

using gltest::DrawnPixels;

// One look of the view: a change laid over the camera and colours that the fixture has already
// set. The name serves as test suffix, picture file name and failure label, so it must be unique
// and hold only letters, digits and underscores, as GoogleTest demands of parameter names.
struct Style {
  const char* name;
  std::function<void(DrawGLClass&)> set;
};

// The order matters: the jitter test picks the sketch style by its index, 2. The setters mostly OR
// flags in and never clear them, so a caller that applies several in turn has to reset the view
// between them.
const Style kStyles[] = {
    {"surfaces_outlines", [](DrawGLClass&) {}},
    {"shaded", [](DrawGLClass& gl) { gl.view.displayFlags |= kGLShade; }},
    {"sketch",
     [](DrawGLClass& gl) {
       gl.view.displayFlags |= kGLExtendLines | kGLSketchLines | kGLSegmentLines;
       gl.view.strokeCount = 2;
       gl.view.surfaceMode = kGLColourBackground;
       gl.view.outlineMode = kGLColourForeground;
     }},
    {"section",
     [](DrawGLClass& gl) {
       gl.view.sectionAxis = -2;
       gl.view.sectionOffset = 0.5f;
     }},
    {"fog",
     [](DrawGLClass& gl) {
       gl.view.displayFlags |= kGLFog | kGLShade;
       gl.view.fogStart = 0.0f;
     }},
    {"zones_plan",
     [](DrawGLClass& gl) {
       gl.view.surfaceMode = kGLColourZone;
       // Leaves perspective, so the earlier fit no longer suits the view; the picture test fits
       // again when it sees this.
       gl.MoveCamera(kGLPlan, 0);
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Style;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const Style& style, std::ostream* out) { *out << style.name; }

class GLRenderPassTest : public gltest::GLRenderFixture, public ::testing::WithParamInterface<Style> {};

TEST_P(GLRenderPassTest, TheSampleHouseMatchesItsPicture) {
  LoadSample("small_house");
  GetParam().set(gl);
  // The fixture fitted the perspective camera before the style was applied. Only a style that
  // changes the view mode, here the plan, needs a second fit.
  if (gl.view.viewMode != kGLPerspective) Fit();
  const QImage image = Render();
  const std::string name = std::string("small_house_gl_") + GetParam().name;
  Keep(image, name);
  // Catches an almost blank frame apart from the picture comparison: 2000 of the 480 x 360 =
  // 172800 pixels is a little over one per cent.
  EXPECT_GT(DrawnPixels(image), 2000);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(image, "opengl/tests/data/" + name + ".png", name));
}

INSTANTIATE_TEST_SUITE_P(Styles, GLRenderPassTest, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<Style>& info) { return std::string(info.param.name); });

using GLRenderPassFrames = gltest::GLRenderFixture;

// Kept batches draw exactly what drawing every object draws, in each style,
// and they are made again only when the model or the settings change.
TEST_F(GLRenderPassFrames, BatchesDrawWhatEveryObjectDraws) {
  LoadSample("small_house");
  for (const Style& style : kStyles) {
    // Camera, flags, colour modes and section axis go back to a common start for each style;
    // otherwise the shading flag of one style would still be set when the next is drawn.
    StartFromCanvas();
    gl.view.displayFlags = 0;
    gl.view.surfaceMode = kGLColourMaterial;
    gl.view.outlineMode = kGLColourBackground;
    gl.view.sectionAxis = 0;
    style.set(gl);
    for (int reason : {1, 0}) {
      // The frame without batches is the reference. Both frames use the same camera and settings,
      // so a single differing pixel is a fault of the batches.
      scene->useBatches = false;
      const QImage direct = Render(reason);
      scene->useBatches = true;
      const QImage batched = Render(reason);
      const auto c = olx::testing::ComparePictures(batched, direct, direct.pixel(0, 0), 0);
      EXPECT_EQ(c.differing, 0) << style.name << " reason " << reason;
    }
  }
  // The loop's last frame was drawn with reason 0 and the next two use reason 1, so an unchanged
  // count also shows that another reason alone does not cause new batches.
  const int made = scene->batchesMade;
  Render();
  Render();
  EXPECT_EQ(scene->batchesMade, made);  // nothing changed
  // The node is written directly, with no call that announces a change, so the pass has to notice
  // the new position by itself.
  model.nodes[model.objects[0].firstNode].position.z += 500.0f;
  const QImage moved = Render();
  EXPECT_GT(scene->batchesMade, made);  // a moved node
}

TEST_F(GLRenderPassFrames, SketchJitterRepeatsFrameToFrame) {
  LoadSample("small_house");
  kStyles[2].set(gl);
  const QImage first = Render(), second = Render();
  EXPECT_EQ(olx::testing::ComparePictures(first, second, first.pixel(0, 0), 0).differing, 0);
  // Another seed must move the strokes. Without this check the equality above would also hold if
  // there were no jitter at all.
  gl.view.sketchSeed = 1234;
  const QImage other = Render();
  EXPECT_GT(olx::testing::ComparePictures(other, first, first.pixel(0, 0), 0).differing, 50);
}

// A red wall with two windows in front of a green wall: through the windows
// the green one shows.
TEST_F(GLRenderPassFrames, AWallsTwoWindowsAreHoles) {
  using namespace raytest;
  ResetModel(model);
  library.NewLibrary();
  ElementRecord red{}, green{}, glass{};
  InitElementRecord(red);
  InitElementRecord(green);
  InitElementRecord(glass);
  red.externalColour = red.internalColour = 0x0000FF;
  green.externalColour = green.internalColour = 0x00FF00;
  std::snprintf(red.name, sizeof red.name, "Red");
  std::snprintf(green.name, sizeof green.name, "Green");
  std::snprintf(glass.name, sizeof glass.name, "Clear");
  // Full transparency gives alpha (1 - 1) x 255 = 0, so the panes add no colour and the test sees
  // only whether the red wall is open behind them.
  glass.properties[kPropTransparency] = 1.0f;
  const int r = library.AddElement(red, 0), g = library.AddElement(green, 0), c = library.AddElement(glass, 0);
  const int zone = AddZone(model, "Zone");
  const int front = AddRectangle(model, zone, kWall, 2, 0.0f, 0.0f, 0.0f, 8000.0f, 3000.0f, r);
  // Reaches beyond the front wall on every side, so that a line of sight through either window
  // ends on green and not on the background.
  AddRectangle(model, zone, kWall, 2, 4000.0f, -4000.0f, -2000.0f, 12000.0f, 5000.0f, g);
  const int w1 = AddRectangle(model, zone, kWindow, 2, 0.0f, 1000.0f, 1000.0f, 3000.0f, 2000.0f, c);
  const int w2 = AddRectangle(model, zone, kWindow, 2, 0.0f, 5000.0f, 1000.0f, 7000.0f, 2000.0f, c);
  // Both windows lie in the wall's own plane and inside its outline: x 1000..3000 and 5000..7000
  // within 0..8000, z 1000..2000 within 0..3000.
  LinkOpening(model, front, w1);
  LinkOpening(model, front, w2);
  // The window marks them for the transparent pass.
  for (int w : {w1, w2}) model.objects[w].flags |= kObjOpenGL;
  gl.view.viewMode = kGLPerspective;
  gl.view.surfaceMode = kGLColourMaterial;
  gl.view.outlineMode = kGLColourOff;
  gl.view.extentsMin = {0, 0, 0};
  gl.view.extentsMax = {8000, 4000, 3000};
  gl.view.target = {4000, 0, 1500};
  gl.view.azimuth = -1.5707964f;  // looking north, at the front wall's face
  gl.view.altitude = 0.0f;
  gl.view.viewDistance = 20000.0f;
  gl.view.fieldOfView = 30.0f;
  // The eye and the depth range follow from the view values above, so these two calls come after
  // them.
  gl.PlaceEye(1.0f);
  gl.UpdateDepthRange();
  const QImage image = Render();
  Keep(image, "wall_with_two_windows");
  ASSERT_TRUE(gl.ComputeCamera());
  // Projects a model point with the matrices ComputeCamera has just set. Window y counts from the
  // bottom and image rows from the top, hence the flip: y 100 becomes row 360 - 1 - 100 = 259.
  auto at = [&](const Vector3D& p) {
    glmath::Point3 w;
    EXPECT_TRUE(glmath::Project(glmath::ToPoint3(p), gl.modelView, gl.projection, gl.viewport, w));
    return image.pixel(int(w.x), kHeight - 1 - int(w.y));
  };
  // The centres of the two windows, for example x (1000 + 3000) / 2 = 2000.
  for (const Vector3D& hole : {Vector3D{2000, 0, 1500}, Vector3D{6000, 0, 1500}}) {
    EXPECT_GT(qGreen(at(hole)), 200) << hole.x;
    EXPECT_LT(qRed(at(hole)), 60) << hole.x;
  }
  // Between the windows, below the left one and above the right one: the wall must stay filled
  // around its holes.
  for (const Vector3D& solid : {Vector3D{4000, 0, 1500}, Vector3D{500, 0, 500}, Vector3D{7500, 0, 2500}}) {
    EXPECT_GT(qRed(at(solid)), 200) << solid.x;
    EXPECT_LT(qGreen(at(solid)), 60) << solid.x;
  }
}

TEST_F(GLRenderPassFrames, ASecondPassInsideTheFirstIsRefused) {
  LoadSample("box_room");
  // Starts at -1 so that the 0 expected below proves the inner call was made and refused, not that
  // the layer was never reached.
  int inner = -1;
  gl.options |= kGLOptShowRays;
  scene->layers.rays = [&](DrawGLClass&, int) {
    inner = scene->RenderScene(1);
    return 1;
  };
  EXPECT_EQ(gl.Redraw(1), 1);
  EXPECT_EQ(inner, 0);
}

TEST_F(GLRenderPassFrames, EscAbortsTheLayersButFinishesTheFrame) {
  LoadSample("small_house");
  std::vector<std::string> calls;
  gl.options |= kGLOptShowRays | kGLOptShowGrid;
  scene->layers.rays = [&](DrawGLClass&, int) {
    calls.push_back("rays");
    // This 0 must keep the grid and the legends from being called and become the result of Redraw,
    // while the frame is still presented once.
    return 0;  // Esc while the rays were drawn
  };
  scene->layers.analysisData = [&](DrawGLClass&, int) {
    calls.push_back("grid");
    return 1;
  };
  scene->layers.legends = [&](DrawGLClass&) { calls.push_back("legends"); };
  const int presented = target->presented;
  EXPECT_EQ(gl.Redraw(1), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"rays"});
  EXPECT_EQ(target->presented, presented + 1);
  // Under a script the abort reaches the caller's next Esc poll.
  model.remoteCommand = kRemoteCommand;
  gl.Redraw(1);
  // The flag behind the fixture's feedback object: with a remote command set, the abort is passed
  // on through it.
  EXPECT_EQ(stop.load(), 1);
  // Esc during the section cut aborts too.
  model.remoteCommand = 0;
  // With the rays layer gone, the 0 below cannot be that layer's return value.
  scene->layers.rays = nullptr;
  gl.view.sectionAxis = 1;
  feedback.escape = [] { return true; };
  EXPECT_EQ(gl.Redraw(1), 0);
}

TEST_F(GLRenderPassFrames, LayersRunInThePassOrder) {
  LoadSample("small_house");
  std::vector<std::string> calls;
  // Makes a layer that records its name and returns 1, so the pass goes on. The list is held by
  // reference, so these layers must not run once the test body has ended.
  auto note = [&](const char* n) { return [&calls, n](DrawGLClass&, int) { calls.push_back(n); return 1; }; };
  gl.options |= kGLOptShowRays | kGLOptShowGrid;
  gl.view.displayFlags |= kGLShadows | kGLShadowsOnWindows | kGLDailySunPath;
  scene->layers.sunPaths = [&](DrawGLClass&) { calls.push_back("sun paths"); };
  scene->layers.rays = note("rays");
  scene->layers.analysisData = note("grid");
  scene->layers.stencilShadows = [&](DrawGLClass&, bool windows) {
    calls.push_back(windows ? "shadows on windows" : "shadows");
    return 1;
  };
  scene->layers.legends = [&](DrawGLClass& g) {
    // The drawing state goes into the recorded name, so legends drawn outside the overlay fail the
    // comparison of the order.
    calls.push_back(g.DrawingState() == kGLOverlay ? "legends in overlay" : "legends");
  };
  EXPECT_EQ(gl.Redraw(1), 1);
  const std::vector<std::string> expected = {"sun paths", "rays", "grid", "shadows", "shadows on windows",
                                             "legends in overlay"};
  EXPECT_EQ(calls, expected);
  // The hidden legend and a fast frame leave the legends out.
  calls.clear();
  gl.options |= kGLOptHideLegend;
  gl.Redraw(1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "legends in overlay"), 0);
}

TEST_F(GLRenderPassFrames, AWindowBeingSetUpShowsOnlyItsBackground) {
  LoadSample("small_house");
  host.busy = kGLWindowSettingUp;
  const QImage image = Render();
  EXPECT_EQ(DrawnPixels(image), 0);
  // DrawnPixels compares with the top-left pixel and would accept a frame of any single colour, so
  // the background colour is checked as well.
  EXPECT_EQ(image.pixel(10, 10), qRgb(0x15, 0x15, 0x15));
}

TEST_F(GLRenderPassFrames, ManyObjectsAskTheUserToWait) {
  LoadSample("small_house");
  for (int i = 0; i < 260; ++i) raytest::AddRectangle(model, 1, kWall, 0, 5000.0f, 0, 0, 10, 10);
  Render();
  ASSERT_FALSE(host.statuses.empty());
  // The host records the kind followed directly by the text: kind 2 when the wait begins, and a
  // bare 0 at the end, which carries no text.
  EXPECT_EQ(host.statuses.front(), "2 Please wait - press ESC to abort.");
  EXPECT_EQ(host.statuses.back(), "0");
}

TEST_F(GLRenderPassFrames, AnEmptyModelShowsTheGroundAndNorthOnly) {
  model.NewModel();
  canvas.SetCanvasSize(kWidth, kHeight);
  UpdateCanvasExtents(model, canvas, nullptr);
  canvas.view.tilt = -0.45f;
  canvas.ViewKey(kPerspective, 0, KeyModifiers{});
  StartFromCanvas();
  // A model without objects has no size to fit to; an infinity or NaN in these values would spoil
  // the camera computed from them.
  for (float v : {gl.view.nearDistance, gl.view.farDistance, gl.view.fieldOfView, gl.view.eye.x, gl.view.eye.z})
    EXPECT_TRUE(std::isfinite(v));
  const QImage image = Render();
  EXPECT_GT(DrawnPixels(image), 50);  // the dotted ground grid and the north marker
  gl.view.sectionAxis = 2;
  // Having nothing to cut is not an abort: the pass still returns 1, for either reason.
  EXPECT_EQ(gl.Redraw(1), 1);
  EXPECT_EQ(gl.Redraw(0), 1);
}

TEST_F(GLRenderPassFrames, ASectionCuttingNothingShowsThePlaneOverTheExtents) {
  LoadSample("box_room");
  gl.view.sectionAxis = 1;
  gl.view.sectionOffset = 0.999f;  // above every object
  // With surfaces and outlines off, the box itself adds no yellow to the count below.
  gl.view.surfaceMode = kGLColourOff;
  gl.view.outlineMode = kGLColourOff;
  const QImage image = Render();
  // The section colour (yellow) outlines the extents.
  int yellow = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // The fixture's section colour 0x00FFFF is 0x00BBGGRR, so red and green are high and blue is
      // low.
      yellow += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
    }
  EXPECT_GT(yellow, 200);
}

}  // namespace
