// The OpenGL view as the main window installs it, on a real context
// (Xvfb): Display > OpenGL with its notice, a drag, F5, Save to Disk, the
// view keys and the main window's bridges.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>

#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "app/window/command_entry_box.h"
#include "app/window/help_tools_parts.h"
#include "app/window/preferences_dialog.h"
#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/colour_pick.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/widgets/help_window.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_parts.h"
#include "testing/eventually.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

struct OpenGLViewInMainWindowTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  OpenGLView& View() { return window->Part<OpenGLParts>()->View(); }
  // Display > OpenGL, and the window's first frame.
  OpenGLWindow& OpenView() {
    OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
    (void)QTest::qWaitForWindowActive(&w, 1000);
    QTest::qWait(100);
    return w;
  }
};

TEST_F(OpenGLViewInMainWindowTest, DisplayOpenGLOpensTheViewAfterItsNoticeOnce) {
  UseNewModelView();  // the sample was saved looking level; a new model's view looks down
  boxes.answers = {kResultOk};
  boxes.ticks = {true};  // "Don't show me this again."
  OpenGLWindow& w = OpenView();
  EXPECT_TRUE(boxes.Saw("hardware acceleration"));
  // The model canvas's angles, negated: looking down on the model as it does.
  EXPECT_FLOAT_EQ(w.Renderer().view.azimuth, -window->Canvas().canvas.view.azimuth);
  EXPECT_FLOAT_EQ(w.Renderer().view.altitude, -window->Canvas().canvas.view.tilt);
  EXPECT_GT(w.Renderer().view.eye.z, w.Renderer().view.target.z);
  EXPECT_FLOAT_EQ(ReadSettingFloat(orielux_settings::kOpenGLWarning), 1.0f);
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.ContextFailed());
  // The bridges reach the window now.
  EXPECT_EQ(window->GLView().RedrawGLView(1), 1);
  EXPECT_EQ(window->GLView().GetGLDragState(), 0);
  const QImage picture = w.Renderer().GrabImage();
  int drawn = 0;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) drawn += picture.pixel(x, y) != picture.pixel(0, 0);
  EXPECT_GT(drawn, 300);
  // The picture of the view for a person to look at (ORIELUX_PICTURE_DIR=docs).
  if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) {
    w.resize(1000, 680);
    QTest::qWait(100);
    w.Renderer().view.displayFlags |= kGLShade;
    w.Renderer().Redraw(1);
    QTest::qWait(100);
    w.grab().save(QString(dir) + "/opengl-view.png");
  }
  // Closed and opened again: the same window, no notice.
  const std::size_t asked = boxes.shown.size();
  w.close();
  EXPECT_EQ(window->GLView().RedrawGLView(1), 0);  // hidden: nothing drawn
  OpenView();
  EXPECT_EQ(View().Window(), &w);
  EXPECT_EQ(boxes.shown.size(), asked);
}

TEST_F(OpenGLViewInMainWindowTest, TheHelpOfTheNoticeOpensNoWindow) {
  boxes.answers = {kResultThird};
  Do(cmd::kOpenGLView, 4);
  EXPECT_TRUE(boxes.Saw("hardware acceleration"));
  EXPECT_EQ(View().Window(), nullptr);
  EXPECT_LT(ReadSettingFloat(orielux_settings::kOpenGLWarning), 0.5f);
  // The help it offers is there: the requirements page at its OpenGL part.
  HelpWindow* help = window->HelpTools()->Help();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->isVisible());
  EXPECT_NE(help->CurrentPage().find("Introduction/system-require.htm"), std::string::npos) << help->CurrentPage();
  EXPECT_FALSE(boxes.Saw("not installed"));
}

TEST_F(OpenGLViewInMainWindowTest, ADragF5AndSaveToDisk) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = OpenView();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  // A right drag turns the model.
  const float azimuth = gl.view.azimuth;
  QWidget* panel = w.Panel();
  QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
  QMouseEvent move(QEvent::MouseMove, QPointF(270, 210), panel->mapToGlobal(QPointF(270, 210)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &move);
  QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, QPoint(270, 210));
  EXPECT_NE(gl.view.azimuth, azimuth);
  // F5: the plan view.
  w.FocusView();
  QTest::keyClick(panel, Qt::Key_F5);
  EXPECT_EQ(gl.view.viewMode, kGLPlan);
  // The main window's view keys reach it too.
  Do(cmd::kOpenGLViewKey, kGLPerspective);
  EXPECT_EQ(gl.view.viewMode, kGLPerspective);
  // Save to Disk: a typed ".jpg" makes a JPEG whatever the filter.
  const std::string path = olx::testing::TestFolder() + "/opengl_view.jpg";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  w.SaveToDisk();
  std::ifstream in(path, std::ios::binary);
  char head[2] = {};
  in.read(head, 2);
  EXPECT_EQ(std::string(head, 2), std::string("\xFF\xD8"));
  EXPECT_EQ(w.StatusText(), " Current view saved as jpeg.");
  // And the main window saves animation frames through its bridge.
  EXPECT_EQ(window->GLView().SaveGLViewImage(olx::testing::TestFolder() + "/frame.bmp", 4), 1);
}

// A background and a foreground picked in File > Preferences reach the
// open OpenGL view at once, as its colours (they stayed as the view first
// took them, while the model canvas changed).
TEST_F(OpenGLViewInMainWindowTest, CanvasColoursPickedInPreferencesReachTheView) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = OpenView();
  ASSERT_TRUE(w.isVisible());
  const QColor background(0x30, 0x40, 0x70), foreground(0xE0, 0xD0, 0x20);
  ASSERT_NO_FATAL_FAILURE(ChangePreferences([&](PreferencesDialog& d) {
    test_support::PickPanelColour(d, "&Background", background);
    test_support::PickPanelColour(d, "Bas&e", foreground);
  }));
  const Model3DClass& m = M();
  ASSERT_EQ(m.backgroundColour, 0x704030);  // 0x00BBGGRR
  EXPECT_EQ(w.Renderer().view.background, m.backgroundColour);
  EXPECT_EQ(w.Renderer().view.foreground, m.baseColour);
  EXPECT_EQ(m.baseColour, 0x20D0E0);
  const QImage picture = w.Renderer().GrabImage();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(QColor(picture.pixel(2, 2)).rgb(), background.rgb());
}

// "Randomly generate daylight/sky factor positions in sun-path diagrams"
// ticked in File > Preferences: the sky points over the model scatter afresh
// on every drawing of the OpenGL view at once (they stayed put until the
// sun-path window next drew); unticked, they keep their places again.
TEST_F(OpenGLViewInMainWindowTest, TheRandomSkyPointsChoiceReachesTheViewAtOnce) {
  SunPathDiagram& diagram = TheSunPathDiagram();
  const int32_t flags = diagram.flags;
  diagram.flags = (flags | kSunPathPointsA) & ~kSunPathExactPoints;
  boxes.answers = {kResultOk};
  OpenGLWindow& w = OpenView();
  auto* data = w.findChild<QCheckBox*>("CheckBoxSunPathData");
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->isEnabled());
  if (!data->isChecked()) data->click();
  ASSERT_TRUE(data->isChecked());
  auto choose = [&](bool random) {
    ASSERT_NO_FATAL_FAILURE(ChangePreferences([&](PreferencesDialog& d) {
      for (QCheckBox* box : d.findChildren<QCheckBox*>())
        if (box->text() == "Randomly generate daylight/sky factor positions in sun-path diagrams") box->setChecked(random);
    }));
    ASSERT_EQ(program.Settings().randomPoints != 0, random);
  };
  // Two drawings of the view, one after the other: whether they are alike.
  auto twoAlike = [&] {
    w.Renderer().Redraw(1);
    const QImage first = w.Renderer().GrabImage();
    w.Renderer().Redraw(1);
    return first == w.Renderer().GrabImage();
  };
  ASSERT_NO_FATAL_FAILURE(choose(false));
  EXPECT_TRUE(twoAlike());
  ASSERT_NO_FATAL_FAILURE(choose(true));
  EXPECT_FALSE(twoAlike());
  ASSERT_NO_FATAL_FAILURE(choose(false));
  EXPECT_TRUE(twoAlike());
  diagram.flags = flags;
}

TEST_F(OpenGLViewInMainWindowTest, AModelOpenedWhileTheViewIsHiddenIsTakenUpWhenItShows) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = OpenView();
  w.Renderer().view.azimuth = 2.5f;
  w.close();
  OpenSample("box_room");
  OpenView();
  // The first-show set-up ran again: the camera from the model canvas.
  EXPECT_NE(w.Renderer().view.azimuth, 2.5f);
  EXPECT_FLOAT_EQ(w.Renderer().view.extentsMax.x, window->Canvas().canvas.view.modelMax.x);
}

// The opengl. words typed in the main window's command entry box (as the
// user's shortcuts) reach the view: its window opens, the camera turns, a
// sketch holds the context until "end", the picture is saved.
TEST_F(OpenGLViewInMainWindowTest, TheCommandEntryBoxDrivesTheViewThroughTheOpenGLWords) {
  boxes.answers = {kResultOk};
  CommandEntryBox* box = window->Entry();
  ASSERT_NE(box, nullptr);
  const std::string picture = olx::testing::TestFolder() + "/typed_view.bmp";
  std::filesystem::remove(picture);
  const std::pair<const char*, std::string> shortcuts[] = {
      {"gs", "opengl.show"},
      {"gp", "opengl.persp 30 45"},
      {"gm", "opengl.draw.move 0 0 5000"},
      {"gl", "opengl.draw.line 8000 0 5000"},
      {"ge", "end"},
      {"gv", "opengl.save " + picture},
      {"gx", "opengl.quux"},  // no verb, no view key
  };
  {
    std::filesystem::create_directories(std::filesystem::path(box->UserShortcutFile()).parent_path());
    std::ofstream file(box->UserShortcutFile());
    for (const auto& [shortcut, command] : shortcuts) file << shortcut << " " << command << "\n";
  }
  box->SetEditMode(true);
  auto type = [&](const char* shortcut) {
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, shortcut);
    QTest::keyClick(box, Qt::Key_Return);
  };
  type("gs");
  OpenGLWindow* w = View().Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->Ready());
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->Panel()->isValid(); }, 5000));
  DrawGLClass& gl = w->Renderer();
  type("gp");
  EXPECT_NEAR(gl.view.azimuth, 30.0 * 0.017453292519943295, 1e-4);
  EXPECT_NEAR(gl.view.altitude, 45.0 * 0.017453292519943295, 1e-4);
  type("gm");
  type("gl");
  EXPECT_EQ(gl.DrawingState(), kGLScene);  // the sketch holds the context
  type("ge");
  EXPECT_EQ(gl.DrawingState(), kGLIdle);
  type("gv");
  EXPECT_TRUE(std::filesystem::exists(picture));
  type("gx");
  EXPECT_EQ(window->PanelText(2), "Command not recognised: opengl.quux ");
}

}  // namespace
}  // namespace olx::app
