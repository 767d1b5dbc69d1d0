// The OpenGL view's "Animate Backwards" on a real context (Xvfb): with the
// particles at the source (after a forwards run or a fresh trace) the run
// starts at the far end of the longest ray and moves them back step by step
// to the source, ending with the whole paths shown; "Cycle Back and Forth"
// moves them out and back until the menu is chosen again.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QKeyEvent>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/file_dialog.h"
#include "opengl/widgets/gl_analysis_animation.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "opengl/widgets/opengl_parts.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

struct GLRayBackwardsTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    boxes.answers = {kResultOk};
  }
  void TearDown() override {
    TheRayStore().Clear();
    MainWindowTest::TearDown();
  }
  // Two rays of 3 and 6 m, particles shown, stepped by 500 mm.
  GLAnalysisAnimation& Prepare() {
    OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
    w.Renderer().SetOption(kGLOptAnimated, false);
    RayManagementClass& s = TheRayStore();
    s.AllocateBuffers();
    std::vector<RayManagementClass::Hit> ray{{-1, {0, 0, 0}}, {0, {0, 3000, 0}}, {0, {0, 3000, 3000}}};
    s.AddRay(ray, 2, 16);
    s.results.longestPath = 6000.0f;
    s.animationStep = 500.0f;
    s.displayMode = kRaysParticles;
    w.Renderer().SetOption(kGLOptShowRays, true);
    GLAnalysisAnimation& a = w.AnalysisAnimation();
    a.SetMenuTag(GLAnalysisAnimation::kRays);
    return a;
  }
  // "Cycle Back and Forth", chosen again (which stops the run) once the
  // particles have been at `positions` places or after 600 looks (about
  // 3 s): the places in the order seen.
  std::vector<float> CycleUntil(GLAnalysisAnimation& a, std::size_t positions) {
    RayManagementClass& s = TheRayStore();
    std::vector<float> seen;
    int ticks = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
      if (!s.running) return;
      if (seen.empty() || seen.back() != s.animationDistance) seen.push_back(s.animationDistance);
      if (++ticks == 600 || seen.size() == positions) a.Animate(-1);
    });
    watch.start(5);
    a.Animate(-1);
    watch.stop();
    return seen;
  }
};

TEST_F(GLRayBackwardsTest, BackwardsFromTheSourceTravelsBackFromTheFarEnd) {
  GLAnalysisAnimation& a = Prepare();
  RayManagementClass& s = TheRayStore();
  for (int run = 0; run < 2; ++run) {  // a fresh start, then again after the first backwards run
    std::vector<float> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
      if (s.running && (seen.empty() || seen.back() != s.animationDistance)) seen.push_back(s.animationDistance);
    });
    watch.start(5);
    a.Animate(1);  // "Animate Backwards"
    watch.stop();
    // 6000 - 500 .. 0 in whole steps: twelve positions, falling.
    ASSERT_GE(seen.size(), 6u) << "run " << run;
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend())) << "run " << run;
    EXPECT_GE(seen.front(), 5000.0f) << "run " << run;
    EXPECT_LE(seen.back(), 1000.0f) << "run " << run;
    EXPECT_EQ(s.animationDistance, 6000.0f);  // ends with the whole paths shown
    EXPECT_EQ(s.running, 0);
  }
}

TEST_F(GLRayBackwardsTest, CycleBackAndForthGoesOutAndBackUntilChosenAgain) {
  GLAnalysisAnimation& a = Prepare();
  RayManagementClass& s = TheRayStore();
  // The menu chosen again while the run goes on stops it.
  const std::vector<float> seen = CycleUntil(a, 40);
  ASSERT_GE(seen.size(), 30u);
  EXPECT_GE(*std::max_element(seen.begin(), seen.end()), 5500.0f);  // out to the far end
  const auto top = std::max_element(seen.begin(), seen.end()) - seen.begin();
  EXPECT_LT(*std::min_element(seen.begin() + top, seen.end()), 3000.0f);  // and back again
  EXPECT_EQ(s.running, 0);
}

// With the rays shown and no analysis grid the grid's button is disabled; the
// rays' menu, opened from the rays' own button, stays usable.
TEST_F(GLRayBackwardsTest, TheRaysMenuWorksWithTheGridButtonDisabled) {
  Prepare();
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Renderer().SetOption(kGLOptShowRays, false);
  w.Renderer().SetOption(kGLOptShowGrid, false);
  auto* particles = w.findChild<QCheckBox*>("CheckBoxParticles");
  auto* grid = w.findChild<QPushButton*>("ButtonAnimateGrid");
  auto* rays = w.findChild<QPushButton*>("ButtonAnimateRays");
  ASSERT_TRUE(particles && grid && rays);
  w.Settings().ShowAnalysisAvailability();
  ASSERT_TRUE(particles->isEnabled());
  if (!particles->isChecked()) particles->click();
  ASSERT_TRUE(w.Renderer().HasOption(kGLOptShowRays));
  EXPECT_FALSE(grid->isEnabled());
  ASSERT_TRUE(rays->isEnabled());
  rays->click();
  auto* menu = w.findChild<QMenu*>("PopupMenuAnimate");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
  EXPECT_TRUE(menu->isEnabled());
  QAction* backwards = nullptr;
  for (QAction* act : menu->actions())
    if (act->text() == "Animate &Backwards") backwards = act;
  ASSERT_NE(backwards, nullptr);
  menu->setActiveAction(backwards);
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return TheRayStore().animationDistance == 6000.0f; }, 5000));
}

// The particles' level labels are written in the view's text colour (white
// here), not in the colour of the last particle drawn.
TEST_F(GLRayBackwardsTest, ParticleLabelsAreInTheTextColour) {
  Prepare();
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  gl.SetForegroundColour(0xFFFFFF);
  gl.view.surfaceMode = 0;  // nothing in front of the particles
  gl.SetOption(kGLOptShowGrid, false);
  QTest::keyClick(w.Panel(), Qt::Key_F5);  // plan
  RayManagementClass& s = TheRayStore();
  SetAnimationDistance(s, 2000.0f);  // the particles on their way
  auto white = [&] {
    gl.Redraw(1);
    QTest::qWait(50);
    const QImage picture = w.Panel()->grabFramebuffer();
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) n += (picture.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
    return n;
  };
  s.numericDisplay = 0;
  const int without = white();
  s.numericDisplay = 1;
  const int with = white();
  EXPECT_GT(with - without, 20);  // the two "... dB" labels
}


// "Cycle Back and Forth" with the particles half way along the longest ray
// (3 of 6 m): the run goes back to the source and turns at 3 m, where it
// started, not at the far end.
TEST_F(GLRayBackwardsTest, CycleBackAndForthFromHalfWayTurnsWhereItStarted) {
  GLAnalysisAnimation& a = Prepare();
  RayManagementClass& s = TheRayStore();
  SetAnimationDistance(s, 3000.0f);
  const std::vector<float> seen = CycleUntil(a, 30);
  ASSERT_GE(seen.size(), 20u);
  EXPECT_LE(seen.front(), 2500.0f) << "the run starts backwards";
  EXPECT_LE(*std::min_element(seen.begin(), seen.end()), 500.0f) << "back to the source";
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 3000.0f) << "turned where it started";
  EXPECT_EQ(s.running, 0);
}

// The rays' "Save to Disk..." asks for a base name and writes one forward
// pass as bitmaps, base_000.bmp to base_011.bmp for the 6 m run in steps of
// 500 mm (0.5 to 6 m), then leaves the particles back at the source.
TEST_F(GLRayBackwardsTest, SavingTheRayFramesWritesOneForwardPass) {
  GLAnalysisAnimation& a = Prepare();
  RayManagementClass& s = TheRayStore();
  const std::string base = olx::testing::TestFolder() + "/rays";
  int asked = 0;
  SetFileDialogFunction([&](const FileDialogRequest&) {
    ++asked;
    return FileDialogAnswer{1, base + ".bmp"};
  });
  a.Animate(GLAnalysisAnimation::kSaveFrames);
  SetFileDialogFunction({});
  EXPECT_EQ(asked, 1);
  for (int f : {0, 11}) {
    char name[32];
    std::snprintf(name, sizeof name, "_%03d.bmp", f);
    const QImage frame(QString::fromStdString(base + name));
    EXPECT_FALSE(frame.isNull()) << name;
  }
  EXPECT_TRUE(QImage(QString::fromStdString(base + "_012.bmp")).isNull()) << "one pass only";
  EXPECT_EQ(s.animationDistance, 0.0f);
  EXPECT_EQ(s.running, 0);
}

// Esc pressed in the view while the particles travel stops the run where
// they are.
TEST_F(GLRayBackwardsTest, EscInTheViewStopsTheRun) {
  GLAnalysisAnimation& a = Prepare();
  RayManagementClass& s = TheRayStore();
  s.animationStep = 10.0f;  // 600 steps: Esc comes long before the end
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  bool sent = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
    if (sent || !s.running || s.animationDistance < 100.0f) return;
    sent = true;
    // As the key arrives: queued, for the run's own poll to find.
    QCoreApplication::postEvent(w.Panel(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(w.Panel(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  });
  watch.start(5);
  a.Animate(0);  // "Animate Forwards"
  watch.stop();
  ASSERT_TRUE(sent);
  EXPECT_EQ(s.running, 0);
  EXPECT_GT(s.animationDistance, 0.0f);
  EXPECT_LT(s.animationDistance, 6000.0f) << "the run went on to its end";
}

}  // namespace
}  // namespace olx::app
