// The OpenGL window under Xvfb: opening on the model canvas's camera, the
// stored settings, deferred redraws, a failed context and the reset, the
// window place, dropped files, pictures saved and copied, the interface
// events, navigation by mouse, wheel and keys, and the sketch commands.
#include "opengl/widgets/tests/xvfb/gl_window_fixture.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include <cmath>
#include <fstream>

#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "opengl/gl_image.h"
#include "opengl/opengl_commands.h"

namespace {

using gltest::DrawnPixels;
using GLWindowTest = gltest::GLWindowFixture;

TEST_F(GLWindowTest, OpensOnTheCanvasCameraAndDrawsTheModel) {
  OpenGLWindow& w = Open();
  EXPECT_EQ(w.windowTitle(), "ORIELUX: OpenGL Panel");
  EXPECT_FALSE(w.ContextFailed());
  DrawGLClass& gl = w.Renderer();
  EXPECT_EQ(gl.view.viewMode, kGLPerspective);
  EXPECT_NEAR(gl.view.azimuth, 0.6f, 1e-4);   // the canvas's angles negated
  EXPECT_NEAR(gl.view.altitude, 0.45f, 1e-4);
  EXPECT_FLOAT_EQ(gl.view.fitFactor, 0.65f);
  EXPECT_EQ(w.StatusState(), " Idle");
  const QImage image = Picture();
  EXPECT_GT(DrawnPixels(image), 1000);
  // What the window shows: the view's background, opaque over the window.
  const QImage shown = w.grab().toImage();
  const QPoint corner = w.Panel()->mapTo(&w, QPoint(3, 3));
  EXPECT_EQ(shown.pixel(corner) & 0xFFFFFF, 0x151515u);
  // The default settings: material surfaces, background outlines, width 1,
  // animated transitions and automatic depth.
  EXPECT_EQ(gl.view.surfaceMode, kGLColourMaterial);
  EXPECT_EQ(gl.view.outlineMode, kGLColourBackground);
  EXPECT_EQ(gl.options, kGLOptAnimated | kGLOptAutoDepth);
}

TEST_F(GLWindowTest, StoredSettingsAndFontAreReadBack) {
  WriteSetting(orielux_settings::kOpenGLSettings, "9 41 1025 4 2 0");
  WriteSetting(orielux_settings::kOpenGLFont, "-14 DejaVu Sans");
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  EXPECT_EQ(w.AnimationSpeed(), 9);
  EXPECT_EQ(gl.options, 41);
  EXPECT_EQ(gl.view.displayFlags, 1025);
  EXPECT_EQ(gl.view.surfaceMode, 4);
  EXPECT_EQ(gl.view.outlineMode, 2);
  EXPECT_FLOAT_EQ(gl.view.lineWidth, 1.0f);  // a stored 0 becomes 1
  EXPECT_EQ(gl.fontFace, "DejaVu Sans");
  EXPECT_EQ(gl.fontHeight, -14);
  // Storing the defaults asks first; Cancel stores nothing.
  messages.answers = {MessageSink::kResultCancel};
  gl.view.lineWidth = 3.0f;
  w.StoreDefaultSettings();
  EXPECT_EQ(ReadSetting(orielux_settings::kOpenGLSettings), "9 41 1025 4 2 0");
  messages.answers = {MessageSink::kResultOk};
  w.StoreDefaultSettings();
  EXPECT_EQ(ReadSetting(orielux_settings::kOpenGLSettings), "9 41 1025 4 2 3.000000");
  EXPECT_EQ(ReadSetting(orielux_settings::kOpenGLFont), "-14 DejaVu Sans");
}

TEST_F(GLWindowTest, WithShadowsManyPaintsGiveOneRedrawLater) {
  OpenGLWindow& w = Open();
  CountPasses();
  w.Renderer().view.displayFlags |= kGLShadows;
  for (int i = 0; i < 5; ++i) w.PanelPaint();
  EXPECT_EQ(passes, 0);
  ASSERT_EVENTUALLY(passes >= 1);
  QTest::qWait(300);
  EXPECT_EQ(passes, 1);
  // Without shadows a paint draws at once.
  w.Renderer().view.displayFlags &= ~kGLShadows;
  w.PanelPaint();
  EXPECT_EQ(passes, 2);
}

// A paint that must draw (the view out of date, as after a resize) draws
// the frame inside the panel's own paint: the end of the pass, which shows
// a frame drawn from elsewhere at once, must not ask that same panel to
// repaint from within its paint (Qt warns of a recursive repaint, and a
// nested paint of the window can run while the frame is half composed).
std::vector<std::string>* recursiveRepaints = nullptr;
TEST_F(GLWindowTest, APaintThatDrawsAsksNoRepaintFromWithinItself) {
  OpenGLWindow& w = Open();
  CountPasses();
  std::vector<std::string> warned;
  recursiveRepaints = &warned;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (recursiveRepaints && text.contains("Recursive repaint")) recursiveRepaints->push_back(text.toStdString());
      });
  // The window shown again: the window system's expose paints the window,
  // and the panel's paint inside it draws the view.
  w.hide();
  QApplication::processEvents();
  w.Panel()->RequestRender();
  w.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  const bool drawn = QTest::qWaitFor([this] { return passes >= 1; }, 10000);
  QTest::qWait(200);  // the paints that follow the first
  qInstallMessageHandler(previous);
  ASSERT_TRUE(drawn);
  recursiveRepaints = nullptr;
  EXPECT_GE(passes, 1) << "the paint drew the view";
  EXPECT_TRUE(warned.empty()) << warned.front();
  EXPECT_GT(DrawnPixels(Picture()), 1000);
}

TEST_F(GLWindowTest, AContextThatCannotBeMadeIsReportedUntilAResetWorks) {
  GLPanel::RequireVersion(99, 0);
  OpenGLWindow& w = Open();
  EXPECT_TRUE(w.ContextFailed());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("could not be started"), std::string::npos);
  EXPECT_EQ(w.Renderer().Redraw(1), 0);  // draws nothing
  EXPECT_EQ(w.SaveImage((olx::testing::TestFolder() + "/none.bmp").c_str(), kGLImageBitmap), 0);
  // Reset OpenGL with a usable driver: the view draws again.
  GLPanel::RequireVersion(2, 1);
  w.ResetOpenGL();
  ASSERT_EVENTUALLY(!w.ContextFailed());
  QTest::qWait(50);
  EXPECT_EQ(w.Renderer().Redraw(1), 1);
  EXPECT_GT(DrawnPixels(Picture()), 1000);
}

TEST_F(GLWindowTest, ResetOpenGLRebuildsTheFontsAndDrawsAgain) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  ASSERT_TRUE(gl.BeginOverlay());
  gl.DrawText(10, 20, 0, "Fonts", 0);
  gl.DrawOutlineText(10, 40, 0, "Fonts", 0, 0);
  gl.EndOverlay();
  gl.FinishFrame(1);
  EXPECT_NE(gl.Fonts().bitmapBase, 0u);
  w.ResetOpenGL();
  EXPECT_EQ(gl.Fonts().bitmapBase, 0u);  // freed with the old context
  EXPECT_EQ(gl.Fonts().outlineBase, 0u);
  ASSERT_EVENTUALLY(!w.ContextFailed() && w.Panel()->isValid());
  QTest::qWait(50);
  EXPECT_EQ(gl.Redraw(1), 1);
}

TEST_F(GLWindowTest, ClosingKeepsThePlaceUnlessMaximised) {
  OpenGLWindow& w = Open();
  w.setGeometry(120, 130, 700, 500);
  QTest::qWait(50);
  w.close();
  EXPECT_FALSE(w.Ready());
  const std::string place = ReadSetting(orielux_settings::kGLPanel);
  EXPECT_NE(place, "-1 -1 -1 -1");
  view->Open(1);
  w.showMaximized();
  QTest::qWait(100);
  w.close();
  EXPECT_EQ(ReadSetting(orielux_settings::kGLPanel), place);
}

TEST_F(GLWindowTest, DroppedFilesGoToTheMainWindow) {
  OpenGLWindow& w = Open();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/a.olx"), QUrl::fromLocalFile("/tmp/b.dxf")});
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QApplication::sendEvent(&w, &drop);
  EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a.olx", "/tmp/b.dxf"}));
}

// Save to Disk: the typed extension decides over the filter, and a file
// that cannot be written is reported, not passed over.
TEST_F(GLWindowTest, SaveToDiskWritesTheKindTheNameAsksFor) {
  OpenGLWindow& w = Open();
  struct Case {
    std::string name;
    int filter;
    const char* magic;
  };
  const std::string folder = olx::testing::TestFolder();
  for (const Case& c : {Case{"view.jpeg", 1, "\xFF\xD8"}, Case{"view2.bmp", 2, "BM"}, Case{"view3", 2, "\xFF\xD8"}}) {
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      EXPECT_EQ(r.title, "Save Current View");
      return FileDialogAnswer{c.filter, folder + "/" + c.name};
    });
    w.SaveToDisk();
    std::ifstream in(folder + "/" + c.name, std::ios::binary);
    char head[2] = {};
    in.read(head, 2);
    EXPECT_EQ(std::string(head, 2), std::string(c.magic)) << c.name;
  }
  EXPECT_EQ(w.StatusText(), " Current view saved as jpeg.");
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, "/no/such/folder/v.bmp"}; });
  w.SaveToDisk();
  EXPECT_EQ(w.StatusText(), "");  // the redraw cleared it; nothing claims a save
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_NE(messages.shown.back().text.find("/no/such/folder/v.bmp"), std::string::npos);
  // A cancelled dialog neither draws nor changes the status.
  CountPasses();
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{0, ""}; });
  w.ShowStatus(0, "before");
  w.SaveToDisk();
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(w.StatusText(), "before");
}

TEST_F(GLWindowTest, CopyAsBitmapPutsTheViewOnTheClipboard) {
  OpenGLWindow& w = Open();
  w.CopyAsBitmap();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), Picture().size());
  EXPECT_EQ(w.StatusText(), " Current view saved as bitmap.");
}

TEST_F(GLWindowTest, ALoadedModelIsReadOnTheNextActivationWhileHidden) {
  OpenGLWindow& w = Open();
  // The window marks transparent surfaces for its transparent pass without
  // marking the model changed.
  int windows = 0;
  for (int o = 0; o < model.GetObjectCount(); ++o) windows += (model.objects[o].flags & kObjOpenGL) != 0;
  EXPECT_GT(windows, 0);
  EXPECT_EQ(model.modified, 0);
  w.close();
  view->InterfaceEvent(291);
  // Shown again: the first-show set-up runs again, the camera from the canvas.
  w.Renderer().view.azimuth = 2.0f;
  view->Open(1);
  EXPECT_NEAR(w.Renderer().view.azimuth, 0.6f, 1e-4);
}

TEST_F(GLWindowTest, TheBridgesAnswerZeroWithoutTheWindow) {
  view = std::make_unique<OpenGLView>(Host());
  EXPECT_EQ(view->RedrawGLView(1), 0);
  EXPECT_EQ(view->SaveGLViewImage("x.bmp", kGLImageBitmap), 0);
  EXPECT_EQ(view->SetGLSliderPosition(0.5f, 1), 0);
  EXPECT_EQ(view->GetGLDragState(), 0);
  view->InterfaceEvent(291);
  Open();
  EXPECT_EQ(view->RedrawGLView(1), 1);
  EXPECT_EQ(view->SaveGLViewImage(olx::testing::TestFolder() + "/bridge.bmp", kGLImageBitmap), 1);
}

// --- Navigation in the window.

using GLNavigationWindowTest = gltest::GLWindowFixture;

TEST_F(GLNavigationWindowTest, ARightDragTurnsTheModelAndAClickOpensTheMenu) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  const float azimuth = gl.view.azimuth;
  QWidget* panel = w.Panel();
  QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
  EXPECT_NE(w.StatusText().find("Rotate model"), std::string::npos);
  QMouseEvent move(QEvent::MouseMove, QPointF(260, 200), panel->mapToGlobal(QPointF(260, 200)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &move);
  QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, QPoint(260, 200));
  EXPECT_NE(gl.view.azimuth, azimuth);
  EXPECT_FALSE(w.ViewMenu()->isVisible());  // a drag is no click
  // A right click without a drag opens the view menu.
  QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
  ASSERT_EVENTUALLY(w.ViewMenu()->isVisible());
  w.ViewMenu()->hide();
  // While a script runs it is the Escape menu.
  model.remoteCommand = kRemoteCommand;
  QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
  ASSERT_EVENTUALLY(w.EscapeMenu()->isVisible());
  w.EscapeMenu()->hide();
  model.remoteCommand = 0;
}

TEST_F(GLNavigationWindowTest, FunctionKeysAndTheWheelMoveTheCamera) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.SetOption(kGLOptAnimated, false);
  w.FocusView();
  QTest::keyClick(w.Panel(), Qt::Key_F5);
  EXPECT_EQ(gl.view.viewMode, kGLPlan);
  QTest::keyClick(w.Panel(), Qt::Key_F6);
  EXPECT_EQ(gl.view.viewMode, kGLSide);  // F6: side [yz], code 1
  QTest::keyClick(w.Panel(), Qt::Key_F8);
  EXPECT_EQ(gl.view.viewMode, kGLPerspective);
  const float fov = gl.view.fieldOfView;
  QWheelEvent wheel(QPointF(100, 100), w.Panel()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w.Panel(), &wheel);
  EXPECT_LT(gl.view.fieldOfView, fov);  // a step up zooms in
  // Arrow keys turn the view only while the view has the keys.
  const float azimuth = gl.view.azimuth;
  QTest::keyClick(w.Panel(), Qt::Key_Left);
  EXPECT_NE(gl.view.azimuth, azimuth);
}

// The arrow keys turn the eye about the target at its distance and leave the
// clipping distances as they were: all the way round the hall and from
// above to below it, every node on the screen stays between the near and
// far planes.
TEST_F(GLNavigationWindowTest, ArrowKeyTurnsKeepTheModelWithinTheDepthRange) {
  model.NewModel();
  ASSERT_EQ(ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/community_hall.olx"), 1);
  UpdateCanvasExtents(model, canvas, nullptr);
  canvas.ViewKey(kPerspective, 0, KeyModifiers{});
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  ASSERT_TRUE(gl.HasOption(kGLOptAutoDepth));
  ASSERT_EQ(gl.view.viewMode, kGLPerspective);
  ASSERT_NE(gl.scene, nullptr);
  w.FocusView();
  const float nearDistance = gl.view.nearDistance, farDistance = gl.view.farDistance;
  // Half round the hall, down below the ground, back a quarter and up again.
  std::vector<Qt::Key> keys(18, Qt::Key_Left);
  keys.insert(keys.end(), 6, Qt::Key_Down);
  keys.insert(keys.end(), 9, Qt::Key_Right);
  keys.insert(keys.end(), 9, Qt::Key_Up);
  int step = 0;
  for (const Qt::Key key : keys) {
    const float altitude = gl.view.altitude, azimuth = gl.view.azimuth;
    QTest::keyClick(w.Panel(), key);
    ASSERT_TRUE(gl.view.altitude != altitude || gl.view.azimuth != azimuth) << step;
    EXPECT_EQ(gl.view.nearDistance, nearDistance) << step;
    EXPECT_EQ(gl.view.farDistance, farDistance) << step;
    // Depth of each node along the line of sight, worked from eye and
    // target here; a node within half the field of view of that line is on
    // the screen and must lie between the planes.
    const Vector3D eye = gl.view.eye, target = gl.view.target;
    const double dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double halfView = gl.view.fieldOfView / 2.0 * M_PI / 180.0;
    int seen = 0;
    gl.scene->ForEachViewPoint([&](const Vector3D& p) {
      const double px = p.x - eye.x, py = p.y - eye.y, pz = p.z - eye.z;
      const double depth = (px * dx + py * dy + pz * dz) / length;
      const double reach = std::sqrt(px * px + py * py + pz * pz);
      if (depth <= 0.0 || std::acos(std::min(1.0, depth / reach)) > halfView) return;
      ++seen;
      EXPECT_LE(depth, gl.view.farDistance) << "key " << step << " node " << p.x << " " << p.y << " " << p.z;
      EXPECT_GE(depth, gl.view.nearDistance) << "key " << step << " node " << p.x << " " << p.y << " " << p.z;
    });
    EXPECT_GT(seen, 0) << step;
    ++step;
  }
}

TEST_F(GLNavigationWindowTest, CtrlFFitsWithATransitionOfOneSecond) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.view.target = {1e5f, 1e5f, 0};
  gl.PlaceEye(1.0f);
  const Vector3D start = gl.view.target;
  // The transition's clock moves 50 ms at each reading, so a transition of
  // one second shows its frames at 0.05, 0.10 ... 0.95 s: nineteen of them.
  double now = 0.0;
  w.Hooks().transitionClock = [&now] { return now += 0.05; };
  CountPasses();
  std::vector<double> distances;  // the target's way to the goal, frame by frame
  auto inner = gl.renderScene;
  gl.renderScene = [&](int reason) {
    distances.push_back(Distance3D(gl.view.target, start));
    return inner(reason);
  };
  w.FocusView();
  QTest::keyClick(w.Panel(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_LT(Distance3D(gl.view.target, gl.GetModelCentre()), 1.0f);
  EXPECT_FLOAT_EQ(gl.view.extentsMin.z, 0.0f);  // the fit starts at the ground
  // The frames before the goal: one per reading below one second.
  const double whole = Distance3D(gl.GetModelCentre(), start);
  int moving = 0;
  for (double d : distances) moving += d < whole - 1.0f;
  EXPECT_EQ(moving, 19);
  EXPECT_GT(passes, 3);
  // Eased along the way: each frame further on than the last, the first
  // still near the start, the one at 0.95 s near the goal (sin rise:
  // (1 - cos(pi x)) / 2 is 0.006 at x = 0.05 and 0.994 at x = 0.95).
  ASSERT_GE(distances.size(), 19u);
  for (size_t i = 1; i < 19; ++i) EXPECT_GT(distances[i], distances[i - 1]) << i;
  EXPECT_NEAR(distances[0] / whole, 0.00616, 0.001);
  EXPECT_NEAR(distances[18] / whole, 0.99384, 0.001);
}

// --- The sketch commands over the window's last frame.

using OpenGLCommandsWindowTest = gltest::GLWindowFixture;

TEST_F(OpenGLCommandsWindowTest, SketchesDrawOverTheLastFrameUntilTheNextPass) {
  OpenGLWindow& w = Open();
  DrawGLClass& gl = w.Renderer();
  gl.view.background = 0x000000;
  gl.Redraw(1);
  const QImage frame = Picture();
  gl.sketchColour = 0x00FF00;
  OpenGLSketchPen pen;
  // Above the roof, where nothing hides the sketch.
  const Vector3D c = gl.GetModelCentre();
  const float z = gl.view.extentsMax.z + 1000.0f;
  const std::string at = std::to_string(c.x - 3000) + " " + std::to_string(c.y) + " " + std::to_string(z);
  const std::string to = std::to_string(c.x + 3000) + " " + std::to_string(c.y) + " " + std::to_string(z);
  EXPECT_EQ(openglcmd::Sketch(*view, pen, "move", at.c_str()), 1);
  EXPECT_EQ(openglcmd::Sketch(*view, pen, "line", to.c_str()), 1);
  EXPECT_EQ(openglcmd::Sketch(*view, pen, "text", (to + " 0 1 Sketch").c_str()), 1);
  EXPECT_EQ(openglcmd::Sketch(*view, pen, "text2", (at + " Pen").c_str()), 1);
  EXPECT_EQ(openglcmd::Sketch(*view, pen, "frobnicate", ""), 0);
  EXPECT_EQ(gl.DrawingState(), kGLScene);  // held until end
  QTest::qWait(50);
  const QImage sketched = Picture();
  int green = 0, kept = 0;
  for (int y = 0; y < sketched.height(); ++y)
    for (int x = 0; x < sketched.width(); ++x) {
      const QRgb p = sketched.pixel(x, y);
      green += qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
      kept += frame.pixel(x, y) == p;
    }
  EXPECT_GT(green, 100);                                      // the line and the texts
  EXPECT_GT(kept, sketched.width() * sketched.height() / 2);  // over the frame, not a cleared one
  EXPECT_EQ(openglcmd::ReleaseSketch(*view), 1);
  EXPECT_EQ(gl.DrawingState(), kGLIdle);
  gl.Redraw(1);
  const QImage after = Picture();
  int left = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) {
      const QRgb p = after.pixel(x, y);
      left += qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60;
    }
  EXPECT_EQ(left, 0);  // lost at the next pass
  // Closing the window releases a held sketch.
  openglcmd::Sketch(*view, pen, "point", at.c_str());
  EXPECT_EQ(gl.DrawingState(), kGLScene);
  w.close();
  EXPECT_EQ(gl.DrawingState(), kGLIdle);
}

TEST_F(OpenGLCommandsWindowTest, TheWindowAnswersTheFamily) {
  OpenGLWindow& w = Open();
  view->CloseWindow();
  EXPECT_FALSE(view->WindowShown());
  EXPECT_EQ(openglcmd::Show(*view, "1"), 1);
  EXPECT_TRUE(view->WindowReady());
  EXPECT_EQ(openglcmd::Redraw(*view), 1);
  EXPECT_EQ(openglcmd::Reset(*view), 1);
  // The camera tabs: the model view alone until camera views are made.
  EXPECT_EQ(view->CameraTabCount(), 1);
  EXPECT_EQ(openglcmd::Camera(*view, "index", "0 1"), 1);
  EXPECT_EQ(openglcmd::Camera(*view, "index", "3"), 1);
  EXPECT_EQ(view->SelectedCameraTab(), 0);
  EXPECT_EQ(openglcmd::Save(*view, ".jpg", (olx::testing::TestFolder() + "/cmd.bmp").c_str()), 1);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(olx::testing::TestFolder() + "/cmd.jpg")));
  EXPECT_EQ(openglcmd::Save(*view, "", "/no/such/folder/x"), 0);
  // A synthetic right drag posted to the panel turns the model.
  const float azimuth = w.Renderer().view.azimuth;
  EXPECT_EQ(openglcmd::Mouse(*view, 8, "200 200"), 1);
  EXPECT_EQ(openglcmd::Mouse(*view, 1, "300 200"), 1);
  EXPECT_EQ(openglcmd::Mouse(*view, 16, "300 200"), 1);
  ASSERT_EVENTUALLY(w.Renderer().view.azimuth != azimuth);
}

}  // namespace
