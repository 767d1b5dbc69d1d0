// The OpenGL view's settings pages as the main window installs them, on a
// real context (Xvfb): the " Camera Views " group's buttons, the Analysis
// page's store and reset buttons, the analysis boxes brought in line with the
// model at each activation, and F1's help for the page shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/grid/base_grid.h"
#include "app/window/help_tools_parts.h"
#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/widgets/help_window.h"
#include "libraries/element_library.h"
#include "opengl/gl_camera_views.h"
#include "opengl/gl_settings.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_parts.h"

namespace olx::app {
namespace {

struct GLWindowPagesTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    boxes.answers = {kResultOk};  // the notice before the first window
  }
  void TearDown() override {
    TheRayStore().Clear();
    TheGrid.Free(1);
    MainWindowTest::TearDown();
  }
  OpenGLWindow& OpenView() {
    OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
    w.Renderer().SetOption(kGLOptAnimated, false);
    return w;
  }
  template <class W>
  W* Control(OpenGLWindow& w, const char* name) {
    W* c = w.findChild<W*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Click(OpenGLWindow& w, const char* name) {
    QAbstractButton* b = Control<QAbstractButton>(w, name);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

TEST_F(GLWindowPagesTest, TheCameraViewsGroupMakesStoresAndOptimisesCameras) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  QPushButton* save = Control<QPushButton>(w, "ButtonUpdate");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->text(), "Sa&ve Changes");
  EXPECT_FALSE(save->isEnabled());  // the model's own view: nothing to store into

  // "&New..." asks the camera's name and shows the new camera's tab.
  AnswerPrompts();
  typed = "Entrance";
  const int objects = M().GetObjectCount();
  Click(w, "ButtonNew");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].rfind("Create New Camera|Enter camera material name:|View ", 0), 0u) << prompts[0];
  ASSERT_EQ(M().GetObjectCount(), objects + 1);
  QTabBar* tabs = w.CameraTabs();
  ASSERT_GE(tabs->currentIndex(), 1);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Entrance");
  EXPECT_FALSE(save->isEnabled());

  // A key in the view moves the camera: "Sa&ve Changes" stores it.
  w.FocusView();
  QTest::keyClick(w.Panel(), Qt::Key_Left);
  ASSERT_TRUE(w.CameraModified());
  EXPECT_TRUE(save->isEnabled());
  const Vector3D eye = gl.view.eye;
  Click(w, "ButtonUpdate");
  EXPECT_FALSE(save->isEnabled());
  const int camera = objects;
  const ObjectData& o = M().objects[camera];
  EXPECT_NEAR(M().nodes[o.firstNode].position.x, eye.x, 0.5f);
  EXPECT_NEAR(M().nodes[o.firstNode].position.y, eye.y, 0.5f);
  const ElementRecord* e = program.Library().GetElement(o.material);
  ASSERT_NE(e, nullptr);
  GLViewRecord stored = gl.view;
  stored.azimuth = -99.0f;
  ASSERT_TRUE(ReadStoredView(*e, stored));
  EXPECT_FLOAT_EQ(stored.azimuth, gl.view.azimuth);

  // "&Optimise Depth Buffer" works the clipping distances out again and
  // marks the camera changed.
  gl.UpdateDepthRange();
  const float nearWorked = gl.view.nearDistance, farWorked = gl.view.farDistance;
  gl.view.nearDistance = 1.0f;
  gl.view.farDistance = 9.0e8f;
  Click(w, "ButtonDepthBuffer");
  EXPECT_FLOAT_EQ(gl.view.nearDistance, nearWorked);
  EXPECT_FLOAT_EQ(gl.view.farDistance, farWorked);
  EXPECT_EQ(w.StatusState(), " Idle");
  EXPECT_TRUE(save->isEnabled());
}

TEST_F(GLWindowPagesTest, TheAnalysisPageStoresTheStartUpValuesAndResetsTheDisplay) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  w.Pages()->setCurrentIndex(1);
  gl.view.lineWidth = 2.5f;
  gl.SetOption(kGLOptFullInteractive, true);
  // Cancel stores nothing; OK stores the settings as the next start reads them.
  const std::size_t asked = boxes.shown.size();
  boxes.answers = {kResultCancel};
  Click(w, "ButtonPreferences");
  ASSERT_EQ(boxes.shown.size(), asked + 1);
  EXPECT_TRUE(boxes.Saw("default start-up values"));
  EXPECT_FALSE(HasSetting(orielux_settings::kOpenGLSettings));
  boxes.answers = {kResultOk};
  Click(w, "ButtonPreferences");
  ASSERT_TRUE(HasSetting(orielux_settings::kOpenGLSettings));
  const GLStoredSettings stored = ReadOpenGLSettings();
  EXPECT_FLOAT_EQ(stored.lineWidth, 2.5f);
  EXPECT_EQ(stored.options, gl.options);
  EXPECT_EQ(stored.displayFlags, gl.view.displayFlags);

  // "&Reset OpenGL Display": a new context that draws again.
  GLPanel* before = w.Panel();
  Click(w, "ButtonReset");
  ASSERT_NE(w.Panel(), before);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.Panel()->isValid() && !w.ContextFailed(); }, 5000));
  EXPECT_EQ(gl.Redraw(1), 1);
}

TEST_F(GLWindowPagesTest, EachActivationBringsTheAnalysisBoxesInLineWithTheModel) {
  TheGrid.Free(1);  // the sample's own grid: none when the view first shows
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  QCheckBox* grid = Control<QCheckBox>(w, "CheckBoxGrid");
  QCheckBox* rays = Control<QCheckBox>(w, "CheckBoxParticles");
  QCheckBox* windows = Control<QCheckBox>(w, "CheckBoxShadowFull");
  QPushButton* animateGrid = Control<QPushButton>(w, "ButtonAnimateGrid");
  ASSERT_TRUE(grid && rays && windows && animateGrid);
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_FALSE(rays->isEnabled());

  // A grid and rays made while the view is open; Display > OpenGL again.
  const Vector3D lo = gl.view.extentsMin, hi = gl.view.extentsMax;
  ASSERT_EQ(TheGrid.SetExtents(lo.x, lo.y, 0.0f, hi.x, hi.y, 1000.0f), 1);
  ASSERT_EQ(TheGrid.Resize(6, 5, 1), 1);
  RayManagementClass& store = TheRayStore();
  store.AllocateBuffers();
  std::vector<RayManagementClass::Hit> ray{{-1, {0, 0, 0}}, {0, {0, 3000, 0}}};
  store.AddRay(ray, 1, 16);
  // Shadows with windows casting them, as a script might set them.
  gl.view.displayFlags |= kGLShadows | kGLWindowsCastShadows;
  w.UpdateSettingsControls();
  ASSERT_TRUE(windows->isChecked());
  Do(cmd::kOpenGLView, 1);
  EXPECT_TRUE(grid->isEnabled());
  EXPECT_FALSE(grid->isChecked());
  EXPECT_FALSE(animateGrid->isEnabled());
  EXPECT_TRUE(rays->isEnabled());
  // Shadows shown: the windows cast none, and the box says so.
  EXPECT_FALSE(gl.HasDisplayFlag(kGLWindowsCastShadows));
  EXPECT_FALSE(windows->isChecked());

  // Ticked, the grid shows and can be animated.
  QTest::mouseClick(grid, Qt::LeftButton);
  EXPECT_TRUE(gl.HasOption(kGLOptShowGrid));
  EXPECT_TRUE(animateGrid->isEnabled());

  // The grid gone: the box is greyed and unticked at the next activation.
  TheGrid.Free(1);
  store.Clear();
  Do(cmd::kOpenGLView, 1);
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_FALSE(grid->isChecked());
  EXPECT_FALSE(gl.HasOption(kGLOptShowGrid));
  EXPECT_FALSE(animateGrid->isEnabled());
  EXPECT_FALSE(rays->isEnabled());
}

TEST_F(GLWindowPagesTest, TheViewMenusOptionItemsAndTheDisplayPageAgree) {
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  QCheckBox* full = Control<QCheckBox>(w, "CheckBoxRedraw");
  QCheckBox* rescale = Control<QCheckBox>(w, "CheckBoxRescale");
  ASSERT_TRUE(full && rescale);
  auto item = [&](const char* caption) -> QAction* {
    for (QAction* a : w.ViewMenu()->actions())
      if (a->text() == caption) return a;
    ADD_FAILURE() << caption;
    return nullptr;
  };
  const bool fullBefore = gl.HasOption(kGLOptFullInteractive) != 0;
  const bool noRescaleBefore = gl.HasOption(kGLOptNoRescaleOnFit) != 0;
  item("&Full Interactive Redraw")->trigger();
  item("Rescale on Fit Vie&w")->trigger();
  EXPECT_EQ(full->isChecked(), !fullBefore);
  EXPECT_EQ(rescale->isChecked(), noRescaleBefore);  // checked while the bit is clear
  // A later change on the page keeps what the menu set.
  const bool sketchBefore = gl.HasDisplayFlag(kGLSketchLines) != 0;
  // (clicked as a user does; the box may lie below the page's fold)
  Control<QCheckBox>(w, "CheckBoxJitter")->click();
  EXPECT_EQ(gl.HasOption(kGLOptFullInteractive) != 0, !fullBefore);
  EXPECT_EQ(gl.HasOption(kGLOptNoRescaleOnFit) != 0, !noRescaleBefore);
  EXPECT_EQ(gl.HasDisplayFlag(kGLSketchLines) != 0, !sketchBefore);
}

TEST_F(GLWindowPagesTest, F1OpensTheHelpOfThePageShown) {
  OpenGLWindow& w = OpenView();
  HelpWindow* help = window->HelpTools()->Help();
  ASSERT_NE(help, nullptr);
  const std::size_t asked = boxes.shown.size();
  const struct {
    int page;
    const char* topic;
  } cases[] = {{0, "technical/panels/ogl_display.htm"}, {1, "technical/panels/ogl_analysis.htm"}};
  for (const auto& c : cases) {
    w.Pages()->setCurrentIndex(c.page);
    w.activateWindow();
    w.FocusView();
    QTest::keyClick(w.Panel(), Qt::Key_F1);
    ASSERT_TRUE(help->isVisible()) << c.topic;
    EXPECT_NE(help->CurrentPage().find(c.topic), std::string::npos) << help->CurrentPage();
  }
  // Every page was there: no "not installed" box.
  EXPECT_EQ(boxes.shown.size(), asked);
}

}  // namespace
}  // namespace olx::app
