// The OpenGL view's analysis animations against the main window's own
// controls, on a real context (Xvfb): the grid animation starts from the
// grid page's base edit and moves it as it runs; the view's ray slider takes
// the rays page's track bar range, and the view's ray animation, its slider
// and the track bar follow each other.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_manager_settings.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/grid/base_grid.h"
#include "canvas/canvas3d.h"
#include "canvas/model_canvas.h"
#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "opengl/widgets/gl_analysis_animation.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_parts.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

struct GLAnimationControlsTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    boxes.answers = {kResultOk};
  }
  void TearDown() override {
    TheRayStore().Clear();
    TheGrid.Free(1);
    SetFileDialogFunction(nullptr);
    MainWindowTest::TearDown();
  }
  OpenGLWindow& OpenView() {
    OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
    w.Renderer().SetOption(kGLOptAnimated, false);
    return w;
  }
  // A 3-D grid over the model's extents, 3 m high, shown in the views.
  void MakeVolume(OpenGLWindow& w) {
    const Vector3D lo = w.Renderer().view.extentsMin, hi = w.Renderer().view.extentsMax;
    ASSERT_EQ(TheGrid.SetExtents(lo.x, lo.y, 0.0f, hi.x, hi.y, 3000.0f), 1);
    ASSERT_EQ(TheGrid.Resize(8, 6, 4), 1);
    ASSERT_GT(TheGrid.Init3DData(TheGrid.nx, TheGrid.ny, TheGrid.nz), 0);
    TheGrid.volumeMode = kVolumePresent;
    TheGrid.header.shownInViews = 1;
  }
  // The same grid stored slice by slice, as a 3-D lighting or insolation
  // run stores it: line k holds 100 x (k + 1) at every node.
  void MakeSliceVolume(OpenGLWindow& w) {
    MakeVolume(w);
    w.Renderer().SetOption(kGLOptShowGrid, true);
    const int lines = TheGrid.LineCount(TheGrid.NormalAxis());
    ASSERT_EQ(lines, 4);
    for (int slice = 0; slice < lines; ++slice) {
      for (GridNode& node : TheGrid.nodes) node.value[0] = 100.0f * float(slice + 1);
      ASSERT_EQ(TheGrid.StoreSliceIn3D(slice, 1), 1);
    }
    ASSERT_EQ(TheGrid.volumeMode, kVolumeSlice);
  }
  // Rays of 3 and 6 m stepped by 70 mm.
  RayManagementClass& MakeRays() {
    RayManagementClass& s = TheRayStore();
    s.AllocateBuffers();
    std::vector<RayManagementClass::Hit> ray{{-1, {0, 0, 0}}, {0, {0, 3000, 0}}, {0, {0, 3000, 3000}}};
    s.AddRay(ray, 2, 16);
    s.results.longestPath = 6000.0f;
    s.animationStep = 70.0f;
    return s;
  }
  template <class W>
  W* Control(const char* name) {
    W* w = window->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};

TEST_F(GLAnimationControlsTest, TheGridAnimationStartsAtTheBaseEditAndMovesIt) {
  OpenGLWindow& w = OpenView();
  MakeVolume(w);
  TheGrid.SetPlanePosition(0.0f);
  w.Renderer().SetOption(kGLOptShowGrid, true);
  program.Settings().snapGrid = 250.0f;  // the plane's step
  QLineEdit* base = Control<QLineEdit>("EditGridBase");
  ASSERT_NE(base, nullptr);
  // Typed, not yet entered: the animation starts from it, not from the plane.
  base->setText("2000.0");
  std::vector<float> shown;
  QObject::connect(base, &QLineEdit::textChanged, base, [&](const QString& t) {
    if (shown.empty() || shown.back() != t.toFloat()) shown.push_back(t.toFloat());
  });
  const std::string frames = olx::testing::TestFolder() + "/plane";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, frames + ".bmp"}; });
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  a.SetMenuTag(GLAnalysisAnimation::kGrid);
  a.ToggleSlider();
  a.Animate(GLAnalysisAnimation::kSaveFrames);
  // From one step past the edit's length (not past the plane at 0) to the
  // top of the volume, where the pass ends.
  const std::vector<float> expected{2250.0f, 2500.0f, 2750.0f, 3000.0f};
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], expected[i], 0.05f) << i;
  EXPECT_NEAR(base->text().toFloat(), TheGrid.planePosition, 0.05f);
  // The view's slider shows where the plane stopped.
  float low = 0.0f, high = 0.0f;
  TheGrid.GetPlaneRange(&low, &high);
  ASSERT_GT(high, low);
  EXPECT_EQ(a.Slider()->value(), int(std::lround((TheGrid.planePosition - low) / (high - low) * 1000.0f)));
  QImage first(QString::fromStdString(frames + "_000.bmp"));
  EXPECT_FALSE(first.isNull());
  // The slider moved by hand writes the plane's position into the edit.
  a.Slider()->setValue(250);
  EXPECT_NEAR(TheGrid.planePosition, low + 0.25f * (high - low), 0.5f);
  EXPECT_NEAR(base->text().toFloat(), TheGrid.planePosition, 0.05f);
}

// A volume stored slice by slice, as a 3-D lighting or insolation
// calculation stores it: the slider picks the grid line shown, stays where
// it was put, and the base edit shows the height of that line (0, 1000,
// 2000 and 3000 mm for the four lines over 0 .. 3000 mm).
TEST_F(GLAnimationControlsTest, TheSliderStepsThroughAVolumeStoredSliceBySlice) {
  OpenGLWindow& w = OpenView();
  MakeSliceVolume(w);
  if (HasFatalFailure()) return;
  QLineEdit* base = Control<QLineEdit>("EditGridBase");
  ASSERT_NE(base, nullptr);
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  a.SetMenuTag(GLAnalysisAnimation::kGrid);
  a.ToggleSlider();
  QSlider* slider = a.Slider();
  EXPECT_EQ(slider->value(), 1000) << "the last line stored is shown";
  // Each position shows the line under it: 0 the first, 1000 the last, and
  // 667 (two thirds of the three steps) the third.
  for (auto [value, shownLine] : {std::pair{0, 0}, std::pair{667, 2}, std::pair{333, 1}, std::pair{1000, 3}}) {
    slider->setValue(value);
    EXPECT_EQ(TheGrid.currentSlice, shownLine) << value;
    EXPECT_FLOAT_EQ(TheGrid.nodes.front().value[0], 100.0f * float(shownLine + 1)) << value;
    a.SyncAnimationSlider();
    EXPECT_EQ(slider->value(), value) << "the slider stays where it was put";
    EXPECT_NEAR(base->text().toFloat(), 1000.0f * float(shownLine), 0.05f) << value << ": " << base->text().toStdString();
  }
}

// A slice is shown where it was calculated: moving the slider of a volume
// stored slice by slice takes the plane (and with it the drawn nodes and the
// clip plane of the cubes) to the grid line of the slice it shows, as the
// animation does; before, the plane stayed at the last line's height and
// showed the lower slices' values there.
TEST_F(GLAnimationControlsTest, TheSliderTakesThePlaneToTheLineOfTheSliceItShows) {
  OpenGLWindow& w = OpenView();
  MakeSliceVolume(w);
  if (HasFatalFailure()) return;
  TheGrid.SetPlaneToGridLine(3);  // where a 3-D run leaves it: its last line
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  a.SetMenuTag(GLAnalysisAnimation::kGrid);
  a.ToggleSlider();
  QSlider* slider = a.Slider();
  // Four lines over 0 .. 3000 mm: 0, 1000, 2000 and 3000 mm.
  for (auto [value, height] : {std::pair{0, 0.0f}, std::pair{333, 1000.0f}, std::pair{667, 2000.0f},
                               std::pair{1000, 3000.0f}}) {
    slider->setValue(value);
    EXPECT_NEAR(TheGrid.planePosition, height, 0.5f) << value;
    Vector3D p;
    ASSERT_EQ(TheGrid.GetDisplayNodePoint(0, 0, &p), 1);
    EXPECT_NEAR(p.z, height, 0.5f) << value;
  }
}

// The model view shows the analysis grid too: when the view's slider moves
// a plane that holds results and "Adjust the grid anyway ?" is answered OK,
// the values go, and the model view shows them gone at once; before, it went
// on showing the results given up until something else redrew it.
TEST_F(GLAnimationControlsTest, TheModelViewShowsTheValuesTheSliderGaveUpGone) {
  OpenGLWindow& w = OpenView();
  const Vector3D lo = w.Renderer().view.extentsMin, hi = w.Renderer().view.extentsMax;
  ASSERT_EQ(TheGrid.SetExtents(lo.x, lo.y, 0.0f, hi.x, hi.y, 3000.0f), 1);
  ASSERT_EQ(TheGrid.Resize(8, 6, 4), 1);
  TheGrid.SetPlanePosition(600.0f);
  for (GridNode& node : TheGrid.nodes) node.value[0] = 2500.0f;
  TheGrid.resultsPresent = 1;
  TheGrid.header.shownInViews = 1;
  w.Renderer().SetOption(kGLOptShowGrid, true);
  auto picture = [&] { return window->Canvas().canvas.Canvas()->Image()->copy(); };
  window->RedrawCanvas();
  const QImage withResults = picture();
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  a.SetMenuTag(GLAnalysisAnimation::kGrid);
  a.ToggleSlider();
  boxes.answers = {kResultOk};
  a.Slider()->setValue(a.Slider()->value() + 100);
  EXPECT_TRUE(boxes.Saw("Adjusting the analysis grid will invalidate the currently displayed results."));
  EXPECT_EQ(TheGrid.nodes.front().value[0], 0.0f);
  const QImage shown = picture();
  window->RedrawCanvas();
  const QImage redrawn = picture();
  ASSERT_TRUE(redrawn != withResults) << "the grid's values are not drawn in the model view";
  EXPECT_TRUE(shown == redrawn) << "the model view still shows the results given up";
}

// "Save to Disk..." over a volume stored slice by slice: the base edit
// holds a length (2000 mm), the steps are line indices, and the frames are
// one per grid line, the first line to the last.
TEST_F(GLAnimationControlsTest, SavedFramesOfAVolumeStoredSliceBySliceAreOnePerLine) {
  OpenGLWindow& w = OpenView();
  MakeSliceVolume(w);
  if (HasFatalFailure()) return;
  const int lines = TheGrid.LineCount(TheGrid.NormalAxis());
  QLineEdit* base = Control<QLineEdit>("EditGridBase");
  ASSERT_NE(base, nullptr);
  base->setText("2000.0");
  std::vector<float> shown;
  QObject::connect(base, &QLineEdit::textChanged, base, [&](const QString& t) {
    if (shown.empty() || shown.back() != t.toFloat()) shown.push_back(t.toFloat());
  });
  const std::string frames = olx::testing::TestFolder() + "/slices";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, frames + ".bmp"}; });
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  a.SetMenuTag(GLAnalysisAnimation::kGrid);
  a.ToggleSlider();
  a.Animate(GLAnalysisAnimation::kSaveFrames);
  for (const char* frame : {"_000.bmp", "_001.bmp", "_002.bmp", "_003.bmp"})
    EXPECT_FALSE(QImage(QString::fromStdString(frames + frame)).isNull()) << frame;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(frames + "_004.bmp")));
  EXPECT_EQ(TheGrid.currentSlice, lines - 1);
  EXPECT_FLOAT_EQ(TheGrid.nodes.front().value[0], 100.0f * float(lines));
  // The base edit followed the plane from line to line: 0, 1000, 2000 and
  // 3000 mm.
  const std::vector<float> expected{0.0f, 1000.0f, 2000.0f, 3000.0f};
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], expected[i], 0.05f) << i;
}

// The view's "Save to Disk..." asks for the frames' name as the grid page
// does ("Save BMP Frames As...", the last name offered and kept), and once
// the pass is done its status line says which frames were saved: a volume of
// four lines stored slice by slice gives four, 000 to 003.
TEST_F(GLAnimationControlsTest, SavingFramesAsksAsTheGridPageDoesAndSaysWhatWasSaved) {
  OpenGLWindow& w = OpenView();
  MakeSliceVolume(w);
  if (HasFatalFailure()) return;
  const std::string frames = olx::testing::TestFolder() + "/told";
  WriteSetting(orielux_settings::kLastFramesFile, olx::testing::TestFolder() + "/before.bmp");
  std::vector<FileDialogRequest> asked;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    asked.push_back(r);
    return FileDialogAnswer{1, frames + ".bmp"};
  });
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  a.SetMenuTag(GLAnalysisAnimation::kGrid);
  a.Animate(GLAnalysisAnimation::kSaveFrames);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Save BMP Frames As...");
  EXPECT_EQ(asked[0].fileName, "before.bmp");
  EXPECT_EQ(ReadSetting(orielux_settings::kLastFramesFile), frames + ".bmp");
  EXPECT_FALSE(QImage(QString::fromStdString(frames + "_003.bmp")).isNull());
  EXPECT_EQ(w.StatusText(), " 4 frames saved as bitmaps: told_000.bmp to told_003.bmp.");
}

TEST_F(GLAnimationControlsTest, TheRaySliderTheRayAnimationAndTheTrackBarFollowEachOther) {
  OpenGLWindow& w = OpenView();
  // Rays of 3 and 6 m stepped by 70 mm: the track bar's range is 85.
  RayManagementClass& s = MakeRays();
  s.animationDistance = 0.0f;
  s.displayMode = 3;  // particles
  window->UpdateInfoDisplay();
  QSlider* bar = Control<QSlider>("TrackBarRayAnimate");
  QLabel* time = Control<QLabel>("LabelRayDist");
  ASSERT_TRUE(bar && time);
  ASSERT_EQ(bar->maximum(), 85);
  w.Renderer().SetOption(kGLOptShowRays, true);
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  a.SetMenuTag(GLAnalysisAnimation::kRays);
  a.ToggleSlider();
  QSlider* slider = a.Slider();
  // The view's slider takes the track bar's range and tick frequency.
  EXPECT_EQ(slider->maximum(), 85);
  EXPECT_EQ(slider->tickInterval(), bar->tickInterval());
  // The view's slider moves the particles, the track bar and the time.
  slider->setValue(34);
  EXPECT_NEAR(s.animationDistance, 34.0f / 85.0f * 6000.0f, 0.5f);
  EXPECT_EQ(bar->value(), 34);
  EXPECT_EQ(time->text().toStdString(), RayTravelTimeText(s.animationDistance));
  // The track bar moved by the user: the view's slider follows.
  bar->setValue(17);
  EXPECT_NEAR(s.animationDistance, 17.0f / 85.0f * 6000.0f, 0.5f);
  EXPECT_EQ(slider->value(), 17);
  // The view's ray animation (one pass of frames) moves the track bar and
  // the time as it goes, without the track bar setting the particles back
  // to its own rounded position: every distance stays a whole step.
  const std::string frames = olx::testing::TestFolder() + "/rays";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, frames + ".bmp"}; });
  bar->setValue(0);
  EXPECT_EQ(s.animationDistance, 0.0f);
  EXPECT_EQ(slider->value(), 0);
  struct Sample {
    float distance;
    int bar;
    std::string time;
  };
  std::vector<Sample> samples;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
    if (s.running) samples.push_back({s.animationDistance, bar->value(), time->text().toStdString()});
  });
  watch.start(0);
  a.Animate(GLAnalysisAnimation::kSaveFrames);
  watch.stop();
  ASSERT_GE(samples.size(), 10u);
  // A sample taken while a frame draws sees the particles one step ahead of
  // the controls; every other sees them together.
  int together = 0;
  for (const Sample& m : samples) {
    const float steps = m.distance / 70.0f;
    EXPECT_NEAR(steps, std::round(steps), 1e-3f) << m.distance;
    const bool now = m.bar == int(m.distance / 6000.0f * 85.0f) && m.time == RayTravelTimeText(m.distance);
    const float before = m.distance - 70.0f;
    const bool behind = m.bar == int(before / 6000.0f * 85.0f) && m.time == RayTravelTimeText(before);
    EXPECT_TRUE(now || behind) << m.distance << " " << m.bar << " " << m.time;
    together += now;
  }
  EXPECT_GT(together, int(samples.size()) / 2);
  EXPECT_GT(samples.back().bar, 60);  // the track bar went along to the far end
  EXPECT_FALSE(QImage(QString::fromStdString(frames + "_000.bmp")).isNull());
}

// The wheel over the view while the slider is shown moves the slider, not
// the camera: a turn away from the user towards the start; the grid's
// slider by a line, half a page with Shift, one with Ctrl; the rays' by
// one, a line with Shift, and with Ctrl the particles by a tenth of a step
// while the slider stays. Data not shown: nothing moves at all.
TEST_F(GLAnimationControlsTest, TheWheelMovesTheShownSliderInsteadOfTheCamera) {
  OpenGLWindow& w = OpenView();
  MakeVolume(w);
  RayManagementClass& s = MakeRays();
  s.displayMode = 3;  // particles
  window->UpdateInfoDisplay();
  DrawGLClass& gl = w.Renderer();
  GLAnalysisAnimation& a = w.AnalysisAnimation();
  QSlider* slider = a.Slider();
  auto turn = [&](int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(QPointF(100, 100), w.Panel()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.Panel(), &e);
  };
  struct Case {
    int tag;
    bool shown;  // the slider's data shown in the view
    int delta;
    Qt::KeyboardModifiers mods;
    int slider;       // the slider's move from 500 (of 1000)
    float particles;  // the particles' move besides the slider's (of the longest path)
  };
  const Case cases[] = {
      {GLAnalysisAnimation::kGrid, true, 120, Qt::NoModifier, -10, 0.0f},
      {GLAnalysisAnimation::kGrid, true, -120, Qt::NoModifier, 10, 0.0f},
      {GLAnalysisAnimation::kGrid, true, 120, Qt::ShiftModifier, -50, 0.0f},
      {GLAnalysisAnimation::kGrid, true, -120, Qt::ControlModifier, 1, 0.0f},
      {GLAnalysisAnimation::kGrid, false, 120, Qt::NoModifier, 0, 0.0f},
      {GLAnalysisAnimation::kRays, true, 120, Qt::NoModifier, -1, 0.0f},
      {GLAnalysisAnimation::kRays, true, -120, Qt::ShiftModifier, 10, 0.0f},
      {GLAnalysisAnimation::kRays, true, -120, Qt::ControlModifier, 0, 0.0001f},
      {GLAnalysisAnimation::kRays, false, 120, Qt::NoModifier, 0, 0.0f},
  };
  for (const Case& c : cases) {
    const bool grid = c.tag == GLAnalysisAnimation::kGrid;
    gl.SetOption(kGLOptShowGrid, grid && c.shown);
    gl.SetOption(kGLOptShowRays, !grid && c.shown);
    a.SetMenuTag(c.tag);
    a.ToggleSlider();
    if (!slider->isVisibleTo(slider->parentWidget())) a.ToggleSlider();  // it was shown in this group
    ASSERT_TRUE(slider->isVisibleTo(slider->parentWidget()));
    slider->setMaximum(1000);
    slider->setValue(500);
    const float fraction = s.results.longestPath > 0.0f ? s.animationDistance / s.results.longestPath : 0.0f;
    const GLViewRecord before = gl.view;
    turn(c.delta, c.mods);
    EXPECT_EQ(slider->value() - 500, c.slider) << c.tag << " " << c.delta << " " << int(c.mods);
    // The rays' slider moves the particles with it.
    const float moved = (grid ? 0.0f : float(c.slider) / 1000.0f) + c.particles;
    EXPECT_NEAR(s.animationDistance / s.results.longestPath - fraction, moved, 2e-6f) << c.tag << " " << int(c.mods);
    EXPECT_EQ(before.fieldOfView, gl.view.fieldOfView);  // the camera stays
    EXPECT_EQ(Distance3D(before.eye, gl.view.eye), 0.0f);
  }
  // The slider hidden: the wheel zooms again.
  a.ToggleSlider();
  ASSERT_FALSE(slider->isVisibleTo(slider->parentWidget()));
  const float fov = gl.view.fieldOfView;
  const Vector3D eye = gl.view.eye;
  turn(120, Qt::NoModifier);
  EXPECT_TRUE(gl.view.fieldOfView < fov || Distance3D(eye, gl.view.eye) > 0.0f);
}

}  // namespace
}  // namespace olx::app
