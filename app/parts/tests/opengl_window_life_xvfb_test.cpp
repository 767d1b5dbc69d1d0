// The OpenGL window of the real main window (Xvfb) through its life: the
// settings pages' tabs at the first show, a model file dropped on the view.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/parts/tests/opengl_window_open.h"
#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/file_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/widgets/gl_panel.h"
#include "opengl/widgets/opengl_window.h"
#include "testing/serve_while.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

// Pixels of the sample house's brick-red surfaces.
int HouseBrickPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > c.green() + 60 && c.red() > c.blue() + 60 && c.green() > 40) ++n;
    }
  return n;
}

void KeepLifePicture(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("ORIELUX_TEST_PICTURES")) image.save(QString(dir) + "/" + name + ".png");
}

struct OpenGLWindowLifeTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
  }
};

// At the first show each of the two page tabs is half the pages' width less
// 2 pixels wide, whatever their captions measure.
TEST_F(OpenGLWindowLifeTest, ThePageTabsShareThePagesWidth) {
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  QTabWidget* pages = w.Pages();
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->tabText(0), "&Display");
  EXPECT_EQ(pages->tabText(1), "&Analysis");
  const int expected = pages->width() / 2 - 2;
  ASSERT_GT(expected, 60);
  QTest::qWait(100);
  EXPECT_EQ(pages->tabBar()->tabRect(0).width(), expected);
  EXPECT_EQ(pages->tabBar()->tabRect(1).width(), expected);
  KeepLifePicture(w.grab().toImage(), "opengl-page-tabs");
}

// A model file dropped on the view goes to the main window, which opens it;
// the view then draws the new model (a small room, not the house).
TEST_F(OpenGLWindowLifeTest, AModelFileDroppedOnTheViewIsOpenedAndDrawn) {
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  QTest::qWait(300);
  const QImage before = w.Panel()->ReadPixels();
  const int brick = HouseBrickPixels(before);
  ASSERT_GT(brick, before.width() * before.height() / 10) << "the house fills much of the view";
  const std::string room = olx::testing::TestFolder() + "/dropped_room.olx";
  std::filesystem::copy_file(test_support::SamplePath("box_room"), room,
                             std::filesystem::copy_options::overwrite_existing);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(room))});
  const QPoint at(w.Panel()->width() / 2, w.Panel()->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
  EXPECT_TRUE(drop.isAccepted());
  QTest::qWait(500);
  EXPECT_NE(window->windowTitle().indexOf("dropped_room.olx"), -1) << window->windowTitle().toStdString();
  const QImage after = w.Panel()->ReadPixels();
  KeepLifePicture(before, "opengl-drop-before");
  KeepLifePicture(after, "opengl-drop-after");
  EXPECT_LT(HouseBrickPixels(after), brick / 2);
}

// While a peer's command runs the status line keeps what it said: a peer's
// redraw leaves " Current view saved as bitmap." in place, the user's own
// next frame (after a resize) clears it.
TEST_F(OpenGLWindowLifeTest, APeersRedrawLeavesTheStatusLineAsItWas) {
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  QTest::qWait(200);
  const std::string path = olx::testing::TestFolder() + "/opengl_life.bmp";
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  w.SaveToDisk();
  SetFileDialogFunction({});
  QTest::qWait(200);
  ASSERT_EQ(w.StatusText(), " Current view saved as bitmap.");
  std::vector<int32_t> answers;
  olx::testing::RunClientWhileServing([&] {
    DDEClient c;
    if (!c.Connect("ORIELUX_v5", "SYSTEM", 5000)) return;
    answers.push_back(c.Execute("opengl.red", 10000));
    c.Disconnect(2000);
  });
  QApplication::processEvents();
  ASSERT_EQ(answers, std::vector<int32_t>{olx::dde::kAcknowledged});
  EXPECT_EQ(w.StatusText(), " Current view saved as bitmap.");
  EXPECT_EQ(w.StatusState(), " Idle");
  w.resize(w.width() - 40, w.height() - 30);
  QTest::qWait(400);
  EXPECT_EQ(w.StatusText(), "");
}

}  // namespace
}  // namespace olx::app
