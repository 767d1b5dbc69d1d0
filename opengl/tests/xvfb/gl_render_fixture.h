#pragma once
// A model drawn by the OpenGL view's renderer and scene pass into an
// offscreen target (a real context under Xvfb): the sample house as the
// program reads it, its element library for the colours, and a camera taken
// from the model canvas and fitted as the window fits it.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas3d.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/library_element_properties.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_scene.h"
#include "opengl/gl_scene_source.h"
#include "opengl/offscreen_target.h"
#include "testing/render_check.h"
#include "testing/test_folder.h"

namespace gltest {

// Records what the pass asked of its window.
class RecordingSceneHost : public GLSceneHost {
 public:
  int BusyGuard() const override { return busy; }
  void ShowStatus(int kind, const char* text) override { statuses.push_back(std::to_string(kind) + (text ? text : "")); }
  void RepaintNow() override { ++repaints; }
  int32_t SectionColour() const override { return 0x00FFFF; }
  int ValueDisplayFlags() const override { return valueFlags; }
  bool SunPathDataShown() const override { return sunPathData; }
  bool ModelGeometryHidden() const override { return geometryHidden; }
  bool GridHoldsCfdCells() const override { return cfdCells; }
  bool sunPathData = false, geometryHidden = false, cfdCells = false;
  int busy = 0;
  int valueFlags = 4;
  int repaints = 0;
  std::vector<std::string> statuses;
};

class GLRenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 360;

  void SetUp() override {
    // Mesa's software renderer on two threads: the test programs run side by side.
    setenv("LP_NUM_THREADS", "2", 0);
    model.SetMessageSink(&messages);
    model.NewModel();
    project.model = &model;
    project.elements = &library;
    project.sun = &sun;
    target = std::make_unique<OffscreenGLTarget>(kWidth, kHeight);
    ASSERT_TRUE(target->ContextReady()) << target->ContextProblem();
    ASSERT_EQ(gl.CreateContext(target.get()), 1);
    scene = std::make_unique<GLScene>(gl, model, host, feedback);
    scene->sun = &sun;
    scene->elements = &properties;
    gl.renderScene = [this](int reason) { return scene->RenderScene(reason); };
    gl.modifierSource = [] { return KeyModifiers{}; };
    gl.scene = &source;
  }
  void TearDown() override {
    gl.ReleaseContext();
    scene.reset();
  }

  // Reads a sample model and takes the camera from the canvas's perspective.
  void LoadSample(const std::string& name) {
    ASSERT_EQ(ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/" + name + ".olx"), 1);
    sun.SetNorthAngle(0.0f, 0);
    sun.SetDayAndHour(172, 10.0f);
    canvas.SetCanvasSize(kWidth, kHeight);
    UpdateCanvasExtents(model, canvas, nullptr);
    canvas.view.eyeDistance = 2.0f;
    canvas.view.azimuth = -0.6f;
    canvas.view.tilt = -0.45f;  // looking down on the model
    canvas.ViewKey(kPerspective, 0, KeyModifiers{});
    StartFromCanvas();
  }
  // The window's first show: the canvas's camera, then the fit.
  void StartFromCanvas() {
    const GLStartCamera c = StartCameraFromCanvas(canvas, 0x808080);
    gl.view.fieldOfView = 30.0f;
    gl.view.fitFactor = 0.65f;
    gl.SetCamera(kGLPerspective, c.azimuth, c.altitude, c.distance, 1.0f, c.target, c.extentsMin, c.extentsMax,
                 c.gridStep);
    gl.view.background = 0x151515;
    gl.view.foreground = 0xFFFFFF;
    gl.SetOverlayColourRef(0x808080, 1.0f);
    Fit();
  }
  void Fit() {
    FitViewToModel(gl, source, canvas.view.gridStep, false);
    gl.UpdateDepthRange();
  }
  QImage Render(int reason = 1) {
    EXPECT_EQ(gl.Redraw(reason), 1);
    return gl.GrabImage();
  }
  // Keeps the picture in the test folder and, with ORIELUX_RENDER_DIR, there.
  void Keep(const QImage& image, const std::string& name) {
    const QString file = QString::fromStdString(name + ".png");
    image.save(QDir(QString::fromStdString(olx::testing::TestFolder())).filePath(file));
    if (const char* dir = std::getenv("ORIELUX_RENDER_DIR")) image.save(QDir(dir).filePath(file));
  }

  Model3DClass model;
  RecordingMessages messages;
  LibraryClass library;
  LibraryElementProperties properties{library};
  SunPositionClass sun;
  ModelProject project;
  Canvas3DClass canvas;
  std::unique_ptr<OffscreenGLTarget> target;
  DrawGLClass gl;
  ModelSceneSource source{model};
  RecordingSceneHost host;
  std::atomic<int> stop{0};
  WorkFeedback feedback{stop};
  std::unique_ptr<GLScene> scene;
};

// Pixels of the picture that differ from its top-left (background) pixel.
inline int DrawnPixels(const QImage& image) {
  int n = 0;
  const QRgb bg = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != bg;
  return n;
}

}  // namespace gltest
