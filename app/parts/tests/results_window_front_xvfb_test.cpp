// The results window under a window manager (openbox on the tests' own X
// server): a page's Recalculate asks "Look for some now?", opens the weather
// file dialog and asks "Update global position to match climate file?". The
// boxes and the dialog are the main window's, so the window manager brings
// the main window forward with each; once the run goes on, the results
// window the user pressed Recalculate in is the active window again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "analysis/thermal/ui/results_parts.h"
#include "analysis/thermal/ui/results_window.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/parts/tests/window_manager_ready.h"
#include "app/window/message_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "model/model3d.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

struct ResultsWindowFrontTest : test_support::MainWindowTest {
  QProcess manager;
  std::unique_ptr<MessageDialogPresenter> realBoxes;
  QTimer answering;
  std::vector<std::string> answered;

  void SetUp() override {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
    MainWindowTest::SetUp();
    manager.start(openbox, {});
    ASSERT_TRUE(manager.waitForStarted(5000));
    if (!test_support::WindowManagerFrames()) GTEST_SKIP() << "no window manager framed a window";
    ShowWindow(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Frame(), 5000));
    StartWithSampleCopy("community_hall", "front.olx");
    // The program's own boxes, shown over the main window; each is answered
    // with its default button (OK, Yes) once it is up.
    realBoxes = std::make_unique<MessageDialogPresenter>(window->Frame());
    program.Messages().SetPresenter(realBoxes.get());
    answering.setInterval(150);
    QObject::connect(&answering, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != "MessageForm" || !w->isVisible()) continue;
        for (QPushButton* button : w->findChildren<QPushButton*>())
          if (button->isDefault()) {
            answered.push_back(w->findChild<QLabel*>("MemoMessage")->text().toStdString());
            button->click();
            break;
          }
      }
    });
    answering.start();
    // The weather file dialog: a real dialog of the main window, closed on
    // its own, which answers with the shipped weather file.
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    SetFileDialogFunction([this, weather](const FileDialogRequest&) {
      QDialog dialog(window->Frame());
      dialog.setWindowTitle("Load Climate Data File");
      dialog.resize(400, 300);
      QTimer::singleShot(600, &dialog, &QDialog::accept);
      dialog.exec();
      return FileDialogAnswer{1, weather};
    });
  }
  void TearDown() override {
    answering.stop();
    SetFileDialogFunction({});
    if (window) program.Messages().SetPresenter(&boxes);
    if (window) MainWindowTest::TearDown();
    test_support::StopWindowManager(manager);
  }
  ThermalAnalysisClass& Engine() { return window->Part<ThermalParts>()->Engine(); }
  ResultsParts& Results() { return *window->Part<ResultsParts>(); }
};

TEST_F(ResultsWindowFrontTest, TheResultsWindowIsInFrontAfterTheClimateQuestionsOfARecalculate) {
  ASSERT_EQ(Do(cmd::kThermalAnalysis), 1);  // its adjacency question is answered OK
  ASSERT_FALSE(Engine().Climate().IsLoaded());
  TFormGraph& form = Results().Window();
  form.raise();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  ThermalPage& page = Results().Thermal();
  page.ComboBoxType->setCurrentIndex(0);
  answered.clear();
  page.Recalculate();
  EXPECT_GE(answered.size(), 2u) << "the climate question and the place question";
  EXPECT_TRUE(Engine().Climate().IsLoaded());
  EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 3000))
      << "active: "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
}

// The same sequence from the Solar Exposure page: the exposed-area warning,
// the climate question, the weather file dialog and the place question.
TEST_F(ResultsWindowFrontTest, TheResultsWindowIsInFrontAfterTheQuestionsOfASolarRecalculate) {
  Model3DClass& m = program.Model();
  int wall = -1;
  for (int k = 0; k < m.GetObjectCount() && wall < 0; ++k)
    if (m.objects[k].type == kWall) wall = k;
  ASSERT_GE(wall, 0);
  for (int k = 0; k < m.GetObjectCount(); ++k) m.objects[k].state = kNotSelected;
  m.objects[wall].state = kSelected;
  m.selectedCount = 1;
  m.currentObject = wall;
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  ASSERT_FALSE(Engine().Climate().IsLoaded());
  TFormGraph& form = Results().Window();
  form.raise();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  SolarPage& page = Results().Solar();
  page.ComboBoxSolarPeriod->setCurrentIndex(0);
  answered.clear();
  page.Recalculate();
  EXPECT_GE(answered.size(), 2u) << "the climate question and the place question";
  EXPECT_TRUE(Engine().Climate().IsLoaded());
  EXPECT_TRUE(QTest::qWaitFor([&form] { return QApplication::activeWindow() == &form; }, 3000))
      << "active: "
      << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "none");
}

}  // namespace
}  // namespace olx::app
