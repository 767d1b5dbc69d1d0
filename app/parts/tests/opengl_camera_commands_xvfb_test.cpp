// The camera tabs' commands on the real OpenGL window (Xvfb): "Select Camera
// In Model" selects the camera's object alone, "Reset Camera View" takes the
// stored view back after a drag, "Delete Camera" asks and removes camera and
// tab, and the cameras with their stored views come back after a save and a
// reopen of the model. Also a view saved as JPEG where it cannot be written.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/file_dialog.h"
#include "testing/test_folder.h"
#include "model/model3d.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLCameraCommandsTest : test_support::MainWindowTest {
  std::string path;
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    path = StartWithSampleCopy("small_house");
  }
};

double EyesApart(const Vector3D& a, const Vector3D& b) {
  return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) + double(a.z - b.z) * (a.z - b.z));
}

void OrbitCamera(GLPanel* panel) {
  const QPoint from = panel->rect().center();
  QTest::mousePress(panel, Qt::RightButton, Qt::NoModifier, from);
  for (int i = 1; i <= 4; ++i) {
    const QPointF at(from + QPoint(30 * i, 0));
    QMouseEvent move(QEvent::MouseMove, at, panel->mapToGlobal(at), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
  }
  QTest::mouseRelease(panel, Qt::RightButton, Qt::NoModifier, from + QPoint(120, 0));
}

// The tab menu's item for the tab, as a right click on that tab prepares it.
QAction* CameraTabItem(OpenGLWindow& w, int tab, const std::string& caption) {
  w.PrepareTabMenu(tab);
  for (QAction* a : w.TabMenu()->actions())
    if (a->text().toStdString() == caption) return a;
  return nullptr;
}

TEST_F(OpenGLCameraCommandsTest, SelectResetDeleteAndTheCamerasAfterASaveAndReopen) {
  boxes.answers = {kResultOk};
  OpenGLWindow* w = &test_support::OpenGLWindowShown(*this);
  w->Renderer().SetOption(kGLOptAnimated, false);
  auto* strip = w->findChild<QTabBar*>();
  ASSERT_NE(strip, nullptr);
  AnswerPrompts();
  for (const char* name : {"View 1", "View 2"}) {
    typedFor["Create New Camera"] = name;
    w->findChild<QPushButton*>("ButtonNew")->click();
    if (std::string(name) == "View 1") OrbitCamera(w->Panel());  // two different views
  }
  ASSERT_EQ(strip->count(), 3);
  EXPECT_EQ(strip->tabText(2).toStdString(), "View_2");
  const Vector3D eye2 = w->Renderer().view.eye;
  Model3DClass& m = program.Model();
  const int object1 = w->CameraTabObject(1), object2 = w->CameraTabObject(2);
  ASSERT_GE(object1, 0);
  ASSERT_GE(object2, 0);
  // Select: the camera of tab 1 alone, and the model's current object.
  QAction* select = CameraTabItem(*w, 1, "&Select Camera In Model");
  ASSERT_NE(select, nullptr);
  select->trigger();
  EXPECT_TRUE(m.GetObjectSelection(object1));
  EXPECT_FALSE(m.GetObjectSelection(object2));
  EXPECT_EQ(m.currentObject, object1);
  // Reset: a drag moves the camera of tab 2; the reset brings its stored view back.
  OrbitCamera(w->Panel());
  ASSERT_GT(EyesApart(w->Renderer().view.eye, eye2), 100.0);
  QAction* reset = CameraTabItem(*w, 2, "&Reset Camera View");
  ASSERT_NE(reset, nullptr);
  reset->trigger();
  EXPECT_LT(EyesApart(w->Renderer().view.eye, eye2), 1.0) << "the camera's view did not come back";
  // Delete the camera of tab 1, asked first.
  const int objects = m.GetObjectCount();
  QAction* del = CameraTabItem(*w, 1, "&Delete Camera 'View_1'...");
  ASSERT_NE(del, nullptr);
  boxes.answers = {kResultOk};
  del->trigger();
  EXPECT_TRUE(boxes.Saw("Deleting camera object #" + std::to_string(object1) + " [View_1].\n\nAre you sure ?"));
  EXPECT_EQ(m.GetObjectCount(), objects - 1);
  ASSERT_EQ(strip->count(), 2);
  EXPECT_EQ(strip->tabText(1).toStdString(), "View_2");
  EXPECT_EQ(strip->currentIndex(), 1) << "the shown camera after the deleted one keeps its place";
  // Save, open the model again: the camera is there with its stored view.
  Do(cmd::kSave);
  SetFileDialogFunction([this](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  boxes.answers = {kResultOk, kResultOk};
  Do(cmd::kOpen);
  SetFileDialogFunction({});
  ASSERT_EQ(program.CurrentFile(), path);
  w = &test_support::OpenGLWindowShown(*this);
  w->Renderer().SetOption(kGLOptAnimated, false);
  strip = w->findChild<QTabBar*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return strip->count() == 2; }, 3000)) << strip->count();
  EXPECT_EQ(strip->tabText(1).toStdString(), "View_2");
  strip->setCurrentIndex(1);
  QTest::qWait(200);
  EXPECT_LT(EyesApart(w->Renderer().view.eye, eye2), 1.0) << "the reopened camera lost its view";
}

TEST_F(OpenGLCameraCommandsTest, AJpegThatCannotBeWrittenIsReportedAndNotCalledSaved) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Renderer().SetOption(kGLOptAnimated, false);
  const std::string target = olx::testing::TestFolder() + "/no-such-folder/view.jpg";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{2, target}; });
  boxes.shown.clear();
  boxes.answers = {kResultOk};
  w.SaveToDisk();
  SetFileDialogFunction({});
  QTest::qWait(200);
  std::string shown;
  for (const std::string& s : boxes.shown) shown += s + "\n";
  EXPECT_EQ(boxes.shown.size(), 1u) << shown;
  EXPECT_NE(shown.find("view.jpg"), std::string::npos) << shown;
  EXPECT_NE(w.StatusText(), " Current view saved as jpeg.");
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target)));
}

}  // namespace
}  // namespace olx::app
