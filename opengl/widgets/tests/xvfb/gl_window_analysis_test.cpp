// The Analysis page's date, time and place, the animation slider shared by
// the grid and the rays, the CFD highlighting and clip-axis menus, and the
// camera tabs' own menu, on the real window; and a camera's stored view
// through saving and reopening the model.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QImage>

#include <cmath>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/grid_hooks.h"
#include "opengl/widgets/gl_analysis_animation.h"
#include "opengl/widgets/gl_date_time_controls.h"
#include "opengl/widgets/gl_settings_panel.h"
#include "testing/test_folder.h"
#include "gl_window_fixture.h"

namespace {

struct GLAnalysisPageTest : gltest::GLWindowFixture {
  OpenGLWindow& OpenWith() {
    GLViewHost h = Host();
    h.showRayTime = [this](const std::string& text) { rayTime = text; };
    h.siteLabels = [](std::string& lat, std::string& lon) {
      lat = "51.5";
      lon = "-0.1";
    };
    h.editElement = [this](int element) { edited.push_back(element); };
    view = std::make_unique<OpenGLView>(h);
    return Open();
  }
  void TearDown() override {
    TheRayStore().Clear();
    gltest::GLWindowFixture::TearDown();
  }
  std::string rayTime;
  std::vector<int> edited;
};

TEST_F(GLAnalysisPageTest, TheSliderMovesBetweenTheGroupsAndMovesTheParticles) {
  OpenGLWindow& w = OpenWith();
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  auto* gridButton = w.Settings().AnimateGridButton();
  auto* raysButton = w.Settings().AnimateRaysButton();
  EXPECT_EQ(gridButton->text().toStdString(), "     &3D Analysis Data     ");
  EXPECT_EQ(raysButton->text().toStdString(), "Animate &Rays/Particles");
  QSlider* slider = a.Slider();
  EXPECT_TRUE(slider->isHidden());
  // Shown in the grid's group, then moved to the rays' group: the grid's
  // button gets its caption back.
  a.SetMenuTag(1);
  a.ToggleSlider();
  EXPECT_FALSE(slider->isHidden());
  EXPECT_TRUE(gridButton->text().isEmpty());
  EXPECT_EQ(slider->parentWidget(), gridButton->parentWidget());
  a.SetMenuTag(2);
  a.ToggleSlider();
  EXPECT_EQ(slider->parentWidget(), raysButton->parentWidget());
  EXPECT_EQ(gridButton->text().toStdString(), "     &3D Analysis Data     ");
  EXPECT_TRUE(raysButton->text().isEmpty());
  // Rays of 3 and 6 m: the slider at 500 of 1000 puts the particles at half
  // the longest path and shows the time sound takes over it.
  RayManagementClass& s = TheRayStore();
  s.AllocateBuffers();
  std::vector<RayManagementClass::Hit> ray{{-1, {0, 0, 0}}, {0, {0, 3000, 0}}, {0, {0, 3000, 3000}}};
  s.AddRay(ray, 2, 16);
  s.results.longestPath = 6000.0f;
  slider->setValue(500);
  EXPECT_FLOAT_EQ(s.animationDistance, 3000.0f);
  EXPECT_EQ(rayTime, "8.7 ms");
  // The main window moving it during a run does not move the particles.
  EXPECT_EQ(a.SetSliderPosition(0.25f, 2), 1);
  EXPECT_EQ(slider->value(), 250);
  EXPECT_FLOAT_EQ(s.animationDistance, 3000.0f);
  EXPECT_EQ(a.SetSliderPosition(0.25f, 1), 0);  // not the grid's slider now
  // A second time in the same group hides it.
  a.ToggleSlider();
  EXPECT_TRUE(slider->isHidden());
  EXPECT_EQ(raysButton->text().toStdString(), "Animate &Rays/Particles");
  // Without the rays shown there is nothing to animate.
  w.Renderer().SetOption(kGLOptShowRays, false);
  a.SetMenuTag(2);
  a.Animate(0);
  EXPECT_EQ(s.running, 0);
}

TEST_F(GLAnalysisPageTest, TheCfdMenuSetsTheMaskAndTheClipMenuTheAxis) {
  OpenGLWindow& w = OpenWith();
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  a.CfdItem(8);
  EXPECT_EQ(a.HighlightMask(), 8);
  a.CfdItem(1);
  modifiers.ctrl = true;
  a.CfdItem(8);
  EXPECT_EQ(a.HighlightMask(), 9);
  a.CfdItem(8);
  EXPECT_EQ(a.HighlightMask(), 1);
  modifiers.ctrl = false;
  a.CfdItem(0);
  EXPECT_EQ(a.HighlightMask(), 0);
  a.CfdItem(2048);
  EXPECT_EQ(a.CfdDisplayFlags(), 2048);
  EXPECT_FALSE(w.ModelGeometryHidden());
  a.CfdItem(-1);
  EXPECT_TRUE(w.ModelGeometryHidden());
  a.CfdItem(16);
  a.PrepareCfdMenu();
  for (QAction* item : a.CfdMenu()->actions()) {
    if (item->isSeparator()) continue;
    const int tag = item->data().toInt();
    const bool on = tag == 16 || tag == 2048 || tag == -1;
    EXPECT_EQ(item->isChecked(), on) << item->text().toStdString();
  }

  // The clip axes: the same axis on the other side keeps the offset, another
  // axis starts at the middle; with the section off only the axis is kept.
  DrawGLClass& gl = w.Renderer();
  QSlider* bar = w.Settings().SectionBar();
  gl.view.sectionAxis = -2;
  gl.view.sectionOffset = 0.3f;
  a.ClipAxis(2);
  EXPECT_EQ(gl.view.sectionAxis, 2);
  EXPECT_FLOAT_EQ(gl.view.sectionOffset, 0.3f);
  a.ClipAxis(-2);
  EXPECT_EQ(gl.view.sectionAxis, -2);
  EXPECT_FLOAT_EQ(gl.view.sectionOffset, 0.5f);
  EXPECT_EQ(bar->value(), 500);
  gl.view.sectionAxis = 0;
  w.UpdateSettingsControls();
  CountPasses();
  a.ClipAxis(3);
  QTest::qWait(300);
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(gl.view.sectionAxis, 0);
  a.PrepareClipMenu();
  for (QAction* item : a.ClipMenu()->actions()) EXPECT_EQ(item->isChecked(), item->data().toInt() == 3);
  qobject_cast<QCheckBox*>(w.Settings().Control("CheckSectionPlane"))->click();
  EXPECT_EQ(gl.view.sectionAxis, 3);
}

TEST_F(GLAnalysisPageTest, TheDateAndTimeMirrorTheSunAndRedrawOnlyWhenTheViewFollowsIt) {
  OpenGLWindow& w = OpenWith();
  GLDateTimeControls& d = w.DateTime();
  sun.SetLocation(0.9f, 0.0f, 0.0f);
  sun.SetDayAndHour(172, 10.0f);
  w.UpdateSettingsControls();
  EXPECT_EQ(d.TimeEdit()->text().toStdString(), sun.GetTimeText(10.0f, 0));
  EXPECT_EQ(d.MonthBox()->currentIndex(), 5);
  EXPECT_EQ(d.LatitudeLabel()->text().toStdString(), "51.5");
  w.Renderer().view.displayFlags = 0;
  CountPasses();
  events.events.clear();
  const struct Row {
    const char* typed;
    float hour;
  } rows[] = {{"1430", 14.5f}, {"9:15", 9.25f}};
  for (const Row& r : rows) {
    d.TimeEdit()->setText(r.typed);
    QTest::keyClick(d.TimeEdit(), Qt::Key_Return);
    EXPECT_NEAR(sun.hour, r.hour, 0.01f) << r.typed;  // the minute's middle
  }
  EXPECT_EQ(events.events, (std::vector<int>{295, 295}));
  QTest::qWait(300);
  EXPECT_EQ(passes, 0);  // nothing shown follows the sun
  // Page Up goes earlier here, Page Down later.
  QTest::keyClick(d.TimeEdit(), Qt::Key_PageUp);
  EXPECT_NEAR(sun.hour, 9.0f, 0.01f);
  QTest::keyClick(d.TimeEdit(), Qt::Key_PageDown);
  EXPECT_NEAR(sun.hour, 9.25f, 0.01f);
  // With shadows shown each change redraws.
  w.Renderer().view.displayFlags = kGLShadows;
  const int before = passes;
  QTest::keyClick(d.TimeEdit(), Qt::Key_PageDown);
  EXPECT_TRUE(QTest::qWaitFor([&] { return passes > before; }, 2000));
  // The month list keeps the day of the month (held to the month's length).
  d.DateEdit()->setText("31st");
  d.MonthBox()->setCurrentIndex(1);
  EXPECT_EQ(sun.month, 1);
  EXPECT_EQ(sun.dayOfYear, 31 + 28);
  EXPECT_EQ(events.events.back(), 296);
  // A change of the sun from elsewhere shows in the controls.
  sun.SetDayAndHour(10, 12.0f);
  view->InterfaceEvent(296);
  EXPECT_EQ(d.MonthBox()->currentIndex(), 0);
  EXPECT_EQ(d.DateEdit()->text().toStdString(), std::string(sun.GetDateText(10, -1, 0, 0)));
}

TEST_F(GLAnalysisPageTest, TheTabsMenuEditsDeletesAndSelectsCameras) {
  OpenGLWindow& w = OpenWith();
  w.Renderer().SetOption(kGLOptAnimated, false);
  messages.inputAnswer = "Porch";
  w.StoreCameraView(-1, false);
  messages.inputAnswer = "Deck";
  w.StoreCameraView(-1, false);
  ASSERT_EQ(w.CameraTabs()->count(), 3);
  // The view menu on the shown camera's tab names it; the CFD highlighting
  // hides without a grid of CFD cells.
  w.PrepareViewMenu();
  int named = 0;
  for (QAction* a : w.ViewMenu()->actions()) {
    named += a->isVisible() && (a->text() == "&Delete Camera 'Deck'..." || a->text() == "&Edit Element 'Deck'...");
    if (a->text() == "&Highlight CFD Cells") {
      EXPECT_FALSE(a->isVisible());
    }
  }
  EXPECT_EQ(named, 2);
  // The menu over tab 1 names its camera; over tab 0 the camera items hide
  // (the current camera tab is the context then).
  w.PrepareTabMenu(1);
  QStringList texts;
  for (QAction* a : w.TabMenu()->actions())
    if (a->isVisible() && !a->isSeparator()) texts << a->text();
  EXPECT_TRUE(texts.contains("&Delete Camera 'Porch'..."));
  EXPECT_TRUE(texts.contains("&Edit Element 'Porch'..."));
  EXPECT_TRUE(texts.contains("&Select Camera In Model"));
  w.CameraTabs()->setCurrentIndex(0);
  w.PrepareTabMenu(0);
  for (QAction* a : w.TabMenu()->actions())
    if (a->text() == "&Select Camera In Model") {
      EXPECT_FALSE(a->isVisible());
    }
  // Edit: the camera's element goes to the element dialog.
  w.PrepareTabMenu(2);
  const int deck = w.CameraTabObject(2);
  w.EditCamera();
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0], model.objects[deck].material);
  EXPECT_EQ(w.CameraTabs()->count(), 3);
  // Select: the camera alone.
  w.SelectCamera();
  EXPECT_EQ(model.GetObjectSelection(deck), 1);
  EXPECT_EQ(model.currentObject, deck);
  // Delete asks; Cancel keeps it, OK removes the object and its tab.
  const int objects = model.GetObjectCount();
  messages.answers = {MessageSink::kResultCancel};
  w.DeleteCamera();
  EXPECT_EQ(model.GetObjectCount(), objects);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back().text, "Deleting camera object #" + std::to_string(deck) + " [Deck].\n\nAre you sure ?");
  messages.answers = {MessageSink::kResultOk};
  w.DeleteCamera();
  EXPECT_EQ(model.GetObjectCount(), objects - 1);
  EXPECT_EQ(w.CameraTabs()->count(), 2);
  EXPECT_EQ(w.CameraTabs()->tabText(1).toStdString(), "Porch");
}

TEST_F(GLAnalysisPageTest, ACameraViewSurvivesSavingAndReopeningTheModel) {
  OpenGLWindow& w = OpenWith();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  gl.view.displayFlags |= kGLFog | kGLSketchLines;
  gl.view.jitter = 37.0f;
  gl.view.sectionAxis = -3;
  gl.view.sectionOffset = 0.25f;
  messages.inputAnswer = "Porch";
  w.StoreCameraView(-1, false);
  const GLViewRecord stored = gl.view;
  const std::string path = olx::testing::TestFolder() + "/house_with_camera.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);
  view.reset();

  // A fresh model and library read from the file.
  Model3DClass reopened;
  LibraryClass library2;
  LibraryElementProperties properties2{library2};
  SetElementProperties(&properties2);
  reopened.SetMessageSink(&messages);
  reopened.NewModel();
  ModelProject p2;
  p2.model = &reopened;
  p2.elements = &library2;
  p2.sun = &sun;
  ASSERT_EQ(ReadModelFile(p2, path), 1);
  GLViewHost h = Host();
  h.model = &reopened;
  h.library = &library2;
  view = std::make_unique<OpenGLView>(h);
  OpenGLWindow& w2 = Open();
  w2.RebuildCameraTabs();
  ASSERT_EQ(w2.CameraTabs()->count(), 2);
  EXPECT_EQ(w2.CameraTabs()->tabText(1).toStdString(), "Porch");
  DrawGLClass& gl2 = w2.Renderer();
  gl2.SetOption(kGLOptAnimated, false);
  gl2.view.displayFlags = 0;
  w2.CameraTabs()->setCurrentIndex(1);
  EXPECT_LT(Distance3D(gl2.view.eye, stored.eye), 1.0f);
  EXPECT_TRUE(gl2.HasDisplayFlag(kGLFog));
  EXPECT_TRUE(gl2.HasDisplayFlag(kGLSketchLines));
  EXPECT_FLOAT_EQ(gl2.view.jitter, 37.0f);
  EXPECT_EQ(gl2.view.sectionAxis, -3);
  EXPECT_FLOAT_EQ(gl2.view.sectionOffset, 0.25f);
  view.reset();
  SetElementProperties(&properties);
}

}  // namespace

namespace {

// The grid's plane moved through its volume by the view's animation menu:
// the frames are the view's pictures, one pass, in the frames' name.
TEST_F(GLAnalysisPageTest, SavingTheGridAnimationWritesTheViewsFrames) {
  GLViewHost h = Host();
  h.gridBox = [](Vector3D& lo, Vector3D& hi) {
    if (!TheGrid.HasNodes()) return false;
    lo = {TheGrid.header.minExtent[0], TheGrid.header.minExtent[1], TheGrid.header.minExtent[2]};
    hi = {TheGrid.header.maxExtent[0], TheGrid.header.maxExtent[1], TheGrid.header.maxExtent[2]};
    return true;
  };
  const std::string base = olx::testing::TestFolder() + "/slices";
  h.chooseFramesName = [base](std::string& name) {
    name = base;
    return true;
  };
  view = std::make_unique<OpenGLView>(h);
  OpenGLWindow& w = Open();
  const Vector3D lo = w.Renderer().view.extentsMin, hi = w.Renderer().view.extentsMax;
  ASSERT_EQ(TheGrid.SetExtents(lo.x, lo.y, 0.0f, hi.x, hi.y, 1000.0f), 1);
  ASSERT_EQ(TheGrid.Resize(12, 10, 4), 1);
  ASSERT_GT(TheGrid.Init3DData(TheGrid.nx, TheGrid.ny, TheGrid.nz), 0);
  TheGrid.volumeMode = kVolumePresent;
  TheGrid.header.shownInViews = 1;
  TheGrid.SetPlanePosition(500.0f);
  w.Renderer().SetOption(kGLOptShowGrid, true);
  GridHooks* before = TheGrid.hooks;
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  a.SetMenuTag(1);
  CountPasses();
  a.Animate(GLAnalysisAnimation::kSaveFrames);
  EXPECT_EQ(TheGrid.hooks, before);  // the grid's own hooks back
  EXPECT_GT(passes, 2);
  QImage first(QString::fromStdString(base + "_000.bmp"));
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(first.width(), w.Panel()->width() * int(w.Panel()->devicePixelRatioF()));
  EXPECT_EQ(w.StatusState(), " Idle");
  TheGrid.Free(1);
}

}  // namespace
