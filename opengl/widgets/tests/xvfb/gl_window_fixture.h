#pragma once
// The OpenGL window on a real context (Xvfb): the sample house read as the
// program reads it, the element library behind the colours, a model canvas
// for the camera it starts from, and messages recorded instead of shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas3d.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/library_element_properties.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/tests/support/model_doubles.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_view.h"
#include "testing/eventually.h"
#include "testing/test_folder.h"

namespace gltest {

class GLWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mesa's software renderer on two threads: the test programs run side by side.
    setenv("LP_NUM_THREADS", "2", 0);
    GLPanel::RequireVersion(2, 1);
    SetSettingsKey(settings_keys::kOrielux);  // the program's key, as at start-up
    model.SetMessageSink(&messages);
    model.SetInterface(&events);
    model.NewModel();
    project.model = &model;
    project.elements = &library;
    project.sun = &sun;
    SetElementProperties(&properties);
    ASSERT_EQ(ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/small_house.olx"), 1);
    sun.SetDayAndHour(172, 10.0f);
    canvas.SetCanvasSize(640, 480);
    UpdateCanvasExtents(model, canvas, nullptr);
    canvas.view.eyeDistance = 2.0f;
    canvas.view.azimuth = -0.6f;
    canvas.view.tilt = -0.45f;  // looking down on the model
    canvas.ViewKey(kPerspective, 0, KeyModifiers{});
  }
  void TearDown() override {
    view.reset();
    SetElementProperties(nullptr);
  }
  GLViewHost Host() {
    GLViewHost h;
    h.model = &model;
    h.sun = &sun;
    h.startCamera = [this] { return StartCameraFromCanvas(canvas, 0x808080); };
    h.messages = &messages;
    h.dropFiles = [this](const std::vector<std::string>& files) { dropped = files; };
    h.feedback = &feedback;
    h.library = &library;
    return h;
  }
  // Opens the window and waits until it has drawn its first frame.
  OpenGLWindow& Open() {
    if (!view) view = std::make_unique<OpenGLView>(Host());
    EXPECT_EQ(view->Open(1), 1);
    OpenGLWindow& w = *view->Window();
    w.Renderer().modifierSource = [this] { return modifiers; };
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Ready() && w.Panel()->isValid(); }, 5000));
    // The activation and the paints it asks for come in their own time.
    (void)QTest::qWaitForWindowActive(&w, 1000);
    QTest::qWait(100);
    return w;
  }
  // Counts the passes the window runs from now on.
  void CountPasses() {
    DrawGLClass& gl = view->Renderer();
    auto inner = gl.renderScene;
    gl.renderScene = [this, inner](int reason) {
      ++passes;
      reasons.push_back(reason);
      return inner(reason);
    };
  }
  QImage Picture() { return view->Renderer().GrabImage(); }

  Model3DClass model;
  RecordingMessages messages;
  RecordingInterface events;
  LibraryClass library;
  LibraryElementProperties properties{library};
  SunPositionClass sun;
  ModelProject project;
  Canvas3DClass canvas;
  std::atomic<int> stop{0};
  WorkFeedback feedback{stop};
  KeyModifiers modifiers;
  std::vector<std::string> dropped;
  int passes = 0;
  std::vector<int> reasons;
  std::unique_ptr<OpenGLView> view;
};

inline int DrawnPixels(const QImage& image) {
  int n = 0;
  const QRgb bg = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) n += image.pixel(x, y) != bg;
  return n;
}

}  // namespace gltest
