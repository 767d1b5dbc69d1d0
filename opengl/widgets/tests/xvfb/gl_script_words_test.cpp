// The command language on the real OpenGL window: the set.opengl. words
// move its section plane's check box and slider and its font, as the
// program wires them; and the rays. words that step and run the particles.
#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <cmath>
#include <memory>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "commands/command_ids.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_view.h"
#include "scripting/tests/support/script_fixture.h"
#include "testing/eventually.h"

namespace olx::scripting::testing {
namespace {

struct GLScriptWordsTest : ScriptFixture {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    GLPanel::RequireVersion(2, 1);
    GLViewHost h;
    h.model = &model;
    h.sun = &SunPosition;
    h.messages = &p.messages;
    h.library = &p.library;
    view = std::make_unique<OpenGLView>(h);
    ASSERT_EQ(view->Open(1), 1);
    win = view->Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->Ready() && win->Panel()->isValid(); }, 5000));
    // The program's wiring of the interpreter to the window.
    window.openGL = view.get();
    window.openGLControlsChanged = [this] { win->UpdateSettingsControls(); };
    window.openGLFontChanged = [this] { win->ApplyGLFont(); };
    window.updateInfoDisplay = [this] { ++infoUpdates; };
    language.SetWindow(window);
  }
  void TearDown() override {
    TheRayStore().Clear();
    view.reset();
  }
  std::unique_ptr<OpenGLView> view;
  OpenGLWindow* win = nullptr;
};

TEST_F(GLScriptWordsTest, TheSectionBoxSliderAndFontFollowTheWords) {
  auto* box = qobject_cast<QCheckBox*>(win->Settings().Control("CheckSectionPlane"));
  QSlider* bar = win->Settings().SectionBar();
  ASSERT_NE(box, nullptr);
  const struct Row {
    const char* text;
    int axis;
    float offset;
  } rows[] = {{"set.opengl.clip 2 0.3", 2, 0.3f}, {"set.opengl.clip -3 0.75", -3, 0.75f}, {"set.opengl.clip 1 1", 1, 1.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ASSERT_EQ(Run(r.text), 1);
    EXPECT_EQ(win->Renderer().view.sectionAxis, r.axis);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(bar->value(), int(std::lround(r.offset * 1000.0f)));
  }
  ASSERT_EQ(Run("set.opengl.clip 0"), 1);
  EXPECT_FALSE(box->isChecked());
  // Out of range: nothing moves.
  EXPECT_EQ(Run("set.opengl.clip 7 0.5"), 0);
  EXPECT_FALSE(box->isChecked());
  // The font: the view's height and face, and the overlay's measuring font takes it.
  ASSERT_EQ(Run("set.opengl.font 14 DejaVu Sans"), 1);
  EXPECT_EQ(win->Renderer().fontHeight, 14);
  EXPECT_EQ(win->Renderer().fontFace, "DejaVu Sans");
  EXPECT_EQ(win->MeasureFont().pixelSize(), 15);
  EXPECT_EQ(win->MeasureFont().family().toStdString(), "DejaVu Sans");
}

TEST_F(GLScriptWordsTest, RaysStepShowsTheTimeAndRaysAnimStopsARunningAnimation) {
  RayManagementClass& s = TheRayStore();
  s.Clear();
  s.AllocateBuffers();
  std::vector<RayManagementClass::Hit> ray{{-1, {0, 0, 0}}, {0, {0, 3437, 0}}, {0, {0, 3437, 3437}}};
  s.AddRay(ray, 2, 16);
  s.results.longestPath = 6874.0f;
  s.animationStep = 343.7f;
  s.animationDistance = 0.0f;
  infoUpdates = 0;
  ASSERT_EQ(Run("rays.step 3"), 1);
  EXPECT_NEAR(s.animationDistance, 1031.1f, 0.01f);
  EXPECT_GE(infoUpdates, 1);  // the rays page's time label follows
  EXPECT_EQ(RayTravelTimeText(s.animationDistance), "3.0 ms");
  ASSERT_EQ(Run("rays.step 0"), 1);  // 0 is one step
  EXPECT_NEAR(s.animationDistance, 1374.8f, 0.01f);
  // A run going (the view's own, or the canvas's) is stopped by rays.anim,
  // which also switches the model view to the rays.
  model.displayMode = 0;
  s.running = 1;
  ASSERT_EQ(Run("rays.anim"), 1);
  EXPECT_EQ(s.running, 0);
  EXPECT_EQ(model.displayMode, 10);
  // Not running: the model view's animation command runs.
  int animations = 0;
  p.dispatcher.Bind(olx::app::cmd::kRayAnimation, [&animations](int) {
    ++animations;
    return olx::app::Direct(1);
  });
  ASSERT_EQ(Run("rays.anim"), 1);
  EXPECT_EQ(animations, 1);
  s.Clear();
  EXPECT_EQ(Run("rays.anim"), 0);
}

}  // namespace
}  // namespace olx::scripting::testing
