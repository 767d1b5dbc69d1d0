// The interpreter's opengl. words against a recording OpenGL view: the verbs
// in their table's order, the view keys after them (persp with its angles,
// the others with their step flag), the camera tabs, the picture's kind
// from the word and the path, the mouse action from its word, and the
// control words giving back a held sketch context.
#include <gtest/gtest.h>
#include "common/angles.h"

#include <cmath>
#include <string>
#include <vector>

#include "opengl/draw_gl.h"
#include "opengl/opengl_commands.h"
#include "support/script_fixture.h"

namespace olx::scripting::testing {
namespace {


class RecordingView : public OpenGLCommandTarget {
 public:
  bool WindowExists() const override { return exists; }
  bool WindowShown() const override { return shown; }
  bool WindowReady() const override { return shown; }
  void OpenWindow() override { exists = shown = true; }
  void CloseWindow() override { shown = false; }
  void SetWindowState(bool minimised, bool maximised) override {
    calls.push_back(std::string("state ") + (minimised ? "min" : maximised ? "max" : "normal"));
  }
  int RenderScene(int reason) override {
    calls.push_back("render " + std::to_string(reason));
    return 1;
  }
  void ViewKey(int code) override { calls.push_back("key " + std::to_string(code)); }
  int SendMouseAction(int action, int x, int y) override {
    calls.push_back("mouse " + std::to_string(action) + " " + std::to_string(x) + " " + std::to_string(y));
    return 1;
  }
  int CameraTabCount() const override { return 3; }
  int SelectedCameraTab() const override { return selected; }
  void SelectCameraTab(int index) override {
    selected = index;
    calls.push_back("tab " + std::to_string(index));
  }
  bool CameraModified() const override { return modified; }
  void RestoreCamera() override { calls.push_back("restore"); }
  void StoreCamera() override { calls.push_back("store"); }
  int SaveImage(const std::string& path, int kind) override {
    calls.push_back("save " + std::to_string(kind) + " " + path);
    return 1;
  }
  DrawGLClass& Renderer() override { return gl; }
  void Wait(int) override {}
  bool AbortRequested() const override { return false; }

  DrawGLClass gl;
  bool exists = true, shown = true, modified = false;
  int selected = 0;
  std::vector<std::string> calls;
};

struct OpenGLWordsTest : ScriptFixture {
  void SetUp() override {
    ScriptFixture::SetUp();
    ScriptWindow w;
    w.openGL = &view;
    language.SetWindow(w);
  }
  std::string Last() { return view.calls.empty() ? "" : view.calls.back(); }
  RecordingView view;
};

TEST_F(OpenGLWordsTest, EachVerbReachesTheView) {
  const struct Row {
    const char* text;
    int result;
    const char* call;  // the view's last call
  } rows[] = {
      {"opengl.redraw", 1, "render 1"},
      {"opengl.minimise", 1, "state min"},
      {"opengl.maximise 0", 1, "state normal"},
      {"opengl.reset", 1, "key -99"},
      {"opengl.mouse rightdown 120 80", 1, "mouse 8 120 80"},
      {"opengl.mouse leftdb 5 6", 1, "mouse 515 5 6"},
      {"opengl.camera.index 2", 1, "tab 2"},
      {"opengl.camera.store", 1, "store"},
      {"opengl.camera.reset", 1, "restore"},
      {"opengl.save.jpg /tmp/v.bmp", 1, "save 5 /tmp/v.jpg"},
      {"opengl.save /tmp/picture", 1, "save 4 /tmp/picture.bmp"},
      {"opengl.copy", 1, "save 2 ORIELUX - Sketch"},
  };
  for (const Row& r : rows) {
    view.calls.clear();
    EXPECT_EQ(Run(r.text), r.result) << r.text;
    EXPECT_EQ(Last(), r.call) << r.text;
  }
  // Unknown words: nothing reaches the view.
  view.calls.clear();
  for (const char* t : {"opengl.quux", "opengl.camera.quux", "opengl.save", "opengl."}) EXPECT_EQ(Run(t), 0) << t;
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(OpenGLWordsTest, TheViewKeysMoveTheCameraAndAnswerTwo) {
  DrawGLClass& gl = view.gl;
  EXPECT_EQ(Run("opengl.persp 30 45"), 2);
  EXPECT_NEAR(gl.view.azimuth, 30.0f * kRadiansPerDegreeF, 1e-5);
  EXPECT_NEAR(gl.view.altitude, 45.0f * kRadiansPerDegreeF, 1e-5);
  EXPECT_EQ(gl.view.viewMode, kGLPerspective);
  EXPECT_EQ(Run("opengl.plan"), 2);
  EXPECT_EQ(gl.view.viewMode, kGLPlan);
  // The step flag: none, or 1 as with Shift (a bigger turn).
  gl.view.viewMode = kGLPerspective;
  float azimuth = gl.view.azimuth;
  EXPECT_EQ(Run("opengl.rotateleft"), 2);
  const float plain = std::fabs(gl.view.azimuth - azimuth);
  azimuth = gl.view.azimuth;
  EXPECT_EQ(Run("opengl.rotateleft 1"), 2);
  const float shifted = std::fabs(gl.view.azimuth - azimuth);
  EXPECT_GT(plain, 0.0f);
  EXPECT_NE(shifted, plain);
}

TEST_F(OpenGLWordsTest, WithoutTheWindowTheWindowsWordsDoNothingAndAnswerOne) {
  view.exists = view.shown = false;
  for (const char* t : {"opengl.redraw", "opengl.reset", "opengl.camera.store"}) {
    EXPECT_EQ(Run(t), 1) << t;
  }
  // A camera tab cannot be chosen: nothing to do.
  EXPECT_EQ(Run("opengl.camera.index 1"), 0);
  EXPECT_EQ(Run("opengl.mouse leftdown 1 1"), 0);
  EXPECT_TRUE(view.calls.empty());
  // show opens it.
  EXPECT_EQ(Run("opengl.show"), 1);
  EXPECT_TRUE(view.exists && view.shown);
  EXPECT_EQ(Run("opengl.show off"), 1);
  EXPECT_FALSE(view.shown);
  // A camera tab beyond the tabs is left alone and refused.
  view.exists = view.shown = true;
  EXPECT_EQ(Run("opengl.camera.index 9"), 0);
  EXPECT_EQ(Run("opengl.camera.index -1"), 0);
  EXPECT_TRUE(view.calls.empty());
  // The same tab again restores its camera when it was moved.
  view.selected = 1;
  view.modified = true;
  EXPECT_EQ(Run("opengl.camera.index 1"), 1);
  EXPECT_EQ(Last(), "restore");
  EXPECT_EQ(Run("opengl.camera.index 1 1"), 1);
  EXPECT_EQ(Last(), "tab 1");
}

TEST_F(OpenGLWordsTest, SketchWordsWithoutAContextDrawNothingAndEndReleasesNothing) {
  // The recording view has no panel: the sketch cannot take a context.
  EXPECT_EQ(Run("opengl.draw.line 1000 0 0"), 0);
  EXPECT_EQ(view.gl.DrawingState(), kGLIdle);
  for (const char* t : {"end", "done", "abort"}) EXPECT_EQ(Run(t), 1) << t;
}

}  // namespace
}  // namespace olx::scripting::testing
