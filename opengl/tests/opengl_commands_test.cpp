// The opengl. command handlers over a fake window: what needs the window,
// the waits of show, the camera words, the view keys' flags, the picture's
// kind and path, and the sketch words without a context.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "opengl/draw_gl.h"
#include "opengl/gl_image.h"
#include "opengl/opengl_commands.h"

namespace {

// Stands in for the window: state is set through the public fields, and each action appends a line
// of text to calls, so a test can compare both what was asked and in which order. Queries and
// waits leave no line there.
class FakeWindow : public OpenGLCommandTarget {
 public:
  bool WindowExists() const override { return exists; }
  bool WindowShown() const override { return shown; }
  bool WindowReady() const override { return ready; }
  // Opening makes the window exist and be visible but not ready; readiness comes from Wait or from
  // the test itself.
  void OpenWindow() override {
    exists = shown = true;
    calls.push_back("open");
  }
  // The window goes on existing after a close, so only the shown and ready states are lost.
  void CloseWindow() override {
    shown = ready = false;
    calls.push_back("close");
  }
  void SetWindowState(bool minimised, bool maximised) override {
    calls.push_back(std::string("state ") + (minimised ? "min" : maximised ? "max" : "normal"));
  }
  // The request is recorded even when abort is set; only the answer changes to 0.
  int RenderScene(int reason) override {
    calls.push_back("render " + std::to_string(reason));
    return abort ? 0 : 1;
  }
  void ViewKey(int code) override { calls.push_back("key " + std::to_string(code)); }
  int SendMouseAction(int action, int x, int y) override {
    calls.push_back("mouse " + std::to_string(action) + " " + std::to_string(x) + " " + std::to_string(y));
    return 1;
  }
  // Three tabs make 0 to 2 the valid indices for the camera tests.
  int CameraTabCount() const override { return 3; }
  int SelectedCameraTab() const override { return selected; }
  void SelectCameraTab(int index) override {
    selected = index;
    calls.push_back("select " + std::to_string(index));
  }
  bool CameraModified() const override { return modified; }
  void RestoreCamera() override { calls.push_back("restore"); }
  void StoreCamera() override { calls.push_back("store"); }
  int SaveImage(const std::string& path, int kind) override {
    calls.push_back("save " + path + " " + std::to_string(kind));
    return saveWorks;
  }
  DrawGLClass& Renderer() override { return gl; }
  // No real time passes. The window turns ready during the wait numbered readyAfter; with -1 it
  // never does, because waits is already 1 at the first comparison.
  void Wait(int ms) override {
    waited += ms;
    if (++waits == readyAfter) ready = true;
  }
  bool AbortRequested() const override { return abort; }

  bool exists = false, shown = false, ready = false, modified = false, abort = false;
  int selected = 0, waits = 0, waited = 0, readyAfter = -1, saveWorks = 1;
  std::vector<std::string> calls;
  DrawGLClass gl;
};

TEST(OpenGLCommandsTest, WithoutTheWindowTheyDoNothingAndStillAnswer) {
  FakeWindow w;
  EXPECT_EQ(openglcmd::Redraw(w), 1);
  EXPECT_EQ(openglcmd::Minimise(w, ""), 1);
  EXPECT_EQ(openglcmd::Maximise(w, "1"), 1);
  EXPECT_EQ(openglcmd::Reset(w), 1);
  EXPECT_EQ(openglcmd::Camera(w, "index", "2"), 1);
  EXPECT_EQ(openglcmd::Camera(w, "store", ""), 1);
  // Most handlers answer 1 without a window, but a mouse action that could not be sent answers 0.
  EXPECT_EQ(openglcmd::Mouse(w, 1, "10 20"), 0);
  EXPECT_TRUE(w.calls.empty());
  // A sketch needs a context: without one nothing is taken.
  OpenGLSketchPen pen;
  EXPECT_EQ(openglcmd::Sketch(w, pen, "line", "1000 0 0"), 0);
  EXPECT_EQ(w.gl.DrawingState(), kGLIdle);
  EXPECT_EQ(openglcmd::ReleaseSketch(w), 0);
}

TEST(OpenGLCommandsTest, RedrawAnswersMinusOneAfterAnAbort) {
  FakeWindow w;
  w.exists = true;
  EXPECT_EQ(openglcmd::Redraw(w), 1);
  w.abort = true;
  // The scene is still asked to render; the -1 comes after that call, which is why two renders are
  // recorded below.
  EXPECT_EQ(openglcmd::Redraw(w), -1);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"render 1", "render 1"}));
}

TEST(OpenGLCommandsTest, ShowWaitsForTheWindowAtMostTenTimes) {
  struct Case {
    int readyAfter;
    int expectedWaits;
  };
  // Ready after the third wait: three waits, then the last 500 ms.
  for (const Case& c : {Case{3, 4}, Case{-1, 11}}) {
    FakeWindow w;
    w.readyAfter = c.readyAfter;
    // With -1 the window never becomes ready: ten waits and the last one make 11, or 5500 ms, and
    // the answer is still 1.
    EXPECT_EQ(openglcmd::Show(w, ""), 1);
    EXPECT_EQ(w.waits, c.expectedWaits) << c.readyAfter;
    EXPECT_EQ(w.waited, 500 * c.expectedWaits);
    EXPECT_EQ(w.calls.front(), "open");
  }
  FakeWindow w;
  w.exists = w.shown = true;
  // Closing is followed by a single wait, with no polling for readiness.
  EXPECT_EQ(openglcmd::Show(w, "off"), 1);
  EXPECT_EQ(w.calls, std::vector<std::string>{"close"});
  EXPECT_EQ(w.waits, 1);
}

TEST(OpenGLCommandsTest, WindowStatesNeedAVisibleWindow) {
  FakeWindow w;
  w.exists = true;
  openglcmd::Minimise(w, "1");  // not visible: nothing
  w.shown = true;
  // An empty argument counts as true and minimises, while "0" brings the window back to its normal
  // state.
  openglcmd::Minimise(w, "");
  openglcmd::Minimise(w, "0");
  openglcmd::Maximise(w, "true");
  EXPECT_EQ(w.calls, (std::vector<std::string>{"state min", "state normal", "state max"}));
  EXPECT_EQ(openglcmd::Mouse(w, 2, "15 25"), 1);
  EXPECT_EQ(w.calls.back(), "mouse 2 15 25");
}

TEST(OpenGLCommandsTest, CameraIndexSelectsOrRestoresWithinTheTabs) {
  struct Case {
    const char* args;
    int selected;
    bool modified;
    std::vector<std::string> calls;
  };
  // The first number is the tab and the optional second one forces a selection even when that tab
  // is already shown. An index outside the tabs makes no call but still answers 1.
  const Case cases[] = {
      {"2", 0, false, {"select 2"}},
      {"2", 2, true, {"restore"}},       // the shown tab, moved: its stored camera back
      {"2", 2, false, {}},               // the shown tab, unmoved: nothing
      {"2 1", 2, false, {"select 2"}},   // forced
      {"9", 0, false, {}},               // beyond the tabs
      {"-1", 0, false, {}},
  };
  for (const Case& c : cases) {
    FakeWindow w;
    w.exists = true;
    w.selected = c.selected;
    w.modified = c.modified;
    EXPECT_EQ(openglcmd::Camera(w, "index", c.args), 1) << c.args;
    EXPECT_EQ(w.calls, c.calls) << c.args;
  }
  FakeWindow w;
  w.exists = true;
  // The shortened word "stor" is enough to store the camera. An unknown word answers 0 and leaves
  // the window alone.
  EXPECT_EQ(openglcmd::Camera(w, "stor", ""), 1);
  EXPECT_EQ(openglcmd::Camera(w, "reset", ""), 1);
  EXPECT_EQ(openglcmd::Camera(w, "zoom", ""), 0);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"store", "restore"}));
}

TEST(OpenGLCommandsTest, ViewKeysReadTheirStepFlagOrAngles) {
  FakeWindow w;
  // Fixed, empty modifiers keep the keyboard's real state from changing the zoom step.
  w.gl.modifierSource = [] { return KeyModifiers{}; };
  const float fov = w.gl.view.fieldOfView;
  // Zooming in divides the field of view by 1.05, or by 1.15 with the flag, so the two steps
  // multiply up in the second check.
  EXPECT_EQ(openglcmd::ViewKey(w, 10, ""), 2);  // zoom in, plain
  EXPECT_NEAR(w.gl.view.fieldOfView, fov / 1.05f, 1e-3);
  EXPECT_EQ(openglcmd::ViewKey(w, 10, "1"), 2);  // flag 16: as with Shift
  EXPECT_NEAR(w.gl.view.fieldOfView, fov / 1.05f / 1.15f, 1e-3);
  // For this key the arguments are angles in degrees, stored in radians: 30 becomes about 0.5236
  // and 45 about 0.7854.
  EXPECT_EQ(openglcmd::ViewKey(w, 3, "30 45"), 2);
  EXPECT_EQ(w.gl.view.viewMode, kGLPerspective);
  EXPECT_NEAR(w.gl.view.azimuth, 30.0f * 3.14159265f / 180.0f, 1e-5);
  EXPECT_NEAR(w.gl.view.altitude, 45.0f * 3.14159265f / 180.0f, 1e-5);
  // Absurd numbers leave the view usable.
  EXPECT_EQ(openglcmd::ViewKey(w, 3, "1e39 nan"), 2);
  EXPECT_TRUE(std::isfinite(w.gl.view.azimuth));
  EXPECT_TRUE(std::isfinite(w.gl.view.eye.x));
  EXPECT_TRUE(std::isfinite(w.gl.referenceAzimuth));
}

TEST(OpenGLCommandsTest, SaveForcesTheExtensionOfItsKind) {
  FakeWindow w;
  // The kind is read from the raw arguments and the path from the last parameter. Whatever
  // extension the path has is replaced: .jpg in either case gives kind 5, no kind gives 4 and
  // .bmp. Blanks around the path are dropped.
  EXPECT_EQ(openglcmd::Save(w, ".jpg c:/v.bmp", "c:/v.bmp"), 1);
  EXPECT_EQ(openglcmd::Save(w, " /tmp/view", " /tmp/view "), 1);
  EXPECT_EQ(openglcmd::Save(w, ".JPG", "shot.png"), 1);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"save c:/v.jpg 5", "save /tmp/view.bmp 4", "save shot.jpg 5"}));
  EXPECT_EQ(openglcmd::Save(w, "", "  "), 0);  // no path
  w.saveWorks = 0;
  EXPECT_EQ(openglcmd::Save(w, "", "/no/such/folder/v"), 0);  // reported, not answered 1
  // Copy goes through the same SaveImage call, with kind 2 and a title in place of a path, so
  // saveWorks decides its answer too.
  EXPECT_EQ(openglcmd::Copy(w), 0);
  w.saveWorks = 1;
  EXPECT_EQ(openglcmd::Copy(w), 1);
  EXPECT_EQ(w.calls.back(), "save ORIELUX - Sketch 2");
}

TEST(OpenGLCommandsTest, TruthValues) {
  struct Case {
    const char* text;
    bool byDefault;
    bool expected;
  };
  // Where a word is recognised, the default is the opposite of the expected value, so falling back
  // to it would fail the row. Only blank text and the unknown "maybe" take the default, and "false
  // x" shows that the first word decides.
  for (const Case& c : {Case{"", true, true}, Case{"  ", false, false}, Case{"0", true, false},
                        Case{"off", true, false}, Case{"On", false, true}, Case{"2", false, true},
                        Case{"maybe", true, true}, Case{"false x", true, false}})
    EXPECT_EQ(openglcmd::ReadTruth(c.text, c.byDefault), c.expected) << c.text;
}

TEST(GLImageTest, TheTypedExtensionDecidesTheKindBeforeTheFilter) {
  struct Case {
    const char* path;
    int filter;
    int kind;
  };
  // A typed .jpg or .jpeg wins over the filter in either case of letters. Without an extension
  // filter 2 gives a JPEG and filter 1 a bitmap, and a.png with filter 3 ends as a bitmap.
  for (const Case& c : {Case{"a.jpg", 1, kGLImageJpeg}, Case{"a.JPEG", 3, kGLImageJpeg}, Case{"a.bmp", 2, kGLImageBitmap},
                        Case{"a", 2, kGLImageJpeg}, Case{"a", 1, kGLImageBitmap}, Case{"a.png", 3, kGLImageBitmap}})
    EXPECT_EQ(ImageKindForSave(c.path, c.filter), c.kind) << c.path << " " << c.filter;
}

}  // namespace
