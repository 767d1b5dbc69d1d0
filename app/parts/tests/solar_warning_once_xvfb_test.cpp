// The Solar Exposure page under a window manager (openbox on the tests' own
// X server), with the program's real message boxes: the warning about a
// chosen object without exposed area is asked once while the user stays in
// the results window, though each box hands the keyboard back to it.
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
#include "model/model3d.h"
#include "app/parts/tests/window_manager_ready.h"
#include "app/window/message_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "testing/test_folder.h"

namespace olx::app {
namespace {

struct SolarWarningOnceTest : test_support::MainWindowTest {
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
    StartWithSampleCopy("community_hall", "solar-warning.olx");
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

TEST_F(SolarWarningOnceTest, TheExposureWarningIsAskedOnceWhileTheUserStaysInTheWindow) {
  // The slab on the ground has no exposed area.
  int floor = -1;
  for (int k = 0; k < M().GetObjectCount() && floor < 0; ++k)
    if (M().objects[k].type == kFloor) floor = k;
  ASSERT_GE(floor, 0);
  SelectOnly(floor);
  ASSERT_EQ(Do(cmd::kSolarExposure), 1);
  TFormGraph& form = Results().Window();
  form.raise();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  SolarPage& page = Results().Solar();
  page.ComboBoxSolarPeriod->setCurrentIndex(0);
  page.ComboBoxOvershadowing->setCurrentIndex(4);
  const std::string warning = "One or more selected objects has no exposed surface area.";
  auto warnings = [&] {
    int n = 0;
    for (const std::string& text : answered) n += text.find(warning) != std::string::npos;
    return n;
  };
  answered.clear();
  page.Recalculate();  // the warning, the climate and the place questions
  ASSERT_EQ(warnings(), 1);
  ASSERT_TRUE(Engine().Climate().IsLoaded());
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  QTest::qWait(300);
  page.Recalculate();
  EXPECT_EQ(warnings(), 1) << "asked again within the same stay in the window";
  // The user goes to the main window and back: the warning is asked again.
  window->Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->Frame(), 5000));
  QTest::qWait(600);  // a look at the model
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  QTest::qWait(300);
  page.Recalculate();
  EXPECT_EQ(warnings(), 2);
}

}  // namespace
}  // namespace olx::app
