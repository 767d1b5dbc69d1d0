// The main window as an unlucky or hostile user meets it: special files
// dropped, opened, named on the command line or in the recent list; stored
// window places far off the screen; commands asked for when they cannot run;
// the view history; the window's whole life under the sanitizers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "app/command_line.h"
#include "commands/message_catalogue.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/window/program_main.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/file_dialog.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/widgets/window_place_widget.h"
#include "testing/test_folder.h"
#include "testing/eventually.h"

using namespace olx::app;
namespace fs = std::filesystem;

using namespace olx::app::test_support;

namespace {

std::string TestPath(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }

std::string CopySampleTo(const std::string& name) {
  const std::string to = TestPath(name);
  fs::copy_file(olx::testing::SourceDir() + "/data/samples/small_house.olx", to, fs::copy_options::overwrite_existing);
  return to;
}

// The special files a user may point at by mistake.
struct SpecialFiles {
  std::string fifo = TestPath("pipe.olx"), folder = TestPath("folder.olx"), loop = TestPath("loop.olx");
  SpecialFiles() {
    ::mkfifo(fifo.c_str(), 0600);
    fs::create_directories(folder);
    fs::create_symlink(loop, loop);
  }
  std::vector<std::string> All() const { return {fifo, folder, loop}; }
};

struct UserWindow : MainWindowTest {
  void Start() {
    MainWindowTest::SetUp();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void SetUp() override { Start(); }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
    window.reset();  // the canvas widget goes before the canvas it draws
  }
  QString Panel(int i) { return window->findChild<QLabel*>(QString("StatusPanel%1").arg(i))->text(); }
  // A key typed as on the keyboard: to the widget that has the focus.
  void TypeKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QWidget* to = QApplication::focusWidget();
    QTest::keyClick(to ? to : window.get(), key, mods);
  }
};

}  // namespace

TEST_F(UserWindow, SpecialFilesAreNamedAndNeverOpenedFromAnyPath) {
  const std::string model = CopySampleTo("house.olx");
  ASSERT_TRUE(program.OpenModelFile(model));
  const int objects = program.Model().GetObjectCount();
  SpecialFiles special;
  for (const std::string& path : special.All()) {
    SCOPED_TRACE(path);
    // Opened directly (the recent list and Open end here).
    boxes.asked.clear();
    EXPECT_FALSE(program.OpenModelFile(path));
    EXPECT_TRUE(boxes.Saw("Cannot open " + path));

    // File > Open.
    boxes.asked.clear();
    SetFileDialogFunction([&](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    program.Dispatcher().DoCommand(1010, 0);
    EXPECT_TRUE(boxes.Saw("Cannot open " + path));

    // Dropped on the window.
    boxes.asked.clear();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(boxes.Saw("Cannot open " + path));

    // The recent-files menu.
    boxes.asked.clear();
    program.RecentFiles().entries[0] = path;
    QMenu* recent = window->findChild<QMenu*>("MenuFileRecent");
    ASSERT_NE(recent, nullptr);
    Q_EMIT recent->aboutToShow();
    ASSERT_FALSE(recent->actions().isEmpty());
    recent->actions().first()->trigger();
    EXPECT_TRUE(boxes.Saw("Cannot open " + path));

    // The command line.
    boxes.asked.clear();
    EXPECT_EQ(program.RunArguments({path}, {}), 0);
    EXPECT_TRUE(boxes.Saw("Cannot open " + path));
  }
  EXPECT_TRUE(boxes.Saw("is a link that leads round in a loop"));
  // The open model was never given up.
  EXPECT_EQ(program.Model().GetObjectCount(), objects);
  EXPECT_EQ(program.CurrentFile(), model);
}

TEST_F(UserWindow, CommandLineArgumentsAreWholePathsAsBytes) {
  const std::string names[] = {"two  blanks.olx", "caf\xe9 latin.olx", "no extension"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = CopySampleTo(name);
    boxes.asked.clear();
    EXPECT_EQ(program.RunArguments({path}, {}), 1);
    EXPECT_EQ(program.CurrentFile(), path);
    EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front();
  }
  // A path and a place: each argument is what the shell handed over.
  int left = -1, top = -1;
  const std::string spaced = CopySampleTo("a  b.olx");
  EXPECT_EQ(program.RunArguments({spaced, "-pos", "30", "40"}, [&](int l, int t) { left = l, top = t; }), 1);
  EXPECT_EQ(program.CurrentFile(), spaced);
  EXPECT_EQ(left, 30);
  EXPECT_EQ(top, 40);
  // A folder is named, not silently skipped.
  boxes.asked.clear();
  fs::create_directories(TestPath("models"));
  EXPECT_EQ(program.RunArguments({TestPath("models")}, {}), 0);
  EXPECT_TRUE(boxes.Saw("is a folder, not a file"));
}

TEST_F(UserWindow, TheCaptionNamesTheProgramOnce) {
  SetUpApplication();
  // No display name: the desktop adds it to captions only when one is set.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
  const std::string path = CopySampleTo("small_house.olx");
  ASSERT_TRUE(program.OpenModelFile(path));
  EXPECT_EQ(window->windowTitle().toStdString(), "ORIELUX - " + path);
}

TEST_F(UserWindow, ACommandThatCannotRunIsNamedAsAskedFor) {
  if (program.Dispatcher().IsBound(4010)) GTEST_SKIP() << "selection sets are built";
  QTest::keyClick(window->View(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(Panel(2).contains("\"All\" (command 4010)")) << Panel(2).toStdString();
}

TEST_F(UserWindow, IsolateSelectedZonesWithNothingSelectedHidesNothing) {
  ASSERT_TRUE(program.OpenModelFile(CopySampleTo("house.olx")));
  Model3DClass& m = program.Model();
  ASSERT_EQ(m.selectedCount, 0);
  program.Dispatcher().DoCommand(5052, 0);
  for (int z = 0; z < m.zones.Count(); ++z) EXPECT_EQ(m.zones[z].flags & 128, 0) << z;
  EXPECT_TRUE(boxes.Saw("Nothing currently selected"));
}

TEST_F(UserWindow, TheRecentListHoldsEachFileOnceByItsAbsolutePath) {
  const std::string a = CopySampleTo("a.olx"), b = CopySampleTo("b.olx");
  const fs::path kept = fs::current_path();
  fs::current_path(olx::testing::TestFolder());
  ASSERT_TRUE(program.OpenModelFile("a.olx"));
  ASSERT_TRUE(program.OpenModelFile(b));
  ASSERT_TRUE(program.OpenModelFile("./a.olx"));
  ASSERT_TRUE(program.OpenModelFile(a));
  fs::current_path(kept);
  const auto& e = program.RecentFiles().entries;
  EXPECT_EQ(e[0], a);
  EXPECT_EQ(e[1], b);
  EXPECT_LT(e[2].size(), 4u);  // nothing else
}

TEST_F(UserWindow, PrintingWithoutAPrinterOffersPrintSetupsPdfFile) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
  // Print offers the print dialog (printing to a PDF file) at once.
  bool printSeen = false;
  CloseWhenShown<QPrintDialog>(printSeen, QDialog::Rejected);
  program.Dispatcher().DoCommand(1041, 0);
  EXPECT_TRUE(printSeen);
  EXPECT_FALSE(boxes.Saw("Could not initialise printer"));
  // Print Setup still offers printing to a PDF file.
  bool seen = false;
  CloseWhenShown<QPrintDialog>(seen, QDialog::Rejected);
  program.Dispatcher().DoCommand(1040, 0);
  EXPECT_TRUE(seen);
}

TEST_F(UserWindow, UndoOfAnImportLeavesTheSelectionOfWhatIsThere) {
  ASSERT_TRUE(program.OpenModelFile(CopySampleTo("house.olx")));
  Model3DClass& m = program.Model();
  const int before = m.GetObjectCount();
  program.Undo().StoreUndo(503, 0);  // as an import does
  for (int i = 0; i < 3; ++i) {
    const int o = m.AddObject(9, 1);
    m.AddObjectNode(o, -1, 1000.0f * i, 0, 0);
    m.SetObjectSelection(o, 2);
  }
  m.selectedCount = 3;
  m.UpdateInterface(290);
  EXPECT_EQ(Panel(0), QString("3/%1").arg(before + 3));
  program.Dispatcher().DoCommand(2000, 0);
  EXPECT_EQ(m.GetObjectCount(), before);
  EXPECT_EQ(m.selectedCount, 0);
  EXPECT_EQ(Panel(0), QString("0/%1").arg(before));
}

TEST_F(UserWindow, RepeatLastRepeatsOnlyRecordedCommands) {
  int windows = 0, prefs = 0;
  CommandDispatcher& d = program.Dispatcher();
  // In place of starting a program and of the preferences dialog.
  d.Unbind(1001);
  d.Bind(1001, [&](int) { return Direct(++windows); });
  d.Unbind(1030);
  d.Bind(1030, [&](int) { return Recorded(++prefs); });
  d.DoCommand(1030, 0);
  d.DoCommand(1001, 0);
  EXPECT_EQ(d.LastCommand(), 1030);
  TypeKey(Qt::Key_F2);
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(prefs, 2);
  // Nothing repeatable: the menu item says so.
  d.SetLastCommand(1001, 0);
  TypeKey(Qt::Key_F2);
  EXPECT_EQ(windows, 1);
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  QAction* repeat = window->findChild<QAction*>("MenuEditRepeat");
  EXPECT_FALSE(repeat->isEnabled());
  EXPECT_EQ(repeat->text().section('\t', 0, 0), "Can't Repeat");
}

TEST_F(UserWindow, StoredViewsAndTheViewHistoryShowInTheMenusAndKeys) {
  ASSERT_TRUE(program.OpenModelFile(CopySampleTo("house.olx")));
  ModelCanvas& canvas = window->Canvas();
  QMenu* view = window->MenuNamed("MenuView");
  QMenu* recall = window->MenuNamed("MenuViewRecall");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(recall, nullptr);
  // The sample was saved with a plan in the first slot and an axonometric
  // view in the second: both arrive with the file, the rest are empty.
  window->UpdateMenu(recall);
  EXPECT_TRUE(window->findChild<QAction*>("MenuViewRecall1")->isEnabled());
  EXPECT_TRUE(window->findChild<QAction*>("MenuViewRecall2")->isEnabled());
  EXPECT_FALSE(window->findChild<QAction*>("MenuViewRecall3")->isEnabled());
  TypeKey(Qt::Key_2);
  EXPECT_EQ(canvas.canvas.view.kind, kAxonometric);
  TypeKey(Qt::Key_1);
  EXPECT_EQ(canvas.canvas.view.kind, kPlan);

  // Ctrl+3 stores, the menu item follows, the key 3 recalls.
  TypeKey(Qt::Key_F7);
  const ViewRecord stored = canvas.canvas.view;
  TypeKey(Qt::Key_3, Qt::ControlModifier);
  window->UpdateMenu(recall);
  EXPECT_TRUE(window->findChild<QAction*>("MenuViewRecall3")->isEnabled());
  TypeKey(Qt::Key_F5);
  ASSERT_NE(canvas.canvas.view.kind, stored.kind);
  TypeKey(Qt::Key_3);
  EXPECT_EQ(canvas.canvas.view.kind, stored.kind);

  // Undo View Change is enabled once there is a view to go back to.
  window->UpdateMenu(view);
  QAction* undoView = window->findChild<QAction*>("MenuViewUndo");
  EXPECT_TRUE(undoView->isEnabled());

  // Orbiting with the mouse is a view change the history keeps.
  TypeKey(Qt::Key_F8);
  while (program.Undo().RestorePreviousView()) {
  }
  window->UpdateMenu(view);
  EXPECT_FALSE(undoView->isEnabled());
  const ViewRecord before = canvas.canvas.view;
  ModelCanvasWidget* w = window->View();
  const QPoint from(w->width() / 2, w->height() / 2);
  QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, from);
  for (int i = 1; i <= 8; ++i) {
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(10 * i, 4 * i)), w->mapToGlobal(QPointF(from)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, from + QPoint(80, 32));
  ASSERT_NE(std::memcmp(&before, &canvas.canvas.view, sizeof before), 0) << "the drag did not orbit";
  window->UpdateMenu(view);
  EXPECT_TRUE(undoView->isEnabled());
  undoView->trigger();
  EXPECT_EQ(std::memcmp(&before, &canvas.canvas.view, sizeof before), 0);

  // A click on the canvas leaves the keys with the command entry box: the
  // stored view is still one key away.
  QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, from);
  TypeKey(Qt::Key_F5);
  TypeKey(Qt::Key_3);
  EXPECT_EQ(canvas.canvas.view.kind, stored.kind);
}

TEST_F(UserWindow, WindowsArePlacedWhollyOnAScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const char* place : {"1 1 99999 99999", "-2147483648 5 400 300", "2147483647 2147483647 2147483647 2147483647",
                            "99999 -99999 500 400"}) {
    SCOPED_TRACE(place);
    window.reset();
    SetSettingsKey(kProgramSettingsKey);
    WriteSettingString("StorePos", "1");
    WriteSettingString("MainWindow", place);
    Start();
    EXPECT_TRUE(screen.contains(window->geometry()))
        << window->geometry().x() << " " << window->geometry().y() << " " << window->width() << "x"
        << window->height() << " on " << screen.width() << "x" << screen.height() << " min "
        << window->minimumSizeHint().width() << "x" << window->minimumSizeHint().height();
  }
  // "-pos" far off the screen, as New Window or a user may give it.
  MoveWindowOnScreen(window.get(), -5000, 90000);
  EXPECT_TRUE(screen.contains(window->frameGeometry()));
}

TEST(WindowLife, StartOpenCloseAndDestroyInTurn) {
  // Under the sanitizers this catches any part of the window that outlives
  // what it points into.
  OrieluxProgram program;
  ProjectFiles files{program.Library(), SharedDataFolder() + "/libraries/ORIELUX z520.lib"};
  program.SetModelFiles(&files);
  StartupSettings startup = program.Start(false);
  auto window = std::make_unique<MainWindow>(program, startup);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(program.OpenModelFile(CopySampleTo("house.olx")));
  QTest::keyClick(window->View(), Qt::Key_F6);
  ASSERT_EVENTUALLY(window->HasPainted());
  program.Model().SetModified(0);
  EXPECT_TRUE(window->close());
  window.reset();
}

TEST_F(UserWindow, HugeCoordinatesDrawInEveryViewWithoutStalling) {
  Model3DClass& m = program.Model();
  for (float far : {1.0e12f, 3.0e38f}) {
    m.NewModel();
    const int o = m.AddObject(9, 1);
    m.AddObjectNode(o, -1, -far, -far, 0.0f);
    m.AddObjectNode(o, -1, far, far, far);
    m.UpdateInterface(291);
    QElapsedTimer clock;
    clock.start();
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F5}) {
      QTest::keyClick(window->View(), key);
      window->View()->repaint();
    }
    EXPECT_LT(clock.elapsed(), 5000) << far;
  }
  m.NewModel();
}
