// The real main window over the model canvas: a sample model opened from the
// command line is fitted and painted, and view commands, file commands and a
// dropped model file reach the program through the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "app/command_line.h"
#include "app/file_commands.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/file_drop.h"
#include "app/window/key_routing.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/file_dialog.h"
#include "common/program_paths.h"
#include "testing/test_folder.h"
#include "testing/eventually.h"

using namespace olx::app;
namespace fs = std::filesystem;

using namespace olx::app::test_support;

namespace {

std::string SampleFile(const char* name) { return olx::testing::SourceDir() + "/data/samples/" + name; }

// Only every second pixel in each direction is read, about a quarter of the image, so the limits
// in the tests are in samples: 300 stands for some 1200 pixels. The comparison is exact, so a
// blended edge pixel counts as drawn.
long PixelsUnlike(const QImage& image, QRgb background) {
  long n = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) n += image.pixel(x, y) != background;
  return n;
}

struct CanvasWindowTest : MainWindowTest {
  std::string path;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 700);
    // The copy's name has a space in it, so the path must come through the command line as one
    // argument. Working on a copy keeps the sample in the source tree as it is.
    path = StartWithSampleCopy("small_house", "small house.olx");
  }
  void TearDown() override {
    // The base class gives the dialog back only after it has closed the window. Doing it first
    // here means that closing cannot call a test's lambda whose captured locals have already gone.
    SetFileDialogFunction(nullptr);
    MainWindowTest::TearDown();
  }
  QImage Shown() {
    // Pending updates are handled first, so that the grab shows the state after the last command.
    QApplication::processEvents();
    return window->View()->grab().toImage();
  }
};

}  // namespace

TEST_F(CanvasWindowTest, TheOpenedModelIsFittedAndPaintedOnTheModelCanvas) {
  ASSERT_GT(program.Model().GetObjectCount(), 5);
  auto* canvas = qobject_cast<ModelCanvasWidget*>(window->centralWidget());
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas, window->View());
  // Addresses are compared: the widget must draw the very canvas object the window holds, not a
  // copy of it.
  EXPECT_EQ(&canvas->Canvas(), &window->Canvas().canvas);
  ASSERT_EVENTUALLY(window->HasPainted());
  EXPECT_GT(canvas->width(), 400);

  // The building covers a fair part of the canvas after the fit.
  const QImage shown = Shown();
  // The corner pixel stands for the background, which holds as long as the fitted model leaves
  // that corner free.
  const long drawn = PixelsUnlike(shown, shown.pixel(0, 0));
  EXPECT_GT(drawn, 300);
  // With the variable set, the picture is kept for looking at. The result of the save is not
  // checked, so a folder that cannot be written to does not fail the test.
  if (const char* keep = std::getenv("ORIELUX_RENDER_DIR"))
    shown.save(QString::fromStdString(std::string(keep) + "/main_window_canvas.png"));

  // The model's redraw reaches the canvas.
  window->RedrawView();
  // The background is still that of the first picture, so a redraw that left the canvas blank in
  // that colour would count 0.
  EXPECT_GT(PixelsUnlike(Shown(), shown.pixel(0, 0)), 300);
}

TEST_F(CanvasWindowTest, ViewCommandsMoveTheCanvasView) {
  ASSERT_EVENTUALLY(window->HasPainted());
  ASSERT_EQ(program.Dispatcher().DoCommand(3010, 0), 1);
  EXPECT_EQ(window->ViewKind(), 0);
  const QImage plan = Shown();
  EXPECT_GT(PixelsUnlike(plan, plan.pixel(0, 0)), 300);
  ASSERT_EQ(program.Dispatcher().DoCommand(3010, 1), 1);
  EXPECT_EQ(window->ViewKind(), 1);
  // Both pictures are taken at the same window size, so a difference comes from what is drawn.
  EXPECT_NE(Shown(), plan);
  // The new view and display commands are bound (their menu items follow).
  for (int command : {3000, 3020, 3031, 3040, 3041, 8000, 8021})
    EXPECT_TRUE(program.Dispatcher().IsAvailable(command)) << command;
  QAction* planItem = window->ActionFor(3010, 0);
  ASSERT_NE(planItem, nullptr);
  // No menu is opened in this test, so it asks for the update itself before it reads the item's
  // state.
  window->UpdateMenu(qobject_cast<QMenu*>(planItem->parent()));
  EXPECT_TRUE(planItem->isEnabled());
}

TEST_F(CanvasWindowTest, ThePreviousViewCommandGoesBackThroughTheViewHistory) {
  ASSERT_EVENTUALLY(window->HasPainted());
  // The starting kind is read, not assumed, since it comes with the opened sample. The history
  // then runs start, 0, 2: the first step back must give 0 and the second the start again.
  const int start = window->ViewKind();
  ASSERT_EQ(program.Dispatcher().DoCommand(3010, 0), 1);
  ASSERT_EQ(program.Dispatcher().DoCommand(3010, 2), 1);
  ASSERT_EQ(window->ViewKind(), 2);
  const QImage front = Shown();
  ASSERT_EQ(program.Dispatcher().DoCommand(3000, 0), 1);
  EXPECT_EQ(window->ViewKind(), 0);
  EXPECT_NE(Shown(), front);
  ASSERT_EQ(program.Dispatcher().DoCommand(3000, 0), 1);
  EXPECT_EQ(window->ViewKind(), start);
}

TEST_F(CanvasWindowTest, SaveAsWritesTheModelWhereTheDialogSays) {
  const std::string saved = olx::testing::TestFolder() + "/saved copy.olx";
  // The answer comes at once, without a dialog on screen. The lambda refers to the local path,
  // which is why the fixture's TearDown must drop it.
  SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, saved}; });
  ASSERT_EQ(program.Dispatcher().DoCommand(1012, 0), 1);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(program.CurrentFile(), saved);
  EXPECT_EQ(window->Files().CurrentPath(), saved);
  EXPECT_TRUE(window->windowTitle().contains("saved copy.olx"));
  // The file commands that were missing before are there now.
  for (int command : {1013, 1020, 1021, 1041}) EXPECT_TRUE(program.Dispatcher().IsAvailable(command)) << command;

  // Reading the saved copy gives the same number of objects.
  const int objects = program.Model().GetObjectCount();
  // The object count is taken before this call, because the same model object holds the reloaded
  // file afterwards.
  ASSERT_TRUE(program.OpenModelFile(saved));
  EXPECT_EQ(program.Model().GetObjectCount(), objects);
}

TEST_F(CanvasWindowTest, ADroppedModelFileOpensInTheWindow) {
  ASSERT_NE(window->Drops(), nullptr);
  EXPECT_TRUE(window->acceptDrops());
  const std::string other = olx::testing::TestFolder() + "/box room.olx";
  fs::copy_file(SampleFile("box_room.olx"), other, fs::copy_options::overwrite_existing);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
  // The drag and drop events only point to the mime data. sendEvent delivers them before it
  // returns, so a local object lives long enough for both.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  // Nothing is waited for here: the file must be open by the time the drop's sendEvent returns.
  EXPECT_EQ(program.CurrentFile(), other);
  EXPECT_TRUE(window->windowTitle().contains("box room.olx"));
  EXPECT_GT(program.Model().GetObjectCount(), 0);
  ASSERT_EVENTUALLY(window->HasPainted());
  const QImage shown = Shown();
  EXPECT_GT(PixelsUnlike(shown, shown.pixel(0, 0)), 100);
}

TEST_F(CanvasWindowTest, FunctionKeysOnTheWindowGoThroughTheKeyRouting) {
  ASSERT_NE(window->Keys(), nullptr);
  window->activateWindow();
  // The key is handed to the routing directly, not sent as a key event, so the result does not
  // hang on which widget has the keyboard focus.
  EXPECT_TRUE(window->Keys()->RouteKey(Qt::Key_F7, Qt::NoModifier));
  EXPECT_EQ(window->ViewKind(), 2);
}
