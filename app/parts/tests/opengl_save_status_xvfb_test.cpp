// Saving the OpenGL view from its copy button's "&Save to Disk..." under a
// window manager (openbox on the test's own X server):
// the window comes back in front after the save dialog, and its status line
// then still says what was saved; the repaint that the return to the front
// brings must not wipe " Current view saved as jpeg." / "... bitmap.", nor,
// after a cancel, the text shown before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <fstream>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "app/parts/tests/window_manager_ready.h"
#include "app/window/tests/main_window_fixture.h"
#include "common/file_dialog.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/opengl_window.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

struct OpenGLSaveStatusTest : test_support::MainWindowTest {
  QProcess manager;
  void SetUp() override {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    // The activation that wiped the text comes from the window manager.
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted(5000));
    if (!test_support::WindowManagerFrames()) GTEST_SKIP() << "no window manager framed a window";
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  void TearDown() override {
    if (window) MainWindowTest::TearDown();
    test_support::StopWindowManager(manager);
  }
};

std::string FirstBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[2] = {};
  in.read(head, 2);
  return std::string(head, 2);
}

TEST_F(OpenGLSaveStatusTest, TheSavedTextStaysOnceTheViewIsBackInFront) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  w.Renderer().SetOption(kGLOptAnimated, false);
  const struct {
    int filter;
    const char* name;
    const char* head;
    const char* status;
  } cases[] = {{2, "/opengl_save_status", "\xFF\xD8", " Current view saved as jpeg."},
               {1, "/opengl_save_status.bmp", "BM", " Current view saved as bitmap."}};
  for (const auto& c : cases) {
    // The main window in front, as it is while its save dialog is open.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 2000));
    const std::string path = olx::testing::TestFolder() + c.name;
    SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{c.filter, path}; });
    w.SaveToDisk();
    EXPECT_EQ(FirstBytes(path), std::string(c.head)) << c.name;
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 3000)) << "the view is back in front";
    QTest::qWait(300);
    EXPECT_EQ(w.StatusText(), c.status) << c.name;
  }
  // A cancelled dialog leaves the status line as it was.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 2000));
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{0, std::string()}; });
  w.SaveToDisk();
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 3000));
  QTest::qWait(300);
  EXPECT_EQ(w.StatusText(), " Current view saved as bitmap.");
}

}  // namespace
}  // namespace olx::app
